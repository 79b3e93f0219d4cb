/*
 * Edits one row of the field map through controls bound to the data source handed to the
 * constructor, so what is typed goes into that row. The field name can be typed or picked with
 * B_Campo or F3 from a list read out of the database dictionary. Leaving the name edit checks the
 * name and may use it as the description.
 */
#include "payables/U_Config_Boleto.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "payables/U_TipoCodBar.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_Config_Boleto> F_Config_Boleto;

TF_Config_Boleto::TF_Config_Boleto(TComponent *AOwner, TDataSource *Linhas) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Config_Boleto"));
    SetCaption(QStringLiteral("Detalhes Pagamento Eletrônico"));
    SetBounds(0, 0, 460, 330);
    SetPosition(poScreenCenter);

    // Puts a caption at top and its bound edit 18 below it. For NOME_CAMPO, top 45 puts the edit
    // at 63, and left 80 plus width 250 ends it at 330, which is why B_Campo sits at 332, 63.
    auto campo = [this, Linhas](const char *nome, const char *coluna, const char *rotulo, int left, int top,
                                int width) {
        auto *l = new TLabel(this, this);
        l->SetBounds(left, top, width, 16);
        l->SetCaption(QString::fromUtf8(rotulo));
        auto *e = new TDBEdit(this, this);
        e->SetName(QString::fromLatin1(nome));
        e->SetBounds(left, top + 18, width, 22);
        e->SetDataSource(Linhas);
        e->SetDataField(QString::fromLatin1(coluna));
        return e;
    };
    DBEdit1 = campo("DBEdit1", "ORDEM", "Ordem", 10, 45, 60);
    DBEdit2 = campo("DBEdit2", "NOME_CAMPO", "Campo", 80, 45, 250);
    B_Campo = new TSpeedButton(this, this);
    B_Campo->SetName(QStringLiteral("B_Campo"));
    B_Campo->SetBounds(332, 63, 22, 22);
    B_Campo->SetHint(QStringLiteral("Pesquisa Proprietário"));
    DBEdit3 = campo("DBEdit3", "DESCRICAO", "Descrição", 10, 95, 344);
    DBEdit4 = campo("DBEdit4", "POSICAO", "Posição", 10, 145, 60);
    DBEdit5 = campo("DBEdit5", "TAMANHO", "Tamanho", 80, 145, 60);
    DBRadioGroup1 = new TDBRadioGroup(this, this);
    DBRadioGroup1->SetName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->SetBounds(10, 195, 344, 50);
    DBRadioGroup1->SetCaption(QStringLiteral(" Tipo "));
    DBRadioGroup1->SetItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")});
    // Values runs parallel to the items: the first caption stores 0 in TIPO and the second stores
    // 1, so a new item needs its value at the same position.
    DBRadioGroup1->Values = {QStringLiteral("0"), QStringLiteral("1")};
    DBRadioGroup1->SetDataSource(Linhas);
    DBRadioGroup1->SetDataField(QStringLiteral("TIPO"));
    FirstTabField = DBEdit2;

    DBEdit2->OnExit = [this](TObject *s) { DBEdit2Exit(s); };
    DBEdit2->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
    B_Campo->OnClick = [this](TObject *s) { B_CampoClick(s); };
}

void TF_Config_Boleto::FormShow(TObject *) {}

void TF_Config_Boleto::DBEdit2Exit(TObject *)
{
    const QString nome = DBEdit2->Text();
    if (nome.isEmpty())
        return;
    if (!NomeCampoModalidadeValido(nome)) {
        MessageDlg(MsgNomeCampoInvalido, mtError, mbOK);
        return;
    }
    // Only a row being inserted with an empty DESCRICAO takes the name as its description, so text
    // already entered is kept.
    TDataSet *linha = MainTable;
    if (linha && linha->State() == dsInsert &&
        linha->FieldByName(QStringLiteral("DESCRICAO"))->AsString().isEmpty())
        linha->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(nome);
}

void TF_Config_Boleto::DBEdit2KeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3)
        B_Campo->Click();
}

void TF_Config_Boleto::B_CampoClick(TObject *)
{
    DBEdit2->SetFocus();
    // The names come from the dictionary, so a column added to the table is offered without a
    // change here; the two named in NOT IN are held back.
    F_PesquisaGlobal->Query->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3496*/ COLUMN_NAME \"Nome do Campo\" FROM ALL_TAB_COLUMNS\n"
        " WHERE OWNER = 'KORVA_FIN' AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'\n"
        "   AND COLUMN_NAME NOT IN ('ID_TITULO_PAGAR_MODALIDADE', 'SEQUENCIAL_TITULO_PAGAR')\n"
        " ORDER BY COLUMN_NAME"));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (!escolha.isNull() && MainTable) {
        // A row in browse state has to enter edit before a field is set; one already being edited
        // or inserted keeps its state.
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
        MainTable->FieldByName(QStringLiteral("NOME_CAMPO"))->SetAsString(escolha.toString());
    }
}
