// The settlement detail's type rows: each posted row is stored at once by
// the server, in one unit of work, and the type total follows it.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Dialogs.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/MoedaLiquidacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Adiantamento.h"

namespace {

// Each query built locally in these methods and both units of work open on this database name, so
// a statement run inside a unit belongs to the same database as the unit.
const QString kBase = QStringLiteral("Data_Base");

const QString kMoedaDiferente = QStringLiteral(
    "Atenção! A moeda do cancelamento deve ser igual a moeda do(s) título(s) selecionado(s)!");

// Kinds N, V and P are the ones whose amount depends on the settlement's currency; a row of
// another kind, such as C, never starts the currency check.
bool KindComMoeda(const QString &Tipo)
{
    return Tipo == QLatin1String("N") || Tipo == QLatin1String("V") || Tipo == QLatin1String("P");
}

} // namespace

// Creates the two helper queries and hooks the form's events to the handlers below. A type row is
// stored by its BeforePost, and only then does AfterPost look for advances, so that search already
// sees the new row. This has to run before AplicaMoedaTiposBaixa, which builds its text from the
// copy of the SQL taken here.
void TF_Liquidacao_Titulo_Detalhe::LigaTiposBaixa()
{
    Q_Gera_Transacao_Tipo_Baixa = liquidacao::Consulta("Q_Gera_Transacao_Tipo_Baixa", QStringLiteral(
        "CALL /*PRG #6025*/ KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.GERA_TRANSACAO_TIPO_BAIXA(\n"
        "  :id_transacao_tipo_baixa, :id_transacao_liquidacao, :codigo_tipo_baixa, :valor, :valor_troco_cheque,\n"
        "  :numero_comprovante_retencao, :data_pagamento, :numero_fatura)"));
    // Returns the titles of the settlement whose currency differs from the header's; an empty
    // result means they agree. IS DISTINCT FROM also counts a currency missing on just one side as
    // a difference, which a plain <> would pass over.
    Q_VerificaIndice = liquidacao::Consulta("Q_VerificaIndice", QStringLiteral(
        "SELECT /*PRG #6025*/ TR.SEQUENCIAL_TITULO_RECEBER\n"
        "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TTR\n"
        "  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = TTR.SEQUENCIAL_TITULO_RECEBER\n"
        "  JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO TL ON TL.ID_TRANSACAO_LIQUIDACAO = TTR.ID_TRANSACAO_LIQUIDACAO\n"
        " WHERE TTR.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
        "   AND TR.CODIGO_INDICE IS DISTINCT FROM TL.CODIGO_INDICE"));
    m_sqlTiposBaixa = Q_Transacao_Tipo_Baixa->SQL().Text();
    Q_Transacao_Tipo_Baixa->BeforePost = [this](TDataSet *d) { Q_Transacao_Tipo_BaixaBeforePost(d); };
    Q_Transacao_Tipo_Baixa->AfterPost = [this](TDataSet *) { VerificaAdiantamento(); };
    Q_Transacao_Titulo_Receber->BeforePost = [this](TDataSet *d) { Q_Transacao_Titulo_ReceberBeforePost(d); };
    AdrockDBDateTimeEdit3->OnEnter = [this](TObject *s) { AdrockDBDateTimeEdit3Enter(s); };
    AdrockDBDateTimeEdit3->OnExit = [this](TObject *s) { AdrockDBDateTimeEdit3Exit(s); };
    DBEdit1->OnExit = [this](TObject *s) { DBEdit1Exit(s); };
    DBEdit8->OnExit = [this](TObject *s) { DBEdit8Exit(s); };
    DBEdit9->OnExit = [this](TObject *s) { DBEdit9Exit(s); };
    // The settlement's currency may change only while no type holds an amount.
    auto totalAberto = Q_Total_Transacao_Tipo_Baixa->AfterOpen;
    // The handler that was there before is copied into the closure and runs first, so this adds to
    // its work instead of replacing it. Running this method twice would chain HabilitaMoeda twice.
    Q_Total_Transacao_Tipo_Baixa->AfterOpen = [this, totalAberto](TDataSet *d) {
        if (totalAberto)
            totalAberto(d);
        HabilitaMoeda();
    };
    // Leaving the grid stores a row under edit, which sends it through the BeforePost below. A row
    // still in insert state is not posted here.
    DBGrid2->OnExit = [this](TObject *) {
        if (Q_Transacao_Tipo_Baixa->State() == dsEdit)
            Q_Transacao_Tipo_Baixa->Post();
        HabilitaMoeda();
    };
    DBGrid2->OnKeyDown = [this](TObject *s, TKey &k, TShiftState e) { DBGrid2KeyDown(s, k, e); };
}

