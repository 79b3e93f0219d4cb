/*
 * Checks 44-digit collection codes and converts between a code and its typed line.
 * ValidaCodBarraArrecadacao goes from the code to blocks, value and due date;
 * VerificaSaidaBlocoArrecadacao goes the other way and joins the four blocks once they are
 * complete. Both choose the modulus by the code's third digit, so that digit must be present
 * before a check digit is computed. Outcomes are returned with an optional refusal, and the table
 * of tabs is built once and shared.
 */
#include "payables/core/CodigoBarraArrecadacao.h"

#include "frame/Rotinas.h"
#include "payables/core/MensagensPagar.h"

#include <QDate>
#include <QList>

#include <algorithm>
#include <iterator>

namespace {

constexpr int TamanhoCodigo = 44;
// Eleven digits of the code plus the block's own check digit; four times eleven gives the 44 of
// TamanhoCodigo.
constexpr int TamanhoBloco = 12;

// Empty text counts as not numeric, so a missing piece is never converted to 0.
bool SoDigitos(QStringView s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Posicao counts from 1, as the code's layout does. A position outside the text or a character
// that is not a digit gives -1, which no digit from 0 to 9 can equal.
int DigitoEm(const QString &Texto, int Posicao)
{
    if (Posicao < 1 || Posicao > Texto.size()) return -1;
    const QChar c = Texto.at(Posicao - 1);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - u'0' : -1;
}

} // namespace

int ModuloArrecadacao(QChar IdentificadorValor)
{
    return (IdentificadorValor == QLatin1Char('6') || IdentificadorValor == QLatin1Char('7')) ? 10 : 11;
}

TDateTime DataVencimentoArrecadacao(const QString &Codigo, TDateTime DataEmissao)
{
    // Positions count from 1, hence the minus one below: segment 6 reads characters 24 to 31, the
    // others 20 to 27.
    const int inicio = Codigo.mid(1, 1) == QLatin1String("6") ? 24 : 20;
    const QStringView data = QStringView(Codigo).mid(inicio - 1).left(8);
    // On a short code mid and left return what there is, so the size test also covers a date that
    // is cut off.
    if (data.size() != 8 || !SoDigitos(data)) return TDateTime();
    // The free field may hold digits that are no date; 20240230, for example, fails isValid and
    // gives no due date.
    const QDate d(data.left(4).toInt(), data.mid(4, 2).toInt(), data.mid(6, 2).toInt());
    if (!d.isValid()) return TDateTime();
    const TDateTime vencimento = TDateTime::FromDate(d);
    // The time of day is taken off the issue date, so a bill due on the day of issue keeps its due
    // date.
    if (vencimento.Value() < DataEmissao.DateOnly().Value()) return TDateTime();
    return vencimento;
}

TResultadoArrecadacao ValidaCodBarraArrecadacao(const QString &Codigo, TDateTime DataEmissao)
{
    TResultadoArrecadacao r;
    // A shorter code would leave the general digit, the blocks and the typed
    // line incomplete; it is refused with the same words as a longer one.
    if (Codigo.size() != TamanhoCodigo) {
        r.Recusa = TRecusa{MensagensPagar::QuantidadeCodigoBarra, TCaixaMensagem::Erro, QString(), QString()};
        return r;
    }
    // Codigo.at(2) relies on the length test above. The same modulus serves the general digit and
    // the four block digits.
    const int modulo = ModuloArrecadacao(Codigo.at(2));
    // The general digit is computed over the other 43 characters, so position 4 is cut out before
    // the call. Until this passes nothing is written to r.Codigo, which a refusal therefore leaves
    // at its defaults.
    if (DigitoVerificador(Codigo.left(3) + Codigo.mid(4), modulo) != DigitoEm(Codigo, 4)) {
        r.Recusa = TRecusa{MensagensPagar::DigitoVerificadorArrecadacao, TCaixaMensagem::Erro, QString(), QString()};
        return r;
    }
    TCodBarFEBRABAN &c = r.Codigo;
    c.codigoBarra = Codigo;
    QString *blocos[4] = {&c.linhaDigitavelBloco1, &c.linhaDigitavelBloco2, &c.linhaDigitavelBloco3,
                          &c.linhaDigitavelBloco4};
    for (int n = 0; n < 4; ++n) {
        // Block 2, for instance, takes characters 12 to 22 and then gets its check digit as the
        // twelfth.
        const QString bloco = Codigo.mid(11 * n, 11);
        *blocos[n] = bloco + QString::number(DigitoVerificador(bloco, modulo));
    }
    // Characters 5 to 15 are cents: "00000012345" becomes 123.45. Text that is not all digits
    // leaves the default Currency.
    const QString valor = Codigo.mid(4, 11);
    c.Valor = SoDigitos(valor) ? Currency::FromCents(valor.toLongLong()) : Currency();
    c.DataVencimento = DataVencimentoArrecadacao(Codigo, DataEmissao);
    return r;
}

// Tells whether the code yields a usable due date. It looks at the length and the date but not at
// the check digits, so true does not mean that ValidaCodBarraArrecadacao would accept the code.
bool VencimentoCodBarraArrecadacao(const QString &Codigo, TDateTime DataEmissao)
{
    return Codigo.size() == TamanhoCodigo && !DataVencimentoArrecadacao(Codigo, DataEmissao).IsZero();
}

// The pointer refers into a static list and stays valid until the program ends; a bank that is not
// listed gives nullptr.
const TAbaArrecadacao *AbaArrecadacao(int CodigoBancoModalidade)
{
    // Control names follow no single pattern ("edt" and "Edt" are mixed, even within Banrisul), so
    // they are spelled out and cannot be derived from the bank's name. The last value of each row
    // is FocoNoCodigo.
    static const QList<TAbaArrecadacao> abas = {
        {237, QStringLiteral("edtCodBarraBradescoCtaTriComCodigoBarra"),
         {QStringLiteral("edtLinDig1BradescoCtaTriComCodigoBarra"), QStringLiteral("edtLinDig2BradescoCtaTriComCodigoBarra"),
          QStringLiteral("edtLinDig3BradescoCtaTriComCodigoBarra"), QStringLiteral("edtLinDig4BradescoCtaTriComCodigoBarra")},
         QStringLiteral("edtDataVencimentoCtaTriComCodigoBarra"), QStringLiteral("edtValorCtaTriComCodigoBarra"),
         QStringLiteral("rgTipoLayoutBradescoCtaTriComCodigoBarra"), false},
        {33, QStringLiteral("edtCodBarraSantanderCtaTriComCodigoBarra"),
         {QStringLiteral("edtLinDig1SantanderCtaTriComCodigoBarra"), QStringLiteral("edtLinDig2SantanderCtaTriComCodigoBarra"),
          QStringLiteral("edtLinDig3SantanderCtaTriComCodigoBarra"), QStringLiteral("edtLinDig4SantanderCtaTriComCodigoBarra")},
         QStringLiteral("edtDataVencimentoSantanderCtaTriComCodigoBarra"), QStringLiteral("edtValorSantanderCtaTriComCodigoBarra"),
         QStringLiteral("rgTipoLayoutSantanderCtaTriComCodigoBarra"), false},
        {756, QStringLiteral("EdtCodBarraSicoobCtaTriComCodigoBarra"),
         {QStringLiteral("EdtLinDig1SicoobCtaTriComCodigoBarra"), QStringLiteral("EdtLinDig2SicoobCtaTriComCodigoBarra"),
          QStringLiteral("EdtLinDig3SicoobCtaTriComCodigoBarra"), QStringLiteral("EdtLinDig4SicoobCtaTriComCodigoBarra")},
         QStringLiteral("EdtDataVencimentoSicoobCtaTriComCodigoBarra"), QStringLiteral("edtValorSicoobCtaTriComCodigoBarra"),
         QStringLiteral("RdGTipoLayoutTributosSicoob"), false},
        {637, QStringLiteral("EdtCodBarraSofisaCtaTriComCodigoBarra"),
         {QStringLiteral("EdtLinDig1SofisaCtaTriComCodigoBarra"), QStringLiteral("EdtLinDig2SofisaCtaTriComCodigoBarra"),
          QStringLiteral("EdtLinDig3SofisaCtaTriComCodigoBarra"), QStringLiteral("EdtLinDig4SofisaCtaTriComCodigoBarra")},
         QStringLiteral("EdtDataVencimentoSofisaCtaTriComCodigoBarra"), QStringLiteral("edtValorSofisaCtaTriComCodigoBarra"),
         QStringLiteral("RdGTipoLayoutTributosSofisa"), true},
        {41, QStringLiteral("EdtCodBarraBanrisulCtaTriComCodigoBarra"),
         {QStringLiteral("EdtLinDig1BanrisulCtaTriComCodigoBarra"), QStringLiteral("edtLinDig2BanrisulCtaTriComCodigoBarra"),
          QStringLiteral("edtLinDig3BanrisulCtaTriComCodigoBarra"), QStringLiteral("edtLinDig4BanrisulCtaTriComCodigoBarra")},
         QStringLiteral("edtDataVencimentoBanrisulCtaTriComCodigoBarra"), QStringLiteral("edtValorBanrisulCtaTriComCodigoBarra"),
         QStringLiteral("RdGTipoLayoutTributosBanrisul"), true},
    };
    for (const TAbaArrecadacao &aba : abas)
        if (aba.Banco == CodigoBancoModalidade) return &aba;
    return nullptr;
}

TSaidaBlocoArrecadacao VerificaSaidaBlocoArrecadacao(const TAbaArrecadacao &Aba, bool LinhaDigitavel,
                                                     int Bloco, const QString (&Blocos)[4])
{
    TSaidaBlocoArrecadacao saida;
    // In bar-code mode, or with a block number outside 1 to 4, the result carries neither a
    // refusal nor a code. An empty block may likewise be left without a message.
    if (!LinhaDigitavel || Bloco < 1 || Bloco > 4) return saida;
    const QString &bloco = Blocos[Bloco - 1];
    if (bloco.isEmpty()) return saida;
    const QString &deixado = Aba.EditBloco[Bloco - 1];
    if (bloco.size() != TamanhoBloco) {
        saida.Recusa = TRecusa{MensagensPagar::BlocoDozeDigitos, TCaixaMensagem::Advertencia, QString(), deixado};
        return saida;
    }
    // Block 1 holds the digit that selects the modulus, so no other block can be checked before it
    // is complete. The test also keeps at(2) below within the text.
    if (Blocos[0].size() < TamanhoBloco) {
        saida.Recusa = TRecusa{MensagensPagar::BlocoUmPrimeiro, TCaixaMensagem::Advertencia, QString(),
                               Aba.FocoNoCodigo ? Aba.EditCodigo : deixado};
        return saida;
    }
    const int modulo = ModuloArrecadacao(Blocos[0].at(2));
    // The twelfth digit must match the one computed from the first eleven.
    if (DigitoVerificador(bloco.left(11), modulo) != DigitoEm(bloco, 12)) {
        saida.Recusa = TRecusa{MensagensPagar::DigitoBlocoArrecadacao, TCaixaMensagem::Erro, QString(),
                               Aba.FocoNoCodigo ? Aba.EditBloco[0] : deixado};
        return saida;
    }
    // Looks at lengths alone; the check digits of the other blocks are not computed again here.
    if (std::all_of(std::begin(Blocos), std::end(Blocos), [](const QString &b) { return b.size() == TamanhoBloco; })) {
        QString codigo;
        // Dropping each block's twelfth digit leaves 4 x 11 = 44 digits in their original order.
        for (const QString &b : Blocos) codigo += b.left(11);
        saida.CodigoBarra = codigo;
    }
    return saida;
}
