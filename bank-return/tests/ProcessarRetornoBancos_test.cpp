// The PAG-FOR, Unibanco and Safra return processors against the real
// database and the host's return form: the list, the kind of file and the
// button, PAG-FOR's tracking codes, a refused remittance file and a database
// error that must reach the user.

#include "bank-return/ProcessarRetorno.h"
#include "bank-return/tests/FormularioRetorno.h"
#include "bank-return/tests/RetornoFixture.h"

#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace retornotest;
using korvatest::FormDriver;

namespace {

// The first letter of numero tells a payable title (D) from a transfer (T). With modality 30 the
// rest is a tracking code instead of an item number, as in "DRAST3904".
QString PagFor(const char *numero, const char *ocorrencias, const char *modalidade = "01")
{
    // Amounts are split into whole part and cents: "0000000001500" at 205 and "25" at 218 are read
    // as 1500,25. The account is split the same way and comes back joined as 341/01234-5/12345-67.
    return Linha({{1, QStringLiteral("1")}, {3, QStringLiteral("012345678000199")},
                  {18, QStringLiteral("FRIGORIFICO BOM CORTE LTDA")}, {96, QStringLiteral("341")},
                  {99, QStringLiteral("01234")}, {104, QStringLiteral("5")}, {105, QStringLiteral("0000000012345")},
                  {118, QStringLiteral("67")}, {120, QLatin1String(numero)}, {166, QStringLiteral("20261217")},
                  {195, QStringLiteral("00001500")}, {203, QStringLiteral("25")},
                  {205, QStringLiteral("0000000001500")}, {218, QStringLiteral("25")}, {250, QStringLiteral("01")},
                  {264, QLatin1String(modalidade)}, {266, QStringLiteral("20261218")},
                  {279, QLatin1String(ocorrencias)}, {416, QStringLiteral("NF 1234")}},
                 500);
}
// Position 68 chooses between scheduling ("1") and payment ("2") confirmation, and position 106
// tells a remittance ("0") from a return ("1").
QString HeaderPagFor(const char *tipo = "2", const char *direcao = "1")
{
    return Linha({{1, QStringLiteral("0")}, {68, QLatin1String(tipo)}, {106, QLatin1String(direcao)}}, 500);
}

// Here the direction stands at position 2: "1" is a remittance, which the processor refuses, and
// "2" a return.
QString HeaderSafra(const char *remessa = "2")
{
    return Linha({{1, QStringLiteral("0")}, {2, QLatin1String(remessa)}}, 400);
}

// A confirmacao of "52" is listed as OK, while "99" leaves the situation blank and the row
// unmarked for processing.
QString Unibanco(const char *numero, const char *confirmacao = "52")
{
    return Linha({{1, QStringLiteral("2")}, {44, QStringLiteral("0341")}, {48, QStringLiteral("0987")},
                  {52, QStringLiteral("0000054321")}, {65, QStringLiteral("3")}, {66, QStringLiteral("0000000150025")},
                  {79, QLatin1String(numero)}, {106, QStringLiteral("FRIGORIFICO BOM CORTE")},
                  {253, QStringLiteral("100324")}, {324, QStringLiteral("4")}, {325, QStringLiteral("5")},
                  {351, QStringLiteral("150324")}, {376, QLatin1String(confirmacao)}},
                 500);
}

// A "D" item carries its number at position 39. For a "T" item the tests put zeros there and the
// transfer's number at position 121.
QString Safra(const char *numero, const char *item = "D", const char *transferencia = "")
{
    return Linha({{1, QStringLiteral("1")}, {38, QLatin1String(item)}, {39, QLatin1String(numero)},
                  {80, QStringLiteral("NF 998")}, {108, QStringLiteral("L")}, {109, QStringLiteral("00")},
                  {121, QLatin1String(transferencia)}, {147, QStringLiteral("311224")},
                  {153, QStringLiteral("0000000150025")}, {218, QStringLiteral("0000000150025")},
                  {247, QStringLiteral("237")}, {250, QStringLiteral("0001234")}, {260, QStringLiteral("0000098765")},
                  {296, QStringLiteral("FRIGORIFICO BOM CORTE")}, {385, QStringLiteral("030125")}},
                 400);
}

class ProcessarRetornoBancos : public FormularioRetorno {
protected:
    // Runs once for the suite, so the tests share these rows and must not depend on changing them.
    static void SetUpTestSuite()
    {
        // The replica role keeps foreign key triggers from firing, so items can be inserted
        // without their parent rows; it is set back to origin at the end because the setting
        // belongs to the session. A retorno of 'O' marks an item already returned, which the
        // processors skip, while NULL and 'N' are still open. Modality 73906 has no item on
        // purpose, and 3910 exists both as an item of tipo 'T' and as a transfer.
        korvatest::AdminExec(
            FormularioRetorno::ItensSoComChave() + QStringLiteral(
            "SET session_replication_role = replica;"
            "INSERT INTO korva_fin.item_pagamento_eletronico "
            "  (sequencial_item_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, retorno) VALUES "
            "  (3901, 93901, 73901, NULL), (3902, 93902, 73902, 'O'), (3903, 93903, 73903, 'N'),"
            "  (3904, 93904, 73904, NULL), (3905, 93905, 73905, 'O') ON CONFLICT DO NOTHING;"
            "INSERT INTO korva_fin.item_pagamento_eletronico (sequencial_item_pagamento, tipo) VALUES (3910, 'T')"
            "  ON CONFLICT DO NOTHING;"
            "INSERT INTO korva_fin.item_pagamento_transferencia (id_item_pagamento_transf, retorno) VALUES "
            "  (3988, NULL), (3989, 'O'), (3910, NULL) ON CONFLICT DO NOTHING;"
            "INSERT INTO korva_fin.titulo_pagar_modalidade "
            "  (id_titulo_pagar_modalidade, sequencial_titulo_pagar, codigo_banco_modalidade, codigo_rastreamento) "
            "VALUES (73904, 93904, 237, 'RAST3904'), (73905, 93905, 237, 'RAST3905'), (73906, 93906, 237, 'RAST3906')"
            "  ON CONFLICT DO NOTHING;"
            "SET session_replication_role = origin;"));
    }

