/*
 * Keeps one print job at a time and routes calls to it. Abrir builds the page grid from the
 * current settings, Imp and ImpF place texts, and Fechar passes the result to the folder or the
 * queue. Calls that need an open job go through JobAberto, which raises when m_aberto is false,
 * even though the closed job's pages remain.
 */
#include "platform/matrix/RDprint.h"

#include "platform/matrix/TransporteMatricial.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

TRDprint::TRDprint(TComponent *AOwner) : TComponent(AOwner) {}

TRDprint::~TRDprint() = default;

void TRDprint::Abrir()
{
    // Cleared first so that settings refused by the job's constructor leave nothing open.
    m_aberto = false;
    m_trabalho = std::make_unique<TTrabalhoMatricial>(TamanhoQteLinhas, TamanhoQteColunas, TamanhoQteLPP,
                                                      FonteTamanhoPadrao);
    m_aberto = true;
}

TTrabalhoMatricial &TRDprint::JobAberto()
{
    if (!m_aberto || !m_trabalho) throw Exception(QStringLiteral("Nenhum trabalho de impressão aberto."));
    return *m_trabalho;
}

void TRDprint::Imp(int linha, int coluna, const QString &texto)
{
    TTrabalhoMatricial &t = JobAberto();
    t.Escreve(linha, coluna, texto, t.PassoPadrao(), false);
}

void TRDprint::ImpF(int linha, int coluna, const QString &texto, TFontesRDprint fontes)
{
    TTrabalhoMatricial &t = JobAberto();
    TFonteTamanho passo = t.PassoPadrao();
    // Later tests win: comp12 | comp20 gives S20cpp.
    if (fontes & comp12) passo = S12cpp;
    if (fontes & comp17) passo = S17cpp;
    if (fontes & comp20) passo = S20cpp;
    t.Escreve(linha, coluna, texto, passo, (fontes & negrito) != 0);
}

void TRDprint::Novapagina()
{
    TTrabalhoMatricial &t = JobAberto();
    // The first text opens page 1 by itself; a new page before any text
    // still leaves that first page blank, as the paper would.
    if (t.Paginas() == 0) t.NovaPagina();
    t.NovaPagina();
}

bool TRDprint::Setup()
{
    TPrintDialog dialogo(nullptr);
    dialogo.PrinterName = Impressora;
    if (!dialogo.Execute()) return false;
    Impressora = dialogo.PrinterName;
    return true;
}

QString TRDprint::Fechar()
{
    TTrabalhoMatricial &t = JobAberto();
    // Closed before sending, so a transport that raises still leaves the job closed; its pages
    // stay in m_trabalho.
    m_aberto = false;
    if (t.Paginas() == 0) return {};
    if (!Pasta.isEmpty()) return GravaTrabalhoEmPasta(Pasta, NomeTrabalho, t);
    EnviaFilaImpressora(Impressora, t.FluxoEscP());
    return Impressora.isEmpty() ? QStringLiteral("(padrão)") : Impressora;
}

void TRDprint::Descartar() { m_aberto = false; }
