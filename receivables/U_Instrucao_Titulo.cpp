/*
 * Lets a user pick open receivable titles, attach a collection instruction to them and write the
 * result to the database. Searches rewrite the SQL of Q_Titulo, the upper grid. Adding copies
 * title rows into Q_Instrucao, a cached list behind the lower grid whose own updates are
 * discarded. Confirming walks that list and inserts one instruction per row, then empties it.
 * Listed titles are kept out of the upper grid by rebuilding its SQL after each add or remove.
 * When devolucao is set the form serves an order return: the search buttons do nothing, contexto
 * supplies the amounts, and the confirmation runs without a transaction of its own.
 */
#include "receivables/U_Instrucao_Titulo.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/db/DataSet.h"
#include "receivables/U_Instrucao_Titulo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

using formularios::Controle;

namespace {

// Q_Titulo, the local queries and the unit of work in Confirma share this database name. A query
// opened on another name would not be covered by the unit that Confirma commits.
const QString kBanco = QStringLiteral("Data_Base");

// The aliases are quoted in lower case because the statements wrapped around this one name "chave"
// and the filter columns in quotes. The text ends inside its WHERE, so a further condition can be
// appended with AND. A company parameter of 0 compares the column with itself, which lets each
// non-null company through; 3 keeps company 3 only.
const QString kColunas = QStringLiteral(
    "SELECT T.Sequencial_Titulo_Receber \"chave\", T.Numero_Titulo \"numero\", T.Codigo_Empresa \"codigo empresa\",\n"
    " T.Codigo_Especie \"especie\", T.Descricao_Titulo \"favorecido\", T.Data_Vencimento \"vencimento\",\n"
    " T.Valor \"valor\", T.Codigo_Cliente \"codigo cliente\", T.Data_Emissao \"data emissão\", T.Origem \"origem\",\n"
    " T.Codigo_Banco \"codigo banco\", T.Abatimento, T.numero_titulo_banco, T.sequencial_bordero \"borderô\",\n"
    " KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "FROM KORVA_FIN.V_Titulo_Receber T\n"
    "WHERE T.Data_Baixa is null\n"
    "AND T.codigo_empresa = CASE WHEN :empresa = 0 THEN T.codigo_empresa ELSE :empresa END\n"
    "AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local\n"
    "  ELSE :codigo_empresa_local END");

// Gives the same columns as kColunas, so the wrappers and PreencheLinha work on either. It reaches
// the title through its order to a load whose data_baixa is filled. DISTINCT is needed because a
// title may match several load items. Titles that already have an instruction with gera_remessa =
// 1 are left out. BaseDaPesquisa appends a condition on alias E, so that alias has to stay.
const QString kPastasFechadas = QStringLiteral(
    "SELECT DISTINCT T.Sequencial_Titulo_Receber \"chave\", T.Numero_Titulo \"numero\",\n"
    " T.Codigo_Empresa \"codigo empresa\", E.Codigo_Especie \"especie\",\n"
    " SUBSTR(KORVA_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER),0,40) \"favorecido\",\n"
    " T.Data_Vencimento \"vencimento\", T.Valor \"valor\", T.Codigo_Cliente \"codigo cliente\",\n"
    " T.Data_Emissao \"data emissão\", T.Origem \"origem\", T.Codigo_Banco \"codigo banco\", T.Abatimento,\n"
    " T.numero_titulo_banco, T.sequencial_bordero \"borderô\",\n"
    " KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
    "FROM KORVA_FIN.Titulo_Receber T, KORVA_FIN.Relacionamento_Titulo_Receber R, KORVA_VEN.Item_Romaneio IR,\n"
    " KORVA_VEN.Romaneio RO, KORVA_FIN.Especie_Titulo E, KORVA_FIN.Especie_Cobranca EC\n"
    "WHERE T.Data_Baixa is null\n"
    "AND R.sequencial_titulo_receber = T.sequencial_titulo_receber\n"
    "AND IR.sequencial_pedido = R.sequencial_pedido\n"
    "AND RO.sequencial_romaneio = IR.sequencial_romaneio\n"
    "AND RO.data_baixa is not null\n"
    "AND E.sequencial_especie_titulo = T.sequencial_especie_titulo AND E.remessa_bancaria = 1\n"
    "AND EC.id_especie_cobranca = T.id_especie_cobranca AND EC.tipo = 'CO'\n"
    "AND T.codigo_empresa = CASE WHEN :empresa = 0 THEN T.codigo_empresa ELSE :empresa END\n"
    "AND t.codigo_empresa_local = CASE WHEN :codigo_empresa_local = 0 THEN t.codigo_empresa_local\n"
    "  ELSE :codigo_empresa_local END\n"
    "AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.Instrucao_Titulo IT, KORVA_FIN.Instrucao_Cobranca IC\n"
    "  WHERE IT.sequencial_titulo_receber = T.sequencial_titulo_receber\n"
    "  AND IC.codigo_instrucao_cobranca = IT.codigo_instrucao_cobranca AND IC.gera_remessa = 1)");

// DBGrid1TitleClick cuts the statement at this marker to replace an earlier ordering. The searches
// write a similar comment without the T; keeping the two texts different stops the cut from
// landing inside the search.
const QString kMarcaOrdem = QStringLiteral("/* Clausula ORDER BY T */");

// The first three become LIKE patterns in Predicado and the other six are pasted into the SQL as
// they stand, so an entry added here must be either handled there or a valid SQL operator.
// FormShow selects index 0, "Contendo".
const QStringList kOperadores = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                 QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                 QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

// Only stores the text; nothing is opened, so parameters can still be bound by the caller before
// Open.
std::unique_ptr<TQuery> Consulta(const char *nome, const QString &sql)
{
    auto q = std::make_unique<TQuery>(QString::fromLatin1(nome), kBanco);
    q->SQL().SetText(sql);
    return q;
}

// A key as the statement carries it: always an integer's digits.
QString TextoChave(TField *f)
{
    return QString::number(f->AsLargeInt());
}

// A column name between double quotes, any quote inside doubled.
// The list's columns are named in lower case on the server and shown in
// upper case by the dataset: the name goes back to the server's form.
QString Aspas(const QString &nome)
{
    return QLatin1Char('"') + nome.toLower().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A parameter that the statement doesn't have is skipped without error, which lets LigaParametros
// serve statements with different parameters. Null clears the parameter, a string is bound as
// text, and other types go through double.
void Liga(TQuery *q, const char *nome, const QVariant &v)
{
    if (TParam *p = q->Params().FindParam(QLatin1String(nome))) {
        if (!v.isValid() || v.isNull())
            p->Clear();
        else if (v.typeId() == QMetaType::QString)
            p->SetAsString(v.toString());
        else
            p->SetAsFloat(v.toDouble());
    }
}

QString MensagemPermissao(const QString &Descricao)
{
    return QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança: "
                          "\"%2\".  Por favor, verifique")
        .arg(UsuarioBanco(), Descricao);
}

int Avisa(const QString &texto, unsigned icone = MB_ICONWARNING)
{
    return Application->MessageBox(texto, QStringLiteral(".:: Atenção ::."), MB_OK | icone);
}

// A complement of kind "N" as it is stored: "1234,56", whatever the locale.
QString TextoComplemento(Currency Valor)
{
    // The sign is split off first because integer division would lose it: -5 cents gives 5 / 100 =
    // 0 and 5 % 100 = 5, written "-0,05". 123456 cents gives "1234,56". The cents are padded to
    // two digits.
    const std::int64_t c = Valor.CentsHalfAwayFromZero();
    const std::int64_t a = c < 0 ? -c : c;
    return QStringLiteral("%1%2,%3").arg(c < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10,
                                                                                                      QLatin1Char('0'));
}

// A missing dataset counts as zero, so callers can add totals without testing the context's
// pointers.
Currency Total(TDataSet *ds, const char *campo)
{
    return ds ? ds->FieldByName(QLatin1String(campo))->AsCurrency() : Currency();
}

// The representative's commission is made on the over-price ("O").
bool ComposicaoSobrepreco(const ContextoDevolucao *contexto)
{
    // A missing or empty composition counts as "not on the over-price", so the ordinary rules for
    // amounts apply.
    return contexto->composicao && !contexto->composicao->IsEmpty() &&
           contexto->composicao->FieldByName("COMPOSICAO")->AsString() == QLatin1String("O");
}

} // namespace

// ---- TContaCorrente

void TContaCorrente::carregaDados(double SequencialContaCorrente)
{
    // Reads the account together with its branch and bank in one inner join, so an account without
    // either of them is treated as not found.
    TQuery q(QStringLiteral("Q_ContaCorrente"), kBanco);
    q.SQL().SetText(QStringLiteral(
        "SELECT cc.numero_conta, cc.nome, a.codigo_banco, a.codigo_agencia, a.nome nomeAgencia, b.nome nomeBanco\n"
        "FROM korva_fin.conta_corrente cc, korva_fin.agencia a, korva_fin.banco b\n"
        "WHERE a.sequencial_agencia = cc.sequencial_agencia AND b.codigo_banco = a.codigo_banco\n"
        "AND cc.sequencial_conta_corrente = :sequencial_conta_corrente"));
    q.ParamByName("sequencial_conta_corrente").SetAsFloat(SequencialContaCorrente);
    q.Open();
    // Nothing of a previously loaded account may survive a failed load: ConfirmaContaCorrente
    // looks at the key afterwards to decide whether an account was chosen.
    if (q.IsEmpty()) {
        limpaDados();
        return;
    }
    sequencialContaCorrente = SequencialContaCorrente;
    numeroConta = q.FieldByName("numero_conta")->AsFloat();
    descricaoConta = q.FieldByName("nome")->AsString();
    codigoBanco = q.FieldByName("codigo_banco")->AsFloat();
    codigoAgencia = q.FieldByName("codigo_agencia")->AsString();
    nomeAgencia = q.FieldByName("nomeAgencia")->AsString();
    nomeBanco = q.FieldByName("nomeBanco")->AsString();
}

// Assigning a fresh object also resets fields added later, with no list to keep in step here.
void TContaCorrente::limpaDados()
{
    *this = TContaCorrente();
}

// ---- the form

