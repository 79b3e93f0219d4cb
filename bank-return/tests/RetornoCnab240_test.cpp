// The CNAB 240 return reader on plain lines: whole rows per segment and bank,
// the file-level rules (J-52 records, gaps in ID, kind of file, button) and
// malformed input.

#include "bank-return/RetornoCnab240.h"
#include "bank-return/tests/RetornoFixture.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace retornotest;

namespace {

// Thirty characters, exactly the room between position 62 and the due date at 92 of segment J. The
// expected FORNECEDOR keeps only the first 26, "FORNECEDOR DE EMBALAGENS E", so this name shows
// the cut; a name of 26 characters or fewer would not.
const QString Fornecedor30 = QStringLiteral("FORNECEDOR DE EMBALAGENS E CIA");

// Positions 143 and 181 stay blank. LeiauteRetornoHSBC needs a kind of file at 181 and refuses a
// blank there, so the cases it must accept build their own header line instead of calling this.
QString Header(const char *banco = "001") { return Linha({{1, QLatin1String(banco)}, {8, QStringLiteral("0")}}); }
// The payment form at 12 comes back as a number in FORMA_PAGAMENTO: "03" gives 3. The service at
// 10 matters to LeiauteRetornoHSBC, where "20" gives an ordinary item (TIPO=D) and "50" a transfer
// (TIPO=T).
QString HeaderLote(const char *servico = "20", const char *forma = "03", const char *banco = "001")
{
    return Linha({{1, QLatin1String(banco)}, {8, QStringLiteral("1")}, {10, QLatin1String(servico)}, {12, QLatin1String(forma)}});
}
// The record count at 18-23 is left blank for ComContagens to fill. The bank stays 001 even in
// files whose header says 399, 341 or 033; those files must still be accepted, so the cases also
// rely on the bank numbers not being compared.
QString TrailerLote() { return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("5")}}); }
// Both counts, lots at 18-23 and records at 24-29, are left for ComContagens. Used without it,
// this trailer has the file refused for indicating '      ' lots.
QString Trailer() { return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("9")}}); }

// Segment A of the reference layout.
QString SegmentoA(const QString &documento, const char *codigos = "00", const char *pagamento = "18122026",
                  const char *banco = "001")
{
    // The two amounts and the two dates differ, so the row shows which position a layout reads.
    // The reference takes 123.45 from 163 and 18/12/2026 from 155; LeiauteRetornoReal takes 999.99
    // from 120 and 17/12/2026 from 94. Amounts have two implied decimals: 12345 is 123.4500.
    return Linha({{1, QLatin1String(banco)}, {8, QStringLiteral("3")}, {14, QStringLiteral("A")},
                  {21, QStringLiteral("341")}, {24, QStringLiteral("01234")}, {29, QStringLiteral("5")},
                  {30, QStringLiteral("000000012345")}, {42, QStringLiteral("6")},
                  {44, QStringLiteral("ACOUGUE SAO JORGE LTDA")}, {74, documento}, {94, QStringLiteral("17122026")},
                  {120, Zeros(15, 99999)}, {155, QLatin1String(pagamento)}, {163, Zeros(15, 12345)},
                  {231, QLatin1String(codigos)}});
}

// Segment J of the reference layout.
QString SegmentoJ(const QString &documento, const char *codigos = "BD", const char *bancoCodigo = "237",
                  const char *movimento = " ")
{
    // Position 100 holds 10.00 and position 153 holds 9.90. The reference row expects 9.9000 in
    // both amount columns, so neither may come from 100. The fields at 15 and 18 are parameters
    // because they are what a reader has to tell this record from a J-52.
    return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("J")},
                  {15, QLatin1String(movimento)}, {18, QLatin1String(bancoCodigo)}, {62, Fornecedor30},
                  {92, QStringLiteral("20122026")}, {100, Zeros(15, 1000)}, {145, QStringLiteral("21122026")},
                  {153, Zeros(15, 990)}, {183, documento}, {231, QLatin1String(codigos)}});
}

// With the default null document the key field stays blank, so a reader that examines the record
// has nothing to look up but may still use up an ID.
QString SegmentoJ52(const QString &documento = QString())
{
    // There are no amounts or dates here. A test that gives this record a key also lists the key
    // in Ausentes (605, 777), so that the reader stops at the failed lookup and does not go on to
    // convert blanks.
    return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("J")},
                  {18, QStringLiteral("52")}, {183, documento}});
}

QString SegmentoO(const char *bancoCodigo, const QString &documento)
{
    // The agency and account at 38 and 42 are present whatever the bank at 18. The reference uses
    // them for 356, giving 356/4321-/98765-, and ignores them for 001, giving 1/AGUA E ESGOTO.
    return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("O")},
                  {18, QLatin1String(bancoCodigo)}, {38, QStringLiteral("4321")}, {42, QStringLiteral("0098765")},
                  {62, QStringLiteral("AGUA E ESGOTO")}, {92, QStringLiteral("05012027")},
                  {100, QStringLiteral("06012027")}, {108, Zeros(15, 15075)}, {123, documento},
                  {231, QStringLiteral("00")}});
}

QStringList Arquivo(const QStringList &detalhes)
{
    // The counts depend on how many details there are, so they are filled in after the list is
    // complete. A record added to the result afterwards needs ComContagens again.
    return ComContagens(QStringList{Header(), HeaderLote()} + detalhes + QStringList{TrailerLote(), Trailer()});
}

// Everything one reading leaves behind. It is filled through a reference and not returned, so what
// arrived before an exception can still be checked after it.
struct Leitura {
    std::vector<TLinhaRetorno> Linhas;
    TEstadoRetorno Estado;
    // Set Ausentes before calling Le, since lookups happen during the reading; Procurados is
    // meaningful only afterwards.
    ItensFalsos Itens;
};

void Le(const TLeiauteRetornoCnab240 &leiaute, const QStringList &linhas, Leitura &l)
{
    // Rows are stored as the reader hands them over, not collected at the end. A file that fails
    // on a later record would therefore show its earlier rows, which is what the "0 rows"
    // expectations for a refused file rest on.
    TLeituraRetornoCnab240 leitura(leiaute, l.Itens.Localiza(), [&](const TLinhaRetorno &r) { l.Linhas.push_back(r); });
    try {
        // The list is passed as a const reference, so the caller's lines stay whole and can be
        // read again by the next layout.
        leitura.Processa(linhas);
    } catch (...) {
        // The reader is destroyed when this function is left, so its state is copied on the
        // failing path too. The refusal test needs it to see that nothing was set. The exception
        // then goes on for the caller to examine.
        l.Estado = leitura.Estado();
        throw;
    }
    l.Estado = leitura.Estado();
}

// ---------------------------------------------------------------- whole rows

struct CasoRegistro {
    const char *Nome;
    // The getter is stored, not the layout, so the table can name it plainly and the loop calls it
    // when the case runs.
    const TLeiauteRetornoCnab240 &(*Leiaute)();
    QStringList Linhas;
    // The whole row in the text form of Descreve, in its column order. A column added to Descreve
    // has to be added to each of these strings.
    const char *Esperado;
};

