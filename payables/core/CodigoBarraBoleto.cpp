/*
 * Takes a bill's bar code or typed line from a bank tab's edit to the columns of a payment record.
 * VerificaSaidaCodigoBoleto checks the code and reports through Decompor whether it is to be split
 * next; DecompoeCodigoBarra cuts it by the field map; CamposConfigBoleto reads the columns back as
 * an editable list, whose rows SetaValorCampoBoleto writes again. These last three put a column
 * name through NomeCampoValido before using it, so a map cannot reach the record's keys. Refusals
 * are returned, while text that does not convert to a number raises EConvertError.
 */
#include "payables/core/CodigoBarraBoleto.h"

#include "frame/Rotinas.h"
#include "payables/core/DecimalExato.h"
#include "payables/core/MensagensPagar.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace {

constexpr int TamanhoCodigoBarra = 44;
constexpr int TamanhoLinhaDigitavel = 47;

const QString NaoDecompor = QStringLiteral("!");
// The column whose piece of the code is in cents and is scaled when it is split.
const QString ValorDocumento = QStringLiteral("VALOR_DOCUMENTO");

// The original's Copy: a start before the text counts from its first
// character, and nothing is ever read past its end.
QString Copia(const QString &Texto, qint64 Posicao, qint64 Tamanho)
{
    // The start is moved without shortening the piece: position 0 with length 2 still gives the
    // first two characters.
    if (Posicao < 1) Posicao = 1;
    if (Tamanho <= 0 || Posicao > Texto.size()) return QString();
    // For "12345", position 4 and length 9, min(9, 5 - 4 + 1) leaves 2 characters, "45".
    return Texto.mid(Posicao - 1, std::min<qint64>(Tamanho, Texto.size() - Posicao + 1));
}

TRecusa ErroNoCodigo(const TAbaBoleto &Aba, const QString &Mensagem)
{
    return TRecusa{Mensagem, TCaixaMensagem::Erro, QString(), Aba.EditCodigo};
}

TRecusa NomeInvalido() { return TRecusa{MensagensPagar::NomeCampoInvalido, TCaixaMensagem::Erro, QString(), QString()}; }

// Picks the rows of one mode and puts them in the order in which they are applied and listed.
QList<TConfigBoleto> LinhasDoModo(const QList<TConfigBoleto> &Linhas, int Tipo)
{
    QList<TConfigBoleto> doModo;
    for (const TConfigBoleto &l : Linhas)
        if (l.Tipo == Tipo) doModo.append(l);
    // The sort must be stable: rows with the same Ordem keep their incoming order, and that order
    // decides how pieces of one column are joined.
    std::stable_sort(doModo.begin(), doModo.end(),
                     [](const TConfigBoleto &a, const TConfigBoleto &b) { return a.Ordem < b.Ordem; });
    return doModo;
}

// Numeric columns take what a user types in the module's format ("1,5").
QString NumeroDoTexto(const QString &Texto)
{
    // The decimal separator here is the comma, while ValorMostrado reads a column's own text with
    // a point. Swapping the two would misread fractions.
    const auto d = LeDecimal(Texto, QLatin1Char(','));
    if (!d) throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(Texto));
    return d->Texto();
}

// A null column gives empty text and a text column its content unchanged. A numeric column is
// formatted, or shown as it stands when its text cannot be read as a decimal.
QString ValorMostrado(const TRegistroCampos &Registro, const QString &Nome)
{
    if (Registro.CampoNulo(Nome)) return QString();
    const QString texto = Registro.TextoCampo(Nome);
    if (!Registro.CampoNumerico(Nome)) return texto;
    const auto d = LeDecimal(texto, QLatin1Char('.'));
    return d ? d->FormataSemZeros(2) : texto;
}

} // namespace

