#include "boleto/kzCobranca.h"

#include "boleto/kzCobRegras.h"
#include "platform/rtl/Exceptions.h"

#include <QPainter>

#include <map>
#include <mutex>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Characters

bool IsAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The 94 characters a bank accepts in a field: blank, digits, ASCII letters
// and 31 signs.
bool IsCaractereAceito(char16_t u)
{
    if (u >= 0x80) return false;
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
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
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= ' ') ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= ' ') --fim;
    return texto.mid(inicio, fim - inicio);
}

[[noreturn]] void NaoNumerico(const QString &texto)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
}

// The digits of a text, raising the conversion error on anything else.
std::vector<int> Digitos(const QString &texto)
{
    std::vector<int> digitos;
    digitos.reserve(size_t(texto.size()));
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < '0' || u > '9') NaoNumerico(QString(c));
        digitos.push_back(u - '0');
    }
    return digitos;
}

void ExigirDigitos(QStringView texto)
{
    for (QChar c : texto) {
        if (c.unicode() < '0' || c.unicode() > '9') NaoNumerico(QString(c));
    }
}

// Modulus 10 with weights 2, 1, 2, 1 ... from the right, the digits of each
// product added; straight over the text, as the bar code reads it a million
// times a batch.
int Modulo10Valor(QStringView texto)
{
    ExigirDigitos(texto);
    int soma = 0;
    bool dois = true;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const int produto = (texto[i].unicode() - '0') * (dois ? 2 : 1);
        soma += produto / 10 + produto % 10;
        dois = !dois;
    }
    return (10 - soma % 10) % 10;
}

int Resto11(QStringView texto, int base)
{
    ExigirDigitos(texto);
    int soma = 0;
    int peso = 2;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        soma += (texto[i].unicode() - '0') * peso;
        peso = peso >= base ? 2 : peso + 1;
    }
    return soma % 11;
}

// Sum of the digits weighted 2, 3 ... base from the right.
int SomaPesos2aBase(const std::vector<int> &digitos, int base)
{
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        soma += *it * peso;
        peso = peso >= base ? 2 : peso + 1;
    }
    return soma;
}

QString Digito(int d) { return QString(QChar(u'0' + d)); }

// ---------------------------------------------------------------------------
// Registry

struct Registro {
    std::map<QString, TkzFabricaBanco> classes;
    QStringList ordem;
};

Registro &RegistroBancos()
{
    static Registro registro;
    return registro;
}

void RegistrarBancosDoModulo()
{
    using namespace kzcob;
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

void GarantirBancosRegistrados()
{
    static std::once_flag registrados;
    std::call_once(registrados, RegistrarBancosDoModulo);
}

QString CodigoTresPosicoes(const QString &codigo)
{
    return FormatarCampo(codigo, 3, false, QLatin1Char('0'));
}

// The dispatch of every call into a bank class: find the class by the padded
// code, create an instance, call the operation, free the instance. A missing
// class or operation raises the caller's message with the code.
template <class Operacao>
auto Despachar(const QString &codigoBanco, const char *semClasse, const char *semOperacao,
               Operacao &&operacao)
{
    const QString codigo = CodigoTresPosicoes(codigoBanco);
    const TkzFabricaBanco fabrica = ProcurarClasseBanco(QStringLiteral("TkzBanco") + codigo);
    if (!fabrica)
        throw Exception(QString::fromUtf8(semClasse).arg(codigo));
    const std::unique_ptr<TkzClasseBanco> classe = fabrica();
    try {
        return operacao(*classe);
    } catch (const EOperacaoBancoAusente &) {
        throw Exception(QString::fromUtf8(semOperacao).arg(codigo));
    }
}

const char *const kBoletosIndisponiveis = "Os boletos para o banco %1 não estão disponíveis";

TkzRelogio g_relogio = nullptr;

} // namespace

// ---------------------------------------------------------------------------
// Field formatting

QString FormatarCampo(const QString &texto, int tamanho, bool alinharEsquerda, QChar preenchimento)
{
    if (!IsAsciiLetterOrDigit(preenchimento)) preenchimento = QLatin1Char(' ');
    if (tamanho < 0) tamanho = 0;

    // Digits and capitals need no cleaning: only the fit.
    bool simples = true;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))) { simples = false; break; }
    }
    if (simples) {
        const QChar enche = preenchimento.toUpper();
        const qsizetype faltam = tamanho - texto.size();
        if (faltam <= 0) return alinharEsquerda ? texto.left(tamanho) : texto.right(tamanho);
        return alinharEsquerda ? texto + QString(faltam, enche) : QString(faltam, enche) + texto;
    }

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
    return campo.toUpper();
}

