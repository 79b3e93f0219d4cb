#include "settlement/U_Recebimento_Titulo_Banco.h"

QPointer<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;

TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Recebimento_Titulo_Banco"));
    SetCaption(QStringLiteral("Recebimento Título"));
    DateEdit1 = new TDateEdit(this, this);
    DateEdit1->SetName(QStringLiteral("DateEdit1"));
    Label9 = new TLabel(this, this);
    Label9->SetName(QStringLiteral("Label9"));
    Edit7 = new TEdit(this, this);
    Edit7->SetName(QStringLiteral("Edit7"));
    Edit5 = new TEdit(this, this);
    Edit5->SetName(QStringLiteral("Edit5"));
    Label14 = new TLabel(this, this);
    Label14->SetName(QStringLiteral("Label14"));
}

// The history's description comes with the receipt itself.
void TF_Recebimento_Titulo_Banco::Edit5Exit(TObject *) {}
