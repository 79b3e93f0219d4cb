/*
 * Keeps the registry of bank rule classes and carries out a title's operations through it. The
 * title's bank code selects a class, which supplies the check digit, the printed texts or the free
 * field; CodigoBarra joins that field with the due factor and the amount, and CodificarBarras
 * turns a code into bars. FormatarCampo is the text fit beneath all of this. The registry and the
 * clock are shared by the whole process, and the banks are registered once, on the first look-up.
 * Bank classes signal an operation they lack with EOperacaoBancoAusente, which is translated here
 * for the caller.
 */
#include "boleto/kzCobranca.h"

#include "boleto/DigitosCodigoBarras.h"
#include "boleto/kzCobRegras.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Characters

bool IsAsciiLetterOrDigit(QChar c)
{
    // Accented letters and the digits of other scripts fail this test, so FormatarCampo does not
    // take them as a filler.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The 94 characters a bank accepts in a field: blank, digits, ASCII letters
// and 31 signs.
bool IsCaractereAceito(char16_t u)
{
    if (u >= 0x80) return false;
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
    // The question mark is the one printable ASCII sign not listed, so it becomes a blank in a
    // field.
    switch (u) {
    case ' ': case '`': case '~': case '\'': case '"': case '!': case '@': case '#': case '$':
    case '%': case '^': case '&': case '*': case '(': case ')': case '_': case '-': case '+':
    case '=': case '|': case '/': case '\\': case '{': case '}': case '[': case ']': case ':':
    case ';': case ',': case '.': case '<': case '>':
        return true;
    default:
        return false;
    }
}

// An accented capital by its plain letter; anything else outside the set by
// a blank.
QChar Substituto(char16_t u)
{
    // Only capitals are listed because FormatarCampo upper-cases first. One character replaces one
    // character, so the length does not change; an accent stored as a separate combining character
    // turns into a blank after its letter.
    switch (u) {
    case u'À': case u'Á': case u'Â': case u'Ã': case u'Ä': return QLatin1Char('A');
    case u'Ç': return QLatin1Char('C');
    case u'È': case u'É': case u'Ê': case u'Ë': return QLatin1Char('E');
    case u'Ì': case u'Í': case u'Î': case u'Ï': return QLatin1Char('I');
    case u'Ñ': return QLatin1Char('N');
    case u'Ò': case u'Ó': case u'Ô': case u'Õ': case u'Ö': return QLatin1Char('O');
    case u'Ù': case u'Ú': case u'Û': case u'Ü': return QLatin1Char('U');
    default: return QLatin1Char(' ');
    }
}

// The platform's trim: blanks and control characters at both ends.
QString Aparado(const QString &texto)
{
    // Both loops stop where they meet, so a text of blanks alone gives an empty one. A no-break
    // space is not cut, unlike with trimmed().
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= ' ') ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= ' ') --fim;
    return texto.mid(inicio, fim - inicio);
}

// ---------------------------------------------------------------------------
// Registry

struct ClasseRegistrada {
    // Kept beside the instance for ProcurarClasseBanco, which hands out the factory itself.
    TkzFabricaBanco fabrica = nullptr;
    // The classes keep no state, so one instance, made when the class is
    // registered, serves every call of every title.
    std::unique_ptr<TkzClasseBanco> instancia;
};

// The map owns the instances and porCodigo only points at them, so both have to be updated
// together. The map sorts by name; ordem remembers the order of registration.
struct Registro {
    std::map<QString, ClasseRegistrada> classes;
    QStringList ordem;
    // The classes registered under "TkzBanco" and three digits, by the
    // number of those digits: a title finds its rule without building a name.
    const TkzClasseBanco *porCodigo[1000] = {};
};

// A static inside the function exists from its first use, so a registration made during program
// start-up already finds it built.
Registro &RegistroBancos()
{
    static Registro registro;
    return registro;
}

