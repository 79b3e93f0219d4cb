#include "host/forms/U_Processar_Retorno.h"

TF_Processar_Retorno::TF_Processar_Retorno(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Processar_Retorno"));
    SetCaption(QStringLiteral("Processar Retorno de Pagamentos"));
}
