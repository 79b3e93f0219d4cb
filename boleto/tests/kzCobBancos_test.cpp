// The 28 banks' rules: name, nosso-número digit, free field, bar code,
// typed line, printed fields and collection-file support, one table row per
// title. The expected codes were worked out by hand from each bank's rules;
// the typed line's digits are recomputed here on their own.

#include "boleto/kzCobranca.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// Texts are decoded as UTF-8 so that accented names such as "Itaú" compare equal to the engine's
// QString. An empty literal becomes an empty string, which is how a row states that a printed
// field must come out blank.
QString Q(const char *texto) { return QString::fromUtf8(texto); }

// These are plain functions because DefinirRelogioCobranca takes the clock as something to call.
// The year matters to the expected codes: the 237 rows that go through 422 carry 26 inside the bar
// code, so moving this date to another year breaks them.
TDateTime Relogio2026() { return EncodeDate(2026, 6, 15); }
TDateTime Relogio2025_12_31() { return EncodeDate(2025, 12, 31); }
TDateTime Relogio2026_01_01() { return EncodeDate(2026, 1, 1); }

// Every bank reads its fields from this title; each row changes a few.
void TituloBase(TkzTitulo &t, const char *codigo)
{
    // Both references alias parts of the title passed in, so every assignment below writes
    // straight into t. The values are kept short and unlike one another, so that padding and
    // cutting show in the results and a field taken from the wrong place changes the code.
    TkzCedente &c = t.Cedente;
    TkzContaBancaria &k = c.ContaBancaria;
    // The code alone selects whose rules the title follows, so it is set before a row's own
    // changes are applied.
    k.Banco.Codigo = codigo;
    k.CodigoAgencia = "1234";
    k.DigitoAgencia = "5";
    k.NumeroConta = "12345";
    k.DigitoConta = "6";
    k.PostoAgencia = "02";
    k.TipoContrato = "12";
    k.NumeroContrato = "3456789";
    k.DigitoContrato = "1";
    k.TipoConta = "CC";
    // The blanks around 12 are deliberate. They tell apart the banks that print the text untouched
    // (" 12 "), those that trim it ("12") and those that fill it with zeros ("0000012" or
    // "0000000012").
    k.UsoBanco = " 12 ";
    // With 1 the digit is printed after the nosso número. The rows of 001 and 756 that set 0
    // expect the same digit from DigitoNossoNumero, but print "00000000000000123" and "0000001"
    // without it.
    k.ImprimirDigitoBoleto = 1;
    // This code counts downwards while the account and the convênio count upwards, so a free field
    // built from the wrong one is easy to see. In 237, for example, the usual ending 00123450
    // holds the account, and 76543210 holds this code.
    c.CodigoCedente = "7654321";
    c.DigitoCodigoCedente = "8";
    c.CodigoConvenio = "1234567";
    c.CodigoEmpresaBanco = "87654321";
    t.Carteira = "9";
    // Three digits are fewer than the banks' fields hold, which brings out each width: 237 pads
    // the number to 00000000123, 004 to 0000123 and 001 to 00000000000000123.
    t.NossoNumero = "123";
    t.Parcela = "1";
    // This text has the same form that DataJuliano gives for the due date below: day 131 of the
    // year followed by the year's last digit, 4. In the expected codes it shows up in the
    // unregistered 399 row, whose free field ends in 13142.
    t.DataJuliana = "1314";
    // The due date and the amount fill positions 5 to 18 of every expected bar code. 10 May 2024
    // gives the factor 9712, and 15000 cents give 0000015000, so changing either one alters the
    // codes and their general digits throughout the table.
    t.DataVencimento = EncodeDate(2024, 5, 10);
    t.ValorDocumento = Currency::FromCents(15000);
}

// The members stand in the order of FormatarBoleto's arguments, and the rows fill them by
// position. Reordering them would silently swap expectations, since all five have the same type.
struct Impressos {
    const char *agenciaCodigoCedente;
    const char *nossoNumero;
    const char *carteira;
    const char *especie;
    const char *usoBanco;
};

// ajustar is a plain function pointer, so a row's lambda cannot capture anything and has to put
// its values in the title itself. digito is text, not a number, because 021 has two digits ("90")
// and 237 can answer "P". codigoBarra holds all 44 digits, and the free field is cut from it
// instead of being listed again.
struct BancoCase {
    const char *codigo;
    void (*ajustar)(TkzTitulo &);
    const char *nome;
    const char *digito;
    const char *codigoBarra;
    Impressos impressos;
};

