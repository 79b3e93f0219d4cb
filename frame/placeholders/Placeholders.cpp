/*
 * Defines the cheque form's global pointer, null until assigned.
 */
#include "frame/placeholders/U_Impressao_Cheque_Pexora.h"

QPointer<TF_Impressao_Cheque_Pexora> F_Impressao_Cheque_Pexora;