TF_Instrucao_Titulo::TF_Instrucao_Titulo(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Instrucao_Titulo"));
    SetCaption(QStringLiteral("Instruções"));
    SetBounds(0, 0, 900, 640);

    Controle<TLabel>(this, this, "", 8, 44, 80, 16, "Instrução");
    Edit_Instrucao = Controle<TEdit>(this, this, "Edit_Instrucao", 8, 62, 70, 22);
    b_instrucao = Controle<TSpeedButton>(this, this, "b_instrucao", 80, 62, 22, 22, "...");
    Lb_Instrucao = Controle<TLabel>(this, this, "Lb_Instrucao", 106, 66, 250, 16, "< Nenhum >");
    Controle<TLabel>(this, this, "", 370, 44, 120, 16, "Espécie Cobrança");
    Edit_Especie = Controle<TEdit>(this, this, "Edit_Especie", 370, 62, 60, 22);
    b_especie = Controle<TSpeedButton>(this, this, "b_especie", 432, 62, 22, 22, "...");
    Lb_Especie = Controle<TLabel>(this, this, "Lb_Especie", 458, 66, 250, 16, "< Nenhum >");
    // Whether this edit is enabled doubles as a flag meaning "the instruction changes the
    // collection species". Edit_InstrucaoExit sets it; Edit_EspecieExit, PreencheLinha and
    // b_adicionaClick read it. Enabling the edit for some other reason would change what gets
    // stored.
    Edit_Especie->SetEnabled(false);
    b_especie->SetEnabled(false);

    pnlContaCorrente = Controle<TPanel>(this, this, "pnlContaCorrente", 8, 90, 884, 56);
    Controle<TLabel>(this, pnlContaCorrente, "", 4, 4, 100, 16, "Empresa Local");
    EdtEmpresaLocal = Controle<TEdit>(this, pnlContaCorrente, "EdtEmpresaLocal", 4, 24, 60, 22);
    b_pesquisaEmpresaLocal = Controle<TSpeedButton>(this, pnlContaCorrente, "b_pesquisaEmpresaLocal", 66, 24, 22, 22, "...");
    lblDescricaoEmpresaLocal = Controle<TLabel>(this, pnlContaCorrente, "lblDescricaoEmpresaLocal", 92, 28, 200, 16);
    Controle<TLabel>(this, pnlContaCorrente, "", 300, 4, 100, 16, "Conta Corrente");
    EdtContaCorrente = Controle<TEdit>(this, pnlContaCorrente, "EdtContaCorrente", 300, 24, 80, 22);
    b_pesquisaContaCorrente =
        Controle<TSpeedButton>(this, pnlContaCorrente, "b_pesquisaContaCorrente", 382, 24, 22, 22, "...");
    lblDescricaoContaCorrente = Controle<TLabel>(this, pnlContaCorrente, "lblDescricaoContaCorrente", 408, 8, 200, 16);
    lblDescricaoBanco = Controle<TLabel>(this, pnlContaCorrente, "lblDescricaoBanco", 408, 28, 200, 16);
    lblDescricaoAgencia = Controle<TLabel>(this, pnlContaCorrente, "lblDescricaoAgencia", 620, 28, 200, 16);

    Controle<TLabel>(this, this, "", 8, 152, 60, 16, "Empresa");
    DBLookupComboBox1 = Controle<TComboBox>(this, this, "DBLookupComboBox1", 8, 170, 200, 22);
    ComboBox1 = Controle<TComboBox>(this, this, "ComboBox1", 214, 170, 130, 22);
    ComboBox2 = Controle<TComboBox>(this, this, "ComboBox2", 350, 170, 90, 22);
    ComboBox2->SetItems(kOperadores);
    Word_Search = Controle<TEdit>(this, this, "Word_Search", 446, 170, 180, 22);
    // The case radios and the period's two sit on panels of their own: radios
    // exclude every other radio below their parent, nested ones included.
    auto *caixa = Controle<TPanel>(this, this, "", 632, 145, 92, 52);
    caixa->SetBevelOuter(bvNone);
    RadioMaiuscula = Controle<TRadioButton>(this, caixa, "RadioMaiuscula", 0, 0, 90, 17, "Maiúscula");
    RadioMinuscula = Controle<TRadioButton>(this, caixa, "RadioMinuscula", 0, 17, 90, 17, "Minúscula");
    RadioNormal = Controle<TRadioButton>(this, caixa, "RadioNormal", 0, 34, 90, 17, "Normal");
    RadioNormal->SetChecked(true);
    B_Pesquisa = Controle<TSpeedButton>(this, this, "B_Pesquisa", 730, 150, 150, 24, "&Pesquisar");
    SpeedButton2 = Controle<TSpeedButton>(this, this, "SpeedButton2", 730, 178, 150, 24, "Pesquisar e &Incluir");
    CheckBox1 = Controle<TCheckBox>(this, this, "CheckBox1", 8, 200, 80, 18, "Período");
    auto *periodo = Controle<TPanel>(this, this, "", 90, 199, 196, 20);
    periodo->SetBevelOuter(bvNone);
    RadioButton1 = Controle<TRadioButton>(this, periodo, "RadioButton1", 0, 1, 100, 18, "Vencimento");
    RadioButton2 = Controle<TRadioButton>(this, periodo, "RadioButton2", 100, 1, 96, 18, "Emissão");
    RadioButton1->SetChecked(true);
    AdrockDateTimeEdit1 = Controle<TEdit>(this, this, "AdrockDateTimeEdit1", 290, 198, 90, 22);
    AdrockDateTimeEdit2 = Controle<TEdit>(this, this, "AdrockDateTimeEdit2", 384, 198, 90, 22);
    CheckBox2 = Controle<TCheckBox>(this, this, "CheckBox2", 480, 200, 240, 18, "Todos os Títulos de Pastas Fechadas");
    cbEspecie = Controle<TCheckBox>(this, this, "cbEspecie", 480, 220, 70, 18, "Espécie");
    edEspecie = Controle<TEdit>(this, this, "edEspecie", 552, 218, 60, 22);
    SpeedButton1 = Controle<TSpeedButton>(this, this, "SpeedButton1", 614, 218, 22, 22, "...");
    lbEspecie = Controle<TLabel>(this, this, "lbEspecie", 640, 222, 200, 16);
    // These start hidden and are shown by the click handlers of CheckBox1 and CheckBox2 below.
    for (TControl *c : std::initializer_list<TControl *>{RadioButton1, RadioButton2, AdrockDateTimeEdit1,
                                                         AdrockDateTimeEdit2, cbEspecie, edEspecie, SpeedButton1,
                                                         lbEspecie})
        c->SetVisible(false);

    DBGrid1 = Controle<TDBGrid>(this, this, "DBGrid1", 8, 244, 884, 170);
    // With several rows marked, b_adicionaClick applies one set of details to them all; with one
    // or none it works on the current row.
    DBGrid1->SetOptions(DBGrid1->Options() | dgMultiSelect);
    DBGrid1->SetReadOnly(true);
    b_seleciona = Controle<TSpeedButton>(this, this, "b_seleciona", 8, 418, 130, 24, "Selecionar &Todos");
    b_adiciona = Controle<TSpeedButton>(this, this, "b_adiciona", 142, 418, 100, 24, "&Adiciona");
    b_remove = Controle<TSpeedButton>(this, this, "b_remove", 246, 418, 100, 24, "&Remove");
    b_confirmar = Controle<TSpeedButton>(this, this, "b_confirmar", 350, 418, 100, 24, "&Confirmar");
    Controle<TLabel>(this, this, "", 700, 422, 60, 16, "Total:");
    Label6 = Controle<TLabel>(this, this, "Label6", 760, 422, 120, 16, "0,00");
    DBGrid2 = Controle<TDBGrid>(this, this, "DBGrid2", 8, 446, 884, 186);
    DBGrid2->SetReadOnly(true);
    // Each grid's menu item clicks its button, while that is enabled.
    const auto menu = [this](TDBGrid *grade, const char *nome, const char *item, const char *texto,
                             const char *atalho, TSpeedButton *botao, TMenuItem *&Item) {
        // The form owns the menu. The reference parameter hands the created item back to the
        // caller's member, and the button is captured by value because the handler outlives this
        // lambda's call.
        auto *m = new TPopupMenu(this);
        m->SetName(QString::fromLatin1(nome));
        Item = m->Add(QString::fromLatin1(item), QString::fromLatin1(texto), QString::fromLatin1(atalho),
                      [botao](TObject *) {
                          if (botao->Enabled())
                              botao->Click();
                      });
        grade->SetPopupMenu(m);
        return m;
    };
    PopupMenu1 = menu(DBGrid1, "PopupMenu1", "Adiciona1", "&Adiciona", "Ins", b_adiciona, Adiciona1);
    PopupMenu2 = menu(DBGrid2, "PopupMenu2", "Remove1", "&Remove", "Ctrl+Del", b_remove, Remove1);

    // Q_Titulo is the query behind the upper grid. The two period variants and Q_PastasFechadas
    // serve here as holders of SQL text, which BaseDaPesquisa reads and the search then runs
    // through Q_Titulo or Q_Auxiliar.
    Q_Titulo = Consulta("Q_Titulo", kColunas);
    Q_Titulo_Vencimento =
        Consulta("Q_Titulo_Vencimento", kColunas + QStringLiteral("\nAND T.data_vencimento between :data_inicial and :data_final"));
    Q_Titulo_Emissao =
        Consulta("Q_Titulo_Emissao", kColunas + QStringLiteral("\nAND T.data_emissao between :data_inicial and :data_final"));
    Q_PastasFechadas = Consulta("Q_PastasFechadas", kPastasFechadas);
    Q_Auxiliar = Consulta("Q_Auxiliar", QString());
    // WHERE 1 = 0 makes the result empty on each open, while the casts give the columns their
    // types and sizes. It is a blank list to be filled by b_adicionaClick, not a view of stored
    // instructions.
    Q_Instrucao = Consulta(
        "Q_Instrucao",
        QStringLiteral("SELECT CAST(NULL AS NUMERIC) SEQUENCIAL_TITULO_RECEBER, CAST(NULL AS VARCHAR(30)) NUMERO_TITULO,\n"
                       " CAST(NULL AS VARCHAR(30)) NUMERO_TITULO_BANCO, CAST(NULL AS DATE) DATA_VENCIMENTO,\n"
                       " CAST(NULL AS NUMERIC(15,2)) VALOR, CAST(NULL AS VARCHAR(40)) FAVORECIDO,\n"
                       " CAST(NULL AS NUMERIC) CODIGO_INSTRUCAO_COBRANCA, CAST(NULL AS DATE) DATA,\n"
                       " CAST(NULL AS NUMERIC) USUARIO, CAST(NULL AS VARCHAR(30)) COMPLEMENTO,\n"
                       " CAST(NULL AS VARCHAR(40)) DESCRICAO_INSTRUCAO, CAST(NULL AS NUMERIC) ID_ESPECIE_COBRANCA,\n"
                       " CAST(NULL AS VARCHAR(1024)) OBSERVACAO, CAST(NULL AS NUMERIC) SEQUENCIAL_CONTA_CORRENTE\n"
                       "FROM DUAL WHERE 1 = 0"));
    // Cached updates keep posted rows in memory, which matters as the statement has no real table
    // behind it. GravaPendentes reads the rows and writes them with its own INSERT; Atualiza_Dados
    // then cancels the cache.
    Q_Instrucao->SetCachedUpdates(true);
    // Code 0 stands for all companies and matches the test on :empresa in the title statements.
    // The real companies are limited to those the user is permitted to see, and company 3 is shown
    // as "(03) " plus its name. FormCreate selects the first entry by its code, so its place in
    // the sort order doesn't matter.
    Q_Empresa = Consulta(
        "Q_Empresa",
        QStringLiteral("SELECT 0 codigo_empresa, '<Todas>' nome FROM DUAL\n"
                       "UNION ALL\n"
                       "SELECT e.codigo_empresa, '(' || LPAD(CAST(e.codigo_empresa AS VARCHAR(5)), 2, '0') || ') ' || e.razao_social\n"
                       "FROM korva_fis.empresa e WHERE KORVA.PERMISSAO_EMPRESA(e.codigo_empresa) = 1\n"
                       "ORDER BY 2"));
    // Holds the instruction codes for returns. EscolheInstrucaoDevolucao picks one column by name,
    // so the names here and there must agree.
    Q_Parametros_Financeiro = Consulta(
        "Q_Parametros_Financeiro",
        QStringLiteral("SELECT codigo_instrucao_parcial, codigo_instrucao_integral, instrucao_parcial_deposito,\n"
                       " instrucao_integral_deposito, classificacao_sem_envio, classificacao_com_envio,\n"
                       " devolucao_outra_venda_c_envio, devolucao_outra_venda_s_envio\n"
                       "FROM korva_fin.parametros WHERE codigo_empresa = :codigo_empresa"));
    // Supplies the highest instruction code that b_instrucaoClick offers for the current company.
    Q_Parametro = Consulta("Q_Parametro", QStringLiteral("SELECT codigo_instrucao_cobranca FROM korva_fin.parametros\n"
                                                         "WHERE codigo_empresa = :codigo_empresa"));

    // Amounts show as "1.234,56"; the controls that showed the rows while
    // they opened show them again, formatted.
    const auto valores = [](const char *campo) {
        // The pointer is captured, not the text, so the argument must outlive the form. The string
        // literals passed below do.
        return [campo](TDataSet *d) {
            if (TField *f = d->FindField(QString::fromLatin1(campo))) {
                f->DisplayFormat = QStringLiteral(",0.00");
                d->DataEvent(deDataSetChange);
            }
        };
    };
    Q_Titulo->AfterOpen = valores("valor");
    Q_Instrucao->AfterOpen = valores("VALOR");
    DS_Titulo = std::make_unique<TDataSource>(QStringLiteral("DS_Titulo"));
    DS_Titulo->SetDataSet(Q_Titulo.get());
    DBGrid1->SetDataSource(DS_Titulo.get());
    const std::pair<const char *, const char *> colunasTitulo[] = {
        {"Codigo Empresa", "Empresa"}, {"Chave", "Chave"},       {"Especie", "Esp."},
        {"Numero", "Número"},          {"numero_titulo_banco", "No Titulo Banco"}, {"Favorecido", "Favorecido"},
        {"Vencimento", "Vencimento"},  {"Valor", "Valor"}};
    for (const auto &[campo, titulo] : colunasTitulo)
        DBGrid1->AddColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo), 100);
    DS_Instrucao = std::make_unique<TDataSource>(QStringLiteral("DS_Instrucao"));
    DS_Instrucao->SetDataSet(Q_Instrucao.get());
    DBGrid2->SetDataSource(DS_Instrucao.get());
    const std::pair<const char *, const char *> colunasPendentes[] = {
        {"SEQUENCIAL_TITULO_RECEBER", "Chave"}, {"NUMERO_TITULO", "Número"}, {"NUMERO_TITULO_BANCO", "No Título Banco"},
        {"DATA_VENCIMENTO", "Vencimento"},      {"VALOR", "Valor"},          {"DESCRICAO_INSTRUCAO", "Instrução"},
        {"COMPLEMENTO", "Complemento"},         {"OBSERVACAO", "Observação"}};
    for (const auto &[campo, titulo] : colunasPendentes)
        DBGrid2->AddColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo), 100);

    // F3 in an edit clicks the lookup beside it, when that is enabled.
    const std::pair<TEdit *, TSpeedButton *> f3[] = {{Edit_Instrucao, b_instrucao},
                                                     {Edit_Especie, b_especie},
                                                     {edEspecie, SpeedButton1},
                                                     {EdtEmpresaLocal, b_pesquisaEmpresaLocal},
                                                     {EdtContaCorrente, b_pesquisaContaCorrente}};
    // One handler per edit. The pairs are loop variables, but the handlers keep their own copy of
    // the button pointer.
    for (const auto &[edit, botao] : f3) {
        // The explicit copy in the capture is needed because a structured binding can't be
        // captured by its plain name in C++17.
        edit->OnKeyDown = [botao = botao](TObject *, TKey &Key, TShiftState) {
            if (Key == VK_F3 && botao->Enabled())
                botao->Click();
        };
    }
    b_instrucao->OnClick = [this](TObject *s) { b_instrucaoClick(s); };
    b_especie->OnClick = [this](TObject *s) { b_especieClick(s); };
    SpeedButton1->OnClick = [this](TObject *s) { SpeedButton1Click(s); };
    edEspecie->OnExit = [this](TObject *s) { edEspecieExit(s); };
    b_pesquisaEmpresaLocal->OnClick = [this](TObject *) { ConfirmaEmpresaLocal(true); };
    b_pesquisaContaCorrente->OnClick = [this](TObject *) { ConfirmaContaCorrente(true); };
    Edit_Instrucao->OnExit = [this](TObject *s) { Edit_InstrucaoExit(s); };
    Edit_Especie->OnExit = [this](TObject *s) { Edit_EspecieExit(s); };
    B_Pesquisa->OnClick = [this](TObject *s) { B_PesquisaClick(s); };
    // Leaving the local company checks the code and, when it is valid, runs the search again,
    // because the company is one of the list's filters.
    EdtEmpresaLocal->OnExit = [this](TObject *) { ConfirmaEmpresaLocal(false); };
    // An empty account is let through here so the user can move past the field. b_adicionaClick
    // calls ConfirmaContaCorrente again and there an empty account is refused.
    EdtContaCorrente->OnExit = [this](TObject *) {
        if (!EdtContaCorrente->Text().trimmed().isEmpty())
            ConfirmaContaCorrente(false);
    };
    SpeedButton2->OnClick = [this](TObject *s) { SpeedButton2Click(s); };
    b_seleciona->OnClick = [this](TObject *s) { b_selecionaClick(s); };
    b_adiciona->OnClick = [this](TObject *s) { b_adicionaClick(s); };
    b_remove->OnClick = [this](TObject *s) { b_removeClick(s); };
    b_confirmar->OnClick = [this](TObject *s) { b_confirmarClick(s); };
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { DBGrid1TitleClick(c); };
    CheckBox1->OnClick = [this](TObject *) {
        const bool v = CheckBox1->Checked();
        for (TWinControl *c : std::initializer_list<TWinControl *>{RadioButton1, RadioButton2, AdrockDateTimeEdit1,
                                                                   AdrockDateTimeEdit2})
            c->SetVisible(v);
        // Both ends of the period start at today's date as given by DataHoraServidor. The
        // closed-folder option is switched off because BaseDaPesquisa uses one base statement at a
        // time.
        if (v) {
            const QString hoje = FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataHoraServidor().DateOnly());
            AdrockDateTimeEdit1->SetText(hoje);
            AdrockDateTimeEdit2->SetText(hoje);
            CheckBox2->SetChecked(false);
        }
    };
    CheckBox2->OnClick = [this](TObject *) {
        const bool v = CheckBox2->Checked();
        for (TControl *c : std::initializer_list<TControl *>{cbEspecie, edEspecie, SpeedButton1, lbEspecie})
            c->SetVisible(v);
        // The species filter is dropped each time the closed-folder option changes, since its
        // condition exists only in that statement.
        cbEspecie->SetChecked(false);
        if (v)
            CheckBox1->SetChecked(false);
    };
    // The code edit and its lookup are usable only while the filter is on. The grey background
    // shows the same state, and the three lines after the constructor's handlers set it up for the
    // start.
    cbEspecie->OnClick = [this](TObject *) {
        const bool v = cbEspecie->Checked();
        edEspecie->SetEnabled(v);
        SpeedButton1->SetEnabled(v);
        edEspecie->SetColor(v ? clWindow : clBtnFace);
        if (v && edEspecie->CanFocus())
            edEspecie->SetFocus();
    };
    edEspecie->SetEnabled(false);
    SpeedButton1->SetEnabled(false);
    edEspecie->SetColor(clBtnFace);
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    // Closing is refused when VerificaFechamento returns false, which can happen only in a return.
    OnCloseQuery = [this](TObject *, bool &PodeFechar) { PodeFechar = VerificaFechamento(); };
}

