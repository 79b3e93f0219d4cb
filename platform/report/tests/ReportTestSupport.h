#pragma once
// Helpers shared by the report tests: a listing built the way the module's
// listings are, with the output helpers of PopplerTools.h.

#include "platform/report/QuickRep.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/tests/PopplerTools.h"

namespace reporttest {

// A listing as the module builds one: logo-less page header with the title at
// the right, column heads, one detail line per row, a footer with the issue
// date and the page number.
struct Listing {
    TQuickRep report;
    TQRBand *header = nullptr;
    TQRBand *columns = nullptr;
    TQRBand *detail = nullptr;
    TQRBand *footer = nullptr;
    TQRLabel *title = nullptr;
    TQRSysData *pageNumber = nullptr;

    explicit Listing(TReportPipeline *data, const QString &caption)
    {
        report.DataSet = data;
        report.ReportTitle = caption;
        header = report.CreateBand(rbPageHeader, 49, "QRBand2");
        title = header->Create<TQRLabel>("QRLabel1");
        title->Caption = caption;
        title->Font = ReportFont("Tahoma", 19);
        title->Alignment = taRightJustify;
        title->SetBounds(718 - 400, 8, 400, 24);
        columns = report.CreateBand(rbColumnHeader, 18, "ColumnHeaderBand1");
        detail = report.CreateBand(rbDetail, 14, "DetailBand1");
        footer = report.CreateBand(rbPageFooter, 34, "QRBand4");
        auto *product = footer->Create<TQRLabel>("QRLabel4");
        product->Caption = "KORVA - Sistemas Corporativos";
        product->SetBounds(0, 10, 300, 16);
        auto *pageLabel = footer->Create<TQRLabel>("QRLabel6");
        pageLabel->Caption = "Página:";
        pageLabel->SetBounds(632, 10, 50, 16);
        pageNumber = footer->Create<TQRSysData>("QRSysData2");
        pageNumber->Data = qrsPageNumber;
        pageNumber->Alignment = taRightJustify;
        pageNumber->SetBounds(688, 10, 30, 16);
    }

    // A column: bold head over a data text bound to the field, placed the
    // way a band places added printables.
    void AddColumn(const QString &caption, const QString &field, double width, TAlignment alignment)
    {
        auto *head = columns->AddPrintable<TQRLabel>();
        head->Caption = caption;
        head->Width = width;
        head->Font.setBold(true);
        head->Alignment = alignment;
        auto *text = detail->AddPrintable<TQRDBText>();
        text->DataSet = report.DataSet;
        text->DataField = field;
        text->Left = head->Left;
        text->Width = width;
        text->Alignment = alignment;
    }
};

} // namespace reporttest
