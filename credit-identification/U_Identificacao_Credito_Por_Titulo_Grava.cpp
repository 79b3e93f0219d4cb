// The confirmation of the identification by title: the chosen credits
// settle the found title (one receipt and its link per credit) or the found
// cheque (one cheque movement and its link per credit), with the title's
// additions and discounts shared among them, in one transaction.

#include "credit-identification/RateioCreditos.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"
#include "credit-identification/ValorRecebimentoTitulo.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <vector>

namespace credito {
// Shown by GravaCreditos when the chosen credits and the title's net value differ at the cent, in
// either direction. Nothing has been written at that point, so the user can correct the amounts
// and confirm again.
const QString MsgSomaCreditosTitulo =
    QStringLiteral("A soma dos créditos excede ou é inferior ao valor líquido do título. Verifique!");
const QString MsgSomaCreditosCheque =
    QStringLiteral("A soma dos créditos excede ou é inferior ao valor líquido do cheque. Verifique!");
const QString MsgMoedaTitulo = QStringLiteral("Moeda do Título e da Conta Corrente devem ser iguais !");
} // namespace credito

namespace {

// The inserts and the date update carry this same tag inside their own text; the constant serves
// the currency query and the withdrawal instruction.
const QString Programa = QStringLiteral("/*PRG # 6746*/");

// The receipt key is a parameter, not a NEXTVAL in the text, because InsereLigacao needs the same
// number right afterwards. The title arrives as :DOCUMENTO, the name the cheque statements use
// too, so one list of values fits both roads.
const QString InsereRecebimento = QStringLiteral(
    "INSERT INTO /*PRG # 6746*/ KORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER,"
    " SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA, DATA, VALOR, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2,"
    " DESCONTO1, DESCONTO2, CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)"
    " VALUES (:ID_RECEBIMENTO_TITULO, :DOCUMENTO, :SEQUENCIAL_MOVIMENTO_BANCARIO, :CODIGO_TIPO_BAIXA, :DATA,"
    " :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :CONTA_ACRESCIMO1,"
    " :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2)");
// The link draws its own key inside the statement, since no later step needs that number.
const QString InsereLigacao = QStringLiteral(
    "INSERT INTO /*PRG # 6746*/ KORVA_FIN.CREDITO_IDENTIFICADO (ID_CREDITO_IDENTIFICADO, ID_CREDITO_INDEFINIDO,"
    " ID_RECEBIMENTO_TITULO) VALUES (KORVA_FIN.SQ_CREDITO_IDENTIFICADO.NEXTVAL, :ID_CREDITO_INDEFINIDO,"
    " :ID_RECEBIMENTO_TITULO)");
// Apart from the receipt key, the parameters match those of InsereRecebimento, so GravaCreditos
// binds the same two lists here. No key of the movement is handed over: its link finds it by bank
// movement and cheque.
const QString InsereMovimentoCheque = QStringLiteral(
    "INSERT INTO /*PRG # 6746*/ KORVA_FIN.MOVIMENTO_CHEQUE_PRE (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE,"
    " CODIGO_TIPO_BAIXA, TIPO, VALOR, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA,"
    " CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2)"
    " VALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, :DOCUMENTO, :CODIGO_TIPO_BAIXA, 1, :VALOR_BRUTO, :VALOR_LIQUIDO,"
    " :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, :DATA, :CONTA_ACRESCIMO1, :CONTA_ACRESCIMO2,"
    " :CONTA_DESCONTO1, :CONTA_DESCONTO2)");
const QString InsereLigacaoCheque = QStringLiteral(
    "INSERT INTO /*PRG # 6746*/ KORVA_FIN.CREDITO_IDENTIFICADO_CHEQUE (ID_CREDITO_IDENTIFICADO_CHEQUE,"
    " ID_CREDITO_INDEFINIDO, SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE)"
    " VALUES (KORVA_FIN.SQ_CREDITO_IDENTIFICADO_CHEQUE.NEXTVAL, :ID_CREDITO_INDEFINIDO,"
    " :SEQUENCIAL_MOVIMENTO_BANCARIO, :DOCUMENTO)");

// One identification date rule for every road: what the credit's bank
// movement settled through identified receipts and cheque movements, plus
// what was returned to its payer, equal to its value to the cent, or the
// credit returned whole. Only a date that must change is written.
const QString AtualizaData = QStringLiteral(R"SQL(UPDATE /*PRG # 6746*/ KORVA_FIN.CREDITO_INDEFINIDO CI
   SET DATA_IDENTIFICACAO = CASE WHEN X.IDENTIFICADO = 1 THEN DATE_TRUNC('day', LOCALTIMESTAMP(0)) END
  FROM (SELECT C.ID_CREDITO_INDEFINIDO,
               CASE WHEN C.SEQUENCIAL_MOVIMENTO_DEVOLUCAO IS NOT NULL
                      OR ROUND(COALESCE((SELECT SUM(R.VALOR_LIQUIDO) FROM KORVA_FIN.RECEBIMENTO_TITULO R
                                          WHERE R.SEQUENCIAL_MOVIMENTO_BANCARIO = C.SEQUENCIAL_MOVIMENTO_BANCARIO
                                            AND EXISTS (SELECT 1 FROM KORVA_FIN.CREDITO_IDENTIFICADO L
                                                         WHERE L.ID_RECEBIMENTO_TITULO = R.ID_RECEBIMENTO_TITULO)), 0)
                             + COALESCE((SELECT SUM(M.VALOR_LIQUIDO) FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE M
                                          WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = C.SEQUENCIAL_MOVIMENTO_BANCARIO), 0)
                             + COALESCE((SELECT SUM(MD.VALOR) FROM KORVA_FIN.CREDITO_IDENTIFICADO_DEVOLUCAO D
                                           JOIN KORVA_FIN.MOVIMENTO_BANCARIO MD
                                             ON MD.SEQUENCIAL_MOVIMENTO_BANCARIO = D.SEQUENCIAL_MOVIMENTO_BANCARIO
                                          WHERE D.ID_CREDITO_INDEFINIDO = C.ID_CREDITO_INDEFINIDO), 0), 2)
                         = ROUND(C.VALOR, 2)
                    THEN 1 ELSE 0 END AS IDENTIFICADO
          FROM KORVA_FIN.CREDITO_INDEFINIDO C
         WHERE C.ID_CREDITO_INDEFINIDO = CAST(:ID_CREDITO_INDEFINIDO AS NUMERIC)) X
 WHERE CI.ID_CREDITO_INDEFINIDO = X.ID_CREDITO_INDEFINIDO
   AND ((X.IDENTIFICADO = 1 AND CI.DATA_IDENTIFICACAO IS NULL)
        OR (X.IDENTIFICADO = 0 AND CI.DATA_IDENTIFICACAO IS NOT NULL)))SQL");

// A chosen credit whose account is in another currency than the title's
// or the cheque's.
QString OutraMoeda(bool Cheque)
{
    // IS DISTINCT FROM treats a null currency as a value: null against a currency counts as
    // different, null against null as equal. A plain <> would let the null case pass. The credits
    // are taken from KORVA.CLAUSULA_IN under key 1, so their ids must stand there before the query
    // is opened.
    return Programa + QStringLiteral(R"SQL( SELECT COUNT(*) AS QTDE
  FROM KORVA_FIN.CREDITO_INDEFINIDO CI
  JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = CI.SEQUENCIAL_MOVIMENTO_BANCARIO
  JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
 WHERE CI.ID_CREDITO_INDEFINIDO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)
   AND C.CODIGO_INDICE IS DISTINCT FROM )SQL") +
           (Cheque ? QStringLiteral("(SELECT D.CODIGO_INDICE FROM KORVA_FIN.CHEQUE_PRE D"
                                    " WHERE D.SEQUENCIAL_CHEQUE_PRE = CAST(:DOCUMENTO AS NUMERIC))")
                   : QStringLiteral("(SELECT D.CODIGO_INDICE FROM KORVA_FIN.TITULO_RECEBER D"
                                    " WHERE D.SEQUENCIAL_TITULO_RECEBER = CAST(:DOCUMENTO AS NUMERIC))"));
}

