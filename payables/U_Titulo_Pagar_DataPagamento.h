#pragma once
// Unit U_Titulo_Pagar_DataPagamento: the payment receipts of the payable
// list. The dialog asks for the payment date where the layout needs it and
// holds the six receipt reports with their data queries. Every query reads
// the titles the list put under key 0 of the session's KORVA.CLAUSULA_IN, so
// two workstations printing at once each print their own titles.
//
// Amounts stay exact from the database to the page: numeric columns are read
// as Currency and formatted from it; nothing passes through a double.

#include "forms-base/C_Filter.h"
#include "platform/components/Extenso.h"
#include "platform/db/Query.h"
#include "platform/report/PageReport.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QStringList>
#include <memory>

class TF_Titulo_Pagar_DataPagamento : public TFilter {
    KORVA_CLASS(TF_Titulo_Pagar_DataPagamento, TFilter)
public:
    explicit TF_Titulo_Pagar_DataPagamento(TComponent *AOwner);
    ~TF_Titulo_Pagar_DataPagamento() override;

    TLabel *Label1;
    TDateEdit *data_pagamento;
    TExtenso *Extenso1;

    TQuery *Q_Empresa_Report;
    TQuery *Q_Firma;
    TQuery *Q_Recibo;
    TQuery *Q_Pagamento;
    TQuery *Q_FormaPagamento;
    TQuery *Q_HistoricoPagamento;
    TQuery *Q_Recibo_layoutA;

    TppReport *ppReport1;     // "LAYOUT_B"
    TppReport *ppReport2;     // "LAYOUT_C"
    TppReport *ppReport3;     // "LAYOUT_D"
    TppReport *ppReport4;     // "LAYOUT_A" and any other value
    TppReport *ppReport5;     // "LAYOUT_E"
    TppReport *ppRLayout_F;   // "LAYOUT_F"

    // The running amount of a receipt of layouts C and D.
    Currency v_valor_titulo;
    // "N": amounts from the titles; another value: from the payment
    // transactions listed under keys 99 and 12.
    QString v_lista_valor_liquidado = QStringLiteral("N");

    // The report of a value of IMPRIME_RECIBO_PAGAR.
    TppReport *RelatorioDoLayout(const QString &Layout) const;
    // Whether the layout asks for the payment date.
    static bool PedeData(const QString &Layout);
    // The wording of a receipt of layouts C and D from the first payment of
    // the payee on the date; empty when the title has no paying settlement.
    static QString TextoReferente(int QtdBaixas, bool DatasDiferem);

    void FormCreate(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void Q_ReciboBeforeOpen(TDataSet *DataSet);
    void Q_FormaPagamentoBeforeOpen(TDataSet *DataSet);
    // Opens Q_Pagamento for the payee of Q_Recibo's current row.
    void AbrePagamento();

private:
    struct Copia;
    enum class Layout { A, B, C, D, E, F };
    void CriaConsultas();
    TppReport *CriaRecibo(Layout Tipo, const QString &Nome);
    TppReport *CriaLayoutA();
    void CopiaRecibo(TppReport *Report, TppBand *Band, Layout Tipo, double Topo, const QString &Via);
    void LogotipoAntesDeImprimir(TppReport *Report);
    // The per-receipt texts of the current Q_Recibo row.
    void PreparaRecibo(Layout Tipo);
    QString Extenso(Currency Valor);

    // What the labels of the receipt being printed show.
    Currency m_valorRecibo;
    QString m_referente;
    QString m_fechamento;
    QStringList m_formas;
    QStringList m_observacoes;
    QStringList m_titulosObservacoes;
    std::vector<std::unique_ptr<TppReport>> m_relatorios;
};

extern TF_Titulo_Pagar_DataPagamento *F_Titulo_Pagar_DataPagamento;
