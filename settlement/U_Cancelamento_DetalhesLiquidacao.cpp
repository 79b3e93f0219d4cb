/*
 * Fills two stacked grids from two queries on the same settlement transaction: receivable titles
 * of a transaction that has a 'CD' settlement type, and the payable titles linked to it through
 * its receipts. The constructor sets the SQL, the data sources and the columns but opens nothing.
 * FormShow binds the transaction id to both queries, opens them and formats the amounts, so the id
 * must be set before the form is shown; left alone, it is 0.
 */
#include "settlement/U_Cancelamento_DetalhesLiquidacao.h"

#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"

namespace {

const QString kRodape = QStringLiteral("#,0.00;-#,0.00");
const QString kValor = QStringLiteral("##,###,##0.00");

// One column of a grid. The field name must match a column of the SELECT behind the grid. The
// title is read as UTF-8, so it may hold accents, while the field name is read as Latin-1.
struct TColunaDetalhe {
    const char *campo;
    const char *titulo;
    int largura;
    bool soma;
};

// A group box holding a read-only grid over the data source, one column per
// row of the table, footer sums where asked.
TcxGridDBTableView *Grade(TForm *Form, TGroupBox *Caixa, TcxGrid *&Grid, const char *Nome, TDataSource *Fonte,
                          std::initializer_list<TColunaDetalhe> Colunas)
{
    // The grid goes back to the caller through the reference parameter and its view through the
    // return value, because the form keeps a pointer to both.
    Grid = new TcxGrid(Form, Caixa);
    Grid->SetName(QString::fromLatin1(Nome));
    Grid->SetAlign(alClient);
    auto *view = new TcxGridDBTableView(Form, Grid);
    // The view's name follows from the grid's: CXGrid_Detalhes gives CXGrid_DetalhesDBTableView1,
    // the same as the member that holds it.
    view->SetName(QString::fromLatin1(Nome) + QStringLiteral("DBTableView1"));
    Grid->SetActiveView(view);
    view->SetDataSource(Fonte);
    view->SetEditing(false);
    for (const TColunaDetalhe &c : Colunas) {
        TColumn *coluna = view->CreateColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        coluna->ReadOnly = true;
        // Columns that ask for no sum keep an empty footer cell; keys and dates would add up to
        // nothing useful.
        if (c.soma) {
            coluna->Summary = skSum;
            coluna->SummaryFormat = kRodape;
        }
    }
    view->ColumnsChanged();
    view->SetFooter(true);
    return view;
}

// Only the top differs between the two boxes. With a height of 220, the box at 44 ends at 264 and
// the one at 270 ends at 490, inside the form's 520.
TGroupBox *Caixa(TForm *Form, const char *Nome, const QString &Titulo, int Top)
{
    auto *g = new TGroupBox(Form, Form);
    g->SetName(QString::fromLatin1(Nome));
    g->SetCaption(Titulo);
    g->SetBounds(4, Top, 892, 220);
    return g;
}

} // namespace