void RegistrarBancosDoModulo()
{
    using namespace kzcob;
    // ClassesBancoRegistradas returns the names in the order of these calls, apart from names
    // registered earlier.
    RegistrarBanco707();
    RegistrarBanco237();
    RegistrarBanco001();
    RegistrarBanco004();
    RegistrarBanco275();
    RegistrarBanco356();
    RegistrarBanco033();
    RegistrarBanco341();
    RegistrarBanco453();
    RegistrarBanco422();
    RegistrarBanco399();
    RegistrarBanco479();
    RegistrarBanco409();
    RegistrarBanco347();
    RegistrarBanco653();
    RegistrarBanco745();
    RegistrarBanco748();
    RegistrarBanco756();
    RegistrarBanco104();
    RegistrarBanco246();
    RegistrarBanco212();
    RegistrarBanco643();
    RegistrarBanco224();
    RegistrarBanco021();
    RegistrarBanco604();
    RegistrarBanco329();
    RegistrarBanco457();
    RegistrarBanco094();
}

// Threads that arrive together wait until the registration is complete, and if it raises, the next
// call tries again. The bank units must not look up a class while registering, as that would enter
// call_once a second time. A class registered under a bank's name before the first look-up is
// replaced here.
void GarantirBancosRegistrados()
{
    static std::once_flag registrados;
    std::call_once(registrados, RegistrarBancosDoModulo);
}

// "1" becomes "001", "0341" keeps its end as "341", and an empty code becomes "000".
QString CodigoTresPosicoes(const QString &codigo)
{
    return FormatarCampo(codigo, 3, false, QLatin1Char('0'));
}

// The value of three ASCII digits, or -1.
int NumeroTresDigitos(QStringView codigo)
{
    // "041" is read as 0, 4, 41. The result never passes 999, which keeps it inside the table
    // porCodigo.
    if (codigo.size() != 3) return -1;
    int numero = 0;
    for (QChar c : codigo) {
        if (c.unicode() < '0' || c.unicode() > '9') return -1;
        numero = numero * 10 + (c.unicode() - '0');
    }
    return numero;
}

// The rule of a bank code as a title holds it, or nullptr. A code of three
// digits (the title's own form) is found by its number; anything else goes
// the long way, by the padded class name.
const TkzClasseBanco *RegraDoBanco(const QString &codigoBanco)
{
    // Has to run before the table is read; until then its entries may all be null.
    GarantirBancosRegistrados();
    const Registro &registro = RegistroBancos();
    const int numero = NumeroTresDigitos(codigoBanco);
    // Null when no class was registered for the number, so the callers must test the result.
    if (numero >= 0) return registro.porCodigo[numero];
    const auto it = registro.classes.find(QStringLiteral("TkzBanco") + CodigoTresPosicoes(codigoBanco));
    return it == registro.classes.end() ? nullptr : it->second.instancia.get();
}

// The dispatch of every call into a bank class: find the class by the code
// and call the operation. A missing class or operation raises the caller's
// message with the padded code.
template <class Operacao>
auto Despachar(const QString &codigoBanco, const char *semClasse, const char *semOperacao,
               Operacao &&operacao)
{
    const TkzClasseBanco *classe = RegraDoBanco(codigoBanco);
    if (!classe)
        throw Exception(QString::fromUtf8(semClasse).arg(CodigoTresPosicoes(codigoBanco)));
    try {
        // Other exceptions pass unchanged. When an operation asks for the title's digit, the inner
        // call has already translated its own missing operation, so the message names the
        // operation that was really missing. The operation may also return nothing, as the free
        // field's does.
        return operacao(*classe);
    } catch (const EOperacaoBancoAusente &) {
        throw Exception(QString::fromUtf8(semOperacao).arg(CodigoTresPosicoes(codigoBanco)));
    }
}

// Digits and capitals only: a field of them needs no cleaning, only the fit.
bool SoDigitosEMaiusculas(QStringView texto)
{
    // An empty text passes, and FormatarCampo then fills the whole field.
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))) return false;
    }
    return true;
}

