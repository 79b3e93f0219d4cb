#pragma once
// Unit U_RRelatorioNotaPromissoria: the promissory note of a receivable
// title, one note per row of Q_Relatorio, with the titles whose settlement
// the note replaces listed below it. Opened for the titles of key list 0 of
// KORVA.CLAUSULA_IN (the new titles of a conversion) or for one document of
// a settlement transaction.

#include "forms-base/U_Relatorio_Default.h"
#include "platform/components/Extenso.h"

#include <QFont>
#include <QStringList>
#include <memory>

class TQuery;

class TF_RRelatorioNotaPromissoria : public TF_Relatorio_Default {
    KORVA_CLASS(TF_RRelatorioNotaPromissoria, TF_Relatorio_Default)
public:
    explicit TF_RRelatorioNotaPromissoria(TComponent *AOwner);
    ~TF_RRelatorioNotaPromissoria() override;

    std::unique_ptr<TQuery> Q_Relatorio;
    // Never opened by the report: the document use copies its text into
    // Q_Relatorio.
    std::unique_ptr<TQuery> Q_Relaorio_Parameter;
    std::unique_ptr<TQuery> Q_Titulos;
    TExtenso *Extenso1;   // money: "real", "reais", "centavo", "centavos"
    TExtenso *Extenso2;   // plain numbers: the day and the year

    TQRBand *DetailBand1;
    TQRLabel *Linha1ExtensoData;
    TQRLabel *Linha2ExtensoData;
    TQRLabel *Linha1ValorExtenso;
    TQRLabel *Linha2ValorExtenso;
    TQRLabel *QRLabel_Valor;
    TQRBand *GroupHeaderBand1;
    TQRSubDetail *QRSubDetail1;
    TQRLabel *qrl_mensagem;
    TQRLabel *QRLabel_ValorTitulo;
    TQRLabel *QRLabel_ValorLiquidado;
    TQRBand *GroupFooterBand1;

    void DetailBand1BeforePrint(TQRCustomBand *Sender, bool &PrintBand);
    void GroupHeaderBand1BeforePrint(TQRCustomBand *Sender, bool &PrintBand);
    void QRSubDetail1AfterPrint(TQRCustomBand *Sender, bool BandPrinted);

    // The document use: Q_Relatorio takes Q_Relaorio_Parameter's statement
    // for the settlement document IdTransacaoRecebimento and is opened.
    void AbreRecebimento(double IdTransacaoRecebimento);

private:
    void QRSubDetail1BeforePrint(TQRCustomBand *Sender, bool &PrintBand);
    std::unique_ptr<TReportPipeline> m_titulos;
};

extern TF_RRelatorioNotaPromissoria *F_RRelatorioNotaPromissoria;

// A text in words laid on two labels of the given font: the text followed by
// the " *" fillers is wrapped at word boundaries at the first label's width;
// the first two lines each take " *" fillers again and are cut to what their
// own label's width holds.
QStringList LinhasExtenso(const QString &Extenso, const QFont &Fonte, double Largura1, double Largura2);

// The key-list use: a note per title of key list 0 (filled by the caller),
// previewed; returns when the preview closes. The report is freed.
void MostraNotasPromissorias();
// The document use: the note of one settlement document, previewed.
void MostraNotaPromissoriaRecebimento(double IdTransacaoRecebimento);
