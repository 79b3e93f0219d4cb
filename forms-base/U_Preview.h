#pragma once
// Unit U_Preview: the module's own preview window for page reports. Report
// code creates it with the application as owner into F_Preview, calls Execute
// with a prepared report and releases it afterwards.

#include "forms-base/NumEdit.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QPointer>

class TF_Preview : public TForm {
    KORVA_CLASS(TF_Preview, TForm)
public:
    explicit TF_Preview(TComponent *AOwner);

    TToolBar *ToolBar1 = nullptr;
    TToolButton *B_Sair;
    TToolButton *B_Imprime;
    TToolButton *ToolButton7;
    TPanel *Panel4;
    TPanel *Panel2;
    TLabel *Label2;
    TSpeedButton *SpeedButton3;
    TSpeedButton *SpeedButton4;
    TSpeedButton *SpeedButton5;
    TSpeedButton *SpeedButton6;
    TNumEdit *NumEdit1;
    TPanel *Panel3;
    TLabel *Label3;
    TComboBox *AdrockComboBox1;
    TppViewer *ppViewer1 = nullptr;
    TPanel *Panel1 = nullptr;
    TLabel *L_Status;
    TPopupMenu *PopupMenu1;
    TMenuItem *Imprime1;
    TMenuItem *N1;
    TMenuItem *Irparapgina1;
    TMenuItem *Zoom1;
    TMenuItem *N3;
    TMenuItem *Sair1;

    // Binds the viewer to the report and shows the window modally; returns
    // when it closes. The caller keeps the report and releases the window.
    void Execute(TCustomReport *Report);

    // Whether the report has been generated in full since the window was shown.
    bool Generated() const { return Executed; }

    void FormShow(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void SpeedButton5Click(TObject *Sender);
    void SpeedButton6Click(TObject *Sender);
    void NumEdit1Enter(TObject *Sender);
    void NumEdit1Exit(TObject *Sender);
    void NumEdit1KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void ppViewer1PageChange(TObject *Sender);
    void ppViewer1StatusChange(TObject *Sender);
    void AdrockComboBox1Change(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Imprime1Click(TObject *Sender);
    void Irparapgina1Click(TObject *Sender);
    void Zoom1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);

    void RealignChildren() override;

private:
    bool Executed = false;
};

extern QPointer<TF_Preview> F_Preview;
