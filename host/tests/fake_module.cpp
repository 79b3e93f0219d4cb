// A stand-in module for the host's tests: the exports a real module has, one
// that runs to its end, one that fails with an error, one that aborts
// silently and a remittance whose file check fails (it tells the user and
// returns, the batch unmarked).
#include "platform/rtl/Exceptions.h"
#include "platform/matrix/RDprint.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <cstdint>

class HostSession;
class TForm;
class TQuery;

extern "C" {
__attribute__((visibility("default"))) void DBSync(void *, HostSession *, void *) {}
__attribute__((visibility("default"))) void LibExit() {}
__attribute__((visibility("default"))) void ex_impressao_boleto_bravenor(TQuery **, TRDprint **impressora)
{
    (*impressora)->Abrir();
    (*impressora)->Imp(1, 1, QStringLiteral("BOLETO"));
    (*impressora)->Fechar();
}
__attribute__((visibility("default"))) void ex_impressao_duplicata_tressola(TForm **, void *)
{
    throw Exception(QStringLiteral("Falha na impressão da duplicata."));
}
__attribute__((visibility("default"))) void ex_impressao_duplicata_marvilo(TForm **, void *)
{
    Abort();
}
__attribute__((visibility("default"))) void ex_gera_pagamento_eletronico_cnab240(void **, void *)
{
    MessageDlg(QStringLiteral("Arquivo com erro na linha 1 (Tamanho inválido).\nTente gerá-lo novamente!"), mtInformation,
               mbOK);
}
}
