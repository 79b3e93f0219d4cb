// The library's outer shell against the real database: the main block, the
// binding to the host's session with its hand-over rows, the connect
// handler of an own connection, the modal-form gate and LibExit.

#include "frame/tests/FrameTestSupport.h"

#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "forms-base/C_PesquisaGlobal5Report.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "frame/U_Erro.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/TestDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>

using frametest::HostCount;
using frametest::HostExec;
using korvatest::FormDriver;

namespace {

// The settlement subsystem registers the real form behind the export; the
// gate's tests register a bare form of that name instead.
class TF_Cancelamento_Liquidacao_Titulo : public TForm {
    KORVA_CLASS(TF_Cancelamento_Liquidacao_Titulo, TForm)
public:
    explicit TF_Cancelamento_Liquidacao_Titulo(TComponent *AOwner) : TForm(AOwner)
    {
        SetName(QStringLiteral("F_Cancelamento_Liquidacao_Titulo"));
        SetCaption(QStringLiteral("Cancelamento de Liquidação de Título"));
    }
};
// A QPointer turns null when its form is destroyed, which is how the gate's tests see that a modal
// run freed the form.
QPointer<TF_Cancelamento_Liquidacao_Titulo> F_Cancelamento_Liquidacao_Titulo;
// The initializer runs before main, so the factory is in place for the tests without a fixture
// having to register it. The bool exists only to give that call a place at namespace scope, and
// the unary plus turns the lambda into a plain function pointer.
const bool kFormularioRegistrado = [] {
    RegistraRotina("Ex_F_Cancelamento_Liquidacao_Titulo", +[](TComponent *AOwner) -> TForm * {
        return CreateForm<TF_Cancelamento_Liquidacao_Titulo>(AOwner, F_Cancelamento_Liquidacao_Titulo);
    });
    return true;
}();

// The cheque printing form lives in a subsystem this program does not link:
// a plain form of the test's own stands behind its export while a test
// registers it.
class TF_Cheque_Teste : public TForm {
    KORVA_CLASS(TF_Cheque_Teste, TForm)
public:
    explicit TF_Cheque_Teste(TComponent *AOwner) : TForm(AOwner)
    {
        SetCaption(QStringLiteral("Impressão dos Cheques"));
    }
};
QPointer<TF_Cheque_Teste> F_Cheque_Teste;
// Registered by the fixture below as the factory of the cheque export. CreateForm gets
// F_Cheque_Teste along with the owner, so the tests can find the newest instance through that
// variable.
TForm *CriaChequeTeste(TComponent *owner) { return CreateForm<TF_Cheque_Teste>(owner, F_Cheque_Teste); }

// Adds the cheque form's registration to the module's life cycle, so tests using this fixture can
// call that export. The parameterized suites below derive from ModuleTest directly and do without
// it.
class KorvaFin : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        RegistraRotina("ex_impressao_cheque_pexora", &CriaChequeTeste);
    }
    void TearDown() override
    {
        // The module and its forms go first, while the factory is still registered; then a null
        // factory withdraws it, so that nothing of this fixture stays behind for the other suites.
        ModuleTest::TearDown();
        RegistraRotina("ex_impressao_cheque_pexora", static_cast<TRotinaFormulario>(nullptr));
    }
};

TEST_F(KorvaFin, MainBlockCreatesTheGlobalObjectsOwnedByTheApplication)
{
    ASSERT_TRUE(ModuloInicializado());
    // The list names its element type because the globals have different types; each has to
    // convert to TComponent * before one loop can check the owner.
    for (TComponent *c : std::initializer_list<TComponent *>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                             F_PesquisaGlobal5Report, F_Erro, DataModule_Library})
        EXPECT_EQ(c->Owner(), Application) << c->Name().toStdString();
    EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(Database1()->DatabaseName(), QStringLiteral("Data_Base"));
    // Loading the module prepares the database component but neither connects nor binds it. That
    // is left to DBSync, or to the first dataset that opens.
    EXPECT_FALSE(Database1()->Connected());
    EXPECT_FALSE(Database1()->IsBound());
    EXPECT_EQ(StatementLog::Entries().size(), 0);
}

