/*
 * Builds the form that edits one statement-history row of a bank and keeps its credit and debit
 * history codes consistent with their descriptions. The controls write straight into the dataset
 * behind the data source given to the constructor. A code typed by hand is checked when its edit
 * loses focus, and a code picked in the global search is put into the field and sent through that
 * same exit handler. Both paths therefore end in one validation, which fills the description
 * column shown beside the code.
 */
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_Banco_Detalhe_Extrato_Bancario> F_Banco_Detalhe_Extrato_Bancario;

const QString MsgDescricaoExtratoVazia = QStringLiteral("Campo descrição precisa ser preenchido.");

// The controls are bound to Historicos, while validation and search work on MainTable, which is
// not set here. Both must lead to the same row, or the description would be written somewhere
// other than where the code was typed.
TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(TComponent *AOwner, TDataSource *Historicos)
    : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"));
    SetCaption(QStringLiteral("Banco Extrato Bancário"));
    SetBounds(0, 0, 520, 330);
    SetPosition(poScreenCenter);

    // Captions carry accents and so are read as UTF-8. The control and column names passed to the
    // next two helpers are plain ASCII, for which Latin-1 is enough.
    auto rotulo = [this](const char *texto, int left, int top) {
        auto *l = new TLabel(this, this);
        l->SetBounds(left, top, 250, 16);
        l->SetCaption(QString::fromUtf8(texto));
    };
    auto edit = [this, Historicos](const char *nome, const char *coluna, int left, int top, int width) {
        auto *e = new TDBEdit(this, this);
        e->SetName(QString::fromLatin1(nome));
        e->SetBounds(left, top, width, 22);
        e->SetDataSource(Historicos);
        e->SetDataField(QString::fromLatin1(coluna));
        return e;
    };
    auto texto = [this, Historicos](const char *nome, const char *coluna, int left, int top) {
        auto *t = new TDBText(this, this);
        t->SetName(QString::fromLatin1(nome));
        t->SetBounds(left, top, 330, 22);
        t->SetDataSource(Historicos);
        t->SetDataField(QString::fromLatin1(coluna));
        return t;
    };
    DBRadioGroup1 = new TDBRadioGroup(this, this);
    DBRadioGroup1->SetName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->SetBounds(10, 45, 490, 45);
    DBRadioGroup1->SetCaption(QStringLiteral("Forma Busca"));
    DBRadioGroup1->SetColumns(2);
    DBRadioGroup1->SetItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")});
    // Values pairs with the items by position: "Texto Exato" stores "0" and "Texto Iniciado Por"
    // stores "1". Reordering one list without the other would change the meaning of stored rows.
    DBRadioGroup1->Values = {QStringLiteral("0"), QStringLiteral("1")};
    DBRadioGroup1->SetDataSource(Historicos);
    DBRadioGroup1->SetDataField(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
    rotulo("Descrição", 10, 95);
    DBEdit1 = edit("DBEdit1", "HISTORICO_CORRESPONDENTE", 10, 113, 490);
    DBEdit1->SetCharCase(ecUpperCase);
    rotulo("Histórico Bancário Crédito", 10, 145);
    DBEdit2 = edit("DBEdit2", "CODIGO_HISTORICO_BANCARIO", 10, 163, 100);
    b_banco = new TSpeedButton(this, this);
    b_banco->SetName(QStringLiteral("b_banco"));
    b_banco->SetBounds(112, 163, 22, 22);
    DBText1 = texto("DBText1", "DESC_HIST_CRE", 140, 166);
    rotulo("Histórico Bancário Débito", 10, 195);
    DBEdit3 = edit("DBEdit3", "CODIGO_HISTORICO_BANCARIO_DEB", 10, 213, 100);
    b_bancoDeb = new TSpeedButton(this, this);
    b_bancoDeb->SetName(QStringLiteral("b_bancoDeb"));
    b_bancoDeb->SetBounds(112, 213, 22, 22);
    DBText2 = texto("DBText2", "DESC_HIST_DEB", 140, 216);
    DBCheckBox1 = new TDBCheckBox(this, this);
    DBCheckBox1->SetName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->SetBounds(10, 250, 200, 22);
    DBCheckBox1->SetCaption(QStringLiteral("Atualiza Extrato"));
    DBCheckBox1->ValueChecked = QStringLiteral("1");
    DBCheckBox1->ValueUnchecked = QStringLiteral("0");
    DBCheckBox1->SetDataSource(Historicos);
    DBCheckBox1->SetDataField(QStringLiteral("ATUALIZA_EXTRATO"));
    FirstTabField = DBEdit1;

    // PesquisaHistorico also calls these exit handlers directly, so a replacement must still
    // validate the code and fill the description.
    DBEdit2->OnExit = [this](TObject *s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](TObject *s) { DBEdit3Exit(s); };
    b_banco->OnClick = [this](TObject *s) { b_bancoClick(s); };
    b_bancoDeb->OnClick = [this](TObject *s) { b_bancoDebClick(s); };
    // F3 goes through the button's Click, so key and mouse share one search path.
    DBEdit2->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_F3)
            b_banco->Click();
    };
    DBEdit3->OnKeyDown = [this](TObject *, TKey &k, TShiftState) {
        if (k == VK_F3)
            b_bancoDeb->Click();
    };
}

