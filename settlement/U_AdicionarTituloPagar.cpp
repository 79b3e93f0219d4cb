/*
 * Lets the user mark open payable titles of one supplier and hands the marked keys back as rows
 * under key 99 of KORVA.CLAUSULA_IN. FormShow binds the customer, company, currency and base date
 * to the list query and opens it, so the opener must have set them before the form is shown. The
 * marks live in the SELECIONA column of that cached query, where the grid's check box and the
 * three selection buttons change them. B_OKClick reads the marks back, writes the keys in one unit
 * of work and only then passes control to the base form's OK handler.
 */
#include "settlement/U_AdicionarTituloPagar.h"

#include "frame/U_KORVA_SQL.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"

namespace {

const QString kBase = QStringLiteral("Data_Base");
const QString kSoma = QStringLiteral("#,0.00;-#,0.00");

} // namespace

// Colunas replaces %1 and Origem replaces %2. Origem must bring the aliases TP, F and P (with
// P.DATA_BASE), because the fixed columns name them. The inner query exists so that the outer one
// can sum its alias VALOR. SUM with an empty OVER repeats the total on each row: titles of 100 and
// 50 both carry 150. The title key in the ORDER BY keeps titles of the same issue date in a stable
// order.
QString SqlListaTitulosPagar(const QString &Colunas, const QString &Origem)
{
    // The flag VALOR_ABERTO takes: 1 when no foreign currency is configured.
    return QStringLiteral(
               "SELECT /*PRG #6025*/ X.*, SUM(X.VALOR) OVER () TOTAL_TIT_PAGAR\n"
               "  FROM (SELECT TP.SEQUENCIAL_ESPECIE_TITULO, TP.SEQUENCIAL_TITULO_PAGAR, TP.NUMERO_TITULO,\n"
               "               TP.DATA_EMISSAO, TP.DATA_VENCIMENTO, F.RAZAO_SOCIAL FAVORECIDO,\n"
               "               KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TP.SEQUENCIAL_TITULO_PAGAR, P.DATA_BASE,\n"
               "                 CASE WHEN (SELECT MAX(C.MOEDA_ESTRANGEIRA1) FROM KORVA.CONFIG_KORVA C) IS NULL\n"
               "                      THEN 1 ELSE 0 END) VALOR,\n"
               "               %1\n"
               "          FROM %2) X\n"
               " ORDER BY X.DATA_EMISSAO, X.SEQUENCIAL_TITULO_PAGAR")
        .arg(Colunas, Origem);
}

