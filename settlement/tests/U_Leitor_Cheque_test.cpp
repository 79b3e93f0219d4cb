// The cheque reader hosted by a small cheque detail form over a table of its
// own, driven as a user would: a serial reader on a pseudo-terminal pair (the
// reader opens the slave, the test writes to the master as the device does),
// a reader that types like a keyboard, no reader at all, the port's failures
// and its set-up button.

#include "settlement/U_Leitor_Cheque.h"

#include "forms-base/C_DetailGrid2.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/serial/tests/PtyPair.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TestDriver.h"

#include <QTemporaryDir>

using korvatest::FormDriver;
using korvatest::PtyPair;
using korvatest::RunEvents;
using korvatest::WaitUntil;

namespace {

// Short enough that waiting it out keeps the tests quick, long enough for a
// line torn in two writes 300 ms apart.
constexpr int IntervaloSilencio = 1000;

// One frame as the device sends it: a start byte, the digits with their separators, a stop byte.
// Without separators it is 34112345, 0180001235 and 300001234567, so 8 + 10 + 12 = 30 digits,
// which is Linha341. The length check turns on that 30.
const QByteArray Pacote341 = "\x02<34112345<0180001235>300001234567:\x03";
// A second cheque that differs from Pacote341 in bank and account, so a test can tell from the
// fields which of the two packets filled them.
const QByteArray Pacote001 = "\x02<00112345<0180001235>600123456789:\x03";
const QString Linha341 = QStringLiteral("341123450180001235300001234567");

class TF_Cheque_Leitor_Teste;
// Set through CreateForm in CriaFormulario and cleared in TearDown, so it does not go on pointing
// at a freed form from one test to the next.
TF_Cheque_Leitor_Teste *F_Cheque_Leitor_Teste = nullptr;

// The fixture form: the reader's controls of a cheque detail, nothing more.
class TF_Cheque_Leitor_Teste : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Cheque_Leitor_Teste, TF_DetailGrid2)
public:
    TF_Cheque_Leitor_Teste(TComponent *owner, TDataSource *source, TFormularioCheque formulario)
        : TF_DetailGrid2(owner)
    {
        SetName(QStringLiteral("F_Cheque_Leitor_Teste"));
        SetCaption(QStringLiteral("Detalhes do Cheque"));
        SetBounds(0, 0, 520, 320);
        DBEdit1 = Campo(source, "DBEdit1", "CODIGO_BANCO", 50);
        b_banco = Botao("b_banco", 50);
        DBEdit7 = Campo(source, "DBEdit7", "CODIGO_AGENCIA", 80);
        DBEdit2 = Campo(source, "DBEdit2", "NUMERO_CONTA", 110);
        DBEdit3 = Campo(source, "DBEdit3", "NUMERO_CHEQUE", 140);
        DBEdit4 = Campo(source, "DBEdit4", "CODIGO_BARRA", 170);
        B_CodigoBarra = Botao("B_CodigoBarra", 170);
        DBDateEdit1 = new TDBDateEdit(this, this);
        DBDateEdit1->SetName(QStringLiteral("DBDateEdit1"));
        DBDateEdit1->SetBounds(10, 200, 120, 22);
        DBDateEdit1->SetDataSource(source);
        DBDateEdit1->SetDataField(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
        E_Portador = Campo(source, "E_Portador", "PORTADOR", 230);
        FirstTabField = DBEdit1;
        // Looks the bank name up by the code in the dataset and stores it in NOME_BANCO. That
        // column comes from the join in the fixture's query and is not in its insert or update
        // statement, so the name is shown but never saved.
        DBEdit1->OnExit = [this, source](TObject *) {
            TDataSet *d = source->DataSet();
            d->FieldByName("NOME_BANCO")->SetAsString(
                BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("nome"), QStringLiteral("codigo_banco"),
                           QString(), d->FieldByName("CODIGO_BANCO")->AsString())
                    .toString());
        };
        // The reader works on these controls through pointers, so the block has to come after all
        // of them have been created. E_Portador is left out: the reader is not told about it.
        TControlesLeitor c;
        c.Form = this;
        // Reads the global when it is called, not now: this constructor is still running, so the
        // pointer may not have been set yet.
        c.FormDaUnidade = [] { return static_cast<TForm *>(F_Cheque_Leitor_Teste); };
        c.DBEdit1 = DBEdit1;
        c.DBEdit7 = DBEdit7;
        c.DBEdit2 = DBEdit2;
        c.DBEdit3 = DBEdit3;
        c.DBEdit4 = DBEdit4;
        c.b_banco = b_banco;
        c.B_CodigoBarra = B_CodigoBarra;
        c.DBDateEdit1 = DBDateEdit1;
        c.Barra = ToolBar1;
        // The formulario value picks the rules of the hosting form.
        // CashierFormChecksTheLengthOnlyForANewCheque passes Recebimento, the other tests keep the
        // default, Liquidacao.
        Leitor = new TLeitorCheque(formulario, c);
        // Keeps the base form's handler and chains it: the base shows the record first, then the
        // reader sets up its controls and port. The copy is called without a test, so
        // TF_DetailGrid2 must have installed a handler by this point.
        auto mostra = OnShow;
        OnShow = [this, mostra](TObject *s) {
            mostra(s);
            Leitor->FormShow();
        };
        // Same chaining for the close, but here the base may have no handler, hence the test.
        // FormClose must be reached in either case, because it is what releases the serial port.
        auto fecha = OnClose;
        OnClose = [this, fecha](TObject *s, TCloseAction &a) {
            if (fecha)
                fecha(s, a);
            Leitor->FormClose();
        };
    }
    TDBEdit *Campo(TDataSource *source, const char *name, const char *field, int top)
    {
        auto *e = new TDBEdit(this, this);
        e->SetName(QString::fromLatin1(name));
        e->SetBounds(10, top, 250, 22);
        e->SetDataSource(source);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    }
    TSpeedButton *Botao(const char *name, int top)
    {
        auto *b = new TSpeedButton(this, this);
        b->SetName(QString::fromLatin1(name));
        b->SetBounds(270, top, 22, 22);
        return b;
    }
    TDBEdit *DBEdit1, *DBEdit7, *DBEdit2, *DBEdit3, *DBEdit4, *E_Portador;
    TSpeedButton *b_banco, *B_CodigoBarra;
    TDBDateEdit *DBDateEdit1;
    TLeitorCheque *Leitor;
};

