/*
 * Edits one bar-code type and manages the list of field-map rows under it. The type record comes
 * from outside through LigaTipo and the inherited MainTable, while the rows come from a query of
 * the form's own that AbreConfigBoleto reopens for the current type. The three buttons share one
 * handler, which passes that query to the row form F_Config_Boleto. Inserts and posts made there
 * come back to this form through the dataset events, which fill in the key and order and refuse
 * unknown column names.
 */
#include "payables/U_TipoCodBar.h"

#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Config_Boleto.h"
#include "platform/ui/Dialogs.h"

// A QPointer turns null by itself when the form is destroyed, so a leftover reference reads as
// null rather than dangling.
QPointer<TF_TipoCodBar> F_TipoCodBar;

const QString MsgNomeCampoInvalido = QStringLiteral("Nome de Campo Inválido!");

bool NomeCampoModalidadeValido(const QString &Nome)
{
    // The record's keys are set by the form and the title, never by a bill.
    static const QStringList chaves = {QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"),
                                       QStringLiteral("SEQUENCIAL_TITULO_PAGAR")};
    // An empty name and the two key columns are refused before the database is asked. The keys do
    // exist in the table, so the dictionary query below would accept them.
    if (Nome.isEmpty() || chaves.contains(Nome))
        return false;
    try {
        TQuery q(QStringLiteral("Q_NomeCampo"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral(
            "SELECT /*PRG# 3467*/ COLUMN_NAME FROM ALL_TAB_COLUMNS\n"
            " WHERE OWNER = 'KORVA_FIN' AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' AND COLUMN_NAME = :NOME"));
        q.ParamByName("NOME").SetAsString(Nome);
        q.Open();
        // One row means the column exists in KORVA_FIN.TITULO_PAGAR_MODALIDADE; no row means the
        // name is unknown.
        return !q.Eof();
    } catch (const Exception &) {
        return false;
    }
}

namespace {

// The width is fixed at 90, so callers space the buttons 95 apart (10, 105, 200) to leave a gap of
// 5. The caption is read as UTF-8 and may hold accents; the name is read as Latin-1.
TSpeedButton *Botao(TForm *form, TWinControl *parent, const char *nome, const char *texto, int left, int top)
{
    auto *b = new TSpeedButton(form, parent);
    b->SetName(QString::fromLatin1(nome));
    b->SetBounds(left, top, 90, 25);
    b->SetCaption(QString::fromUtf8(texto));
    return b;
}

} // namespace

TF_TipoCodBar::TF_TipoCodBar(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_TipoCodBar"));
    SetCaption(QStringLiteral("Tipo de CodBar"));
    SetBounds(0, 0, 700, 460);
    SetPosition(poScreenCenter);

    DS_TipoCodBar = new TDataSource(QStringLiteral("DS_TipoCodBarForm"));
    auto *l = new TLabel(this, this);
    l->SetBounds(10, 45, 60, 16);
    l->SetCaption(QStringLiteral("Código"));
    DBText3 = new TDBText(this, this);
    DBText3->SetName(QStringLiteral("DBText3"));
    DBText3->SetBounds(10, 63, 60, 22);
    DBText3->SetDataSource(DS_TipoCodBar);
    DBText3->SetDataField(QStringLiteral("ID_TIPO_CODBAR"));
    l = new TLabel(this, this);
    l->SetBounds(80, 45, 100, 16);
    l->SetCaption(QStringLiteral("Descrição"));
    dbDescricaoTipo = new TDBEdit(this, this);
    dbDescricaoTipo->SetName(QStringLiteral("dbDescricaoTipo"));
    dbDescricaoTipo->SetBounds(80, 63, 380, 22);
    dbDescricaoTipo->SetDataSource(DS_TipoCodBar);
    dbDescricaoTipo->SetDataField(QStringLiteral("DESCRICAO"));
    Chk_Padrao = new TDBCheckBox(this, this);
    Chk_Padrao->SetName(QStringLiteral("Chk_Padrao"));
    Chk_Padrao->SetBounds(480, 63, 100, 22);
    Chk_Padrao->SetCaption(QStringLiteral("Padrão"));
    Chk_Padrao->ValueChecked = QStringLiteral("1");
    Chk_Padrao->ValueUnchecked = QStringLiteral("0");
    Chk_Padrao->SetDataSource(DS_TipoCodBar);
    Chk_Padrao->SetDataField(QStringLiteral("CODIGO_BARRA_PADRAO"));
    FirstTabField = dbDescricaoTipo;

    Q_Config_Boleto = new TQuery(QStringLiteral("Q_Config_Boleto"), QStringLiteral("Data_Base"));
    Q_Config_Boleto->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ * FROM KORVA_FIN.V_CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
        "ORDER BY TIPO, ORDEM"));
    // The WHERE clauses of the update and the delete use the OLD_ value, the key as it was read,
    // so the stored row is found even if the field has changed since. The tag after "--" comments
    // out the rest of its line and must stay last in the text.
    Upd_Config_Boleto = new TUpdateSQL();
    Upd_Config_Boleto->InsertSQL().SetText(QStringLiteral(
        "INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO,\n"
        "  NOME_CAMPO, POSICAO, TAMANHO, TIPO)\n"
        "VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :ORDEM, :DESCRICAO, :NOME_CAMPO,\n"
        "  :POSICAO, :TAMANHO, :TIPO) --PRG# 3467"));
    Upd_Config_Boleto->ModifySQL().SetText(QStringLiteral(
        "UPDATE KORVA_FIN.CONFIG_BOLETO SET SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO,\n"
        "  ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO, ORDEM = :ORDEM, DESCRICAO = :DESCRICAO,\n"
        "  NOME_CAMPO = :NOME_CAMPO, POSICAO = :POSICAO, TAMANHO = :TAMANHO, TIPO = :TIPO\n"
        "WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO --PRG# 3467"));
    Upd_Config_Boleto->DeleteSQL().SetText(QStringLiteral(
        "DELETE FROM KORVA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO --PRG# 3467"));
    // With cached updates a post changes the dataset alone; the statements of Upd_Config_Boleto
    // run when the updates are applied.
    Q_Config_Boleto->SetCachedUpdates(true);
    Q_Config_Boleto->SetUpdateObject(Upd_Config_Boleto);
    Q_Config_Boleto->AfterInsert = [this](TDataSet *d) { Q_Config_BoletoAfterInsert(d); };
    Q_Config_Boleto->BeforePost = [this](TDataSet *d) { Q_Config_BoletoBeforePost(d); };
    DS_Config_Boleto = new TDataSource(QStringLiteral("DS_Config_Boleto"));
    DS_Config_Boleto->SetDataSet(Q_Config_Boleto);

    bt_Adiciona = Botao(this, this, "bt_Adiciona", "Adiciona", 10, 95);
    bt_Modifica = Botao(this, this, "bt_Modifica", "Modifica", 105, 95);
    bt_Excluir = Botao(this, this, "bt_Excluir", "Exclui", 200, 95);
    for (TSpeedButton *b : {bt_Adiciona, bt_Modifica, bt_Excluir})
        b->OnClick = [this](TObject *s) { ChamaCadastroConfigBoleto(s); };
    grdCfgBoleto = new TDBGrid(this, this);
    grdCfgBoleto->SetName(QStringLiteral("grdCfgBoleto"));
    grdCfgBoleto->SetBounds(10, 125, 680, 320);
    grdCfgBoleto->SetDataSource(DS_Config_Boleto);
    grdCfgBoleto->SetReadOnly(true);
    // Clears the dgEditing bit and keeps the other grid options, so rows change through the
    // buttons and the row form.
    grdCfgBoleto->SetOptions(grdCfgBoleto->Options() & ~unsigned(dgEditing));
    // The rows come ordered by kind: its text leads each row in place of a
    // group header.
    grdCfgBoleto->AddColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 125);
    grdCfgBoleto->AddColumn(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 50);
    grdCfgBoleto->AddColumn(QStringLiteral("NOME_CAMPO"), QStringLiteral("Campo"), 160);
    grdCfgBoleto->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Campo"), 150);
    grdCfgBoleto->AddColumn(QStringLiteral("POSICAO"), QStringLiteral("Posição"), 55);
    grdCfgBoleto->AddColumn(QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 65);

    // The handler set by the base class is kept by value and called first; without the copy, the
    // assignment below would lose it. The row form is created at this point and must exist before
    // a button is clicked.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        if (criacao)
            criacao(s);
        CreateForm<TF_Config_Boleto>(this, F_Config_Boleto, DS_Config_Boleto);
    };
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        if (exibicao)
            exibicao(s);
        FormShow(s);
    };
}

