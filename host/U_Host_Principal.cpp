/*
 * Builds the host's main window and runs the module's exports from its menus. Each menu action
 * passes an export name to Executa, which asks for what that kind needs, such as a batch, a file
 * or an invoice, and calls the module. Results go through Mostra, which reports them and tells the
 * caller whether to go on. Return files have a second path: a screen opened without a chosen
 * export calls back into LeArquivoRetorno, which picks the export by bank code. Module and session
 * are shared by all these paths and have to outlive the window.
 */
#include "host/U_Host_Principal.h"

#include "host/forms/U_Host_Remessa.h"
#include "host/forms/U_Processar_Retorno.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

THostPrincipal::THostPrincipal(THostModulo &modulo, THostSessao &sessao)
    : m_modulo(modulo), m_sessao(sessao), m_situacao(new QLabel(this))
{
    setObjectName(QStringLiteral("F_Host_Principal"));
    setWindowTitle(QStringLiteral("KORVA - Financeiro"));
    resize(760, 420);

    m_situacao->setAlignment(Qt::AlignCenter);
    m_situacao->setText(QStringLiteral("Banco de dados: %1\nUsuário: %2\nMódulo: %3")
                            .arg(sessao.Configuracao().Banco, sessao.Configuracao().NomeUsuario, modulo.Caminho()));
    setCentralWidget(m_situacao);

    QMenu *formularios = menuBar()->addMenu(QStringLiteral("&Financeiro"));
    QMenu *remessa = menuBar()->addMenu(QStringLiteral("&Remessa de pagamentos"));
    QMenu *retorno = menuBar()->addMenu(QStringLiteral("Re&torno de pagamentos"));
    QMenu *impressao = menuBar()->addMenu(QStringLiteral("&Impressões"));
    // The menus follow the export table, so a new row of a known kind gets its action here without
    // further code.
    for (const TExportacao &e : ExportacoesDoModulo()) {
        QMenu *menu = formularios;
        switch (e.Tipo) {
        case TTipoExportacao::Formulario: menu = formularios; break;
        case TTipoExportacao::Remessa: menu = remessa; break;
        case TTipoExportacao::Retorno: menu = retorno; break;
        case TTipoExportacao::Boleto:
        case TTipoExportacao::Duplicata: menu = impressao; break;
        }
        QAction *acao = menu->addAction(QString::fromUtf8(e.Titulo));
        acao->setObjectName(QString::fromLatin1(e.Nome));
        // Captured by value, because the action fires long after this loop has ended. The same
        // name serves as the action's object name.
        const QString nome = QString::fromLatin1(e.Nome);
        connect(acao, &QAction::triggered, this, [this, nome] { Executa(nome); });
    }
    retorno->addSeparator();
    // Unlike the entries above it, this action is tied to no export: the bank code on the screen
    // decides which one reads the file.
    QAction *tela = retorno->addAction(QStringLiteral("Processar Arquivo Retorno..."));
    tela->setObjectName(QStringLiteral("ProcessarRetorno"));
    connect(tela, &QAction::triggered, this, [this] { ProcessaRetorno(); });
    formularios->addSeparator();
    QAction *sair = formularios->addAction(QStringLiteral("Sai&r"));
    sair->setObjectName(QStringLiteral("Sair"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
    statusBar()->showMessage(QStringLiteral("Pronto"));
}

void THostPrincipal::Executa(const QString &exportacao)
{
    const TExportacao *e = ProcuraExportacao(exportacao);
    if (!e) return;
    TParametrosChamada p;
    if (e->Tipo == TTipoExportacao::Remessa) {
        auto tela = std::make_unique<TF_Host_Remessa>(nullptr, QString::fromUtf8(e->Titulo));
        // Set before ShowModal, which returns when the form is closed: the export runs from this
        // callback while the form is still open, so the form can show the result.
        tela->OnGera = [this, exportacao](TF_Host_Remessa *t) { GeraRemessa(t, exportacao); };
        tela->ShowModal();
        return;
    }
    if (e->Tipo == TTipoExportacao::Retorno) {
        TOpenDialog arquivo(nullptr);
        arquivo.Title = QStringLiteral("Arquivo de retorno");
        arquivo.Filter = TF_Processar_Retorno::FiltroArquivo;
        if (!arquivo.Execute()) return;
        // Created here and not by Chama, so the rows the export puts in it are still there after
        // the call. It is shown only if the export completed.
        std::unique_ptr<TF_Processar_Retorno> tela = NovaTelaRetorno();
        p.Arquivo = arquivo.FileName;
        p.TelaRetorno = tela.get();
        if (Mostra(m_modulo.Chama(exportacao, p), exportacao)) tela->ShowModal();
        return;
    }
    if (e->Tipo == TTipoExportacao::Boleto || e->Tipo == TTipoExportacao::Duplicata) {
        QString nota;
        if (!InputQuery(QString::fromUtf8(e->Titulo), QStringLiteral("Nota de saída (sequencial):"), nota)) return;
        bool ok = false;
        // Text such as " 1234 " gives 1234. "12a", an empty answer or a number too large for an
        // int clears ok, and "0" or "-3" fails the range test, so no export runs without a
        // positive invoice number.
        p.Nota = nota.trimmed().toInt(&ok);
        if (!ok || p.Nota <= 0) {
            MessageDlg(QStringLiteral("Informe o sequencial de uma nota de saída."), mtWarning, mbOK);
            return;
        }
    }
    // Form exports arrive here with the default parameters, which means Modal is true. Boletos and
    // duplicatas carry the invoice and an empty folder.
    Mostra(m_modulo.Chama(exportacao, p), exportacao);
}

void THostPrincipal::GeraRemessa(TF_Host_Remessa *tela, const QString &exportacao)
{
    TParametrosChamada p;
    p.Pagamento = tela->Pagamento();
    p.Diretorio = tela->Diretorio();
    const QString nenhum = QStringLiteral("Nenhum arquivo gravado para o banco.");
    // The batch's state before and after the run tells whether a file went
    // out; when it cannot be read, no file is claimed.
    const auto le = [&](TSituacaoPagamento &situacao) {
        // A failed read is reported here in full, both as a dialog and on the form, so the caller
        // just returns on false.
        try {
            situacao = m_sessao.SituacaoPagamento(p.Pagamento);
            return true;
        } catch (const Exception &erro) {
            MessageDlg(erro.Message(), mtError, mbOK);
            tela->MostraResultado(nenhum);
            return false;
        }
    };
    TSituacaoPagamento antes, depois;
    // If the state before the run cannot be read, the export is not started, as there would be
    // nothing to compare its outcome with.
    if (!le(antes)) return;
    // Mostra has already reported the abort or error; the form only needs to say that no file was
    // written.
    if (!Mostra(m_modulo.Chama(exportacao, p), exportacao)) {
        tela->MostraResultado(nenhum);
        return;
    }
    if (!le(depois)) return;
    // A normal return does not prove a file: the export can come back without marking the batch as
    // sent. Success is therefore claimed only from the change between the two states.
    if (!depois.EnviadoDesde(antes)) {
        const QString texto = QStringLiteral("O pagamento %1 não foi marcado como enviado. %2").arg(p.Pagamento).arg(nenhum);
        tela->MostraResultado(texto);
        statusBar()->showMessage(QStringLiteral("%1: %2").arg(exportacao, texto));
        return;
    }
    const QString caminho = depois.CaminhoArquivo(p.Diretorio);
    tela->MostraResultado(QStringLiteral("Arquivo gravado em %1").arg(caminho));
    // Giving both strings to one arg call fills both places in a single pass, so a "%1" inside the
    // path stays as it is.
    statusBar()->showMessage(QStringLiteral("%1: arquivo gravado em %2").arg(exportacao, caminho));
}

std::unique_ptr<TF_Processar_Retorno> THostPrincipal::NovaTelaRetorno()
{
    auto tela = std::make_unique<TF_Processar_Retorno>(nullptr);
    // The callback keeps this window's pointer, so the screen must not outlive the window. Both
    // callers hold it in a local unique_ptr.
    tela->OnLeArquivo = [this](TF_Processar_Retorno *t) { LeArquivoRetorno(t); };
    return tela;
}

void THostPrincipal::ProcessaRetorno()
{
    std::unique_ptr<TF_Processar_Retorno> tela = NovaTelaRetorno();
    tela->ShowModal();
}

void THostPrincipal::LeArquivoRetorno(TF_Processar_Retorno *tela)
{
    QString exportacao;
    try {
        // The session looks the export up by the bank code on the screen and may raise; the error
        // ends as a dialog and the screen stays usable.
        exportacao = m_sessao.ExportacaoRetorno(tela->CodigoBanco());
    } catch (const Exception &erro) {
        MessageDlg(erro.Message(), mtError, mbOK);
        return;
    }
    const TExportacao *e = ProcuraExportacao(exportacao);
    // The kind is checked as well as the name, because Chama dispatches by the table's kind: a
    // remittance name configured here would otherwise start a remittance.
    if (!e || e->Tipo != TTipoExportacao::Retorno) {
        MessageDlg(QStringLiteral("O banco %1 não tem leitura de arquivo de retorno cadastrada.")
                       .arg(tela->CodigoBanco()),
                   mtWarning, mbOK);
        return;
    }
    TParametrosChamada p;
    // Arquivo stays empty on purpose, so Chama leaves the file name already on this screen
    // untouched.
    p.TelaRetorno = tela;
    Mostra(m_modulo.Chama(exportacao, p), exportacao);
}

bool THostPrincipal::Mostra(const TResultadoChamada &resultado, const QString &exportacao)
{
    switch (resultado.Situacao) {
    case TResultadoChamada::Concluida:
        // The lookup cannot give null here: Chama raises for an unknown name, so a completed
        // result means the export is in the table.
        if (ProcuraExportacao(exportacao)->Tipo == TTipoExportacao::Retorno)
            statusBar()->showMessage(QStringLiteral("%1: %2 registro(s) lido(s) do arquivo de retorno")
                                         .arg(exportacao)
                                         .arg(resultado.Linhas.size()));
        else
            statusBar()->showMessage(QStringLiteral("%1: concluído").arg(exportacao));
        return true;
    case TResultadoChamada::Abortada:
        // An abort is silent by convention, so it reaches the status bar but opens no dialog,
        // unlike an error.
        statusBar()->showMessage(QStringLiteral("%1: interrompido").arg(exportacao));
        break;
    case TResultadoChamada::Erro:
        statusBar()->showMessage(QStringLiteral("%1: erro").arg(exportacao));
        MessageDlg(resultado.Mensagem, mtError, mbOK);
        break;
    }
    return false;
}
