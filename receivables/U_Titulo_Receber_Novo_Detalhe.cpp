#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

#include <memory>

TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe = nullptr;

namespace {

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

bool Configurado(const char *coluna, const char *valor = "1")
{
    return Configuracao(coluna) == QLatin1String(valor);
}

template <class T>
T *Controle(TForm *form, TWinControl *parent, const char *nome, int left, int top, int width, int height)
{
    auto *c = new T(form, parent);
    c->SetName(QString::fromLatin1(nome));
    c->SetBounds(left, top, width, height);
    return c;
}

TLabel *Rotulo(TForm *form, TWinControl *parent, const char *nome, const char *texto, int left, int top, int width = 110)
{
    auto *l = Controle<TLabel>(form, parent, nome, left, top, width, 16);
    l->SetCaption(QString::fromUtf8(texto));
    return l;
}

// A key of the row, as text the server converts; null when the row has none.
void Vincula(TQuery *q, const char *nome, TField *f)
{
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
    const TDataSet::CellView c = d->ReadCell(f);
    return c.Null ? QByteArray() : QByteArray(c.Data ? c.Data : "", c.Length);
}

QByteArray CelulaBase(const TDataSet *d, const TField *f)
{
    const TDataSet::CellView c = d->ReadOldCell(f);
    return c.Null ? QByteArray() : QByteArray(c.Data ? c.Data : "", c.Length);
}

bool CampoVazio(TField *f)
{
    return !f || f->IsNull() || f->AsString().trimmed().isEmpty();
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
    SetCaption(QStringLiteral("Detalhes do Título a Receber"));
    SetBounds(0, 0, 980, 640);
    b_parcela = BotaoFerramenta(this, ToolBar1, "b_parcela", "G&erar Parcelas", "Gerar parcelas", 67);
    ToolBar1->Arrange();
    CriaControles();

    b_parcela->OnClick = [this](TObject *s) { b_parcelaClick(s); };
    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
}

TF_Titulo_Receber_Novo_Detalhe::~TF_Titulo_Receber_Novo_Detalhe()
{
    FormDestroy(this);
}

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
        TDBEdit **Edit;
        const char *Nome;
        const char *Coluna;
        const char *Rotulo;
        TSpeedButton **Botao;
        const char *NomeBotao;
        int Left, Top, Width;
    };
    const Campo campos[] = {
        {&DBEdit11, "DBEdit11", "CODIGO_EMPRESA_LOCAL", "Empresa Local", &SB_EmpresaLocal, "SB_EmpresaLocal", 8, 24, 70},
        {&DBEdit30, "DBEdit30", "CODIGO_EMPRESA", "Empresa", &SB_Empresa, "SB_Empresa", 250, 24, 70},
        {&DBEdit12, "DBEdit12", "CODIGO_ESPECIE", "Espécie", &SB_Especie, "SB_Especie", 490, 24, 70},
        {&DBEdit1, "DBEdit1", "NUMERO_TITULO", "Número Título", nullptr, nullptr, 730, 24, 120},
        {&DBEdit2, "DBEdit2", "CODIGO_CLIENTE", "Cliente", &SB_Cliente, "SB_Cliente", 8, 70, 90},
        {&edtCedente, "edtCedente", "CODIGO_CEDENTE", "Cedente", nullptr, nullptr, 490, 70, 90},
        {&DBEdit14, "DBEdit14", "CODIGO_CLIENTE_EMITENTE", "Emitente", &SB_Emitente, "SB_Emitente", 730, 70, 90},
        {&DBEdit16, "DBEdit16", "CODIGO_REPRESENTANTE", "Representante", &SB_Representante, "SB_Representante", 8, 116, 90},
        {&DBEdit3, "DBEdit3", "CODIGO_EMPENHO", nullptr, &SB_Empenho, "SB_Empenho", 250, 116, 90},
        {&DBEdit15, "DBEdit15", "CODIGO_OBJETO_CUSTO", "Objeto Custo", &SB_ObjetoCusto, "SB_ObjetoCusto", 490, 116, 90},
        {&DBEdit8, "DBEdit8", "ID_ESPECIE_COBRANCA", "Espécie Cobrança", &SB_EspecieCobranca, "SB_EspecieCobranca", 8, 162, 70},
        {&DBEdit27, "DBEdit27", "CODIGO_BANCO", "Banco", &SB_Banco, "SB_Banco", 250, 162, 50},
        {&DBEdit17, "DBEdit17", "NUMERO_CONTA", "Conta Corrente", &SB_Conta, "SB_Conta", 490, 162, 110},
        {&DBEdit13, "DBEdit13", "CODIGO_INDICE", "Índice", &SB_Indice, "SB_Indice", 730, 162, 60},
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
    DBEdit15->SetVisible(false);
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
    FirstTabField = DBEdit11;
}

