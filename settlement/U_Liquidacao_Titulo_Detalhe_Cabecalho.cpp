// The settlement detail's header around its edits: the cashier account and
// currency lookups, the account's balance on the day, which currency and
// rate controls show, and the panel that follows the current type row.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Adiantamento.h"

namespace {

const QString kSaldo = QStringLiteral(",0.00;-,0.00;0.00");

using liquidacao::F3;
using liquidacao::Pesquisa;

bool EmEdicao(TDataSet *DataSet)
{
    return DataSet->State() == dsEdit || DataSet->State() == dsInsert;
}

// A field of the header, which is put into edit for it.
TField *Cabecalho(TQuery *Cabecalho, const char *Campo)
{
    // Edit is called only from another state, so a header already being edited or inserted carries
    // on with its pending values.
    if (!EmEdicao(Cabecalho))
        Cabecalho->Edit();
    return Cabecalho->FieldByName(Campo);
}

} // namespace

// Creates the lookup buttons and the balance query with its labels, then hooks the type rows'
// scrolling. It dereferences Panel1, the header's edits, the balance panels, the type query and
// DBGrid2, so all of them must exist before this call.
void TF_Liquidacao_Titulo_Detalhe::LigaCabecalho()
{
    b_caixa = liquidacao::Botao(this, Panel1, "b_caixa", QStringLiteral("..."), 192, 4, 21, 21);
    b_indice = liquidacao::Botao(this, Panel1, "b_indice", QStringLiteral("..."), 162, 60, 21, 21);
    b_caixa->OnClick = [this](TObject *s) { b_caixaClick(s); };
    b_indice->OnClick = [this](TObject *s) { b_indiceClick(s); };
    // F3 receives the button pointers by value, so the buttons have to be created above. The rate
    // edit opens the currency lookup, as the currency edit does.
    DBEdit1->OnKeyDown = F3(b_caixa);
    DBEdit8->OnKeyDown = F3(b_indice);
    DBEdit9->OnKeyDown = F3(b_indice);

    // The current balance is the previous one less the day's debits plus its credits: 1000.00 with
    // 200.00 of debits and 50.00 of credits gives 850.00. NVL turns a day without SALDO_CONTA rows
    // into 0, as a null sum would make the whole result null. MAX keeps the configuration subquery
    // to a single row.
    Q_Saldo = liquidacao::Consulta("Q_Saldo", QStringLiteral(
        "SELECT /*PRG #6025*/ S.SALDO_ANTERIOR, S.VALOR_DEBITO, S.VALOR_CREDITO,\n"
        "       S.SALDO_ANTERIOR - S.VALOR_DEBITO + S.VALOR_CREDITO SALDO_ATUAL,\n"
        "       CASE WHEN (SELECT MAX(C.UTILIZA_CAIXA_FINANCEIRA) FROM KORVA.CONFIG_KORVA C) = 1\n"
        "            THEN KORVA_FIN.PKG_CAIXA_FINANCEIRA.SALDO(:conta) ELSE 0 END SALDO_CAIXA\n"
        "  FROM (SELECT KORVA_FIN.SALDO_ANTERIOR(:conta, :data) SALDO_ANTERIOR,\n"
        "               NVL((SELECT SUM(SC.VALOR_DEBITO) FROM KORVA_FIN.SALDO_CONTA SC\n"
        "                     WHERE SC.SEQUENCIAL_CONTA_CORRENTE = :conta AND SC.DATA = TRUNC(:data)), 0) VALOR_DEBITO,\n"
        "               NVL((SELECT SUM(SC.VALOR_CREDITO) FROM KORVA_FIN.SALDO_CONTA SC\n"
        "                     WHERE SC.SEQUENCIAL_CONTA_CORRENTE = :conta AND SC.DATA = TRUNC(:data)), 0) VALOR_CREDITO\n"
        "          FROM DUAL) S"));
    // The names repeat the SELECT's columns, so a column renamed there must be renamed here and in
    // the table of labels below.
    Q_Saldo->AfterOpen = [](TDataSet *d) {
        for (const char *campo : {"SALDO_ANTERIOR", "VALOR_DEBITO", "VALOR_CREDITO", "SALDO_ATUAL", "SALDO_CAIXA"})
            d->FieldByName(campo)->DisplayFormat = kSaldo;
    };
    DS_Saldo = std::make_unique<TDataSource>(QStringLiteral("DS_Saldo"));
    DS_Saldo->SetDataSet(Q_Saldo.get());

    PanelSaldo->SetBounds(0, 588, 420, 30);
    PanelCaixa->SetBounds(424, 588, 160, 30);
    PanelTroco->SetBounds(588, 588, 172, 30);
    struct TValorSaldo {
        TPanel *Painel;
        const char *Rotulo;
        const char *Caption;
        const char *Texto;
        const char *Campo;
        int Left;
    };
    // Lefts count from the owning panel and advance by 104, a width of 100 plus a gap of 4, so the
    // fourth figure ends at 416 inside the 420 of PanelSaldo.
    const TValorSaldo valores[] = {
        {PanelSaldo, "Label_Anterior", "Anterior", "DBText_SaldoAnterior", "SALDO_ANTERIOR", 4},
        {PanelSaldo, "Label_Debito", "Débito", "DBText_Debito", "VALOR_DEBITO", 108},
        {PanelSaldo, "Label_Credito", "Crédito", "DBText_Credito", "VALOR_CREDITO", 212},
        {PanelSaldo, "Label_Atual", "Atual", "DBText_SaldoAtual", "SALDO_ATUAL", 316},
        {PanelCaixa, "Label_SaldoCaixa", "Caixa ", "DBText_SaldoCaixa", "SALDO_CAIXA", 4},
    };
    for (const TValorSaldo &v : valores) {
        liquidacao::Rotulo(this, v.Painel, v.Rotulo, QString::fromUtf8(v.Caption), v.Left, 0, 100);
        auto *texto = formularios::Controle<TDBText>(this, v.Painel, v.Texto, v.Left, 14, 100, 16);
        texto->SetDataSource(DS_Saldo.get());
        texto->SetDataField(QString::fromLatin1(v.Campo));
    }

    lbExistemAdiantamento = liquidacao::Rotulo(this, GroupAdiantamento, "lbExistemAdiantamento",
                                               QStringLiteral("Existem Adiantamentos..."), 8, 6, 200);
    lbExistemAdiantamento->OnClick = [this](TObject *s) { lbExistemAdiantamentoClick(s); };

    Q_Transacao_Tipo_Baixa->BeforeScroll = [this](TDataSet *d) { Q_Transacao_Tipo_BaixaBeforeScroll(d); };
    Q_Transacao_Tipo_Baixa->AfterScroll = [this](TDataSet *d) { Q_Transacao_Tipo_BaixaAfterScroll(d); };
    // Whatever cell is clicked, the value is what the user edits.
    DBGrid2->OnCellClick = [this](TObject *, TColumn *) { DBGrid2->SetSelectedIndex(2); };
}

