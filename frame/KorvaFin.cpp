/*
 * Runs the module's life inside a host program: it creates the shared forms and data module, ties
 * the database object to the host's session, shows forms for the exports and takes everything down
 * again. DBSync comes first, since it builds what is missing, installs the error handler and
 * passes the host's handle to Database1. Form exports then go through MostraFormularioRegistrado,
 * which finds a creator by export name, and MostraFormulario, which compares clocks. LibExit and
 * FinalizaModulo undo the work through the same global pointers, so those pointers and the handler
 * flag must stay in step.
 */
#include "frame/KorvaFin.h"

#include "frame/U_Datamodule_Library.h"
#include "frame/U_KORVA_Sessao.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "forms-base/C_PesquisaGlobal5Report.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "frame/U_Erro.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

namespace {

// While empty, MostraFormulario falls back to DataHoraServidor and Now.
std::function<TDateTime()> g_relogioServidor;
std::function<TDateTime()> g_relogioLocal;

// The handler that was in place before DBSync installed the error form's, so
// that LibExit (or the unloading) can put it back: no handler may point at a
// freed form.
bool g_handlerInstalado = false;
TExceptionEvent g_handlerAnterior;

// Creates the object only while its global is null, which is what lets InicializaModulo run again
// after a failure or after LibExit without duplicating forms.
template <class T, class Var>
void Cria(Var &variavel)
{
    if (!variavel)
        CreateForm<T>(Application, variavel);
}

// The global is cleared before the object is freed, so code that runs during destruction finds
// null and not a half-destroyed form.
template <class Var>
void Libera(Var &variavel)
{
    auto *objeto = variavel.data();
    variavel = nullptr;
    TComponent::Free(objeto);
}

// Both LibExit and FinalizaModulo call this. The flag makes the second call do nothing, so a
// handler the host sets in between is not overwritten.
void DesinstalaHandler()
{
    if (!g_handlerInstalado)
        return;
    g_handlerInstalado = false;
    Application->OnException = std::move(g_handlerAnterior);
    g_handlerAnterior = nullptr;
}

// Turns use after LibExit into a readable exception instead of a null dereference.
TDataModule_Library &DataModule()
{
    if (!DataModule_Library)
        throw Exception(QStringLiteral("O módulo financeiro foi liberado (LibExit)."));
    return *DataModule_Library;
}

} // namespace

bool ModuloInicializado()
{
    return F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report && F_Erro &&
           DataModule_Library;
}

void InicializaModulo()
{
    // The grid controls need no library-side initialization here.
    Cria<TF_PesquisaGlobal>(F_PesquisaGlobal);
    Cria<TF_PesquisaGlobal2>(F_PesquisaGlobal2);
    Cria<TF_PesquisaGlobal5>(F_PesquisaGlobal5);
    Cria<TF_PesquisaGlobal5Report>(F_PesquisaGlobal5Report);
    Cria<TF_Erro>(F_Erro);
    if (!DataModule_Library) {
        auto *dm = new TDataModule_Library(Application);
        // The global is set before DataModuleCreate runs. If that throws, freeing dm also resets
        // the global through the destructor, so the next InicializaModulo starts this step afresh.
        DataModule_Library = dm;
        try {
            dm->DataModuleCreate(dm);
        } catch (...) {
            TComponent::Free(dm);
            throw;
        }
    }
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void DefineRelogios(std::function<TDateTime()> servidor, std::function<TDateTime()> local)
{
    g_relogioServidor = std::move(servidor);
    g_relogioLocal = std::move(local);
}

void LeParametrosSessaoBDE(QString &Linhas)
{
    QStringList linhas;
    {
        TQuery q(QStringLiteral("Q_Sessao"), QStringLiteral("data_base"));
        // The asterisks are literal characters in LIKE; only % is a wildcard. A row named
        // "*BDE*LANGUAGE" with value 2 becomes the line "LANGUAGE=2".
        q.SQL().Add(QStringLiteral("select * from korva.korva_session where name like '*BDE*%' order by n_value"));
        q.Open();
        while (!q.Eof()) {
            QString nome = q.FieldByName(u"name")->AsString();
            nome.remove(QStringLiteral("*BDE*"));
            linhas << nome + QLatin1Char('=') + q.FieldByName(u"c_value")->AsString();
            q.Next();
        }
        q.Close();
    }
    Linhas.clear();
    for (const QString &linha : linhas)
        Linhas += linha + QLatin1Char('\n');
    // The rows are deleted only after all of them have been read, so a failing read leaves the
    // hand-over intact. A second call finds no rows unless the host has written new ones.
    TQuery d(QStringLiteral("Q_SessaoExclui"), QStringLiteral("data_base"));
    d.SQL().Add(QStringLiteral("delete from korva.korva_session where name like '*BDE*%'"));
    d.ExecSQL();
}

void MostraFormulario(TForm *Form, bool Modal)
{
    // A modal form is freed when done, also when reading a clock or showing
    // it fails.
    struct Liberacao {
        TForm *form;
        ~Liberacao() { TComponent::Free(form); }
    } liberacao{Modal ? Form : nullptr};
    const TDateTime servidor = g_relogioServidor ? g_relogioServidor() : DataHoraServidor();
    const TDateTime local = g_relogioLocal ? g_relogioLocal() : Now();
    // A modeless form skips the comparison, but both clocks have been read by now, so a failing
    // clock read stops it too.
    if (!Modal) {
        Form->Show();
        return;
    }
    // 0.125 day is three hours. With the server at 10:00, a workstation at 06:59 gets the warning,
    // while one at exactly 07:00 still opens the form.
    if (servidor.Value() - 0.125 > local.Value() || servidor.Value() + 0.125 < local.Value())
        MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), mtWarning, mbOK);
    else
        Form->ShowModal();
}