// Rows do not depend on each other, and a bank has one row for each variation of its rules. In 237
// the correspondent bank decides the variation: 229 and 707 end the free field with the
// beneficiary code, 422 puts the year 26 and a further digit around the nosso número, while 320
// and 999 give the same code as the plain title. A new row needs values worked out by hand,
// because copying the engine's output would make the comparison prove nothing.
const BancoCase kBancos[] = {
    {"707", [](TkzTitulo &t) { t.Carteira = "110"; },
     "DAYCOVAL", "3", "70793971200000150001234110123456700000001233",
     {"1234-5/7654321-8", "12345/110/0000000123-3", "110", "DM", " 12 "}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "1234"; t.Carteira = "9"; t.NossoNumero = "123"; t.Cedente.ContaBancaria.NumeroConta = "12345"; },
     "BRADESCO S.A.", "9", "23791971200000150001234090000000012300123450",
     {"1234-5/7654321-8", "09/00000000123-9", "09", "DM", " 12 "}},
    {"001", [](TkzTitulo &t) { t.Carteira = "17"; t.Cedente.CodigoConvenio = "1234567"; },
     "Banco do Brasil SA", "6", "00196971200000150000000000000000000000012317",
     {"1234-5/07654321-8", "00000000000000123-6", "17", "DM", "12"}},
    {"001", [](TkzTitulo &t) { t.Carteira = "18"; t.Cedente.CodigoConvenio = "123456"; },
     "Banco do Brasil SA", "6", "00191971200000150000000000012312340765432118",
     {"1234-5/07654321-8", "00000000123-6", "18", "DM", "12"}},
    {"004", [](TkzTitulo &t) { t.Carteira = "21"; },
     "BANCO DO NORDESTE", "6", "00491971200000150001234001234560000123621000",
     {"1234-5/7654321-8", "0000123-6", "21", "DM", "12"}},
    {"275", [](TkzTitulo &t) { t.Carteira = "1"; },
     "Banco Real S.A.", "3", "27591971200000150001234001234560000000000123",
     {"1234/0012345-6", "000000000000123-3", "1", "", "12"}},
    {"356", [](TkzTitulo &t) { t.Carteira = "20"; },
     "Banco Real ABN AMRO", "3", "35691971200000150001234001234530000000000123",
     {"1234/0012345-3", "0000123", "20", "DM", "12"}},
    {"033", [](TkzTitulo &t) { t.Carteira = "101"; t.NossoNumero = "12345"; },
     "Santander", "5", "03396971200000150009765432100000001234550101",
     {"1234/7654321", "0012345-5", "101", "DM", "12"}},
    {"033", [](TkzTitulo &t) { t.Carteira = "101"; t.NossoNumero = "123456789012"; },
     "Santander", "3", "03395971200000150009765432112345678901230101",
     {"1234/7654321", "123456789012-3", "101", "DM", "12"}},
    {"341", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "0057"; t.Cedente.ContaBancaria.NumeroConta = "12345"; t.Carteira = "109"; t.NossoNumero = "12345678"; },
     "Banco Itaú S.A.", "0", "34191971200000150001091234567800057123457000",
     {"0057/54321-8", "109/12345678-0", "109", "DM", "12"}},
    {"453", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "123"; },
     "BANCO RURAL", "0", "45397971200000150000123123456789100001230000",
     {"0123 CC.0012345-6", "0000123-0", "CV", "DM", "0000000012"}},
    {"422", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "12345"; t.Cedente.ContaBancaria.NumeroConta = "12345678"; },
     "Banco Safra", "6", "42295971200000150007123451234567880000012362",
     {"12345/07654321-8", "00000123-6", "09", "DM", "12"}},
    {"399", [](TkzTitulo &t) { t.Cedente.ContaBancaria.NumeroConta = "12345"; t.Cedente.ContaBancaria.DigitoConta = "5"; },
     "HSBC", "6", "39991971200000150000000000123612341234505001",
     {"1234/12345-05", "0000000123-6", "CART", "", "12"}},
    {"399", [](TkzTitulo &t) { t.CobrancaRegistrada = 0; t.NossoNumero = "12345678901"; t.DataJuliana = "1314"; },
     "HSBC", "0", "39991971200000150007654321000001234567813142",
     {"AG", "NN", "CART", "", "USO"}},
    {"479", [](TkzTitulo &t) { t.Cedente.CodigoCedente = "123456789"; t.Carteira = "1"; },
     "Bank Boston", "6", "47999971200000150001234567890000000000012368",
     {"1234/123456789", "           123-6", "1  ", "DM", "12"}},
    {"409", [](TkzTitulo &t) { t.Carteira = "5"; },
     "UNIBANCO", "6", "40995971200000150000424051012345000000012365",
     {"1234-5/654321-8", "1/00000001236/5", "5  ", "DM", "12"}},
    {"347", [](TkzTitulo &t) { t.Carteira = "20"; },
     "SUDAMERIS", "0", "34798971200000150001234765432120000000000123",
     {"1234.7654321.2", "0000000000123", "20", "05", "12"}},
    {"653", [](TkzTitulo &t) { t.Carteira = "121"; },
     "Banco Indusval S. A. - Voiter", "0", "65396971200000150003000000000123876543210000",
     {"1234/007654321-8", "00000123", "121", "DM", "12"}},
    {"745", [](TkzTitulo &t) { t.Carteira = "112"; t.Cedente.CodigoConvenio = " 123456789 "; },
     "CITIBANK", "6", "74593971200000150003112123456789000000001236",
     {"1234/123456789", "0000000123-6", "CART", "ESP", "12"}},
    {"748", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "0100"; t.Cedente.ContaBancaria.PostoAgencia = "02"; t.Cedente.CodigoCedente = "12345"; t.NossoNumero = "24200004"; t.Carteira = "1"; },
     "SICREDI", "4", "74896971200000150001124200004401000212345100",
     {"0100.02.12345", "24/200004-4", "001", "DM", "0000012"}},
    {"756", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "3069"; t.Cedente.CodigoCedente = "8498"; t.Cedente.DigitoCodigoCedente = "2"; t.NossoNumero = "1"; t.Carteira = "1"; t.Parcela = "1"; },
     "SICOOB", "2", "75699971200000150001306901008498200000012100",
     {"3069/0084982", "0000001-2", "1", "DM", "12"}},
    {"104", [](TkzTitulo &t) { t.Cedente.CodigoCedente = "123456"; t.Cedente.DigitoCodigoCedente = "7"; t.NossoNumero = "14000000000000123"; t.Carteira = "RG"; },
     "Caixa Econ. Federal", "1", "10499971200000150001234567000100040000001231",
     {"1234/123456-7", "14000000000000123-1", "RG", "RC", "12"}},
    {"104", [](TkzTitulo &t) { t.Cedente.CodigoCedente = "7654321"; t.Cedente.DigitoCodigoCedente = "9"; t.Cedente.Cedente7posicoes = true; t.NossoNumero = "14000000000000123"; t.Carteira = "RG"; },
     "Caixa Econ. Federal", "1", "10493971200000150007654321000100040000001230",
     {"1234/7654321-9", "14000000000000123-1", "RG", "RC", "12"}},
    {"246", [](TkzTitulo &t) { t.Carteira = "110"; },
     "ABC do Brasil", "3", "24692971200000150001234110123456700000001233",
     {"01234/076543218", "12345/110/0000000123-3", "110", "DM", "12"}},
    {"212", [](TkzTitulo &t) { t.Carteira = "110"; },
     " Banco Original S/A", "3", "21298971200000150001234110123456700000001233",
     {"01234/076543218", "12345/110/0000000123-3", "110", "DM", "12"}},
    {"643", [](TkzTitulo &t) { t.Carteira = "110"; },
     "Banco Pine S/A", "3", "64393971200000150001234110123456700000001233",
     {"1234/7654321", "1234/110/00000001233", "110", "DM", " 12 "}},
    {"224", [](TkzTitulo &t) { t.Carteira = "110"; },
     "BANCO FIBRA", "3", "22491971200000150001234110123456700000001233",
     {"1234/0076543218", "1234/110/0000000123-3", "110", "DM", " 12 "}},
    {"021", [](TkzTitulo &t) { t.NossoNumero = "12345678"; t.Cedente.ContaBancaria.NumeroConta = "1234567"; t.Cedente.ContaBancaria.DigitoConta = "8"; t.Carteira = "11"; },
     "BANESTES", "90", "02195971200000150001234567800012345678402103",
     {"1234/00007654321-8", "12345678-90", "11", "DM", "12"}},
    {"604", [](TkzTitulo &t) { t.Carteira = "110"; },
     "BANCO INDUSTRIAL DO BRASIL", "3", "60492971200000150001234110123456700000001233",
     {"12345/076543218", "12345/110/0000000123-3", "110", "DM", "12"}},
    {"329", [](TkzTitulo &t) { t.Carteira = "09"; },
     "QI SCD", "9", "32996971200000150001234090000000012300123450",
     {"1234/7654321-8", "00000000123-9", "009", "DM", "0000012"}},
    {"457", [](TkzTitulo &t) { t.Carteira = "09"; },
     "UY3", "9", "45798971200000150001234090000000012300123450",
     {"1234-5/7654321-8", "09/00000000123-9", "09", "DM", " 12 "}},
    {"094", [](TkzTitulo &t) { t.Carteira = "09"; },
     "Banco FINAXIS", "7", "09496971200000150000000076543210000000123093",
     {"1234-5/7654321-8", "0000000123-7", "09", "DM", "0000012"}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "320"; t.Cedente.ContaBancaria.CodigoAgenciaCorrespondente = "77"; },
     "BRADESCO S.A.", "9", "23791971200000150001234090000000012300123450",
     {"1234-5/7654321-8", "09/00000000123-9", "09", "DM", " 12 "}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "229"; },
     "BRADESCO S.A.", "9", "23791971200000150001234090000000012376543210",
     {"1234-5/7654321-8", "09/00000000123-9", "09", "DM", " 12 "}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "707"; t.Cedente.CodigoCedente = "1234567"; },
     "BRADESCO S.A.", "9", "23792971200000150001234090000000012312345670",
     {"1234-5/1234567-8", "09/00000000123-9", "09", "DM", " 12 "}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "422"; t.NossoNumero = "1234"; t.Cedente.ContaBancaria.UsoBanco = ""; },
     "BRADESCO S.A.", "3", "23791971200000150001234092600001234300123450",
     {"1234-5/7654321-8", "09/26000012343-3", "09", "DM", "CIP130"}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "422"; t.NossoNumero = "1234"; t.Cedente.ContaBancaria.UsoBanco = " CIP 9 "; },
     "BRADESCO S.A.", "3", "23791971200000150001234092600001234300123450",
     {"1234-5/7654321-8", "09/26000012343-3", "09", "DM", "CIP 9"}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1; t.NossoNumero = "12345678901"; },
     "BRADESCO S.A.", "0", "23794971200000150001234091234567890100123450",
     {"1234-5/7654321-8", "009/1234/5678901-0", "009", "DM", "0000012"}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.NossoNumeroRegraPadrao = 1; t.Cedente.ContaBancaria.UsoBanco = ""; },
     "BRADESCO S.A.", "9", "23791971200000150001234090000000012300123450",
     {"1234-5/7654321-8", "009/0123/0000123-9", "009", "DM", "USO"}},
    {"237", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "999"; },
     "BRADESCO S.A.", "9", "23791971200000150001234090000000012300123450",
     {"1234-5/7654321-8", "09/00000000123-9", "09", "DM", " 12 "}},
    {"237", [](TkzTitulo &t) { t.Carteira = "9"; t.NossoNumero = "2"; },
     "BRADESCO S.A.", "P", "23791971200000150001234090000000000200123450",
     {"1234-5/7654321-8", "09/00000000002-P", "09", "DM", " 12 "}},
    {"001", [](TkzTitulo &t) { t.Carteira = "17"; t.Cedente.CodigoConvenio = "1234567"; t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 0; },
     "Banco do Brasil SA", "6", "00196971200000150000000000000000000000012317",
     {"1234-5/07654321-8", "00000000000000123", "17", "DM", "12"}},
    {"033", [](TkzTitulo &t) { t.Cedente.CodigoCedente = "123456789"; t.NossoNumero = "123"; },
     "Santander", "6", "03394971200000150009345678900000000012360009",
     {"1234/123456789", "0000123-6", "009", "DM", "12"}},
    {"094", [](TkzTitulo &t) { t.Cedente.ContaBancaria.UsoBanco = ""; t.Cedente.CodigoCedente = "123456789"; },
     "Banco FINAXIS", "7", "09493971200000150000001234567890000000123093",
     {"1234-5/123456789-8", "0000000123-7", "09", "DM", "USO"}},
    {"329", [](TkzTitulo &t) { t.Cedente.ContaBancaria.UsoBanco = ""; t.NossoNumero = "123456789012"; },
     "QI SCD", "4", "32998971200000150001234092345678901200123450",
     {"1234/7654321-8", "12345678901-4", "009", "DM", "USO"}},
    {"399", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "637"; t.Cedente.ContaBancaria.DigitoConta = "5"; t.Cedente.ContaBancaria.NumeroConta = "123456"; },
     "HSBC", "6", "39998971200000150000000000123612341234565001",
     {"1234/123456-5", "0000000123-6", "CART", "", "12"}},
    {"399", [](TkzTitulo &t) { t.Cedente.ContaBancaria.BancoCorrespondente = "637"; t.Cedente.ContaBancaria.DigitoConta = "55"; t.Cedente.ContaBancaria.NumeroConta = "123456"; },
     "HSBC", "6", "39997971200000150000000000123612342345655001",
     {"1234/23456-55", "0000000123-6", "CART", "", "12"}},
    {"409", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "12"; },
     "UNIBANCO", "6", "40991971200000150000424051000125000000012365",
     {"  12-5/654321-8", "1/00000001236/5", "9  ", "DM", "12"}},
    {"745", [](TkzTitulo &t) { t.EspecieDocumento = edDuplicataMercantil; },
     "CITIBANK", "6", "74591971200000150003009001234567000000001236",
     {"1234/001234567", "0000000123-6", "CART", "DM", "12"}},
    {"745", [](TkzTitulo &t) { t.EspecieDocumento = edDuplicataMercantialIndicacao; },
     "CITIBANK", "6", "74591971200000150003009001234567000000001236",
     {"1234/001234567", "0000000123-6", "CART", "DMI", "12"}},
    {"748", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "0100"; t.Cedente.CodigoCedente = "0"; t.Cedente.ContaBancaria.NumeroConta = "54321"; t.CobrancaRegistrada = 0; t.NossoNumero = "24200004"; t.Carteira = "3"; t.Cedente.ContaBancaria.UsoBanco = ""; },
     "SICREDI", "6", "74897971200000150003324200004601000254321109",
     {"0100.02.00000", "24/200004-6", "003", "DM", "USO"}},
    {"756", [](TkzTitulo &t) { t.Cedente.ContaBancaria.CodigoAgencia = "3069"; t.Cedente.CodigoCedente = "0008498"; t.Cedente.DigitoCodigoCedente = "2"; t.NossoNumero = "1"; t.Carteira = "1"; t.Parcela = "12"; t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 0; },
     "SICOOB", "2", "75693971200000150001306901008498200000012120",
     {"3069/0084982", "0000001", "1", "DM", "12"}},
    {"104", [](TkzTitulo &t) { t.EspecieDocumento = edDuplicataMercantil; },
     "Caixa Econ. Federal", "6", "10496971200000150006543218000000000000001234",
     {"1234/654321-8", "00000000000000123-6", "9 ", "DM", "12"}},
    {"347", [](TkzTitulo &t) { t.EspecieDocumento = edNotaSeguro; },
     "SUDAMERIS", "0", "34798971200000150001234765432120000000000123",
     {"1234.7654321.2", "0000000000123", "9 ", "03", "12"}},
};