// Each case holds a single detail and compares all the columns at once, so a change made for one
// layout also shows where it disturbs a column of another.
TEST(RetornoCnab240, EachSegmentFillsTheWholeRow)
{
    const QString hsbcHeader = Linha({{1, QStringLiteral("399")}, {8, QStringLiteral("0")}, {181, QStringLiteral("2")}});
    // The amount is split here: eleven digits of whole units at 122 and two of cents at 133, so
    // 00000001234 and 56 give 1234.5600. The row must also leave out two things that the line
    // carries: the agency digit 5 at 29 and the second code, BD, since IR expects only 00.
    const QString hsbcA = Linha({{1, QStringLiteral("399")}, {8, QStringLiteral("3")}, {14, QStringLiteral("A")},
                                 {21, QStringLiteral("341")}, {24, QStringLiteral("01234")}, {29, QStringLiteral("5")},
                                 {30, QStringLiteral("000000012345")}, {42, QStringLiteral("6")},
                                 {44, QStringLiteral("ACOUGUE SAO JORGE LTDA")}, {74, QStringLiteral("0000000000000321")},
                                 {94, QStringLiteral("17122026")}, {122, QStringLiteral("00000001234")},
                                 {133, QStringLiteral("56")}, {231, QStringLiteral("00BD")}});
    // Compared with SegmentoO, the name, dates, amount and document all sit further to the right:
    // 66, 96 and 137, 122, 175. Reading this line with the other positions would mix the name with
    // the due date.
    const QString itauO = Linha({{1, QStringLiteral("341")}, {8, QStringLiteral("3")}, {14, QStringLiteral("O")},
                                 {18, QStringLiteral("341")}, {38, QStringLiteral("0555")}, {42, QStringLiteral("0012345")},
                                 {66, QStringLiteral("TELEFONICA")}, {96, QStringLiteral("01022027")},
                                 {122, Zeros(15, 2500)}, {137, QStringLiteral("02022027")},
                                 {175, QStringLiteral("00000000000000000055")}, {231, QStringLiteral("BD00")}});
    // The 15-digit amount at 86 ends on position 100, where the date begins. Both survive because
    // the amount, ...750, ends in 0 and the date, 03022027, begins with 0. Another amount must end
    // in the digit that the date starts with. The amounts 7.00 and 7.50 differ to show that
    // VALOR_DOCUMENTO and VALOR_PAGAMENTO come from separate fields.
    const QString itauN = Linha({{1, QStringLiteral("341")}, {8, QStringLiteral("3")}, {14, QStringLiteral("N")},
                                 {44, Zeros(15, 700)}, {86, Zeros(15, 750)}, {100, QStringLiteral("03022027")},
                                 {166, QStringLiteral("RECEITA FEDERAL")}, {196, QStringLiteral("00000000000000000056")},
                                 {231, QStringLiteral("00")}});
    // The name has 41 characters and the row expects the first 26, "PREFEITURA MUNICIPAL DE CH",
    // in both FORNECEDOR and CAMPO_TOTAL. The single date at 128 must fill the due date and the
    // payment date.
    const QString santanderI =
        Linha({{1, QStringLiteral("033")}, {8, QStringLiteral("3")}, {14, QStringLiteral("I")},
               {33, QStringLiteral("PREFEITURA MUNICIPAL DE CHAPECO IPTU 2027")}, {113, Zeros(15, 31415)},
               {128, QStringLiteral("15012027")}, {136, QStringLiteral("00000000000000000066")},
               {231, QStringLiteral("AB00")}});
    // Bank 356 at 18 and an agency at 38 would make the reference layout fill in an account. This
    // layout must ignore both, report the file's own bank 33 and leave the account empty.
    const QString santanderO = Linha({{1, QStringLiteral("033")}, {8, QStringLiteral("3")}, {14, QStringLiteral("O")},
                                      {18, QStringLiteral("356")}, {38, QStringLiteral("4321")},
                                      {62, QStringLiteral("AGUA E ESGOTO")}, {92, QStringLiteral("05012027")},
                                      {100, QStringLiteral("06012027")}, {108, Zeros(15, 15075)},
                                      {123, QStringLiteral("67")}, {231, QStringLiteral("00")}});

    // The title numbers come from the fake lookup, not from the line: an ordinary item gives ten
    // times its key and a hundred times for the modality (501 gives 5010 and 50100), while a
    // transfer gives the key itself and null. In the expected text "-" and "null" are different
    // results: a row without a verdict has DATA_PAGAMENTO=-, a rejected one has
    // DATA_PAGAMENTO=null. AGENDAMENTO is 0 or 1 only where the layout decides it.
    const std::vector<CasoRegistro> casos = {
        {"reference A paid", LeiauteRetornoBrasil, Arquivo({SegmentoA(QStringLiteral("D501"))}),
         "ID=1|SITUACAO=OK|FORNECEDOR=ACOUGUE SAO JORGE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=5|"
         "CONTA_CORRENTE=12345|DIGITO_CONTA_CORRENTE=6|CAMPO_TOTAL=341/01234-5/12345-6|NUMERO_PAGAMENTO=501|"
         "VALOR_DOCUMENTO=123.4500|VALOR_PAGAMENTO=123.4500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|"
         "DATA_VENCIMENTO=17/12/2026|DATA_PAGAMENTO=18/12/2026|IR=00,,,,|NUMERO_TITULO=5010|TIPO=D|CODIGO_BANCO=1|"
         "ID_TITULO_PAGAR_MODALIDADE=50100|AGENDAMENTO=0"},
        {"reference J scheduled", LeiauteRetornoCNAB240, Arquivo({SegmentoJ(QStringLiteral("00000000000000000777"))}),
         "ID=1|SITUACAO=OK|FORNECEDOR=FORNECEDOR DE EMBALAGENS E|BANCO=237|AGENCIA=|DIGITO_AGENCIA=|CONTA_CORRENTE=null|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=237/FORNECEDOR DE EMBALAGENS E|NUMERO_PAGAMENTO=00000000000000000777|"
         "VALOR_DOCUMENTO=9.9000|VALOR_PAGAMENTO=9.9000|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|DATA_VENCIMENTO=20/12/2026|"
         "DATA_PAGAMENTO=21/12/2026|IR=BD,,,,|NUMERO_TITULO=7770|TIPO=D|CODIGO_BANCO=1|ID_TITULO_PAGAR_MODALIDADE=77700|"
         "AGENDAMENTO=1"},
        {"reference A scheduled without payment date", LeiauteRetornoBrasil,
         Arquivo({SegmentoA(QStringLiteral("502"), "BD", "00000000")}),
         "ID=1|SITUACAO=-|FORNECEDOR=ACOUGUE SAO JORGE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=5|"
         "CONTA_CORRENTE=12345|DIGITO_CONTA_CORRENTE=6|CAMPO_TOTAL=341/01234-5/12345-6|NUMERO_PAGAMENTO=502|"
         "VALOR_DOCUMENTO=123.4500|VALOR_PAGAMENTO=123.4500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|"
         "DATA_VENCIMENTO=17/12/2026|DATA_PAGAMENTO=-|IR=BD,,,,|NUMERO_TITULO=5020|TIPO=D|CODIGO_BANCO=1|"
         "ID_TITULO_PAGAR_MODALIDADE=50200|AGENDAMENTO=-"},
        {"reference O of bank 356 carries the account", LeiauteRetornoBrasil,
         Arquivo({SegmentoO("356", QStringLiteral("O-42"))}),
         "ID=1|SITUACAO=OK|FORNECEDOR=AGUA E ESGOTO|BANCO=356|AGENCIA=4321|DIGITO_AGENCIA=|CONTA_CORRENTE=98765|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=356/4321-/98765-|NUMERO_PAGAMENTO=42|VALOR_DOCUMENTO=150.7500|"
         "VALOR_PAGAMENTO=150.7500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|DATA_VENCIMENTO=05/01/2027|"
         "DATA_PAGAMENTO=06/01/2027|IR=00,,,,|NUMERO_TITULO=420|TIPO=D|CODIGO_BANCO=1|ID_TITULO_PAGAR_MODALIDADE=4200|"
         "AGENDAMENTO=0"},
        {"reference O of another bank", LeiauteRetornoBrasil, Arquivo({SegmentoO("001", QStringLiteral("43"))}),
         "ID=1|SITUACAO=OK|FORNECEDOR=AGUA E ESGOTO|BANCO=1|AGENCIA=|DIGITO_AGENCIA=|CONTA_CORRENTE=null|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=1/AGUA E ESGOTO|NUMERO_PAGAMENTO=43|VALOR_DOCUMENTO=150.7500|"
         "VALOR_PAGAMENTO=150.7500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|DATA_VENCIMENTO=05/01/2027|"
         "DATA_PAGAMENTO=06/01/2027|IR=00,,,,|NUMERO_TITULO=430|TIPO=D|CODIGO_BANCO=1|ID_TITULO_PAGAR_MODALIDADE=4300|"
         "AGENDAMENTO=0"},
        {"reference N", LeiauteRetornoBrasil,
         Arquivo({Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("N")},
                         {18, QStringLiteral("N9")}, {58, QStringLiteral("RECEITA FEDERAL")},
                         {88, QStringLiteral("10012027")}, {96, Zeros(15, 50000)}, {231, QStringLiteral("0001")}})}),
         "ID=1|SITUACAO=OK|FORNECEDOR=RECEITA FEDERAL|BANCO=1|AGENCIA=|DIGITO_AGENCIA=|CONTA_CORRENTE=null|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=1/-/-|NUMERO_PAGAMENTO=9|VALOR_DOCUMENTO=500.0000|VALOR_PAGAMENTO=500.0000|"
         "TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|DATA_VENCIMENTO=10/01/2027|DATA_PAGAMENTO=10/01/2027|IR=00,01,,,|"
         "NUMERO_TITULO=90|TIPO=D|CODIGO_BANCO=1|ID_TITULO_PAGAR_MODALIDADE=900|AGENDAMENTO=0"},
        {"reference keeps the zeros of the document number", LeiauteRetornoBrasil,
         Arquivo({SegmentoA(QStringLiteral("00000000000000012345"), "XY")}),
         "ID=1|SITUACAO=REJEITADO|FORNECEDOR=ACOUGUE SAO JORGE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=5|"
         "CONTA_CORRENTE=12345|DIGITO_CONTA_CORRENTE=6|CAMPO_TOTAL=341/01234-5/12345-6|"
         "NUMERO_PAGAMENTO=00000000000000012345|VALOR_DOCUMENTO=123.4500|VALOR_PAGAMENTO=123.4500|TIPO_DOCUMENTO=0|"
         "FORMA_PAGAMENTO=3|DATA_VENCIMENTO=17/12/2026|DATA_PAGAMENTO=null|IR=XY,,,,|NUMERO_TITULO=123450|TIPO=D|"
         "CODIGO_BANCO=1|ID_TITULO_PAGAR_MODALIDADE=1234500|AGENDAMENTO=0"},
        {"Bradesco shows the number without zeros", LeiauteRetornoBradescoCNAB240,
         Arquivo({SegmentoA(QStringLiteral("00000000000000012345"), "BD", "18122026", "237")}),
         "ID=1|SITUACAO=OK|FORNECEDOR=ACOUGUE SAO JORGE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=5|"
         "CONTA_CORRENTE=12345|DIGITO_CONTA_CORRENTE=6|CAMPO_TOTAL=341/01234-5/12345-6|NUMERO_PAGAMENTO=12345|"
         "VALOR_DOCUMENTO=123.4500|VALOR_PAGAMENTO=123.4500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|"
         "DATA_VENCIMENTO=17/12/2026|DATA_PAGAMENTO=18/12/2026|IR=BD,,,,|NUMERO_TITULO=123450|TIPO=D|CODIGO_BANCO=237|"
         "ID_TITULO_PAGAR_MODALIDADE=1234500|AGENDAMENTO=1"},
        {"Real reads the amount and payment date of its own A", LeiauteRetornoReal,
         Arquivo({SegmentoA(QStringLiteral("503"), "BD", "00000000", "356")}),
         "ID=1|SITUACAO=OK|FORNECEDOR=ACOUGUE SAO JORGE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=5|"
         "CONTA_CORRENTE=12345|DIGITO_CONTA_CORRENTE=6|CAMPO_TOTAL=341/01234-5/12345-6|NUMERO_PAGAMENTO=503|"
         "VALOR_DOCUMENTO=999.9900|VALOR_PAGAMENTO=999.9900|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=3|"
         "DATA_VENCIMENTO=17/12/2026|DATA_PAGAMENTO=17/12/2026|IR=BD,,,,|NUMERO_TITULO=5030|TIPO=D|CODIGO_BANCO=356|"
         "ID_TITULO_PAGAR_MODALIDADE=50300|AGENDAMENTO=-"},
        {"HSBC amount of integer part and cents", LeiauteRetornoHSBC,
         QStringList{hsbcHeader, HeaderLote("20", "01", "399"), hsbcA, TrailerLote(), Trailer()},
         "ID=1|SITUACAO=OK|FORNECEDOR=ACOUGUE SAO JORGE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=|"
         "CONTA_CORRENTE=12345|DIGITO_CONTA_CORRENTE=6|CAMPO_TOTAL=341/01234-/12345-6|NUMERO_PAGAMENTO=0000000000000321|"
         "VALOR_DOCUMENTO=1234.5600|VALOR_PAGAMENTO=1234.5600|TIPO_DOCUMENTO=20|FORMA_PAGAMENTO=1|"
         "DATA_VENCIMENTO=17/12/2026|DATA_PAGAMENTO=17/12/2026|IR=00,,,,|NUMERO_TITULO=3210|TIPO=D|CODIGO_BANCO=399|"
         "ID_TITULO_PAGAR_MODALIDADE=32100|AGENDAMENTO=-"},
        {"HSBC transfer lot", LeiauteRetornoHSBC,
         QStringList{hsbcHeader, HeaderLote("50", "01", "399"), hsbcA, TrailerLote(), Trailer()},
         "ID=1|SITUACAO=OK|FORNECEDOR=ACOUGUE SAO JORGE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=|"
         "CONTA_CORRENTE=12345|DIGITO_CONTA_CORRENTE=6|CAMPO_TOTAL=341/01234-/12345-6|NUMERO_PAGAMENTO=0000000000000321|"
         "VALOR_DOCUMENTO=1234.5600|VALOR_PAGAMENTO=1234.5600|TIPO_DOCUMENTO=50|FORMA_PAGAMENTO=1|"
         "DATA_VENCIMENTO=17/12/2026|DATA_PAGAMENTO=17/12/2026|IR=00,,,,|NUMERO_TITULO=321|TIPO=T|CODIGO_BANCO=399|"
         "ID_TITULO_PAGAR_MODALIDADE=null|AGENDAMENTO=-"},
        {"Itau O of bank 341 carries the account", LeiauteRetornoItau,
         QStringList{Header("341"), HeaderLote("20", "11", "341"), itauO, TrailerLote(), Trailer()},
         "ID=1|SITUACAO=OK|FORNECEDOR=TELEFONICA|BANCO=341|AGENCIA=0555|DIGITO_AGENCIA=|CONTA_CORRENTE=12345|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=341/0555-/12345-|NUMERO_PAGAMENTO=00000000000000000055|"
         "VALOR_DOCUMENTO=25.0000|VALOR_PAGAMENTO=25.0000|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=11|"
         "DATA_VENCIMENTO=01/02/2027|DATA_PAGAMENTO=02/02/2027|IR=BD,00,,,|NUMERO_TITULO=550|TIPO=D|CODIGO_BANCO=341|"
         "ID_TITULO_PAGAR_MODALIDADE=5500|AGENDAMENTO=-"},
        {"Itau N", LeiauteRetornoItau,
         QStringList{Header("341"), HeaderLote("22", "16", "341"), itauN, TrailerLote(), Trailer()},
         "ID=1|SITUACAO=OK|FORNECEDOR=RECEITA FEDERAL|BANCO=341|AGENCIA=|DIGITO_AGENCIA=|CONTA_CORRENTE=null|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=341/-/-|NUMERO_PAGAMENTO=00000000000000000056|VALOR_DOCUMENTO=7.0000|"
         "VALOR_PAGAMENTO=7.5000|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=16|DATA_VENCIMENTO=03/02/2027|"
         "DATA_PAGAMENTO=03/02/2027|IR=00,,,,|NUMERO_TITULO=560|TIPO=D|CODIGO_BANCO=341|"
         "ID_TITULO_PAGAR_MODALIDADE=5600|AGENDAMENTO=-"},
        {"Santander I", LeiauteRetornoSantander,
         QStringList{Header("033"), HeaderLote("22", "19", "033"), santanderI, TrailerLote(), Trailer()},
         "ID=1|SITUACAO=OK|FORNECEDOR=PREFEITURA MUNICIPAL DE CH|BANCO=33|AGENCIA=|DIGITO_AGENCIA=|CONTA_CORRENTE=null|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=33/PREFEITURA MUNICIPAL DE CH|NUMERO_PAGAMENTO=00000000000000000066|"
         "VALOR_DOCUMENTO=314.1500|VALOR_PAGAMENTO=314.1500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=19|"
         "DATA_VENCIMENTO=15/01/2027|DATA_PAGAMENTO=15/01/2027|IR=AB,00,,,|NUMERO_TITULO=660|TIPO=D|CODIGO_BANCO=33|"
         "ID_TITULO_PAGAR_MODALIDADE=6600|AGENDAMENTO=-"},
        {"Santander O never reads the bar code's account", LeiauteRetornoSantander,
         QStringList{Header("033"), HeaderLote("20", "11", "033"), santanderO, TrailerLote(), Trailer()},
         "ID=1|SITUACAO=OK|FORNECEDOR=AGUA E ESGOTO|BANCO=33|AGENCIA=|DIGITO_AGENCIA=|CONTA_CORRENTE=null|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=33/AGUA E ESGOTO|NUMERO_PAGAMENTO=67|VALOR_DOCUMENTO=150.7500|"
         "VALOR_PAGAMENTO=150.7500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=11|DATA_VENCIMENTO=05/01/2027|"
         "DATA_PAGAMENTO=06/01/2027|IR=00,,,,|NUMERO_TITULO=670|TIPO=D|CODIGO_BANCO=33|ID_TITULO_PAGAR_MODALIDADE=6700|"
         "AGENDAMENTO=-"},
    };
    for (const CasoRegistro &c : casos) {
        SCOPED_TRACE(c.Nome);
        Leitura l;
        // Cases made by Arquivo have their counts already and the others do not. Counting again
        // gives the first kind the same numbers, so one call serves both.
        Le(c.Leiaute(), ComContagens(c.Linhas), l);
        // This must stop the test: front() on an empty vector is undefined, so an EXPECT would not
        // do here.
        ASSERT_EQ(l.Linhas.size(), 1u);
        const QString obtido = Descreve(l.Linhas.front());
        EXPECT_EQ(obtido, QLatin1String(c.Esperado))
            << Diferencas(QLatin1String(c.Esperado), obtido).toStdString();
    }
}

