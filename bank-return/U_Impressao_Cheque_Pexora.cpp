/*
 * Runs the cheque printing form, where bank, branch and account are resolved in turn to the key
 * seq_conta, which selects the rows of a temporary work table to show, total, edit and print. Each
 * exit handler relies on the one before it: the account is looked up under the branch key in
 * SequencialAgencia. AbreLista reloads the grid, the buttons and the total for seq_conta.
 * B_PrintClick takes a batch through a fixed order: print, number, back sides, copies, report and,
 * last, marking it done.
 */
#include "bank-return/U_Impressao_Cheque_Pexora.h"

#include "bank-return/ImpressaoCheque.h"
#include "bank-return/NumeracaoCheque.h"
#include "bank-return/U_Impressao_Cheque_Adiciona_Pexora.h"
#include "bank-return/U_Impressao_Cheque_Modifica_Pexora.h"
#include "bank-return/U_Impressao_Cheque_Pexora_Numero.h"
#include "bank-return/VersoCopiaCheque.h"
#include "bank-return/U_Rel_Cheque_Emitido.h"
#include "bank-return/U_Relatorio_Recibo.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

QPointer<TF_Impressao_Cheque_Pexora> F_Impressao_Cheque_Pexora;
// Key of the branch found by Edit1Exit, 0 while there is none. Being a global, it outlives a form,
// so FormCreate sets it back to 0.
qint64 SequencialAgencia = 0;

// Raises instead of giving null, so the callers use the result without a check.
TDatabase *BaseCheque()
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    if (!db)
        throw EDatabaseError(QStringLiteral("Banco de dados \"Data_Base\" não encontrado."));
    return db;
}

// Expects a VALOR field in the dataset. Runs after each opening of the queries it is assigned to.
void FormataValorCheque(TDataSet *Lista)
{
    Lista->FieldByName(u"VALOR")->DisplayFormat = QStringLiteral("###,###,##0.00");
    // Makes the bound controls show the amounts again, now in the new format.
    Lista->DataEvent(deDataSetChange);
}