// Check digits recomputed apart from the engine.
int Mod10(const QString &s)
{
    // Digits are taken from the right with weights 2, 1, 2, 1 and so on. For 707912341 the doubled
    // digits 1, 3, 1, 7, 7 add 2 + 6 + 2 + 5 + 5 = 20 and the others, 4, 2, 9, 0, add 15. The sum
    // 35 gives the check digit 5.
    int soma = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        int p = (s.at(s.size() - 1 - i).unicode() - '0') * (i % 2 == 0 ? 2 : 1);
        // A doubled digit can reach 18, so its two figures are added: 7 becomes 14 and counts as
        // 5.
        soma += p / 10 + p % 10;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten, which keeps
    // the result a single digit.
    return (10 - soma % 10) % 10;
}

// Modulo 11 over the 43 other digits, with weights 2 to 9 repeating from the right. For the 707
// row the sum is 580, which leaves 8 when divided by 11, and 11 - 8 = 3 is the fifth digit of
// 70793971200000150001234110123456700000001233.
int DigitoGeral(const QString &codigo)
{
    // The digit at index 4 is the one being checked. It has to be left out, because keeping it
    // would add its own value and shift the weights of the four digits before it.
    const QString semDigito = codigo.left(4) + codigo.mid(5);
    int soma = 0;
    for (qsizetype i = 0; i < semDigito.size(); ++i)
        soma += (semDigito.at(semDigito.size() - 1 - i).unicode() - '0') * int(2 + i % 8);
    // The remainder runs from 0 to 10, so d runs from 1 to 11. Both 10 and 11 are replaced by 1,
    // which is why the general digit of a bar code is never 0.
    const int d = 11 - soma % 11;
    return d == 0 || d > 9 ? 1 : d;
}

