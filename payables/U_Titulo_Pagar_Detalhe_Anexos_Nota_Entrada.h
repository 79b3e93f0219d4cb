#pragma once
// Unit U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada: read only, the files
// attached to an entry note, to the titles of that note (listed with it or
// carrying its number) and to the titles a livestock settlement of the note
// paid, each with where it comes from. A click on a file name opens it.

#include "forms-base/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

#include <memory>

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form5 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada, TF_Single_Form5)
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(TComponent *AOwner);
    ~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() override;

    std::unique_ptr<TQuery> Q_NotaEntradaAnexos;
    std::unique_ptr<TDataSource> DS_NotaEntradaAnexos;
    TDBGrid *cxGridAnexos;

    // Opens the listing of the note; true when it has rows.
    bool AbreNota(const QVariant &SequencialNotaEntrada);
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(TObject *Sender);
};
