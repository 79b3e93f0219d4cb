/*
 * Runs one export of the module without a screen and turns its outcome into an exit code.
 * LeLinhaComando reads the arguments into a TLinhaComando, and ExecutaLote checks it, opens the
 * session, synchronises the module, makes the call and judges the result. During the call a
 * THostLote is installed as the dialog hooks: it answers dialogs from the parameters, prints what
 * they show and remembers a refusal. ExecutaLote reads that flag afterwards, so a call that ended
 * normally can still count as refused.
 */
#include "host/U_Host_Lote.h"

#include "platform/report/QRPreview.h"
#include "platform/ui/DirectoryDialog.h"
#include "platform/ui/Forms.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// The text rows of a report as a reader would take them from the page: the
// items that share a line, left to right.
QStringList LinhasDoRelatorio(const TReportDocument &documento)
{
    // The rows of all pages go into one list, in page order, with no mark between pages.
    QStringList linhas;
    for (const TReportPage &pagina : documento.Pages) {
        // The ordered map yields rows from top to bottom. Rounding the top lets small offsets
        // share a row: 99.8 and 100.2 both fall under 100, while 100.6 starts row 101. The
        // pointers refer to items of documento, which must not change meanwhile.
        std::map<int, std::vector<const TReportTextItem *>> porLinha;
        for (const TReportItem &item : pagina.Items)
            if (const auto *texto = std::get_if<TReportTextItem>(&item))
                if (!texto->Text.trimmed().isEmpty()) porLinha[qRound(texto->Rect.top())].push_back(texto);
        for (auto &[topo, itens] : porLinha) {
            // Stable, so that items with the same left edge keep their order in the page.
            std::stable_sort(itens.begin(), itens.end(),
                             [](const auto *a, const auto *b) { return a->Rect.left() < b->Rect.left(); });
            QStringList partes;
            // Inner runs of blanks shrink to one, so the double space of the join marks where one
            // item ends and the next begins.
            for (const TReportTextItem *t : itens) partes << t->Text.simplified();
            linhas << partes.join(QStringLiteral("  "));
        }
    }
    return linhas;
}

} // namespace

// The hooks in force are saved before this object takes their place. Both streams are kept by
// reference and must outlive it; without an error stream, warnings and errors go to saida.
THostLote::THostLote(const TParametrosChamada &parametros, QTextStream &saida, QTextStream *erros)
    : m_parametros(parametros), m_saida(saida), m_erros(erros ? *erros : saida), m_anteriores(CurrentDialogHooks())
{
    InstallDialogHooks(this);
}

// Puts the earlier hooks back, so nested objects must be destroyed in reverse order of creation.
THostLote::~THostLote() { InstallDialogHooks(m_anteriores); }

int THostLote::Message(const TMessageRequest &request)
{
    const bool falha = request.type == mtWarning || request.type == mtError;
    (falha ? m_erros : m_saida) << MsgDlgCaption(request.type) << ": " << request.text << Qt::endl;
    // A warning or error marks the run as refused whatever button is returned below, and
    // ExecutaLote then ends with 1.
    if (falha) m_recusado = true;
    const auto &b = request.buttons;
    // Must come before the search for Yes: a question whose default is No would otherwise be
    // confirmed without --reenviar.
    if (request.defaultButton == mrNo && !m_parametros.Reenviar) return mrNo;
    // Yes wins over OK whatever the order of the buttons: Yes/No/Cancel gives mrYes and OK/Cancel
    // gives mrOk. With neither present the first button is taken, and an empty list gives mrOk.
    for (int preferido : {int(mrYes), int(mrOk)})
        if (std::find(b.begin(), b.end(), preferido) != b.end()) return preferido;
    return b.empty() ? int(mrOk) : b.front();
}

// Accepts the proposed value by leaving it untouched; the prompt and value are printed so that the
// output shows what was used.
bool THostLote::Input(const QString &, const QString &prompt, QString &value)
{
    m_saida << prompt << ' ' << value << Qt::endl;
    return true;
}

void THostLote::ModalShown(TForm *form)
{
    const auto *previa = dynamic_cast<TQRPreview *>(form);
    // A preview that has no viewer or no document yet is handled like an ordinary form, with just
    // its caption and OK.
    if (previa && previa->Viewer && previa->Viewer->Document()) {
        m_saida << form->Caption() << ':' << Qt::endl;
        for (const QString &linha : LinhasDoRelatorio(*previa->Viewer->Document())) m_saida << "  " << linha << Qt::endl;
    } else {
        m_saida << form->Caption() << ": OK" << Qt::endl;
    }
    // Set for previews and other forms alike, so that no modal form waits for a user.
    form->SetModalResult(mrOk);
}

