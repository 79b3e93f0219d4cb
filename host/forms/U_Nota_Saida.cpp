#include "host/forms/U_Nota_Saida.h"

TF_Nota_Saida::TF_Nota_Saida(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Nota_Saida"));
    SetCaption(QStringLiteral("Nota Fiscal de Saída"));
}
