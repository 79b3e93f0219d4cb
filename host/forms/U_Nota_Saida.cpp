/*
 * Sets up the queries and the printer behind the duplicatas of an outgoing invoice. The
 * constructor writes the SQL, SetDatabase points the queries at one database, and EscolheNota
 * opens the invoice and stores its keys in korva.clausula_in. The two title queries share their
 * columns and customer joins and differ in how a title reaches its invoice: directly or through a
 * link table.
 */
#include "host/forms/U_Nota_Saida.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"

namespace {

// The customer's columns the Marvilo print reads, after the title's.
QStringList ColunasMarvilo()
{
    // Both title queries start with this list, so they return the same columns in the same order.
    // The COALESCE calls keep a missing street or house number from making the whole address null.
    return {
        QStringLiteral("SELECT tr.sequencial_titulo_receber, tr.data_emissao, nf.nota_saida, tr.valor,"),
        QStringLiteral("       tr.numero_titulo, tr.data_vencimento, c.razao_social,"),
        QStringLiteral("       COALESCE(c.endereco, '') || ' ' || COALESCE(c.numero, '') endereco,"),
        QStringLiteral("       ci.descricao, ci.uf, c.cep, c.cgc, c.inscricao_estadual"),
    };
}

QStringList ClienteMarvilo()
{
    // These lines must come last in a query, because they end in its WHERE. A customer whose
    // postal code or city is not registered keeps its titles, with a null city and state. Titles
    // that have a data_baixa are left out.
    return {
        QStringLiteral("  JOIN korva_fin.cliente c ON c.codigo_cliente = tr.codigo_cliente"),
        QStringLiteral("  LEFT JOIN korva_fin.cep cp ON cp.cep = c.cep"),
        QStringLiteral("  LEFT JOIN korva_fin.cidade ci ON ci.codigo_cidade = cp.codigo_cidade"),
        QStringLiteral(" WHERE tr.data_baixa IS NULL"),
    };
}

} // namespace

TF_Nota_Saida::TF_Nota_Saida(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Nota_Saida"));
    SetCaption(QStringLiteral("Nota Fiscal de Saída"));

    Q_Impressao_Duplicata = std::make_unique<TQuery>(QStringLiteral("Q_Impressao_Duplicata"));
    // The invoice's own titles.
    SQL_Impressao_Duplicata = ColunasMarvilo();
    // The text is not narrowed to one invoice. Since it ends in a WHERE, a further condition can
    // be appended with AND.
    SQL_Impressao_Duplicata << QStringLiteral("  FROM korva_fin.titulo_receber tr")
                            << QStringLiteral("  JOIN korva_mat.nota_saida nf ON nf.sequencial_nota_saida = tr.sequencial_nota_saida")
                            << ClienteMarvilo();
    Q_Impressao_Duplicata->SQL().SetLines(SQL_Impressao_Duplicata);

    Q_Nota_Saida = std::make_unique<TQuery>(QStringLiteral("Q_Nota_Saida"));
    // An order can have items in several romaneios, and a subquery used as a column may return
    // only one row. MIN settles it: romaneios 12 and 15 give 12, and none gives null.
    Q_Nota_Saida->SQL().SetLines({
        QStringLiteral("SELECT nf.sequencial_nota_saida, nf.nota_saida,"),
        QStringLiteral("       (SELECT MIN(ir.sequencial_romaneio) FROM korva_ven.item_romaneio ir"),
        QStringLiteral("         WHERE ir.sequencial_pedido = nf.sequencial_pedido) sequencial_romaneio"),
        QStringLiteral("  FROM korva_mat.nota_saida nf"),
        QStringLiteral(" WHERE nf.sequencial_nota_saida = :SEQUENCIAL_NOTA_SAIDA"),
    });

    Q_VerificaMarchant = std::make_unique<TQuery>(QStringLiteral("Q_VerificaMarchant"));
    // Counts the orders of a romaneio that have an item with a contractual discount above zero.
    // The join repeats an order for each pair of rows, so the DISTINCT matters: two romaneio items
    // and three discounted order items make six rows but count as one order.
    Q_VerificaMarchant->SQL().SetLines({
        QStringLiteral("SELECT COUNT(DISTINCT ir.sequencial_pedido) quantidade"),
        QStringLiteral("  FROM korva_ven.item_romaneio ir"),
        QStringLiteral("  JOIN korva_ven.item_pedido ip ON ip.sequencial_pedido = ir.sequencial_pedido"),
        QStringLiteral(" WHERE ir.sequencial_romaneio = :SEQUENCIAL_ROMANEIO"),
        QStringLiteral("   AND ip.desconto_contratual > 0"),
    });

    // Under an agreement the titles hang on the invoice through their links.
    Q_Duplicata_Marchant = std::make_unique<TQuery>(QStringLiteral("Q_Duplicata_Marchant"));
    // A title linked to two invoices comes out once for each of them.
    QStringList marchant = ColunasMarvilo();
    marchant << QStringLiteral("  FROM korva_fin.titulo_receber tr")
             << QStringLiteral("  JOIN korva_fin.relacionamento_titulo_receber r ON r.sequencial_titulo_receber = tr.sequencial_titulo_receber")
             << QStringLiteral("  JOIN korva_mat.nota_saida nf ON nf.sequencial_nota_saida = r.sequencial_nota_saida")
             << ClienteMarvilo();
    Q_Duplicata_Marchant->SQL().SetLines(marchant);

    // This query gets no SQL here, so it needs its text before it is opened.
    Q_Observacao_Duplicata = std::make_unique<TQuery>(QStringLiteral("Q_Observacao_Duplicata"));

    // The pre-printed duplicata: 36 lines.
    RDprint = new TRDprint(this);
    RDprint->SetName(QStringLiteral("RDprint1"));
    RDprint->TamanhoQteLinhas = 36;
    RDprint->TamanhoQteColunas = 96;
    RDprint->NomeTrabalho = QStringLiteral("Duplicata");
}

