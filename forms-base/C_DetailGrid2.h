#pragma once
// Unit C_DetailGrid2: the modal record-detail form. A list form hands it the
// query holding the current record; the form inserts, changes, shows
// read-only or deletes that one record, writing it back through the query's
// cached updates inside a database transaction. The connected user's
// insert, update and delete prohibitions come from the server each time a
// record is opened, and are enforced again where the save and the delete
// happen, so a descendant or a caller cannot write past them.

#include "forms-base/C_Global_Form.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

#include <array>
#include <functional>

// One control changed by the read-only view, with what it had before.
struct TSavedObject {
    TComponent *SavedObject = nullptr;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    TNotifyEvent OnShow;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
};
// Entry 0 keeps only the form's own OnShow handler; entries 1 to 512 keep one
// component each.
using TSavedObjects = std::array<TSavedObject, 513>;

// The prohibitions of the connected user, read from the server on the
// connection "Data_Base": 1 forbids, null or anything else allows.
struct TProibicoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
TProibicoes LeProibicoes();
// Reads them into a form's own NO_Insert, NO_Update and NO_Delete.
template <class TFormulario> void LeProibicoesEm(TFormulario &Form)
{
    const TProibicoes p = LeProibicoes();
    Form.NO_Insert = p.NO_Insert;
    Form.NO_Update = p.NO_Update;
    Form.NO_Delete = p.NO_Delete;
}

// The messages of a refused save or delete, one per disabled action.
extern const QString MsgInclusaoProibida;
extern const QString MsgAlteracaoProibida;
extern const QString MsgExclusaoProibida;
extern const QString MsgConsultaNaoGrava;

// What the detail bases share: the read-only view and its undoing, and the
// transaction sequences of the save and the delete.
namespace detalhe {
// Moves the form's OnShow into entry 0, then disables every speed button and
// menu item the form owns (but the exit pair) and makes its data grids
// read-only, recording each one.
void AplicaSomenteLeitura(TForm *Form, TSavedObjects &Saved, int &Count, const QString &Sair,
                          const QString &SairMenu);
// Gives back what the read-only view recorded.
void DesfazSomenteLeitura(TForm *Form, TSavedObjects &Saved, int &Count);
// Refuses a save the user may not do: an insert under NO_Insert, a change
// under NO_Update, anything in consultation mode.
void VerificaGravacao(TDataSet *MainTable, bool NO_Insert, bool NO_Update, bool Consulta);
// Post, apply, hook and commit as one unit of work: its own transaction when
// none is open, a savepoint inside the caller's otherwise (nothing of the
// caller's is committed or rolled back). On an error only the unit's work is
// undone, the record goes back to edit state and the error goes on (the
// cached updates stay pending).
void GravaEmTransacao(TDataSet *MainTable, const std::function<void(bool)> &OnCommit);
// Delete, apply, hook and commit as one unit of work; on an error its work is
// undone and the cached changes thrown away, so the record comes back.
void ExcluiEmTransacao(TDataSet *MainTable, const std::function<void(bool)> &OnCommit);
// The question on closing a detail form whose record has changes not yet
// saved: Yes saves, No throws them away, anything else keeps the form open.
// Nothing is asked in consultation, under NO_Update or without cached updates.
void PerguntaGravarAoFechar(TDataSet *MainTable, bool NO_Update, bool Consulta, const QString &Pergunta,
                            const std::function<void()> &Grava, const std::function<void()> &Cancela,
                            TCloseAction &Action);
// Edit or insert state still open after a modal run is cancelled.
void CancelaEstadoAberto(TDataSet *MainTable);
bool EmEdicao(const TDataSet *MainTable);
} // namespace detalhe

class TF_DetailGrid2 : public TForm {
    KORVA_CLASS(TF_DetailGrid2, TForm)
public:
    explicit TF_DetailGrid2(TComponent *AOwner);

    TPopupMenu *PopupMenu1;
    TMenuItem *Novo1;
    TMenuItem *Grava1;
    TMenuItem *Sair1;
    TMenuItem *N1;
    TPopupMenu *PopupMenu2;
    TMenuItem *Adiciona1;
    TMenuItem *Modifica1;
    TMenuItem *Exclui1;
    TPanel *Panel_ToolBar;
    TBevel *Bevel_Panel;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_Novo;
    TSpeedButton *B_Grava;
    TSpeedButton *B_Sair;

    TQuery *MainTable = nullptr;
    TModalResult ButtonResult = mrNone;
    TWinControl *FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the transaction after the cached updates were applied:
    // True after a delete, False after a save.
    std::function<void(bool)> OnCommit;
    std::function<void()> OnCancel;

    // Entry operations; each keeps the caller's query in MainTable.
    void NovoRegistro(TQuery *MTable);
    void AlteraRegistro(TQuery *MTable);
    void ConsultaRegistro(TQuery *MTable);
    void ExcluiRegistro(TQuery *MTable);

    virtual void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    void ExecutaOnExit();

    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Grava1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormKeyPress(TObject *Sender, QChar &Key);

    // The read-only view's bookkeeping, for descendants and tests.
    int SavedCount() const { return SavedObjectsCount; }
    // True while the form is shown by ConsultaRegistro: nothing can be saved.
    bool EmConsulta() const { return m_consulta; }

private:

    QString LogKorva;
    TWinControl *CurrentComponent = nullptr;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    bool m_consulta = false;
};
