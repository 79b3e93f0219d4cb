// The serial bar-code scanner of the payment-modality form against the real
// database, with a pseudo-terminal pair as the scanner: the form opens the
// slave named by the workstation's settings row, the test writes to the
// master as the scanner does. Waits are bounded; nothing sleeps.

#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/tests/PtyPair.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

using korvatest::FormDriver;
using korvatest::PtyPair;
using korvatest::RunEvents;
using korvatest::WaitUntil;

namespace {

// Company 946, title 94601 of supplier 94601.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 94601 AND 94699;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 94601 AND 94699;
DELETE FROM korva_pcp.parametro_balanca;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, validar_cnpj_cpf)
  VALUES (1, 0, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (946, 'Frigorífico Leitor', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 946;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (946, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 946;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 946);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (94601, 'L94', 'Leitor') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 94601;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (94601, 'KORVA_APP');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú'), (33, 'Santander'),
  (756, 'Sicoob'), (1, 'Banco do Brasil'), (637, 'Sofisa'), (41, 'Banrisul'), (422, 'Safra'), (104, 'Caixa'), (356, 'Real'), (399, 'HSBC'), (409, 'Unibanco'), (745, 'CitiBank')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (94601, 'Granja Leitor Ltda', 'Leitor') ON CONFLICT (codigo_fornecedor) DO NOTHING;
UPDATE korva_mat.fornecedor SET situacao = 'A', bloqueado = 0, tipo_pessoa = 'J', codigo_banco = 237
  WHERE codigo_fornecedor = 94601;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (94601, 'Operador', 'KORVA_APP', 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo,
  origem, usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
VALUES (94601, 946, 946, 94601, 'LEITOR-1', 1000, current_date, current_date + 40, current_date + 40, 94601, 'D',
  'KORVA_APP', 1, 'N', 'P');
)SQL");

// Compared whole with the texts the driver collected, so the carriage return between the two
// sentences counts as much as the words. A change of wording in the form must be repeated here.
const QString MsgAbertura =
    QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r"
                   "Verifique as suas configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
const QString MsgSemBanco = QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");

// A bill of bank 237 as the scanner reads it.
const QString Codigo = QStringLiteral("23791971200000150001234090000000012300123450");
// Differs from Codigo in the first three digits alone, 341 for 237, so a test can tell which of
// two readings an edit holds while length and layout stay the same.
const QString Outro = QStringLiteral("34191971200000150001234090000000012300123450");

// Labels whose caption is rewritten with the state of the port: "ativado" once it opens,
// "desativado" after a hang-up. The lamp test checks this list in full, so a new label of this
// kind belongs here.
const char *const RotulosAlterados[] = {"lblCodBarBrd",    "lblCodBarHSBC",        "lblCodBarBrasil",
                                        "lblCodBarraReal", "lblCodBarraUnb",       "lblCodBarraCtb",
                                        "lblCodBarraItau", "lblCodBarraSantander", "LblCodBarSicoob",
                                        "LblCodBarCtoSicoob"};
// Labels that keep the plain caption "Leitor CodBar" whether the port is open or lost, although
// some of their names speak of a disabled scanner.
const char *const RotulosFixos[] = {"Label235", "lblSofisaLeitorCodBarraDesativado",
                                    "lblBanrisulLeitorCodBarraDesativado", "lblSafraLeitorCodBarraDesativado"};
// The sixteen lamps, which are lit and put out together. The numbered run stops at ComLed14 and
// the two Sicoob ones have names of their own.
const char *const Lampadas[] = {"ComLed1",  "ComLed2",  "ComLed3",  "ComLed4",      "ComLed5",        "ComLed6",
                                "ComLed7",  "ComLed8",  "ComLed9",  "ComLed10",     "ComLed11",       "ComLed12",
                                "ComLed13", "ComLed14", "ComLedSicoob", "ComLedCtoSicoob"};

// Fixture shared by the scanner tests. SetUp leaves a form and no settings row; a test then calls
// Parametros if it wants a scanner, and Mostra to bring the form up and run its checks inside the
// modal loop. Readings written to the master arrive while events run, so the checks on them follow
// an Aguarda.
class LeitorModalidade : public pagartest::ListaPagarTeste {
protected:
    void SetUp() override
    {
        // The name is in lower case while Parametros stores the row under CAIXA46, so a port found
        // open also shows that the lookup takes the two as the same workstation.
        qputenv("ClientName", "caixa46");
        Prepara(Fixture);
    }
    void TearDown() override
    {
        // Removes the row that names this test's pseudo-terminal, a path that means nothing once
        // the pair is gone.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_pcp.parametro_balanca"));
        pagartest::ListaPagarTeste::TearDown();
        // The environment belongs to the whole process, so the variable is taken away again for
        // whatever test runs next.
        qunsetenv("ClientName");
    }
    // Refreshes the cached pointers whenever the list and its forms are made anew. Without it a
    // test that calls NovaLista would go on using the form and query of the earlier set.
    void AposNovaLista() override
    {
        form = F_Titulo_Pagar_Detalhe_Modalidade;
        M = det->Q_Titulo_Modalidade;
    }
    // The workstation's settings row of the current company.
    void Parametros(const QString &porta, const QString &velocidade = QStringLiteral("9600"),
                    const QString &dados = QStringLiteral("8"), const QString &parada = QStringLiteral("1"),
                    const QString &paridade = QStringLiteral("Nenhum"), const QString &fluxo = QStringLiteral("Nenhum"))
    {
        // Delete and insert go together, so the table holds one row at most and a second call in
        // the same test replaces the first. The three numeric values are put in without quotes,
        // which lets a case pass the word NULL for a null column or 1.5 for a fraction; port,
        // parity and flow control are quoted text.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_pcp.parametro_balanca;"
                                            "INSERT INTO korva_pcp.parametro_balanca (codigo_empresa, estacao,"
                                            " porta_leitor, bits_segundos_leitor, bits_dados_leitor,"
                                            " bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)"
                                            " VALUES (%1, 'CAIXA46', '%2', %3, %4, %5, '%6', '%7')")
                                 .arg(QString::number(int(EmpresaAtual().toDouble())), porta, velocidade, dados,
                                      parada, paridade, fluxo));
    }
    // Joins the six scanner columns into one string, so that two calls can be compared to see
    // whether the row was changed. There is no WHERE, as Parametros leaves a single row, and
    // concat_ws skips null columns.
    QString Linha() const
    {
        return pagartest::Um(QStringLiteral("SELECT concat_ws(' ', porta_leitor, bits_segundos_leitor,"
                                            " bits_dados_leitor, bits_parada_leitor, paridade_leitor,"
                                            " controle_fluxo_leitor) FROM korva_pcp.parametro_balanca"));
    }
    // A new record of title 94601 on paying bank `banco` and `modalidade`,
    // shown modally; `handler` runs with the form up.
    void Mostra(int banco, const char *modalidade, const char *leiaute, const std::function<void()> &handler)
    {
        pagartest::AbreComoChamador(lista, 0, 94601);
        // A failed assertion here returns from Mostra and not from the test, so the handler would
        // not run and the test would go on after the call.
        ASSERT_FALSE(Q->IsEmpty());
        det->MainTable = Q;
        // The query is closed before its key changes, so that opening it again fetches the rows of
        // title 94601 and the insert below lands in that set.
        M->Close();
        M->ParamByName("CHAVE").SetValue(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        M->Open();
        det->AbreTotalModalidade();
        M->Insert();
        // Zero leaves the bank as the insert made it, for a record without a paying bank.
        if (banco)
            M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
        M->FieldByName("MODALIDADE_PAGAMENTO")->SetAsString(QString::fromLatin1(modalidade));
        form->leiaute_pagfor = QString::fromLatin1(leiaute);
        // Registered before ShowModal, which does not return until the form closes. The handler is
        // a function of its own, so a failed ASSERT inside it returns to this lambda and the
        // cancel and the click still run; otherwise the form would stay up. Cancelling first drops
        // the inserted record before the form is left.
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](TForm *) {
            handler();
            M->Cancel();
            FormDriver::Click(form->B_Sair);
        });
        form->ShowModal();
    }
    // The paying bank set up for payment files in `leiaute`, so that leaving
    // the paying-bank edit finds it.
    void BancoPagador(int banco, const char *leiaute)
    {
        // An empty layout is stored as PagFor, so a caller that passes "" still gets a bank with a
        // layout on file. A remittance name is filled in as well.
        korvatest::AdminExec(QStringLiteral("UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'ex_remessa',"
                                            " leiaute_pagfor = '%1' WHERE codigo_banco = %2")
                                 .arg(QString::fromLatin1(*leiaute ? leiaute : "PagFor"))
                                 .arg(banco));
    }
    // Sets the record's paying bank and modality as the tab's controls would.
    void Registro(int banco, const QString &modalidade, const QString &leiaute)
    {
        // Here zero clears the column, unlike in Mostra, because the record may already carry a
        // bank from an earlier step of the same showing.
        if (banco)
            M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
        else
            M->FieldByName("CODIGO_BANCO_MODALIDADE")->Clear();
        M->FieldByName("MODALIDADE_PAGAMENTO")->SetAsString(modalidade);
        // The layout is held by the form and not by the record, and together with bank and
        // modality it decides which edit gets a reading. All three are therefore set in one place.
        form->leiaute_pagfor = leiaute;
    }
    // A name without an edit gives a text that no bar code can equal, so the comparison fails with
    // a readable message instead of reading through a null pointer.
    QString Texto(const QString &edit) const
    {
        auto *e = form->Componente<TCustomEdit>(edit.toLatin1().constData());
        return e ? e->Text() : QStringLiteral("(sem edit)");
    }
    // Takes the label for granted, so the name must be that of an existing one.
    QString Rotulo(const char *nome) const { return form->Componente<TLabel>(nome)->Caption(); }
    // Counts the readings handed to the form.
    void ContaLeituras()
    {
        // The form's own handler is kept and called after the count goes up, so readings are still
        // delivered as usual. The wrapper sits on the form that exists now: call this once per
        // form, since a second call would count each reading twice, and a form made later by
        // NovaLista is not counted.
        auto entrega = form->ComDataPacketLeitor->OnPacket;
        form->ComDataPacketLeitor->OnPacket = [this, entrega](TObject *s, const QString &p) {
            ++leituras;
            entrega(s, p);
        };
    }
    // One limit for all the waits on the port. Callers wrap it in ASSERT_TRUE, so a reading that
    // does not come ends the handler instead of failing the checks after it one by one.
    bool Aguarda(const std::function<bool()> &pred) { return WaitUntil(pred, 3000); }

    FormDriver driver;
    // Set by AposNovaLista and replaced whenever the forms are made anew, so don't keep a copy
    // across NovaLista.
    TF_Titulo_Pagar_Detalhe_Modalidade *form = nullptr;
    TQuery *M = nullptr;
    // Runs on through the whole test and is not reset between steps, so the waits name the total:
    // 1, then 3 after two more readings, then 4.
    int leituras = 0;
};

