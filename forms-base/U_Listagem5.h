#pragma once
// Unit U_Listagem5: the automatic listing of the second form generation,
// built from a data grid or a DevExpress table view. Every column is printed,
// hidden ones too, and numeric columns are right-aligned.

#include "forms-base/U_Relatorio_Default5.h"

#include <memory>

class TDBGrid;
class TDataSet;
class TDataSetPipeline;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TGridEngine;

class TF_Listagem5 : public TF_Relatorio_Default5 {
    KORVA_CLASS(TF_Listagem5, TF_Relatorio_Default5)
public:
    explicit TF_Listagem5(TComponent *AOwner);
    ~TF_Listagem5() override;

    TQRBand *ColumnHeaderBand1;
    TQRBand *DetailBand1;

    void CriaRelatorio(TDBGrid *Grid);
    void CriaRelatorio(TcxGridDBTableView *cxGridTV);
    void CriaRelatorio(TcxGridDBBandedTableView *cxGridBDTV);

private:
    void Monta(TDataSet *Dados, TGridEngine &Grade, bool TextoENumero);
    std::unique_ptr<TDataSetPipeline> m_dados;
};

extern TF_Listagem5 *F_Listagem5;
