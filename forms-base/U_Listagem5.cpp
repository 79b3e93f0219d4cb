/*
 * Builds the second generation's listing from either kind of grid. The public overloads only find
 * the dataset and the column engine; Monta does the work, passing the columns to the same
 * TMontadorListagem that the first listing uses. The overloads differ in one flag, which decides
 * whether text and date-time fields are aligned like numbers.
 */
#include "forms-base/U_Listagem5.h"

#include "forms-base/U_Listagem.h"
#include "platform/db/DataSet.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/ui/DBGrids.h"

TF_Listagem5 *F_Listagem5 = nullptr;

namespace {

// Answers by the field's data type, not its content; a column whose field is not in the dataset
// counts as not numeric and so goes to the left.
bool CampoNumerico(TDataSet *Dados, const QString &Campo, bool TextoENumero)
{
    TField *campo = Dados->FindField(Campo);
    if (!campo)
        return false;
    switch (campo->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftLargeint:
        return true;
    case ftString:
    case ftDateTime:
        // The DevExpress listings count texts and dates with the numbers.
        return TextoENumero;
    default:
        return false;
    }
}

} // namespace

TF_Listagem5::TF_Listagem5(TComponent *AOwner) : TF_Relatorio_Default5(AOwner)
{
    SetName(QStringLiteral("F_Listagem5"));
    TQuickRep::Name = TComponent::Name();
    QRBand2->Height = 66;
    QRLabel1->Top = 40;
    QRImage1->Height = 61;
    QRShape2->Enabled = false;
    ShapeRodape->Enabled = false;
    ColumnHeaderBand1 = CreateBand(rbColumnHeader, 20, QStringLiteral("ColumnHeaderBand1"));
    DetailBand1 = CreateBand(rbDetail, 17, QStringLiteral("DetailBand1"));
}

TF_Listagem5::~TF_Listagem5()
{
    if (F_Listagem5 == this)
        F_Listagem5 = nullptr;
}

void TF_Listagem5::Monta(TDataSet *Dados, TGridEngine &Grade, bool TextoENumero)
{
    if (!Dados) {
        DataSet = nullptr;
        return;
    }
    m_dados = std::make_unique<TDataSetPipeline>(Dados);
    DataSet = m_dados.get();
    TMontadorListagem montador(this, ColumnHeaderBand1, DetailBand1, m_dados.get(),
                               {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
    for (int i = 0; i < Grade.ColumnCount(); ++i) {
        TColumn *coluna = Grade.Columns(i);
        TColunaListagem c;
        c.Titulo = coluna->Caption;
        c.Campo = coluna->FieldName;
        c.Largura = coluna->Width;
        // The column's own alignment is not consulted. A string field is printed on the left from
        // a TDBGrid and on the right from a table view, and its heading follows it.
        c.Alinhamento = CampoNumerico(Dados, coluna->FieldName, TextoENumero) ? taRightJustify : taLeftJustify;
        c.AlinhamentoTitulo = c.Alinhamento;
        montador.AdicionaColuna(c);
    }
}

void TF_Listagem5::CriaRelatorio(TDBGrid *Grid)
{
    // Leaves the report as it was, whereas a grid without a dataset reaches Monta, which clears
    // the report's DataSet.
    if (!Grid)
        return;
    Monta(Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr, Grid->Engine(), false);
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView *cxGridTV)
{
    if (!cxGridTV)
        return;
    Monta(cxGridTV->DataSource() ? cxGridTV->DataSource()->DataSet() : nullptr, cxGridTV->Engine(), true);
}

void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView *cxGridBDTV)
{
    // The cast selects the table view overload; without it this overload would call itself without
    // end.
    CriaRelatorio(static_cast<TcxGridDBTableView *>(cxGridBDTV));
}