namespace {

// The lookup dialog over a statement with its parameters set by the caller:
// the first column of the chosen row, Null when nothing was chosen.
QVariant Pesquisa(const QStringList &sql, const std::function<void(TQuery &)> &parametros = {})
{
    // The lookup dialog is shared, so each call replaces the statement left by the one before. The
    // parameters can be set only after that, since they belong to the new text.
    F_PesquisaGlobal->Query->SQL().SetLines(sql);
    if (parametros)
        parametros(*F_PesquisaGlobal->Query);
    // Counted from 1, so each statement must select the wanted code as its first column.
    F_PesquisaGlobal->ResultField = 1;
    // The statements carry a :wordsearch parameter that no caller here sets; it is left to the
    // dialog.
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

TLabel *Rotulo(TForm *form, TWinControl *pai, const char *nome, const QString &texto, int x, int y)
{
    auto *l = new TLabel(form, pai);
    l->SetName(QString::fromLatin1(nome));
    l->SetCaption(texto);
    l->SetBounds(x, y, 110, 16);
    return l;
}

// The minimum is 0 because the handlers read 0 as "not filled in".
TSpinEdit *Numero(TForm *form, TWinControl *pai, const char *nome, int x, int y, int largura, int maximo)
{
    auto *e = new TSpinEdit(form, pai);
    e->SetName(QString::fromLatin1(nome));
    e->SetMinValue(0);
    e->SetMaxValue(maximo);
    e->SetBounds(x, y, largura, 21);
    return e;
}

TEdit *Texto(TForm *form, const char *nome, int x, int y, int largura, bool somenteLeitura)
{
    auto *e = new TEdit(form, form);
    e->SetName(QString::fromLatin1(nome));
    e->SetBounds(x, y, largura, 21);
    // A field that only shows a name is left out of the tab order, so the Tab key goes straight to
    // the next field to fill in.
    if (somenteLeitura) {
        e->SetReadOnly(true);
        e->SetTabStop(false);
        e->SetColor(clBtnFace);
    }
    return e;
}

// An overload apart from the lookup above: it only makes the "..." button, and the constructor
// assigns the click that runs the lookup.
TSpeedButton *Pesquisa(TForm *form, const char *nome, int x, int y)
{
    auto *b = new TSpeedButton(form, form);
    b->SetName(QString::fromLatin1(nome));
    b->SetCaption(QStringLiteral("..."));
    b->SetBounds(x, y, 23, 21);
    return b;
}

} // namespace

// Creates the controls, then the datasets with what shows them, and assigns the form's handlers
// last. The statements are only stored here: the work table is prepared by cheque::CriaLista in
// FormCreate, so no query may be opened before that.
TF_Impressao_Cheque_Pexora::TF_Impressao_Cheque_Pexora(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Impressao_Cheque_Pexora"));
    SetCaption(QStringLiteral("Impressão dos Cheques"));
    SetBounds(0, 0, 760, 520);
    SetPosition(poScreenCenter);
    ToolBar1->SetWidth(Width());

    b_adiciona = BotaoFerramenta(this, ToolBar1, "b_adiciona", "&Adiciona", "Adiciona cheques à lista", 70);
    b_modifica = BotaoFerramenta(this, ToolBar1, "b_modifica", "&Modifica", "Modifica o nominal do cheque", 70);
    b_exclui = BotaoFerramenta(this, ToolBar1, "b_exclui", "&Exclui", "Exclui o cheque da lista", 60);
    B_Print = BotaoFerramenta(this, ToolBar1, "B_Print", "&Cheque", "Imprime os cheques", 60);
    b_verso = BotaoFerramenta(this, ToolBar1, "b_verso", "&Verso", "Imprime o verso dos cheques", 55);
    SpeedButton1 = BotaoFerramenta(this, ToolBar1, "SpeedButton1", "Cóp&ia ", "Imprime as cópias dos cheques", 55);
    b_relacao = BotaoFerramenta(this, ToolBar1, "b_relacao", "&Relação", "Relação de cheques emitidos", 65);
    SpeedButton2 = BotaoFerramenta(this, ToolBar1, "SpeedButton2", "Reci&bo", "Recibos dos cheques selecionados", 60);
    B_selecionar = BotaoFerramenta(this, ToolBar1, "B_selecionar", "Selecio&nar Todos", "Seleciona todos os cheques", 115);
    // The close button stays the last one of the bar.
    B_Sair->raise();
    ToolBar1->Arrange();

    Label1 = Rotulo(this, this, "Label1", QStringLiteral("Banco"), 12, 52);
    AdrockSpinEdit1 = Numero(this, this, "AdrockSpinEdit1", 90, 48, 70, 999);
    b_conta = Pesquisa(this, "b_conta", 162, 48);
    Edit2 = Texto(this, "Edit2", 190, 48, 300, true);
    Label2 = Rotulo(this, this, "Label2", QStringLiteral("Agência"), 12, 78);
    Edit1 = Texto(this, "Edit1", 90, 74, 70, false);
    SpeedButton3 = Pesquisa(this, "SpeedButton3", 162, 74);
    Edit3 = Texto(this, "Edit3", 190, 74, 300, true);
    Label3 = Rotulo(this, this, "Label3", QStringLiteral("Conta"), 12, 104);
    // The largest 32-bit signed number, as the control's value is an int.
    AdrockSpinEdit2 = Numero(this, this, "AdrockSpinEdit2", 90, 100, 70, 2147483647);
    SpeedButton4 = Pesquisa(this, "SpeedButton4", 162, 100);
    Edit4 = Texto(this, "Edit4", 190, 100, 300, true);

    GroupBox1 = new TGroupBox(this, this);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->SetCaption(QStringLiteral("Numeração de Cheques"));
    GroupBox1->SetBounds(510, 44, 230, 82);
    Label4 = Rotulo(this, GroupBox1, "Label4", QStringLiteral("Inicial"), 10, 24);
    AdrockSpinEdit3 = Numero(this, GroupBox1, "AdrockSpinEdit3", 80, 20, 130, 999999999);
    // 0 means that no first number was given. AdrockSpinEdit2Exit fills in the next number only
    // while it finds 0 here.
    AdrockSpinEdit3->SetValue(0);
    Label5 = Rotulo(this, GroupBox1, "Label5", QStringLiteral("Final"), 10, 52);
    AdrockSpinEdit4 = Numero(this, GroupBox1, "AdrockSpinEdit4", 80, 48, 130, 999999999);
    AdrockSpinEdit4->SetValue(999999);

    b_executa = new TButton(this, this);
    b_executa->SetName(QStringLiteral("b_executa"));
    b_executa->SetCaption(QStringLiteral("Executa a consulta"));
    b_executa->SetBounds(90, 130, 150, 25);

    TB_Work_Cheque = std::make_unique<TQuery>(QStringLiteral("TB_Work_Cheque"), QStringLiteral("Data_Base"));
    // The grid shows the account's rows still to print, in document order.
    TB_Work_Cheque->SQL().SetLines({
        QStringLiteral("SELECT documento, nominal, valor, imprime, recibo, sequencial_movimento_bancario,"),
        QStringLiteral("       sequencial_conta_corrente, data"),
        QStringLiteral("FROM pg_temp.work_cheque"),
        QStringLiteral("WHERE imprime = 1 AND sequencial_conta_corrente = :conta"),
        QStringLiteral("ORDER BY documento, sequencial_movimento_bancario"),
    });
    US_Work_Cheque = std::make_unique<TUpdateSQL>(QStringLiteral("US_Work_Cheque"));
    // Only the payee is written back, whatever else the row holds. The :OLD_ parameter carries the
    // key as it was before the edit, which finds the row to change.
    US_Work_Cheque->ModifySQL().SetLines({
        QStringLiteral("UPDATE pg_temp.work_cheque SET nominal = :NOMINAL"),
        QStringLiteral("WHERE sequencial_movimento_bancario = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"),
    });
    // Takes the row out of the work list alone; the statement does not touch the bank movement it
    // came from.
    US_Work_Cheque->DeleteSQL().SetLines({
        QStringLiteral("DELETE FROM pg_temp.work_cheque"),
        QStringLiteral("WHERE sequencial_movimento_bancario = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"),
    });
    TB_Work_Cheque->SetUpdateObject(US_Work_Cheque.get());
    DS_Work_Cheque = std::make_unique<TDataSource>(QStringLiteral("DS_Work_Cheque"));
    DS_Work_Cheque->SetDataSet(TB_Work_Cheque.get());

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(12, 164, 728, 290);
    // Several rows can be marked because the receipts are made for the marked cheques, see
    // ChequesSelecionados.
    DBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                        dgAlwaysShowSelection | dgMultiSelect);
    // The payee is changed in the F_Modifica dialog, never in a cell.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DS_Work_Cheque.get());
    DBGrid1->AddColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 100);
    DBGrid1->AddColumn(QStringLiteral("NOMINAL"), QStringLiteral("Nominal"), 420);
    DBGrid1->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 150)->SetAlignment(taRightJustify);

    Q_Total = std::make_unique<TQuery>(QStringLiteral("Q_Total"), QStringLiteral("Data_Base"));
    // Must keep the same conditions as the grid's statement, or the total would stop matching the
    // rows shown. Over no rows the sum is null, so the field is then blank.
    Q_Total->SQL().SetLines({
        QStringLiteral("SELECT sum(valor) valor FROM pg_temp.work_cheque"),
        QStringLiteral("WHERE imprime = 1 AND sequencial_conta_corrente = :conta"),
    });
    DS_Total = std::make_unique<TDataSource>(QStringLiteral("DS_Total"));
    DS_Total->SetDataSet(Q_Total.get());
    Label6 = Rotulo(this, this, "Label6", QStringLiteral("Valor Total"), 480, 466);
    DBEdit1 = new TDBEdit(this, this);
    DBEdit1->SetName(QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(590, 462, 150, 21);
    DBEdit1->SetReadOnly(true);
    DBEdit1->SetTabStop(false);
    DBEdit1->SetDataSource(DS_Total.get());
    DBEdit1->SetDataField(QStringLiteral("VALOR"));

    RDprint1 = new TRDprint(this);
    RDprint1->SetName(QStringLiteral("RDprint1"));
    RDprint1->NomeTrabalho = QStringLiteral("Cheque");

    TB_Work_Cheque->AfterOpen = FormataValorCheque;
    // FormataValorCheque finds its field here because the sum is named valor in the statement.
    Q_Total->AfterOpen = FormataValorCheque;

    AdrockSpinEdit1->OnExit = [this](TObject *s) { AdrockSpinEdit1Exit(s); };
    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };
    AdrockSpinEdit2->OnExit = [this](TObject *s) { AdrockSpinEdit2Exit(s); };
    b_conta->OnClick = [this](TObject *s) { b_contaClick(s); };
    SpeedButton3->OnClick = [this](TObject *s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](TObject *s) { SpeedButton4Click(s); };
    b_executa->OnClick = [this](TObject *s) { b_executaClick(s); };
    b_adiciona->OnClick = [this](TObject *s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](TObject *s) { b_modificaClick(s); };
    // The double click does not go through the button, so on an empty list this check is what
    // keeps the dialog from opening.
    DBGrid1->Engine().OnCellDblClick = [this](TObject *s) {
        if (b_modifica->Enabled())
            b_modificaClick(s);
    };
    b_exclui->OnClick = [this](TObject *s) { b_excluiClick(s); };
    B_Print->OnClick = [this](TObject *s) { B_PrintClick(s); };
    b_verso->OnClick = [this](TObject *s) { b_versoClick(s); };
    SpeedButton1->OnClick = [this](TObject *s) { SpeedButton1Click(s); };
    b_relacao->OnClick = [this](TObject *s) { b_relacaoClick(s); };
    SpeedButton2->OnClick = [this](TObject *s) { SpeedButton2Click(s); };
    B_selecionar->OnClick = [this](TObject *s) { B_selecionarClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
}

