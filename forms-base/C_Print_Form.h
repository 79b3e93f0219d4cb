#pragma once
// Unit C_Print_Form: the print dialog base. The user sets a report's options
// on a descendant and previews or prints it; the base guards the two buttons
// against a second click while one runs and enables them by the print right.

#include "forms-base/C_Global_Form.h"
#include "platform/ui/Dialogs.h"

class TF_Print_Form : public TForm {
    KORVA_CLASS(TF_Print_Form, TForm)
public:
    explicit TF_Print_Form(TComponent *AOwner);

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TBevel *Bevel_Panel;
    TSpeedButton *B_Visualiza;
    TSpeedButton *B_Imprime;
    TToolButton *ToolButton7;
    TSpeedButton *B_Sair;
    TPrintDialog *PrintDialog1;
    TPopupMenu *PopupMenu1;
    TMenuItem *Visualiza1;
    TMenuItem *Imprime1;
    TMenuItem *N1;
    TMenuItem *Sair1;

    // Installs the click guard over the handlers the descendant bound.
    void FormCreate(TObject *Sender);
    // Enables print and preview by the user's "print" right on this form.
    void FormShow(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    // Empty: descendants bind their own handlers and call these first.
    void B_VisualizaClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_ConfiguraClick(TObject *Sender);

    // Whether a guarded handler is running.
    bool BotaoEmExecucao() const { return BotaoClicado; }

private:
    void ExecutaVisualiza(TObject *Sender);
    void ExecutaImprime(TObject *Sender);

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
};

// The click guard both print bases share: the form's active control is
// cleared first (an edit in progress finishes and runs its exit); a click
// while another guarded handler runs ends silently; otherwise the handler
// runs with the button as sender and the flag is cleared however it ends.
void ExecutaCliqueGuardado(TForm *Form, bool &BotaoClicado, const TNotifyEvent &Evento, TObject *Botao);

// A tool-bar button of the print bases.
TSpeedButton *BotaoImpressao(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption, const char *Hint,
                             int Largura, bool GlifoAcima);
