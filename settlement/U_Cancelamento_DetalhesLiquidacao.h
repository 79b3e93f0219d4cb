#pragma once
// Unit U_Cancelamento_DetalhesLiquidacao: shows, read-only, a settlement made
// by compensation with payable titles: the receivable titles it settled and
// the payable titles set against them, each grid with its footer sums.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <memory>

class TcxGrid;
class TcxGridDBTableView;
class TColumn;
class TGroupBox;

class TF_Cancelamento_DetalhesLiquidacao : public TF_Single_Form {
    KORVA_CLASS(TF_Cancelamento_DetalhesLiquidacao, TF_Single_Form)
public:
    explicit TF_Cancelamento_DetalhesLiquidacao(TComponent *AOwner);

    double idTransacaoLiquidacao() const { return FidTransacaoLiquidacao; }
    void SetidTransacaoLiquidacao(double valor) { FidTransacaoLiquidacao = valor; }

    TGroupBox *GroupBox1;
    TcxGrid *CXGrid_Detalhes;
    TcxGridDBTableView *CXGrid_DetalhesDBTableView1;
    TGroupBox *GroupBox2;
    TcxGrid *CXGrid_TITPagarCompensado;
    TcxGridDBTableView *CXGrid_TITPagarCompensadoDBTableView1;

    // Declared before the data sources, which go first.
    std::unique_ptr<TQuery> Q_DetalhesReceber;
    std::unique_ptr<TQuery> Q_TituloPagar;
    std::unique_ptr<TDataSource> DS_DetalhesReceber;
    std::unique_ptr<TDataSource> DS_TituloPagar;

    void FormShow(TObject *Sender);

private:
    double FidTransacaoLiquidacao = 0;
};