// The check digit goes at the end and the dot after the fifth character, whatever the block's
// length. 707912341 becomes 70791.23415, while the ten-digit blocks come out with six digits after
// the dot.
QString Bloco(const QString &digitos)
{
    const QString b = digitos + QString::number(Mod10(digitos));
    return b.left(5) + '.' + b.mid(5);
}

// The clock is state shared by the whole program, so the fixture sets it before each test and
// hands back nullptr afterwards, lest the fixed date outlast the test. Any test that walks kBancos
// belongs in this fixture, because some rows hold a code with the year 2026 in it. The BancoRules
// tests run without it, and the one that depends on the year sets its own clock.
class Bancos : public ::testing::Test {
protected:
    void SetUp() override { DefinirRelogioCobranca(Relogio2026); }
    void TearDown() override { DefinirRelogioCobranca(nullptr); }
};

TEST_F(Bancos, NameDigitFreeFieldBarCodeAndTypedLine)
{
    for (const BancoCase &b : kBancos) {
        // The title is new for each row, so a correspondent bank or flag set by one row cannot
        // leak into the next.
        TkzTitulo t;
        TituloBase(t, b.codigo);
        b.ajustar(t);
        const QString esperado = Q(b.codigoBarra);
        // Several rows share a bank code, so the expected bar code is the better label for a
        // failure.
        SCOPED_TRACE(esperado.toStdString());

        // The name is compared to the letter, including the blank at the start of " Banco Original
        // S/A".
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Nome(), Q(b.nome));
        EXPECT_EQ(t.DigitoNossoNumero(), Q(b.digito));
        // The lookup yields something to call, and the second pair of parentheses makes the bank
        // object. Asking the class directly tells a wrong free field apart from an error made
        // while the whole bar code is put together.
        const auto classe = ProcurarClasseBanco(QStringLiteral("TkzBanco") + b.codigo)();
        // The free field starts at 19, after three digits of bank, one of currency, the general
        // digit, four of due date factor and ten of amount. That leaves 25 digits.
        EXPECT_EQ(classe->GetCampoLivreCodigoBarra(t), esperado.mid(19));

        const TkzCobCodBar codigo = t.CodigoBarra();
        EXPECT_EQ(codigo.Codigo, esperado);
        // This check is fatal, unlike the others in the loop: the slices below rely on 44 digits,
        // and a shorter code would yield blocks that mean nothing. The rows after it are then not
        // run.
        ASSERT_EQ(codigo.Codigo.size(), 44);
        // The digit is recomputed from the code itself, so a slip made by hand in the table is
        // caught as well as one made by the engine.
        EXPECT_EQ(codigo.Codigo.mid(4, 1).toInt(), DigitoGeral(codigo.Codigo));
        // The typed line reorders the bar code: bank, currency and the first five free digits,
        // then two blocks of ten free digits, then the general digit, then factor and amount. The
        // 707 row reads 70791.23415 10123.456708 00000.012336 3 97120000015000. The last two parts
        // have no check digit of their own.
        const QString linha = Bloco(codigo.Codigo.left(4) + codigo.Codigo.mid(19, 5)) + ' '
                            + Bloco(codigo.Codigo.mid(24, 10)) + ' ' + Bloco(codigo.Codigo.mid(34, 10)) + ' '
                            + codigo.Codigo.mid(4, 1) + ' ' + codigo.Codigo.mid(5, 14);
        EXPECT_EQ(codigo.LinhaDigitavel(), linha);
    }
}