// Checks the code in Coluna in two steps, first that it exists and then that its movement type is
// Tipo, and writes Descricao only when both pass. For example, a credit code typed in the debit
// edit is found by the first lookup, but the query with TIPO "D" returns no row, so MsgTipo is
// shown.
void TF_Banco_Detalhe_Extrato_Bancario::ValidaHistorico(const char *Coluna, const char *Descricao, const char *Tipo,
                                                        const QString &MsgTipo)
{
    TDataSet *linha = MainTable;
    // Merely tabbing through a browsed row must not write to it, so nothing is checked unless the
    // row is being edited or inserted.
    if (!linha || (linha->State() != dsEdit && linha->State() != dsInsert))
        return;
    const QString codigo = linha->FieldByName(QString::fromLatin1(Coluna))->AsString().trimmed();
    TField *descricao = linha->FieldByName(QString::fromLatin1(Descricao));
    // An empty or blank code is accepted as "no history". Its description is cleared so that the
    // text of the former code does not remain.
    if (codigo.isEmpty()) {
        descricao->Clear();
        return;
    }
    const QVariant texto = BuscaValor(QStringLiteral("KORVA_FIN.HISTORICO_BANCARIO"), QStringLiteral("DESCRICAO"),
                                      QStringLiteral("CODIGO_HISTORICO_BANCARIO"), QString(), codigo);
    if (texto.isNull()) {
        MessageDlg(QStringLiteral("Histórico Bancário Inexistente."), mtInformation, mbOK);
        return;
    }
    // The inner join also rejects a history that has no matching ESPECIE_MOVIMENTO row, with the
    // same message as a wrong type.
    TQuery especie(QStringLiteral("Q_Especie"), QStringLiteral("Data_Base"));
    especie.SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ hb.CODIGO_HISTORICO_BANCARIO\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO hb\n"
        "  JOIN KORVA_FIN.ESPECIE_MOVIMENTO esp ON hb.CODIGO_ESPECIE_MOVIMENTO = esp.CODIGO_ESPECIE_MOVIMENTO\n"
        " WHERE hb.CODIGO_HISTORICO_BANCARIO = :CODIGO\n"
        "   AND esp.TIPO = :TIPO"));
    especie.ParamByName("CODIGO").SetAsUntypedText(codigo);
    especie.ParamByName("TIPO").SetAsString(QString::fromLatin1(Tipo));
    especie.Open();
    if (especie.Eof()) {
        MessageDlg(MsgTipo, mtInformation, mbOK);
        return;
    }
    descricao->SetAsString(texto.toString());
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit(TObject *)
{
    ValidaHistorico("CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", "C",
                    QStringLiteral("Histórico Bancário não é do tipo 'Crédito'."));
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit(TObject *)
{
    ValidaHistorico("CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", "D",
                    QStringLiteral("Histórico Bancário não é do tipo 'Débito'."));
}

// Tipo goes into the SQL text itself rather than through a parameter, so it must stay a fixed
// literal such as the "C" and "D" passed by the two buttons.
void TF_Banco_Detalhe_Extrato_Bancario::PesquisaHistorico(TDBEdit *Edit, const char *Tipo)
{
    F_PesquisaGlobal->Query->SQL().SetLines(
        {QStringLiteral("SELECT /*PRG# 3467*/ hb.DESCRICAO \"Descrição\", hb.CODIGO_HISTORICO_BANCARIO \"Código\""),
         QStringLiteral("  FROM KORVA_FIN.HISTORICO_BANCARIO hb"),
         QStringLiteral("  JOIN KORVA_FIN.ESPECIE_MOVIMENTO esp ON esp.CODIGO_ESPECIE_MOVIMENTO = hb.CODIGO_ESPECIE_MOVIMENTO"),
         QStringLiteral(" WHERE esp.TIPO = '%1'").arg(QLatin1String(Tipo)),
         QStringLiteral("   AND UPPER(hb.DESCRICAO) LIKE :WordSearch"), QStringLiteral(" ORDER BY hb.DESCRICAO")});
    // The result is the second column of the SELECT, the code; the description comes first.
    // Changing the column order means changing this number too.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    // A null choice leaves the row untouched, and this test comes before Edit so that a search
    // without a result does not put a browsed row into edit.
    if (escolha.isNull())
        return;
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    Edit->Field()->SetAsString(escolha.toString());
    // Assigning the field does not move the focus, so the exit handler is called by hand to
    // validate the code and fill in the description. The row must already be in edit or insert
    // here, or ValidaHistorico would return at once.
    if (Edit->OnExit)
        Edit->OnExit(Edit);
}

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoClick(TObject *)
{
    PesquisaHistorico(DBEdit2, "C");
}

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoDebClick(TObject *)
{
    PesquisaHistorico(DBEdit3, "D");
}