// A non-negative number in exactly `largura` digits, zeros on the left (the
// caller has checked that it fits).
void DigitosFixos(std::int64_t numero, char16_t *destino, int largura)
{
    // Filled from the right: 7 in four positions gives "0007". A number that is too long would
    // lose its first digits without notice, and the array gets no terminator.
    for (int i = largura - 1; i >= 0; --i) {
        destino[i] = char16_t(u'0' + numero % 10);
        numero /= 10;
    }
}

const char *const kBoletosIndisponiveis = "Os boletos para o banco %1 não estão disponíveis";

// Null means the system date.
TkzRelogio g_relogio = nullptr;

} // namespace

// ---------------------------------------------------------------------------
// Field formatting

QString FormatarCampo(const QString &texto, int tamanho, bool alinharEsquerda, QChar preenchimento)
{
    if (!IsAsciiLetterOrDigit(preenchimento)) preenchimento = QLatin1Char(' ');
    // Without this a negative length would make left() and right() return the whole text.
    if (tamanho < 0) tamanho = 0;

    // A shortcut with the same result as the long way: nothing to trim, clean or upper-case except
    // the filler. "12345" in three positions keeps "123" when left-aligned and "345" when
    // right-aligned.
    if (SoDigitosEMaiusculas(texto)) {
        const QChar enche = preenchimento.toUpper();
        const qsizetype faltam = tamanho - texto.size();
        if (faltam <= 0) return alinharEsquerda ? texto.left(tamanho) : texto.right(tamanho);
        return alinharEsquerda ? texto + QString(faltam, enche) : QString(faltam, enche) + texto;
    }

    // The order matters: capitals first, as Substituto knows no others, and the trim before the
    // cleaning, so a character replaced by a blank at either end still holds its position. " são
    // joão " in ten positions, left-aligned, becomes "SAO JOAO" and two blanks.
    QString campo = Aparado(texto.toUpper());
    for (QChar &c : campo) {
        if (!IsCaractereAceito(c.unicode())) c = Substituto(c.unicode());
    }

    const qsizetype faltam = tamanho - campo.size();
    if (alinharEsquerda) {
        if (faltam < 0) campo.truncate(tamanho);
        else campo.append(QString(faltam, preenchimento));
    } else {
        if (faltam < 0) campo = campo.right(tamanho);
        else campo.prepend(QString(faltam, preenchimento));
    }
    // By now only a lower-case filler can still change.
    return campo.toUpper();
}

// ---------------------------------------------------------------------------
// Check digits

QString DigitoNossoNumeroSicoob(const QString &agencia, const QString &cliente, const QString &nossoNumero)
{
    TkzCampoLivre digitos;
    // 4 + 10 + 7 positions; the weights run from the left, so each part needs its full width to
    // meet the right ones.
    digitos.Z(agencia, 4);
    digitos.Z(cliente, 10);
    digitos.Z(nossoNumero, 7);
    return QString(DigitoNossoNumeroSicoob(digitos.Texto()));
}

QChar DigitoNossoNumeroSicoob(QStringView digitos)
{
    static constexpr int kPesos[] = {3, 1, 9, 7};
    // The four weights repeat along the digits. A sum of 47 leaves 3 and gives "8"; remainders 0
    // and 1 both give "0", since 11 - r would take two characters.
    const int r = febraban::SomaPesosDaEsquerda(digitos, kPesos, 4) % 11;
    return QChar(u'0' + (r <= 1 ? 0 : 11 - r));
}

QString RemoveZerosEsquerda(const QString &texto)
{
    const QStringView resto = RemoveZerosEsquerda(QStringView(texto));
    // The view found is the tail of the text, so the difference in size is where it begins.
    return resto.isEmpty() ? QString() : texto.mid(texto.size() - resto.size());
}

QStringView RemoveZerosEsquerda(QStringView texto)
{
    // Skips whatever comes before the first minus or digit from 1 to 9, not zeros alone: "0012"
    // gives "12", "00A12" also gives "12", and "000" gives an empty text.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        if (u == '-' || (u >= '1' && u <= '9')) return texto.mid(i);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Edit masks

namespace {

// A literal writes its own character; any other element takes the next character of the text,
// whatever it is, so a "0" in the mask accepts a letter too.
struct ElementoMascara {
    bool literal;
    QChar caractere;
};

bool IsCaractereDeMascara(QChar c)
{
    switch (c.unicode()) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        return true;
    default:
        return false;
    }
}

} // namespace