// Hand-over rows the host writes, and what DBSync makes of them.
struct HandOverCase {
    const char *label;
    QList<QStringList> rows;   // name, n_value, c_value
    // Expected connection parameters as KEY=value lines, in n_value order and with the marker
    // removed from the key.
    QStringList params;
    // Expected dispatcher language; 1 when no LANGUAGE row exists or its value is not a number.
    int language;
};

class KorvaFinHandOver : public frametest::ModuleTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(KorvaFinHandOver, DBSyncReadsTheRowsInOrderAndDeletesThem)
{
    const HandOverCase &c = GetParam();
    for (const QStringList &row : c.rows)
        HostExec(*host, QStringLiteral("INSERT INTO korva.korva_session (name, n_value, c_value) VALUES ('%1', %2, '%3')")
                            .arg(row[0], row[1], row[2]));
    // A row without the marker belongs to someone else. It must neither show up in the parameters
    // nor be deleted with the hand-over rows.
    HostExec(*host, QStringLiteral("INSERT INTO korva.korva_session (name, n_value, c_value) VALUES ('OUTRO', 0, 'x')"));

    korvafin::DBSync(nullptr, host.get(), nullptr);

    EXPECT_EQ(Database1()->Params(), c.params);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language);
    // Besides reading the rows, DBSync binds Database1 to the very session object it was given.
    EXPECT_EQ(Database1()->Handle(), host.get());
    EXPECT_EQ(StatementLog::Count(QStringLiteral("delete from korva.korva_session where name like '*BDE*%'")), 1);
    // Counted on the host's raw connection, so the check does not depend on the module's own
    // datasets. In LIKE the asterisks are plain characters and only the percent sign is a
    // wildcard.
    EXPECT_EQ(HostCount(*host, QStringLiteral("SELECT count(*) FROM korva.korva_session WHERE name LIKE '*BDE*%'")), 0);
    EXPECT_EQ(HostCount(*host, QStringLiteral("SELECT count(*) FROM korva.korva_session WHERE name = 'OUTRO'")), 1);
}

// The second case inserts USER NAME first but with n_value 2, so LANGUAGE with n_value 1 must
// still lead the list. In marker_twice both markers go: *BDE*DEFAULT*BDE* COMPANY becomes DEFAULT
// COMPANY. The value ingles is kept as a parameter although the language falls back to 1, and an
// empty c_value leaves SERVER NAME= with nothing after the sign.
INSTANTIATE_TEST_SUITE_P(
    Rows, KorvaFinHandOver,
    ::testing::Values(
        HandOverCase{"none", {}, {}, 1},
        HandOverCase{"language_and_user_in_n_value_order",
                     {{"*BDE*USER NAME", "2", "fulano"}, {"*BDE*LANGUAGE", "1", "3"}},
                     {"LANGUAGE=3", "USER NAME=fulano"}, 3},
        HandOverCase{"language_not_a_number", {{"*BDE*LANGUAGE", "1", "ingles"}}, {"LANGUAGE=ingles"}, 1},
        HandOverCase{"marker_twice", {{"*BDE*DEFAULT*BDE* COMPANY", "1", "4"}}, {"DEFAULT COMPANY=4"}, 1},
        HandOverCase{"spanish", {{"*BDE*LANGUAGE", "1", "2"}, {"*BDE*SERVER NAME", "2", ""}},
                     {"LANGUAGE=2", "SERVER NAME="}, 2}),
    [](const ::testing::TestParamInfo<HandOverCase> &info) { return std::string(info.param.label); });