// Loads the configured currencies into m_moedas, sets the international mode that DBEdit8Exit and
// DBEdit9Exit test, and fits the type list's filter to the titles' currency. It does not open the
// type query; it only prepares its text.
void TF_Liquidacao_Titulo_Detalhe::AplicaMoedaTiposBaixa()
{
    TQuery config(QStringLiteral("Q_Config"), kBase);
    config.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ MOEDA_ESTRANGEIRA1, MOEDA_ESTRANGEIRA2, MOEDA_NACIONAL, CONTA_MOEDA_INTERNACIONAL\n"
        "  FROM KORVA.CONFIG_KORVA"));
    config.Open();
    moedaliquidacao::TConfigMoeda moedas;
    moedas.MoedaNacional = config.FieldByName("MOEDA_NACIONAL")->AsInteger();
    moedas.Estrangeira1 = config.FieldByName("MOEDA_ESTRANGEIRA1")->AsInteger();
    moedas.Estrangeira2 = config.FieldByName("MOEDA_ESTRANGEIRA2")->AsInteger();
    moedas.ContaMoedaInternacional = config.FieldByName("CONTA_MOEDA_INTERNACIONAL")->AsInteger();
    m_moedas = moedas;

    TQuery *titulos = Q_Transacao_Titulo_Receber.get();
    // The currency is read from the last title and stays 0 when the title query is closed or
    // empty. Last also moves the title cursor, which is left on that row.
    int moedaTitulos = 0;
    if (titulos->Active() && !titulos->IsEmpty()) {
        titulos->Last();
        moedaTitulos = titulos->FieldByName("CODIGO_INDICE")->AsInteger();
    }
    v_conta_moeda_internacional = moedaliquidacao::ModoMoedaInternacional(moedas, moedaTitulos);
    // The filter is one of two fixed texts, never anything typed.
    QString sql = m_sqlTiposBaixa;
    sql.replace(QStringLiteral("/*FILTRO*/"), moedaliquidacao::FiltroTiposBaixa(moedas, moedaTitulos));
    // The text is assigned only when the filter really changed, so a repeated call with the same
    // currencies leaves the query alone.
    if (Q_Transacao_Tipo_Baixa->SQL().Text() != sql)
        Q_Transacao_Tipo_Baixa->SQL().SetText(sql);
}

// Locks or frees the currency field and its button together, by the total of the type rows. With a
// total of 150.00 both are disabled; once the rows are brought back to 0 both are enabled again.
// While the total query is closed they keep their present state.
void TF_Liquidacao_Titulo_Detalhe::HabilitaMoeda()
{
    TQuery *total = Q_Total_Transacao_Tipo_Baixa.get();
    if (!total->Active())
        return;
    const bool livre = total->FieldByName("TOTAL")->AsCurrency() <= Currency();
    DBEdit8->SetEnabled(livre);
    b_indice->SetEnabled(livre);
}

// Tells whether the current type row needs its currency compared with the titles'. It takes an
// open, non-empty list, a kind with currency, an amount above zero and a header with
// MOEDA_ESTRANGEIRA1 filled. A row of kind N with 100.00 asks for the check under such a header;
// the same amount on kind C, or kind N with 0, does not.
bool TF_Liquidacao_Titulo_Detalhe::PedeVerificacaoMoeda()
{
    TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    if (!tipos->Active() || tipos->IsEmpty())
        return false;
    const TField *valor = tipos->FieldByName("VALOR");
    return KindComMoeda(tipos->FieldByName("TIPO")->AsString()) && !valor->IsNull() &&
           valor->AsCurrency() > Currency() &&
           !Q_Transacao_Liquidacao->FieldByName("MOEDA_ESTRANGEIRA1")->IsNull();
}

// Returns true when no title differs from the header's currency. Otherwise it warns, zeroes the
// row's amount, tries to bring the user to the currency field and returns false. The zero also
// matters to the callers: PedeVerificacaoMoeda then answers false, so the same warning is not
// repeated at the next key or post.
bool TF_Liquidacao_Titulo_Detalhe::VerificaMoedaTipo()
{
    Q_VerificaIndice->Close();
    Q_VerificaIndice->ParamByName("id_transacao_liquidacao")
        .SetAsFloat(Q_Transacao_Liquidacao->FieldByName("ID_TRANSACAO_LIQUIDACAO")->AsFloat());
    Q_VerificaIndice->Open();
    const bool diferente = !Q_VerificaIndice->IsEmpty();
    Q_VerificaIndice->Close();
    if (!diferente)
        return true;
    MessageDlg(kMoedaDiferente, mtError, mbOK);
    TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    // From BeforePost the row is already under edit or insert, but from a key press it may only be
    // browsed, and then it must enter edit before VALOR can be written.
    if (tipos->State() != dsEdit && tipos->State() != dsInsert)
        tipos->Edit();
    tipos->FieldByName("VALOR")->SetAsCurrency(Currency());
    // HabilitaMoeda disables this field while the total is above zero, and a disabled control
    // cannot take the focus.
    if (DBEdit8->Enabled())
        DBEdit8->SetFocus();
    return false;
}

