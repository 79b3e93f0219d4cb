#include "host/U_Host_Principal.h"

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
        const QString nome = QString::fromLatin1(e.Nome);
        connect(acao, &QAction::triggered, this, [this, nome] { Executa(nome); });
    }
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
        QString numero;
        if (!InputQuery(QStringLiteral("Remessa de pagamentos"), QStringLiteral("Número do pagamento:"), numero))
            return;
        bool ok = false;
        p.Pagamento = numero.trimmed().toInt(&ok);
        if (!ok || p.Pagamento <= 0) {
            MessageDlg(QStringLiteral("Número de pagamento inválido."), mtWarning, mbOK);
            return;
        }
    } else if (e->Tipo == TTipoExportacao::Retorno) {
        TOpenDialog arquivo(nullptr);
        arquivo.Title = QStringLiteral("Arquivo de retorno");
        arquivo.Filter = QStringLiteral("Arquivos de retorno|*.ret;*.RET;*.txt;*.TXT|Todos|*.*");
        if (!arquivo.Execute()) return;
        p.Arquivo = arquivo.FileName;
    }
    Mostra(m_modulo.Chama(exportacao, p), exportacao);
}

void THostPrincipal::Mostra(const TResultadoChamada &resultado, const QString &exportacao)
{
    switch (resultado.Situacao) {
    case TResultadoChamada::Concluida:
        statusBar()->showMessage(QStringLiteral("%1: concluído").arg(exportacao));
        if (ProcuraExportacao(exportacao)->Tipo == TTipoExportacao::Retorno)
            MessageDlg(QStringLiteral("%1 registro(s) lido(s) do arquivo de retorno.\n\n%2")
                           .arg(resultado.Linhas.size())
                           .arg(resultado.Linhas.join(QLatin1Char('\n'))),
                       mtInformation, mbOK);
        break;
    case TResultadoChamada::Abortada:
        statusBar()->showMessage(QStringLiteral("%1: interrompido").arg(exportacao));
        break;
    case TResultadoChamada::Erro:
        statusBar()->showMessage(QStringLiteral("%1: erro").arg(exportacao));
        MessageDlg(resultado.Mensagem, mtError, mbOK);
        break;
    }
}
