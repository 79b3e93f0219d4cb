#pragma once
// Unit U_Titulo_Pagar_Vencimentos_Notas_Entrada: read only, every title
// (due date) of an entry note, with what is still open and what was paid of
// each. A title is listed once, whether it is tied to the note by the note's
// due dates or by carrying the note's number.

#include "forms-base/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

#include <memory>

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
    KORVA_CLASS(TF_Titulo_Pagar_Vencimentos_Notas_Entrada, TF_Single_Form5)
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(TComponent *AOwner);
    ~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() override;

    std::unique_ptr<TQuery> Q_VencimentosNotaEntrada;
    std::unique_ptr<TDataSource> DS_VencimentosNotaEntrada;
    TDBGrid *DBGrid1;

    // The note to show.
    int pb_Sequencial_Nota_Entrada = 0;

    void FormShow(TObject *Sender);
    void Q_VencimentosNotaEntradaBeforeOpen(TDataSet *DataSet);
    void Q_VencimentosNotaEntradaAfterOpen(TDataSet *DataSet);
};

extern TF_Titulo_Pagar_Vencimentos_Notas_Entrada *F_Titulo_Pagar_Vencimentos_Notas_Entrada;