TF_Impressao_Cheque_Pexora::~TF_Impressao_Cheque_Pexora()
{
    // The controls go before the datasets they show.
    DBGrid1->SetDataSource(nullptr);
    DBEdit1->SetDataSource(nullptr);
}

// The buttons that need at least one row. b_adiciona is left out on purpose of the rule: it must
// work on an empty list to fill it.
std::vector<TSpeedButton *> TF_Impressao_Cheque_Pexora::BotoesLista() const
{
    return {B_Print, SpeedButton1, b_modifica, b_exclui, SpeedButton2, b_verso, b_relacao, B_selecionar};
}

void TF_Impressao_Cheque_Pexora::FormCreate(TObject *Sender)
{
    TF_Single_Form::FormCreate(Sender);
    for (TSpeedButton *b : BotoesLista())
        b->SetEnabled(false);
    SequencialAgencia = 0;
    // The temporary table belongs to the database connection, so it has to be set up on the one
    // the queries use.
    cheque::CriaLista(BaseCheque());
    // Created once, owned by this form, and used again for each cheque changed.
    F_Modifica = CreateForm<TF_Impressao_Cheque_Modifica_Pexora>(this);
}

void TF_Impressao_Cheque_Pexora::FormDestroy(TObject *Sender)
{
    TF_Single_Form::FormDestroy(Sender);
    // The queries read the temporary table, so they are closed before it is dropped.
    TB_Work_Cheque->Close();
    Q_Total->Close();
    // The list is the connection's own and goes with it anyway; a form freed
    // after the module let its connection go leaves nothing behind.
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    if (db && db->Connected()) {
        // A database error while dropping the list must not interrupt the closing of the form.
        try {
            cheque::DescartaLista(db);
        } catch (const Exception &) {
        }
    }
}

