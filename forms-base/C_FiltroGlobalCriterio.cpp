// The filter dialog's check of the user's free criterion. The criterion is
// pasted into the list's statement as written, so what the server will read
// must be exactly what was checked here: the reader below splits the text
// the way the server's own lexer does and refuses every construction where
// the two could disagree (comments, escape-string prefixes, operator runs
// the server would join differently, parameters, casts by "::").

#include "forms-base/C_FiltroGlobal.h"

#include "platform/rtl/Exceptions.h"

#include <QSet>

namespace {

enum class Tipo { Palavra, Citado, Texto, Numero, Operador, Abre, Fecha, Virgula, Fim, Erro };

struct Token {
    Tipo tipo = Tipo::Fim;
    QString texto;   // as typed
};

bool InicioNome(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool ContinuaNome(QChar c)
{
    return InicioNome(c) || c.isDigit() || c == QLatin1Char('$');
}

bool Digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool CaractereOperador(QChar c)
{
    return QStringView(u"~!@#^&|`?+-*/%<>=").contains(c);
}

bool Espaco(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\f');
}

// Where a quoted text ending at the first unpaired quote ends, from the
// opening quote at i; -1 when it never ends. With backslashSkips a backslash
// also hides the next character, as the server reads text when standard
// conforming strings are off.
qsizetype FimDoTexto(const QString &s, qsizetype i, bool backslashSkips)
{
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (backslashSkips && s[j] == QLatin1Char('\\')) {
            ++j;
            continue;
        }
        if (s[j] == QLatin1Char('\'')) {
            if (j + 1 < s.size() && s[j + 1] == QLatin1Char('\'')) {
                ++j;
                continue;
            }
            return j;
        }
    }
    return -1;
}

class Leitor {
public:
    explicit Leitor(const QString &s) : m_s(s) {}

    Token Proximo()
    {
        while (m_i < m_s.size() && Espaco(m_s[m_i]))
            ++m_i;
        if (m_i >= m_s.size())
            return {Tipo::Fim, {}};
        const qsizetype inicio = m_i;
        const QChar c = m_s[m_i];
        if (InicioNome(c)) {
            while (m_i < m_s.size() && ContinuaNome(m_s[m_i]))
                ++m_i;
            const QString nome = m_s.mid(inicio, m_i - inicio);
            // E'..', B'..', X'..' and N'..' are other kinds of text to the
            // server, with rules of their own; any word run into a quote is
            // refused alike, a blank between them costs the user nothing.
            if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('\''))
                return {Tipo::Erro, nome + QLatin1Char('\'')};
            return {Tipo::Palavra, nome};
        }
        if (Digito(c) || (c == QLatin1Char('.') && m_i + 1 < m_s.size() && Digito(m_s[m_i + 1])))
            return Numero(inicio);
        if (c == QLatin1Char('\'')) {
            const qsizetype fim = FimDoTexto(m_s, m_i, false);
            // A text whose end depends on how the server reads backslashes
            // is not read the same way by both.
            if (fim < 0 || FimDoTexto(m_s, m_i, true) != fim)
                return {Tipo::Erro, m_s.mid(inicio, fim < 0 ? -1 : fim + 1 - inicio)};
            m_i = fim + 1;
            return {Tipo::Texto, m_s.mid(inicio, m_i - inicio)};
        }
        if (c == QLatin1Char('"')) {
            qsizetype j = m_i + 1;
            for (; j < m_s.size(); ++j) {
                if (m_s[j] != QLatin1Char('"'))
                    continue;
                if (j + 1 < m_s.size() && m_s[j + 1] == QLatin1Char('"')) {
                    ++j;
                    continue;
                }
                break;
            }
            if (j >= m_s.size() || j == m_i + 1)
                return {Tipo::Erro, m_s.mid(inicio, j + 1 - inicio)};
            m_i = j + 1;
            return {Tipo::Citado, m_s.mid(inicio, m_i - inicio)};
        }
        if (CaractereOperador(c))
            return Operador(inicio);
        ++m_i;
        if (c == QLatin1Char('('))
            return {Tipo::Abre, QStringLiteral("(")};
        if (c == QLatin1Char(')'))
            return {Tipo::Fecha, QStringLiteral(")")};
        if (c == QLatin1Char(','))
            return {Tipo::Virgula, QStringLiteral(",")};
        return {Tipo::Erro, QString(c)};
    }

private:
    Token Numero(qsizetype inicio)
    {
        while (m_i < m_s.size() && Digito(m_s[m_i]))
            ++m_i;
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('.')) {
            ++m_i;
            while (m_i < m_s.size() && Digito(m_s[m_i]))
                ++m_i;
        }
        if (m_i < m_s.size() && (m_s[m_i] == QLatin1Char('e') || m_s[m_i] == QLatin1Char('E'))) {
            qsizetype j = m_i + 1;
            if (j < m_s.size() && (m_s[j] == QLatin1Char('+') || m_s[j] == QLatin1Char('-')))
                ++j;
            if (j < m_s.size() && Digito(m_s[j])) {
                m_i = j;
                while (m_i < m_s.size() && Digito(m_s[m_i]))
                    ++m_i;
            }
        }
        // Letters or a second point right after a number are no number.
        if (m_i < m_s.size() && (ContinuaNome(m_s[m_i]) || m_s[m_i] == QLatin1Char('.'))) {
            while (m_i < m_s.size() && (ContinuaNome(m_s[m_i]) || m_s[m_i] == QLatin1Char('.')))
                ++m_i;
            return {Tipo::Erro, m_s.mid(inicio, m_i - inicio)};
        }
        return {Tipo::Numero, m_s.mid(inicio, m_i - inicio)};
    }

    // The server joins a run of operator characters into one operator, cut
    // where a comment begins; a trailing + or - is given back unless the run
    // holds a character that standard operators lack.
    Token Operador(qsizetype inicio)
    {
        qsizetype fim = inicio;
        while (fim < m_s.size() && CaractereOperador(m_s[fim]))
            ++fim;
        QString run = m_s.mid(inicio, fim - inicio);
        for (const char *comentario : {"--", "/*"}) {
            if (run.contains(QLatin1String(comentario))) {
                m_i = fim;
                return {Tipo::Erro, QString::fromLatin1(comentario)};
            }
        }
        qsizetype n = run.size();
        if (n > 1 && (run[n - 1] == QLatin1Char('+') || run[n - 1] == QLatin1Char('-'))) {
            bool especial = false;
            for (qsizetype k = 0; k < n - 1; ++k)
                if (QStringView(u"~!@#^&|`?%").contains(run[k]))
                    especial = true;
            if (!especial)
                while (n > 1 && (run[n - 1] == QLatin1Char('+') || run[n - 1] == QLatin1Char('-')))
                    --n;
        }
        run.truncate(n);
        m_i = inicio + n;
        static const QSet<QString> aceitos = {
            QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("+"),
            QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("||")};
        return {aceitos.contains(run) ? Tipo::Operador : Tipo::Erro, run};
    }

    const QString &m_s;
    qsizetype m_i = 0;
};

