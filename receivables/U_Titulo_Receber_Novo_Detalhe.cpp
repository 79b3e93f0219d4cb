#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
    SetCaption(QStringLiteral("Título a Receber"));
    SetBounds(0, 0, 800, 560);
    b_parcela = BotaoFerramenta(this, ToolBar1, "b_parcela", "&Parcelas", "Gerar parcelas", 67);
    ToolBar1->Arrange();
}