// The first call consumes the LANGUAGE row and selects language 3. The second finds nothing, so it
// must empty the parameters and go back to language 1 instead of keeping the earlier state.
TEST_F(KorvaFin, SecondDBSyncClosesEveryOpenDatasetAndFindsNoRows)
{
    HostExec(*host, QStringLiteral("INSERT INTO korva.korva_session (name, n_value, c_value) VALUES ('*BDE*LANGUAGE', 1, '3')"));
    korvafin::DBSync(nullptr, host.get(), nullptr);
    ASSERT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3);

    TQuery a(QStringLiteral("A"), QStringLiteral("Data_Base"));
    a.SQL().Add(QStringLiteral("SELECT 1 UM FROM DUAL"));
    a.Open();
    // The lower-case database name shows that a dataset finds Database1 whatever the case, and so
    // is closed along with the first one.
    TQuery b(QStringLiteral("B"), QStringLiteral("data_base"));
    b.SQL().Add(QStringLiteral("SELECT 2 DOIS FROM DUAL"));
    b.Open();

    korvafin::DBSync(nullptr, host.get(), nullptr);

    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(b.Active());
    EXPECT_TRUE(Database1()->Params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    // The delete statement is sent on both calls, also when there is no row to remove.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("delete from korva.korva_session")), 2);
    // Closing does not spoil a dataset: it opens again on the newly bound session with its SQL
    // unchanged.
    b.Open();
    EXPECT_EQ(b.FieldByName(u"DOIS")->AsInteger(), 2);
}

TEST_F(KorvaFin, AfterDBSyncDatasetsUseTheHostSessionWithoutConnectStatements)
{
    // The company is set on the host's side before binding. Reading 9 through the module
    // afterwards proves that both use one database session, since a connection of its own would
    // have started with the default company.
    HostExec(*host, QStringLiteral("CALL korva.pkg_korva__set_empresa(9)"));
    korvafin::DBSync(nullptr, host.get(), nullptr);
    // Drops what DBSync itself logged, so the counts below cover just the dataset's work on the
    // bound session.
    StatementLog::Clear();

    EXPECT_EQ(EmpresaAtual().toInt(), 9);   // the host's own session settings
    EXPECT_EQ(StatementLog::Count(QStringLiteral("SET ROLE")), 0);
    EXPECT_EQ(StatementLog::Count(QStringLiteral("SET_NLS_PARAMETERS")), 0);
    EXPECT_EQ(StatementLog::Count(QStringLiteral("SET_EMPRESA")), 0);
    EXPECT_EQ(Database1()->Sessao(), host->Connection()->Sessao());
}

// Without DBSync the first dataset opens the connection from its own
// parameters and the connect handler runs.
struct OwnConnectionCase {
    const char *label;
    const char *defaultCompany;   // nullptr: the line is absent
    int company;
};

class KorvaFinOwnConnection : public frametest::ModuleTest,
                              public ::testing::WithParamInterface<OwnConnectionCase> {};

TEST_P(KorvaFinOwnConnection, ConnectHandlerEnablesRoleLanguageAndCompany)
{
    // Only the DEFAULT COMPANY line is replaced or left out; the other parameters stay, because
    // the connection is still to be opened from them.
    QStringList params = Database1()->Params();
    params.removeIf([](const QString &l) { return l.startsWith(QLatin1String("DEFAULT COMPANY=")); });
    if (GetParam().defaultCompany)
        params << QStringLiteral("DEFAULT COMPANY=") + QString::fromUtf8(GetParam().defaultCompany);
    Database1()->SetParams(params);

    // This read opens the connection and so triggers the connect handler. The log must therefore
    // start with the handler's three statements, in this order, and hold at least a fourth for the
    // read itself.
    EXPECT_EQ(EmpresaAtual().toInt(), GetParam().company);

    const auto log = StatementLog::Entries();
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log[0].Sql.trimmed(), QStringLiteral("SET ROLE KORVA_USER"));
    EXPECT_EQ(log[1].Sql.trimmed(), QStringLiteral("CALL KORVA.SET_NLS_PARAMETERS()"));
    EXPECT_EQ(log[2].Sql.trimmed(), QStringLiteral("CALL KORVA.PKG_KORVA.SET_EMPRESA(:empresa)"));
    EXPECT_TRUE(Database1()->Connected());
    EXPECT_FALSE(Database1()->IsBound());
    TQuery role(QString(), QStringLiteral("Data_Base"));
    role.SQL().Add(QStringLiteral("SELECT current_user PAPEL FROM DUAL"));
    role.Open();
    // The server itself confirms the role. The handler sends KORVA_USER unquoted, and PostgreSQL
    // folds such names to lower case.
    EXPECT_EQ(role.FieldByName(u"PAPEL")->AsString(), QStringLiteral("korva_user"));
}

