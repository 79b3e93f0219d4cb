#pragma once
// Unit U_Relatorio_Default: the page every banded report of the module
// shares: the company logo and the title at the top, the product line, the
// issue date and time and the page number at the bottom. Base of the
// remittance log, the issued-cheque report, the promissory note and the
// automatic listing TF_Listagem.

#include "platform/report/QuickRep.h"
#include "platform/ui/Classes.h"

#include <QImage>

// The picture the logo shows until the company's own is loaded.
QImage LogotipoPadrao();

// Loads the current company's logo into a report's logo image once per report
// object (the image's Tag goes from 0 to 1); any failure leaves the picture
// it has and reports nothing.
void CarregaLogotipoRelatorio(TQRImage *Imagem);

class TF_Relatorio_Default : public TComponent, public TQuickRep {
    KORVA_CLASS(TF_Relatorio_Default, TQuickRep)
public:
    explicit TF_Relatorio_Default(TComponent *AOwner);

    TQRBand *QRBand2;       // page header
    TQRImage *QRImage1;     // the logo
    TQRLabel *QRLabel1;     // the title
    TQRShape *QRShape1;
    TQRBand *QRBand4;       // page footer
    TQRShape *QRShape2;
    TQRLabel *QRLabel4;
    TQRLabel *QRLabel5;
    TQRSysData *QRSysData1;
    TQRLabel *QRLabel6;
    TQRSysData *QRSysData2;

    void F_Relatorio_DefaultBeforePrint(TCustomReport *Sender, bool &PrintReport);
    void CarregaLogotipo();
};
