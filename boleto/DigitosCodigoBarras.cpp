#include "boleto/DigitosCodigoBarras.h"

#include "platform/rtl/Exceptions.h"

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
    ExigirDigitos(texto);
    return Modulo10Soma(texto.size(), [texto](qsizetype i) { return texto[i].unicode() - '0'; });
}

int febraban::Resto11(QStringView texto, int base)
{
    return Resto11Texto(texto, base);
}

int febraban::DigitoGeral(const int (&digitos)[44])
{
    // Weights 2 to 9 from position 44 backwards, position 5 (the general
    // digit itself) left out of the cycle.
    static constexpr auto kPesos = [] {
        std::array<int, 44> pesos{};
        int peso = 2;
        for (int posicao = 44; posicao >= 1; --posicao) {
            if (posicao == 5) continue;
            pesos[size_t(posicao - 1)] = peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        return pesos;
    }();
    int soma = 0;
    for (int i = 0; i < 44; ++i) soma += digitos[i] * kPesos[size_t(i)];
    const int resto = soma % 11;
    return (resto == 0 || resto == 1 || resto == 10) ? 1 : 11 - resto;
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
    Posicoes codigo;
    Junta(codigo, banco, moeda, u"0", fator, valor, campoLivre);
    const QStringView texto = codigo.Texto();
    // The digit's own position is skipped by the sum; every other one must
    // be a digit (the refusal names the first that is not).
    int digitos[44] = {};
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        if (i != 4 && (u < '0' || u > '9')) {
            ExigirDigitos(texto.left(4));
            ExigirDigitos(texto.mid(5));
        }
        if (i < 44) digitos[i] = u - '0';
    }
    codigo.Troca(4, QChar(u'0' + DigitoGeral(digitos)));
    return codigo.ParaString();
}

QString febraban::LinhaDigitavel(QStringView codigo)
{
    Posicoes linha;
    // A field is shown as its first five characters, ".", the rest and its
    // own digit.
    auto campo = [&linha](QStringView digitos) {
        linha.Acrescenta(digitos.left(5));
        linha.Acrescenta(QLatin1Char('.'));
        linha.Acrescenta(digitos.mid(5));
        linha.Acrescenta(QChar(u'0' + Modulo10(digitos)));
        linha.Acrescenta(QLatin1Char(' '));
    };
    Posicoes campo1;
    campo1.Acrescenta(codigo.mid(0, 4));
    campo1.Acrescenta(codigo.mid(19, 5));
    campo(campo1.Texto());
    campo(codigo.mid(24, 10));
    campo(codigo.mid(34, 10));
    linha.Acrescenta(codigo.mid(4, 1));
    linha.Acrescenta(QLatin1Char(' '));
    linha.Acrescenta(codigo.mid(5, 14));
    return linha.ParaString();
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
    const int r = Resto11Texto(texto, base);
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
    const int r = Resto11Texto(texto, base);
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
        const int r = febraban::Resto11(digitos.data(), int(digitos.size()), 7);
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
