#pragma once
// Unit U_Relatorio_Solicitacao_Cheque: the cheque request, a plain list of
// the requested payables with their late charge and discount. The titles
// reach the statement through key 0 of the session's KORVA.CLAUSULA_IN as
// bound values, never as an IN list in the statement's text.

#include "platform/report/QuickRep.h"
#include "platform/ui/Classes.h"

#include <QString>
#include <memory>

class TQuery;

class TF_Relatorio_Solicitacao_Cheque : public TComponent, public TQuickRep {
    KORVA_CLASS(TF_Relatorio_Solicitacao_Cheque, TQuickRep)
public:
    explicit TF_Relatorio_Solicitacao_Cheque(TComponent *AOwner);
    ~TF_Relatorio_Solicitacao_Cheque() override;

    std::unique_ptr<TQuery> Q_Relatorio;
    TQRBand *PageHeaderBand1;
    TQRBand *ColumnHeaderBand1;
    TQRBand *DetailBand1;
    TQRBand *SummaryBand1;
};

// Where the request prints instead of the printer chosen in the print
// dialog: a PDF file (the test bench's printer). Empty: the chosen printer.
extern QString ArquivoSolicitacaoCheque;
