#pragma once
// The host's outgoing-invoice screen, handed to the duplicata prints. The
// prints read and write its members: the duplicata query (rebuilt or
// replaced by the print), the base text the Marvilo print rebuilds it from,
// the invoice query whose current row names the load, the agreement check
// and the agreement statement, the observation query, the matrix printer and
// the special-conditions text with the flag that it was asked.
//
// The invoices and titles to print are handed over in KORVA.CLAUSULA_IN:
// key 0 the invoice keys, key 2 the receivable title keys.

#include "platform/ui/Forms.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDatabase;
class TQuery;
class TRDprint;

class TF_Nota_Saida : public TForm {
    KORVA_CLASS(TF_Nota_Saida, TForm)
public:
    explicit TF_Nota_Saida(TComponent *AOwner);
    ~TF_Nota_Saida() override;

    // The duplicata query (the Marvilo print sets it from the base text).
    std::unique_ptr<TQuery> Q_Impressao_Duplicata;
    // The Marvilo duplicata statement as the screen keeps it; it ends in a
    // condition so the print can add its own lines.
    QStringList SQL_Impressao_Duplicata;
    // The invoice on screen: parameter SEQUENCIAL_NOTA_SAIDA; columns
    // SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA and SEQUENCIAL_ROMANEIO (its load).
    std::unique_ptr<TQuery> Q_Nota_Saida;
    // How many orders of a load carry a contractual discount: parameter
    // SEQUENCIAL_ROMANEIO, column QUANTIDADE.
    std::unique_ptr<TQuery> Q_VerificaMarchant;
    // The duplicata statement of a load under a commercial agreement, whose
    // titles belong to the orders rather than to the invoice.
    std::unique_ptr<TQuery> Q_Duplicata_Marchant;
    // A title's observations (the Tressola print sets its statement).
    std::unique_ptr<TQuery> Q_Observacao_Duplicata;
    // The duplicata printer; its page settings are the screen's.
    TRDprint *RDprint = nullptr;

    // The special-conditions text of the Tressola print, asked once per
    // screen.
    QString CondicoesEspeciais;
    bool CondicoesPerguntadas = false;

    // Every query of the screen works on this database.
    void SetDatabase(TDatabase *banco);

    // Shows the invoice and hands it to the prints: its key under key 0 and
    // its receivable titles (its own and those linked to it) under key 2 of
    // KORVA.CLAUSULA_IN, replacing what the session had there.
    void EscolheNota(int sequencialNotaSaida);
};
