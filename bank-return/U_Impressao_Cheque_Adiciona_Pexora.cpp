/*
 * Builds and drives a dialog that lists cheques of the account chosen in the printing form and
 * adds the current row to that form's list. The radio group picks one of two queries,
 * b_executaClick checks the period where one is needed, and AbreConsulta opens the query and shows
 * it through DataSource1. B_SairClick hands the row's movement key to cheque::AdicionaCheque, has
 * the printing form reload its list and then reopens its own query. The account comes from the
 * global printing form at each opening, so no copy of it is kept here.
 */
#include "bank-return/U_Impressao_Cheque_Adiciona_Pexora.h"

#include "bank-return/ImpressaoCheque.h"
#include "bank-return/U_Impressao_Cheque_Pexora.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

QPointer<TF_Impressao_Cheque_Adiciona_Pexora> F_Impressao_Cheque_Adiciona_Pexora;

TF_Impressao_Cheque_Adiciona_Pexora::TF_Impressao_Cheque_Adiciona_Pexora(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Impressao_Cheque_Adiciona_Pexora"));
    SetCaption(QStringLiteral("Adicionar Cheques"));
    SetBounds(0, 0, 560, 420);
    SetPosition(poScreenCenter);
    ToolBar1->SetWidth(Width());

    B_Sair->SetCaption(QStringLiteral("&OK"));
    B_Sair->SetHint(QStringLiteral("Adiciona o cheque à lista"));
    b_cancela = BotaoFerramenta(this, ToolBar1, "b_cancela", "&Cancela", "Fecha a janela", 80);
    ToolBar1->Arrange();

    AdrockRadioGroup1 = new TRadioGroup(this, this);
    AdrockRadioGroup1->SetName(QStringLiteral("AdrockRadioGroup1"));
    AdrockRadioGroup1->SetItems({QStringLiteral("Não Impressos"), QStringLiteral("Impressos")});
    AdrockRadioGroup1->SetBounds(12, 44, 150, 70);

    AdrockDateTimeEdit1 = new TDateEdit(this, this);
    AdrockDateTimeEdit1->SetName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit1->SetBounds(180, 56, 100, 21);
    AdrockDateTimeEdit2 = new TDateEdit(this, this);
    AdrockDateTimeEdit2->SetName(QStringLiteral("AdrockDateTimeEdit2"));
    AdrockDateTimeEdit2->SetBounds(290, 56, 100, 21);

    b_executa = new TButton(this, this);
    b_executa->SetName(QStringLiteral("b_executa"));
    b_executa->SetCaption(QStringLiteral("Executa a consulta"));
    b_executa->SetBounds(400, 54, 140, 25);

    // Two queries instead of one, because only the numbered list takes the period parameters. The
    // grid moves from one to the other when AbreConsulta changes the dataset of DataSource1.
    Q_Nao_Impresso = std::make_unique<TQuery>(QStringLiteral("Q_Nao_Impresso"), QStringLiteral("Data_Base"));
    Q_Nao_Impresso->SQL().SetLines(cheque::SqlChequesParaAdicionar(false));
    Q_Impresso = std::make_unique<TQuery>(QStringLiteral("Q_Impresso"), QStringLiteral("Data_Base"));
    Q_Impresso->SQL().SetLines(cheque::SqlChequesParaAdicionar(true));
    // Starts without a dataset, which B_SairClick reads as "no list shown yet".
    DataSource1 = std::make_unique<TDataSource>(QStringLiteral("DataSource1"));

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(12, 124, 530, 280);
    DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                        dgAlwaysShowSelection);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DataSource1.get());
    DBGrid1->AddColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Nº"), 80);
    DBGrid1->AddColumn(QStringLiteral("NOMINAL"), QStringLiteral("Nominal"), 300);
    DBGrid1->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 120)->SetAlignment(taRightJustify);

    // Set on both queries so that VALOR gets its display format at every opening, whichever of
    // them the grid shows.
    Q_Nao_Impresso->AfterOpen = FormataValorCheque;
    Q_Impresso->AfterOpen = FormataValorCheque;

    AdrockRadioGroup1->OnClick = [this](TObject *s) { AdrockRadioGroup1Click(s); };
    b_executa->OnClick = [this](TObject *s) { b_executaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    // A double click does not pass through the button, so the enabled state is checked here as
    // well.
    DBGrid1->Engine().OnCellDblClick = [this](TObject *s) {
        if (B_Sair->Enabled())
            B_SairClick(s);
    };
    b_cancela->OnClick = [this](TObject *s) { b_cancelaClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
}

TF_Impressao_Cheque_Adiciona_Pexora::~TF_Impressao_Cheque_Adiciona_Pexora()
{
    // The grid belongs to the form and outlives the unique_ptr members, which go right after this
    // body. Both links are cut first, so that neither the grid nor the data source keeps a pointer
    // to something already destroyed.
    DBGrid1->SetDataSource(nullptr);
    DataSource1->SetDataSet(nullptr);
}

void TF_Impressao_Cheque_Adiciona_Pexora::FormCreate(TObject *Sender)
{
    TF_Single_Form::FormCreate(Sender);
    // The dialog opens on the unnumbered cheques, which take no period, hence the disabled dates.
    AdrockRadioGroup1->SetItemIndex(0);
    AdrockDateTimeEdit1->SetEnabled(false);
    AdrockDateTimeEdit2->SetEnabled(false);
    // Nothing to add before a list is shown.
    B_Sair->SetEnabled(false);
}

void TF_Impressao_Cheque_Adiciona_Pexora::AdrockRadioGroup1Click(TObject *)
{
    const bool impressos = AdrockRadioGroup1->ItemIndex() == 1;
    // Going back to the unnumbered cheques empties the period, so choosing the numbered ones again
    // starts with blank dates.
    if (!impressos) {
        AdrockDateTimeEdit1->SetText(QString());
        AdrockDateTimeEdit2->SetText(QString());
    }
    AdrockDateTimeEdit1->SetEnabled(impressos);
    AdrockDateTimeEdit2->SetEnabled(impressos);
}

TQuery *TF_Impressao_Cheque_Adiciona_Pexora::Consulta() const
{
    // With no item chosen (index -1) the unnumbered query is used too.
    return AdrockRadioGroup1->ItemIndex() == 1 ? Q_Impresso.get() : Q_Nao_Impresso.get();
}

void TF_Impressao_Cheque_Adiciona_Pexora::AbreConsulta()
{
    TQuery *q = Consulta();
    q->Close();
    // Without the printing form the account is 0, the value that form also uses for "no account".
    q->ParamByName(u"conta").SetAsLargeInt(F_Impressao_Cheque_Pexora ? F_Impressao_Cheque_Pexora->seq_conta : 0);
    // Only Q_Impresso has these parameters. The dates go as ISO text, year first, which does not
    // depend on the regional date format.
    if (q == Q_Impresso.get()) {
        q->ParamByName(u"inicial").SetAsString(AdrockDateTimeEdit1->Date().ToDate().toString(Qt::ISODate));
        q->ParamByName(u"final").SetAsString(AdrockDateTimeEdit2->Date().ToDate().toString(Qt::ISODate));
    }
    q->Open();
    DataSource1->SetDataSet(q);
    B_Sair->SetEnabled(true);
}

void TF_Impressao_Cheque_Adiciona_Pexora::b_executaClick(TObject *)
{
    if (AdrockRadioGroup1->ItemIndex() == 1) {
        // A blank edit becomes a null QDate, so that ErroPeriodo can tell a missing date from a
        // typed one.
        const QDate inicial = AdrockDateTimeEdit1->IsEmpty() ? QDate() : AdrockDateTimeEdit1->Date().ToDate();
        const QDate final = AdrockDateTimeEdit2->IsEmpty() ? QDate() : AdrockDateTimeEdit2->Date().ToDate();
        const QString erro = cheque::ErroPeriodo(inicial, final);
        if (!erro.isEmpty()) {
            MessageDlg(erro, mtError, mbOK);
            if (AdrockDateTimeEdit1->CanFocus())
                AdrockDateTimeEdit1->SetFocus();
            return;
        }
    }
    AbreConsulta();
}

void TF_Impressao_Cheque_Adiciona_Pexora::B_SairClick(TObject *)
{
    // Esc reaches this button too: without a list shown there is nothing to add.
    TDataSet *lista = DataSource1->DataSet();
    if (!B_Sair->Enabled() || !lista || !lista->Active() || lista->IsEmpty())
        return;
    // The result is the text of the error, empty on success. After a refusal nothing is reloaded
    // and the user stays on the same row.
    const QString erro =
        cheque::AdicionaCheque(BaseCheque(), lista->FieldByName(u"SEQUENCIAL_MOVIMENTO_BANCARIO")->AsLargeInt());
    if (!erro.isEmpty()) {
        MessageDlg(erro, mtError, mbOK);
        if (DBGrid1->CanFocus())
            DBGrid1->SetFocus();
        return;
    }
    if (F_Impressao_Cheque_Pexora)
        F_Impressao_Cheque_Pexora->AbreLista();
    // The cheque added leaves this list.
    const int linha = lista->RecNo();
    AbreConsulta();
    // Keeps the place in the list. With 5 rows and the third added, row 3 is now the following
    // cheque; with the fifth added, min(5, 4) gives row 4, the new last one. Row 1 needs no move.
    if (linha > 1)
        lista->SetRecNo(std::min(linha, lista->RecordCount()));
}

void TF_Impressao_Cheque_Adiciona_Pexora::b_cancelaClick(TObject *)
{
    // Cheques added before this click stay in the printing form's list.
    Close();
}
