// The "Cheques" tab of the credit's dialog: open post-dated cheques of the
// company settled by the credit. Each settlement is a cheque movement on
// the credit's own bank movement, edited in the cheque editor (shown, or
// only saved through), and its link to the credit; movement, link and the
// credit's identification date are written in one transaction.

#include "credit-identification/U_Identificacao_Credito_Detalhe.h"

#include "credit-identification/ContasIdentificacao.h"
#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

namespace credito {
const QString MsgChequeInexistente = QStringLiteral("Cheque Inexistente nesta empresa!");
const QString MsgMoedaCheque = QStringLiteral("Moeda do Cheque e da Conta Corrente devem ser iguais !");
const QString MsgDataIdentificacao =
    QStringLiteral("Data da Identificação não pode ser menor que a data de entrada do crédito!");
} // namespace credito

namespace {

using credito::Controle;
using credito::Nulo;

// The values are the positions of the entries in ComboBox2, so ItemIndex is compared with them
// directly. Reordering or inserting an entry in SetItems without changing these numbers would make
// a search run under the wrong criterion.
enum TCriterioCheque { ccChave = 0, ccNumero = 1, ccCodigoBarra = 2 };

// The cheque movements of the credit's bank movement. A movement's VALOR is
// the part of the cheque it settles: the line's gross value.
const QString InstrucaoCheques = QStringLiteral(R"SQL(/*PRG # 6359*/ SELECT M.ID_MOVIMENTO_CHEQUE_PRE,
       M.SEQUENCIAL_MOVIMENTO_BANCARIO, M.SEQUENCIAL_CHEQUE_PRE, M.CODIGO_TIPO_BAIXA, M.TIPO,
       M.VALOR AS VALOR_BRUTO, M.VALOR_LIQUIDO, M.ACRESCIMO1, M.ACRESCIMO2, M.DESCONTO1, M.DESCONTO2, M.DATA,
       M.CONTA_ACRESCIMO1, M.CONTA_ACRESCIMO2, M.CONTA_DESCONTO1, M.CONTA_DESCONTO2,
       DATE_TRUNC('day', LOCALTIMESTAMP(0)) AS DATA_DIA, C.NUMERO_CHEQUE, C.VALOR, C.VENCIMENTO,
       C.CODIGO_CLIENTE || ' - ' || CLI.RAZAO_SOCIAL AS CLIENTE, CLI.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE,
       CLI.NOME_FANTAZIA AS NOME_FANTASIA_CLIENTE,
       COALESCE(M.DESCONTO1, 0) + COALESCE(M.DESCONTO2, 0) AS DESCONTOS,
       COALESCE(M.ACRESCIMO1, 0) + COALESCE(M.ACRESCIMO2, 0) AS ACRESCIMOS, E.CODIGO_ESPECIE,
       CA1.CONTA AS CONTA_CA1, CA2.CONTA AS CONTA_CA2, CD1.CONTA AS CONTA_CD1, CD2.CONTA AS CONTA_CD2,
       CA1.DESCRICAO AS DESCRICAO_CONTA_CA1, CA2.DESCRICAO AS DESCRICAO_CONTA_CA2,
       CD1.DESCRICAO AS DESCRICAO_CONTA_CD1, CD2.DESCRICAO AS DESCRICAO_CONTA_CD2,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, M.DATA) AS VALOR_ABERTO,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, DATE_TRUNC('day', LOCALTIMESTAMP(0))) AS VALOR_ABERTO_DIA,
       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, M.DATA) AS VALOR_ATUALIZADO,
       C.CODIGO_EMPRESA_LOCAL
  FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE M
  JOIN KORVA_FIN.CHEQUE_PRE C ON C.SEQUENCIAL_CHEQUE_PRE = M.SEQUENCIAL_CHEQUE_PRE
  LEFT JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = C.CODIGO_CLIENTE
  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = M.CONTA_ACRESCIMO1
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = M.CONTA_ACRESCIMO2
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = M.CONTA_DESCONTO1
  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = M.CONTA_DESCONTO2
 WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:sequencial_movimento_bancario AS NUMERIC)
 ORDER BY M.ID_MOVIMENTO_CHEQUE_PRE)SQL");

// The gross value of the line goes into the table's VALOR column through :VALOR_BRUTO. The dataset
// has a VALOR field too, but InstrucaoCheques fills that one with the face value of the cheque, so
// binding :VALOR here would store the whole cheque even when a part of it is settled.
// ID_MOVIMENTO_CHEQUE_PRE is not in the column list, so an inserted line has no such key in the
// dataset until the query is reopened.
const QString InstrucaoInsereMovimentoCheque = QStringLiteral(
    "INSERT INTO /*PRG # 6359*/ KORVA_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE,"
    " CODIGO_TIPO_BAIXA, TIPO, VALOR, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA,"
    " CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)"
    " VALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_CHEQUE_PRE, :CODIGO_TIPO_BAIXA, :TIPO, :VALOR_BRUTO,"
    " :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :DATA, :CONTA_ACRESCIMO1, :CONTA_ACRESCIMO2,"
    " :CONTA_DESCONTO1, :CONTA_DESCONTO2)");
// A saved line changes only its accounts.
const QString InstrucaoAlteraMovimentoCheque = QStringLiteral(
    "UPDATE /*PRG # 6359*/ KORVA_FIN.MOVIMENTO_CHEQUE_PRE SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1,"
    " CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2, CONTA_DESCONTO1 = :CONTA_DESCONTO1, CONTA_DESCONTO2 = :CONTA_DESCONTO2"
    " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"
    " AND SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE");
// The line is found by bank movement plus cheque, not by ID_MOVIMENTO_CHEQUE_PRE, which a line
// just inserted does not have yet. The OLD_ parameters carry the values the row had when it was
// read, following the TUpdateSQL convention.
const QString InstrucaoExcluiMovimentoCheque = QStringLiteral(
    "DELETE /*PRG # 6359*/ FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE"
    " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"
    " AND SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE");