// The list is static, so the pointers AbaBoleto hands out stay valid. Bank 237 has two rows that
// differ in Cnab240, and the lookup needs both the bank and that flag. Modalities are compared as
// text, so the leading zero of "081" counts.
const QList<TAbaBoleto> &AbasBoleto()
{
    static const QList<TAbaBoleto> abas = {
        {237, false, QStringLiteral("ed_Codigo_Barra"), QStringLiteral("rg_Linha_Barra"), QStringLiteral("edBanco"), {QStringLiteral("31")}, false},
        {237, true, QStringLiteral("edtCodBarBradesco"), QStringLiteral("rgTipoLayoutBradesco"), QStringLiteral("dbtCodBancoFornBradesco"), {QStringLiteral("19"), QStringLiteral("30"), QStringLiteral("31")}, false},
        {1, false, QStringLiteral("edtCodBarBB"), QStringLiteral("rgTipoLayoutBB"), QStringLiteral("dbtCodBancoFornBB"), {QStringLiteral("30"), QStringLiteral("31")}, false},
        {33, false, QStringLiteral("edtCodBarSantander"), QStringLiteral("rgTipoLayoutSantander"), QStringLiteral("dbtCodBancoFornSantander"), {QStringLiteral("11"), QStringLiteral("30"), QStringLiteral("31")}, false},
        {41, false, QStringLiteral("edtBanrisulCodBarraTT"), QStringLiteral("rgpBanrisulTipoLayout"), QStringLiteral("edtBanrisulBancoFornecedorTT"), {QStringLiteral("30"), QStringLiteral("31")}, true},
        {341, false, QStringLiteral("edtCodBarItau"), QStringLiteral("rgTipoLayoutItau"), QStringLiteral("dbtCodBancoFornItau"), {QStringLiteral("13"), QStringLiteral("19"), QStringLiteral("28"), QStringLiteral("30"), QStringLiteral("31")}, false},
        {356, false, QStringLiteral("edtCodBarReal"), QStringLiteral("rgTipoLayoutReal"), QStringLiteral("dbtCodBancoFornReal"), {QStringLiteral("30"), QStringLiteral("31")}, false},
        {399, false, QStringLiteral("edtCodBarHSBC"), QStringLiteral("rgTipoLayoutHSBC"), QStringLiteral("DBEdit13"), {QStringLiteral("31")}, false},
        {409, false, QStringLiteral("edtCodBarUnb"), QStringLiteral("rgTipoLayoutUnb"), QStringLiteral("dbtCodBancoFornUnb"), {QStringLiteral("30"), QStringLiteral("31")}, false},
        {422, false, QStringLiteral("edtSafraCodBarraTT"), QStringLiteral("rgpSafraTipoLayout"), QStringLiteral("edtSafraBancoFornecedorTT"), {QStringLiteral("CAB"), QStringLiteral("COB")}, true},
        {637, false, QStringLiteral("edtSofisaCodBarraTT"), QStringLiteral("rgpSofisaTipoLayout"), QStringLiteral("edtSofisaBancoFornecedorTT"), {QStringLiteral("30"), QStringLiteral("31")}, true},
        {745, false, QStringLiteral("edtCodBarCtb"), QStringLiteral("rgTipoLayoutCtb"), QStringLiteral("dbtCodBancoFornCtb"), {QStringLiteral("081")}, false},
        {756, false, QStringLiteral("EdtCodBarraSicoob"), QStringLiteral("RdGTipoLayoutSicoob"), QStringLiteral("DBEdtCodBancoFornSicoob"), {QStringLiteral("30"), QStringLiteral("31")}, true},
    };
    return abas;
}

const TAbaBoleto *AbaBoleto(int CodigoBancoModalidade, const QString &LeiautePagfor)
{
    // The layout matters for bank 237 alone. For other banks this is false whatever the layout
    // says, which matches the false in their rows.
    const bool cnab240 = CodigoBancoModalidade == 237 && LeiautePagfor == LeiauteCnab240;
    for (const TAbaBoleto &aba : AbasBoleto())
        if (aba.Banco == CodigoBancoModalidade && aba.Cnab240 == cnab240) return &aba;
    return nullptr;
}

// Puts the typed line's digits back in bar-code order: 1-4, 33, 34-47, 5-9, 11-20 and 22-31, which
// makes 4 + 1 + 14 + 5 + 10 + 10 = 44. Positions 10, 21 and 32 are left out because they are the
// check digits of the line's three fields and do not exist in the bar code. A shorter line gives a
// shorter result, so the length is to be checked first.
QString LinhaDigitavelParaCodBarra(const QString &LinhaDigitavel)
{
    const QString &l = LinhaDigitavel;
    return Copia(l, 1, 3) + Copia(l, 4, 1) + Copia(l, 33, 1) + Copia(l, 34, 14)
         + Copia(l, 5, 5) + Copia(l, 11, 10) + Copia(l, 22, 10);
}

bool CodigoParaDecompor(const QString &Codigo) { return !Codigo.isEmpty() && Codigo != NaoDecompor; }