// Goes through one long showing in which the record is changed under the open form, so the counts
// and the contents of the edits carry over from step to step.
TEST_F(LeitorModalidade, ReadingsLandTrimmedInThePayingBanksEditAsTextOnly)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Parametros(pty.SlavePath());
    ContaLeituras();
    Mostra(33, "31", "", [&] {
        ASSERT_TRUE(form->ComPortLeitor->Connected());
        EXPECT_EQ(form->ComPortLeitor->Settings().Port, pty.SlavePath());
        // Remembered before the first reading and compared again at the end, so a reading that
        // moves the focus at any step in between and leaves it there is noticed.
        TWinControl *foco = form->ActiveControl();
        ASSERT_TRUE(pty.Write("   " + Codigo.toLatin1() + "\r\n"));
        ASSERT_TRUE(Aguarda([&] { return leituras == 1; }));
        EXPECT_EQ(Texto("edtCodBarSantander"), Codigo);
        // Nothing is checked or split until Enter; the focus stays.
        EXPECT_TRUE(M->FieldByName("CODIGO_BARRA_BOLETO")->IsNull());
        EXPECT_TRUE(M->FieldByName("CAMPO_LIVRE")->IsNull());
        EXPECT_EQ(form->ActiveControl(), foco);
        // The second of two readings stays.
        ASSERT_TRUE(pty.Write(Codigo.toLatin1() + "\r\n\t" + Outro.toLatin1() + " \r\n"));
        // Two lines in one write make two readings, 1 + 2 = 3. The second has a tab before it and
        // a space after it, so the trimming covers more than leading blanks.
        ASSERT_TRUE(Aguarda([&] { return leituras == 3; }));
        EXPECT_EQ(Texto("edtCodBarSantander"), Outro);
        // A line torn in two writes is one reading.
        ASSERT_TRUE(pty.Write(Codigo.left(20).toLatin1()));
        // Gives the form time to deliver the first twenty digits by mistake; the count must still
        // be 3, since no line end has come yet.
        RunEvents(100);
        EXPECT_EQ(leituras, 3);
        ASSERT_TRUE(pty.Write(Codigo.mid(20).toLatin1() + "\r\n"));
        ASSERT_TRUE(Aguarda([&] { return leituras == 4; }));
        // Runs events a little longer, so that an extra reading made from the same line would show
        // as a fifth.
        RunEvents(50);
        EXPECT_EQ(leituras, 4);
        EXPECT_EQ(Texto("edtCodBarSantander"), Codigo);
        // Bills and taxes with a bar code: the tab's edit, not its column.
        Registro(33, QStringLiteral("11"), QString());
        ASSERT_TRUE(pty.Write(Outro.toLatin1() + "\r\n"));
        ASSERT_TRUE(Aguarda([&] { return leituras == 5; }));
        // Under modality 11 bank 33 has another edit. It gets the new code while the edit of
        // modality 31 keeps the earlier one, so a reading goes to one place and not to both.
        EXPECT_EQ(Texto("edtCodBarraSantanderCtaTriComCodigoBarra"), Outro);
        EXPECT_EQ(Texto("edtCodBarSantander"), Codigo);
        EXPECT_TRUE(M->FieldByName("CODIGO_BARRA_BOLETO")->IsNull());
        // No paying bank, or one without a scanner edit: said and dropped.
        for (int banco : {0, 104}) {
            // Bank 104 is in the database but has no row in the routing table, so it must end like
            // no bank at all. The edit keeps Codigo in both cases although Outro was read.
            Registro(banco, QStringLiteral("31"), QString());
            driver.ExpectMessage(MsgSemBanco);
            ASSERT_TRUE(pty.Write(Outro.toLatin1() + "\r\n"));
            // Taken after the write and before the wait. This holds because the reading is
            // delivered when events run, not by the write itself.
            const int antes = leituras;
            ASSERT_TRUE(Aguarda([&] { return leituras == antes + 1; }));
            EXPECT_EQ(Texto("edtCodBarSantander"), Codigo) << banco;
        }
        EXPECT_EQ(form->ActiveControl(), foco);
    });
    EXPECT_EQ(driver.MessageTexts(), (QStringList{MsgSemBanco, MsgSemBanco}));
    driver.ExpectNoErrors();
}

