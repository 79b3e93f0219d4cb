#pragma once
// Unit U_Rel_Cheque_Emitido: the list of the cheques of a batch, grouped by
// supplier: each payable title a cheque paid, or the cheque itself when it
// paid none, with group and report totals.

#include "forms-base/U_Relatorio_Default.h"
#include "platform/rtl/Currency.h"

#include <memory>
#include <vector>

class TQuery;

class TF_Rel_Cheque_Emitido : public TF_Relatorio_Default {
    KORVA_CLASS(TF_Rel_Cheque_Emitido, TF_Relatorio_Default)
public:
    explicit TF_Rel_Cheque_Emitido(TComponent *AOwner);
    ~TF_Rel_Cheque_Emitido() override;

    std::unique_ptr<TQuery> Q_Relatorio;
    TQRLabel *QRLabel_Banco;
    TQRGroup *QRGroup1;
    TQRBand *QRBand_Detalhe;
    TQRLabel *QRLabel_Valor;
    TQRBand *QRBand_Rodape;
    TQRLabel *QRLabel_SomaGrupo;
    TQRBand *QRBand_Sumario;
    TQRLabel *QRLabel_SomaTotal;
    QString NomeBanco;

    // The statement over the batch's movements (bound, never spliced).
    void DefineLote(const std::vector<qint64> &movimentos);

private:
    Currency m_somaGrupo;
    Currency m_somaTotal;
};

// What the printing form's "&Relação" does: the list of the batch, previewed,
// the report freed afterwards.
void MostraRelacaoChequesEmitidos(const std::vector<qint64> &movimentos, const QString &nomeBanco);
