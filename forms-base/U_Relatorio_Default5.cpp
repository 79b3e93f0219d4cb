/*
 * Lays out the second shared report page and loads the company logo through two hooks, the
 * report's BeforePrint and the page header band's. Both reach CarregaLogotipoRelatorio, which
 * marks the image's Tag, so whichever comes first with the image enabled does the load and later
 * calls return at once. The print flags passed to the hooks are left as they came, so neither hook
 * cancels output.
 */
#include "forms-base/U_Relatorio_Default5.h"

#include "forms-base/U_Relatorio_Default.h"
#include "platform/report/ReportFonts.h"

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent *AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("F_Relatorio_Default5"));
    // The component's name must be set first, as it is copied here into the report's own Name.
    TQuickRep::Name = TComponent::Name();
    Page = TReportPageSetup{};
    Options.FirstPageHeader = true;
    Options.LastPageFooter = true;
    PrintIfEmpty = true;
    ReportTitle = QStringLiteral("Visualização");
    Font = ReportFont(QStringLiteral("Arial"), 13);

    QRBand2 = CreateBand(rbPageHeader, 56, QStringLiteral("QRBand2"));
    QRImage1 = QRBand2->Create<TQRImage>(QStringLiteral("QRImage1"));
    QRImage1->SetBounds(2, 2, 146, 47);
    QRImage1->Stretch = true;
    QRImage1->Picture = LogotipoPadrao();
    QRLabel1 = QRBand2->Create<TQRLabel>(QStringLiteral("QRLabel1"));
    QRLabel1->Caption = QStringLiteral("Título do Relatório");
    QRLabel1->Alignment = taRightJustify;
    QRLabel1->AutoSize = true;
    QRLabel1->Font = ReportFont(QStringLiteral("Arial"), 19);
    QRLabel1->SetBounds(718 - 153, 8, 153, 24);
    QRShape2 = QRBand2->Create<TQRShape>(QStringLiteral("QRShape2"));
    QRShape2->Shape = qrsHorLine;
    QRShape2->SetBounds(0, 54, 718, 1);

    QRBand4 = CreateBand(rbPageFooter, 34, QStringLiteral("QRBand4"));
    ShapeRodape = QRBand4->Create<TQRShape>(QStringLiteral("ShapeRodape"));
    ShapeRodape->Shape = qrsHorLine;
    // The line takes the top 3 of the band's 34 units, clear of the texts, which start at 10.
    ShapeRodape->SetBounds(0, 0, 718, 3);
    QRLabel4 = QRBand4->Create<TQRLabel>(QStringLiteral("QRLabel4"));
    QRLabel4->Caption = QStringLiteral(" KORVA - Sistemas Corporativos");
    QRLabel4->AlignToBand = true;
    QRLabel4->SetBounds(0, 10, 200, 16);
    QRLabel5 = QRBand4->Create<TQRLabel>(QStringLiteral("QRLabel5"));
    QRLabel5->Caption = QStringLiteral("Emissão:");
    QRLabel5->SetBounds(388, 10, 57, 16);
    QRSysData1 = QRBand4->Create<TQRSysData>(QStringLiteral("QRSysData1"));
    QRSysData1->Data = qrsDateTime;
    QRSysData1->SetBounds(446, 10, 130, 16);
    QRLabel6 = QRBand4->Create<TQRLabel>(QStringLiteral("QRLabel6"));
    QRLabel6->Caption = QStringLiteral("Página:");
    // The caption ends where the number field begins, 624 + 48 = 672, and that field ends at the
    // right edge, 672 + 46 = 718.
    QRLabel6->SetBounds(624, 10, 48, 16);
    QRSysData2 = QRBand4->Create<TQRSysData>(QStringLiteral("QRSysData2"));
    QRSysData2->Data = qrsPageNumber;
    QRSysData2->Alignment = taRightJustify;
    QRSysData2->SetBounds(672, 10, 46, 16);

    BeforePrint = [this](TCustomReport *sender, bool &print) { QuickRepBeforePrint(sender, print); };
    // Set on the band itself, so the logo still loads if a descendant replaces the report's
    // BeforePrint.
    QRBand2->BeforePrint = [this](TQRCustomBand *sender, bool &print) { QRBand2BeforePrint(sender, print); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TCustomReport *, bool &)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(TQRCustomBand *, bool &)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    CarregaLogotipoRelatorio(QRImage1);
}