TF_Instrucao_Titulo::~TF_Instrucao_Titulo() = default;

// Runs once per form and must come before the form is shown: it keeps the original statement,
// fills the companies and creates the account object that later methods use without testing it.
void TF_Instrucao_Titulo::FormCreate(TObject *Sender)
{
    TF_Single_Form::FormCreate(Sender);
    // Q_Titulo's text is rewritten by each search and sort, so the original is kept here as the
    // base for a search with no period and no closed folders.
    sql_anterior_titulo = Q_Titulo->SQL().Text();
    sql_apos_pesquisa = sql_anterior_titulo;
    F_Instrucao_Titulo_Detalhe = new TF_Instrucao_Titulo_Detalhe(this);
    // The detail dialog edits the current row of Q_Instrucao through this source, so
    // b_adicionaClick has to append a row before it shows the dialog.
    F_Instrucao_Titulo_Detalhe->LigaFonte(DS_Instrucao.get());
    F_Instrucao_Titulo_Detalhe->Edit_Instrucao = Edit_Instrucao;
    // Passed as a function so the detail dialog gets the count at the moment it asks, not the
    // count at creation.
    F_Instrucao_Titulo_Detalhe->TitulosSelecionados = [this] { return DBGrid1->SelectedRows().Count(); };
    Q_Empresa->Open();
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        DBLookupComboBox1->addItem(Q_Empresa->FieldByName("nome")->AsString(),
                                   Q_Empresa->FieldByName("codigo_empresa")->AsInteger());
    }
    // Found by its code because the position depends on how the server sorts the names.
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(0));
    contaCorrenteSelecionada = std::make_unique<TContaCorrente>();
}

// The combo's items are the field names loaded by FormShow. They serve as the list of permitted
// columns, since a column name goes into the SQL as text and can't be a parameter.
QStringList TF_Instrucao_Titulo::ColunasFiltro() const
{
    return ComboBox1->Items();
}

// Returns the operator with its parameter and puts the value to bind in Ligado. "Contendo" with "
// abc " yields "LIKE :valor_filtro" and "%abc%"; "Iniciado" yields "abc%"; "<=" yields "<=
// :valor_filtro" and "abc". An operator outside the list raises an exception.
QString TF_Instrucao_Titulo::Predicado(const QString &operador, const QString &valor, QString &Ligado)
{
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        Ligado = QLatin1Char('%') + v + QLatin1Char('%');
    else if (operador == QLatin1String("Iniciado"))
        Ligado = v + QLatin1Char('%');
    else if (operador == QLatin1String("Finalizado"))
        Ligado = QLatin1Char('%') + v;
    else if (kOperadores.contains(operador)) {
        // The operator is pasted into the SQL here, so the membership test above is required. The
        // three word operators were handled before, which leaves the six symbols.
        Ligado = v;
        return operador + QStringLiteral(" :valor_filtro");
    } else
        throw Exception(QStringLiteral("Operador inválido: %1").arg(operador));
    return QStringLiteral("LIKE :valor_filtro");
}