QString FormatarMascara(const QString &mascara, const QString &texto)
{
    // "mask;save-literals;blank": the last two sections are optional.
    QString corpo = mascara;
    // These hold for a mask without sections.
    bool salvaLiterais = true;
    QChar branco = QLatin1Char('_');
    const qsizetype ultimo = corpo.lastIndexOf(QLatin1Char(';'));
    // A semicolon after a backslash belongs to the mask. In "99/99;0;_" the last two semicolons
    // are found from the end, leaving "99/99", literals not saved and "_" as the blank.
    if (ultimo > 0 && corpo.at(ultimo - 1) != QLatin1Char('\\')) {
        const qsizetype penultimo = corpo.lastIndexOf(QLatin1Char(';'), ultimo - 1);
        if (penultimo > 0 && corpo.at(penultimo - 1) != QLatin1Char('\\')) {
            const QString salva = corpo.mid(penultimo + 1, ultimo - penultimo - 1);
            salvaLiterais = salva != QLatin1String("0");
            const QString b = corpo.mid(ultimo + 1);
            if (!b.isEmpty()) branco = b.at(0);
            corpo = corpo.left(penultimo);
        } else {
            // With a single semicolon the section is the one about literals, and the blank stays
            // "_".
            salvaLiterais = corpo.mid(ultimo + 1) != QLatin1String("0");
            corpo = corpo.left(ultimo);
        }
    }

    bool daDireita = false;
    int caixa = 0;   // 1 upper, -1 lower
    std::vector<ElementoMascara> elementos;
    std::vector<int> caixas;
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        const QChar c = corpo.at(i);
        // The signs for direction and case take no position in the result, so they skip both
        // lists.
        if (c == QLatin1Char('!')) { daDireita = true; continue; }
        if (c == QLatin1Char('>')) { caixa = 1; continue; }
        if (c == QLatin1Char('<')) {
            // "<>" ends a case setting, so the second sign is consumed along with the first.
            if (i + 1 < corpo.size() && corpo.at(i + 1) == QLatin1Char('>')) { caixa = 0; ++i; }
            else caixa = -1;
            continue;
        }
        // The character after a backslash is printed as it is, even a mask character. A backslash
        // at the very end has nothing to protect and is printed itself.
        if (c == QLatin1Char('\\') && i + 1 < corpo.size()) {
            elementos.push_back({true, corpo.at(++i)});
        } else if (c == QLatin1Char('_')) {
            elementos.push_back({true, QLatin1Char(' ')});
        } else {
            elementos.push_back({!IsCaractereDeMascara(c), c});
        }
        // One entry per element, so both lists share the same index.
        caixas.push_back(caixa);
    }

    // With literals saved the text carries them in place; otherwise only
    // the characters that fill the mask's positions.
    QString resultado(qsizetype(elementos.size()), QLatin1Char(' '));
    auto aplicarCaixa = [](QChar c, int k) { return k > 0 ? c.toUpper() : k < 0 ? c.toLower() : c; };
    const qsizetype n = qsizetype(elementos.size());
    // Filling from the right puts the blanks of a short text on the left: "123" under "!99/99;0;_"
    // gives "_1/23", and without the "!" it gives "12/3_". Text that exceeds the mask is lost at
    // its start here, at its end in the other branch.
    if (daDireita) {
        qsizetype t = texto.size() - 1;
        for (qsizetype i = n - 1; i >= 0; --i) {
            const ElementoMascara &e = elementos[size_t(i)];
            if (e.literal) {
                resultado[i] = e.caractere;
                // A saved literal uses up one character of the text without comparing it, so the
                // text has to carry every literal in its place.
                if (salvaLiterais && t >= 0) --t;
            } else {
                resultado[i] = t >= 0 ? aplicarCaixa(texto.at(t--), caixas[size_t(i)]) : branco;
            }
        }
    } else {
        qsizetype t = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const ElementoMascara &e = elementos[size_t(i)];
            if (e.literal) {
                resultado[i] = e.caractere;
                if (salvaLiterais && t < texto.size()) ++t;
            } else {
                resultado[i] = t < texto.size() ? aplicarCaixa(texto.at(t++), caixas[size_t(i)]) : branco;
            }
        }
    }
    return resultado;
}