void CriaTabela()
{
    // The table is created once per test process. Later tests reuse it, and SetUp empties it
    // instead.
    static bool feita = false;
    if (feita)
        return;
    feita = true;
    // The role is switched so that korva_owner owns the table, and reset at the end so that the
    // admin connection goes on with its own role.
    korvatest::AdminExec(QStringLiteral("SET ROLE korva_owner;"
                                        "CREATE TABLE korva_fin.teste_cheque_leitor ("
                                        "  id serial PRIMARY KEY,"
                                        "  codigo_banco varchar(3), codigo_agencia varchar(4),"
                                        "  numero_conta varchar(10), numero_cheque varchar(6),"
                                        "  codigo_barra varchar(40), data_vencimento_original date,"
                                        "  portador varchar(40));"
                                        "RESET ROLE;"));
}

// Fixture for the form tests. SetUp prepares settings, tables and an open-ready query; a test then
// inserts the reader's row with Parametros if it wants one, calls CriaFormulario, registers a
// script with ExpectModal and opens the form with NovoRegistro or AlteraRegistro. The script runs
// while the form is modal and ends by clicking B_Grava or B_Sair. Cheque() shows what is in the
// dataset during the script, Linhas() what reached the table afterwards.
class LeitorCheque : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        // The reader's quiet interval comes from the module's settings file.
        ASSERT_TRUE(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("korvafin.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Leitor]\nIntervaloSilencio=%1\n").arg(IntervaloSilencio).toUtf8());
        f.close();
        // This variable, the settings file and ClientName are all in place before
        // ModuleTest::SetUp runs, so that anything read during module start already finds them.
        qputenv("KORVAFIN_CONFIG", ini.toLocal8Bit());
        qputenv("ClientName", "caixa07");
        ModuleTest::SetUp();
        SelecionaEmpresa(1);
        CriaTabela();
        // Leaves a known state: no cheque, no reader row for the workstation, two named banks and
        // the reader switched on. The two banks are deleted before they are inserted, so rows left
        // by an earlier test cannot be duplicated. A test that wants no reader changes the flag
        // afterwards.
        korvatest::AdminExec(QStringLiteral(
            "DELETE FROM korva_fin.teste_cheque_leitor; DELETE FROM korva.config_korva;"
            "DELETE FROM korva_pcp.parametro_balanca;"
            "DELETE FROM korva_fin.banco WHERE codigo_banco IN (1, 341);"
            "INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (341, 'Itaú Unibanco'), (1, 'Banco do Brasil');"
            "INSERT INTO korva.config_korva (utiliza_leitor_cheque) VALUES (1)"));
        query = std::make_unique<TQuery>(QStringLiteral("Q_Cheque"), QStringLiteral("Data_Base"));
        // The cheque holds the bank code as text and the bank table as a number, so it is
        // converted for the join: '001' finds bank 1. The left join keeps a cheque whose code has
        // no bank, with an empty name.
        query->SQL().SetText(QStringLiteral(
            "SELECT c.ID, c.CODIGO_BANCO, c.CODIGO_AGENCIA, c.NUMERO_CONTA, c.NUMERO_CHEQUE, c.CODIGO_BARRA,"
            "       c.DATA_VENCIMENTO_ORIGINAL, c.PORTADOR, b.NOME NOME_BANCO"
            "  FROM korva_fin.teste_cheque_leitor c"
            "  LEFT JOIN korva_fin.banco b ON b.codigo_banco = oracle.to_number(c.codigo_banco)"
            " ORDER BY c.ID"));
        update.InsertSQL().SetText(QStringLiteral(
            "INSERT INTO korva_fin.teste_cheque_leitor (codigo_banco, codigo_agencia, numero_conta, numero_cheque,"
            " codigo_barra, data_vencimento_original, portador) VALUES (:CODIGO_BANCO, :CODIGO_AGENCIA,"
            " :NUMERO_CONTA, :NUMERO_CHEQUE, :CODIGO_BARRA, :DATA_VENCIMENTO_ORIGINAL, :PORTADOR)"));
        // OLD_ID is the key as it was when the row was read, so the update hits the same row
        // whatever was edited.
        update.ModifySQL().SetText(QStringLiteral(
            "UPDATE korva_fin.teste_cheque_leitor SET codigo_banco = :CODIGO_BANCO, codigo_agencia = :CODIGO_AGENCIA,"
            " numero_conta = :NUMERO_CONTA, numero_cheque = :NUMERO_CHEQUE, codigo_barra = :CODIGO_BARRA,"
            " portador = :PORTADOR WHERE id = :OLD_ID"));
        // With cached updates the edits stay in the dataset until they are applied, and then go
        // through the statements in update. That is needed because the query joins two tables and
        // only the cheque table may be written.
        query->SetCachedUpdates(true);
        query->SetUpdateObject(&update);
        source.SetDataSet(query.get());
    }
    void TearDown() override
    {
        // The order matters: the form's controls point at source and source points at the query,
        // so the form goes first, then the link, then the query.
        TComponent::Free(form);
        F_Cheque_Leitor_Teste = nullptr;
        source.SetDataSet(nullptr);
        query.reset();
        ModuleTest::TearDown();
        qunsetenv("KORVAFIN_CONFIG");
    }
    // Opens the query before the form is built, so the controls bind to live fields. Parametros
    // has to be called earlier, so that the row exists whenever the reader looks for it.
    void CriaFormulario(TFormularioCheque formulario = TFormularioCheque::Liquidacao)
    {
        query->Open();
        form = CreateForm<TF_Cheque_Leitor_Teste>(Application, F_Cheque_Leitor_Teste, &source, formulario);
        pacotes = 0;
        // The reader's own handler is kept and called after counting. The count therefore includes
        // packets that the reader refuses or drops, which leave no trace in the fields.
        auto entrega = form->Leitor->ComDataPacket1->OnPacket;
        form->Leitor->ComDataPacket1->OnPacket = [this, entrega](TObject *s, const QString &p) {
            ++pacotes;
            entrega(s, p);
        };
    }
    // The workstation's settings row, with the design values of a reader.
    void Parametros(const QString &tipo, const QString &porta, const QString &velocidade = QStringLiteral("2400"),
                    const QString &dados = QStringLiteral("7"), const QString &parada = QStringLiteral("1"),
                    const QString &paridade = QStringLiteral("Nenhum"))
    {
        // The key must match SetUp: company 1 is the one selected there, and the station is
        // ClientName in capitals, caixa07 becoming CAIXA07. Speed, data bits and stop bits go in
        // unquoted and so must be numeric text. The one call to arg with all the values replaces
        // them in a single pass, so a percent sign inside a value is not expanded again.
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_pcp.parametro_balanca (codigo_empresa, estacao,"
                                            " tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor,"
                                            " bits_parada_leitor, paridade_leitor, controle_fluxo_leitor)"
                                            " VALUES (1, 'CAIXA07', '%1', '%2', %3, %4, %5, '%6', 'Nenhum')")
                                 .arg(tipo, porta, velocidade, dados, parada, paridade));
    }
    QString Campo(const char *nome) { return query->FieldByName(QString::fromLatin1(nome))->AsString(); }
    QStringList Cheque()
    {
        // Bank, branch, cheque number, account, whole line. The cheque number comes before the
        // account, unlike the order of the edits on the form. The values are read from the
        // dataset, not from the edits.
        return {Campo("CODIGO_BANCO"), Campo("CODIGO_AGENCIA"), Campo("NUMERO_CHEQUE"), Campo("NUMERO_CONTA"),
                Campo("CODIGO_BARRA")};
    }
    QStringList Linhas()
    {
        // Reads the table itself, so it sees only what was saved. concat_ws skips nulls: a cheque
        // with just a bank and a number comes out as "237 000555", with no gaps for the missing
        // fields.
        return formsbasetest::LinhasDe(QStringLiteral(
            "SELECT concat_ws(' ', codigo_banco, codigo_agencia, numero_cheque, numero_conta, codigo_barra) L"
            "  FROM korva_fin.teste_cheque_leitor ORDER BY id"));
    }
    // Three seconds is well over the quiet interval of one second, so a wait that fails is a real
    // failure and not a slow timer.
    bool Aguarda(const std::function<bool()> &pred) { return WaitUntil(pred, 3000); }

    QTemporaryDir dir;
    std::unique_ptr<TQuery> query;
    TUpdateSQL update;
    TDataSource source;
    TF_Cheque_Leitor_Teste *form = nullptr;
    int pacotes = 0;
};

} // namespace