// Words the grammar reserves; anywhere else they would change its meaning.
bool Reservada(const QString &palavra)
{
    static const QSet<QString> reservadas = {
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("IS"),
        QStringLiteral("NULL"), QStringLiteral("LIKE"), QStringLiteral("IN"), QStringLiteral("BETWEEN"),
        QStringLiteral("CAST"), QStringLiteral("AS")};
    return reservadas.contains(palavra.toUpper());
}

// Functions without side effects that a criterion may call.
bool FuncaoPura(const QString &palavra)
{
    static const QSet<QString> funcoes = {
        QStringLiteral("UPPER"), QStringLiteral("LOWER"), QStringLiteral("TRIM"), QStringLiteral("SUBSTR"),
        QStringLiteral("NVL"), QStringLiteral("COALESCE"), QStringLiteral("TO_DATE"), QStringLiteral("TO_CHAR"),
        QStringLiteral("TRUNC"), QStringLiteral("ABS"), QStringLiteral("ROUND")};
    return funcoes.contains(palavra.toUpper());
}

class Analisador {
public:
    Analisador(const QString &criterio, const QStringList &colunas) : m_leitor(criterio)
    {
        for (const QString &c : colunas)
            m_colunas.insert(c.toUpper());
        m_atual = m_leitor.Proximo();
        m_seguinte = m_leitor.Proximo();
    }

    void Criterio()
    {
        Ou();
        if (m_atual.tipo != Tipo::Fim)
            Recusa(m_atual);
    }

private:
    [[noreturn]] void Recusa(const Token &t)
    {
        throw Exception(QStringLiteral("Critério inválido: ") + (t.tipo == Tipo::Fim ? m_anterior.texto : t.texto));
    }

    void Avanca()
    {
        m_anterior = m_atual;
        m_atual = m_seguinte;
        if (m_atual.tipo != Tipo::Fim && m_atual.tipo != Tipo::Erro)
            m_seguinte = m_leitor.Proximo();
        else
            m_seguinte = m_atual;
    }