// Checks the route twice for each case: by asking the static function directly, and by sending a
// reading through the port and looking for it in the edit that was named.
TEST_F(LeitorModalidade, TheRoutingTableOneRowPerBankAndModality)
{
    // The third column is the edit for modality 11, the fourth the one for the other modality
    // tried. Bank 237 has three rows because the layout matters there: CNAB 240 has edits of its
    // own, while PagFor and an empty layout share ed_Codigo_Barra.
    const struct {
        int banco;
        const char *leiaute;
        const char *comCodigoBarra;
        const char *outras;
    } rotas[] = {
        {1, "", "edtCodBarBB", "edtCodBarBB"},
        {33, "", "edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"},
        {41, "", "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"},
        {237, "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco"},
        {237, "PagFor", "ed_Codigo_Barra", "ed_Codigo_Barra"},
        {237, "", "ed_Codigo_Barra", "ed_Codigo_Barra"},
        {341, "", "edtCodBarItau", "edtCodBarItau"},
        {356, "", "edtCodBarReal", "edtCodBarReal"},
        {399, "", "edtCodBarHSBC", "edtCodBarHSBC"},
        {409, "", "edtCodBarUnb", "edtCodBarUnb"},
        {422, "", "edtSafraCodBarraTT", "edtSafraCodBarraTT"},
        {637, "", "EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"},
        {745, "", "edtCodBarCtb", "edtCodBarCtb"},
        {756, "", "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"},
    };
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Parametros(pty.SlavePath());
    ContaLeituras();
    // One showing serves all fourteen rows. The starting bank matters little, as Registro changes
    // the record before each reading.
    Mostra(422, "COB", "", [&] {
        int n = 0;
        for (const auto &r : rotas) {
            // Two cases for each row, 28 readings in all. Bank 422 is tried with COB where the
            // others use 31.
            for (const auto &[modalidade, edit] :
                 {std::pair{"11", r.comCodigoBarra}, std::pair{r.banco == 422 ? "COB" : "31", r.outras}}) {
                const QString caso = QStringLiteral("%1 %2 %3").arg(r.banco).arg(r.leiaute, modalidade);
                EXPECT_EQ(TF_Titulo_Pagar_Detalhe_Modalidade::EditLeitorCodBar(r.banco, QString::fromLatin1(modalidade),
                                                                              QString::fromLatin1(r.leiaute)),
                          QString::fromLatin1(edit))
                    << caso.toStdString();
                Registro(r.banco, QString::fromLatin1(modalidade), QString::fromLatin1(r.leiaute));
                // The last four digits become a running number, so the first reading ends in 0001
                // and the second in 0002. Several cases share an edit, such as both of bank 1, and
                // without the number a text left by the case before would pass for a new reading.
                const QString leitura = Codigo.left(40) + QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0'));
                ASSERT_TRUE(pty.Write(" " + leitura.toLatin1() + "\r\n"));
                ASSERT_TRUE(Aguarda([&] { return leituras == n; })) << caso.toStdString();
                EXPECT_EQ(Texto(QString::fromLatin1(edit)), leitura) << caso.toStdString();
            }
        }
    });
    // A reading without an edit is announced with a message, so an empty list shows that none of
    // the cases was dropped.
    EXPECT_TRUE(driver.MessageTexts().isEmpty());
    driver.ExpectNoErrors();
}