TEST(SeparaCMC7, PositionsOfTheCleanedLine)
{
    // For 341123450180001235300001234567, counting from 0: the bank is 0 to 2, the branch 3 to 6
    // (1234, without the 5 after it), the cheque number 11 to 16 (000123) and the account 19 to 28
    // (0000123456) without its leading zeros, so 123456. The last digit is not part of the
    // account. An account of zeros only keeps one "0", while a line too short to reach a field
    // gives an empty string.
    const struct {
        const char *linha;
        QStringList campos;
    } casos[] = {
        {"341123450180001235300001234567", {"341", "1234", "000123", "123456"}},
        {"001123450180001235600123456789", {"001", "1234", "000123", "12345678"}},
        {"001123450180001235600000000090", {"001", "1234", "000123", "9"}},
        {"001123450180001235600000000000", {"001", "1234", "000123", "0"}},
        {"34112", {"341", "12", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const auto &c : casos) {
        const TCamposCMC7 r = SeparaCMC7(QString::fromLatin1(c.linha));
        EXPECT_EQ((QStringList{r.Banco, r.Agencia, r.Cheque, r.Conta}), c.campos) << c.linha;
    }
    // Separators, other punctuation and the letters Ç and ç all go, wherever they stand; only the
    // 30 digits remain.
    EXPECT_EQ(LimpaCMC7(QStringLiteral("<341!12345<0180?001235>30000:1234567\u00C7\u00E7")), Linha341);
}

TEST(AplicaParametrosLeitor, SettingsRowAsTable)
{
    // The values a port has before the row is applied. They show which bad entries leave a setting
    // alone and which replace it.
    TComSettings fresco;
    fresco.Port = QStringLiteral("COM2");
    fresco.BaudRate = 2400;
    fresco.DataBits = dbSeven;
    fresco.StopBits = sbOneStopBit;
    fresco.Parity = prNone;
    fresco.FlowControl = fcNone;
    // An unlisted speed (1200 or empty) and data bits outside 5 to 8 keep the earlier 2400 and
    // seven. Stop bits and parity do not: an unknown stop value such as "0" or empty gives two,
    // and an unknown parity gives space. Parity and flow names are matched exactly, with case and
    // accent, so "Ímpar" is odd but "Impar" is space, and "hardware" gives no flow control.
    const struct {
        TParametrosLeitor linha;
        int velocidade;
        TDataBits dados;
        TStopBits parada;
        TParityBits paridade;
        TFlowControl fluxo;
    } casos[] = {
        {{"COM1", "9600", "8", "1", "Par", "Hardware"}, 9600, dbEight, sbOneStopBit, prEven, fcHardware},
        {{"COM1", "1200", "9", "2", "Nenhum", "Software"}, 2400, dbSeven, sbTwoStopBits, prNone, fcSoftware},
        {{"COM1", "38400", "5", "0", "Marca", "Nenhum"}, 38400, dbFive, sbTwoStopBits, prMark, fcNone},
        {{"COM1", "", "", "", "Ímpar", "hardware"}, 2400, dbSeven, sbTwoStopBits, prOdd, fcNone},
        {{"COM1", "14400", "6", "1,5", "Impar", "Xon"}, 14400, dbSix, sbOne5StopBits, prSpace, fcNone},
        {{"COM1", "4800", "4", "1.5", "par", ""}, 4800, dbSeven, sbOne5StopBits, prSpace, fcNone},
        {{"COM1", "19200", "7", "1.0", "", "Nenhum"}, 19200, dbSeven, sbOneStopBit, prSpace, fcNone},
    };
    for (const auto &c : casos) {
        // A fresh copy for each case, so a setting that one row leaves alone cannot show the value
        // of the row before.
        TComSettings s = fresco;
        AplicaParametrosLeitor(c.linha, s);
        const std::string caso = (c.linha.BitsSegundos + "/" + c.linha.BitsDados + "/" + c.linha.BitsParada + "/" +
                                  c.linha.Paridade + "/" + c.linha.ControleFluxo).toStdString();
        EXPECT_EQ(s.Port, QStringLiteral("COM1")) << caso;
        EXPECT_EQ(s.BaudRate, c.velocidade) << caso;
        EXPECT_EQ(s.DataBits, c.dados) << caso;
        EXPECT_EQ(s.StopBits, c.parada) << caso;
        EXPECT_EQ(s.Parity, c.paridade) << caso;
        EXPECT_EQ(s.FlowControl, c.fluxo) << caso;
    }
}

TEST_F(LeitorCheque, SerialReaderFillsTheChequeFromItsPackets)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Parametros(QStringLiteral("S"), pty.SlavePath());
    CriaFormulario();
    FormDriver driver;
    // The script is only registered here and runs once NovoRegistro below opens the form. A
    // failing ASSERT inside it returns from the lambda, not from the test.
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        TLeitorCheque *l = form->Leitor;
        ASSERT_TRUE(l->ComPort->Connected());
        const TComSettings &s = l->ComPort->Settings();
        EXPECT_EQ(s.Port, pty.SlavePath());
        EXPECT_EQ((std::tuple{s.BaudRate, s.DataBits, s.Parity, s.StopBits}),
                  (std::tuple{2400, dbSeven, prNone, sbOneStopBit}));
        EXPECT_EQ(l->Tipo_Leitor, QStringLiteral("S"));
        EXPECT_EQ(l->ComLed1->Hint(), QStringLiteral("Leitor Ativado"));
        EXPECT_TRUE(l->B_Porta->Visible());
        EXPECT_TRUE(l->ComLed1->Visible());
        // With a reader in use the fields are filled by packets only, so all five edits are
        // locked. B_CodigoBarra stays enabled as the way to type the line by hand.
        for (TDBEdit *e : {form->DBEdit1, form->DBEdit7, form->DBEdit2, form->DBEdit3, form->DBEdit4})
            EXPECT_TRUE(e->ReadOnly()) << e->Name().toStdString();
        EXPECT_FALSE(form->b_banco->Enabled());
        EXPECT_TRUE(form->B_CodigoBarra->Enabled());
        EXPECT_EQ(form->ActiveControl(), form->DBEdit4);

        // Garbage before the start, between packets and after the stop.
        ASSERT_TRUE(pty.Write("ruido" + Pacote341 + "entre"));
        ASSERT_TRUE(Aguarda([&] { return pacotes == 1; }));
        EXPECT_EQ(Cheque(), (QStringList{"341", "1234", "000123", "123456", Linha341}));
        EXPECT_EQ(Campo("NOME_BANCO"), QStringLiteral("Itaú Unibanco"));
        EXPECT_EQ(form->ActiveControl(), form->DBDateEdit1);

        // Torn in two writes 300 ms apart: one packet.
        ASSERT_TRUE(pty.Write(Pacote001.left(15)));
        RunEvents(300);
        ASSERT_TRUE(pty.Write(Pacote001.mid(15) + "depois"));
        ASSERT_TRUE(Aguarda([&] { return pacotes == 2; }));
        EXPECT_EQ(Cheque(),
                  (QStringList{"001", "1234", "000123", "12345678", "001123450180001235600123456789"}));
        EXPECT_EQ(Campo("NOME_BANCO"), QStringLiteral("Banco do Brasil"));

        // A start without its stop, the quiet interval, then the tail of that
        // line and a whole packet: only the whole one counts.
        TComDataPacket *p = form->Leitor->ComDataPacket1;
        ASSERT_TRUE(pty.Write("\x02<99912345<01800"));
        // Waits for the frame to open first. Otherwise the next wait, for a closed frame, would
        // succeed before a single byte had been read.
        ASSERT_TRUE(Aguarda([&] { return p->FrameOpen(); }));
        ASSERT_TRUE(WaitUntil([&] { return !p->FrameOpen(); }, IntervaloSilencio + 500));
        // This tail would complete the abandoned start to a line of exactly 30 digits for bank
        // 999. If the quiet interval had not dropped that start, it would pass the length check
        // and count as a packet of its own, ahead of Pacote341.
        ASSERT_TRUE(pty.Write("01235>300001234567:\x03" + Pacote341));
        ASSERT_TRUE(Aguarda([&] { return pacotes == 3; }));
        // Gives a wrongly accepted extra packet time to turn up before the count is checked again.
        RunEvents(100);
        EXPECT_EQ(pacotes, 3);
        EXPECT_EQ(Cheque(), (QStringList{"341", "1234", "000123", "123456", Linha341}));

        // 29 digits: refused, nothing filled.
        driver.ExpectMessage(MsgTamanhoCodigoBarra);
        ASSERT_TRUE(pty.Write("\x02<00112345<0180001235>60012345678:\x03"));
        ASSERT_TRUE(Aguarda([&] { return pacotes == 4; }));
        EXPECT_EQ(driver.MessageTexts(), QStringList{MsgTamanhoCodigoBarra});
        EXPECT_EQ(Cheque(), (QStringList{"341", "1234", "000123", "123456", Linha341}));

        // Another window active: the packet is dropped without a word.
        auto *outra = new TForm(nullptr);
        // The window has no owner, so the test frees it itself further down.
        outra->SetCaption(QStringLiteral("Outra"));
        FormDriver::Activate(outra);
        // The case depends on this: with the cheque form still active, the packet would be
        // accepted.
        ASSERT_EQ(Screen->ActiveForm(), outra);
        ASSERT_TRUE(pty.Write(Pacote001));
        // The fields are expected not to change, so the counter is the only sign that the packet
        // arrived. Pacote001 differs from the cheque on show, so a wrong fill would be seen.
        ASSERT_TRUE(Aguarda([&] { return pacotes == 5; }));
        TComponent::Free(outra);
        FormDriver::Activate(form);
        EXPECT_EQ(Cheque(), (QStringList{"341", "1234", "000123", "123456", Linha341}));

        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    // One row only: each accepted packet overwrote the same new record, and the save wrote its
    // last state.
    EXPECT_EQ(Linhas(), QStringList{"341 1234 000123 123456 " + Linha341});
    // The form's close closed its port.
    EXPECT_FALSE(form->Leitor->ComPort->Connected());
    EXPECT_EQ(form->Leitor->ComLed1->Hint(), QStringLiteral("Leitor Desativado"));
    EXPECT_EQ(driver.MessageTexts(), QStringList{MsgTamanhoCodigoBarra});
    driver.ExpectNoErrors();
}

TEST_F(LeitorCheque, HungUpReaderIsReportedOnceAndThePortCloses)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Parametros(QStringLiteral("S"), pty.SlavePath());
    CriaFormulario();
    int erros = 0;
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        TLeitorCheque *l = form->Leitor;
        l->ComPort->OnError = [&](TObject *, const QString &) { ++erros; };
        ASSERT_TRUE(l->ComPort->Connected());
        // Closing the master hangs up the slave, as when the device is unplugged while the form is
        // open.
        pty.CloseMaster();
        ASSERT_TRUE(Aguarda([&] { return !l->ComPort->Connected(); }));
        EXPECT_EQ(l->ComLed1->Hint(), QStringLiteral("Leitor Desativado"));
        EXPECT_FALSE(l->ComLed1->Lit());
        // Nothing more comes from the dead line: the loop stays idle.
        korvatest::SocketActivity atividade;
        // A hung-up line stays readable for good. If the port were still being watched, its
        // notifier would fire again and again, and the count over these 300 ms would not be zero.
        RunEvents(300);
        EXPECT_EQ(atividade.Count(), 0);
        EXPECT_EQ(erros, 1);
        // The line can still be typed.
        FormDriver::Click(form->B_CodigoBarra);
        EXPECT_FALSE(form->DBEdit4->ReadOnly());
        FormDriver::Type(form->DBEdit4, Linha341);
        // Leaving the edit is what checks the typed line and splits it into the fields.
        FormDriver::Focus(form->DBDateEdit1);
        EXPECT_EQ(Cheque(), (QStringList{"341", "1234", "000123", "123456", Linha341}));
        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    EXPECT_EQ(erros, 1);
    driver.ExpectNoErrors();
}