TF_TipoCodBar::~TF_TipoCodBar()
{
    // The global is cleared only while it still points to this instance, so destroying one form
    // leaves another's pointer alone.
    if (F_TipoCodBar == this)
        F_TipoCodBar = nullptr;
    if (F_Config_Boleto)
        TComponent::Free(F_Config_Boleto);
    // The data sources let go of their datasets before anything is deleted. DS_TipoCodBar shows a
    // dataset that this form does not own, so that dataset is detached and left alive.
    DS_Config_Boleto->SetDataSet(nullptr);
    DS_TipoCodBar->SetDataSet(nullptr);
    delete DS_Config_Boleto;
    delete Q_Config_Boleto;
    delete Upd_Config_Boleto;
    delete DS_TipoCodBar;
}

// Binds the type fields to the caller's dataset without opening it or taking ownership.
void TF_TipoCodBar::LigaTipo(TQuery *Tipos)
{
    DS_TipoCodBar->SetDataSet(Tipos);
}

// Reloads the field map of the current type. The query is closed first so that it runs again with
// the new parameter value.
void TF_TipoCodBar::AbreConfigBoleto()
{
    Q_Config_Boleto->Close();
    // A type without a key yet gives a null parameter. Comparing with null matches no row in SQL,
    // so the grid comes up empty.
    TField *id = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    if (id->IsNull())
        Q_Config_Boleto->ParamByName("ID_TIPO_CODBAR").Clear();
    else
        Q_Config_Boleto->ParamByName("ID_TIPO_CODBAR").SetAsUntypedText(id->AsString());
    Q_Config_Boleto->Open();
}