// ---------------------------------------------------------------------------
// Check digits

QString Modulo10(const QString &texto)
{
    return Digito(Modulo10Valor(texto));
}

QString Modulo11(const QString &texto, int base, bool resto)
{
    const int r = Resto11(texto, base);
    if (resto) return QString::number(r);
    const int digito = 11 - r;
    return Digito(digito > 9 ? 0 : digito);
}

QString Modulo11Peso9(const QString &texto)
{
    return Modulo11(texto, 9, false);
}

QString Modulo11Variante(const QString &texto, int base, bool resto)
{
    const int r = Resto11(texto, base);
    if (resto) return QString::number(r);
    if (r == 0) return QStringLiteral("1");
    if (r == 1) return QStringLiteral("0");
    return Digito(11 - r);
}

QString Modulo10Peso3197(const QString &texto)
{
    static const char kPesos[] = "019731973197319731973";
    const std::vector<int> digitos = Digitos(texto);
    if (digitos.size() > sizeof(kPesos) - 1)
        throw EConvertError(QStringLiteral("'%1' tem mais de 21 dígitos").arg(texto));
    int soma = 0;
    for (size_t i = 0; i < digitos.size(); ++i) soma += digitos[i] * (kPesos[i] - '0');
    return Digito(soma % 10);
}

QString Modulo10ASBACE(const QString &texto)
{
    const std::vector<int> digitos = Digitos(texto);
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        int produto = *it * peso;
        if (produto > 9) produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    return Digito(soma % 10 == 0 ? 0 : 10 - soma % 10);
}

QString Modulo11ASBACE(const QString &texto, QString &primeiroDigito)
{
    const std::vector<int> base = Digitos(texto);
    int primeiro = Digitos(primeiroDigito.isEmpty() ? QStringLiteral("0") : primeiroDigito.left(1)).front();
    // A remainder of 1 has no second digit: the first digit goes up by one
    // (9 wraps to 0) and the sum is taken again. Ten tries visit every first
    // digit, and some first digit always leaves a remainder other than 1.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        std::vector<int> digitos = base;
        digitos.push_back(primeiro);
        const int r = SomaPesos2aBase(digitos, 7) % 11;
        if (r != 1) {
            primeiroDigito = Digito(primeiro);
            return Digito(r == 0 ? 0 : 11 - r);
        }
        primeiro = (primeiro + 1) % 10;
    }
    throw EConvertError(QStringLiteral("Não foi possível calcular o dígito ASBACE de '%1'").arg(texto));
}

QString DigitosChaveASBACE(const QString &texto)
{
    QString primeiro = Modulo10ASBACE(texto);
    const QString segundo = Modulo11ASBACE(texto, primeiro);
    return primeiro + segundo;
}

QString DigitoNossoNumeroSicoob(const QString &agencia, const QString &cliente, const QString &nossoNumero)
{
    static const int kPesos[] = {3, 1, 9, 7};
    const std::vector<int> digitos =
        Digitos(kzcob::Z(agencia, 4) + kzcob::Z(cliente, 10) + kzcob::Z(nossoNumero, 7));
    int soma = 0;
    for (size_t i = 0; i < digitos.size(); ++i) soma += digitos[i] * kPesos[i % 4];
    const int r = soma % 11;
    return Digito(r <= 1 ? 0 : 11 - r);
}