// ---------------------------------------------------------------------------
// Bar code

QString CodificarBarras(const QString &codigo)
{
    // Indexed by the digit; each pattern has five elements, two of them wide ("1").
    static const char *const kPadroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                             "10100", "01100", "00011", "10010", "01010"};
    for (QChar c : codigo) {
        // Imagem compares with this exact word to draw the message instead of bars, so both must
        // change together.
        if (c.unicode() < '0' || c.unicode() > '9') return QStringLiteral("Erro");
    }
    // Digits are coded in pairs, so an odd count gets a zero in front: "123" is coded as "0123".
    const QString digitos = codigo.size() % 2 ? QLatin1Char('0') + codigo : codigo;

    QString padrao;
    // Start and stop take 7 elements and each digit 5, so 44 digits give 227.
    padrao.reserve(7 + digitos.size() * 5);
    padrao += QLatin1String("0000");
    for (qsizetype i = 0; i + 1 < digitos.size(); i += 2) {
        // The first digit of a pair shapes the bars and the second the spaces between them. "12"
        // mixes 10001 and 01001 into 1001000011. Imagem relies on this alternation when it paints
        // the even positions only.
        const char *barras = kPadroes[digitos.at(i).unicode() - '0'];
        const char *espacos = kPadroes[digitos.at(i + 1).unicode() - '0'];
        for (int k = 0; k < 5; ++k) {
            padrao += QLatin1Char(barras[k]);
            padrao += QLatin1Char(espacos[k]);
        }
    }
    padrao += QLatin1String("100");
    return padrao;
}

QString TkzCobCodBar::LinhaDigitavel() const
{
    return febraban::LinhaDigitavel(Codigo);
}

// ---------------------------------------------------------------------------
// Clock

void DefinirRelogioCobranca(TkzRelogio relogio)
{
    // Passing null returns to the system date.
    g_relogio = relogio;
}

TDateTime DataAtualCobranca()
{
    return g_relogio ? g_relogio() : Date();
}

// ---------------------------------------------------------------------------
// Registry

void RegistrarClasseBanco(const QString &nomeClasse, TkzFabricaBanco fabrica)
{
    Registro &registro = RegistroBancos();
    // Tested before the line below, whose operator[] creates the entry. A name registered again
    // therefore keeps its first place in the order.
    if (!registro.classes.count(nomeClasse)) registro.ordem.append(nomeClasse);
    ClasseRegistrada &classe = registro.classes[nomeClasse];
    classe.fabrica = fabrica;
    // Replacing a class destroys its old instance, so a pointer obtained from an earlier look-up
    // is no longer valid. A null factory leaves a null instance, and the bank then counts as
    // having no class.
    classe.instancia = fabrica ? fabrica() : nullptr;
    const QLatin1String prefixo("TkzBanco");
    if (nomeClasse.startsWith(prefixo)) {
        // "TkzBanco341" goes to entry 341; a name with any other ending is found through the map
        // alone.
        const int numero = NumeroTresDigitos(QStringView(nomeClasse).mid(prefixo.size()));
        if (numero >= 0) registro.porCodigo[numero] = classe.instancia.get();
    }
}

// The name must match exactly, as no code is padded here; an unknown one gives null.
TkzFabricaBanco ProcurarClasseBanco(const QString &nomeClasse)
{
    GarantirBancosRegistrados();
    const Registro &registro = RegistroBancos();
    const auto it = registro.classes.find(nomeClasse);
    return it == registro.classes.end() ? nullptr : it->second.fabrica;
}

QStringList ClassesBancoRegistradas()
{
    GarantirBancosRegistrados();
    return RegistroBancos().ordem;
}

