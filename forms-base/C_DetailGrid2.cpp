/*
 * Runs a modal form that inserts, edits, views or deletes one record of a dataset supplied by the
 * caller. The entry methods store that dataset in MainTable, set the flags for the mode and,
 * except for the delete, call ShowModal; the form's events then read those flags. A save goes from
 * the buttons or the close question to Grava, which finishes the focused field, checks permissions
 * and writes in a transaction. The helpers in namespace detalhe take the dataset, flags and
 * callbacks as parameters and so do not depend on this class. With updates prohibited, the form is
 * locked on activation and its earlier control states are recorded for a later unlock.
 */
#include "forms-base/C_DetailGrid2.h"

#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

#include <memory>

const QString MsgInclusaoProibida = QStringLiteral("Usuário sem permissão para incluir registros.");
const QString MsgAlteracaoProibida = QStringLiteral("Usuário sem permissão para alterar registros.");
const QString MsgExclusaoProibida = QStringLiteral("Usuário sem permissão para excluir registros.");
const QString MsgConsultaNaoGrava = QStringLiteral("Registro aberto para consulta: não pode ser gravado.");

// Runs one query on each call, so the answer reflects the database session at that moment. NVL
// turns a null into 0, and only the exact value 1 prohibits: 0, 2 or null all leave the operation
// allowed.
TProibicoes LeProibicoes()
{
    auto q = std::make_unique<TQuery>(QStringLiteral("Q_Proibicoes"), QStringLiteral("Data_Base"));
    q->SQL().Add(QStringLiteral("SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, "
                                "NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
                                "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL"));
    q->Open();
    TProibicoes p;
    p.NO_Insert = q->FieldByName("NO_INSERT")->AsInteger() == 1;
    p.NO_Update = q->FieldByName("NO_UPDATE")->AsInteger() == 1;
    p.NO_Delete = q->FieldByName("NO_DELETE")->AsInteger() == 1;
    return p;
}

namespace detalhe {

// A null dataset counts as not being edited, so CancelaEstadoAberto can be called without a check.
bool EmEdicao(const TDataSet *MainTable)
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

void PerguntaGravarAoFechar(TDataSet *MainTable, bool NO_Update, bool Consulta, const QString &Pergunta,
                            const std::function<void()> &Grava, const std::function<void()> &Cancela,
                            TCloseAction &Action)
{
    // In consultation nothing can be saved, so there is nothing to ask.
    if (!MainTable || NO_Update || Consulta || !MainTable->CachedUpdates())
        return;
    // Closing goes ahead without a question only when both tests find nothing: no cached updates
    // and no change in the current record.
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable))
        return;
    switch (MessageDlg(Pergunta, mtConfirmation, mbYesNoCancel)) {
    case mrYes:
        Grava();
        break;
    case mrNo:
        Cancela();
        break;
    default:
        // Cancel, or any answer other than Yes and No, keeps the form open with its changes
        // intact.
        Action = caNone;
        break;
    }
}

void CancelaEstadoAberto(TDataSet *MainTable)
{
    if (EmEdicao(MainTable))
        MainTable->Cancel();
}

// Locks the form by disabling its buttons and menu items, apart from the two exit ones, and making
// its grids read-only. Slot 0 of Saved is reserved for the form's OnShow, and controls start at
// slot 1. Two buttons and one grid therefore fill slots 1 to 3 and leave Count at 4. Saved holds
// plain pointers, so the controls must outlive the lock.
void AplicaSomenteLeitura(TForm *Form, TSavedObjects &Saved, int &Count, const QString &Sair,
                          const QString &SairMenu)
{
    Saved[0] = TSavedObject{};
    Saved[0].OnShow = Form->OnShow;
    Form->OnShow = nullptr;
    Count = 1;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent *c = Form->Components(i);
        // The class name is compared exactly, so a control that reports another class name is
        // skipped even if it derives from one of these three.
        const QString classe = c->ClassName();
        const bool botao = classe == QLatin1String("TSpeedButton") && c->Name() != Sair;
        const bool item = classe == QLatin1String("TMenuItem") && c->Name() != SairMenu;
        const bool grade = classe == QLatin1String("TDBGrid");
        if (!botao && !item && !grade)
            continue;
        // More controls than the record holds cannot be put back afterwards:
        // refuse rather than leave some of them disabled for good.
        if (Count >= int(Saved.size()))
            throw Exception(QStringLiteral("O formulário %1 tem controles demais para ser exibido somente para leitura.")
                                .arg(Form->Name()));
        TSavedObject &e = Saved[size_t(Count)];
        // Clears whatever an earlier lock left in the slot, since only Enabled or ReadOnly is
        // filled in below, depending on the class.
        e = TSavedObject{};
        e.SavedObject = c;
        e.SavedClass = classe;
        if (botao) {
            auto *b = dynamic_cast<TSpeedButton *>(c);
            e.Enabled = b->Enabled();
            b->SetEnabled(false);
        } else if (item) {
            auto *m = dynamic_cast<TMenuItem *>(c);
            e.Enabled = m->Enabled();
            m->SetEnabled(false);
        } else {
            auto *g = dynamic_cast<TDBGrid *>(c);
            e.ReadOnly = g->ReadOnly();
            g->SetReadOnly(true);
        }
        // Counted only after the control is changed, so Count always equals the number of filled
        // slots, including slot 0.
        ++Count;
    }
}

