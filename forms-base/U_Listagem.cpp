/*
 * Turns the visible columns of a data grid into a printed listing. CriaRelatorio wraps the grid's
 * dataset in a pipeline that the form owns, then hands the columns one by one to
 * TMontadorListagem, which adds a heading and a data text for each and decides between portrait,
 * landscape and leaving the column out. The pipeline must exist first, because each data text is
 * given a pointer to it.
 */
#include "forms-base/U_Listagem.h"

#include "platform/db/DataSet.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/ui/DBGrids.h"

TF_Listagem *F_Listagem = nullptr;

namespace {
// How far the footer items move when the page turns to landscape.
constexpr double kDeslocamentoPaisagem = 328;
} // namespace

TMontadorListagem::TMontadorListagem(TQuickRep *Relatorio, TQRBand *Cabecalho, TQRBand *Detalhe,
                                     TReportPipeline *Dados, std::vector<TQRPrintable *> ItensRodape)
    : m_relatorio(Relatorio), m_cabecalho(Cabecalho), m_detalhe(Detalhe), m_dados(Dados),
      m_rodape(std::move(ItensRodape))
{
}

void TMontadorListagem::AdicionaColuna(const TColunaListagem &Coluna)
{
    auto *titulo = m_cabecalho->AddPrintable<TQRLabel>();
    titulo->AutoSize = false;
    titulo->Caption = Coluna.Titulo;
    titulo->Width = Coluna.Largura;
    titulo->Font.setBold(true);
    titulo->Alignment = Coluna.AlinhamentoTitulo;
    titulo->Transparent = true;

    auto *texto = m_detalhe->Create<TQRDBText>();
    texto->AutoSize = false;
    texto->DataSet = m_dados;
    texto->DataField = Coluna.Campo;
    texto->Width = titulo->Width;
    // The heading got its place when it was added to its band; copying Left and Width keeps the
    // data exactly below it.
    texto->Left = titulo->Left;
    texto->Alignment = Coluna.Alinhamento;

    // Runs at most once per report turned here, since the page is no longer portrait afterwards;
    // the footer items are therefore moved a single time.
    if (texto->Right() > m_detalhe->Width() && m_relatorio->Page.Orientation == poPortrait) {
        m_relatorio->Page.Orientation = poLandscape;
        for (TQRPrintable *item : m_rodape)
            item->Left += kDeslocamentoPaisagem;
    }
    // Tested again after a possible turn. Heading and data go together so that neither is printed
    // alone: at a band width of 700, a column from 650 to 714 is dropped.
    if (texto->Right() > m_detalhe->Width()) {
        m_detalhe->RemovePrintable(texto);
        m_cabecalho->RemovePrintable(titulo);
    }
}

TF_Listagem::TF_Listagem(TComponent *AOwner) : TF_Relatorio_Default(AOwner)
{
    SetName(QStringLiteral("F_Listagem"));
    TQuickRep::Name = TComponent::Name();
    QRBand2->Height = 49;
    QRImage1->Height = 41;
    QRShape1->Enabled = false;
    QRShape2->Enabled = false;
    ColumnHeaderBand1 = CreateBand(rbColumnHeader, 18, QStringLiteral("ColumnHeaderBand1"));
    DetailBand1 = CreateBand(rbDetail, 14, QStringLiteral("DetailBand1"));
}

TF_Listagem::~TF_Listagem()
{
    if (F_Listagem == this)
        F_Listagem = nullptr;
}

void TF_Listagem::CriaRelatorio(TDBGrid *Grid)
{
    // A missing grid, data source or dataset all end the same way, with no dataset on the report
    // and no columns added.
    TDataSet *dados = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!dados) {
        DataSet = nullptr;
        return;
    }
    m_dados = std::make_unique<TDataSetPipeline>(dados);
    DataSet = m_dados.get();
    TMontadorListagem montador(this, ColumnHeaderBand1, DetailBand1, m_dados.get(),
                               {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
    for (int i = 0; i < Grid->ColumnCount(); ++i) {
        TColumn *coluna = Grid->Columns(i);
        if (!coluna->Visible)
            continue;
        TField *campo = coluna->Field();
        TColunaListagem c;
        c.Titulo = coluna->Caption;
        c.Campo = coluna->FieldName;
        c.Largura = coluna->Width;
        // The grid keeps its titles on the left; a column's own alignment
        // falls back to its field's.
        c.AlinhamentoTitulo = taLeftJustify;
        c.Alinhamento = coluna->AlignmentSet ? coluna->Alignment : campo ? campo->Alignment : taLeftJustify;
        montador.AdicionaColuna(c);
    }
}
