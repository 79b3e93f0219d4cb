#include "host/U_Host_Lote.h"

#include "platform/ui/Forms.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

THostLote::THostLote(const TParametrosChamada &parametros, QTextStream &saida)
    : m_parametros(parametros), m_saida(saida), m_anteriores(CurrentDialogHooks())
{
    InstallDialogHooks(this);
}

THostLote::~THostLote() { InstallDialogHooks(m_anteriores); }

int THostLote::Message(const TMessageRequest &request)
{
    m_saida << MsgDlgCaption(request.type) << ": " << request.text << Qt::endl;
    if (request.type == mtWarning || request.type == mtError) m_recusado = true;
    const auto &b = request.buttons;
    if (request.defaultButton == mrNo && !m_parametros.Reenviar) return mrNo;
    for (int preferido : {int(mrYes), int(mrOk)})
        if (std::find(b.begin(), b.end(), preferido) != b.end()) return preferido;
    return b.empty() ? int(mrOk) : b.front();
}

bool THostLote::Input(const QString &, const QString &prompt, QString &value)
{
    m_saida << prompt << ' ' << value << Qt::endl;
    return true;
}

void THostLote::ModalShown(TForm *form)
{
    m_saida << form->Caption() << ": OK" << Qt::endl;
    form->SetModalResult(mrOk);
}

void THostLote::ModalUnanswered(TForm *form)
{
    m_recusado = true;
    form->SetModalResult(mrCancel);
}

bool THostLote::FileDialog(TOpenDialog &dialog)
{
    if (dialog.IsSave()) {
        if (m_parametros.Diretorio.isEmpty()) return !dialog.FileName.isEmpty();
        dialog.FileName = QDir(m_parametros.Diretorio).filePath(QFileInfo(dialog.FileName).fileName());
        return !QFileInfo(dialog.FileName).fileName().isEmpty();
    }
    if (m_parametros.Arquivo.isEmpty()) return false;
    dialog.FileName = m_parametros.Arquivo;
    dialog.Files = QStringList{m_parametros.Arquivo};
    return true;
}

bool THostLote::PrintDialog(TPrintDialog &) { return true; }

QString AjudaLote()
{
    QString texto = QStringLiteral(
        "korva-host: the host program of the KORVA financial module.\n"
        "\n"
        "  korva-host                      opens the desktop\n"
        "  korva-host --batch EXPORT [--pagamento N] [--arquivo F] [--dir D] [--reenviar]\n"
        "                                  runs one export without a screen\n"
        "\n"
        "Batch mode answers every dialog by fixed rules: message boxes are printed and\n"
        "a question is answered Yes (else OK), except one whose default is No (sending\n"
        "a batch again), answered Yes only with --reenviar; modal forms are confirmed\n"
        "(OK); an open-file dialog takes --arquivo; a save dialog keeps its file name\n"
        "in --dir;\n"
        "print dialogs are confirmed; input boxes keep their proposed value.\n"
        "Remittance exports need --pagamento, return exports --arquivo.\n"
        "Exit codes: 0 done; 1 refused (a check of the host, a silent abort, or a\n"
        "warning or error shown by the module); 2 an error.\n"
        "\n"
        "Database: KORVA_DB_NAME (a database name or a libpq connection string;\n"
        "default korva_demo), KORVA_DB_USER (default korva_app), PGHOST, PGPORT.\n"
        "Module: KORVA_MODULE (default: libkorvafin.so beside the program or the build's).\n"
        "\n"
        "Exports available in batch mode:\n");
    for (const TExportacao &e : ExportacoesDoModulo())
        if (e.Tipo != TTipoExportacao::Formulario) texto += QStringLiteral("  %1\n").arg(QLatin1String(e.Nome));
    return texto;
}

int ExecutaLote(const QStringList &argumentos, QTextStream &saida)
{
    QString exportacao;
    TParametrosChamada p;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        auto valor = [&]() -> QString { return i + 1 < argumentos.size() ? argumentos.at(++i) : QString(); };
        if (a == QLatin1String("--batch")) exportacao = valor();
        else if (a == QLatin1String("--pagamento")) p.Pagamento = valor().toInt();
        else if (a == QLatin1String("--arquivo")) p.Arquivo = valor();
        else if (a == QLatin1String("--dir")) p.Diretorio = valor();
        else if (a == QLatin1String("--reenviar")) p.Reenviar = true;
        else {
            saida << "Argumento desconhecido: " << a << Qt::endl << AjudaLote();
            return 2;
        }
    }
    const TExportacao *e = ProcuraExportacao(exportacao);
    if (!e || e->Tipo == TTipoExportacao::Formulario) {
        saida << "Exportação sem modo em lote: " << exportacao << Qt::endl << AjudaLote();
        return 2;
    }
    if (e->Tipo == TTipoExportacao::Remessa && p.Pagamento <= 0) {
        saida << "Informe o pagamento a enviar (--pagamento N)." << Qt::endl;
        return 1;
    }
    if (e->Tipo == TTipoExportacao::Retorno && p.Arquivo.isEmpty()) {
        saida << "Informe o arquivo de retorno (--arquivo F)." << Qt::endl;
        return 1;
    }
    p.Modal = true;

    try {
        THostSessao sessao(THostConfiguracao::DoAmbiente());
        THostModulo modulo;
        THostLote respostas(p, saida);
        TResultadoChamada r = modulo.Sincroniza(sessao);
        if (r.Situacao == TResultadoChamada::Concluida) r = modulo.Chama(exportacao, p);
        for (const QString &linha : r.Linhas) saida << linha << Qt::endl;
        modulo.Descarrega();
        switch (r.Situacao) {
        case TResultadoChamada::Erro:
            saida << "Erro: " << r.Mensagem << Qt::endl;
            return 2;
        case TResultadoChamada::Abortada:
            return 1;
        case TResultadoChamada::Concluida:
            return respostas.Recusado() ? 1 : 0;
        }
    } catch (const Exception &erro) {
        saida << "Erro: " << erro.Message() << Qt::endl;
        return 2;
    }
    return 2;
}