// One open cheque valued at a base date.
const QString InstrucaoChequeSelecionado = QStringLiteral(R"SQL(/*PRG # 6359*/ SELECT X.*,
       X.VALOR_ATUALIZADO - X.VALOR_ABERTO AS VALOR_MORA
  FROM (SELECT C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_BANCO, CAST(:DATA_BASE AS TIMESTAMP) AS DATA,
               DATE_TRUNC('day', LOCALTIMESTAMP(0)) AS DATA_DIA, C.VENCIMENTO, C.VENCIMENTO AS DATA_VENCIMENTO,
               C.CODIGO_AGENCIA, C.NUMERO_CONTA, C.NUMERO_CHEQUE, C.DATA_BAIXA, C.CODIGO_CLIENTE, C.CODIGO_EMPRESA,
               C.VALOR, C.VALOR_BAIXADO, C.CODIGO_TIPO_BAIXA, E.CODIGO_ESPECIE,
               KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:DATA_BASE AS TIMESTAMP)) AS VALOR_ABERTO,
               KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, DATE_TRUNC('day', LOCALTIMESTAMP(0)))
                 AS VALOR_ABERTO_DIA,
               KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:DATA_BASE AS TIMESTAMP))
                 AS VALOR_ATUALIZADO,
               C.CODIGO_EMPENHO, C.CODIGO_INDICE, C.CODIGO_CLIENTE || ' - ' || CLI.RAZAO_SOCIAL AS CLIENTE,
               CLI.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE, CLI.NOME_FANTAZIA AS NOME_FANTASIA_CLIENTE
          FROM KORVA_FIN.CHEQUE_PRE C
          LEFT JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = C.CODIGO_CLIENTE
          LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO
         WHERE C.SEQUENCIAL_CHEQUE_PRE = CAST(:CHEQUE AS NUMERIC)) X)SQL");

// Reads Coluna from De and writes it to Para, under the name Campo when one is given and under the
// same name otherwise. Note the order of the arguments: the source column stands before the target
// dataset. So Copia(s, "VALOR_ABERTO", D, "VALOR_BRUTO") puts the open value of the cheque into
// the gross value of the line.
void Copia(TDataSet *De, const char *Coluna, TDataSet *Para, const char *Campo = nullptr)
{
    Para->FieldByName(QString::fromLatin1(Campo ? Campo : Coluna))
        ->SetValue(Nulo(De->FieldByName(QString::fromLatin1(Coluna))));
}

} // namespace