TEST_F(Bancos, PrintedFields)
{
    for (const BancoCase &b : kBancos) {
        TkzTitulo t;
        TituloBase(t, b.codigo);
        b.ajustar(t);
        SCOPED_TRACE(b.codigoBarra);
        // The layout's own values; a bank overwrites those it shows its way.
        QString agencia = "AG", nossoNumero = "NN", carteira = "CART", especie = "ESP", uso = "USO";
        // The five texts go in by reference and come back changed. Since they start with marker
        // values, an unchanged marker shows that the bank left that field alone: the 399 rows keep
        // "CART", and the unregistered one also keeps "AG", "NN" and "USO".
        ASSERT_TRUE(t.FormatarBoleto(agencia, nossoNumero, carteira, especie, uso));
        EXPECT_EQ(agencia, Q(b.impressos.agenciaCodigoCedente));
        EXPECT_EQ(nossoNumero, Q(b.impressos.nossoNumero));
        EXPECT_EQ(carteira, Q(b.impressos.carteira));
        // "ESP" and an empty text are different answers here. 745 leaves "ESP" when the title's
        // species is not set by the row, while 275 and 399 blank it.
        EXPECT_EQ(especie, Q(b.impressos.especie));
        // When UsoBanco is empty, 094, 329, 748 and 237 with NossoNumeroRegraPadrao leave "USO" as
        // it was. 237 through 422 writes "CIP130" instead, and trims a text of its own, so " CIP 9
        // " prints as "CIP 9".
        EXPECT_EQ(uso, Q(b.impressos.usoBanco));
    }
}