TEST_F(LeitorCheque, NoSettingsRowMeansNoPortAndNoMessage)
{
    // Parametros is not called and SetUp emptied the settings table, so the workstation has no row
    // at all.
    CriaFormulario();
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        TLeitorCheque *l = form->Leitor;
        EXPECT_FALSE(l->ComPort->Connected());
        EXPECT_EQ(l->Tipo_Leitor, QString());
        EXPECT_TRUE(form->DBEdit4->ReadOnly());
        EXPECT_TRUE(form->B_CodigoBarra->Enabled());
        FormDriver::Click(form->B_Sair);
    });
    form->NovoRegistro(query.get());
    EXPECT_TRUE(driver.MessageTexts().isEmpty());
}

TEST_F(LeitorCheque, MissingDeviceIsShownAndTheLineCanStillBeTyped)
{
    Parametros(QStringLiteral("S"), QStringLiteral("/dev/korva-sem-leitor"));
    CriaFormulario();
    FormDriver driver;
    // The text is compared exactly, with a carriage return alone as the line break.
    driver.ExpectMessage(QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\r"
                                        "Verifique as suas configurações no cadastro de parâmetros ou no botão "
                                        "\"Leitor\" desta Tela!"));
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        EXPECT_FALSE(form->Leitor->ComPort->Connected());
        EXPECT_EQ(form->Leitor->ComLed1->Hint(), QStringLiteral("Leitor Desativado"));
        EXPECT_TRUE(form->DBEdit4->ReadOnly());
        ASSERT_TRUE(form->B_CodigoBarra->Enabled());
        // The button unlocks DBEdit4 and moves the focus into it, for one line only: after the
        // line is accepted the edit is read-only again, as checked below.
        FormDriver::Click(form->B_CodigoBarra);
        EXPECT_FALSE(form->DBEdit4->ReadOnly());
        EXPECT_EQ(form->ActiveControl(), form->DBEdit4);
        // A line typed with its separators is cleaned just like a packet; start and stop bytes are
        // not needed here.
        FormDriver::Type(form->DBEdit4, QStringLiteral("<34112345<0180001235>300001234567:"));
        FormDriver::Focus(form->DBDateEdit1);
        EXPECT_EQ(Cheque(), (QStringList{"341", "1234", "000123", "123456", Linha341}));
        EXPECT_TRUE(form->DBEdit4->ReadOnly());
        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    EXPECT_EQ(Linhas(), QStringList{"341 1234 000123 123456 " + Linha341});
}