// A company that is absent or not a number, such as sete, gives company 1; the text 7 gives
// company 7.
INSTANTIATE_TEST_SUITE_P(Params, KorvaFinOwnConnection,
                         ::testing::Values(OwnConnectionCase{"absent", nullptr, 1},
                                           OwnConnectionCase{"seven", "7", 7},
                                           OwnConnectionCase{"not_a_number", "sete", 1}),
                         [](const ::testing::TestParamInfo<OwnConnectionCase> &info) {
                             return std::string(info.param.label);
                         });

TEST_F(KorvaFin, SetEmpresaSelectsTheSessionCompany)
{
    korvafin::DBSync(nullptr, host.get(), nullptr);
    DataModule_Library->SetEmpresa(12);
    EXPECT_EQ(EmpresaAtual().toInt(), 12);
    // The second reading goes through the host's raw connection, showing that SetEmpresa changed
    // the shared session and not just a value kept in the module.
    EXPECT_EQ(HostCount(*host, QStringLiteral("SELECT korva.pkg_korva__get_empresa()::int")), 12);
}

// DBSync receives a bare pointer from the host, so it has to recognise a live session before using
// it. Both bad addresses must end in EDatabaseError and leave Database1 unbound.
TEST_F(KorvaFin, DBSyncRefusesAForgedOrDeletedHandle)
{
    int notASession = 0;
    EXPECT_THROW(korvafin::DBSync(nullptr, reinterpret_cast<HostSession *>(&notASession), nullptr), EDatabaseError);
    auto gone = std::make_unique<HostSession>(korvatest::ConnInfo());
    // The address is saved as an integer while the session still exists, so the destroyed pointer
    // is not read later. Volatile keeps the compiler from drawing conclusions about the value.
    volatile std::uintptr_t dangling = reinterpret_cast<std::uintptr_t>(gone.get());
    gone.reset();
    EXPECT_THROW(korvafin::DBSync(nullptr, reinterpret_cast<HostSession *>(dangling), nullptr), EDatabaseError);
    EXPECT_FALSE(Database1()->IsBound());
    // The real session still binds afterwards.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(Database1()->Handle(), host.get());
}

TEST_F(KorvaFin, LibExitFreesAllButTheMultiSelectionLookupAndRestoresTheHandler)
{
    QStringList seen;
    // Installed before DBSync puts its own handler in place; LibExit has to bring this one back,
    // and seen records what reaches it.
    Application->OnException = [&seen](TObject *, const Exception &e) { seen << e.Message(); };
    korvafin::DBSync(nullptr, host.get(), nullptr);
    // Separate QPointers watch the objects themselves. The globals alone could be null merely
    // because they were reset, while the forms lived on.
    QPointer<TF_Erro> erro = F_Erro.data();
    QPointer<TF_PesquisaGlobal> pesquisa = F_PesquisaGlobal.data();

    korvafin::LibExit();

    // The report lookup is the one global form that outlasts LibExit; it goes with FinalizaModulo
    // at the end of this test.
    EXPECT_TRUE(F_PesquisaGlobal5Report);
    EXPECT_FALSE(F_PesquisaGlobal);
    EXPECT_FALSE(F_PesquisaGlobal2);
    EXPECT_FALSE(F_PesquisaGlobal5);
    EXPECT_FALSE(F_Erro);
    EXPECT_FALSE(erro);
    EXPECT_FALSE(pesquisa);
    EXPECT_EQ(DataModule_Library, nullptr);
    // The host's session outlives the module's connection.
    EXPECT_EQ(HostCount(*host, QStringLiteral("SELECT 1")), 1);
    // The handler in place before DBSync is back.
    ui::HandleException(Exception(QStringLiteral("depois do LibExit")));
    EXPECT_EQ(seen, QStringList{QStringLiteral("depois do LibExit")});
    // The handler captures the local variable seen by reference, so it must be removed before the
    // test returns.
    Application->OnException = nullptr;

    // Unloading frees the rest.
    korvafin::FinalizaModulo();
    // TearDown calls LibExit and FinalizaModulo once more, so both have to accept a module that is
    // already released.
    EXPECT_FALSE(F_PesquisaGlobal5Report);
}

