/*
 * Runs the insert, change, consultation and delete of one record of the caller's query. The
 * insert, change and consultation keep the query in MainTable and run the form modally. The insert
 * and change first put the query in insert or edit state and cancel whatever is still open once
 * the form closes. Save commands first finish the focused editor through ExecutaOnExit, then go
 * through Grava, which checks the prohibitions before the transaction starts. SaveObjectsNow
 * carries the request for a read-only view from AlteraRegistro to FormActivate, and m_consulta
 * tells the save and the closing question that nothing may be written.
 */
#include "forms-base/C_DetailGrid5.h"

#include "frame/U_Datamodule_Library.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

#include <QHash>

// Rebuilds the statement instead of adding to it, so repeated title clicks don't pile up sort
// clauses. With the lines SELECT, FROM, marker and ORDER BY "A", k is 2: the first two lines stay,
// then the marker and the new ORDER BY follow. If several lines hold the marker, the last one
// decides the cut. A column without a field, or whose dataset is not a TQuery, leaves everything
// untouched.
void OrdenaPorMarcadores(TColumn *Column)
{
    TCursorGuard ampulheta(crHourGlass);
    TField *campo = Column ? Column->Field() : nullptr;
    auto *q = campo ? dynamic_cast<TQuery *>(campo->DataSet()) : nullptr;
    if (!q)
        return;
    const QString f = Column->FieldName;
    QStringList linhas;
    for (int i = 0; i < q->SQL().Count(); ++i)
        linhas << q->SQL().Strings(i);
    int k = 0;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas.at(i).contains(QLatin1String("/* Clausula ORDER BY */")))
            k = i;
    if (k > 0)
        linhas = linhas.mid(0, k);
    else
        linhas << QStringLiteral("/* Clausula WHERE */");
    linhas << QStringLiteral("/* Clausula ORDER BY */");
    // The name goes into a quoted SQL identifier, where an inner quote must be doubled: A"B
    // becomes "A""B".
    QString aspas = f;
    aspas.replace(QLatin1Char('"'), QLatin1String("\"\""));
    linhas << QStringLiteral("ORDER BY \"%1\"").arg(aspas);
    q->Close();
    q->SQL().SetText(linhas.join(QLatin1Char('\n')));
    q->Open();
}

// Languages count from 1 and the list from 0, so language 3 reads index 2, the English text. A
// language outside 1 to 3 falls back to the first text, the Portuguese one, and an unknown key
// gives an empty string. Without the data module or its dispatcher the language is 1.
QString TF_DetailGrid5::Traducao(const QString &Key)
{
    static const QHash<QString, QStringList> textos{
        {QStringLiteral("IDS_0"),
         {QStringLiteral("Deseja excluir registro?"), QStringLiteral("Desea borrar el registro?"),
          QStringLiteral("Do you delete record?")}},
        {QStringLiteral("IDS_1"),
         {QStringLiteral("Dados alterados. Deseja gravar o registro?"), QStringLiteral("Desea gravar el registro?"),
          QStringLiteral("Do you save record?")}},
    };
    int idioma = 1;
    if (DataModule_Library && DataModule_Library->siLangDispatcher_Main)
        idioma = DataModule_Library->siLangDispatcher_Main->ActiveLanguage();
    const QStringList t = textos.value(Key);
    if (t.isEmpty())
        return QString();
    return t.value(idioma - 1, t.first());
}

namespace {
TSpeedButton *Botao5(TForm *form, TToolBar *bar, const char *name, const char *caption, const char *hint)
{
    return BotaoFerramenta(form, bar, name, caption, hint, 65, true);
}
} // namespace