TF_Cancelamento_DetalhesLiquidacao::TF_Cancelamento_DetalhesLiquidacao(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Cancelamento_DetalhesLiquidacao"));
    SetCaption(QStringLiteral("Detalhes da Liquidação por Compensação Financeira (Encontro de Contas)"));
    SetBounds(0, 0, 900, 520);

    // VALOR_LIQUIDADO adds up the title's receipts that are linked to this transaction and also
    // recorded in TRANSACAO_BAIXAS_EFETUADAS. The links are tested with EXISTS instead of being
    // joined, so a receipt of 80 with two links still counts 80 and not 160. NVL gives 0 when no
    // receipt qualifies. The inner join to TIPO_BAIXA means a transaction without a 'CD' type
    // returns no rows, while the left joins keep a title whose customer or currency is not found.
    Q_DetalhesReceber = std::make_unique<TQuery>(QStringLiteral("Q_DetalhesReceber"), QStringLiteral("Data_Base"));
    Q_DetalhesReceber->SQL().SetText(QStringLiteral(
        "SELECT /*PRG U_Cancelamento_DetalhesLiquidacao */\n"
        "       T.SEQUENCIAL_ESPECIE_TITULO, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_EMISSAO,\n"
        "       T.DATA_VENCIMENTO, T.VALOR, C.NOME_FANTAZIA, I.CIFRA,\n"
        "       NVL((SELECT SUM(RF.VALOR_LIQUIDO)\n"
        "              FROM KORVA_FIN.RECEBIMENTO_FATURA RF\n"
        "             WHERE RF.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
        "               AND EXISTS (SELECT 1 FROM KORVA_FIN.TRANSACAO_RECEBER_PAGAR TRP\n"
        "                            WHERE TRP.SEQUENCIAL_RECEBIMENTO_FATURA = RF.SEQUENCIAL_RECEBIMENTO_FATURA\n"
        "                              AND TRP.ID_TRANSACAO_LIQUIDACAO = TR.ID_TRANSACAO_LIQUIDACAO)\n"
        "               AND EXISTS (SELECT 1 FROM KORVA_FIN.TRANSACAO_BAIXAS_EFETUADAS TBE\n"
        "                            WHERE TBE.SEQUENCIAL_RECEBIMENTO_FATURA = RF.SEQUENCIAL_RECEBIMENTO_FATURA)), 0)\n"
        "         VALOR_LIQUIDADO\n"
        "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TR\n"
        "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER\n"
        "  JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO L ON L.ID_TRANSACAO_LIQUIDACAO = TR.ID_TRANSACAO_LIQUIDACAO\n"
        "  JOIN KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_LIQUIDACAO = L.ID_TRANSACAO_LIQUIDACAO\n"
        "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA AND TB.TIPO = 'CD'\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        " WHERE TR.ID_TRANSACAO_LIQUIDACAO = :ID_TRANSACAO_LIQUIDACAO\n"
        " ORDER BY T.SEQUENCIAL_TITULO_RECEBER, TTB.ID_TRANSACAO_TIPO_BAIXA"));

    // The way to the payable titles runs from the receipt through TRANSACAO_RECEBER_PAGAR to the
    // payment transaction and its titles, so a title comes up once for each receipt linked to the
    // payment. The inner GROUP BY folds those repeats and the outer one adds the payments
    // together. A title with one row of 30 in a payment reached by two receipts, and one row of 20
    // in another payment, shows 50 and not 80. A supplier not found as a customer still shows,
    // without a name.
    Q_TituloPagar = std::make_unique<TQuery>(QStringLiteral("Q_TituloPagar"), QStringLiteral("Data_Base"));
    Q_TituloPagar->SQL().SetText(QStringLiteral(
        "SELECT /*PRG U_Cancelamento_DetalhesLiquidacao */\n"
        "       SEQUENCIAL_ESPECIE_TITULO, SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO,\n"
        "       VALOR, RAZAO_SOCIAL, CIFRA, SUM(VALOR_LIQUIDO) VALOR_LIQUIDO\n"
        "  FROM (SELECT TP.SEQUENCIAL_ESPECIE_TITULO, TP.SEQUENCIAL_TITULO_PAGAR, TP.NUMERO_TITULO, TP.DATA_EMISSAO,\n"
        "               TP.DATA_VENCIMENTO, TP.VALOR, C.RAZAO_SOCIAL, I.CIFRA,\n"
        "               (SELECT SUM(TTP2.VALOR_LIQUIDO) FROM KORVA_FIN.TRANSACAO_TITULO_PAGAR TTP2\n"
        "                 WHERE TTP2.SEQUENCIAL_TITULO_PAGAR = TTP.SEQUENCIAL_TITULO_PAGAR\n"
        "                   AND TTP2.ID_TRANSACAO_PAGAMENTO = TTP.ID_TRANSACAO_PAGAMENTO) VALOR_LIQUIDO\n"
        "          FROM KORVA_FIN.RECEBIMENTO_FATURA RF\n"
        "          JOIN KORVA_FIN.TRANSACAO_RECEBER_PAGAR TRP\n"
        "            ON TRP.SEQUENCIAL_RECEBIMENTO_FATURA = RF.SEQUENCIAL_RECEBIMENTO_FATURA\n"
        "          JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO TL ON TL.ID_TRANSACAO_LIQUIDACAO = TRP.ID_TRANSACAO_LIQUIDACAO\n"
        "          JOIN KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_LIQUIDACAO = TRP.ID_TRANSACAO_LIQUIDACAO\n"
        "          JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA AND TB.TIPO = 'CD'\n"
        "          JOIN KORVA_FIN.TRANSACAO_TITULO_PAGAR TTP ON TTP.ID_TRANSACAO_PAGAMENTO = TRP.ID_TRANSACAO_PAGAMENTO\n"
        "          JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = TTP.SEQUENCIAL_TITULO_PAGAR\n"
        "          LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = TP.CODIGO_FORNECEDOR\n"
        "          LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = E.ID_ENTIDADE\n"
        "          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = TP.CODIGO_INDICE\n"
        "         WHERE TRP.ID_TRANSACAO_LIQUIDACAO = :ID_TRANSACAO_LIQUIDACAO\n"
        "         GROUP BY TP.SEQUENCIAL_ESPECIE_TITULO, TP.SEQUENCIAL_TITULO_PAGAR, TP.NUMERO_TITULO, TP.DATA_EMISSAO,\n"
        "                  TP.DATA_VENCIMENTO, TP.VALOR, C.RAZAO_SOCIAL, I.CIFRA, TTP.VALOR_LIQUIDO,\n"
        "                  TTP.SEQUENCIAL_TITULO_PAGAR, TTP.ID_TRANSACAO_PAGAMENTO) X\n"
        " GROUP BY SEQUENCIAL_ESPECIE_TITULO, SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO,\n"
        "          VALOR, RAZAO_SOCIAL, CIFRA\n"
        " ORDER BY SEQUENCIAL_TITULO_PAGAR"));

    DS_DetalhesReceber = std::make_unique<TDataSource>(QStringLiteral("DS_DetalhesReceber"));
    DS_DetalhesReceber->SetDataSet(Q_DetalhesReceber.get());
    DS_TituloPagar = std::make_unique<TDataSource>(QStringLiteral("DS_TituloPagar"));
    DS_TituloPagar->SetDataSet(Q_TituloPagar.get());

    GroupBox1 = Caixa(this, "GroupBox1", QStringLiteral("Detalhes"), 44);
    CXGrid_DetalhesDBTableView1 = Grade(this, GroupBox1, CXGrid_Detalhes, "CXGrid_Detalhes", DS_DetalhesReceber.get(),
        {{"SEQUENCIAL_ESPECIE_TITULO", "Espécie", 50, false},
         {"SEQUENCIAL_TITULO_RECEBER", "Chave", 60, false},
         {"NUMERO_TITULO", "Título", 90, false},
         {"DATA_EMISSAO", "Emissão", 75, false},
         {"DATA_VENCIMENTO", "Vencimento", 75, false},
         {"NOME_FANTAZIA", "Cliente", 200, false},
         {"CIFRA", "Moeda", 45, false},
         {"VALOR", "Valor", 100, true},
         {"VALOR_LIQUIDADO", "Valor Liquidado Compensação", 150, true}});
    GroupBox2 = Caixa(this, "GroupBox2", QStringLiteral("Títulos a Pagar Compensados"), 270);
    CXGrid_TITPagarCompensadoDBTableView1 =
        Grade(this, GroupBox2, CXGrid_TITPagarCompensado, "CXGrid_TITPagarCompensado", DS_TituloPagar.get(),
              {{"SEQUENCIAL_ESPECIE_TITULO", "Espécie", 50, false},
               {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60, false},
               {"NUMERO_TITULO", "Título", 90, false},
               {"DATA_EMISSAO", "Emissão", 75, false},
               {"DATA_VENCIMENTO", "Vencimento", 75, false},
               {"RAZAO_SOCIAL", "Cliente", 200, false},
               {"CIFRA", "Moeda", 45, false},
               {"VALOR", "Valor", 100, true},
               {"VALOR_LIQUIDO", "Valor Liquidado", 150, true}});

    OnShow = [this](TObject *s) { FormShow(s); };
}

// Both queries name their parameter alike, so one loop serves them. Closing before binding makes
// each showing read the current transaction again.
void TF_Cancelamento_DetalhesLiquidacao::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    for (TQuery *q : {Q_DetalhesReceber.get(), Q_TituloPagar.get()}) {
        q->Close();
        q->ParamByName("ID_TRANSACAO_LIQUIDACAO").SetAsFloat(FidTransacaoLiquidacao);
        q->Open();
    }
    // The fields can be looked up once the queries are open, so the formats come after the loop.
    // They affect the cells only; the footers have their own format from Grade.
    Q_DetalhesReceber->FieldByName("VALOR")->DisplayFormat = kValor;
    Q_DetalhesReceber->FieldByName("VALOR_LIQUIDADO")->DisplayFormat = kValor;
    Q_TituloPagar->FieldByName("VALOR")->DisplayFormat = kValor;
    Q_TituloPagar->FieldByName("VALOR_LIQUIDO")->DisplayFormat = kValor;
}