// Returns a fragment that starts with AND: the caller's query must already have a WHERE clause,
// name the account table CC and have its parameters bound by VinculaContaCaixa. With :por_empresa
// at 1, local company 12 and a FILIAL row pairing company 10 with branch 12, accounts of both 12
// and 10 pass. One and the same receiving type must be permitted to the user and to the account; a
// different type for each is not enough.
QString TF_Liquidacao_Titulo_Detalhe::CondicoesContaCaixa()
{
    return QStringLiteral(
        "   AND CC.ATIVA = 'S'\n"
        "   AND (:por_empresa = 0 OR CC.CODIGO_EMPRESA = :empresa OR CC.CODIGO_EMPRESA IN\n"
        "        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.TIPO_BAIXA TB\n"
        "                WHERE TB.RECEBER = 1\n"
        "                  AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(TB.CODIGO_TIPO_BAIXA) = 1\n"
        "                  AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(TB.CODIGO_TIPO_BAIXA,\n"
        "                        CC.SEQUENCIAL_CONTA_CORRENTE) = 1)");
}

// Both parameters are bound even when the company filter is off, because the SQL names them either
// way. Contexto raises if no opener was set, so the lookup needs one in every mode.
void TF_Liquidacao_Titulo_Detalhe::VinculaContaCaixa(TQuery &Q)
{
    Q.ParamByName("por_empresa").SetAsInteger(utiliza_empresa_local == 1 ? 1 : 0);
    Q.ParamByName("empresa").SetAsInteger(Contexto().EmpresaLocal());
}

