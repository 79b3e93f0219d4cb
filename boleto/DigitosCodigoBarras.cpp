#include "boleto/DigitosCodigoBarras.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <array>

#include <vector>

namespace {

[[noreturn]] void NaoNumerico(QChar c)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
}

bool EhDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

void ExigirDigitos(QStringView texto)
{
    for (QChar c : texto)
        if (!EhDigito(c)) NaoNumerico(c);
}

// The first character of a text that is not a digit (the text has one).
QChar PrimeiroNaoDigito(QStringView texto)
{
    for (QChar c : texto)
        if (!EhDigito(c)) return c;
    return QChar();
}

// The digits of a text, raising the conversion error on anything else.
std::vector<int> Digitos(QStringView texto)
{
    std::vector<int> digitos;
    digitos.reserve(size_t(texto.size()));
    for (QChar c : texto) {
        if (!EhDigito(c)) NaoNumerico(c);
        digitos.push_back(c.unicode() - '0');
    }
    return digitos;
}

QString Digito(int d) { return QString(QChar(u'0' + d)); }

// Both readings (digit values and text) run the same sums: the text ones go
// straight over the characters, as the boleto engine computes them for every
// title of a batch.
template <class Valor>
int Modulo10Soma(qsizetype quantidade, Valor valor)
{
    // The digits of twice a digit added, for the positions weighted 2.
    static constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    int soma = 0;
    bool dois = true;
    for (qsizetype i = quantidade - 1; i >= 0; --i) {
        const int v = valor(i);
        if (unsigned(v) <= 9) {
            soma += dois ? kDobro[v] : v;
        } else {
            const int produto = v * (dois ? 2 : 1);
            soma += produto / 10 + produto % 10;
        }
        dois = !dois;
    }
    return (10 - soma % 10) % 10;
}

template <class Valor>
int Resto11Soma(qsizetype quantidade, int base, Valor valor)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = quantidade - 1; i >= 0; --i) {
        soma += valor(i) * peso;
        peso = peso >= base ? 2 : peso + 1;
    }
    return soma % 11;
}

using Posicoes = febraban::TTextoEmLugar;

// The general digit's weights: 2 to 9 from position 44 backwards, position 5
// (the digit itself) left out of the cycle with weight 0.
constexpr auto kPesosGeral = [] {
    std::array<int, 44> pesos{};
    int peso = 2;
    for (int posicao = 44; posicao >= 1; --posicao) {
        if (posicao == 5) continue;
        pesos[size_t(posicao - 1)] = peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return pesos;
}();

int DigitoGeralDaSoma(int soma)
{
    const int resto = soma % 11;
    return (resto == 0 || resto == 1 || resto == 10) ? 1 : 11 - resto;
}

void Junta(Posicoes &codigo, QStringView banco, QChar moeda, QStringView digito, QStringView fator,
           QStringView valor, QStringView campoLivre)
{
    codigo.Acrescenta(banco);
    codigo.Acrescenta(moeda);
    codigo.Acrescenta(digito);
    codigo.Acrescenta(fator);
    codigo.Acrescenta(valor);
    codigo.Acrescenta(campoLivre);
}

int Resto11Texto(QStringView texto, int base)
{
    ExigirDigitos(texto);
    return Resto11Soma(texto.size(), base, [texto](qsizetype i) { return texto[i].unicode() - '0'; });
}

} // namespace

// ---------------------------------------------------------------------------
// febraban

void febraban::TTextoEmLugar::Excede(QStringView texto)
{
    if (!m_excedeu) {
        m_longo = QStringView(m_texto, m_tamanho).toString();
        m_excedeu = true;
    }
    m_longo += texto;
}

std::vector<int> febraban::DigitosDe(QStringView texto)
{
    return Digitos(texto);
}

int febraban::Modulo10(const int *digitos, int quantidade)
{
    return Modulo10Soma(quantidade, [digitos](qsizetype i) { return digitos[i]; });
}

int febraban::Resto11(const int *digitos, int quantidade, int base)
{
    return Resto11Soma(quantidade, base, [digitos](qsizetype i) { return digitos[i]; });
}

int febraban::Modulo11(const int *digitos, int quantidade, int base)
{
    const int digito = 11 - Resto11(digitos, quantidade, base);
    return digito > 9 ? 0 : digito;
}

int febraban::Modulo10(QStringView texto)
{
    // Checked and summed in one pass: the typed line takes three of these
    // for every title.
    static constexpr int kDobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    const char16_t *d = texto.utf16();
    int soma = 0;
    bool dois = true;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        const unsigned v = unsigned(d[i]) - u'0';
        if (v > 9) NaoNumerico(PrimeiroNaoDigito(texto));
        soma += dois ? kDobro[v] : int(v);
        dois = !dois;
    }
    return (10 - soma % 10) % 10;
}

