#pragma once
// Unit C_Form: the single-record form on TF_Global_Form. It adds the close
// button B_Sair and the pop-up menu whose Esc item clicks it, makes Enter
// move to the next control (in a data grid to the next column), and records
// its name as the active form while it exists.

#include "forms-base/C_Global_Form.h"

class TF_Single_Form : public TF_Global_Form {
    KORVA_CLASS(TF_Single_Form, TF_Global_Form)
public:
    explicit TF_Single_Form(TComponent *AOwner);

    TPopupMenu *PopupMenu3;
    TMenuItem *Sair1;
    TSpeedButton *B_Sair;

    void B_SairClick(TObject *Sender);
    // Clicks B_Sair, running whatever handler it has at that moment.
    void Sair1Click(TObject *Sender);
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
};
