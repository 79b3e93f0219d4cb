#pragma once
// Unit U_Liquidacao_Titulo_Recibo: the receipts of a confirmed settlement
// for the customer, in the layout the suite's configuration chooses (layout
// A: one page per customer with a line per title and the cheques received;
// layout B: two copies of a statement per customer and title remark), in the
// name of the customer or of another payee, previewed on screen. Its
// registration hands the confirmation of the settlement detail its
// documents: these receipts and the approval report of cancellations.

#include "platform/components/Extenso.h"
#include "platform/report/PageReport.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Classes.h"

#include <QPointer>
#include <QString>
#include <memory>

class TQuery;
class TF_LiquidacaoTitulo_ImprimeRecibo;

class TLiquidacaoTituloRecibo : public TComponent {
    KORVA_CLASS(TLiquidacaoTituloRecibo, TComponent)
public:
    explicit TLiquidacaoTituloRecibo(TComponent *AOwner);
    ~TLiquidacaoTituloRecibo() override;

    std::unique_ptr<TQuery> Q_IMPRESSAO_RECIBO_A;
    std::unique_ptr<TQuery> Q_Cheques;
    std::unique_ptr<TQuery> Q_IMPRESSAO_RECIBO_B;
    std::unique_ptr<TppReport> ppRepA;
    std::unique_ptr<TppReport> ppRepB;
    TExtenso *Extenso1;

    Currency valor_recibo2;
    QString observacoes;
    QString datas_emissoes;
    QString titulos;

    // The payee choice the reports read while printing.
    QPointer<TF_LiquidacaoTitulo_ImprimeRecibo> Favorecido;

    // The receipt offer: the payee choice, then the layout's report for the
    // settlement IdTransacaoLiquidacao of DataLiquidacao, previewed. A
    // cancelled choice prints nothing.
    void OfereceRecibo(TComponent *Dono, double IdTransacaoLiquidacao, TDateTime DataLiquidacao);

    // The layout read from KORVA.CONFIG_KORVA: "LAYOUT_A" when null or unreadable.
    static QString LayoutRecibo();

    // Opens the layout's queries and prepares the working values (steps 3
    // and 4 of the offer) without previewing.
    TppReport *AbreRecibo(const QString &Layout, double IdTransacaoLiquidacao, TDateTime DataLiquidacao);

private:
    void CriaReciboA();
    void CriaReciboB();
    QString TextoFavorecido(const QString &Sacado, const QString &Atual) const;

    TDateTime m_dataLiquidacao;
    struct Rotulos;
    std::unique_ptr<Rotulos> m_rotulos;
};

// Previews a page report in the module's preview window and releases it.
void VisualizaRelatorio(TppReport *Relatorio);

// Registers the settlement's documents with the settlement detail's
// confirmation (the library's initialization, or a test).
void RegistraDocumentosLiquidacao();
