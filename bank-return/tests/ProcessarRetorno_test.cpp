// The CNAB 240 processors against the real database and the host's return
// form: the list filled from a file, items already returned, transfer lots,
// a refused remittance file, a missing file, a conversion error in the middle
// of a file and a database error that must reach the user.

#include "bank-return/ProcessarRetorno.h"
#include "bank-return/tests/FormularioRetorno.h"
#include "bank-return/tests/RetornoFixture.h"

#include "host/forms/U_Processar_Retorno.h"
#include "platform/rtl/BankFile.h"
#include "remittance/Cnab240.h"
#include "remittance/tests/FixtureRemessa.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/db/StatementLog.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace retornotest;
using korvatest::FormDriver;

namespace {

// Position 8 holds the record type in these builders: 0 file header, 1 lot header, 3 detail, 5 lot
// trailer, 9 file trailer.
QString Header(const char *banco = "001") { return Linha({{1, QLatin1String(banco)}, {8, QStringLiteral("0")}}); }
// The service at position 10 matters to the HSBC processor: "50" makes the lot's details match
// transfers, "20" payable items.
QString HeaderLote(const char *servico = "20", const char *forma = "01")
{
    return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("1")}, {10, QLatin1String(servico)},
                  {12, QLatin1String(forma)}});
}
// Carries no counts of its own; Arquivo passes the lines through ComContagens, which puts them in.
QString Trailer(const char *tipo = "9") { return Linha({{1, QStringLiteral("001")}, {8, QLatin1String(tipo)}}); }

// The key may be given as "D501" or plain "501": both find item 501. The amount is taken as text
// so that a test can spoil it, as with "0000000001234X5".
QString A(const char *documento, const char *codigo = "00", const QString &valor = Zeros(15, 12345))
{
    // The same amount goes to position 120 (document) and 163 (payment), whereas the dates differ
    // by a day, 17 at position 94 and 18 at 155, so a mix-up of due and payment date would show.
    return Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("3")}, {14, QStringLiteral("A")},
                  {21, QStringLiteral("341")}, {24, QStringLiteral("01234")}, {29, QStringLiteral("5")},
                  {30, QStringLiteral("000000012345")}, {42, QStringLiteral("6")},
                  {44, QStringLiteral("ACOUGUE SAO JORGE LTDA")}, {74, QLatin1String(documento)},
                  {94, QStringLiteral("17122026")}, {120, valor}, {155, QStringLiteral("18122026")}, {163, valor},
                  {231, QLatin1String(codigo)}});
}

class ProcessarRetorno : public FormularioRetorno {
protected:
    // Items 502 and 89 hold 'O', already returned, and must be skipped. Item 602 has neither title
    // nor modality, which gives empty fields in the list rather than no row. The replica role lets
    // the rows in without the parents their foreign keys ask for, and origin restores the normal
    // checks.
    static void SetUpTestSuite()
    {
        // The item tables carry more than the readers need; the rows here only
        // fill what the readers read.
        korvatest::AdminExec(
            FormularioRetorno::ItensSoComChave() + QStringLiteral(
            "SET session_replication_role = replica;"
            "INSERT INTO korva_fin.item_pagamento_eletronico "
            "  (sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
            "  (501, 9001, 7001, NULL), (502, 9002, 7002, 'O'), (503, 9003, 7003, 'N'), (504, 9004, 7004, NULL),"
            "  (601, 9601, 8601, NULL), (602, NULL, NULL, NULL), (603, 9603, 8603, NULL);"
            "INSERT INTO korva_fin.item_pagamento_transferencia (id_item_pagamento_transf, retorno) VALUES "
            "  (88, NULL), (89, 'O');"
            "SET session_replication_role = origin;"));
    }