// The base operations all raise this, so a bank class overrides only what it supports and
// Despachar or FormatarBoleto answers for the rest.
QString TkzClasseBanco::GetNomeBanco() const { throw EOperacaoBancoAusente(); }

QString TkzClasseBanco::CalcularDigitoNossoNumero(const TkzTitulo &) const
{
    throw EOperacaoBancoAusente();
}

QString TkzClasseBanco::GetCampoLivreCodigoBarra(const TkzTitulo &) const
{
    throw EOperacaoBancoAusente();
}

// Serves a class that supplies only the text form. One that supplies neither raises from the call
// inside.
void TkzClasseBanco::CampoLivreCodigoBarra(const TkzTitulo &titulo, TkzCampoLivre &campo) const
{
    campo.Acrescenta(GetCampoLivreCodigoBarra(titulo));
}

// ---------------------------------------------------------------------------
// The free field in place

void TkzCampoLivre::Z(QStringView texto, int tamanho)
{
    // Same rules as FormatarCampo, but without building a string for plain digits and capitals:
    // "77" in four positions gives "0077" and "12345" in three gives "345".
    if (tamanho < 0) tamanho = 0;
    if (!SoDigitosEMaiusculas(texto)) {
        // Text to clean takes the engine's one formatting routine.
        Acrescenta(FormatarCampo(texto.toString(), tamanho, false, QLatin1Char('0')));
        return;
    }
    const qsizetype faltam = tamanho - texto.size();
    if (faltam <= 0) {
        Acrescenta(texto.right(tamanho));
        return;
    }
    Repete(QLatin1Char('0'), faltam);
    Acrescenta(texto);
}

// The left-aligned counterpart of Z: "77" in four positions gives "7700", and a longer text keeps
// its start.
void TkzCampoLivre::ZEsquerda(QStringView texto, int tamanho)
{
    if (tamanho < 0) tamanho = 0;
    if (!SoDigitosEMaiusculas(texto)) {
        Acrescenta(FormatarCampo(texto.toString(), tamanho, true, QLatin1Char('0')));
        return;
    }
    Acrescenta(texto.left(tamanho));
    Repete(QLatin1Char('0'), tamanho - texto.size());
}

void TkzClasseBanco::FormatarBoleto(const TkzTitulo &, QString &, QString &, QString &, QString &,
                                    QString &) const
{
    throw EOperacaoBancoAusente();
}

bool TkzClasseBanco::GerarRemessa(TkzCobranca *, QStringList &) const
{
    throw EOperacaoBancoAusente();
}

bool TkzClasseBanco::LerRetorno(TkzCobranca *, QStringList &) const
{
    throw EOperacaoBancoAusente();
}

// ---------------------------------------------------------------------------
// The data classes

TkzBanco::TCodigo &TkzBanco::TCodigo::operator=(const QString &valor)
{
    // Padded before the comparisons, so "", "0" and "000" all clear the code and "33" is held as
    // "033". What is held is therefore empty or three characters long.
    const QString codigo = CodigoTresPosicoes(valor);
    if (codigo == QLatin1String("000")) m_valor.clear();
    // Bank 229 issues its boletos under Bradesco's rules and code.
    else if (codigo == QLatin1String("229")) m_valor = QStringLiteral("237");
    else m_valor = codigo;
    return *this;
}

QString TkzBanco::Digito() const
{
    // Without a bank there is no digit to compute.
    if (Codigo.Valor().isEmpty()) return QString();
    return Modulo11(Codigo.Valor(), 9, false);
}

QString TkzBanco::Nome() const
{
    // An empty code finds no class and is reported as "000".
    return Despachar(Codigo.Valor(), "O banco %1 não está disponível",
                     "O nome do banco %1 não está disponível",
                     [](const TkzClasseBanco &classe) { return classe.GetNomeBanco(); });
}

void TkzBanco::Assign(const TkzBanco &origem)
{
    // Goes through the assignment above, which leaves a code that is already normalised as it is.
    Codigo = origem.Codigo.Valor();
}

