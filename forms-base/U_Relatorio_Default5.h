#pragma once
// Unit U_Relatorio_Default5: the second generation of the shared report page,
// base of the listing TF_Listagem5. Same page and bands as
// TF_Relatorio_Default, printed even when empty, with the logo also reloaded
// (once per report object) before each page header.

#include "platform/report/QuickRep.h"
#include "platform/ui/Classes.h"

class TF_Relatorio_Default5 : public TComponent, public TQuickRep {
    KORVA_CLASS(TF_Relatorio_Default5, TQuickRep)
public:
    explicit TF_Relatorio_Default5(TComponent *AOwner);

    TQRBand *QRBand2;       // page header
    TQRImage *QRImage1;
    TQRLabel *QRLabel1;
    TQRShape *QRShape2;     // header line, full band width
    TQRBand *QRBand4;       // page footer
    TQRShape *ShapeRodape;  // footer line, full width, 3 high
    TQRLabel *QRLabel4;
    TQRLabel *QRLabel5;
    TQRSysData *QRSysData1;
    TQRLabel *QRLabel6;
    TQRSysData *QRSysData2;

    void QuickRepBeforePrint(TCustomReport *Sender, bool &PrintReport);
    void QRBand2BeforePrint(TQRCustomBand *Sender, bool &PrintBand);
    void CarregaLogotipo();
};