TEST_F(KorvaFin, ErrorsAfterDBSyncReachTheErrorForm)
{
    korvafin::DBSync(nullptr, host.get(), nullptr);
    FormDriver driver;   // answers the box the error form shows
    // With the handler cleared, only a DBSync that installs it on each call can bring the error
    // form back; installing it just the first time would fail here.
    Application->OnException = nullptr;
    korvafin::DBSync(nullptr, host.get(), nullptr);   // installs the error form again
    QString mostrada;
    // The expectation is set before the error is raised, because HandleException does not return
    // until the modal form closes. The callback reads the text while the form still exists and
    // then clicks the button that ends it.
    driver.ExpectModal(QStringLiteral("Mensagem"), [&](TForm *form) {
        mostrada = dynamic_cast<TF_Erro *>(form)->Memo1->Text();
        FormDriver::Click(dynamic_cast<TF_Erro *>(form)->SpeedButton1);
    });
    ui::HandleException(Exception(QStringLiteral("falhou")));
    EXPECT_EQ(mostrada, QStringLiteral("falhou"));
    EXPECT_TRUE(driver.Done());
}

// ---- the modal-form gate

struct GateCase {
    const char *label;
    // Server clock minus local clock in minutes; negative when the server is behind.
    double serverMinusLocalMinutes;
    bool modal;
    bool shown;   // the form was shown (modally, or modelessly)
};

// The clocks are replaced for each case, so no server time is needed; ModuleTest's TearDown resets
// them through DefineRelogios.
class KorvaFinGate : public frametest::ModuleTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(KorvaFinGate, ComparesTheClocksOnlyForAModalForm)
{
    const GateCase &c = GetParam();
    // 46000.5 and the offsets below are exact binary fractions of a day
    // (minutes are 1/1440), so "exactly three hours" is exact.
    const TDateTime local(46000.5);
    // The boundary case is 180 / 1440 = 0.125 of a day, which a double holds exactly, so rounding
    // cannot push it over the limit.
    const TDateTime server(46000.5 + c.serverMinusLocalMinutes / 1440.0);
    int serverReads = 0, localReads = 0;
    DefineRelogios([&] { ++serverReads; return server; }, [&] { ++localReads; return local; });

    FormDriver driver;
    bool modalShown = false;
    // Expectations are prepared before the export is called, since a modal form or message box
    // would hold the call until answered. Modeless cases expect neither.
    if (c.modal && c.shown)
        driver.ExpectModal(QStringLiteral("TF_Cancelamento_Liquidacao_Titulo"), [&](TForm *form) {
            modalShown = true;
            EXPECT_EQ(form, F_Cancelamento_Liquidacao_Titulo.data());
            form->SetModalResult(mrOk);
        });
    if (c.modal && !c.shown)
        driver.ExpectMessage(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));

    // The second argument selects the mode: 1 runs the form modally, 0 shows it and returns at
    // once.
    korvafin::Ex_F_Cancelamento_Liquidacao_Titulo(nullptr, c.modal ? 1 : 0);

    EXPECT_TRUE(driver.Done());
    // Both clocks are read once in modeless cases too; there, the difference simply has no effect.
    EXPECT_EQ(serverReads, 1);
    EXPECT_EQ(localReads, 1);
    if (c.modal) {
        EXPECT_EQ(modalShown, c.shown);
        EXPECT_FALSE(F_Cancelamento_Liquidacao_Titulo) << "a modal run frees the form";
        if (!c.shown) {
            EXPECT_EQ(driver.MessagesSeen().at(0).request.type, mtWarning);
        }
    } else {
        ASSERT_TRUE(F_Cancelamento_Liquidacao_Titulo);
        EXPECT_TRUE(F_Cancelamento_Liquidacao_Titulo->isVisible());
        EXPECT_FALSE(F_Cancelamento_Liquidacao_Titulo->Modal());
        EXPECT_TRUE(driver.MessagesSeen().empty());
    }
}