TEST_F(Bancos, EveryRegisteredBankHasARow)
{
    // Duplicates from banks with several rows do no harm, as the list is only searched.
    QStringList comLinha;
    for (const BancoCase &b : kBancos) comLinha << QStringLiteral("TkzBanco") + b.codigo;
    // The first 28 names are compared, in the order the registry lists them, so the result depends
    // on the banks of kBancos being registered ahead of other classes.
    for (const QString &classe : ClassesBancoRegistradas().mid(0, 28))
        EXPECT_TRUE(comLinha.contains(classe)) << classe.toStdString();
}

// ---------------------------------------------------------------------------

TEST(BancoRules, Bradesco237CarteiraNineNossoNumeroTwoGivesP)
{
    // Worked by hand, 09 and 00000000002 under weights 2 to 7 from the right give 2 x 2 + 9 x 7 =
    // 67. That leaves 1 when divided by 11, so the digit would be 10, and the letter P stands in
    // its place.
    TkzTitulo t;
    TituloBase(t, "237");
    t.Carteira = "9";
    t.NossoNumero = "2";
    EXPECT_EQ(t.DigitoNossoNumero(), QStringLiteral("P"));
}

// Through 422 the nosso número 1234 becomes the two-digit year, 00001234 and a further 3:
// 25000012343 on the last day of 2025 and 26000012343 one day later. The inner 3 stays the same,
// but the outer digit covers the year and moves from 8 to 3. The general digit changes with it,
// from 2 to 1.
TEST(BancoRules, Bradesco237ThroughSafraFollowsTheWorkstationsYear)
{
    struct Caso {
        TkzRelogio relogio;
        const char *digito;
        const char *codigo;
    };
    const Caso casos[] = {
        {Relogio2025_12_31, "8", "23792971200000150001234092500001234300123450"},
        {Relogio2026_01_01, "3", "23791971200000150001234092600001234300123450"},
    };
    for (const Caso &c : casos) {
        // The clock has to be in place before either call below, since both results contain the
        // year.
        DefinirRelogioCobranca(c.relogio);
        TkzTitulo t;
        TituloBase(t, "237");
        t.Cedente.ContaBancaria.BancoCorrespondente = "422";
        t.NossoNumero = "1234";
        EXPECT_EQ(t.DigitoNossoNumero(), Q(c.digito));
        EXPECT_EQ(t.CodigoBarra().Codigo, Q(c.codigo));
    }
    // The loop uses non-fatal checks, so a mismatch still reaches this line and the fixed year is
    // not left for later tests.
    DefinirRelogioCobranca(nullptr);
}

TEST(BancoRules, FreeFieldDetailsTheRulesSingleOut)
{
    // inicio counts from the start of the free field, not of the bar code, so it runs from 0 to
    // 24. Each case pins just the slice that its rule governs, and descricao names that rule when
    // the slice differs.
    struct Caso {
        const char *descricao;
        const char *codigo;
        void (*ajustar)(TkzTitulo &);
        int inicio;
        int tamanho;
        const char *esperado;
    };
    // Padding can fall on either side. In 033 the number 12345 gains zeros on the left, to twelve
    // digits, and in 399 the account digit 5 becomes 05. In 756 the installment is filled on the
    // right: 1 gives 100, and the row in kBancos with installment 12 ends in 120.
    const Caso casos[] = {
        {"033 five digits padded to 12", "033", [](TkzTitulo &t) { t.NossoNumero = "12345"; }, 8, 12, "000000012345"},
        {"033 twelve digits", "033", [](TkzTitulo &t) { t.NossoNumero = "123456789012"; }, 8, 12, "123456789012"},
        {"756 installment 1 ends 100", "756", [](TkzTitulo &t) { t.Parcela = "1"; }, 22, 3, "100"},
        {"021 key K", "021",
         [](TkzTitulo &t) {
             // The 23 digits are the nosso número 12345678, the account and its digit padded to
             // eleven as 00012345678, a 4 and the bank code 021.
             t.NossoNumero = "12345678";
             t.Cedente.ContaBancaria.NumeroConta = "1234567";
             t.Cedente.ContaBancaria.DigitoConta = "8";
         },
         0, 23, "12345678000123456784021"},
        {"021 key digits", "021",
         [](TkzTitulo &t) {
             // The two last digits check the 23 before them. The doubling rule of Mod10 sums to 80
             // and gives 0. Then weights 2 to 7 over those digits and the 0 sum to 371, which
             // leaves 8 when divided by 11, and 11 - 8 = 3.
             t.NossoNumero = "12345678";
             t.Cedente.ContaBancaria.NumeroConta = "1234567";
             t.Cedente.ContaBancaria.DigitoConta = "8";
         },
         23, 2, "03"},
        {"104 seven-position beneficiary", "104",
         [](TkzTitulo &t) {
             // With the flag set, the seven digits of the code fill the whole slice and the digit
             // 9 does not appear in it.
             t.Cedente.Cedente7posicoes = true;
             t.Cedente.CodigoCedente = "7654321";
             t.Cedente.DigitoCodigoCedente = "9";
         },
         0, 7, "7654321"},
        {"104 six positions and digit", "104",
         [](TkzTitulo &t) {
             // Without the flag the same seven-digit code loses its first digit: 654321 is kept
             // and the digit 9 follows it, giving 6543219.
             t.Cedente.CodigoCedente = "7654321";
             t.Cedente.DigitoCodigoCedente = "9";
         },
         0, 7, "6543219"},
        {"399 account digit 5 enters as 05", "399",
         [](TkzTitulo &t) { t.Cedente.ContaBancaria.DigitoConta = "5"; }, 15, 7, "1234505"},
        {"748 registered", "748", [](TkzTitulo &t) { t.CobrancaRegistrada = 1; }, 0, 1, "1"},
        {"748 not registered", "748", [](TkzTitulo &t) { t.CobrancaRegistrada = 0; }, 0, 1, "3"},
    };
    for (const Caso &c : casos) {
        TkzTitulo t;
        TituloBase(t, c.codigo);
        c.ajustar(t);
        // The slice is taken from the finished bar code, so these cases also cover the step that
        // joins the free field to the rest.
        const QString campoLivre = t.CodigoBarra().Codigo.mid(19);
        EXPECT_EQ(campoLivre.mid(c.inicio, c.tamanho), Q(c.esperado)) << c.descricao;
    }
}

