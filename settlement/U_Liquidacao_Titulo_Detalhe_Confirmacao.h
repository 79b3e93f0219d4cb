#pragma once
// The settlement documents the confirmation of the settlement detail hands
// its work to once the settlement is committed: the approval copy of a
// cancellation receipt, printed to a PDF file, and the receipt offered to
// the customer. The documents' own unit registers itself here; until one
// is registered, asking for a document raises "Rotina não disponível neste
// módulo: ...".

#include <QString>

class TDataSet;
class TF_Liquidacao_Titulo_Detalhe;

class IDocumentosLiquidacao {
public:
    virtual ~IDocumentosLiquidacao() = default;
    // Prints the approval report of the current workflow row of TitulosWF
    // to Arquivo as PDF, without a print dialog; raises on failure.
    virtual void ImprimeRelatorioAprovacao(TDataSet *TitulosWF, const QString &Arquivo) = 0;
    // Offers the settlement's receipt; the detail's settlement date and
    // transaction id are still readable.
    virtual void OfereceRecibo(TF_Liquidacao_Titulo_Detalhe *Detalhe, double IdTransacaoLiquidacao) = 0;
};

// The documents' unit (or a test) registers itself; null unregisters.
void DefineDocumentosLiquidacao(IDocumentosLiquidacao *Documentos);

// The approval report's file in the user's private temporary folder:
// "RELATORIO_LIQUIDACAO" + the title number + ".PDF", the number reduced to
// characters that cannot leave the folder.
QString ArquivoRelatorioAprovacao(const QString &NumeroTitulo);
