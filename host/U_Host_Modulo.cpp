/*
 * Loads the finance library with dlopen, finds its exports by name and calls each through a
 * function pointer type chosen by its kind. The module's export table becomes one static list,
 * which gives name lookup, menu and dispatch the same entries. Chama resolves the symbol, builds
 * the forms, dataset or printer the kind needs, and gathers result lines; Protegido turns whatever
 * is raised into a TResultadoChamada. Sincroniza must come before boleto or duplicata calls that
 * need data, because it keeps the session they read through. Unloading runs LibExit before the
 * library is closed.
 */
#include "host/U_Host_Modulo.h"

#include "frame/korvafin_export_table.h"
#include "host/forms/U_Enviar_Pagamento_Banco.h"
#include "host/forms/U_Nota_Saida.h"
#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <memory>

namespace {

using FnDBSync = void (*)(void *, HostSession *, void *);
using FnLibExit = void (*)();
using FnFormulario = void (*)(void *, std::uint8_t);
using FnRemessa = void (*)(TF_Enviar_Pagamento_Banco **, TF_Enviar_Pagamento_Banco_Senha *);
using FnRetorno = void (*)(TF_Processar_Retorno **, void *);
using FnBoleto = void (*)(TQuery **, TRDprint **);
using FnDuplicata = void (*)(TForm **, void *);

} // namespace

// The host's entries come from the module's own export table; the life
// cycle rows are the host's own calls, not menu entries.
#define KORVA_HOST_ENTRADA_Sessao(nome, titulo)
#define KORVA_HOST_ENTRADA_Fim(nome, titulo)
#define KORVA_HOST_ENTRADA_Formulario(nome, titulo) {#nome, TTipoExportacao::Formulario, titulo},
#define KORVA_HOST_ENTRADA_Remessa(nome, titulo) {#nome, TTipoExportacao::Remessa, titulo},
#define KORVA_HOST_ENTRADA_Retorno(nome, titulo) {#nome, TTipoExportacao::Retorno, titulo},
#define KORVA_HOST_ENTRADA_Boleto(nome, titulo) {#nome, TTipoExportacao::Boleto, titulo},
#define KORVA_HOST_ENTRADA_Duplicata(nome, titulo) {#nome, TTipoExportacao::Duplicata, titulo},
// The table's tipo is pasted onto the macro name, so a row of kind Boleto expands to {"nome",
// TTipoExportacao::Boleto, titulo}, while Sessao and Fim rows expand to nothing. A new kind in the
// table needs its own macro here, or the list does not compile.
#define KORVA_HOST_ENTRADA(nome, tipo, rotina, titulo) KORVA_HOST_ENTRADA_##tipo(nome, titulo)

const std::vector<TExportacao> &ExportacoesDoModulo()
{
    // Built once, on the first call, and constant afterwards, so pointers into it, such as those
    // ProcuraExportacao returns, stay valid while the program runs normally.
    static const std::vector<TExportacao> lista = {KORVAFIN_EXPORTACOES(KORVA_HOST_ENTRADA)};
    return lista;
}