// The parameters enter the list query through the one-row source P, so each is bound once and then
// used by name. NVL turns a null company or currency into 0, which switches that filter off:
// EMPRESA 0 lists titles of any company, EMPRESA 3 only those of company 3.
TF_AdicionarTituloPagar::TF_AdicionarTituloPagar(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_AdicionarTituloPagar"));
    SetCaption(QStringLiteral("Adicionar Títulos a Pagar"));
    SetBounds(0, 0, 900, 460);
    SetPosition(poScreenCenter);

    // Open payables of the customer as supplier, not yet chosen in this
    // settlement. A title open at zero on the base date still shows while
    // it has no settlement date of its own.
    Q_TitulosPagar = liquidacao::Consulta("Q_TitulosPagar", SqlListaTitulosPagar(
        QStringLiteral("TP.CODIGO_EMPRESA, TP.CODIGO_EMPRESA_LOCAL, I.CIFRA, 0 SELECIONA"),
        QStringLiteral(
            "(SELECT CAST(:DATA_BASE AS TIMESTAMP) DATA_BASE, CAST(:CODIGO_CLIENTE AS NUMERIC) CLIENTE,\n"
            "        NVL(CAST(:CODIGO_EMPRESA AS NUMERIC), 0) EMPRESA, NVL(CAST(:MOEDA AS NUMERIC), 0) MOEDA) P\n"
            "JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.CODIGO_FORNECEDOR = P.CLIENTE\n"
            "JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR\n"
            "JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = TP.CODIGO_INDICE\n"
            "WHERE TP.DATA_BAIXA IS NULL\n"
            "  AND (P.EMPRESA = 0 OR TP.CODIGO_EMPRESA = P.EMPRESA)\n"
            "  AND (P.MOEDA = 0 OR TP.CODIGO_INDICE = P.MOEDA)\n"
            "  AND NOT EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN CI\n"
            "                   WHERE CI.CHAVE = 99 AND CI.NUMERO = TP.SEQUENCIAL_TITULO_PAGAR)")));
    // Cached, with no statements: the marks stay in this form.
    U_TitulosPagar = std::make_unique<TUpdateSQL>(QStringLiteral("U_TitulosPagar"));
    // SELECIONA is the literal 0 in the SELECT, so no table column stands behind it; caching is
    // what lets a posted mark stay in the row.
    Q_TitulosPagar->SetCachedUpdates(true);
    Q_TitulosPagar->SetUpdateObject(U_TitulosPagar.get());
    // The grid accepts editing, so inserting and deleting are stopped here and the rows stay those
    // the query returned.
    Q_TitulosPagar->BeforeInsert = [](TDataSet *) { Abort(); };
    Q_TitulosPagar->BeforeDelete = [](TDataSet *) { Abort(); };
    DS_TitulosPagar = std::make_unique<TDataSource>(QStringLiteral("DS_TitulosPagar"));
    DS_TitulosPagar->SetDataSet(Q_TitulosPagar.get());

    GroupBox1 = formularios::Controle<TGroupBox>(this, this, "GroupBox1", 4, 44, 892, 370);
    GroupBox1->SetCaption(QStringLiteral("Selecionar Títulos"));
    CXGRID_AddTitulosPagar = formularios::Controle<TDBGrid>(this, GroupBox1, "CXGRID_AddTitulosPagar", 8, 20, 876, 310);
    CXGRID_AddTitulosPagar->SetDataSource(DS_TitulosPagar.get());
    // dgEditing is there for the check box alone: the loop below makes the data columns read-only.
    CXGRID_AddTitulosPagar->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                                       dgTabs);
    TColumn *marca = CXGRID_AddTitulosPagar->AddColumn(QStringLiteral("SELECIONA"), QStringLiteral(" "), 24);
    marca->CheckBox = true;
    const struct {
        const char *campo;
        const char *titulo;
        int largura;
    } colunas[] = {
        {"CODIGO_EMPRESA", "Empresa", 60},        {"CODIGO_EMPRESA_LOCAL", "Empresa Local", 80},
        {"SEQUENCIAL_ESPECIE_TITULO", "Espécie", 60}, {"SEQUENCIAL_TITULO_PAGAR", "Chave", 70},
        {"NUMERO_TITULO", "Título", 90},          {"DATA_EMISSAO", "Emissão", 80},
        {"DATA_VENCIMENTO", "Vencimento", 80},    {"FAVORECIDO", "Favorecido", 180},
        {"CIFRA", "Moeda", 50},                   {"VALOR", "Valor Aberto", 100},
    };
    // After the loop this points to the last column added, and the footer sum is put on it, so
    // VALOR must stay the last row of the table above.
    TColumn *valor = nullptr;
    for (const auto &c : colunas) {
        valor = CXGRID_AddTitulosPagar->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        valor->ReadOnly = true;
    }
    valor->Summary = skSum;
    valor->SummaryFormat = kSoma;
    CXGRID_AddTitulosPagar->Engine().SetFooter(true);
    CXGRID_AddTitulosPagar->Engine().EmptyText = QStringLiteral("<Sem dados para exibição>");
    CXGRID_AddTitulosPagar->ColumnsChanged();

    B_SelecionarTodos = liquidacao::Botao(this, GroupBox1, "B_SelecionarTodos", QStringLiteral("Selecionar Todos"), 8,
                                          336, 130, 25);
    B_DesmarcarTodos = liquidacao::Botao(this, GroupBox1, "B_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), 146,
                                         336, 130, 25);
    B_InverterSelecao = liquidacao::Botao(this, GroupBox1, "B_InverterSelecao", QStringLiteral("Inverter Seleção"),
                                          284, 336, 130, 25);
    B_SelecionarTodos->SetHint(QStringLiteral("Selecionar Todos"));
    B_DesmarcarTodos->SetHint(QStringLiteral("Desmarcar Todos"));
    B_InverterSelecao->SetHint(QStringLiteral("Inverter Seleção"));

    OnShow = [this](TObject *s) { FormShow(s); };
    Q_TitulosPagar->AfterOpen = [this](TDataSet *d) { Q_TitulosPagarAfterOpen(d); };
    B_SelecionarTodos->OnClick = [this](TObject *s) { B_SelecionarTodosClick(s); };
    B_DesmarcarTodos->OnClick = [this](TObject *s) { B_DesmarcarTodosClick(s); };
    B_InverterSelecao->OnClick = [this](TObject *s) { B_InverterSelecaoClick(s); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
}

TF_AdicionarTituloPagar::~TF_AdicionarTituloPagar()
{
    // The data source is a unique_ptr member and is destroyed right after this body, while the
    // grid is only a raw pointer here. Detaching first keeps the grid from holding a data source
    // that is gone.
    CXGRID_AddTitulosPagar->SetDataSource(nullptr);
}

