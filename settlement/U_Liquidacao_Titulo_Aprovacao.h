#pragma once
// Unit U_Liquidacao_Titulo_Aprovacao: the approval copy of a cancellation
// receipt: the title and the receipt of one workflow row, written as a PDF
// that the settlement confirmation files with the row.

#include "platform/report/PageReport.h"

#include <QString>
#include <memory>

class TDataSet;

class TRelatorioAprovacaoLiquidacao {
public:
    // Reads the current row of TitulosWF (the confirmation's Q_TitulosWF);
    // the dataset's cursor is never moved.
    explicit TRelatorioAprovacaoLiquidacao(TDataSet *TitulosWF);
    ~TRelatorioAprovacaoLiquidacao();

    std::unique_ptr<TppReport> ppRelatorio;

    // Prints to Arquivo through the PDF device, without a print dialog.
    void ImprimePdf(const QString &Arquivo);

private:
    TDataSet *m_dados;
    std::unique_ptr<TReportPipeline> m_linha;
};

// The approval report of the current workflow row of TitulosWF, as a PDF file.
void ImprimeRelatorioAprovacao(TDataSet *TitulosWF, const QString &Arquivo);