QStringList SqlTitulosNota()
{
    // For METODO_C, MORA_DIARIA is a percentage: a title of 200 with 0.5 gives an amount of 1.00
    // and a fraction of 0.005. Otherwise it is already the amount: 1.00 on 200 gives the same
    // 0.005, and a zero value gives 0 instead of a division error. The left joins keep a title
    // whose client, city or charge kind is missing. ORDER BY names T.DATA_VENCIMENTO with its
    // table, because the bare name is the DD/MM/YYYY text, which would put 01/02 before 15/01.
    return {
        QStringLiteral("SELECT (SELECT COALESCE(MAX(CAST(B.NUMERO_TITULO_BANCO AS NUMERIC)), 0) + 1"),
        QStringLiteral("          FROM KORVA_FIN.TITULO_RECEBER B"),
        QStringLiteral("         WHERE B.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("           AND B.NUMERO_TITULO_BANCO ~ '^[0-9]{1,18}$') AS NUMERO_PRIMEIRO_BOLETO,"),
        QStringLiteral("       T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.VALOR,"),
        QStringLiteral("       TO_CHAR(T.DATA_VENCIMENTO, 'DD/MM/YYYY') AS DATA_VENCIMENTO,"),
        QStringLiteral("       TO_CHAR(T.DATA_EMISSAO, 'DD/MM/YYYY') AS DATA_EMISSAO,"),
        QStringLiteral("       C.RAZAO_SOCIAL, C.CGC AS CNPJ_CLIENTE, C.RAZAO_SOCIAL || ' - ' || C.CGC AS NOME_CGC_CLIENTE,"),
        QStringLiteral("       C.ENDERECO, C.BAIRRO, C.CEP, CI.DESCRICAO AS CIDADE, CI.UF, E.CNPJ,"),
        // The daily interest as an amount and as a fraction of the value,
        // whichever way the configuration keeps MORA_DIARIA.
        QStringLiteral("       CASE WHEN CFG.CALCULO_MORA = 'METODO_C' THEN ROUND(T.VALOR * COALESCE(T.MORA_DIARIA, 0) / 100, 2)"),
        QStringLiteral("            ELSE COALESCE(T.MORA_DIARIA, 0) END AS MORA_DIARIA,"),
        QStringLiteral("       CASE WHEN CFG.CALCULO_MORA = 'METODO_C' THEN COALESCE(T.MORA_DIARIA, 0) / 100"),
        QStringLiteral("            WHEN T.VALOR <> 0 THEN COALESCE(T.MORA_DIARIA, 0) / T.VALOR ELSE 0 END AS MORA,"),
        QStringLiteral("       T.DESCONTO AS VALOR_DESCONTO, TO_CHAR(T.DATA_DESCONTO, 'DD/MM/YYYY') AS DATA_DESCONTO,"),
        QStringLiteral("       EC.VALOR_MINIMO AS VALOR_MINIMO_BOLETO, EC.TAXA_ADICIONAL, EC.OBSERVACAO AS OBSERVACAO_ESPECIE,"),
        QStringLiteral("       T.CODIGO_CLIENTE, T.CODIGO_REPRESENTANTE,"),
        QStringLiteral("       T.CODIGO_CLIENTE || '/' || T.CODIGO_REPRESENTANTE AS CODIGO_CLIENTE_REPRESENTANTE"),
        QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.CEP CP ON CP.CEP = C.CEP"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CP.CODIGO_CIDADE"),
        QStringLiteral("  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN (SELECT CALCULO_MORA FROM KORVA.CONFIG_KORVA LIMIT 1) CFG ON TRUE"),
        QStringLiteral(" WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral(" ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"),
    };
}

const TExportacao *ProcuraExportacao(const QString &nome)
{
    // The match is exact and case-sensitive. An unknown name gives null, which callers have to
    // test before using the entry.
    for (const auto &e : ExportacoesDoModulo())
        if (nome == QLatin1String(e.Nome)) return &e;
    return nullptr;
}

QString THostModulo::CaminhoPadrao()
{
    // A value set here wins without a check that the file exists; a wrong path shows up as the
    // load error in the constructor. An empty value counts as unset.
    const QString definido = qEnvironmentVariable("KORVA_MODULE");
    if (!definido.isEmpty()) return definido;
    // Installed beside the host program, else where the build put it.
    const QString aoLado = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libkorvafin.so"));
    if (QFileInfo::exists(aoLado)) return aoLado;
    return QStringLiteral(KORVA_MODULE_PATH);
}

