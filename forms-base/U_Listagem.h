#pragma once
// Unit U_Listagem: the automatic listing of a list form. Its columns are built
// at run time from the form's data grid; the list form creates it, has it
// build itself, titles it "Listagem " and its caption, previews and frees it.

#include "forms-base/U_Relatorio_Default.h"

#include <memory>

class TDBGrid;
class TDataSetPipeline;

// One column of a listing, as taken from a grid.
struct TColunaListagem {
    QString Titulo;
    QString Campo;
    int Largura = 64;
    TAlignment AlinhamentoTitulo = taLeftJustify;
    TAlignment Alinhamento = taLeftJustify;
};

// Adds a column head and its data text to the two bands, side by side with
// what they hold; turns the page to landscape (moving the footer items) when
// the column first overflows a portrait page, and leaves it out when it does
// not fit even then. Shared by both listings.
class TMontadorListagem {
public:
    TMontadorListagem(TQuickRep *Relatorio, TQRBand *Cabecalho, TQRBand *Detalhe, TReportPipeline *Dados,
                      std::vector<TQRPrintable *> ItensRodape);
    void AdicionaColuna(const TColunaListagem &Coluna);

private:
    TQuickRep *m_relatorio;
    TQRBand *m_cabecalho;
    TQRBand *m_detalhe;
    TReportPipeline *m_dados;
    std::vector<TQRPrintable *> m_rodape;
};

class TF_Listagem : public TF_Relatorio_Default {
    KORVA_CLASS(TF_Listagem, TF_Relatorio_Default)
public:
    explicit TF_Listagem(TComponent *AOwner);
    ~TF_Listagem() override;

    TQRBand *ColumnHeaderBand1;
    TQRBand *DetailBand1;

    // Builds the columns from the grid's visible columns, in order.
    void CriaRelatorio(TDBGrid *Grid);

private:
    std::unique_ptr<TDataSetPipeline> m_dados;
};

extern TF_Listagem *F_Listagem;
