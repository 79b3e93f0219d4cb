#pragma once
// The banded report's own preview window: the pages in a viewer, paging,
// zoom, print and close. It is a form of the forms layer shown modally, so
// the test driver answers it like any other modal form (by its caption, the
// report's title, or its class name "TQRPreview").

#include "platform/report/ReportViewer.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TQRPreview : public TForm {
    KORVA_CLASS(TQRPreview, TForm)
public:
    TQRPreview(TComponent *AOwner, TCustomReport *report);

    TPanel *Panel_ToolBar;
    TSpeedButton *B_Primeira, *B_Anterior, *B_Proxima, *B_Ultima;
    TSpeedButton *B_Largura, *B_Inteira, *B_Normal;
    TSpeedButton *B_Imprime, *B_Sair;
    TLabel *L_Status;
    TppViewer *Viewer;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TSpeedButton *Button(const QString &name, const QString &caption, const QString &hint,
                         std::function<void()> action);
    int m_nextLeft = 2;
};