// Builds the controls in code and binds their events to the methods below. The names B_Sair and
// Sair1 must stay equal to the ones FormActivate passes, because they pick the two commands the
// read-only view leaves enabled.
TF_DetailGrid5::TF_DetailGrid5(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_DetailGrid5"));
    SetCaption(QStringLiteral("F_DetailGrid5"));
    SetFontColor(clBlack);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetKeyPreview(true);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->Add(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"));
    Grava1 = PopupMenu1->Add(QStringLiteral("Grava1"), QStringLiteral("&Grava"), QStringLiteral("Ctrl+S"));
    Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"));
    N1 = PopupMenu1->Add(QStringLiteral("N1"), QStringLiteral("-"));
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName(QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->Add(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QStringLiteral("Ins"));
    Modifica1 = PopupMenu2->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QStringLiteral("Enter"));
    Exclui1 = PopupMenu2->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    SetPopupMenu(PopupMenu1);

    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    Template_Separator1 = new TToolButton(this, ToolBar1);
    Template_Separator1->SetName(QStringLiteral("Template_Separator1"));
    Template_Separator1->SetSeparator(true);
    Template_Separator1->SetWidth(5);
    B_Novo = Botao5(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro");
    B_Grava = Botao5(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela");
    Template_Separator2 = new TToolButton(this, ToolBar1);
    Template_Separator2->SetName(QStringLiteral("Template_Separator2"));
    Template_Separator2->SetSeparator(true);
    Template_Separator2->SetWidth(8);
    B_Sair = Botao5(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
    ToolBar1->Arrange();

    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    Novo1->OnClick = [this](TObject *s) { Novo1Click(s); };
    Grava1->OnClick = [this](TObject *s) { Grava1Click(s); };
    Sair1->OnClick = [this](TObject *s) { Sair1Click(s); };
    OnActivate = [this](TObject *s) { FormActivate(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

// The same form can be opened again after a read-only run, so the recorded controls are given back
// and the pending request is cleared before the insert begins. NO_Insert does not stop the form
// from opening; the refusal comes in Grava.
void TF_DetailGrid5::NovoRegistro(TQuery *MTable)
{
    MainTable = MTable;
    LeProibicoesEm(*this);
    detalhe::DesfazSomenteLeitura(this, SavedObjects, SavedObjectsCount);
    SaveObjectsNow = false;
    m_consulta = false;
    Novo();
    ShowModal();
    detalhe::CancelaEstadoAberto(MainTable);
}

void TF_DetailGrid5::AlteraRegistro(TQuery *MTable)
{
    MainTable = MTable;
    LeProibicoesEm(*this);
    // An earlier read-only view moved OnShow into entry 0. Without putting it back, FormShow would
    // not run and the first field would not get the focus.
    if (!OnShow && SavedObjectsCount > 0)
        OnShow = SavedObjects[0].OnShow;
    // Only a request: FormActivate applies the view once the form is active, and by then OnShow
    // must still be in place for the showing itself.
    SaveObjectsNow = NO_Update;
    m_consulta = false;
    Altera();
    ShowModal();
    detalhe::CancelaEstadoAberto(MainTable);
}

// Shows the current record without opening edit state or reading the prohibitions. The four
// command states are taken before anything is disabled, so a command that was already off stays
// off afterwards.
void TF_DetailGrid5::ConsultaRegistro(TQuery *MTable)
{
    MainTable = MTable;
    struct Estado {
        TControl *botao;
        TMenuItem *item;
        bool ativo;
    };
    const Estado estados[] = {{B_Grava, nullptr, B_Grava->Enabled()},
                              {B_Novo, nullptr, B_Novo->Enabled()},
                              {nullptr, Grava1, Grava1->Enabled()},
                              {nullptr, Novo1, Novo1->Enabled()}};
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->SetEnabled(false);
    Novo1->SetEnabled(false);
    m_consulta = true;
    // The destructor restores the states and m_consulta even when ShowModal throws. It reads the
    // array above, so that array must be declared first, and the bound of 4 must follow its number
    // of entries.
    struct Restaura {
        TF_DetailGrid5 *f;
        const Estado *e;
        ~Restaura()
        {
            f->m_consulta = false;
            for (int i = 0; i < 4; ++i) {
                if (e[i].botao)
                    e[i].botao->SetEnabled(e[i].ativo);
                else
                    e[i].item->SetEnabled(e[i].ativo);
            }
        }
    } restaura{this, estados};
    ShowModal();
}

// With Pergunta false and Retorno mrYes the delete goes ahead without a dialog; with mrNo nothing
// is touched. NO_Delete is read from the server after the answer, and MainTable is replaced only
// once the delete is allowed.
void TF_DetailGrid5::ExcluiRegistro(TQuery *MTable, bool Pergunta, TModalResult Retorno)
{
    const int resposta = Pergunta ? MessageDlg(Traducao(QStringLiteral("IDS_0")), mtConfirmation, mbYesNo) : Retorno;
    if (resposta != mrYes)
        return;
    if (LeProibicoes().NO_Delete)
        throw Exception(MsgExclusaoProibida);
    MainTable = MTable;
    detalhe::ExcluiEmTransacao(MainTable, OnCommit);
}

void TF_DetailGrid5::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid5::Altera()
{
    MainTable->Edit();
}

// The check comes before the transaction, and an error reaches the caller, so B_NovoClick does not
// start a new record and B_GravaClick does not close the form after a failed save.
void TF_DetailGrid5::Grava()
{
    detalhe::VerificaGravacao(MainTable, NO_Insert, NO_Update, m_consulta);
    detalhe::GravaEmTransacao(MainTable, OnCommit);
}

void TF_DetailGrid5::Cancela()
{
    MainTable->CancelUpdates();
}

// Makes the focused control finish its entry before a save, since clicking a speed button does not
// take the focus away from it. A TDBEdit has its OnExit detached while the focus leaves and then
// called once by hand; other controls keep theirs attached.
void TF_DetailGrid5::ExecutaOnExit()
{
    TWinControl *ativo = ActiveControl();
    if (!ativo)
        return;
    auto *edit = dynamic_cast<TDBEdit *>(ativo);
    TNotifyEvent handler;
    if (edit) {
        handler = edit->OnExit;
        edit->OnExit = nullptr;
    }
    // Reconnects the handler and returns the focus on the way out, also when the exit handler
    // throws; otherwise the editor would lose its OnExit for good.
    struct Religa {
        TWinControl *ativo;
        TDBEdit *edit;
        TNotifyEvent handler;
        ~Religa()
        {
            if (edit)
                edit->OnExit = handler;
            if (ativo->CanFocus())
                ativo->SetFocus();
        }
    } religa{ativo, edit, handler};
    SetActiveControl(nullptr);
    if (edit && handler)
        handler(edit);
}

void TF_DetailGrid5::CliqueTitulo(TColumn *Column)
{
    OrdenaPorMarcadores(Column);
}

// Each step depends on the one before: the editor's text must be in the record before the save,
// and the save must succeed before the next insert. OnShow then prepares the form for the new
// record; it may be empty, since the read-only view takes it away.
void TF_DetailGrid5::B_NovoClick(TObject *Sender)
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(TObject *)
{
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(TObject *)
{
    Close();
}

// Goes through the button, so a handler bound to it later also serves the menu.
void TF_DetailGrid5::Novo1Click(TObject *)
{
    B_Novo->Click();
}

void TF_DetailGrid5::Grava1Click(TObject *)
{
    B_Grava->Click();
}

void TF_DetailGrid5::Sair1Click(TObject *)
{
    B_Sair->Click();
}

// The hooks start as functions that do nothing, so OnCommit can be called when the caller sets
// none. FirstTabField stays null if no control is active yet.
void TF_DetailGrid5::FormCreate(TObject *)
{
    OnCommit = [](bool) {};
    OnCancel = [] {};
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject *)
{
    if (FirstTabField && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

// A form is activated again each time it regains the focus. Clearing the flag makes the view apply
// once per request; a second pass would record the already disabled controls as their original
// state.
void TF_DetailGrid5::FormActivate(TObject *)
{
    if (!SaveObjectsNow)
        return;
    detalhe::AplicaSomenteLeitura(this, SavedObjects, SavedObjectsCount, QStringLiteral("B_Sair"),
                                  QStringLiteral("Sair1"));
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(TObject *, TCloseAction &Action)
{
    // Text still in the focused editor must reach the record first, or the question below could
    // miss that change.
    if (MainTable && !NO_Update && detalhe::EmEdicao(MainTable))
        ExecutaOnExit();
    detalhe::PerguntaGravarAoFechar(MainTable, NO_Update, m_consulta, Traducao(QStringLiteral("IDS_1")),
                                    [this] { Grava(); }, [this] { Cancela(); }, Action);
}

void TF_DetailGrid5::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGradeMemo);
}