// What counts as a key differs by layout, and so does what happens without one: the same "ABC"
// gives no lookup in the reference and a lookup of item 0 in LeiauteRetornoBradescoCNAB240. The
// last case must skip the record quietly, although SomenteDigitos throws for the same digits.
TEST(RetornoCnab240, KeysAsEachBankReadsThem)
{
    struct Caso {
        const char *Nome;
        const TLeiauteRetornoCnab240 &(*Leiaute)();
        QString Documento;
        // The keys asked for, in order. An empty list means that the lookup must not be called at
        // all, which is different from a lookup that finds nothing.
        std::vector<std::int64_t> Procurados;
    } casos[] = {
        {"reference reduces to digits", LeiauteRetornoBrasil, QStringLiteral("D-12/3"), {123}},
        {"reference without digits finds nothing", LeiauteRetornoBrasil, QStringLiteral("ABC"), {}},
        {"Bradesco looks up item 0 without digits", LeiauteRetornoBradescoCNAB240, QStringLiteral("ABC"), {0}},
        {"Bradesco 00000000000000012345", LeiauteRetornoBradescoCNAB240, QStringLiteral("00000000000000012345"), {12345}},
        {"Real takes only a number", LeiauteRetornoReal, QStringLiteral("D123"), {}},
        {"Real number", LeiauteRetornoReal, QStringLiteral("000123"), {123}},
        {"Itau blank key", LeiauteRetornoItau, QString(), {}},
        {"a key beyond 64 bits finds nothing", LeiauteRetornoBrasil, QStringLiteral("99999999999999999999"), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        Leitura l;
        // All the keys that the cases can look up are absent, so no record goes on to become a row
        // and the test depends on the key alone. A new case with another key needs that key here
        // too, or the check for no rows fails.
        l.Itens.Ausentes = {0, 123, 12345};
        Le(c.Leiaute(), Arquivo({SegmentoA(c.Documento)}), l);
        std::vector<std::int64_t> procurados;
        for (const auto &p : l.Itens.Procurados) procurados.push_back(p.first);
        EXPECT_EQ(procurados, c.Procurados);
        EXPECT_TRUE(l.Linhas.empty());
    }
}

// Characters that are not digits are dropped and the rest is read as one number, so " D-12/3 " is
// 123 and not 12 and 3. Text without digits gives 0, which by itself cannot be told from a real
// key 0; a layout that must not look up item 0 has to tell them apart itself.
TEST(RetornoCnab240, SomenteDigitosReadsTheDigitsAsOneNumber)
{
    // Eighteen nines still fit in 64 bits, whose largest signed value is about 9.22 times 10 to
    // the 18th.
    const std::pair<const char *, std::int64_t> casos[] = {
        {"", 0}, {"ABC", 0}, {"00000000000000012345", 12345}, {" D-12/3 ", 123}, {"999999999999999999", 999999999999999999}};
    for (const auto &[texto, numero] : casos) EXPECT_EQ(korvaretorno::SomenteDigitos(QLatin1String(texto)), numero) << texto;
    // Twenty nines do not fit. The result must be an error and not a wrapped value, which could be
    // the number of some other item.
    EXPECT_THROW(korvaretorno::SomenteDigitos(QStringLiteral("99999999999999999999")), EConvertError);
}

// ---------------------------------------------------------------- file rules

QString Resumo(const std::vector<TLinhaRetorno> &linhas)
{
    QStringList r;
    // Shows ID and verdict only, such as "1:OK 3:OK", so gaps in ID stand out. A row without a
    // verdict gives "-" whatever SITUACAO holds.
    for (const TLinhaRetorno &l : linhas)
        r << QStringLiteral("%1:%2").arg(l.ID).arg(l.Veredito ? l.SITUACAO : QStringLiteral("-"));
    return r.join(QLatin1Char(' '));
}

// Each of the three values may be unset, and "-" keeps that apart from 0 or "não". Processa needs
// two tests for this: one for being set and one for its value.
QString Estado(const TEstadoRetorno &e)
{
    return QStringLiteral("legenda=%1 tipo=%2 processa=%3")
        .arg(e.Legenda ? *e.Legenda : QStringLiteral("-"))
        .arg(e.TipoRetorno ? QString::number(*e.TipoRetorno) : QStringLiteral("-"))
        .arg(e.Processa ? (*e.Processa ? QStringLiteral("sim") : QStringLiteral("não")) : QStringLiteral("-"));
}

TEST(RetornoCnab240, FileRules)
{
    const QString segmentoB = Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("B")},
                                     {74, QStringLiteral("600")}});
    // Position 18 begins with 52 as in a J-52 record, but position 15 holds 0 and position 20
    // another digit, where SegmentoJ52 leaves blanks. LeiauteRetornoBradescoCNAB240 passes it over
    // without using an ID, so the next record becomes 1; the reference treats it as a payment.
    const QString jComBarras52 = SegmentoJ(QStringLiteral("604"), "00", "520", "0");
    // The 1 at position 181 makes this a consistency file, where the codes turn round: BD is
    // accepted and 00 is rejected. With 0 at 181, code 00 is accepted.
    const QString hsbcConsistencia = Linha({{8, QStringLiteral("0")}, {181, QStringLiteral("1")}});
    // Rows and final state are checked together because they can disagree. LeiauteRetornoItau
    // takes the caption from the last record: 00 followed by BD gives the scheduling caption but
    // still tipo=0 and processa=sim. In a file of BD only, a single rejection turns processa from
    // não to sim.
    struct Caso {
        const char *Nome;
        const TLeiauteRetornoCnab240 &(*Leiaute)();
        QStringList Linhas;
        // Keys the fake must not find. Their records give no row but still use up an ID, so with
        // {2} three details give 1 and 3. The ID is the count of examined records, not of rows.
        std::set<std::int64_t> Ausentes;
        // The rows in the form of Resumo; an empty string means that no row may be posted.
        const char *Linhas_;
        // The state in the form of Estado. It is UTF-8 text with accents, so it is decoded with
        // fromUtf8 below; QLatin1String would garble it.
        const char *Estado_;
    } casos[] = {
        {"J-52 passed over by the reference reader", LeiauteRetornoBrasil,
         Arquivo({SegmentoJ(QStringLiteral("601")), SegmentoJ52(), SegmentoA(QStringLiteral("602"))}), {},
         "1:OK 2:OK", "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"J-52 examined by Real, using up an ID", LeiauteRetornoReal,
         Arquivo({SegmentoJ(QStringLiteral("601")), SegmentoJ52(), SegmentoA(QStringLiteral("602"))}), {},
         "1:OK 3:OK", "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"J-52 examined by HSBC", LeiauteRetornoHSBC,
         QStringList{Linha({{8, QStringLiteral("0")}, {181, QStringLiteral("0")}}), HeaderLote("20", "31", "399"),
                     SegmentoJ(QStringLiteral("601"), "00"), SegmentoJ52(QStringLiteral("605")), TrailerLote(), Trailer()},
         {605}, "1:OK", "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"bar code beginning with 52: Bradesco passes it over", LeiauteRetornoBradescoCNAB240,
         Arquivo({jComBarras52, SegmentoA(QStringLiteral("602"))}), {}, "1:OK",
         "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"bar code beginning with 52: the reference reader examines it", LeiauteRetornoBrasil,
         Arquivo({jComBarras52, SegmentoA(QStringLiteral("602"))}), {}, "1:OK 2:OK",
         "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"segment B passed over and not counted", LeiauteRetornoCNAB240,
         Arquivo({SegmentoA(QStringLiteral("602")), segmentoB, SegmentoA(QStringLiteral("603"))}), {}, "1:OK 2:OK",
         "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"an item already returned leaves a gap in ID", LeiauteRetornoBrasil,
         Arquivo({SegmentoA(QStringLiteral("1")), SegmentoA(QStringLiteral("2")), SegmentoA(QStringLiteral("3"))}), {2},
         "1:OK 3:OK", "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"rows of 00000000 without a verdict", LeiauteRetornoSantander,
         Arquivo({SegmentoA(QStringLiteral("1"), "00", "00000000"), SegmentoA(QStringLiteral("2"), "00")}), {},
         "1:- 2:OK", "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"Itau caption of the last record, paid file", LeiauteRetornoItau,
         Arquivo({SegmentoA(QStringLiteral("1"), "00"), SegmentoA(QStringLiteral("2"), "BD")}), {}, "1:OK 2:OK",
         "legenda=Confirmação de Agendamento tipo=0 processa=sim"},
        {"Itau scheduling without rejection", LeiauteRetornoItau,
         Arquivo({SegmentoA(QStringLiteral("1"), "BD")}), {}, "1:OK",
         "legenda=Confirmação de Agendamento tipo=1 processa=não"},
        {"Itau scheduling with a rejection", LeiauteRetornoItau,
         Arquivo({SegmentoA(QStringLiteral("1"), "BD"), SegmentoA(QStringLiteral("2"), "AB")}), {}, "1:OK 2:REJEITADO",
         "legenda=Confirmação de Agendamento tipo=1 processa=sim"},
        {"Itau record not found still sets the kind of file", LeiauteRetornoItau,
         Arquivo({SegmentoA(QStringLiteral("1"), "00")}), {1}, "",
         "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
        {"Santander all BD", LeiauteRetornoSantander,
         Arquivo({SegmentoA(QStringLiteral("1"), "BD"), SegmentoA(QStringLiteral("2"), "BD")}), {},
         "1:REJEITADO 2:REJEITADO", "legenda=- tipo=1 processa=não"},
        {"Santander remittance file refused", LeiauteRetornoSantander,
         QStringList{Linha({{8, QStringLiteral("0")}, {143, QStringLiteral("1")}}), HeaderLote(),
                     SegmentoA(QStringLiteral("1")), TrailerLote(), Trailer()},
         {}, "", "legenda=- tipo=1 processa=-"},
        {"HSBC consistency file accepts BD only", LeiauteRetornoHSBC,
         QStringList{hsbcConsistencia, HeaderLote("20", "01", "399"), SegmentoJ(QStringLiteral("1"), "BD"), TrailerLote(),
                     Trailer()},
         {}, "1:OK", "legenda=Consistência de Arquivo tipo=1 processa=não"},
        {"HSBC consistency file with a rejection", LeiauteRetornoHSBC,
         QStringList{hsbcConsistencia, HeaderLote("20", "01", "399"), SegmentoJ(QStringLiteral("1"), "00"), TrailerLote(),
                     Trailer()},
         {}, "1:REJEITADO", "legenda=Consistência de Arquivo tipo=1 processa=sim"},
        {"header and trailer only, Santander", LeiauteRetornoSantander, QStringList{Header("033"), Trailer()}, {}, "",
         "legenda=- tipo=1 processa=não"},
        {"a detail before any lot header", LeiauteRetornoCNAB240,
         QStringList{Header(), SegmentoA(QStringLiteral("7")), Trailer()}, {}, "1:OK",
         "legenda=Confirmação de Pagamentos tipo=0 processa=sim"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        Leitura l;
        l.Itens.Ausentes = c.Ausentes;
        Le(c.Leiaute(), ComContagens(c.Linhas), l);
        EXPECT_EQ(Resumo(l.Linhas), QLatin1String(c.Linhas_));
        EXPECT_EQ(Estado(l.Estado), QString::fromUtf8(c.Estado_));
    }
}

// Without a lot header there is no payment form to take, and the column must be empty instead of 0
// or the value of some default. The reading itself goes on and still posts the row.
TEST(RetornoCnab240, ADetailBeforeAnyLotLeavesThePaymentFormEmpty)
{
    Leitura l;
    Le(LeiauteRetornoCNAB240(), ComContagens({Header(), SegmentoA(QStringLiteral("7")), Trailer()}), l);
    ASSERT_EQ(l.Linhas.size(), 1u);
    EXPECT_FALSE(l.Linhas[0].FORMA_PAGAMENTO.has_value());
}

// ---------------------------------------------------------------- malformed input

TEST(RetornoCnab240, MalformedInputGivesAConversionErrorOrNothing)
{
    QString curta = SegmentoA(QStringLiteral("1"));
    curta.truncate(150);
    QString valorInvalido = SegmentoA(QStringLiteral("1"));
    // QString counts from 0, so index 162 is position 163, where the reference layout reads its
    // amount. The 15 characters are replaced by 15, which keeps the record at 240 positions;
    // otherwise the length check would refuse the file before the amount was read.
    valorInvalido.replace(162, 15, QStringLiteral("00000000001234X"));
    // Three outcomes are kept apart. A broken line refuses the whole file before any row, even
    // with a good detail ahead of it. A field that the row needs raises an error naming the field
    // or value. A due date of 31022026 only leaves its column empty, and the row is still posted.
    struct Caso {
        const char *Nome;
        const TLeiauteRetornoCnab240 &(*Leiaute)();
        QStringList Linhas;
        const char *Erro;   // nullptr: no error
        // Checked whether or not there is an error, so a case also says how much had been
        // delivered when the reading stopped.
        int LinhasPostadas;
    } casos[] = {
        {"short line: the whole file is refused before any row", LeiauteRetornoBrasil,
         Arquivo({SegmentoA(QStringLiteral("1")), curta}),
         "Arquivo de retorno recusado, linha 4: o registro tem 150 posições; o leiaute CNAB 240 tem 240.", 0},
        {"non-digit amount", LeiauteRetornoBrasil, Arquivo({valorInvalido}),
         "'00000000001234X' não é um valor válido para VALOR_DOCUMENTO", 0},
        {"letters where the bank is", LeiauteRetornoBrasil, Arquivo({SegmentoA(QStringLiteral("1"), "00", "18122026", "X1Z")}),
         "'X1Z' não é um número válido para CODIGO_BANCO", 0},
        {"an unknown bank is only a number", LeiauteRetornoBrasil,
         Arquivo({SegmentoA(QStringLiteral("1"), "00", "18122026", "999")}), nullptr, 1},
        {"Real: a blank payment date that the verdict needs", LeiauteRetornoReal,
         Arquivo({Linha({{8, QStringLiteral("3")}, {14, QStringLiteral("J")}, {18, QStringLiteral("237")},
                         {153, Zeros(15, 1)}, {183, QStringLiteral("5")}, {231, QStringLiteral("00")}})}),
         "'//' não é uma data de pagamento válida", 0},
        {"HSBC: empty file", LeiauteRetornoHSBC, {},
         "Arquivo de retorno recusado, linha 1: o arquivo está vazio; falta o header de arquivo CNAB 240.", 0},
        {"HSBC: a header without the kind of file", LeiauteRetornoHSBC, Arquivo({SegmentoA(QStringLiteral("1"))}),
         "' ' não é um tipo de arquivo válido (posição 181 do cabeçalho)", 0},
        {"a bad due date only leaves the column empty", LeiauteRetornoBrasil,
         Arquivo({SegmentoA(QStringLiteral("1")).replace(93, 8, QStringLiteral("31022026"))}), nullptr, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Nome);
        Leitura l;
        if (c.Erro) {
            try {
                Le(c.Leiaute(), ComContagens(c.Linhas), l);
                // Reached only if Le returns normally. Without it a case that no longer fails
                // would pass unnoticed, since the message is compared only in the catch.
                ADD_FAILURE() << "no error";
            } catch (const EConvertError &e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.Erro));
            }
        } else {
            EXPECT_NO_THROW(Le(c.Leiaute(), ComContagens(c.Linhas), l));
        }
        EXPECT_EQ(int(l.Linhas.size()), c.LinhasPostadas);
    }
}