void TF_Liquidacao_Titulo_Detalhe::b_caixaClick(TObject *)
{
    if (!b_caixa->Enabled())
        return;
    DBEdit1->SetFocus();
    const QVariant numero = Pesquisa(
        QStringLiteral("SELECT /*PRG #6025*/ CC.NUMERO_CONTA \"Conta\", CC.NOME \"Nome\", B.NOME \"Banco\",\n"
                       "       A.NOME \"Agência\"\n"
                       "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
                       "  JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = CC.CODIGO_BANCO\n"
                       "   AND A.CODIGO_AGENCIA = CC.CODIGO_AGENCIA\n"
                       "  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
                       " WHERE CC.NOME LIKE :WordSearch\n") +
            CondicoesContaCaixa() + QStringLiteral("\n ORDER BY CC.NOME"),
        1, true, [this](TQuery &q) { VinculaContaCaixa(q); });
    // A null result leaves the header untouched: it is not even put into edit.
    if (numero.isNull())
        return;
    Cabecalho(Q_Transacao_Liquidacao.get(), "NUMERO_CONTA")->SetAsString(numero.toString().trimmed());
    // Writing the field from code does not leave the edit, so the exit handler is called directly
    // to bring in the chosen account's data.
    DBEdit1Exit(DBEdit1);
}

void TF_Liquidacao_Titulo_Detalhe::b_indiceClick(TObject *)
{
    if (!b_indice->Enabled())
        return;
    DBEdit8->SetFocus();
    // In international mode every currency is offered; otherwise just the national and the two
    // foreign ones from the configuration. A configured currency that is null matches no row.
    const QVariant codigo = Pesquisa(
        QStringLiteral("SELECT /*PRG #6025*/ I.DESCRICAO \"Descricao\", I.CODIGO_INDICE \"Código\"\n"
                       "  FROM KORVA_FIN.INDICE I\n"
                       " WHERE I.DESCRICAO LIKE :WordSearch\n"
                       "   AND (:internacional = 1 OR I.CODIGO_INDICE IN\n"
                       "        (SELECT C.MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA C\n"
                       "          UNION SELECT C.MOEDA_ESTRANGEIRA1 FROM KORVA.CONFIG_KORVA C\n"
                       "          UNION SELECT C.MOEDA_ESTRANGEIRA2 FROM KORVA.CONFIG_KORVA C))\n"
                       " ORDER BY I.DESCRICAO"),
        2, true, [this](TQuery &q) { q.ParamByName("internacional").SetAsInteger(v_conta_moeda_internacional); });
    if (codigo.isNull())
        return;
    // The new code goes into the header first, because the exit that follows works from the header
    // to store it and convert the titles.
    Cabecalho(Q_Transacao_Liquidacao.get(), "CODIGO_INDICE")->SetAsInteger(codigo.toInt());
    DBEdit8Exit(DBEdit8);
}