// Despite its name it rounds to cents, half away from zero. The raw value has four decimals:
// 12,3456 is 123456, a / 100 gives 1234 cents, the third decimal is 5, so the result is 12,35.
// 12,3449 stays 12,34. Working on the magnitude makes -12,3456 give -12,35.
Currency TF_Instrucao_Titulo::Truncar(Currency Valor)
{
    const std::int64_t raw = Valor.Raw();
    const std::int64_t a = raw < 0 ? -raw : raw;
    std::int64_t centavos = a / 100;
    if ((a / 10) % 10 >= 5)
        ++centavos;
    return Currency::FromCents(raw < 0 ? -centavos : centavos);
}

// Resets what belongs to one showing. In a return the caller prepares Q_Titulo and the
// instruction, so both are left as they are; otherwise the list is opened here with the original
// or last text and no filter value.
void TF_Instrucao_Titulo::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    filtro_pesquisar_incluir.clear();
    // VerificaFechamento deletes the instructions whose keys are in this list, so it must start
    // empty on each showing or rows of an earlier one could be removed.
    m_escritas.clear();
    pnlContaCorrente->SetVisible(false);
    // Group 0 collects the titles found by the search-and-include button and group 5 the titles
    // already handled in a return. Keys left from an earlier showing would distort both lists.
    LimpaClausulaIn(0);
    LimpaClausulaIn(5);
    if (!devolucao)
        Lb_Instrucao->SetCaption(QStringLiteral("< Nenhum >"));
    Lb_Especie->SetCaption(QStringLiteral("< Nenhum >"));
    if (!devolucao) {
        Q_Titulo->Close();
        LigaParametros(Q_Titulo.get(), QString());
        Q_Titulo->Open();
    }
    // Q_Titulo may be closed in a return, and then there are no columns to filter by. With the
    // list's own statement, index 4 chosen below is "favorecido", counting from "chave" at 0.
    ComboBox1->SetItems(Q_Titulo->Active() ? Q_Titulo->FieldNames() : QStringList());
    ComboBox1->SetItemIndex(4);
    ComboBox2->SetItemIndex(0);
    // Reopening gives an empty pending list, because the statement returns no rows.
    Q_Instrucao->Close();
    Q_Instrucao->Open();
    b_remove->SetEnabled(false);
    b_confirmar->SetEnabled(false);
    // Adding needs a current title row to copy from.
    b_adiciona->SetEnabled(Q_Titulo->Active() && !Q_Titulo->IsEmpty());
    // Closed first so that the new company value takes effect when it opens again.
    Q_Parametro->Close();
    Q_Parametro->ParamByName("codigo_empresa").SetAsFloat(EmpresaAtual().toDouble());
    Q_Parametro->Open();
}

// Binds the screen's filters to whatever statement the query holds now. Call it after the SQL text
// is set and before Open: the parameters come from the text, and those that aren't in it are
// skipped.
void TF_Instrucao_Titulo::LigaParametros(TQuery *Query, const QString &Ligado)
{
    Liga(Query, "empresa", DBLookupComboBox1->currentData().toInt());
    const QString local = EdtEmpresaLocal->Text().trimmed();
    // The local company filters the list only while its panel is visible; otherwise 0 switches the
    // condition off. A text that isn't a number makes StrToFloat raise an exception.
    Liga(Query, "codigo_empresa_local",
         pnlContaCorrente->Visible() && !local.isEmpty() ? StrToFloat(local) : 0.0);
    if (CheckBox1->Checked()) {
        // The base list and the closed-folder list have no date parameters, hence the test for
        // each one.
        if (TParam *p = Query->Params().FindParam(QLatin1String("data_inicial")))
            p->SetAsDateTime(StrToDate(AdrockDateTimeEdit1->Text()));
        if (TParam *p = Query->Params().FindParam(QLatin1String("data_final")))
            p->SetAsDateTime(StrToDate(AdrockDateTimeEdit2->Text()));
    }
    if (cbEspecie->Checked())
        Liga(Query, "CODIGO_ESPECIE", edEspecie->Text());
    // After a search-and-include the list's text has no filter parameter, and the value is then
    // ignored.
    if (Query->Params().FindParam(QLatin1String("valor_filtro")))
        Liga(Query, "valor_filtro", Ligado);
}

// The period takes precedence over closed folders, and with neither set the original list is used.
// The text returned is meant to be wrapped as a subquery.
QString TF_Instrucao_Titulo::BaseDaPesquisa() const
{
    if (CheckBox1->Checked())
        return (RadioButton2->Checked() ? Q_Titulo_Emissao : Q_Titulo_Vencimento)->SQL().Text();
    if (CheckBox2->Checked()) {
        QString base = Q_PastasFechadas->SQL().Text();
        // Extends the WHERE that closes kPastasFechadas. LigaParametros binds the code under the
        // same condition, so the two tests must stay alike.
        if (cbEspecie->Checked())
            base += QStringLiteral(" AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE");
        return base;
    }
    return sql_anterior_titulo;
}

// The filter line; the column must be one of the list's own, the operator
// one of the nine, and the value travels as a parameter.
QString TF_Instrucao_Titulo::LinhaDoFiltro(QString &Ligado)
{
    const QString coluna = ComboBox1->Text();
    if (coluna.isEmpty() || !ColunasFiltro().contains(coluna, Qt::CaseInsensitive))
        throw Exception(QStringLiteral("Coluna inválida: %1").arg(coluna));
    QString valor = Word_Search->Text();
    // Only the typed value changes case; the column is compared as stored.
    if (RadioMaiuscula->Checked())
        valor = valor.toUpper();
    else if (RadioMinuscula->Checked())
        valor = valor.toLower();
    const QString comparacao = Predicado(ComboBox2->Text(), valor, Ligado);
    // A LIKE compares text whatever the column's type, as the search always did.
    const QString lado = comparacao.startsWith(QLatin1String("LIKE"))
                             ? QStringLiteral("CAST(%1 AS VARCHAR(4000))").arg(Aspas(coluna))
                             : Aspas(coluna);
    // For column NUMERO, "Contendo" and "12" the line is WHERE CAST("numero" AS VARCHAR(4000))
    // LIKE :valor_filtro, with "%12%" to bind. With "=" the column is compared without the cast.
    return QStringLiteral("WHERE ") + lado + QLatin1Char(' ') + comparacao;
}

// Builds the condition that hides titles already in the pending list. With keys 10 and 12 it
// returns WHERE "chave" NOT IN (10,12). It brings its own WHERE, so it can follow only a wrapped
// SELECT that has none at that level.
QString TF_Instrucao_Titulo::ExclusaoDosPendentes() const
{
    // An empty list has to give no text at all, since NOT IN () is not valid SQL.
    if (!Q_Instrucao->Active() || Q_Instrucao->IsEmpty())
        return {};
    QStringList chaves;
    // The walk moves the cursor of the grid's dataset. Going back to the bookmark keeps the user's
    // row current, which is the row b_removeClick would delete.
    const TBookmark atual = Q_Instrucao->GetBookmark();
    for (Q_Instrucao->First(); !Q_Instrucao->Eof(); Q_Instrucao->Next())
        chaves << TextoChave(Q_Instrucao->FieldByName("SEQUENCIAL_TITULO_RECEBER"));
    if (!atual.IsNull())
        Q_Instrucao->GotoBookmark(atual);
    return QStringLiteral("\nWHERE \"chave\" NOT IN (") + chaves.join(QLatin1Char(',')) + QLatin1Char(')');
}

void TF_Instrucao_Titulo::B_PesquisaClick(TObject *)
{
    // In a return the titles were chosen by the caller, and a search would replace them.
    if (devolucao)
        return;
    const TCursor antes = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    QString ligado;
    QString texto;
    // The text is built in local variables first. If the column or operator is refused, the
    // previous search and its filter value stay in force.
    try {
        // The base is wrapped so that the filter can name the aliases, which can't be used in the
        // WHERE of the SELECT that defines them.
        texto = QStringLiteral("SELECT * FROM (") + BaseDaPesquisa() + QStringLiteral(") B\n/* Clausula WHERE */\n") +
                LinhaDoFiltro(ligado) + QStringLiteral("\n/* Clausula ORDER BY */");
    } catch (...) {
        Screen->SetCursor(antes);
        throw;
    }
    Screen->SetCursor(antes);
    // Kept together with the bound value because Montar_SQL_Titulo runs the search again after
    // each add and remove.
    sql_apos_pesquisa = texto;
    m_filtroLigado = ligado;
    Montar_SQL_Titulo();
}

// Rebuilds the upper list from the last search minus the pending titles. Searching, adding and
// removing all end here, which keeps a title from being offered twice. An ordering chosen by a
// click on a column title is not part of the saved search, so it is gone after a rebuild.
void TF_Instrucao_Titulo::Montar_SQL_Titulo()
{
    if (devolucao)
        return;
    Q_Titulo->Close();
    Q_Titulo->SQL().SetText(QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa + QStringLiteral(" ) P ") +
                            ExclusaoDosPendentes());
    // Replacing the text also replaces its parameters, so they are bound again before opening.
    LigaParametros(Q_Titulo.get(), m_filtroLigado);
    Q_Titulo->Open();
    b_adiciona->SetEnabled(!Q_Titulo->IsEmpty());
}

// Runs the search in Q_Auxiliar and stores the keys found in group 0 of KORVA.CLAUSULA_IN. The
// visible list then shows the titles in that group, so results of several searches in one showing
// add up. Finally the add button's handler is called.
void TF_Instrucao_Titulo::SpeedButton2Click(TObject *)
{
    if (devolucao)
        return;
    sql_apos_pesquisa.clear();
    const QString base = QStringLiteral("SELECT * FROM (") + BaseDaPesquisa() + QStringLiteral(") B");
    // This is the statement for the visible list and reads the collected keys. The one built below
    // as sql_apos_pesquisa2 carries the filter and is used only to find new keys.
    sql_apos_pesquisa =
        base + QStringLiteral("\nWHERE \"chave\" IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0)");
    QString ligado;
    filtro_pesquisar_incluir = LinhaDoFiltro(ligado);
    sql_apos_pesquisa2 = base + QStringLiteral("\n/* Clausula WHERE */\n") + filtro_pesquisar_incluir +
                         QStringLiteral("\n/* Clausula ORDER BY */");
    Q_Auxiliar->Close();
    // Titles already pending are left out here too, so they are not collected a second time.
    Q_Auxiliar->SQL().SetText(QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa2 + QStringLiteral(" ) P ") +
                              ExclusaoDosPendentes());
    LigaParametros(Q_Auxiliar.get(), ligado);
    Q_Auxiliar->Open();
    for (Q_Auxiliar->First(); !Q_Auxiliar->Eof(); Q_Auxiliar->Next())
        AdicionaClausulaIn(0, Q_Auxiliar->FieldByName("Chave")->AsFloat());
    // The list now selects by collected key and has no filter parameter, so the old value must not
    // be carried along.
    m_filtroLigado.clear();
    Montar_SQL_Titulo();
    // Without a hit in this search nothing is added, even when the list still shows titles of
    // earlier ones. Otherwise b_adicionaClick follows its usual rule: the marked rows, or the
    // current one.
    if (!Q_Auxiliar->IsEmpty())
        b_adicionaClick(b_adiciona);
}