TEST(RetornoCnab240, TenMegabytesOfRandomBytesAreRefusedWhole)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gerador(20261217);
    QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
    // The generator fills 32-bit words, hence the size divided by 4. The size must stay a multiple
    // of 4, or the last bytes would remain uninitialized.
    gerador.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    const QStringList linhas = SplitBankLines(bytes);
    for (auto leiaute : {LeiauteRetornoBrasil, LeiauteRetornoBradescoCNAB240, LeiauteRetornoReal, LeiauteRetornoItau,
                         LeiauteRetornoSantander, LeiauteRetornoHSBC}) {
        SCOPED_TRACE(leiaute().Nome.toStdString());
        Leitura l;
        EXPECT_THROW(Le(leiaute(), linhas, l), EConvertError);
        EXPECT_TRUE(l.Linhas.empty());
        // No lookup at all may have been made: the input has to be refused while its frame is
        // checked, before any record is examined.
        EXPECT_TRUE(l.Itens.Procurados.empty());
    }
}


// ---------------------------------------------------------------- the file frame

const std::vector<const TLeiauteRetornoCnab240 &(*)()> &TodosOsLeitores()
{
    // A new reader has to be added here to be covered by the frame tests and by the test of keys
    // told ahead. The list is built on the first call and shared afterwards.
    static const std::vector<const TLeiauteRetornoCnab240 &(*)()> leitores = {
        LeiauteRetornoBrasil, LeiauteRetornoCNAB240, LeiauteRetornoBradescoCNAB240, LeiauteRetornoReal,
        LeiauteRetornoItau,   LeiauteRetornoSantander, LeiauteRetornoHSBC};
    return leitores;
}