// Does not return: Abort raises the silent exception that ends the running event. The exit
// handlers rely on this, as they use the optional they have just tested without another check.
void TF_Impressao_Cheque_Pexora::Erro(const QString &texto, TWinControl *campo)
{
    MessageDlg(texto, mtError, mbOK);
    if (campo->CanFocus())
        campo->SetFocus();
    Abort();
}

void TF_Impressao_Cheque_Pexora::AdrockSpinEdit1Exit(TObject *)
{
    // The numbering goes back to its defaults at every exit from the bank, as it belongs to one
    // account. With 0 in the first number, the account handler asks for the next one again.
    AdrockSpinEdit3->SetValue(0);
    AdrockSpinEdit4->SetValue(999999);
    const int codigo = AdrockSpinEdit1->Value();
    if (codigo == 0)
        return;
    TDatabase *db = BaseCheque();
    const std::optional<cheque::TBanco> banco = cheque::Banco(db, codigo);
    if (!banco)
        Erro(QStringLiteral("Banco Inexistente !"), AdrockSpinEdit1);
    Edit2->SetText(banco->Nome);
    // Clears the branch and account typed for another bank. A bank without a default account
    // leaves them blank for the user to fill in.
    Edit1->SetText(QString());
    AdrockSpinEdit2->SetValue(0);
    const std::optional<cheque::TContaPadrao> padrao = cheque::ContaPadrao(db, banco->ContaPadrao);
    if (!padrao)
        return;
    Edit1->SetText(padrao->CodigoAgencia);
    // Setting a field from code is not leaving it, so the exit handlers are called by hand. The
    // branch comes first, because the account is searched under the key it stores.
    Edit1Exit(Edit1);
    AdrockSpinEdit2->SetValue(padrao->NumeroConta.toInt());
    AdrockSpinEdit2Exit(AdrockSpinEdit2);
}

