// The payable detail's field entry rules: what leaving each identification
// field looks up, fills and checks, the lookup buttons (also reached by F3),
// the favoured party of the title, the distribution by apportionment table
// and the entry notes behind the title. Every value that narrows a
// statement is bound; the table, column and condition texts are this
// unit's own.

#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/RecusaPagar.h"
#include "payables/core/RegrasModalidade.h"
#include "payables/core/ValoresTitulo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QPointer>

using formularios::Controle;

namespace {

// An SQL comment that heads nearly all the statement texts here. It ends without a space, so the
// text joined to it starts with a blank or a line break; in the CALL of SpeedButton5Click it
// follows the keyword instead of leading the statement.
const QString Prg = QStringLiteral("/*PRG #4044*/");

// A missing field, a null and a text of blanks all count as empty, so callers may pass the result
// of FindField straight in. A zero does not: "0" is a filled field, which is why
// AjustaEmpresaLocal and edtFavorecidoExit test for 0 separately.
bool Vazio(const TField *f) { return !f || f->IsNull() || f->AsString().trimmed().isEmpty(); }

// A typed code goes as text the server converts; an empty one as null.
void Vincula(TQuery &q, const char *nome, const TField *f)
{
    // The name is given without the colon. Because an empty field binds NULL, a condition such as
    // "column = :name" then matches no row, so the caller sees an empty result rather than an
    // error.
    TParam &p = q.ParamByName(QString::fromLatin1(nome));
    if (Vazio(f))
        p.Clear();
    else
        p.SetAsUntypedText(f->AsString().trimmed());
}


// The companies of the title's company and local-company lookups.
QString PesquisaEmpresa()
{
    // The column order is part of the contract with the callers: they ask for column 1, the code,
    // as the result and start the search on column 2, the name. The filter reads the same
    // EMPRESAS_PERMITIDAS that VerificaEmpresaPermitida checks, so a company picked here also
    // passes the exit that follows the pick.
    return Prg + QStringLiteral(" SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\"\n"
                                " FROM KORVA_FIS.EMPRESA E\n"
                                " WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)");
}

// Handed unchanged to the dialog's Open as its operator argument, so the numbers must stay as they
// are. OperadorContendo is used by the favoured party lookup; the other Pesquisa5 callers pass
// OperadorIniciado.
enum { OperadorIniciado = 1, OperadorContendo = 3 };

// The focus moved by an exit that lets the user go on: given once the move
// that ran the exit is over, or that move would take it back.
void FocaDepois(TWinControl *c)
{
    QPointer<QWidget> w(c->Widget());
    // The application object is the receiver, so the call does not depend on this form being alive
    // when the event loop reaches it. The QPointer turns null once the widget is destroyed, and it
    // is tested before c is touched.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [w, c] {
            if (w && c->CanFocus())
                c->SetFocus();
        },
        Qt::QueuedConnection);
}

} // namespace

// ------------------------------------------------------------------ set-up