// A whole file every reader accepts: its header carries a kind of file at 181.
QStringList ArquivoInteiro()
{
    // The refusal cases cut and patch this file by index: 0 file header, 1 lot header, 2 and 3
    // details, 4 lot trailer, 5 file trailer. The line number in a message is the index plus one.
    // Adding or moving a record changes nearly all of those cases.
    return ComContagens({Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("0")}, {181, QStringLiteral("0")}}),
                         HeaderLote(), SegmentoA(QStringLiteral("501")), SegmentoA(QStringLiteral("502")),
                         TrailerLote(), Trailer()});
}

TEST(RetornoCnab240, EveryReaderReadsAWholeFileWithCrLfOrLfLineEnds)
{
    for (auto leiaute : TodosOsLeitores()) {
        SCOPED_TRACE(leiaute().Nome.toStdString());
        // The same content must give the same rows with either line end. A CR left on the record
        // would make it 241 positions long and have the file refused.
        for (const char *fim : {"\r\n", "\n"}) {
            Leitura l;
            Le(leiaute(), SplitBankLines(BytesDoArquivo(ArquivoInteiro(), fim)), l);
            EXPECT_EQ(Resumo(l.Linhas), QStringLiteral("1:OK 2:OK")) << (fim[0] == '\r' ? "CR LF" : "LF");
        }
    }
}