// Opens the port from one settings row after another and compares what the port was given. The
// same pseudo-terminal serves all rows, with a new form for each.
TEST_F(LeitorModalidade, SettingsRowAsTable)
{
    // The rows include values outside the expected ones, to fix where they end up. A speed of
    // 115200 or null gives 9600; 9 data bits or null give eight; stop bits of 0, 2 or null give
    // two; the parity "Paridade" or an empty one gives prSpace; the flow controls "Xon",
    // "Hardware" and an empty one all give fcHardware.
    const struct {
        const char *velocidade, *dados, *parada, *paridade, *fluxo;
        int baud;
        TDataBits bits;
        TStopBits stop;
        TParityBits parity;
        TFlowControl flow;
    } casos[] = {
        {"115200", "8", "1", "Nenhum", "Nenhum", 9600, dbEight, sbOneStopBit, prNone, fcNone},
        {"19200", "9", "1.5", "Par", "Software", 19200, dbEight, sbOne5StopBits, prEven, fcSoftware},
        {"2400", "7", "0", "Ímpar", "Xon", 2400, dbSeven, sbTwoStopBits, prOdd, fcHardware},
        {"38400", "5", "2", "Marca", "Hardware", 38400, dbFive, sbTwoStopBits, prMark, fcHardware},
        {"4800", "6", "1", "Paridade", "", 4800, dbSix, sbOneStopBit, prSpace, fcHardware},
        {"14400", "8", "1", "", "Nenhum", 14400, dbEight, sbOneStopBit, prSpace, fcNone},
        {"NULL", "NULL", "NULL", "Nenhum", "Nenhum", 9600, dbEight, sbTwoStopBits, prNone, fcNone},
    };
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    for (const auto &c : casos) {
        const std::string caso = QStringList{c.velocidade, c.dados, c.parada, c.paridade, c.fluxo}.join(QLatin1Char('/')).toStdString();
        // Parity is read as UTF-8 because "Ímpar" has an accented letter; the other values are
        // plain ASCII. The row must be in place before the port is opened below.
        Parametros(pty.SlavePath(), QString::fromLatin1(c.velocidade), QString::fromLatin1(c.dados),
                   QString::fromLatin1(c.parada), QString::fromUtf8(c.paridade), QString::fromLatin1(c.fluxo));
        // A form made anew: its port opens for the first time.
        NovaLista();
        // Opens the port without showing the form, so nothing but the settings row plays a part.
        form->AbreLeitorCodBar();
        const TComSettings &s = form->ComPortLeitor->Settings();
        EXPECT_EQ(s.Port, pty.SlavePath()) << caso;
        EXPECT_EQ(s.BaudRate, c.baud) << caso;
        EXPECT_EQ(s.DataBits, c.bits) << caso;
        EXPECT_EQ(s.StopBits, c.stop) << caso;
        EXPECT_EQ(s.Parity, c.parity) << caso;
        EXPECT_EQ(s.FlowControl, c.flow) << caso;
        EXPECT_TRUE(form->ComPortLeitor->Connected()) << caso;
        EXPECT_EQ(form->ComDataPacketLeitor->StartString, QString()) << caso;
        // A packet ends at carriage return and line feed together, which is why the tests end each
        // line they send with both.
        EXPECT_EQ(form->ComDataPacketLeitor->StopString, QStringLiteral("\r\n")) << caso;
    }
    EXPECT_TRUE(driver.MessageTexts().isEmpty());
}

