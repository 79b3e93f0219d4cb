#pragma once
// Unit U_AdicionarTituloPagar: the open payable titles of the entity whose
// receivable titles are being settled, to be set against them. The titles
// chosen are handed back as keys under 99 of KORVA.CLAUSULA_IN; the marks
// themselves never reach the database.

#include "forms-base/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/TDateTime.h"

#include <QPointer>
#include <memory>

class TButton;
class TDBGrid;
class TGroupBox;

class TF_AdicionarTituloPagar : public TFilter {
    KORVA_CLASS(TF_AdicionarTituloPagar, TFilter)
public:
    explicit TF_AdicionarTituloPagar(TComponent *AOwner);
    ~TF_AdicionarTituloPagar() override;

    // Written by the opener before showing. Company and currency 0 take any.
    void SetCodigoCliente(double Valor) { FCodigoCliente = Valor; }
    void SetEmpresa(int Valor) { FEmpresa = Valor; }
    void SetMoeda(int Valor) { FMoeda = Valor; }
    void SetdataBase(const TDateTime &Valor) { FdataBase = Valor; }
    double CodigoCliente() const { return FCodigoCliente; }
    int Empresa() const { return FEmpresa; }
    int Moeda() const { return FMoeda; }
    TDateTime dataBase() const { return FdataBase; }

    TGroupBox *GroupBox1;
    TDBGrid *CXGRID_AddTitulosPagar;
    TButton *B_SelecionarTodos;
    TButton *B_DesmarcarTodos;
    TButton *B_InverterSelecao;
    // Declared before its data source, which goes first.
    std::unique_ptr<TQuery> Q_TitulosPagar;
    std::unique_ptr<TUpdateSQL> U_TitulosPagar;
    std::unique_ptr<TDataSource> DS_TitulosPagar;

    void FormShow(TObject *Sender);
    void Q_TitulosPagarAfterOpen(TDataSet *DataSet);
    void B_SelecionarTodosClick(TObject *Sender);
    void B_DesmarcarTodosClick(TObject *Sender);
    void B_InverterSelecaoClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    // Every row marked Atual gets Nova.
    void AlteraSelecao(int Atual, int Nova);

private:
    double FCodigoCliente = 0;
    int FEmpresa = 0;
    int FMoeda = 0;
    TDateTime FdataBase;
};

// A list of payable titles (TP) with the base date P.DATA_BASE: the columns
// both payable lists show, the open value at that date, the extra columns
// and sources given, and the total of the list on every row; by issue date.
QString SqlListaTitulosPagar(const QString &Colunas, const QString &Origem);
