/*
 * Builds and runs the form that shows, edits and saves one receivable title, the current row of
 * the list form's query. On show, that query becomes MainTable and numbered rules open or close
 * fields in a fixed order, later ones overriding earlier ones. While the user types, exit rules
 * check a code, write its description to the row or refuse it by raising an abort; lookups write
 * the chosen code and run the same rules. Saving checks the current account before the row is
 * sent. Members such as mora, old_banco and PesquisarConta carry results from one rule to a later
 * one.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal5.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"
#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_GerarParcelasContasReceber.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

#include <cmath>
#include <memory>

TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe = nullptr;

namespace {

// The caller owns the query, which is freed when the pointer leaves scope, so several can be open
// at once. The statement is only set here: binding the parameters and opening are left to the
// caller.
std::unique_ptr<TQuery> Consulta(const QString &sql)
{
    auto q = std::make_unique<TQuery>(QStringLiteral("Q_Detalhe"), QStringLiteral("Data_Base"));
    q->SQL().SetText(sql);
    return q;
}

QString Configuracao(const char *coluna)
{
    return LeConfiguracao(QString::fromLatin1(coluna)).toString().trimmed();
}

// An exact text match after trimming: " 1 " counts as "1" but "01" does not. With the default
// value, an empty setting counts as off.
bool Configurado(const char *coluna, const char *valor = "1")
{
    return Configuracao(coluna) == QLatin1String(valor);
}

using formularios::Controle;

// Captions are decoded as UTF-8 because they carry accents, while component names are plain
// Latin-1. An empty name is passed for captions that no member has to reach later.
TLabel *Rotulo(TForm *form, TWinControl *parent, const char *nome, const char *texto, int left, int top, int width = 110)
{
    auto *l = Controle<TLabel>(form, parent, nome, left, top, width, 16);
    l->SetCaption(QString::fromUtf8(texto));
    return l;
}

// A key of the row, as text the server converts; null when the row has none.
void Vincula(TQuery *q, const char *nome, TField *f)
{
    // A missing field and a NULL one both end as a cleared parameter, and in SQL a comparison with
    // NULL matches no row. So for a new title without a key, a COUNT over that key gives 0 instead
    // of failing.
    TParam &p = q->ParamByName(QString::fromLatin1(nome));
    if (!f || f->IsNull())
        p.Clear();
    else
        p.SetAsUntypedText(f->AsString());
}

// The exact stored text of a field of the current row (null for NULL):
// values move between rows without any conversion.
QByteArray Celula(const TDataSet *d, const TField *f)
{
    // NULL becomes a null QByteArray, and an empty text becomes a non-null one of length 0. Qt's
    // == treats these two as equal, so code that must tell them apart has to compare isNull as
    // well.
    const TDataSet::CellView c = d->ReadCell(f);
    return c.Null ? QByteArray() : QByteArray(c.Data ? c.Data : "", c.Length);
}

// The same reading as Celula, taken from the row as it was before the pending edit. Where the two
// differ, the column has a change that is not saved yet.
QByteArray CelulaBase(const TDataSet *d, const TField *f)
{
    const TDataSet::CellView c = d->ReadOldCell(f);
    return c.Null ? QByteArray() : QByteArray(c.Data ? c.Data : "", c.Length);
}

// A field holding only blanks counts as empty, and so does a missing one, which lets callers pass
// the result of FindField straight in. Zero is not empty: a code of "0" counts as filled.
bool CampoVazio(TField *f)
{
    return !f || f->IsNull() || f->AsString().trimmed().isEmpty();
}

} // namespace

// The order matters: controls must exist before a handler is hooked to them, so the Cria calls
// come before the assignments. The form events are routed to this class's own methods, which
// decide when the base version runs.
TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
    SetCaption(QStringLiteral("Detalhes do Título a Receber"));
    SetBounds(0, 0, 980, 640);
    // Added before Arrange, so the toolbar lays it out together with its own buttons.
    b_parcela = BotaoFerramenta(this, ToolBar1, "b_parcela", "G&erar Parcelas", "Gerar parcelas", 67);
    ToolBar1->Arrange();
    CriaControles();
    CriaAreaBoleto();
    CriaAreaAprovacao();
    CriaAreaBaixas();
    CriaAreaInstrucoes();

    b_parcela->OnClick = [this](TObject *s) { b_parcelaClick(s); };
    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
}

// The helper forms are released through FormDestroy, which also resets their global pointers so
// that other code does not reach a form that is gone.
TF_Titulo_Receber_Novo_Detalhe::~TF_Titulo_Receber_Novo_Detalhe()
{
    FormDestroy(this);
}

// Fills the pointer members with live controls bound to the list's data source. The coded edits
// and the dates come from two tables, so adding a field there means adding a row and a member to
// receive the control.
void TF_Titulo_Receber_Novo_Detalhe::CriaControles()
{
    PageControl1 = Controle<TPageControl>(this, this, "PageControl1", 0, 40, 980, 600);
    TS_Documento = new TTabSheet(this, PageControl1);
    TS_Documento->SetName(QStringLiteral("TS_Documento"));
    TS_Documento->SetCaption(QStringLiteral("Documento"));
    TS_Negociacao = new TTabSheet(this, PageControl1);
    TS_Negociacao->SetName(QStringLiteral("TS_Negociacao"));
    TS_Negociacao->SetCaption(QStringLiteral("Negociação"));
    TS_Observacoes = new TTabSheet(this, PageControl1);
    TS_Observacoes->SetName(QStringLiteral("TS_Observacoes"));
    TS_Observacoes->SetCaption(QStringLiteral("Observações"));
    TS_LucrosPerdas = new TTabSheet(this, PageControl1);
    TS_LucrosPerdas->SetName(QStringLiteral("TS_LucrosPerdas"));
    TS_LucrosPerdas->SetCaption(QStringLiteral("Lucros e Perdas"));

    // Edits as data: control, column, caption, lookup button, place.
    struct Campo {
        // Address of the member to fill, so one loop can create the control and leave it reachable
        // under its own name.
        TDBEdit **Edit;
        const char *Nome;
        const char *Coluna;
        const char *Rotulo;
        // Null for a field without a lookup; the loop then creates no button for it.
        TSpeedButton **Botao;
        const char *NomeBotao;
        int Left, Top, Width;
    };
    const Campo campos[] = {
        {&DBEdit11, "DBEdit11", "CODIGO_EMPRESA_LOCAL", "Empresa Local", &b_Local, "b_Local", 8, 24, 70},
        {&DBEdit30, "DBEdit30", "CODIGO_EMPRESA", "Empresa", &b_empresa, "b_empresa", 250, 24, 70},
        {&DBEdit12, "DBEdit12", "CODIGO_ESPECIE", "Espécie", &B_Especie, "B_Especie", 490, 24, 70},
        {&DBEdit1, "DBEdit1", "NUMERO_TITULO", "Número Título", nullptr, nullptr, 730, 24, 120},
        {&DBEdit2, "DBEdit2", "CODIGO_CLIENTE", "Cliente", &b_cliente, "b_cliente", 8, 70, 90},
        {&edtCedente, "edtCedente", "CODIGO_CEDENTE", "Cedente", &btnCedente, "btnCedente", 490, 70, 90},
        {&DBEdit14, "DBEdit14", "CODIGO_CLIENTE_EMITENTE", "Emitente", &b_emitente, "b_emitente", 730, 70, 90},
        {&DBEdit16, "DBEdit16", "CODIGO_REPRESENTANTE", "Representante", &b_representante, "b_representante", 8, 116, 90},
        {&DBEdit3, "DBEdit3", "CODIGO_EMPENHO", nullptr, &b_empenho, "b_empenho", 250, 116, 90},
        {&DBEdit15, "DBEdit15", "CODIGO_OBJETO_CUSTO", nullptr, &b_objeto_custo, "b_objeto_custo", 490, 116, 90},
        {&DBEdit8, "DBEdit8", "ID_ESPECIE_COBRANCA", "Espécie Cobrança", &b_Especie_Cobranca, "b_Especie_Cobranca", 8, 162, 70},
        {&DBEdit27, "DBEdit27", "CODIGO_BANCO", "Banco", &b_banco, "b_banco", 250, 162, 50},
        {&DBEdit17, "DBEdit17", "NUMERO_CONTA", "Conta Corrente", &b_conta_corrente, "b_conta_corrente", 490, 162, 110},
        {&DBEdit13, "DBEdit13", "CODIGO_INDICE", "Índice", &b_indice, "b_indice", 730, 162, 60},
        {&DBEdit4, "DBEdit4", "VALOR", "Valor", nullptr, nullptr, 8, 254, 110},
        {&DBEdit5, "DBEdit5", "MULTA", "Multa", nullptr, nullptr, 130, 254, 80},
        {&DBEdit6, "DBEdit6", "MORA_DIARIA", "Mora Diária", nullptr, nullptr, 220, 254, 80},
        {&DBEdit7, "DBEdit7", "DESCONTO", "Desconto", nullptr, nullptr, 310, 254, 80},
        {&DBEdit9, "DBEdit9", "DESPESAS", "Despesas", nullptr, nullptr, 560, 254, 80},
        {&DBEdit_NumeroTituloBanco, "DBEdit_NumeroTituloBanco", "NUMERO_TITULO_BANCO", "Nosso Número", nullptr, nullptr, 8, 300, 150},
        {&DBEdit_NotaSaida, "DBEdit_NotaSaida", "NOTA_SAIDA", "Nota", nullptr, nullptr, 170, 300, 80},
        {&DBEdit_EspecieNota, "DBEdit_EspecieNota", "ESPECIE_NOTA", "Espécie Nota", nullptr, nullptr, 260, 300, 60},
        {&DBEdit_SerieNota, "DBEdit_SerieNota", "SERIE_NOTA", "Série", nullptr, nullptr, 350, 300, 50},
    };
    auto *documento = TS_Documento;
    auto *titulo = DataSourceTitulo();
    // The caption goes 18 pixels above the edit and the button 2 pixels to its right. For
    // DBEdit11, at left 8, top 24 and width 70, the label is at top 6 and the button at left 80,
    // so neighbours in a row must leave room for both.
    for (const Campo &c : campos) {
        // Label4 and Label5 are the captions of the empenho and the issue date.
        if (c.Rotulo)
            Rotulo(this, documento, "", c.Rotulo, c.Left, c.Top - 18);
        *c.Edit = Controle<TDBEdit>(this, documento, c.Nome, c.Left, c.Top, c.Width, 22);
        (*c.Edit)->SetDataSource(titulo);
        (*c.Edit)->SetDataField(QString::fromLatin1(c.Coluna));
        if (c.Botao) {
            *c.Botao = Controle<TSpeedButton>(this, documento, c.NomeBotao, c.Left + c.Width + 2, c.Top, 22, 22);
            (*c.Botao)->SetCaption(QStringLiteral("..."));
        }
    }
    Label17 = Rotulo(this, documento, "Label17", "Conta Corrente", 490, 144);
    // The cost object shows only once a company asks for it.
    lbObjetoCusto = Rotulo(this, documento, "lbObjetoCusto", "Objeto Custo", 490, 98);
    DBText_ObjetoCusto = Controle<TDBText>(this, documento, "DBText_ObjetoCusto", 606, 120, 120, 16);
    DBText_ObjetoCusto->SetDataSource(titulo);
    DBText_ObjetoCusto->SetDataField(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
    // Hidden at the start; DBEdit30Exit shows the four together when the parameters of the title's
    // company require a cost object.
    for (TControl *c : {static_cast<TControl *>(DBEdit15), static_cast<TControl *>(lbObjetoCusto),
                        static_cast<TControl *>(b_objeto_custo), static_cast<TControl *>(DBText_ObjetoCusto)})
        c->SetVisible(false);
    DBEdit_NumeroTituloBanco->SetEnabled(false);
    for (TDBEdit *e : {DBEdit_NotaSaida, DBEdit_EspecieNota, DBEdit_SerieNota})
        e->SetReadOnly(true);

    struct Data {
        TDBDateEdit **Edit;
        const char *Nome;
        const char *Coluna;
        const char *Rotulo;
        int Left, Top;
    };
    const Data datas[] = {
        {&AdrockDBDateTimeEdit1, "AdrockDBDateTimeEdit1", "DATA_EMISSAO", nullptr, 8, 208},
        {&AdrockDBDateTimeEdit2, "AdrockDBDateTimeEdit2", "DATA_VENCIMENTO_ORIGINAL", "Vencimento Original", 250, 208},
        {&AdrockDBDateTimeEdit3, "AdrockDBDateTimeEdit3", "DATA_VENCIMENTO", "Vencimento", 490, 208},
        {&DBDateEdit4, "DBDateEdit4", "DATA_DESCONTO", "Data Desconto", 400, 254},
    };
    // The issue date has no caption in the table because its label is the member Label5, whose
    // text FormShow may change to Movimento.
    for (const Data &d : datas) {
        if (d.Rotulo)
            Rotulo(this, documento, "", d.Rotulo, d.Left, d.Top - 18);
        *d.Edit = Controle<TDBDateEdit>(this, documento, d.Nome, d.Left, d.Top, 110, 22);
        (*d.Edit)->SetDataSource(titulo);
        (*d.Edit)->SetDataField(QString::fromLatin1(d.Coluna));
    }
    AdrockDBDateTimeEdit2->OnExit = [this](TObject *s) { AdrockDBDateTimeEdit2Exit(s); };

    Label4 = Rotulo(this, documento, "Label4", "Empenho", 250, 98);
    Label5 = Rotulo(this, documento, "Label5", "Emissão", 8, 190);
    Label32 = Rotulo(this, documento, "Label32", "", 110, 52, 200);
    Label45 = Rotulo(this, documento, "Label45", "Cotação do Dia", 730, 190);
    DBText28 = Controle<TDBText>(this, documento, "DBText28", 830, 190, 100, 16);
    DBText28->SetDataSource(titulo);
    DBText28->SetDataField(QStringLiteral("COTACAO_DIA"));
    DBText_NomeConta = Controle<TDBText>(this, documento, "DBText_NomeConta", 630, 166, 200, 16);
    DBText_NomeConta->SetDataSource(titulo);
    DBText_NomeConta->SetDataField(QStringLiteral("NOME_CONTA_CORRENTE"));
    DBTextMoeda1 = Controle<TDBText>(this, documento, "DBTextMoeda1", 120, 258, 10, 16);
    DBTextMoeda2 = Controle<TDBText>(this, documento, "DBTextMoeda2", 650, 258, 10, 16);
    for (TDBText *t : {DBTextMoeda1, DBTextMoeda2}) {
        t->SetDataSource(titulo);
        t->SetDataField(QStringLiteral("CIFRA_MOEDA_NACIONAL"));
    }

    AdrockDBRadioGroup1 = Controle<TDBRadioGroup>(this, documento, "AdrockDBRadioGroup1", 8, 340, 300, 190);
    AdrockDBRadioGroup1->SetCaption(QStringLiteral("Origem"));
    AdrockDBRadioGroup1->SetDataSource(titulo);
    AdrockDBRadioGroup1->SetDataField(QStringLiteral("ORIGEM"));
    DBMemo1 = Controle<TDBMemo>(this, documento, "DBMemo1", 320, 340, 420, 190);
    DBMemo1->SetDataSource(titulo);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));

    Panel8 = Controle<TPanel>(this, documento, "Panel8", 750, 300, 220, 70);
    DBEdit_BancoCorrespondente = Controle<TDBEdit>(this, Panel8, "DBEdit_BancoCorrespondente", 4, 4, 60, 22);
    DBEdit_BancoCorrespondente->SetDataSource(titulo);
    DBEdit_BancoCorrespondente->SetDataField(QStringLiteral("BANCO_CORRESPONDENTE"));
    DBEdit_ContaCorrespondente = Controle<TDBEdit>(this, Panel8, "DBEdit_ContaCorrespondente", 4, 34, 120, 22);
    DBEdit_ContaCorrespondente->SetDataSource(titulo);
    DBEdit_ContaCorrespondente->SetDataField(QStringLiteral("NUMERO_CONTA_CORRES"));
    for (TDBEdit *e : {DBEdit_BancoCorrespondente, DBEdit_ContaCorrespondente})
        e->SetReadOnly(true);
    Pnl_ComissaoConversao = Controle<TPanel>(this, documento, "Pnl_ComissaoConversao", 750, 380, 220, 60);

    LbNacional = Rotulo(this, TS_Negociacao, "LbNacional", "Liquidado", 8, 8);
    LbEstrangeira1 = Rotulo(this, TS_Negociacao, "LbEstrangeira1", "Liquidado", 130, 8);
    LbEstrangeira2 = Rotulo(this, TS_Negociacao, "LbEstrangeira2", "Liquidado", 250, 8);
    lbMoedaNacional = Rotulo(this, TS_Negociacao, "lbMoedaNacional", "Moeda Nacional", 370, 8);
    lbMoedaEstrangeira = Rotulo(this, TS_Negociacao, "lbMoedaEstrangeira", "", 490, 8);
    lbMoedaEstrangeira->SetVisible(false);
    // Created closed. FormShow opens it when the profit-and-loss tab is visible, so installations
    // without that tab do not pay for the query.
    Q_IndiceLucroPerda = std::make_unique<TQuery>(QStringLiteral("Q_IndiceLucroPerda"), QStringLiteral("Data_Base"));
    Q_IndiceLucroPerda->SQL().SetText(QStringLiteral(
        "SELECT /*PRG #4050*/ CODIGO_INDICE, DESCRICAO FROM KORVA_FIN.INDICE ORDER BY DESCRICAO"));
    DS_IndiceLucroPerda = std::make_unique<TDataSource>(QStringLiteral("DS_IndiceLucroPerda"));
    DS_IndiceLucroPerda->SetDataSet(Q_IndiceLucroPerda.get());
    Rotulo(this, TS_LucrosPerdas, "", "Índice", 8, 8);
    DBLookupComboBox3 = Controle<TDBLookupComboBox>(this, TS_LucrosPerdas, "DBLookupComboBox3", 8, 26, 200, 22);
    DBLookupComboBox3->SetDataSource(titulo);
    DBLookupComboBox3->SetDataField(QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"));
    DBLookupComboBox3->SetListSource(DS_IndiceLucroPerda.get());
    DBLookupComboBox3->SetKeyField(QStringLiteral("CODIGO_INDICE"));
    DBLookupComboBox3->SetListField(QStringLiteral("DESCRICAO"));
    Rotulo(this, TS_LucrosPerdas, "", "Valor", 220, 8);
    DBText_ValorLucroPerda = Controle<TDBText>(this, TS_LucrosPerdas, "DBText_ValorLucroPerda", 220, 30, 120, 16);
    DBText_ValorLucroPerda->SetDataSource(titulo);
    DBText_ValorLucroPerda->SetDataField(QStringLiteral("VALOR_LUCRO_PERDA"));
    // These two queries live as long as the form because other methods read them after the rule
    // that opened them. b_objeto_custoClick, for example, depends on the row that
    // verifica_conta_contabil left in Q_ContaContabil.
    Q_Parametro = std::make_unique<TQuery>(QStringLiteral("Q_Parametro"), QStringLiteral("Data_Base"));
    Q_ContaContabil = std::make_unique<TQuery>(QStringLiteral("Q_ContaContabil"), QStringLiteral("Data_Base"));
    // Has to come after the creation of the edits and buttons, since it dereferences them.
    LigaRegrasCampos();
    FirstTabField = DBEdit11;
}