// Two ways of having no scanner: without a row the form stays silent, while a row naming a device
// that does not exist brings one message. In both the form can still be used.
TEST_F(LeitorModalidade, NoRowOpensNothingAndAMissingDeviceIsSaid)
{
    ContaLeituras();
    Mostra(33, "31", "", [&] {
        EXPECT_FALSE(form->ComPortLeitor->Connected());
        // No row was written in this test, so the port keeps COM2 and hardware flow control,
        // values that did not come from the table.
        EXPECT_EQ(form->ComPortLeitor->Settings().Port, QStringLiteral("COM2"));
        EXPECT_EQ(form->ComPortLeitor->Settings().FlowControl, fcHardware);
    });
    EXPECT_TRUE(driver.MessageTexts().isEmpty());

    Parametros(QStringLiteral("/dev/korva-sem-leitor"));
    BancoPagador(237, "CNAB 240");
    // Expected before Mostra, because the message comes up while the form is being shown and the
    // handler has not run yet.
    driver.ExpectMessage(MsgAbertura);
    Mostra(237, "31", "CNAB 240", [&] {
        EXPECT_FALSE(form->ComPortLeitor->Connected());
        // The two captions are the same as on a form that has not opened its port, where
        // lblCodBarBrd alone among the changing labels starts as "desativado".
        EXPECT_EQ(Rotulo("lblCodBarBrd"), QStringLiteral("Leitor CodBar desativado"));
        EXPECT_EQ(Rotulo("lblCodBarraItau"), QStringLiteral("Leitor CodBar"));
        // The form goes on: a code typed in still reaches the edit.
        FormDriver::Type(form->Componente<TEdit>("edtCodBarBradesco"), Codigo);
        EXPECT_EQ(Texto("edtCodBarBradesco"), Codigo);
    });
    EXPECT_EQ(driver.MessageTexts(), QStringList{MsgAbertura});
    driver.ExpectNoErrors();
}