// The limit is inclusive in both directions: 180 minutes ahead or behind still shows the form,
// while 181 gives the warning instead. Without the modal flag even a full day, 1440 minutes, is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Clocks, KorvaFinGate,
    ::testing::Values(GateCase{"ahead_2h59", 179, true, true}, GateCase{"ahead_3h", 180, true, true},
                      GateCase{"behind_3h", -180, true, true}, GateCase{"ahead_3h01", 181, true, false},
                      GateCase{"behind_3h01", -181, true, false}, GateCase{"modeless_a_day_apart", 1440, false, true},
                      GateCase{"modeless_same_time", 0, false, true}),
    [](const ::testing::TestParamInfo<GateCase> &info) { return std::string(info.param.label); });

TEST_F(KorvaFin, ModelessFormsLiveOnAndASecondCallMakesAnotherInstance)
{
    // The clocks are 99 days apart, far beyond the limit, yet modeless calls must still open their
    // forms.
    DefineRelogios([] { return TDateTime(1.0); }, [] { return TDateTime(100.0); });
    korvafin::ex_impressao_cheque_pexora(nullptr, 0);
    QPointer<TF_Cheque_Teste> first = F_Cheque_Teste.data();
    ASSERT_TRUE(first);
    first->Close();
    // Pending events are processed first, so a deletion deferred by Close would have happened
    // before the next check.
    FormDriver::FlushEvents();
    EXPECT_TRUE(first) << "closing only hides it";
    EXPECT_FALSE(first->isVisible());
    korvafin::ex_impressao_cheque_pexora(nullptr, 0);
    EXPECT_TRUE(first);
    // The global now points to the second form while the first still lives, so only the local
    // QPointer can follow the older instance.
    EXPECT_NE(F_Cheque_Teste.data(), first.data());
    korvafin::LibExit();
    EXPECT_TRUE(first) << "LibExit leaves modeless forms to the unloading";
    korvafin::FinalizaModulo();
    EXPECT_FALSE(first);
}

// No DefineRelogios call here: the gate uses its default clocks, and the single SYSDATE in the log
// shows that the server's was asked.
TEST_F(KorvaFin, GateWithTheRealClocksShowsTheForm)
{
    // Workstation in America/Sao_Paulo (set for every test program) and the
    // server's SYSDATE: no false three-hour difference.
    korvafin::DBSync(nullptr, host.get(), nullptr);
    FormDriver driver;
    driver.ExpectModal(QStringLiteral("Cancelamento de Liquidação de Título"),
                       [](TForm *form) { form->SetModalResult(mrCancel); });
    korvafin::Ex_F_Cancelamento_Liquidacao_Titulo(nullptr, 1);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(StatementLog::Count(QStringLiteral("SYSDATE")), 1);
}

TEST_F(KorvaFin, GateErrorOnTheServerClockGoesToTheCallerAndFreesAModalForm)
{
    // The server clock throws in place of a failed query, and the empty second argument leaves the
    // local clock at its default. The exception must pass through the export unchanged, with no
    // form left behind.
    DefineRelogios([]() -> TDateTime { throw EDatabaseError(QStringLiteral("sem servidor")); }, {});
    EXPECT_THROW(korvafin::ex_impressao_cheque_pexora(nullptr, 1), EDatabaseError);
    EXPECT_FALSE(F_Cheque_Teste);
}