void TF_Impressao_Cheque_Pexora::Edit1Exit(TObject *)
{
    // Reset before anything can fail, so that a blank or unknown branch never leaves the key of
    // the previous one for the account lookup.
    SequencialAgencia = 0;
    if (Edit1->Text().isEmpty())
        return;
    // The branch code is searched together with the bank, so the bank has to be filled in first.
    const std::optional<cheque::TAgencia> agencia = cheque::Agencia(BaseCheque(), AdrockSpinEdit1->Value(), Edit1->Text());
    if (!agencia)
        Erro(QStringLiteral("Agência Inexistente !"), Edit1);
    SequencialAgencia = agencia->Sequencial;
    Edit3->SetText(agencia->Nome);
}

void TF_Impressao_Cheque_Pexora::AdrockSpinEdit2Exit(TObject *)
{
    // Reset first, as with the branch: while the account is blank or unknown, the list and the
    // total are asked for account 0.
    seq_conta = 0;
    if (AdrockSpinEdit2->Value() == 0)
        return;
    TDatabase *db = BaseCheque();
    // The account must belong both to the branch found and to the company of the session.
    const std::optional<cheque::TConta> conta = cheque::Conta(db, SequencialAgencia, EmpresaAtual().toLongLong(),
                                                              QString::number(AdrockSpinEdit2->Value()));
    if (!conta)
        Erro(QStringLiteral("Conta Inexistente !"), AdrockSpinEdit2);
    Edit4->SetText(conta->Nome);
    seq_conta = conta->Sequencial;
    // A first number typed by the user is kept: 500 stays 500, and only 0 is replaced by the
    // account's next cheque number.
    if (AdrockSpinEdit3->Value() == 0)
        AdrockSpinEdit3->SetValue(int(ProximoNumeroCheque(db, seq_conta)));
}

void TF_Impressao_Cheque_Pexora::b_contaClick(TObject *)
{
    const QVariant codigo = Pesquisa({
        QStringLiteral("SELECT codigo_banco \"Código\", nome \"Nome do Banco\" FROM korva_fin.banco"),
        QStringLiteral(" WHERE NOME like :wordsearch "),
        QStringLiteral(" ORDER BY codigo_banco"),
    });
    if (codigo.isNull())
        return;
    // The same path as typing the code: the field is set and its exit handler checks it and fills
    // in the rest.
    AdrockSpinEdit1->SetValue(codigo.toInt());
    AdrockSpinEdit1Exit(AdrockSpinEdit1);
}