// Follows lamps and captions through three states of one form: not opened, open, and cut off from
// the other end.
TEST_F(LeitorModalidade, LampsFollowThePortAndAHangUpTurnsThemOff)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // A new form, so that the captions read next cannot come from an opening made earlier.
    NovaLista();
    // Before any opening: the design captions.
    EXPECT_EQ(Rotulo("lblCodBarBrd"), QStringLiteral("Leitor CodBar desativado"));
    for (const char *r : RotulosAlterados) {
        if (qstrcmp(r, "lblCodBarBrd") != 0) {
            EXPECT_EQ(Rotulo(r), QStringLiteral("Leitor CodBar")) << r;
        }
    }
    Parametros(pty.SlavePath());
    Mostra(756, "31", "", [&] {
        ASSERT_TRUE(form->ComPortLeitor->Connected());
        for (const char *l : Lampadas)
            EXPECT_TRUE(form->Componente<TComLed>(l)->Lit()) << l;
        for (const char *r : RotulosAlterados)
            EXPECT_EQ(Rotulo(r), QStringLiteral("Leitor CodBar ativado")) << r;
        for (const char *r : RotulosFixos)
            EXPECT_EQ(Rotulo(r), QStringLiteral("Leitor CodBar")) << r;
        // Closing the master is to the slave what pulling the plug is to a modem line: a hang-up.
        // The form learns of it while events run, hence the wait.
        pty.CloseMaster();
        ASSERT_TRUE(Aguarda([&] { return !form->ComPortLeitor->Connected(); }));
        for (const char *l : Lampadas)
            EXPECT_FALSE(form->Componente<TComLed>(l)->Lit()) << l;
        for (const char *r : RotulosAlterados)
            EXPECT_EQ(Rotulo(r), QStringLiteral("Leitor CodBar desativado")) << r;
        for (const char *r : RotulosFixos)
            EXPECT_EQ(Rotulo(r), QStringLiteral("Leitor CodBar")) << r;
        // Nothing more comes from the dead line.
        korvatest::SocketActivity atividade;
        // The counter is created after the port has closed, so it sees only what follows. A
        // hung-up descriptor stays ready for reading, and a notifier left on it would fire over
        // and over while the form is idle.
        RunEvents(300);
        EXPECT_EQ(atividade.Count(), 0);
    });
    EXPECT_TRUE(driver.MessageTexts().isEmpty());
    driver.ExpectNoErrors();
}

