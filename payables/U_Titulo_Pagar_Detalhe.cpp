/*
 * Runs the edit dialog of one payable title: it builds the controls and queries in code, binds the
 * edits to the dataset of the owning list and decides which of them can be used for the title's
 * origin, approval and edit state. The constructor creates the queries before the grids that show
 * them. On show, MainTable is pointed at the list's Q_TituloPagar, the detail queries are reopened
 * with the title's key, and numbered rules set the enabled state, a later rule overriding an
 * earlier one. Gravar writes the title with its cost and payment mode rows in one unit of work.
 * Closing asks about pending changes, checks the minimum due term and opens the controls again for
 * the next show.
 */
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "forms-base/C_Global_Form.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Controles.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/DataSource.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <memory>

TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe = nullptr;

using formularios::Controle;

// ---------------------------------------------------------------- helpers

namespace {

// A SQL comment put in front of the statements below; the database skips it, so it changes no
// result. Two statements carry their own tag after SELECT instead.
const QString Prg = QStringLiteral("/*PRG #4044*/");

// Returns a closed query that the caller owns: it gets no owner component, so the destructor of
// the form has to delete it. An empty text is accepted here and filled in later, but must be set
// before the first open.
TQuery *Consulta(const char *nome, const QString &sql)
{
    auto *q = new TQuery(QString::fromLatin1(nome), QStringLiteral("Data_Base"));
    q->SQL().SetText(sql);
    return q;
}

// Trims the stored value, so a column padded with blanks still compares equal to a plain literal
// such as "METODO_C".
QString Configuracao(const char *coluna)
{
    return LeConfiguracao(QString::fromLatin1(coluna)).toString().trimmed();
}

// True for the text "1" alone, after trimming: " 1 " is on, while "0", "2" and an empty value are
// off.
bool ConfiguradoUm(const char *coluna)
{
    return Configuracao(coluna) == QLatin1String("1");
}

// One value of a statement with bound parameters; Null without a row.
QVariant Valor(const QString &sql, const QList<QPair<const char *, QVariant>> &parametros)
{
    // The query lives on the stack, so it is destroyed on return and also when Open throws.
    TQuery q(QStringLiteral("Q_Valor"), QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    for (const auto &p : parametros)
        q.ParamByName(QString::fromLatin1(p.first)).SetValue(p.second);
    q.Open();
    // Reads the first column of the first row and ignores the rest. No row gives an invalid
    // QVariant, which callers test with isValid(); a row whose column is NULL is a separate case,
    // which VerificaPermissaoDistribuicao tests with isNull().
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

// Taking TControl lets one call mix edits, buttons, combos and tab sheets. It changes the enabled
// state and not the colour, so CorPorEstado has to run afterwards where the background must match.
void Liga(std::initializer_list<TControl *> controles, bool habilita)
{
    for (TControl *c : controles)
        c->SetEnabled(habilita);
}

// White when the control can be used, button face when it cannot.
void CorPorEstado(std::initializer_list<TControl *> controles)
{
    // The colour is derived from the state at this moment and does not follow later changes: a
    // Liga that comes after this call leaves the old colour in place.
    for (TControl *c : controles)
        c->SetColor(c->Enabled() ? clWindow : clBtnFace);
}

// The commands a menu item or a double click stands in for run only when
// they can be used.
void ClicaSeHabilitado(TControl *Comando)
{
    if (Comando->Enabled())
        Comando->Click();
}

// Closes first because a new parameter value takes effect at the next open; an open query would go
// on showing the former title. A null key matches no row, since a comparison with NULL is not true
// in SQL, so a title without a key gets empty grids rather than an error.
void Reabre(TQuery *q, const QVariant &chave, const char *parametro = "CHAVE")
{
    q->Close();
    q->ParamByName(QString::fromLatin1(parametro)).SetValue(chave);
    q->Open();
}

} // namespace

// ------------------------------------------------------------------- form

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    SetCaption(QStringLiteral("Título Pagar Detalhe"));
    SetBounds(0, 0, 900, 620);
    ToolButton1 = new TToolButton(this, ToolBar1);
    ToolButton1->SetName(QStringLiteral("ToolButton1"));
    ToolButton1->SetSeparator(true);
    ToolButton1->setFixedWidth(8);
    b_parcela = BotaoFerramenta(this, ToolBar1, "b_parcela", "G&erar Parcelas", "Gera as parcelas do Título", 90);
    ToolBar1->Arrange();
    // The order of these calls matters. CriaPaginas hands the queries to the data sources and
    // places its tabs on PageControl1, so it needs CriaConsultas and CriaControles before it;
    // CriaMenus attaches its menus to the grids CriaPaginas made. CriaDistribuicao and
    // CriaModalidades supply the two statements that CriaConsultas leaves empty.
    CriaConsultas();
    CriaControles();
    CriaPaginas();
    CriaMenus();
    PreparaOcorrenciasAnexos();
    CriaValores();
    CriaDistribuicao();
    CriaRegrasCampos();
    CriaModalidades();

    // An assignment replaces a handler set earlier on the same event. That is why B_NovoClick,
    // FormCreate and FormShow call the TF_DetailGrid2 method of the same name themselves, and
    // B_GravaClick does so except in the return case.
    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    b_parcela->OnClick = [this](TObject *s) { b_parcelaClick(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    // The child dialogs go first, while this form is still whole: the payment mode dialog is owned
    // by this form, the others by Application.
    FormDestroy(this);
    m_relatorioHistorico.reset();
    // The global is cleared only when it still points to this instance, so destroying a second
    // dialog does not wipe the pointer to another one.
    if (::F_Titulo_Pagar_Detalhe == this)
        ::F_Titulo_Pagar_Detalhe = nullptr;
    // The data sources hold plain pointers to the queries. They are released before the queries
    // are deleted, or they would be left pointing at freed memory.
    m_fontes.clear();
    // Consulta gives its queries no owner, so a query member added to the form must be added to
    // this list too, or it leaks. Deleting a null pointer does nothing.
    for (TQuery *q : {Q_Custo_Titulo_Pagar, Q_Baixa, Q_Titulo_Modalidade, Q_HistoricoOcorrencia, Q_TituloPagarAnexos,
                      Q_HistoricoCancelamentoPagFor, Q_Parametros, Q_HistoricoAprovacao, Q_NotaEntrada, Q_Conversao,
                      Q_ConversaoOrigem, Q_ConversaoDestino, Q_TitulosAdiantamento, Q_HistoricoCancelamento, Q_Aux})
        delete q;
}

// Creates the queries closed and without parameter values; FormShow opens most of them once the
// title's key is known. Q_Conversao is the exception, opened by FormClose when the due term is too
// short.
void TF_Titulo_Pagar_Detalhe::CriaConsultas()
{
    Q_Custo_Titulo_Pagar = Consulta("Q_Custo_Titulo_Pagar", QString());   // statement: CriaDistribuicao
    Q_Baixa = Consulta("Q_Baixa", Prg + QStringLiteral(
        " SELECT P.DATA, P.CODIGO_TIPO_BAIXA, P.USUARIO, P.DATA_CRIACAO, P.VALOR_BRUTO, P.VALOR_LIQUIDO, P.OBSERVACAO"
        " FROM KORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY P.DATA, P.DATA_CRIACAO"));
    Q_Titulo_Modalidade = Consulta("Q_Titulo_Modalidade", QString());   // statement: CriaModalidades
    // The LEFT JOIN keeps an occurrence whose kind has no row in OCORRENCIA_PAGAR; its description
    // is then NULL. The alias OBSERVACAO_MOSTRAR is the column name DBGrid4CellClick compares
    // with, so the two must change together.
    Q_HistoricoOcorrencia = Consulta("Q_HistoricoOcorrencia", Prg + QStringLiteral(
        " SELECT H.ID_HISTORICO_OCORRENCIA, H.DATA, H.USUARIO, O.DESCRICAO, H.COMPLEMENTO,"
        " H.OBSERVACAO AS OBSERVACAO_MOSTRAR"
        " FROM KORVA_FIN.HISTORICO_OCORRENCIA H"
        " LEFT JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY H.DATA, H.ID_HISTORICO_OCORRENCIA"));
    Q_TituloPagarAnexos = Consulta("Q_TituloPagarAnexos", Prg + QStringLiteral(
        " SELECT ID_TITULO_PAGAR_ANEXOS, DESCRICAO, NOME_ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS"
        " WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY ID_TITULO_PAGAR_ANEXOS"));
    Q_HistoricoCancelamentoPagFor = Consulta("Q_HistoricoCancelamentoPagFor", Prg + QStringLiteral(
        " SELECT * FROM KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"
        " ORDER BY DATA_CANCELAMENTO"));
    // The largest number of approvals among the title's company, or among
    // all companies when the title has none yet.
    Q_Parametros = Consulta("Q_Parametros", Prg + QStringLiteral(
        " SELECT MAX(NVL(QTDE_APROVACAO_FINANCEIRA, 1)) AS QTDE_APROVACAO_FINANCEIRA FROM KORVA_FIN.PARAMETROS"
        " WHERE :EMPRESA = 0 OR CODIGO_EMPRESA = :EMPRESA"));
    Q_HistoricoAprovacao = Consulta("Q_HistoricoAprovacao", Prg + QStringLiteral(
        " SELECT TIPO, USUARIO, DATA FROM KORVA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"
        " ORDER BY DATA"));
    Q_NotaEntrada = Consulta("Q_NotaEntrada", Prg + QStringLiteral(
        " SELECT V.SEQUENCIAL_NOTA_ENTRADA, V.DATA_VENCIMENTO, V.VALOR, V.VALOR_PAGO FROM KORVA_MAT.VENCIMENTOS_NOTA V"
        " WHERE V.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY V.SEQUENCIAL_NOTA_ENTRADA"));
    Q_Conversao = Consulta("Q_Conversao", Prg + QStringLiteral(
        " SELECT * FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR WHERE SEQUENCIAL_TITULO_DESTINO = :CHAVE"));
    // One text serves both sides of a conversion: %1 becomes ORIGEM or DESTINO and so picks the
    // column joined to the title. Both queries are filtered by the number of the conversion and
    // not by a title key, so FormShow has to find that number first.
    const QString conversao = Prg + QStringLiteral(
        " SELECT I.SEQUENCIAL_CONVERSAO, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.VALOR, I.VALOR AS VALOR_CONVERTIDO"
        " FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR I"
        " JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_%1"
        " WHERE I.SEQUENCIAL_CONVERSAO = :CONVERSAO ORDER BY T.SEQUENCIAL_TITULO_PAGAR");
    Q_ConversaoOrigem = Consulta("Q_ConversaoOrigem", conversao.arg(QStringLiteral("ORIGEM")));
    Q_ConversaoDestino = Consulta("Q_ConversaoDestino", conversao.arg(QStringLiteral("DESTINO")));
    // A.SEQUENCIAL_TITULO_PAGAR is the title shown in the dialog, while the joined T row is the
    // advance used to pay it. VALOR is therefore the full value of the advance and VALOR_PAGO the
    // part recorded for this title.
    Q_TitulosAdiantamento = Consulta("Q_TitulosAdiantamento", Prg + QStringLiteral(
        " SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.VALOR, T.DATA_BAIXA, T.CODIGO_FORNECEDOR, A.VALOR_PAGO"
        " FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO A"
        " JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_ADIANTAMENTO"
        " WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY T.SEQUENCIAL_TITULO_PAGAR"));
    Q_HistoricoCancelamento = Consulta("Q_HistoricoCancelamento", Prg + QStringLiteral(
        " SELECT DATA, USUARIO, VALOR, DATA_CRIACAO FROM KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA"
        " WHERE TIPO = 'P' AND ID_DOCUMENTO = :CHAVE ORDER BY DATA"));
}

void TF_Titulo_Pagar_Detalhe::CriaControles()
{
    // The bindings take their data source from the owner when the owner is the payable list. With
    // another owner titulo stays null and the edits receive just their column names.
    TDataSource *titulo = nullptr;
    if (auto *lista = dynamic_cast<TF_Titulo_Pagar *>(Owner()))
        titulo = lista->DS_TituloPagar;
    auto liga = [titulo](TFieldBinding *c, const char *coluna) {
        c->SetDataSource(titulo);
        c->SetDataField(QString::fromLatin1(coluna));
    };
    auto rotulo = [this](TWinControl *pai, const char *nome, const char *texto, int left, int top, int width = 120) {
        return Controle<TLabel>(this, pai, nome, left, top, width, 16, texto);
    };
    auto botao = [this](TWinControl *pai, const char *nome, int left, int top) {
        return Controle<TSpeedButton>(this, pai, nome, left, top, 22, 22, "...");
    };

    Panel1 = Controle<TPanel>(this, this, "Panel1", 0, 40, 900, 150);
    RG_Origem = Controle<TcxDBRadioGroup>(this, Panel1, "RG_Origem", 4, 4, 300, 140);
    RG_Origem->SetCaption(QStringLiteral("Origem"));
    RG_Origem->SetColumns(2);
    liga(RG_Origem, "ORIGEM");

    // Header edits as data: edit, column, caption, lookup button, place.
    struct Campo {
        // Edit and Botao are addresses of form members, so one loop can create a control and store
        // it in its named field. Botao and NomeBotao are null together for an edit without a
        // lookup button.
        TDBEdit **Edit;
        const char *Nome;
        const char *Coluna;
        const char *Rotulo;
        TSpeedButton **Botao;
        const char *NomeBotao;
        int Left, Top, Width;
    };
    const Campo cabecalho[] = {
        {&DBEdit13, "DBEdit13", "CODIGO_EMPRESA_LOCAL", "Local", &B_Local, "B_Local", 320, 22, 60},
        {&DBEdit20, "DBEdit20", "CODIGO_EMPRESA", "Empresa", &b_Empresa, "b_Empresa", 430, 22, 60},
        {&DBEdit15, "DBEdit15", "CODIGO_ESPECIE", "Espécie", &B_Especie, "B_Especie", 540, 22, 60},
        {&DBEdit1, "DBEdit1", "NUMERO_TITULO", "Número", nullptr, nullptr, 650, 22, 120},
        {&DBEdit2, "DBEdit2", "CODIGO_FORNECEDOR", "Fornecedor", &b_Fornecedor, "b_Fornecedor", 320, 68, 80},
        {&DBEdit18, "DBEdit18", "ID_CONTRATO", nullptr, &B_Contrato, "B_Contrato", 480, 118, 70},
        {&dbdtDocumento, "dbdtDocumento", "DOCUMENTO", nullptr, &b_Matricula, "b_Matricula", 622, 100, 70},
    };
    for (const Campo &c : cabecalho) {
        // A row without caption has its label created further down as a member, Label40 or
        // lblDocumento, because RG_OrigemChange must be able to show and hide that label with its
        // edit.
        if (c.Rotulo)
            rotulo(Panel1, "", c.Rotulo, c.Left, c.Top - 18);
        *c.Edit = Controle<TDBEdit>(this, Panel1, c.Nome, c.Left, c.Top, c.Width, 22);
        liga(*c.Edit, c.Coluna);
        // The button goes 2 pixels to the right of its edit: B_Local lands at 320 + 60 + 2 = 382.
        if (c.Botao)
            *c.Botao = botao(Panel1, c.NomeBotao, c.Left + c.Width + 2, c.Top);
    }
    auto *razao = Controle<TDBText>(this, Panel1, "DBText_Fornecedor", 430, 72, 340, 16);
    liga(razao, "RAZAO_SOCIAL_FORNECEDOR");
    Label40 = rotulo(Panel1, "Label40", "Contrato", 420, 122, 56);
    lblDocumento = rotulo(Panel1, "lblDocumento", "Documento", 565, 104, 56);
    Label32 = rotulo(Panel1, "Label32", "Notas de entrada do título na aba \"Nota Entrada\"", 320, 100, 240);
    // The contract and document groups start hidden, and RG_OrigemChange shows the one that fits
    // the origin. The casts are needed because the controls have different classes and a braced
    // list in a range loop needs a single element type.
    for (TControl *c : {static_cast<TControl *>(Label40), static_cast<TControl *>(DBEdit18),
                        static_cast<TControl *>(B_Contrato), static_cast<TControl *>(lblDocumento),
                        static_cast<TControl *>(dbdtDocumento), static_cast<TControl *>(b_Matricula)})
        c->SetVisible(false);

    PageControl1 = Controle<TPageControl>(this, this, "PageControl1", 0, 192, 900, 428);
    TabSheet1 = new TTabSheet(this, PageControl1);
    TabSheet1->SetName(QStringLiteral("TabSheet1"));
    TabSheet1->SetCaption(QStringLiteral("Documento"));
    TWinControl *doc = TabSheet1;

    const Campo documento[] = {
        {&DBEdit4, "DBEdit4", "CODIGO_INDICE", "Moeda", &b_indice, "b_indice", 370, 24, 50},
        {&DBEdit7, "DBEdit7", "VALOR", "Valor", nullptr, nullptr, 490, 24, 110},
        {&DBEdit11, "DBEdit11", "NUMERO_TITULO_BANCO", "Nº Título Banco", nullptr, nullptr, 620, 24, 150},
        {&DBEdit14, "DBEdit14", "DESPESAS", "Despesas", nullptr, nullptr, 8, 70, 90},
        {&AdrockDBCalcEdit4, "AdrockDBCalcEdit4", "DESCONTO", "Desconto", nullptr, nullptr, 110, 70, 90},
        {&DBEdit16, "DBEdit16", "DESCONTO_DIARIO", "Desconto Diário", nullptr, nullptr, 400, 70, 90},
        {&DBEdit8, "DBEdit8", "MULTA", "Multa", nullptr, nullptr, 8, 116, 90},
        {&dbMultaPerc, "dbMultaPerc", "JUROS_MULTA", "% Multa", nullptr, nullptr, 110, 116, 60},
        {&DBEdit9, "DBEdit9", "MORA_DIARIA", "Mora Diária", nullptr, nullptr, 180, 116, 90},
        {&dbMoraPerc, "dbMoraPerc", "JUROS_MORA", "% Mora", nullptr, nullptr, 280, 116, 60},
        {&DBEdit12, "DBEdit12", "VALOR_JUROS", "Juros", nullptr, nullptr, 350, 116, 90},
        {&DBEdit10, "DBEdit10", "CODIGO_BANCO", "Banco Portador", &b_Banco, "b_Banco", 460, 116, 50},
        {&dbEdtTaxaBoleto, "dbEdtTaxaBoleto", "TAXA_BOLETO", "Taxa Boleto", nullptr, nullptr, 580, 116, 80},
    };
    // Unlike the header rows, the rows of this table all have a caption, so the label is created
    // without a test. A row added with a null caption would pass that null on to the label.
    for (const Campo &c : documento) {
        rotulo(doc, "", c.Rotulo, c.Left, c.Top - 18);
        *c.Edit = Controle<TDBEdit>(this, doc, c.Nome, c.Left, c.Top, c.Width, 22);
        liga(*c.Edit, c.Coluna);
        if (c.Botao)
            *c.Botao = botao(doc, c.NomeBotao, c.Left + c.Width + 2, c.Top);
    }
    struct Data {
        TDBDateEdit **Edit;
        const char *Nome;
        const char *Coluna;
        const char *Rotulo;
        int Left, Top;
    };
    const Data datas[] = {
        {&DBDateEdit1, "DBDateEdit1", "DATA_EMISSAO", nullptr, 8, 24},
        {&DBDateEdit2, "DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", "Vencimento Original", 130, 24},
        {&DBDateEdit3, "DBDateEdit3", "DATA_VENCIMENTO", "Vencimento", 256, 24},
        {&DBDateEdit4, "DBDateEdit4", "DATA_DESCONTO", "Data Desconto", 280, 70},
    };
    for (const Data &d : datas) {
        // The issue date has no caption here: its label is the member Label6, whose text FormShow
        // switches between "Movimento" and "Emissão".
        if (d.Rotulo)
            rotulo(doc, "", d.Rotulo, d.Left, d.Top - 18);
        *d.Edit = Controle<TDBDateEdit>(this, doc, d.Nome, d.Left, d.Top, 110, 22);
        liga(*d.Edit, d.Coluna);
    }
    Label6 = rotulo(doc, "Label6", "Emissão", 8, 6);
    DBComboBox1 = Controle<TDBComboBox>(this, doc, "DBComboBox1", 210, 70, 50, 22);
    DBComboBox1->SetItems({QStringLiteral("%"), QStringLiteral("$")});
    liga(DBComboBox1, "DESC_TIPO_DESCONTO");
    pnlFechamentoCambio = Controle<TPanel>(this, doc, "pnlFechamentoCambio", 660, 60, 220, 80);
    pnlFechamentoCambio->SetVisible(false);
    pgcObservacao = Controle<TPageControl>(this, doc, "pgcObservacao", 8, 150, 870, 240);
    tsObservacao = new TTabSheet(this, pgcObservacao);
    tsObservacao->SetName(QStringLiteral("tsObservacao"));
    tsObservacao->SetCaption(QStringLiteral("Observação"));
    tsObservacaoPagEletronico = new TTabSheet(this, pgcObservacao);
    tsObservacaoPagEletronico->SetName(QStringLiteral("tsObservacaoPagEletronico"));
    tsObservacaoPagEletronico->SetCaption(QStringLiteral("Observação Pagamento Eletrônico"));
    edmObservacao = Controle<TcxDBMemo>(this, tsObservacao, "edmObservacao", 0, 0, 860, 200);
    edmObservacao->SetAlign(alClient);
    liga(edmObservacao, "OBSERVACAO");
    edmObservacaoPagEletronico =
        Controle<TcxDBMemo>(this, tsObservacaoPagEletronico, "edmObservacaoPagEletronico", 0, 0, 860, 200);
    edmObservacaoPagEletronico->SetAlign(alClient);
    liga(edmObservacaoPagEletronico, "OBSERVACAO_PAGFOR");
}

void TF_Titulo_Pagar_Detalhe::CriaPaginas()
{
    // Takes the page pointer by reference, so the new tab is stored in the member before the
    // caller places controls on it.
    auto pagina = [this](TTabSheet *&p, const char *nome, const char *titulo) {
        p = new TTabSheet(this, PageControl1);
        p->SetName(QString::fromLatin1(nome));
        p->SetCaption(QString::fromUtf8(titulo));
    };
    auto grade = [this](TWinControl *pai, const char *nome, TQuery *q, int top,
                        std::initializer_list<std::pair<const char *, const char *>> colunas) {
        // The height is taken from the top so that the lower edge stays at 360: a grid at top 32
        // below a row of buttons gets a height of 328.
        auto *g = Controle<TDBGrid>(this, pai, nome, 4, top, 880, 360 - top);
        auto *ds = new TDataSource(QString::fromLatin1("DS_") + q->Name);
        // The grid receives a plain pointer to the data source, so m_fontes keeps ownership for as
        // long as the form lives. The source is named after its query, for example DS_Q_Baixa.
        ds->SetDataSet(q);
        m_fontes.emplace_back(ds);
        g->SetDataSource(ds);
        g->SetReadOnly(true);
        for (const auto &c : colunas)
            g->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 110);
        return g;
    };
    auto botao = [this](TWinControl *pai, const char *nome, const char *texto, int left) {
        return Controle<TSpeedButton>(this, pai, nome, left, 4, 80, 24, texto);
    };

    pagina(TabSheet2, "TabSheet2", "Distribuição Financeira");
    b_adiciona = botao(TabSheet2, "b_adiciona", "A&diciona", 4);
    b_modifica = botao(TabSheet2, "b_modifica", "M&odifica", 88);
    b_exclui = botao(TabSheet2, "b_exclui", "E&xclui", 172);
    Panel12 = Controle<TPanel>(this, TabSheet2, "Panel12", 300, 4, 300, 24);
    DBGrid2 = grade(TabSheet2, "DBGrid2", Q_Custo_Titulo_Pagar, 32,
                    {{"VALOR", "Valor"}, {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo"}, {"DESCRICAO_EMPENHO", "Empenho"}});
    DBGrid2->SetPopupMenu(PopupMenu2);

    pagina(tbFavorecido, "tbFavorecido", "Favorecido");
    lblCNPJ = Controle<TLabel>(this, tbFavorecido, "lblCNPJ", 8, 6, 60, 16, "CNPJ");
    DBEditCNPJ = Controle<TDBEdit>(this, tbFavorecido, "DBEditCNPJ", 8, 24, 160, 22);
    if (auto *lista = dynamic_cast<TF_Titulo_Pagar *>(Owner()))
        DBEditCNPJ->SetDataSource(lista->DS_TituloPagar);
    DBEditCNPJ->SetDataField(QStringLiteral("CGC_FAVORECIDO"));

    pagina(TabSheet4, "TabSheet4", "Modalidade Pagamento");
    SpeedButton1 = botao(TabSheet4, "SpeedButton1", "Ad&iciona", 4);
    SpeedButton2 = botao(TabSheet4, "SpeedButton2", "&Modifica", 88);
    SpeedButton3 = botao(TabSheet4, "SpeedButton3", "Excl&ui", 172);
    DBGrid3 = grade(TabSheet4, "DBGrid3", Q_Titulo_Modalidade, 32,
                    {{"ID_TITULO_PAGAR_MODALIDADE", "Chave"}, {"VALOR", "Valor"}});
    DBGrid3->OnDblClick = [this](TObject *s) { DBGrid3DblClick(s); };

    pagina(TabSheet3, "TabSheet3", "Histórico Pagamento");
    b_imprimir = botao(TabSheet3, "b_imprimir", "&Imprimir", 4);
    lbMoedaNacional = Controle<TLabel>(this, TabSheet3, "lbMoedaNacional", 100, 8, 140, 16, "Moeda Nacional");
    LbNacional = Controle<TLabel>(this, TabSheet3, "LbNacional", 250, 8, 140, 16, "Liquidado");
    LbEstrangeira1 = Controle<TLabel>(this, TabSheet3, "LbEstrangeira1", 400, 8, 140, 16, "Liquidado");
    LbEstrangeira2 = Controle<TLabel>(this, TabSheet3, "LbEstrangeira2", 550, 8, 140, 16, "Liquidado");
    DBGrid1 = grade(TabSheet3, "DBGrid1", Q_Baixa, 32,
                    {{"DATA", "Data"}, {"CODIGO_TIPO_BAIXA", "Tipo Baixa"}, {"VALOR_BRUTO", "Valor Bruto"},
                     {"VALOR_LIQUIDO", "Valor Líquido"}, {"USUARIO", "Usuário"}});

    pagina(TabSheet5, "TabSheet5", "Ocorrências");
    b_add_ocorrencia = botao(TabSheet5, "b_add_ocorrencia", "Adiciona", 4);
    b_del_ocorrencia = botao(TabSheet5, "b_del_ocorrencia", "Exclui", 88);
    DBGrid4 = grade(TabSheet5, "DBGrid4", Q_HistoricoOcorrencia, 32,
                    {{"DATA", "Data"}, {"USUARIO", "Usuário"}, {"DESCRICAO", "Ocorrência"},
                     {"COMPLEMENTO", "Descrição"}, {"OBSERVACAO_MOSTRAR", "Observação"}});
    DBGrid4->OnCellClick = [this](TObject *s, TColumn *c) { DBGrid4CellClick(s, c); };

    pagina(tabAnexos, "tabAnexos", "Anexos");
    cxGridAnexos = grade(tabAnexos, "cxGridAnexos", Q_TituloPagarAnexos, 4,
                         {{"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}});

    pagina(TabSheet6, "TabSheet6", "Nota Entrada");
    p_Total = Controle<TPanel>(this, TabSheet6, "p_Total", 0, 0, 880, 30);
    p_Total->SetAlign(alBottom);
    gbNotaEntrada = Controle<TGroupBox>(this, TabSheet6, "gbNotaEntrada", 0, 0, 880, 132, "Notas de Entrada");
    gbAdiantamento = Controle<TGroupBox>(this, TabSheet6, "gbAdiantamento", 0, 132, 880, 200, "Pagamentos do Adiantamento");
    SpeedButton6 = Controle<TSpeedButton>(this, gbNotaEntrada, "SpeedButton6", 4, 16, 90, 24, "&Vencimentos");
    DBGrid5 = grade(gbNotaEntrada, "DBGrid5", Q_NotaEntrada, 44,
                    {{"SEQUENCIAL_NOTA_ENTRADA", "Nota"}, {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}});

    pagina(TabSheet7, "TabSheet7", "Histórico Cancelamento PagFor");
    DBGrid6 = grade(TabSheet7, "DBGrid6", Q_HistoricoCancelamentoPagFor, 4,
                    {{"USUARIO_CANCELAMENTO", "Usuário"}, {"DATA_CANCELAMENTO", "Cancelamento"}});
    pagina(tbs_Conversao, "tbs_Conversao", "Conversão");
    DBGrid7 = grade(tbs_Conversao, "DBGrid7", Q_ConversaoOrigem, 4,
                    {{"NUMERO_TITULO", "Título Origem"}, {"VALOR", "Valor"}});
    DBGrid8 = grade(tbs_Conversao, "DBGrid8", Q_ConversaoDestino, 180,
                    {{"NUMERO_TITULO", "Título Destino"}, {"VALOR", "Valor"}});
    pagina(tabTitulosAdiantamento, "tabTitulosAdiantamento", "Títulos de Adiantamento");
    DBGrid9 = grade(tabTitulosAdiantamento, "DBGrid9", Q_TitulosAdiantamento, 4,
                    {{"NUMERO_TITULO", "Título"}, {"VALOR", "Valor"}, {"VALOR_PAGO", "Valor Pago"}});
    pagina(tbHistoricoCancelamentoBaixa, "tbHistoricoCancelamentoBaixa", "Hist. Cancelamento Baixa");
    DBGrid10 = grade(tbHistoricoCancelamentoBaixa, "DBGrid10", Q_HistoricoCancelamento, 4,
                     {{"DATA", "Data"}, {"USUARIO", "Usuário"}, {"VALOR", "Valor"}});
    pagina(tbsHistoricoAprovacao, "tbsHistoricoAprovacao", "Histórico Aprovação");
    DBGrid11 = grade(tbsHistoricoAprovacao, "DBGrid11", Q_HistoricoAprovacao, 4,
                     {{"TIPO", "Tipo"}, {"USUARIO", "Usuário"}, {"DATA", "Data"}});

    PageControl1->OnChange = [this](TObject *s) { PageControl1Change(s); };
    RG_Origem->OnEnter = [this](TObject *s) { RG_OrigemEnter(s); };
    // The two handlers run in this order on purpose. RG_OrigemClick may put the former item back
    // when the user refuses to remove the entry notes, and RG_OrigemChange must then show the
    // fields of the item that finally stands.
    RG_Origem->OnClick = [this](TObject *s) {
        RG_OrigemClick(s);
        RG_OrigemChange(s);
    };
    RG_Origem->OnExit = [this](TObject *s) { RG_OrigemExit(s); };
}

void TF_Titulo_Pagar_Detalhe::CriaMenus()
{
    // Creates the menu, stores it in the member and attaches it to the grid, so the grid must
    // exist already.
    auto menu = [this](TPopupMenu *&m, const char *nome, TControl *dono) {
        m = new TPopupMenu(this);
        m->SetName(QString::fromLatin1(nome));
        dono->SetPopupMenu(m);
    };
    menu(PopupMenu3, "PopupMenu3", DBGrid3);
    PopupMenu3->Add(QStringLiteral("MenuItem1"), QStringLiteral("Ad&iciona"), QStringLiteral("Ins"),
                    [this](TObject *) { SpeedButton1->Click(); });
    PopupMenu3->Add(QStringLiteral("MenuItem2"), QStringLiteral("&Modifica"), QStringLiteral("Enter"),
                    [this](TObject *) { SpeedButton2->Click(); });
    PopupMenu3->Add(QStringLiteral("MenuItem3"), QStringLiteral("Excl&ui"), QStringLiteral("Ctrl+Del"),
                    [this](TObject *) { SpeedButton3->Click(); });
    menu(PopupMenu4, "PopupMenu4", DBGrid4);
    Adiciona2 = PopupMenu4->Add(QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), QStringLiteral("Ins"),
                                [this](TObject *s) { Adiciona2Click(s); });
    Exclui2 = PopupMenu4->Add(QStringLiteral("Exclui2"), QStringLiteral("Exclui"), QStringLiteral("Ctrl+Del"),
                              [this](TObject *s) { Exclui2Click(s); });
    menu(PopupMenu5, "PopupMenu5", DBGrid1);
    MenuItem6 = PopupMenu5->Add(QStringLiteral("MenuItem6"), QStringLiteral("Imprime"), QStringLiteral("Ctrl+P"),
                                [this](TObject *s) { MenuItem6Click(s); });
    menu(PopupMenu6, "PopupMenu6", DBGrid5);
    Vencimentos1 = PopupMenu6->Add(QStringLiteral("Vencimentos1"), QStringLiteral("&Vencimentos"), QStringLiteral("Alt+V"),
                                   [this](TObject *s) { Vencimentos1Click(s); });
    menu(PopupMenu7, "PopupMenu7", cxGridAnexos);
    PopupMenu7->Add(QStringLiteral("MenuItem7"), QStringLiteral("&Adiciona"), QStringLiteral("Ins"));
    PopupMenu7->Add(QStringLiteral("MenuItem8"), QStringLiteral("&Modifica"), QStringLiteral("Alt+Enter"));
    PopupMenu7->Add(QStringLiteral("MenuItem9"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
}

// ------------------------------------------------------------- life cycle

void TF_Titulo_Pagar_Detalhe::FormCreate(TObject *Sender)
{
    // The inherited creation runs before OnCommit is assigned and the child dialogs are created.
    TF_DetailGrid2::FormCreate(Sender);
    // The entry note's cost rows go with the title's save.
    OnCommit = [this](bool Exclusao) {
        // A commit that deletes the title skips this call, as no title is left for the cost rows
        // to belong to.
        if (!Exclusao)
            CustoAposGravar();
    };
    // FormClose sets this to true when the user chooses to discard the changes.
    nao_gravou = false;
    // These pointers are globals shared with other code, and FormDestroy frees the dialogs and
    // clears them. A dialog added here needs a matching line there.
    CreateForm<TF_Titulo_Pagar_Detalhe_Custo>(Application, F_Titulo_Pagar_Detalhe_Custo);
    CreateForm<TF_Titulo_Pagar_Detalhe_Modalidade>(this, F_Titulo_Pagar_Detalhe_Modalidade);
    CreateForm<TF_GerarParcelasContasPagar>(Application, F_GerarParcelasContasPagar);
    CreateForm<TF_Titulo_Pagar_Detalhe_Ocorrencia>(Application, F_Titulo_Pagar_Detalhe_Ocorrencia);
    CreateForm<TF_Titulo_Pagar_Detalhe_Anexos>(Application, F_Titulo_Pagar_Detalhe_Anexos);

    // itens and valores are parallel: the position of a caption is the position of its code, so an
    // entry must be added to both. The first five are M 0, T 1, A 2, D 3 and P 4. RG_OrigemClick
    // and the rules for loose titles and forecasts use these positions as plain numbers, so the
    // order must not change.
    QStringList itens = {QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"), QStringLiteral("Adiantamento"),
                         QStringLiteral("Outras Despesas"), QStringLiteral("Previsões")};
    QStringList valores = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"),
                           QStringLiteral("P")};
    // The optional item goes in before the last two and shifts them: with it C is 5, O is 6 and L
    // is 7; without it O is 5 and L is 6. Code that needs one of these asks ItemOrigem for the
    // position.
    if (ConfiguradoUm("UTILIZA_ACADEMICO")) {
        itens << QStringLiteral("Acadêmico");
        valores << QStringLiteral("C");
    }
    itens << QStringLiteral("Conversão") << QStringLiteral("Folha Pagamento");
    valores << QStringLiteral("O") << QStringLiteral("L");
    RG_Origem->Values = valores;
    RG_Origem->SetItems(itens);
    RG_Origem->SetItemEnabled(ItemOrigem(QLatin1Char('A')), AdiantamentoFornecedorDetalhe);
}

// The generic lambda takes the pointer by reference and sets it to null after freeing, so a second
// call finds nothing to free.
void TF_Titulo_Pagar_Detalhe::FormDestroy(TObject *)
{
    auto libera = [](auto *&f) {
        if (f) {
            TComponent::Free(f);
            f = nullptr;
        }
    };
    libera(F_Titulo_Pagar_Detalhe_Custo);
    libera(F_Titulo_Pagar_Detalhe_Modalidade);
    libera(F_GerarParcelasContasPagar);
    libera(F_Titulo_Pagar_Detalhe_Ocorrencia);
    libera(F_Titulo_Pagar_Detalhe_Anexos);
}

// ---------------------------------------------------------------- helpers

int TF_Titulo_Pagar_Detalhe::ItemOrigem(QChar Codigo) const
{
    // Looks the code up in the list built by FormCreate, so 'O' gives 6 with the academic item and
    // 5 without it. A code that is not in the list gives -1, as 'C' does when UTILIZA_ACADEMICO is
    // off.
    return int(RG_Origem->Values.indexOf(QString(Codigo)));
}

// Reads the ORIGEM field of the row and not the radio group. The two can differ while the user is
// choosing, so some rules test RG_Origem->Value() instead. Empty when there is no dataset or no
// such column.
QString TF_Titulo_Pagar_Detalhe::Origem() const
{
    TField *f = MainTable ? MainTable->FindField(QStringLiteral("ORIGEM")) : nullptr;
    return f ? f->AsString() : QString();
}

// True for a new title as well. Rules meant for saved titles alone compare State() with dsEdit
// directly.
bool TF_Titulo_Pagar_Detalhe::EmEdicao() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

bool TF_Titulo_Pagar_Detalhe::EmInsercao() const
{
    return MainTable && MainTable->State() == dsInsert;
}

// The owner wins when it is the list, and the global list is the fallback. The result can be null,
// so callers test it before use.
TF_Titulo_Pagar *TF_Titulo_Pagar_Detalhe::Lista() const
{
    if (auto *lista = dynamic_cast<TF_Titulo_Pagar *>(Owner()))
        return lista;
    return F_Titulo_Pagar;
}

// Tells a dialog opened over a list on screen from one used while the list is hidden; the lock of
// step 28 in FormShow depends on it.
bool TF_Titulo_Pagar_Detalhe::ListaVisivel() const
{
    TF_Titulo_Pagar *lista = Lista();
    return lista && lista->Showing();
}

// With data replication in use the company cannot be changed: the edit is disabled and read only,
// and its lookup is disabled. Otherwise both are opened, which also undoes an earlier lock, so the
// place of this call among other rules matters.
void TF_Titulo_Pagar_Detalhe::RegraEmpresa()
{
    const bool replicacao = ConfiguradoUm("UTILIZA_REPLICACAO_DADOS");
    Liga({DBEdit20, b_Empresa}, !replicacao);
    DBEdit20->SetReadOnly(replicacao);
}

// The hint in the header names the tab, so the two are shown and hidden together.
void TF_Titulo_Pagar_Detalhe::TabelaNotaEntrada(bool Visivel)
{
    Label32->SetVisible(Visivel);
    TabSheet6->SetTabVisible(Visivel);
}

// Recolours the main edits from their enabled state at the time of the call, which is why FormShow
// calls it after most of its locking rules.
void TF_Titulo_Pagar_Detalhe::Cores()
{
    CorPorEstado({DBEdit20, DBEdit15, DBEdit1, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit2, DBEdit4});
}

void TF_Titulo_Pagar_Detalhe::AbreCusto(double Chave)
{
    Reabre(Q_Custo_Titulo_Pagar, Chave);
}

// ------------------------------------------------------------------- show

void TF_Titulo_Pagar_Detalhe::FormShow(TObject *Sender)
{
    // The numbered steps build on the enabled state left by earlier ones, so moving a block
    // changes the outcome. For an advance, for example, step 12 may open the origin group and step
    // 26 closes it again. MainTable is set anew on each show because the rest of the form reads
    // the title through it.
    TF_Titulo_Pagar *lista = Lista();
    if (lista)
        MainTable = lista->Q_TituloPagar;
    TDataSet *T = MainTable;
    auto campo = [T](const char *nome) { return T->FieldByName(QString::fromLatin1(nome)); };
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    // The empty origin is excluded explicitly because a string search finds an empty text in every
    // string; without that test a title without origin would count as M, T and A at once.
    const auto origemEm = [this](const char *codigos) {
        const QString o = Origem();
        return !o.isEmpty() && QString::fromLatin1(codigos).contains(o);
    };
    // The value the radio group shows was loaded with the row.
    RG_OrigemChange(RG_Origem);

    // 1
    pgcObservacao->SetActivePage(tsObservacao);
    // 2
    if (Origem() == QLatin1String("A")) {
        // For an advance the tab shows two groups: the notes keep 132 pixels at the top and the
        // advance payments fill what remains. For other origins the notes take the whole page.
        // RealignChildren then applies the new alignments.
        TabSheet6->SetCaption(QStringLiteral("Compensação"));
        p_Total->SetVisible(true);
        gbAdiantamento->SetVisible(true);
        gbNotaEntrada->SetAlign(alTop);
        gbNotaEntrada->SetHeight(132);
        gbAdiantamento->SetAlign(alClient);
    } else {
        TabSheet6->SetCaption(QStringLiteral("Nota Entrada"));
        p_Total->SetVisible(false);
        gbAdiantamento->SetVisible(false);
        gbNotaEntrada->SetAlign(alClient);
    }
    TabSheet6->RealignChildren();
    // 3
    aprovacao = false;
    // Kept so that step 8 can put this statement back before Q_Baixa is opened for the title.
    sql_baixa = Q_Baixa->SQL().Text();
    // 4
    const bool metodoC = Configuracao("CALCULO_FATURAMENTO") == QLatin1String("METODO_C");
    Label6->SetCaption(metodoC ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    // 5
    if (RG_Origem->Enabled())
        FirstTabField = RG_Origem;
    else if (DBEdit13->Enabled())
        FirstTabField = DBEdit13;
    else if (DBEdit20->Enabled())
        FirstTabField = DBEdit20;
    else
        FirstTabField = DBEdit15;
    // The inherited show runs after FirstTabField has been chosen, so it already finds the first
    // edit that can be used: origin, local company, company or, failing these, title kind.
    TF_DetailGrid2::FormShow(Sender);
    // 6
    plano_contas_unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    PageControl1->SetActivePage(TabSheet1);
    // The format of VALOR is copied to the other amounts, so they show the same decimals.
    // FindField is used in the loop because a column missing from the list's statement is skipped
    // there instead of raising an error.
    const QString mascara = campo("VALOR")->DisplayFormat;
    for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO",
                          "DESCONTO_DIARIO"})
        if (TField *f = T->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = mascara;
    // 7: the payment totals' captions start from their base texts.
    lbMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    LegendasMoeda();
    // 8
    Q_Baixa->SQL().SetText(sql_baixa);
    Reabre(Q_Baixa, chave);
    // Without a payment there is nothing to print. MenuItem6Click looks at the same button, so the
    // menu entry follows this state.
    b_imprimir->SetEnabled(!Q_Baixa->IsEmpty());
    // 9
    for (TQuery *q : {Q_Custo_Titulo_Pagar, Q_Titulo_Modalidade, Q_HistoricoOcorrencia, Q_TituloPagarAnexos,
                      Q_HistoricoCancelamentoPagFor})
        Reabre(q, chave);
    AbreTotalModalidade();
    TabSheet7->SetTabVisible(!Q_HistoricoCancelamentoPagFor->IsEmpty());
    {
        TField *empresa = campo("CODIGO_EMPRESA");
        // A title without company passes 0, which makes the statement take the maximum over all
        // companies. The aggregate returns one row even when nothing matches, so the field can be
        // read without testing for an empty result. The history tab needs more than one approval:
        // a maximum of 1 hides it and 2 shows it.
        Reabre(Q_Parametros, empresa->IsNull() ? 0.0 : empresa->AsFloat(), "EMPRESA");
        Reabre(Q_HistoricoAprovacao, chave);
        tbsHistoricoAprovacao->SetTabVisible(Q_Parametros->FieldByName("QTDE_APROVACAO_FINANCEIRA")->AsInteger() > 1);
    }
    Reabre(Q_NotaEntrada, chave);
    AbreValores();
    // 10
    if (EmEdicao() && Origem().trimmed().isEmpty()) {
        // A new title without an origin starts as an entry note title. The value is set through
        // the field and not by a click, so the fields that depend on the origin are refreshed by
        // hand.
        campo("ORIGEM")->SetAsString(QStringLiteral("M"));
        RG_OrigemChange(RG_Origem);
    }
    // 11
    if (!chave.isNull() &&
        Valor(Prg + QStringLiteral(" SELECT PEDIDO_CHEQUE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
              {{"CHAVE", chave}})
                .toInt() == 1)
        MessageDlg(QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"), mtInformation, mbOK);
    // 12
    const bool aprovacaoPagamento = ConfiguradoUm("APROVACAO_PAGAMENTO");
    const QString situacao = campo("SITUACAO_APROVACAO")->AsString();
    const bool aprovadoOuVisado = situacao == QLatin1String("A") || situacao == QLatin1String("V");
    const bool contrato = lista && lista->v_CadastroContrato;
    const bool radioPrevisao = RG_Origem->Value() == QLatin1String("P");
    // Three cases change the state: a new title, a saved one not yet approved, and an approved or
    // endorsed one, the last two only while payment approval is in use. With approval on,
    // situation "N" takes the second branch and opens the fields, while "A" on a title of origin
    // "D" takes the third and locks value, dates and supplier. A saved title without approval
    // control matches none and keeps the state it had.
    if (EmInsercao()) {
        RG_Origem->SetEnabled(!(radioPrevisao && contrato));
        Liga({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7,
              DBEdit2, b_Fornecedor},
             true);
        TabelaNotaEntrada(origemEm("MTA"));
    } else if (aprovacaoPagamento && !aprovadoOuVisado) {
        RG_Origem->SetEnabled(true);
        Liga({DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit2, b_Fornecedor,
              AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4},
             true);
        DBComboBox1->SetColor(clWindow);
        TabelaNotaEntrada(origemEm("MTA"));
        RegraEmpresa();
    } else if (aprovacaoPagamento) {
        // An approved title that is not a forecast keeps its number and both observation texts
        // open and locks the rest of its main data. An approved forecast stays editable.
        if (Origem() != QLatin1String("P")) {
            Liga({DBEdit13, B_Local, RG_Origem, DBEdit15, B_Especie, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit4,
                  b_indice, DBEdit7, DBEdit2, b_Fornecedor, AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4},
                 false);
            DBComboBox1->SetColor(clMenu);
            DBEdit1->SetEnabled(true);
            TabSheet6->SetTabVisible(true);
            edmObservacao->SetReadOnly(false);
            edmObservacaoPagEletronico->SetReadOnly(false);
        } else {
            RG_Origem->SetEnabled(!(radioPrevisao && contrato));
            Liga({DBEdit15, B_Especie, DBEdit1, DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7}, true);
            TabSheet6->SetTabVisible(false);
        }
        RegraEmpresa();
        const QVariant altera = Valor(
            Prg + QStringLiteral(" SELECT ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"),
            {{"USUARIO", UsuarioBanco()}});
        // The right is stored as well as applied, because AtivaDesativaControle in step 14 sets
        // the same three buttons again from altera_distribuicao. When the user has no row, both
        // the member and the buttons stay as they were.
        if (altera.isValid()) {
            altera_distribuicao = altera.toInt() != 0;
            Liga({b_adiciona, b_modifica, b_exclui}, altera_distribuicao);
        }
    }
    // 13
    TField *integracao = T->FindField(QStringLiteral("DATA_INTEGRACAO"));
    TField *recno = T->FindField(QStringLiteral("NUMERO_RECNO_DATAFLEX"));
    // Both conditions are required: an integration date alone, or a record number alone, does not
    // open the origin. A record number of 0 counts as none.
    if (integracao && !integracao->IsNull() && recno && recno->AsFloat() != 0)
        RG_Origem->SetEnabled(true);
    // FormClose refreshes the list's search when this is 1 by the time the dialog closes, so a
    // value left from the former title must not survive.
    gerou_parcela = 0;
    // 14
    AtivaDesativaControle();
    // 15, 16
    if (metodoC && !chave.isNull()) {
        TQuery q(QStringLiteral("Q_MetodoC"), QStringLiteral("Data_Base"));
        q.SQL().SetText(Prg + QStringLiteral(
            " SELECT DATE_PART('day', TRUNC(DATA_VENCIMENTO_ORIGINAL) - TRUNC(LOCALTIMESTAMP)) AS DIAS, NUMERO_RECNO_DATAFLEX,"
            " SITUACAO_APROVACAO"
            " FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
        q.ParamByName("CHAVE").SetValue(chave);
        q.Open();
        const bool temRecno = !q.IsEmpty() && !q.FieldByName("NUMERO_RECNO_DATAFLEX")->IsNull();
        if (temRecno) {
            Liga({DBEdit13, B_Local, DBEdit2, b_Fornecedor}, true);
            CorPorEstado({DBEdit13, DBEdit2});
        }
        if (EmEdicao() && !q.IsEmpty()) {
            const bool editando = MainTable->State() == dsEdit;
            // For a saved title without record number the local company stays open while
            // DATA_VENCIMENTO_ORIGINAL is more than one day ahead: due on the 10th, it is open on
            // the 8th (2 days) and closed on the 9th (1 day) and later. The two tests that follow
            // can only open it again, for the list's titulo flag and for situation "N".
            if (temRecno)
                Liga({DBEdit13, B_Local}, true);
            else if (editando)
                Liga({DBEdit13, B_Local}, q.FieldByName("DIAS")->AsFloat() > 1);
            if (editando && lista && lista->titulo)
                Liga({DBEdit13, B_Local}, true);
            if (editando && q.FieldByName("SITUACAO_APROVACAO")->AsString() == QLatin1String("N"))
                Liga({DBEdit13, B_Local}, true);
        }
    }
    // 17
    if (lista && lista->utiliza_devolucao == 1) {
        campo("CODIGO_EMPRESA")->SetAsFloat(lista->v_EmpresaDevolucao);
        campo("CODIGO_FORNECEDOR")->SetAsFloat(lista->v_ClienteDevolucao);
        // The name of the supplier is looked up and set by hand, because the code is assigned here
        // by program and not chosen by the user.
        if (TField *razao = T->FindField(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")))
            razao->SetValue(BuscaValor(QStringLiteral("KORVA_MAT.Fornecedor"), QStringLiteral("Razao_Social"),
                                       QStringLiteral("Codigo_Fornecedor"), QString(), lista->v_ClienteDevolucao));
        // The amount goes from text straight to Currency, so no cent is lost in a conversion
        // through double. The issue date comes from the server, so a workstation with a wrong
        // clock does not affect it.
        campo("VALOR")->SetAsCurrency(Currency::FromString(lista->v_ValorDevolucao));
        campo("DATA_EMISSAO")->SetAsDateTime(DataHoraServidor());
        B_Novo->SetEnabled(false);
        Novo1->SetEnabled(false);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
    }
    // 18: a title with payments keeps its currency.
    if (DBEdit4->Enabled()) {
        // The outer test keeps this step from opening a currency that an earlier rule closed; it
        // can only close one that is still open.
        Liga({DBEdit4, b_indice}, Q_Baixa->IsEmpty());
        CorPorEstado({DBEdit4});
    }
    // 19
    if (EmInsercao()) {
        // A new title may choose its company even with replication on, so this has to come after
        // the calls of RegraEmpresa above.
        DBEdit20->SetEnabled(true);
        DBEdit20->SetReadOnly(false);
        b_Empresa->SetEnabled(true);
    }
    // 20
    AjustaEmpresaLocal();
    // 21
    Panel12->SetVisible(plano_contas_unificado == 1);
    // Columns count from 0, so 2 is the DESCRICAO_EMPENHO column that CriaPaginas added third. The
    // caption is a plain member, so the grid has to be told with ColumnsChanged.
    if (TColumn *c = DBGrid2->Columns(2)) {
        c->Caption = plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
        DBGrid2->ColumnsChanged();
    }
    // 22: neither a conversion nor a payroll title is chosen by hand.
    if (Origem() != QLatin1String("O"))
        RG_Origem->SetItemEnabled(ItemOrigem(QLatin1Char('O')), false);
    else
        RG_Origem->SetEnabled(false);
    if (EmEdicao())
        RG_Origem->SetItemEnabled(ItemOrigem(QLatin1Char('L')), false);
    // 23
    if (Origem() == QLatin1String("L")) {
        Liga({DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7, dbMultaPerc, dbMoraPerc,
              DBEdit12, DBEdit8, DBEdit9, DBEdit14, DBEdit11, DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento, B_Local,
              b_Empresa, B_Especie, b_Fornecedor, B_Contrato, b_Matricula, b_indice, b_Banco, DBDateEdit1, DBDateEdit2,
              DBDateEdit3, DBDateEdit4, edmObservacao, DBComboBox1, AdrockDBCalcEdit4, RG_Origem},
             false);
        // In this lock for payroll titles the text for the electronic payment is the one input
        // opened again; it is made writable too, since AtivaDesativaControle may have set it read
        // only.
        edmObservacaoPagEletronico->SetEnabled(true);
        edmObservacaoPagEletronico->SetReadOnly(false);
    }
    // 24
    AjustaFechamentoCambio();
    // 25
    RG_Origem->SetItemEnabled(ItemOrigem(QLatin1Char('A')), AdiantamentoFornecedorDetalhe);
    // 26
    if (Origem() == QLatin1String("A"))
        Liga({RG_Origem, DBEdit2, b_Fornecedor, b_parcela}, false);
    // 27
    desabilita_origem_avulso();
    // 28: a saved title's identity, value and dates are not changed from
    // the list's Change.
    if (MainTable->State() == dsEdit && ListaVisivel())
        Liga({DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBEdit2, b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit4,
              b_indice, DBEdit7, DBEdit11, RG_Origem, AdrockDBCalcEdit4, DBDateEdit4},
             false);
    // 29
    TField *tributacao = T->FindField(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    if (v_nota_entrada_fechado || (tributacao && !tributacao->IsNull())) {
        // Everything in the header and on the pages is closed first and the exceptions are opened
        // afterwards; the reverse order would lose them. What stays in both cases is changing a
        // cost row or a payment mode row, without adding or removing cost rows.
        HabilitaControles(Panel1, false);
        HabilitaControles(PageControl1, false);
        Liga({b_modifica, SpeedButton2}, true);
        Liga({b_adiciona, b_parcela, SpeedButton3, b_exclui}, false);
        if (v_nota_entrada_fechado) {
            Liga({AdrockDBCalcEdit4, DBComboBox1}, false);
        } else {
            // For a title tied to a tax entry whose note is not closed, the observations, the
            // occurrences and the removal of a payment mode are opened again. This includes
            // SpeedButton3, which the line before the branch has just disabled.
            Liga({edmObservacao, edmObservacaoPagEletronico, SpeedButton3, TabSheet5, b_add_ocorrencia,
                  b_del_ocorrencia},
                 true);
            edmObservacao->SetReadOnly(false);
            edmObservacaoPagEletronico->SetReadOnly(false);
        }
    }
    // 30
    habilita_origem_previsao();
    // 31
    {
        // The title may stand on either side of the conversion, so its key is compared with both
        // columns. Without a conversion the value is invalid, both queries open empty and the tab
        // is hidden.
        const QVariant conversao = Valor(
            Prg + QStringLiteral(" SELECT SEQUENCIAL_CONVERSAO FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR"
                                 " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE"),
            {{"CHAVE", chave}});
        Reabre(Q_ConversaoOrigem, conversao, "CONVERSAO");
        Reabre(Q_ConversaoDestino, conversao, "CONVERSAO");
        tbs_Conversao->SetTabVisible(!Q_ConversaoDestino->IsEmpty());
    }
    // 32
    Reabre(Q_TitulosAdiantamento, chave);
    tabTitulosAdiantamento->SetTabVisible(!Q_TitulosAdiantamento->IsEmpty());
    // 33
    if (Origem() == QLatin1String("T") || (Origem() == QLatin1String("P") && contrato)) {
        // The shortcut is cleared along with the button and the menu item, so the key cannot start
        // a new title either. Arrange then closes the gap the hidden button leaves in the toolbar.
        B_Novo->SetVisible(false);
        B_Novo->SetEnabled(false);
        Novo1->SetVisible(false);
        Novo1->SetEnabled(false);
        Novo1->SetShortCut(0);
        ToolBar1->Arrange();
    }
    // 34
    if (Origem() == QLatin1String("M"))
        Liga({DBEdit20, b_Empresa, DBEdit2, b_Fornecedor}, false);
    // 35
    Cores();
    // 36: a capital loan changes only its due date here.
    if (lista && lista->vCapitalGiro) {
        // The containers are closed as a whole and the due date is opened afterwards, because
        // DBDateEdit3 lies on TabSheet1 and would be closed again in the other order.
        for (TWinControl *c : std::initializer_list<TWinControl *>{Panel1, TabSheet1, TabSheet2, TabSheet4, TabSheet5})
            ModoEdicaoControles(c, false);
        ModoEdicao(DBDateEdit3, true);
        ModoEdicao(DBDateEdit2, false);
    }
    // 37
    HabilitaDataEmissao();
    Reabre(Q_HistoricoCancelamento, chave);
}

// Opens the form for maintenance or closes it for consultation, depending on AtivaOuDesativa.
// While aprovacao is set it leaves the state alone. FormShow clears that flag before calling this
// in step 14, and its later steps narrow the result further.
void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle()
{
    if (aprovacao)
        return;
    if (AtivaOuDesativa) {
        RegraEmpresa();
        Liga({DBEdit13, B_Local}, true);
        RG_Origem->SetReadOnly(false);
        B_Novo->SetVisible(true);
        Novo1->SetEnabled(true);
        Liga({b_parcela, b_adiciona, b_modifica, b_exclui}, true);
        for (TMenuItem *m : {Adiciona1, Modifica1, Exclui1})
            m->SetEnabled(true);
        Liga({DBEdit4, b_indice, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10, b_Banco,
              DBEdit11, DBEdit14, b_add_ocorrencia, b_del_ocorrencia, DBEdit1, b_Matricula, dbEdtTaxaBoleto,
              cxGridAnexos},
             true);
        edmObservacao->SetReadOnly(false);
        edmObservacaoPagEletronico->SetReadOnly(false);
        return;
    }
    Liga({DBEdit13, B_Local}, false);
    RG_Origem->SetReadOnly(true);
    b_parcela->SetEnabled(true);
    // The distribution buttons follow the user's own right, also in consultation. FormShow reads
    // that right in step 12, before this method runs.
    Liga({b_adiciona, b_modifica, b_exclui}, altera_distribuicao);
    for (TMenuItem *m : {Novo1, Adiciona1, Modifica1, Exclui1})
        m->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Liga({DBEdit4, b_indice, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit16, DBEdit10, b_Banco, DBEdit11,
          DBEdit14, dbEdtTaxaBoleto},
         false);
    TF_Titulo_Pagar *lista = Lista();
    TDataSet *bloqueio = lista ? lista->Q_BloqueiaAlteracaoTitulo : nullptr;
    // Permission has to be stated: a missing list, a closed query, an empty result or a 0 all
    // leave the fields locked. Just an open row with a value other than 0 opens the main fields
    // below.
    const bool altera = bloqueio && bloqueio->Active() && !bloqueio->IsEmpty() &&
                        bloqueio->FieldByName("ALTERA_TITULO_PAGAR")->AsInteger() != 0;
    RegraEmpresa();
    Liga({DBEdit15, B_Especie, DBEdit2, b_Fornecedor, DBDateEdit2, DBDateEdit3, DBEdit7, AdrockDBCalcEdit4, DBComboBox1,
          DBDateEdit4, DBEdit1, b_Matricula},
         altera);
    if (altera) {
        // The colour is set here because DBComboBox1 is not among the edits that Cores() handles.
        DBComboBox1->SetColor(clWindow);
        edmObservacao->SetReadOnly(false);
        edmObservacaoPagEletronico->SetReadOnly(true);
    } else {
        DBDateEdit1->SetEnabled(false);
        DBComboBox1->SetColor(clMenu);
        edmObservacao->SetReadOnly(true);
        edmObservacaoPagEletronico->SetReadOnly(true);
    }
}

// ----------------------------------------------------------------- origin

void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    // Applies when the list is on screen and its dataset open, and then to titles of origin "D" or
    // "P". Other titles keep the items as they are.
    TF_Titulo_Pagar *lista = Lista();
    if (!lista || !lista->Showing() || !lista->Q_TituloPagar->Active())
        return;
    const QString o = lista->Q_TituloPagar->FieldByName("ORIGEM")->AsString();
    if (o != QLatin1String("D") && o != QLatin1String("P"))
        return;
    // Leaves position 3, "D", as the choice, so a forecast can become an expense. Positions 0, 1,
    // 2 and 4 are M, T, A and P; 5 and 6 are C and O with the academic item, or O and L without
    // it.
    for (int i : {0, 1, 2, 4, 5, 6})
        RG_Origem->SetItemEnabled(i, false);
    RG_Origem->SetItemEnabled(3, true);
}

// Opens a forecast that is being edited and is in situation "N" or "V", so that it can be turned
// into a real title. It runs as step 30 of FormShow because it has to undo locks set by steps 28
// and 29.
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    TF_Titulo_Pagar *lista = Lista();
    if (!lista || lista->Q_TituloPagar->State() != dsEdit || RG_Origem->Value() != QLatin1String("P"))
        return;
    const QString situacao = lista->Q_TituloPagar->FieldByName("SITUACAO_APROVACAO")->AsString();
    if (situacao != QLatin1String("N") && situacao != QLatin1String("V"))
        return;
    Liga({DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15, B_Especie}, true);
    // Colours the edits just opened; DBEdit15 and the others would otherwise keep the grey of an
    // earlier lock.
    CorPorEstado({DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15});
    Liga({edmObservacao, edmObservacaoPagEletronico, b_adiciona, b_modifica, b_exclui, RG_Origem}, true);
    for (int i : {0, 1, 2, 4, 5, 6})
        RG_Origem->SetItemEnabled(i, false);
    RG_Origem->SetItemEnabled(3, true);
    // When the list works on contracts, a forecast can also become an entry note title (0) or a
    // contract title (1), besides an expense (3).
    if (lista->v_CadastroContrato) {
        RG_Origem->SetItemEnabled(0, true);
        RG_Origem->SetItemEnabled(1, true);
    }
}

// Sets which origins can be chosen and leaves the rest of the form alone. A conversion title locks
// the whole group, while for other titles just the conversion item is closed. The call at the end
// narrows the choice further for loose titles.
void TF_Titulo_Pagar_Detalhe::OpcoesOrigem()
{
    const bool academico = ConfiguradoUm("UTILIZA_ACADEMICO");
    if (Origem() == QLatin1String("O"))
        RG_Origem->SetEnabled(false);
    else
        RG_Origem->SetItemEnabled(ItemOrigem(QLatin1Char('O')), false);
    if (academico)
        RG_Origem->SetItemEnabled(ItemOrigem(QLatin1Char('L')), false);
    RG_Origem->SetItemEnabled(ItemOrigem(QLatin1Char('A')), AdiantamentoFornecedorDetalhe);
    desabilita_origem_avulso();
}

// Remembers the item the group had when it received the focus, so RG_OrigemClick can go back to
// it. Entering on M (0), choosing D (3) and refusing to remove the notes puts 0 back.
void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(TObject *)
{
    oldOrigem = RG_Origem->ItemIndex();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(TObject *)
{
    const int item = RG_Origem->ItemIndex();
    const QString valor = RG_Origem->Value();
    // For an entry note title the field is written at once, so code that asks Origem() in the same
    // event already sees "M". In this chain M, T and A close the company and show the note tab;
    // the others open the company and hide the tab.
    if (valor == QLatin1String("M")) {
        TabSheet6->SetTabVisible(true);
        DBEdit20->SetEnabled(false);
        if (EmEdicao())
            MainTable->FieldByName("ORIGEM")->SetAsString(QStringLiteral("M"));
    } else if (valor == QLatin1String("P")) {
        TabSheet6->SetTabVisible(false);
        DBEdit20->SetEnabled(true);
    } else if (valor == QLatin1String("T") || valor == QLatin1String("A")) {
        TabSheet6->SetTabVisible(true);
        DBEdit20->SetEnabled(false);
    } else {
        TabSheet6->SetTabVisible(false);
        DBEdit20->SetEnabled(true);
    }
    // On a saved title RegraEmpresa replaces the company state chosen above: it is open unless
    // data replication is on. A new title keeps the state that goes with its origin.
    if (MainTable->State() == dsEdit)
        RegraEmpresa();
    CorPorEstado({DBEdit2, DBEdit20});
    AjustaEmpresaLocal();
    // Positions above 2 are the origins without entry notes. Moving among M, T and A therefore
    // keeps the linked notes and asks nothing, and neither does a title that has no notes.
    if (item > 2 && Q_NotaEntrada->Active() && !Q_NotaEntrada->IsEmpty()) {
        if (MessageDlg(QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"), mtWarning,
                       mbYesNo) == mrYes) {
            // Written at once, outside the title's cached changes: the
            // links go even when the title is not saved afterwards.
            const QVariant chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value();
            TQuery q(QStringLiteral("Q_RemoveNotas"), QStringLiteral("Data_Base"));
            q.SQL().SetText(Prg + QStringLiteral(
                " UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
            q.ParamByName("CHAVE").SetValue(chave);
            q.ExecSQL();
            q.SQL().SetText(Prg + QStringLiteral(
                " DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
            q.ParamByName("CHAVE").SetValue(chave);
            q.ExecSQL();
            // Reloading empties the grid and also makes the next choice of origin skip the
            // question, since the query no longer has rows.
            Reabre(Q_NotaEntrada, chave);
        } else {
            RG_Origem->SetItemIndex(oldOrigem);
            RG_Origem->Widget()->update();
            if (RG_Origem->CanFocus())
                RG_Origem->SetFocus();
        }
    }
}

// Shows the fields that belong to the chosen origin. It reads the radio group and writes no data,
// so FormShow can call it more than once. The contract fields appear for T, and for P when the
// list works on contracts; the document fields appear for C.
void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(TObject *)
{
    const QString valor = RG_Origem->Value();
    const bool notas = valor == QLatin1String("M") || valor == QLatin1String("T") || valor == QLatin1String("A");
    TabelaNotaEntrada(notas);
    TF_Titulo_Pagar *lista = Lista();
    TField *cambio = MainTable ? MainTable->FindField(QStringLiteral("CONTRATO_CAMBIO")) : nullptr;
    // A missing column, a NULL that reads as 0 and a stored 0 all mean that there is no exchange
    // contract. With one, the contract fields stay hidden even for origin T.
    const bool semCambio = !cambio || cambio->AsInteger() == 0;
    const bool contrato = (valor == QLatin1String("T") ||
                           (valor == QLatin1String("P") && lista && lista->v_CadastroContrato)) &&
                          semCambio;
    for (TControl *c : {static_cast<TControl *>(Label40), static_cast<TControl *>(DBEdit18),
                        static_cast<TControl *>(B_Contrato)})
        c->SetVisible(contrato);
    const bool academico = valor == QLatin1String("C");
    for (TControl *c : {static_cast<TControl *>(lblDocumento), static_cast<TControl *>(dbdtDocumento),
                        static_cast<TControl *>(b_Matricula)})
        c->SetVisible(academico);
    if (academico) {
        // The three controls get explicit places and keep their sizes. The button moves from 622 +
        // 70 + 2 = 694, where CriaControles put it, to 698.
        dbdtDocumento->SetBounds(622, 100, dbdtDocumento->Width(), dbdtDocumento->Height());
        lblDocumento->SetBounds(565, 104, lblDocumento->Width(), lblDocumento->Height());
        b_Matricula->SetBounds(698, 99, b_Matricula->Width(), b_Matricula->Height());
    }
}

// After choosing a contract title the user is taken straight to the contract number. CanFocus
// guards the case in which the edit is hidden or disabled.
void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(TObject *)
{
    TField *cambio = MainTable->FindField(QStringLiteral("CONTRATO_CAMBIO"));
    if (RG_Origem->Value() == QLatin1String("T") && (!cambio || cambio->AsInteger() == 0) && DBEdit18->CanFocus())
        DBEdit18->SetFocus();
}

// The list decides for the current row, and without a list the date is closed. FormShow calls this
// after its other rules, so it has the last word on the issue date; that is also why it sets the
// colour itself, after Cores() has run.
void TF_Titulo_Pagar_Detalhe::HabilitaDataEmissao()
{
    TF_Titulo_Pagar *lista = Lista();
    const bool habilita = lista && MainTable && lista->habilitarDataEmissao(MainTable);
    DBDateEdit1->SetEnabled(habilita);
    DBDateEdit1->SetColor(habilita ? clWindow : clBtnFace);
}

// ------------------------------------------------------------------- tabs

void TF_Titulo_Pagar_Detalhe::PageControl1Change(TObject *)
{
    TTabSheet *p = PageControl1->ActivePage();
    const QVariant chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value();
    // The payment modes are read again on each visit to their tab, and visiting the distribution
    // tab runs the generation of the cost rows. The loose title rule follows for whatever tab was
    // chosen.
    if (p == TabSheet4)
        Reabre(Q_Titulo_Modalidade, chave);
    else if (p == TabSheet2)
        GeraCustoTituloPagar();
    desabilita_origem_avulso();
    if (p == TabSheet3) {
        HistoricoPagamentoAtivo();
        TField *aberto = MainTable->FindField(QStringLiteral("VALOR_ABERTO"));
        TField *cotacao = MainTable->FindField(QStringLiteral("COTACAO_HOJE"));
        // A title with nothing left open gets a quotation of 0 while it is being edited. The
        // amount is compared as Currency, so zero is exact and no rounding margin is needed.
        if (aberto && cotacao && aberto->AsCurrency() == Currency() && EmEdicao())
            cotacao->SetAsInteger(0);
    } else if (p == tbFavorecido) {
        TField *tipo = MainTable->FindField(QStringLiteral("TIPO_PESSOA_FAVORECIDO_CCE"));
        // Anything but "J", including a missing column, is shown as a person's number with the
        // caption "CPF".
        const bool juridica = tipo && tipo->AsString() == QLatin1String("J");
        lblCNPJ->SetCaption(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    }
}

// ----------------------------------------------------------- save, new

void TF_Titulo_Pagar_Detalhe::Grava()
{
    // The AposGravar hook runs once the inherited save has returned. If the save throws, the hook
    // is not called.
    TF_DetailGrid2::Grava();
    if (AposGravar)
        AposGravar();
}

void TF_Titulo_Pagar_Detalhe::Gravar(TDataSet *DataSet)
{
    try {
        // Behind a savepoint of the wizard's open work: the title and the
        // cost rows its post regenerates are written together or not at all.
        TUnitOfWork unit(DataSet->Database());
        // Post puts the row into the cache and ApplyUpdates sends it; the cost and payment mode
        // rows follow in the same unit. CommitUpdates, which tells the cache that its changes are
        // stored, comes after the commit: clearing it earlier would lose the user's changes if a
        // later statement failed. Edit then returns the title to the editing state.
        DataSet->Post();
        DataSet->ApplyUpdates();
        CustoAposGravar();
        EnviaModalidadesComTitulo();
        unit.Commit();
        DataSet->CommitUpdates();
        ModalidadesGravadasComTitulo();
        DataSet->Edit();
    } catch (...) {
        // By now the unit has been destroyed without its Commit. The pending regeneration is
        // dropped and the row goes back to editing, so the user still has the typed data and can
        // save again. The exception is passed on, so the caller does not take the save as done.
        m_regenerarCusto = false;
        if (DataSet->State() != dsEdit && DataSet->State() != dsInsert)
            DataSet->Edit();
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick(TObject *Sender)
{
    // These two calls bring text that is still in the focused edit into the fields. Without them
    // the checks below would read the old values when the save is started from the keyboard.
    ExecutaOnExit();
    MainTable->UpdateRecord();
    // A number made of blanks counts as empty. Abort leaves the handler after the message, so
    // nothing is written and the dialog stays open with the data.
    if (MainTable->FieldByName("NUMERO_TITULO")->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"), mtError, mbOK);
        Abort();
    }
    if (MainTable->FieldByName("CODIGO_ESPECIE")->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"), mtError, mbOK);
        Abort();
    }
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    // A return is saved and the dialog closed in one step, without the inherited save. If Gravar
    // throws, Close is not reached.
    if (Lista() && Lista()->utiliza_devolucao == 1) {
        Gravar(MainTable);
        Close();
    } else {
        TF_DetailGrid2::B_GravaClick(Sender);
    }
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick(TObject *Sender)
{
    // Cost rows and apportionment are settled for the current title before the inherited handler
    // moves on; afterwards MainTable stands on the new record and they would be applied to the
    // wrong title.
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    TF_DetailGrid2::B_NovoClick(Sender);
    b_parcela->SetEnabled(true);
    if (B_Novo->Enabled() && RG_Origem->CanFocus())
        RG_Origem->SetFocus();
    // As in step 19 of FormShow, a new title may choose its company even under replication, so the
    // lock left by the former title is lifted here, colour included.
    DBEdit20->SetEnabled(true);
    DBEdit20->SetReadOnly(false);
    DBEdit20->SetColor(clWindow);
    Liga({b_Empresa, AdrockDBCalcEdit4, DBDateEdit4, edmObservacao, edmObservacaoPagEletronico}, true);
}

// ------------------------------------------------------------------ close

void TF_Titulo_Pagar_Detalhe::FormClose(TObject *, TCloseAction &Action)
{
    // Runs in stages, and two of them can keep the dialog open by setting caNone and returning.
    // Those exits skip the reset at the end on purpose, as the same title stays on screen with its
    // locks.
    TF_Titulo_Pagar *lista = Lista();
    TDataSet *T = MainTable;
    const auto pendente = [T] { return T->UpdatesPending() || RegistroAlterado(T); };
    // 1, 2
    if (lista && lista->utiliza_devolucao == 1) {
        // A return offers just yes and no, so closing cannot be cancelled here. The title is sent
        // before its payment modes, the same order Gravar uses.
        if (T->CachedUpdates() && pendente() &&
            MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mtConfirmation, mbYesNo) == mrYes) {
            if (T->State() == dsEdit || T->State() == dsInsert)
                T->Post();
            T->ApplyUpdates();
            EnviaModalidadesComTitulo();
            ModalidadesGravadasComTitulo();
        }
    } else if (T->CachedUpdates() && !NO_Update && !EmConsulta() && pendente()) {
        // Yes saves through Grava and No undoes the changes and records that in nao_gravou.
        // Cancel, or closing the question, keeps the dialog open.
        switch (MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mtConfirmation, mbYesNoCancel)) {
        case mrYes:
            Grava();
            break;
        case mrNo:
            Cancela();
            nao_gravou = true;
            break;
        default:
            Action = caNone;
            return;
        }
    }
    // 3
    if (AtivaOuDesativa)
        Verifica_Rateio();
    // After instalments were generated the list is searched again by the title's number, with its
    // filters reset first so that they cannot hide the new titles.
    if (AtivaOuDesativa && gerou_parcela == 1 && lista) {
        lista->Q_TituloPagar->Close();
        lista->Q_TituloPagar->ParamByName("Chave").SetAsFloat(0);
        lista->Combo_Empresa->SetKeyValue(0);
        lista->CheckBox1->SetChecked(true);
        lista->CheckBox2->SetChecked(false);
        lista->CheckBox3->SetChecked(false);
        lista->ComboBox1->SetItemIndex(0);
        lista->ComboBox2->SetItemIndex(0);
        lista->Word_Search->SetText(numero);
        lista->B_Pesquisa->Click();
    }
    // 4: the minimum term between issue and due date of the company.
    if (AtivaOuDesativa && !aprovacao && T->Active()) {
        // TRUNC removes the time of day, so the term counts calendar days: issued on the 10th at
        // 15:00 and due on the 15th gives 5, not 4.
        TQuery q(QStringLiteral("Q_Prazo"), QStringLiteral("Data_Base"));
        q.SQL().SetText(Prg + QStringLiteral(
            " SELECT NVL(P.DIAS_MINIMO_VENCIMENTO, 0) AS MINIMO,"
            " DATE_PART('day', TRUNC(CAST(:VENCIMENTO AS TIMESTAMP)) - TRUNC(CAST(:EMISSAO AS TIMESTAMP))) AS DIAS"
            " FROM KORVA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :EMPRESA"));
        q.ParamByName("VENCIMENTO").SetValue(T->FieldByName("DATA_VENCIMENTO")->Value());
        q.ParamByName("EMISSAO").SetValue(T->FieldByName("DATA_EMISSAO")->Value());
        q.ParamByName("EMPRESA").SetValue(T->FieldByName("CODIGO_EMPRESA_LOCAL")->Value());
        q.Open();
        int minimo = q.IsEmpty() ? 0 : q.FieldByName("MINIMO")->AsInteger();
        const int dias = q.IsEmpty() ? 0 : q.FieldByName("DIAS")->AsInteger();
        const QVariant chave = T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value();
        // While changes are pending, the smallest term among the title's cost rows replaces the
        // company's. With a company minimum of 5 and cost rows of 3 and 10 the minimum becomes 3,
        // so a term of 4 days passes. The value -1 stands for no cost row with a term of its own;
        // the 5 then remains and 4 days are refused. A result of 0 switches the check off.
        if (T->CachedUpdates() && pendente()) {
            const QVariant empenho = Valor(
                Prg + QStringLiteral(" SELECT NVL(MIN(E.DIAS_MINIMO_VENCIMENTO), -1)"
                                     " FROM KORVA_FIN.CUSTO_TITULO_PAGAR C"
                                     " JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = :EMPRESA"
                                     " JOIN KORVA_FIN.PARAMETROS_EMPENHO E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
                                     "  AND E.CODIGO_EMPENHO = C.CODIGO_EMPENHO"
                                     " WHERE C.SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                {{"EMPRESA", T->FieldByName("CODIGO_EMPRESA")->Value()}, {"CHAVE", chave}});
            if (empenho.isValid() && empenho.toInt() >= 0)
                minimo = empenho.toInt();
        }
        if (minimo > 0 && dias < minimo && !T->Modified()) {
            // A title created by a conversion is exempt: the query looks for its key among the
            // destinations, and one row is enough to let the dialog close. For other titles a term
            // equal to the minimum is accepted and a shorter one brings the user back to the date.
            Reabre(Q_Conversao, chave);
            if (Q_Conversao->IsEmpty()) {
                MessageDlg(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo), mtInformation,
                           mbOK);
                PageControl1->SetActivePage(TabSheet1);
                if (DBDateEdit2->CanFocus())
                    DBDateEdit2->SetFocus();
                Action = caNone;
                return;
            }
        }
    }
    // 5: reset for the next show.
    lbMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    for (TLabel *l : {LbNacional, LbEstrangeira1, LbEstrangeira2})
        l->SetCaption(QStringLiteral("Liquidado"));
    // Many rules of FormShow only close controls, so the next title has to start from an open
    // state; without this the locks of one title would carry over to the next. The issue date is
    // not listed because HabilitaDataEmissao sets it on each show.
    Liga({DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7, dbMultaPerc, dbMoraPerc, DBEdit12,
          DBEdit8, DBEdit9, DBEdit14, DBEdit11, DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento, B_Local, b_Empresa,
          B_Especie, b_Fornecedor, B_Contrato, b_Matricula, b_indice, b_Banco, DBDateEdit2, DBDateEdit3, DBDateEdit4,
          edmObservacao, DBComboBox1, AdrockDBCalcEdit4, RG_Origem, edmObservacaoPagEletronico},
         true);
    // Gravar leaves the title in the editing state after a save, so the edit is ended here and the
    // list gets its dataset back without an open edit.
    if (EmEdicao())
        T->Cancel();
}

// ----------------------------------------------------------------- reload

void TF_Titulo_Pagar_Detalhe::RecarregaTitulo()
{
    TDataSet *T = MainTable;
    // A local guard whose destructor runs on each way out, including the early return and an
    // exception. The cost grid is refreshed and the main fields are locked whether or not the row
    // could be read.
    struct Sempre {
        TF_Titulo_Pagar_Detalhe *f;
        ~Sempre()
        {
            // Errors are swallowed because this is a destructor: an exception leaving it, possibly
            // while another is already under way, would end the program.
            try {
                f->Q_Custo_Titulo_Pagar->Close();
                f->Q_Custo_Titulo_Pagar->Open();
            } catch (...) {
            }
            Liga({f->RG_Origem, f->DBEdit20, f->b_Empresa, f->DBEdit15, f->B_Especie, f->DBEdit1, f->DBDateEdit2,
                  f->DBDateEdit3, f->DBEdit4, f->b_indice, f->DBEdit7, f->DBEdit2, f->b_Fornecedor},
                 false);
            const QString o = f->Origem();
            f->TabelaNotaEntrada(o == QLatin1String("M") || o == QLatin1String("T") || o == QLatin1String("A"));
        }
    } sempre{this};

    TQuery q(QStringLiteral("Q_Recarrega"), QStringLiteral("Data_Base"));
    // The value updated to today is selected under two names because the copy below goes by column
    // name, and each of the two fields in the cache needs a source.
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #4043*/ T.*, E.CODIGO_ESPECIE,"
        " KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(TRUNC(LOCALTIMESTAMP) AS TIMESTAMP)) AS VALOR_LIQUIDO,"
        " KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, CAST(TRUNC(LOCALTIMESTAMP) AS TIMESTAMP)) AS VALOR_ATUALIZADO"
        " FROM KORVA_FIN.TITULO_PAGAR T"
        " LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    q.ParamByName("CHAVE").SetValue(T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    q.Open();
    // The row no longer exists, so the cached one is left untouched. The guard above still locks
    // the fields.
    if (q.IsEmpty())
        return;
    // The stored row is copied into the cached one and the cache told it
    // is current: a refresh, not a save, so no statement is sent and the
    // save rules of the record do not run.
    const TDataSetNotifyEvent antes = T->BeforePost, depois = T->AfterPost;
    T->BeforePost = nullptr;
    T->AfterPost = nullptr;
    // Puts the two handlers back even if the copy or the Post throws. It is declared after the
    // first guard and so destroyed before it: the handlers are in place again when the cost query
    // is reopened.
    struct Religa {
        TDataSet *t;
        TDataSetNotifyEvent antes, depois;
        ~Religa()
        {
            t->BeforePost = antes;
            t->AfterPost = depois;
        }
    } religa{T, antes, depois};
    if (T->State() != dsEdit && T->State() != dsInsert)
        T->Edit();
    for (int i = 0; i < q.FieldCount(); ++i) {
        // Fields are matched by name. A column the cached dataset lacks is skipped, and a cached
        // field without a counterpart in the query keeps the value it had.
        TField *origem = q.Fields(i);
        if (TField *destino = T->FindField(origem->FieldName()))
            destino->SetValue(origem->Value());
    }
    T->Post();
    T->CommitUpdates();
}

// ------------------------------------------------------------------ rights

void TF_Titulo_Pagar_Detalhe::VerificaPermissaoDistribuicao(int Acao)
{
    // 0 is adding, 1 is changing and any other value is excluding. The number affects the wording
    // of the messages alone; the rights tested below are the same for the three actions.
    const QString acao = Acao == 0 ? QStringLiteral("adicionar") : Acao == 1 ? QStringLiteral("alterar")
                                                                              : QStringLiteral("excluir");
    const QVariant permite = Valor(
        QStringLiteral("SELECT /*PRG #4050*/ PERMITE_EXCLUIR_DISTRIB_FIN FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"),
        {{"USUARIO", UsuarioBanco()}});
    // The general right has to be granted: a user without a row, a NULL and a 0 are all refused.
    if (!permite.isValid() || permite.isNull() || permite.toInt() == 0) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para ") + acao + QStringLiteral(" a Distribuição Financeira !"),
                   mtInformation, mbOK);
        Abort();
    }
    // The second right matters just for approved ("A") or endorsed ("V") titles while payment
    // approval is in use. A forecast is let through even then.
    const QString situacao = MainTable->FieldByName("SITUACAO_APROVACAO")->AsString();
    if (!ConfiguradoUm("APROVACAO_PAGAMENTO") || (situacao != QLatin1String("A") && situacao != QLatin1String("V")))
        return;
    if (Origem() == QLatin1String("P"))
        return;
    const QVariant altera = Valor(
        Prg + QStringLiteral(" SELECT ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"),
        {{"USUARIO", UsuarioBanco()}});
    // This test leans the other way from the first: a missing row or a NULL lets the user go on,
    // and an explicit 0 is what stops the action.
    if (altera.isValid() && !altera.isNull() && altera.toInt() == 0) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para ") + acao +
                       QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                   mtInformation, mbOK);
        Abort();
    }
}

// ---------------------------------------------------------- small handlers

void TF_Titulo_Pagar_Detalhe::DBGrid3DblClick(TObject *) { ClicaSeHabilitado(SpeedButton2); }

// Menu items go through the button they stand for, so a rule that disables the button also stops
// the menu entry and its shortcut key, with no second set of rules to keep in step.
void TF_Titulo_Pagar_Detalhe::MenuItem6Click(TObject *) { ClicaSeHabilitado(b_imprimir); }

void TF_Titulo_Pagar_Detalhe::Vencimentos1Click(TObject *) { ClicaSeHabilitado(SpeedButton6); }

void TF_Titulo_Pagar_Detalhe::Adiciona2Click(TObject *) { ClicaSeHabilitado(b_add_ocorrencia); }

void TF_Titulo_Pagar_Detalhe::Exclui2Click(TObject *) { ClicaSeHabilitado(b_del_ocorrencia); }

void TF_Titulo_Pagar_Detalhe::DBGrid4CellClick(TObject *, TColumn *Column)
{
    // The observation opens from its own column.
    if (!Column || Column->FieldName != QLatin1String("OBSERVACAO_MOSTRAR"))
        return;
    const QString texto = Q_HistoricoOcorrencia->FieldByName("OBSERVACAO_MOSTRAR")->AsString();
    if (texto.isEmpty())
        return;
    // The pointer frees the viewer even if ShowModal throws. It is released as soon as the viewer
    // closes, before the state of the query is touched.
    std::unique_ptr<TF_Titulo_Pagar_Ocorrencia> viewer(new TF_Titulo_Pagar_Ocorrencia(Application));
    viewer->mObservacao->SetText(texto);
    viewer->ShowModal();
    viewer.reset();
    // Edit is called just from the browse state on a query that accepts changes, so an edit
    // already under way is not started again and a read only result raises no error.
    if (Q_HistoricoOcorrencia->State() == dsBrowse && Q_HistoricoOcorrencia->CanModify())
        Q_HistoricoOcorrencia->Edit();
}