// One row of the credit grid, copied out before anything is written. Its position in the vector is
// also its row index in qryCredito, and GravaCreditos relies on that when it goes back to row k.
struct TCreditoEscolhido {
    QVariant Id;
    QVariant Movimento;
    QVariant TipoBaixa;
    QVariant Data;
    Currency Valor;
};

// A null field becomes an empty QVariant, so that it is bound as null and not as a zero or an
// empty text.
QVariant Campo(TDataSet *d, const char *Nome)
{
    TField *f = d->FieldByName(QString::fromLatin1(Nome));
    return f->IsNull() ? QVariant() : f->Value();
}

// An account key of 0 names no account: none is written.
QVariant Chave(double Valor)
{
    return Valor == 0 ? QVariant() : QVariant(Valor);
}

// Runs one statement on a query of its own. Amounts come in a separate list because they are bound
// as Currency and so keep their fixed decimals instead of passing through a double. The names in
// both lists must be those of the parameters in the text.
void Executa(const QString &Sql, const QList<QPair<QString, QVariant>> &Valores,
             const QList<QPair<QString, Currency>> &Quantias = {})
{
    TQuery q(QStringLiteral("Q_GravaPorTitulo"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Sql);
    for (const auto &v : Valores)
        q.ParamByName(v.first).SetValue(v.second);
    for (const auto &v : Quantias)
        q.ParamByName(v.first).SetAsCurrency(v.second);
    q.ExecSQL();
}

} // namespace