void TF_Titulo_Pagar_Detalhe::CriaRegrasCampos()
{
    // Builds the controls made here, then wires queries, exits, buttons and keys. The controls it
    // uses without creating, such as DBEditCNPJ, Q_NotaEntrada, DBGrid5 and the lookup buttons,
    // must already exist when it runs. With an owner that is not a TF_Titulo_Pagar the source
    // stays null, and the edits made by exibe are given no data source.
    TDataSource *titulo = nullptr;
    if (auto *lista = dynamic_cast<TF_Titulo_Pagar *>(Owner()))
        titulo = lista->DS_TituloPagar;
    // Creates an edit of fixed height 22 on the given parent and ties it to one column of the
    // list's title source. What the exits write into the title's fields reaches the screen through
    // this binding, with no code here copying it to the edits.
    auto exibe = [this, titulo](TWinControl *pai, const char *nome, const char *coluna, int left, int top, int width) {
        auto *e = Controle<TDBEdit>(this, pai, nome, left, top, width, 22);
        e->SetDataSource(titulo);
        e->SetDataField(QString::fromLatin1(coluna));
        return e;
    };

    // Favoured party of the title.
    Controle<TLabel>(this, tbFavorecido, "lblFavorecido", 200, 6, 80, 16, "Favorecido");
    edtFavorecido = exibe(tbFavorecido, "edtFavorecido", "CODIGO_FAVORECIDO", 200, 24, 80);
    btnFavorecido = Controle<TSpeedButton>(this, tbFavorecido, "btnFavorecido", 282, 24, 22, 22, "...");
    DBEditRazaoFavorecido = exibe(tbFavorecido, "DBEditRazaoFavorecido", "RAZAO_FAVORECIDO", 310, 24, 320);
    Controle<TLabel>(this, tbFavorecido, "lblBancoFav", 8, 52, 80, 16, "Banco");
    DBEditBancoFav = exibe(tbFavorecido, "DBEditBancoFav", "BANCO_FAV", 8, 70, 240);
    Controle<TLabel>(this, tbFavorecido, "lblAgenciaFav", 256, 52, 80, 16, "Agência");
    DBEditAgenciaFav = exibe(tbFavorecido, "DBEditAgenciaFav", "CODIGO_AGENCIA_FAV", 256, 70, 110);
    Controle<TLabel>(this, tbFavorecido, "lblContaFav", 374, 52, 80, 16, "Conta");
    DBEditContaFav = exibe(tbFavorecido, "DBEditContaFav", "CONTA_CORRENTE_FAV", 374, 70, 160);
    // These show what edtFavorecidoExit looked up, so the user must not type in them. The code
    // edit, edtFavorecido, is left out because it is the one input of the group.
    for (TDBEdit *e : {DBEditCNPJ, DBEditRazaoFavorecido, DBEditBancoFav, DBEditAgenciaFav, DBEditContaFav}) {
        e->SetReadOnly(true);
        e->SetColor(clMenu);
    }

    // Distribution by apportionment table.
    pnlTabelaRateio = Controle<TPanel>(this, TabSheet2, "pnlTabelaRateio", 4, 364, 600, 30, "");
    Controle<TLabel>(this, pnlTabelaRateio, "lblTabelaRateio", 4, 7, 40, 16, "Tabela");
    // A plain edit without a data source: the table id is not a column of the title. That is why
    // its lookup button writes the text itself instead of going through EscreveEscolha.
    Edit2 = Controle<TEdit>(this, pnlTabelaRateio, "Edit2", 48, 4, 60, 22);
    SpeedButton4 = Controle<TSpeedButton>(this, pnlTabelaRateio, "SpeedButton4", 110, 4, 22, 22, "...");
    Label44 = Controle<TLabel>(this, pnlTabelaRateio, "Label44", 138, 7, 300, 16, "");
    SpeedButton5 = Controle<TSpeedButton>(this, pnlTabelaRateio, "SpeedButton5", 444, 3, 120, 24, "Aplicar Tabela");

    // Entry notes.
    // The button belongs to the entry note's attachments; it is made here
    // only when that screen has not made it already.
    if (!B_AnexosNotaEntrada)
        B_AnexosNotaEntrada =
            Controle<TSpeedButton>(this, gbNotaEntrada, "B_AnexosNotaEntrada", 98, 16, 90, 24, " &Anexos");
    // No entry note is loaded yet. From here on Q_NotaEntradaAfterScroll decides the state, after
    // each open, scroll and close of the query.
    B_AnexosNotaEntrada->SetEnabled(false);
    // Three ways from a title to its entry notes. The first follows the note key in the title
    // itself, but only if the note has no VENCIMENTOS_NOTA rows and the title is in no
    // ACERTO_FORMA_PAGAMENTO. The second goes through VENCIMENTOS_NOTA, the third through the
    // ACERTO tables. UNION drops identical rows and takes its column names from the first part, so
    // the parts must keep the same column order. ORDER BY 1 sorts by the note key.
    Q_NotaEntrada->SQL().SetText(Prg + QStringLiteral(R"SQL(
SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,
       CAST(N.SEQUENCIAL_CATEGORIA_ENTRADA AS VARCHAR) || ' - ' || COALESCE(C.DESCRICAO, '') AS CATEGORIA,
       N.VALOR_TOTAL, N.VALOR_TOTAL AS VALOR_PAGO,
       CASE WHEN T.ORIGEM = 'A' THEN T.VALOR ELSE 0 END AS ADIANTAMENTO,
       SUBSTR((SELECT STRING_AGG(CAST(PC.NUMERO_PEDIDO AS VARCHAR), ', ' ORDER BY PC.NUMERO_PEDIDO)
                 FROM KORVA_MAT.NOTA_ENTRADA_PEDIDO_COMPRA PC
                WHERE PC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), 1, 250) AS ORDEM_COMPRA
  FROM KORVA_FIN.TITULO_PAGAR T
  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE
   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO AF
                    WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION
SELECT V.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,
       CAST(N.SEQUENCIAL_CATEGORIA_ENTRADA AS VARCHAR) || ' - ' || COALESCE(C.DESCRICAO, ''),
       N.VALOR_TOTAL, V.VALOR_PAGO,
       (SELECT COALESCE(SUM(VA.VALOR_PAGO), 0)
          FROM KORVA_MAT.VENCIMENTOS_NOTA VA
          JOIN KORVA_FIN.TITULO_PAGAR TA ON TA.SEQUENCIAL_TITULO_PAGAR = VA.SEQUENCIAL_TITULO_PAGAR AND TA.ORIGEM = 'A'
         WHERE VA.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA),
       SUBSTR((SELECT STRING_AGG(CAST(PC.NUMERO_PEDIDO AS VARCHAR), ', ' ORDER BY PC.NUMERO_PEDIDO)
                 FROM KORVA_MAT.NOTA_ENTRADA_PEDIDO_COMPRA PC
                WHERE PC.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA), 1, 250)
  FROM KORVA_MAT.VENCIMENTOS_NOTA V
  LEFT JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE V.SEQUENCIAL_TITULO_PAGAR = :CHAVE
UNION
SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,
       CAST(N.SEQUENCIAL_CATEGORIA_ENTRADA AS VARCHAR) || ' - ' || COALESCE(C.DESCRICAO, ''),
       N.VALOR_TOTAL, N.VALOR_TOTAL, COALESCE(A.VALOR_ADIANTAMENTO, 0),
       CAST(A.NUMERO_PEDIDO_COMPRA AS VARCHAR) || ' - ' || COALESCE(TO_CHAR(A.DATA_PEDIDO_COMPRA, 'DD/MM/YYYY'), '')
  FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO AF
  JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = AF.ID_ACERTO
  JOIN KORVA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO
  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE AF.SEQUENCIAL_TITULO_PAGAR = :CHAVE
 ORDER BY 1)SQL"));
    // The title key is bound at each open, so closing and reopening the query is enough to follow
    // the current title. Without a main table or key field the parameter keeps its previous value.
    Q_NotaEntrada->BeforeOpen = [this](TDataSet *) {
        TField *chave = MainTable ? MainTable->FindField(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")) : nullptr;
        if (chave)
            Q_NotaEntrada->ParamByName("CHAVE").SetValue(chave->Value());
    };
    Q_NotaEntrada->AfterOpen = [this](TDataSet *d) { Q_NotaEntradaAfterOpen(d); };
    Q_NotaEntrada->AfterScroll = [this](TDataSet *d) { Q_NotaEntradaAfterScroll(d); };
    // The close shares the scroll handler on purpose: the dataset is no longer active then, so the
    // attachments button goes grey.
    Q_NotaEntrada->AfterClose = [this](TDataSet *d) { Q_NotaEntradaAfterScroll(d); };
    // The columns are cleared first, so that the list below alone defines the grid and its order.
    DBGrid5->Engine().ClearColumns();
    const std::pair<const char *, const char *> colunas[] = {
        {"SEQUENCIAL_NOTA_ENTRADA", "Chave"}, {"NOTA_ENTRADA", "Nota"},   {"ESPECIE", "Espécie"},
        {"SERIE", "Série"},                   {"DATA_ENTRADA", "Entrada"}, {"DATA_EMISSAO", "Emissão"},
        {"CATEGORIA", "Categoria"},           {"VALOR_TOTAL", "Valor Total"}, {"VALOR_PAGO", "Valor Pago"},
        {"ADIANTAMENTO", "Adiantamento"},     {"ORDEM_COMPRA", "Ordem Compra"},
    };
    // The field names are plain ASCII, while the captions hold accents and must be read as UTF-8.
    // Inside this loop "titulo" is the caption and hides the data source of the same name declared
    // at the top.
    for (const auto &[campo, titulo] : colunas)
        DBGrid5->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 90);
    // Called once after the loop, when the whole column list is in place.
    DBGrid5->ColumnsChanged();

    // The approvals count of the title's company (all of them without one).
    Q_Parametros->BeforeOpen = [this](TDataSet *) {
        TField *empresa = MainTable ? MainTable->FindField(QStringLiteral("CODIGO_EMPRESA")) : nullptr;
        // The parameter is never left null: an empty company is sent as 0, the value that stands
        // for "no company" in this query.
        Q_Parametros->ParamByName("EMPRESA").SetAsFloat(Vazio(empresa) ? 0.0 : empresa->AsFloat());
    };

    // Kept open-ready for edtFavorecidoExit, which sets TIPO_ENTIDADE. DECODE gives the CNPJ mask
    // for 'J', the CPF mask for 'F' and null for anything else.
    Q_Aux = new TQuery(QStringLiteral("Q_Aux"), QStringLiteral("Data_Base"));
    Q_Aux->SQL().SetText(Prg + QStringLiteral(
        " SELECT ORACLE.DECODE(CAST(:TIPO_ENTIDADE AS VARCHAR), 'J', C.MASCARA_CNPJ, 'F', C.MASCARA_CPF) MASCARA"
        " FROM KORVA.CONFIG_KORVA C"));

    // Exits.
    DBEdit20->OnExit = [this](TObject *s) { DBEdit20Exit(s); };
    DBEdit13->OnExit = [this](TObject *s) { DBEdit13Exit(s); };
    DBEdit15->OnExit = [this](TObject *s) { DBEdit15Exit(s); };
    DBEdit1->OnExit = [this](TObject *s) { DBEdit1Exit(s); };
    DBEdit2->OnExit = [this](TObject *s) { DBEdit2Exit(s); };
    DBEdit18->OnExit = [this](TObject *s) { DBEdit18Exit(s); };
    DBEdit10->OnExit = [this](TObject *s) { DBEdit10Exit(s); };
    DBDateEdit2->OnExit = [this](TObject *s) { DBDateEdit2Exit(s); };
    DBDateEdit3->OnExit = [this](TObject *s) { DBDateEdit3Exit(s); };
    edtFavorecido->OnExit = [this](TObject *s) { edtFavorecidoExit(s); };
    Edit2->OnExit = [this](TObject *s) { Edit2Exit(s); };

    // Buttons.
    b_Empresa->OnClick = [this](TObject *s) { b_EmpresaClick(s); };
    B_Local->OnClick = [this](TObject *s) { B_LocalClick(s); };
    B_Especie->OnClick = [this](TObject *s) { B_EspecieClick(s); };
    b_Fornecedor->OnClick = [this](TObject *s) { b_FornecedorClick(s); };
    B_Contrato->OnClick = [this](TObject *s) { B_ContratoClick(s); };
    b_Matricula->OnClick = [this](TObject *s) { b_MatriculaClick(s); };
    b_Banco->OnClick = [this](TObject *s) { b_BancoClick(s); };
    b_indice->OnClick = [this](TObject *s) { b_indiceClick(s); };
    btnFavorecido->OnClick = [this](TObject *s) { btnFavorecidoClick(s); };
    SpeedButton4->OnClick = [this](TObject *s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](TObject *s) { SpeedButton5Click(s); };

    // F3 in a field with a lookup clicks its button, only while the button
    // can be used.
    const std::pair<TWinControl *, TSpeedButton *> f3[] = {
        {DBEdit20, b_Empresa}, {DBEdit13, B_Local},         {DBEdit15, B_Especie},
        {DBEdit2, b_Fornecedor}, {DBEdit18, B_Contrato},    {dbdtDocumento, b_Matricula},
        {DBEdit10, b_Banco},   {DBEdit4, b_indice},         {edtFavorecido, btnFavorecido},
        {Edit2, SpeedButton4},
    };
    for (const auto &[edit, botao] : f3) {
        // The init-capture copies the button pointer into the handler. A structured binding cannot
        // be captured by plain name before C++20, and a reference to the loop variable would be
        // dead by the time a key is pressed.
        edit->OnKeyDown = [botao = botao](TObject *, TKey &Key, TShiftState) {
            if (Key == VK_F3 && botao->Enabled())
                botao->Click();
        };
    }
}

// ------------------------------------------------------------- operations

void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(double CodigoEmpresa, TWinControl *Origem)
{
    // Looks for the company among the permitted ones and returns quietly when a row is found.
    // Otherwise it throws with the message to show, so callers must run it before they write
    // anything that depends on the company.
    TQuery q(QStringLiteral("Q_EmpresaPermitida"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral("SELECT * FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :codigo_empresa"));
    q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    q.Open();
    if (!q.IsEmpty())
        return;
    // The focus is moved before the throw, since nothing after it runs. A caller passes null when
    // the focus is to be left alone.
    if (Origem && Origem->CanFocus())
        Origem->SetFocus();
    throw Exception(QStringLiteral("Empresa não permitida!"));
}

// Fills and locks the local company of a title of origin 'M' when a collection place is configured
// for its company and the session's user. Without such a row the field and its button are opened
// for typing; titles of other origins are left untouched.
void TF_Titulo_Pagar_Detalhe::AjustaEmpresaLocal()
{
    if (!MainTable || MainTable->FieldByName("ORIGEM")->AsString() != QLatin1String("M"))
        return;
    TQuery q(QStringLiteral("Q_LocalCobranca"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA P"
        " JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA AND UPPER(P.USUARIO) = UPPER(SESSION_USER)"));
    // An empty company binds NULL, which matches no row, so the title ends up in the unlocked case
    // below.
    Vincula(q, "EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA"));
    q.Open();
    if (q.IsEmpty()) {
        DBEdit13->SetEnabled(true);
        DBEdit13->SetColor(clWindow);
        B_Local->SetEnabled(true);
        return;
    }
    // A title shown read-only is never written, only locked.
    TField *local = MainTable->FieldByName("CODIGO_EMPRESA_LOCAL");
    // A new title takes the configured company each time this runs, while a stored one is filled
    // only if it has none. For example, with 5 configured, a stored title holding 3 keeps 3 and
    // one holding 0 or nothing gets 5; in both cases the field is locked afterwards.
    if (EmEdicao() && (EmInsercao() || Vazio(local) || local->AsFloat() == 0)) {
        local->SetValue(q.FieldByName("CODIGO_EMPRESA_LOCAL")->Value());
        MainTable->FieldByName("RAZAO_SOCIAL_LOCAL")->SetValue(q.FieldByName("RAZAO_SOCIAL")->Value());
    }
    DBEdit13->SetEnabled(false);
    DBEdit13->SetColor(clMenu);
    B_Local->SetEnabled(false);
}

void TF_Titulo_Pagar_Detalhe::ValidaDocumentoFavorecido(TDataSet *Modalidade)
{
    // A column that the dataset lacks reads as an empty text, so datasets without the favoured
    // party columns can be passed too.
    auto texto = [Modalidade](const char *coluna) {
        TField *f = Modalidade->FindField(QString::fromLatin1(coluna));
        return f ? f->AsString() : QString();
    };
    const std::optional<TRecusa> recusa =
        ::ValidaDocumentoFavorecido(LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")), texto("RAZAO_SOCIAL_FAVORECIDO"),
                                    texto("TIPO_PESSOA_FAVORECIDO"), texto("CNPJ_CPF_FAVORECIDO"));
    if (!recusa)
        return;
    MostraRecusa(*recusa);
}

// ------------------------------------------------------------------ exits

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(TObject *)
{
    TField *empresa = MainTable->FieldByName("CODIGO_EMPRESA");
    if (Vazio(empresa) || !EmEdicao())
        return;
    // The refused exit itself keeps the focus in the edit.
    VerificaEmpresaPermitida(empresa->AsFloat(), nullptr);
    // The new company may have another collection place, so the local company is settled again on
    // every accepted exit.
    AjustaEmpresaLocal();
    MainTable->FieldByName("RAZAO_SOCIAL_EMPRESA")
        ->SetAsString(BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                 QStringLiteral("CODIGO_EMPRESA"), QString(), empresa->AsString())
                          .toString());
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(TObject *)
{
    TField *local = MainTable->FieldByName("CODIGO_EMPRESA_LOCAL");
    if (Vazio(local) || !EmEdicao())
        return;
    // The local company must pass the same permission test as the title's company; a refusal
    // throws before the name is looked up.
    VerificaEmpresaPermitida(local->AsFloat(), nullptr);
    MainTable->FieldByName("RAZAO_SOCIAL_LOCAL")
        ->SetValue(BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                              QStringLiteral("CODIGO_EMPRESA"), QString(), local->AsString()));
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(TObject *)
{
    TField *especie = MainTable->FieldByName("CODIGO_ESPECIE");
    if (Vazio(especie) || !EmEdicao())
        return;
    // The user is the session's, taken inside the statement.
    const QString descricao =
        BuscaValor(QStringLiteral("KORVA_FIN.ESPECIE_TITULO E"), QStringLiteral("E.DESCRICAO"),
                   QStringLiteral("E.CODIGO_ESPECIE"),
                   QStringLiteral("EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U"
                                  " WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"
                                  " AND U.USUARIO = UPPER(TRIM(SESSION_USER)))"),
                   especie->AsString().trimmed())
            .toString();
    if (descricao.isEmpty()) {
        MessageDlg(QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
                   mtInformation, mbOK);
        // Both the edit's text and the field are emptied before the Abort, so the refused code is
        // not left behind in either of them. The description goes too, as it belonged to the code.
        DBEdit15->SetText(QString());
        especie->Clear();
        MainTable->FieldByName("DESCRICAO_ESPECIE_TITULO")->Clear();
        Abort();
    }
    MainTable->FieldByName("DESCRICAO_ESPECIE_TITULO")->SetAsString(descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(TObject *)
{
    if (!EmEdicao())
        return;
    TField *numero = MainTable->FieldByName("NUMERO_TITULO");
    // The number is cleaned by the shared rule and written back only when that changed it, so
    // leaving the field with a clean number does not touch the record.
    const QString limpo = SanitizaNumeroTitulo(numero->AsString());
    if (limpo != numero->AsString())
        numero->SetAsString(limpo);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(TObject *)
{
    TField *codigo = MainTable->FieldByName("CODIGO_FORNECEDOR");
    if (Vazio(codigo) || !EmEdicao())
        return;
    // Only suppliers with SITUACAO 'A' are found. For any other code the name is cleared and the
    // exit goes through without a message. For a found one, the name, CGC and person type are
    // written first and the two refusals come after, so a refused supplier is still shown by name
    // while the user reads why.
    TQuery q(QStringLiteral("Q_Fornecedor"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, KORVA_MAT.SITUACAO_FORNECEDOR(CODIGO_FORNECEDOR) AS BLOQUEIO,"
        " TIPO_PESSOA, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR"
        " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND SITUACAO = 'A'"));
    Vincula(q, "CODIGO_FORNECEDOR", codigo);
    q.Open();
    if (q.IsEmpty()) {
        MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->Clear();
        return;
    }
    MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->SetValue(q.FieldByName("RAZAO_SOCIAL")->Value());
    MainTable->FieldByName("CGC_FORNECEDOR")->SetValue(q.FieldByName("CGC")->Value());
    MainTable->FieldByName("TIPO_PESSOA_FORNECEDOR")->SetValue(q.FieldByName("TIPO_PESSOA")->Value());
    TField *entidade = q.FieldByName("ID_ENTIDADE");
    // The entity is checked apart from the supplier row, because a supplier can be active while
    // its entity is not. A supplier without an entity passes this test.
    if (!entidade->IsNull() && EntidadeAtiva(entidade->AsFloat()) == 0) {
        MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                                  "Entidades! "),
                   mtError, mbOK);
        Abort();
    }
    // BLOQUEIO is what the database function SITUACAO_FORNECEDOR returned for this code; 'B' stops
    // the exit, any other value lets it go on.
    if (q.FieldByName("BLOQUEIO")->AsString() == QLatin1String("B")) {
        Application->MessageBox(QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
                                QStringLiteral("Fornecedor bloqueado"), MB_OK | MB_ICONWARNING);
        Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(TObject *)
{
    TField *contrato = MainTable->FieldByName("ID_CONTRATO");
    // The contract is checked for titles of origin "T" only, and an empty contract is accepted.
    if (RG_Origem->Value() != QLatin1String("T") || Vazio(contrato))
        return;
    // The contract must be of type FO, DP or CG and fit the supplier. The NVL lets a contract
    // without a supplier of its own match any supplier given: with supplier 10 on the title,
    // contracts of 10 and of nobody pass and one of 20 is refused. With no supplier on the title
    // the comparison is with NULL, so no contract passes.
    TQuery q(QStringLiteral("Q_Contrato"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT C.ID_CONTRATO FROM KORVA_FIN.CONTRATO C"
        " JOIN KORVA_FIN.TIPO_CONTRATO T ON T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO"
        " WHERE T.TIPO IN ('FO', 'DP', 'CG') AND C.ID_CONTRATO = :p_id_contrato"
        " AND NVL(C.CODIGO_FORNECEDOR, :p_fornecedor) = :p_fornecedor"));
    Vincula(q, "p_id_contrato", contrato);
    Vincula(q, "p_fornecedor", MainTable->FieldByName("CODIGO_FORNECEDOR"));
    q.Open();
    if (!q.IsEmpty())
        return;
    MessageDlg(QStringLiteral("Este contrato não pertence a este fornecedor !"), mtWarning, mbOK);
    Abort();
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(TObject *)
{
    TField *banco = MainTable->FieldByName("CODIGO_BANCO");
    if (Vazio(banco) || !EmEdicao())
        return;
    // A bank code that is not found writes an empty name and is not refused; the exit goes
    // through.
    MainTable->FieldByName("NOME_BANCO")
        ->SetAsString(BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"),
                                 QStringLiteral("CODIGO_BANCO"), QString(), banco->AsString().trimmed())
                          .toString());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(TObject *)
{
    // In approval mode a stored title's due date is not proposed again: the
    // host screens that add titles through this form are not part of the
    // module, so that exception never applies here.
    if (!EmInsercao() && aprovacao)
        return;
    TField *vencimento = MainTable->FieldByName("DATA_VENCIMENTO");
    TField *original = MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL");
    // The original due date is proposed as the due date only where the user could enter one: the
    // due date edit can take the focus, the title is being edited and the due date is still empty.
    // A due date already there is not overwritten.
    if (!DBDateEdit3->CanFocus() || !vencimento->IsNull() || original->IsNull() || !EmEdicao())
        return;
    vencimento->SetValue(original->Value());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(TObject *)
{
    TField *vencimento = MainTable->FieldByName("DATA_VENCIMENTO");
    // The due date is mandatory, and the Abort holds the user in the field. It also means that the
    // comparison below always has a date to work with.
    if (vencimento->IsNull()) {
        MessageDlg(QStringLiteral("Atenção! Informe a data de vencimento! "), mtInformation, mbOK);
        Abort();
    }
    TField *desconto = MainTable->FieldByName("DATA_DESCONTO");
    // Only a discount limit later than the due date is refused. Due on the 10th with a limit on
    // the 15th gives the message; a limit on the 10th itself or earlier passes, as does no limit
    // at all.
    if (DBDateEdit4->IsEmpty() || desconto->IsNull() || !(vencimento->AsDateTime() < desconto->AsDateTime()))
        return;
    MessageDlg(QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do "
                              "Título!"),
               mtInformation, mbOK);
    if (EmEdicao())
        desconto->Clear();
    // There is no Abort here, because the due date is right and may be left; it is the discount
    // date that has to be entered again. The focus is therefore sent there once this exit has
    // finished.
    FocaDepois(DBDateEdit4);
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(TObject *)
{
    TField *favorecido = MainTable->FieldByName("CODIGO_FAVORECIDO");
    // Nothing can have been typed into a title shown read-only.
    if (Vazio(favorecido) || favorecido->AsFloat() == 0 || !EmEdicao())
        return;
    // The favoured party must have an account registered under the title's supplier: F2 is the
    // supplier that owns the link and F the party that gets the money. With several accounts for
    // the same pair the one with the lowest ID_CONTA_CORRENTE_ENTIDADE wins, since only the first
    // row is read.
    TQuery q(QStringLiteral("Q_Favorecido"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO, CCE.AGENCIA,"
        " CCE.DIGITO_AGENCIA, CCE.CONTA, CCE.DIGITO_CONTA, B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO"
        " FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE, KORVA_MAT.FORNECEDOR F, KORVA_MAT.FORNECEDOR F2, KORVA_FIN.BANCO B"
        " WHERE F.CODIGO_FORNECEDOR = :CODIGO_FAVORECIDO AND CCE.CODIGO_BANCO = B.CODIGO_BANCO"
        " AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE"
        " AND F2.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
        " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE"));
    Vincula(q, "CODIGO_FAVORECIDO", favorecido);
    Vincula(q, "CODIGO_FORNECEDOR", MainTable->FieldByName("CODIGO_FORNECEDOR"));
    q.Open();
    // An empty text is stored as null and not as an empty string, so a value missing from the
    // account leaves the column null.
    auto poe = [this](const char *coluna, const QString &valor) {
        TField *f = MainTable->FieldByName(QString::fromLatin1(coluna));
        if (valor.isEmpty())
            f->Clear();
        else
            f->SetAsString(valor);
    };
    if (q.IsEmpty()) {
        for (const char *c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            poe(c, QString());
        MessageDlg(QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), mtWarning, mbOK);
        Abort();
    }
    // Reads a column of the found account, with null as an empty text, so that values can be
    // joined and passed to poe without further tests.
    auto v = [&q](const char *coluna) {
        TField *f = q.FieldByName(QString::fromLatin1(coluna));
        return f->IsNull() ? QString() : f->AsString();
    };
    poe("RAZAO_FAVORECIDO", v("RAZAO_SOCIAL"));
    poe("CGC_FAVORECIDO", v("CGC"));
    // These three are the joined texts for the screen: agency 1234 with digit 5 shows as "1234-5".
    // The separate parts go into the _CCE columns below, so nobody has to split the shown text
    // again.
    poe("BANCO_FAV", v("CODIGO_BANCO") + u'-' + v("NOME_BANCO"));
    poe("CODIGO_AGENCIA_FAV", v("AGENCIA") + u'-' + v("DIGITO_AGENCIA"));
    poe("CONTA_CORRENTE_FAV", v("CONTA") + u'-' + v("DIGITO_CONTA"));
    poe("CODIGO_BANCO_FAVORECIDO_CCE", v("CODIGO_BANCO"));
    poe("TIPO_PESSOA_FAVORECIDO_CCE", v("TIPO_PESSOA_FAVORECIDO"));
    poe("CONTA_FAVORECIDO_CCE", v("CONTA"));
    poe("DIGITO_CONTA_FAVORECIDO_CCE", v("DIGITO_CONTA"));
    poe("AGENCIA_FAVORECIDO_CCE", v("AGENCIA"));
    poe("DIGITO_AGENCIA_CCE", v("DIGITO_AGENCIA"));
    // The person type is that of the account link, not F.TIPO_PESSOA. It drives both the caption
    // and the mask: 'J' gives CNPJ, while any other value, even an empty one, is captioned CPF.
    const QString tipo = v("TIPO_PESSOA_FAVORECIDO");
    lblCNPJ->SetCaption(tipo == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    // The query is reused for every favoured party, so it is closed before the parameter changes;
    // opening it again is what runs it with the new type.
    Q_Aux->Close();
    Q_Aux->ParamByName("TIPO_ENTIDADE").SetAsString(tipo);
    Q_Aux->Open();
    MascaraCGCFavorecido = Q_Aux->IsEmpty() ? QString() : Q_Aux->FieldByName("MASCARA")->AsString();
    Q_Aux->Close();
}

void TF_Titulo_Pagar_Detalhe::Edit2Exit(TObject *)
{
    const QString tabela = Edit2->Text().trimmed();
    bool numero = false;
    // Only the success flag matters here; the text itself goes to the lookup. "12" is looked up,
    // while "12a" or an empty edit just clears the label and does not reach the server.
    tabela.toLongLong(&numero);
    // A text that is not a table id names no table.
    Label44->SetCaption(numero ? BuscaValor(QStringLiteral("KORVA_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                                            QStringLiteral("ID_TABELA_RATEIO"), QString(), tabela)
                                     .toString()
                               : QString());
}

// ---------------------------------------------------------------- lookups

void TF_Titulo_Pagar_Detalhe::EscreveEscolha(TWinControl *Edit, const char *Coluna, const QVariant &Valor, bool Saida)
{
    // A null choice means that nothing was picked, and the title then stays as it was, not even
    // put into edit state. For a real choice the order matters: the dataset must be in edit state
    // before the field is written, and the field must be written before the exit runs, because the
    // exit reads it.
    if (Valor.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    MainTable->FieldByName(QString::fromLatin1(Coluna))->SetValue(Valor);
    // Runs the field's exit rule at once, so the names that belong to the code appear without the
    // user leaving the field. If the rule refuses the code, its exception ends the button's click
    // as well. A field without an exit handler is simply left with its value.
    if (Saida && Edit->OnExit)
        Edit->OnExit(Edit);
}

namespace {

void Foca(TWinControl *c)
{
    if (c->CanFocus())
        c->SetFocus();
}

// A lookup of the dialog with the initial column, operator and word search;
// the caller's parameters are set on the dialog's query before it opens.
QVariant Pesquisa5(const QString &sql, int resultado, int coluna, int operador,
                   const std::function<void(TQuery &)> &vincula = {})
{
    TF_PesquisaGlobal5 *p = F_PesquisaGlobal5;
    // The dialog is one shared object, so its query may still be open with the previous lookup's
    // text. It is closed and given the new text before vincula runs, because the parameters can be
    // found by name only once the statement naming them is set.
    p->Query->Close();
    p->Query->SQL().SetText(sql);
    if (vincula)
        vincula(*p->Query);
    return p->Open(sql, resultado, coluna, operador, pgWordSearch);
}

QVariant Pesquisa(const QString &sql, int resultado, bool wordSearch, const std::function<void(TQuery &)> &vincula = {})
{
    TF_PesquisaGlobal *p = F_PesquisaGlobal;
    p->Query->Close();
    p->Query->SQL().SetText(sql);
    // The result column counts from 1 and is the one whose value comes back. The dialog keeps
    // these settings between uses, so both are set on every call.
    p->ResultField = resultado;
    p->WordSearch = wordSearch;
    if (vincula)
        vincula(*p->Query);
    return p->Open();
}

} // namespace

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(TObject *)
{
    // The focus goes to the field first, so when the dialog closes the user is at the field that
    // the choice belongs to.
    Foca(DBEdit20);
    EscreveEscolha(DBEdit20, "CODIGO_EMPRESA", Pesquisa5(PesquisaEmpresa(), 1, 2, OperadorIniciado), true);
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(TObject *)
{
    Foca(DBEdit13);
    EscreveEscolha(DBEdit13, "CODIGO_EMPRESA_LOCAL", Pesquisa5(PesquisaEmpresa(), 1, 2, OperadorIniciado), true);
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(TObject *)
{
    Foca(DBEdit15);
    const QVariant v = Pesquisa(
        Prg + QStringLiteral(" SELECT E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\""
                             " FROM KORVA_FIN.ESPECIE_TITULO E"
                             " WHERE EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U"
                             " WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)"
                             " ORDER BY E.DESCRICAO"),
        2, false, [](TQuery &q) { q.ParamByName("USUARIO").SetAsString(UsuarioBanco().trimmed().toUpper()); });
    EscreveEscolha(DBEdit15, "CODIGO_ESPECIE", v, true);
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(TObject *)
{
    Foca(DBEdit2);
    const QVariant v = Pesquisa5(
        Prg + QStringLiteral(" SELECT F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\","
                             " F.NOME_FANTASIA \"Nome Fantasia\""
                             " FROM KORVA_MAT.FORNECEDOR F"
                             " JOIN KORVA_VEN.V_ENTIDADE V ON V.ID_ENTIDADE = F.ID_ENTIDADE"
                             " WHERE F.SITUACAO = 'A'"),
        2, 1, OperadorIniciado);
    // The search filters on SITUACAO 'A' alone, so a blocked supplier or one with an inactive
    // entity can still be picked here; DBEdit2Exit, run by this call, is what refuses it.
    EscreveEscolha(DBEdit2, "CODIGO_FORNECEDOR", v, true);
}

void TF_Titulo_Pagar_Detalhe::B_ContratoClick(TObject *)
{
    Foca(DBEdit18);
    TField *fornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR");
    const QVariant v = Pesquisa5(
        Prg + QStringLiteral(" SELECT C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\","
                             " F.RAZAO_SOCIAL \"Fornecedor\", C.DATA_EMISSAO \"Emissão\","
                             " C.DATA_VENCIMENTO \"Vencimento\", C.VALOR \"Valor\""
                             " FROM KORVA_FIN.CONTRATO C"
                             " JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO"
                             " LEFT JOIN KORVA_MAT.FORNECEDOR F"
                             "   ON F.CODIGO_FORNECEDOR = NVL(C.CODIGO_FORNECEDOR, TC.CODIGO_FORNECEDOR_TIT)"
                             " WHERE TC.TIPO IN ('FO', 'DP', 'CG')"
                             " AND NVL(C.CODIGO_FORNECEDOR, :p_fornecedor) = :p_fornecedor"
                             " ORDER BY C.ID_CONTRATO"),
        2, 1, OperadorIniciado, [fornecedor](TQuery &q) { Vincula(q, "p_fornecedor", fornecedor); });
    // The exit is not run here; the contract is checked when the user leaves the field, which has
    // the focus.
    EscreveEscolha(DBEdit18, "ID_CONTRATO", v, false);
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(TObject *)
{
    Foca(dbdtDocumento);
    TField *empresa = MainTable->FieldByName("CODIGO_EMPRESA");
    const QVariant v = Pesquisa5(
        Prg + QStringLiteral(" SELECT M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", P.ID_PESSOA \"Código\","
                             " P.NOME \"Aluno\", M.SITUACAO \"Situação\""
                             " FROM KORVA_ACAD.MATRICULA M"
                             " JOIN KORVA_ACAD.PESSOA P ON P.ID_PESSOA = M.ID_PESSOA"
                             " JOIN KORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE"
                             " JOIN KORVA_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO"
                             " WHERE C.CODIGO_EMPRESA = :codigo_empresa"
                             " ORDER BY P.NOME, M.ANO"),
        1, 1, OperadorIniciado, [empresa](TQuery &q) { Vincula(q, "codigo_empresa", empresa); });
    // The null test must come before toString: a cancelled search would otherwise turn into a text
    // value and could overwrite the document.
    if (!v.isNull())
        EscreveEscolha(dbdtDocumento, "DOCUMENTO", v.toString(), false);
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick(TObject *)
{
    Foca(DBEdit10);
    const QVariant v = Pesquisa(Prg + QStringLiteral(" SELECT B.NOME \"Banco\", B.CODIGO_BANCO \"Código\""
                                                     " FROM KORVA_FIN.BANCO B WHERE UPPER(B.NOME) LIKE :WordSearch"),
                                2, true);
    EscreveEscolha(DBEdit10, "CODIGO_BANCO", v, true);
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick(TObject *)
{
    Foca(DBEdit4);
    const QVariant v = Pesquisa(
        Prg + QStringLiteral(" SELECT I.DESCRICAO \"Descricao\", I.CODIGO_INDICE \"Código\" FROM KORVA_FIN.INDICE I"), 2,
        false);
    EscreveEscolha(DBEdit4, "CODIGO_INDICE", v, true);
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick(TObject *)
{
    TField *fornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR");
    // Favoured parties are listed per supplier, so without one there is nothing to choose from.
    // The test stands before the focus change and the dialog.
    if (Vazio(fornecedor)) {
        MessageDlg(QStringLiteral("Informe o Fornecedor!"), mtError, mbOK);
        Abort();
    }
    Foca(edtFavorecido);
    const QVariant v = Pesquisa5(
        Prg + QStringLiteral(" SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\","
                             " CCE.CONTA || '-' || COALESCE(CCE.DIGITO_CONTA, '') \"Conta\","
                             " CCE.AGENCIA || '-' || COALESCE(CCE.DIGITO_AGENCIA, '') \"Agência\", F.CGC \"CNPJ\""
                             " FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE"
                             " JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO"
                             " WHERE CCE.ID_ENTIDADE = (SELECT F2.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F2"
                             "                           WHERE F2.CODIGO_FORNECEDOR = :codigo_fornecedor)"),
        1, 2, OperadorContendo, [fornecedor](TQuery &q) { Vincula(q, "codigo_fornecedor", fornecedor); });
    EscreveEscolha(edtFavorecido, "CODIGO_FAVORECIDO", v, true);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click(TObject *)
{
    Foca(Edit2);
    const QVariant v = Pesquisa5(Prg + QStringLiteral(" SELECT R.ID_TABELA_RATEIO \"Tabela\", R.DESCRICAO \"Descrição\""
                                                      " FROM KORVA_GER.TABELA_RATEIO R"),
                                 1, 2, OperadorIniciado);
    if (v.isNull())
        return;
    Edit2->SetText(v.toString());
    // Setting the text does not run the exit, so it is called by hand to show the table's
    // description, which the confirmation of SpeedButton5Click quotes.
    Edit2Exit(Edit2);
}

// ---------------------------------------------------- apportionment table

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click(TObject *)
{
    // Saves the title if needed, asks for confirmation and lets the database procedure create the
    // cost rows from the table. The save comes first because the procedure is given only the
    // title's key and reads the title from the database, not from this form.
    TField *valor = MainTable->FieldByName("VALOR");
    const QVariant guardado = valor->OldValue();
    // Compares the amount on screen with the one before editing, as Currency and not as text, so
    // 100 and 100.00 are equal. With no former amount, any amount now present counts as a change.
    const bool valorMudou = guardado.isNull() ? !valor->IsNull()
                                              : Currency::FromString(guardado.toString()) != valor->AsCurrency();
    const bool aberto = MainTable->FieldByName("DATA_BAIXA")->IsNull();
    // A new title is always saved. One being edited is saved if its amount changed or it has no
    // DATA_BAIXA yet; a settled title with the same amount is not saved again.
    if (EmInsercao() || (EmEdicao() && (valorMudou || aberto))) {
        TF_Titulo_Pagar *lista = Lista();
        if (lista && lista->utiliza_devolucao == 1) {
            Gravar(MainTable);
        } else {
            Grava();
            // Grava may leave the title out of edit state, so it is put back for the user to go on
            // editing.
            if (!EmEdicao())
                MainTable->Edit();
        }
    }
    const QString tabela = Edit2->Text().trimmed();
    // An empty table ends the click here, after the title has been saved; no rows are created and
    // no question is asked.
    if (tabela.isEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + Label44->Caption() +
                       QStringLiteral("?"),
                   mtConfirmation, mbYesNo) != mrYes)
        return;
    // Read after the save, so that a new title's key is already the stored one.
    const QVariant chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value();
    {
        // The cost rows are one piece of work: all of them or none, kept in
        // the caller's transaction when one is open.
        TUnitOfWork unidade(TDatabase::FindDatabase(QStringLiteral("Data_Base")));
        TQuery q(QStringLiteral("Q_IncluiCustoTabela"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("CALL ") + Prg +
                        QStringLiteral(" KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR("
                                       ":p_id_tabela_rateio, :p_sequencial_titulo_pagar)"));
        bool numero = false;
        const double id = tabela.toDouble(&numero);
        // A text that is no number throws before the procedure is called. Leaving the block
        // without the Commit below means this unit has confirmed nothing.
        if (!numero)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(tabela));
        q.ParamByName("p_id_tabela_rateio").SetAsFloat(id);
        q.ParamByName("p_sequencial_titulo_pagar").SetValue(chave);
        q.ExecSQL();
        unidade.Commit();
    }
    // Reloads the costs after the unit of work has ended, so the grid shows the rows just created.
    AbreCusto(chave.toDouble());
}

// ------------------------------------------------------------ entry notes

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterOpen(TDataSet *DataSet)
{
    // The amounts get thousands separators and two decimals: 1234.5 is shown with both. The format
    // is set after each open, and a column that is absent is passed over.
    for (const char *c : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = QStringLiteral(",0.00");
    // Called directly so that the button is right even if opening the query raised no scroll
    // event, as may happen with an empty result.
    Q_NotaEntradaAfterScroll(DataSet);
}

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterScroll(TDataSet *DataSet)
{
    // Active is tested first, since this also runs after a close, when there are no rows to ask
    // about. The button thus works only while a note is there to have attachments.
    B_AnexosNotaEntrada->SetEnabled(DataSet->Active() && !DataSet->IsEmpty());
}
