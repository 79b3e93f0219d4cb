/*
 * Builds the cheque forms from one base class that turns a list of captions and columns into
 * labels and bound edits. The edits work on the current row of F_Banco's DS_Banco, so the forms
 * hold no data of their own, and F_Banco has to exist before one of them is constructed. The
 * derived classes mostly supply names and columns; the year form also adds a combo box with its
 * own query, below the edits the base laid out.
 */
#include "payables/U_Detalhe_Banco_Cheque.h"

#include "payables/U_Banco.h"

TF_Detalhe_Banco_Cheque_Base::TF_Detalhe_Banco_Cheque_Base(TComponent *AOwner, const char *Nome, const char *Titulo,
                                                           std::initializer_list<TCampoCheque> Campos, bool FocaLinha)
    : TF_Single_Form(AOwner)
{
    SetName(QString::fromLatin1(Nome));
    SetCaption(QString::fromUtf8(Titulo));
    // Each field takes 45 of height: two fields give 200 and three give 245.
    SetBounds(0, 0, 300, 110 + 45 * int(Campos.size()));
    SetPosition(poScreenCenter);
    int topo = 45;
    int i = 0;
    for (const TCampoCheque &c : Campos) {
        auto *l = new TLabel(this, this);
        l->SetBounds(10, topo, 200, 16);
        l->SetCaption(QString::fromUtf8(c.Rotulo));
        auto *e = new TDBEdit(this, this);
        e->SetName(QStringLiteral("DBEdit%1").arg(++i));
        e->SetBounds(10, topo + 18, 200, 22);
        e->SetDataSource(Banco());
        e->SetDataField(QString::fromLatin1(c.Coluna));
        // The order of Campos matters: Linha() returns the first edit and Coluna() the second, so
        // the line has to come first in each list.
        Edits << e;
        topo += 45;
    }
    m_proximoTopo = topo;
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    // The handler already in OnShow is kept and called first, so the focus set on the line
    // afterwards is the one that lasts.
    auto exibicao = OnShow;
    OnShow = [this, exibicao, FocaLinha](TObject *s) {
        if (exibicao)
            exibicao(s);
        if (FocaLinha && Linha())
            SetActiveControl(Linha());
    };
}

// Yields null without F_Banco. The constructors ask once and keep the answer in their controls, so
// a bank form created later is not picked up.
TDataSource *TF_Detalhe_Banco_Cheque_Base::Banco() const
{
    return F_Banco ? F_Banco->DS_Banco : nullptr;
}

void TF_Detalhe_Banco_Cheque_Base::B_SairClick(TObject *Sender)
{
    // A value still being typed goes into the row before the form closes.
    if (auto *edit = dynamic_cast<TDBEdit *>(ActiveControl()))
        edit->UpdateRecord();
    TF_Single_Form::B_SairClick(Sender);
}

TF_Detalhe_Banco_Cheque_Valores::TF_Detalhe_Banco_Cheque_Valores(TComponent *AOwner)
    : TF_Detalhe_Banco_Cheque_Base(AOwner, "F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...",
                                   {{"Linha", "LINHA_VALOR"}, {"Coluna", "COLUNA_VALOR"}})
{
}

TF_Detalhe_Banco_Cheque_Extenso::TF_Detalhe_Banco_Cheque_Extenso(TComponent *AOwner)
    : TF_Detalhe_Banco_Cheque_Base(AOwner, "F_Detalhe_Banco_Cheque_Extenso", "Detalhes do Extenso 1...",
                                   {{"Linha", "LINHA_EXTENSO1"}, {"Coluna", "COLUNA_EXTENSO1"}})
{
}

TF_Detalhe_Banco_Cheque_Extenso2::TF_Detalhe_Banco_Cheque_Extenso2(TComponent *AOwner)
    : TF_Detalhe_Banco_Cheque_Base(AOwner, "F_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...",
                                   {{"Linha", "LINHA_EXTENSO2"}, {"Coluna", "COLUNA_EXTENSO2"}})
{
}

TF_Detalhe_Banco_Cheque_Nominal::TF_Detalhe_Banco_Cheque_Nominal(TComponent *AOwner)
    : TF_Detalhe_Banco_Cheque_Base(AOwner, "F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...",
                                   {{"Linha", "LINHA_NOMINAL"}, {"Coluna", "COLUNA_NOMINAL"}})
{
}

TF_Detalhe_Banco_Cheque_Data::TF_Detalhe_Banco_Cheque_Data(TComponent *AOwner)
    : TF_Detalhe_Banco_Cheque_Base(AOwner, "F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...",
                                   {{"Linha", "LINHA_DATA"}, {"Coluna", "COLUNA_DATA"}})
{
}

TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(TComponent *AOwner)
    : TF_Detalhe_Banco_Cheque_Base(AOwner, "F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...",
                                   {{"Linha", "LINHA_ANO"}, {"Coluna", "COLUNA_ANO"}})
{
    // A fixed list of two rows. The combo shows DESCRICAO but stores CODIGO, so the bank row
    // receives 4 or 2.
    Q_Casas = new TQuery(QStringLiteral("Q_Casas"), QStringLiteral("Data_Base"));
    Q_Casas->SQL().SetText(QStringLiteral("SELECT 4 CODIGO, '4 - AAAA' DESCRICAO FROM DUAL\n"
                                          "UNION ALL\n"
                                          "SELECT 2 CODIGO, '2 - AA' DESCRICAO FROM DUAL"));
    DS_Casas = new TDataSource(QStringLiteral("DS_Casas"));
    DS_Casas->SetDataSet(Q_Casas);
    auto *l = new TLabel(this, this);
    // With two fields the base stops at 45 + 2 * 45 = 135, so this caption sits at 135 and the
    // combo at 153, inside the height of 200.
    l->SetBounds(10, m_proximoTopo, 200, 16);
    l->SetCaption(QStringLiteral("Qtd. Caracteres"));
    DBLookupComboBox1 = new TDBLookupComboBox(this, this);
    DBLookupComboBox1->SetName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(10, m_proximoTopo + 18, 200, 22);
    DBLookupComboBox1->SetListSource(DS_Casas);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox1->SetDataSource(Banco());
    DBLookupComboBox1->SetDataField(QStringLiteral("ANO_QUANTIDADE_CASAS"));
    // This wraps the base's wrapper, so the list is reopened before the base's show handling and
    // the focus on the line take place.
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        Q_Casas->Close();
        Q_Casas->Open();
        if (exibicao)
            exibicao(s);
    };
}

// Q_Casas and DS_Casas were created without an owner, so they are deleted here. The combo is
// destroyed later, with the form's base part, and must let go of DS_Casas first; likewise DS_Casas
// is detached from the query before either goes.
TF_Detalhe_Banco_Cheque_Ano::~TF_Detalhe_Banco_Cheque_Ano()
{
    DBLookupComboBox1->SetListSource(nullptr);
    DS_Casas->SetDataSet(nullptr);
    delete DS_Casas;
    delete Q_Casas;
}

// The false switches off the focus on the line, so the focus stays where the form's own show
// handling leaves it.
TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(TComponent *AOwner)
    : TF_Detalhe_Banco_Cheque_Base(AOwner, "F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento",
                                   {{"Linha", "LINHA_VENCIMENTO"}, {"Coluna", "COLUNA_VENCIMENTO"},
                                    {"Descrição", "DESCRICAO_VENCIMENTO"}},
                                   false)
{
}
