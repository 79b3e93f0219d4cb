#pragma once
// TRDprint: the matrix-printer component of the host and of the print
// forms. Settings first, then a job: Abrir, texts by line and column (Imp,
// ImpF), new pages, the printer set-up (Setup), and Fechar, which hands the
// job to its transport: the printer queue Impressora, or the folder Pasta
// when one is set.
//
// The job's pages stay readable after Fechar (Trabalho()) until the next
// Abrir, so a caller or a test can look at what was printed.

#include "platform/matrix/TrabalhoMatricial.h"
#include "platform/ui/Classes.h"

#include <QString>
#include <memory>

// Styles of ImpF, combined with |. Without a pitch the text takes the job's
// default pitch.
enum TFonteRDprint : unsigned { negrito = 1u << 0, comp12 = 1u << 1, comp17 = 1u << 2, comp20 = 1u << 3 };
using TFontesRDprint = unsigned;

class TRDprint : public TComponent {
    KORVA_CLASS(TRDprint, TComponent)
public:
    explicit TRDprint(TComponent *AOwner);
    ~TRDprint() override;

    // Page settings, read when a job is opened.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TTamanhoLPP TamanhoQteLPP = Seis;
    TFonteTamanho FonteTamanhoPadrao = S10cpp;

    // The printer queue (empty: the system's default), as Setup leaves it.
    QString Impressora;
    // When set, Fechar writes the job's files into this folder instead of
    // printing (see GravaTrabalhoEmPasta); the base name of the files.
    QString Pasta;
    QString NomeTrabalho = QStringLiteral("Impressao");

    // Opens a new job; an open job is dropped first.
    void Abrir();
    void Imp(int linha, int coluna, const QString &texto);
    void ImpF(int linha, int coluna, const QString &texto, TFontesRDprint fontes);
    // Starts a new page of the open job.
    void Novapagina();
    // The printer set-up dialog: true when the user confirmed it.
    bool Setup();
    // Closes the job and hands it to the transport; a job without pages goes
    // nowhere. A transport failure raises (EInOutError) and the job counts
    // as not printed. Returns where the job went: the folder's base path,
    // the queue's name, or empty when nothing was sent.
    QString Fechar();
    // Drops the open job without printing anything.
    void Descartar();

    bool Aberto() const { return m_aberto; }
    // The last job opened (empty before the first Abrir).
    const TTrabalhoMatricial *Trabalho() const { return m_trabalho.get(); }

private:
    TTrabalhoMatricial &JobAberto();

    std::unique_ptr<TTrabalhoMatricial> m_trabalho;
    bool m_aberto = false;
};