void TF_Liquidacao_Titulo_Detalhe::DBGrid2KeyDown(TObject *, TKey &Key, TShiftState Shift)
{
    // Zeroing the key swallows Ctrl+Delete before the grid can delete the row itself. A stored row
    // is removed by posting it with a zero amount, which is the path that also tells the server.
    if (Key == VK_DELETE && (Shift & ssCtrl) != 0)
        Key = 0;
    if (PedeVerificacaoMoeda())
        VerificaMoedaTipo();
}

// Stores the row on the server before the dataset accepts the post. Two facts decide everything:
// whether the row already has a key and whether its amount is zero. No key with 250.00 is a new
// row and takes a key; a key with 250.00 is a change; a key with zero or null is a removal; no key
// with zero is sent with key 0 and gets none.
void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Tipo_BaixaBeforePost(TDataSet *DataSet)
{
    // Abort stops the post before anything reaches the server, leaving the row under edit with the
    // zero amount that VerificaMoedaTipo wrote.
    if (PedeVerificacaoMoeda() && !VerificaMoedaTipo())
        Abort();

    TField *id = DataSet->FieldByName("ID_TRANSACAO_TIPO_BAIXA");
    TField *valor = DataSet->FieldByName("VALOR");
    // A key of 0 means the same as null, because a removed row has its key set to 0 further down
    // while it stays in the list.
    const bool guardado = !id->IsNull() && id->AsFloat() != 0;
    const bool zero = valor->IsNull() || valor->AsCurrency() == Currency();

    // The key is taken inside the unit, so a failed store leaves the row as
    // the user left it.
    double chave = guardado ? id->AsFloat() : 0;
    {
        TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
        // The sequence is used only for a new row with an amount, so rows posted empty do not
        // spend numbers.
        if (!guardado && !zero)
            chave = ProximoSequencial(QStringLiteral("korva_fin.sq_transacao_tipo_baixa"));
        TQuery *gera = Q_Gera_Transacao_Tipo_Baixa.get();
        // The query is a member and is reused for each post, so it is prepared just the first time
        // and only its parameters change afterwards. All eight are therefore set again on every
        // call, or a value from the previous row would remain.
        if (!gera->Prepared())
            gera->Prepare();
        gera->ParamByName("id_transacao_tipo_baixa").SetAsFloat(chave);
        gera->ParamByName("id_transacao_liquidacao")
            .SetAsFloat(Q_Transacao_Liquidacao->FieldByName("ID_TRANSACAO_LIQUIDACAO")->AsFloat());
        gera->ParamByName("codigo_tipo_baixa").SetAsInteger(DataSet->FieldByName("CODIGO_TIPO_BAIXA")->AsInteger());
        gera->ParamByName("valor").SetAsCurrency(zero ? Currency() : valor->AsCurrency());
        const TField *troco = DataSet->FieldByName("VALOR_TROCO_CHEQUE");
        gera->ParamByName("valor_troco_cheque").SetAsCurrency(troco->IsNull() ? Currency() : troco->AsCurrency());
        gera->ParamByName("numero_comprovante_retencao")
            .SetAsString(DataSet->FieldByName("NUMERO_COMPROVANTE_RETENCAO")->AsString());
        const TField *pagamento = DataSet->FieldByName("DATA_PAGAMENTO");
        // A zero date counts as no date and is sent as null. The type is given after Clear so that
        // the null still goes to the procedure as a date.
        if (pagamento->IsNull() || pagamento->AsDateTime().IsZero()) {
            gera->ParamByName("data_pagamento").Clear();
            gera->ParamByName("data_pagamento").SetDataType(ftDateTime);
        } else {
            gera->ParamByName("data_pagamento").SetAsDateTime(pagamento->AsDateTime());
        }
        gera->ParamByName("numero_fatura").SetAsString(DataSet->FieldByName("NUMERO_FATURA")->AsString());
        gera->ExecSQL();
        unidade.Commit();
    }

    // Reached only after the commit. Say the sequence gave 501: the row now holds 501, so its next
    // post is treated as a change. A removed row goes back to 0, so typing an amount there again
    // creates a new row with a new key.
    if (!guardado && !zero)
        id->SetAsFloat(chave);
    else if (guardado && zero)
        id->SetAsFloat(0);
    AtualizaTotalTiposBaixa();
    // The two flags stand for a row just created and a row changed. A removed row, or one posted
    // empty without a key, passes false for both.
    RecebimentoTipoPostado(DataSet, !guardado && !zero, guardado && !zero);

    // A new row of a kind with documents opens its panel for them; a removed
    // one shows its panel again, now empty.
    const QString tipo = DataSet->FieldByName("TIPO")->AsString();
    // Only a row that has just been created opens a panel, cheques for C and conversion for V and
    // P. Changing the amount of a stored row leaves the panels as they are.
    if (!guardado && !zero) {
        if (tipo == QLatin1String("C"))
            AparenciaDocumentos(Panel_Recebimento_Cheque, true);
        else if (tipo == QLatin1String("V") || tipo == QLatin1String("P"))
            AparenciaDocumentos(Panel_Recebimento_Conversao, true);
    } else if (guardado && zero) {
        // The cursor stays on the same row after a removal, so no scroll event would come by
        // itself; both handlers are called by hand, in the order a real scroll would run them.
        Q_Transacao_Tipo_BaixaBeforeScroll(DataSet);
        Q_Transacao_Tipo_BaixaAfterScroll(DataSet);
    }
}