namespace korvafin {

void DBSync(void *, HostSession *Handle, void *)
{
    if (!ModuloInicializado())
        InicializaModulo();
    TDataModule_Library &dm = DataModule();
    // The module's application object has no window of its own here.
    if (!g_handlerInstalado) {
        g_handlerAnterior = Application->OnException;
        g_handlerInstalado = true;
    }
    Application->OnException = [](TObject *sender, const Exception &e) {
        if (F_Erro)
            F_Erro->Translate(sender, e);
        else
            Application->ShowException(e);
    };
    dm.Database1->CloseDataSets();
    dm.Database1->Close();
    // The handle is bound first because the parameter rows are read through this same database. It
    // is then released while the parameters are replaced, and bound again for the work that
    // follows.
    dm.Database1->SetHandle(Handle);
    QString linhas;
    LeParametrosSessaoBDE(linhas);
    dm.Database1->SetHandle(nullptr);
    dm.Database1->SetParams(linhas.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    dm.Database1->SetHandle(Handle);
    // A LANGUAGE value that is not a number selects language 1.
    dm.siLangDispatcher_Main->SetActiveLanguage(
        int(StrToIntDef(dm.Database1->ParamValue(QStringLiteral("LANGUAGE")), 1)));
}

void LibExit()
{
    Libera(F_PesquisaGlobal);
    Libera(F_PesquisaGlobal2);
    Libera(F_PesquisaGlobal5);
    Libera(F_Erro);
    // The same order as in Libera: pointer cleared first, object freed after. The handler is still
    // installed here, but it tests F_Erro and falls back to ShowException.
    TDataModule_Library *dm = DataModule_Library;
    DataModule_Library = nullptr;
    TComponent::Free(dm);
    DesinstalaHandler();
}

// A form export whose form lives in a subsystem, which registers it under
// the export's name.
static void MostraFormularioRegistrado(const char *exportacao, std::uint8_t Modal)
{
    const TRotinaFormulario cria = RotinaRegistrada<TRotinaFormulario>(exportacao);
    if (!cria)
        RotinaIndisponivel(exportacao);
    MostraFormulario(cria(Application), Modal != 0);
}

void Ex_F_Cancelamento_Liquidacao_Titulo(void *, std::uint8_t Modal)
{
    MostraFormularioRegistrado("Ex_F_Cancelamento_Liquidacao_Titulo", Modal);
}

void ex_impressao_cheque_pexora(void *, std::uint8_t Modal) { MostraFormularioRegistrado("ex_impressao_cheque_pexora", Modal); }

void FinalizaModulo()
{
    // The handler must go before DestroyComponents, which frees F_Erro if LibExit has not done so.
    DesinstalaHandler();
    DataModule_Library = nullptr;
    if (Application)
        Application->DestroyComponents();
}

} // namespace korvafin
