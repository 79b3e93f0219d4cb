/*
 * Builds and edits SQL text for the screens in two independent ways. Values for an IN list go one
 * by one into KORVA.CLAUSULA_IN: each is classified by its Qt type into a column and a text, then
 * inserted under the caller's list number, which has to be cleared first when an earlier list must
 * not remain. Statements are edited in place: the whole text for marked sections, line by line for
 * plain replacement. The scratch-table routines create and free their own query, while the editing
 * ones work on the caller's.
 */
#include "frame/U_KORVA_SQL.h"

#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"

#include <charconv>
#include <memory>

namespace {

std::unique_ptr<TQuery> NovaQuery()
{
    // The unique_ptr frees the query on every way out of the calling routine, including when
    // ExecSQL throws.
    return std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
}

// Shortest text that reads back as the same number, "." as decimal
// separator, so the server's conversion never depends on a locale.
template <typename T>
QString TextoNumero(T valor)
{
    // The shortest form of a double takes far fewer than 64 characters, so the result code is not
    // tested. Keeping T as float matters: 0.1f gives "0.1", while widening it to double first
    // would give "0.10000000149011612".
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

QString TextoData(TDateTime data)
{
    return data.TimeOnly().IsZero() ? DateToStr(data) : DateTimeToStr(data);
}

struct ValorClausula {
    // Holds the column name together with the parenthesis that closes the INSERT's column list, so
    // it can be added to the statement as it stands.
    QString coluna;
    QString texto;
};

// The column a value goes to and the text the server receives; nothing for a
// type the list does not take.
bool ClassificaValor(const QVariant &v, ValorClausula &saida)
{
    // Currency and TDateTime are registered types without a constant id, so they are compared
    // here, before the switch on Qt's built-in ids.
    const QMetaType tipo = v.metaType();
    if (tipo == QMetaType::fromType<Currency>()) {
        saida = {QStringLiteral("NUMERO ) "), v.value<Currency>().ToString()};
        return true;
    }
    if (tipo == QMetaType::fromType<TDateTime>()) {
        saida = {QStringLiteral("DATA )"), TextoData(v.value<TDateTime>())};
        return true;
    }
    switch (tipo.id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        saida = {QStringLiteral("NUMERO ) "), QString::number(v.toInt())};
        return true;
    case QMetaType::Float:
        saida = {QStringLiteral("NUMERO ) "), TextoNumero(v.toFloat())};
        return true;
    case QMetaType::Double:
        saida = {QStringLiteral("NUMERO ) "), TextoNumero(v.toDouble())};
        return true;
    case QMetaType::QDate:
        // A QDate variant can hold an invalid date; it is refused like an unsupported type instead
        // of being converted.
        if (!v.toDate().isValid())
            return false;
        saida = {QStringLiteral("DATA )"), TextoData(TDateTime::FromDate(v.toDate()))};
        return true;
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            return false;
        saida = {QStringLiteral("DATA )"), TextoData(TDateTime::FromDateTime(v.toDateTime()))};
        return true;
    case QMetaType::QString:
        saida = {QStringLiteral("CARACTER ) "), v.toString()};
        return true;
    default:
        return false;
    }
}

} // namespace

void LimpaClausulaIn(int Chave)
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q->ParamByName(u"Chave").SetAsInteger(Chave);
    q->ExecSQL();
}

void AdicionaClausulaIn(int Chave, const QVariant &Valor)
{
    ValorClausula valor;
    // Classifying comes before any query is made, so a refused value leaves the table untouched.
    if (!ClassificaValor(Valor, valor))
        throw Exception(QStringLiteral("Tipo de dado inválido!"));
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "));
    q->SQL().Add(valor.coluna);
    q->SQL().Add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q->ParamByName(u"CHAVE").SetAsInteger(Chave);
    q->ParamByName(u"DADOS").SetAsUntypedText(valor.texto);
    q->ExecSQL();
}

void HabilitaTrechoSQL(TQuery *&Query, const QStringList &Nomes, bool Habilita)
{
    QString s = Query->SQL().Text();
    for (const QString &nome : Nomes) {
        const QString ativoInicio = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString ativoFim = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString inativoInicio = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString inativoFim = nome + QStringLiteral("(R)*/");
        const QString &inicio = Habilita ? inativoInicio : ativoInicio;
        const QString &fim = Habilita ? inativoFim : ativoFim;
        const QString &novoInicio = Habilita ? ativoInicio : inativoInicio;
        const QString &novoFim = Habilita ? ativoFim : inativoFim;
        for (;;) {
            const qsizetype p = s.indexOf(inicio);
            if (p < 0)
                break;
            // The end is looked for after the start: an end marker before
            // its start (or a longer name's end, "X-N(R)*/", before it)
            // would otherwise cut the statement apart.
            const qsizetype q = s.indexOf(fim, p + inicio.size());
            if (q < 0)
                break;
            QString meio = s.mid(p + inicio.size(), q - p - inicio.size());
            if (Habilita)
                meio.replace(QLatin1String("::"), QLatin1String(":"));
            else
                meio.replace(QLatin1String(":"), QLatin1String("::"));
            s = s.left(p) + novoInicio + meio + novoFim + s.mid(q + fim.size());
        }
    }
    Query->SQL().SetText(s);
}

QString SubstituiTexto(const QString &Texto, const QString &Antigo, const QString &Substituto)
{
    if (Antigo.isEmpty())
        return Texto;
    QString resultado;
    // "de" marks the end of the last match in the original text. Replacing "X" by "XX" in "aXbX"
    // copies "a", then "b", and gives "aXXbXX".
    qsizetype de = 0;
    for (qsizetype p = Texto.indexOf(Antigo); p >= 0; p = Texto.indexOf(Antigo, de)) {
        resultado += QStringView(Texto).mid(de, p - de);
        resultado += Substituto;
        de = p + Antigo.size();
    }
    resultado += QStringView(Texto).mid(de);
    return resultado;
}

void SubstituiSQL(TQuery *&Query, const QString &Antigo, const QString &Substituto)
{
    // Each result goes back to its own index, so the count is read once.
    const int linhas = Query->SQL().Count();
    for (int i = 0; i < linhas; ++i)
        Query->SQL().SetStrings(i, SubstituiTexto(Query->SQL()[i], Antigo, Substituto));
}