void TF_TipoCodBar::FormShow(TObject *)
{
    AbreConfigBoleto();
}

// Adding and changing save the type, open the row form and then reload the grid. Deleting takes a
// shorter path: it works on the open dataset and returns without saving the type or reloading.
void TF_TipoCodBar::ChamaCadastroConfigBoleto(TObject *Sender)
{
    if (Sender == bt_Excluir) {
        if (!Q_Config_Boleto->IsEmpty())
            F_Config_Boleto->ExcluiRegistro(Q_Config_Boleto);
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
        return;
    }
    // Rows refer to a stored type: a type still being typed is saved first.
    if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
        Grava();
    // Leaves the type record in edit state while its rows are being worked on, including after the
    // save just above has put it back to browse.
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    // The key of the current row is remembered because reopening the query loses the cursor. It is
    // read before the row form opens, so after an addition the cursor returns to the row that was
    // current before. An empty grid leaves it null and the search is skipped.
    QVariant atual;
    if (!Q_Config_Boleto->IsEmpty())
        atual = Q_Config_Boleto->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))->Value();
    // Field-map rows are stored by their own form, in their own unit of work.
    if (Sender == bt_Adiciona)
        F_Config_Boleto->NovoRegistro(Q_Config_Boleto);
    else if (!Q_Config_Boleto->IsEmpty())
        F_Config_Boleto->AlteraRegistro(Q_Config_Boleto);
    AbreConfigBoleto();
    if (!atual.isNull())
        Q_Config_Boleto->Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), atual);
}

// Prepares a new row: a key from the sequence, the current type, kind 0 and the next order within
// that type and kind.
void TF_TipoCodBar::Q_Config_BoletoAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
        ->SetAsLargeInt(qint64(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO"))));
    const QString id = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsString();
    DataSet->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->SetAsString(id);
    DataSet->FieldByName(QStringLiteral("TIPO"))->SetAsInteger(0);
    // The next order is the highest stored one plus 1: with 1, 2 and 3 stored the row gets 4. With
    // none stored, nvl turns the null maximum into 0 and the row gets 1.
    TQuery ordem(QStringLiteral("Q_Ordem"), QStringLiteral("Data_Base"));
    ordem.SQL().SetText(QStringLiteral(
        "Select /*PRG# 3467*/ nvl(max(ordem),0)+1 ordem\n"
        "  from KORVA_FIN.CONFIG_BOLETO\n"
        " where ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
        "   and TIPO = :TIPO"));
    ordem.ParamByName("ID_TIPO_CODBAR").SetAsUntypedText(id);
    ordem.ParamByName("TIPO").SetAsInteger(0);
    ordem.Open();
    DataSet->FieldByName(QStringLiteral("ORDEM"))->SetAsString(ordem.FieldByName("ORDEM")->AsString());
}

// Runs before a row is posted. After the message, Abort raises the silent exception, so the post
// does not happen and the row stays open for correction.
void TF_TipoCodBar::Q_Config_BoletoBeforePost(TDataSet *DataSet)
{
    if (!NomeCampoModalidadeValido(DataSet->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString())) {
        MessageDlg(MsgNomeCampoInvalido, mtError, mbOK);
        Abort();
    }
}