// Decides whether the group of advances is shown, in two steps: some stored type must have the
// warning flag, and the advance query must then return rows. If the first step finds nothing the
// group is hidden and the advance query is not touched.
void TF_Liquidacao_Titulo_Detalhe::VerificaAdiantamento()
{
    // Only a type that warns of advances, stored on this transaction, makes
    // the advance list look for them.
    TQuery alerta(QStringLiteral("Q_Alerta_Adiantamento"), kBase);
    alerta.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ 1\n"
        "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
        "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
        " WHERE TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
        "   AND TB.EXIBIR_ALERTA_ADIANTAMENTO = 1"));
    alerta.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    alerta.Open();
    if (alerta.IsEmpty()) {
        GroupAdiantamento->SetVisible(false);
        return;
    }
    TQuery *adiantamentos = F_Liquidacao_Titulo_Detalhe_Adiantamento->Q_Adiantamento.get();
    // The query belongs to the advance form and may still hold an earlier result, so it is closed
    // before it gets its parameter and is read afresh.
    adiantamentos->Close();
    adiantamentos->ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    adiantamentos->Open();
    GroupAdiantamento->SetVisible(!adiantamentos->IsEmpty());
}

namespace {

// One of the four value lines of a title: its typed account, the key the
// account is stored under, its amount and the texts of its refusals.
struct TLinhaConta {
    const char *Conta;
    const char *Chave;
    const char *Valor;
    // Holds accented UTF-8 text, so the messages read it with fromUtf8; the other names are plain
    // ASCII field names.
    const char *Nome;
    // Chooses between the two wordings of the last-level refusal, which names the group of the
    // line but not its number.
    bool Acrescimo;
};

// Each pass of the title's BeforePost goes through the lines in this order, so when several are
// wrong the user is told of the first one here.
const TLinhaConta kLinhas[] = {
    {"CONTA_CA1", "CONTA_ACRESCIMO1", "ACRESCIMO1", "Acréscimo 1", true},
    {"CONTA_CA2", "CONTA_ACRESCIMO2", "ACRESCIMO2", "Acréscimo 2", true},
    {"CONTA_CD1", "CONTA_DESCONTO1", "DESCONTO1", "Desconto 1", false},
    {"CONTA_CD2", "CONTA_DESCONTO2", "DESCONTO2", "Desconto 2", false},
};

// The company or one of its branches, on the parameter :empresa.
const char *kDaEmpresa = "(C.CODIGO_EMPRESA = :empresa OR C.CODIGO_EMPRESA IN "
                         "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))";

// An account field counts as filled unless it is null, empty or exactly "0". The comparison is on
// text, so "00" counts as typed and is looked up.
bool Digitada(const TField *Conta)
{
    return !Conta->IsNull() && Conta->AsString() != QLatin1String("0") && !Conta->AsString().isEmpty();
}

// Reads a null amount as zero, so that sums and comparisons need no null test of their own.
Currency Valor(const TField *Campo)
{
    return Campo->IsNull() ? Currency() : Campo->AsCurrency();
}

// The account of that number among the company's and its branches', with
// the extra condition given; its key, or an empty variant.
QVariant ContaDaEmpresa(const QString &Conta, int Empresa, const char *Condicao)
{
    TQuery q(QStringLiteral("Q_Conta_Titulo"), kBase);
    // Condicao is joined to the text as it stands, so it must be fixed SQL that is empty or begins
    // with AND; the typed account number goes through :conta. When several accounts match, ORDER
    // BY 1 makes the lowest key the one returned.
    q.SQL().SetText(QStringLiteral("SELECT /*PRG #6025*/ C.CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL C\n"
                                   " WHERE C.CONTA = :conta AND %1%2\n ORDER BY 1")
                        .arg(QString::fromLatin1(kDaEmpresa), QString::fromLatin1(Condicao)));
    q.ParamByName("conta").SetAsUntypedText(Conta);
    q.ParamByName("empresa").SetAsInteger(Empresa);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

const char *kUltimoNivel = " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0";

// Does not return to its caller: Abort raises an exception that ends the post. The checks that
// call it therefore need no return, and the code after them runs only when they passed.
void Recusa(const QString &Mensagem)
{
    MessageDlg(Mensagem, mtError, mbOK);
    Abort();
}

} // namespace

// Active here also requires that the account has no child accounts. An unknown number, an inactive
// account and a parent account all give false.
bool ContaContabilAtiva(const QString &Conta)
{
    return ContaDaEmpresa(Conta, EmpresaAtual().toInt(),
                          " AND C.ATIVO = 1 AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0")
        .isValid();
}

// Completes and checks a title row before it is posted. First come the account keys and the two
// sums, then the accounts missing for an amount, the limit on the gross value and last the level
// of each account. The first failure stops the post, while the fields filled up to then keep their
// new values in the row under edit.
void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Titulo_ReceberBeforePost(TDataSet *DataSet)
{
    const int empresa = Contexto().EmpresaLocal();

    for (const TLinhaConta &l : kLinhas) {
        const TField *conta = DataSet->FieldByName(l.Conta);
        TField *chave = DataSet->FieldByName(l.Chave);
        // An emptied account must also lose its stored key, or the row would keep pointing to the
        // account that was erased.
        if (!Digitada(conta)) {
            chave->Clear();
            continue;
        }
        const QVariant achada = ContaDaEmpresa(conta->AsString(), empresa, "");
        if (!ContaContabilAtiva(conta->AsString()))
            Recusa(QStringLiteral("ATENÇÃO: Conta %1 não está ativa. Por Favor, selecione outra.")
                       .arg(QString::fromUtf8(l.Nome)));
        if (achada.isValid())
            chave->SetValue(achada);
        else
            chave->Clear();
    }

    // The sums are rebuilt from their parts at each post, so they cannot drift from them: 10.00 in
    // ACRESCIMO1 and 2.50 in ACRESCIMO2 give ACRESCIMOS 12.50, and a null part counts as zero.
    DataSet->FieldByName("ACRESCIMOS")
        ->SetAsCurrency(Valor(DataSet->FieldByName("ACRESCIMO1")) + Valor(DataSet->FieldByName("ACRESCIMO2")));
    DataSet->FieldByName("DESCONTOS")
        ->SetAsCurrency(Valor(DataSet->FieldByName("DESCONTO1")) + Valor(DataSet->FieldByName("DESCONTO2")));

    // An amount needs an account, but an account without an amount is accepted. DESCONTO1 of 5.00
    // with "0" in CONTA_CD1 is refused as "Falta Conta Desconto 1 !".
    for (const TLinhaConta &l : kLinhas)
        if (Valor(DataSet->FieldByName(l.Valor)) > Currency() && !Digitada(DataSet->FieldByName(l.Conta)))
            Recusa(QStringLiteral("Falta Conta %1 !").arg(QString::fromUtf8(l.Nome)));

    // The gross value may not grow beyond the one stored; a row added while
    // the form is open has none stored yet and is not held to it.
    TQuery lido(QStringLiteral("Q_Bruto_Lido"), kBase);
    // Company and country are left joins, so a title without them still brings its stored gross
    // value and is still checked. The country goes along because BrutoDentroDoTeto takes it into
    // account for the limit.
    lido.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ TTR.VALOR_BRUTO, P.CODIGO_PAIS\n"
        "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TTR\n"
        "  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = TTR.SEQUENCIAL_TITULO_RECEBER\n"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORVA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS\n"
        " WHERE TTR.ID_TRANSACAO_TITULO_RECEBER = :id"));
    lido.ParamByName("id").SetAsFloat(DataSet->FieldByName("ID_TRANSACAO_TITULO_RECEBER")->AsFloat());
    lido.Open();
    if (!lido.IsEmpty() && !lido.FieldByName("VALOR_BRUTO")->IsNull() &&
        !moedaliquidacao::BrutoDentroDoTeto(lido.FieldByName("CODIGO_PAIS")->AsString(),
                                            lido.FieldByName("VALOR_BRUTO")->AsCurrency(),
                                            Valor(DataSet->FieldByName("VALOR_BRUTO"))))
        Recusa(QStringLiteral("Total de Valor Bruto maior que Valor do Título!"));

    for (const TLinhaConta &l : kLinhas) {
        const TField *conta = DataSet->FieldByName(l.Conta);
        if (Digitada(conta) && !ContaDaEmpresa(conta->AsString(), empresa, kUltimoNivel).isValid())
            Recusa(l.Acrescimo ? QStringLiteral("Conta Acréscimo não é de último nível !")
                               : QStringLiteral("Conta Desconto não é de último nível !"));
    }
}