TEST_F(LeitorCheque, KeyboardReaderTypesIntoTheBarCodeEdit)
{
    // The row names a port, but with type L the characters arrive as key presses, so the port must
    // stay closed.
    Parametros(QStringLiteral("L"), QStringLiteral("COM1"));
    CriaFormulario();
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        EXPECT_FALSE(form->Leitor->ComPort->Connected());
        EXPECT_FALSE(form->DBEdit4->ReadOnly());
        // DBEdit4 is open from the start with this reader, so there is nothing for the button to
        // unlock.
        EXPECT_FALSE(form->B_CodigoBarra->Enabled());
        EXPECT_EQ(form->ActiveControl(), form->DBEdit4);
        FormDriver::Type(form->DBEdit4, QStringLiteral("<00112345<0180001235>600123456789:"));
        FormDriver::Focus(form->DBDateEdit1);
        EXPECT_EQ(Cheque(),
                  (QStringList{"001", "1234", "000123", "12345678", "001123450180001235600123456789"}));
        // Unlike the hand-typed line of a serial reader, the edit stays open, ready for the reader
        // to type again.
        EXPECT_FALSE(form->DBEdit4->ReadOnly());
        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    EXPECT_EQ(Linhas(), QStringList{"001 1234 000123 12345678 001123450180001235600123456789"});
}