THostModulo::THostModulo(const QString &caminho) : m_caminho(caminho.isEmpty() ? CaminhoPadrao() : caminho)
{
    // RTLD_NOW resolves the library's undefined symbols at load, so a missing function fails here
    // and not halfway through an export. RTLD_LOCAL keeps its symbols out of the lookup of
    // libraries loaded later; dlsym on this handle still finds them.
    m_biblioteca = ::dlopen(QFile::encodeName(m_caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    // The destructor does not run for a constructor that throws, which is fine here as there is no
    // handle to close. dlerror has to be read before another dl call replaces its text.
    if (!m_biblioteca)
        throw Exception(QStringLiteral("Não foi possível carregar o módulo financeiro %1: %2")
                            .arg(m_caminho, QString::fromLocal8Bit(::dlerror())));
}

THostModulo::~THostModulo() { Descarrega(); }

void THostModulo::Descarrega()
{
    // The null handle marks an unloaded module, so the destructor does nothing after an explicit
    // Descarrega.
    if (!m_biblioteca) return;
    // Looked up directly and not through Simbolo, which throws when a name is missing: a module
    // without LibExit is simply closed.
    if (auto libExit = reinterpret_cast<FnLibExit>(::dlsym(m_biblioteca, "LibExit"))) {
        // This also runs from the destructor, where an escaping exception would terminate the
        // program.
        try {
            libExit();
        } catch (...) {
            // The module is going away; nothing the user could act on.
        }
    }
    ::dlclose(m_biblioteca);
    // From here on Simbolo refuses every lookup, so a later call ends as an Erro result instead of
    // using a closed handle.
    m_biblioteca = nullptr;
}

void *THostModulo::Simbolo(const char *nome) const
{
    // Throws instead of returning null, so callers can cast and call the result directly.
    // Sincroniza and Chama call it inside Protegido, which turns the exception into a message.
    if (!m_biblioteca) throw Exception(QStringLiteral("O módulo financeiro não está carregado."));
    void *s = ::dlsym(m_biblioteca, nome);
    if (!s)
        throw Exception(QStringLiteral("O módulo financeiro não exporta %1.").arg(QString::fromLatin1(nome)));
    return s;
}

namespace {

// A message may point into the module's own constant data (string literals);
// the host keeps a copy of its own, so the text outlives dlclose.
QString CopiaPropria(const QString &texto) { return QString(texto.unicode(), texto.size()); }

} // namespace

// The rows of the return screen's list as "FIELD=value" pairs.
static QStringList LinhasDoRetorno(TF_Processar_Retorno &tela)
{
    QStringList linhas;
    TQuery *q = tela.Q_Retorno.get();
    // An export may leave the list closed; that counts as no rows, not as an error.
    if (!q || !q->Active()) return linhas;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList campos;
        for (int i = 0; i < q->FieldCount(); ++i) {
            TField *f = q->Fields(i);
            campos << f->FieldName() + QLatin1Char('=') + CopiaPropria(f->AsString());
        }
        // Fields A and B holding 1 and 2 become the line "A=1; B=2". Values are not escaped, so
        // the line is for reading and not for parsing back.
        linhas << campos.join(QStringLiteral("; "));
    }
    // The loop ends past the last row; going back to the first leaves the screen's list at its top
    // when it is shown afterwards.
    q->First();
    return linhas;
}

TResultadoChamada THostModulo::Protegido(const std::function<void()> &chamada, QStringList *linhas)
{
    TResultadoChamada r;
    try {
        chamada();
        // Copied after a normal return only, so lines gathered before an exception are dropped
        // with it.
        if (linhas) r.Linhas = *linhas;
    } catch (const EAbort &) {
        // EAbort is caught ahead of Exception, so a silent abort keeps its own state and carries
        // no message to show.
        r.Situacao = TResultadoChamada::Abortada;
    } catch (const Exception &e) {
        r.Situacao = TResultadoChamada::Erro;
        r.Mensagem = CopiaPropria(e.Message());
    } catch (const std::exception &e) {
        r.Situacao = TResultadoChamada::Erro;
        r.Mensagem = QString::fromLocal8Bit(e.what());
    } catch (...) {
        r.Situacao = TResultadoChamada::Erro;
        r.Mensagem = QStringLiteral("Erro desconhecido no módulo financeiro.");
    }
    return r;
}

TResultadoChamada THostModulo::Sincroniza(THostSessao &sessao)
{
    return Protegido([&] {
        // Resolved first: if the export is missing, neither the session parameters nor m_sessao
        // are touched.
        auto dbSync = reinterpret_cast<FnDBSync>(Simbolo("DBSync"));
        sessao.GravaParametrosSessao();
        // Just a pointer is kept, so the session must outlive later boleto and duplicata calls.
        m_sessao = &sessao;
        m_chamadas << QStringLiteral("DBSync");
        dbSync(nullptr, sessao.Sessao(), nullptr);
    });
}

TResultadoChamada THostModulo::Chama(const QString &nome, const TParametrosChamada &p)
{
    // Lives outside the lambda, which fills it by reference; Protegido receives its address and
    // copies it once the call has returned.
    QStringList linhas;
    return Protegido([&] {
        const TExportacao *e = ProcuraExportacao(nome);
        if (!e) throw Exception(QStringLiteral("Exportação desconhecida: %1").arg(nome));
        void *simbolo = Simbolo(e->Nome);
        // Logged after the symbol is found but before the call, so an export that raises is in the
        // list and an unknown one is not.
        m_chamadas << nome;
        switch (e->Tipo) {
        case TTipoExportacao::Formulario:
            reinterpret_cast<FnFormulario>(simbolo)(nullptr, p.Modal ? 1 : 0);
            break;
        case TTipoExportacao::Remessa: {
            // The host owns its forms; the module only uses them.
            std::unique_ptr<TF_Enviar_Pagamento_Banco> tela(new TF_Enviar_Pagamento_Banco(nullptr));
            std::unique_ptr<TF_Enviar_Pagamento_Banco_Senha> senha(new TF_Enviar_Pagamento_Banco_Senha(nullptr));
            tela->Pagamento = p.Pagamento;
            tela->Diretorio = p.Diretorio;
            // The export receives the address of this plain pointer. Ownership stays with the
            // unique_ptr, which frees the form even if the export changes the variable or raises.
            TF_Enviar_Pagamento_Banco *variavel = tela.get();
            reinterpret_cast<FnRemessa>(simbolo)(&variavel, senha.get());
            break;
        }
        case TTipoExportacao::Retorno: {
            std::unique_ptr<TF_Processar_Retorno> propria;
            TF_Processar_Retorno *tela = p.TelaRetorno;
            if (!tela) {
                propria.reset(new TF_Processar_Retorno(nullptr));
                tela = propria.get();
            }
            // Without a file in the parameters, the name already on the caller's screen is kept;
            // the return screen's own reading relies on this.
            if (!p.Arquivo.isEmpty()) tela->NomeArquivo = p.Arquivo;
            TF_Processar_Retorno *variavel = tela;
            reinterpret_cast<FnRetorno>(simbolo)(&variavel, nullptr);
            // The rows must be read here, since a screen owned by this call is destroyed at the
            // end of the case.
            linhas = LinhasDoRetorno(*tela);
            break;
        }
        case TTipoExportacao::Boleto: {
            // The host's own dataset and printer: the export opens the one
            // and prints on the other; both stay the host's.
            std::unique_ptr<TDatabase> banco;
            // Declared after banco, so it is destroyed first and does not outlive the database it
            // points to.
            TQuery titulos(QStringLiteral("Q_Titulos"));
            // Without an earlier Sincroniza there is no session, and the query is handed over with
            // no database set.
            if (m_sessao) {
                banco = std::make_unique<TDatabase>(QStringLiteral("Host_Boletos"));
                banco->SetHandle(m_sessao->Sessao());
                titulos.SetDatabase(banco.get());
            }
            titulos.SQL().SetLines(SqlTitulosNota());
            titulos.ParamByName(u"SEQUENCIAL_NOTA_SAIDA").SetAsInteger(p.Nota);
            TRDprint impressora(nullptr);
            impressora.Pasta = p.Diretorio;
            impressora.NomeTrabalho = nome;
            TQuery *variavel = &titulos;
            TRDprint *variavelImpressora = &impressora;
            reinterpret_cast<FnBoleto>(simbolo)(&variavel, &variavelImpressora);
            // A job without pages adds no line. Three pages with the folder "saida" give "3
            // página(s) impressa(s) em saida".
            if (const TTrabalhoMatricial *t = impressora.Trabalho(); t && t->Paginas() > 0)
                linhas << QStringLiteral("%1 página(s) impressa(s)%2").arg(t->Paginas())
                              .arg(p.Diretorio.isEmpty() ? QString() : QStringLiteral(" em ") + p.Diretorio);
            // The query is closed while its database still has the session's handle; the handle,
            // which belongs to the session, is detached after that.
            titulos.Close();
            if (banco) banco->SetHandle(nullptr);
            break;
        }
        case TTipoExportacao::Duplicata: {
            // The host's invoice screen with the invoice chosen; the export
            // prints on its printer and leaves its queries to the screen.
            std::unique_ptr<TDatabase> banco;
            std::unique_ptr<TF_Nota_Saida> nota(new TF_Nota_Saida(nullptr));
            nota->RDprint->Pasta = p.Diretorio;
            nota->RDprint->NomeTrabalho = nome;
            if (m_sessao) {
                banco = std::make_unique<TDatabase>(QStringLiteral("Host_Nota_Saida"));
                banco->SetHandle(m_sessao->Sessao());
                nota->SetDatabase(banco.get());
                // A Nota of 0 chooses no invoice on the screen.
                if (p.Nota > 0) nota->EscolheNota(p.Nota);
            }
            TForm *variavel = nota.get();
            reinterpret_cast<FnDuplicata>(simbolo)(&variavel, nullptr);
            TQuery &duplicatas = *nota->Q_Impressao_Duplicata;
            // The export leaves this query open, so its record count gives the number of
            // duplicatas; if it is not open, no line is added.
            if (duplicatas.Active())
                linhas << QStringLiteral("%1 duplicata(s) impressa(s)%2").arg(duplicatas.RecordCount())
                              .arg(p.Diretorio.isEmpty() ? QString() : QStringLiteral(" em ") + p.Diretorio);
            // The screen and its queries use banco, so they go before the handle is detached.
            nota.reset();
            if (banco) banco->SetHandle(nullptr);
            break;
        }
        }
    }, &linhas);
}