// Works on the current row of qryCredito, so the caller must first stand on the right credit, and
// must have inserted its receipt or movement, because the statement sums what the tables hold. A
// credit of 100.00 with 60.00 in receipts and 40.00 returned adds up to 100.00 and gets today's
// date if it has none. With 60.00 alone an existing date is cleared, as the CASE without ELSE
// yields null.
void TF_Identificacao_Credito_Por_Titulo::AtualizaDataCredito()
{
    Executa(AtualizaData, {{QStringLiteral("ID_CREDITO_INDEFINIDO"), Campo(qryCredito, "ID_CREDITO_INDEFINIDO")}});
}

// One credit in another currency is enough to refuse the whole confirmation. The key read for the
// title or the cheque is compared, so GravaCreditos calls this after it has ruled out a key of 0.
void TF_Identificacao_Credito_Por_Titulo::VerificaMoedas(bool Cheque)
{
    TQuery q(QStringLiteral("Q_MoedaCreditos"), QStringLiteral("Data_Base"));
    q.SQL().SetText(OutraMoeda(Cheque));
    q.ParamByName(QStringLiteral("DOCUMENTO")).SetAsFloat(Cheque ? m_chequeLido : m_tituloLido);
    q.Open();
    if (q.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0) {
        MessageDlg(Cheque ? credito::MsgMoedaCheque : credito::MsgMoedaTitulo, mtError, mbOK);
        // Abort raises the silent exception, which also leaves GravaCreditos before its unit of
        // work is opened; the message above has already told the user why.
        Abort();
    }
}

// The active page decides whether the credits settle the cheque or the title. The check for an
// empty grid comes after the Post, so a row that was still being inserted is counted.
void TF_Identificacao_Credito_Por_Titulo::SpeedButton3Click(TObject *)
{
    const bool cheque = PageControl1->ActivePage() == TS_Cheque;
    // An amount still being typed takes part with its own checks.
    if (qryCredito->Active() && (qryCredito->State() == dsEdit || qryCredito->State() == dsInsert))
        qryCredito->Post();
    if (!qryCredito->Active() || qryCredito->IsEmpty())
        return;
    GravaCreditos(cheque);
}

