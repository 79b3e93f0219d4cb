#pragma once
// Unit C_DetailGrid7: the bare detail layout on TCF_Global_Form7: tool bar
// and menus with the usual commands, no record logic; its descendant binds
// the save and supplies the rest.

#include "forms-base/C_Global_Form7.h"

class TCF_DetailGrid7 : public TCF_Global_Form7 {
    KORVA_CLASS(TCF_DetailGrid7, TCF_Global_Form7)
public:
    explicit TCF_DetailGrid7(TComponent *AOwner);

    TPopupMenu *Detail_PopupMenu;
    TMenuItem *Novo1;
    TMenuItem *Grava1;
    TMenuItem *Sair1;
    TMenuItem *N1;
    TPopupMenu *Child_PopupMenu;
    TMenuItem *Adiciona1;
    TMenuItem *Modifica1;
    TMenuItem *Exclui1;
    TSpeedButton *B_Novo;
    TSpeedButton *B_Grava;
    TSpeedButton *B_Sair;
    TToolButton *Template_Separator2;

    void B_Novo2Click(TObject *Sender);
    // Clicks B_Grava, running whatever handler the descendant bound.
    void B_Grava2Click(TObject *Sender);
    void B_SairClick(TObject *Sender);
    // Runs the form's OnShow, so the form prepares itself anew.
    void B_NovoClick(TObject *Sender);
};