    // The file as the bank sends it, its trailers counting what they close.
    void Arquivo(const QStringList &linhas, const char *fimDeLinha = "\r\n")
    {
        // A new name for each call, so a test with several files does not overwrite one it has
        // already used.
        const QString nome = m_dir.filePath(QStringLiteral("retorno%1.ret").arg(++m_arquivos));
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope at the end of the helper, so a processor
        // started afterwards reads it complete.
        for (const QString &l : ComContagens(linhas)) f.write(l.toLatin1() + fimDeLinha);
        m_form->Edit2->SetText(nome);
    }

    // The list as "ID:SITUACAO:NUMERO_TITULO:ID_TITULO_PAGAR_MODALIDADE" rows.
    QString Lista()
    {
        TQuery &q = *m_form->Q_Retorno;
        // The position is saved and restored so that a test can read the list first and still
        // check on which row the run left the user.
        const TBookmark atual = q.GetBookmark();
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas << QStringLiteral("%1:%2:%3:%4")
                          .arg(q.FieldByName(u"ID")->AsString(), q.FieldByName(u"SITUACAO")->AsString(),
                               q.FieldByName(u"NUMERO_TITULO")->AsString(),
                               q.FieldByName(u"ID_TITULO_PAGAR_MODALIDADE")->AsString());
        // With an empty list there is no row to go back to.
        if (!atual.IsNull()) q.GotoBookmark(atual);
        return linhas.join(QLatin1Char(' '));
    }
};