// Gives null when the owner is not the list form, and the controls then have no data source.
// Unlike Lista, it does not fall back to the global form, so the binding works only when the list
// owns this form.
TDataSource *TF_Titulo_Receber_Novo_Detalhe::DataSourceTitulo() const
{
    auto *lista = dynamic_cast<TF_Titulo_Receber_Novo *>(Owner());
    return lista ? lista->DS_Titulo_Receber : nullptr;
}

// Precondition for the callers, which use the result directly: either the list owns this form or
// the global list form exists.
TF_Titulo_Receber_Novo *TF_Titulo_Receber_Novo_Detalhe::Lista() const
{
    auto *lista = dynamic_cast<TF_Titulo_Receber_Novo *>(Owner());
    return lista ? lista : F_Titulo_Receber_Novo;
}

// True while the goods-return wizard is handling its title. Saving, leaving and closing then take
// a shorter path that bypasses the base class.
bool TF_Titulo_Receber_Novo_Detalhe::EmDevolucao() const
{
    return F_DevolucaoMercadoriaAssistente && F_DevolucaoMercadoriaAssistente->titulo_devolucao;
}

// A drill-down shows the title disabled and in consultation: no rule of the
// opening may give an editor or a button back.
void TF_Titulo_Receber_Novo_Detalhe::Editavel(TControl *c, bool sim)
{
    // There are two independent results: the read-only flag also considers consultation, while the
    // colour follows the rule alone. With sim true in consultation, the edit is white and still
    // read-only. A control that is neither a TDBEdit nor a date edit gets just the colour.
    const bool editavel = sim && !EmConsulta();
    if (auto *e = dynamic_cast<TDBEdit *>(c))
        e->SetReadOnly(!editavel);
    else if (auto *d = dynamic_cast<TDBDateEditBase *>(c))
        d->SetReadOnly(!editavel);
    c->SetColor(sim ? clWindow : clBtnFace);
}

void TF_Titulo_Receber_Novo_Detalhe::Ligado(TControl *c, bool sim)
{
    // Enabled and read-only are separate states. A field made writable with Editavel stays dead if
    // another rule disabled it, so a rule that must reopen it for certain calls both, as step 17
    // of FormShow does.
    c->SetEnabled(sim && !EmConsulta());
}

void TF_Titulo_Receber_Novo_Detalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // The observation lines are written inside the title's own save.
    OnCommit = [this](bool Exclusao) {
        // Deletions skip this, because the lines belong to a title that is being removed.
        if (!Exclusao)
            GravaObservacoes();
    };
    // The wizard may already exist, for instance when a return opened this title. One is created
    // only if it is missing, and m_assistenteProprio records that, so FormDestroy frees the wizard
    // made here and leaves one owned elsewhere alone.
    if (!F_DevolucaoMercadoriaAssistente) {
        CreateForm<TF_DevolucaoMercadoriaAssistente>(this, F_DevolucaoMercadoriaAssistente);
        F_DevolucaoMercadoriaAssistente->SetVisible(false);
        m_assistenteProprio = true;
    }
    CreateForm<TF_GerarParcelasContasReceber>(this, F_GerarParcelasContasReceber);
    // The two lists run in parallel: item i is stored as value i. Other rules test positions 0, 1
    // and 2 (D, P and F), so a new origin must be appended after these. With UTILIZA_ACADEMICO on,
    // Mensalidades takes position 5 and Conversão moves to 6; otherwise Conversão is at 5.
    QStringList itens{QStringLiteral("Diversos"), QStringLiteral("Previsões"), QStringLiteral("Faturamento"),
                      QStringLiteral("Contrato"), QStringLiteral("Adiantamento")};
    QStringList valores{QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("F"), QStringLiteral("T"),
                        QStringLiteral("A")};
    if (Configurado("UTILIZA_ACADEMICO")) {
        itens << QStringLiteral("Mensalidades");
        valores << QStringLiteral("M");
    }
    itens << QStringLiteral("Conversão");
    valores << QStringLiteral("O");
    AdrockDBRadioGroup1->SetItems(itens);
    AdrockDBRadioGroup1->Values = valores;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    vErroHomologacao = false;
}

// Each pointer is set to null right after its form is freed, so a second call finds nothing to do.
void TF_Titulo_Receber_Novo_Detalhe::FormDestroy(TObject *)
{
    if (F_GerarParcelasContasReceber) {
        TComponent::Free(F_GerarParcelasContasReceber);
        F_GerarParcelasContasReceber = nullptr;
    }
    if (m_assistenteProprio && F_DevolucaoMercadoriaAssistente) {
        TComponent::Free(F_DevolucaoMercadoriaAssistente);
        F_DevolucaoMercadoriaAssistente = nullptr;
        m_assistenteProprio = false;
    }
}

// Tells whether the title has a collection instruction that changes the given field. The rules
// here ask for "T", which closes the discount, and "L", which closes the local company. COUNT
// returns a row even when nothing matches, so no empty check is needed. A new title, whose key is
// null, counts 0 and is left unrestricted.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiInstrucaoCampo(const QString &Campo)
{
    auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ COUNT(*) QTDE\n"
                                     "FROM KORVA_FIN.INSTRUCAO_TITULO IT\n"
                                     "JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = "
                                     "IT.CODIGO_INSTRUCAO_COBRANCA\n"
                                     "WHERE IT.SEQUENCIAL_TITULO_RECEBER = :sequencial\n"
                                     "AND IC.CAMPO_MODIFICACAO = :campo"));
    Vincula(q.get(), "sequencial", MainTable->FindField("CHAVE"));
    q->ParamByName("campo").SetAsString(Campo.toUpper());
    q->Open();
    return q->FieldByName("QTDE")->AsInteger() > 0;
}

// The discount and its date open and close together. This sets the enabled state, which
// BloqueiaDataDesconto reads to know whether a discount can be typed, so that method has to run
// after this one.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDesconto(bool Habilita)
{
    for (TControl *c : {static_cast<TControl *>(DBEdit7), static_cast<TControl *>(DBDateEdit4)}) {
        Ligado(c, Habilita);
        c->SetColor(Habilita ? clWindow : clMenu);
    }
}

// The edit and its button must be switched together: a live button would let the user change the
// company through the lookup although the edit is closed.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaEmpresaLocal(bool Habilita)
{
    Ligado(DBEdit11, Habilita);
    Ligado(b_Local, Habilita);
}

// Keeps a discount date from standing without a discount. With DESCONTO null or 0 and the edit
// enabled, a date left on the row is cleared and its edit locked; with 5.00 the date is left
// alone. This method does not unlock the date again: DBEdit7Enter does that.
void TF_Titulo_Receber_Novo_Detalhe::BloqueiaDataDesconto()
{
    TField *desconto = MainTable->FieldByName("DESCONTO");
    const bool zero = desconto->IsNull() || desconto->AsCurrency() == Currency();
    // The edit-state test keeps the clearing away from a row that is merely on view, where a field
    // cannot be written.
    if (DBEdit7->Enabled() && zero && detalhe::EmEdicao(MainTable) && !MainTable->FieldByName("DATA_DESCONTO")->IsNull())
        MainTable->FieldByName("DATA_DESCONTO")->Clear();
    if (!(DBEdit7->Enabled() && !zero)) {
        DBDateEdit4->SetReadOnly(true);
        DBDateEdit4->SetColor(clMenu);
    }
}

// Asks the database again after a save, so that instructions recorded meanwhile close the discount
// or the local company without the form being reopened.
void TF_Titulo_Receber_Novo_Detalhe::AplicaRegrasInstrucao()
{
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    HabilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
}

// With replication on, the company of a stored title is closed. The Aberto profile and B_NovoClick
// open it without asking this rule.
void TF_Titulo_Receber_Novo_Detalhe::AplicaReplicacao()
{
    const bool editavel = !Configurado("UTILIZA_REPLICACAO_DADOS");
    Editavel(DBEdit30, editavel);
    Ligado(b_empresa, editavel);
}

