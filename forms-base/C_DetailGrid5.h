#pragma once
// Unit C_DetailGrid5: the record-detail form in its later layout. It works as
// TF_DetailGrid2 with its messages in the interface language, a delete that
// may skip its question, the consultation that gives each command back its
// own state, and the title sort by the statement's section markers.

#include "forms-base/C_DetailGrid2.h"

class TColumn;

// The title sort by markers: the statement is cut from its last line holding
// "/* Clausula ORDER BY */" (or gets the line "/* Clausula WHERE */" when no
// line holds it), the marker and "ORDER BY <field>" are appended, and the
// query opens again.
void OrdenaPorMarcadores(TColumn *Column);

class TF_DetailGrid5 : public TForm {
    KORVA_CLASS(TF_DetailGrid5, TForm)
public:
    explicit TF_DetailGrid5(TComponent *AOwner);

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
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_Novo;
    TSpeedButton *B_Grava;
    TSpeedButton *B_Sair;
    TToolButton *Template_Separator2;
    TBevel *Bevel_Panel;
    TToolButton *Template_Separator1;

    TQuery *MainTable = nullptr;
    TModalResult ButtonResult = mrNone;
    TWinControl *FirstTabField = nullptr;
    std::function<void(bool)> OnCommit;
    std::function<void()> OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    void NovoRegistro(TQuery *MTable);
    void AlteraRegistro(TQuery *MTable);
    void ConsultaRegistro(TQuery *MTable);
    // Asks IDS_0 only when Pergunta; otherwise Retorno is the answer. Deletes
    // only on mrYes.
    void ExcluiRegistro(TQuery *MTable, bool Pergunta, TModalResult Retorno);

    void Novo();
    void Altera();
    void Grava();
    void Cancela();
    void ExecutaOnExit();
    void CliqueTitulo(TColumn *Column);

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

    // The text of a key of the form's translations, in the language the
    // data module's dispatcher has chosen.
    static QString Traducao(const QString &Key);
    int SavedCount() const { return SavedObjectsCount; }

private:
    QString LogKorva;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    bool m_consulta = false;
};