// Puts back the recorded OnShow and each control's own earlier state, so a button that was already
// disabled before the lock stays disabled. With Count at 0 the loop does not run, which makes the
// call harmless on a form that was never locked or is already unlocked.
void DesfazSomenteLeitura(TForm *Form, TSavedObjects &Saved, int &Count)
{
    for (int i = 0; i < Count; ++i) {
        TSavedObject &e = Saved[size_t(i)];
        if (i == 0) {
            Form->OnShow = e.OnShow;
            continue;
        }
        if (e.SavedClass == QLatin1String("TSpeedButton"))
            dynamic_cast<TSpeedButton *>(e.SavedObject)->SetEnabled(e.Enabled);
        else if (e.SavedClass == QLatin1String("TMenuItem"))
            dynamic_cast<TMenuItem *>(e.SavedObject)->SetEnabled(e.Enabled);
        else if (e.SavedClass == QLatin1String("TDBGrid"))
            dynamic_cast<TDBGrid *>(e.SavedObject)->SetReadOnly(e.ReadOnly);
    }
    Count = 0;
}

// Throws when the pending save is not allowed, and must run before anything is posted.
// Consultation is refused first, even without a dataset; otherwise a null dataset passes.
void VerificaGravacao(TDataSet *MainTable, bool NO_Insert, bool NO_Update, bool Consulta)
{
    if (Consulta)
        throw Exception(MsgConsultaNaoGrava);
    if (!MainTable)
        return;
    bool inclusao = MainTable->State() == dsInsert;
    // A new row that was posted but not yet applied is back in dsBrowse, so the state alone would
    // make it look like an alteration. Its cached status usInserted still marks it as an
    // insertion, and NO_Insert is then the flag that applies.
    if (MainTable->State() == dsBrowse && MainTable->Active() && !MainTable->IsEmpty())
        inclusao = MainTable->UpdateStatus() == usInserted;
    if (inclusao && NO_Insert)
        throw Exception(MsgInclusaoProibida);
    if (!inclusao && NO_Update)
        throw Exception(MsgAlteracaoProibida);
}

namespace {
// Back to edit state after a failed save, never hiding the save's own error.
void VoltaAEdicao(TDataSet *MainTable)
{
    try {
        // When Post itself fails, the dataset is still in dsEdit or dsInsert and needs nothing. It
        // is in dsBrowse when the failure came later, for example in ApplyUpdates or in the
        // callback.
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
    } catch (const Exception &) {
    }
}
} // namespace

// The save and the delete are units of work: with no transaction open they
// commit their own; inside an opener's they write behind a savepoint and
// commit nothing, and a failure undoes only their own writes.
void GravaEmTransacao(TDataSet *MainTable, const std::function<void(bool)> &OnCommit)
{
    try {
        // Declared inside the try so that it is destroyed before the catch block runs: the writes
        // are undone first, and only then does the dataset return to editing.
        TUnitOfWork unit(MainTable->Database());
        if (EmEdicao(MainTable))
            MainTable->Post();
        MainTable->ApplyUpdates();
        // Runs before the commit, so an exception from the callback undoes the save as well. The
        // argument is false for a save and true for a delete.
        if (OnCommit)
            OnCommit(false);
        unit.Commit();
    } catch (...) {
        VoltaAEdicao(MainTable);
        throw;
    }
    // The cache is confirmed only once the unit has committed. Doing it earlier would lose the
    // pending changes if the commit failed, and the user could not try again.
    MainTable->CommitUpdates();
}