// Keeps the date as it was on entering the field. VerificaDataBaixa uses it both to see whether
// anything changed and to put the old date back, so it has to be taken before the user types.
void TF_Liquidacao_Titulo_Detalhe::AdrockDBDateTimeEdit3Enter(TObject *)
{
    v_data_baixa_anterior = Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA")->Value();
}

void TF_Liquidacao_Titulo_Detalhe::AdrockDBDateTimeEdit3Exit(TObject *)
{
    VerificaDataBaixa();
}

// Returns true when the date is unchanged or no document of the settlement conflicts with it.
// Otherwise it warns, restores the old date and returns false.
bool TF_Liquidacao_Titulo_Detalhe::VerificaDataBaixa()
{
    TField *data = Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA");
    if (data->Value() == v_data_baixa_anterior)
        return true;
    TQuery documentos(QStringLiteral("Q_Documentos_Data"), kBase);
    // The comparison is by day: a document issued at 14:00 on the chosen day does not conflict,
    // one issued the day before does. With an empty date any document at all is a conflict.
    documentos.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ 1\n"
        "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO R\n"
        "  JOIN KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_TIPO_BAIXA = R.ID_TRANSACAO_TIPO_BAIXA\n"
        " WHERE TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
        "   AND (:data IS NULL OR TRUNC(R.DATA_EMISSAO) <> TRUNC(:data))"));
    documentos.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    if (data->IsNull()) {
        // The null is given a date type because the SQL uses :data both in IS NULL and inside
        // TRUNC.
        documentos.ParamByName("data").Clear();
        documentos.ParamByName("data").SetDataType(ftDateTime);
    } else {
        documentos.ParamByName("data").SetAsDateTime(data->AsDateTime());
    }
    documentos.Open();
    if (documentos.IsEmpty())
        return true;
    MessageDlg(QStringLiteral(
                   "ATENÇÃO: A \"Data Baixa\" não pode ser alterada pois já existe(m) cheque(s) ou titulo(s) de "
                   "conversão lançado(s) no(s) tipo(s) de baixa do tipo \"Cheque\" ou \"Conversão\".\rPara "
                   "realizar esta operação será necessário excluir o(s) cheque(s)/titulo(s)!"),
               mtError, mbOK);
    // The field can be left while the header is only being browsed, and the old date can be
    // written back only under edit or insert.
    if (Q_Transacao_Liquidacao->State() != dsEdit && Q_Transacao_Liquidacao->State() != dsInsert)
        Q_Transacao_Liquidacao->Edit();
    data->SetValue(v_data_baixa_anterior);
    if (AdrockDBDateTimeEdit3->Enabled())
        AdrockDBDateTimeEdit3->SetFocus();
    return false;
}