TDataSource *TF_Titulo_Receber_Novo_Detalhe::DataSourceTitulo() const
{
    auto *lista = dynamic_cast<TF_Titulo_Receber_Novo *>(Owner());
    return lista ? lista->DS_Titulo_Receber : nullptr;
}

TF_Titulo_Receber_Novo *TF_Titulo_Receber_Novo_Detalhe::Lista() const
{
    auto *lista = dynamic_cast<TF_Titulo_Receber_Novo *>(Owner());
    return lista ? lista : F_Titulo_Receber_Novo;
}

bool TF_Titulo_Receber_Novo_Detalhe::EmDevolucao() const
{
    return F_DevolucaoMercadoriaAssistente && F_DevolucaoMercadoriaAssistente->titulo_devolucao;
}

// A drill-down shows the title disabled and in consultation: no rule of the
// opening may give an editor or a button back.
void TF_Titulo_Receber_Novo_Detalhe::Editavel(TControl *c, bool sim)
{
    const bool editavel = sim && !EmConsulta();
    if (auto *e = dynamic_cast<TDBEdit *>(c))
        e->SetReadOnly(!editavel);
    else if (auto *d = dynamic_cast<TDBDateEditBase *>(c))
        d->SetReadOnly(!editavel);
    c->SetColor(sim ? clWindow : clBtnFace);
}

void TF_Titulo_Receber_Novo_Detalhe::Ligado(TControl *c, bool sim)
{
    c->SetEnabled(sim && !EmConsulta());
}

void TF_Titulo_Receber_Novo_Detalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    if (!F_DevolucaoMercadoriaAssistente) {
        CreateForm<TF_DevolucaoMercadoriaAssistente>(this, F_DevolucaoMercadoriaAssistente);
        F_DevolucaoMercadoriaAssistente->SetVisible(false);
        m_assistenteProprio = true;
    }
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

void TF_Titulo_Receber_Novo_Detalhe::FormDestroy(TObject *)
{
    if (m_assistenteProprio && F_DevolucaoMercadoriaAssistente) {
        TComponent::Free(F_DevolucaoMercadoriaAssistente);
        F_DevolucaoMercadoriaAssistente = nullptr;
        m_assistenteProprio = false;
    }
}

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

