/*
 * Builds the third root form on the shared strip and wires the Enter rule in the root itself, so
 * derived forms get it without further code. The two flag methods are independent of the window:
 * they change the provider flags of the fields in the dataset they are given.
 */
#include "forms-base/C_Global_Form7.h"

#include "platform/db/DataSet.h"

TCF_Global_Form7::TCF_Global_Form7(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("<Inserir um Título>"));
    SetFontName(QStringLiteral("MS Sans Serif"), 8);
    SetFontColor(clBlack);
    SetKeyPreview(true);
    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    Template_Separator1 = new TToolButton(this, ToolBar1);
    Template_Separator1->SetName(QStringLiteral("Template_Separator1"));
    Template_Separator1->SetSeparator(true);
    Template_Separator1->SetWidth(4);
    Panel_Separator_1 = new TPanel(this, ToolBar1);
    Panel_Separator_1->SetName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->SetColor(clWhite);
    Panel_Separator_1->SetBevelOuter(bvNone);
    Panel_Separator_1->SetBounds(0, 0, 1, 26);
    ToolBar1->Arrange();
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TCF_Global_Form7::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGrade);
}

void TCF_Global_Form7::SetFlagField(TDataSet *DataSet, const QStringList &Field, TProviderFlags Flags)
{
    for (const QString &nome : Field) {
        TField *campo = DataSet->FieldByName(nome);
        campo->ProviderFlags = Flags;
        campo->Required = false;
    }
}

// With fields ID and NOME and Keys holding ID, ID gets exactly the three key flags and NOME only
// loses pfInWhere. A key name that matches no field is passed over without an error. Flags set
// earlier on a key field are replaced, so the order of this call and SetFlagField matters.
void TCF_Global_Form7::SetFlagKey(TDataSet *DataSet, const QStringList &Keys)
{
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField *campo = DataSet->Fields(i);
        if (Keys.contains(campo->FieldName(), Qt::CaseSensitive))
            campo->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
        else
            campo->ProviderFlags &= ~TProviderFlags(pfInWhere);
    }
}