    // Must return void, since ASSERT_TRUE leaves the function with a plain return; a failure there
    // ends this helper but not the calling test.
    void Arquivo(const QStringList &linhas)
    {
        const QString nome = m_dir.filePath(QStringLiteral("retorno%1.ret").arg(++m_arquivos));
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 gives one byte per character, so an accented letter does not shift the positions
        // after it.
        for (const QString &l : linhas) f.write(l.toLatin1() + "\r\n");
        m_form->Edit2->SetText(nome);
    }

    // The list as "ID:SITUACAO:NUMERO_PAGAMENTO:NUMERO_TITULO:ID_TITULO_PAGAR_MODALIDADE:TIPO" rows.
    QString Lista()
    {
        TQuery &q = *m_form->Q_Retorno;
        QStringList linhas;
        // The walk leaves the list at its end, so a test has to call First() before it reads
        // fields of the first row.
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList c;
            for (const char16_t *campo : {u"ID", u"SITUACAO", u"NUMERO_PAGAMENTO", u"NUMERO_TITULO",
                                          u"ID_TITULO_PAGAR_MODALIDADE", u"TIPO"})
                c << q.FieldByName(campo)->AsString();
            linhas << c.join(QLatin1Char(':'));
        }
        return linhas.join(QLatin1Char(' '));
    }
};

