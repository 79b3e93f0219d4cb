// korva-host: owns the process, the database session and the objects it
// hands to the module; loads the module at run time as the suite's host does.
#include "host/U_Host_Lote.h"
#include "host/U_Host_Principal.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    QTextStream saida(stdout);

    if (argumentos.contains(QLatin1String("--help")) || argumentos.contains(QLatin1String("-h"))) {
        saida << AjudaLote();
        return 0;
    }
    if (!argumentos.isEmpty() && argumentos.first() == QLatin1String("--batch")) {
        // No screen is needed: the widgets the module creates stay offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return ExecutaLote(argumentos, saida);
    }

    QApplication app(argc, argv);
    int codigo = 0;
    try {
        THostSessao sessao(THostConfiguracao::DoAmbiente());
        THostModulo modulo;
        const TResultadoChamada r = modulo.Sincroniza(sessao);
        if (r.Situacao == TResultadoChamada::Erro) MessageDlg(r.Mensagem, mtError, mbOK);
        {
            THostPrincipal janela(modulo, sessao);
            janela.show();
            codigo = app.exec();
        }
        // LibExit and dlclose before the session and the QApplication go.
        modulo.Descarrega();
    } catch (const Exception &erro) {
        std::fprintf(stderr, "korva-host: %s\n", erro.what());
        return 2;
    }
    return codigo;
}