    bool E(const char *palavra) const
    {
        return m_atual.tipo == Tipo::Palavra && m_atual.texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0;
    }
    bool Aceita(const char *palavra)
    {
        if (!E(palavra))
            return false;
        Avanca();
        return true;
    }
    void Exige(const char *palavra)
    {
        if (!Aceita(palavra))
            Recusa(m_atual);
    }
    bool Op(std::initializer_list<const char *> ops) const
    {
        if (m_atual.tipo != Tipo::Operador)
            return false;
        for (const char *o : ops)
            if (m_atual.texto == QLatin1String(o))
                return true;
        return false;
    }
    // A closing parenthesis; at the end of the text the one left open is named.
    void Fecha(const Token &abertura)
    {
        if (m_atual.tipo == Tipo::Fecha) {
            Avanca();
            return;
        }
        Recusa(m_atual.tipo == Tipo::Fim ? abertura : m_atual);
    }

    void Ou()
    {
        EE();
        while (Aceita("OR"))
            EE();
    }
    void EE()
    {
        Nao();
        while (Aceita("AND"))
            Nao();
    }
    void Nao()
    {
        if (Aceita("NOT"))
            Nao();
        else
            Predicado();
    }
    void Predicado()
    {
        Soma();
        if (Op({"=", "<>", "!=", "<", ">", "<=", ">="})) {
            Avanca();
            Soma();
            return;
        }
        if (Aceita("IS")) {
            Aceita("NOT");
            Exige("NULL");
            return;
        }
        const bool negado = Aceita("NOT");
        if (Aceita("LIKE")) {
            Soma();
        } else if (E("IN")) {
            Avanca();
            const Token abertura = m_atual;
            if (m_atual.tipo != Tipo::Abre)
                Recusa(m_atual);
            Avanca();
            Soma();
            while (m_atual.tipo == Tipo::Virgula) {
                Avanca();
                Soma();
            }
            Fecha(abertura);
        } else if (Aceita("BETWEEN")) {
            Soma();
            Exige("AND");
            Soma();
        } else if (negado) {
            Recusa(m_atual);
        }
    }
    void Soma()
    {
        Produto();
        while (Op({"+", "-", "||"})) {
            Avanca();
            Produto();
        }
    }
    void Produto()
    {
        Unario();
        while (Op({"*", "/"})) {
            Avanca();
            Unario();
        }
    }
    void Unario()
    {
        if (Op({"+", "-"})) {
            Avanca();
            Unario();
            return;
        }
        Primario();
    }
    void Primario()
    {
        const Token t = m_atual;
        switch (t.tipo) {
        case Tipo::Numero:
        case Tipo::Texto:
            Avanca();
            return;
        case Tipo::Citado:
            if (!m_colunas.contains(t.texto.mid(1, t.texto.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")).toUpper()))
                Recusa(t);
            Avanca();
            return;
        case Tipo::Abre:
            Avanca();
            Ou();
            Fecha(t);
            return;
        case Tipo::Palavra:
            break;
        default:
            Recusa(t);
        }
        if (Aceita("NULL"))
            return;
        if (E("CAST") && m_seguinte.tipo == Tipo::Abre) {
            // The dialog's own pattern buttons compare other columns as text.
            Avanca();
            const Token abertura = m_atual;
            Avanca();
            Ou();
            Exige("AS");
            Exige("VARCHAR");
            Fecha(abertura);
            return;
        }
        if (Reservada(t.texto))
            Recusa(t);
        if (m_seguinte.tipo == Tipo::Abre) {
            if (!FuncaoPura(t.texto))
                Recusa(t);
            Avanca();
            const Token abertura = m_atual;
            Avanca();
            if (m_atual.tipo != Tipo::Fecha) {
                Ou();
                while (m_atual.tipo == Tipo::Virgula) {
                    Avanca();
                    Ou();
                }
            }
            Fecha(abertura);
            return;
        }
        if (!m_colunas.contains(t.texto.toUpper()))
            Recusa(t);
        Avanca();
    }

    Leitor m_leitor;
    QSet<QString> m_colunas;
    Token m_anterior, m_atual, m_seguinte;
};

} // namespace

namespace filtroglobal {

void ValidaCriterio(const QString &criterio, const QStringList &colunas)
{
    if (criterio.trimmed().isEmpty())
        return;
    Analisador(criterio, colunas).Criterio();
}

} // namespace filtroglobal
