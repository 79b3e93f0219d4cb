// korva-host: owns the process, the database session and the objects it
// hands to the module; loads the module at run time as the suite's host does.
//
// The command line is read before any QApplication exists: Qt's platform
// start-up aborts the process when there is no screen, so every mistake a
// user can make on the command line must be answered before it runs.
#include "host/U_Host_Lote.h"
#include "host/U_Host_Principal.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {

// Why the desktop cannot open here; empty when a screen is there to use.
QString SemTela()
{
    const QString plataforma = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const bool querX11 = plataforma.isEmpty() || plataforma.startsWith(QLatin1String("xcb"));
    const bool querWayland = plataforma.isEmpty() || plataforma.startsWith(QLatin1String("wayland"));
    if (!querX11 && !querWayland) return {};   // offscreen, vnc ...: Qt needs no display
    if (querWayland && !wayland.isEmpty()) return {};
    if (querX11 && !x11.isEmpty()) {
        // A local display is a socket; a missing one would abort Qt as an unset one does.
        const QRegularExpressionMatch local = QRegularExpression(QStringLiteral("^(?:unix)?:(\\d+)(?:\\.\\d+)?$")).match(x11);
        if (!local.hasMatch() || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + local.captured(1))) return {};
        return QStringLiteral("korva-host: a tela %1 (DISPLAY) não está disponível. Use --batch para rodar uma "
                              "exportação sem tela, ou defina DISPLAY com uma tela que exista.")
            .arg(x11);
    }
    return QStringLiteral("korva-host: não há tela para a área de trabalho (DISPLAY não está definido). Use --batch "
                          "para rodar uma exportação sem tela (korva-host --help), ou defina DISPLAY.");
}

// Qt's own texts (dialog buttons, file and print dialogs) in the module's
// language; without the translation files they stay in English.
void CarregaTraducoes(QApplication &app)
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    for (const char *nome : {"qtbase", "qt"}) {
        auto *traducao = new QTranslator(&app);
        if (traducao->load(portugues, QString::fromLatin1(nome), QStringLiteral("_"), pasta)) {
            app.installTranslator(traducao);
            return;   // "qt" only gathers the module files "qtbase" already holds
        }
        delete traducao;
    }
}

// An error before the main window: in a box for the user and on stderr for
// whoever started the program from a terminal.
int ErroDeInicio(const QString &mensagem)
{
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(mensagem));
    MessageDlg(mensagem, mtError, mbOK);
    return 2;
}

int ExecutaDesktop(QApplication &app)
{
    const THostConfiguracao configuracao = THostConfiguracao::DoAmbiente();
    std::unique_ptr<THostSessao> sessao;
    try {
        sessao = std::make_unique<THostSessao>(configuracao);
    } catch (const Exception &erro) {
        return ErroDeInicio(MensagemSemConexao(configuracao, erro.Message()));
    }
    int codigo = 0;
    try {
        const QString semEsquema = sessao->VerificaEsquema();
        if (!semEsquema.isEmpty()) return ErroDeInicio(semEsquema);
        THostModulo modulo;
        const TResultadoChamada r = modulo.Sincroniza(*sessao);
        if (r.Situacao != TResultadoChamada::Concluida)
            return ErroDeInicio(QStringLiteral("O módulo financeiro não pôde iniciar a sessão: %1").arg(r.Mensagem));
        {
            THostPrincipal janela(modulo, *sessao);
            janela.show();
            codigo = app.exec();
        }
        // LibExit and dlclose before the session and the QApplication go.
        modulo.Descarrega();
    } catch (const Exception &erro) {
        return ErroDeInicio(erro.Message());
    }
    return codigo;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    QTextStream saida(stdout);
    QTextStream erros(stderr);

    const TLinhaComando comando = LeLinhaComando(argumentos);
    switch (comando.Modo) {
    case TLinhaComando::Ajuda:
        saida << AjudaLote();
        return 0;
    case TLinhaComando::Versao:
        saida << VersaoHost() << Qt::endl;
        return 0;
    case TLinhaComando::Erro:
        erros << "korva-host: " << comando.Mensagem << Qt::endl << DicaAjuda() << Qt::endl;
        return 2;
    case TLinhaComando::Lote: {
        // No screen is ever needed: the widgets the module creates stay offscreen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        CarregaTraducoes(app);
        return ExecutaLote(comando, saida, erros);
    }
    case TLinhaComando::Desktop:
        break;
    }
    if (const QString falta = SemTela(); !falta.isEmpty()) {
        erros << falta << Qt::endl;
        return 2;
    }
    QApplication app(argc, argv);
    CarregaTraducoes(app);
    return ExecutaDesktop(app);
}
