/*
 * Computes the check digits, free fields and printed texts that several bank classes share, from
 * title, account and beneficiary fields padded to fixed widths. A free field is appended piece by
 * piece to the caller's TkzCampoLivre, so the order of the calls is the layout itself. Years come
 * from DataAtualCobranca and follow whatever clock was set there. The refusals throw a plain
 * Exception, which Despachar would pass on with its wording intact.
 */
#include "boleto/kzCobRegras.h"

#include "platform/rtl/Exceptions.h"

namespace kzcob {

QString RegraP(const QString &texto)
{
    return QString(DigitoRegraP(texto));
}

QChar DigitoRegraP(QStringView texto)
{
    // Remainders 2 to 10 give "9" down to "1". For 0 and 1 the subtraction would give 11 and 10,
    // two characters, hence their own cases.
    const int r = febraban::Resto11(texto, 7);
    if (r == 0) return QLatin1Char('0');
    if (r == 1) return QLatin1Char('P');
    return QChar(u'0' + (11 - r));
}

int TamanhoCedente(const TkzTitulo &titulo)
{
    // Characters are counted as they stand, leading zeros included: "00123" gives 7, "0012345678"
    // gives 10.
    const qsizetype tamanho = titulo.Cedente.CodigoCedente.size();
    return tamanho < 8 ? 7 : int(tamanho);
}

// A blank UsoBanco leaves the caller's text untouched, so a default set before the call survives.
// Longer text keeps its last 7 characters.
void UsoBancoSeInformado(const TkzTitulo &titulo, QString &AUsoBanco)
{
    const QString &uso = Conta(titulo).UsoBanco;
    if (!uso.trimmed().isEmpty()) AUsoBanco = Z(uso, 7);
}

QString AnoAtual2()
{
    return FormatDateTime(QStringLiteral("yy"), DataAtualCobranca());
}

namespace {

// Tens first, then units: 7 is written "07". The value must not be negative; hundreds are dropped.
void DoisDigitos(int valor, TkzCampoLivre &campo)
{
    campo.Acrescenta(QChar(u'0' + valor / 10 % 10));
    campo.Acrescenta(QChar(u'0' + valor % 10));
}

// Years outside the calendar's four digits are left to the date formatting,
// which writes them as it always has.
bool AnoDeQuatroDigitos(int ano) { return ano >= 1 && ano <= 9999; }

} // namespace

// Gives the same two digits as the text form, written straight into the field.
void AnoAtual2(TkzCampoLivre &campo)
{
    int ano = 0, mes = 0, dia = 0;
    const TDateTime hoje = DataAtualCobranca();
    DecodeDate(hoje, ano, mes, dia);
    if (!AnoDeQuatroDigitos(ano)) {
        campo.Acrescenta(FormatDateTime(QStringLiteral("yy"), hoje));
        return;
    }
    DoisDigitos(ano % 100, campo);
}

// 5 March 2024 is written "240305".
void DataAAMMDD(TDateTime data, TkzCampoLivre &campo)
{
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(data, ano, mes, dia);
    if (!AnoDeQuatroDigitos(ano)) {
        campo.Acrescenta(FormatDateTime(QStringLiteral("yymmdd"), data));
        return;
    }
    DoisDigitos(ano % 100, campo);
    DoisDigitos(mes, campo);
    DoisDigitos(dia, campo);
}

// The text is taken from the in-place writer, so the two forms cannot differ. The base class does
// the reverse, its writer calling this method; that is why a derived class has to supply its own
// writer, or the two would call each other without end.
QString TkzClasseBancoCodigo::GetCampoLivreCodigoBarra(const TkzTitulo &titulo) const
{
    TkzCampoLivre campo;
    CampoLivreCodigoBarra(titulo, campo);
    return campo.Texto().toString();
}

void TkzClasseBancoCodigo::RecusarRemessa() const
{
    throw Exception(QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                        .arg(CodigoBanco(), GetNomeBanco()));
}

void TkzClasseBancoCodigo::RecusarRetorno() const
{
    throw Exception(QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
                        .arg(CodigoBanco(), GetNomeBanco()));
}

void TkzClasseBancoCodigo::RecusarRetornoComTextoRemessa() const
{
    throw Exception(QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2")
                        .arg(CodigoBanco(), GetNomeBanco()));
}

namespace {

// Ag(4) + Cart(3) + NN(10), the digits the recipe's modulus 10 runs over.
void AgenciaCarteiraNossoNumero(const TkzTitulo &titulo, TkzCampoLivre &campo)
{
    campo.Z(Conta(titulo).CodigoAgencia, 4);
    campo.Z(titulo.Carteira, 3);
    campo.Z(titulo.NossoNumero, 10);
}

// Uses a buffer of its own because in the free field the agreement number stands between the
// wallet and the title number, so these 17 characters are not contiguous there.
QChar DigitoAgenciaCarteiraNossoNumeroEmLugar(const TkzTitulo &titulo)
{
    TkzCampoLivre digitos;
    AgenciaCarteiraNossoNumero(titulo, digitos);
    return QChar(u'0' + febraban::Modulo10(digitos.Texto()));
}

} // namespace

QString DigitoAgenciaCarteiraNossoNumero(const TkzTitulo &titulo)
{
    return QString(DigitoAgenciaCarteiraNossoNumeroEmLugar(titulo));
}

// 4 + 3 + 7 + 10 + 1 makes the 25 positions that CodigoBarra demands; a changed width must be made
// up elsewhere.
void CampoLivreAgenciaCarteiraConvenio(const TkzTitulo &titulo, TkzCampoLivre &campo)
{
    campo.Z(Conta(titulo).CodigoAgencia, 4);
    campo.Z(titulo.Carteira, 3);
    campo.Z(titulo.Cedente.CodigoConvenio, 7);
    campo.Z(titulo.NossoNumero, 10);
    campo.Acrescenta(DigitoAgenciaCarteiraNossoNumeroEmLugar(titulo));
}

// The result can be "P", so it is not always a number.
QString DigitoCarteiraNossoNumero11(const TkzTitulo &titulo)
{
    return RegraP(Z(titulo.Carteira, 2) + Z(titulo.NossoNumero, 11));
}

// Again 25 positions: 4 + 2 + 11 + 7 and the closing "0".
void CampoLivreAgenciaCarteiraConta(const TkzTitulo &titulo, TkzCampoLivre &campo)
{
    const TkzContaBancaria &conta = Conta(titulo);
    campo.Z(conta.CodigoAgencia, 4);
    campo.Z(titulo.Carteira, 2);
    campo.Z(titulo.NossoNumero, 11);
    campo.Z(conta.NumeroConta, 7);
    campo.Acrescenta(QLatin1Char('0'));
}

QString DigitoReal(const TkzTitulo &titulo)
{
    const TkzContaBancaria &conta = Conta(titulo);
    // The digit runs over 26 characters with the title number first.
    return Modulo10(Z(titulo.NossoNumero, 15) + Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 7));
}

void FormatarBoleto212(const TkzTitulo &titulo, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                       QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco)
{
    const TkzContaBancaria &conta = Conta(titulo);
    const TkzCedente &cedente = titulo.Cedente;
    // The agency takes 5 positions here but 4 in the title number below. Agency "12", beneficiary
    // "345" and digit "6" print "00012/000003456".
    AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 5) + QLatin1Char('/') + Z(cedente.CodigoCedente, 8)
                          + cedente.DigitoCodigoCedente;
    // The last part goes through the title's own bank class and may raise. An empty agency digit
    // prints as "0".
    ANossoNumero = Z(conta.CodigoAgencia, 4) + Z(conta.DigitoAgencia, 1) + QLatin1Char('/')
                 + Z(titulo.Carteira, 3) + QLatin1Char('/') + Z(titulo.NossoNumero, 10) + QLatin1Char('-')
                 + titulo.DigitoNossoNumero();
    ACarteira = Z(titulo.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = conta.UsoBanco.trimmed();
}

} // namespace kzcob