void TF_Instrucao_Titulo::b_selecionaClick(TObject *)
{
    // Marking works on the current row, so the whole list has to be walked. With the controls
    // disabled the grid doesn't redraw at each step; they must be enabled again afterwards.
    Q_Titulo->DisableControls();
    for (Q_Titulo->First(); !Q_Titulo->Eof(); Q_Titulo->Next())
        DBGrid1->SelectedRows().SetCurrentRowSelected(true);
    Q_Titulo->First();
    Q_Titulo->EnableControls();
}

// Sorts on the server by reopening the list with a new ORDER BY. It changes only the text in
// Q_Titulo, not the saved search.
void TF_Instrucao_Titulo::DBGrid1TitleClick(TColumn *Column)
{
    const QString campo = Column->FieldName;
    // The name is pasted into the SQL, so it must be one of the list's own columns.
    if (campo.isEmpty() || !ColunasFiltro().contains(campo, Qt::CaseInsensitive))
        return;
    const TCursor antes = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    QString texto = Q_Titulo->SQL().Text();
    // The first click wraps the statement and adds the marker and the ordering. A second click
    // finds the marker, keeps what comes before it and changes only the ordering, so the SELECTs
    // don't pile up with each click.
    const int marca = texto.indexOf(kMarcaOrdem);
    if (marca >= 0)
        texto = texto.left(marca);
    else
        texto = QStringLiteral("SELECT * FROM (") + texto + QStringLiteral(") X\n");
    Q_Titulo->Close();
    Q_Titulo->SQL().SetText(texto + kMarcaOrdem + QStringLiteral("\nORDER BY ") + Aspas(campo));
    // The cursor has to be restored on failure too; the exception then goes on to the caller.
    try {
        LigaParametros(Q_Titulo.get(), m_filtroLigado);
        Q_Titulo->Open();
    } catch (...) {
        Screen->SetCursor(antes);
        throw;
    }
    Screen->SetCursor(antes);
}

// Checks the typed instruction and prepares the fields that depend on it. b_instrucaoClick also
// calls it, so a code picked from the lookup goes through the same steps as a typed one.
void TF_Instrucao_Titulo::Edit_InstrucaoExit(TObject *)
{
    // Reset before the checks, so a refused or empty code doesn't keep the description of the
    // previous one.
    Lb_Instrucao->SetCaption(QStringLiteral("< Nenhum >"));
    const QString codigo = Edit_Instrucao->Text().trimmed();
    if (codigo.isEmpty())
        return;
    TQuery q(QStringLiteral("Q_Instrucao_Cobranca"), kBanco);
    q.SQL().SetText(QStringLiteral(
        "SELECT campo_modificacao, descricao,\n"
        " KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) permissao\n"
        "FROM KORVA_FIN.INSTRUCAO_COBRANCA WHERE codigo_instrucao_cobranca = :codigo"));
    q.ParamByName("codigo").SetAsFloat(StrToFloat(codigo));
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(QStringLiteral("Instrução cobrança inválida !"), mtError, mbOK);
        if (Edit_Instrucao->CanFocus())
            Edit_Instrucao->SetFocus();
        // Abort raises a silent exception, which also stops a calling handler without a second
        // message.
        Abort();
    }
    if (q.FieldByName("permissao")->AsInteger() == 0) {
        MessageDlg(MensagemPermissao(q.FieldByName("descricao")->AsString()), mtInformation, mbOK);
        Abort();
    }
    Lb_Instrucao->SetCaption(q.FieldByName("descricao")->AsString());
    // "I" marks an instruction that changes the collection species. Only then may a species be
    // entered, and b_adicionaClick skips the detail dialog for it unless a return calls for other
    // amounts.
    const bool trocaEspecie = q.FieldByName("campo_modificacao")->AsString() == QLatin1String("I");
    Edit_Especie->SetEnabled(trocaEspecie);
    b_especie->SetEnabled(trocaEspecie);
    if (trocaEspecie) {
        if (Edit_Especie->CanFocus())
            Edit_Especie->SetFocus();
        return;
    }
    // A species or account left from an earlier instruction would otherwise go on filtering the
    // list and be copied into new rows.
    Edit_Especie->Clear();
    Lb_Especie->SetCaption(QString());
    LimpaConta();
    if (ComboBox1->Enabled() && ComboBox1->CanFocus())
        ComboBox1->SetFocus();
}

void TF_Instrucao_Titulo::Edit_EspecieExit(TObject *)
{
    // Left behind by a confirmation or by another instruction: nothing to choose.
    if (!Edit_Especie->Enabled())
        return;
    const QString especie = Edit_Especie->Text().trimmed();
    if (especie.isEmpty()) {
        MessageDlg(QStringLiteral("É necessário selecionar uma Espécie Cobrança!"), mtWarning, mbOK);
        Abort();
    }
    TQuery q(QStringLiteral("Q_Especie"), kBanco);
    q.SQL().SetText(QStringLiteral("SELECT descricao, tipo FROM korva_fin.especie_cobranca\n"
                                   "WHERE id_especie_cobranca = :id_especie_cobranca"));
    q.ParamByName("id_especie_cobranca").SetAsFloat(StrToFloat(especie));
    q.Open();
    // Hidden first, so an unknown species can't leave the account panel of the previous one open.
    // For type "CO" the panel appears, and from then on b_adicionaClick demands a valid account.
    pnlContaCorrente->SetVisible(false);
    if (!q.IsEmpty()) {
        Lb_Especie->SetCaption(q.FieldByName("descricao")->AsString());
        pnlContaCorrente->SetVisible(q.FieldByName("tipo")->AsString() == QLatin1String("CO"));
    }
    Lb_Especie->SetCaption(q.IsEmpty() ? QString() : q.FieldByName("descricao")->AsString());
    // In a return the order is reversed: the species chosen decides the instruction.
    if (devolucao)
        EscolheInstrucaoDevolucao(StrToFloat(especie));
}