int febraban::Resto11(QStringView texto, int base)
{
    return Resto11Texto(texto, base);
}

QChar febraban::DigitoModulo11(QStringView texto, int base)
{
    const int digito = 11 - Resto11Texto(texto, base);
    return QChar(u'0' + (digito > 9 ? 0 : digito));
}

QChar febraban::DigitoModulo11Variante(QStringView texto, int base)
{
    const int r = Resto11Texto(texto, base);
    if (r == 0) return QLatin1Char('1');
    if (r == 1) return QLatin1Char('0');
    return QChar(u'0' + (11 - r));
}

int febraban::SomaPesosDaEsquerda(QStringView texto, const int *pesos, int quantidadePesos)
{
    int soma = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (!EhDigito(texto[i])) NaoNumerico(texto[i]);
        soma += (texto[i].unicode() - '0') * pesos[i % quantidadePesos];
    }
    return soma;
}

int febraban::Modulo10Peso3197(QStringView texto)
{
    static constexpr int kPesos[] = {0, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3};
    constexpr int kQuantidade = int(sizeof(kPesos) / sizeof(kPesos[0]));
    const int soma = SomaPesosDaEsquerda(texto, kPesos, kQuantidade);
    if (texto.size() > kQuantidade)
        throw EConvertError(QStringLiteral("'%1' tem mais de 21 dígitos").arg(texto));
    return soma % 10;
}

int febraban::Modulo10ASBACE(QStringView texto)
{
    ExigirDigitos(texto);
    int soma = 0;
    int peso = 2;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        int produto = (texto[i].unicode() - '0') * peso;
        if (produto > 9) produto -= 9;
        soma += produto;
        peso = peso == 2 ? 1 : 2;
    }
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

int febraban::Modulo11ASBACE(QStringView texto, int &primeiro)
{
    ExigirDigitos(texto);
    // Weights 2 to 7 from the right over the text followed by the first
    // digit: the digit takes 2, the text's last position 3.
    int soma = 0;
    int peso = 3;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        soma += (texto[i].unicode() - '0') * peso;
        peso = peso >= 7 ? 2 : peso + 1;
    }
    // A remainder of 1 has no second digit: the first digit goes up by one
    // (9 wraps to 0) and the sum is taken again. Ten tries visit every first
    // digit, and some first digit always leaves a remainder other than 1.
    int tentativa = primeiro;
    for (int vez = 0; vez < 10; ++vez) {
        const int r = (soma + tentativa * 2) % 11;
        if (r != 1) {
            primeiro = tentativa;
            return r == 0 ? 0 : 11 - r;
        }
        tentativa = (tentativa + 1) % 10;
    }
    throw EConvertError(QStringLiteral("Não foi possível calcular o dígito ASBACE de '%1'").arg(texto));
}

int febraban::DigitoGeral(const int (&digitos)[44])
{
    int soma = 0;
    for (int i = 0; i < 44; ++i) soma += digitos[i] * kPesosGeral[size_t(i)];
    return DigitoGeralDaSoma(soma);
}

int febraban::DigitoGeralCodigoBarras(QStringView codigo)
{
    qsizetype inicio = 0;
    qsizetype fim = codigo.size();
    while (inicio < fim && codigo[inicio] == QLatin1Char(' ')) ++inicio;
    while (fim > inicio && codigo[fim - 1] == QLatin1Char(' ')) --fim;
    const QStringView aparado = codigo.mid(inicio, fim - inicio).left(44);
    int digitos[44] = {};
    for (qsizetype i = 0; i < aparado.size(); ++i)
        digitos[i] = EhDigito(aparado[i]) ? aparado[i].unicode() - '0' : 0;
    return DigitoGeral(digitos);
}

QString febraban::JuntaCodigoBarras(QStringView banco, QChar moeda, QStringView digito, QStringView fator,
                                    QStringView valor, QStringView campoLivre)
{
    Posicoes codigo;
    Junta(codigo, banco, moeda, digito, fator, valor, campoLivre);
    return codigo.ParaString();
}