// Looks up the typed cash account and fills the header with its key and descriptions, or empties
// them when it is not found. Nothing is done while the account cannot be edited.
void TF_Liquidacao_Titulo_Detalhe::DBEdit1Exit(TObject *)
{
    if (!b_caixa->Enabled() || DBEdit1->ReadOnly() || !DBEdit1->Enabled())
        return;
    TQuery conta(QStringLiteral("Q_Conta_Caixa"), kBase);
    conta.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME NOME_CONTA,\n"
        "       A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA, B.CODIGO_BANCO || ' - ' || B.NOME BANCO\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
        "  JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = CC.CODIGO_BANCO AND A.CODIGO_AGENCIA = CC.CODIGO_AGENCIA\n"
        "  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
        " WHERE CC.NUMERO_CONTA = :numero_conta\n") + CondicoesContaCaixa());
    conta.ParamByName("numero_conta").SetAsString(Q_Transacao_Liquidacao->FieldByName("NUMERO_CONTA")->AsString());
    // The conditions added to the text and this call go together: the query is handed over for
    // binding after its SQL is complete and before it opens.
    VinculaContaCaixa(conta);
    conta.Open();
    if (Q_Transacao_Liquidacao->State() != dsEdit && Q_Transacao_Liquidacao->State() != dsInsert)
        Q_Transacao_Liquidacao->Edit();
    if (!conta.IsEmpty()) {
        // The same names serve the query and the header, so the aliases NOME_CONTA, AGENCIA and
        // BANCO in the SELECT must stay equal to the header's field names.
        for (const char *campo : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA", "AGENCIA", "BANCO"})
            Q_Transacao_Liquidacao->FieldByName(campo)->SetValue(conta.FieldByName(campo)->Value());
        AtualizaSaldo();
        return;
    }
    // Key 0 stands for no account, and the descriptions are cleared so that those of the previous
    // account do not stay beside a wrong number. The user is warned and sent back only when
    // utiliza_caixa_financeira is 1; otherwise the account is simply left blank.
    Q_Transacao_Liquidacao->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(0);
    for (const char *campo : {"NOME_CONTA", "AGENCIA", "BANCO"})
        Q_Transacao_Liquidacao->FieldByName(campo)->Clear();
    if (utiliza_caixa_financeira == 1) {
        MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), mtError, mbOK);
        DBEdit1->SetFocus();
    }
}