// Picks a column of the company's return parameters from the kind of operation, its extent and
// whether the species uses electronic collection. Type 1 with abrangencia 1 and
// cobranca_electronica 1 gives codigo_instrucao_integral; the same without it gives
// instrucao_integral_deposito.
void TF_Instrucao_Titulo::EscolheInstrucaoDevolucao(double IdEspecieCobranca)
{
    if (!contexto)
        return;
    TQuery q(QStringLiteral("Q_Cobranca_Eletronica"), kBanco);
    q.SQL().SetText(QStringLiteral("select cobranca_eletronica from korva_fin.especie_cobranca\n"
                                   "where id_especie_cobranca = :id_especie_cobranca"));
    q.ParamByName("id_especie_cobranca").SetAsFloat(IdEspecieCobranca);
    q.Open();
    if (q.IsEmpty())
        return;
    const bool envio = q.FieldByName("cobranca_eletronica")->AsInteger() == 1;
    const int tipo = contexto->tipo_operacao;
    const char *campo = nullptr;
    // This test must come before the next one: type 0 with quebra_peso uses the classification
    // codes, and only the remaining type 0 cases are split by extent.
    if ((tipo == 0 && contexto->quebra_peso) || tipo == 6)
        campo = envio ? "classificacao_com_envio" : "classificacao_sem_envio";
    else if (tipo == 0 || tipo == 1) {
        if (contexto->abrangencia == 0)
            campo = envio ? "codigo_instrucao_parcial" : "instrucao_parcial_deposito";
        else if (contexto->abrangencia == 1)
            campo = envio ? "codigo_instrucao_integral" : "instrucao_integral_deposito";
    }
    if (tipo == 8)
        campo = envio ? "devolucao_outra_venda_c_envio" : "devolucao_outra_venda_s_envio";
    // For the combinations not listed above, the instruction already on screen stays.
    if (!campo)
        return;
    Q_Parametros_Financeiro->Close();
    Q_Parametros_Financeiro->ParamByName("codigo_empresa").SetAsFloat(EmpresaAtual().toDouble());
    Q_Parametros_Financeiro->Open();
    TField *codigo = Q_Parametros_Financeiro->FieldByName(QLatin1String(campo));
    // A parameter left Null empties the field, and LeInstrucao then refuses to add until a code is
    // entered.
    Edit_Instrucao->SetText(codigo->IsNull() ? QString() : QString::number(codigo->AsLargeInt()));
    // The description is looked up directly. Going through Edit_InstrucaoExit would clear the
    // species just chosen whenever the instruction isn't of kind "I".
    Lb_Instrucao->SetCaption(BuscaValor(QStringLiteral("KORVA_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                        QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(),
                                        Edit_Instrucao->Text())
                                 .toString());
}

// Works out the amount for the current row of Q_Titulo, so that row must be the title being added,
// and contexto must be set. The cases are tried in order: over-price, grouped order, full return,
// then the plain total.
Currency TF_Instrucao_Titulo::ValorInstrucaoDevolucao()
{
    TDataSet *itens = contexto->itens;
    const bool sobrepreco = ComposicaoSobrepreco(contexto);
    if (sobrepreco)
        return Truncar(Total(itens, "DESCONTO_SOBREPRECO"));
    if (contexto->pedido_agrupado == 1) {
        const Currency valor = Q_Titulo->FieldByName("Valor")->AsCurrency();
        const Currency abatimento = Q_Titulo->FieldByName("abatimento")->AsCurrency();
        const Currency desconto = Total(itens, "TOTAL_DESCONTO");
        // The discount may not exceed what the title has left after its rebate. With 100 of value
        // and 30 of rebate, a discount of 80 is cut to 70 because 100 < 110, while a discount of
        // 50 stays 50.
        return valor < abatimento + desconto ? valor - abatimento : desconto;
    }
    const int tipo = contexto->tipo_operacao;
    if (contexto->abrangencia == 1 || tipo == 3 || tipo == 6) {
        const Currency v = Total(itens, "TOTAL_DESCONTO_2") + Total(itens, "TOTAL_VALOR_ICMS_ST");
        const Currency aberto = Q_Titulo->FieldByName("valor_aberto")->AsCurrency();
        // Capped at the title's open amount: 90 of discount plus 15 of tax makes 105, so a title
        // with 100 open receives 100 and one with 200 open receives 105.
        return aberto >= v ? v : aberto;
    }
    return Total(itens, "TOTAL_GERAL");
}

// Before a return is closed, compares the instructions stored for the order with the return's
// total. True lets the form close. Outside a return there is nothing to compare.
bool TF_Instrucao_Titulo::VerificaFechamento()
{
    if (!devolucao || !contexto)
        return true;
    const bool sobrepreco = ComposicaoSobrepreco(contexto);
    // The comparison applies only to an ungrouped order, type 0 or 1, returned in full and not on
    // the over-price. In the other cases the amounts follow different rules.
    if (contexto->pedido_agrupado != 0 || (contexto->tipo_operacao != 0 && contexto->tipo_operacao != 1) ||
        contexto->abrangencia != 1 || sobrepreco)
        return true;
    TQuery q(QStringLiteral("Q_VerificaInstrucao"), kBanco);
    // Sums over the order's titles, including instructions stored before this showing, because the
    // total to match is that of the whole return.
    q.SQL().SetText(QStringLiteral(
        "SELECT i.complemento FROM korva_fin.instrucao_titulo i\n"
        "WHERE i.codigo_instrucao_cobranca = :codigo_instrucao\n"
        "AND i.sequencial_titulo_receber IN (SELECT r.sequencial_titulo_receber\n"
        "  FROM korva_fin.relacionamento_titulo_receber r WHERE r.sequencial_pedido = :sequencial_pedido)"));
    // Without parameters the code is 0, and the sum then covers only instructions stored with that
    // code.
    q.ParamByName("codigo_instrucao")
        .SetAsFloat(contexto->parametros ? contexto->parametros->FieldByName("codigo_instrucao_integral")->AsFloat() : 0);
    q.ParamByName("sequencial_pedido").SetAsFloat(contexto->sequencial_pedido);
    q.Open();
    // Complements are stored with a decimal comma; read them the same way
    // whatever the server's locale.
    Currency soma;
    for (q.First(); !q.Eof(); q.Next())
        soma += Currency::FromString(q.FieldByName("complemento")->AsString().trimmed());
    const Currency total = Total(contexto->itens, "TOTAL_DESCONTO");
    // Currency is a fixed-point type, so an exact comparison is right here and needs no tolerance.
    if (soma == total)
        return true;
    const QString texto = QStringLiteral("Valor da Instrução (R$ %1) não confere com o Valor Total da Devolução "
                                         "(R$ %2). Deseja Continuar!")
                              .arg(FormatCurr(QStringLiteral("###,###,##0.00"), soma),
                                   FormatCurr(QStringLiteral("###,###,##0.00"), total));
    // Yes closes in spite of the difference. Any other answer removes the rows written in this
    // showing and keeps the form open.
    if (MessageDlg(texto, mtInformation, mbYesNo) == mrYes)
        return true;
    // Only what this showing wrote goes: earlier instructions of the order
    // are not this form's to undo.
    TQuery apaga(QStringLiteral("Q_Apaga_Instrucao"), kBanco);
    apaga.SQL().SetText(QStringLiteral("DELETE FROM korva_fin.instrucao_titulo\n"
                                       "WHERE sequencial_instrucao_receber = :sequencial_instrucao_receber"));
    for (double chave : m_escritas) {
        apaga.ParamByName("sequencial_instrucao_receber").SetAsFloat(chave);
        apaga.ExecSQL();
    }
    // The keys are gone from the table, so a second attempt to close must not go through them
    // again.
    m_escritas.clear();
    return false;
}

// Shows the shared lookup dialog and returns the value of column Resultado, counted from 1, or
// Null when nothing is chosen. The statement is set before Liga runs because its parameters exist
// only once the text is there. The dialog is reused, so text and search mode are set on each call.
QVariant TF_Instrucao_Titulo::Pesquisa(const QString &Sql, int Resultado, pgStyle Estilo,
                                       const std::function<void(TQuery *)> &Liga)
{
    // The dialog wraps the statement; parameters set beforehand keep their
    // values through the wrapping.
    TF_PesquisaGlobal2 *p = F_PesquisaGlobal2;
    p->Query->Close();
    p->Query->SQL().SetText(Sql);
    if (Liga)
        Liga(p->Query.get());
    p->WordSearch = Estilo == pgWordSearch;
    return p->Open(Sql, Resultado, 1, 1, Estilo);
}

void TF_Instrucao_Titulo::b_instrucaoClick(TObject *)
{
    QString sql = QStringLiteral(
        "SELECT UPPER(descricao) \"descrição\", codigo_instrucao_cobranca \"código\"\n"
        "FROM KORVA_FIN.Instrucao_Cobranca\n"
        "WHERE korva_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) = 1");
    // The company's ceiling: 0 offers nothing, Null everything permitted.
    if (Q_Parametro->Active() && !Q_Parametro->IsEmpty()) {
        TField *teto = Q_Parametro->FieldByName("codigo_instrucao_cobranca");
        // The ceiling goes in as plain digits. A ceiling of 50 offers the permitted codes up to
        // 50.
        if (!teto->IsNull())
            sql += QStringLiteral(" AND codigo_instrucao_cobranca <= ") + TextoChave(teto);
    }
    // Column 2 is the code; the description comes first in this statement, unlike the lookup of
    // b_especieClick.
    const QVariant codigo = Pesquisa(sql, 2, pgWordSearch);
    if (codigo.isNull())
        return;
    Edit_Instrucao->SetText(QString::number(codigo.toLongLong()));
    Edit_InstrucaoExit(Edit_Instrucao);
}

void TF_Instrucao_Titulo::b_especieClick(TObject *)
{
    const QVariant codigo =
        Pesquisa(QStringLiteral("SELECT id_especie_cobranca \"código\", descricao \"descrição\"\n"
                                "FROM KORVA_FIN.ESPECIE_COBRANCA"),
                 1, pgWordSearch);
    if (codigo.isNull())
        return;
    Edit_Especie->SetText(QString::number(codigo.toLongLong()));
    // Setting the text alone would not show the account panel or, in a return, choose the
    // instruction. Calling the exit handler does both.
    Edit_EspecieExit(Edit_Especie);
}

void TF_Instrucao_Titulo::SpeedButton1Click(TObject *)
{
    TF_PesquisaGlobal *p = F_PesquisaGlobal;
    p->Query->Close();
    p->Query->SQL().SetText(QStringLiteral("SELECT descricao \"descrição\", Codigo_especie \"código\"\n"
                                           "FROM korva_fin.especie_titulo"));
    // The code is the second column, and it is kept as text because the species of a title is
    // compared as text.
    p->ResultField = 2;
    p->WordSearch = false;
    const QVariant codigo = p->Open();
    if (codigo.isNull())
        return;
    edEspecie->SetText(codigo.toString());
    edEspecieExit(edEspecie);
}

void TF_Instrucao_Titulo::edEspecieExit(TObject *)
{
    lbEspecie->SetCaption(BuscaValor(QStringLiteral("korva_fin.especie_titulo"), QStringLiteral("descricao"),
                                     QStringLiteral("codigo_especie"), QString(), edEspecie->Text().trimmed())
                              .toString());
}

// With Pesquisa true the lookup opens first; then the code in the field is checked in either case.
// The parameter hides the method of the same name, which is why that one is called through this.
void TF_Instrucao_Titulo::ConfirmaEmpresaLocal(bool Pesquisa)
{
    if (Pesquisa && b_pesquisaEmpresaLocal->Enabled()) {
        // Only the companies the user may see are offered.
        const QVariant escolhida = this->Pesquisa(
            QStringLiteral("SELECT codigo_empresa \"código\", razao_social \"razão social\"\n"
                           "FROM korva_fis.empresa WHERE KORVA.PERMISSAO_EMPRESA(codigo_empresa) = 1\n"
                           "ORDER BY codigo_empresa"),
            1, pgSingle);
        // A cancelled lookup keeps the code already typed, which is then checked below.
        if (!escolhida.isNull())
            EdtEmpresaLocal->SetText(QString::number(escolhida.toLongLong()));
    }
    const QString codigo = EdtEmpresaLocal->Text().trimmed();
    if (codigo.isEmpty())
        return;
    TQuery q(QStringLiteral("Q_EmpresaLocal"), kBanco);
    // Permission is tested again because a typed code doesn't pass through the lookup's list.
    q.SQL().SetText(QStringLiteral("SELECT razao_social FROM korva_fis.empresa WHERE codigo_empresa = :codigo\n"
                                   "AND KORVA.PERMISSAO_EMPRESA(codigo_empresa) = 1"));
    q.ParamByName("codigo").SetAsFloat(StrToFloat(codigo));
    q.Open();
    if (q.IsEmpty()) {
        Avisa(QStringLiteral("Empresa Local não cadastrada!"));
        lblDescricaoEmpresaLocal->SetCaption(QString());
        if (EdtEmpresaLocal->CanFocus())
            EdtEmpresaLocal->SetFocus();
        return;
    }
    lblDescricaoEmpresaLocal->SetCaption(q.FieldByName("razao_social")->AsString());
    // Refreshes the list for the new company. In a return this call does nothing.
    B_PesquisaClick(B_Pesquisa);
}

// Accepts an account only if it belongs to the species' bank and to the local company or a branch
// of it. The checks run in that order, since bank and company are needed to list the accounts.
// True means contaCorrenteSelecionada holds the account to be stored.
bool TF_Instrucao_Titulo::ConfirmaContaCorrente(bool Pesquisa)
{
    const QString especie = Edit_Especie->Text().trimmed();
    if (especie.isEmpty()) {
        Avisa(QStringLiteral("Informe a Epécie de Cobrança!"));
        if (Edit_Especie->CanFocus())
            Edit_Especie->SetFocus();
        return false;
    }
    TQuery banco(QStringLiteral("Q_BancoEspecie"), kBanco);
    banco.SQL().SetText(QStringLiteral("SELECT codigo_banco FROM korva_fin.especie_cobranca\n"
                                       "WHERE id_especie_cobranca = :id_especie_cobranca"));
    banco.ParamByName("id_especie_cobranca").SetAsFloat(StrToFloat(especie));
    banco.Open();
    if (banco.IsEmpty()) {
        Avisa(QStringLiteral("Espécie de Cobrança não cadastrada!"));
        return false;
    }
    if (banco.FieldByName("codigo_banco")->IsNull()) {
        Avisa(QStringLiteral("Banco não informado na Epécie de Cobrança!"));
        return false;
    }
    const QString local = EdtEmpresaLocal->Text().trimmed();
    if (local.isEmpty()) {
        Avisa(QStringLiteral("Informe a Empresa Local!"), MB_ICONINFORMATION);
        return false;
    }
    const QString numero = EdtContaCorrente->Text().trimmed();
    // An empty number is allowed when the lookup button was pressed, as the list will supply the
    // account.
    if (numero.isEmpty() && !Pesquisa) {
        Avisa(QStringLiteral("Conta Corrente não Informada!\nPreenchimento obrigatório para Instruções de alteração "
                             "de Espécie de Cobrança."));
        if (EdtContaCorrente->CanFocus())
            EdtContaCorrente->SetFocus();
        return false;
    }
    // The accounts of the species' bank that belong to the local company or
    // to one of its branches; bank and company enter as numbers.
    const QString lista = QStringLiteral(
        "SELECT cc.numero_conta \"número\", cc.nome \"descrição\", a.codigo_banco \"banco\",\n"
        " b.nome \"nome banco\", a.codigo_agencia \"agência\", a.nome \"nome agência\",\n"
        " cc.sequencial_conta_corrente \"chave\"\n"
        "FROM korva_fin.conta_corrente cc, korva_fin.agencia a, korva_fin.banco b\n"
        "WHERE a.sequencial_agencia = cc.sequencial_agencia AND b.codigo_banco = a.codigo_banco\n"
        "AND a.codigo_banco = :codigo_banco\n"
        "AND (cc.codigo_empresa = :empresa_local OR cc.codigo_empresa IN\n"
        "     (SELECT f.codigo_empresa FROM korva_fis.filial f WHERE f.codigo_empresa_filial = :empresa_local))\n"
        "ORDER BY a.codigo_banco, cc.numero_conta");
    const double codigoBanco = banco.FieldByName("codigo_banco")->AsFloat();
    const double empresaLocal = StrToFloat(local);
    // Shared by the lookup and the check below, so both see the same accounts. The company appears
    // twice in the text but is bound once by name.
    auto ligaLista = [&](TQuery *q) {
        q->ParamByName("codigo_banco").SetAsFloat(codigoBanco);
        q->ParamByName("empresa_local").SetAsFloat(empresaLocal);
    };
    auto escolheNaLista = [&]() -> double {
        // Column 7 of the list is the account's key; 0 stands for a cancelled lookup.
        const QVariant chave = this->Pesquisa(lista, 7, pgWordSearch, ligaLista);
        return chave.isNull() ? 0.0 : chave.toDouble();
    };
    double chave = 0;
    bool qualquerNumero = numero.isEmpty();
    if (Pesquisa && b_pesquisaContaCorrente->Enabled()) {
        chave = escolheNaLista();
        // A cancelled lookup chooses nothing.
        if (chave == 0)
            return false;
        // A key was picked, so a number still typed in the field must not narrow the result.
        qualquerNumero = true;
    }
    TQuery contas(QStringLiteral("Q_Contas"), kBanco);
    // Two switches turn the conditions off. A typed 123 binds qualquer_numero 0, numero "123" and
    // chave 0, which finds accounts with that number. A picked key 45 binds 1 and 45, which finds
    // that account alone.
    contas.SQL().SetText(QStringLiteral("SELECT * FROM (") + lista +
                         QStringLiteral(") L\nWHERE (:qualquer_numero = 1 OR \"número\" = :numero)\n"
                                        "AND (:chave = 0 OR \"chave\" = :chave)"));
    ligaLista(&contas);
    contas.ParamByName("qualquer_numero").SetAsInteger(qualquerNumero ? 1 : 0);
    // Passing through an integer removes leading zeros, so "0123" is searched as "123".
    contas.ParamByName("numero").SetAsString(qualquerNumero ? QString() : QString::number(qint64(StrToFloat(numero))));
    contas.ParamByName("chave").SetAsFloat(chave);
    contas.Open();
    if (contas.IsEmpty()) {
        // The labels still describe the last valid account and must not stand beside a refused
        // number.
        for (TLabel *l : {lblDescricaoContaCorrente, lblDescricaoBanco, lblDescricaoAgencia})
            l->SetCaption(QString());
        Avisa(QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"));
        if (EdtContaCorrente->CanFocus())
            EdtContaCorrente->SetFocus();
        return false;
    }
    // The same number can exist at several branches. With more than one match the user picks from
    // the list; a single match is taken without asking.
    chave = contas.RecordCount() == 1 ? contas.FieldByName("chave")->AsFloat() : escolheNaLista();
    contaCorrenteSelecionada->carregaDados(chave);
    if (contaCorrenteSelecionada->getSequencialContaCorrente() <= 0)
        return false;
    lblDescricaoContaCorrente->SetCaption(contaCorrenteSelecionada->descricaoConta);
    lblDescricaoBanco->SetCaption(QString::number(qint64(contaCorrenteSelecionada->codigoBanco)) +
                                  QStringLiteral(" - ") + contaCorrenteSelecionada->nomeBanco);
    lblDescricaoAgencia->SetCaption(contaCorrenteSelecionada->codigoAgencia + QStringLiteral(" - ") +
                                    contaCorrenteSelecionada->nomeAgencia);
    // Written back because the account may have come from the list, so the field shows the number
    // of the account that will be stored.
    EdtContaCorrente->SetText(QString::number(qint64(contaCorrenteSelecionada->numeroConta)));
    return true;
}

// Checks the instruction again at the moment of adding, since the code may have been set without
// passing through Edit_InstrucaoExit. The three outputs are filled only when it returns true.
bool TF_Instrucao_Titulo::LeInstrucao(QString &GeraRemessa, QString &TipoComplemento, bool &TemComplemento)
{
    TQuery q(QStringLiteral("Q_Verifica_Instrucao"), kBanco);
    q.SQL().SetText(QStringLiteral(
        "SELECT gera_remessa, descricao, tipo_complemento, complemento tem_complemento,\n"
        " KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) permissao\n"
        "FROM KORVA_FIN.INSTRUCAO_COBRANCA WHERE codigo_instrucao_cobranca = :codigo"));
    bool ok = false;
    // Unlike StrToFloat this doesn't raise an exception, so an empty or non-numeric code gets the
    // same message as an unknown one.
    const double codigo = Edit_Instrucao->Text().trimmed().toDouble(&ok);
    if (ok) {
        q.ParamByName("codigo").SetAsFloat(codigo);
        q.Open();
    }
    if (!ok || q.IsEmpty()) {
        MessageDlg(QStringLiteral("Instrução cobrança inválida !"), mtError, mbOK);
        if (Edit_Instrucao->CanFocus())
            Edit_Instrucao->SetFocus();
        return false;
    }
    if (q.FieldByName("permissao")->AsInteger() == 0) {
        MessageDlg(MensagemPermissao(q.FieldByName("descricao")->AsString()), mtInformation, mbOK);
        return false;
    }
    GeraRemessa = q.FieldByName("gera_remessa")->AsString();
    TipoComplemento = q.FieldByName("tipo_complemento")->AsString();
    TemComplemento = q.FieldByName("tem_complemento")->AsInteger() == 1;
    return true;
}

// Sets up the detail dialog's complement field for the instruction. Q_Instrucao must be in an
// appended row already, because "." is written into it where the user has nothing to type.
void TF_Instrucao_Titulo::PreparaComplemento(bool TemComplemento, const QString &TipoComplemento)
{
    TDBEdit *edit = F_Instrucao_Titulo_Detalhe->DBEdit1;
    // The edit is shared by successive additions, so a read-only state left by a "V" instruction
    // has to be undone first.
    edit->SetReadOnly(false);
    if (TemComplemento) {
        edit->SetEnabled(true);
        edit->SetColor(clWindow);
        if (TipoComplemento == QLatin1String("V")) {
            Q_Instrucao->FieldByName("COMPLEMENTO")->SetAsString(QStringLiteral("."));
            edit->SetReadOnly(true);
        }
    } else {
        Q_Instrucao->FieldByName("COMPLEMENTO")->SetAsString(QStringLiteral("."));
        edit->SetEnabled(false);
        edit->SetColor(clMenu);
    }
}

// Copies the current title and the screen's choices into the current pending row. The caller has
// to position Q_Titulo, append the row beforehand and post it afterwards.
void TF_Instrucao_Titulo::PreencheLinha(const QString &Complemento, TDateTime Data, const QString &Observacao)
{
    auto p = [this](const char *n) { return Q_Instrucao->FieldByName(QLatin1String(n)); };
    auto t = [this](const char *n) { return Q_Titulo->FieldByName(QLatin1String(n)); };
    p("SEQUENCIAL_TITULO_RECEBER")->SetAsFloat(t("Chave")->AsFloat());
    p("CODIGO_INSTRUCAO_COBRANCA")->SetAsFloat(Edit_Instrucao->Text().trimmed().toDouble());
    p("DESCRICAO_INSTRUCAO")->SetAsString(Lb_Instrucao->Caption());
    // Null in this column later tells GravaPendentes that the row doesn't change the species.
    if (Edit_Especie->Enabled())
        p("ID_ESPECIE_COBRANCA")->SetAsFloat(Edit_Especie->Text().trimmed().toDouble());
    else
        p("ID_ESPECIE_COBRANCA")->Clear();
    p("NUMERO_TITULO")->SetAsString(t("Numero")->AsString());
    p("NUMERO_TITULO_BANCO")->SetAsString(t("numero_titulo_banco")->AsString());
    p("DATA_VENCIMENTO")->SetAsDateTime(t("Vencimento")->AsDateTime());
    p("VALOR")->SetAsCurrency(t("Valor")->AsCurrency());
    // Cut to the 40 characters of the FAVORECIDO column in the pending list.
    p("FAVORECIDO")->SetAsString(t("Favorecido")->AsString().left(40));
    // The panel's visibility decides, not the account object, which may still hold an account from
    // an earlier choice.
    if (pnlContaCorrente->Visible())
        p("SEQUENCIAL_CONTA_CORRENTE")->SetAsFloat(contaCorrenteSelecionada->getSequencialContaCorrente());
    else
        p("SEQUENCIAL_CONTA_CORRENTE")->Clear();
    p("DATA")->SetAsDateTime(Data);
    p("COMPLEMENTO")->SetAsString(Complemento);
    p("OBSERVACAO")->SetAsString(Observacao);
}

// Adds the current title or the marked ones to the pending list. Nothing reaches the instruction
// table before b_confirmarClick.
void TF_Instrucao_Titulo::b_adicionaClick(TObject *)
{
    if (pnlContaCorrente->Visible() && !ConfirmaContaCorrente(false))
        return;
    QString geraRemessa, tipoComplemento;
    bool temComplemento = false;
    if (!LeInstrucao(geraRemessa, tipoComplemento, temComplemento))
        Abort();
    const TDateTime hoje = DataHoraServidor().DateOnly();
    const bool trocaEspecie = Edit_Especie->Enabled();
    // This row is needed even with several titles marked: the detail dialog edits it, and in that
    // case it serves only as a form to be filled in and is cancelled later.
    Q_Instrucao->Append();
    PreparaComplemento(temComplemento, tipoComplemento);
    // Replaces the value set by PreparaComplemento with the computed amount of the return, for
    // example "70,00".
    if (devolucao && contexto)
        Q_Instrucao->FieldByName("COMPLEMENTO")->SetAsString(TextoComplemento(ValorInstrucaoDevolucao()));
    if (DBGrid1->SelectedRows().Count() <= 1) {
        if (trocaEspecie) {
            // When the species changes there is no dialog, and the complement stores the new
            // species code. In a return it keeps the computed amount.
            PreencheLinha(devolucao ? Q_Instrucao->FieldByName("COMPLEMENTO")->AsString() : Edit_Especie->Text(), hoje,
                          QStringLiteral("."));
        } else {
            // PreencheLinha writes the complement, so the value prepared above is passed back in
            // to survive. The observation is then cleared so the user starts with an empty field.
            PreencheLinha(Q_Instrucao->FieldByName("COMPLEMENTO")->AsString(), hoje, QStringLiteral("."));
            Q_Instrucao->FieldByName("OBSERVACAO")->Clear();
            if (F_Instrucao_Titulo_Detalhe->ShowModal() != mrOk) {
                Q_Instrucao->Cancel();
                return;
            }
        }
        // Read before or after Post the value is the same, but it must be taken while this row is
        // current.
        valor_total = valor_total + Q_Instrucao->FieldByName("VALOR")->AsCurrency();
        Q_Instrucao->Post();
    } else {
        QString complemento = Edit_Especie->Text();
        TDateTime data = hoje;
        QString observacao = QStringLiteral(".");
        if (!trocaEspecie) {
            Q_Instrucao->FieldByName("DATA")->SetAsDateTime(hoje);
            if (F_Instrucao_Titulo_Detalhe->ShowModal() != mrOk) {
                Q_Instrucao->Cancel();
                return;
            }
            // Copied into local variables before the row is cancelled, since Cancel discards them.
            complemento = Q_Instrucao->FieldByName("COMPLEMENTO")->AsString();
            data = Q_Instrucao->FieldByName("DATA")->AsDateTime();
            observacao = Q_Instrucao->FieldByName("OBSERVACAO")->AsString();
        }
        Q_Instrucao->Cancel();
        Q_Titulo->DisableControls();
        TBookmarkList &marcados = DBGrid1->SelectedRows();
        // The bookmarks are copied first so that moving Q_Titulo in the loop below can't disturb
        // the list being read.
        std::vector<TBookmark> linhas;
        for (int i = 0; i < marcados.Count(); ++i)
            linhas.push_back(marcados.Items(i));
        for (const TBookmark &b : linhas) {
            Q_Titulo->GotoBookmark(b);
            Q_Instrucao->Append();
            // All marked titles receive the same complement, date and observation; key, number,
            // due date and value come from each title.
            PreencheLinha(complemento, data, observacao);
            valor_total = valor_total + Q_Instrucao->FieldByName("VALOR")->AsCurrency();
            Q_Instrucao->Post();
        }
        Q_Titulo->EnableControls();
    }
    // Takes the titles just added out of the upper list.
    Montar_SQL_Titulo();
    AtualizaBotoes();
}

// Remove and confirm depend on the same condition, a non-empty pending list, and are kept equal
// here.
void TF_Instrucao_Titulo::AtualizaBotoes()
{
    Label6->SetCaption(FormatCurr(QStringLiteral("0.00"), valor_total));
    b_remove->SetEnabled(!Q_Instrucao->IsEmpty());
    b_confirmar->SetEnabled(b_remove->Enabled());
}

void TF_Instrucao_Titulo::b_removeClick(TObject *)
{
    if (Q_Instrucao->IsEmpty())
        return;
    // Subtracted before Delete, because afterwards the current row is another one or none.
    valor_total = valor_total - Q_Instrucao->FieldByName("VALOR")->AsCurrency();
    Q_Instrucao->Delete();
    // The removed title is no longer excluded, so it shows again if it matches the last search.
    Montar_SQL_Titulo();
    AtualizaBotoes();
}

// One instruction row per pending line and, for a manual title moved to a
// collection species of another bank, the fine and daily interest that
// species implies.
void TF_Instrucao_Titulo::GravaPendentes()
{
    // The four statements are created once and given new parameters for each row. The two that
    // return rows are closed before their key changes.
    TQuery insere(QStringLiteral("Q_Insere_Instrucao"), kBanco);
    insere.SQL().SetText(QStringLiteral(
        "INSERT INTO KORVA_FIN.Instrucao_Titulo (sequencial_instrucao_receber, codigo_instrucao_cobranca,\n"
        " sequencial_titulo_receber, data, usuario, complemento, observacao, seq_conta_corrente)\n"
        "VALUES (:sequencial, :codigo, :titulo, :data, korva.uid(), :complemento, :observacao, :conta)"));
    TQuery especie(QStringLiteral("Q_Especie_Cobranca"), kBanco);
    especie.SQL().SetText(QStringLiteral("SELECT tipo, codigo_banco, percentual_mora_diaria, multa FROM "
                                         "korva_fin.especie_cobranca WHERE id_especie_cobranca = :id_especie_cobranca"));
    TQuery titulo(QStringLiteral("Q_Titulo_Altera"), kBanco);
    titulo.SQL().SetText(QStringLiteral("SELECT * FROM KORVA_FIN.V_Titulo_Receber\n"
                                        "WHERE Sequencial_Titulo_Receber = :Sequencial_Titulo_Receber\n"
                                        "AND Data_Baixa is null"));
    TQuery atualiza(QStringLiteral("Q_Atualiza_Titulo"), kBanco);
    atualiza.SQL().SetText(QStringLiteral("UPDATE korva_fin.titulo_receber SET multa = :multa, mora_diaria = "
                                          ":mora_diaria\nWHERE sequencial_titulo_receber = :sequencial_titulo_receber"));
    for (Q_Instrucao->First(); !Q_Instrucao->Eof(); Q_Instrucao->Next()) {
        auto p = [this](const char *n) { return Q_Instrucao->FieldByName(QLatin1String(n)); };
        // The key is taken from the sequence before the insert because a return needs it again,
        // for the link to the return and for m_escritas.
        insere.ParamByName("sequencial").SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_instrucao_titulo")));
        insere.ParamByName("codigo").SetAsFloat(p("CODIGO_INSTRUCAO_COBRANCA")->AsFloat());
        insere.ParamByName("titulo").SetAsFloat(p("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
        insere.ParamByName("data").SetAsDateTime(p("DATA")->AsDateTime().DateOnly());
        insere.ParamByName("complemento").SetAsString(p("COMPLEMENTO")->AsString());
        insere.ParamByName("observacao").SetAsString(p("OBSERVACAO")->AsString());
        // Both Null and 0 mean that no account was chosen, and both are stored as Null.
        if (p("SEQUENCIAL_CONTA_CORRENTE")->IsNull() || p("SEQUENCIAL_CONTA_CORRENTE")->AsFloat() == 0)
            insere.ParamByName("conta").Clear();
        else
            insere.ParamByName("conta").SetAsFloat(p("SEQUENCIAL_CONTA_CORRENTE")->AsFloat());
        insere.ExecSQL();
        // In a return the instruction is linked to it, the title is noted in group 5 so it can
        // leave the list, and the key is kept for VerificaFechamento to undo. The fine and
        // interest below are not touched.
        if (devolucao) {
            TQuery liga(QStringLiteral("Q_Relaciona_Instrucao"), kBanco);
            liga.SQL().SetText(QStringLiteral("CALL KORVA_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO("
                                              ":id_devolucao_pedido, :sequencial_instrucao_receber)"));
            liga.ParamByName("id_devolucao_pedido").SetAsFloat(contexto ? contexto->id_devolucao_pedido : 0);
            liga.ParamByName("sequencial_instrucao_receber").SetAsFloat(insere.ParamByName("sequencial").AsFloat());
            liga.ExecSQL();
            AdicionaClausulaIn(5, p("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
            m_escritas << insere.ParamByName("sequencial").AsFloat();
            continue;
        }
        // Only rows that change the species can affect the charges.
        if (p("ID_ESPECIE_COBRANCA")->IsNull())
            continue;
        especie.Close();
        especie.ParamByName("id_especie_cobranca").SetAsFloat(p("ID_ESPECIE_COBRANCA")->AsFloat());
        especie.Open();
        if (especie.IsEmpty())
            continue;
        titulo.Close();
        titulo.ParamByName("Sequencial_Titulo_Receber").SetAsFloat(p("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
        titulo.Open();
        // The charges are recalculated only for a title still open, with origin "D", moved to a
        // species of type "CO" whose bank differs from the title's present one. In the other cases
        // the title keeps its fine and interest.
        if (titulo.IsEmpty() || titulo.FieldByName("ORIGEM")->AsString() != QLatin1String("D") ||
            especie.FieldByName("tipo")->AsString() != QLatin1String("CO") ||
            titulo.FieldByName("CODIGO_BANCO")->AsString() == especie.FieldByName("codigo_banco")->AsString())
            continue;
        const Currency valor = titulo.FieldByName("VALOR")->AsCurrency();
        // The configured rules decide how the species' rates are applied to the title's value;
        // both results are written together.
        const QString mora = LeConfiguracao(QStringLiteral("CALCULO_MORA")).toString();
        const QString multa = LeConfiguracao(QStringLiteral("CALCULO_MULTA")).toString();
        atualiza.ParamByName("mora_diaria")
            .SetAsCurrency(encargos::MoraDiaria(valor, especie.FieldByName("percentual_mora_diaria")->AsCurrency(), mora));
        atualiza.ParamByName("multa")
            .SetAsCurrency(encargos::Multa(valor, especie.FieldByName("multa")->AsCurrency(), multa));
        atualiza.ParamByName("sequencial_titulo_receber").SetAsFloat(p("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
        atualiza.ExecSQL();
    }
}

// Commit is reached only when every pending row was written. An exception leaves the method before
// it.
void TF_Instrucao_Titulo::Confirma()
{
    TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
    GravaPendentes();
    unidade.Commit();
}

void TF_Instrucao_Titulo::b_confirmarClick(TObject *)
{
    // The pending list is emptied only once everything is written, so a
    // failed confirmation can simply be tried again. The return wizard owns
    // its transaction: there the rows are written inside it, and an error
    // goes back to the wizard untouched.
    if (devolucao)
        GravaPendentes();
    else
        Confirma();
    // Comes after the writing has succeeded, since it empties the pending list and the fields.
    Atualiza_Dados();
    if (devolucao) {
        Q_Titulo->Close();
        // Group 5 was filled by GravaPendentes, so the titles just confirmed disappear from the
        // return's list while the remaining ones stay available.
        Q_Titulo->SQL().Add(
            QStringLiteral("AND T.SEQUENCIAL_TITULO_RECEBER NOT IN(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5)"));
        Q_Titulo->Open();
        b_adiciona->SetEnabled(!Q_Titulo->IsEmpty());
    }
    // The pending list is empty now, so there is nothing to confirm or remove.
    b_confirmar->SetEnabled(false);
    b_remove->SetEnabled(false);
    if (Edit_Instrucao->CanFocus())
        Edit_Instrucao->SetFocus();
    MessageDlg(QStringLiteral("Operação confirmada !"), mtInformation, mbOK);
}

// Hiding the panel matters as much as clearing the fields: it switches off the local-company
// filter and the demand for an account.
void TF_Instrucao_Titulo::LimpaConta()
{
    for (TEdit *e : {EdtEmpresaLocal, EdtContaCorrente})
        e->Clear();
    for (TLabel *l : {lblDescricaoEmpresaLocal, lblDescricaoContaCorrente, lblDescricaoBanco, lblDescricaoAgencia})
        l->SetCaption(QString());
    contaCorrenteSelecionada->limpaDados();
    pnlContaCorrente->SetVisible(false);
}

void TF_Instrucao_Titulo::Atualiza_Dados()
{
    // The rows were already inserted by GravaPendentes, so the cached copies are dropped, not
    // applied, and the reopened list is empty.
    Q_Instrucao->CancelUpdates();
    Q_Instrucao->Close();
    Q_Instrucao->Open();
    // A return keeps its instruction so that further titles can be added with it.
    if (!devolucao)
        Edit_Instrucao->Clear();
    // Disabled before it is cleared, so leaving the empty field doesn't bring up the demand for a
    // species.
    Edit_Especie->SetEnabled(false);
    b_especie->SetEnabled(false);
    Edit_Especie->Clear();
    Lb_Especie->SetCaption(QString());
    Lb_Instrucao->SetCaption(QString());
    LimpaConta();
    // The total is kept by hand in b_adicionaClick and b_removeClick, so it must go to zero
    // together with the list.
    valor_total = Currency();
    Label6->SetCaption(QStringLiteral("0,00"));
}