void TF_AdicionarTituloPagar::FormShow(TObject *)
{
    // Closing first makes a second showing read the titles again with the current parameters,
    // which also drops earlier marks.
    Q_TitulosPagar->Close();
    Q_TitulosPagar->ParamByName("DATA_BASE").SetAsDateTime(FdataBase);
    Q_TitulosPagar->ParamByName("CODIGO_CLIENTE").SetAsFloat(FCodigoCliente);
    Q_TitulosPagar->ParamByName("CODIGO_EMPRESA").SetAsInteger(FEmpresa);
    Q_TitulosPagar->ParamByName("MOEDA").SetAsInteger(FMoeda);
    Q_TitulosPagar->Open();
    if (Q_TitulosPagar->IsEmpty())
        MessageDlg(QStringLiteral("Cliente não possui nenhum titulo a pagar em aberto."), mtWarning, mbOK);
    // With no rows there is nothing to choose, so the form can only be left without OK.
    B_OK->SetEnabled(!Q_TitulosPagar->IsEmpty());
}

// Hooked to AfterOpen so that the format is applied on each opening, when the fields are there.
void TF_AdicionarTituloPagar::Q_TitulosPagarAfterOpen(TDataSet *DataSet)
{
    DataSet->FieldByName("VALOR")->DisplayFormat = QStringLiteral(",0.00");
}

// Only rows whose mark equals Atual are edited and posted. Marks 0, 1, 0 with Atual 0 and Nova 1
// become 1, 1, 1. The cursor ends after the last row.
void TF_AdicionarTituloPagar::AlteraSelecao(int Atual, int Nova)
{
    if (Q_TitulosPagar->IsEmpty())
        return;
    for (Q_TitulosPagar->First(); !Q_TitulosPagar->Eof(); Q_TitulosPagar->Next()) {
        if (Q_TitulosPagar->FieldByName("SELECIONA")->AsInteger() == Atual) {
            Q_TitulosPagar->Edit();
            Q_TitulosPagar->FieldByName("SELECIONA")->SetAsInteger(Nova);
            Q_TitulosPagar->Post();
        }
    }
}

void TF_AdicionarTituloPagar::B_SelecionarTodosClick(TObject *)
{
    AlteraSelecao(0, 1);
}

void TF_AdicionarTituloPagar::B_DesmarcarTodosClick(TObject *)
{
    AlteraSelecao(1, 0);
}

// Two calls of AlteraSelecao could not do this: turning 0 into 1 and then 1 into 0 would clear all
// the marks. Each row is therefore flipped once, from its own value: 0, 1, 0 becomes 1, 0, 1.
void TF_AdicionarTituloPagar::B_InverterSelecaoClick(TObject *)
{
    if (Q_TitulosPagar->IsEmpty())
        return;
    for (Q_TitulosPagar->First(); !Q_TitulosPagar->Eof(); Q_TitulosPagar->Next()) {
        TField *marca = Q_TitulosPagar->FieldByName("SELECIONA");
        const int nova = marca->AsInteger() != 0 ? 0 : 1;
        Q_TitulosPagar->Edit();
        marca->SetAsInteger(nova);
        Q_TitulosPagar->Post();
    }
}

void TF_AdicionarTituloPagar::B_OKClick(TObject *Sender)
{
    // A mark just changed in the grid may still be in an unposted edit; posting it makes it count
    // in the loop below.
    if (Q_TitulosPagar->State() == dsEdit)
        Q_TitulosPagar->Post();
    QList<double> escolhidos;
    for (Q_TitulosPagar->First(); !Q_TitulosPagar->Eof(); Q_TitulosPagar->Next())
        if (Q_TitulosPagar->FieldByName("SELECIONA")->AsInteger() == 1)
            escolhidos << Q_TitulosPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
    // Abort leaves before the base handler runs, so an empty choice does not count as a confirmed
    // one.
    if (escolhidos.isEmpty()) {
        Q_TitulosPagar->First();
        MessageDlg(QStringLiteral("Não Existe Titulo selecionado, verifique"), mtWarning, mbOK);
        Abort();
    }
    // All the chosen keys or none: a half-written choice would compensate
    // less than the user saw.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
    for (double chave : escolhidos)
        AdicionaClausulaIn(99, chave);
    // The commit comes before the base handler, so the keys are stored when the opener sees OK. If
    // writing a key throws, neither line is reached.
    unidade.Commit();
    TFilter::B_OKClick(Sender);
}