void TF_Titulo_Receber_Novo_Detalhe::HabilitaDesconto(bool Habilita)
{
    for (TControl *c : {static_cast<TControl *>(DBEdit7), static_cast<TControl *>(DBDateEdit4)}) {
        Ligado(c, Habilita);
        c->SetColor(Habilita ? clWindow : clMenu);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaEmpresaLocal(bool Habilita)
{
    Ligado(DBEdit11, Habilita);
    Ligado(SB_EmpresaLocal, Habilita);
}

void TF_Titulo_Receber_Novo_Detalhe::BloqueiaDataDesconto()
{
    TField *desconto = MainTable->FieldByName("DESCONTO");
    const bool zero = desconto->IsNull() || desconto->AsCurrency() == Currency();
    if (DBEdit7->Enabled() && zero && detalhe::EmEdicao(MainTable) && !MainTable->FieldByName("DATA_DESCONTO")->IsNull())
        MainTable->FieldByName("DATA_DESCONTO")->Clear();
    if (!(DBEdit7->Enabled() && !zero)) {
        DBDateEdit4->SetReadOnly(true);
        DBDateEdit4->SetColor(clMenu);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::AplicaRegrasInstrucao()
{
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    HabilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
}

void TF_Titulo_Receber_Novo_Detalhe::AplicaReplicacao()
{
    const bool editavel = !Configurado("UTILIZA_REPLICACAO_DADOS");
    Editavel(DBEdit30, editavel);
    Ligado(SB_Empresa, editavel);
}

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
        Ligado(DBEdit13, true);
        liga({SB_Banco, SB_EspecieCobranca, SB_Empresa, SB_Especie, SB_Representante, SB_Cliente, SB_Empenho, SB_Indice,
              SB_ObjetoCusto},
             true);
        for (TControl *d : datas)
            Editavel(d, true);
        return;
    case TPerfilTitulo::Faturado: {
        edita({DBEdit1, DBEdit16, DBEdit2, DBEdit3, DBEdit15, DBEdit4}, false);
        for (TControl *d : datas)
            Editavel(d, false);
        Ligado(DBEdit13, false);
        Editavel(DBEdit27, true);
        liga({SB_Representante, SB_Cliente, SB_Empenho, SB_Indice, SB_ObjetoCusto}, false);
        if (m_especieCobrancaEmpresa == 0) {
            edita({DBEdit6, DBEdit8}, false);
            const bool integrado = MainTable->FieldByName("ORIGEM")->AsString() == QLatin1String("F") &&
                                   !CampoVazio(MainTable->FindField("DATA_INTEGRACAO")) &&
                                   !CampoVazio(MainTable->FindField("NUMERO_RECNO_DATAFLEX"));
            if (integrado) {
                edita({DBEdit2, DBEdit16, DBEdit8, DBEdit6}, true);
                liga({SB_Cliente, SB_Representante, SB_EspecieCobranca}, true);
            }
        }
        break;
    }
    case TPerfilTitulo::Previsao:
    case TPerfilTitulo::Autorizado:
        edita({DBEdit12, DBEdit1, DBEdit16, DBEdit3, DBEdit15, DBEdit13, DBEdit4, DBEdit6, DBEdit8}, true);
        for (TControl *d : datas)
            Editavel(d, true);
        liga({SB_Especie, SB_EspecieCobranca, SB_Representante, SB_Empenho, SB_Indice, SB_ObjetoCusto}, true);
        Editavel(DBEdit2, Perfil == TPerfilTitulo::Autorizado);
        Ligado(SB_Cliente, Perfil == TPerfilTitulo::Autorizado);
        break;
    case TPerfilTitulo::Restrito:
        edita({DBEdit1, DBEdit16, DBEdit2, DBEdit3, DBEdit15, DBEdit13, DBEdit4, DBEdit6, DBEdit8}, false);
        for (TControl *d : datas)
            Editavel(d, false);
        liga({SB_EspecieCobranca, SB_Representante, SB_Cliente, SB_Empenho, SB_Indice, SB_ObjetoCusto}, false);
        break;
    }
    AplicaReplicacao();
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaEdicaoTitulo(bool Habilita)
{
    AplicaPerfil(Habilita ? TPerfilTitulo::Aberto : TPerfilTitulo::Faturado);
}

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

void TF_Titulo_Receber_Novo_Detalhe::FormShow(TObject *Sender)
{
    TF_Titulo_Receber_Novo *lista = Lista();
    MainTable = lista->Q_Titulo_Receber;
    // 1-2
    PesquisarConta = false;
    mora = 0;
    multa = 0;
    plano_contas_unificado = Configuracao("PLANO_CONTAS_UNIFICADO").toInt();
    nUtilizaEmpresaLocal = Configuracao("UTILIZA_EMPRESA_LOCAL").toInt();
    Label4->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // 3
    {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ CODIGO_ESPECIE_COBRANCA, JUROS_MORA\n"
                                         "FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa"));
        Vincula(q.get(), "empresa", MainTable->FindField("CODIGO_EMPRESA"));
        q->Open();
        m_especieCobrancaEmpresa = q->IsEmpty() ? 0 : q->FieldByName("CODIGO_ESPECIE_COBRANCA")->AsInteger();
        if (m_especieCobrancaEmpresa == 0)
            Label5->SetCaption(QStringLiteral("Movimento"));
    }
    // 4
    FirstTabField = DBEdit11;
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        TF_DetailGrid2::FormShow(Sender);
    // 5-6
    const bool inserindo = MainTable->State() == dsInsert;
    Panel8->SetVisible(!MainTable->FieldByName("SEQ_CONTA_CORRESPONDENTE")->IsNull());
    // 8
    TS_Observacoes->SetTabVisible(Configuracao("CODIGO_COOPERATIVA").toDouble() > 0);
    // 10
    {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ CGC, razao_social FROM KORVA_FIN.Cliente\n"
                                         "WHERE Codigo_Cliente = :cliente"));
        Vincula(q.get(), "cliente", MainTable->FindField("CODIGO_CLIENTE"));
        q->Open();
        Label32->SetCaption(q->IsEmpty() ? QString() : q->FieldByName("CGC")->AsString());
    }
    // 11-12
    PageControl1->SetActivePage(TS_Documento);
    TS_LucrosPerdas->SetTabVisible(Configurado("CONTROLA_LUCRO_PERDA"));
    // 13
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    BloqueiaDataDesconto();
    // 14
    const QString origem = MainTable->FieldByName("ORIGEM")->AsString();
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
        Ligado(DBEdit27, !cobranca);
        Ligado(SB_Banco, !cobranca);
        DBEdit27->SetColor(cobranca ? clBtnFace : clWindow);
    }
    // 16
    gerou_parcela = 0;
    gerou_abatimento_integral = 0;
    // 17
    if (Configuracao("CALCULO_FATURAMENTO") == QLatin1String("METODO_C")) {
        const bool recno = !CampoVazio(MainTable->FindField("NUMERO_RECNO_DATAFLEX"));
        const bool integrado = !CampoVazio(MainTable->FindField("DATA_INTEGRACAO")) && origem == QLatin1String("F");
        if (recno || integrado) {
            Editavel(DBEdit1, true);
            Ligado(DBEdit1, true);
        }
    }
    // 18
    if (AdrockDBRadioGroup1->ItemIndex() == 0) {
        const bool emitente = Configuracao("UTILIZA_EMITENTE_TITULO").toInt() != 0;
        Ligado(DBEdit14, emitente);
        Ligado(SB_Emitente, emitente);
    }
    // 19
    const bool conta = Configurado("CONTA_CORRENTE_TITULO_RECEBER");
    for (TControl *c : {static_cast<TControl *>(DBEdit17), static_cast<TControl *>(SB_Conta),
                        static_cast<TControl *>(DBText_NomeConta), static_cast<TControl *>(Label17)})
        c->SetVisible(conta);
    // 20
    const QString moedaNacional = Configuracao("MOEDA_NACIONAL");
    const QString indice = MainTable->FieldByName("CODIGO_INDICE")->AsString();
    const bool estrangeira = !MainTable->FieldByName("CODIGO_INDICE")->IsNull() && indice != moedaNacional;
    Label45->SetVisible(estrangeira);
    DBText28->SetVisible(estrangeira);
    // 23
    if (!inserindo) {
        auto q = Consulta(QStringLiteral("SELECT /*PRG #4050*/ COUNT(*) QTDE FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO\n"
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial"));
        Vincula(q.get(), "sequencial", MainTable->FindField("CHAVE"));
        q->Open();
        if (q->FieldByName("QTDE")->AsInteger() > 0) {
            DBEdit2->SetReadOnly(true);
            Ligado(SB_Cliente, false);
        }
    }
    // 24
    old_banco = MainTable->FieldByName("CODIGO_BANCO")->AsFloat();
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
    if (!romaneio.isEmpty() && romaneio != QLatin1String("0")) {
        for (int i = 0; i < AdrockDBRadioGroup1->Items().size(); ++i)
            AdrockDBRadioGroup1->SetItemEnabled(i, false);
        DBEdit2->SetColor(clBtnFace);
        for (TControl *c : {static_cast<TControl *>(DBEdit2), static_cast<TControl *>(SB_Cliente),
                            static_cast<TControl *>(DBEdit11), static_cast<TControl *>(SB_EmpresaLocal),
                            static_cast<TControl *>(DBEdit30), static_cast<TControl *>(SB_Empresa)})
            Ligado(c, false);
    }
    // 30
    const bool emissao = lista->habilitarDataEmissao(MainTable);
    Editavel(AdrockDBDateTimeEdit1, emissao);
    // 31
    const QString situacao = MainTable->FieldByName("SITUACAO_APROVACAO")->AsString();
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

void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick(TObject *Sender)
{
    if (EmDevolucao()) {
        // The wizard owns the transaction: the title's changes are sent in
        // it and it commits or rolls back with the rest of the return.
        ExecutaOnExit();
        detalhe::VerificaGravacao(MainTable, NO_Insert, NO_Update, EmConsulta());
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
        Close();
    } else {
        TF_DetailGrid2::B_GravaClick(Sender);
    }
    if (MainTable && MainTable->Active() && !MainTable->IsEmpty())
        AplicaRegrasInstrucao();
}

void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick(TObject *Sender)
{
    TF_DetailGrid2::B_NovoClick(Sender);
    Label32->SetCaption(QString());
    b_parcela->SetEnabled(true);
    mora = 0;
    multa = 0;
    Editavel(DBEdit30, true);
    Ligado(DBEdit30, true);
    Ligado(SB_Empresa, true);
    Lista()->id_adiantamento_fornecedor = 0;
}

void TF_Titulo_Receber_Novo_Detalhe::B_SairClick(TObject *Sender)
{
    if (EmDevolucao())
        Close();
    else
        TF_DetailGrid2::B_SairClick(Sender);
}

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
    // The installments screen comes with its own work; until then the
    // saved title is all this button does, and it says so.
    throw Exception(QStringLiteral("Rotina não disponível neste módulo: Gerar Parcelas."));
}

void TF_Titulo_Receber_Novo_Detalhe::AdrockDBDateTimeEdit2Exit(TObject *)
{
    if (!MainTable || (MainTable->State() != dsInsert && !gerou_parcela) || !detalhe::EmEdicao(MainTable))
        return;
    MainTable->WriteCell(MainTable->FieldByName("DATA_VENCIMENTO"),
                         Celula(MainTable, MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL")));
    AdrockDBDateTimeEdit3->SetEnabled(false);
    if (DBEdit13->CanFocus())
        DBEdit13->SetFocus();
}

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
    LbNacional->SetCaption(QStringLiteral("Liquidado"));
    LbEstrangeira1->SetCaption(QStringLiteral("Liquidado"));
    LbEstrangeira2->SetCaption(QStringLiteral("Liquidado"));
    lbMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    lista->id_adiantamento_fornecedor = 0;
}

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
    TQuery *Q = Lista()->Q_Titulo_Receber;
    TUpdateSQL *upd = Q->UpdateObject();
    const QStringList modifica = upd ? upd->ModifySQL().Lines() : QStringList();
    struct Restaura {
        TUpdateSQL *upd;
        QStringList linhas;
        ~Restaura()
        {
            if (upd)
                upd->ModifySQL().SetLines(linhas);
        }
    } restaura{upd, modifica};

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
        LimpaClausulaIn(43);
        if (!detalhe::EmEdicao(Q))
            Q->Edit();
        // What the user typed and has not saved, column by column.
        QList<QPair<TField *, QByteArray>> digitados;
        for (int i = 0; i < Q->FieldCount(); ++i) {
            TField *f = Q->Fields(i);
            if (f->Calculated())
                continue;
            const QByteArray atual = Celula(Q, f);
            const QByteArray base = CelulaBase(Q, f);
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
        if (upd)
            Q->ApplyUpdates();
        else
            Q->Post();
        Q->CommitUpdates();
        Q->Edit();
        for (const auto &d : digitados)
            Q->WriteCell(d.first, d.second);
        return;
    }
    if (!detalhe::EmEdicao(Q))
        Q->Edit();
}