TEST_F(LeitorCheque, WithoutReaderTheFieldsAreTypedAndNoPortIsTouched)
{
    // The row and the device are both good, so the port could be opened. Only the flag in
    // config_korva, cleared below, keeps it shut.
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Parametros(QStringLiteral("S"), pty.SlavePath());
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET utiliza_leitor_cheque = 0"));
    CriaFormulario();
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        TLeitorCheque *l = form->Leitor;
        EXPECT_EQ(l->utiliza_leitor_cheque, 0);
        EXPECT_FALSE(l->ComPort->Connected());
        EXPECT_FALSE(l->B_Porta->Visible());
        EXPECT_FALSE(l->ComLed1->Visible());
        for (TDBEdit *e : {form->DBEdit1, form->DBEdit7, form->DBEdit2, form->DBEdit3})
            EXPECT_FALSE(e->ReadOnly()) << e->Name().toStdString();
        EXPECT_TRUE(form->b_banco->Enabled());
        // Even with the other fields open, the line itself stays locked and its button disabled:
        // without a reader the cheque is entered field by field.
        EXPECT_TRUE(form->DBEdit4->ReadOnly());
        EXPECT_FALSE(form->B_CodigoBarra->Enabled());
        EXPECT_EQ(form->ActiveControl(), form->DBEdit1);
        FormDriver::Type(form->DBEdit1, QStringLiteral("237"));
        FormDriver::Type(form->DBEdit3, QStringLiteral("000555"));
        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    EXPECT_EQ(Linhas(), QStringList{"237 000555"});
}