// Turns the kind of title into a set of open and closed fields. Fields outside a profile's lists
// keep the state an earlier rule gave them: Restrito, for instance, does not touch the bank, the
// fine, the discount or the expenses. When a field is added to one profile, check what the others
// leave behind for it.
void TF_Titulo_Receber_Novo_Detalhe::AplicaPerfil(TPerfilTitulo Perfil)
{
    PerfilAplicado = Perfil;
    const QList<TControl *> datas{AdrockDBDateTimeEdit1, AdrockDBDateTimeEdit2, AdrockDBDateTimeEdit3};
    auto edita = [this](std::initializer_list<TControl *> cs, bool sim) {
        for (TControl *c : cs)
            Editavel(c, sim);
    };
    auto liga = [this](std::initializer_list<TControl *> cs, bool sim) {
        for (TControl *c : cs)
            Ligado(c, sim);
    };
    switch (Perfil) {
    case TPerfilTitulo::Aberto:
        edita({DBEdit8, DBEdit27, DBEdit5, DBEdit6, DBEdit7, DBEdit9, DBEdit30, DBEdit12, DBEdit1, DBEdit16, DBEdit2,
               DBEdit3, DBEdit15, DBEdit4, DBEdit13},
              true);
        // Editavel only clears the read-only flag. The Faturado profile and step 21 of FormShow
        // also disable this edit, so it has to be enabled here as well.
        Ligado(DBEdit13, true);
        liga({b_banco, b_Especie_Cobranca, b_empresa, B_Especie, b_representante, b_cliente, b_empenho, b_indice,
              b_objeto_custo},
             true);
        for (TControl *d : datas)
            Editavel(d, true);
        // Returns before AplicaReplicacao, so in this profile the company can be typed even when
        // replication is on.
        return;
    // The parties, the number, the value, the dates and the index are closed, while the bank stays
    // open.
    case TPerfilTitulo::Faturado: {
        edita({DBEdit1, DBEdit16, DBEdit2, DBEdit3, DBEdit15, DBEdit4}, false);
        for (TControl *d : datas)
            Editavel(d, false);
        Ligado(DBEdit13, false);
        Editavel(DBEdit27, true);
        liga({b_representante, b_cliente, b_empenho, b_indice, b_objeto_custo}, false);
        // Without a default collection species for the company, the daily interest and the species
        // are closed too. With one, both edits are left in whatever state they had.
        if (m_especieCobrancaEmpresa == 0) {
            edita({DBEdit6, DBEdit8}, false);
            // All three conditions are needed: origin F, an integration date and a
            // NUMERO_RECNO_DATAFLEX. Such a title gets back the customer, the representative, the
            // species and the interest, which reverses part of the lists above, so this block must
            // stay after them.
            const bool integrado = MainTable->FieldByName("ORIGEM")->AsString() == QLatin1String("F") &&
                                   !CampoVazio(MainTable->FindField("DATA_INTEGRACAO")) &&
                                   !CampoVazio(MainTable->FindField("NUMERO_RECNO_DATAFLEX"));
            if (integrado) {
                edita({DBEdit2, DBEdit16, DBEdit8, DBEdit6}, true);
                liga({b_cliente, b_representante, b_Especie_Cobranca}, true);
            }
        }
        break;
    }
    // The two profiles open the same fields and differ in one point: the customer can be typed in
    // Autorizado and is closed in Previsao.
    case TPerfilTitulo::Previsao:
    case TPerfilTitulo::Autorizado:
        edita({DBEdit12, DBEdit1, DBEdit16, DBEdit3, DBEdit15, DBEdit13, DBEdit4, DBEdit6, DBEdit8}, true);
        for (TControl *d : datas)
            Editavel(d, true);
        liga({B_Especie, b_Especie_Cobranca, b_representante, b_empenho, b_indice, b_objeto_custo}, true);
        Editavel(DBEdit2, Perfil == TPerfilTitulo::Autorizado);
        Ligado(b_cliente, Perfil == TPerfilTitulo::Autorizado);
        break;
    case TPerfilTitulo::Restrito:
        edita({DBEdit1, DBEdit16, DBEdit2, DBEdit3, DBEdit15, DBEdit13, DBEdit4, DBEdit6, DBEdit8}, false);
        for (TControl *d : datas)
            Editavel(d, false);
        liga({b_Especie_Cobranca, b_representante, b_cliente, b_empenho, b_indice, b_objeto_custo}, false);
        break;
    }
    AplicaReplicacao();
}

// Maps a yes or no onto two opposite profiles. Closing goes through Faturado, so the replication
// rule is applied to the company as well.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaEdicaoTitulo(bool Habilita)
{
    AplicaPerfil(Habilita ? TPerfilTitulo::Aberto : TPerfilTitulo::Faturado);
}

// Takes the first edit that can receive focus and is not read-only, so it gives the right answer
// only after the opening rules have run. If none qualifies, the focus stays where it is.
void TF_Titulo_Receber_Novo_Detalhe::FocaPrimeiroCampo()
{
    for (TDBEdit *e : {DBEdit11, DBEdit30, DBEdit12, DBEdit1, DBEdit2, DBEdit14, DBEdit16, DBEdit3, DBEdit15, DBEdit8,
                       DBEdit27, DBEdit17, DBEdit_BancoCorrespondente, DBEdit_ContaCorrespondente, DBEdit_NotaSaida,
                       DBEdit_EspecieNota, DBEdit_SerieNota, DBEdit13, DBEdit4, DBEdit5, DBEdit6}) {
        if (e->CanFocus() && !e->ReadOnly()) {
            e->SetFocus();
            return;
        }
    }
}

// The steps depend on their order: the profile of step 14 sets the general state, the steps after
// it reopen or close single fields, and the focus comes last. The form can be shown again for
// another title, so members that hold state are reset here too. The exit rules called along the
// way may raise an abort.
void TF_Titulo_Receber_Novo_Detalhe::FormShow(TObject *Sender)
{
    TF_Titulo_Receber_Novo *lista = Lista();
    // Has to be the first thing set, because the rules below reach the row through MainTable.
    MainTable = lista->Q_Titulo_Receber;
    // 1-2
    PesquisarConta = false;
    // mora and multa keep the charges of the chosen collection species until DBEdit4Exit applies
    // them. Zero means that no species dictates a charge, so the figures typed by the user stand.
    mora = Currency();
    multa = Currency();
    plano_contas_unificado = Configuracao("PLANO_CONTAS_UNIFICADO").toInt();
    nUtilizaEmpresaLocal = Configuracao("UTILIZA_EMPRESA_LOCAL").toInt();
    Label4->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // 3
    {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ CODIGO_ESPECIE_COBRANCA, JUROS_MORA\n"
                                         "FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa"));
        Vincula(q.get(), "empresa", MainTable->FindField("CODIGO_EMPRESA"));
        q->Open();
        // A company without a parameter row is treated like one with species 0. Besides changing a
        // caption, this value decides in AplicaPerfil whether a billed title keeps its interest
        // and species open.
        m_especieCobrancaEmpresa = q->IsEmpty() ? 0 : q->FieldByName("CODIGO_ESPECIE_COBRANCA")->AsInteger();
        if (m_especieCobrancaEmpresa == 0)
            Label5->SetCaption(QStringLiteral("Movimento"));
    }
    // 5 (the unified chart's cost object of a stored title)
    if (MainTable->State() != dsInsert && plano_contas_unificado == 1)
        verifica_conta_contabil(MainTable->FieldByName("CODIGO_EMPENHO")->AsFloat());
    // 4
    FirstTabField = DBEdit11;
    // When the boleto is printed through this form, the base opening and the focus step at the end
    // are skipped; the rules in between still run.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        TF_DetailGrid2::FormShow(Sender);
    // 5-6
    const bool inserindo = MainTable->State() == dsInsert;
    // ValidaContaCorrente fills this key when it moves a title to a correspondent's account.
    // Without the key the panel would have nothing to show.
    Panel8->SetVisible(!MainTable->FieldByName("SEQ_CONTA_CORRESPONDENTE")->IsNull());
    // 3 (origin document), 7 and 9
    AbreBaixasTitulo();
    AbreInstrucoesObservacoes();
    // 8
    TS_Observacoes->SetTabVisible(Configuracao("CODIGO_COOPERATIVA").toDouble() > 0);
    // 10
    {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ CGC, razao_social FROM KORVA_FIN.Cliente\n"
                                         "WHERE Codigo_Cliente = :cliente"));
        Vincula(q.get(), "cliente", MainTable->FindField("CODIGO_CLIENTE"));
        q->Open();
        // A title without a customer finds no row, and the label is then emptied so it does not
        // keep the number of the title shown before.
        Label32->SetCaption(q->IsEmpty() ? QString() : q->FieldByName("CGC")->AsString());
    }
    // 11-12
    PageControl1->SetActivePage(TS_Documento);
    if (!MainTable->FieldByName("CODIGO_EMPENHO")->IsNull())
        DBEdit3Exit(DBEdit3);
    // Enter comes before exit so that OldCodBanco equals the current bank. The exit rule then sees
    // no change: it refreshes the bank's name without replacing the title's account by the bank's
    // default one.
    DBEdit27Enter(DBEdit27);
    DBEdit27Exit(DBEdit27);
    DBEdit30Exit(DBEdit30);
    TS_LucrosPerdas->SetTabVisible(Configurado("CONTROLA_LUCRO_PERDA"));
    if (TS_LucrosPerdas->TabVisible()) {
        // Closed first so that the index list is read afresh at each opening.
        Q_IndiceLucroPerda->Close();
        Q_IndiceLucroPerda->Open();
    }
    // 13
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    BloqueiaDataDesconto();
    // 14
    const QString origem = MainTable->FieldByName("ORIGEM")->AsString();
    // A title being inserted ignores its origin and a stored one goes by it: F and M count as
    // billed, P as a forecast. For the remaining origins the user's ALTERAR_TITULO decides, and a
    // user without a FUNCIONARIO row gets the restricted profile.
    if (inserindo) {
        AplicaPerfil(TPerfilTitulo::Aberto);
    } else if (origem == QLatin1String("F") || origem == QLatin1String("M")) {
        AplicaPerfil(TPerfilTitulo::Faturado);
    } else if (origem == QLatin1String("P")) {
        AplicaPerfil(TPerfilTitulo::Previsao);
    } else {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ ALTERAR_TITULO FROM KORVA_RH.FUNCIONARIO\n"
                                         "WHERE USERNAME = :usuario"));
        q->ParamByName("usuario").SetAsString(UsuarioBanco());
        q->Open();
        const bool autorizado = !q->IsEmpty() && q->FieldByName("ALTERAR_TITULO")->AsString() == QLatin1String("1");
        AplicaPerfil(autorizado ? TPerfilTitulo::Autorizado : TPerfilTitulo::Restrito);
    }
    // 15
    if (origem == QLatin1String("D") && !MainTable->FieldByName("ID_ESPECIE_COBRANCA")->IsNull()) {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ tipo, codigo_banco, percentual_mora_diaria, multa\n"
                                         "FROM KORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :id"));
        Vincula(q.get(), "id", MainTable->FindField("ID_ESPECIE_COBRANCA"));
        q->Open();
        const bool cobranca = !q->IsEmpty() && q->FieldByName("tipo")->AsString() == QLatin1String("CO") &&
                              MainTable->FieldByName("BANCO_CORRESPONDENTE")->IsNull();
        // A species of type CO dictates the bank, as DBEdit8Exit does when the species is typed,
        // so the bank is closed here too. Once the title has a correspondent bank, it is left
        // open.
        Ligado(DBEdit27, !cobranca);
        Ligado(b_banco, !cobranca);
        DBEdit27->SetColor(cobranca ? clBtnFace : clWindow);
    }
    // 16
    gerou_parcela = 0;
    // Both flags tell FormClose that the list has to be searched again. gerou_parcela also lets
    // the due date be copied on a title that is already stored.
    gerou_abatimento_integral = 0;
    // 17
    if (Configuracao("CALCULO_FATURAMENTO") == QLatin1String("METODO_C")) {
        // Has to follow the profile, which closes the number on billed titles. Either condition
        // reopens it: a NUMERO_RECNO_DATAFLEX with whatever origin, or an integration date
        // together with origin F.
        const bool recno = !CampoVazio(MainTable->FindField("NUMERO_RECNO_DATAFLEX"));
        const bool integrado = !CampoVazio(MainTable->FindField("DATA_INTEGRACAO")) && origem == QLatin1String("F");
        if (recno || integrado) {
            Editavel(DBEdit1, true);
            Ligado(DBEdit1, true);
        }
    }
    // 18
    if (AdrockDBRadioGroup1->ItemIndex() == 0) {
        // Applies to the first origin, D. For the others the issuer keeps its state until an
        // origin is picked in the radio group.
        const bool emitente = Configuracao("UTILIZA_EMITENTE_TITULO").toInt() != 0;
        Ligado(DBEdit14, emitente);
        Ligado(b_emitente, emitente);
    }
    // 19
    const bool conta = Configurado("CONTA_CORRENTE_TITULO_RECEBER");
    for (TControl *c : {static_cast<TControl *>(DBEdit17), static_cast<TControl *>(b_conta_corrente),
                        static_cast<TControl *>(DBText_NomeConta), static_cast<TControl *>(Label17)})
        c->SetVisible(conta);
    // 20
    const QString moedaNacional = Configuracao("MOEDA_NACIONAL");
    const QString indice = MainTable->FieldByName("CODIGO_INDICE")->AsString();
    // An empty index does not count as foreign, so no quotation is shown for it.
    const bool estrangeira = !MainTable->FieldByName("CODIGO_INDICE")->IsNull() && indice != moedaNacional;
    Label45->SetVisible(estrangeira);
    DBText28->SetVisible(estrangeira);
    // 21: a title with receipts keeps its index.
    if (b_indice->Enabled()) {
        // Tested only when the button is already enabled, so that a title without receipts does
        // not reopen an index that the profile has closed.
        Ligado(DBEdit13, Q_Baixa->IsEmpty());
        Ligado(b_indice, Q_Baixa->IsEmpty());
    }
    // 22
    MontaLegendasMoeda();
    // 23
    DBEdit30Exit(DBEdit30);
    // A row in ADIANTAMENTO_RESARCIMENTO ties the title to its customer, so the customer is locked
    // whatever the profile said. The count is skipped on insert, when no row can refer to the
    // title yet.
    if (!inserindo) {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ COUNT(*) QTDE FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO\n"
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial"));
        Vincula(q.get(), "sequencial", MainTable->FindField("CHAVE"));
        q->Open();
        if (q->FieldByName("QTDE")->AsInteger() > 0) {
            DBEdit2->SetReadOnly(true);
            Ligado(b_cliente, false);
        }
    }
    // 24
    old_banco = MainTable->FieldByName("CODIGO_BANCO")->AsFloat();
    // Starting point for ValidaContaCorrente, which checks an account against its bank only if the
    // bank or the account differs from these two values.
    old_conta = MainTable->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    // 25
    for (int i = 0; i < AdrockDBRadioGroup1->Items().size(); ++i)
        AdrockDBRadioGroup1->SetItemEnabled(i, !EmConsulta() && inserindo && origem != QLatin1String("F") && i <= 1);
    // 26
    HabilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
    // 28
    DBTextMoeda1->SetVisible(indice != moedaNacional);
    DBTextMoeda2->SetVisible(indice != moedaNacional);
    // 29
    const QString romaneio = MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->AsString();
    // Empty and "0" both mean none. With one present, the origin, the customer and both companies
    // are fixed. This overrides the profile and steps 25 and 26, which is why it comes after them.
    if (!romaneio.isEmpty() && romaneio != QLatin1String("0")) {
        for (int i = 0; i < AdrockDBRadioGroup1->Items().size(); ++i)
            AdrockDBRadioGroup1->SetItemEnabled(i, false);
        DBEdit2->SetColor(clBtnFace);
        for (TControl *c : {static_cast<TControl *>(DBEdit2), static_cast<TControl *>(b_cliente),
                            static_cast<TControl *>(DBEdit11), static_cast<TControl *>(b_Local),
                            static_cast<TControl *>(DBEdit30), static_cast<TControl *>(b_empresa)})
            Ligado(c, false);
    }
    // 30
    const bool emissao = lista->habilitarDataEmissao(MainTable);
    // Replaces what the profile decided for the issue date with the list form's own rule. Step 31
    // may still close it again.
    Editavel(AdrockDBDateTimeEdit1, emissao);
    ConfiguraBotaoAprovacao();
    // 31
    const QString situacao = MainTable->FieldByName("SITUACAO_APROVACAO")->AsString();
    // A manual title of origin D is closed as if it were billed, unless its approval state is "P".
    // Coming this late, it wins over the permission granted in step 14 and over the issue date set
    // in step 30.
    if (MainTable->FieldByName("MANUAL")->AsString() == QLatin1String("1") && origem == QLatin1String("D") &&
        situacao != QLatin1String("P"))
        HabilitaEdicaoTitulo(false);
    // 32
    Pnl_ComissaoConversao->SetAlign(alNone);
    Pnl_ComissaoConversao->SetHeight(0);
    // 27: last, once every rule above has settled what can be typed
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        FocaPrimeiroCampo();
}