void TkzEndereco::Assign(const TkzEndereco &origem)
{
    Rua = origem.Rua;
    Numero = origem.Numero;
    Complemento = origem.Complemento;
    Bairro = origem.Bairro;
    Cidade = origem.Cidade;
    Estado = origem.Estado;
    CEP = origem.CEP;
    EMail = origem.EMail;
}

void TkzContaBancaria::Assign(const TkzContaBancaria &origem)
{
    Banco.Assign(origem.Banco);
    CodigoAgencia = origem.CodigoAgencia;
    DigitoAgencia = origem.DigitoAgencia;
    PostoAgencia = origem.PostoAgencia;
    NumeroConta = origem.NumeroConta;
    DigitoConta = origem.DigitoConta;
    NomeCliente = origem.NomeCliente;
    TipoConta = origem.TipoConta;
    UsoBanco = origem.UsoBanco;
    TipoContrato = origem.TipoContrato;
    NumeroContrato = origem.NumeroContrato;
    DigitoContrato = origem.DigitoContrato;
}

void TkzPessoa::Assign(const TkzPessoa &origem)
{
    TipoInscricao = origem.TipoInscricao;
    NumeroCPFCGC = origem.NumeroCPFCGC;
    Nome = origem.Nome;
    EnderecoCedente = origem.EnderecoCedente;
    RazaoSocial = origem.RazaoSocial;
    Endereco.Assign(origem.Endereco);
    ContaBancaria.Assign(origem.ContaBancaria);
}

void TkzCedente::Assign(const TkzCedente &origem)
{
    TkzPessoa::Assign(origem);
    CodigoConvenio = origem.CodigoConvenio;
    CodigoCedente = origem.CodigoCedente;
    DigitoCodigoCedente = origem.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = origem.LinhaDigitavelRecibPagador;
    Cedente7posicoes = origem.Cedente7posicoes;
}

// Copies field by field, with nested Assign calls for the parts, so a field added to any of these
// classes must be added to its Assign or copies will lack it. ChaveASBACE is left alone, since
// CodigoBarra computes it.
void TkzTitulo::Assign(const TkzTitulo &origem)
{
    if (&origem == this) return;
    OcorrenciaOriginal = origem.OcorrenciaOriginal;
    TipoOcorrencia = origem.TipoOcorrencia;
    MotivoRejeicaoComando = origem.MotivoRejeicaoComando;
    Cedente.Assign(origem.Cedente);
    Sacado.Assign(origem.Sacado);
    SacadoAvalista.Assign(origem.SacadoAvalista);
    LocalPagamento = origem.LocalPagamento;
    SeuNumero = origem.SeuNumero;
    NossoNumero = origem.NossoNumero;
    NumeroDocumento = origem.NumeroDocumento;
    Carteira = origem.Carteira;
    AceiteDocumento = origem.AceiteDocumento;
    ImprimeComprovanteEntrega = origem.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = origem.ImprimeFichaRegistro;
    EspecieDocumento = origem.EspecieDocumento;
    DataProcessamento = origem.DataProcessamento;
    DataDocumento = origem.DataDocumento;
    DataVencimento = origem.DataVencimento;
    DataOcorrencia = origem.DataOcorrencia;
    DataCredito = origem.DataCredito;
    DataAbatimento = origem.DataAbatimento;
    DataDesconto = origem.DataDesconto;
    DataMoraJuros = origem.DataMoraJuros;
    DataProtesto = origem.DataProtesto;
    DataBaixa = origem.DataBaixa;
    ValorDocumento = origem.ValorDocumento;
    ValorDespesaCobranca = origem.ValorDespesaCobranca;
    ValorAbatimento = origem.ValorAbatimento;
    ValorDesconto = origem.ValorDesconto;
    ValorMoraJuros = origem.ValorMoraJuros;
    ValorIOF = origem.ValorIOF;
    ValorOutrasDespesas = origem.ValorOutrasDespesas;
    ValorOutrosCreditos = origem.ValorOutrosCreditos;
    Instrucoes = origem.Instrucoes;
    EmissaoBoleto = origem.EmissaoBoleto;
    Parcela = origem.Parcela;
    TipoIdentificadorBoleto = origem.TipoIdentificadorBoleto;
    CobrancaRegistrada = origem.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = origem.GeraObsevacaoPadraoVariaveis;
}