TEST_F(ProcessarRetornoBancos, PagForFillsTheListAndMatchesModalityThirtyByItsTrackingCode)
{
    // The eight records get IDs 1 to 8 whether listed or not, which is why the list shows 1, 3, 5
    // and 7. Of the others, 3902, 3989 and 3905 hold 'O', and RAST3907 has no modality row.
    // RAST3906 is listed with payment number 0, as its modality has no item.
    Arquivo(ComTotaisPagFor({HeaderPagFor(), PagFor("D000000000003901", "BW"), PagFor("D000000000003902", "BW"),
                             PagFor("T000000000003988", "BW"), PagFor("T000000000003989", "BW"),
                             PagFor("DRAST3904", "BW", "30"), PagFor("DRAST3905", "BW", "30"),
                             PagFor("DRAST3906", "00", "30"), PagFor("DRAST3907", "BW", "30"), TrailerPagFor()}));
    korvaretorno::ProcessarRetornoBradesco(Variavel(), nullptr);
    // 3902 and the modality of 3905 were returned paid already: not listed again.
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:000000000003901:NF 1234:73901:D 3:OK:000000000003988:NF 1234::T "
                                      "5:OK:3904:NF 1234:73904:D 7:REJEITADO:0:NF 1234:73906:D"));
    TQuery &q = *Form()->Q_Retorno;
    q.First();
    EXPECT_EQ(q.FieldByName(u"CGC")->AsString(), QStringLiteral("012345678000199"));
    EXPECT_EQ(q.FieldByName(u"VALOR_PAGAMENTO")->AsCurrency(), Currency::FromCents(150025));
    EXPECT_EQ(q.FieldByName(u"CAMPO_TOTAL")->AsString(), QStringLiteral("341/01234-5/12345-67"));
    EXPECT_EQ(Form()->Tipo_Retorno, 2);
    EXPECT_EQ(Form()->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
    EXPECT_TRUE(Form()->b_processa->Enabled());

    // A scheduling confirmation whose records are all confirmed leaves nothing to process.
    Arquivo(ComTotaisPagFor({HeaderPagFor("1"), PagFor("D000000000003901", "BD"), TrailerPagFor()}));
    // The button goes from enabled to disabled here, so the second run really sets it.
    korvaretorno::ProcessarRetornoBradesco(Variavel(), nullptr);
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:000000000003901:NF 1234:73901:D"));
    EXPECT_EQ(Form()->Label8->Caption(), QStringLiteral("Confirmação de Agendamento"));
    EXPECT_FALSE(Form()->b_processa->Enabled());
}