// The frame is checked before any layout does its work, so the readers must agree on the exact
// message and leave no row, lookup or state. Each case breaks one thing and keeps the rest of the
// file valid up to that point, since the first fault found decides the message.
TEST(RetornoCnab240, EveryReaderRefusesAFileThatDoesNotHoldTogetherAndKeepsNothing)
{
    const QStringList inteiro = ArquivoInteiro();
    auto com = [&](qsizetype indice, const QString &linha) { return ComLinha(inteiro, indice, linha); };
    // Writes over part of a line, so the record keeps its length. The index starts at 0 but the
    // position starts at 1, as in the messages.
    auto trocado = [&](qsizetype indice, int posicao, const QString &texto) {
        return ComTrecho(inteiro, indice, posicao, texto);
    };
    QByteArray aleatorios(4096, Qt::Uninitialized);
    QRandomGenerator(30122026).fillRange(reinterpret_cast<quint32 *>(aleatorios.data()), aleatorios.size() / 4);
    QByteArray cortado = BytesDoArquivo(inteiro, "\r\n");
    cortado.truncate(3 * 242 + 120);

    const QString prefixo = QStringLiteral("Arquivo de retorno recusado, linha ");
    const QString header = QStringLiteral(
        ": não é o header de arquivo CNAB 240 (registro de 240 posições com o tipo de registro 0 na posição 8).");
    struct Caso {
        const char *Nome;
        QStringList Linhas;
        QString Erro;
    };
    // ComContagens appears only where records were added or removed and the counts must be right,
    // so that the missing header or trailer is what gets reported. The count cases leave it out
    // because it would undo them. The right figures are 4 records in the lot, both its header and
    // trailer included, and 1 lot and 6 records in the file. Twelve blanks at 18 clear both file
    // counts, and the lots are reported first.
    const std::vector<Caso> casos = {
        {"empty file", {}, prefixo + QStringLiteral("1: o arquivo está vazio; falta o header de arquivo CNAB 240.")},
        {"random bytes", SplitBankLines(aleatorios), prefixo + QStringLiteral("1") + header},
        {"a file cut after its first detail", inteiro.mid(0, 3),
         prefixo + QStringLiteral("3: falta o trailer de arquivo: o arquivo termina neste registro.")},
        {"a file cut inside a record", SplitBankLines(cortado),
         prefixo + QStringLiteral("4: o registro tem 120 posições; o leiaute CNAB 240 tem 240.")},
        {"a record of 239 positions", com(2, inteiro.at(2).left(239)),
         prefixo + QStringLiteral("3: o registro tem 239 posições; o leiaute CNAB 240 tem 240.")},
        {"a record of 241 positions", com(3, inteiro.at(3) + QLatin1Char(' ')),
         prefixo + QStringLiteral("4: o registro tem 241 posições; o leiaute CNAB 240 tem 240.")},
        {"a NUL in the supplier's name", trocado(2, 50, QString(QChar(0))),
         prefixo + QStringLiteral("3: caractere de controle (código 0) na posição 50 do registro.")},
        {"a tab in a record", trocado(3, 100, QStringLiteral("\t")),
         prefixo + QStringLiteral("4: caractere de controle (código 9) na posição 100 do registro.")},
        {"a DEL in a trailer", trocado(5, 200, QString(QChar(0x7F))),
         prefixo + QStringLiteral("6: caractere de controle (código 127) na posição 200 do registro.")},
        {"no file header", ComContagens(inteiro.mid(1)), prefixo + QStringLiteral("1") + header},
        {"a header of another width", com(0, inteiro.at(0).leftJustified(500)), prefixo + QStringLiteral("1") + header},
        {"a second file header", ComContagens(inteiro.mid(0, 1) + inteiro),
         prefixo + QStringLiteral("2: um segundo header de arquivo.")},
        {"no file trailer", inteiro.mid(0, 5),
         prefixo + QStringLiteral("5: falta o trailer de arquivo: o arquivo termina neste registro.")},
        {"a record after the file trailer", inteiro + inteiro.mid(2, 1),
         prefixo + QStringLiteral("6: trailer de arquivo antes do fim do arquivo, que segue até a linha 7.")},
        {"a lot without its trailer", ComContagens(inteiro.mid(0, 4) + inteiro.mid(1, 3) + inteiro.mid(4)),
         prefixo + QStringLiteral("5: header de lote antes do trailer do lote aberto na linha 2.")},
        {"a file trailer over an open lot", ComContagens(inteiro.mid(0, 4) + inteiro.mid(5)),
         prefixo + QStringLiteral("5: trailer de arquivo com o lote da linha 2 sem trailer de lote.")},
        {"a lot trailer without its header", ComContagens(inteiro.mid(0, 1) + inteiro.mid(2)),
         prefixo + QStringLiteral("4: trailer de lote sem o header do lote.")},
        {"a lot trailer counting a record more", trocado(4, 18, QStringLiteral("000005")),
         prefixo + QStringLiteral("5: o trailer de lote indica '000005' registros no lote (posições 18-23), mas foram lidos 4.")},
        {"a file trailer counting two lots", trocado(5, 18, QStringLiteral("000002")),
         prefixo + QStringLiteral("6: o trailer de arquivo indica '000002' lotes (posições 18-23), mas foram lidos 1.")},
        {"a file trailer counting a record less", trocado(5, 24, QStringLiteral("000005")),
         prefixo + QStringLiteral("6: o trailer de arquivo indica '000005' registros (posições 24-29), mas foram lidos 6.")},
        {"a file trailer without counts", trocado(5, 18, QString(12, QLatin1Char(' '))),
         prefixo + QStringLiteral("6: o trailer de arquivo indica '      ' lotes (posições 18-23), mas foram lidos 1.")},
    };
    for (auto leiaute : TodosOsLeitores()) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(leiaute().Nome.toStdString() + ": " + c.Nome);
            Leitura l;
            try {
                Le(leiaute(), c.Linhas, l);
                ADD_FAILURE() << "no refusal";
            } catch (const EConvertError &e) {
                EXPECT_EQ(e.Message(), c.Erro);
            }
            EXPECT_TRUE(l.Linhas.empty());
            EXPECT_TRUE(l.Itens.Procurados.empty());
            // Even the caption must be unset. LeiauteRetornoHSBC gets the kind of file from the
            // header, so this shows that the header is not interpreted before the whole frame has
            // been accepted.
            EXPECT_EQ(Estado(l.Estado), QStringLiteral("legenda=- tipo=- processa=-"));
        }
    }
}

} // namespace