// Cancels the form and records a refusal, so that the run cannot end with 0 after a form went
// without an answer.
void THostLote::ModalUnanswered(TForm *form)
{
    m_recusado = true;
    form->SetModalResult(mrCancel);
}

bool THostLote::FileDialog(TOpenDialog &dialog)
{
    // Tested first because a directory dialog also arrives as a TOpenDialog: further down it would
    // be given --arquivo instead of --dir.
    if (TDirectoryDialog::IsDirectory(dialog)) {
        if (m_parametros.Diretorio.isEmpty()) return false;
        dialog.FileName = m_parametros.Diretorio;
        return true;
    }
    if (dialog.IsSave()) {
        // Without --dir the name proposed by the dialog stands, provided there is one.
        if (m_parametros.Diretorio.isEmpty()) return !dialog.FileName.isEmpty();
        // Only the folder changes: a proposed /a/REM01.txt with --dir /b becomes /b/REM01.txt.
        dialog.FileName = QDir(m_parametros.Diretorio).filePath(QFileInfo(dialog.FileName).fileName());
        return !QFileInfo(dialog.FileName).fileName().isEmpty();
    }
    if (m_parametros.Arquivo.isEmpty()) return false;
    // Both fields are filled, so a caller that reads the single name and one that reads the list
    // find the same file.
    dialog.FileName = m_parametros.Arquivo;
    dialog.Files = QStringList{m_parametros.Arquivo};
    return true;
}

bool THostLote::PrintDialog(TPrintDialog &) { return true; }

QString VersaoHost() { return QStringLiteral("korva-host %1").arg(QStringLiteral(KORVA_HOST_VERSION)); }

QString DicaAjuda() { return QStringLiteral("Use korva-host --help para ver as opções."); }

QString AjudaLote()
{
    // The text repeats by hand the answers given by THostLote and the exit codes of ExecutaLote; a
    // change to either needs a change here.
    QString texto = QStringLiteral(
        "korva-host: o programa hospedeiro do módulo financeiro KORVA.\n"
        "\n"
        "Uso:\n"
        "  korva-host                      abre a área de trabalho (precisa de uma tela: DISPLAY)\n"
        "  korva-host --batch EXPORTAÇÃO [--pagamento N] [--nota N] [--arquivo ARQUIVO]\n"
        "                                  [--dir PASTA] [--reenviar]\n"
        "                                  roda uma exportação sem tela\n"
        "\n"
        "Opções, em qualquer ordem:\n"
        "  --batch EXPORTAÇÃO   a exportação a rodar em lote (lista abaixo)\n"
        "  --pagamento N        o pagamento eletrônico a enviar (exportações de remessa)\n"
        "  --nota N             a nota de saída (SEQUENCIAL_NOTA_SAIDA) cujos boletos ou\n"
        "                       duplicatas imprimir (exportações de boleto e de duplicata)\n"
        "  --arquivo ARQUIVO    o arquivo de retorno a ler (exportações de retorno)\n"
        "  --dir PASTA          a pasta do arquivo de remessa (padrão: a da conta pagadora);\n"
        "                       nos boletos e duplicatas, a pasta que recebe a impressão em vez\n"
        "                       da impressora\n"
        "  --reenviar           gera de novo um lote já enviado (sem ela a pergunta recebe Não)\n"
        "  -h, --help           mostra esta ajuda\n"
        "  -v, --version        mostra a versão\n"
        "\n"
        "No modo em lote cada diálogo tem uma resposta fixa: as mensagens são impressas\n"
        "(avisos e erros na saída de erros) e uma pergunta recebe Sim (senão OK), menos\n"
        "a que tem Não como resposta padrão (gerar de novo um lote já enviado), que\n"
        "recebe Sim só com --reenviar; os\n"
        "formulários são confirmados (OK) e um relatório imprime suas linhas; o diálogo\n"
        "de abrir arquivo recebe --arquivo; o de salvar grava com seu nome em --dir; os\n"
        "diálogos de impressão são confirmados; as caixas de texto ficam com o valor proposto.\n"
        "\n"
        "Boletos da nota: um boleto por título a receber da nota, em ordem de vencimento;\n"
        "o primeiro número bancário é um a mais que o maior NUMERO_TITULO_BANCO só de\n"
        "dígitos da empresa da nota (1 se não houver). Sem --dir a impressão vai para a\n"
        "fila padrão do CUPS (lp -o raw); com --dir a pasta recebe o arquivo ESC/P (.prn),\n"
        "o texto (.txt) e a imagem (.png) de cada página.\n"
        "\n"
        "Duplicatas da nota: a nota vai para KORVA.CLAUSULA_IN (chave 0) e seus títulos a\n"
        "receber (chave 2); cada duplicata impressa passa de gerada (G) a impressa (I).\n"
        "A Marvilo grava Dup.txt; a Tressola, um trabalho matricial por título.\n"
        "\n"
        "Códigos de saída:\n"
        "  0  feito: a remessa marcou o pagamento como enviado; o retorno leu o arquivo;\n"
        "     os boletos foram impressos e numerados; as duplicatas foram impressas\n"
        "  1  recusado: uma verificação do programa ou do módulo, uma interrupção, um\n"
        "     aviso ou erro mostrado pelo módulo, a verificação do arquivo gerado\n"
        "  2  erro: argumentos inválidos, banco de dados inacessível, erro do módulo\n"
        "\n"
        "Banco de dados: KORVA_DB_NAME (nome do banco ou string de conexão da libpq;\n"
        "padrão korva_demo), KORVA_DB_USER (padrão korva_app), PGHOST, PGPORT.\n"
        "Módulo: KORVA_MODULE (padrão: libkorvafin.so ao lado do programa ou a da compilação).\n"
        "\n"
        "Exportações do modo em lote:\n");
    // The list comes from the export table and leaves out the forms, the same kind that
    // ExecutaLote rejects, so the help and the accepted names agree.
    for (const TExportacao &e : ExportacoesDoModulo())
        if (e.Tipo != TTipoExportacao::Formulario) texto += QStringLiteral("  %1\n").arg(QLatin1String(e.Nome));
    return texto;
}

