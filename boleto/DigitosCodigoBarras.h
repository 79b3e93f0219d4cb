#pragma once
// The one home of the collection standard's arithmetic: the modulus 10 and 11
// check digits and their bank variants, the bar code's general digit, the 44
// positions of a bar code and its typed line. The boleto engine, the payment
// files (segment J), the frame's bar-code routines and the text routines'
// checks all compute through here, so a bank that is added later cannot grow
// a second, slightly different digit.
//
// Routines that take text are strict: a character that is not a digit raises
// EConvertError. Routines over digit arrays leave the reading of the text to
// their caller, which keeps its own message and its own rule for missing
// positions.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// ---- the engine's named digit routines (text in, digit text out) -----------

// Modulus 10: weights 2, 1, 2 ... from the right, the digits of each product
// added; 0 when the sum is a multiple of 10.
QString Modulo10(const QString &texto);
// Modulus 11 with weights 2 .. base from the right. resto gives the remainder
// itself; otherwise 11 - remainder, where 10 and 11 give 0.
QString Modulo11(const QString &texto, int base = 9, bool resto = false);
QString Modulo11Peso9(const QString &texto);
// As Modulo11, but a remainder of 0 gives 1 and of 1 gives 0.
QString Modulo11Variante(const QString &texto, int base = 9, bool resto = false);
// Modulus 10 with the fixed weights 0, 1, 9, 7, 3, 1, 9, 7, 3 ... from the
// left (at most 21 digits): the units of the sum.
QString Modulo10Peso3197(const QString &texto);
// The two digits of the ASBACE key: modulus 10 (products above 9 less 9), and
// modulus 11 with weights 2 to 7 over the text and the first digit, raising
// the first digit while the remainder is 1.
QString Modulo10ASBACE(const QString &texto);
QString Modulo11ASBACE(const QString &texto, QString &primeiroDigito);
QString DigitosChaveASBACE(const QString &texto);

namespace febraban {

// A short text (a bar code, its typed line, a free field) put together in
// place: a batch prints thousands of titles, and only the finished text needs
// the heap. A text that outgrows the place moves to a string and goes on.
class TTextoEmLugar {
public:
    void Acrescenta(QStringView texto)
    {
        if (!m_excedeu && m_tamanho + texto.size() <= kCapacidade) {
            const char16_t *origem = texto.utf16();
            for (qsizetype i = 0; i < texto.size(); ++i) m_texto[m_tamanho + i] = origem[i];
            m_tamanho += texto.size();
        } else {
            Excede(texto);
        }
    }
    void Acrescenta(QChar caractere) { Repete(caractere, 1); }
    void Repete(QChar caractere, qsizetype vezes)
    {
        if (vezes <= 0) return;
        if (!m_excedeu && m_tamanho + vezes <= kCapacidade) {
            for (qsizetype i = 0; i < vezes; ++i) m_texto[m_tamanho++] = caractere.unicode();
        } else {
            for (qsizetype i = 0; i < vezes; ++i) Excede(QStringView(&caractere, 1));
        }
    }
    // Replaces the character at a position already written.
    void Troca(qsizetype posicao, QChar caractere)
    {
        if (m_excedeu) m_longo[posicao] = caractere;
        else m_texto[posicao] = caractere.unicode();
    }

    QStringView Texto() const
    {
        return m_excedeu ? QStringView(m_longo) : QStringView(m_texto, m_tamanho);
    }
    QString ParaString() const { return Texto().toString(); }

private:
    void Excede(QStringView texto);

    static constexpr qsizetype kCapacidade = 64;
    char16_t m_texto[kCapacidade];
    qsizetype m_tamanho = 0;
    bool m_excedeu = false;
    QString m_longo;
};

// ---- digits already read -------------------------------------------------------

// Modulus 10 over digit values (0 to 9), the last one weighted 2.
int Modulo10(const int *digitos, int quantidade);
// Modulus 11 remainder with weights 2 .. base from the last digit.
int Resto11(const int *digitos, int quantidade, int base);
// 11 - remainder of weights 2 to 9, where 10 and 11 give 0: the check digit
// of most bank numbers.
int Modulo11(const int *digitos, int quantidade, int base = 9);

// The general digit of a 44-position bar code over positions 1 to 4 and 6 to
// 44 (position 5 is the digit itself): 1 when the remainder is 0, 1 or 10.
int DigitoGeral(const int (&digitos)[44]);

// The general digit of a bar code read leniently, as the payment files and
// the frame's routine read it: blanks at both ends dropped, the first 44
// characters taken, a character that is not a digit and a missing position
// counted as 0.
int DigitoGeralCodigoBarras(QStringView codigo);

// ---- text, strictly ----------------------------------------------------------

// The digit values of a text.
std::vector<int> DigitosDe(QStringView texto);

// The modulus 10 digit of a text of digits (EConvertError otherwise).
int Modulo10(QStringView texto);
int Resto11(QStringView texto, int base);

// The digit characters of the engine's named routines over a text held in
// place; the named routines give these as text.
QChar DigitoModulo11(QStringView texto, int base = 9);
QChar DigitoModulo11Variante(QStringView texto, int base = 9);
// The units of the sum weighted 0, 1, 9, 7, 3 ... from the left.
int Modulo10Peso3197(QStringView texto);
// The sum of the digits weighted from the left by the weights given, taken
// again from the first when the text is longer.
int SomaPesosDaEsquerda(QStringView texto, const int *pesos, int quantidadePesos);
// The two ASBACE digits: modulus 10, then modulus 11 over the text and the
// first digit, which goes up while the remainder is 1.
int Modulo10ASBACE(QStringView texto);
int Modulo11ASBACE(QStringView texto, int &primeiro);

// ---- the bar code and its typed line -----------------------------------------

// The 44 positions in the standard's order: bank (3), currency (1), general
// digit (1), due-date factor (4), value in cents (10), free field (25). Each
// part is taken as given; the caller has fitted it to its width.
QString JuntaCodigoBarras(QStringView banco, QChar moeda, QStringView digito, QStringView fator,
                          QStringView valor, QStringView campoLivre);

// The bar code with its general digit computed; every part must be digits
// (EConvertError naming the first character that is not).
QString MontaCodigoBarras(QStringView banco, QChar moeda, QStringView fator, QStringView valor,
                          QStringView campoLivre);

// "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC K FFFFVVVVVVVVVV" from a bar code: the
// three fields of the free part each with its modulus 10 digit.
QString LinhaDigitavel(QStringView codigo);

// The three field digits of a typed line held as 47 digit values (positions
// 10, 21 and 32); the general digit and the value are the bar code's check.
bool CamposLinhaDigitavelConferem(const int (&digitos)[47]);

} // namespace febraban