// A check that refuses raises an abort, which leaves this method at once: nothing is posted and
// the form stays open for correction. After a successful save the instruction rules are applied
// again, guarded because the dataset may be closed or empty by then.
void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick(TObject *Sender)
{
    // The account and the accounting account are checked before the row is
    // posted, with the focused edit's rule run first.
    if (!EmConsulta()) {
        ExecutaOnExit();
        ValidaContaCorrente();
        // May fill or clear the cost object on the row, so it has to come before the row is sent.
        if (Configuracao("PLANO_CONTAS_UNIFICADO").toInt() == 1)
            verifica_conta_contabil(MainTable->FieldByName("CODIGO_EMPENHO")->AsFloat());
    }
    if (EmDevolucao()) {
        // The wizard owns the transaction: the title's changes are sent in
        // it and it commits or rolls back with the rest of the return.
        ExecutaOnExit();
        detalhe::VerificaGravacao(MainTable, NO_Insert, NO_Update, EmConsulta());
        // ApplyUpdates sends the row, the observation lines follow, and CommitUpdates just clears
        // the marks of pending changes; it does not commit the database transaction. If the lines
        // fail, the exception skips it and the title's changes are still pending.
        MainTable->ApplyUpdates();
        GravaObservacoes();
        MainTable->CommitUpdates();
        Close();
    } else {
        TF_DetailGrid2::B_GravaClick(Sender);
    }
    if (MainTable && MainTable->Active() && !MainTable->IsEmpty())
        AplicaRegrasInstrucao();
}

// After the base has started the new row, what belonged to the previous title is dropped. If mora
// and multa were not zeroed, the previous species' charges would be calculated into the new title
// as soon as its value is left. The company is opened even where replication had closed it.
void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick(TObject *Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    Label32->SetCaption(QString());
    b_parcela->SetEnabled(true);
    mora = Currency();
    multa = Currency();
    Editavel(DBEdit30, true);
    Ligado(DBEdit30, true);
    Ligado(b_empresa, true);
    Lista()->id_adiantamento_fornecedor = 0;
}

// During a return the base exit is bypassed, just as FormClose bypasses the base close in the same
// case.
void TF_Titulo_Receber_Novo_Detalhe::B_SairClick(TObject *Sender)
{
    if (EmDevolucao())
        Close();
    else
        TF_DetailGrid2::B_SairClick(Sender);
}