void TF_Impressao_Cheque_Pexora::SpeedButton3Click(TObject *)
{
    const QVariant codigo = Pesquisa(
        {
            QStringLiteral("SELECT codigo_agencia \"Código\", nome \"Nome\" FROM korva_fin.agencia"),
            QStringLiteral(" WHERE codigo_banco = :banco AND nome like :WordSearch"),
            QStringLiteral(" ORDER BY codigo_agencia"),
        },
        [this](TQuery &q) { q.ParamByName(u"banco").SetAsLargeInt(AdrockSpinEdit1->Value()); });
    if (codigo.isNull())
        return;
    Edit1->SetText(codigo.toString());
    Edit1Exit(Edit1);
}

void TF_Impressao_Cheque_Pexora::SpeedButton4Click(TObject *)
{
    const QVariant numero = Pesquisa(
        {
            QStringLiteral("SELECT numero_conta \"Nro. da Conta\", nome \"Nome\" FROM korva_fin.conta_corrente"),
            QStringLiteral(" WHERE sequencial_agencia = :agencia AND codigo_empresa = :empresa AND nome like :WordSearch"),
            QStringLiteral(" ORDER BY numero_conta"),
        },
        [](TQuery &q) {
            // Takes the key stored by Edit1Exit, not the code in the field, so the branch must
            // have been resolved before this lookup.
            q.ParamByName(u"agencia").SetAsLargeInt(SequencialAgencia);
            q.ParamByName(u"empresa").SetAsLargeInt(EmpresaAtual().toLongLong());
        });
    if (numero.isNull())
        return;
    AdrockSpinEdit2->SetValue(numero.toString().toInt());
    AdrockSpinEdit2Exit(AdrockSpinEdit2);
}

void TF_Impressao_Cheque_Pexora::AjustaBotoes()
{
    // IsEmpty is asked only of an open query; before the first consultation the buttons stay
    // disabled.
    const bool linhas = TB_Work_Cheque->Active() && !TB_Work_Cheque->IsEmpty();
    for (TSpeedButton *b : BotoesLista())
        b->SetEnabled(linhas);
}

void TF_Impressao_Cheque_Pexora::AtualizaTotal()
{
    // Closed first, since a new account in the parameter counts only from the next opening.
    Q_Total->Close();
    Q_Total->ParamByName(u"conta").SetAsLargeInt(seq_conta);
    Q_Total->Open();
}

// Also called by the dialog that adds cheques, after each one it adds, so the list grows behind it
// while it is still open.
void TF_Impressao_Cheque_Pexora::AbreLista()
{
    TB_Work_Cheque->Close();
    TB_Work_Cheque->ParamByName(u"conta").SetAsLargeInt(seq_conta);
    TB_Work_Cheque->Open();
    // Rows are marked by their position, so marks kept over a reload could fall on other cheques.
    DBGrid1->SelectedRows().Clear();
    AjustaBotoes();
    AtualizaTotal();
}

void TF_Impressao_Cheque_Pexora::b_executaClick(TObject *)
{
    // Resolves the account again, so that seq_conta matches the number in the field. An unknown
    // account raises through Erro, and the list is then not reloaded.
    AdrockSpinEdit2Exit(AdrockSpinEdit2);
    AbreLista();
}

void TF_Impressao_Cheque_Pexora::b_adicionaClick(TObject *)
{
    {
        // The inner block ends the dialog's scope before the list is read again.
        TComponenteLocal<TF_Impressao_Cheque_Adiciona_Pexora> dialogo(
            CreateForm<TF_Impressao_Cheque_Adiciona_Pexora>(this, F_Impressao_Cheque_Adiciona_Pexora));
        dialogo->ShowModal();
    }
    // Reloads however the dialog was closed, because its cheques are added one by one while it is
    // open.
    AbreLista();
}