TSaidaCodigoBoleto VerificaSaidaCodigoBoleto(const TAbaBoleto &Aba, const QString &ModalidadePagamento,
                                             bool LinhaDigitavel, const QString &Codigo,
                                             const QString &TextoEditBanco)
{
    TSaidaCodigoBoleto saida;
    // Comes before the checks on the code, so the user is sent to the bank edit first. A blank
    // code does not ask for the bank, which lets the user leave an untouched edit.
    if (Aba.ExigeBancoAntes && TextoEditBanco.trimmed().isEmpty() && !Codigo.trimmed().isEmpty()) {
        saida.Recusa = TRecusa{MensagensPagar::InformeBancoFornecedor, TCaixaMensagem::Advertencia,
                               LegendaAdvertencia, Aba.EditBanco};
        return saida;
    }
    // A modality the tab does not list skips the checks, and CodigoBarraBoleto then stays unset
    // for bank 33 as well. Decompor below is still decided.
    if (Aba.Modalidades.contains(ModalidadePagamento) && !Codigo.isEmpty()) {
        // A code of the wrong length is refused outright: the check-digit
        // routines would read missing positions as zeros.
        if (LinhaDigitavel) {
            if (Codigo.size() != TamanhoLinhaDigitavel) {
                saida.Recusa = ErroNoCodigo(Aba, MensagensPagar::QuantidadeLinhaDigitavel);
                return saida;
            }
            if (!ValidaLinhaDigitavel(Codigo)) {
                saida.Recusa = ErroNoCodigo(Aba, MensagensPagar::LinhaDigitavelIncorreta);
                return saida;
            }
            // The field digits do not cover the general digit at 33: a line
            // whose bar code fails its own digit would be paid wrongly.
            const QString codigoBarra = LinhaDigitavelParaCodBarra(Codigo);
            if (!ValidaDigitoCodigoBarras(codigoBarra)) {
                saida.Recusa = ErroNoCodigo(Aba, MensagensPagar::CodigoBarraIncorreto);
                return saida;
            }
            // Stores the converted 44 digits, not the typed line, so the record has the same form
            // in both modes.
            if (Aba.Banco == 33) saida.CodigoBarraBoleto = codigoBarra;
        } else {
            if (Codigo.size() != TamanhoCodigoBarra) {
                saida.Recusa = ErroNoCodigo(Aba, MensagensPagar::QuantidadeCodigoBarra);
                return saida;
            }
            if (!ValidaDigitoCodigoBarras(Codigo)) {
                saida.Recusa = ErroNoCodigo(Aba, MensagensPagar::CodigoBarraIncorreto);
                return saida;
            }
            if (Aba.Banco == 33) saida.CodigoBarraBoleto = Codigo;
        }
    }
    // Reached only without a refusal: each early return above leaves Decompor false, so a refused
    // code is not split.
    saida.Decompor = LinhaDigitavel && CodigoParaDecompor(Codigo);
    return saida;
}

bool CampoChaveModalidade(const QString &NomeCampo)
{
    return NomeCampo == QLatin1String("ID_TITULO_PAGAR_MODALIDADE")
        || NomeCampo == QLatin1String("SEQUENCIAL_TITULO_PAGAR");
}

// Existence in the record is not enough: the key columns exist too and are turned away here.
bool NomeCampoValido(const TRegistroCampos &Registro, const QString &NomeCampo)
{
    return !NomeCampo.isEmpty() && !CampoChaveModalidade(NomeCampo) && Registro.ExisteCampo(NomeCampo);
}