TEST_F(LeitorCheque, LengthCheckOfATypedLine)
{
    Parametros(QStringLiteral("L"), QStringLiteral("COM1"));
    CriaFormulario();
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        // Empty passes.
        FormDriver::Focus(form->DBDateEdit1);
        // An empty line lets the user move on without a message; the length is checked only when
        // something was typed.
        EXPECT_EQ(form->ActiveControl(), form->DBDateEdit1);
        // 31 characters: refused, nothing filled, the focus stays.
        driver.ExpectMessage(MsgTamanhoCodigoBarra);
        FormDriver::Type(form->DBEdit4, Linha341 + "9");
        FormDriver::Focus(form->DBDateEdit1);
        // The refused edit keeps the focus, so the user can correct the line at once. The fields
        // derived from it stay empty.
        EXPECT_EQ(form->ActiveControl(), form->DBEdit4);
        EXPECT_EQ(Campo("CODIGO_BANCO"), QString());
        EXPECT_EQ(Campo("NUMERO_CONTA"), QString());
        // Type replaces the refused text instead of adding to it, which is why the 30 digits alone
        // are accepted now.
        FormDriver::Type(form->DBEdit4, Linha341);
        FormDriver::Focus(form->DBDateEdit1);
        EXPECT_EQ(form->ActiveControl(), form->DBDateEdit1);
        EXPECT_EQ(Cheque(), (QStringList{"341", "1234", "000123", "123456", Linha341}));
        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    EXPECT_EQ(driver.MessageTexts(), QStringList{MsgTamanhoCodigoBarra});
}