void TF_Impressao_Cheque_Pexora::b_modificaClick(TObject *)
{
    // Works on the grid's own dataset, so the cheque changed is the current row, not the marked
    // ones.
    F_Modifica->AlteraRegistro(TB_Work_Cheque.get());
    AtualizaTotal();
}

void TF_Impressao_Cheque_Pexora::b_excluiClick(TObject *)
{
    // The deletion goes through the DeleteSQL of US_Work_Cheque.
    if (MessageDlg(QStringLiteral("Deseja excluir o registro ?"), mtConfirmation, mbYesNo) == mrYes)
        TB_Work_Cheque->Delete();
    // Deleting the last row must disable the buttons that need one.
    AjustaBotoes();
    AtualizaTotal();
}

void TF_Impressao_Cheque_Pexora::B_PrintClick(TObject *)
{
    const qint64 primeiro = AdrockSpinEdit3->Value();
    const qint64 ultimo = AdrockSpinEdit4->Value();
    // Checked before any question is asked, so a range that is refused leaves both the printer and
    // the list untouched.
    const QString erro = cheque::ErroNumeracao(primeiro, ultimo);
    if (!erro.isEmpty()) {
        MessageDlg(erro, mtError, mbOK);
        if (AdrockSpinEdit3->CanFocus())
            AdrockSpinEdit3->SetFocus();
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja imprimir o(s) cheque(s) ?"), mtConfirmation, mbYesNo) == mrYes)
        Imprime_Cheque();

    // Printed or not, the batch is numbered in the list and leaves it at the
    // end; only a printed batch carries its numbers to the bank movements.
    TDatabase *db = BaseCheque();
    // Numbered after the printing, with the same range the cheques were printed with. The keys
    // returned identify the batch in the steps below, whatever happens to the numbers in the form.
    const std::vector<qint64> lote = cheque::NumeraLote(db, seq_conta, primeiro, ultimo);
    clausula_in_movimento = cheque::ListaIn(lote);
    // Shows the new numbers in the grid and gives the emptiness checks below the current rows.
    TB_Work_Cheque->Refresh();

    // The question is asked in any case; on an empty list a "yes" prints nothing.
    if (MessageDlg(QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?"), mtConfirmation, mbYesNo) == mrYes &&
        !TB_Work_Cheque->IsEmpty())
        Impressao_Verso();
    if (MessageDlg(QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?"), mtConfirmation, mbYesNo) == mrYes &&
        !TB_Work_Cheque->IsEmpty())
        Impressao_Copia();
    // The batch just numbered, by its keys: read again by the numbers, the
    // list would now give the rows after it.
    if (MessageDlg(QStringLiteral("Deseja imprimir a relação de cheques emitidos ?"), mtConfirmation, mbYesNo) == mrYes)
        MostraRelacaoChequesEmitidos(lote, Edit2->Text());

    // Must stay last: the back sides and the copies are printed from the account's list, which the
    // batch leaves at this point. AbreLista then shows what remains to print.
    cheque::MarcaLoteFeito(db, lote);
    AbreLista();
}

void TF_Impressao_Cheque_Pexora::Imprime_Cheque()
{
    TDatabase *db = BaseCheque();
    // Reads the range from the fields without checking it; B_PrintClick has done so with
    // ErroNumeracao before coming here.
    cheque::ImprimeCheques(db, *RDprint1, AdrockSpinEdit1->Value(), cheque::CidadeEmpresa(db, EmpresaAtual().toLongLong()),
                           seq_conta, AdrockSpinEdit3->Value(), AdrockSpinEdit4->Value());
}

void TF_Impressao_Cheque_Pexora::Impressao_Verso()
{
    // Takes the account and no number range, so the print run and the toolbar button print alike.
    cheque::ImprimeVersos(BaseCheque(), *RDprint1, AdrockSpinEdit1->Value(), seq_conta);
}

void TF_Impressao_Cheque_Pexora::Impressao_Copia()
{
    TComponenteLocal<TF_Impressao_Cheque_Pexora_Numero> dialogo(CreateForm<TF_Impressao_Cheque_Pexora_Numero>(this));
    // Closing the dialog in another way than OK prints no copy.
    if (dialogo->ShowModal() != mrOk) return;
    // Two fields of the same name meet here: the form's AdrockSpinEdit1 is the bank code, the
    // dialog's is the number asked for. The dialog is read after it has closed, so it has to live
    // until this call is made.
    cheque::ImprimeCopias(BaseCheque(), *RDprint1, AdrockSpinEdit1->Value(), Edit1->Text(), seq_conta,
                          dialogo->AdrockSpinEdit1->Value());
}

void TF_Impressao_Cheque_Pexora::b_versoClick(TObject *)
{
    // The button may still be enabled from an earlier state of the list, so the rows are checked
    // again.
    if (!TB_Work_Cheque->IsEmpty())
        Impressao_Verso();
}

void TF_Impressao_Cheque_Pexora::SpeedButton1Click(TObject *)
{
    Impressao_Copia();
}

void TF_Impressao_Cheque_Pexora::b_relacaoClick(TObject *)
{
    // Here the batch is found by the account and the number range in the form, as there is no
    // freshly numbered one whose keys are at hand, unlike in B_PrintClick.
    const std::vector<cheque::TChequeLista> lote =
        cheque::Lote(BaseCheque(), seq_conta, AdrockSpinEdit3->Value(), AdrockSpinEdit4->Value());
    std::vector<qint64> movimentos;
    for (const cheque::TChequeLista &c : lote)
        movimentos.push_back(c.Movimento);
    MostraRelacaoChequesEmitidos(movimentos, Edit2->Text());
}

void TF_Impressao_Cheque_Pexora::SpeedButton2Click(TObject *)
{
    // Receipts are for marked rows; the current row alone does not count as a choice.
    if (DBGrid1->SelectedRows().Count() == 0) {
        MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !"), mtInformation,
                   mbOK);
        return;
    }
    TComponenteLocal<TF_Relatorio_Recibo> dialogo(CreateForm<TF_Relatorio_Recibo>(this, F_Relatorio_Recibo));
    dialogo->ShowModal();
}

void TF_Impressao_Cheque_Pexora::B_selecionarClick(TObject *)
{
    // Keeps the bound controls still while the rows are marked one by one; the refresh at the end
    // draws all the marks at once.
    TB_Work_Cheque->DisableControls();
    for (int linha = 0; linha < TB_Work_Cheque->RecordCount(); ++linha)
        DBGrid1->SelectedRows().SelectRow(linha, true);
    TB_Work_Cheque->EnableControls();
    DBGrid1->Engine().Refresh();
}

// Gives the movement keys of the marked rows in list order, and an empty vector when none is
// marked. With rows 0 and 2 of three marked, the keys are those of the first and the third cheque.
std::vector<qint64> TF_Impressao_Cheque_Pexora::ChequesSelecionados()
{
    std::vector<qint64> movimentos;
    TB_Work_Cheque->DisableControls();
    for (int linha = 0; linha < TB_Work_Cheque->RecordCount(); ++linha) {
        if (!DBGrid1->SelectedRows().IsRowSelected(linha))
            continue;
        // Field values are those of row linha while this object lives, that is, until the end of
        // each pass.
        TDataSet::TRowScope escopo(TB_Work_Cheque.get(), linha);
        movimentos.push_back(TB_Work_Cheque->FieldByName(u"SEQUENCIAL_MOVIMENTO_BANCARIO")->AsLargeInt());
    }
    TB_Work_Cheque->EnableControls();
    return movimentos;
}

// The export opens the form through the frame's registry.
void RegistraFormulariosCheque()
{
    // The unary plus turns the lambda into a plain function pointer, which works only as long as
    // it captures nothing. The global is passed along so that the dialogs can reach the form
    // through it.
    RegistraRotina("ex_impressao_cheque_pexora", +[](TComponent *owner) -> TForm * {
        return CreateForm<TF_Impressao_Cheque_Pexora>(owner, F_Impressao_Cheque_Pexora);
    });
}
