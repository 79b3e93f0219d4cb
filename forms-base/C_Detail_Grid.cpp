/*
 * Edits, inserts or shows a record of the caller's dataset in a modal dialog, posting directly to
 * that dataset. Mostra stores the operation letter and the dataset, FormActivate puts the dataset
 * in the matching state, and B_OKClick finishes according to the same letter. The press_ok flag
 * tells FormClose whether the dialog was left through OK or must be treated as cancelled.
 */
#include "forms-base/C_Detail_Grid.h"

#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"

TF_Detail_Grid::TF_Detail_Grid(TComponent *AOwner) : TForm(AOwner)
{
    SetCaption(QStringLiteral("Inserir o nome"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    // A light blue strip, 2 pixels on top.
    const TColor azul = TColor(16752029);
    Panel_ToolBar->SetColor(azul);
    Panel_TopToolBar->SetColor(azul);
    Panel_TopToolBar->SetHeight(2);
    // The tool bar starts at 2, right below the strip of height 2 set above; the two values must
    // change together.
    ToolBar1->SetBounds(0, 2, Width(), 30);
    ToolBar1->SetButtonHeight(25);
    B_OK = BotaoDialogo(this, ToolBar1, "B_OK", "&OK");
    B_Cancela = BotaoDialogo(this, ToolBar1, "B_Cancela", "&Cancela");
    ToolBar1->Arrange();
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    OnActivate = [this](TObject *s) { FormActivate(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
}

// Both fields must be set before ShowModal, because FormActivate reads them while the dialog
// opens.
void TF_Detail_Grid::Mostra(QChar Operacao, TDataSet *CurrentTable)
{
    operation = Operacao;
    MainTable = CurrentTable;
    ShowModal();
}

void TF_Detail_Grid::NovoRegistro(TDataSet *CurrentTable)
{
    Mostra(QLatin1Char('N'), CurrentTable);
}

void TF_Detail_Grid::AlteraRegistro(TDataSet *CurrentTable)
{
    Mostra(QLatin1Char('A'), CurrentTable);
}

void TF_Detail_Grid::ConsultaRegistro(TDataSet *CurrentTable)
{
    Mostra(QLatin1Char('C'), CurrentTable);
}

void TF_Detail_Grid::Foca()
{
    if (FirstTabField && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

void TF_Detail_Grid::FormActivate(TObject *)
{
    press_ok = false;
    if (!MainTable) {
        // The module never ends its host: the dialog closes and the error
        // goes to the caller's exception handler.
        press_ok = true;
        // press_ok is already true here, so FormClose does not take the cancel path for a dialog
        // that never had a dataset.
        Close();
        throw Exception(QStringLiteral("Procedimento inválido de ativação do formulário."));
    }
    if (operation == QLatin1Char('A')) {
        MainTable->Edit();
        Foca();
    } else if (operation == QLatin1Char('C')) {
        // Consultation disables every control that can take the focus, and the dataset stays out
        // of edit state. ObjectField ends up holding the last control disabled.
        for (TWinControl *c : TabOrderList(true)) {
            if (!c->CanFocus())
                continue;
            ObjectField = c;
            ObjectFieldClass = c->ClassName().left(255);
            c->SetEnabled(false);
        }
        // The loop may have disabled OK as well, and it is needed to leave the consultation.
        B_OK->SetEnabled(true);
    } else if (operation == QLatin1Char('N')) {
        MainTable->Insert();
        Foca();
    }
}

// A change is posted and closes the dialog. An insert is posted and opens the next one at once, so
// several records can be entered in a row. Consultation only closes.
void TF_Detail_Grid::B_OKClick(TObject *)
{
    press_ok = true;
    if (operation == QLatin1Char('A')) {
        MainTable->Post();
        MainTable->Refresh();
        Close();
    } else if (operation == QLatin1Char('C')) {
        Close();
    } else if (operation == QLatin1Char('N')) {
        MainTable->Post();
        MainTable->Refresh();
        MainTable->Insert();
        Foca();
    }
}

// Cancel is called only in edit or insert state, so a consultation, or a dialog without a dataset,
// just closes.
void TF_Detail_Grid::B_CancelaClick(TObject *)
{
    if (MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert))
        MainTable->Cancel();
    Close();
}

// Closing from the title bar without OK counts as a cancel, so a record still being edited is not
// left open in the caller's dataset.
void TF_Detail_Grid::FormClose(TObject *Sender, TCloseAction &)
{
    if (!press_ok)
        B_CancelaClick(Sender);
}

void TF_Detail_Grid::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGradeMemo);
}