// Takes a new settlement currency: checks it, chooses the exchange rate, shows or hides the rate
// field, and has the server convert the amounts. It acts only while the header is being edited,
// and a refused currency returns the focus here without converting.
void TF_Liquidacao_Titulo_Detalhe::DBEdit8Exit(TObject *)
{
    TQuery *h = Q_Transacao_Liquidacao.get();
    if (h->State() != dsEdit && h->State() != dsInsert)
        return;
    if (h->FieldByName("CODIGO_INDICE")->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Moeda Inválida"), mtWarning, mbOK);
        DBEdit8->SetFocus();
        return;
    }
    if (!vCancelamento) {
        TQuery *titulos = Q_Transacao_Titulo_Receber.get();
        // The loop runs through all the titles, so the cursor is put back afterwards. The user
        // keeps his row, and the title currency read further down comes from that row and not from
        // the end of the list.
        const TBookmark marca = titulos->GetBookmark();
        for (titulos->First(); !titulos->Eof(); titulos->Next())
            Contexto().AtualizaMoedaLiquidacao(titulos->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat(),
                                               titulos->FieldByName("CODIGO_INDICE")->AsInteger());
        if (titulos->BookmarkValid(marca))
            titulos->GotoBookmark(marca);
    }

    const int moeda = h->FieldByName("CODIGO_INDICE")->AsInteger();
    TQuery indice(QStringLiteral("Q_Indice"), kBase);
    // The configuration is joined without a condition, so its currencies come on the same row as
    // the chosen one and its value on the settlement date. An empty result is taken to mean that
    // the currency does not exist.
    indice.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ I.CODIGO_INDICE, KORVA_FIN.VALOR_INDICE(I.CODIGO_INDICE, :data) VALOR,\n"
        "       C.MOEDA_NACIONAL, C.MOEDA_ESTRANGEIRA1, C.MOEDA_ESTRANGEIRA2\n"
        "  FROM KORVA_FIN.INDICE I, KORVA.CONFIG_KORVA C\n"
        " WHERE I.CODIGO_INDICE = :indice"));
    indice.ParamByName("data").SetAsDateTime(h->FieldByName("DATA_BAIXA")->AsDateTime());
    indice.ParamByName("indice").SetAsInteger(moeda);
    indice.Open();
    if (indice.IsEmpty()) {
        MessageDlg(QStringLiteral("A moeda selecionada não existe !"), mtError, mbOK);
        DBEdit8->SetFocus();
        return;
    }
    moedaliquidacao::TConfigMoeda moedas;
    moedas.MoedaNacional = indice.FieldByName("MOEDA_NACIONAL")->AsInteger();
    moedas.Estrangeira1 = indice.FieldByName("MOEDA_ESTRANGEIRA1")->AsInteger();
    moedas.Estrangeira2 = indice.FieldByName("MOEDA_ESTRANGEIRA2")->AsInteger();
    // In international mode any existing currency is accepted; otherwise it must be one of those
    // configured.
    if (!moedas.Configurada(moeda) && v_conta_moeda_internacional != 1) {
        MessageDlg(QStringLiteral("A moeda selecionada não pode ser utilizada para recebimento !"), mtError, mbOK);
        DBEdit8->SetFocus();
        return;
    }
    // Leaving the field with the same currency ends here, so the rate already in the header is
    // kept and the amounts are not converted again.
    if (moeda == MoedaAnterior)
        return;

    TField *taxa = h->FieldByName("TC_VALOR");
    const int moedaTitulo = Q_Transacao_Titulo_Receber->FieldByName("CODIGO_INDICE")->AsInteger();
    bool taxaAbridor = false;
    // In this mode a rate is asked only when the settlement is in the national currency and the
    // title is not. With national 1, no foreign currency configured and a title in 2, taxaAbridor
    // is true and the rate field appears. When foreign currencies are configured, a title in one
    // of them gives false: the rate becomes 1 and the field is hidden. If a rate is needed but the
    // list has none, or in a cancellation, TC_VALOR stays as it was.
    if (v_conta_moeda_internacional == 1) {
        if (moeda == moedas.MoedaNacional)
            taxaAbridor = moedas.SemEstrangeira() ? moedaTitulo != moeda : !moedas.Configurada(moedaTitulo);
        if (!taxaAbridor)
            taxa->SetAsCurrency(Currency::FromInt(1));
        else if (!vCancelamento && !Contexto().TaxaCambioLista().isEmpty())
            taxa->SetAsCurrency(Currency::FromString(Contexto().TaxaCambioLista()));
        Label_Cambio->SetVisible(taxaAbridor);
        DBEdit9->SetVisible(taxaAbridor);
    } else {
        // Outside that mode the national currency has rate 1 and hides the field; another takes
        // its value on the settlement date. When there is no value for that date the rate is left
        // unchanged for the user to fill.
        const bool nacional = moeda == moedas.MoedaNacional;
        if (nacional)
            taxa->SetAsCurrency(Currency::FromInt(1));
        else if (!indice.FieldByName("VALOR")->IsNull())
            taxa->SetAsCurrency(indice.FieldByName("VALOR")->AsCurrency());
        Label_Cambio->SetVisible(!nacional);
        DBEdit9->SetVisible(!nacional);
    }

    // TC_VALOR must be set before this, because AplicaConversao posts the header and the server
    // converts from what was posted.
    AplicaConversao(QStringLiteral("ATUALIZA_CONVERSAO_VALORES(\n"
                                   "  :Id_Transacao_Liquidacao, :Indice_Conta, :Data_Base, :Empresa_Local)"),
                    [moeda](TQuery &q) { q.ParamByName("Indice_Conta").SetAsInteger(moeda); });
    // Updated only after the conversion succeeded. If it raises an error, the old value remains
    // and leaving the field again repeats the attempt.
    MoedaAnterior = moeda;
}