TEST_F(ProcessarRetornoBancos, PagForAndSafraRefuseARemittanceFile)
{
    // Both pairs must deduce to the same type, a function pointer with a QStringList, or the
    // braced list could not be looped over.
    for (const auto &[processa, linhas] :
         {std::pair{&korvaretorno::ProcessarRetornoBradesco,
                    ComTotaisPagFor({HeaderPagFor("2", "0"), PagFor("D000000000003901", "BW"), TrailerPagFor()})},
          std::pair{&korvaretorno::ProcessarRetornoSafra,
                    ComTotaisSafra({HeaderSafra("1"), Safra("000000000000000000003901"), TrailerSafra()})}}) {
        FormDriver driver;
        // Has to be registered before processa runs, because the message comes up inside that
        // call.
        driver.ExpectMessage(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"), mrOk);
        Arquivo(linhas);
        processa(Variavel(), nullptr);
        EXPECT_TRUE(driver.Done());
        // Each refused file holds a record for item 3901, which is still open, so an empty list
        // shows that the refusal came before any matching.
        EXPECT_EQ(Lista(), QString());
    }
}

TEST_F(ProcessarRetornoBancos, UnibancoFillsTheListAndAlwaysEnablesTheButton)
{
    // These three values differ from what a run would set, so the checks at the end can tell what
    // was changed (the button) from what was left alone (caption and kind of file).
    Form()->Label8->SetCaption(QStringLiteral("antes"));
    Form()->Tipo_Retorno = 1;
    Form()->b_processa->SetEnabled(false);
    // 3910 was sent as a transfer: the transfers answer for it, never a payable item.
    Arquivo(ArquivoUnibanco({Unibanco("000000000003901"), Unibanco("000000000003902"),
                             Unibanco("000000000003903", "99"), Unibanco("000000000003910")}));
    korvaretorno::ProcessarRetornoUnibanco(Variavel(), nullptr);
    // The title number 93901 comes from the database row, since the record carries none. Item 3902
    // is skipped but still uses up ID 2.
    EXPECT_EQ(Lista(), QStringLiteral("1:OK:000000000003901:93901:73901:D 3::000000000003903:93903:73903:D "
                                      "4:OK:000000000003910:::T"));
    TQuery &q = *Form()->Q_Retorno;
    q.First();
    EXPECT_EQ(q.FieldByName(u"PROCESSAR")->AsInteger(), 1);
    // The bank is 409 for the row, not the 0341 that the record holds at position 44.
    EXPECT_EQ(q.FieldByName(u"CODIGO_BANCO")->AsInteger(), 409);
    q.Next();
    EXPECT_EQ(q.FieldByName(u"PROCESSAR")->AsInteger(), 0);
    EXPECT_EQ(Form()->Label8->Caption(), QStringLiteral("antes"));
    EXPECT_EQ(Form()->Tipo_Retorno, 1);
    EXPECT_TRUE(Form()->b_processa->Enabled());
}

TEST_F(ProcessarRetornoBancos, SafraFillsTheListAndTheFormsKindOfFileDecidesTheButton)
{
    // The transfer record is expected as type X with zeros for number and modality, unlike the T
    // rows of the other two banks.
    Arquivo(ComTotaisSafra({HeaderSafra(), Safra("000000000000000000003901"), Safra("000000000000000000003902"),
                            Safra("000000000000000000000000", "T", "000000000003988"), TrailerSafra()}));
    // The same file gives the same list twice, as a run neither marks the items as returned nor
    // adds to the rows of the run before.
    for (const int tipo : {0, 1}) {
        Form()->Tipo_Retorno = tipo;
        korvaretorno::ProcessarRetornoSafra(Variavel(), nullptr);
        EXPECT_EQ(Lista(), QStringLiteral("1:OK:3901:NF 998:73901:D 3:OK:0:NF 998:0:X"));
        EXPECT_EQ(Form()->b_processa->Enabled(), tipo != 1);
        EXPECT_EQ(Form()->Tipo_Retorno, tipo);
    }
}

TEST_F(ProcessarRetornoBancos, ADatabaseErrorReachesTheUserInAllThree)
{
    // Each case pairs a file with the table its one record is looked up in: D leads to the payable
    // items, modality 30 to the modalities and T to the transfers.
    const struct {
        void (*processa)(TF_Processar_Retorno **, void *);
        QStringList linhas;
        const char *tabela;
    } casos[] = {
        {&korvaretorno::ProcessarRetornoBradesco,
         ComTotaisPagFor({HeaderPagFor(), PagFor("D000000000003901", "BW"), TrailerPagFor()}), "item_pagamento_eletronico"},
        {&korvaretorno::ProcessarRetornoBradesco,
         ComTotaisPagFor({HeaderPagFor(), PagFor("DRAST3904", "BW", "30"), TrailerPagFor()}), "titulo_pagar_modalidade"},
        {&korvaretorno::ProcessarRetornoBradesco,
         ComTotaisPagFor({HeaderPagFor(), PagFor("T000000000003988", "BW"), TrailerPagFor()}),
         "item_pagamento_transferencia"},
        {&korvaretorno::ProcessarRetornoUnibanco,
         ArquivoUnibanco({Unibanco("000000000003901")}), "item_pagamento_eletronico"},
        {&korvaretorno::ProcessarRetornoSafra,
         ComTotaisSafra({HeaderSafra(), Safra("000000000000000000003901"), TrailerSafra()}), "item_pagamento_eletronico"},
    };
    for (const auto &k : casos) {
        Arquivo(k.linhas);
        korvatest::AdminExec(
            QStringLiteral("ALTER TABLE korva_fin.%1 RENAME TO fora_i39").arg(QLatin1String(k.tabela)));
        // EXPECT and not ASSERT: the test must go on to rename the table back, or the later cases
        // and tests would find it gone.
        EXPECT_THROW(k.processa(Variavel(), nullptr), EDatabaseError) << k.tabela;
        korvatest::AdminExec(
            QStringLiteral("ALTER TABLE korva_fin.fora_i39 RENAME TO %1").arg(QLatin1String(k.tabela)));
        // The same file now lists its row, so the error came from the missing table and the form
        // can still be used after it.
        k.processa(Variavel(), nullptr);
        EXPECT_EQ(Form()->Q_Retorno->RecordCount(), 1) << k.tabela;
    }
}

} // namespace
