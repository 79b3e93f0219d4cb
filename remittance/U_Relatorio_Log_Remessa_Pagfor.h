#pragma once
// Unit U_Relatorio_Log_Remessa_Pagfor: the report of the items a remittance
// run rejected, listed from this session's rows of the rejection log with the
// title's number and the supplier's name.

#include "platform/db/Query.h"
#include "platform/report/QuickRep.h"
#include "platform/ui/Classes.h"

class TF_Enviar_Pagamento_Banco;

class TF_Relatorio_Log_Remessa_Pagfor : public TComponent, public TQuickRep {
    KORVA_CLASS(TF_Relatorio_Log_Remessa_Pagfor, TQuickRep)
public:
    explicit TF_Relatorio_Log_Remessa_Pagfor(TComponent *AOwner);
    ~TF_Relatorio_Log_Remessa_Pagfor() override;

    TQuery *Q_Relatorio;
    TQRBand *QRBand_Titulo;
    TQRLabel *QRLabel_Titulo;
    TQRLabel *QRLabel_Empresa;       // "Empresa: " + RAZAO_SOCIAL_EMPRESA
    TQRLabel *QRLabel_Pagamento;     // "Número Pagamento: " + SEQUENCIAL_PAGAMENTO
    TQRLabel *QRLabel_Data;          // "Data Pagamento: " + DATA_PAGAMENTO
    TQRBand *QRBand_Detalhe;
    TQRBand *QRBand_Rodape;
};

// Creates the report owned by the payment form, sets its heading lines from
// the batch, previews it and frees it.
void MostraRelatorioLogRemessa(TF_Enviar_Pagamento_Banco *Form);