TEST_F(KorvaFin, TheChequeExportWithoutItsFormSaysSoAndOpensNothing)
{
    // Withdraws the factory that the fixture's SetUp registered, which puts the export in the
    // state of a program without this form.
    RegistraRotina("ex_impressao_cheque_pexora", static_cast<TRotinaFormulario>(nullptr));
    try {
        korvafin::ex_impressao_cheque_pexora(nullptr, 0);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Rotina não disponível neste módulo: ex_impressao_cheque_pexora."));
    }
    EXPECT_FALSE(F_Cheque_Teste);
}

// ---- the grid-text translation file beside the host program

class KorvaFinLocalizer : public ::testing::Test {
protected:
    // The file lies beside the test executable. This fixture does not use ModuleTest because the
    // file has to be in place, or absent, before InicializaModulo runs; the tests therefore load
    // the module themselves.
    QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    void TearDown() override
    {
        // One test puts a directory at this path and the others a file. Each call removes one kind
        // and merely returns false for the other, so a failed test leaves nothing for the next.
        QFile::remove(path);
        QDir().rmdir(path);
        korvafin::LibExit();
        korvafin::FinalizaModulo();
    }
    void Write(const QByteArray &text)
    {
        // WriteOnly truncates, so a later case replaces the earlier text completely; the file is
        // closed when f goes out of scope, before the module reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(KorvaFinLocalizer, NoFileLeavesTheLocalizerInactive)
{
    QFile::remove(path);
    InicializaModulo();
    EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());
    EXPECT_EQ(DataModule_Library->cxLocalizer->Translate(QStringLiteral("sdxOk"), QStringLiteral("OK")),
              QStringLiteral("OK"));
}

// With PTB, ESP and ENU the second section, ESP, is chosen. With PTB alone there is no second one,
// so the index falls back to the last section present.
TEST_F(KorvaFinLocalizer, TheSecondLanguageIsSelectedAndClampedToTheLast)
{
    struct Case {
        QByteArray file;
        QString language;
        QString text;
    };
    const Case cases[] = {
        {"[PTB]\ncxSOk=Confirmar\n[ESP]\ncxSOk=Aceptar\n[ENU]\ncxSOk=Okay\n", QStringLiteral("ESP"), QStringLiteral("Aceptar")},
        {"; one language only\n[PTB]\ncxSOk=Confirmar\n", QStringLiteral("PTB"), QStringLiteral("Confirmar")},
    };
    for (const Case &c : cases) {
        Write(c.file);
        InicializaModulo();
        TcxLocalizer *l = DataModule_Library->cxLocalizer;
        EXPECT_TRUE(l->Active());
        EXPECT_EQ(l->LanguageName(l->LanguageIndex()), c.language);
        EXPECT_EQ(l->Translate(QStringLiteral("cxSOk"), QStringLiteral("OK")), c.text);
        // A key missing from the chosen section returns the default text passed in.
        EXPECT_EQ(l->Translate(QStringLiteral("cxSOutro"), QStringLiteral("Outro")), QStringLiteral("Outro"));
        // LibExit drops the data module, so the next InicializaModulo builds a new localizer from
        // the next file.
        korvafin::LibExit();
    }
}

TEST_F(KorvaFinLocalizer, AnUnreadableFileFailsTheDataModuleAndDBSyncReportsIt)
{
    // A directory under the file's name exists but cannot be opened for reading, which separates
    // this case from the file being absent.
    ASSERT_TRUE(QDir().mkpath(path));   // present, but not a readable file
    EXPECT_THROW(InicializaModulo(), EInOutError);
    EXPECT_EQ(DataModule_Library, nullptr);
    // DBSync tries the loading again and passes on the same kind of error. The null host does not
    // matter here, as the failure of the module comes first.
    EXPECT_THROW(korvafin::DBSync(nullptr, nullptr, nullptr), EInOutError);
    QDir().rmdir(path);
    // A failed load is not final: once the obstacle is gone, the same process can initialise the
    // module.
    InicializaModulo();
    EXPECT_TRUE(ModuloInicializado());
}

} // namespace
