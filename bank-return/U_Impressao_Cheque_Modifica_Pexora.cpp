/*
 * Builds the dialog that edits one cheque of the printing form's list, with its fields bound to
 * that form's DS_Work_Cheque. The printing form creates it once in FormCreate and opens it through
 * AlteraRegistro on the dataset behind that same data source.
 */
#include "bank-return/U_Impressao_Cheque_Modifica_Pexora.h"

#include "bank-return/U_Impressao_Cheque_Pexora.h"
#include "platform/ui/DBCtrls.h"

namespace {

TDBEdit *CampoLista(TF_Impressao_Cheque_Modifica_Pexora *form, const char *nome, const char *campo, int y, int largura,
                    bool habilitado)
{
    auto *e = new TDBEdit(form, form);
    e->SetName(QString::fromLatin1(nome));
    e->SetBounds(90, y, largura, 21);
    e->SetDataField(QString::fromLatin1(campo));
    e->SetEnabled(habilitado);
    // The binding is made only here, so the global must already point to the printing form when
    // this dialog is built; otherwise the field stays unbound.
    if (F_Impressao_Cheque_Pexora)
        e->SetDataSource(F_Impressao_Cheque_Pexora->DS_Work_Cheque.get());
    return e;
}

TLabel *RotuloCampo(TF_Impressao_Cheque_Modifica_Pexora *form, const char *nome, const QString &texto, int y)
{
    auto *l = new TLabel(form, form);
    l->SetName(QString::fromLatin1(nome));
    l->SetCaption(texto);
    // The 4 pixels centre the text on the field: for y = 44 the label covers 48 to 64 and the
    // field 44 to 65.
    l->SetBounds(12, y + 4, 70, 16);
    return l;
}

} // namespace

TF_Impressao_Cheque_Modifica_Pexora::TF_Impressao_Cheque_Modifica_Pexora(TComponent *AOwner) : TF_Detail_Grid(AOwner)
{
    SetName(QStringLiteral("F_Impressao_Cheque_Modifica_Pexora"));
    SetCaption(QStringLiteral("Modificar Cheque"));
    SetBounds(0, 0, 420, 160);
    SetPosition(poScreenCenter);
    // Bound to the list of the printing form that creates this dialog.
    Label1 = RotuloCampo(this, "Label1", QStringLiteral("Nº"), 44);
    DBEdit1 = CampoLista(this, "DBEdit1", "DOCUMENTO", 44, 100, false);
    Label3 = RotuloCampo(this, "Label3", QStringLiteral("Valor"), 72);
    DBEdit3 = CampoLista(this, "DBEdit3", "VALOR", 72, 120, false);
    Label2 = RotuloCampo(this, "Label2", QStringLiteral("Nominal"), 100);
    DBEdit2 = CampoLista(this, "DBEdit2", "NOMINAL", 100, 300, true);
    DBEdit2->SetMaxLength(40);
    // The only enabled field, so the only one that can take the focus.
    FirstTabField = DBEdit2;
}