// Only reads the arguments and never prints or exits; the caller acts on Modo. The first element
// of argumentos must be the program's name, since the parser skips it.
TLinhaComando LeLinhaComando(const QStringList &argumentos)
{
    QCommandLineParser parser;
    // The descriptions stay empty because the help shown is AjudaLote, not the one the parser
    // could build.
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption versao({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption lote(QStringLiteral("batch"), QString(), QStringLiteral("exportacao"));
    const QCommandLineOption pagamento(QStringLiteral("pagamento"), QString(), QStringLiteral("N"));
    const QCommandLineOption nota(QStringLiteral("nota"), QString(), QStringLiteral("N"));
    const QCommandLineOption arquivo(QStringLiteral("arquivo"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption pasta(QStringLiteral("dir"), QString(), QStringLiteral("pasta"));
    const QCommandLineOption reenviar(QStringLiteral("reenviar"));
    parser.addOptions({ajuda, versao, lote, pagamento, nota, arquivo, pasta, reenviar});

    TLinhaComando c;
    // Overwrites whatever Modo was set before, so an error found after the switch to Lote still
    // comes out as Erro. It returns a copy of c.
    auto erro = [&c](const QString &texto) {
        c.Modo = TLinhaComando::Erro;
        c.Mensagem = texto;
        return c;
    };
    const bool lido = parser.parse(argumentos);
    // Comes before the check of lido because an unknown option also makes the parse fail, and this
    // message is the more exact one. A one-letter name gets a single dash: -x, but --xyz.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString nome = parser.unknownOptionNames().constFirst();
        return erro(QStringLiteral("opção desconhecida: %1%2")
                        .arg(nome.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), nome));
    }
    if (!lido) {
        // The only other mistake the parser finds: an option whose value is missing.
        for (const QCommandLineOption *o : {&lote, &pagamento, &nota, &arquivo, &pasta})
            if (argumentos.size() > 1 && argumentos.constLast() == QStringLiteral("--") + o->names().constFirst())
                return erro(QStringLiteral("falta o valor de --%1").arg(o->names().constFirst()));
        return erro(parser.errorText());
    }
    // Help wins over version, and both win over the checks below, so --help with a stray word
    // still shows the help.
    if (parser.isSet(ajuda)) {
        c.Modo = TLinhaComando::Ajuda;
        return c;
    }
    if (parser.isSet(versao)) {
        c.Modo = TLinhaComando::Versao;
        return c;
    }
    if (!parser.positionalArguments().isEmpty())
        return erro(QStringLiteral("argumento inesperado: %1").arg(parser.positionalArguments().constFirst()));

    // Options that would have no effect on the desktop are refused rather than ignored; the first
    // one in the order of this list is named.
    if (!parser.isSet(lote)) {
        for (const QCommandLineOption *o : {&pagamento, &nota, &arquivo, &pasta, &reenviar})
            if (parser.isSet(*o))
                return erro(QStringLiteral("--%1 vale apenas com --batch").arg(o->names().constFirst()));
        c.Modo = TLinhaComando::Desktop;
        return c;
    }
    c.Modo = TLinhaComando::Lote;
    c.Exportacao = parser.value(lote).trimmed();
    // Catches --batch= and a value made only of blanks, which the parser accepts as given.
    if (c.Exportacao.isEmpty()) return erro(QStringLiteral("falta o valor de --batch"));
    if (parser.isSet(pagamento)) {
        bool ok = false;
        c.Parametros.Pagamento = parser.value(pagamento).trimmed().toInt(&ok);
        // Rejects 0, -5 and 12x, and also 2147483648, which does not fit an int and leaves ok
        // false. A missing option is no error here: ExecutaLote decides which exports need it.
        if (!ok || c.Parametros.Pagamento <= 0)
            return erro(QStringLiteral("--pagamento espera o número de um pagamento, não \"%1\"").arg(parser.value(pagamento)));
    }
    if (parser.isSet(nota)) {
        bool ok = false;
        c.Parametros.Nota = parser.value(nota).trimmed().toInt(&ok);
        if (!ok || c.Parametros.Nota <= 0)
            return erro(QStringLiteral("--nota espera o número de uma nota de saída, não \"%1\"").arg(parser.value(nota)));
    }
    // An option that was not given yields an empty string, which the later checks read as absent.
    // Paths are kept as typed, without trimming.
    c.Parametros.Arquivo = parser.value(arquivo);
    c.Parametros.Diretorio = parser.value(pasta);
    c.Parametros.Reenviar = parser.isSet(reenviar);
    return c;
}

// Returns 0 for done, 1 for refused and 2 for an error. The checks that need only the arguments
// come first, so a wrong call ends before the database is opened.
int ExecutaLote(const TLinhaComando &comando, QTextStream &saida, QTextStream &erros)
{
    const QString &exportacao = comando.Exportacao;
    TParametrosChamada p = comando.Parametros;
    const TExportacao *e = ProcuraExportacao(exportacao);
    // An unknown name and a form share one answer, since a form has no batch mode.
    if (!e || e->Tipo == TTipoExportacao::Formulario) {
        erros << "korva-host: exportação sem modo em lote: " << exportacao << Qt::endl << DicaAjuda() << Qt::endl;
        return 2;
    }
    if (e->Tipo == TTipoExportacao::Remessa && p.Pagamento <= 0) {
        erros << "Informe o pagamento a enviar (--pagamento N)." << Qt::endl;
        return 1;
    }
    if (e->Tipo == TTipoExportacao::Boleto && p.Nota <= 0) {
        erros << "Informe a nota de saída cujos boletos imprimir (--nota N)." << Qt::endl;
        return 1;
    }
    if (e->Tipo == TTipoExportacao::Duplicata && p.Nota <= 0) {
        erros << "Informe a nota de saída cujas duplicatas imprimir (--nota N)." << Qt::endl;
        return 1;
    }
    if (e->Tipo == TTipoExportacao::Retorno) {
        if (p.Arquivo.isEmpty()) {
            erros << "Informe o arquivo de retorno (--arquivo F)." << Qt::endl;
            return 1;
        }
        // A file with no byte holds no header: nothing a bank sends.
        const QFileInfo arquivo(p.Arquivo);
        // isFile is needed because a missing file also reports size 0; that case goes on to the
        // module, which names the file it could not read.
        if (arquivo.isFile() && arquivo.size() == 0) {
            erros << "O arquivo de retorno " << p.Arquivo << " está vazio." << Qt::endl;
            return 1;
        }
    }
    // Asks for modal forms, the kind that ModalShown in THostLote answers. The parameters were
    // copied above so that comando stays unchanged.
    p.Modal = true;

    const THostConfiguracao configuracao = THostConfiguracao::DoAmbiente();
    // Declared outside both try blocks: a failed connection gets its own message, and the session
    // outlives the module and the hooks created later.
    std::unique_ptr<THostSessao> sessao;
    try {
        sessao = std::make_unique<THostSessao>(configuracao);
    } catch (const Exception &erro) {
        erros << MensagemSemConexao(configuracao, erro.Message()) << Qt::endl;
        return 2;
    }
    try {
        const QString semEsquema = sessao->VerificaEsquema();
        if (!semEsquema.isEmpty()) {
            erros << semEsquema << Qt::endl;
            return 2;
        }
        TSituacaoPagamento antes;
        if (e->Tipo == TTipoExportacao::Remessa) {
            // Taken before the call, because success is later judged by comparing the state after
            // it with this one.
            antes = sessao->SituacaoPagamento(p.Pagamento);
            if (!antes.Existe) {
                erros << "Pagamento eletrônico " << p.Pagamento << " não encontrado." << Qt::endl;
                return 1;
            }
        }
        THostModulo modulo;
        // The hooks must be in place before the first call into the module. Being declared after
        // modulo, they are also removed before it is destroyed.
        THostLote respostas(p, saida, &erros);
        TResultadoChamada r = modulo.Sincroniza(*sessao);
        // The export runs only if the synchronisation succeeded; otherwise r keeps that failure
        // and the switch below reports it.
        if (r.Situacao == TResultadoChamada::Concluida) r = modulo.Chama(exportacao, p);
        // Printed before the outcome is judged, so the lines gathered by a call that failed or was
        // interrupted are shown too.
        for (const QString &linha : r.Linhas) saida << linha << Qt::endl;
        modulo.Descarrega();
        switch (r.Situacao) {
        case TResultadoChamada::Erro:
            erros << "Erro: " << r.Mensagem << Qt::endl;
            return 2;
        case TResultadoChamada::Abortada:
            erros << exportacao << ": interrompida." << Qt::endl;
            return 1;
        case TResultadoChamada::Concluida:
            break;
        }
        // The call may have finished and still be refused, because a warning or error was shown or
        // a form stayed unanswered.
        if (respostas.Recusado()) return 1;
        // For this kind of export an empty list means that nothing was printed, which must not
        // pass as success.
        if (e->Tipo == TTipoExportacao::Boleto && p.Nota > 0 && r.Linhas.isEmpty()) {
            erros << "A nota de saída " << p.Nota << " não tem títulos a receber: nenhum boleto impresso." << Qt::endl;
            return 1;
        }
        // Here the first line starts with the count: "0 " at its start means none, while a line
        // beginning with "10 " passes.
        if (e->Tipo == TTipoExportacao::Duplicata && !r.Linhas.isEmpty() && r.Linhas.constFirst().startsWith(QLatin1String("0 "))) {
            erros << "A nota de saída " << p.Nota << " não tem duplicatas a imprimir." << Qt::endl;
            return 1;
        }
        if (e->Tipo == TTipoExportacao::Remessa) {
            const TSituacaoPagamento depois = sessao->SituacaoPagamento(p.Pagamento);
            // The state is judged against antes and not alone, so a mark left by an earlier run is
            // not taken by itself as proof of this one.
            if (!depois.EnviadoDesde(antes)) {
                erros << "O pagamento eletrônico " << p.Pagamento
                      << " não foi marcado como enviado: nenhum arquivo desta execução vale para o banco." << Qt::endl;
                return 1;
            }
            saida << "Pagamento eletrônico " << p.Pagamento << " marcado como enviado: "
                  << depois.CaminhoArquivo(p.Diretorio) << Qt::endl;
        }
        // The count is the number of lines returned; 0 is reported as well and still ends with 0.
        if (e->Tipo == TTipoExportacao::Retorno)
            saida << r.Linhas.size() << " registro(s) do arquivo de retorno na lista." << Qt::endl;
        return 0;
    } catch (const Exception &erro) {
        // Reached by an exception from the schema check, the module or the status queries alike.
        // Descarrega may then have been skipped, and the local objects are destroyed on the way
        // here.
        erros << "Erro: " << erro.Message() << Qt::endl;
        return 2;
    }
}