// ---------------------------------------------------------------- keys told ahead

TEST(RetornoCnab240, EachBlockTellsAheadTheKeysItsRecordsLookUp)
{
    // Two lots (the second a transfer lot where HSBC has them), keys every
    // reader converts, keys some readers refuse, J-52 records (examined by
    // some readers), segments no reader examines, and a key that repeats.
    QStringList detalhes;
    // It has no document, and no reader may look it up. One follows each A record, so records
    // without a key fall between those with one at every block size.
    const QString segmentoB = Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("B")}});
    for (const char *lote : {"20", "50"}) {
        detalhes << HeaderLote(lote, "01");
        for (int i = 1; i <= 6; ++i) {
            // The keys are 201 to 206 in the first lot and 501 to 506 in the second, so a key told
            // for the wrong lot shows up.
            detalhes << SegmentoA(QStringLiteral("%1%2").arg(lote).arg(i)) << segmentoB;
            // At i = 3 and 6 come a J-52 record with key 777 and the key "D-3" or "D-6", which the
            // reference reduces to digits and LeiauteRetornoReal refuses. Keys told ahead have to
            // follow these same rules for each layout.
            if (i % 3 == 0) detalhes << SegmentoJ52(QStringLiteral("777")) << SegmentoA(QStringLiteral("D-%1").arg(i));
        }
        // Key 201 was already used by the first A record, so it must be told and looked up again.
        // In the second lot the same key comes back as a transfer for LeiauteRetornoHSBC.
        detalhes << SegmentoJ(QStringLiteral("201"), "00") << TrailerLote();
    }
    const QStringList linhas = ComContagens(
        QStringList{Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("0")}, {181, QStringLiteral("0")}})} +
        detalhes + QStringList{Trailer()});

    for (auto leiaute : TodosOsLeitores()) {
        // The plain reading comes first and sets the standard: the keys looked up, the rows and
        // the state that each block size below must reproduce.
        SCOPED_TRACE(leiaute().Nome.toStdString());
        Leitura semAntecipar;
        semAntecipar.Itens.Ausentes = {777};   // a J-52 record has no amounts to read
        Le(leiaute(), linhas, semAntecipar);
        // If nothing had been looked up, the comparisons of keys below would be between empty
        // lists and prove nothing.
        ASSERT_FALSE(semAntecipar.Itens.Procurados.empty());
        QStringList esperado;
        for (const TLinhaRetorno &r : semAntecipar.Linhas) esperado << Descreve(r);

        // Each size also with the lines handed over, let go as they are read.
        for (const auto [porBloco, entregues] : {std::pair{1, false}, {2, false}, {3, false}, {7, false},
                                                 {1000, false}, {1, true}, {7, true}, {1000, true}}) {
            SCOPED_TRACE(porBloco);
            SCOPED_TRACE(entregues);
            ItensFalsos itens;
            itens.Ausentes = semAntecipar.Itens.Ausentes;
            std::vector<std::pair<std::int64_t, bool>> anunciados;
            // Holds only the block told last. The lookup checks against it, so a key told in an
            // earlier block or too late does not count.
            std::vector<TChaveRetorno> bloco;
            int blocos = 0;
            QStringList obtido;
            // The checking lookup below passes each call on to this one, so itens still records
            // the keys and answers as in the plain reading.
            const TLocalizaItemRetorno falso = itens.Localiza();
            TLeituraRetornoCnab240 leitura(
                leiaute(),
                [&](std::int64_t chave, bool transferencia) {
                    EXPECT_TRUE(std::any_of(bloco.begin(), bloco.end(), [&](const TChaveRetorno &c) {
                        return c.Chave == chave && c.Transferencia == transferencia;
                    })) << "key " << chave << " not told in its block";
                    return falso(chave, transferencia);
                },
                [&](const TLinhaRetorno &r) { obtido << Descreve(r); });
            // Set before Processa, since the first block has to be told before the first lookup.
            leitura.Antecipa(
                [&](const std::vector<TChaveRetorno> &chaves) {
                    // A block may hold fewer keys than its size, because some records have no key,
                    // but never more.
                    EXPECT_LE(chaves.size(), size_t(porBloco));
                    ++blocos;
                    bloco = chaves;
                    for (const TChaveRetorno &c : chaves) anunciados.emplace_back(c.Chave, c.Transferencia);
                },
                porBloco);
            // Each pass gets its own list. Emptying its lines does not touch `linhas`, which the
            // following passes and readers still need; QStringList copies are shared only until
            // one of them is changed.
            QStringList entrega = linhas;
            if (entregues) {
                leitura.Processa(std::move(entrega));
                // Only the file's header and what follows the last record remain.
                EXPECT_GE(entrega.count(QString()), entrega.size() - 3);
            } else {
                leitura.Processa(linhas);
            }
            // Equality of the lists asks for more than the check at each lookup: no key told
            // without being used, the same order, and repeats such as 201 told each time.
            EXPECT_EQ(anunciados, semAntecipar.Itens.Procurados);
            EXPECT_EQ(itens.Procurados, semAntecipar.Itens.Procurados);
            EXPECT_EQ(obtido, esperado);
            EXPECT_EQ(Estado(leitura.Estado()), Estado(semAntecipar.Estado));
            if (porBloco == 1000) {
                // The whole file fits into a block of 1000, so the keys of both lots must be told
                // in one call; a change of lot may not start a new block.
                EXPECT_EQ(blocos, 1);
            }
        }
    }
}