// Counts openings to tell a port that was reopened from one that merely stayed open, since
// Connected is true in both cases.
TEST_F(LeitorModalidade, EachShowingReopensAndTheSetUpDialogNeverWritesTheRow)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // 2400 is neither the fallback speed nor the one chosen in the dialog later, so each check of
    // the speed shows where the value came from.
    Parametros(pty.SlavePath(), QStringLiteral("2400"));
    const QString linha = Linha();
    int aberturas = 0;
    form->ComPortLeitor->OnAfterOpen = [&](TObject *) { ++aberturas; };
    Mostra(341, "31", "", [&] { EXPECT_TRUE(form->ComPortLeitor->Connected()); });
    EXPECT_EQ(aberturas, 1);
    // The port stays open while the form is hidden.
    EXPECT_TRUE(form->ComPortLeitor->Connected());
    Mostra(341, "31", "", [&] {
        // The port was still open from the first showing, so the second count means it was opened
        // afresh.
        EXPECT_EQ(aberturas, 2);
        // Cancelled: reopened with the settings it had.
        driver.ExpectModal(QStringLiteral("Configuração da Porta"), [&](TForm *dialogo) {
            // The port is closed while the dialog is up, so cancelling has to open it again as
            // well; that is the third opening.
            EXPECT_FALSE(form->ComPortLeitor->Connected());
            FormDriver::Click(dialogo->findChild<TButton *>(QStringLiteral("B_Cancela")));
        });
        FormDriver::Click(form->B_Leitor);
        // The form is activated by the test after the dialog closes, and the port is checked after
        // that. Click and activation together must make one opening, from 2 to 3.
        FormDriver::Activate(form);
        EXPECT_TRUE(form->ComPortLeitor->Connected());
        EXPECT_EQ(aberturas, 3);
        EXPECT_EQ(form->ComPortLeitor->Settings().BaudRate, 2400);
        EXPECT_EQ(form->ComPortLeitor->Settings().Port, pty.SlavePath());
        // A choice: reopened with it.
        driver.ExpectModal(QStringLiteral("Configuração da Porta"), [&](TForm *dialogo) {
            // Item 6 of the speed list is 9600, as the checks after the dialog show.
            dialogo->findChild<TComboBox *>(QStringLiteral("CB_Velocidade"))->SetItemIndex(6);
            FormDriver::Click(dialogo->findChild<TButton *>(QStringLiteral("B_Ok")));
        });
        FormDriver::Click(form->B_Leitor);
        FormDriver::Activate(form);
        EXPECT_TRUE(form->ComPortLeitor->Connected());
        EXPECT_EQ(form->ComPortLeitor->Settings().BaudRate, 9600);
        termios t{};
        // Asks the terminal itself for its speed, so the choice is known to have reached the
        // device and not just the settings object.
        ASSERT_TRUE(pty.Termios(t));
        EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
        // A port that is not there: said with the opening message.
        driver.ExpectModal(QStringLiteral("Configuração da Porta"), [&](TForm *dialogo) {
            dialogo->findChild<TComboBox *>(QStringLiteral("CB_Porta"))->SetText(QStringLiteral("/dev/korva-sem-leitor"));
            FormDriver::Click(dialogo->findChild<TButton *>(QStringLiteral("B_Ok")));
        });
        // Set up before the click, since the message appears during the reopening that follows the
        // dialog.
        driver.ExpectMessage(MsgAbertura);
        FormDriver::Click(form->B_Leitor);
        FormDriver::Activate(form);
        EXPECT_FALSE(form->ComPortLeitor->Connected());
    });
    EXPECT_EQ(driver.MessageTexts(), QStringList{MsgAbertura});
    // By now the dialog has been cancelled once and accepted twice, and the row must still read as
    // it did at the start.
    EXPECT_EQ(Linha(), linha);
    // The next showing goes back to the workstation's settings.
    Mostra(341, "31", "", [&] {
        EXPECT_TRUE(form->ComPortLeitor->Connected());
        EXPECT_EQ(form->ComPortLeitor->Settings().Port, pty.SlavePath());
        EXPECT_EQ(form->ComPortLeitor->Settings().BaudRate, 2400);
    });
    EXPECT_EQ(Linha(), linha);
    driver.ExpectNoErrors();
}