TF_Nota_Saida::~TF_Nota_Saida() = default;

// The list borrows the pointers and the members keep ownership. A query added to the form must be
// added here as well, or it will not follow the others to the database.
void TF_Nota_Saida::SetDatabase(TDatabase *banco)
{
    for (TQuery *q : {Q_Impressao_Duplicata.get(), Q_Nota_Saida.get(), Q_VerificaMarchant.get(),
                      Q_Duplicata_Marchant.get(), Q_Observacao_Duplicata.get()})
        q->SetDatabase(banco);
}

// Makes an invoice the current one. For invoice 500, with its own title 81 and linked title 90,
// the table ends up with the pairs (0, 500), (2, 81) and (2, 90).
void TF_Nota_Saida::EscolheNota(int sequencialNotaSaida)
{
    Q_Nota_Saida->Close();
    Q_Nota_Saida->ParamByName(u"SEQUENCIAL_NOTA_SAIDA").SetAsInteger(sequencialNotaSaida);
    Q_Nota_Saida->Open();

    TQuery q(QStringLiteral("Q_Clausula_In"));
    // The statements run on the invoice query's database, so the keys land where the form's other
    // queries can see them.
    q.SetDatabase(Q_Nota_Saida->Database());
    // Keys 0 and 2 are emptied first, or the titles of the invoice chosen before would mix with
    // the new ones. Rows under other keys stay.
    q.SQL().SetLines({QStringLiteral("DELETE FROM korva.clausula_in WHERE chave IN (0, 2)")});
    q.ExecSQL();
    q.SQL().SetLines({QStringLiteral("INSERT INTO korva.clausula_in (chave, numero) VALUES (0, :nota)")});
    q.ParamByName(u"nota").SetAsInteger(sequencialNotaSaida);
    q.ExecSQL();
    // Testing the link with EXISTS and not a join inserts a title once, even when it belongs to
    // the invoice directly and is also linked to it.
    q.SQL().SetLines({
        QStringLiteral("INSERT INTO korva.clausula_in (chave, numero)"),
        QStringLiteral("SELECT 2, tr.sequencial_titulo_receber FROM korva_fin.titulo_receber tr"),
        QStringLiteral(" WHERE tr.sequencial_nota_saida = :nota"),
        QStringLiteral("    OR EXISTS (SELECT 1 FROM korva_fin.relacionamento_titulo_receber r"),
        QStringLiteral("                WHERE r.sequencial_titulo_receber = tr.sequencial_titulo_receber"),
        QStringLiteral("                  AND r.sequencial_nota_saida = :nota)"),
    });
    q.ParamByName(u"nota").SetAsInteger(sequencialNotaSaida);
    q.ExecSQL();
}
