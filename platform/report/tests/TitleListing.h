#pragma once
// The listing of payable titles used by the output tests, over any pipeline:
// a memory pipeline, or a query of the database layer.

#include "platform/report/ReportPipeline.h"

#include <QString>

namespace reporttest {

// Columns NUMERO_TITULO, RAZAO_SOCIAL and VALOR (through amountMask when not
// empty); written as one PDF. Returns the number of pages.
int WriteTitleListingPdf(TReportPipeline *data, const QString &pdf, const QString &amountMask);

// The PDF of titles 1..rows ("T00001", "Fornecedor 1 Ltda", 1000 + n * 0.25):
// A4 pages, each with the title, the column heads and its page number; every
// row once and in order; the PNG pages made by pdftoppm have the page's size.
void CheckTitleListingPdf(const QString &pdf, int rows, int pages);

} // namespace reporttest
