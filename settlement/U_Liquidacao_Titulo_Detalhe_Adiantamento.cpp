/*
 * Builds a read-only list of the open advance credits belonging to the customers of one
 * settlement's titles, and lets the user look into one of them. The constructor makes the query,
 * its data source and the grid and ties the events, but leaves the query closed and its settlement
 * parameter unset, so both must be seen to before the list can show rows. Each opening formats the
 * amount column. The button and a double click on the grid end in the same handler, which passes
 * the current row's credit id to the credit identification.
 */
#include "settlement/U_Liquidacao_Titulo_Detalhe_Adiantamento.h"

#include "credit-identification/U_Identificacao_Credito.h"
#include "forms-base/C_Global_Form.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"

QPointer<TF_Liquidacao_Titulo_Detalhe_Adiantamento> F_Liquidacao_Titulo_Detalhe_Adiantamento;

TF_Liquidacao_Titulo_Detalhe_Adiantamento::TF_Liquidacao_Titulo_Detalhe_Adiantamento(TComponent *AOwner)
    : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Detalhe_Adiantamento"));
    SetCaption(QStringLiteral("Créditos de Adiantamento"));
    SetBounds(0, 0, 640, 360);
    SetPosition(poScreenCenter);

    b_detalhes = BotaoFerramenta(this, ToolBar1, "b_detalhes", "&Detalhes", "Exibir detalhes do titulo", 80);
    ToolBar1->Arrange();

    // Open advances (not identified, not reversed) of the customers whose
    // titles the settlement holds.
    Q_Adiantamento = std::make_unique<TQuery>(QStringLiteral("Q_Adiantamento"), QStringLiteral("Data_Base"));
    // ID_CREDITO_INDEFINIDO has no grid column but must stay in the SELECT: b_detalhesClick reads
    // it, and it keeps DISTINCT from merging two advances that agree in account, date, history,
    // document and amount. The LEFT JOIN keeps an advance whose movement has no matching bank
    // history; one without a movement or account drops out.
    Q_Adiantamento->SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ DISTINCT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, M.DATA,\n"
        "       H.DESCRICAO DESCRICAO_HISTORICO, M.DOCUMENTO, CI.VALOR, CI.ID_CREDITO_INDEFINIDO\n"
        "  FROM KORVA_FIN.CREDITO_INDEFINIDO CI\n"
        "  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "  JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO_BANCARIO\n"
        " WHERE CI.TIPO = 'A'\n"
        "   AND CI.DATA_IDENTIFICACAO IS NULL\n"
        "   AND CI.DATA_ESTORNO IS NULL\n"
        "   AND CI.CODIGO_CLIENTE IN (SELECT TR.CODIGO_CLIENTE\n"
        "                               FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TTR\n"
        "                               JOIN KORVA_FIN.TITULO_RECEBER TR\n"
        "                                 ON TR.SEQUENCIAL_TITULO_RECEBER = TTR.SEQUENCIAL_TITULO_RECEBER\n"
        "                              WHERE TTR.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao)\n"
        " ORDER BY C.NUMERO_CONTA, M.DATA"));
    DS_Adiantamento = std::make_unique<TDataSource>(QStringLiteral("DS_Adiantamento"));
    DS_Adiantamento->SetDataSet(Q_Adiantamento.get());

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(4, 44, 632, 312);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DS_Adiantamento.get());
    DBGrid1->AddColumn(QStringLiteral("NUMERO_CONTA"), QStringLiteral("Conta"), 80);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 80);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_HISTORICO"), QStringLiteral("Histórico"), 200);
    DBGrid1->AddColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 120);
    DBGrid1->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 100);
    DBGrid1->ColumnsChanged();

    Q_Adiantamento->AfterOpen = [this](TDataSet *d) { Q_AdiantamentoAfterOpen(d); };
    b_detalhes->OnClick = [this](TObject *s) { b_detalhesClick(s); };
    DBGrid1->Engine().OnCellDblClick = [this](TObject *s) { DBGrid1DblClick(s); };
}

TF_Liquidacao_Titulo_Detalhe_Adiantamento::~TF_Liquidacao_Titulo_Detalhe_Adiantamento()
{
    // The data source is a member and is destroyed before the base class, to which the grid was
    // handed as owner, so the grid must let go of it first.
    DBGrid1->SetDataSource(nullptr);
}

void TF_Liquidacao_Titulo_Detalhe_Adiantamento::Q_AdiantamentoAfterOpen(TDataSet *DataSet)
{
    DataSet->FieldByName("VALOR")->DisplayFormat = QStringLiteral(",0.00");
}

void TF_Liquidacao_Titulo_Detalhe_Adiantamento::b_detalhesClick(TObject *)
{
    // A closed or empty list has no current row to take the credit id from, so the click does
    // nothing.
    if (!Q_Adiantamento->Active() || Q_Adiantamento->IsEmpty())
        return;
    // The list the credit is shown from lives only for this look.
    TF_Identificacao_Credito::ConsultaCredito(this, Q_Adiantamento->FieldByName("ID_CREDITO_INDEFINIDO")->AsFloat());
}

void TF_Liquidacao_Titulo_Detalhe_Adiantamento::DBGrid1DblClick(TObject *Sender)
{
    // The double click bypasses the button, so its enabled state is tested here to keep both ways
    // in under one rule.
    if (b_detalhes->Enabled())
        b_detalhesClick(Sender);
}
