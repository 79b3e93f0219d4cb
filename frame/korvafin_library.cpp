// libkorvafin.so: the module's entry points and what happens when the
// library is loaded and unloaded.

#include "frame/korvafin_exports.h"

#include "frame/KorvaFin.h"
#include "frame/placeholders/ServicosVizinhos.h"

#include <QCoreApplication>

namespace {

// Loading runs the main block; unloading frees what the module's
// application object still owns, while the code of those objects is still
// mapped. Both need the host's QApplication: without one the main block waits
// for DBSync, and nothing the module made can be alive.
struct Carga {
    Carga()
    {
        // The contracts need nothing of the host: they are registered at load,
        // before any code could use them, and a bad setting leaves them out
        // rather than keeping the module from loading.
        try {
            RegistraContratosSoap();
        } catch (...) {
        }
        if (!QCoreApplication::instance())
            return;
        try {
            InicializaModulo();
        } catch (...) {
            // Left to DBSync, which runs the main block again and hands its
            // error to the host.
        }
    }
    ~Carga()
    {
        if (QCoreApplication::instance())
            korvafin::FinalizaModulo();
    }
} carga;

// Every subsystem registers the routines it builds, once, before the first
// export looks one up; nothing depends on the order units are loaded in.
void RegistraRotinasDoModulo()
{
    static const bool registradas = [] {
        RegistraRotinasRemessa();
        RegistraRotinasRetorno();
        RegistraRotinasBoleto();
        RegistraFormulariosCheque();
        RegistraFormulariosLiquidacao();
        return true;
    }();
    (void)registradas;
}

template <class F>
F Rotina(const char *rotina, const char *exportacao)
{
    RegistraRotinasDoModulo();
    const F funcao = RotinaRegistrada<F>(rotina);
    if (!funcao) RotinaIndisponivel(exportacao);
    return funcao;
}

} // namespace

// The forwarding functions, one per row of the export table.
#define KORVAFIN_REPASSA_Sessao(nome, rotina) \
    void nome(void *a, HostSession *b, void *c) { korvafin::rotina(a, b, c); }
#define KORVAFIN_REPASSA_Fim(nome, rotina) \
    void nome() { korvafin::rotina(); }
#define KORVAFIN_REPASSA_Formulario(nome, rotina) \
    void nome(void *a, std::uint8_t b) { RegistraRotinasDoModulo(); korvafin::rotina(a, b); }
#define KORVAFIN_REPASSA_Remessa(nome, rotina) \
    void nome(TF_Enviar_Pagamento_Banco **a, TF_Enviar_Pagamento_Banco_Senha *b) { Rotina<TRotinaRemessa>(#rotina, #nome)(a, b); }
#define KORVAFIN_REPASSA_Retorno(nome, rotina) \
    void nome(TF_Processar_Retorno **a, void *b) { Rotina<TRotinaRetorno>(#rotina, #nome)(a, b); }
#define KORVAFIN_REPASSA_Boleto(nome, rotina) \
    void nome(TQuery **a, TRDprint **b) { Rotina<TRotinaBoleto>(#rotina, #nome)(a, b); }
#define KORVAFIN_REPASSA_Duplicata(nome, rotina) \
    void nome(TForm **a, void *b) { Rotina<TRotinaDuplicata>(#rotina, #nome)(a, b); }
#define KORVAFIN_REPASSA(nome, tipo, rotina, titulo) KORVAFIN_REPASSA_##tipo(nome, rotina)
KORVAFIN_EXPORTACOES(KORVAFIN_REPASSA)