// Builds the queries first, then the controls bound to them, then the menus. Q_Total_Cheque and
// TS_Cheques are used here but not created here, so both must exist before this runs.
void TF_Identificacao_Credito_Detalhe::CriaAbaCheques()
{
    Q_Cheque = new TQuery(QStringLiteral("Q_Cheque"), QStringLiteral("Data_Base"));
    Q_Cheque->SQL().SetText(InstrucaoCheques);
    // With cached updates a posted line stays in memory until the updates are applied through
    // Upd_Cheque_Aberto. That is why DescartaPendentes has two things to undo: a row still being
    // edited, and rows posted but not yet applied.
    Q_Cheque->SetCachedUpdates(true);
    Upd_Cheque_Aberto = new TUpdateSQL(QStringLiteral("Upd_Cheque_Aberto"));
    Upd_Cheque_Aberto->InsertSQL().SetText(InstrucaoInsereMovimentoCheque);
    Upd_Cheque_Aberto->ModifySQL().SetText(InstrucaoAlteraMovimentoCheque);
    Upd_Cheque_Aberto->DeleteSQL().SetText(InstrucaoExcluiMovimentoCheque);
    Q_Cheque->SetUpdateObject(Upd_Cheque_Aberto);
    // The format is set again at every opening, because AbreCheques closes and reopens the query
    // each time the grid has to show fresh data. The names listed must stay among the columns of
    // InstrucaoCheques, since each one is looked up by name.
    Q_Cheque->AfterOpen = [](TDataSet *d) {
        for (const char *c : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMOS", "DESCONTOS", "VALOR", "VALOR_ABERTO",
                              "VALOR_ABERTO_DIA", "VALOR_ATUALIZADO"})
            d->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral("##,###,###,##0.00");
    };
    Q_Cheque->AfterInsert = [this](TDataSet *d) { Q_ChequeAfterInsert(d); };
    Q_Cheque->BeforePost = [this](TDataSet *d) { Q_ChequeBeforePost(d); };
    // Posting or deleting a line can change what the header may still allow, so both events have
    // HabilitaCabecalho work it out again.
    Q_Cheque->AfterPost = [this](TDataSet *) { HabilitaCabecalho(); };
    Q_Cheque->BeforeDelete = [this](TDataSet *d) { Q_ChequeBeforeDelete(d); };
    Q_Cheque->AfterDelete = [this](TDataSet *) { HabilitaCabecalho(); };
    DS_Cheque = new TDataSource(QStringLiteral("DS_Cheque"));
    DS_Cheque->SetDataSet(Q_Cheque);
    Q_Cheque_Selecionado = new TQuery(QStringLiteral("Q_Cheque_Selecionado"), QStringLiteral("Data_Base"));
    Q_Cheque_Selecionado->SQL().SetText(InstrucaoChequeSelecionado);
    // Carries the total shown under the grid. It reads Q_Total_Cheque, a query of its own, so the
    // figure does not follow the grid's rows by itself: the handlers call AtualizaTotais after a
    // change.
    DS_Total_Cheque = new TDataSource(QStringLiteral("DS_Total_Cheque"));
    DS_Total_Cheque->SetDataSet(Q_Total_Cheque);

    Controle<TLabel>(this, TS_Cheques, "LabelCriterioCheque", 130, 4, 80, 16, "&Critério");
    ComboBox2 = Controle<TComboBox>(this, TS_Cheques, "ComboBox2", 130, 20, 120, 22);
    ComboBox2->SetStyle(csDropDownList);
    // The order of the entries must match TCriterioCheque.
    ComboBox2->SetItems({QStringLiteral("Chave"), QStringLiteral("Numero Cheque"), QStringLiteral("Código Barra")});
    ComboBox2->SetItemIndex(ccChave);
    ComboBox2->OnChange = [this](TObject *s) { ComboBox2Change(s); };
    ePesqCheque = Controle<TEdit>(this, TS_Cheques, "ePesqCheque", 155, 46, 345, 22);
    b_Cheque = Controle<TSpeedButton>(this, TS_Cheques, "b_Cheque", 502, 46, 22, 22, "...");
    b_Cheque->OnClick = [this](TObject *s) { b_ChequeClick(s); };
    lbBanco = Controle<TLabel>(this, TS_Cheques, "lbBanco", 155, 30, 40, 16, "Bco");
    edBanco = Controle<TEdit>(this, TS_Cheques, "edBanco", 155, 46, 50, 22);
    lbAgencia = Controle<TLabel>(this, TS_Cheques, "lbAgencia", 210, 30, 40, 16, "Ag.");
    edAgencia = Controle<TEdit>(this, TS_Cheques, "edAgencia", 210, 46, 70, 22);
    lbConta = Controle<TLabel>(this, TS_Cheques, "lbConta", 285, 30, 60, 16, "Conta");
    edConta = Controle<TEdit>(this, TS_Cheques, "edConta", 285, 46, 130, 22);
    b_baixarCh = Controle<TButton>(this, TS_Cheques, "b_baixarCh", 540, 44, 90, 26, "&Baixar");
    b_baixardetalheCh = Controle<TButton>(this, TS_Cheques, "b_baixardetalheCh", 636, 44, 120, 26, "Baixar(&Detalhes)");
    b_baixarCh->SetEnabled(false);
    b_baixardetalheCh->SetEnabled(false);
    b_baixarCh->OnClick = [this](TObject *s) { b_baixarChClick(s); };
    b_baixardetalheCh->OnClick = [this](TObject *s) { b_baixardetalheChClick(s); };
    // Both settlement buttons follow the search text: enabled while there is any, disabled when it
    // is empty. Text made of blanks alone does enable them, and LocalizaCheque then returns false
    // without a message because it trims the text first.
    ePesqCheque->OnChange = [this](TObject *) {
        const bool texto = !ePesqCheque->Text().isEmpty();
        b_baixarCh->SetEnabled(texto);
        b_baixardetalheCh->SetEnabled(texto);
    };
    // F3 does the same as the "..." button. Setting the key to 0 marks it as handled, so it is not
    // processed further.
    ePesqCheque->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_F3) {
            k = 0;
            b_Cheque->Click();
        }
    };

    gCheque = new TDBGrid(this, TS_Cheques);
    gCheque->SetName(QStringLiteral("gCheque"));
    gCheque->SetBounds(8, 76, 780, 240);
    // Lines are never typed into the grid. A change goes through the cheque editor, opened by the
    // button, the menu or a double click, so that the checks in the query's events and the
    // editor's own rules are applied.
    gCheque->SetReadOnly(true);
    gCheque->SetDataSource(DS_Cheque);
    for (const auto &c : {std::pair{"SEQUENCIAL_CHEQUE_PRE", "Chave"}, std::pair{"NUMERO_CHEQUE", "Cheque"},
                          std::pair{"CODIGO_ESPECIE", "Espécie"}, std::pair{"CLIENTE", "Cliente"},
                          std::pair{"VALOR_BRUTO", "Bruto"}, std::pair{"ACRESCIMOS", "Acréscimos"},
                          std::pair{"DESCONTOS", "Descontos"}, std::pair{"VALOR_LIQUIDO", "Líquido"}})
        gCheque->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 95);
    gCheque->OnDblClick = [this](TObject *s) { b_ModificaChClick(s); };
    b_ModificaCh = Controle<TButton>(this, TS_Cheques, "b_ModificaCh", 796, 76, 84, 26, "Modifica");
    b_ExcluiCh = Controle<TButton>(this, TS_Cheques, "b_ExcluiCh", 796, 108, 84, 26, "Exclui");
    b_ModificaCh->OnClick = [this](TObject *s) { b_ModificaChClick(s); };
    b_ExcluiCh->OnClick = [this](TObject *s) { b_excluiChClick(s); };
    Controle<TLabel>(this, TS_Cheques, "LabelTotalCheque", 560, 322, 60, 16, "Total");
    DBTextTotalCheque = Controle<TDBText>(this, TS_Cheques, "DBTextTotalCheque", 630, 322, 120, 16);
    DBTextTotalCheque->SetDataSource(DS_Total_Cheque);
    DBTextTotalCheque->SetDataField(QStringLiteral("VALOR_TOTAL"));

    PopupMenuCheque = new TPopupMenu(this);
    PopupMenuCheque->SetName(QStringLiteral("PopupMenuCheque"));
    ModificaCh1 = PopupMenuCheque->Add(QStringLiteral("ModificaCh1"), QStringLiteral("&Modifica"),
                                       QStringLiteral("Enter"));
    ExcluiCh1 = PopupMenuCheque->Add(QStringLiteral("ExcluiCh1"), QStringLiteral("&Exclui"),
                                     QStringLiteral("Ctrl+Del"));
    ModificaCh1->OnClick = [this](TObject *s) { b_ModificaChClick(s); };
    ExcluiCh1->OnClick = [this](TObject *s) { b_excluiChClick(s); };
    gCheque->SetPopupMenu(PopupMenuCheque);
    // The search edit's menu settles the cheque searched for with details.
    PopupMenuPesquisaCheque = new TPopupMenu(this);
    PopupMenuPesquisaCheque->SetName(QStringLiteral("PopupMenuPesquisaCheque"));
    BaixarDetalhesCh1 = PopupMenuPesquisaCheque->Add(QStringLiteral("BaixarDetalhesCh1"),
                                                     QStringLiteral("Baixar (&Detalhes)"), QStringLiteral("Ctrl+Enter"));
    // Goes through the button instead of calling the handler, so that the shortcut obeys the same
    // condition: with an empty search edit the button is disabled and Ctrl+Enter does nothing.
    BaixarDetalhesCh1->OnClick = [this](TObject *) {
        if (b_baixardetalheCh->Enabled())
            b_baixardetalheCh->Click();
    };
    ePesqCheque->SetPopupMenu(PopupMenuPesquisaCheque);
    // Puts the search boxes in the layout of the initial criterion. It has to come after all of
    // them are created, because the handler shows, hides and resizes them.
    ComboBox2Change(ComboBox2);
}

