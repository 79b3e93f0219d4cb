/*
 * Builds a form that carries one query, whose text names the column SEQUENCIAL_TITULO_RECEBER but
 * can return no row, so a loop over it ends at once.
 */
#include "settlement/U_Recebimento_Titulo_Conversao.h"

QPointer<TF_Recebimento_Titulo_Conversao> F_Recebimento_Titulo_Conversao;

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Recebimento_Titulo_Conversao"));
    SetCaption(QStringLiteral("Detalhes Recebimento"));
    Q_Titulo_Destino = std::make_unique<TQuery>(QStringLiteral("Q_Titulo_Destino"), QStringLiteral("Data_Base"));
    Q_Titulo_Destino->SQL().SetText(QStringLiteral("SELECT 0 SEQUENCIAL_TITULO_RECEBER FROM DUAL WHERE 1 = 0"));
}
