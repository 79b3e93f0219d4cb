/*
 * Lets the user type a batch number and a folder and passes the run to a callback. The constructor
 * lays out the controls and wires the folder and generate buttons. Generating first checks the
 * number, then clears the last result and calls OnGera with the screen itself, so the callback can
 * read Pagamento and Diretorio and answer through MostraResultado.
 */
#include "host/forms/U_Host_Remessa.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/DirectoryDialog.h"

TF_Host_Remessa::TF_Host_Remessa(TComponent *AOwner, const QString &titulo) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Host_Remessa"));
    SetCaption(QStringLiteral("Remessa de pagamentos - %1").arg(titulo));
    resize(620, 170);

    auto rotulo = [this](const char *nome, const QString &texto, int top) {
        auto *l = new TLabel(this, this);
        l->SetName(QLatin1String(nome));
        l->SetCaption(texto);
        l->SetBounds(12, top, 90, 20);
        return l;
    };
    rotulo("Label1", QStringLiteral("Pagamento"), 14);
    rotulo("Label2", QStringLiteral("Pasta"), 46);
    Edit_Pagamento = new TEdit(this, this);
    Edit_Pagamento->SetName(QStringLiteral("Edit_Pagamento"));
    Edit_Pagamento->SetBounds(104, 12, 90, 24);
    Edit_Diretorio = new TEdit(this, this);
    Edit_Diretorio->SetName(QStringLiteral("Edit_Diretorio"));
    Edit_Diretorio->SetBounds(104, 44, 462, 24);
    Edit_Diretorio->setPlaceholderText(QStringLiteral("a pasta da conta pagadora"));
    SpeedButton_Diretorio = new TSpeedButton(this, this);
    SpeedButton_Diretorio->SetName(QStringLiteral("SpeedButton_Diretorio"));
    SpeedButton_Diretorio->SetCaption(QStringLiteral("..."));
    SpeedButton_Diretorio->SetHint(QStringLiteral("Escolher a pasta do arquivo de remessa"));
    SpeedButton_Diretorio->SetBounds(570, 44, 28, 24);

    Label_Arquivo = new TLabel(this, this);
    Label_Arquivo->SetName(QStringLiteral("Label_Arquivo"));
    // With a fixed size and word wrap, a long path breaks over lines inside the label and does not
    // run under the window's edge.
    Label_Arquivo->SetAutoSize(false);
    Label_Arquivo->SetBounds(12, 80, 596, 40);
    Label_Arquivo->setWordWrap(true);
    Label_Arquivo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    B_Gerar = new TButton(this, this);
    B_Gerar->SetName(QStringLiteral("B_Gerar"));
    B_Gerar->SetCaption(QStringLiteral("&Gerar arquivo"));
    B_Gerar->SetBounds(380, 128, 120, 28);
    B_Fechar = new TButton(this, this);
    B_Fechar->SetName(QStringLiteral("B_Fechar"));
    B_Fechar->SetCaption(QStringLiteral("&Fechar"));
    B_Fechar->SetBounds(508, 128, 100, 28);
    // The modal result closes the screen when it is shown modally, so this button needs no click
    // handler.
    B_Fechar->SetModalResult(mrCancel);

    SpeedButton_Diretorio->OnClick = [this](TObject *) { SpeedButton_DiretorioClick(); };
    B_Gerar->OnClick = [this](TObject *) { B_GerarClick(); };
}

// The text " 12 " gives 12, while an empty text, "12a", "-3" or a number too large for an int
// gives 0, which B_GerarClick refuses.
int TF_Host_Remessa::Pagamento() const
{
    bool ok = false;
    const int numero = Edit_Pagamento->Text().trimmed().toInt(&ok);
    return ok && numero > 0 ? numero : 0;
}

QString TF_Host_Remessa::Diretorio() const { return Edit_Diretorio->Text().trimmed(); }

void TF_Host_Remessa::MostraResultado(const QString &texto) { Label_Arquivo->SetCaption(texto); }

void TF_Host_Remessa::SpeedButton_DiretorioClick()
{
    TDirectoryDialog dialogo(this);
    dialogo.Title = QStringLiteral("Pasta do arquivo de remessa");
    // The dialog starts from the folder already typed, and cancelling it leaves that text as it
    // was.
    dialogo.FileName = Diretorio();
    if (dialogo.Execute()) Edit_Diretorio->SetText(dialogo.FileName);
}

void TF_Host_Remessa::B_GerarClick()
{
    if (Pagamento() <= 0) {
        MessageDlg(QStringLiteral("Informe o número do pagamento."), mtWarning, mbOK);
        return;
    }
    // Clearing comes before the run, so the path of an earlier file cannot be taken for the result
    // of this one.
    MostraResultado(QString());
    if (OnGera) OnGera(this);
}