// ---------------------------------------------------------------------------
// The title's operations

QString TkzTitulo::DigitoNossoNumero() const
{
    return Despachar(Cedente.ContaBancaria.Banco.Codigo.Valor(), kBoletosIndisponiveis,
                     "O cálculo do dígito do nosso número para o banco %1 não está disponível",
                     [this](const TkzClasseBanco &classe) { return classe.CalcularDigitoNossoNumero(*this); });
}

// Answers false instead of raising when the class or the operation is missing. Other errors still
// pass, such as one raised while computing the title's digit.
bool TkzTitulo::FormatarBoleto(QString &AAgenciaCodigoCedente, QString &ANossoNumero, QString &ACarteira,
                               QString &AEspecieDocumento, QString &AUsoBanco) const
{
    const TkzClasseBanco *classe = RegraDoBanco(Cedente.ContaBancaria.Banco.Codigo.Valor());
    if (!classe) return false;
    try {
        classe->FormatarBoleto(*this, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                               AEspecieDocumento, AUsoBanco);
    } catch (const EOperacaoBancoAusente &) {
        return false;
    }
    return true;
}

TkzCobCodBar TkzTitulo::CodigoBarra()
{
    // A title's code is already three digits; any other text is padded as
    // the rules are found by it.
    const QString &codigoTitulo = Cedente.ContaBancaria.Banco.Codigo.Valor();
    const bool tresDigitos = NumeroTresDigitos(codigoTitulo) >= 0;
    const QString codigoPadronizado = tresDigitos ? QString() : CodigoTresPosicoes(codigoTitulo);
    // A view of one of the two strings above, which both have to live until the code is assembled.
    const QStringView codigoBanco = tresDigitos ? QStringView(codigoTitulo) : QStringView(codigoPadronizado);

    TkzCampoLivre campoLivre;
    // Done first, so a bank without rules is reported before any complaint about the amount.
    Despachar(codigoTitulo, kBoletosIndisponiveis,
              "A geração de código de barras para títulos do banco %1 não está disponível",
              [this, &campoLivre](const TkzClasseBanco &classe) { classe.CampoLivreCodigoBarra(*this, campoLivre); });

    char16_t fator[4];
    DigitosFixos(FatorVencimentoNumero(DataVencimento), fator, 4);

    // Ten positions of cents: larger amounts do not fit the code, and an
    // amount with more than two decimals rounds half away from zero.
    const std::int64_t centavos = ValorDocumento.CentsHalfAwayFromZero();
    if (centavos < 0)
        throw Exception(QStringLiteral("O valor do documento não pode ser negativo no código de barras"));
    if (centavos > 9999999999LL)
        throw Exception(QStringLiteral("O valor do documento não cabe no código de barras (máximo 99.999.999,99)"));
    char16_t valor[10];
    // The two checks above ensure that this fits: 1234.56 becomes "0000123456".
    DigitosFixos(centavos, valor, 10);

    // The other parts have fixed widths, so a free field of another length would shift or change
    // the length of the whole code.
    if (campoLivre.Texto().size() != 25)
        throw Exception(QStringLiteral("O campo livre do código de barras do banco %1 não tem 25 posições: \"%2\"")
                            .arg(codigoBanco.toString(), campoLivre.Texto().toString()));

    // Cleared for other banks, so a title whose bank has changed does not keep the old key. If a
    // check above raises, the earlier key stays.
    if (codigoBanco == u"021") ChaveASBACE = campoLivre.Texto().toString();
    else ChaveASBACE.clear();

    TkzCobCodBar codigoBarra;
    // The two arrays have no terminator, so their lengths are given explicitly.
    codigoBarra.Codigo = febraban::MontaCodigoBarras(codigoBanco, QLatin1Char('9'), QStringView(fator, 4),
                                                     QStringView(valor, 10), campoLivre.Texto());
    return codigoBarra;
}