TEST_F(ProcessarRetorno, FillsTheListWithTheMatchedRecordsOnly)
{
    // Five details, three rows: 502 was returned before and 999 has no item. Both still count, so
    // the rows keep IDs 1, 3 and 5, the place of each record in the file.
    Arquivo({Header(), HeaderLote(), A("D501"), A("D502"), A("D503", "XX"), A("D999"), A("D504", "BD"),
             Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoBrasil(Variavel(), nullptr);

    TQuery &q = *Form()->Q_Retorno;
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:9001:7001 3:REJEITADO:9003:7003 5:OK:9004:7004"));
    // Lista puts the cursor back where it was, so this checks the run itself, which ends on the
    // first row.
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName(u"FORNECEDOR")->AsString(), QStringLiteral("ACOUGUE SAO JORGE LTDA"));
    EXPECT_EQ(q.FieldByName(u"CAMPO_TOTAL")->AsString(), QStringLiteral("341/01234-5/12345-6"));
    EXPECT_EQ(q.FieldByName(u"NUMERO_PAGAMENTO")->AsString(), QStringLiteral("501"));
    // The 15 digits count cents: 000000000012345 is 123,45.
    EXPECT_EQ(q.FieldByName(u"VALOR_PAGAMENTO")->AsCurrency(), Currency::FromCents(12345));
    EXPECT_EQ(q.FieldByName(u"CONTA_CORRENTE")->AsLargeInt(), 12345);
    EXPECT_EQ(q.FieldByName(u"CODIGO_BANCO")->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(u"DATA_PAGAMENTO")->AsDateTime(), EncodeDate(2026, 12, 18));
    EXPECT_EQ(q.FieldByName(u"DATA_VENCIMENTO")->AsDateTime(), EncodeDate(2026, 12, 17));
    // IR1 takes the first occurrence code; the record has no second one, so IR2 is null and not an
    // empty text.
    EXPECT_EQ(q.FieldByName(u"IR1")->AsString(), QStringLiteral("00"));
    EXPECT_TRUE(q.FieldByName(u"IR2")->IsNull());
    q.Last();
    // Record 504 came with "BD", a scheduling: it is OK but not marked for processing.
    EXPECT_EQ(q.FieldByName(u"AGENDAMENTO")->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(u"PROCESSAR")->AsInteger(), 0);

    EXPECT_EQ(Form()->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_EQ(Form()->Tipo_Retorno, 0);
    EXPECT_TRUE(Form()->b_processa->Enabled());
    // The list stays in the host's cache; the run wrote nothing.
    EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(ProcessarRetorno, ASecondRunListsOnlyTheSecondFile)
{
    Arquivo({Header(), HeaderLote(), A("501"), Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoCNAB240(Variavel(), nullptr);
    // Item 503 holds 'N' from the setup and is listed like one with no return at all. The IDs
    // start again at 1 with each file.
    Arquivo({Header(), HeaderLote(), A("503", "BD"), A("504"), Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoCNAB240(Variavel(), nullptr);
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:9003:7003 2:OK:9004:7004"));
}

TEST_F(ProcessarRetorno, HsbcTransferLotsMatchTransferItems)
{
    // HSBC records split the amount: eleven digits at 122 and the cents at 133, so 00000001234 and
    // 56 make 1234,56.
    const auto hsbcA = [](const char *chave) {
        return Linha({{1, QStringLiteral("399")}, {8, QStringLiteral("3")}, {14, QStringLiteral("A")},
                      {21, QStringLiteral("341")}, {74, QLatin1String(chave)}, {94, QStringLiteral("17122026")},
                      {122, QStringLiteral("00000001234")}, {133, QStringLiteral("56")}, {231, QStringLiteral("00")}});
    };
    Arquivo({Linha({{8, QStringLiteral("0")}, {181, QStringLiteral("0")}}), HeaderLote("50"), hsbcA("88"), hsbcA("89"),
             Trailer("5"), HeaderLote("20"), hsbcA("501"), Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoHSBC(Variavel(), nullptr);
    // The transfer shows its own key, 88, in the title column and has no modality. Transfer 89 was
    // already returned, and the lot of service 20 goes back to payable items.
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:88: 3:OK:9001:7001"));
    TQuery &q = *Form()->Q_Retorno;
    // The list still stands on its first row, the transfer, because Lista restores the position.
    EXPECT_EQ(q.FieldByName(u"TIPO")->AsString(), QStringLiteral("T"));
    EXPECT_EQ(q.FieldByName(u"VALOR_DOCUMENTO")->AsCurrency(), Currency::FromCents(123456));
    EXPECT_EQ(Form()->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
}

TEST_F(ProcessarRetorno, SantanderRefusesARemittanceFile)
{
    Form()->Label8->SetCaption(QStringLiteral("antes"));
    // An accepted file comes first, so that there is a row for the refusal to remove.
    Arquivo({Header(), HeaderLote(), A("501"), Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoSantander(Variavel(), nullptr);
    ASSERT_EQ(Lista(), QStringLiteral("1:OK:9001:7001"));

    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), mrOk);
    // The "1" at position 143 of the file header marks a remittance for Santander; the rest of the
    // file would match item 501.
    Arquivo({Linha({{8, QStringLiteral("0")}, {143, QStringLiteral("1")}}), HeaderLote(), A("501"), Trailer("5"),
             Trailer()});
    // Switched off by hand so that the last check can show that a refused file does not enable it.
    Form()->b_processa->SetEnabled(false);
    korvaretorno::ProcessarRetornoSantander(Variavel(), nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(Lista(), QString());
    EXPECT_EQ(Form()->Tipo_Retorno, 1);
    EXPECT_EQ(Form()->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_FALSE(Form()->b_processa->Enabled());
}

TEST_F(ProcessarRetorno, AMissingFileEndsTheRunWithTheListEmptied)
{
    Arquivo({Header(), HeaderLote(), A("501"), Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoItau(Variavel(), nullptr);
    // Without this row the empty list at the end would prove nothing.
    ASSERT_EQ(Lista(), QStringLiteral("1:OK:9001:7001"));
    Form()->Edit2->SetText(m_dir.filePath(QStringLiteral("nao_existe.ret")));
    EXPECT_THROW(korvaretorno::ProcessarRetornoItau(Variavel(), nullptr), EInOutError);
    // No row of the earlier file may remain, or the user could process it believing it came from
    // the file just named.
    EXPECT_EQ(Lista(), QString());
}

TEST_F(ProcessarRetorno, AConversionErrorKeepsTheRowsPostedBefore)
{
    // The bad amount sits in the second detail, so one row is posted before the error, and record
    // 504 after it is not reached.
    Arquivo({Header(), HeaderLote(), A("501"), A("503", "00", QStringLiteral("0000000001234X5")), A("504"), Trailer("5"),
             Trailer()});
    // Caught by hand because the text counts too: it must quote the value and name the field.
    try {
        korvaretorno::ProcessarRetornoBradescoCNAB240(Variavel(), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        // The spoiled text stands at both amount positions, and the message names the document
        // amount, so that one is converted first.
        EXPECT_EQ(e.Message(), QStringLiteral("'0000000001234X5' não é um valor válido para VALOR_DOCUMENTO"));
    }
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:9001:7001"));
    EXPECT_EQ(Form()->Tipo_Retorno, 0);
}

namespace {
// Counts what a grid bound to the list is told to reload.
struct ContaRecargas : TDataLink {
    // Set back to zero between runs, so that each run is counted alone.
    int recargas = 0;
    void DataSetChanged() override { ++recargas; }
};
} // namespace

TEST_F(ProcessarRetorno, TheBoundGridReloadsOnceWhateverTheNumberOfRows)
{
    ContaRecargas grade;
    // Bound to the form's own data source, the counter receives the notices that a grid there
    // would.
    grade.SetDataSource(Form()->DS_Retorno.get());
    Arquivo({Header(), HeaderLote(), A("501"), Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoBrasil(Variavel(), nullptr);
    // The one-row run is the measure, not a fixed number: a run may notify more than once, but not
    // more often for five rows than for one.
    const int umaLinha = grade.recargas;
    grade.recargas = 0;
    Arquivo({Header(), HeaderLote(), A("501"), A("503"), A("504"), A("601"), A("603"), Trailer("5"), Trailer()});
    korvaretorno::ProcessarRetornoBrasil(Variavel(), nullptr);
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:9001:7001 2:OK:9003:7003 3:OK:9004:7004 4:OK:9601:8601 5:OK:9603:8603"));
    EXPECT_EQ(grade.recargas, umaLinha);
    // If the controls stayed disabled, bound grids would show nothing new after the run.
    EXPECT_FALSE(Form()->Q_Retorno->ControlsDisabled());

    // A run that ends in an error still gives the grid back its updates.
    Arquivo({Header(), HeaderLote(), A("501"), A("503", "00", QStringLiteral("0000000001234X5")), Trailer("5"),
             Trailer()});
    EXPECT_THROW(korvaretorno::ProcessarRetornoBrasil(Variavel(), nullptr), EConvertError);
    // The run must enable the controls again on the way out of an exception as well.
    EXPECT_FALSE(Form()->Q_Retorno->ControlsDisabled());
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:9001:7001"));
}

TEST_F(ProcessarRetorno, ADatabaseErrorReachesTheUserInsteadOfNothingMatched)
{
    Arquivo({Header(), HeaderLote(), A("501"), Trailer("5"), Trailer()});
    // With the table renamed the lookup fails in the database. Taken for "no match", that would
    // leave an empty list and no sign of trouble.
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.item_pagamento_eletronico RENAME TO item_pagamento_fora"));
    EXPECT_THROW(korvaretorno::ProcessarRetornoReal(Variavel(), nullptr), EDatabaseError);
    // The suite's tests share the table, so it must be back before the next one; EXPECT_THROW lets
    // the test get here even when it fails.
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva_fin.item_pagamento_fora RENAME TO item_pagamento_eletronico"));
    korvaretorno::ProcessarRetornoReal(Variavel(), nullptr);
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:9001:7001"));
}

// A long file is matched block by block, one statement per block of records,
// and each record gets what its own lookup finds: the same list as when every
// record is looked up alone, which is also what a run falls back to when a
// block's statement fails; when the lookup itself fails the user hears of it.
TEST_F(ProcessarRetorno, ALongFileIsMatchedBlockByBlockAsRecordByRecord)
{
    // The keys cover an open item, one already returned (502), one not in the table (999), one
    // without title (602), one that is not a number (ABC), and 501 twice, so that a repeated key
    // in a block must give a row each time.
    const char *chaves[] = {"501", "502", "503", "999", "504", "601", "602", "603", "ABC", "501"};
    const QStringList situacoes = {QStringLiteral("OK"), QStringLiteral("REJEITADO")};
    QStringList linhas{Header(), HeaderLote()};
    QStringList esperado;
    // What the table answers for each key as title and modality; a key not listed here must give
    // no row. For 602 both are null, hence the lone colon.
    const std::map<QString, QString> itens = {{QStringLiteral("501"), QStringLiteral("9001:7001")},
                                              {QStringLiteral("503"), QStringLiteral("9003:7003")},
                                              {QStringLiteral("504"), QStringLiteral("9004:7004")},
                                              {QStringLiteral("601"), QStringLiteral("9601:8601")},
                                              {QStringLiteral("602"), QStringLiteral(":")},
                                              {QStringLiteral("603"), QStringLiteral("9603:8603")}};
    constexpr int registros = 2500;
    for (int i = 0; i < registros; ++i) {
        const QString chave = QLatin1String(chaves[i % 10]);
        // The ten keys and the seven-step verdict share no factor, so every key meets both codes.
        // Record 1 is key 501 with "XX" and gives "1:REJEITADO:9001:7001"; record 8 is 603 and is
        // rejected too.
        const bool aceito = i % 7 != 0;
        linhas << A(chaves[i % 10], aceito ? "00" : "XX");
        if (const auto item = itens.find(chave); item != itens.end())
            esperado << QStringLiteral("%1:%2:%3").arg(i + 1).arg(situacoes[aceito ? 0 : 1], item->second);
    }
    linhas << Trailer("5") << Trailer();
    Arquivo(linhas);

    // Cleared just before the run, so that statements of the setup or of other tests are not
    // counted.
    StatementLog::Clear();
    korvaretorno::ProcessarRetornoCNAB240(Variavel(), nullptr);
    EXPECT_EQ(Lista(), esperado.join(QLatin1Char(' ')));
    // Three statements serve all 2500 records; changing the block size may change this number.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("/*PRG #8027*/")), 3);

    // Each block's statement fails: every record is looked up alone.
    TLeiauteRetornoCnab240 semBloco = LeiauteRetornoCNAB240();
    // The table does not exist but the tag is kept, so the failed block statements are still
    // counted below.
    semBloco.SqlItemBloco = QStringList{QStringLiteral("select /*PRG #8027*/ chave from korva_fin.nao_existe "
                                                       "where chave = any(cast(:sequencial as numeric[]))")};
    StatementLog::Clear();
    // The processor takes the address of a form pointer, so a local variable is needed.
    TF_Processar_Retorno *form = Form();
    korvaretorno::ProcessaRetornoCnab240(&form, semBloco);
    EXPECT_EQ(Lista(), esperado.join(QLatin1Char(' ')));
    EXPECT_EQ(StatementLog::Count(QStringLiteral("korva_fin.nao_existe")), 3);
    // 3 failed block statements plus 2250 single lookups make 2253: the 250 records with key ABC,
    // which is no number, are not looked up.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("/*PRG #8027*/")), 3 + registros - registros / 10);

    // And when a record's own lookup fails too, the run stops with the error.
    TLeiauteRetornoCnab240 semTabela = semBloco;
    // Copied from semBloco, so the block statement fails first and the single lookup after it.
    semTabela.SqlItem = QStringList{QStringLiteral("select 1, 2, 3 from korva_fin.nao_existe where chave = :sequencial")};
    EXPECT_THROW(korvaretorno::ProcessaRetornoCnab240(&form, semTabela), EDatabaseError);
    // The very first record already fails, so nothing was posted before the error.
    EXPECT_EQ(Lista(), QString());
}

TEST_F(ProcessarRetorno, TenMegabytesOfRandomBytesAreRefusedWithTheListEmpty)
{
    QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated. The size is a
    // multiple of 4, and the 32-bit words therefore fill the array completely, which matters as it
    // starts uninitialized.
    QRandomGenerator(17122026).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    const QString nome = m_dir.filePath(QStringLiteral("aleatorio.ret"));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closed here because f lives until the end of the test, and bytes still in its buffer would
    // be missing when the processor reads the file.
    f.close();
    Form()->Edit2->SetText(nome);
    EXPECT_THROW(korvaretorno::ProcessarRetornoCNAB240(Variavel(), nullptr), EConvertError);
    EXPECT_EQ(Lista(), QString());
}

// Every processor refuses a file that does not hold together, naming the
// line, and the list keeps nothing of it, not even what an earlier file left.
TEST_F(ProcessarRetorno, EveryProcessorRefusesATornFileAndKeepsNothingOfIt)
{
    using Processador = void (*)(TF_Processar_Retorno **, void *);
    // All seven share one signature, so the same three files can be put through each of them.
    const std::pair<const char *, Processador> processadores[] = {
        {"Brasil", korvaretorno::ProcessarRetornoBrasil},
        {"CNAB240", korvaretorno::ProcessarRetornoCNAB240},
        {"BradescoCNAB240", korvaretorno::ProcessarRetornoBradescoCNAB240},
        {"Real", korvaretorno::ProcessarRetornoReal},
        {"Itau", korvaretorno::ProcessarRetornoItau},
        {"Santander", korvaretorno::ProcessarRetornoSantander},
        {"HSBC", korvaretorno::ProcessarRetornoHSBC},
    };
    // One header for all seven; it also sets the 0 at position 181, as the HSBC test does.
    const QString header = Linha({{1, QStringLiteral("001")}, {8, QStringLiteral("0")}, {181, QStringLiteral("0")}});
    for (const auto &[nome, processa] : processadores) {
        SCOPED_TRACE(nome);
        // A whole file, with LF line ends, fills the list.
        Arquivo({header, HeaderLote(), A("501"), Trailer("5"), Trailer()}, "\n");
        processa(Variavel(), nullptr);
        // Stops the test if the whole file is not accepted, since the refusals below would then
        // mean nothing.
        ASSERT_EQ(Lista(), QStringLiteral("1:OK:9001:7001"));

        // The same file cut after its first detail.
        const QString cortado = m_dir.filePath(QStringLiteral("cortado.ret"));
        QFile::remove(cortado);
        QFile f(cortado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written directly and not through Arquivo, as there is no trailer whose counts could be
        // filled in.
        for (const QString &l : {header, HeaderLote(), A("501")}) f.write(l.toLatin1() + "\r\n");
        f.close();
        Form()->Edit2->SetText(cortado);
        try {
            processa(Variavel(), nullptr);
            ADD_FAILURE() << "no refusal";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Arquivo de retorno recusado, linha 3: falta o trailer de arquivo: "
                                                  "o arquivo termina neste registro."));
        }
        EXPECT_EQ(Lista(), QString());

        // A NUL in the supplier's name of an otherwise whole file.
        QString comNul = A("501");
        // Index 49 is position 50, the seventh letter of the name that starts at 44. Header,
        // trailers and counts are right, so the NUL alone must cause the refusal.
        comNul[49] = QChar(0);
        Arquivo({header, HeaderLote(), comNul, Trailer("5"), Trailer()});
        EXPECT_THROW(processa(Variavel(), nullptr), EConvertError);
        EXPECT_EQ(Lista(), QString());
    }
}

// A batch written by the generic CNAB 240 generator comes back from the bank
// with an occurrence code per item and the effective payment filled in; every
// item is matched to its payment with its verdict.
TEST_F(ProcessarRetorno, RoundTripWithTheGenericCnab240Generator)
{
    TRemessa remessa = remessatest::RemessaBase("237", "CNAB 240");
    TItemRemessa credito = remessatest::TituloCredito();
    // The keys 601 to 603 tie the generated items to the rows of the setup.
    credito.SEQUENCIAL_ITEM_PAGAMENTO = 601;
    TItemRemessa transferencia = remessatest::Transferencia();
    transferencia.SEQUENCIAL_ITEM_PAGAMENTO = 602;
    TItemRemessa boleto = remessatest::Boleto();
    boleto.SEQUENCIAL_ITEM_PAGAMENTO = 603;
    remessa.Lotes = {{QString(), QStringLiteral("01"), 1, 2}, {QString(), QStringLiteral("31"), 2, 2}};
    remessa.Itens = {credito, transferencia, boleto};
    remessatest::FechaTotal(remessa);
    QStringList rejeicoes;
    // The callback collects the generator's messages so that a rejected batch shows its reasons in
    // the failure below.
    const TArquivoGerado gerado = GeraArquivoCnab240(LeiauteCnab240Generico(), remessa,
                                                     [&](const QString &m, double, double) { rejeicoes << m; });
    ASSERT_FALSE(gerado.Rejeitado) << rejeicoes.join(QLatin1Char('\n')).toStdString();

    // The bank's answer: paid, scheduled, rejected.
    const std::map<QString, QString> codigos = {{QStringLiteral("D601"), QStringLiteral("00")},
                                                {QStringLiteral("T602"), QStringLiteral("BD")},
                                                {QStringLiteral("D603"), QStringLiteral("AB")}};
    const QString nome = m_dir.filePath(QStringLiteral("IDA_VOLTA.RET"));
    {
        // In a block of its own so that the writer is finished and gone before the processor opens
        // the file.
        TBankFileWriter retorno(nome);
        for (QString linha : gerado.Linhas) {
            // Only details are answered; headers, trailers and other segments go back as they were
            // sent. Positions count from 0 here, so 7 and 13 are columns 8 and 14.
            if (linha.mid(7, 1) == QLatin1String("3") && linha.mid(13, 1) == QLatin1String("A")) {
                linha.replace(154, 8, QStringLiteral("19122026"));
                // The bank reports the amount it was asked to pay, copied from column 120 to 163.
                // Each replacement is as long as what it replaces, or the columns after it would
                // move.
                linha.replace(162, 15, linha.mid(119, 15));
                linha.replace(230, 10, codigos.at(linha.mid(73, 20).trimmed()).leftJustified(10));
            } else if (linha.mid(7, 1) == QLatin1String("3") && linha.mid(13, 2) == QLatin1String("J0")) {
                // The boleto has its payment date at column 145 and its key at 183, not at 155 and
                // 74 as in segment A.
                linha.replace(144, 8, QStringLiteral("19122026"));
                linha.replace(230, 10, codigos.at(linha.mid(182, 20).trimmed()).leftJustified(10));
            }
            retorno.WriteLine(linha);
        }
        retorno.Finish();
    }
    Form()->Edit2->SetText(nome);
    korvaretorno::ProcessarRetornoCNAB240(Variavel(), nullptr);

    // Item 602 is matched although it has no title, so its row has two empty fields.
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:9601:8601 2:OK:: 3:REJEITADO:9603:8603"));
    TQuery &q = *Form()->Q_Retorno;
    EXPECT_EQ(q.FieldByName(u"NUMERO_PAGAMENTO")->AsString(), QStringLiteral("601"));
    EXPECT_EQ(q.FieldByName(u"VALOR_PAGAMENTO")->AsCurrency(), credito.VALOR_BRUTO);
    EXPECT_EQ(q.FieldByName(u"DATA_PAGAMENTO")->AsDateTime(), EncodeDate(2026, 12, 19));
    EXPECT_EQ(q.FieldByName(u"CODIGO_BANCO")->AsInteger(), 237);
    q.Next();
    // The transfer, answered with "BD", counts as scheduled.
    EXPECT_EQ(q.FieldByName(u"AGENDAMENTO")->AsInteger(), 1);
    q.Next();
    // The record does carry the date 19122026, but a rejected payment must not show one.
    EXPECT_TRUE(q.FieldByName(u"DATA_PAGAMENTO")->IsNull());
    EXPECT_EQ(q.FieldByName(u"IR1")->AsString(), QStringLiteral("AB"));
}

} // namespace