TEST_F(LeitorCheque, CashierFormChecksTheLengthOnlyForANewCheque)
{
    // The row must exist before CriaFormulario opens the query, because AlteraRegistro below edits
    // the current record.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fin.teste_cheque_leitor (codigo_banco) VALUES ('999')"));
    Parametros(QStringLiteral("L"), QStringLiteral("COM1"));
    CriaFormulario(TFormularioCheque::Recebimento);
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        // Five characters, far from 30, yet accepted because the record is not new. The line is
        // split as far as it reaches: 341 and 12, with number and account empty. The 999 stored
        // before is replaced.
        FormDriver::Type(form->DBEdit4, QStringLiteral("34112"));
        FormDriver::Focus(form->DBDateEdit1);
        EXPECT_EQ(form->ActiveControl(), form->DBDateEdit1);
        EXPECT_EQ(Cheque(), (QStringList{"341", "12", "", "", "34112"}));
        FormDriver::Click(form->B_Grava);
    });
    form->AlteraRegistro(query.get());
    EXPECT_TRUE(driver.MessageTexts().isEmpty());
}

TEST_F(LeitorCheque, PortButtonReopensWithTheDialogsChoiceAndWritesNothing)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Parametros(QStringLiteral("S"), pty.SlavePath());
    CriaFormulario();
    // Snapshot of the stored settings, compared again after the form has closed. The dialog's
    // choice must apply to the open port only.
    const QString antes = formsbasetest::LinhasDe(QStringLiteral(
                              "SELECT concat_ws(' ', porta_leitor, bits_segundos_leitor, bits_dados_leitor) L"
                              "  FROM korva_pcp.parametro_balanca"))
                              .join(QLatin1Char('|'));
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Detalhes do Cheque"), [&](TForm *) {
        TLeitorCheque *l = form->Leitor;
        ASSERT_TRUE(l->ComPort->Connected());
        QStringList hints;
        auto abre = l->ComPort->OnAfterOpen;
        auto fecha = l->ComPort->OnAfterClose;
        l->ComPort->OnAfterOpen = [&, abre](TObject *s) { abre(s); hints << l->ComLed1->Hint(); };
        l->ComPort->OnAfterClose = [&, fecha](TObject *s) { fecha(s); hints << l->ComLed1->Hint(); };
        // A second modal script, registered while the first is running, because the click on
        // B_Porta below opens the dialog on top of the cheque form.
        driver.ExpectModal(QStringLiteral("Configuração da Porta"), [&](TForm *dialogo) {
            // The port is already shut while its settings are being edited; it opens again after
            // the dialog has been accepted.
            EXPECT_FALSE(l->ComPort->Connected());
            // Item 6 is 9600, as the checks after the dialog show. The row says 2400, so the
            // change can be seen.
            dialogo->findChild<TComboBox *>(QStringLiteral("CB_Velocidade"))->SetItemIndex(6);
            FormDriver::Click(dialogo->findChild<TButton *>(QStringLiteral("B_Ok")));
        });
        FormDriver::Click(l->B_Porta);
        // The user is back on the cheque once the dialog is gone.
        FormDriver::Activate(form);
        EXPECT_TRUE(l->ComPort->Connected());
        EXPECT_EQ(l->ComPort->Settings().BaudRate, 9600);
        termios t{};
        // Asks the terminal itself for its speed. Settings() alone would show what was chosen, not
        // that it reached the line.
        ASSERT_TRUE(pty.Termios(t));
        EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
        // One close followed by one open, and the hint changed with each.
        EXPECT_EQ(hints, (QStringList{"Leitor Desativado", "Leitor Ativado"}));
        // Still reading.
        ASSERT_TRUE(pty.Write(Pacote341));
        ASSERT_TRUE(Aguarda([&] { return pacotes == 1; }));
        EXPECT_EQ(Campo("CODIGO_BARRA"), Linha341);
        FormDriver::Click(form->B_Grava);
    });
    form->NovoRegistro(query.get());
    EXPECT_EQ(formsbasetest::LinhasDe(QStringLiteral(
                  "SELECT concat_ws(' ', porta_leitor, bits_segundos_leitor, bits_dados_leitor) L"
                  "  FROM korva_pcp.parametro_balanca"))
                  .join(QLatin1Char('|')),
              antes);
    driver.ExpectNoErrors();
}