// Brings the tab to its starting state: search by key, empty search edit, lines read again for the
// current credit, totals worked out with no increment. The change handler is called explicitly so
// that the layout follows the new index without depending on the combo box to raise its event.
void TF_Identificacao_Credito_Detalhe::PreparaAbaCheques()
{
    ComboBox2->SetItemIndex(ccChave);
    ComboBox2Change(ComboBox2);
    if (ComboBox2->CanFocus())
        ComboBox2->SetFocus();
    AbreCheques();
    AtualizaTotais(Currency());
}

// Reloads the lines from the database for the bank movement of the credit now current in the list.
// The parameter is set while the query is closed, so the next opening uses it. A credit with no
// movement number gives an empty grid, because a comparison with null matches no row. Reopening
// also moves the cursor, so a caller that needs to keep its line must locate it again, as
// ModificaLinha does.
void TF_Identificacao_Credito_Detalhe::AbreCheques()
{
    Q_Cheque->Close();
    Q_Cheque->ParamByName(QStringLiteral("sequencial_movimento_bancario"))
        .SetValue(Nulo(Credito()->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
    Q_Cheque->Open();
}

// A cheque number is repeated across banks and accounts, so that criterion also asks for bank,
// agency and account. The three boxes and the search edit then share one row: the account box ends
// at 285 + 130 = 415 and the edit starts at 422 and ends at 497, just before the button at 502.
// For the key and the barcode the boxes are hidden and the edit takes the whole width, 155 to 500.
void TF_Identificacao_Credito_Detalhe::ComboBox2Change(TObject *)
{
    ePesqCheque->Clear();
    const bool numero = ComboBox2->ItemIndex() == ccNumero;
    for (TControl *c : std::initializer_list<TControl *>{lbBanco, lbAgencia, lbConta, edBanco, edAgencia, edConta})
        c->SetVisible(numero);
    if (numero) {
        edBanco->Clear();
        edAgencia->Clear();
        edConta->Clear();
        ePesqCheque->SetBounds(422, 46, 75, 22);
    } else {
        ePesqCheque->SetBounds(155, 46, 345, 22);
    }
}

// Offers the open cheques of the list's company that are in the credit's currency, valued at the
// credit's date, and writes the chosen one into the search boxes. Nothing is settled here: the
// user still presses one of the settlement buttons, and LocalizaCheque then searches again from
// the text. Cancelling the search leaves the boxes as they were.
void TF_Identificacao_Credito_Detalhe::b_ChequeClick(TObject *)
{
    if (ePesqCheque->CanFocus())
        ePesqCheque->SetFocus();
    TQuery *c = Credito();
    const QVariant chave = credito::Pesquisa(
        {QStringLiteral("SELECT /*PRG # 6359*/ C.SEQUENCIAL_CHEQUE_PRE \"Chave\", C.NUMERO_CHEQUE \"Cheque\","),
         QStringLiteral("       C.CODIGO_BARRA \"Código Barra\", C.CODIGO_BANCO \"Banco\", C.CODIGO_AGENCIA \"Agência\","),
         QStringLiteral("       C.NUMERO_CONTA \"Conta\", I.CIFRA \"Moeda\", C.VALOR \"Valor\","),
         QStringLiteral("       C.VENCIMENTO \"Data Vencimento\", CL.RAZAO_SOCIAL \"Cliente\","),
         QStringLiteral("       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:DATA AS TIMESTAMP))"
                        " \"Valor Aberto\","),
         QStringLiteral("       KORVA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, CAST(:DATA AS TIMESTAMP))"
                        " \"Valor Atualizado\""),
         QStringLiteral("  FROM KORVA_FIN.CHEQUE_PRE C"),
         QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
         QStringLiteral("  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = C.CODIGO_INDICE"),
         QStringLiteral(" WHERE C.CODIGO_EMPRESA_LOCAL = CAST(:EMPRESA AS NUMERIC) AND C.DATA_BAIXA IS NULL"),
         QStringLiteral("   AND C.CODIGO_INDICE = CAST(:INDICE AS NUMERIC)"),
         QStringLiteral("   AND CL.RAZAO_SOCIAL LIKE :WordSearch")},
        1, true,
        {{QStringLiteral("DATA"), Nulo(c->FieldByName("DATA"))},
         {QStringLiteral("EMPRESA"), Lista()->DBLookupComboBox1->KeyValue()},
         {QStringLiteral("INDICE"), Nulo(c->FieldByName("CODIGO_INDICE"))}});
    if (chave.isNull())
        return;
    // The search returns the key of the cheque, whatever the criterion, while LocalizaCheque will
    // read the edit according to the criterion. The key is therefore translated into what that
    // criterion expects: number with bank, agency and account, or barcode, or the key itself.
    switch (ComboBox2->ItemIndex()) {
    case ccNumero: {
        TQuery q(QStringLiteral("Q_ChequeEscolhido"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT /*PRG # 6359*/ NUMERO_CHEQUE, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA"
                                       " FROM KORVA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = CAST(:CHAVE AS NUMERIC)"));
        q.ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
        q.Open();
        ePesqCheque->SetText(q.FieldByName("NUMERO_CHEQUE")->AsString());
        edBanco->SetText(q.FieldByName("CODIGO_BANCO")->AsString());
        edAgencia->SetText(q.FieldByName("CODIGO_AGENCIA")->AsString());
        edConta->SetText(q.FieldByName("NUMERO_CONTA")->AsString());
        break;
    }
    case ccCodigoBarra: {
        const QVariant barra = BuscaValor(QStringLiteral("KORVA_FIN.CHEQUE_PRE"), QStringLiteral("CODIGO_BARRA"),
                                          QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), QString(), chave);
        // A cheque without a barcode leaves the edit empty, which gives LocalizaCheque nothing to
        // search for.
        ePesqCheque->SetText(barra.isNull() ? QString() : barra.toString());
        break;
    }
    default:
        ePesqCheque->SetText(chave.toString());
        break;
    }
}

// Turns the search text into the key of one open cheque and leaves it in vChaveCheque, where
// Q_ChequeAfterInsert picks it up. Both settlement handlers must therefore call this, and get
// true, before they insert a line. The cheque has to belong to the list's company, have no
// settlement date and be in the credit's currency.
bool TF_Identificacao_Credito_Detalhe::LocalizaCheque()
{
    const QString texto = ePesqCheque->Text().trimmed();
    if (texto.isEmpty())
        return false;
    // Shared way out for a refused search: shows the message, empties the edit and puts the cursor
    // back in it. It returns false so that the caller can refuse and return in one statement.
    auto recusa = [this](const QString &mensagem) {
        MessageDlg(mensagem, mtError, mbOK);
        ePesqCheque->Clear();
        if (ePesqCheque->CanFocus())
            ePesqCheque->SetFocus();
        return false;
    };
    const int criterio = ComboBox2->ItemIndex();
    double chave = 0;
    double numero = 0;
    if (criterio == ccChave || criterio == ccNumero) {
        // The key and the cheque number are numbers: any other text names no
        // cheque, and is told so rather than sent.
        std::int64_t n = 0;
        if (!TryStrToInt(texto, n) || n < 0)
            return recusa(QStringLiteral("\"%1\" não é um número de %2 válido.")
                              .arg(texto, criterio == ccChave ? QStringLiteral("chave") : QStringLiteral("cheque")));
        (criterio == ccChave ? chave : numero) = double(n);
    }
    // Exactly one of the two is filled for a search by key or by number, and both stay 0 for a
    // barcode, whose text goes into a parameter of its own.
    vPesquisaChave = chave;
    vPesquisaNumero = numero;

    // One statement serves the three criteria: a parameter of 0 switches its condition off. The
    // cheque number is stored as text, so it is compared as a number: "000123" in the table is
    // found by typing 123. The CASE tests the text before the cast because SQL does not promise to
    // evaluate AND conditions in order, and a number holding letters would otherwise make the
    // whole query fail.
    QStringList sql{
        QStringLiteral("SELECT /*PRG # 6359*/ C.SEQUENCIAL_CHEQUE_PRE CHAVE, C.CODIGO_INDICE, C.CODIGO_CLIENTE"),
        QStringLiteral("  FROM KORVA_FIN.CHEQUE_PRE C"),
        QStringLiteral(" WHERE C.CODIGO_EMPRESA_LOCAL = CAST(:Empresa AS NUMERIC) AND C.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND (CAST(:SEQUENCIAL AS NUMERIC) = 0 OR C.SEQUENCIAL_CHEQUE_PRE = CAST(:SEQUENCIAL AS NUMERIC))"),
        QStringLiteral("   AND (CAST(:CHEQUE AS NUMERIC) = 0 OR CASE WHEN C.NUMERO_CHEQUE ~ '^ *[0-9]+ *$'"
                       " THEN CAST(TRIM(C.NUMERO_CHEQUE) AS NUMERIC) END = CAST(:CHEQUE AS NUMERIC))")};
    if (criterio == ccNumero)
        sql << QStringLiteral("   AND C.CODIGO_AGENCIA = :AGENCIA AND CAST(C.CODIGO_BANCO AS VARCHAR) = :BANCO"
                              " AND C.NUMERO_CONTA = :CONTA");
    else if (criterio == ccCodigoBarra)
        sql << QStringLiteral("   AND C.CODIGO_BARRA = :CODIGO_BARRA");
    // If several cheques match, the one with the lowest key is taken, since the first row alone is
    // read. The ordering keeps that choice the same from one search to the next.
    sql << QStringLiteral(" ORDER BY C.SEQUENCIAL_CHEQUE_PRE");
    TQuery q(QStringLiteral("Q_LocalizaCheque"), QStringLiteral("Data_Base"));
    q.SQL().SetLines(sql);
    q.ParamByName(QStringLiteral("Empresa")).SetValue(Lista()->DBLookupComboBox1->KeyValue());
    q.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(chave);
    q.ParamByName(QStringLiteral("CHEQUE")).SetAsFloat(numero);
    // An empty box is no value: it matches no cheque.
    auto caixa = [](TEdit *e) { return e->Text().trimmed().isEmpty() ? QVariant() : QVariant(e->Text().trimmed()); };
    if (criterio == ccNumero) {
        q.ParamByName(QStringLiteral("AGENCIA")).SetValue(caixa(edAgencia));
        q.ParamByName(QStringLiteral("BANCO")).SetValue(caixa(edBanco));
        q.ParamByName(QStringLiteral("CONTA")).SetValue(caixa(edConta));
    } else if (criterio == ccCodigoBarra) {
        q.ParamByName(QStringLiteral("CODIGO_BARRA")).SetValue(texto);
    }
    q.Open();
    // Set before the currency is checked, so after a refusal it can still hold the key of the
    // refused cheque. Go by the return value, not by this field.
    vChaveCheque = q.IsEmpty() ? 0 : q.FieldByName("CHAVE")->AsFloat();
    if (!q.IsEmpty() && q.FieldByName("CODIGO_INDICE")->AsString() != Credito()->FieldByName("CODIGO_INDICE")->AsString())
        return recusa(credito::MsgMoedaCheque);
    if (q.IsEmpty())
        return recusa(credito::MsgChequeInexistente);
    return true;
}

// Fills a new line from three sources: the credit (movement, settlement type), the company's
// parameters (accounts for the accrual) and the cheque found by LocalizaCheque (values and display
// columns). Both the quick and the detailed settlement pass here, since both insert into Q_Cheque.
// A refusal leaves by exception with the dataset still inserting, and the caller's
// DescartaPendentes then cancels the row.
void TF_Identificacao_Credito_Detalhe::Q_ChequeAfterInsert(TDataSet *D)
{
    TQuery *c = Credito();
    const QVariant juro = BuscaValor(QStringLiteral("KORVA_FIN.TIPO_BAIXA"), QStringLiteral("CALCULAR_JURO"),
                                     QStringLiteral("CODIGO_TIPO_BAIXA"), QString(),
                                     c->FieldByName("CODIGO_TIPO_BAIXA")->AsString());
    // A settlement type that is not found, or has no value in the column, counts as one that does
    // not charge interest.
    const bool calculaJuro = !juro.isNull() && juro.toInt() == 1;

    TQuery p(QStringLiteral("Q_ParametrosCheque"), QStringLiteral("Data_Base"));
    p.SQL().SetLines({
        QStringLiteral("SELECT /*PRG # 6359*/ CA1.CODIGO_CONTA_CONTABIL AS REC_ACRESCIMO1,"),
        QStringLiteral("       CA2.CODIGO_CONTA_CONTABIL AS REC_ACRESCIMO2, CD1.CONTA AS REC_DESCONTO1,"),
        QStringLiteral("       CD2.CONTA AS REC_DESCONTO2, CA1.CONTA AS CONTA_REC_ACRESCIMO1,"),
        QStringLiteral("       CA2.CONTA AS CONTA_REC_ACRESCIMO2, P.REC_ACRESCIMO1_MULTA, P.REC_ACRESCIMO1_MORA,"),
        QStringLiteral("       P.REC_ACRESCIMO2_MULTA, P.REC_ACRESCIMO2_MORA, P.REC_DESCONTO1_DESCONTO_ATE,"),
        QStringLiteral("       P.REC_DESCONTO1_ABATIMENTO, P.REC_DESCONTO2_DESCONTO_ATE, P.REC_DESCONTO2_ABATIMENTO"),
        QStringLiteral("  FROM KORVA_FIN.PARAMETROS P"),
        QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1"),
        QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2"),
        QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1"),
        QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2"),
        QStringLiteral(" WHERE P.CODIGO_EMPRESA = CAST(:EMPRESA AS NUMERIC)")});
    p.ParamByName(QStringLiteral("EMPRESA")).SetValue(Lista()->DBLookupComboBox1->KeyValue());
    p.Open();
    // Without parameters for the company there are no accounts to post an accrual to, so the
    // insertion stops, even when this cheque would have none.
    if (p.IsEmpty()) {
        MessageDlg(credito::MsgParametrosFinanceiros, mtWarning, mbOK);
        Abort();
    }

    // The values are worked out at the credit's date, not at today's: a cheque due before the
    // credit came in accrues up to that day. The value open today comes in a separate column,
    // VALOR_ABERTO_DIA.
    TQuery *s = Q_Cheque_Selecionado;
    s->Close();
    s->ParamByName(QStringLiteral("CHEQUE")).SetAsFloat(vChaveCheque);
    s->ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(c->FieldByName("DATA")->AsDateTime());
    s->Open();
    // Closes the selection query on every way out of the method, the exceptions below included.
    struct Fecha {
        TQuery *q;
        ~Fecha() { q->Close(); }
    } fecha{s};
    // Checks the currency again on the row that will really fill the line, independently of the
    // search. A cheque that cannot be read any more is refused with the same message.
    if (s->IsEmpty() || s->FieldByName("CODIGO_INDICE")->AsString() != c->FieldByName("CODIGO_INDICE")->AsString())
        throw Exception(credito::MsgMoedaCheque);

    Copia(c, "SEQUENCIAL_MOVIMENTO_BANCARIO", D);
    D->FieldByName("SEQUENCIAL_CHEQUE_PRE")->SetAsFloat(vChaveCheque);
    Copia(c, "CODIGO_TIPO_BAIXA", D);
    D->FieldByName("TIPO")->SetAsInteger(1);
    // Both dates are compared without their time. A credit entered on 10 March at 14:30 may be
    // identified on 10 March; compared with the time, midnight of that day would count as earlier
    // and be refused. The day before is refused, with the cursor placed on the date edit.
    const TDateTime identificacao = cxDateEdit2->Date().DateOnly();
    if (c->FieldByName("DATA")->AsDateTime().DateOnly() > identificacao) {
        if (cxDateEdit2->CanFocus())
            cxDateEdit2->SetFocus();
        throw Exception(credito::MsgDataIdentificacao);
    }
    D->FieldByName("DATA")->SetAsDateTime(identificacao);
    D->FieldByName("DATA_DIA")->SetAsDateTime(Date());
    for (const char *coluna : {"VENCIMENTO", "NUMERO_CHEQUE", "CODIGO_ESPECIE", "CLIENTE", "VALOR_ATUALIZADO",
                               "VALOR_ABERTO", "VALOR_ABERTO_DIA", "VALOR"})
        Copia(s, coluna, D);
    // The gross value is what is open on the cheque, and the net value adds the arrears when the
    // settlement type charges them. With 100.00 open and 103.00 updated, the line starts with
    // gross 100.00 and net 103.00, and the 3.00 between them goes to an accrual further down. When
    // the type charges no interest, both are 100.00.
    Copia(s, "VALOR_ABERTO", D, "VALOR_BRUTO");
    Copia(s, calculaJuro ? "VALOR_ATUALIZADO" : "VALOR_ABERTO", D, "VALOR_LIQUIDO");
    // The four parts start at zero instead of null; the accrual, if there is one, then overwrites
    // one of them.
    for (const char *coluna : {"ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"})
        D->FieldByName(QString::fromLatin1(coluna))->SetAsCurrency(Currency());
    // VALOR_MORA is the updated value less the open value. It is posted to a single accrual: the
    // first when the company's parameters assign arrears to it, the second otherwise. With 3.00 of
    // arrears and REC_ACRESCIMO1_MORA equal to 1, ACRESCIMO1 receives 3.00 and ACRESCIMO2 stays
    // 0.00.
    const Currency mora = s->FieldByName("VALOR_MORA")->AsCurrency();
    if (mora > Currency() && calculaJuro) {
        // The accrual carries its account's number as well as its key: the
        // post turns the number into the key it stores, so a key alone
        // would be cleared there.
        const bool primeiro = p.FieldByName("REC_ACRESCIMO1_MORA")->AsInteger() == 1;
        D->FieldByName(primeiro ? "ACRESCIMO1" : "ACRESCIMO2")->SetAsCurrency(mora);
        Copia(&p, primeiro ? "REC_ACRESCIMO1" : "REC_ACRESCIMO2", D, primeiro ? "CONTA_ACRESCIMO1" : "CONTA_ACRESCIMO2");
        Copia(&p, primeiro ? "CONTA_REC_ACRESCIMO1" : "CONTA_REC_ACRESCIMO2", D, primeiro ? "CONTA_CA1" : "CONTA_CA2");
    }
}

// Last check before a line is accepted, for new and edited lines alike: the accounts are validated
// first, then the columns shown in the grid are refreshed, and finally the credit's limit is
// tested. An exception from any step keeps the line from being posted.
void TF_Identificacao_Credito_Detalhe::Q_ChequeBeforePost(TDataSet *D)
{
    credito::ValidaContasLinha(D, Lista()->DBLookupComboBox1->KeyValue(), QStringLiteral("/*PRG # 6359*/"));

    // Customer, kind and number come from other tables and are not part of the insert or the
    // update. They are read again here so that the grid shows them for the posted line before the
    // query is reopened.
    TQuery q(QStringLiteral("Q_ChequeExibicao"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG # 6359*/ C.CODIGO_CLIENTE || ' - ' || CLI.RAZAO_SOCIAL AS CLIENTE, E.CODIGO_ESPECIE, C.NUMERO_CHEQUE\n"
        "  FROM KORVA_FIN.CHEQUE_PRE C\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO\n"
        " WHERE C.SEQUENCIAL_CHEQUE_PRE = CAST(:CHEQUE AS NUMERIC)"));
    q.ParamByName(QStringLiteral("CHEQUE")).SetValue(Nulo(D->FieldByName("SEQUENCIAL_CHEQUE_PRE")));
    q.Open();
    if (!q.IsEmpty())
        for (const char *coluna : {"NUMERO_CHEQUE", "CODIGO_ESPECIE", "CLIENTE"})
            Copia(&q, coluna, D);

    // A null amount counts as zero, so an accrual of 3.00 beside an empty one adds up to 3.00.
    auto valor = [D](const char *campo) {
        TField *f = D->FieldByName(QString::fromLatin1(campo));
        return f->IsNull() ? Currency() : f->AsCurrency();
    };
    // ACRESCIMOS and DESCONTOS are computed by the SELECT and are not stored. They are
    // recalculated here because the editor may have changed the parts they add up.
    D->FieldByName("ACRESCIMOS")->SetAsCurrency(valor("ACRESCIMO1") + valor("ACRESCIMO2"));
    D->FieldByName("DESCONTOS")->SetAsCurrency(valor("DESCONTO1") + valor("DESCONTO2"));

    // A saved line's net value is already in the totals.
    if (TotalUltrapassaCredito(D->State() == dsInsert ? valor("VALOR_LIQUIDO") : Currency())) {
        // The test above depends on the state still being dsInsert, which holds because this event
        // fires before the post completes: a new line with a net value of 103.00 is tested as
        // 103.00 more, an edited one as nothing more. On refusal the totals are worked out again
        // without an increment, and Abort stops the post.
        AtualizaTotais(Currency());
        Abort();
    }
}

// Removes the link to the credit along with the movement, using the same pair of bank movement and
// cheque that IncluiLigacaoCheque writes. This statement is executed directly, whereas the line
// itself is deleted through the cached updates of Q_Cheque.
void TF_Identificacao_Credito_Detalhe::Q_ChequeBeforeDelete(TDataSet *D)
{
    TQuery q(QStringLiteral("Q_ExcluiLigacaoCheque"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("DELETE /*PRG # 6359*/ FROM KORVA_FIN.CREDITO_IDENTIFICADO_CHEQUE"
                                   " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = CAST(:movimento AS NUMERIC)"
                                   " AND SEQUENCIAL_CHEQUE_PRE = CAST(:cheque AS NUMERIC)"));
    q.ParamByName(QStringLiteral("movimento")).SetValue(Nulo(D->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
    q.ParamByName(QStringLiteral("cheque")).SetValue(Nulo(D->FieldByName("SEQUENCIAL_CHEQUE_PRE")));
    q.ExecSQL();
}

// Reads the cheque from the current row of Q_Cheque, so it has to run after the line is saved and
// before AbreCheques reopens the query and moves the cursor. The movement number is the credit's,
// the same one Q_ChequeAfterInsert copied into the line.
void TF_Identificacao_Credito_Detalhe::IncluiLigacaoCheque()
{
    TQuery q(QStringLiteral("Q_IncluiLigacaoCheque"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "INSERT INTO /*PRG # 6359*/ KORVA_FIN.CREDITO_IDENTIFICADO_CHEQUE (ID_CREDITO_IDENTIFICADO_CHEQUE,"
        " ID_CREDITO_INDEFINIDO, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE)"
        " VALUES (KORVA_FIN.SQ_CREDITO_IDENTIFICADO_CHEQUE.NEXTVAL, CAST(:id_credito_indefinido AS NUMERIC),"
        " CAST(:movimento AS NUMERIC), CAST(:cheque AS NUMERIC))"));
    q.ParamByName(QStringLiteral("id_credito_indefinido")).SetValue(Nulo(Credito()->FieldByName("ID_CREDITO_INDEFINIDO")));
    q.ParamByName(QStringLiteral("movimento")).SetValue(Nulo(Credito()->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")));
    // The cheque the line's own movement settles, whatever was searched
    // since.
    q.ParamByName(QStringLiteral("cheque")).SetValue(Nulo(Q_Cheque->FieldByName("SEQUENCIAL_CHEQUE_PRE")));
    q.ExecSQL();
}

// Cancels in two stages, because cancelling the row being edited does not touch rows already
// posted to the cache, and then lets Reabre read the database again. With nothing pending it
// amounts to a plain reopening. Exceptions of type Exception stop here: the method is called from
// destructors, where one escaping would end the program, and from a catch block, where it would
// replace the error the user has to see.
void TF_Identificacao_Credito_Detalhe::DescartaPendentes(TQuery *Q, const std::function<void()> &Reabre)
{
    try {
        if (Q->Active() && Q->State() != dsBrowse)
            Q->Cancel();
        if (Q->Active() && Q->UpdatesPending())
            Q->CancelUpdates();
        Reabre();
    } catch (const Exception &) {
    }
}

// Settles the cheque with the values proposed by Q_ChequeAfterInsert, without showing the editor.
// The order matters: the cheque is found, pending header changes are saved, and then movement and
// link are written. Totals and identification date are brought up to date after the commit.
void TF_Identificacao_Credito_Detalhe::b_baixarChClick(TObject *)
{
    if (!LocalizaCheque())
        return;
    if (EmEdicaoOuInsercao())
        GravaCabecalho(false);
    TF_Identificacao_Credito_Cheque *editor = F_Identificacao_Credito_Cheque;
    try {
        // The movement (saved through the editor, without showing it) and
        // its link are kept together or not at all.
        TUnitOfWork unit(Q_Cheque->Database());
        // Inserting fires Q_ChequeAfterInsert, which fills the whole line, so the editor only has
        // to save it. The editor is handed the query directly here, because NovoRegistro, which
        // receives it in the detailed settlement, is not used.
        Q_Cheque->Insert();
        editor->MainTable = Q_Cheque;
        // The same editor object serves every operation of the tab, so each one sets Tag for
        // itself: 1 here and in ModificaLinha, 0 in the detailed settlement. A value left by the
        // previous operation must not be relied on.
        editor->SetTag(1);
        editor->B_GravaClick(editor);
        IncluiLigacaoCheque();
        unit.Commit();
    } catch (...) {
        // By the time this block runs, the unit of work has already been destroyed by the
        // unwinding, so the reopening reads the database without the uncommitted movement. Totals
        // and date are recalculated as well, as the failed line may have been counted in them. The
        // exception then goes on to the caller.
        DescartaPendentes(Q_Cheque, [this] {
            AbreCheques();
            AtualizaTotais(Currency());
            AtualizaDataIdentificacao();
        });
        throw;
    }
    // The reopening brings what the new line could not have by itself: its
    // ID_MOVIMENTO_CHEQUE_PRE, which "Modifica" uses to return to the line.
    AbreCheques();
    AtualizaTotais(Currency());
    AtualizaDataIdentificacao();
    ePesqCheque->Clear();
    if (ePesqCheque->CanFocus())
        ePesqCheque->SetFocus();
}

// Same search and same proposed line as the quick settlement, but the editor is shown so that the
// user can change the values before saving. Whether the user saves or gives up, the grid ends up
// showing what the database holds.
void TF_Identificacao_Credito_Detalhe::b_baixardetalheChClick(TObject *)
{
    if (!LocalizaCheque())
        return;
    if (EmEdicaoOuInsercao())
        GravaCabecalho(false);
    TF_Identificacao_Credito_Cheque *editor = F_Identificacao_Credito_Cheque;
    // The values must be unlocked explicitly: ModificaLinha locks them on this same editor, and
    // they would otherwise still be locked after a line had been modified.
    credito::ValoresEditaveis(editor->Editor.get(), true);
    editor->SetTag(0);
    // The destructor discards an unsaved line on every way out, an exception from the editor
    // included. It runs when the method ends, hence after the totals and the focus below.
    struct Descarta {
        TF_Identificacao_Credito_Detalhe *d;
        ~Descarta() { d->DescartaPendentes(d->Q_Cheque, [this] { d->AbreCheques(); }); }
    } descarta{this};
    editor->NovoRegistro(Q_Cheque);
    AtualizaTotais(Currency());
    AtualizaDataIdentificacao();
    ePesqCheque->Clear();
    if (ePesqCheque->CanFocus())
        ePesqCheque->SetFocus();
}

// ID_MOVIMENTO_CHEQUE_PRE is the key used to return to the same line, because it identifies a
// movement within the query.
void TF_Identificacao_Credito_Detalhe::b_ModificaChClick(TObject *)
{
    ModificaLinha(Q_Cheque, F_Identificacao_Credito_Cheque, F_Identificacao_Credito_Cheque->Editor.get(),
                  "ID_MOVIMENTO_CHEQUE_PRE", [this] { AbreCheques(); });
}

// Serves both the titles and the cheques, which is why the query, the editor, the key column and
// the way to reopen are all parameters. The values are locked, since the update statement of a
// saved cheque line writes its accounts and nothing else: a changed amount would show in the grid
// and never reach the table.
void TF_Identificacao_Credito_Detalhe::ModificaLinha(TQuery *Q, TF_DetailGrid2 *Editor, TEditorValorRecebimento *Valores,
                                                     const char *Chave, const std::function<void()> &Reabre)
{
    if (!Q->Active() || Q->IsEmpty())
        return;
    credito::ValoresEditaveis(Valores, false);
    Editor->SetTag(1);
    {
        // Whatever the editor leaves unsaved is dropped; the grid shows the
        // database at the same line.
        const QVariant chave = Q->FieldByName(QString::fromLatin1(Chave))->Value();
        // The key is copied before the editor opens, because the reopening loses the position in
        // the grid; Locate then looks for it. Reabre is held by reference, which is valid since
        // the caller's function outlives this block.
        struct Descarta {
            TF_Identificacao_Credito_Detalhe *d;
            TQuery *q;
            const char *nome;
            QVariant chave;
            const std::function<void()> &reabre;
            ~Descarta()
            {
                d->DescartaPendentes(q, [this] {
                    reabre();
                    q->Locate(QString::fromLatin1(nome), chave, 0);
                });
            }
        } descarta{this, Q, Chave, chave, Reabre};
        // The inner block ends right after this call, so the unsaved changes are dropped and the
        // grid is reopened before the totals and the date below are worked out.
        Editor->AlteraRegistro(Q);
    }
    AtualizaTotais(Currency());
    AtualizaDataIdentificacao();
}

// The deletion goes through the editor's ExcluiRegistro, and Q_ChequeBeforeDelete takes the link
// away when the row is deleted. The totals and the date are recalculated afterwards in any case,
// so nothing here depends on whether the deletion was carried out.
void TF_Identificacao_Credito_Detalhe::b_excluiChClick(TObject *)
{
    if (!Q_Cheque->Active() || Q_Cheque->IsEmpty())
        return;
    F_Identificacao_Credito_Cheque->ExcluiRegistro(Q_Cheque);
    AtualizaTotais(Currency());
    AtualizaDataIdentificacao();
    B_Sair->SetEnabled(true);
}
