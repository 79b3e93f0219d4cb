// The tab "Distribuição Financeira" of the payable detail: the title's cost
// rows, their totals, the commands that open the cost form, the rules every
// row must pass to be saved or deleted, the check that the rows add up to the
// title's value, and the regeneration of an entry-note title's rows.

#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/core/ValoresTitulo.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using custopagar::Existe;
using custopagar::Valor;

namespace {

// An SQL comment placed in front of each statement here except the stored procedure call. It
// doesn't change what a statement does, and the texts that follow it begin with a space.
const QString Prg = QStringLiteral("/*PRG #4044*/");
// The mask of the VALOR column in the rows, and the fallback for the totals when the title list
// supplies no MASCARA.
const QString FormatoRateio = QStringLiteral("##,###,##0.00");

using Parametros = QList<QPair<const char *, QVariant>>;

// Shows the message and then leaves through Abort, so control never comes back to the caller. The
// checks below rely on this: code after a refusal may assume that its condition held, and a
// refusal inside BeforePost or BeforeDelete keeps the row from being saved or removed.
[[noreturn]] void Recusa(const QString &Mensagem, TMsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    Abort();
}

// An amount read exactly (never through a double); 0 without a row or for null.
Currency Quantia(const QString &Sql, const Parametros &Valores)
{
    // The zero result doesn't tell a missing row from a stored zero or a null. A caller that needs
    // the difference has to test for the row itself.
    TQuery q(QStringLiteral("Q_Quantia"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Sql);
    for (const auto &p : Valores)
        q.ParamByName(QString::fromLatin1(p.first)).SetValue(p.second);
    q.Open();
    return q.IsEmpty() || q.Fields(0)->IsNull() ? Currency() : q.Fields(0)->AsCurrency();
}

// Turns a null field into an invalid QVariant, so isValid() on the result means that the row has a
// value. Bound to a parameter, such a null equals nothing in SQL, so an Existe that compares a
// column with it finds no row.
QVariant CampoOuNulo(TField *f)
{
    return !f || f->IsNull() ? QVariant() : f->Value();
}

// Lets the popup menu and the grid's double click follow the same path as the buttons. A command
// disabled on its button is then blocked from those places too.
void ClicaSeHabilitado(TControl *Comando)
{
    if (Comando->Enabled())
        Comando->Click();
}

// Shared by the save and the delete rules, which both refuse to touch rows governed by an entry
// note.
const QString MsgNotaEntrada = QStringLiteral(
    "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, é "
    "necessário ajustar a Distribuição Financeira da Nota!");

} // namespace

// ------------------------------------------------------------ set-up

void TF_Titulo_Pagar_Detalhe::CriaDistribuicao()
{
    // EMPENHO is an inner join, so a cost row is listed only when its empenho exists; the object
    // and the history are optional. The CASE leaves the object's description null when there is
    // none, instead of showing empty parentheses. The joined descriptions and CODIGO_HISTORICO are
    // for display and entry only: the update statements below write just the columns of
    // CUSTO_TITULO_PAGAR.
    Q_Custo_Titulo_Pagar->SQL().SetText(Prg + QStringLiteral(
        " SELECT C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO, C.VALOR,\n"
        " C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,\n"
        " CASE WHEN O.CODIGO_OBJETO_CUSTO IS NOT NULL THEN\n"
        "   '(' || TRIM(CAST(O.CODIGO_OBJETO_CUSTO AS VARCHAR)) || ') ' || COALESCE(TRIM(O.DESCRICAO), '') END\n"
        "   AS DESCRICAO_OBJETO_CUSTO,\n"
        " '(' || TRIM(CAST(E.CODIGO_EMPENHO AS VARCHAR)) || ') ' || COALESCE(TRIM(E.DESCRICAO), '') AS DESCRICAO_EMPENHO,\n"
        " H.CODIGO_HISTORICO, H.DESCRICAO AS DESCRICAO_HISTORICO\n"
        " FROM KORVA_FIN.CUSTO_TITULO_PAGAR C\n"
        " JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
        " LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
        " LEFT JOIN KORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO\n"
        " WHERE C.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
        " ORDER BY C.CODIGO_OBJETO_CUSTO, C.ID_CUSTO_TITULO_PAGAR"));
    Upd_Custo_Titulo_Pagar = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Custo_Titulo_Pagar"));
    // ORIGEM is selected but not written here, nor in the update, so a row saved from this form
    // never sets it. A null amount is stored as 0.
    Upd_Custo_Titulo_Pagar->InsertSQL().SetText(
        Prg + QStringLiteral(" INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO,"
                             " CODIGO_EMPENHO, VALOR, ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO)"
                             " VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, COALESCE(:VALOR, 0),"
                             " :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)"));
    // The OLD_ parameter carries the key as it was read, so the statement still finds its row
    // whatever the current values are. The delete works the same way.
    Upd_Custo_Titulo_Pagar->ModifySQL().SetText(
        Prg + QStringLiteral(" UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,"
                             " CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO,"
                             " VALOR = COALESCE(:VALOR, 0), OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO"
                             " WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"));
    Upd_Custo_Titulo_Pagar->DeleteSQL().SetText(
        Prg + QStringLiteral(" DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"));
    // Posting a row only caches it, and the statements above run when the updates are applied.
    // Until then, whatever reads the table directly, such as Q_Total_Custo or the sum in
    // Verifica_Rateio, does not count the row.
    Q_Custo_Titulo_Pagar->SetCachedUpdates(true);
    Q_Custo_Titulo_Pagar->SetUpdateObject(Upd_Custo_Titulo_Pagar.get());
    Q_Custo_Titulo_Pagar->AfterOpen = [this](TDataSet *d) { Q_Custo_Titulo_PagarAfterOpen(d); };
    Q_Custo_Titulo_Pagar->AfterInsert = [this](TDataSet *d) { Q_Custo_Titulo_PagarAfterInsert(d); };
    // The save rules hang on the query and not on the cost form, so they also run when the return
    // wizard drives the query directly.
    Q_Custo_Titulo_Pagar->BeforePost = [this](TDataSet *d) { Q_Custo_Titulo_PagarBeforePost(d); };
    Q_Custo_Titulo_Pagar->AfterPost = [this](TDataSet *d) { Q_Custo_Titulo_PagarAfterPost(d); };
    Q_Custo_Titulo_Pagar->BeforeDelete = [this](TDataSet *d) { Q_Custo_Titulo_PagarBeforeDelete(d); };
    Q_Custo_Titulo_Pagar->AfterScroll = [this](TDataSet *d) { Q_Custo_Titulo_PagarAfterScroll(d); };

    Q_Total_Custo = std::make_unique<TQuery>(QStringLiteral("Q_Total_Custo"), QStringLiteral("Data_Base"));
    // The title's value repeats on each joined row, so MAX just picks it. A title of 1000.00 with
    // rows of 300.00 and 450.00 gives 750.00 distributed and 250.00 to distribute; the second
    // figure turns negative when the rows exceed the title. Because of the GROUP BY, a title
    // without rows returns an empty result and not a row of nulls, and the readers of this query
    // must test IsEmpty first.
    Q_Total_Custo->SQL().SetText(Prg + QStringLiteral(
        " SELECT SUM(C.VALOR) AS VALOR_DISTRIBUIDO, MAX(T.VALOR) - SUM(C.VALOR) AS A_DISTRIBUIR\n"
        " FROM KORVA_FIN.CUSTO_TITULO_PAGAR C\n"
        " JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        " GROUP BY C.SEQUENCIAL_TITULO_PAGAR"));
    Q_Total_Custo->AfterOpen = [this](TDataSet *d) { Q_Total_CustoAfterOpen(d); };

    // Places one label of the totals line at the foot of the tab. The caption is decoded as UTF-8
    // because texts such as "Distribuído" carry accents, which fromLatin1 would garble; the names
    // are plain ASCII.
    auto rotulo = [this](const char *nome, const char *texto, int left, int width) {
        auto *l = new TLabel(this, TabSheet2);
        l->SetName(QString::fromLatin1(nome));
        l->SetCaption(QString::fromUtf8(texto));
        l->SetBounds(left, 370, width, 16);
        return l;
    };
    Label_Valor_Titulo = rotulo("Label_Valor_Titulo", "Valor Título", 8, 80);
    lbValorTitulo = rotulo("lbValorTitulo", "", 90, 110);
    Label_Distribuido = rotulo("Label_Distribuido", "Distribuído", 220, 80);
    lbDistribuido = rotulo("lbDistribuido", "", 302, 110);
    Label_A_Distribuir = rotulo("Label_A_Distribuir", "A Distribuir", 430, 80);
    lbADistribuir = rotulo("lbADistribuir", "", 512, 110);

    b_adiciona->OnClick = [this](TObject *s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](TObject *s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](TObject *s) { b_excluiClick(s); };
    // A double click on a row means modify, not add, and goes through the same enabled test as the
    // menu items below.
    DBGrid2->OnDblClick = [this](TObject *) { ClicaSeHabilitado(b_modifica); };
    Adiciona1->OnClick = [this](TObject *) { ClicaSeHabilitado(b_adiciona); };
    Modifica1->OnClick = [this](TObject *) { ClicaSeHabilitado(b_modifica); };
    Exclui1->OnClick = [this](TObject *) { ClicaSeHabilitado(b_exclui); };
}

// ------------------------------------------------------------ totals

void TF_Titulo_Pagar_Detalhe::AbreTotalCusto()
{
    // Runs from row events that can fire before the title is open, when there is no key to bind.
    if (!MainTable || !MainTable->Active())
        return;
    // Closing first makes the next Open run again with the current key. That Open fires
    // Q_Total_CustoAfterOpen, which is what refreshes the labels here and on the cost form.
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    Q_Total_Custo->Open();
}

void TF_Titulo_Pagar_Detalhe::Q_Total_CustoAfterOpen(TDataSet *DataSet)
{
    QString mascara;
    // The totals use the mask of the list's current title when there is one, so they look like the
    // amounts in the list. Without a list, the field or a value in it, the fixed mask applies.
    if (TF_Titulo_Pagar *lista = Lista())
        if (TField *m = lista->Q_TituloPagar->FindField(QStringLiteral("MASCARA")))
            mascara = m->AsString().trimmed();
    if (mascara.isEmpty())
        mascara = FormatoRateio;
    DataSet->FieldByName("VALOR_DISTRIBUIDO")->DisplayFormat = mascara;
    DataSet->FieldByName("A_DISTRIBUIR")->DisplayFormat = mascara;
    // This is the value held by the form, which may be typed and not saved yet, while A_DISTRIBUIR
    // is computed from the stored title. The two can disagree until the title is saved, which is
    // why the commands below save a changed value before opening the cost form.
    const Currency valor = MainTable ? MainTable->FieldByName("VALOR")->AsCurrency() : Currency();
    lbValorTitulo->SetCaption(FormatCurr(mascara, valor));
    QString distribuido, aDistribuir;
    // No rows means that nothing is distributed: a title of 1000.00 shows zero distributed and the
    // full 1000.00 still to distribute.
    if (DataSet->IsEmpty()) {
        distribuido = FormatCurr(mascara, Currency());
        aDistribuir = FormatCurr(mascara, valor);
    } else {
        distribuido = DataSet->FieldByName("VALOR_DISTRIBUIDO")->DisplayText();
        aDistribuir = DataSet->FieldByName("A_DISTRIBUIR")->DisplayText();
    }
    lbDistribuido->SetCaption(distribuido);
    lbADistribuir->SetCaption(aDistribuir);
    // The cost form repeats the two figures while the user types a row, but it may not have been
    // created yet.
    if (TF_Titulo_Pagar_Detalhe_Custo *custo = F_Titulo_Pagar_Detalhe_Custo) {
        custo->lbDistribuido->SetCaption(distribuido);
        custo->lbADistribuir->SetCaption(aDistribuir);
    }
}

// ------------------------------------------------------- row events

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterOpen(TDataSet *DataSet)
{
    DataSet->FieldByName("VALOR")->DisplayFormat = FormatoRateio;
    AbreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterScroll(TDataSet *)
{
    // The totals belong to the title and not to the row, so moving between rows runs the same sum
    // again and picks up rows saved in the meantime. Each move therefore costs a query.
    AbreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterInsert(TDataSet *DataSet)
{
    // The key is taken from the sequence as soon as the row is created, because the insert
    // statement expects it as a parameter and nothing later in these events fills it.
    DataSet->FieldByName("ID_CUSTO_TITULO_PAGAR")->SetAsFloat(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_CUSTO_TITULO_PAGAR")));
    DataSet->FieldByName("SEQUENCIAL_TITULO_PAGAR")->SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    // Must come before the amount is set: the suggestion below reads Q_Total_Custo, which has to
    // reflect the rows already stored for this title.
    AbreTotalCusto();
    // Suggests what is still missing. A title of 1000.00 with 750.00 distributed starts the new
    // row at 250.00, and one without rows starts it at the full 1000.00. On an overdistributed
    // title the suggestion is negative.
    DataSet->FieldByName("VALOR")->SetAsCurrency(Q_Total_Custo->IsEmpty()
                                                     ? MainTable->FieldByName("VALOR")->AsCurrency()
                                                     : Q_Total_Custo->FieldByName("A_DISTRIBUIR")->AsCurrency());
}

// Tells whether the title's distribution is governed by its entry note. The title needs a note and
// origin "M", and the note itself needs origin 'M' and an entry date on or after the configured
// start date. With the start on day 10, a note entered on day 15 qualifies and one entered on day
// 9 does not. A missing start date switches the rule off.
bool TF_Titulo_Pagar_Detalhe::CustoDaNotaEntrada() const
{
    TField *nota = MainTable->FindField(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    if (!nota || nota->IsNull() || Origem() != QLatin1String("M"))
        return false;
    return Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N CROSS JOIN KORVA.CONFIG_KORVA C"
                                       " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND N.ORIGEM = 'M'"
                                       " AND C.DATA_SISTEMA_CUSTO_NE IS NOT NULL AND N.DATA_ENTRADA IS NOT NULL"
                                       " AND C.DATA_SISTEMA_CUSTO_NE <= N.DATA_ENTRADA"),
                  {{"NOTA", nota->Value()}});
}

// Runs steps a to i in order and stops at the first refusal, so the user sees one message at a
// time and the row stays unposted. Step g can change the row's cost object and i fills in a
// column; the other steps only check. The title must be the current record of MainTable, since its
// company and dates take part in the rules.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost(TDataSet *DataSet)
{
    TDataSet *T = MainTable;
    const bool unificado = plano_contas_unificado == 1;
    TF_Titulo_Pagar_Detalhe_Custo *custo = F_Titulo_Pagar_Detalhe_Custo;
    // Both values are taken before any step touches the row. Step g may alter the cost object, so
    // it reads that field again instead of using this copy.
    const QVariant empenho = CampoOuNulo(DataSet->FieldByName("CODIGO_EMPENHO"));
    const QVariant objeto = CampoOuNulo(DataSet->FieldByName("CODIGO_OBJETO_CUSTO"));
    const QVariant empresa = T->FieldByName("CODIGO_EMPRESA")->Value();
    const QString usuario = UsuarioBanco();
    // Unified-chart refusals that depend on the account having several
    // objects read what the cost form's last account check found.
    const bool variosObjetos = custo && custo->PossuiObjetoCusto() > 1;
    // This setting skips steps a and b only. The pair in c and the user's link to the object in d
    // are still checked.
    const bool metodoC = LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString().trimmed() ==
                         QLatin1String("METODO_C");
    // A join fragment that keeps only the cost objects linked to the user. It must follow a table
    // with the alias O, stand before the WHERE, and be used with :USUARIO bound.
    const QString objetoDoUsuario = QStringLiteral(
        " JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO F ON F.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND F.USERNAME = :USUARIO");

    // a. The empenho is visible to the user.
    if (!metodoC) {
        // One cost object of the user, linked to the empenho in the title's company, is enough
        // here. In the unified chart variosObjetos is false when the cost form doesn't exist or
        // its last check found at most one object, and then the unified branches of a to d refuse
        // nothing; the account is left to step g.
        if (!unificado) {
            if (!Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC"
                                             " JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO") +
                            objetoDoUsuario +
                            QStringLiteral(" WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA"),
                        {{"USUARIO", usuario}, {"EMPENHO", empenho}, {"EMPRESA", empresa}}))
                Recusa(QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"), mtWarning);
        } else if (variosObjetos &&
                   !Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O") + objetoDoUsuario +
                               QStringLiteral(" JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = :EMPENHO"
                                              " LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                                              "  ON CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
                                              "  AND CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                              " WHERE O.ATIVO = 1"),
                           {{"USUARIO", usuario}, {"EMPENHO", empenho}})) {
            Recusa(QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"), mtWarning);
        }
    }
    // b. The cost object is the user's, active and linked to the empenho.
    if (!metodoC && objeto.isValid()) {
        // A row without a cost object skips this step and d, but not c.
        if (!unificado) {
            if (!Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O") + objetoDoUsuario +
                            QStringLiteral(" JOIN KORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                           "  AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA"
                                           " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO AND O.ATIVO = 1"),
                        {{"USUARIO", usuario}, {"EMPENHO", empenho}, {"EMPRESA", empresa}, {"OBJETO", objeto}}))
                Recusa(QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"), mtWarning);
        } else if (variosObjetos &&
                   !Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O") + objetoDoUsuario +
                               QStringLiteral(" JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                                              "  ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                              " JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = CO.CODIGO_CONTA_CONTABIL"
                                              "  AND CC.CONTA = :EMPENHO"
                                              " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO AND O.ATIVO = 1"),
                           {{"USUARIO", usuario}, {"EMPENHO", empenho}, {"OBJETO", objeto}})) {
            Recusa(QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a "
                                  "conta, verifique no Plano de Contas Unificado, aba Objeto Custo!"),
                   mtWarning);
        }
    }
    // c. The pair exists.
    if (!unificado) {
        // This is also what makes the cost object mandatory outside the unified chart: a row
        // without one binds null to :OBJETO, no pair matches, and the row is refused. The empenho
        // must besides be active and of the financial type.
        if (!Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC"
                                         " JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO"
                                         " WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA"
                                         " AND EC.CODIGO_OBJETO_CUSTO = :OBJETO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
                    {{"EMPENHO", empenho}, {"EMPRESA", empresa}, {"OBJETO", objeto}}))
            Recusa(QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"), mtWarning);
    } else if (variosObjetos &&
               !Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC"
                                            " JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                                            "  ON CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
                                            " WHERE CC.CONTA = :EMPENHO AND CO.CODIGO_OBJETO_CUSTO = :OBJETO"),
                       {{"EMPENHO", empenho}, {"OBJETO", objeto}})) {
        Recusa(QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"), mtWarning);
    }
    // d. The cost object is the user's and belongs with the empenho.
    if (objeto.isValid()) {
        // For METODO_C, which skipped b, this is where the user's link to the object is tested.
        // Outside the unified chart the object need not be active here, unlike in b.
        const bool passa =
            !unificado
                ? Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O") + objetoDoUsuario +
                             QStringLiteral(" JOIN KORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                            "  AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA"
                                            " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO"),
                         {{"USUARIO", usuario}, {"EMPENHO", empenho}, {"EMPRESA", empresa}, {"OBJETO", objeto}})
                : !variosObjetos ||
                      Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O") + objetoDoUsuario +
                                 QStringLiteral(" JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = :EMPENHO"
                                                " LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                                                "  ON CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"
                                                "  AND CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                                " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO AND O.ATIVO = 1"),
                             {{"USUARIO", usuario}, {"EMPENHO", empenho}, {"OBJETO", objeto}});
        if (!passa)
            Recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), mtWarning);
    }
    // e. The empenho's group is of expenses or non-operational items.
    if (!Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_GER.EMPENHO E"
                                     " JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO"
                                     " WHERE E.CODIGO_EMPENHO = :EMPENHO AND G.TIPO IN ('D', 'I')"),
                {{"EMPENHO", empenho}}))
        Recusa(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"),
               mtError);
    // f. The minimum term between issue and due date.
    {
        TQuery q(QStringLiteral("Q_PrazoMinimo"), QStringLiteral("Data_Base"));
        // The company's general minimum comes from the title's local company, while the empenho's
        // own minimum further down is looked up by the title's CODIGO_EMPRESA.
        q.SQL().SetText(Prg + QStringLiteral(" SELECT NVL(P.DIAS_MINIMO_VENCIMENTO, 0) AS MINIMO FROM KORVA_FIN.PARAMETROS P"
                                             " WHERE P.CODIGO_EMPRESA = :LOCAL"));
        q.ParamByName("LOCAL").SetValue(T->FieldByName("CODIGO_EMPRESA_LOCAL")->Value());
        q.Open();
        int minimo = 0, dias = 0;
        if (!q.IsEmpty()) {
            minimo = q.FieldByName("MINIMO")->AsInteger();
            // Both moments are cut to whole days before subtracting, so the hour doesn't matter.
            // Issued on day 10 at 18:00 and due on day 15 at 08:00 counts as 5 days; the raw
            // difference, about 4.6, would be truncated to 4.
            dias = int(std::floor(T->FieldByName("DATA_VENCIMENTO")->AsDateTime().Value()) -
                       std::floor(T->FieldByName("DATA_EMISSAO")->AsDateTime().Value()));
        }
        TField *baixa = T->FindField(QStringLiteral("DATA_BAIXA"));
        // A title already settled is released from the general minimum. An empenho with a minimum
        // of its own still sets one below.
        if (baixa && !baixa->IsNull())
            minimo = 0;
        const QVariant doEmpenho =
            Valor(Prg + QStringLiteral(" SELECT MIN(E.DIAS_MINIMO_VENCIMENTO) FROM KORVA_FIN.PARAMETROS_EMPENHO E"
                                       " JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA"
                                       " WHERE P.CODIGO_EMPRESA = :EMPRESA AND E.CODIGO_EMPENHO = :EMPENHO"),
                  {{"EMPRESA", empresa}, {"EMPENHO", empenho}});
        // The empenho's minimum replaces the general one in either direction. With 10 in general
        // and 3 for the empenho, a term of 5 days passes, and a 0 for the empenho waives the rule.
        // MIN returns null when nothing is registered, and a null or negative value leaves the
        // general minimum in force.
        if (doEmpenho.isValid() && !doEmpenho.isNull() && doEmpenho.toInt() >= 0)
            minimo = doEmpenho.toInt();
        // A term equal to the minimum passes. The release is looked up only when the term is too
        // short, and a result of 0 means there is none, so the row is refused.
        if (minimo > 0 && dias < minimo &&
            ConsultaLiberacaoVencimento(T->FieldByName("CODIGO_EMPRESA")->AsFloat(),
                                        T->FieldByName("CODIGO_FORNECEDOR")->AsFloat(),
                                        T->FieldByName("NUMERO_TITULO")->AsString(), usuario.trimmed().toUpper(),
                                        T->FieldByName("DATA_VENCIMENTO")->AsDateTime()) == 0)
            Recusa(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo), mtInformation);
    }
    // g. Unified chart: the row against its ledger account.
    if (custo && custo->plano_contas_unificado == 1) {
        // Refreshes Q_ContaContabil and the two figures for this row's empenho, so it must run
        // before the tests below that read them. Without an empenho the previous result stays.
        if (empenho.isValid())
            custo->verifica_conta_contabil(empenho.toDouble());
        // The count is 0 when no account was found, so the account's code is read only when there
        // is one. An account with registered cost objects accepts only an active object from its
        // own list, and a row without an object is refused too.
        if (custo->PossuiObjetoCusto() >= 1 &&
            !Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                                         " JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CO.CODIGO_OBJETO_CUSTO"
                                         " WHERE CO.CODIGO_CONTA_CONTABIL = :CONTA AND O.CODIGO_OBJETO_CUSTO = :OBJETO"
                                         " AND O.ATIVO = 1"),
                    {{"CONTA", custo->Q_ContaContabil->FieldByName("CODIGO_CONTA_CONTABIL")->Value()},
                     {"OBJETO", CampoOuNulo(DataSet->FieldByName("CODIGO_OBJETO_CUSTO"))}}))
            Recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "),
                   mtError);
        // The flag is 0 both for an account without cost centers and for no account at all. The
        // Active and IsEmpty tests tell these apart, so the object is dropped only when an account
        // was really found.
        if (custo->Q_ContaContabil->Active() && !custo->Q_ContaContabil->IsEmpty() && custo->PossuiCentroCusto() == 0) {
            DataSet->FieldByName("CODIGO_OBJETO_CUSTO")->Clear();
            // The description comes from the select's join and would otherwise keep showing the
            // object just removed.
            DataSet->FieldByName("DESCRICAO_OBJETO_CUSTO")->Clear();
        }
        if (empenho.isValid() && !custopagar::ContaContabilValida(empenho, empresa))
            Recusa(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la "
                                  "no cadastro de Plano de Contas! "),
                   mtError);
    }
    // h. The note owns the distribution of its titles: no new row, no new
    // destination.
    if (CustoDaNotaEntrada()) {
        // Compares the column with its value before the edit. Going from null to a value, or back,
        // counts as a change; two filled values are compared as text.
        const auto mudou = [DataSet](const char *coluna) {
            TField *f = DataSet->FieldByName(QString::fromLatin1(coluna));
            const QVariant antes = f->OldValue();
            return antes.isNull() != f->IsNull() || (!f->IsNull() && antes.toString() != f->Value().toString());
        };
        // Only the destination is locked. The amount, the note and the history of an existing row
        // can still be edited, while a new row is refused whatever it holds.
        if (DataSet->State() == dsInsert || mudou("CODIGO_EMPENHO") || mudou("CODIGO_OBJETO_CUSTO"))
            Recusa(MsgNotaEntrada, mtError);
    }
    // i. The accounting history by its code.
    DataSet->FieldByName("ID_HISTORICO")->SetValue(
        BuscaValor(QStringLiteral("KORVA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"), QStringLiteral("CODIGO_HISTORICO"),
                   QString(), CampoOuNulo(DataSet->FieldByName("CODIGO_HISTORICO"))));
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterPost(TDataSet *)
{
    // While the posted row is still waiting in the cache, GeraCustoTituloPagar returns at its
    // pending updates test, so the row the user has just entered is not replaced.
    GeraCustoTituloPagar();
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforeDelete(TDataSet *)
{
    if (CustoDaNotaEntrada())
        Recusa(MsgNotaEntrada, mtError);
}

// ---------------------------------------------------------- commands

void TF_Titulo_Pagar_Detalhe::GravaTituloCom(const std::function<void()> &Depois)
{
    // Saves the title, the rows generated from its entry note and the optional extra work in one
    // transaction, then leaves the title in edit mode again. On failure it rethrows, so code after
    // the call runs only when the save went through.
    TDataSet *T = MainTable;
    const bool devolucao = Lista() && Lista()->utiliza_devolucao == 1;
    // The return wizard skips this permission check, and also the AposGravar callback at the end.
    if (!devolucao)
        detalhe::VerificaGravacao(T, NO_Insert, NO_Update, EmConsulta());
    try {
        // Covers everything up to Commit, so a failure in the generated rows or in Depois also
        // keeps the title from being committed.
        TUnitOfWork unit(T->Database());
        if (EmEdicao())
            T->Post();
        // The title has to be sent before CustoAposGravar runs, because the generation works on
        // the title's key and a new title isn't in the table until now.
        T->ApplyUpdates();
        CustoAposGravar();
        if (Depois)
            Depois();
        unit.Commit();
    } catch (...) {
        // Drops the request, so that a failed save doesn't make some later, unrelated save
        // regenerate the rows.
        m_regenerarCusto = false;
        try {
            // Returns the title to editing so the user can correct it. A failure in doing so is
            // swallowed, because the error to report is the one that stopped the save.
            if (T->State() == dsBrowse)
                T->Edit();
        } catch (const Exception &) {
        }
        throw;
    }
    // The cached changes are discarded only after the database commit. Done earlier, a failing
    // commit would leave nothing to send again.
    T->CommitUpdates();
    if (!devolucao && AposGravar)
        AposGravar();
    T->Edit();
}

namespace {
// The title's value as typed differs from the stored one (or none is stored).
bool ValorTituloMudou(TDataSet *T)
{
    // Stored 500.00 against typed 650.00 gives true. An unsaved title counts as 0, so it differs
    // only once a value other than zero has been typed.
    return T->FieldByName("VALOR")->AsCurrency() !=
           Quantia(Prg + QStringLiteral(" SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                   {{"CHAVE", T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value()}});
}
} // namespace

// The cost form on a new or the current row: the base's entry commands, or
// in the return wizard the cached query driven directly and a modal show.
void TF_Titulo_Pagar_Detalhe::AbreFormCusto(bool Novo)
{
    // The cost form must already exist, as it is used here without a test.
    TF_Titulo_Pagar_Detalhe_Custo *custo = F_Titulo_Pagar_Detalhe_Custo;
    if (Lista() && Lista()->utiliza_devolucao == 1) {
        if (Novo)
            Q_Custo_Titulo_Pagar->Insert();
        else
            Q_Custo_Titulo_Pagar->Edit();
        custo->ShowModal();
    } else if (Novo) {
        custo->NovoRegistro(Q_Custo_Titulo_Pagar);
    } else {
        custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
    }
}

void TF_Titulo_Pagar_Detalhe::b_adicionaClick(TObject *)
{
    // The commands pass 0 to add, 1 to modify and 2 to delete. The check comes first so that
    // nothing is saved for a user it turns away.
    VerificaPermissaoDistribuicao(0);
    const bool valorMudou = ValorTituloMudou(MainTable);
    // Its destructor runs on every way out from here on, including the early return and an
    // exception from the save or the form. It puts the title back into editing and refreshes the
    // origin options. Errors are swallowed because an exception leaving a destructor would end the
    // program.
    struct Depois {
        TF_Titulo_Pagar_Detalhe *f;
        ~Depois()
        {
            try {
                if (f->MainTable->State() == dsBrowse)
                    f->MainTable->Edit();
                f->OpcoesOrigem();
            } catch (...) {
            }
        }
    } depois{this};
    // With the title neither in edit mode nor changed in value, the command does nothing but the
    // cleanup above.
    if (!EmEdicao() && !valorMudou)
        return;
    // The new row refers to the title by its key and its suggested amount comes from the stored
    // value, so the title must be in the database before the form opens.
    GravaTituloCom(nullptr);
    AbreFormCusto(true);
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick(TObject *)
{
    if (!b_modifica->Enabled())
        return;
    VerificaPermissaoDistribuicao(1);
    // An edit that leaves the value alone is not saved here: the totals depend only on the stored
    // value, and the title's other changes can wait for its own save.
    if (EmInsercao() || ValorTituloMudou(MainTable))
        GravaTituloCom(nullptr);
    // Tested after the save, since saving can regenerate and reopen the rows.
    if (!Q_Custo_Titulo_Pagar->IsEmpty())
        AbreFormCusto(false);
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick(TObject *)
{
    VerificaPermissaoDistribuicao(2);
    if (Q_Custo_Titulo_Pagar->IsEmpty())
        return;
    // The wizard deletes straight from the cached query; elsewhere the cost form's base command
    // does it. Both paths reach the BeforeDelete rule of the query.
    if (Lista() && Lista()->utiliza_devolucao == 1)
        Q_Custo_Titulo_Pagar->Delete();
    else
        F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    AbreTotalCusto();
    // In approval without the right to change the distribution, the user could not act on the
    // warning, so it isn't shown.
    if (aprovacao && !altera_distribuicao)
        return;
    const auto aviso = [](const QString &quantia) {
        MessageDlg(QStringLiteral("Atenção! Faltam ") + quantia +
                       QStringLiteral(" a serem distribuídos na apuração dos custos!!!"),
                   mtWarning, mbOK);
    };
    // Deleting the only row leaves the total empty, so the whole value is reported as missing.
    // With rows of 600.00 and 400.00 on a title of 1000.00, deleting the second warns about
    // 400.00. A remainder of zero or less stays silent.
    if (Q_Total_Custo->IsEmpty())
        aviso(MainTable->FieldByName("VALOR")->AsString());
    else if (Q_Total_Custo->FieldByName("A_DISTRIBUIR")->AsCurrency() > Currency())
        aviso(Q_Total_Custo->FieldByName("A_DISTRIBUIR")->AsString());
}

// --------------------------------------------------------- the check

void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    TDataSet *T = MainTable;
    // Refuses the title when its stored rows don't satisfy the value check, but only for a nonzero
    // title whose kind makes the distribution mandatory. The tests that need no query come first.
    if (!AtivaOuDesativa || !T || !T->Active())
        return;
    const Currency valor = T->FieldByName("VALOR")->AsCurrency();
    if (valor == Currency())
        return;
    TField *especie = T->FindField(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"));
    // The kind is found by its key when the title has one, otherwise by its code. An unknown kind
    // or a null flag converts to 0 and so counts as not mandatory.
    const QVariant obrigatorio =
        especie && !especie->IsNull()
            ? Valor(Prg + QStringLiteral(" SELECT OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM KORVA_FIN.ESPECIE_TITULO"
                                         " WHERE SEQUENCIAL_ESPECIE_TITULO = :ESPECIE"),
                    {{"ESPECIE", especie->Value()}})
            : Valor(Prg + QStringLiteral(" SELECT OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM KORVA_FIN.ESPECIE_TITULO"
                                         " WHERE CODIGO_ESPECIE = :ESPECIE"),
                    {{"ESPECIE", T->FieldByName("CODIGO_ESPECIE")->Value()}});
    if (obrigatorio.toInt() != 1)
        return;
    if (aprovacao && !altera_distribuicao)
        return;
    // Summed from the table and not from the grid, so only rows already sent count. A title
    // without rows gives 0.
    const Currency soma =
        Quantia(Prg + QStringLiteral(" SELECT NVL(SUM(VALOR), 0) FROM KORVA_FIN.CUSTO_TITULO_PAGAR"
                                     " WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                {{"CHAVE", T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value()}});
    // The leading :: is required: inside this method the plain name would mean the method itself.
    // The function returns a refusal with its message, or nothing when the rows are accepted.
    if (const auto recusa = ::Verifica_Rateio(valor, {soma})) {
        // An installment run stops here: it made no title to show.
        if (F_GerarParcelasContasPagar)
            F_GerarParcelasContasPagar->v_new_sequencial = 0;
        // Must come before Recusa, which doesn't return; it leaves the title ready for correction.
        if (T->State() == dsBrowse)
            T->Edit();
        Recusa(recusa->Mensagem, mtError);
    }
}

// ------------------------------------------------------ regeneration

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    // Clears an earlier request, so each early return below leaves nothing for the next save to
    // do. It is set again only once a regeneration is known to be needed.
    m_regenerarCusto = false;
    // The value's own exit runs first.
    if (ActiveControl() == DBEdit7 && dbMultaPerc->CanFocus())
        dbMultaPerc->SetFocus();
    TDataSet *T = MainTable;
    // A title being inserted goes on even though its dataset still counts as empty.
    if (!T || !T->Active() || (T->IsEmpty() && T->State() != dsInsert))
        return;
    // Rows being saved are the user's own: nothing is regenerated under them.
    if (Q_Custo_Titulo_Pagar->UpdatesPending() || detalhe::EmEdicao(Q_Custo_Titulo_Pagar))
        return;
    TField *nota = T->FindField(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    if (!nota || nota->IsNull() || T->FieldByName("DATA_EMISSAO")->IsNull())
        return;
    // Here the start date is compared with the title's issue date, while CustoDaNotaEntrada
    // compares it with the note's entry date. The two rules can therefore answer differently for
    // the same title.
    if (!Existe(Prg + QStringLiteral(" SELECT 1 FROM KORVA.CONFIG_KORVA WHERE DATA_SISTEMA_CUSTO_NE IS NOT NULL"
                                     " AND DATA_SISTEMA_CUSTO_NE <= :EMISSAO"),
                {{"EMISSAO", T->FieldByName("DATA_EMISSAO")->Value()}}))
        return;
    const QVariant chave = T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value();
    TQuery q(QStringLiteral("Q_ValorGravado"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT T.VALOR, (SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR C"
        "  WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) AS LINHAS"
        " FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    q.ParamByName("CHAVE").SetValue(chave);
    q.Open();
    // Regenerates when the title isn't stored yet, has no rows, or has a new value. Stored at
    // 800.00 with three rows and still 800.00, it is left alone; changed to 900.00, its rows are
    // made again.
    const bool regenera = q.IsEmpty() || q.FieldByName("LINHAS")->AsInteger() == 0 ||
                          q.FieldByName("VALOR")->AsCurrency() != T->FieldByName("VALOR")->AsCurrency();
    q.Close();
    if (!regenera)
        return;
    // Only a request: CustoAposGravar carries it out, within whichever transaction saves the
    // title.
    m_regenerarCusto = true;
    // Posted but not yet sent (this runs from the title's own post too): the
    // save that sends the title writes the rows with it.
    if (T->State() == dsBrowse && T->UpdatesPending())
        return;
    // A title in edit mode is saved whole, and GravaTituloCom runs the generation as part of it.
    // Otherwise the title is already stored and the generation gets a transaction of its own.
    if (EmEdicao()) {
        GravaTituloCom(nullptr);
    } else {
        TUnitOfWork unit(T->Database());
        CustoAposGravar();
        unit.Commit();
    }
    // Reopens the rows once more after the commit, using the key taken before the save.
    AbreCusto(chave.toDouble());
}

void TF_Titulo_Pagar_Detalhe::CustoAposGravar()
{
    // Called on every title save, so without a request it must do nothing. It opens no transaction
    // itself and relies on the caller's.
    if (!m_regenerarCusto)
        return;
    // Cleared before the call, so that neither a failure nor the events fired by reopening the
    // rows can start the generation twice for one request.
    m_regenerarCusto = false;
    TDataSet *T = MainTable;
    TQuery q(QStringLiteral("Q_GeraCusto"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "CALL KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA, :SEQUENCIAL_TITULO_PAGAR,"
        " :DATA_VENCIMENTO)"));
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsUntypedText(T->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->AsString());
    q.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetAsUntypedText(T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString());
    // The due date comes from whichever field DBDateEdit3 is bound to, so rebinding that control
    // also changes what the procedure receives. A null date is passed on as null.
    TField *vencimento = T->FieldByName(DBDateEdit3->DataField());
    if (vencimento->IsNull())
        q.ParamByName("DATA_VENCIMENTO").Clear();
    else
        q.ParamByName("DATA_VENCIMENTO").SetAsDateTime(vencimento->AsDateTime());
    q.ExecSQL();
    // The procedure writes behind the query's back, so the rows must be read again before the grid
    // and the totals show them.
    AbreCusto(T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat());
}