// Converts by the rate the user typed, in international mode only, and with the header under edit
// or insert. An empty rate is sent as zero.
void TF_Liquidacao_Titulo_Detalhe::DBEdit9Exit(TObject *)
{
    TQuery *h = Q_Transacao_Liquidacao.get();
    if (v_conta_moeda_internacional != 1 || (h->State() != dsEdit && h->State() != dsInsert))
        return;
    const TField *taxa = h->FieldByName("TC_VALOR");
    // Read into a local and captured by value, because AplicaConversao posts and later reopens the
    // header this field belongs to.
    const Currency valor = taxa->IsNull() ? Currency() : taxa->AsCurrency();
    AplicaConversao(QStringLiteral("ATUALIZA_CONVERSAO(\n"
                                   "  :Id_Transacao_Liquidacao, :valor_conversao, :Data_Base, :Empresa_Local)"),
                    [valor](TQuery &q) { q.ParamByName("valor_conversao").SetAsCurrency(valor); });
    // Matches the currency of the reopened header, so that passing through the currency field
    // afterwards does not replace the typed rate and convert again.
    MoedaAnterior = h->FieldByName("CODIGO_INDICE")->AsInteger();
}

// Shared by both conversions. Rotina is the fixed text of the procedure call without its package,
// and it must contain the three parameters bound here; Parametros binds only the one that differs.
void TF_Liquidacao_Titulo_Detalhe::AplicaConversao(const QString &Rotina,
                                                   const std::function<void(TQuery &)> &Parametros)
{
    TQuery *h = Q_Transacao_Liquidacao.get();
    // The header and the server's conversion are kept together or not at all.
    {
        TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
        // The pending header has to reach the database before the call, in the same unit, so that
        // the procedure works on the new currency and rate.
        h->Post();
        h->ApplyUpdates();
        TQuery conversao(QStringLiteral("Q_Conversao"), kBase);
        conversao.SQL().SetText(QStringLiteral("CALL /*PRG #6025*/ KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.") + Rotina);
        conversao.ParamByName("Id_Transacao_Liquidacao").SetAsFloat(v_id_transacao_liquidacao);
        conversao.ParamByName("Data_Base").SetAsDateTime(h->FieldByName("DATA_BAIXA")->AsDateTime());
        conversao.ParamByName("Empresa_Local").SetAsInteger(Contexto().EmpresaLocal());
        Parametros(conversao);
        conversao.ExecSQL();
        unidade.Commit();
        // The cached changes are dropped only once the commit has succeeded. After a failure they
        // are still pending and can be applied again.
        h->CommitUpdates();
    }
    // The server has changed the stored amounts, so header and titles are both read again. The
    // header is put back under edit because the exit handlers of the currency and the rate do
    // nothing in browse state.
    h->Close();
    h->ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    h->Open();
    h->Edit();
    Q_Transacao_Titulo_Receber->Close();
    Q_Transacao_Titulo_Receber->Open();
}
