#include "frame/placeholders/U_Cancelamento_Liquidacao_Titulo.h"
#include "frame/placeholders/U_Impressao_Cheque_Pexora.h"

QPointer<TF_Cancelamento_Liquidacao_Titulo> F_Cancelamento_Liquidacao_Titulo;
QPointer<TF_Impressao_Cheque_Pexora> F_Impressao_Cheque_Pexora;