QString febraban::MontaCodigoBarras(QStringView banco, QChar moeda, QStringView fator, QStringView valor,
                                    QStringView campoLivre)
{
    // Put together straight in the string returned: its size is known.
    const QStringView partes[] = {banco, QStringView(&moeda, 1), u"0", fator, valor, campoLivre};
    qsizetype tamanho = 0;
    for (QStringView parte : partes) tamanho += parte.size();
    QString codigo(tamanho, Qt::Uninitialized);
    char16_t *texto = reinterpret_cast<char16_t *>(codigo.data());
    // Each position is written and weighed in one pass. The digit's own
    // position weighs 0; every other one must be a digit (the refusal, made
    // once everything is written, names the first that is not).
    int soma = 0;
    bool soDigitos = true;
    qsizetype i = 0;
    for (QStringView parte : partes) {
        for (qsizetype k = 0; k < parte.size(); ++k, ++i) {
            const char16_t u = parte.utf16()[k];
            texto[i] = u;
            const int valor = int(u) - '0';
            if (unsigned(valor) > 9 && i != 4) soDigitos = false;
            if (i < 44) soma += valor * kPesosGeral[size_t(i)];
        }
    }
    if (!soDigitos) {
        const QStringView escrito = codigo;
        ExigirDigitos(escrito.left(4));
        ExigirDigitos(escrito.mid(5));
    }
    if (codigo.size() > 4) texto[4] = char16_t(u'0' + DigitoGeralDaSoma(soma));
    return codigo;
}

QString febraban::LinhaDigitavel(QStringView codigo)
{
    char16_t inicio[9];
    const QStringView banco = codigo.mid(0, 4);
    const QStringView livre = codigo.mid(19, 5);
    std::copy(banco.utf16(), banco.utf16() + banco.size(), inicio);
    std::copy(livre.utf16(), livre.utf16() + livre.size(), inicio + banco.size());
    const QStringView campos[3] = {QStringView(inicio, banco.size() + livre.size()), codigo.mid(24, 10),
                                   codigo.mid(34, 10)};
    const QStringView digito = codigo.mid(4, 1);
    const QStringView fatorValor = codigo.mid(5, 14);

    // Written straight into the string returned: its size is known. A field
    // is shown as its first five characters, ".", the rest and its own digit.
    qsizetype tamanho = digito.size() + 1 + fatorValor.size();
    for (QStringView campo : campos) tamanho += campo.size() + 3;
    QString linha(tamanho, Qt::Uninitialized);
    char16_t *escrita = reinterpret_cast<char16_t *>(linha.data());
    auto poe = [&escrita](QStringView parte) {
        escrita = std::copy(parte.utf16(), parte.utf16() + parte.size(), escrita);
    };
    for (QStringView campo : campos) {
        poe(campo.left(5));
        *escrita++ = u'.';
        poe(campo.mid(5));
        *escrita++ = char16_t(u'0' + Modulo10(campo));
        *escrita++ = u' ';
    }
    poe(digito);
    *escrita++ = u' ';
    poe(fatorValor);
    return linha;
}

bool febraban::CamposLinhaDigitavelConferem(const int (&d)[47])
{
    // Field 1 is positions 1 to 9 (digit at 10), field 2 is 11 to 20 (digit
    // at 21), field 3 is 22 to 31 (digit at 32).
    struct Campo { int inicio, tamanho, digito; };
    static constexpr Campo campos[3] = {{1, 9, 10}, {11, 10, 21}, {22, 10, 32}};
    for (const Campo &campo : campos)
        if (Modulo10(d + campo.inicio - 1, campo.tamanho) != d[campo.digito - 1]) return false;
    return true;
}

// ---------------------------------------------------------------------------
// The engine's named routines

QString Modulo10(const QString &texto)
{
    return Digito(febraban::Modulo10(QStringView(texto)));
}

QString Modulo11(const QString &texto, int base, bool resto)
{
    if (resto) return QString::number(Resto11Texto(texto, base));
    return QString(febraban::DigitoModulo11(texto, base));
}

QString Modulo11Peso9(const QString &texto)
{
    return Modulo11(texto, 9, false);
}

QString Modulo11Variante(const QString &texto, int base, bool resto)
{
    if (resto) return QString::number(Resto11Texto(texto, base));
    return QString(febraban::DigitoModulo11Variante(texto, base));
}

QString Modulo10Peso3197(const QString &texto)
{
    return Digito(febraban::Modulo10Peso3197(texto));
}

QString Modulo10ASBACE(const QString &texto)
{
    return Digito(febraban::Modulo10ASBACE(texto));
}

QString Modulo11ASBACE(const QString &texto, QString &primeiroDigito)
{
    ExigirDigitos(texto);
    const QStringView primeiroTexto = primeiroDigito.isEmpty() ? QStringView(u"0") : QStringView(primeiroDigito).left(1);
    ExigirDigitos(primeiroTexto);
    int primeiro = primeiroTexto[0].unicode() - '0';
    const int segundo = febraban::Modulo11ASBACE(texto, primeiro);
    primeiroDigito = Digito(primeiro);
    return Digito(segundo);
}

QString DigitosChaveASBACE(const QString &texto)
{
    QString primeiro = Modulo10ASBACE(texto);
    const QString segundo = Modulo11ASBACE(texto, primeiro);
    return primeiro + segundo;
}