// Two groups are tried: bill edits, which hold plain text, and the edits for modality 11, which
// are tied to a column of the record and must clear that too.
TEST_F(LeitorModalidade, ClearButtonsEmptyTheirEditAndFocusIt)
{
    // Bank 237 comes twice because its layout decides which tab, and so which button and edit, is
    // in use.
    const struct {
        int banco;
        const char *modalidade, *leiaute, *botao, *edit;
    } boletos[] = {
        {237, "31", "", "SpeedButton1", "ed_Codigo_Barra"},
        {399, "31", "", "SpeedButton12", "edtCodBarHSBC"},
        {356, "31", "", "SpeedButton16", "edtCodBarReal"},
        {409, "31", "", "SpeedButton18", "edtCodBarUnb"},
        {745, "31", "", "SpeedButton20", "edtCodBarCtb"},
        {341, "31", "", "SpeedButton22", "edtCodBarItau"},
        {33, "31", "", "SpeedButton23", "edtCodBarSantander"},
        {237, "31", "CNAB 240", "SpeedButton26", "edtCodBarBradesco"},
    };
    for (const auto &b : boletos) {
        BancoPagador(b.banco, b.leiaute);
        Mostra(b.banco, b.modalidade, b.leiaute, [&] {
            // The text is put in directly and not through the port, so the button is tested
            // without a scanner; no settings row is written in this test.
            auto *e = form->Componente<TEdit>(b.edit);
            e->SetText(Codigo);
            FormDriver::Click(form->Componente<TSpeedButton>(b.botao));
            EXPECT_EQ(e->Text(), QString()) << b.botao;
            EXPECT_EQ(form->ActiveControl(), e) << b.botao;
        });
    }

    // The last column is a second button that clears the typed line of the bill; it is null for
    // banks 637 and 41, where that step is left out.
    const struct {
        int banco;
        const char *botao, *edit, *linha;
    } tributos[] = {
        {237, "SpeedButton27", "edtCodBarraBradescoCtaTriComCodigoBarra", "SpeedButton13"},
        {33, "SpeedButton24", "edtCodBarraSantanderCtaTriComCodigoBarra", "SpeedButton28"},
        {756, "SpeedButton30", "EdtCodBarraSicoobCtaTriComCodigoBarra", "SpeedButton32"},
        {637, "btnCodBarraSofisaCtaTriComCodigoBarra", "EdtCodBarraSofisaCtaTriComCodigoBarra", nullptr},
        {41, "SpeedButton39", "EdtCodBarraBanrisulCtaTriComCodigoBarra", nullptr},
    };
    for (const auto &t : tributos) {
        // Bank 237 needs CNAB 240 here, because under its other layouts modality 11 goes to
        // ed_Codigo_Barra and not to the edit in this table.
        BancoPagador(t.banco, t.banco == 237 ? "CNAB 240" : "");
        Mostra(t.banco, "11", t.banco == 237 ? "CNAB 240" : "", [&] {
            // Both columns get the same code, so that clearing one can be told from clearing the
            // other.
            M->FieldByName("CODIGO_BARRA_BOLETO")->SetAsString(Codigo);
            M->FieldByName("LINHA_DIGITAVEL_BOLETO")->SetAsString(Codigo);
            auto *e = form->Componente<TDBEdit>(t.edit);
            EXPECT_EQ(e->Text(), Codigo) << t.botao;
            FormDriver::Click(form->Componente<TSpeedButton>(t.botao));
            EXPECT_EQ(e->Text(), QString()) << t.botao;
            EXPECT_EQ(form->ActiveControl(), e) << t.botao;
            // The column must become null, not merely an empty text.
            EXPECT_TRUE(M->FieldByName("CODIGO_BARRA_BOLETO")->IsNull()) << t.botao;
            // Leaves this handler only; Mostra still cancels the record and closes the form, and
            // the loop goes on to the next bank.
            if (!t.linha)
                return;
            EXPECT_EQ(M->FieldByName("LINHA_DIGITAVEL_BOLETO")->AsString(), Codigo) << t.botao;
            FormDriver::Click(form->Componente<TSpeedButton>(t.linha));
            EXPECT_TRUE(M->FieldByName("LINHA_DIGITAVEL_BOLETO")->IsNull()) << t.linha;
            // The button for the typed line also leaves the focus on the bar-code edit, the same
            // one as the first button.
            EXPECT_EQ(form->ActiveControl(), e) << t.linha;
        });
    }
    driver.ExpectNoErrors();
}

} // namespace
