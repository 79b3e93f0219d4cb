/*
 * Lays out the shared report page in the constructor and swaps the drawn placeholder logo for the
 * company's own just before printing. The constructor fills a page header and a page footer and
 * hooks BeforePrint, which leads through CarregaLogotipo to the free function
 * CarregaLogotipoRelatorio. That function works on whatever logo image it is given and keeps its
 * state in the image's Tag, so other report pages can share it.
 */
#include "forms-base/U_Relatorio_Default.h"

#include "frame/U_KORVA_Sessao.h"
#include "platform/report/ReportFonts.h"

#include <QPainter>

// Drawn at 146 by 47, the size of QRImage1, so the placeholder fits without scaling. The image
// buffer starts uninitialised, hence the white fill.
QImage LogotipoPadrao()
{
    QImage image(146, 47, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x1F, 0x3A, 0x68));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("KORVA"));
    return image;
}

void CarregaLogotipoRelatorio(TQRImage *Imagem)
{
    // A disabled image returns with its Tag still 0, so it can load later once enabled. Past this
    // point the Tag is set before the attempt, so an exception or a null logo also uses up the one
    // try.
    if (!Imagem || !Imagem->Enabled || Imagem->Tag != 0)
        return;
    Imagem->Tag = 1;
    try {
        const QImage logo = LogotipoEmpresa();
        if (!logo.isNull())
            Imagem->Picture = logo;
    } catch (...) {
        // A missing logo must never stop a report: the design picture stays.
    }
}

TF_Relatorio_Default::TF_Relatorio_Default(TComponent *AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("F_Relatorio_Default"));
    // Both bases have a Name; this copies the component's into the report's, so it must follow
    // SetName.
    TQuickRep::Name = TComponent::Name();
    Page = TReportPageSetup{};   // A4 portrait, 10 mm on every side
    Options.FirstPageHeader = true;
    Options.LastPageFooter = true;
    PrintIfEmpty = false;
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
    QRLabel1->Font = ReportFont(QStringLiteral("Tahoma"), 19);
    // The title's right edge falls on 718, the width of the ruled lines: 565 + 153. The page
    // number in the footer ends there too, 688 + 30.
    QRLabel1->SetBounds(718 - 153, 8, 153, 24);
    QRShape1 = QRBand2->Create<TQRShape>(QStringLiteral("QRShape1"));
    QRShape1->Shape = qrsHorLine;
    QRShape1->SetBounds(0, 54, 718, 1);

    QRBand4 = CreateBand(rbPageFooter, 34, QStringLiteral("QRBand4"));
    QRShape2 = QRBand4->Create<TQRShape>(QStringLiteral("QRShape2"));
    QRShape2->Shape = qrsHorLine;
    QRShape2->SetBounds(0, 0, 718, 1);
    QRLabel4 = QRBand4->Create<TQRLabel>(QStringLiteral("QRLabel4"));
    QRLabel4->Caption = QStringLiteral("KORVA - Sistemas Corporativos");
    QRLabel4->AutoSize = true;
    QRLabel4->SetBounds(0, 10, 200, 16);
    QRLabel5 = QRBand4->Create<TQRLabel>(QStringLiteral("QRLabel5"));
    QRLabel5->Caption = QStringLiteral("Emissão:");
    QRLabel5->SetBounds(425, 10, 57, 16);
    QRSysData1 = QRBand4->Create<TQRSysData>(QStringLiteral("QRSysData1"));
    QRSysData1->Data = qrsDateTime;
    QRSysData1->SetBounds(484, 10, 130, 16);
    QRLabel6 = QRBand4->Create<TQRLabel>(QStringLiteral("QRLabel6"));
    QRLabel6->Caption = QStringLiteral("Página:");
    QRLabel6->SetBounds(632, 10, 52, 16);
    QRSysData2 = QRBand4->Create<TQRSysData>(QStringLiteral("QRSysData2"));
    QRSysData2->Data = qrsPageNumber;
    QRSysData2->Alignment = taRightJustify;
    QRSysData2->SetBounds(688, 10, 30, 16);

    BeforePrint = [this](TCustomReport *sender, bool &print) { F_Relatorio_DefaultBeforePrint(sender, print); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(TCustomReport *, bool &)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default::CarregaLogotipo()
{
    CarregaLogotipoRelatorio(QRImage1);
}