void TF_Liquidacao_Titulo_Detalhe::AtualizaSaldo()
{
    if (utiliza_caixa_financeira != 1)
        return;
    // A consultation or cancellation looks at today; an entry at the list's date.
    const TDateTime data =
        v_consultando || vCancelamento ? DataHoraServidor().DateOnly() : Contexto().DataBase().DateOnly();
    Q_Saldo->Close();
    // The parameters change while the query is closed, so the Open below reads the balance for
    // this account and day.
    Q_Saldo->ParamByName("conta").SetAsInteger(
        Q_Transacao_Liquidacao->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsInteger());
    Q_Saldo->ParamByName("data").SetAsDateTime(data);
    // The panel is drawn once the figures have their format.
    struct Controles {
        TQuery *q;
        // The destructor enables the controls again on every way out, also when Open raises. On
        // success that happens after AfterOpen has set the formats.
        ~Controles() { q->EnableControls(); }
    } controles{Q_Saldo.get()};
    Q_Saldo->DisableControls();
    Q_Saldo->Open();
}

// Works in two passes: the first decides the visibility of the currency and rate controls for both
// modes, the second, in international mode only, decides the rate controls again and may write a
// proposed rate into the header.
void TF_Liquidacao_Titulo_Detalhe::AplicaControlesMoeda()
{
    TQuery *titulos = Q_Transacao_Titulo_Receber.get();
    const bool comTitulos = titulos->Active() && !titulos->IsEmpty();
    // Without an open, filled title list both values are 0, which the rules below receive in place
    // of a title's own; with one, the current title row supplies them.
    const int cifras = comTitulos ? titulos->FieldByName("CIFRAS_SELECIONADAS")->AsInteger() : 0;
    const int moedaTitulos = comTitulos ? titulos->FieldByName("CODIGO_INDICE")->AsInteger() : 0;
    TQuery *h = Q_Transacao_Liquidacao.get();
    const int moedaCabecalho = h->FieldByName("CODIGO_INDICE")->AsInteger();

    // The edits' present visibility is an input to the decision, so it has to be read before the
    // SetVisible calls below change it.
    const moedaliquidacao::TControlesMoeda controles = moedaliquidacao::ControlesMoeda(
        m_moedas, v_conta_moeda_internacional, cifras, moedaCabecalho, {DBEdit8->Visible(), DBEdit9->Visible()});
    for (TControl *c : std::initializer_list<TControl *>{Label_Moeda, DBEdit8, DBText_DescricaoIndice, b_indice})
        c->SetVisible(controles.Moeda);
    Label_Cambio->SetVisible(controles.Cambio);
    DBEdit9->SetVisible(controles.Cambio);

    // Each run hides the advance strip, and lbExistemAdiantamentoClick does nothing until it is
    // shown again.
    GroupAdiantamento->SetVisible(false);

    if (v_conta_moeda_internacional != 1)
        return;
    const moedaliquidacao::TTaxaProposta proposta =
        moedaliquidacao::TaxaProposta(m_moedas, moedaCabecalho, moedaTitulos, cifras);
    Label_Cambio->SetVisible(proposta.CambioVisivel);
    DBEdit9->SetVisible(proposta.CambioVisivel);
    // A cancellation has no list to take a rate from: its rate stays.
    Currency taxa = Currency::FromInt(1);
    if (proposta.TaxaAbridor) {
        // Returning here leaves TC_VALOR as it is instead of falling back to 1. The cancellation
        // test comes first so that the opener is not asked for a list rate in that mode.
        if (vCancelamento || Contexto().TaxaCambioLista().isEmpty())
            return;
        taxa = Currency::FromString(Contexto().TaxaCambioLista());
    }
    TField *valor = h->FieldByName("TC_VALOR");
    // An equal rate is not written, so the header does not enter edit for nothing. A header at
    // 5.10 with a list rate of 5.25 becomes 5.25; a null rate is filled with whatever is proposed.
    if (!valor->IsNull() && valor->AsCurrency() == taxa)
        return;
    if (!EmEdicao(h))
        h->Edit();
    valor->SetAsCurrency(taxa);
}