TEST(BancoRules, ANonDigitInAConvertedFieldRaisesTheConversionError)
{
    // These banks turn the nosso número into a number or into digits, so a letter has to stop the
    // work. All three calls are tried, because a code or a printed slip built from a half-read
    // number would be worse than an error.
    for (const char *codigo : {"237", "341", "104", "001", "756", "021", "748", "453"}) {
        TkzTitulo t;
        TituloBase(t, codigo);
        t.NossoNumero = "12A";
        EXPECT_THROW(t.DigitoNossoNumero(), EConvertError) << codigo;
        EXPECT_THROW(t.CodigoBarra(), EConvertError) << codigo;
        // The texts are declared for the call alone. The exception is the expected result, so
        // their contents are not looked at.
        QString a, n, c, e, u;
        EXPECT_THROW(t.FormatarBoleto(a, n, c, e, u), EConvertError) << codigo;
    }
}

TEST(BancoRules, SpeciesCodesOfCaixaAndSudameris)
{
    // One row gives both banks' answers for a species, and an empty text means that the bank
    // prints nothing for it.
    struct Especie {
        TEspecieDocumento especie;
        const char *caixa;
        const char *sudameris;
    };
    const Especie tabela[] = {
        {edAluguel, "", ""}, {edApoliceSeguro, "AP", ""}, {edCheque, "CH", ""}, {edContrato, "", ""},
        {edContribuicaoConfederativa, "", ""}, {edCosseguros, "", ""}, {edDividaAtivaEstado, "", ""},
        {edDividaAtivaMunicipio, "", ""}, {edDividaAtivaUniao, "", ""}, {edDuplicataMercantil, "DM", "01"},
        {edDuplicataMercantialIndicacao, "DMI", "01"}, {edDuplicataRural, "DR", ""},
        {edDuplicataServico, "DS", "08"}, {edDuplicataServicoIndicacao, "DSI", "08"}, {edFatura, "FAT", ""},
        {edLetraCambio, "LC", ""}, {edMensalidadeEscolar, "ME", ""}, {edNotaCreditoComercial, "NCC", ""},
        {edNotaCreditoExportacao, "NCE", ""}, {edNotaCreditoIndustrial, "NCI", ""},
        {edNotaCreditoRural, "NCR", ""}, {edNotaDebito, "ND", ""}, {edNotaPromissoria, "NP", ""},
        {edNotaPromissoriaRural, "NPR", ""}, {edNotaSeguro, "NS", "03"}, {edOutros, "", ""},
        {edParcelaConsorcio, "PC", ""}, {edRecibo, "RC", "05"}, {edTriplicataMercantil, "TM", ""},
        {edTriplicataServico, "TS", ""}, {edWarrant, "", ""},
    };
    // The count guards against a row lost while editing the table. A species added to the
    // enumeration needs a row here and a new number.
    static_assert(std::size(tabela) == 31);
    for (const Especie &e : tabela) {
        // Each species is tried on both banks with a title of its own. The pair holds the bank
        // code and the text expected from that bank.
        for (const auto &[codigo, esperado] : {std::pair{"104", e.caixa}, std::pair{"347", e.sudameris}}) {
            TkzTitulo t;
            TituloBase(t, codigo);
            t.EspecieDocumento = e.especie;
            // Starting from "ESP" makes the empty expectations meaningful: for edAluguel both
            // banks have to clear the text, not merely leave it alone.
            QString a, n, c, especie = "ESP", u;
            t.FormatarBoleto(a, n, c, especie, u);
            EXPECT_EQ(especie, Q(esperado)) << codigo << " species " << int(e.especie);
        }
    }
}

TEST(BancoRules, HsbcNotRegisteredOnlyEmptiesTheSpecies)
{
    TkzTitulo t;
    TituloBase(t, "399");
    t.CobrancaRegistrada = 0;
    QString agencia = "AG", nossoNumero = "NN", carteira = "CART", especie = "ESP", uso = "USO";
    t.FormatarBoleto(agencia, nossoNumero, carteira, especie, uso);
    // Joining the five texts compares them at once and shows the whole state in a single failure
    // message. The species is the one that changes, from "ESP" to nothing.
    EXPECT_EQ(agencia + '|' + nossoNumero + '|' + carteira + '|' + especie + '|' + uso,
              QStringLiteral("AG|NN|CART||USO"));
}

TEST(BancoRules, DataJulianoOfHsbc)
{
    // The value is the day of the year followed by the last digit of the year. In 2024, a leap
    // year, 10 May is day 31 + 29 + 31 + 30 + 10 = 131, giving 1314.
    EXPECT_EQ(DataJuliano(EncodeDate(2024, 5, 10)), 1314);
    // The result is a number, so day 1 of 2025 is 15 and has no zeros in front. A caller that
    // needs a fixed width has to pad it.
    EXPECT_EQ(DataJuliano(EncodeDate(2025, 1, 1)), 15);
    // Day 366 exists because 2024 is a leap year, and this is the largest day the function can
    // meet.
    EXPECT_EQ(DataJuliano(EncodeDate(2024, 12, 31)), 3664);
}