// Goes from checks to writing in a fixed order: collect the rows, compare their sum with the net
// value, require a document that was read, compare currencies, share the additions and discounts,
// then write. Each refusal happens before the unit of work begins, so it leaves the database
// untouched.
void TF_Identificacao_Credito_Por_Titulo::GravaCreditos(bool Cheque)
{
    std::vector<TCreditoEscolhido> creditos;
    Currency soma;
    for (int i = 0; i < qryCredito->RecordCount(); ++i) {
        TDataSet::TRowScope linha(qryCredito, i);
        TCreditoEscolhido c;
        c.Id = Campo(qryCredito, "ID_CREDITO_INDEFINIDO");
        c.Movimento = Campo(qryCredito, "SEQUENCIAL_MOVIMENTO_BANCARIO");
        c.TipoBaixa = Campo(qryCredito, "CODIGO_TIPO_BAIXA");
        c.Data = Campo(qryCredito, "DATA");
        // The open amount is what the credit contributes, not its full value, so a credit partly
        // used before can settle with its remainder.
        c.Valor = qryCredito->FieldByName("VALOR_ABERTO")->AsCurrency();
        soma += c.Valor;
        creditos.push_back(c);
    }
    const Currency liquido = Cheque ? valor_liquido_cheque : valor_liquido_titulo;
    // Both sides are rounded before they are compared, because Currency keeps four decimals:
    // 100.0040 against 100.0000 passes, while 60.00 plus 39.99 against 100.00 is refused.
    if (credito::ArredondaCentavos(soma) != credito::ArredondaCentavos(liquido)) {
        MessageDlg(Cheque ? credito::MsgSomaCreditosCheque : credito::MsgSomaCreditosTitulo, mtInformation, mbOK);
        return;
    }
    const double documento = Cheque ? m_chequeLido : m_tituloLido;
    if (documento == 0) {
        MessageDlg(Cheque ? credito::MsgChequeInexistente : credito::MsgTituloNaoEncontrado, mtError, mbOK);
        Abort();
    }
    VerificaMoedas(Cheque);
    std::vector<Currency> valores;
    for (const TCreditoEscolhido &c : creditos)
        valores.push_back(c.Valor);
    // The loop below reads linhas[k] beside creditos[k], so the split must give one line per
    // amount in the order of valores. The four shared amounts go in as addition 1, addition 2,
    // discount 1, discount 2.
    const std::vector<credito::TLinhaRateio> linhas =
        credito::RateiaCreditos(valores, {acrescimo1, acrescimo2, desconto1, desconto2});

    // Every receipt, link and date of the run, and the title's withdrawal
    // instruction, or none of them.
    {
        // An exception in any statement below leaves this block before Commit is reached.
        TUnitOfWork unidade(qryCredito->Database());
        for (std::size_t k = 0; k < creditos.size(); ++k) {
            const TCreditoEscolhido &c = creditos[k];
            const credito::TLinhaRateio &l = linhas[k];
            // Movement, settlement type and date come from the credit itself, while the document
            // and the four accounts repeat on each line: the amounts are shared out, their
            // accounts are not.
            QList<QPair<QString, QVariant>> valoresLinha{
                {QStringLiteral("DOCUMENTO"), documento},
                {QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), c.Movimento},
                {QStringLiteral("CODIGO_TIPO_BAIXA"), c.TipoBaixa},
                {QStringLiteral("DATA"), c.Data},
                {QStringLiteral("CONTA_ACRESCIMO1"), Chave(conta_acrescimo1)},
                {QStringLiteral("CONTA_ACRESCIMO2"), Chave(conta_acrescimo2)},
                {QStringLiteral("CONTA_DESCONTO1"), Chave(conta_desconto1)},
                {QStringLiteral("CONTA_DESCONTO2"), Chave(conta_desconto2)}};
            const QList<QPair<QString, Currency>> quantias{
                {QStringLiteral("VALOR_BRUTO"), l.Bruto},         {QStringLiteral("VALOR_LIQUIDO"), l.Liquido},
                {QStringLiteral("ACRESCIMO1"), l.Acrescimo1},     {QStringLiteral("ACRESCIMO2"), l.Acrescimo2},
                {QStringLiteral("DESCONTO1"), l.Desconto1},       {QStringLiteral("DESCONTO2"), l.Desconto2}};
            if (Cheque) {
                // The movement goes in before its link, which refers to it by bank movement and
                // cheque.
                Executa(InsereMovimentoCheque, valoresLinha, quantias);
                Executa(InsereLigacaoCheque, {{QStringLiteral("ID_CREDITO_INDEFINIDO"), c.Id},
                                              {QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"), c.Movimento},
                                              {QStringLiteral("DOCUMENTO"), documento}});
            } else {
                // Each credit gets a receipt number of its own, drawn first because both the
                // receipt and its link carry it.
                const double recebimento = ProximoSequencial(QStringLiteral("korva_fin.sq_recebimento_titulo"));
                valoresLinha << qMakePair(QStringLiteral("ID_RECEBIMENTO_TITULO"), QVariant(recebimento));
                Executa(InsereRecebimento, valoresLinha, quantias);
                Executa(InsereLigacao, {{QStringLiteral("ID_CREDITO_INDEFINIDO"), c.Id},
                                        {QStringLiteral("ID_RECEBIMENTO_TITULO"), recebimento}});
            }
            // AtualizaDataCredito reads the current row, so the grid is placed on the credit just
            // written. It comes after the inserts, whose amounts it has to count.
            TDataSet::TRowScope linha(qryCredito, int(k));
            AtualizaDataCredito();
        }
        // Once per title and not per credit, and still inside the unit of work, so a failure here
        // also undoes the receipts.
        if (!Cheque)
            credito::InstrucaoRetirada(documento, Programa);
        unidade.Commit();
    }

    // The list form may not exist, hence the test. Its button is pressed after the commit, so that
    // what it reads already includes the new rows.
    if (F_Identificacao_Credito)
        F_Identificacao_Credito->b_executa->Click();
    LimpaCampos();
    AtualizaTotalCreditos();
}
