#pragma once
// Unit C_Form5: the single-record form of the second generation, on
// TF_Global_Form5: B_Sair, Esc, the Enter rule that leaves Enter to memos,
// and the active-form record.

#include "forms-base/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
    KORVA_CLASS(TF_Single_Form5, TF_Global_Form5)
public:
    explicit TF_Single_Form5(TComponent *AOwner);

    TSpeedButton *B_Sair;
    TPopupMenu *PopupMenu3;
    TMenuItem *Sair1;

    // Closes the form.
    void B_SairClick(TObject *Sender);
    void Sair1Click(TObject *Sender);
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
};