// ---------------------------------------------------------------------------

enum class Arquivo { Vazio, Recusado, Escrito };

// tipo selects the checks: Vazio expects false from both calls and no lines, Recusado expects both
// to throw, and Escrito makes no call here. retornoRecusado is read for Recusado alone, so the
// other rows leave it null.
struct ArquivoCase {
    const char *codigo;
    Arquivo tipo;
    const char *retornoRecusado;   // the refusal of a return file
};

TEST(BancoRules, CollectionFileSupport)
{
    // %1 takes the bank code and %2 the name given by the bank class. The texts are compared
    // whole, so a change of wording in the engine has to be repeated here.
    const char *remessa = "Geração de arquivo remessa não está disponível para o banco %1 - %2";
    const char *retorno = "Processamento de arquivo retorno não está disponível para o banco %1 - %2";
    // 347 and 604 refuse a return file with the word "remessa" in the message, so their rows point
    // to this text and not to the one above.
    const char *retornoComoRemessa = "Processamento de arquivo remessa não está disponível para o banco %1 - %2";
    const ArquivoCase casos[] = {
        {"707", Arquivo::Vazio, nullptr}, {"237", Arquivo::Vazio, nullptr}, {"748", Arquivo::Vazio, nullptr},
        {"756", Arquivo::Vazio, nullptr}, {"224", Arquivo::Vazio, nullptr}, {"329", Arquivo::Vazio, nullptr},
        {"457", Arquivo::Vazio, nullptr}, {"094", Arquivo::Vazio, nullptr},
        {"001", Arquivo::Recusado, retorno}, {"004", Arquivo::Recusado, retorno},
        {"021", Arquivo::Recusado, retorno}, {"033", Arquivo::Recusado, retorno},
        {"246", Arquivo::Recusado, retorno}, {"275", Arquivo::Recusado, retorno},
        {"347", Arquivo::Recusado, retornoComoRemessa}, {"356", Arquivo::Recusado, retorno},
        {"399", Arquivo::Recusado, retorno}, {"409", Arquivo::Recusado, retorno},
        {"422", Arquivo::Recusado, retorno}, {"453", Arquivo::Recusado, retorno},
        {"479", Arquivo::Recusado, retorno}, {"604", Arquivo::Recusado, retornoComoRemessa},
        {"643", Arquivo::Recusado, retorno}, {"745", Arquivo::Recusado, retorno},
        {"212", Arquivo::Recusado, retorno},
        {"341", Arquivo::Escrito, nullptr}, {"653", Arquivo::Escrito, nullptr}, {"104", Arquivo::Escrito, nullptr},
    };
    // One row for each of the 28 banks; a bank dropped from the list stops the build.
    static_assert(std::size(casos) == 28);
    for (const ArquivoCase &c : casos) {
        SCOPED_TRACE(c.codigo);
        const auto classe = ProcurarClasseBanco(QStringLiteral("TkzBanco") + c.codigo)();
        const QString nome = classe->GetNomeBanco();
        // The list is new for each bank, so the check that it stayed empty speaks for that bank
        // alone.
        QStringList linhas;
        switch (c.tipo) {
        case Arquivo::Vazio:
            // A null first argument is enough here, because the answer expected from these banks
            // is the same whatever the titles are: false, with nothing added to the lines.
            EXPECT_FALSE(classe->GerarRemessa(nullptr, linhas));
            EXPECT_TRUE(linhas.isEmpty());
            EXPECT_FALSE(classe->LerRetorno(nullptr, linhas));
            break;
        case Arquivo::Recusado:
            try {
                classe->GerarRemessa(nullptr, linhas);
                // This is reached when the call returns normally, so a bank that starts to accept
                // the file fails the test instead of passing unnoticed.
                ADD_FAILURE() << "remittance not refused";
            } catch (const Exception &e) {
                // Both values are filled in by one call to arg, so a percent sign inside a name
                // would not be taken for a placeholder.
                EXPECT_EQ(e.Message(), Q(remessa).arg(QLatin1String(c.codigo), nome));
            }
            // The return file has its own try block, since the first exception has already ended
            // the one above.
            try {
                classe->LerRetorno(nullptr, linhas);
                ADD_FAILURE() << "return not refused";
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), Q(c.retornoRecusado).arg(QLatin1String(c.codigo), nome));
            }
            break;
        case Arquivo::Escrito:
            // Written by the collection-file layouts of these banks.
            break;
        }
    }
}

TEST(BancoRules, RemittanceOfBradescoIsEmptyAndOfBancoDoBrasilRefused)
{
    QStringList linhas;
    EXPECT_FALSE(ProcurarClasseBanco("TkzBanco237")()->GerarRemessa(nullptr, linhas));
    EXPECT_TRUE(linhas.isEmpty());
    try {
        ProcurarClasseBanco("TkzBanco001")()->GerarRemessa(nullptr, linhas);
        ADD_FAILURE();
    } catch (const Exception &e) {
        // The message is written out in full, with the bank's name, where the previous test builds
        // it from GetNomeBanco. A changed name would pass there and fail here.
        EXPECT_EQ(e.Message(), Q("Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA"));
    }
}

} // namespace