// Installments start from a stored title, so a pending edit is saved first and the row is read
// again afterwards. An empty value stops the process before anything is saved.
void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick(TObject *)
{
    if (DBEdit4->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Valor deve ser digitado !"), mtError, mbOK);
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        return;
    }
    if (detalhe::EmEdicao(MainTable))
        Grava();
    TF_GerarParcelasContasReceber *parcelas = F_GerarParcelasContasReceber;
    parcelas->ModoSimples();
    parcelas->Label3->SetCaption(DateToStr(MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL")->AsDateTime()));
    parcelas->Label7->SetCaption(
        FormatCurr(QStringLiteral("##,###,##0.00"), MainTable->FieldByName("VALOR")->AsCurrency()));
    parcelas->ShowModal();
    // Zero means the dialog left no new key, and the list then reopens on the current title. That
    // key is read before AbreNaChave because reopening the query replaces the current row.
    double chave = parcelas->v_new_sequencial;
    if (chave == 0)
        chave = MainTable->FieldByName("CHAVE")->AsFloat();
    TQuery *Q = Lista()->Q_Titulo_Receber;
    Lista()->AbreNaChave(chave);
    if (!Q->IsEmpty())
        Q->Edit();
    PageControl1->SetActivePage(TS_Documento);
    if (AdrockDBDateTimeEdit2->CanFocus())
        AdrockDBDateTimeEdit2->SetFocus();
    // Lets AdrockDBDateTimeEdit2Exit copy the due date although the row is no longer an insert,
    // and makes FormClose reset the list's filters.
    gerou_parcela = 1;
}

void TF_Titulo_Receber_Novo_Detalhe::AdrockDBDateTimeEdit2Exit(TObject *)
{
    // The original due date drives the due date only while the title is new or has just had
    // installments generated. On other stored titles, a due date that was changed on its own must
    // not be overwritten.
    if (!MainTable || (MainTable->State() != dsInsert && !gerou_parcela) || !detalhe::EmEdicao(MainTable))
        return;
    // Copied as the stored cell text, so NULL stays NULL and no date format is involved.
    MainTable->WriteCell(MainTable->FieldByName("DATA_VENCIMENTO"),
                         Celula(MainTable, MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL")));
    // The due date has just been filled, so its edit is closed and the focus skips over it to the
    // index.
    AdrockDBDateTimeEdit3->SetEnabled(false);
    if (DBEdit13->CanFocus())
        DBEdit13->SetFocus();
}

// Outside a return the base decides first. caNone means the close was refused, so the list has to
// stay as it is and the code below is skipped.
void TF_Titulo_Receber_Novo_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    if (!EmDevolucao()) {
        TF_DetailGrid2::FormClose(Sender, Action);
        if (Action == caNone)
            return;
    }
    TF_Titulo_Receber_Novo *lista = Lista();
    if (gerou_abatimento_integral)
        lista->B_Pesquisa->Click();
    if (gerou_parcela) {
        // The search is repeated with the key at 0 and the filters reset, so the titles are not
        // looked up under the filter used before the installments were made. ComboBox1Change is
        // called explicitly so that whatever depends on the combo follows its new index.
        lista->Q_Titulo_Receber->Close();
        lista->Q_Titulo_Receber->ParamByName("CHAVE").SetAsFloat(0);
        lista->DBLookupComboBox1->SetKeyValue(0);
        lista->CheckBox1->SetChecked(true);
        lista->CheckBox2->SetChecked(false);
        lista->CheckBox3->SetChecked(false);
        lista->ComboBox1->SetItemIndex(0);
        lista->ComboBox1Change(lista->ComboBox1);
        lista->ComboBox2->SetItemIndex(0);
        lista->Word_Search->SetText(QString());
        lista->B_Pesquisa->Click();
    }
    // Back to the captions given when the controls were created, so texts set for this title do
    // not show on the next one.
    LbNacional->SetCaption(QStringLiteral("Liquidado"));
    LbEstrangeira1->SetCaption(QStringLiteral("Liquidado"));
    LbEstrangeira2->SetCaption(QStringLiteral("Liquidado"));
    lbMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    lista->id_adiantamento_fornecedor = 0;
}

// The flag has no effect: the refresh is the same either way.
void TF_Titulo_Receber_Novo_Detalhe::RecarregaTituloReceber(bool)
{
    AtualizaTituloReceber();
}

// The stored title is copied into the list row only where the user has not
// typed anything: an unsaved edit survives a refresh. No title row is
// written: the refreshed values become the row's base by a harmless write
// to the session's scratch list, inside the caller's transaction.
void TF_Titulo_Receber_Novo_Detalhe::AtualizaTituloReceber()
{
    // Example: VALOR was loaded as 100, the user typed 120 and the database now holds 110. The
    // typed 120 is set aside, 110 is written and accepted as the base, then 120 is written back.
    // The row shows 120 and still counts as a pending change, now measured from 110.
    TQuery *Q = Lista()->Q_Titulo_Receber;
    TUpdateSQL *upd = Q->UpdateObject();
    const QStringList modifica = upd ? upd->ModifySQL().Lines() : QStringList();
    // Puts the update statement back however the method ends, by return or by exception. If the
    // scratch insert stayed in ModifySQL, later saves of a title would run it in place of the real
    // update.
    struct Restaura {
        TUpdateSQL *upd;
        QStringList linhas;
        ~Restaura()
        {
            if (upd)
                upd->ModifySQL().SetLines(linhas);
        }
    } restaura{upd, modifica};

    // Columns go to the list row by name, so an alias here must equal the list's field name; a
    // column the list does not have is skipped. The left joins keep the title's row when it has no
    // bank, account or species.
    auto q = Consulta(QStringLiteral(
        "SELECT /*PRG #4050*/ T.*, B.NOME NOME_BANCO, CC.NUMERO_CONTA, CC.NOME NOME_CONTA_CORRENTE,\n"
        "BC.NOME NOME_BANCO_CORRESPONDENTE, CCC.NUMERO_CONTA NUMERO_CONTA_CORRES, CCC.NOME NOME_CONTA_CORRES,\n"
        "ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
        "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:sequencial) VALOR_ATUALIZADO\n"
        "FROM KORVA_FIN.TITULO_RECEBER T\n"
        "LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO\n"
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE\n"
        "LEFT JOIN KORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE\n"
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE CCC ON CCC.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE\n"
        "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
        "WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial"));
    Vincula(q.get(), "sequencial", Q->FindField("CHAVE"));
    q->Open();
    if (!q->IsEmpty()) {
        // The number must be the same one the insert further down uses.
        LimpaClausulaIn(43);
        if (!detalhe::EmEdicao(Q))
            Q->Edit();
        // What the user typed and has not saved, column by column.
        QList<QPair<TField *, QByteArray>> digitados;
        for (int i = 0; i < Q->FieldCount(); ++i) {
            TField *f = Q->Fields(i);
            // A calculated field is derived from the others, so it is neither saved aside nor
            // written.
            if (f->Calculated())
                continue;
            const QByteArray atual = Celula(Q, f);
            const QByteArray base = CelulaBase(Q, f);
            // The second test catches a change between NULL and empty text, which the first
            // comparison misses.
            if (atual != base || atual.isNull() != base.isNull())
                digitados << qMakePair(f, atual);
        }
        for (int i = 0; i < q->FieldCount(); ++i) {
            TField *origem = q->Fields(i);
            TField *destino = Q->FindField(origem->FieldName());
            if (!destino || destino->Calculated() || destino->ReadOnly)
                continue;
            Q->WriteCell(destino, Celula(q.get(), origem));
        }
        if (upd)
            upd->ModifySQL().SetText(QStringLiteral("INSERT INTO korva.clausula_in(chave, numero) VALUES (43,1)"));
        // ApplyUpdates runs the replaced statement, which does not touch the title, and
        // CommitUpdates then makes the refreshed values the row's base. Without an update object
        // the row is simply posted.
        if (upd)
            Q->ApplyUpdates();
        else
            Q->Post();
        Q->CommitUpdates();
        // The row has to be in edit again for the typed values to be written back, and so that the
        // user can go on typing.
        Q->Edit();
        for (const auto &d : digitados)
            Q->WriteCell(d.first, d.second);
        return;
    }
    // No stored title was found under this key, as with one not saved yet. Nothing is refreshed
    // and the row is only put into edit.
    if (!detalhe::EmEdicao(Q))
        Q->Edit();
}

// ------------------------------------------------------------------------
// Field lookups, exit rules and the current-account validation.

namespace encargos {

namespace {
// The percentage as the decimal text of its hundredth part: exact, since a
// percentage carries at most four decimals.
QString Centesimo(Currency Percentual)
{
    // Raw counts ten-thousandths, so splitting at 1,000,000 divides the percentage by 100. For 2.5
    // the raw value is 25000: the whole part is 0 and the remainder, padded to six digits, is
    // 025000, which gives "0.025000". The sign is taken off first because in C++ the remainder of
    // a negative number is negative too.
    const std::int64_t raw = Percentual.Raw();
    const std::int64_t a = raw < 0 ? -raw : raw;
    return QStringLiteral("%1%2.%3")
        .arg(raw < 0 ? QStringLiteral("-") : QString())
        .arg(a / 1000000)
        .arg(a % 1000000, 6, 10, QLatin1Char('0'));
}

// A setting written in lower case or with blanks around it still matches.
bool MetodoC(const QString &Metodo)
{
    return Metodo.trimmed().toUpper() == QLatin1String("METODO_C");
}

// The factor travels as text, so no binary fraction slips into the product. 1000.00 at 0.033 per
// cent is multiplied by "0.000330" and gives 0.3300.
Currency Porcentagem(Currency Valor, Currency Percentual)
{
    // MULTA and MORA_DIARIA keep four decimals.
    return MultiplyCurrency(Valor, Centesimo(Percentual), 4, RoundingMode::HalfAwayFromZero);
}
} // namespace

// With METODO_C the configured figure is already the daily amount; otherwise it is a percentage of
// the value. For 1000.00 and a figure of 0.033, METODO_C gives 0.033 a day and other methods give
// 0.33. A setting that could not be read arrives empty and takes the percentage path.
Currency MoraDiaria(Currency Valor, Currency Percentual, const QString &CalculoMora)
{
    return MetodoC(CalculoMora) ? Percentual : Porcentagem(Valor, Percentual);
}

// METODO_C selects the percentage here, whereas in MoraDiaria it selects the fixed amount. For
// 200.00 and a figure of 2, METODO_C gives 4.00 and other methods give 2.00. Inside the function,
// the parameter Multa hides the function's own name.
Currency Multa(Currency Valor, Currency Multa, const QString &CalculoMulta)
{
    return MetodoC(CalculoMulta) ? Porcentagem(Valor, Multa) : Multa;
}

} // namespace encargos

namespace {

const QString PRG = QStringLiteral("/*PRG #4050*/");

// An account of the company or of one of its branches.
QString DaEmpresaOuFilial(const char *alias, const char *parametro)
{
    // The outer parentheses are needed because callers join this text to other conditions with
    // AND; without them the OR would let rows through that fail those conditions. The parameter
    // appears twice in the text under one name, so callers set it once.
    return QStringLiteral("(%1.CODIGO_EMPRESA = :%2 OR %1.CODIGO_EMPRESA IN "
                          "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :%2))")
        .arg(QString::fromLatin1(alias), QString::fromLatin1(parametro));
}

// A configuration text, empty when it cannot be read at all.
QString ConfiguracaoLegivel(const char *coluna)
{
    // A read that fails gives empty text, which the charge rules take as a method other than
    // METODO_C. Leaving the value field then still calculates the charges instead of stopping on
    // an error.
    try {
        return Configuracao(coluna).toUpper();
    } catch (const Exception &) {
        return QString();
    }
}

// Poe takes a null variant as a request to clear the field, so pairing the two copies NULL as
// NULL. Other values travel as text and the target field converts them.
QVariant ValorDe(TField *f)
{
    return !f || f->IsNull() ? QVariant() : QVariant(f->AsString());
}

} // namespace

// Guards the writes in exit rules, since FormShow also calls some of them on a row that may be
// only on view.
bool TF_Titulo_Receber_Novo_Detalhe::EmEdicaoTitulo() const
{
    return MainTable && detalhe::EmEdicao(MainTable);
}

TField *TF_Titulo_Receber_Novo_Detalhe::Campo(const char *Coluna) const
{
    return MainTable->FieldByName(QString::fromLatin1(Coluna));
}

// Writes only a value that differs: a description read again must not turn
// an untouched title into a change to save.
void TF_Titulo_Receber_Novo_Detalhe::Poe(const char *Coluna, const QVariant &Valor)
{
    TField *f = Campo(Coluna);
    // Null and empty text are the same request here, to clear the field, and it is carried out
    // only if the field still holds something.
    if (Valor.isNull() || (Valor.typeId() == QMetaType::QString && Valor.toString().isEmpty())) {
        if (!f->IsNull())
            f->Clear();
        return;
    }
    if (!f->IsNull() && f->Value() == Valor)
        return;
    // A second comparison, by text: a numeric field may not compare equal to a text variant
    // although both mean the same. A bank 12 offered as "12" is recognised here as unchanged.
    if (!f->IsNull() && Valor.typeId() == QMetaType::QString && f->AsString() == Valor.toString())
        return;
    if (Valor.typeId() == QMetaType::QString)
        f->SetAsString(Valor.toString());
    else
        f->SetValue(Valor);
}

// An empty code gives null without a query, and Poe then clears the description instead of leaving
// the one that belonged to the previous code.
QVariant TF_Titulo_Receber_Novo_Detalhe::Descricao(const char *Tabela, const char *CampoDescricao,
                                                   const char *CampoChave, TField *Chave)
{
    if (CampoVazio(Chave))
        return QVariant();
    return BuscaValor(QString::fromLatin1(Tabela), QString::fromLatin1(CampoDescricao), QString::fromLatin1(CampoChave),
                      QString(), Chave->AsString());
}

// Does not return: Abort raises an EAbort once the message is closed. Callers rely on this and put
// no return after a refusal.
void TF_Titulo_Receber_Novo_Detalhe::Recusa(TWinControl *Foco, const QString &Mensagem, TMsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    // An exit rule leaves the focus to the form, which keeps it in the edit
    // that refused.
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    Abort();
}

// The rules hang on OnExit so that Escreve can run the same rule for a value picked in a lookup as
// for one typed by hand.
void TF_Titulo_Receber_Novo_Detalhe::LigaRegrasCampos()
{
    DBEdit11->OnExit = [this](TObject *s) { DBEdit11Exit(s); };
    DBEdit30->OnExit = [this](TObject *s) { DBEdit30Exit(s); };
    DBEdit12->OnExit = [this](TObject *s) { DBEdit12Exit(s); };
    DBEdit2->OnExit = [this](TObject *s) { DBEdit2Exit(s); };
    edtCedente->OnExit = [this](TObject *s) { edtCedenteExit(s); };
    DBEdit14->OnExit = [this](TObject *s) { DBEdit14Exit(s); };
    DBEdit16->OnExit = [this](TObject *s) { DBEdit16Exit(s); };
    DBEdit3->OnExit = [this](TObject *s) { DBEdit3Exit(s); };
    DBEdit15->OnExit = [this](TObject *s) { DBEdit15Exit(s); };
    DBEdit8->OnExit = [this](TObject *s) { DBEdit8Exit(s); };
    DBEdit27->OnEnter = [this](TObject *s) { DBEdit27Enter(s); };
    DBEdit27->OnExit = [this](TObject *s) { DBEdit27Exit(s); };
    // Change and exit work as a pair: the first marks that the number was altered, and the second
    // searches for the account only when that mark is set.
    DBEdit17->OnChange = [this](TObject *s) { DBEdit17Change(s); };
    DBEdit17->OnExit = [this](TObject *s) { DBEdit17Exit(s); };
    DBEdit13->OnExit = [this](TObject *s) { DBEdit13Exit(s); };
    DBEdit4->OnExit = [this](TObject *s) { DBEdit4Exit(s); };
    DBEdit7->OnEnter = [this](TObject *s) { DBEdit7Enter(s); };
    DBEdit7->OnExit = [this](TObject *s) { DBEdit7Exit(s); };

    b_cliente->OnClick = [this](TObject *s) { b_clienteClick(s); };
    b_emitente->OnClick = [this](TObject *s) { b_emitenteClick(s); };
    b_representante->OnClick = [this](TObject *s) { b_representanteClick(s); };
    b_empenho->OnClick = [this](TObject *s) { b_empenhoClick(s); };
    b_empresa->OnClick = [this](TObject *s) { b_empresaClick(s); };
    b_Local->OnClick = [this](TObject *s) { b_LocalClick(s); };
    B_Especie->OnClick = [this](TObject *s) { B_EspecieClick(s); };
    b_indice->OnClick = [this](TObject *s) { b_indiceClick(s); };
    b_Especie_Cobranca->OnClick = [this](TObject *s) { b_Especie_CobrancaClick(s); };
    b_banco->OnClick = [this](TObject *s) { b_bancoClick(s); };
    b_objeto_custo->OnClick = [this](TObject *s) { b_objeto_custoClick(s); };
    b_conta_corrente->OnClick = [this](TObject *s) { b_conta_correnteClick(s); };
    btnCedente->OnClick = [this](TObject *s) { btnCedenteClick(s); };
    AdrockDBRadioGroup1->OnClick = [this](TObject *s) { AdrockDBRadioGroup1Change(s); };
    DBLookupComboBox3->OnClick = [this](TObject *s) { DBLookupComboBox3Click(s); };

    // F3 in a coded edit clicks its lookup button, when that is enabled.
    const std::pair<TDBEdit *, TSpeedButton *> f3[] = {
        {DBEdit11, b_Local}, {DBEdit30, b_empresa}, {DBEdit12, B_Especie}, {DBEdit2, b_cliente},
        {edtCedente, btnCedente}, {DBEdit14, b_emitente}, {DBEdit16, b_representante}, {DBEdit3, b_empenho},
        {DBEdit15, b_objeto_custo}, {DBEdit8, b_Especie_Cobranca}, {DBEdit27, b_banco}, {DBEdit17, b_conta_corrente},
        {DBEdit_NotaSaida, b_conta_corrente}, {DBEdit_EspecieNota, b_conta_corrente},
        {DBEdit_SerieNota, b_conta_corrente}, {DBEdit13, b_indice},
    };
    // The button pointer is copied into the lambda because the table is local and the handler
    // outlives it. The button's state is read when the key is pressed, so F3 follows the rules
    // that enable or close the lookup.
    for (const auto &[edit, botao] : f3) {
        edit->OnKeyDown = [botao = botao](TObject *, TKey &Key, TShiftState) {
            if (Key == VK_F3 && botao->Enabled())
                botao->Click();
        };
    }
}

// ---- lookups

QVariant TF_Titulo_Receber_Novo_Detalhe::Pesquisa(TDBEdit *Edit, const QString &Coluna, const QStringList &SQL,
                                                  int Resultado, bool WordSearch,
                                                  const std::function<void(TQuery *)> &Vincula)
{
    if (Edit && Edit->CanFocus())
        Edit->SetFocus();
    TF_PesquisaGlobal *p = F_PesquisaGlobal;
    // The dialog is a shared global form, so the statement, the result column and the search mode
    // are set on each call; otherwise settings from a previous lookup would remain.
    p->Query->Close();
    p->Query->SQL().SetLines(SQL);
    p->ResultField = Resultado;
    p->WordSearch = WordSearch;
    // This Vincula is the callback parameter, which hides the helper of the same name. The
    // parameters come from the statement, so the call has to stay after SetLines and before Open.
    if (Vincula)
        Vincula(p->Query.get());
    const QVariant valor = p->Open();
    // A null answer leaves the row as it was. With an empty Coluna the value is only returned, and
    // the caller writes it in its own way.
    if (!valor.isNull() && !Coluna.isEmpty())
        Escreve(Edit, Coluna, valor);
    return valor;
}

// A chosen value goes to its column and the edit's exit rule runs.
void TF_Titulo_Receber_Novo_Detalhe::Escreve(TDBEdit *Edit, const QString &Coluna, const QVariant &Valor)
{
    // A lookup can be used before the row has been put into edit, and the field write below needs
    // that state.
    if (!detalhe::EmEdicao(MainTable))
        MainTable->Edit();
    MainTable->FieldByName(Coluna)->SetValue(Valor);
    // Writing the field from code does not leave the edit, so its rule is run by hand to fill the
    // description and make the checks. A refusal comes after the value has reached the row, and
    // the abort passes on to the caller.
    if (Edit && Edit->OnExit)
        Edit->OnExit(Edit);
}

namespace {
// The customers that have an entity, searched by name: the customer, issuer
// and cedente lookups.
QStringList PesquisaClientes(const QString &Tag, bool ComCgc)
{
    // CGC is added as a third column, so the code stays second, which is the result column the
    // callers ask for. The tag must bring its own trailing blank because the column name follows
    // it directly.
    return {QStringLiteral("SELECT %1C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\"%2")
                .arg(Tag, ComCgc ? QStringLiteral(", C.CGC") : QString()),
            QStringLiteral("FROM KORVA_FIN.CLIENTE C"),
            QStringLiteral("JOIN KORVA_VEN.V_ENTIDADE V ON V.ID_ENTIDADE = C.ID_ENTIDADE"),
            QStringLiteral("WHERE UPPER(C.RAZAO_SOCIAL) LIKE :WordSearch")};
}
} // namespace

void TF_Titulo_Receber_Novo_Detalhe::b_clienteClick(TObject *)
{
    Pesquisa(DBEdit2, QStringLiteral("CODIGO_CLIENTE"), PesquisaClientes(PRG + u' ', true), 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_emitenteClick(TObject *)
{
    Pesquisa(DBEdit14, QStringLiteral("CODIGO_CLIENTE_EMITENTE"), PesquisaClientes(PRG + u' ', false), 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::btnCedenteClick(TObject *)
{
    // The tag goes with the statement only while the title has no agent.
    const QString tag = DBEdit16->Text().trimmed().isEmpty() ? PRG + u' ' : QString();
    Pesquisa(edtCedente, QStringLiteral("CODIGO_CEDENTE"), PesquisaClientes(tag, true), 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_representanteClick(TObject *)
{
    QStringList sql{QStringLiteral("SELECT %1 R.RAZAO_SOCIAL \"Razão Social\", R.CODIGO_REPRESENTANTE \"Código\"").arg(PRG),
                    QStringLiteral("FROM KORVA_FIN.REPRESENTANTE R"),
                    QStringLiteral("JOIN KORVA_VEN.V_ENTIDADE V ON V.ID_ENTIDADE = R.ID_ENTIDADE"),
                    QStringLiteral("WHERE UPPER(R.RAZAO_SOCIAL) LIKE :WordSearch")};
    // With the filter on, only representatives linked to the title's customer are offered. If the
    // title has no customer yet, the parameter is null and the list comes out empty.
    const bool filtra = Configurado("FILTRA_AGENTE_TITULO_RECEBER");
    if (filtra)
        sql << QStringLiteral("AND R.CODIGO_REPRESENTANTE IN (SELECT CR.CODIGO_REPRESENTANTE")
            << QStringLiteral("  FROM KORVA_FIN.CLIENTE_REPRESENTANTE CR WHERE CR.CODIGO_CLIENTE = :cliente)");
    Pesquisa(DBEdit16, QStringLiteral("CODIGO_REPRESENTANTE"), sql, 2, true, [&](TQuery *q) {
        if (filtra)
            Vincula(q, "cliente", MainTable->FindField("CODIGO_CLIENTE"));
    });
}

void TF_Titulo_Receber_Novo_Detalhe::b_empenhoClick(TObject *)
{
    QStringList sql{QStringLiteral("SELECT %1 E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\"").arg(PRG),
                    QStringLiteral("FROM KORVA_GER.EMPENHO E"),
                    QStringLiteral("JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO"),
                    QStringLiteral("WHERE G.TIPO IN ('R', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
                    QStringLiteral("AND UPPER(E.DESCRICAO) LIKE :WordSearch")};
    const bool unificado = Configuracao("PLANO_CONTAS_UNIFICADO").toInt() == 1;
    // Offers accounts without children in the title's company or through its branches, in line
    // with DBEdit3Exit, which refuses an account that has children. The clause has to be added
    // before the ORDER BY that ends the statement.
    if (unificado)
        sql << QStringLiteral("AND E.CODIGO_EMPENHO IN (SELECT CC.CONTA FROM KORVA_FIS.CONTA_CONTABIL CC")
            << QStringLiteral("  WHERE %1").arg(DaEmpresaOuFilial("CC", "codigo_empresa"))
            << QStringLiteral("  AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)");
    sql << QStringLiteral("ORDER BY \"Código\"");
    Pesquisa(DBEdit3, QStringLiteral("CODIGO_EMPENHO"), sql, 2, true, [&](TQuery *q) {
        if (unificado)
            Vincula(q, "codigo_empresa", MainTable->FindField("CODIGO_EMPRESA"));
    });
}

namespace {
// Used by both company lookups. The permission condition is the one ConfereEmpresa applies to a
// typed code, so typing and choosing give access to the same companies.
QStringList PesquisaEmpresa()
{
    return {QStringLiteral("SELECT %1 EMPRESA.RAZAO_SOCIAL \"Empresa\", EMPRESA.CODIGO_EMPRESA \"Código\"").arg(PRG),
            QStringLiteral("FROM KORVA_FIS.EMPRESA EMPRESA"),
            QStringLiteral("WHERE UPPER(EMPRESA.RAZAO_SOCIAL) LIKE :WordSearch"),
            QStringLiteral("AND KORVA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1")};
}
} // namespace

void TF_Titulo_Receber_Novo_Detalhe::b_empresaClick(TObject *)
{
    Pesquisa(DBEdit30, QStringLiteral("CODIGO_EMPRESA"), PesquisaEmpresa(), 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_LocalClick(TObject *)
{
    Pesquisa(DBEdit11, QStringLiteral("CODIGO_EMPRESA_LOCAL"), PesquisaEmpresa(), 2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::B_EspecieClick(TObject *)
{
    Pesquisa(DBEdit12, QStringLiteral("CODIGO_ESPECIE"),
             {QStringLiteral("SELECT %1 DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\"").arg(PRG),
              QStringLiteral("FROM KORVA_FIN.ESPECIE_TITULO ORDER BY DESCRICAO")},
             2, false);
}

void TF_Titulo_Receber_Novo_Detalhe::b_indiceClick(TObject *)
{
    // The index edit takes the focus only when it can.
    Pesquisa(DBEdit13, QStringLiteral("CODIGO_INDICE"),
             {QStringLiteral("SELECT %1 DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\"").arg(PRG),
              QStringLiteral("FROM KORVA_FIN.INDICE")},
             2, false);
}

void TF_Titulo_Receber_Novo_Detalhe::b_Especie_CobrancaClick(TObject *)
{
    // The empty column name makes Pesquisa return the value unwritten, so that it can be turned
    // into a number before it goes to the field. The result column is 1 because the code comes
    // first in this select, unlike in the bank lookup.
    const QVariant valor =
        Pesquisa(DBEdit8, QString(),
                 {QStringLiteral("SELECT %1 ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\"").arg(PRG),
                  QStringLiteral("FROM KORVA_FIN.ESPECIE_COBRANCA"),
                  QStringLiteral("WHERE UPPER(DESCRICAO) LIKE :WordSearch")},
                 1, true);
    if (!valor.isNull())
        Escreve(DBEdit8, QStringLiteral("ID_ESPECIE_COBRANCA"), QVariant(valor.toDouble()));
}

void TF_Titulo_Receber_Novo_Detalhe::b_bancoClick(TObject *)
{
    Pesquisa(DBEdit27, QStringLiteral("CODIGO_BANCO"),
             {QStringLiteral("SELECT %1 NOME \"Nome\", CODIGO_BANCO \"Código\"").arg(PRG),
              QStringLiteral("FROM KORVA_FIN.BANCO"), QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch")},
             2, true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_objeto_custoClick(TObject *)
{
    const bool unificado = Configuracao("PLANO_CONTAS_UNIFICADO").toInt() == 1;
    // Refreshes Q_ContaContabil for the account now on the title; the filter below reads its count
    // and its key.
    if (unificado)
        verifica_conta_contabil(MainTable->FieldByName("CODIGO_EMPENHO")->AsFloat());
    if (DBEdit15->CanFocus())
        DBEdit15->SetFocus();
    QStringList sql{QStringLiteral("SELECT %1 O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"").arg(PRG),
                    QStringLiteral("FROM KORVA_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1")};
    // The list is narrowed only when the account has two or more linked cost objects. With none or
    // one it offers all active objects.
    const bool daConta = unificado && Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty() &&
                         Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO")->AsInteger() > 1;
    if (daConta)
        sql << QStringLiteral("AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO")
            << QStringLiteral("  FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_CONTA_CONTABIL = :conta)");
    // The dialog wraps the statement; a parameter set beforehand keeps its
    // value through the wrapping.
    TF_PesquisaGlobal5 *p = F_PesquisaGlobal5;
    p->Query->Close();
    p->Query->SQL().SetLines(sql);
    if (daConta)
        Vincula(p->Query.get(), "conta", Q_ContaContabil->FieldByName("CODIGO_CONTA_CONTABIL"));
    const QVariant valor = p->Open(sql.join(u'\n'), 2, 1, 3, pgWordSearch);
    if (!valor.isNull())
        Escreve(DBEdit15, QStringLiteral("CODIGO_OBJETO_CUSTO"), valor);
}

// The callers here ask for column 5, the account's key. The search stays inside the title's bank,
// so without a bank nothing is found. No edit is passed on, which leaves both the focus and the
// writing to the caller.
QVariant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(int colunaRetorno)
{
    QStringList sql{
        QStringLiteral("SELECT /*PRG #6025*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\", "
                       "A.NOME \"Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"ID\""),
        QStringLiteral("FROM KORVA_FIN.CONTA_CORRENTE C"),
        QStringLiteral("JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        QStringLiteral("WHERE B.CODIGO_BANCO = :codigo_banco AND UPPER(C.NOME) LIKE :WordSearch")};
    const bool local = Configuracao("UTILIZA_EMPRESA_LOCAL").toInt() == 1;
    if (local)
        sql << QStringLiteral("AND ") + DaEmpresaOuFilial("C", "codigo_empresa");
    return Pesquisa(nullptr, QString(), sql, colunaRetorno, true, [&](TQuery *q) {
        Vincula(q, "codigo_banco", MainTable->FindField("CODIGO_BANCO"));
        if (local)
            Vincula(q, "codigo_empresa", MainTable->FindField("CODIGO_EMPRESA_LOCAL"));
    });
}

void TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick(TObject *)
{
    if (DBEdit17->CanFocus())
        DBEdit17->SetFocus();
    const QVariant chave = pesquisaContaCorrente(5);
    if (chave.isNull())
        return;
    if (!detalhe::EmEdicao(MainTable))
        MainTable->Edit();
    // The key goes in first, and the number and name are then read back by that key, so all three
    // describe one account even when a number is repeated elsewhere.
    Campo("SEQUENCIAL_CONTA_CORRENTE")->SetValue(chave);
    auto q = Consulta(QStringLiteral("SELECT %1 NUMERO_CONTA, NOME FROM KORVA_FIN.CONTA_CORRENTE\n"
                                     "WHERE SEQUENCIAL_CONTA_CORRENTE = :chave").arg(PRG));
    Vincula(q.get(), "chave", Campo("SEQUENCIAL_CONTA_CORRENTE"));
    q->Open();
    Poe("NUMERO_CONTA", q->IsEmpty() ? QVariant() : ValorDe(q->FieldByName("NUMERO_CONTA")));
    Poe("NOME_CONTA_CORRENTE", q->IsEmpty() ? QVariant() : ValorDe(q->FieldByName("NOME")));
    // Writing the number above can raise DBEdit17Change and set this flag. It is cleared so that
    // leaving the edit does not search by number again and question the account just chosen.
    PesquisarConta = false;
}

// ---- exit rules

// A typed company must be one the user may see, as the lookup offers them.
void TF_Titulo_Receber_Novo_Detalhe::ConfereEmpresa(const char *Coluna)
{
    TField *f = Campo(Coluna);
    // An empty code, or a row not in edit, passes without a query, so FormShow can run the company
    // rule on a title that is only being viewed.
    if (!EmEdicaoTitulo() || CampoVazio(f))
        return;
    auto q = Consulta(QStringLiteral("SELECT %1 KORVA.PERMISSAO_EMPRESA(:empresa) PERMITIDA FROM DUAL").arg(PRG));
    Vincula(q.get(), "empresa", f);
    q->Open();
    if (q->FieldByName("PERMITIDA")->AsInteger() != 1)
        Recusa(nullptr, QStringLiteral("Empresa não permitida para este usuário!"), mtError);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit11Exit(TObject *)
{
    // Comes first so that a refused company aborts the rule before its name is written.
    ConfereEmpresa("CODIGO_EMPRESA_LOCAL");
    if (EmEdicaoTitulo())
        Poe("RAZAO_SOCIAL_EMPRESA_ORIGEM",
            Descricao("KORVA_FIS.EMPRESA", "Razao_Social", "Codigo_Empresa", Campo("CODIGO_EMPRESA_LOCAL")));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit30Exit(TObject *)
{
    ConfereEmpresa("CODIGO_EMPRESA");
    if (EmEdicaoTitulo())
        Poe("RAZAO_SOCIAL_EMPRESA", Descricao("KORVA_FIS.EMPRESA", "Razao_Social", "Codigo_Empresa", Campo("CODIGO_EMPRESA")));
    // The parameters are read even when the row is not in edit, because FormShow relies on this
    // call to decide whether the cost object is visible.
    Q_Parametro->Close();
    Q_Parametro->SQL().SetText(
        QStringLiteral("SELECT %1 * FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa").arg(PRG));
    Vincula(Q_Parametro.get(), "codigo_empresa", Campo("CODIGO_EMPRESA"));
    Q_Parametro->Open();
    if (!Q_Parametro->IsEmpty() && Q_Parametro->FieldByName("OBRIGATORIO_OBJETO_CUSTO")->AsInteger() == 1) {
        // Once a company asks for it, the cost object stays on the form.
        ObjetoCustoObrigatorio = true;
        for (TControl *c : {static_cast<TControl *>(DBEdit15), static_cast<TControl *>(lbObjetoCusto),
                            static_cast<TControl *>(b_objeto_custo), static_cast<TControl *>(DBText_ObjetoCusto)})
            c->SetVisible(true);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit12Exit(TObject *)
{
    if (EmEdicaoTitulo())
        Poe("DESCRICAO_ESPECIE_TITULO",
            Descricao("KORVA_FIN.ESPECIE_TITULO", "Descricao", "Codigo_Especie", Campo("CODIGO_ESPECIE")));
}

namespace {
const QString MsgInativado = QStringLiteral(
    "Atenção! Esse %1 encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
}

// The party's name into Nome; Quem refused when its entity is not active
// (only when the party exists, unless SempreConfere).
void TF_Titulo_Receber_Novo_Detalhe::ConfereParte(const char *Tabela, const char *CampoChave, TField *Chave,
                                                  const char *Nome, const QString &Quem, bool SempreConfere)
{
    auto q = Consulta(QStringLiteral("SELECT %1 RAZAO_SOCIAL, ID_ENTIDADE FROM %2 WHERE %3 = :codigo")
                          .arg(PRG, QString::fromLatin1(Tabela), QString::fromLatin1(CampoChave)));
    Vincula(q.get(), "codigo", Chave);
    q->Open();
    // Written before the activity check, so after a refusal the row already shows whose code it
    // was. An unknown code clears the name.
    Poe(Nome, q->IsEmpty() ? QVariant() : ValorDe(q->FieldByName("RAZAO_SOCIAL")));
    if (q->IsEmpty() && !SempreConfere)
        return;
    // With SempreConfere and no matching row the entity is 0, and EntidadeAtiva's answer for 0
    // decides whether the code is refused.
    const double entidade = q->IsEmpty() ? 0 : q->FieldByName("ID_ENTIDADE")->AsFloat();
    if (EntidadeAtiva(entidade) == 0)
        Recusa(nullptr, MsgInativado.arg(Quem), mtError);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit(TObject *)
{
    // A blank customer is accepted here, and in browse state there is nothing to write to.
    if (DBEdit2->Text().trimmed().isEmpty() || MainTable->State() == dsBrowse)
        return;
    ConfereParte("KORVA_FIN.CLIENTE", "CODIGO_CLIENTE", Campo("CODIGO_CLIENTE"), "RAZAO_SOCIAL_CLIENTE",
                 QStringLiteral("Cliente"), true);
    {
        auto q = Consulta(QStringLiteral("SELECT %1 CGC FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :cliente").arg(PRG));
        q->ParamByName("cliente").SetAsInteger(Campo("CODIGO_CLIENTE")->AsInteger());
        q->Open();
        Label32->SetCaption(q->IsEmpty() ? QString() : q->FieldByName("CGC")->AsString());
    }
    TField *cedente = Campo("CODIGO_CEDENTE");
    // A cedente that is missing or "0" defaults to the customer, while one already chosen is kept.
    // Its own exit rule is then called by hand so that the cedente's name is filled in and checked
    // too.
    if (cedente->IsNull() || cedente->AsString().trimmed().isEmpty() || cedente->AsString() == QLatin1String("0")) {
        Poe("CODIGO_CEDENTE", ValorDe(Campo("CODIGO_CLIENTE")));
        edtCedenteExit(edtCedente);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::edtCedenteExit(TObject *)
{
    if (CampoVazio(Campo("CODIGO_CEDENTE")) || MainTable->State() == dsBrowse)
        return;
    ConfereParte("KORVA_FIN.CLIENTE", "CODIGO_CLIENTE", Campo("CODIGO_CEDENTE"), "RAZAO_SOCIAL_CEDENTE",
                 QStringLiteral("Cedente"), true);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit(TObject *)
{
    if (!EmEdicaoTitulo())
        return;
    // The last argument makes the issuer optional: an empty or unknown code clears the name and
    // the rule ends there without a refusal.
    ConfereParte("KORVA_FIN.CLIENTE", "CODIGO_CLIENTE", Campo("CODIGO_CLIENTE_EMITENTE"), "EMITENTE",
                 QStringLiteral("Emitente"), false);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit(TObject *)
{
    if (!EmEdicaoTitulo())
        return;
    ConfereParte("KORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", Campo("CODIGO_REPRESENTANTE"),
                 "RAZAO_SOCIAL_REPRESENTANTE", QStringLiteral("Agente"), false);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit3Exit(TObject *)
{
    TField *empenho = Campo("CODIGO_EMPENHO");
    if (!EmEdicaoTitulo() || CampoVazio(empenho))
        return;
    Poe("DESCRICAO_EMPENHO", Descricao("KORVA_GER.EMPENHO", "descricao", "codigo_empenho", empenho));
    // The setting is used in two ways: the value 1 also refreshes the cost object, and a value
    // other than 0 makes the rule check the chart of accounts. With 0 only the EMPENHO row is
    // checked.
    const int unificado = Configuracao("PLANO_CONTAS_UNIFICADO").toInt();
    if (unificado == 1)
        verifica_conta_contabil(empenho->AsFloat());
    const QString codigo = empenho->AsString();
    if (unificado != 0) {
        auto q = Consulta(QStringLiteral(
            "SELECT %1 KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) POSSUI_FILHO,\n"
            "E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO\n"
            "FROM KORVA_GER.EMPENHO E\n"
            "JOIN KORVA_FIS.CONTA_CONTABIL CC ON E.CODIGO_EMPENHO = CC.CONTA\n"
            "WHERE E.CODIGO_EMPENHO = :codigo_empenho AND %2").arg(PRG, DaEmpresaOuFilial("CC", "codigo_empresa")));
        q->ParamByName("codigo_empenho").SetAsUntypedText(codigo);
        Vincula(q.get(), "codigo_empresa", Campo("CODIGO_EMPRESA"));
        q->Open();
        // A code without a row reads as zeros: a deactivated account.
        const bool linha = !q->IsEmpty();
        // The order of the tests decides the message. An account that has children and is also
        // inactive is refused for not being at the last level.
        if (linha && q->FieldByName("POSSUI_FILHO")->AsInteger() > 0)
            Recusa(nullptr,
                   QStringLiteral("Não pode haver lançamentos para conta ") + DBEdit3->Text().trimmed() +
                       QStringLiteral(" porque ela não é do Ultimo Nível"),
                   mtWarning);
        if (!linha || q->FieldByName("ATIVO")->AsInteger() == 0)
            Recusa(nullptr, QStringLiteral("Conta Contábil Desativada!!"), mtWarning);
        if (q->FieldByName("TIPO_EMPENHO_FINANCEIRO")->AsInteger() == 0)
            Recusa(nullptr, QStringLiteral("Conta Contábil não ativada para Financeiro!!"), mtWarning);
    } else {
        auto q = Consulta(QStringLiteral("SELECT %1 E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO FROM KORVA_GER.EMPENHO E\n"
                                         "WHERE E.CODIGO_EMPENHO = :codigo_empenho").arg(PRG));
        q->ParamByName("codigo_empenho").SetAsUntypedText(codigo);
        q->Open();
        if (q->IsEmpty() || q->FieldByName("ATIVO")->AsInteger() == 0)
            Recusa(nullptr, QStringLiteral("Empenho Desativado!!"), mtWarning);
        if (q->FieldByName("TIPO_EMPENHO_FINANCEIRO")->AsInteger() == 0)
            Recusa(nullptr, QStringLiteral("Empenho não ativado para Financeiro!!"), mtWarning);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(double codigo_empenho)
{
    Q_ContaContabil->Close();
    // The lateral subquery counts the cost objects linked to the account and keeps the lowest
    // code. With one object, that code is the object itself; with two or more the CASE gives NULL,
    // so an arbitrary one is not offered as the answer.
    Q_ContaContabil->SQL().SetText(QStringLiteral(
        "SELECT %1 CC.CONTA CODIGO_EMPENHO, CC.POSSUI_CENTRO_CUSTO, X.QTDE POSSUI_OBJETO_CUSTO,\n"
        "CASE WHEN X.QTDE = 1 THEN X.UNICO END CODIGO_OBJETO_CUSTO, CC.CODIGO_CONTA_CONTABIL, CC.CONTA, O.DESCRICAO\n"
        "FROM KORVA_FIS.CONTA_CONTABIL CC\n"
        "CROSS JOIN LATERAL (SELECT COUNT(*) QTDE, MIN(CO.CODIGO_OBJETO_CUSTO) UNICO\n"
        "                      FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
        "                     WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) X\n"
        "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CASE WHEN X.QTDE = 1 THEN X.UNICO END\n"
        "WHERE CC.CONTA = :codigo_empenho AND %2").arg(PRG, DaEmpresaOuFilial("CC", "codigo_empresa")));
    Q_ContaContabil->ParamByName("codigo_empenho").SetAsFloat(codigo_empenho);
    Vincula(Q_ContaContabil.get(), "codigo_empresa", Campo("CODIGO_EMPRESA"));
    Q_ContaContabil->Open();
    // The branches below may write to the row, so it is put into edit, except in consultation,
    // where it must stay as it is.
    if (!EmConsulta() && !detalhe::EmEdicao(MainTable))
        MainTable->Edit();
    const bool linha = !Q_ContaContabil->IsEmpty();
    const int centro = linha ? Q_ContaContabil->FieldByName("POSSUI_CENTRO_CUSTO")->AsInteger() : 0;
    const int objetos = linha ? Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO")->AsInteger() : 0;
    // Examples by cost-centre flag and number of objects: 1 and 1 fills in the object and locks
    // it; 1 and 3 leaves the choice to the user; 0, or an account without a row, clears the object
    // and locks it. The edit and its button change together in each branch.
    if (centro == 1 && objetos == 1) {
        if (EmEdicaoTitulo()) {
            Poe("CODIGO_OBJETO_CUSTO", ValorDe(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO")));
            Poe("DESCRICAO_OBJETO_CUSTO", ValorDe(Q_ContaContabil->FieldByName("DESCRICAO")));
        }
        Ligado(b_objeto_custo, false);
        Editavel(DBEdit15, false);
    } else if (centro != 0) {
        Ligado(b_objeto_custo, true);
        Editavel(DBEdit15, true);
    } else {
        if (EmEdicaoTitulo()) {
            Poe("CODIGO_OBJETO_CUSTO", QVariant());
            Poe("DESCRICAO_OBJETO_CUSTO", QVariant());
        }
        Ligado(b_objeto_custo, false);
        Editavel(DBEdit15, false);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit15Exit(TObject *)
{
    TField *objeto = Campo("CODIGO_OBJETO_CUSTO");
    if (!EmEdicaoTitulo() || CampoVazio(objeto))
        return;
    Poe("DESCRICAO_OBJETO_CUSTO", Descricao("KORVA_GER.OBJETO_CUSTO", "descricao", "codigo_objeto_custo", objeto));
    auto q = Consulta(QStringLiteral("SELECT %1 ATIVO FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :codigo").arg(PRG));
    q->ParamByName("codigo").SetAsUntypedText(objeto->AsString());
    q->Open();
    if (q->IsEmpty() || q->FieldByName("ATIVO")->AsInteger() == 0)
        Recusa(nullptr, QStringLiteral("Objeto de Custo Desativado!!"), mtWarning);
}

void TF_Titulo_Receber_Novo_Detalhe::LimpaContaCorrente()
{
    // Key, number and name describe one account and are cleared together; a key left behind would
    // point to an account whose number is no longer shown.
    for (const char *c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"})
        Poe(c, QVariant());
}

void TF_Titulo_Receber_Novo_Detalhe::LigaBanco(bool Sim)
{
    Ligado(DBEdit27, Sim);
    Ligado(b_banco, Sim);
    DBEdit27->SetColor(Sim ? clWindow : clBtnFace);
}

// DBEdit4Exit disables these two edits when a species dictates the charges. This opens them again
// once the title is no longer under bank collection.
void TF_Titulo_Receber_Novo_Detalhe::LigaEncargos()
{
    for (TDBEdit *e : {DBEdit6, DBEdit5}) {
        Ligado(e, true);
        e->SetColor(clWindow);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit(TObject *)
{
    if (!EmEdicaoTitulo())
        return;
    // The rules sit in a lambda so that an early return inside it still reaches the
    // PageControl1Change call at the end. An abort raised inside leaves the whole method and skips
    // that call.
    [&] {
        TField *especie = Campo("ID_ESPECIE_COBRANCA");
        Poe("DESCRICAO_ESPECIE_COBRANCA",
            CampoVazio(especie) ? QVariant(QStringLiteral("< Todos >"))
                                : Descricao("KORVA_FIN.ESPECIE_COBRANCA", "Descricao", "id_especie_cobranca", especie));
        // A collection species dictates the bank and the charges only for the first origin, D. For
        // the others the bank and the charges are simply open.
        if (AdrockDBRadioGroup1->ItemIndex() != 0) {
            LigaBanco(true);
            LigaEncargos();
            return;
        }
        auto q = Consulta(QStringLiteral("SELECT %1 TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA\n"
                                         "FROM KORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :id").arg(PRG));
        Vincula(q.get(), "id", especie);
        q->Open();
        // The account is dropped along with the old species. For a collection species,
        // DBEdit27Exit below may put in the account of the new bank.
        LimpaContaCorrente();
        if (q->IsEmpty() || q->FieldByName("TIPO")->AsString() != QLatin1String("CO")) {
            LigaBanco(true);
            // Zero tells DBEdit4Exit to leave the interest and fine to what the user types.
            mora = Currency();
            multa = Currency();
            LigaEncargos();
            return;
        }
        // Bank collection: the species names the bank, its interest and fine.
        Poe("CODIGO_BANCO", ValorDe(q->FieldByName("CODIGO_BANCO")));
        // Exit comes before enter here, the reverse of FormShow. OldCodBanco still holds the
        // previous bank, so a change makes the exit rule fetch the new bank's account. Enter then
        // records the new bank, and leaving the edit later does not fetch it again.
        DBEdit27Exit(DBEdit27);
        DBEdit27Enter(DBEdit27);
        LigaBanco(false);
        // Kept for DBEdit4Exit, which works out the amounts when the value is left; they are not
        // written to the title at this point.
        mora = q->FieldByName("PERCENTUAL_MORA_DIARIA")->AsCurrency();
        multa = q->FieldByName("MULTA")->AsCurrency();
    }();
    // A new species changes what the boleto tab allows.
    PageControl1Change(PageControl1);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Enter(TObject *)
{
    TField *banco = MainTable ? Campo("CODIGO_BANCO") : nullptr;
    // 0 stands for no bank, so going from an empty bank to bank 12 is seen as a change from 0 to
    // 12.
    OldCodBanco = CampoVazio(banco) ? 0 : banco->AsFloat();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit(TObject *)
{
    TField *banco = Campo("CODIGO_BANCO");
    NewCodBanco = CampoVazio(banco) ? 0 : banco->AsFloat();
    if (!EmEdicaoTitulo() || NewCodBanco == 0)
        return;
    Poe("NOME_BANCO", Descricao("KORVA_FIN.BANCO", "Nome", "codigo_banco", banco));
    // The account is looked up only after a real change of bank. Without this test, just passing
    // through the edit would replace an account chosen by the user.
    if (!Configurado("CONTA_CORRENTE_TITULO_RECEBER") || NewCodBanco == OldCodBanco)
        return;
    const bool local = Configuracao("UTILIZA_EMPRESA_LOCAL").toInt() == 1;
    // The join follows the account key kept on the BANCO row, which picks the bank's own account
    // and not just one of those held there. If none is found, the account on the title is left as
    // it was.
    auto q = Consulta(QStringLiteral("SELECT %1 CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA\n"
                                     "FROM KORVA_FIN.CONTA_CORRENTE CC\n"
                                     "JOIN KORVA_FIN.BANCO B ON B.SEQUENCIAL_CONTA_CORRENTE = CC.SEQUENCIAL_CONTA_CORRENTE\n"
                                     "WHERE B.CODIGO_BANCO = :codigo_banco%2")
                          .arg(PRG, local ? QStringLiteral("\nAND ") + DaEmpresaOuFilial("CC", "codigo_empresa")
                                          : QString()));
    Vincula(q.get(), "codigo_banco", banco);
    if (local)
        Vincula(q.get(), "codigo_empresa", Campo("CODIGO_EMPRESA"));
    q->Open();
    if (!q->IsEmpty() && !q->FieldByName("NUMERO_CONTA")->IsNull()) {
        Poe("SEQUENCIAL_CONTA_CORRENTE", ValorDe(q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")));
        Poe("NUMERO_CONTA", ValorDe(q->FieldByName("NUMERO_CONTA")));
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Change(TObject *)
{
    // Outside an edit the text changes because the dataset shows another row, not because someone
    // typed, so it must not set off a search.
    if (EmEdicaoTitulo())
        PesquisarConta = true;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Exit(TObject *)
{
    if (!PesquisarConta)
        return;
    // Reset before the search, so that a search ending in an error or a refusal is not repeated
    // merely by leaving the edit again.
    PesquisarConta = false;
    try {
        if (CampoVazio(Campo("NUMERO_CONTA"))) {
            Poe("SEQUENCIAL_CONTA_CORRENTE", QVariant());
            Poe("NOME_CONTA_CORRENTE", QVariant());
            return;
        }
        // Key and name come from the same search that counts: the typed
        // number among the accounts of the title's bank (and company), never
        // an account of another bank that happens to share the number.
        const bool local = Configuracao("UTILIZA_EMPRESA_LOCAL").toInt() == 1;
        auto q = Consulta(QStringLiteral("SELECT %1 C.SEQUENCIAL_CONTA_CORRENTE, C.NOME\n"
                                         "FROM KORVA_FIN.CONTA_CORRENTE C\n"
                                         "JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                                         "WHERE A.CODIGO_BANCO = :codigo_banco AND C.NUMERO_CONTA = :numero_conta%2")
                              .arg(PRG, local ? QStringLiteral("\nAND ") + DaEmpresaOuFilial("C", "codigo_empresa")
                                              : QString()));
        Vincula(q.get(), "codigo_banco", Campo("CODIGO_BANCO"));
        q->ParamByName("numero_conta").SetAsString(Campo("NUMERO_CONTA")->AsString());
        if (local)
            Vincula(q.get(), "codigo_empresa", Campo("CODIGO_EMPRESA_LOCAL"));
        q->Open();
        // A single match is taken. No match clears the key and name but keeps the number visible,
        // leaving the verdict to ValidaContaCorrente at save. With two or more, the number alone
        // cannot decide and the user is asked.
        if (q->RecordCount() < 2) {
            Poe("SEQUENCIAL_CONTA_CORRENTE", q->IsEmpty() ? QVariant() : ValorDe(q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")));
            Poe("NOME_CONTA_CORRENTE", q->IsEmpty() ? QVariant() : ValorDe(q->FieldByName("NOME")));
            return;
        }
        MessageDlg(QStringLiteral("Existem várias contas correntes com o número informado..\r"
                                  " Informe a conta corrente desejada na pesquisa a seguir!"),
                   mtWarning, mbOK);
        const QVariant chave = pesquisaContaCorrente(5);
        Poe("SEQUENCIAL_CONTA_CORRENTE", chave);
        // A cancelled lookup also drops the number, since on its own it would still fit several
        // accounts.
        if (chave.isNull()) {
            Poe("NUMERO_CONTA", QVariant());
            Poe("NOME_CONTA_CORRENTE", QVariant());
        }
    } catch (const EAbort &) {
        // EAbort is itself an Exception, so it needs this handler ahead of the general one, which
        // would otherwise swallow a deliberate refusal and clear the account.
        throw;
    } catch (const Exception &) {
        // The number is not reported here: the account is dropped and the
        // validation at save asks for a valid one.
        LimpaContaCorrente();
    }
}

QString TF_Titulo_Receber_Novo_Detalhe::ValorIndiceHoje(const QVariant &Indice)
{
    auto q = Consulta(QStringLiteral("SELECT KORVA_FIN.VALOR_INDICE(:INDICE, :DATA) VALOR FROM DUAL"));
    if (Indice.isNull() || Indice.toString().isEmpty())
        q->ParamByName("INDICE").Clear();
    else
        q->ParamByName("INDICE").SetAsUntypedText(Indice.toString());
    // The floor drops the time of day, so 45000.75 becomes 45000 and the index is looked up for
    // the server's date.
    q->ParamByName("DATA").SetAsDateTime(TDateTime(std::floor(DataHoraServidor().Value())));
    q->Open();
    // No value for the day gives the factor 1, and the amount then passes unconverted. The factor
    // is handed over as text so that the multiplication does not have to go through a double.
    if (q->IsEmpty() || q->FieldByName("VALOR")->IsNull())
        return QStringLiteral("1");
    return q->FieldByName("VALOR")->AsString();
}

QString TF_Titulo_Receber_Novo_Detalhe::CifraIndice(const QVariant &CodigoMoeda)
{
    auto q = Consulta(QStringLiteral("SELECT CIFRA FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"));
    if (CodigoMoeda.isNull() || CodigoMoeda.toString().isEmpty())
        q->ParamByName("CODIGO_MOEDA").Clear();
    else
        q->ParamByName("CODIGO_MOEDA").SetAsUntypedText(CodigoMoeda.toString());
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName("CIFRA")->AsString();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit13Exit(TObject *)
{
    TField *indice = Campo("CODIGO_INDICE");
    const QString moedaNacional = Configuracao("MOEDA_NACIONAL");
    const bool outraMoeda = indice->AsString() != moedaNacional;
    DBTextMoeda1->SetVisible(outraMoeda);
    DBTextMoeda2->SetVisible(outraMoeda);
    if (EmEdicaoTitulo()) {
        Poe("DESCRICAO_INDICE", Descricao("KORVA_FIN.INDICE", "Descricao", "codigo_indice", indice));
        // An empty index differs from the national currency as text but has no quotation to fetch,
        // hence the extra null test.
        const bool cotacao = outraMoeda && !indice->IsNull();
        if (cotacao) {
            // The day in the module's date form, as the list shows it.
            auto q = Consulta(QStringLiteral(
                "SELECT /*PRG #4050*/ TO_CHAR(trunc(sysdate()), 'DD/MM/YYYY') || ' - R$ ' || "
                "TO_CHAR(korva_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE())),'FM9999D00000') Cotacao_Dia From dual"));
            Vincula(q.get(), "codigo_indice", indice);
            q->Open();
            Poe("COTACAO_DIA", ValorDe(q->FieldByName("COTACAO_DIA")));
        }
        Label45->SetVisible(cotacao);
        DBText28->SetVisible(cotacao);
    }
    // These amounts are shown in the format of VALOR. FindField is used instead of Campo so that a
    // column absent from the dataset is passed over.
    const QString formato = Campo("VALOR")->DisplayFormat;
    for (const char *c : {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
        if (TField *f = MainTable->FindField(QString::fromLatin1(c)))
            f->DisplayFormat = formato;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit4Exit(TObject *)
{
    TField *valor = Campo("VALOR");
    TField *indice = Campo("CODIGO_INDICE");
    const Currency v = valor->IsNull() ? Currency() : valor->AsCurrency();
    // The converted amounts are set here only while the title is being inserted. With a value of
    // 10.01 and a factor of 1.5, the product 15.015 is rounded away from zero to 15.02.
    if (MainTable->State() == dsInsert) {
        const QString fator = ValorIndiceHoje(ValorDe(indice));
        const Currency convertido = MultiplyCurrency(v, fator, 2, RoundingMode::HalfAwayFromZero);
        if (indice->AsString() != QLatin1String("1")) {
            Campo("VALOR_ABERTO")->SetAsCurrency(convertido);
            Campo("VALOR_TOTAL_CONVERTIDO")->SetAsCurrency(v);
        }
        Campo("VALOR_CONVERTIDO")->SetAsCurrency(convertido);
        Campo("VALOR_ATUALIZADO")->SetAsCurrency(convertido);
    }
    const bool outraMoeda = indice->AsString() != Configuracao("MOEDA_NACIONAL");
    if (lbMoedaEstrangeira) {
        lbMoedaEstrangeira->SetVisible(outraMoeda);
        if (outraMoeda)
            lbMoedaEstrangeira->SetCaption(CifraIndice(ValorDe(indice)));
    }
    MostraPaineisMoeda(outraMoeda);
    // What follows applies to the first origin, D, the only one for which DBEdit8Exit takes
    // charges from a species.
    if (AdrockDBRadioGroup1->ItemIndex() != 0)
        return;
    // A non-zero mora came from a collection species: the amount is calculated from the value and
    // its edit is closed. At zero the edit is opened for typing. The fine below follows the same
    // pattern, each with its own setting.
    if (mora != Currency()) {
        if (EmEdicaoTitulo())
            Campo("MORA_DIARIA")->SetAsCurrency(encargos::MoraDiaria(v, mora, ConfiguracaoLegivel("CALCULO_MORA")));
        DBEdit6->SetEnabled(false);
    } else {
        Ligado(DBEdit6, true);
    }
    if (multa != Currency()) {
        if (EmEdicaoTitulo())
            Campo("MULTA")->SetAsCurrency(encargos::Multa(v, multa, ConfiguracaoLegivel("CALCULO_MULTA")));
        DBEdit5->SetEnabled(false);
    } else {
        Ligado(DBEdit5, true);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Enter(TObject *)
{
    // Entering the discount makes its date writable again; on leaving, BloqueiaDataDesconto locks
    // it if the discount is still zero.
    Editavel(DBDateEdit4, true);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Exit(TObject *)
{
    if (EmEdicaoTitulo() && Campo("DESCONTO")->IsNull())
        Campo("DESCONTO")->SetAsCurrency(Currency());
    BloqueiaDataDesconto();
}

// ---- the current account at save

void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente()
{
    // An empty key becomes 0, so the new and old keys can be compared as plain numbers.
    auto chave = [](TField *f) { return CampoVazio(f) ? 0.0 : f->AsFloat(); };
    new_banco = chave(Campo("CODIGO_BANCO"));
    new_conta = chave(Campo("SEQUENCIAL_CONTA_CORRENTE"));
    auto edita = [this] {
        if (!detalhe::EmEdicao(MainTable))
            MainTable->Edit();
    };
    // The common way to refuse: the key is cleared but the number stays visible for correction.
    // PesquisarConta is set so that leaving the edit searches again even if the number was not
    // retyped. Abort stops the save, so the code after a refusal is not reached.
    auto recusa = [&](const QString &mensagem, TMsgDlgType tipo, bool limpaNome) {
        PesquisarConta = true;
        MessageDlg(mensagem, tipo, mbOK);
        edita();
        Poe("SEQUENCIAL_CONTA_CORRENTE", QVariant());
        if (limpaNome)
            Poe("NOME_CONTA_CORRENTE", QVariant());
        if (DBEdit17->CanFocus())
            DBEdit17->SetFocus();
        Abort();
    };
    // With DATA_BAIXA filled the account is neither checked nor changed; only the comparison
    // values at the end are renewed.
    if (Campo("DATA_BAIXA")->IsNull()) {
        const bool temNumero = !CampoVazio(Campo("NUMERO_CONTA"));
        // A title whose bank and account are unchanged does not face the check again, so it can be
        // saved for other reasons even if its account would no longer pass.
        if (temNumero && (new_conta != old_conta || new_banco != old_banco)) {
            auto q = Consulta(QStringLiteral(
                "SELECT /*PRG #4049*/ C.NOME, C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, A.CODIGO_BANCO,\n"
                "B.NOME NOME_BANCO, B.BANCO_CORRESPONDENTE CORRESPONDENTE, C.SEQ_CONTA_CORRESPONDENTE,\n"
                "CR.NUMERO_CONTA NRO_CORRESPONDENTE, CR.NOME NOME_CORRESPONDENTE, AR.CODIGO_BANCO BANCO_CORRESPONDENTE,\n"
                "C.CODIGO_EMPRESA\n"
                "FROM KORVA_FIN.CONTA_CORRENTE C\n"
                "JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                "JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
                "LEFT JOIN KORVA_FIN.CONTA_CORRENTE CR ON CR.SEQUENCIAL_CONTA_CORRENTE = C.SEQ_CONTA_CORRESPONDENTE\n"
                "LEFT JOIN KORVA_FIN.AGENCIA AR ON AR.SEQUENCIAL_AGENCIA = CR.SEQUENCIAL_AGENCIA\n"
                "WHERE C.SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente AND A.CODIGO_BANCO = :codigo_banco"));
            // Key and bank must match together: an account that exists but belongs to another bank
            // gives no row and is refused.
            Vincula(q.get(), "sequencial_conta_corrente", Campo("SEQUENCIAL_CONTA_CORRENTE"));
            Vincula(q.get(), "codigo_banco", Campo("CODIGO_BANCO"));
            q->Open();
            if (q->IsEmpty())
                recusa(QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!"), mtError, true);
            if (Configuracao("UTILIZA_EMPRESA_LOCAL").toInt() == 1 &&
                Campo("CODIGO_EMPRESA_LOCAL")->AsString() != q->FieldByName("CODIGO_EMPRESA")->AsString())
                recusa(QStringLiteral("A Conta Corrente informada pertence a outra empresa. Por favor verifique!"),
                       mtError, true);
            edita();
            Poe("NOME_CONTA_CORRENTE", ValorDe(q->FieldByName("NOME")));
            const QString correspondente = q->FieldByName("SEQ_CONTA_CORRESPONDENTE")->AsString();
            // Both sides have to agree: the bank is flagged as working through a correspondent and
            // the account points to one. A pointer of 0 counts as none.
            const bool moveConta = q->FieldByName("CORRESPONDENTE")->AsInteger() == 1 && !correspondente.isEmpty() &&
                                   q->FieldByName("SEQ_CONTA_CORRESPONDENTE")->AsFloat() != 0;
            if (!moveConta) {
                Poe("SEQUENCIAL_CONTA_CORRENTE", ValorDe(q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")));
                // Clears what an earlier move left behind; otherwise the title would keep a
                // correspondent that the new account does not have.
                Poe("SEQ_CONTA_CORRESPONDENTE", QVariant());
                Poe("BANCO_CORRESPONDENTE", QVariant());
            } else {
                // The title goes to the correspondent's account and bank and
                // keeps the typed account as its correspondent. Names come by
                // key, never by a number another account may share.
                Poe("SEQUENCIAL_CONTA_CORRENTE", ValorDe(q->FieldByName("SEQ_CONTA_CORRESPONDENTE")));
                // Example: account 100 at bank 12 points to account 200 at bank 34. The title ends
                // with account 200 and bank 34, and its correspondent columns hold account 100 and
                // bank 12. The values come from the query and not from the row, so one write
                // cannot spoil the source of the next.
                Poe("CODIGO_BANCO", ValorDe(q->FieldByName("BANCO_CORRESPONDENTE")));
                Poe("NUMERO_CONTA", ValorDe(q->FieldByName("NRO_CORRESPONDENTE")));
                Poe("NOME_CONTA_CORRENTE", ValorDe(q->FieldByName("NOME_CORRESPONDENTE")));
                Poe("NOME_BANCO_CORRESPONDENTE", ValorDe(q->FieldByName("NOME_BANCO")));
                Poe("NOME_CONTA_CORRES", ValorDe(q->FieldByName("NOME")));
                Poe("SEQ_CONTA_CORRESPONDENTE", ValorDe(q->FieldByName("SEQUENCIAL_CONTA_CORRENTE")));
                Poe("BANCO_CORRESPONDENTE", ValorDe(q->FieldByName("CODIGO_BANCO")));
                Poe("NUMERO_CONTA_CORRES", ValorDe(q->FieldByName("NUMERO_CONTA")));
            }
        } else if (new_conta != old_conta && !Campo("BANCO_CORRESPONDENTE")->IsNull()) {
            // An account marked inactive ("N") is refused; "S" and unset pass.
            auto q = Consulta(QStringLiteral("SELECT /*PRG #4049*/ ATIVA FROM KORVA_FIN.CONTA_CORRENTE\n"
                                             "WHERE SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente"));
            Vincula(q.get(), "sequencial_conta_corrente", Campo("SEQUENCIAL_CONTA_CORRENTE"));
            q->Open();
            if (!q->IsEmpty() && q->FieldByName("ATIVA")->AsString() == QLatin1String("N"))
                recusa(QStringLiteral("Número da conta inválido! Verifique!"), mtWarning, false);
        }
        // Without a number, nothing else about an account may stay on the title. The columns are
        // looked at first so that a row already clear is not put into edit for nothing.
        if (CampoVazio(Campo("NUMERO_CONTA"))) {
            const char *limpa[] = {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE",
                                   "NOME_CONTA_CORRES", "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE",
                                   "NUMERO_CONTA_CORRES"};
            bool algum = false;
            for (const char *c : limpa)
                algum = algum || !Campo(c)->IsNull();
            if (algum) {
                edita();
                for (const char *c : limpa)
                    Poe(c, QVariant());
            }
        }
    }
    // Read from the row again, because a move to the correspondent may have changed both. A second
    // save then finds no difference and does not repeat the move starting from the account it had
    // moved to.
    old_banco = chave(Campo("CODIGO_BANCO"));
    old_conta = chave(Campo("SEQUENCIAL_CONTA_CORRENTE"));
}

// The origin chosen by the user decides which parties may be typed.
void TF_Titulo_Receber_Novo_Detalhe::AdrockDBRadioGroup1Change(TObject *)
{
    ConfiguraBotaoAprovacao();
    auto liga = [this](TControl *c, bool sim) {
        Ligado(c, sim);
        if (dynamic_cast<TDBEdit *>(c))
            c->SetColor(sim ? clWindow : clBtnFace);
    };
    const int opcao = AdrockDBRadioGroup1->ItemIndex();
    // Position 1 is Previsões: picking it drops a customer code already on the title, although the
    // edit is opened again just below.
    if (opcao == 1 && EmEdicaoTitulo())
        Poe("CODIGO_CLIENTE", QVariant());
    for (TControl *c : {static_cast<TControl *>(DBEdit2), static_cast<TControl *>(b_cliente),
                        static_cast<TControl *>(DBEdit3), static_cast<TControl *>(b_empenho),
                        static_cast<TControl *>(DBEdit27)})
        liga(c, true);
    b_banco->SetVisible(true);
    // For positions 1 and 2 the issuer is open whatever the setting says; for the other origins
    // UTILIZA_EMITENTE_TITULO decides.
    const bool emitente = opcao == 1 || opcao == 2 || Configuracao("UTILIZA_EMITENTE_TITULO").toInt() != 0;
    liga(DBEdit14, emitente);
    liga(b_emitente, emitente);
    // The account follows the bank.
    DBEdit17->SetEnabled(DBEdit27->Enabled());
    // Copied after the loop above has set the bank's edit. In consultation the bank ends up
    // disabled and the account follows it.
    DBEdit17->SetColor(DBEdit27->Color());
    b_conta_corrente->SetEnabled(DBEdit17->Enabled());
}

// The open value of the stored title at the chosen index's value on its due
// date, computed and rounded to cents by the server.
void TF_Titulo_Receber_Novo_Detalhe::DBLookupComboBox3Click(TObject *)
{
    // Works on the title as stored, so a value typed but not saved is not counted. An open value
    // of 200.00 at an index value of 0.5 gives 100.00.
    auto q = Consulta(QStringLiteral(
        "SELECT /*PRG #4050*/ ROUND(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) *\n"
        "       KORVA_FIN.VALOR_INDICE(:codigo_indice, T.DATA_VENCIMENTO), 2) VALOR_LUCRO_PERDA\n"
        "FROM KORVA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :chave"));
    Vincula(q.get(), "codigo_indice", Campo("CODIGO_INDICE_LUCRO_PERDA"));
    Vincula(q.get(), "chave", MainTable->FindField("CHAVE"));
    q->Open();
    // A title not stored yet gives no row, and a row that is only on view cannot be written. In
    // both cases the amount shown is left as it is.
    if (q->IsEmpty() || !EmEdicaoTitulo())
        return;
    Poe("VALOR_LUCRO_PERDA", ValorDe(q->FieldByName("VALOR_LUCRO_PERDA")));
}
