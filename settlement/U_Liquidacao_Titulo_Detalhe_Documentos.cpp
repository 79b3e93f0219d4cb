// The settlement detail's cheque and conversion lines: the documents of a
// type row of kind 'C' (the cheques received), 'V' or 'P' (the titles a
// conversion or promissory note will create), kept in
// KORVA_FIN.TRANSACAO_RECEBIMENTO under the type row. Each line is entered in
// its own form, which saves it through the detail's cached dataset in one
// unit of work; the detail proposes the defaults of a new line and checks it
// before it is posted.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Cheque.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Conversao.h"
#include "settlement/U_RRelatorioNotaPromissoria.h"

#include <array>

namespace {

const QString kBase = QStringLiteral("Data_Base");
// Used for the totals and the cheque values: at least one integer digit, two decimals and
// grouping, so 0.5 shows a leading zero and 1234.5 gets a thousands separator. The conversion
// amounts set their own formats when their query opens.
const QString kValor = QStringLiteral("##,###,##0.00");
// Compared with the trimmed activity branch of a company; a match makes the drawer mandatory on
// cheque and conversion lines.
const QString kEsco = QStringLiteral("ESCO");

const QString MsgValorCheque = QStringLiteral("O valor do cheque tem que ser maior que zero!");
const QString MsgEmitente = QStringLiteral("O emitente deve ser preenchido !");
const QString MsgChequeExiste = QStringLiteral(
    "Atenção! Ja existe um Cheque cadastrado para este mesmo Banco, Agência, Conta e Número Cheque! Por favor, "
    "verifique.");
const QString MsgGrupoEmpenho = QStringLiteral(
    "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !");
const QString MsgGrupoConta =
    QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !");
const QString MsgContaInvalida = QStringLiteral(
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
    "configurá-la no cadastro de Plano de Contas! ");
const QString MsgEmpresaNaoPermitida = QStringLiteral("Empresa não permitida para este usuário!");

// A line's column and the field that holds it (the conversion's bearer bank
// is shown under another name than its column's).
struct TColunaLinha {
    // Name used on the table side of the generated statements. It is joined into the SQL text
    // unescaped, so entries have to be fixed names from the code.
    const char *Coluna;
    // Dataset field whose value is bound, also used as the parameter name. It must match a name or
    // alias in the selection of the same kind of line, otherwise the statement has no field to
    // take its value from.
    const char *Campo;
};

// These entries decide what an insert or update stores. Values typed or shown through the joins,
// such as CODIGO_ESPECIE, are absent because they live in other tables; the code is turned into
// SEQUENCIAL_ESPECIE_TITULO before the post. A further stored column has to be added here and in
// kSelecaoCheque together.
const TColunaLinha kColunasCheque[] = {
    {"ID_TRANSACAO_RECEBIMENTO", "ID_TRANSACAO_RECEBIMENTO"},
    {"ID_TRANSACAO_TIPO_BAIXA", "ID_TRANSACAO_TIPO_BAIXA"},
    {"NUMERO_CONTA", "NUMERO_CONTA"},
    {"CODIGO_AGENCIA", "CODIGO_AGENCIA"},
    {"CODIGO_HISTORICO_BANCARIO", "CODIGO_HISTORICO_BANCARIO"},
    {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO"},
    {"VALOR", "VALOR"},
    {"NUMERO_CHEQUE", "NUMERO_CHEQUE"},
    {"DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO_ORIGINAL"},
    {"DATA_VENCIMENTO", "DATA_VENCIMENTO"},
    {"PORTADOR", "PORTADOR"},
    {"SEQUENCIAL_ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO"},
    {"CODIGO_BARRA", "CODIGO_BARRA"},
    {"DATA_EMISSAO", "DATA_EMISSAO"},
    {"SEQUENCIAL_AGENCIA", "SEQUENCIAL_AGENCIA"},
    {"CODIGO_CLIENTE_EMITENTE", "CODIGO_CLIENTE_EMITENTE"},
    {"CODIGO_BANCO", "CODIGO_BANCO"},
};

// The counterpart of the cheque list over the same table, kept in step with kSelecaoConversao. The
// bank entry is the one pair whose two names differ: the column CODIGO_BANCO takes its value from
// the field CODIGO_BANCO_PORTADOR.
const TColunaLinha kColunasConversao[] = {
    {"ID_TRANSACAO_RECEBIMENTO", "ID_TRANSACAO_RECEBIMENTO"},
    {"ID_TRANSACAO_TIPO_BAIXA", "ID_TRANSACAO_TIPO_BAIXA"},
    {"SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"},
    {"SEQUENCIAL_ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO"},
    {"CODIGO_EMPRESA", "CODIGO_EMPRESA"},
    {"CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA_LOCAL"},
    {"CODIGO_EMPRESA_ORIGEM", "CODIGO_EMPRESA_ORIGEM"},
    {"NUMERO_TITULO", "NUMERO_TITULO"},
    {"CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE"},
    {"CODIGO_EMPENHO", "CODIGO_EMPENHO"},
    {"ID_ESPECIE_COBRANCA", "ID_ESPECIE_COBRANCA"},
    {"CODIGO_BANCO", "CODIGO_BANCO_PORTADOR"},
    {"DATA_EMISSAO", "DATA_EMISSAO"},
    {"DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO_ORIGINAL"},
    {"DATA_VENCIMENTO", "DATA_VENCIMENTO"},
    {"CODIGO_INDICE", "CODIGO_INDICE"},
    {"VALOR", "VALOR"},
    {"MULTA", "MULTA"},
    {"MORA_DIARIA", "MORA_DIARIA"},
    {"DESCONTO", "DESCONTO"},
    {"DATA_DESCONTO", "DATA_DESCONTO"},
    {"DESPESAS", "DESPESAS"},
    {"OBSERVACAO", "OBSERVACAO"},
    {"NUMERO_TITULO_BANCO", "NUMERO_TITULO_BANCO"},
    {"ORIGEM", "ORIGEM"},
    {"CODIGO_CLIENTE_EMITENTE", "CODIGO_CLIENTE_EMITENTE"},
};

// Insert, update by the old key and delete by the old key of the lines'
// table over the columns given.
template <size_t N> std::unique_ptr<TUpdateSQL> AtualizacaoLinhas(const char *Nome, const TColunaLinha (&Colunas)[N])
{
    // The three lists grow in the same loop so that the n-th value belongs to the n-th column. The
    // bearer bank, for example, adds CODIGO_BANCO to the columns, :CODIGO_BANCO_PORTADOR to the
    // values and "CODIGO_BANCO = :CODIGO_BANCO_PORTADOR" to the assignments.
    QStringList colunas, valores, atribuicoes;
    for (const TColunaLinha &c : Colunas) {
        const QString coluna = QString::fromLatin1(c.Coluna);
        const QString campo = QLatin1Char(':') + QString::fromLatin1(c.Campo);
        colunas << coluna;
        valores << campo;
        atribuicoes << coluna + QStringLiteral(" = ") + campo;
    }
    auto u = std::make_unique<TUpdateSQL>(QString::fromLatin1(Nome));
    u->InsertSQL().SetText(QStringLiteral("INSERT /*PRG #6025*/ INTO KORVA_FIN.TRANSACAO_RECEBIMENTO (%1)\nVALUES (%2)")
                               .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The SET part contains the key as well, so the row has to be found by the OLD_ parameter,
    // which carries the value the field had before the edit. Searching by the current value would
    // miss the row if the key had been changed.
    u->ModifySQL().SetText(QStringLiteral("UPDATE /*PRG #6025*/ KORVA_FIN.TRANSACAO_RECEBIMENTO SET %1\n"
                                          " WHERE ID_TRANSACAO_RECEBIMENTO = :OLD_ID_TRANSACAO_RECEBIMENTO")
                               .arg(atribuicoes.join(QStringLiteral(", "))));
    u->DeleteSQL().SetText(QStringLiteral("DELETE /*PRG #6025*/ FROM KORVA_FIN.TRANSACAO_RECEBIMENTO\n"
                                          " WHERE ID_TRANSACAO_RECEBIMENTO = :OLD_ID_TRANSACAO_RECEBIMENTO"));
    // The caller owns the object and must keep it as long as the query uses it, because
    // LigaDocumentos hands the query just a raw pointer.
    return u;
}

// The lines of one type row with their descriptions. The joins sit in an
// inner selection so that a grid's sorting finds the outer condition first.
QString SqlLinhas(const char *Colunas, const char *Juncoes)
{
    // The outer query sees the inner columns by name, so the list passed in must contain both
    // ID_TRANSACAO_TIPO_BAIXA and ID_TRANSACAO_RECEBIMENTO and must not repeat an output name.
    // That is why the descriptions drawn from several tables carry aliases.
    return QStringLiteral("SELECT /*PRG #6025*/ X.*\n"
                          "  FROM (SELECT %1\n"
                          "          FROM KORVA_FIN.TRANSACAO_RECEBIMENTO R\n%2) X\n"
                          " WHERE X.ID_TRANSACAO_TIPO_BAIXA = :id_transacao_tipo_baixa\n"
                          " ORDER BY X.ID_TRANSACAO_RECEBIMENTO")
        .arg(QString::fromLatin1(Colunas), QString::fromLatin1(Juncoes));
}

// The aliases are the field names the rest of the code uses: the new-record handler writes
// CODIGO_ESPECIE, DESCRICAO_ESPECIE and DESCRICAO_OBJETO_CUSTO directly, so renaming one here
// breaks it at run time and not at compile time.
const char *kSelecaoCheque =
    "R.ID_TRANSACAO_RECEBIMENTO, R.ID_TRANSACAO_TIPO_BAIXA, R.NUMERO_CONTA, R.CODIGO_AGENCIA,\n"
    "               R.CODIGO_HISTORICO_BANCARIO, R.CODIGO_OBJETO_CUSTO, R.VALOR, R.NUMERO_CHEQUE,\n"
    "               R.DATA_VENCIMENTO_ORIGINAL, R.DATA_VENCIMENTO, R.PORTADOR, R.SEQUENCIAL_ESPECIE_TITULO,\n"
    "               R.CODIGO_BARRA, R.DATA_EMISSAO, R.SEQUENCIAL_AGENCIA, R.CODIGO_CLIENTE_EMITENTE,\n"
    "               R.CODIGO_BANCO, B.NOME NOME_BANCO, H.DESCRICAO DESCRICAO_HISTORICO_BANCARIO,\n"
    "               ET.CODIGO_ESPECIE, ET.DESCRICAO DESCRICAO_ESPECIE, C.RAZAO_SOCIAL RAZAO_SOCIAL_EMITENTE,\n"
    "               OC.DESCRICAO DESCRICAO_OBJETO_CUSTO";
// Left joins keep a line whose bank, history, species, drawer or cost object is null or unknown.
// With inner joins such a line would vanish from the grid while Q_Total_Recebimento, which reads
// the table directly, still counted it.
const char *kJuncoesCheque =
    "          LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = R.CODIGO_BANCO\n"
    "          LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = R.CODIGO_HISTORICO_BANCARIO\n"
    "          LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = R.SEQUENCIAL_ESPECIE_TITULO\n"
    "          LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = R.CODIGO_CLIENTE_EMITENTE\n"
    "          LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = R.CODIGO_OBJETO_CUSTO\n";

// The species description is called DESCRICAO_ESPECIE_TITULO here but DESCRICAO_ESPECIE in the
// cheque selection, so the two new-record handlers pass different field names to
// EspecieDosParametros.
const char *kSelecaoConversao =
    "R.ID_TRANSACAO_RECEBIMENTO, R.ID_TRANSACAO_TIPO_BAIXA, R.SEQUENCIAL_TITULO_RECEBER,\n"
    "               R.SEQUENCIAL_ESPECIE_TITULO, R.CODIGO_EMPRESA, R.CODIGO_EMPRESA_LOCAL, R.CODIGO_EMPRESA_ORIGEM,\n"
    "               R.NUMERO_TITULO, R.CODIGO_REPRESENTANTE, R.CODIGO_EMPENHO, R.ID_ESPECIE_COBRANCA,\n"
    "               R.CODIGO_BANCO CODIGO_BANCO_PORTADOR, R.DATA_EMISSAO, R.DATA_VENCIMENTO_ORIGINAL,\n"
    "               R.DATA_VENCIMENTO, R.CODIGO_INDICE, R.VALOR, R.MULTA, R.MORA_DIARIA, R.DESCONTO,\n"
    "               R.DATA_DESCONTO, R.DESPESAS, R.OBSERVACAO, R.NUMERO_TITULO_BANCO, R.ORIGEM,\n"
    "               R.CODIGO_CLIENTE_EMITENTE,\n"
    "               ET.CODIGO_ESPECIE, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,\n"
    "               E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_LOCAL,\n"
    "               RP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, EP.DESCRICAO DESCRICAO_EMPENHO,\n"
    "               EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, B.NOME NOME_BANCO_PORTADOR,\n"
    "               I.DESCRICAO DESCRICAO_INDICE, C.RAZAO_SOCIAL RAZAO_SOCIAL_EMITENTE";
// EMPRESA is joined twice, as E and EL, because the title's company and its local company may
// differ and each needs its own description.
const char *kJuncoesConversao =
    "          LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = R.SEQUENCIAL_ESPECIE_TITULO\n"
    "          LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "          LEFT JOIN KORVA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = R.CODIGO_EMPRESA_LOCAL\n"
    "          LEFT JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
    "          LEFT JOIN KORVA_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = R.CODIGO_EMPENHO\n"
    "          LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = R.ID_ESPECIE_COBRANCA\n"
    "          LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = R.CODIGO_BANCO\n"
    "          LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = R.CODIGO_INDICE\n"
    "          LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = R.CODIGO_CLIENTE_EMITENTE\n";

// Codes count as missing when null, blank or exactly "0" after trimming, so " 0 " is empty while
// "00" and "0.00" are not. It suits code fields; an amount should be compared as Currency instead.
bool Vazio(const TField *f)
{
    return f->IsNull() || f->AsString().trimmed().isEmpty() || f->AsString().trimmed() == QLatin1String("0");
}

// Abort throws, so control does not return to the check that failed. Called from a BeforePost
// handler, the exception leaves before the row is posted and the user can correct the line. The
// noreturn mark lets the checks follow one another without else branches.
[[noreturn]] void Recusa(const QString &Mensagem)
{
    MessageDlg(Mensagem, mtError, mbOK);
    Abort();
}

// Vincula runs before Open, since the statement needs its parameter values at that moment. It is
// called here and not kept, so callers may capture their locals by reference. The returned query
// belongs to the caller and goes away with its scope.
std::unique_ptr<TQuery> Abre(const QString &Sql, const std::function<void(TQuery &)> &Vincula)
{
    auto q = liquidacao::Consulta("Q_Linhas_Recebimento", Sql);
    Vincula(*q);
    q->Open();
    return q;
}

// The key of the title species of that code, or null.
QVariant EspecieDoCodigo(const TField *Codigo)
{
    // An empty code yields an invalid QVariant without a trip to the database.
    if (Vazio(Codigo))
        return {};
    // The ordering makes the choice repeatable when several species share a code: the first row,
    // with the lowest key, is taken. Keys 12 and 7 under one code give 7.
    auto q = Abre(QStringLiteral("SELECT /*PRG #6025*/ SEQUENCIAL_ESPECIE_TITULO FROM KORVA_FIN.ESPECIE_TITULO\n"
                                 " WHERE CODIGO_ESPECIE = :codigo_especie ORDER BY 1"),
                  [&](TQuery &q) { q.ParamByName("codigo_especie").SetAsString(Codigo->AsString().trimmed()); });
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

// The species a company's financial parameters name in the column given,
// with its code and description.
void EspecieDosParametros(int Empresa, const char *Coluna, TField *Codigo, TField *Descricao)
{
    // A column name cannot be a bound parameter, so it is placed into the text; pass constants
    // here and not user input. The company is bound in the normal way.
    auto q = Abre(QStringLiteral("SELECT /*PRG #6025*/ ET.CODIGO_ESPECIE, ET.DESCRICAO\n"
                                 "  FROM KORVA_FIN.PARAMETROS P\n"
                                 "  JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = P.%1\n"
                                 " WHERE P.CODIGO_EMPRESA = :codigo_empresa")
                      .arg(QString::fromLatin1(Coluna)),
                  [&](TQuery &q) { q.ParamByName("codigo_empresa").SetAsInteger(Empresa); });
    // The inner join gives no row when the company has no parameters, when the column is null and
    // when the species does not exist. The three cases end alike, with both fields cleared so that
    // no earlier proposal remains.
    if (q->IsEmpty()) {
        Codigo->Clear();
        Descricao->Clear();
        return;
    }
    Codigo->SetAsString(q->FieldByName("CODIGO_ESPECIE")->AsString());
    Descricao->SetAsString(q->FieldByName("DESCRICAO")->AsString());
}

// Takes a double because one caller passes a company code read from a field with AsFloat. The
// cheque check passes the local company, the conversion check the company of the new title.
bool Esco(double Empresa) { return RamoAtividadeEmpresa(Empresa).trimmed() == kEsco; }

// The panel's buttons beside its grid, with the same actions in the grid's
// menu (each only while its button is enabled) and the grid's double click.
TPopupMenu *Acoes(TForm *Form, TPanel *Painel, TDBGrid *Grade, const char *Prefixo,
                  const std::array<QString, 3> &Legendas, const std::array<TButton **, 3> &Botoes,
                  const std::array<std::function<void()>, 3> &Cliques)
{
    // These arrays run in parallel with Legendas, Botoes and Cliques: 0 adds, 1 modifies, 2
    // deletes. The double click relies on this order when it picks index 1.
    const char *sufixos[] = {"novo", "modifica", "exclui"};
    const QString atalhos[] = {QStringLiteral("Insert"), QStringLiteral("Enter"), QStringLiteral("Ctrl+Del")};
    const QString itens[] = {QStringLiteral("Adiciona"), QStringLiteral("Modifica"), QStringLiteral("Exclui")};
    auto *menu = new TPopupMenu(Form);
    menu->SetName(QStringLiteral("PopupMenu_%1").arg(QString::fromLatin1(Prefixo)));
    for (int i = 0; i < 3; ++i) {
        const std::string nome = std::string("b_") + sufixos[i] + "_" + Prefixo;
        // The tops come out as 20, 50 and 80, which leaves 110 free for the print button of the
        // conversion panel. The pointer is stored through Botoes straight away, so the form's
        // member is set before the first click can arrive.
        TButton *b = liquidacao::Botao(Form, Painel, nome.c_str(), Legendas[i], 290, 20 + 30 * i, 80, 25);
        *Botoes[i] = b;
        // Copied because Cliques refers to an array the caller builds for this call alone; a
        // reference captured in the click handler would dangle once the call is over.
        const std::function<void()> clique = Cliques[i];
        b->OnClick = [clique](TObject *) { clique(); };
        // The button's state is read when the entry is chosen, so enabling or disabling the button
        // is enough to govern the menu entry and its shortcut too.
        menu->Add(QStringLiteral("%1_%2").arg(itens[i], QString::fromLatin1(Prefixo)), itens[i], atalhos[i],
                  [b](TObject *) {
                      if (b->Enabled())
                          b->Click();
                  });
    }
    Grade->SetPopupMenu(menu);
    // Copied into a local pointer for the double click, since the Botoes array does not outlive
    // this call.
    TButton *modifica = *Botoes[1];
    Grade->Engine().OnCellDblClick = [modifica](TObject *) {
        if (modifica->Enabled())
            modifica->Click();
    };
    return menu;
}

// A read-only grid of the panel, narrowed to leave room for the buttons,
// with the columns given.
void Colunas(TDBGrid *Grade, const std::initializer_list<std::pair<const char *, const char *>> &Colunas)
{
    // The grid ends at 4 + 280 = 284, just short of the buttons, which start at 290.
    Grade->SetBounds(4, 20, 280, 180);
    // Clearing first keeps columns already in the grid from mixing with the new ones;
    // ColumnsChanged comes once, after the whole list is in place.
    Grade->Engine().ClearColumns();
    for (const auto &c : Colunas)
        Grade->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 60);
    Grade->ColumnsChanged();
}

} // namespace

// Builds and wires what the cheque and conversion panels need. The two line queries, the type
// row's data source, the panels and the grids must exist beforehand. It is meant to run once: a
// second run would create the buttons again and wrap the type grid's handlers around themselves,
// so that leaving a column would be handled twice.
void TF_Liquidacao_Titulo_Detalhe::LigaDocumentos()
{
    Upd_Transacao_Recebimento_Cheque = AtualizacaoLinhas("Upd_Transacao_Recebimento_Cheque", kColunasCheque);
    Upd_Transacao_Recebimento_Conversao =
        AtualizacaoLinhas("Upd_Transacao_Recebimento_Conversao", kColunasConversao);
    // Holds raw pointers, so the two update objects above must be created before this table is
    // filled.
    const struct {
        TQuery *Linhas;
        TUpdateSQL *Atualizacao;
        QString Sql;
    } linhas[] = {
        {Q_Transacao_Recebimento_Cheque.get(), Upd_Transacao_Recebimento_Cheque.get(),
         SqlLinhas(kSelecaoCheque, kJuncoesCheque)},
        {Q_Transacao_Recebimento_Conversao.get(), Upd_Transacao_Recebimento_Conversao.get(),
         SqlLinhas(kSelecaoConversao, kJuncoesConversao)},
    };
    for (const auto &l : linhas) {
        l.Linhas->SQL().SetText(l.Sql);
        // Zero stands for no type row, the same meaning DBGrid2ColExit gives it, and lets the
        // query have a value before a real type row is chosen.
        l.Linhas->ParamByName("id_transacao_tipo_baixa").SetAsFloat(0);
        // With cached updates a posted line waits in the dataset until the updates are applied.
        // The update object then supplies the statements, because a selection over several joined
        // tables cannot be written back by itself.
        l.Linhas->SetCachedUpdates(true);
        l.Linhas->SetUpdateObject(l.Atualizacao);
    }

    // SUM over no rows is null, hence the NVL. The change given back is subtracted: cheques of 300
    // and 250 with 50 of change total 500. The sum reads the table, so a line still waiting in the
    // cache is not counted until it has been applied.
    Q_Total_Recebimento = liquidacao::Consulta("Q_Total_Recebimento", QStringLiteral(
        "SELECT /*PRG #6025*/ NVL(SUM(VALOR), 0) - NVL(:valor_troco_cheque, 0) TOTAL\n"
        "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO\n"
        " WHERE ID_TRANSACAO_TIPO_BAIXA = :id_transacao_tipo_baixa"));
    DS_Total_Recebimento = std::make_unique<TDataSource>(QStringLiteral("DS_Total_Recebimento"));
    DS_Total_Recebimento->SetDataSet(Q_Total_Recebimento.get());
    // The field exists once the query is open, which is why the format is set here. Since
    // AtualizaTotalRecebimento reopens the query, HabilitaMoeda also runs again after each
    // recalculation.
    Q_Total_Recebimento->AfterOpen = [this](TDataSet *d) {
        d->FieldByName("TOTAL")->DisplayFormat = kValor;
        HabilitaMoeda();
    };

    Colunas(DBGrid3, {{"CODIGO_BANCO", "Banco"}, {"CODIGO_AGENCIA", "Agência"}, {"NUMERO_CONTA", "Conta"},
                      {"NUMERO_CHEQUE", "Cheque"}, {"VALOR", "Valor"}});
    Colunas(DBGrid4, {{"CODIGO_EMPRESA", "Emp."}, {"NUMERO_TITULO", "Número Título"}, {"CODIGO_ESPECIE", "Espécie"},
                      {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}});
    // Acoes fills the button members through the addresses passed in. The click lambdas capture
    // this and read the member when clicked, because at this point the buttons have not been
    // created yet.
    PopupMenu_Cheque = Acoes(this, Panel_Recebimento_Cheque, DBGrid3, "cheque",
                             {QStringLiteral("Adiciona"), QStringLiteral("Modifica"), QStringLiteral("Exclui")},
                             {&b_novo_cheque, &b_modifica_cheque, &b_exclui_cheque},
                             {[this] { b_novo_chequeClick(b_novo_cheque); },
                              [this] { b_modifica_chequeClick(b_modifica_cheque); },
                              [this] { b_exclui_chequeClick(b_exclui_cheque); }});
    PopupMenu_Conversao = Acoes(this, Panel_Recebimento_Conversao, DBGrid4, "conversao",
                                {QStringLiteral("&Adiciona"), QStringLiteral("&Modifica"), QStringLiteral("&Exclui")},
                                {&b_novo_conversao, &b_modifica_conversao, &b_exclui_conversao},
                                {[this] { b_novo_conversaoClick(b_novo_conversao); },
                                 [this] { b_modifica_conversaoClick(b_modifica_conversao); },
                                 [this] { b_exclui_conversaoClick(b_exclui_conversao); }});
    B_Imprime = liquidacao::Botao(this, Panel_Recebimento_Conversao, "B_Imprime", QStringLiteral("Im&prime"), 290, 110,
                                  80, 25);
    B_Imprime->SetHint(QStringLiteral("Imprime Nota Promissória"));
    B_Imprime->OnClick = [this](TObject *s) { B_ImprimeClick(s); };

    // Both panels show the same data source, as one total query serves whichever type row is
    // current. The tuple carries the address of the member, so the loop can store the new control
    // in it.
    for (const auto &[painel, nome, texto] :
         {std::tuple{Panel_Recebimento_Cheque, "DBText_TotalCheque", &DBText_TotalCheque},
          std::tuple{Panel_Recebimento_Conversao, "DBText_TotalConversao", &DBText_TotalConversao}}) {
        liquidacao::Rotulo(this, painel, (std::string("Label_") + nome).c_str(), QStringLiteral("Total"), 120, 210,
                           40);
        *texto = formularios::Controle<TDBText>(this, painel, nome, 164, 210, 120, 16);
        (*texto)->SetDataSource(DS_Total_Recebimento.get());
        (*texto)->SetDataField(QStringLiteral("TOTAL"));
    }

    liquidacao::Rotulo(this, PanelTroco, "Label_Troco", QStringLiteral("Troco"), 4, 8, 50);
    DBEdit7 = formularios::Controle<TDBEdit>(this, PanelTroco, "DBEdit7", 60, 4, 100, 21);
    // The change belongs to the type row and not to a cheque line, so this edit is bound to the
    // type dataset and its exit handler posts that row.
    DBEdit7->SetDataSource(DS_Transacao_Tipo_Baixa.get());
    DBEdit7->SetDataField(QStringLiteral("VALOR_TROCO_CHEQUE"));
    DBEdit7->OnExit = [this](TObject *s) { DBEdit7Exit(s); };

    Q_Transacao_Recebimento_Cheque->OnNewRecord = [this](TDataSet *d) { Q_Transacao_Recebimento_ChequeNewRecord(d); };
    Q_Transacao_Recebimento_Cheque->BeforePost = [this](TDataSet *d) { Q_Transacao_Recebimento_ChequeBeforePost(d); };
    Q_Transacao_Recebimento_Conversao->OnNewRecord = [this](TDataSet *d) {
        Q_Transacao_Recebimento_ConversaoNewRecord(d);
    };
    Q_Transacao_Recebimento_Conversao->BeforePost = [this](TDataSet *d) {
        Q_Transacao_Recebimento_ConversaoBeforePost(d);
    };
    // Opening the lines also refreshes the total, and the total's own AfterOpen then calls
    // HabilitaMoeda; one reopening of the lines therefore brings the whole panel up to date.
    Q_Transacao_Recebimento_Cheque->AfterOpen = [this](TDataSet *d) {
        d->FieldByName("VALOR")->DisplayFormat = kValor;
        AtualizaTotalRecebimento();
    };
    Q_Transacao_Recebimento_Conversao->AfterOpen = [this](TDataSet *d) {
        for (const char *campo : {"VALOR", "DESPESAS", "DESCONTO", "MULTA"})
            d->FieldByName(campo)->DisplayFormat = QStringLiteral(",0.00");
        // Four decimals, because a daily charge can be very small: 0.0333 would show as 0.03 with
        // the format of the other amounts.
        d->FieldByName("MORA_DIARIA")->DisplayFormat = QStringLiteral(",0.0000");
        AtualizaTotalRecebimento();
    };

    // The type grid keeps its value column (index 2) selected, so a click on
    // another column, or Tab, is leaving that column; the value column is
    // selected again after it.
    auto clique = DBGrid2->OnCellClick;
    // The earlier handler is captured and called last, so leaving the column, with its post and
    // possibly the new cheque form, happens before the rest of the click. The column may be null
    // and the earlier handler may be empty, hence both tests. A handler assigned to the grid later
    // would replace this one.
    DBGrid2->OnCellClick = [this, clique](TObject *s, TColumn *c) {
        if (c && c->Index() != 2)
            DBGrid2ColExit(s);
        if (clique)
            clique(s, c);
    };
    auto tecla = DBGrid2->OnKeyDown;
    // Same chaining for the keyboard. The key is passed on unchanged, so the earlier handler still
    // sees the Tab.
    DBGrid2->OnKeyDown = [this, tecla](TObject *s, TKey &k, TShiftState e) {
        if (k == VK_TAB)
            DBGrid2ColExit(s);
        if (tecla)
            tecla(s, k, e);
    };
}

// Recalculates the total for the current type row. The change is read from the type dataset, so a
// value typed but not yet posted already counts, whereas the lines are summed in the database.
// Without a current row, or with a null key, zero is bound for the type.
void TF_Liquidacao_Titulo_Detalhe::AtualizaTotalRecebimento()
{
    TQuery *total = Q_Total_Recebimento.get();
    TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    if (!total->Prepared())
        total->Prepare();
    // The query is closed before the parameters change, since the new values take effect when it
    // is opened again.
    total->Close();
    const bool linha = tipos->Active() && !tipos->IsEmpty();
    const TField *id = linha ? tipos->FieldByName("ID_TRANSACAO_TIPO_BAIXA") : nullptr;
    const TField *troco = linha ? tipos->FieldByName("VALOR_TROCO_CHEQUE") : nullptr;
    total->ParamByName("id_transacao_tipo_baixa").SetAsFloat(id && !id->IsNull() ? id->AsFloat() : 0);
    total->ParamByName("valor_troco_cheque").SetAsCurrency(troco && !troco->IsNull() ? troco->AsCurrency() : Currency());
    total->Open();
}

// What the lines have yet to cover of the type row's value. For a type of 1000 with cheques of 600
// and change of 100, the total is 500 and 500 remains. The total query must be open and current,
// so the new-record handlers refresh it first. The result is zero or negative once the lines reach
// or exceed the type's value.
Currency TF_Liquidacao_Titulo_Detalhe::ValorRestante()
{
    const TField *valor = Q_Transacao_Tipo_Baixa->FieldByName("VALOR");
    const Currency tipo = valor->IsNull() ? Currency() : valor->AsCurrency();
    return tipo - Q_Total_Recebimento->FieldByName("TOTAL")->AsCurrency();
}

void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Recebimento_ChequeNewRecord(TDataSet *DataSet)
{
    // Must precede ValorRestante below, which reads the total as it was last opened. The new line
    // is not in the table yet, so the amount proposed is what the other lines leave over.
    AtualizaTotalRecebimento();
    // The key is drawn from the sequence as soon as the line is started, so cancelling the entry
    // leaves a gap in the numbering.
    DataSet->FieldByName("ID_TRANSACAO_RECEBIMENTO")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_transacao_recebimento")));
    // Ties the line to its type row; without it the line would not meet the condition of the
    // lines' query after the next opening.
    DataSet->FieldByName("ID_TRANSACAO_TIPO_BAIXA")
        ->SetAsFloat(Q_Transacao_Tipo_Baixa->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat());
    DataSet->FieldByName("VALOR")->SetAsCurrency(ValorRestante());

    // The cost object of the settled title the titles' grid stands on.
    auto custo = Abre(QStringLiteral("SELECT /*PRG #6025*/ TR.CODIGO_OBJETO_CUSTO, OC.DESCRICAO\n"
                                     "  FROM KORVA_FIN.TITULO_RECEBER TR\n"
                                     "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC\n"
                                     "    ON OC.CODIGO_OBJETO_CUSTO = TR.CODIGO_OBJETO_CUSTO\n"
                                     " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"),
                      [this](TQuery &q) {
                          q.ParamByName("sequencial_titulo_receber")
                              .SetAsFloat(Q_Transacao_Titulo_Receber->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
                      });
    // Without a settled title, or with a title that has no cost object, the line gets code 0 and
    // an empty description. A code missing from the cost object table keeps its number and gets
    // just the empty description.
    const bool temCusto = !custo->IsEmpty() && !custo->FieldByName("CODIGO_OBJETO_CUSTO")->IsNull();
    DataSet->FieldByName("CODIGO_OBJETO_CUSTO")
        ->SetAsFloat(temCusto ? custo->FieldByName("CODIGO_OBJETO_CUSTO")->AsFloat() : 0);
    DataSet->FieldByName("DESCRICAO_OBJETO_CUSTO")
        ->SetAsString(temCusto ? custo->FieldByName("DESCRICAO")->AsString() : QString());

    // The settlement date serves as issue date and as original due date, as for a cheque payable
    // at once. DATA_VENCIMENTO is not filled here.
    const TDateTime baixa = Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA")->AsDateTime();
    DataSet->FieldByName("DATA_EMISSAO")->SetAsDateTime(baixa);
    DataSet->FieldByName("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(baixa);
    // Fills just the visible code and description. The species key that is stored is looked up
    // from the code before the post, so a code the user changes still leads to the right key.
    EspecieDosParametros(Contexto().EmpresaLocal(), "SEQUENCIAL_ESPECIE_CHEQUE", DataSet->FieldByName("CODIGO_ESPECIE"),
                         DataSet->FieldByName("DESCRICAO_ESPECIE"));
}

// Derives the stored keys first and then runs the checks. A refused line therefore keeps the keys
// found so far, which does no harm because the next attempt looks them up again.
void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Recebimento_ChequeBeforePost(TDataSet *DataSet)
{
    TField *banco = DataSet->FieldByName("CODIGO_BANCO");
    TField *agencia = DataSet->FieldByName("CODIGO_AGENCIA");
    auto achada = Abre(QStringLiteral("SELECT /*PRG #6025*/ SEQUENCIAL_AGENCIA FROM KORVA_FIN.AGENCIA\n"
                                      " WHERE CODIGO_AGENCIA = :codigo_agencia AND CODIGO_BANCO = :codigo_banco"),
                       [&](TQuery &q) {
                           q.ParamByName("codigo_agencia").SetAsString(agencia->AsString());
                           // A null bank is bound as -1, so that it is looked up as an unknown
                           // bank and not as bank 0.
                           q.ParamByName("codigo_banco").SetAsInteger(banco->IsNull() ? -1 : banco->AsInteger());
                       });
    TField *sequencialAgencia = DataSet->FieldByName("SEQUENCIAL_AGENCIA");
    // An unknown branch is not refused here, but its key is cleared; otherwise the key of a branch
    // typed earlier would be stored beside the new branch code.
    if (achada->IsEmpty())
        sequencialAgencia->Clear();
    else
        sequencialAgencia->SetValue(achada->Fields(0)->Value());
    DataSet->FieldByName("SEQUENCIAL_ESPECIE_TITULO")->SetValue(EspecieDoCodigo(DataSet->FieldByName("CODIGO_ESPECIE")));

    const TField *valor = DataSet->FieldByName("VALOR");
    // Null is tested before the comparison. This also stops the proposed amount when the other
    // cheques already cover the type row and ValorRestante gave zero or less.
    if (valor->IsNull() || valor->AsCurrency() <= Currency())
        Recusa(MsgValorCheque);
    const int local = Contexto().EmpresaLocal();
    if (Esco(local) && Vazio(DataSet->FieldByName("CODIGO_CLIENTE_EMITENTE")))
        Recusa(MsgEmitente);

    // Agency, account and number as numbers: leading zeros and blanks do
    // not make another cheque; the line being changed is not its own twin
    // (a post-dated cheque exists only after the confirmation).
    auto duplicado = Abre(QStringLiteral(
        "SELECT /*PRG #6025*/ 1 FROM KORVA_FIN.CHEQUE_PRE\n"
        " WHERE CODIGO_EMPRESA = :codigo_empresa\n"
        "   AND CODIGO_BANCO = :codigo_banco\n"
        "   AND NVL(LTRIM(TRIM(CODIGO_AGENCIA), '0'), '0') = NVL(LTRIM(TRIM(:codigo_agencia), '0'), '0')\n"
        "   AND NVL(LTRIM(TRIM(NUMERO_CONTA), '0'), '0') = NVL(LTRIM(TRIM(:numero_conta), '0'), '0')\n"
        "   AND NVL(LTRIM(TRIM(NUMERO_CHEQUE), '0'), '0') = NVL(LTRIM(TRIM(:numero_cheque), '0'), '0')"),
                          [&](TQuery &q) {
                              // The values are bound as typed and the statement normalises both
                              // sides. '0012 ' becomes '12' and equals '12'. '000' loses its zeros
                              // and becomes an empty string, which Oracle treats as null, so NVL
                              // turns it into '0'; a missing number is thus compared as '0' as
                              // well.
                              q.ParamByName("codigo_empresa").SetAsInteger(local);
                              q.ParamByName("codigo_banco").SetAsInteger(banco->IsNull() ? -1 : banco->AsInteger());
                              q.ParamByName("codigo_agencia").SetAsString(agencia->AsString());
                              q.ParamByName("numero_conta").SetAsString(DataSet->FieldByName("NUMERO_CONTA")->AsString());
                              q.ParamByName("numero_cheque")
                                  .SetAsString(DataSet->FieldByName("NUMERO_CHEQUE")->AsString());
                          });
    if (!duplicado->IsEmpty())
        Recusa(MsgChequeExiste);
}

void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Recebimento_ConversaoNewRecord(TDataSet *DataSet)
{
    AtualizaTotalRecebimento();
    TQuery *titulo = Q_Transacao_Titulo_Receber.get();
    // Copies a field of the settled title into the new line and keeps null as null, so a missing
    // code does not turn into 0 or an empty text.
    auto poe = [DataSet](const char *campo, const TField *origem) {
        TField *f = DataSet->FieldByName(campo);
        if (origem->IsNull())
            f->Clear();
        else
            f->SetValue(origem->Value());
    };
    DataSet->FieldByName("ID_TRANSACAO_RECEBIMENTO")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_transacao_recebimento")));
    DataSet->FieldByName("ID_TRANSACAO_TIPO_BAIXA")
        ->SetAsFloat(Q_Transacao_Tipo_Baixa->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat());
    // The key of the future title is reserved now because it is needed three times below: as the
    // title's key, as its proposed number and for the settlement currency.
    const double chave = ProximoSequencial(QStringLiteral("korva_fin.sq_titulo_receber"));
    DataSet->FieldByName("SEQUENCIAL_TITULO_RECEBER")->SetAsFloat(chave);
    // Format 'f' without decimals writes the key in full. The default number format keeps six
    // significant digits, so 1234567 would become 1.23457e+06.
    DataSet->FieldByName("NUMERO_TITULO")->SetAsString(QString::number(chave, 'f', 0));
    // The new title starts with the settled title's company in all three roles; the first two are
    // checked against the user's permissions before the post.
    for (const char *campo : {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA_ORIGEM"})
        poe(campo, titulo->FieldByName("CODIGO_EMPRESA"));
    DataSet->FieldByName("ORIGEM")->SetAsString(QStringLiteral("D"));
    poe("CODIGO_INDICE", titulo->FieldByName("CODIGO_INDICE"));
    // Passes the new title's key with the index of the settled title, and is skipped while
    // consulting or cancelling. A null index is passed as 0.
    if (!v_consultando && !vCancelamento)
        Contexto().AtualizaMoedaLiquidacao(chave, titulo->FieldByName("CODIGO_INDICE")->AsInteger());
    DataSet->FieldByName("DATA_EMISSAO")->SetAsDateTime(Q_Transacao_Liquidacao->FieldByName("DATA_BAIXA")->AsDateTime());
    for (const char *campo : {"CODIGO_EMPENHO", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"})
        poe(campo, titulo->FieldByName(campo));
    // Start at zero and not null, so the amounts can be shown and calculated with even if the user
    // leaves them untouched.
    for (const char *campo : {"MULTA", "MORA_DIARIA", "DESCONTO", "DESPESAS"})
        DataSet->FieldByName(campo)->SetAsCurrency(Currency());
    DataSet->FieldByName("NUMERO_TITULO_BANCO")->SetAsString(QStringLiteral("."));
    // Type 'P' takes the promissory note species from the local company's parameters; a type row
    // of another kind takes the conversion species.
    const bool promissoria = Q_Transacao_Tipo_Baixa->FieldByName("TIPO")->AsString() == QLatin1String("P");
    EspecieDosParametros(Contexto().EmpresaLocal(),
                         promissoria ? "ESPECIE_TITULO_PROMISSORIA" : "ESPECIE_TITULO_CONVERSAO",
                         DataSet->FieldByName("CODIGO_ESPECIE"), DataSet->FieldByName("DESCRICAO_ESPECIE_TITULO"));
    DataSet->FieldByName("VALOR")->SetAsCurrency(ValorRestante());
}

void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_Recebimento_ConversaoBeforePost(TDataSet *DataSet)
{
    // The user edits the code, while the table stores the key; this lookup bridges the two on each
    // post, so a changed code cannot keep the key of the former one.
    DataSet->FieldByName("SEQUENCIAL_ESPECIE_TITULO")->SetValue(EspecieDoCodigo(DataSet->FieldByName("CODIGO_ESPECIE")));

    // The typed companies must be ones the user may see, as the lookups
    // offer them.
    for (const char *campo : {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL"}) {
        const TField *empresa = DataSet->FieldByName(campo);
        // An empty company is skipped and not refused by this check. A null answer from the
        // permission function reads as 0 and is refused like a plain no.
        if (Vazio(empresa))
            continue;
        auto permitida = Abre(QStringLiteral("SELECT /*PRG #6025*/ KORVA.PERMISSAO_EMPRESA(:empresa) PERMITIDA FROM DUAL"),
                              [&](TQuery &q) { q.ParamByName("empresa").SetAsInteger(empresa->AsInteger()); });
        if (permitida->FieldByName("PERMITIDA")->AsInteger() != 1)
            Recusa(MsgEmpresaNaoPermitida);
    }

    // The variable is set while AbreLinha has the form open. Without a form the line is treated as
    // not using the unified chart, which selects the commitment wording below and skips the ledger
    // account check.
    const bool unificado = F_Liquidacao_Titulo_Detalhe_Conversao && F_Liquidacao_Titulo_Detalhe_Conversao->plano_contas_unificado == 1;
    const TField *empenho = DataSet->FieldByName("CODIGO_EMPENHO");
    auto grupo = Abre(QStringLiteral("SELECT /*PRG #6025*/ 1\n"
                                     "  FROM KORVA_GER.EMPENHO E\n"
                                     "  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                                     " WHERE E.CODIGO_EMPENHO = :codigo_empenho\n"
                                     "   AND G.TIPO IN ('R', 'I')"),
                      [&](TQuery &q) {
                          // A null commitment is bound as -1 and finds no group, so leaving the
                          // field empty is normally refused by this check too. It applies with or
                          // without the unified chart; just the message changes.
                          q.ParamByName("codigo_empenho").SetAsFloat(empenho->IsNull() ? -1 : empenho->AsFloat());
                      });
    if (grupo->IsEmpty())
        Recusa(unificado ? MsgGrupoConta : MsgGrupoEmpenho);

    // The drawer rule follows the company of the title to be created, whereas a cheque goes by the
    // local company of the session.
    const TField *empresa = DataSet->FieldByName("CODIGO_EMPRESA");
    if (!empresa->IsNull() && Esco(empresa->AsFloat()) && Vazio(DataSet->FieldByName("CODIGO_CLIENTE_EMITENTE")))
        Recusa(MsgEmitente);

    // In the unified chart the commitment code must also be an active financial account without
    // child accounts. It may belong to the title's company or to a company that has it as a
    // branch: if 2 is a branch of 1, a title of company 2 accepts accounts of 1 and of 2.
    if (unificado && !Vazio(empenho)) {
        auto conta = Abre(QStringLiteral(
            "SELECT /*PRG #6025*/ 1\n"
            "  FROM KORVA_GER.EMPENHO E\n"
            "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO\n"
            " WHERE E.CODIGO_EMPENHO = :codigo_empenho\n"
            "   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
            "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0\n"
            "   AND (C.CODIGO_EMPRESA = :empresa OR C.CODIGO_EMPRESA IN\n"
            "        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))"),
                          [&](TQuery &q) {
                              q.ParamByName("codigo_empenho").SetAsFloat(empenho->AsFloat());
                              q.ParamByName("empresa").SetAsInteger(empresa->IsNull() ? -1 : empresa->AsInteger());
                          });
        if (conta->IsEmpty())
            Recusa(MsgContaInvalida);
    }
}

namespace {

// Creates the line form into its unit variable with the detail as owner,
// runs the entry operation given on the lines and releases the form on
// every way out; the lines' total follows.
template <class TFormLinha>
void AbreLinha(TF_Liquidacao_Titulo_Detalhe *Detalhe, QPointer<TFormLinha> &Variavel, TQuery *Linhas,
               void (TF_DetailGrid2::*Operacao)(TQuery *))
{
    // Declared before the form is created, so its destructor runs on a normal return and also when
    // Abort or a database error passes through. The variable is reset afterwards, so later checks
    // do not take settings from a closed form.
    struct Libera {
        QPointer<TFormLinha> &v;
        ~Libera()
        {
            TComponent::Free(v.data());
            v = nullptr;
        }
    } libera{Variavel};
    // The variable must be set before the operation starts, because the conversion's BeforePost
    // reads plano_contas_unificado through it while the operation is running.
    Variavel = new TFormLinha(Detalhe);
    (Variavel.data()->*Operacao)(Linhas);
    // Reached when the operation returns normally; an exception skips the recalculation but still
    // releases the form.
    Detalhe->AtualizaTotalRecebimento();
}

} // namespace

// Starting a record fires the dataset's OnNewRecord, which proposes the defaults, and posting it
// fires BeforePost, which checks them. The handler itself therefore sets no values.
void TF_Liquidacao_Titulo_Detalhe::b_novo_chequeClick(TObject *)
{
    AbreLinha(this, F_Liquidacao_Titulo_Detalhe_Cheque, Q_Transacao_Recebimento_Cheque.get(),
              &TF_DetailGrid2::NovoRegistro);
}

// Changing a line does not run the new-record handler, so existing values are kept, but posting it
// goes through the same checks as a new line.
void TF_Liquidacao_Titulo_Detalhe::b_modifica_chequeClick(TObject *)
{
    AbreLinha(this, F_Liquidacao_Titulo_Detalhe_Cheque, Q_Transacao_Recebimento_Cheque.get(),
              &TF_DetailGrid2::AlteraRegistro);
}

// Deletion also creates the form, because the operation is a member of the form's base class; the
// line to delete is the current one of the dataset.
void TF_Liquidacao_Titulo_Detalhe::b_exclui_chequeClick(TObject *)
{
    AbreLinha(this, F_Liquidacao_Titulo_Detalhe_Cheque, Q_Transacao_Recebimento_Cheque.get(),
              &TF_DetailGrid2::ExcluiRegistro);
}

// Uses the conversion's own unit variable, the one its BeforePost consults for the unified chart.
void TF_Liquidacao_Titulo_Detalhe::b_novo_conversaoClick(TObject *)
{
    AbreLinha(this, F_Liquidacao_Titulo_Detalhe_Conversao, Q_Transacao_Recebimento_Conversao.get(),
              &TF_DetailGrid2::NovoRegistro);
}

void TF_Liquidacao_Titulo_Detalhe::b_modifica_conversaoClick(TObject *)
{
    AbreLinha(this, F_Liquidacao_Titulo_Detalhe_Conversao, Q_Transacao_Recebimento_Conversao.get(),
              &TF_DetailGrid2::AlteraRegistro);
}

void TF_Liquidacao_Titulo_Detalhe::b_exclui_conversaoClick(TObject *)
{
    AbreLinha(this, F_Liquidacao_Titulo_Detalhe_Conversao, Q_Transacao_Recebimento_Conversao.get(),
              &TF_DetailGrid2::ExcluiRegistro);
}

// The type row is posted first, so the total is then calculated with the change as accepted by
// that dataset. The test for dsEdit avoids a post when nothing is being edited.
void TF_Liquidacao_Titulo_Detalhe::DBEdit7Exit(TObject *)
{
    if (Q_Transacao_Tipo_Baixa->State() == dsEdit)
        Q_Transacao_Tipo_Baixa->Post();
    AtualizaTotalRecebimento();
}

// Leaving a column of the type grid posts the row and, for a cheque type without cheques, goes
// straight on to the entry of the first one. The post comes before the type is examined, so it
// happens for the other types as well.
void TF_Liquidacao_Titulo_Detalhe::DBGrid2ColExit(TObject *)
{
    TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    if (tipos->State() == dsEdit)
        tipos->Post();
    if (!tipos->Active() || tipos->IsEmpty() || tipos->FieldByName("TIPO")->AsString() != QLatin1String("C"))
        return;
    // Only a stored cheque type has somewhere to put its cheques.
    const TField *id = tipos->FieldByName("ID_TRANSACAO_TIPO_BAIXA");
    // Once there is a cheque, leaving the column opens nothing more; further cheques are added
    // with the button. The button's state is tested too, so the automatic entry is held back
    // wherever adding is disabled.
    if (id->IsNull() || id->AsFloat() == 0 || !Q_Transacao_Recebimento_Cheque->Active() ||
        !Q_Transacao_Recebimento_Cheque->IsEmpty() || !b_novo_cheque->Enabled())
        return;
    b_novo_chequeClick(b_novo_cheque);
}

// Shows the note of the line the grid stands on, identified by the key held in the dataset, and
// does nothing when there are no lines.
void TF_Liquidacao_Titulo_Detalhe::B_ImprimeClick(TObject *)
{
    TQuery *linhas = Q_Transacao_Recebimento_Conversao.get();
    if (!linhas->Active() || linhas->IsEmpty())
        return;
    VisualizaNotaPromissoriaLinha(linhas->FieldByName("ID_TRANSACAO_RECEBIMENTO")->AsFloat());
}

// B_ImprimeClick calls through this variable, so another function can be assigned without touching
// the button. It must not be left empty, since calling an empty std::function throws.
std::function<void(double)> VisualizaNotaPromissoriaLinha = [](double IdTransacaoRecebimento) {
    MostraNotaPromissoriaRecebimento(IdTransacaoRecebimento);
};