// The grid's colour is the stored state: white means editable. Recolouring DBGrid3 or DBGrid4
// elsewhere would change this answer. A panel other than the cheque one is taken as the conversion
// panel.
bool TF_Liquidacao_Titulo_Detalhe::DocumentosEditaveis(TPanel *Painel) const
{
    const TDBGrid *grade = Painel == Panel_Recebimento_Cheque ? DBGrid3 : DBGrid4;
    return grade->Color() == clWhite;
}

void TF_Liquidacao_Titulo_Detalhe::AparenciaDocumentos(TPanel *Painel, bool Editavel)
{
    // The documents are added and removed by the panel's own actions; the
    // grid itself is never typed into.
    TDBGrid *grade = Painel == Panel_Recebimento_Cheque ? DBGrid3 : DBGrid4;
    grade->SetColor(Editavel ? clWhite : clMenu);
    // The lines' actions follow the look; the promissory note is printed
    // only from the read-only look (consultation).
    const bool cheque = Painel == Panel_Recebimento_Cheque;
    // The button pointers start out null, hence the test: the look can be applied before the
    // buttons exist.
    for (TButton *b : {cheque ? b_novo_cheque : b_novo_conversao, cheque ? b_modifica_cheque : b_modifica_conversao,
                       cheque ? b_exclui_cheque : b_exclui_conversao})
        if (b)
            b->SetEnabled(Editavel);
    if (!cheque && B_Imprime)
        B_Imprime->SetEnabled(!Editavel);
}

void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Tipo_BaixaBeforeScroll(TDataSet *DataSet)
{
    RecebimentoAntesRolagem(DataSet);
}

// Shows the panel matching the arrived row's kind and reloads its documents: 'C' uses the cheque
// panel, 'V' and 'P' share the conversion panel. Any other kind, or an empty list, hides both and
// leaves the document queries as they were.
void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Tipo_BaixaAfterScroll(TDataSet *DataSet)
{
    RecebimentoAposRolagem(DataSet);
    const bool vazio = !DataSet->Active() || DataSet->IsEmpty();
    const QString tipo = vazio ? QString() : DataSet->FieldByName("TIPO")->AsString();
    const bool cheque = tipo == QLatin1String("C");
    const bool conversao = tipo == QLatin1String("V") || tipo == QLatin1String("P");
    Panel_Recebimento_Cheque->SetVisible(cheque);
    Panel_Recebimento_Conversao->SetVisible(conversao);
    if (!cheque && !conversao)
        return;

    TPanel *painel = cheque ? Panel_Recebimento_Cheque : Panel_Recebimento_Conversao;
    TQuery *documentos = cheque ? Q_Transacao_Recebimento_Cheque.get() : Q_Transacao_Recebimento_Conversao.get();
    const TField *id = DataSet->FieldByName("ID_TRANSACAO_TIPO_BAIXA");
    if (!documentos->Prepared())
        documentos->Prepare();
    documentos->Close();
    // A row that has no key yet searches with 0 instead of a null parameter.
    documentos->ParamByName("id_transacao_tipo_baixa").SetAsFloat(id->IsNull() ? 0 : id->AsFloat());
    documentos->Open();
    // The read-only look is set first, so a consultation can simply return and every path leaves
    // the buttons in a definite state.
    AparenciaDocumentos(painel, false);
    if (v_consultando)
        return;
    const TField *valor = DataSet->FieldByName("VALOR");
    const bool semValor = valor->IsNull() || valor->AsCurrency() == Currency();
    // Only a row with neither documents nor an amount stays read-only. A value of 300.00 without
    // documents opens the panel for its first line, and existing documents keep it editable even
    // at value 0.
    if (!(documentos->IsEmpty() && semValor))
        AparenciaDocumentos(painel, true);
}

void TF_Liquidacao_Titulo_Detalhe::lbExistemAdiantamentoClick(TObject *)
{
    // This only shows the global list form, which must already have been created; its query is
    // neither bound nor opened here.
    if (GroupAdiantamento->Visible())
        F_Liquidacao_Titulo_Detalhe_Adiantamento->ShowModal();
}