std::optional<TRecusa> DecompoeCodigoBarra(const QString &Codigo, const QList<TConfigBoleto> &Linhas,
                                           int Tipo, TRegistroCampos &Registro)
{
    // With nothing to split, or no rows for the mode, the record is left as it was; earlier values
    // are cleared only once a code can be split.
    if (!CodigoParaDecompor(Codigo)) return std::nullopt;
    const QList<TConfigBoleto> linhas = LinhasDoModo(Linhas, Tipo);
    if (linhas.isEmpty()) return std::nullopt;

    // Every name is checked before any column changes: a map must not be
    // able to write the record's keys or stop half-way on a bad name.
    qint64 posicaoFinal = 0;
    for (const TConfigBoleto &l : linhas) {
        if (!NomeCampoValido(Registro, l.NomeCampo)) return NomeInvalido();
        // The last position a row reads: position 10 with length 5 ends at 14. The largest of
        // these is the length the code must have.
        posicaoFinal = std::max(posicaoFinal, l.Posicao + l.Tamanho - 1);
    }
    // Tested before the columns are cleared, so a code that is too short leaves the record's
    // values alone.
    if (Codigo.size() < posicaoFinal)
        return TRecusa{MensagensPagar::CodigoBarraInsuficiente(posicaoFinal, Codigo.size()),
                       TCaixaMensagem::Erro, QString(), QString()};

    // Columns of an earlier code never survive a new one.
    for (const TConfigBoleto &l : linhas) Registro.LimpaCampo(l.NomeCampo);

    for (const TConfigBoleto &l : linhas) {
        const QString pedaco = Copia(Codigo, l.Posicao, l.Tamanho);
        const bool numerico = Registro.CampoNumerico(l.NomeCampo);
        // A null column takes the piece as its value, and one that already holds something gets
        // the piece appended. Several rows can so build one column, in Ordem order.
        if (Registro.CampoNulo(l.NomeCampo)) {
            if (l.NomeCampo == ValorDocumento) {
                // The bar code carries the value in cents.
                const auto centavos = LeDecimal(pedaco, QLatin1Char(','));
                if (!centavos)
                    throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(pedaco));
                // Moving the point two places turns the piece "0000012345" into 123.45.
                Registro.DefineCampo(l.NomeCampo, centavos->DeslocaEsquerda(2).Texto());
            } else {
                Registro.DefineCampo(l.NomeCampo, numerico ? NumeroDoTexto(pedaco) : pedaco);
            }
        } else if (numerico) {
            // Pieces of a number are joined as digits, not added: a column showing 12 followed by
            // the piece 34 becomes 1234. The joined text is then converted again, so it must still
            // read as one number.
            Registro.DefineCampo(l.NomeCampo, NumeroDoTexto(ValorMostrado(Registro, l.NomeCampo) + pedaco));
        } else {
            Registro.DefineCampo(l.NomeCampo, Registro.TextoCampo(l.NomeCampo) + pedaco);
        }
    }
    return std::nullopt;
}

TListaCamposBoleto CamposConfigBoleto(const QList<TConfigBoleto> &Linhas, int Tipo,
                                      const TRegistroCampos &Registro)
{
    TListaCamposBoleto lista;
    for (const TConfigBoleto &l : LinhasDoModo(Linhas, Tipo)) {
        // One bad name refuses the whole list, and the rows gathered so far are dropped so that no
        // partial list is shown.
        if (!NomeCampoValido(Registro, l.NomeCampo)) {
            lista.Recusa = NomeInvalido();
            lista.Campos.clear();
            return lista;
        }
        // Several rows may feed one column, and each would show the same complete value. The same
        // column under another description remains a row of its own.
        const bool repetido = std::any_of(lista.Campos.cbegin(), lista.Campos.cend(), [&](const TCampoBoleto &c) {
            return c.DescricaoCampo == l.Descricao && c.NomeCampo == l.NomeCampo;
        });
        if (repetido) continue;
        QString valor = ValorMostrado(Registro, l.NomeCampo);
        // SetaValorCampoBoleto trims this blank away again, so the two functions have to agree on
        // it.
        if (valor.isEmpty()) valor = QStringLiteral(" ");
        lista.Campos.append(TCampoBoleto{l.Descricao, valor, l.NomeCampo});
    }
    return lista;
}

std::optional<TRecusa> SetaValorCampoBoleto(const TCampoBoleto &Campo, TRegistroCampos &Registro)
{
    // A list row without a column has nothing to write and is accepted; NomeCampoValido would
    // refuse its empty name.
    if (Campo.NomeCampo.isEmpty()) return std::nullopt;
    if (!NomeCampoValido(Registro, Campo.NomeCampo)) return NomeInvalido();
    // The list shows an empty value as one blank; moving through the list
    // must not turn an empty column into a blank the bank file would carry.
    if (Campo.ValorCampo.trimmed().isEmpty()) {
        Registro.LimpaCampo(Campo.NomeCampo);
        return std::nullopt;
    }
    // Numeric columns take the comma form and raise EConvertError on text that is no number. Other
    // columns get the value as typed, with its outer blanks.
    Registro.DefineCampo(Campo.NomeCampo,
                         Registro.CampoNumerico(Campo.NomeCampo) ? NumeroDoTexto(Campo.ValorCampo) : Campo.ValorCampo);
    return std::nullopt;
}
