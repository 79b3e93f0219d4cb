#pragma once
// The library's outer shell: the main block, the binding to the host's
// session, the release before unloading and the modal-form gate. The
// exported functions of korvafin_library.cpp call the routines here.

#include "platform/rtl/TDateTime.h"

#include <QString>
#include <cstdint>
#include <functional>

class HostSession;
class TForm;

// The library's main block: creates, owned by the module's application
// object and in this order, F_PesquisaGlobal, F_PesquisaGlobal2,
// F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro and DataModule_Library,
// and sets the short date format "dd/mm/yyyy". Objects already created are
// kept, so a main block that failed half-way can run again.
void InicializaModulo();
bool ModuloInicializado();

// The modal-form gate. Reads the server's clock and then the workstation's;
// with Modal set shows the form modally when they are at most 0.125 day
// apart (else the warning) and frees the form either way; without Modal
// shows it modelessly and leaves it alive.
void MostraFormulario(TForm *Form, bool Modal);

// Reads the session's "*BDE*" hand-over rows in n_value order into lines
// "NAME=value" (the "*BDE*" marks removed), then deletes them.
void LeParametrosSessaoBDE(QString &Linhas);

// The clocks the gate reads; empty functions restore the server's
// DataHoraServidor and the workstation's Now.
void DefineRelogios(std::function<TDateTime()> servidor, std::function<TDateTime()> local);

namespace korvafin {
// Bodies of the exports of the same names.
void DBSync(void *Reserved1, HostSession *Handle, void *Reserved2);
void LibExit();
void Ex_F_Cancelamento_Liquidacao_Titulo(void *Reserved, std::uint8_t Modal);
void ex_impressao_cheque_pexora(void *Reserved, std::uint8_t Modal);
// What the unloading of the library does: uninstalls the error handler if it
// is still installed and frees whatever the module's application object
// still owns (F_PesquisaGlobal5Report, modeless forms, and everything when
// LibExit was not called).
void FinalizaModulo();
} // namespace korvafin
