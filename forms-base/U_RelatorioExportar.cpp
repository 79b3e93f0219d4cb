/*
 * Builds the export dialog by reshaping the inherited form: B_Localiza becomes the "Salvar"
 * button, the detail and print buttons are hidden, and a format list, a path edit and a save
 * dialog are added. The caller sets Q_Registro and ppRelatorio before the user saves; the save
 * handler then hands one of them, with the path, to the print form in F_Print_Form5. FormCreate
 * makes that form and FormDestroy frees it, so saving relies on both having their turn in that
 * order.
 */
#include "forms-base/U_RelatorioExportar.h"

#include "forms-base/C_Print_Form5.h"
#include "platform/db/Db.h"

#include <QPainter>

namespace {
// The folder glyph of the path button.
QPixmap GlyphPasta()
{
    // A new pixmap has undefined pixels, hence the fill before painting. With a one-pixel pen
    // drawRect covers one pixel more than its size: the body takes x 1 to 14 and y 4 to 13, and
    // the tab, y 2 to 4, joins it on row 4.
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setPen(QColor(0x80, 0x60, 0));
    p.setBrush(QColor(0xF0, 0xD0, 0x60));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
    return glyph;
}
} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(TComponent *AOwner) : TF_Consult_Form5(AOwner)
{
    SetName(QStringLiteral("F_RelatorioExportar"));
    SetCaption(QStringLiteral("Exportar"));
    SetBounds(0, 0, 489, 168);
    B_Localiza->SetCaption(QStringLiteral("&Salvar"));
    B_Localiza->SetHint(QStringLiteral("Salvar"));
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
    ToolBar1->Arrange();

    Label1 = new TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Formato"));
    Label1->SetBounds(16, 72, 60, 13);
    cxComboFormaExportar = new TComboBox(this, this);
    cxComboFormaExportar->SetName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->SetStyle(csDropDownList);
    cxComboFormaExportar->SetItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->SetBounds(80, 68, 121, 21);
    cxComboFormaExportar->SetTabOrder(0);
    Label11 = new TLabel(this, this);
    Label11->SetName(QStringLiteral("Label11"));
    Label11->SetCaption(QStringLiteral("Caminho"));
    Label11->SetBounds(16, 104, 60, 13);
    caminho = new TEdit(this, this);
    caminho->SetName(QStringLiteral("caminho"));
    caminho->SetBounds(80, 100, 369, 21);
    caminho->SetTabOrder(1);
    b_arquivo = new TSpeedButton(this, this);
    b_arquivo->SetName(QStringLiteral("b_arquivo"));
    b_arquivo->SetGlyph(GlyphPasta());
    b_arquivo->SetFlat(true);
    b_arquivo->SetBounds(452, 99, 23, 22);
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
    SaveDialog1->DefaultExt = QStringLiteral("xlsx");

    // These assignments replace handlers the base constructor may have set, so FormCreate,
    // FormDestroy, FormShow and B_LocalizaClick call the base version themselves.
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    b_arquivo->OnClick = [this](TObject *s) { b_arquivoClick(s); };
    B_Localiza->OnClick = [this](TObject *s) { B_LocalizaClick(s); };
}

void TF_RelatorioExportar::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    CreateForm<TF_Print_Form5>(Application, F_Print_Form5);
}

void TF_RelatorioExportar::FormDestroy(TObject *Sender)
{
    TF_Single_Form5::FormDestroy(Sender);
    TComponent::Free(F_Print_Form5.data());
}

void TF_RelatorioExportar::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Runs at each show, so PDF chosen in an earlier showing goes back to Excel, index 0 of the
    // list.
    cxComboFormaExportar->SetItemIndex(cxComboFormaExportar->Items().indexOf(QStringLiteral("Excel")));
}

void TF_RelatorioExportar::b_arquivoClick(TObject *)
{
    if (SaveDialog1->Execute())
        caminho->SetText(SaveDialog1->FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(TObject *Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->Text().isEmpty()) {
        MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                   mtInformation, mbOK);
        caminho->SetFocus();
        return;
    }
    // The format is matched by its text, so these words must equal the items set in the
    // constructor; without a match nothing is exported. The PDF path gets its suffix here,
    // "contas" becoming "contas.pdf", while the Excel path is passed on unchanged.
    if (cxComboFormaExportar->Text() == QLatin1String("PDF"))
        F_Print_Form5->exportar_pdf(ppRelatorio, caminho->Text() + QStringLiteral(".pdf"));
    else if (cxComboFormaExportar->Text() == QLatin1String("Excel"))
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->Text());
}
