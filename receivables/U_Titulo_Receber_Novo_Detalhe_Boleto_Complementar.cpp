/*
 * Dialog that turns the receivable on the current record into a complementary title with its own
 * number, account and due date, and can then undo, show or print it. FormShow copies the record
 * from MainTable into the edits and proposes a free number; the exit handlers look up what is
 * typed and refuse bad codes by aborting. B_GravarClick has the database create or delete the
 * title, and its success is judged by re-reading Q_TituloReceberGerado, the query that undoing,
 * printing and the details viewer also start from. The account travels as the key
 * v_sequencial_conta_corrente next to its visible number, so a handler that changes one must
 * change the other.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Boleto.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/U_PlugBoleto.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar *F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar = nullptr;

namespace {

// Queries and the unit of work in Executa both find their database by this name. They have to
// agree, or a statement would run outside the transaction meant to hold it.
const QString kBanco = QStringLiteral("Data_Base");

// The caller owns the result. One-off lookups pass an empty name and let the query go out of scope
// at the end of the handler; the long-lived ones are stored in members.
std::unique_ptr<TQuery> NovaQuery(const QString &nome, const QStringList &sql)
{
    auto q = std::make_unique<TQuery>(nome, kBanco);
    q->SQL().SetLines(sql);
    return q;
}

// The form is the component owner and pai the visual parent, so the returned pointer is only
// borrowed. The name is read as Latin-1 and should stay plain ASCII.
template <class T>
T *Controle(TForm *f, TWinControl *pai, const char *nome, int x, int y, int w, int h)
{
    T *c = new T(f, pai);
    c->SetName(QString::fromLatin1(nome));
    c->SetBounds(x, y, w, h);
    return c;
}

// Captions are decoded as UTF-8 because they carry accents, unlike the control names. The width is
// fixed at 120, which just clears the edits that start at x = 130.
TLabel *Rotulo(TForm *f, const char *texto, int x, int y)
{
    TLabel *l = new TLabel(f, f);
    l->SetCaption(QString::fromUtf8(texto));
    l->SetBounds(x, y, 120, 13);
    return l;
}

// Accounts of the chosen bank, of the company or one of its branches when
// the installation keeps local companies.
const QString kContaDaEmpresa = QStringLiteral(
    "AND (C.CODIGO_EMPRESA = :codigo_empresa OR C.CODIGO_EMPRESA IN "
    "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))");

// Callers ask this twice: once to append kContaDaEmpresa to the SQL and again to bind
// :codigo_empresa. The two tests must stay paired, since the parameter exists only when the
// fragment was added. The fragment begins with AND, so it has to follow a WHERE clause.
bool UtilizaEmpresaLocal()
{
    return LeConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(TComponent *AOwner)
    : TF_Consult_Form5(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"));
    SetCaption(QStringLiteral("Título a Receber Detalhe - Boleto Complementar"));
    SetBounds(0, 0, 560, 330);
    B_Localiza->SetVisible(false);
    B_Gravar = BotaoFerramenta(this, ToolBar1, "B_Gravar", "&Gravar", "Gravar boleto complementar", 67, true);
    // Arranged after one button is hidden and another added, so that the bar is laid out with the
    // final set.
    ToolBar1->Arrange();

    txtCliente = Controle<TLabel>(this, this, "txtCliente", 12, 60, 520, 16);
    Rotulo(this, "Título", 12, 84);
    edtTitulo = Controle<TEdit>(this, this, "edtTitulo", 130, 80, 150, 21);
    Rotulo(this, "Conta Contábil", 12, 110);
    edtContaContabil = Controle<TNumEdit>(this, this, "edtContaContabil", 130, 106, 90, 21);
    // The account is a code, not an amount. Without decimals and thousands separators its text
    // stays plain digits and can be bound to the queries as typed.
    edtContaContabil->SetDecimals(0);
    edtContaContabil->SetShowSeparator(false);
    btnContaContabil = Controle<TSpeedButton>(this, this, "btnContaContabil", 222, 106, 22, 21);
    txtDescricaoContaContabil = Controle<TLabel>(this, this, "txtDescricaoContaContabil", 250, 110, 290, 13);
    Rotulo(this, "Espécie Cobrança", 12, 136);
    edtEspecieCobranca = Controle<TEdit>(this, this, "edtEspecieCobranca", 130, 132, 90, 21);
    btnEspecieCobranca = Controle<TSpeedButton>(this, this, "btnEspecieCobranca", 222, 132, 22, 21);
    txtDescricaoEspecieCobranca = Controle<TLabel>(this, this, "txtDescricaoEspecieCobranca", 250, 136, 290, 13);
    Rotulo(this, "Banco", 12, 162);
    edtBanco = Controle<TEdit>(this, this, "edtBanco", 130, 158, 90, 21);
    btnBanco = Controle<TSpeedButton>(this, this, "btnBanco", 222, 158, 22, 21);
    txtDescricaoBanco = Controle<TLabel>(this, this, "txtDescricaoBanco", 250, 162, 290, 13);
    Rotulo(this, "Conta Corrente", 12, 188);
    edtContaCorrente = Controle<TEdit>(this, this, "edtContaCorrente", 130, 184, 90, 21);
    btnContaCorrente = Controle<TSpeedButton>(this, this, "btnContaCorrente", 222, 184, 22, 21);
    txtDescricaoContaCorrente = Controle<TLabel>(this, this, "txtDescricaoContaCorrente", 250, 188, 290, 13);
    Rotulo(this, "Vencimento", 12, 214);
    edtDataVencimento = Controle<TDateEdit>(this, this, "edtDataVencimento", 130, 210, 110, 21);
    cxRadioGroupValor = Controle<TRadioGroup>(this, this, "cxRadioGroupValor", 12, 240, 228, 70);
    cxRadioGroupValor->SetCaption(QStringLiteral("Valor"));
    cxRadioGroupValor->SetItems({QStringLiteral("Aberto"), QStringLiteral("Atualizado")});
    // Item 1, the updated value, is the default. It is chosen before OnClick is assigned further
    // down, so no handler runs here; FormShow calls the handler itself once the record is
    // available.
    cxRadioGroupValor->SetItemIndex(1);
    txtValor = Controle<TLabel>(this, this, "txtValor", 250, 270, 150, 16);
    for (TSpeedButton *b : {btnContaContabil, btnEspecieCobranca, btnBanco, btnContaCorrente})
        b->SetCaption(QStringLiteral("..."));

    Q_NumeroTitulo = NovaQuery(QStringLiteral("Q_NumeroTitulo"), {
        QStringLiteral("SELECT /*PRG #6085*/ SUBSTR(X.N, 1, X.I - LENGTH(X.F::text)) PREFIXO,"),
        QStringLiteral("       CASE WHEN X.F > 0 THEN SUBSTR(X.N, X.F + 2, 100) END SUFIXO,"),
        QStringLiteral("       COALESCE(NULLIF(CASE WHEN X.F < X.I THEN REGEXP_REPLACE(SUBSTR(X.FF, X.I, 100), '[^0-9]', '', 'g')"),
        QStringLiteral("                            ELSE SUBSTR(X.FF, X.I, X.F - X.I + 1) END, ''), '1')::numeric PARCELA,"),
        QStringLiteral("       X.F FIM_PARCELA"),
        QStringLiteral("  FROM (SELECT Y.N, Y.FF, INSTR(Y.FF, Y.S, 1, 1) + 1 I, INSTR(Y.FF, Y.S, 1, 3) - 1 F"),
        QStringLiteral("          FROM (SELECT T.NUMERO_TITULO N, COALESCE(P.SEPARADOR_SUFIXO_PARCELA, '-') S,"),
        QStringLiteral("                       REPLACE(REPLACE(T.NUMERO_TITULO, '/', '-'), '-', COALESCE(P.SEPARADOR_SUFIXO_PARCELA, '-')) FF"),
        QStringLiteral("                  FROM KORVA_FIN.TITULO_RECEBER T"),
        QStringLiteral("                  LEFT JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("                 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial) Y) X")});
    // A number counts as taken only within the same company, client and kind of title, so the same
    // text may exist for another client.
    Q_LocalizaTitulo = NovaQuery(QStringLiteral("Q_LocalizaTitulo"), {
        QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.TITULO_RECEBER"),
        QStringLiteral(" WHERE NUMERO_TITULO LIKE :numero_titulo AND CODIGO_EMPRESA = :codigo_empresa"),
        QStringLiteral("   AND CODIGO_CLIENTE = :codigo_cliente AND SEQUENCIAL_ESPECIE_TITULO = :especie")});
    // Finds the generated title through the conversion records: the item of type 'O' holding the
    // source title leads to its conversion, and the items of type 'D' there are the results. No
    // rows means nothing is generated at present, which the buttons rely on. The left joins keep
    // the title when a lookup is missing, but a code joined by || to a null description gives
    // null, so that line shows blank.
    Q_TituloReceberGerado = NovaQuery(QStringLiteral("Q_TituloReceberGerado"), {
        QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPRESA_LOCAL || ' - ' || EL.RAZAO_SOCIAL EMPRESA_LOCAL,"),
        QStringLiteral("       T.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA, T.NUMERO_TITULO,"),
        QStringLiteral("       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO ESPECIE, T.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL CLIENTE,"),
        QStringLiteral("       T.CODIGO_CLIENTE_EMITENTE || ' - ' || EM.RAZAO_SOCIAL EMITENTE, T.CODIGO_REPRESENTANTE AGENTE,"),
        QStringLiteral("       T.CODIGO_EMPENHO || ' - ' || EP.DESCRICAO EMPENHO, T.CODIGO_OBJETO_CUSTO OBJETO_CUSTO,"),
        QStringLiteral("       T.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO ESPECIE_COBRANCA, T.ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       T.CODIGO_BANCO || ' - ' || B.NOME BANCO, CC.NUMERO_CONTA || ' - ' || CC.NOME CONTA, CC.NUMERO_CONTA,"),
        QStringLiteral("       T.SEQUENCIAL_CONTA_CORRENTE, T.SEQ_CONTA_CORRESPONDENTE, T.CODIGO_INDICE MOEDA,"),
        QStringLiteral("       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.VALOR, T.MULTA, T.MORA_DIARIA,"),
        QStringLiteral("       T.DESCONTO, T.ABATIMENTO, T.NUMERO_TITULO_BANCO, SUBSTR(T.OBSERVACAO, 1, 250) OBSERVACAO,"),
        QStringLiteral("       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, LOCALTIMESTAMP) VALOR_ATUALIZADO"),
        QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T"),
        QStringLiteral("  LEFT JOIN KORVA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
        QStringLiteral("  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE EM ON EM.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE"),
        QStringLiteral("  LEFT JOIN KORVA_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = T.CODIGO_EMPENHO"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT D.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("          FROM KORVA_FIN.ITEM_CONVERSAO_RECEBER O"),
        QStringLiteral("          JOIN KORVA_FIN.ITEM_CONVERSAO_RECEBER D ON D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO AND D.TIPO = 'D'"),
        QStringLiteral("         WHERE O.TIPO = 'O' AND O.SEQUENCIAL_TITULO_RECEBER = :sequencial)")});
    // Formats are set on the fields after each opening, when they can be found by name. The daily
    // interest keeps four decimals, the other amounts two; the details viewer shows these same
    // fields.
    Q_TituloReceberGerado->AfterOpen = [](TDataSet *q) {
        for (const char *c : {"VALOR", "ABATIMENTO", "DESCONTO", "MULTA", "VALOR_ATUALIZADO"})
            q->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral(",0.00");
        q->FieldByName(u"MORA_DIARIA")->DisplayFormat = QStringLiteral(",0.0000");
    };
    // The viewer's texts bind to this source, which stays attached to the query while ReabreGerado
    // closes and reopens it.
    DS_TituloReceberGerado = std::make_unique<TDataSource>(QStringLiteral("DS_TituloReceberGerado"));
    DS_TituloReceberGerado->SetDataSet(Q_TituloReceberGerado.get());
    Q_VerificaBoleto = NovaQuery(QStringLiteral("Q_VerificaBoleto"), {
        QStringLiteral("SELECT ID_TITULO_RECEBER_BOLETO FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :titulo")});
    Q_ParametrosPlugBoleto = NovaQuery(QStringLiteral("Q_ParametrosPlugBoleto"), SqlParametrosPlugBoleto());
    Q_Obs_Banco = NovaQuery(QStringLiteral("Q_Obs_Banco"), SqlObservacaoBoletoPlugBoleto());
    Q_SolicitaPlugBoleto = NovaQuery(QStringLiteral("Q_SolicitaPlugBoleto"), SqlSolicitaPlugBoleto());
    // Parameters are bound in BeforeOpen, so each opening picks up the title generated at that
    // moment. GeradoChave gives 0 if Q_TituloReceberGerado is closed or empty, so ReabreGerado has
    // to come first.
    Q_ParametrosPlugBoleto->BeforeOpen = [this](TDataSet *) {
        Q_ParametrosPlugBoleto->ParamByName(u"TITULO_RECEBER").SetAsFloat(GeradoChave());
        Q_ParametrosPlugBoleto->ParamByName(u"OPCAO_VALOR").SetAsInteger(0);
        Q_ParametrosPlugBoleto->ParamByName(u"DATA_BASE").SetAsDateTime(Date());
    };
    // Bank and account come from the row of Q_ParametrosPlugBoleto, which therefore must already
    // be open, as habilitaQueriesPlugBoleto arranges.
    Q_Obs_Banco->BeforeOpen = [this](TDataSet *) {
        Q_Obs_Banco->ParamByName(u"BANCO").SetAsFloat(Q_ParametrosPlugBoleto->FieldByName(u"CODIGO_BANCO")->AsFloat());
        Q_Obs_Banco->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE")
            .SetAsFloat(Q_ParametrosPlugBoleto->FieldByName(u"SEQ_CONTA_CORRENTE_DEFAULT")->AsFloat());
    };
    // Also reads its key from Q_ParametrosPlugBoleto, so that query must still be open when this
    // one is opened.
    Q_SolicitaPlugBoleto->BeforeOpen = [this](TDataSet *) {
        Q_SolicitaPlugBoleto->ParamByName(u"TITULO_RECEBER")
            .SetAsFloat(Q_ParametrosPlugBoleto->FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat());
    };

    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &) { FormClose(s); };
    cxRadioGroupValor->OnClick = [this](TObject *s) { cxRadioGroupValorClick(s); };
    edtContaContabil->OnExit = [this](TObject *s) { edtContaContabilExit(s); };
    edtEspecieCobranca->OnExit = [this](TObject *s) { edtEspecieCobrancaExit(s); };
    edtBanco->OnEnter = [this](TObject *s) { edtBancoEnter(s); };
    // Entering the account edit also records the bank, because edtBancoEnter reads edtBanco
    // whichever control called it. From then on the bank now shown is the one a later change is
    // compared with.
    edtContaCorrente->OnEnter = [this](TObject *s) { edtBancoEnter(s); };
    edtBanco->OnExit = [this](TObject *s) { edtBancoExit(s); };
    edtContaCorrente->OnExit = [this](TObject *s) { edtContaCorrenteExit(s); };
    btnContaCorrente->OnClick = [this](TObject *s) { btnContaCorrenteClick(s); };
    // The last argument is the position, counted from 1, of the column the search returns: 2 here,
    // because the code follows the description. A null ATIVO or TIPO_EMPENHO_FINANCEIRO counts as
    // 1, the same reading that edtContaContabilExit applies to a typed code.
    btnContaContabil->OnClick = [this](TObject *) {
        Pesquisa(edtContaContabil,
                 {QStringLiteral("SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM KORVA_GER.EMPENHO E"),
                  QStringLiteral("  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO"),
                  QStringLiteral(" WHERE G.TIPO IN ('R', 'I') AND COALESCE(E.ATIVO, 1) = 1 AND COALESCE(E.TIPO_EMPENHO_FINANCEIRO, 1) = 1"),
                  QStringLiteral("   AND UPPER(E.DESCRICAO) LIKE :WordSearch ORDER BY 2")},
                 2);
    };
    // The code is the first column in this search, hence 1. Reordering the SELECT without changing
    // this number would put the description into the edit.
    btnEspecieCobranca->OnClick = [this](TObject *) {
        Pesquisa(edtEspecieCobranca,
                 {QStringLiteral("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIN.ESPECIE_COBRANCA"),
                  QStringLiteral(" WHERE UPPER(DESCRICAO) LIKE :WordSearch")},
                 1);
    };
    btnBanco->OnClick = [this](TObject *) {
        Pesquisa(edtBanco,
                 {QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO"),
                  QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch")},
                 2);
    };
    // F3 in a coded edit clicks its lookup button, when that is enabled.
    const std::pair<TWinControl *, TSpeedButton *> f3[] = {{edtContaContabil, btnContaContabil},
                                                           {edtEspecieCobranca, btnEspecieCobranca},
                                                           {edtBanco, btnBanco},
                                                           {edtContaCorrente, btnContaCorrente}};
    for (const auto &[edit, botao] : f3) {
        // The button pointer is copied into the closure. The array and the loop's bindings end
        // with the constructor, so a captured reference would dangle by the time a key is pressed.
        edit->OnKeyDown = [botao = botao](TObject *, TKey &Key, TShiftState) {
            if (Key == VK_F3 && botao->Enabled())
                botao->Click();
        };
    }
    B_Gravar->OnClick = [this](TObject *s) { B_GravarClick(s); };
    b_imprime->OnClick = [this](TObject *s) { b_imprimeClick(s); };
    b_detalhe->OnClick = [this](TObject *s) { b_detalheClick(s); };
}

// Gives a null QVariant in three cases alike: no MainTable, no such field, or a null field.
// Otherwise it gives the field's text, so keys and amounts can be passed on without going through
// a double.
QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Campo(const char *Nome) const
{
    const TField *f = MainTable ? MainTable->FindField(QString::fromLatin1(Nome)) : nullptr;
    return f && !f->IsNull() ? QVariant(f->AsString()) : QVariant();
}

// A missing or null field becomes empty text and so 0, which callers cannot tell from a stored
// zero. Where that matters, test Campo(...).isNull() instead, as FormShow does for the
// correspondent bank.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Numero(const char *Nome) const
{
    return Campo(Nome).toString().toDouble();
}

// 0 stands for "no generated title". It reads the rows already loaded and does not refresh them,
// so call ReabreGerado first when the database may have changed.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::GeradoChave() const
{
    return Q_TituloReceberGerado->Active() && !Q_TituloReceberGerado->IsEmpty()
               ? Q_TituloReceberGerado->FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat()
               : 0;
}

// Does not return: Abort raises EAbort, the silent exception, which unwinds the handler and
// whatever called it. That is why callers have no return after it. The focus moves before the
// abort, putting the user back on the offending control, and an empty message refuses without a
// dialog.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Recusa(TWinControl *Foco, const QString &Mensagem)
{
    if (!Mensagem.isEmpty())
        MessageDlg(Mensagem, mtWarning, mbOK);
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    Abort();
}

// Proposes the next parcel after the current title. Each round splits the title in chave, adds 1
// to its parcel and looks the result up; if the number is taken, the title holding it becomes the
// next starting point. From 12345-1 the first candidate is formatted from prefix 12345 and parcel
// 2; if that exists, its own row is split and gives parcel 3.
QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ProximoNumeroTitulo(const QString &)
{
    const double empresa = Numero("CODIGO_EMPRESA");
    double chave = Numero("CHAVE");
    QString numero;
    // Bounded: a chain of taken numbers ends at the first free one.
    for (int voltas = 0; voltas < 1000; ++voltas) {
        Q_NumeroTitulo->Close();
        Q_NumeroTitulo->ParamByName(u"sequencial").SetAsFloat(chave);
        Q_NumeroTitulo->Open();
        const QString prefixo = Q_NumeroTitulo->FieldByName(u"PREFIXO")->AsString();
        const QString sufixo = Q_NumeroTitulo->FieldByName(u"SUFIXO")->AsString();
        const double parcela = Q_NumeroTitulo->FieldByName(u"PARCELA")->AsFloat() + 1;
        // With a blank prefix the incremented number itself serves as the prefix, so there is
        // always some text to build on.
        numero = FormataNumeroTituloReceber(empresa, prefixo.trimmed().isEmpty() ? QString::number(qint64(parcela)) : prefixo,
                                            parcela, QString(), QString());
        if (!sufixo.isEmpty())
            numero += QLatin1Char('/') + sufixo;
        Q_LocalizaTitulo->Close();
        Q_LocalizaTitulo->ParamByName(u"numero_titulo").SetAsString(numero);
        Q_LocalizaTitulo->ParamByName(u"codigo_empresa").SetAsFloat(empresa);
        Q_LocalizaTitulo->ParamByName(u"codigo_cliente").SetAsFloat(Numero("CODIGO_CLIENTE"));
        Q_LocalizaTitulo->ParamByName(u"especie").SetAsFloat(Numero("SEQUENCIAL_ESPECIE_TITULO"));
        Q_LocalizaTitulo->Open();
        if (Q_LocalizaTitulo->IsEmpty())
            break;
        // Continues from the title that holds the number rather than from a counter, so prefix,
        // suffix and parcel are read again from that row.
        chave = Q_LocalizaTitulo->FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    }
    return numero;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // A MainTable set by the caller wins; the main receivables form is only the fallback. With
    // neither, Campo yields nulls and the edits start blank.
    if (!MainTable && F_Titulo_Receber_Novo)
        MainTable = F_Titulo_Receber_Novo->Q_Titulo_Receber;
    txtCliente->SetCaption(Campo("CODIGO_CLIENTE").toString() + QStringLiteral(" - ") + Campo("RAZAO_SOCIAL_CLIENTE").toString());
    edtContaContabil->SetText(Campo("CODIGO_EMPENHO").toString());
    edtEspecieCobranca->SetText(Campo("ID_ESPECIE_COBRANCA").toString());
    // When the title has a correspondent bank, the bank code, account number and account key all
    // come from the correspondent side. They must switch together, or the key sent on saving would
    // not match the account shown.
    const bool correspondente = !Campo("BANCO_CORRESPONDENTE").isNull();
    edtBanco->SetText(Campo(correspondente ? "BANCO_CORRESPONDENTE" : "CODIGO_BANCO").toString());
    edtContaCorrente->SetText(Campo(correspondente ? "NUMERO_CONTA_CORRES" : "NUMERO_CONTA").toString());
    v_sequencial_conta_corrente = Numero(correspondente ? "SEQ_CONTA_CORRESPONDENTE" : "SEQUENCIAL_CONTA_CORRENTE");
    cxRadioGroupValorClick(cxRadioGroupValor);
    txtDescricaoContaContabil->SetCaption(Campo("DESCRICAO_EMPENHO").toString());
    txtDescricaoEspecieCobranca->SetCaption(Campo("DESCRICAO_ESPECIE_COBRANCA").toString());
    txtDescricaoBanco->SetCaption(Campo("NOME_BANCO").toString());
    txtDescricaoContaCorrente->SetCaption(Campo("NOME_CONTA_CORRENTE").toString());
    // The server's clock is used, not the workstation's, and the time is dropped so that whole
    // days are compared.
    const TDateTime hoje = DataHoraServidor().DateOnly();
    const TField *vencimento = MainTable ? MainTable->FindField(QStringLiteral("DATA_VENCIMENTO")) : nullptr;
    const TDateTime vence = vencimento && !vencimento->IsNull() ? vencimento->AsDateTime() : TDateTime();
    // Offers the later of today and the title's due date: a title due yesterday gets today, one
    // due next week keeps its date. A null due date becomes the zero TDateTime and so also gives
    // today.
    edtDataVencimento->SetDate(hoje > vence ? hoje : vence);
    v_numero_titulo = ProximoNumeroTitulo(Campo("NUMERO_TITULO").toString());
    edtTitulo->SetText(v_numero_titulo);
    DefineEstado(false);
}

// The caption is the form's state, not just a label: B_GravarClick compares it with "&Gravar" to
// choose between generating and undoing. Changing that text here, in the constructor or in the
// comparison means changing it in all three. The button stays enabled in both states because it
// serves both actions.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::DefineEstado(bool Gerado)
{
    B_Gravar->SetCaption(Gerado ? QStringLiteral("&Desfazer") : QStringLiteral("&Gravar"));
    B_Gravar->SetEnabled(true);
    b_detalhe->SetEnabled(Gerado);
    b_imprime->SetEnabled(Gerado);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormClose(TObject *)
{
    fechaQueriesPlugBoleto();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::fechaQueriesPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    Q_Obs_Banco->Close();
    Q_SolicitaPlugBoleto->Close();
}

// The order matters: Q_Obs_Banco takes its bank and account from the Q_ParametrosPlugBoleto row
// when it opens. Closing first forces a new execution with fresh parameters. Q_SolicitaPlugBoleto
// is left out because b_imprimeClick opens it only after the boletos are sent.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::habilitaQueriesPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    Q_ParametrosPlugBoleto->Open();
    Q_Obs_Banco->Close();
    Q_Obs_Banco->Open();
}

// Item 1 shows the updated value, anything else the open one. B_GravarClick uses the same index to
// send VT or VA, so reordering the items would change both what is shown and what is generated.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::cxRadioGroupValorClick(TObject *)
{
    const QVariant valor = Campo(cxRadioGroupValor->ItemIndex() == 1 ? "VALOR_ATUALIZADO" : "VALOR_ABERTO");
    // Shown from the exact text the server gave, never through a double.
    txtValor->SetCaption(valor.isNull() ? QString() : FormatCurr(QStringLiteral("###,###,##0.00"), Currency::FromString(valor.toString())));
}

// A blank edit is left alone, and an unknown code merely blanks the description. The refusals
// below apply only to an explicit 0: a null ATIVO or TIPO_EMPENHO_FINANCEIRO passes.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit(TObject *)
{
    if (edtContaContabil->Text().trimmed().isEmpty())
        return;
    auto q = NovaQuery({}, {QStringLiteral("SELECT DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO FROM KORVA_GER.EMPENHO"),
                            QStringLiteral(" WHERE CODIGO_EMPENHO = :codigo_empenho")});
    q->ParamByName(u"codigo_empenho").SetAsUntypedText(edtContaContabil->Text().trimmed());
    q->Open();
    txtDescricaoContaContabil->SetCaption(q->IsEmpty() ? QString() : q->FieldByName(u"DESCRICAO")->AsString());
    if (q->IsEmpty())
        return;
    if (!q->FieldByName(u"ATIVO")->IsNull() && q->FieldByName(u"ATIVO")->AsInteger() == 0)
        Recusa(edtContaContabil, QStringLiteral("Empenho Desativado!!"));
    if (!q->FieldByName(u"TIPO_EMPENHO_FINANCEIRO")->IsNull() && q->FieldByName(u"TIPO_EMPENHO_FINANCEIRO")->AsInteger() == 0)
        Recusa(edtContaContabil, QStringLiteral("Empenho não ativado para Financeiro!!"));
}

// A kind of type 'CO' fixes the bank and locks its controls, unless the source title has a
// correspondent bank. Leaving the edit with a code in it clears the account even if the code did
// not change, so the account has to be chosen after the kind. A blank edit returns early and
// leaves the bank, the account and the lock as they were.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit(TObject *)
{
    if (edtEspecieCobranca->Text().trimmed().isEmpty()) {
        txtDescricaoEspecieCobranca->SetCaption(QStringLiteral("< Todos >"));
        return;
    }
    auto q = NovaQuery({}, {QStringLiteral("SELECT DESCRICAO, TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA"),
                            QStringLiteral("  FROM KORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :especie")});
    q->ParamByName(u"especie").SetAsUntypedText(edtEspecieCobranca->Text().trimmed());
    q->Open();
    txtDescricaoEspecieCobranca->SetCaption(q->IsEmpty() ? QString() : q->FieldByName(u"DESCRICAO")->AsString());
    edtContaCorrente->SetText(QString());
    txtDescricaoContaCorrente->SetCaption(QString());
    v_sequencial_conta_corrente = 0;
    const bool fixaBanco = !q->IsEmpty() && q->FieldByName(u"TIPO")->AsString() == QLatin1String("CO") &&
                           Campo("BANCO_CORRESPONDENTE").isNull();
    if (fixaBanco) {
        edtBanco->SetText(q->FieldByName(u"CODIGO_BANCO")->AsString());
        // Enter runs before exit so that old and new bank are equal. With bank 5 filled in, both
        // become 5, and edtBancoExit loads the bank's name but stops before its default account,
        // leaving the account blank for the user. If the kind's bank is missing or unknown,
        // edtBancoExit aborts and the lines below do not run.
        edtBancoEnter(edtBanco);
        edtBancoExit(edtBanco);
        mora = q->FieldByName(u"PERCENTUAL_MORA_DIARIA")->AsFloat();
        multa = q->FieldByName(u"MULTA")->AsFloat();
    } else {
        mora = multa = 0;
    }
    edtBanco->SetEnabled(!fixaBanco);
    btnBanco->SetEnabled(!fixaBanco);
    edtBanco->SetColor(fixaBanco ? clBtnFace : clWindow);
}

// Remembers the bank as a number before it is edited, so that edtBancoExit can tell a real change
// from a mere visit. Retyping 1 as 001 is no change.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoEnter(TObject *)
{
    OldCodBanco = edtBanco->Text().trimmed().toDouble();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit(TObject *)
{
    const double banco = edtBanco->Text().trimmed().toDouble();
    if (banco == 0) {
        NewCodBanco = 0;
        txtDescricaoBanco->SetCaption(QString());
        Recusa(edtBanco, QString());
    }
    auto q = NovaQuery({}, {QStringLiteral("SELECT NOME, SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :banco")});
    q->ParamByName(u"banco").SetAsFloat(banco);
    q->Open();
    if (q->IsEmpty())
        Recusa(edtBanco, QStringLiteral("Banco inválido! Verifique!"));
    txtDescricaoBanco->SetCaption(q->FieldByName(u"NOME")->AsString());
    NewCodBanco = banco;
    // The bank's default account is loaded only if the setting is 1 and the bank changed. Without
    // the second test, just tabbing through the edit would overwrite an account the user had
    // picked.
    if (LeConfiguracao(QStringLiteral("CONTA_CORRENTE_TITULO_RECEBER")).toInt() != 1 || NewCodBanco == OldCodBanco)
        return;
    QStringList sql{QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.NOME FROM KORVA_FIN.CONTA_CORRENTE C"),
                    QStringLiteral(" WHERE C.SEQUENCIAL_CONTA_CORRENTE = :conta")};
    if (UtilizaEmpresaLocal())
        sql << kContaDaEmpresa;
    auto c = NovaQuery({}, sql);
    c->ParamByName(u"conta").SetAsFloat(q->FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsFloat());
    if (UtilizaEmpresaLocal())
        c->ParamByName(u"codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA"));
    c->Open();
    // If the bank has no default account, or it belongs to another company while local companies
    // are in use, the lookup is empty and the account fields keep their values.
    if (!c->IsEmpty() && !c->FieldByName(u"NUMERO_CONTA")->IsNull()) {
        v_sequencial_conta_corrente = c->FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
        edtContaCorrente->SetText(c->FieldByName(u"NUMERO_CONTA")->AsString());
        txtDescricaoContaCorrente->SetCaption(c->FieldByName(u"NOME")->AsString());
    }
}

// Searches the accounts of the bank now in edtBanco, reached through their branch. colunaRetorno
// counts from 1; callers pass 5, the key, because an account number may occur more than once. Null
// means nothing was chosen.
QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::pesquisaContaCorrente(int colunaRetorno)
{
    QStringList sql{QStringLiteral("SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\", "
                                   "A.NOME \"Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"ID\""),
                    QStringLiteral("FROM KORVA_FIN.CONTA_CORRENTE C"),
                    QStringLiteral("JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
                    QStringLiteral("JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
                    QStringLiteral("WHERE B.CODIGO_BANCO = :codigo_banco AND UPPER(C.NOME) LIKE :WordSearch")};
    const bool local = UtilizaEmpresaLocal();
    if (local)
        sql << kContaDaEmpresa;
    TF_PesquisaGlobal *p = F_PesquisaGlobal;
    p->Query->Close();
    // The search form is shared, so its SQL is replaced on each use, and the parameters are bound
    // after that because they belong to the new text. Only the bank and company are bound here;
    // WordSearch = true leaves :WordSearch to the search form.
    p->Query->SQL().SetLines(sql);
    p->ResultField = colunaRetorno;
    p->WordSearch = true;
    p->Query->ParamByName(u"codigo_banco").SetAsFloat(edtBanco->Text().trimmed().toDouble());
    if (local)
        p->Query->ParamByName(u"codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA_LOCAL"));
    return p->Open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaCorrenteClick(TObject *)
{
    const QVariant chave = pesquisaContaCorrente(5);
    if (chave.isNull())
        return;
    // Number and name are read again by key, since the search hands back a single column. The key
    // and both visible fields are then set together.
    auto q = NovaQuery({}, {QStringLiteral("SELECT NUMERO_CONTA, NOME FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :chave")});
    q->ParamByName(u"chave").SetAsUntypedText(chave.toString());
    q->Open();
    if (q->IsEmpty())
        return;
    v_sequencial_conta_corrente = chave.toDouble();
    edtContaCorrente->SetText(q->FieldByName(u"NUMERO_CONTA")->AsString());
    txtDescricaoContaCorrente->SetCaption(q->FieldByName(u"NOME")->AsString());
}

// Turns a typed number into the account key. Blank, 0 or text that does not read as a number
// clears the account. No match gives key 0 and one match gives its key; several matches cannot be
// decided by number, so the user is sent to the search.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteExit(TObject *)
{
    const QString numero = edtContaCorrente->Text().trimmed();
    if (numero.isEmpty() || numero.toDouble() == 0) {
        v_sequencial_conta_corrente = 0;
        txtDescricaoContaCorrente->SetCaption(QString());
        return;
    }
    try {
        QStringList sql{QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME FROM KORVA_FIN.CONTA_CORRENTE C"),
                        QStringLiteral("  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
                        QStringLiteral(" WHERE A.CODIGO_BANCO = :banco AND C.NUMERO_CONTA = :numero")};
        const bool local = UtilizaEmpresaLocal();
        if (local)
            sql << kContaDaEmpresa;
        auto q = NovaQuery({}, sql);
        q->ParamByName(u"banco").SetAsFloat(edtBanco->Text().trimmed().toDouble());
        q->ParamByName(u"numero").SetAsString(numero);
        if (local)
            q->ParamByName(u"codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA_LOCAL"));
        q->Open();
        if (q->RecordCount() < 2) {
            v_sequencial_conta_corrente = q->IsEmpty() ? 0 : q->FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
            txtDescricaoContaCorrente->SetCaption(q->IsEmpty() ? QString() : q->FieldByName(u"NOME")->AsString());
            return;
        }
        MessageDlg(QStringLiteral("Existem várias contas correntes com o número informado..") + QStringLiteral("\r\n") +
                       QStringLiteral(" Informe a conta corrente desejada na pesquisa a seguir!"),
                   mtWarning, mbOK);
        const QVariant chave = pesquisaContaCorrente(5);
        if (chave.isNull()) {
            // A cancelled search leaves 0 in the edit, which this same handler reads as "no
            // account" on the next exit.
            edtContaCorrente->SetText(QStringLiteral("0"));
            v_sequencial_conta_corrente = 0;
            txtDescricaoContaCorrente->SetCaption(QString());
            return;
        }
        btnContaCorrenteClick(nullptr);
    } catch (const EAbort &) {
        // EAbort must be caught ahead of Exception, its base class. Otherwise a silent abort would
        // be taken for a failed lookup, and the account would be cleared instead of the action
        // being stopped.
        throw;
    } catch (const Exception &) {
        // When the lookup itself fails, edit, key and name are cleared together, so no key from an
        // earlier account survives behind a different number.
        edtContaCorrente->SetText(QString());
        v_sequencial_conta_corrente = 0;
        txtDescricaoContaCorrente->SetCaption(QString());
    }
}

// A chosen value goes into the edit and the edit's exit rule runs.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Pesquisa(TCustomEdit *Edit, const QStringList &SQL, int Resultado)
{
    // The focus goes to the edit before its text changes. For the bank this lets edtBancoEnter
    // record the old code first, so that the exit rule below sees a change and can load the
    // default account.
    if (Edit->CanFocus())
        Edit->SetFocus();
    TF_PesquisaGlobal *p = F_PesquisaGlobal;
    p->Query->Close();
    p->Query->SQL().SetLines(SQL);
    p->ResultField = Resultado;
    p->WordSearch = true;
    const QVariant valor = p->Open();
    // A cancelled search leaves the edit untouched and does not run its exit rule.
    if (valor.isNull())
        return;
    Edit->SetText(valor.toString());
    // Called directly because setting the text does not make the edit lose focus. The handler runs
    // again when the user really leaves the edit, so exit handlers must tolerate repeated calls.
    if (Edit->OnExit)
        Edit->OnExit(Edit);
}

// Reads the remittance type of the title's own account. The inner join makes a title without an
// account give an empty string, which b_imprimeClick treats like any type other than PM and PA.
QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TipoParametrizacao(double Titulo)
{
    auto q = NovaQuery({}, {QStringLiteral("SELECT C.TIPO_REMESSA FROM KORVA_FIN.TITULO_RECEBER T"),
                            QStringLiteral("  JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
                            QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :titulo")});
    q->ParamByName(u"titulo").SetAsFloat(Titulo);
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(u"TIPO_REMESSA")->AsString();
}

// Looks up the generated title by the source title's CHAVE. Handlers call it before acting, so
// that they work from the database rather than from rows loaded earlier.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::ReabreGerado()
{
    Q_TituloReceberGerado->Close();
    Q_TituloReceberGerado->ParamByName(u"sequencial").SetAsFloat(Numero("CHAVE"));
    Q_TituloReceberGerado->Open();
}

// The server's block as one unit of work: its own transaction, committed,
// or a savepoint of the opener's, which the opener ends.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Executa(const QString &Bloco,
                                                                 const std::function<void(TQuery &)> &Vincula)
{
    // The unit is opened before the query and outlives it. If Vincula or ExecSQL throws, Commit is
    // not reached and the exception goes on to the button handler, which then skips its success
    // message.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
    TQuery q(QString(), kBanco);
    q.SQL().SetText(Bloco);
    Vincula(q);
    q.ExecSQL();
    unidade.Commit();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick(TObject *)
{
    // Takes the focus away from the edit being typed in, so its exit rule runs before any value is
    // read. If that rule refuses, the abort ends the save here.
    SetActiveControl(nullptr);
    if (B_Gravar->Caption() == QLatin1String("&Gravar")) {
        const double banco = edtBanco->Text().trimmed().toDouble();
        // Bank and account are checked again because FormShow fills the edits directly: a user who
        // saves at once has triggered no exit handler.
        auto b = NovaQuery({}, {QStringLiteral("SELECT 1 FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :banco")});
        b->ParamByName(u"banco").SetAsFloat(banco);
        b->Open();
        if (b->IsEmpty())
            Recusa(edtBanco, QStringLiteral("Banco inválido! Verifique!"));
        QStringList sql{QStringLiteral("SELECT 1 FROM KORVA_FIN.CONTA_CORRENTE C"),
                        QStringLiteral("  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
                        QStringLiteral(" WHERE A.CODIGO_BANCO = :banco AND C.NUMERO_CONTA = :numero")};
        if (UtilizaEmpresaLocal())
            sql << kContaDaEmpresa;
        auto c = NovaQuery({}, sql);
        c->ParamByName(u"banco").SetAsFloat(banco);
        c->ParamByName(u"numero").SetAsString(edtContaCorrente->Text().trimmed());
        if (UtilizaEmpresaLocal())
            c->ParamByName(u"codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA_LOCAL"));
        c->Open();
        if (c->IsEmpty())
            Recusa(edtContaCorrente, QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!"));
        // The account's number was checked above, but its key is what is sent, along with the text
        // of CHAVE for the source title. Capturing by reference is sound because Executa calls the
        // lambda before it returns.
        Executa(QStringLiteral("CALL KORVA_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(:p_sequencial_titulo_receber, "
                               ":p_numero_titulo, :p_conta_contabil, :p_especie_cobranca, :p_banco, :p_conta_corrente, "
                               ":p_data_vencimento, :p_origem_processo, :p_tipo_valor)"),
                [&](TQuery &q) {
                    q.ParamByName(u"p_sequencial_titulo_receber").SetAsUntypedText(Campo("CHAVE").toString());
                    q.ParamByName(u"p_numero_titulo").SetAsString(edtTitulo->Text());
                    q.ParamByName(u"p_conta_contabil").SetAsUntypedText(edtContaContabil->Text().trimmed());
                    q.ParamByName(u"p_especie_cobranca").SetAsUntypedText(edtEspecieCobranca->Text().trimmed());
                    q.ParamByName(u"p_banco").SetAsFloat(banco);
                    q.ParamByName(u"p_conta_corrente").SetAsFloat(v_sequencial_conta_corrente);
                    q.ParamByName(u"p_data_vencimento").SetAsDateTime(edtDataVencimento->Date());
                    q.ParamByName(u"p_origem_processo").SetAsString(v_origem_processo);
                    q.ParamByName(u"p_tipo_valor").SetAsString(cxRadioGroupValor->ItemIndex() == 1 ? QStringLiteral("VT")
                                                                                                   : QStringLiteral("VA"));
                });
        // Success is judged by finding the new title, not by the call returning. If none is found
        // there is no message and the button keeps its Gravar state.
        ReabreGerado();
        if (!Q_TituloReceberGerado->IsEmpty()) {
            MessageDlg(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") +
                           Q_TituloReceberGerado->FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsString(),
                       mtInformation, mbOK);
            DefineEstado(true);
        }
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja realmente desfazer a Conversão do Título?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Re-read first, because a boleto may have been issued since the title was generated. A row in
    // TITULO_RECEBER_BOLETO for the generated title blocks the undo.
    ReabreGerado();
    Q_VerificaBoleto->Close();
    Q_VerificaBoleto->ParamByName(u"titulo").SetAsFloat(GeradoChave());
    Q_VerificaBoleto->Open();
    if (!Q_VerificaBoleto->IsEmpty()) {
        MessageDlg(QStringLiteral("Operação não permitida o boleto já foi impresso!"), mtError, mbOK);
        return;
    }
    // The procedure receives the source title's key, the same one used to generate, not the key of
    // the title to be removed.
    Executa(QStringLiteral("CALL KORVA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(:p_sequencial_titulo_receber)"),
            [&](TQuery &q) { q.ParamByName(u"p_sequencial_titulo_receber").SetAsUntypedText(Campo("CHAVE").toString()); });
    ReabreGerado();
    // The form goes back to its initial state only once the generated title is really gone.
    if (Q_TituloReceberGerado->IsEmpty()) {
        MessageDlg(QStringLiteral("Conversão desfeita com sucesso!"), mtInformation, mbOK);
        DefineEstado(false);
    }
}

// Has two paths. A title without a stored boleto goes to the issuing dialog, once its account and
// kind of collection pass the homologation tests. A title that has one is printed again, through
// PlugBoleto for types PM and PA and through TF_eVixImpressaoBoleto for the rest.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_imprimeClick(TObject *)
{
    ReabreGerado();
    const double gerado = GeradoChave();
    if (gerado == 0)
        return;
    Q_VerificaBoleto->Close();
    Q_VerificaBoleto->ParamByName(u"titulo").SetAsFloat(gerado);
    Q_VerificaBoleto->Open();
    const TDataSet &g = *Q_TituloReceberGerado;
    // The correspondent account comes first, as in FormShow, so homologation is tested for that
    // account when there is one.
    const double conta = !g.FieldByName(u"SEQ_CONTA_CORRESPONDENTE")->IsNull()
                             ? g.FieldByName(u"SEQ_CONTA_CORRESPONDENTE")->AsFloat()
                             : g.FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    const double especie = g.FieldByName(u"ID_ESPECIE_COBRANCA")->AsFloat();
    const QString tipo = TipoParametrizacao(gerado);
    if (Q_VerificaBoleto->IsEmpty()) {
        // A pair still in homologation issues its boleto one title at a
        // time, here included; the generation stores the reference of its
        // settings.
        if (!BoletoEmHomologacao(conta, especie) &&
            !BoletoHomologado(g.FieldByName(u"NUMERO_CONTA")->AsString(), true, conta, especie))
            return;
        TF_Titulo_Receber_Novo_Detalhe_Boleto *d = nullptr;
        CreateForm<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this, F_Titulo_Receber_Novo_Detalhe_Boleto);
        d = F_Titulo_Receber_Novo_Detalhe_Boleto;
        // Frees the dialog when the block ends, including when a query or ShowModal below throws.
        struct Libera {
            TF_Titulo_Receber_Novo_Detalhe_Boleto *f;
            ~Libera() { TComponent::Free(f); }
        } libera{d};
        d->setSequencialTitulo(gerado);
        auto p = NovaQuery({}, {QStringLiteral("SELECT DESCONTO_ABATIMENTO_BOLETO FROM KORVA_VEN.PARAMETROS"),
                                QStringLiteral(" WHERE CODIGO_EMPRESA = :empresa")});
        p->ParamByName(u"empresa").SetAsFloat(Numero("CODIGO_EMPRESA"));
        p->Open();
        // The choice of document value is offered only when the company's parameter is 1; a
        // company without a parameter row gets it switched off.
        d->habilitaOpcaoValorDocumento(!p->IsEmpty() && p->FieldByName(u"DESCONTO_ABATIMENTO_BOLETO")->AsInteger() == 1);
        d->ShowModal();
        return;
    }
    if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA")) {
        // The order is needed: the parameters are opened, the boletos are sent, and only then is
        // Q_SolicitaPlugBoleto opened, so it reads the data as it stands after the sending. It
        // takes its title from the parameters row, which must stay open until then.
        habilitaQueriesPlugBoleto();
        EnviaBoletosPlugBoleto(Q_ParametrosPlugBoleto.get(), Q_Obs_Banco.get(), nullptr);
        Q_SolicitaPlugBoleto->Close();
        Q_SolicitaPlugBoleto->Open();
        ImprimeLotePlugBoleto(Q_SolicitaPlugBoleto.get(), QStringLiteral("Print"), nullptr, QString());
        return;
    }
    TF_eVixImpressaoBoleto geracao(this);
    geracao.Empresa = Numero("CODIGO_EMPRESA");
    geracao.ImprimeBoletoGerado(gerado, true);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_detalheClick(TObject *)
{
    // Refreshed so that the viewer shows the title as now stored. The viewer lives on the stack
    // and is gone when this handler returns, so it cannot outlast the data source it borrows.
    ReabreGerado();
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza v(this, DS_TituloReceberGerado.get());
    v.ShowModal();
}

// Builds a read-only list, one label and one bound text per entry of the table below. Fonte is
// borrowed and must outlive the form. To show another value, add its column to
// Q_TituloReceberGerado and an entry here; the window grows by itself.
TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza::TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(TComponent *AOwner,
                                                                                                 TDataSource *Fonte)
    : TF_Consult_Form5(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza"));
    SetCaption(QStringLiteral("Detalhes Título Receber"));
    B_Localiza->SetVisible(false);
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
    ToolBar1->Arrange();
    struct Linha {
        const char *rotulo, *campo;
    };
    // The second item of each pair must match a column name or alias in Q_TituloReceberGerado. It
    // also becomes part of the control's name, so a column should appear only once.
    const Linha linhas[] = {
        {"Chave", "SEQUENCIAL_TITULO_RECEBER"}, {"Empresa Local", "EMPRESA_LOCAL"}, {"Empresa", "EMPRESA"},
        {"Espécie", "ESPECIE"}, {"Número", "NUMERO_TITULO"}, {"Cliente", "CLIENTE"}, {"Emitente", "EMITENTE"},
        {"Agente", "AGENTE"}, {"Empenho", "EMPENHO"}, {"Espécie Cobrança", "ESPECIE_COBRANCA"}, {"Banco", "BANCO"},
        {"Objeto Custo", "OBJETO_CUSTO"}, {"Conta Corrente", "CONTA"}, {"Emissão", "DATA_EMISSAO"},
        {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL"}, {"Vencimento", "DATA_VENCIMENTO"}, {"Moeda", "MOEDA"},
        {"Valor", "VALOR"}, {"Multa", "MULTA"}, {"Mora Diária", "MORA_DIARIA"}, {"Desconto", "DESCONTO"},
        {"Abatimento", "ABATIMENTO"}, {"Valor Atualizado", "VALOR_ATUALIZADO"}, {"Nosso Número", "NUMERO_TITULO_BANCO"},
        {"Observação", "OBSERVACAO"},
    };
    int y = 56;
    for (const Linha &l : linhas) {
        Rotulo(this, l.rotulo, 12, y);
        TDBText *t = new TDBText(this, this);
        t->SetName(QStringLiteral("DBText_") + QString::fromLatin1(l.campo));
        t->SetBounds(140, y, 400, 15);
        t->SetDataSource(Fonte);
        t->SetDataField(QString::fromLatin1(l.campo));
        y += 18;
    }
    // The height follows the number of rows: 25 rows of 18 starting at 56 leave y at 506, so the
    // form is 522 high.
    SetBounds(0, 0, 560, y + 16);
}