QString RemoveZerosEsquerda(const QString &texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto.at(i).unicode();
        if (u == '-' || (u >= '1' && u <= '9')) return texto.mid(i);
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Edit masks

namespace {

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
    bool salvaLiterais = true;
    QChar branco = QLatin1Char('_');
    const qsizetype ultimo = corpo.lastIndexOf(QLatin1Char(';'));
    if (ultimo > 0 && corpo.at(ultimo - 1) != QLatin1Char('\\')) {
        const qsizetype penultimo = corpo.lastIndexOf(QLatin1Char(';'), ultimo - 1);
        if (penultimo > 0 && corpo.at(penultimo - 1) != QLatin1Char('\\')) {
            const QString salva = corpo.mid(penultimo + 1, ultimo - penultimo - 1);
            salvaLiterais = salva != QLatin1String("0");
            const QString b = corpo.mid(ultimo + 1);
            if (!b.isEmpty()) branco = b.at(0);
            corpo = corpo.left(penultimo);
        } else {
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
        if (c == QLatin1Char('!')) { daDireita = true; continue; }
        if (c == QLatin1Char('>')) { caixa = 1; continue; }
        if (c == QLatin1Char('<')) {
            if (i + 1 < corpo.size() && corpo.at(i + 1) == QLatin1Char('>')) { caixa = 0; ++i; }
            else caixa = -1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < corpo.size()) {
            elementos.push_back({true, corpo.at(++i)});
        } else if (c == QLatin1Char('_')) {
            elementos.push_back({true, QLatin1Char(' ')});
        } else {
            elementos.push_back({!IsCaractereDeMascara(c), c});
        }
        caixas.push_back(caixa);
    }

    // With literals saved the text carries them in place; otherwise only
    // the characters that fill the mask's positions.
    QString resultado(qsizetype(elementos.size()), QLatin1Char(' '));
    auto aplicarCaixa = [](QChar c, int k) { return k > 0 ? c.toUpper() : k < 0 ? c.toLower() : c; };
    const qsizetype n = qsizetype(elementos.size());
    if (daDireita) {
        qsizetype t = texto.size() - 1;
        for (qsizetype i = n - 1; i >= 0; --i) {
            const ElementoMascara &e = elementos[size_t(i)];
            if (e.literal) {
                resultado[i] = e.caractere;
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
    static const char *const kPadroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                             "10100", "01100", "00011", "10010", "01010"};
    for (QChar c : codigo) {
        if (c.unicode() < '0' || c.unicode() > '9') return QStringLiteral("Erro");
    }
    const QString digitos = codigo.size() % 2 ? QLatin1Char('0') + codigo : codigo;

    QString padrao;
    padrao.reserve(7 + digitos.size() * 5);
    padrao += QLatin1String("0000");
    for (qsizetype i = 0; i + 1 < digitos.size(); i += 2) {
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
    const QStringView codigo(Codigo);
    QString linha;
    linha.reserve(54);
    // A block is shown as its first five characters, ".", the rest and its
    // own digit.
    auto bloco = [&linha](QStringView digitos) {
        linha += digitos.left(5);
        linha += QLatin1Char('.');
        linha += digitos.mid(5);
        linha += QChar(u'0' + Modulo10Valor(digitos));
        linha += QLatin1Char(' ');
    };
    QString bloco1;
    bloco1.reserve(9);
    bloco1 += codigo.mid(0, 4);
    bloco1 += codigo.mid(19, 5);
    bloco(bloco1);
    bloco(codigo.mid(24, 10));
    bloco(codigo.mid(34, 10));
    linha += codigo.mid(4, 1);
    linha += QLatin1Char(' ');
    linha += codigo.mid(5, 14);
    return linha;
}

QImage TkzCobCodBar::Imagem() const
{
    constexpr int kAltura = 50;
    const QString padrao = CodificarBarras(Codigo);
    if (padrao == QLatin1String("Erro")) {
        // Nothing to draw: the picture says so instead.
        QImage imagem(100, kAltura, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter pintor(&imagem);
        pintor.setPen(Qt::black);
        pintor.drawText(QRect(0, 0, imagem.width(), kAltura), Qt::AlignLeft | Qt::AlignTop,
                        QStringLiteral("Erro"));
        return imagem;
    }

    int largura = 0;
    for (QChar e : padrao) largura += e == QLatin1Char('1') ? 3 : 1;
    QImage imagem(largura, kAltura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    const QRgb preto = qRgb(0, 0, 0);
    int x = 0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const int largo = padrao.at(i) == QLatin1Char('1') ? 3 : 1;
        if (i % 2 == 0) {
            for (int y = 0; y < kAltura; ++y) {
                QRgb *linha = reinterpret_cast<QRgb *>(imagem.scanLine(y));
                for (int k = 0; k < largo; ++k) linha[x + k] = preto;
            }
        }
        x += largo;
    }
    return imagem;
}

// ---------------------------------------------------------------------------
// Clock

void DefinirRelogioCobranca(TkzRelogio relogio)
{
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
    if (!registro.classes.count(nomeClasse)) registro.ordem.append(nomeClasse);
    registro.classes[nomeClasse] = fabrica;
}

TkzFabricaBanco ProcurarClasseBanco(const QString &nomeClasse)
{
    GarantirBancosRegistrados();
    const Registro &registro = RegistroBancos();
    const auto it = registro.classes.find(nomeClasse);
    return it == registro.classes.end() ? nullptr : it->second;
}

QStringList ClassesBancoRegistradas()
{
    GarantirBancosRegistrados();
    return RegistroBancos().ordem;
}

QString TkzClasseBanco::GetNomeBanco() const { throw EOperacaoBancoAusente(); }

QString TkzClasseBanco::CalcularDigitoNossoNumero(const TkzTitulo &) const
{
    throw EOperacaoBancoAusente();
}

QString TkzClasseBanco::GetCampoLivreCodigoBarra(const TkzTitulo &) const
{
    throw EOperacaoBancoAusente();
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
    const QString codigo = CodigoTresPosicoes(valor);
    if (codigo == QLatin1String("000")) m_valor.clear();
    // Bank 229 issues its boletos under Bradesco's rules and code.
    else if (codigo == QLatin1String("229")) m_valor = QStringLiteral("237");
    else m_valor = codigo;
    return *this;
}

QString TkzBanco::Digito() const
{
    if (Codigo.Valor().isEmpty()) return QString();
    return Modulo11(Codigo.Valor(), 9, false);
}

QString TkzBanco::Nome() const
{
    return Despachar(Codigo.Valor(), "O banco %1 não está disponível",
                     "O nome do banco %1 não está disponível",
                     [](const TkzClasseBanco &classe) { return classe.GetNomeBanco(); });
}

void TkzBanco::Assign(const TkzBanco &origem)
{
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

bool TkzTitulo::FormatarBoleto(QString &AAgenciaCodigoCedente, QString &ANossoNumero, QString &ACarteira,
                               QString &AEspecieDocumento, QString &AUsoBanco) const
{
    const QString codigo = CodigoTresPosicoes(Cedente.ContaBancaria.Banco.Codigo.Valor());
    const TkzFabricaBanco fabrica = ProcurarClasseBanco(QStringLiteral("TkzBanco") + codigo);
    if (!fabrica) return false;
    const std::unique_ptr<TkzClasseBanco> classe = fabrica();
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
    const QString codigoBanco = CodigoTresPosicoes(Cedente.ContaBancaria.Banco.Codigo.Valor());

    const QString campoLivre = Despachar(
        codigoBanco, kBoletosIndisponiveis,
        "A geração de código de barras para títulos do banco %1 não está disponível",
        [this](const TkzClasseBanco &classe) { return classe.GetCampoLivreCodigoBarra(*this); });

    const QString fator = FatorVencimento(DataVencimento);

    // Ten positions of cents: larger amounts do not fit the code, and an
    // amount with more than two decimals rounds half away from zero.
    const std::int64_t centavos = ValorDocumento.CentsHalfAwayFromZero();
    if (centavos < 0)
        throw Exception(QStringLiteral("O valor do documento não pode ser negativo no código de barras"));
    if (centavos > 9999999999LL)
        throw Exception(QStringLiteral("O valor do documento não cabe no código de barras (máximo 99.999.999,99)"));
    const QString valor = QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0'));

    if (campoLivre.size() != 25)
        throw Exception(QStringLiteral("O campo livre do código de barras do banco %1 não tem 25 posições: \"%2\"")
                            .arg(codigoBanco, campoLivre));

    const QString semDigito = codigoBanco + QLatin1Char('9') + fator + valor + campoLivre;

    if (codigoBanco == QLatin1String("021")) ChaveASBACE = campoLivre;
    else ChaveASBACE.clear();

    QString digitoGeral = Modulo11(semDigito, 9, false);
    if (digitoGeral == QLatin1String("0")) digitoGeral = QStringLiteral("1");

    TkzCobCodBar codigoBarra;
    codigoBarra.Codigo = semDigito.left(4) + digitoGeral + semDigito.mid(4);
    return codigoBarra;
}