void ExcluiEmTransacao(TDataSet *MainTable, const std::function<void(bool)> &OnCommit)
{
    try {
        TUnitOfWork unit(MainTable->Database());
        MainTable->Delete();
        MainTable->ApplyUpdates();
        if (OnCommit)
            OnCommit(true);
        unit.Commit();
    } catch (...) {
        // Drops the cached deletion so the row shows again. CancelUpdates covers the whole cache,
        // so other pending changes in the dataset go with it.
        MainTable->CancelUpdates();
        throw;
    }
    MainTable->CommitUpdates();
}

} // namespace detalhe

namespace {
TSpeedButton *BotaoDetalhe(TForm *form, TToolBar *bar, const char *name, const char *caption, const char *hint)
{
    return BotaoFerramenta(form, bar, name, caption, hint, 76);
}
} // namespace

TF_DetailGrid2::TF_DetailGrid2(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_DetailGrid2"));
    SetCaption(QStringLiteral("F_DetailGrid2"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Lets the form receive keys before the focused control does, which FormKeyPress relies on.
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
    Modifica1 = PopupMenu2->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QStringLiteral("Alt+Enter"));
    Exclui1 = PopupMenu2->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    SetPopupMenu(PopupMenu1);

    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Bevel_Panel = f.Bevel_Panel;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    ToolBar1->SetButtonWidth(67);
    ToolBar1->SetShowHint(true);
    B_Novo = BotaoDetalhe(this, ToolBar1, "B_Novo", "&Novo", "Grava e insere um novo registro");
    B_Grava = BotaoDetalhe(this, ToolBar1, "B_Grava", "&Grava", "Grava e fecha a tela");
    B_Sair = BotaoDetalhe(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
    ToolBar1->Arrange();

    // Menu items and buttons share one path: Novo1, Grava1 and Sair1 click the matching button, so
    // a change to a button's handler also covers its shortcut.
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

// Opens the form on a new record. Any lock left by an earlier AlteraRegistro is undone first,
// which also brings OnShow back before ShowModal needs it.
void TF_DetailGrid2::NovoRegistro(TQuery *MTable)
{
    LeProibicoesEm(*this);
    detalhe::DesfazSomenteLeitura(this, SavedObjects, SavedObjectsCount);
    MainTable = MTable;
    SaveObjectsNow = false;
    m_consulta = false;
    Novo();
    ShowModal();
    // A form closed without a question can leave the dataset in dsInsert or dsEdit; this returns
    // it to the caller out of that state.
    detalhe::CancelaEstadoAberto(MainTable);
}

void TF_DetailGrid2::AlteraRegistro(TQuery *MTable)
{
    MainTable = MTable;
    LeProibicoesEm(*this);
    // An earlier lock cleared OnShow and kept it in slot 0. It has to be restored here, because a
    // new lock overwrites that slot and would otherwise record an empty handler.
    if (!OnShow && SavedObjectsCount > 0)
        OnShow = SavedObjects[0].OnShow;
    // Only requests the lock; FormActivate applies it once the form is on screen.
    SaveObjectsNow = NO_Update;
    m_consulta = false;
    Altera();
    ShowModal();
    detalhe::CancelaEstadoAberto(MainTable);
}

// Opens the record for viewing, without putting the dataset into edit state. The save and new
// commands are disabled for the duration, and m_consulta makes Grava refuse and the close question
// stay silent.
void TF_DetailGrid2::ConsultaRegistro(TQuery *MTable)
{
    MainTable = MTable;
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->SetEnabled(false);
    Novo1->SetEnabled(false);
    m_consulta = true;
    // Restores the commands in a destructor so that it also happens if ShowModal throws. It runs
    // after the form has closed, so FormClose still sees m_consulta as true.
    struct Restaura {
        TF_DetailGrid2 *f;
        ~Restaura()
        {
            f->m_consulta = false;
            f->B_Grava->SetEnabled(true);
            f->B_Novo->SetEnabled(true);
            f->Grava1->SetEnabled(true);
            f->Novo1->SetEnabled(true);
        }
    } restaura{this};
    ShowModal();
}

// Deletes without showing the form. Any answer other than Yes leaves before the permission query
// and before MainTable is changed.
void TF_DetailGrid2::ExcluiRegistro(TQuery *MTable)
{
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The prohibition holds here too, read afresh: a caller that left its
    // delete command enabled cannot delete past it.
    if (LeProibicoes().NO_Delete)
        throw Exception(MsgExclusaoProibida);
    MainTable = MTable;
    detalhe::ExcluiEmTransacao(MainTable, OnCommit);
}

void TF_DetailGrid2::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid2::Altera()
{
    MainTable->Edit();
}

void TF_DetailGrid2::Grava()
{
    // Must come first: the exit handler may still change field values, and the check and the write
    // have to see the final ones. If it throws, nothing is saved.
    ExecutaOnExit();
    detalhe::VerificaGravacao(MainTable, NO_Insert, NO_Update, m_consulta);
    detalhe::GravaEmTransacao(MainTable, OnCommit);
}

void TF_DetailGrid2::Cancela()
{
    MainTable->CancelUpdates();
}

// Completes the field being typed in, because clicking a speed button or using a shortcut does not
// move the focus and so does not trigger OnExit. Only a focused TDBEdit is handled; with any other
// control, or none, nothing happens.
void TF_DetailGrid2::ExecutaOnExit()
{
    auto *edit = dynamic_cast<TDBEdit *>(ActiveControl());
    if (!edit)
        return;
    TNotifyEvent handler = edit->OnExit;
    // Detached so that dropping the focus does not fire it. It is then called once, directly, and
    // an exception from it reaches Grava and stops the save.
    edit->OnExit = nullptr;
    // Reattaches the handler and returns the focus to the field on every way out, including an
    // exception, so the user can correct the value there.
    struct Religa {
        TDBEdit *edit;
        TNotifyEvent handler;
        ~Religa()
        {
            edit->OnExit = handler;
            if (edit->CanFocus())
                edit->SetFocus();
        }
    } religa{edit, handler};
    SetActiveControl(nullptr);
    if (handler)
        handler(edit);
}

void TF_DetailGrid2::B_NovoClick(TObject *Sender)
{
    // If the save throws, no new record is inserted and the current one stays on screen.
    Grava();
    Novo();
    // The form is already visible and will not be shown again, so OnShow is called by hand to
    // prepare it for the new record, such as focusing the first field.
    if (OnShow)
        OnShow(Sender);
}

void TF_DetailGrid2::B_GravaClick(TObject *)
{
    Grava();
    Close();
}

void TF_DetailGrid2::B_SairClick(TObject *)
{
    Close();
}

void TF_DetailGrid2::Novo1Click(TObject *)
{
    B_Novo->Click();
}

void TF_DetailGrid2::Grava1Click(TObject *)
{
    B_Grava->Click();
}

void TF_DetailGrid2::Sair1Click(TObject *)
{
    B_Sair->Click();
}

// Gives the callbacks empty defaults, so a callback assigned before this event runs is replaced.
// Those assigned later remain.
void TF_DetailGrid2::FormCreate(TObject *)
{
    OnCommit = [](bool) {};
    OnCancel = [] {};
    SavedObjectsCount = 0;
}

void TF_DetailGrid2::FormShow(TObject *)
{
    // Failing to focus the first field is not worth stopping the form from opening, so the
    // exception is dropped.
    try {
        if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus())
            FirstTabField->SetFocus();
    } catch (const Exception &) {
    }
}

void TF_DetailGrid2::FormActivate(TObject *)
{
    if (!SaveObjectsNow)
        return;
    detalhe::AplicaSomenteLeitura(this, SavedObjects, SavedObjectsCount, QStringLiteral("B_Sair"),
                                  QStringLiteral("Sair1"));
    // Activation can happen again while the form is open. Clearing the request keeps a second pass
    // from recording the locked states as the original ones.
    SaveObjectsNow = false;
}

// Saving from here uses the same Grava as the button, with the same checks, while answering No
// discards the cached changes through Cancela.
void TF_DetailGrid2::FormClose(TObject *, TCloseAction &Action)
{
    detalhe::PerguntaGravarAoFechar(MainTable, NO_Update, m_consulta,
                                    QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                    [this] { Grava(); }, [this] { Cancela(); }, Action);
}

void TF_DetailGrid2::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGradeMemo);
}
