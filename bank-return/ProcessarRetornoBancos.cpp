// The lookups of the PAG-FOR, Unibanco and Safra return readers on the
// module's connection.

#include "bank-return/ProcessarRetorno.h"

#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Query.h"

namespace korvaretorno {

// Looks up, for a bank return reader, the database rows that a payment record refers to. The
// constructor stores the form and tag in one shared state object, and Consulta hands out four
// functions that each hold a reference to it. Three of them run statements that are prepared on
// first use and kept for later calls; the fourth borrows a query that belongs to the form. Since
// the functions share these query objects, a call must finish reading its result before the same
// query is used again.
struct TConsultasRetornoBanco::TDados {
    explicit TDados(TF_Processar_Retorno *form) : Form(form) {}

    // The text in sql counts only while q is still null; later calls return the prepared query and
    // ignore it. Each slot must therefore always be paired with the same statement, with only
    // parameter values changing between calls.
    TQuery &Consulta(std::unique_ptr<TQuery> &q, const QStringList &sql)
    {
        if (!q) {
            q = std::make_unique<TQuery>(QStringLiteral("Q_Localiza"), QStringLiteral("Data_Base"));
            q->SQL().SetLines(sql);
            q->Prepare();
        }
        return *q;
    }

    // Held as a plain pointer, so the form must outlive every function that Consulta returned.
    TF_Processar_Retorno *Form;
    QString Tag;
    std::unique_ptr<TQuery> Item, Transferencia, Rastreamento, TransferenciaEnviada;
};

TConsultasRetornoBanco::TConsultasRetornoBanco(TF_Processar_Retorno *form, const QString &tag)
    : m_dados(std::make_shared<TDados>(form))
{
    m_dados->Tag = tag;
}

TConsultasRetornoBanco::~TConsultasRetornoBanco() = default;

TConsultaRetornoBanco TConsultasRetornoBanco::Consulta()
{
    // Each lambda copies the shared pointer, so the functions keep working after the
    // TConsultasRetornoBanco that made them is destroyed.
    TConsultaRetornoBanco c;
    c.Item = [d = m_dados](std::int64_t chave, bool transferencia) -> std::optional<TItemRetorno> {
        // The null tests in both statements matter: in SQL a null retorno <> 'O' is not true, so
        // items with no return yet would be missed. Likewise a null tipo counts as 'D' and stays
        // in the item search.
        TQuery &q = transferencia
                        ? d->Consulta(d->Transferencia,
                                      {QStringLiteral("Select %1 id_item_pagamento_transf").arg(d->Tag),
                                       QStringLiteral("  from korva_fin.item_pagamento_transferencia"),
                                       QStringLiteral(" where id_item_pagamento_transf = :sequencial"),
                                       QStringLiteral("   and (retorno <> 'O' or retorno is null)")})
                        : d->Consulta(d->Item,
                                      {QStringLiteral("Select %1 sequencial_titulo_pagar, id_titulo_pagar_modalidade")
                                           .arg(d->Tag),
                                       QStringLiteral("  from korva_fin.item_pagamento_eletronico"),
                                       QStringLiteral(" where sequencial_item_pagamento = :sequencial"),
                                       QStringLiteral("   and (retorno <> 'O' or retorno is null)"),
                                       QStringLiteral("   and coalesce(tipo, 'D') <> 'T'")});
        q.ParamByName(u"sequencial").SetAsLargeInt(chave);
        q.Open();
        std::optional<TItemRetorno> item;
        if (!q.IsEmpty()) {
            // A row with null columns still yields an item, which differs from the empty result
            // for no row. For transfer key 57 the single column is the key itself, so
            // SequencialTituloPagar becomes 57 and column 1 must not be read.
            item.emplace();
            if (!q.Fields(0)->IsNull()) item->SequencialTituloPagar = q.Fields(0)->AsLargeInt();
            if (!transferencia && !q.Fields(1)->IsNull()) item->IdTituloPagarModalidade = q.Fields(1)->AsLargeInt();
        }
        q.Close();
        return item;
    };
    // A modality whose item was already returned paid is not listed again,
    // as no other record is.
    c.Rastreamento = [d = m_dados](const QString &codigo) -> std::optional<std::int64_t> {
        TQuery &q = d->Consulta(
            d->Rastreamento,
            {QStringLiteral("Select %1 m.id_titulo_pagar_modalidade").arg(d->Tag),
             QStringLiteral("  from korva_fin.titulo_pagar_modalidade m"),
             QStringLiteral(" where m.codigo_rastreamento = :codigo"),
             QStringLiteral("   and not exists (select 1 from korva_fin.item_pagamento_eletronico i"),
             QStringLiteral("                    where i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade"),
             QStringLiteral("                      and i.retorno = 'O')")});
        q.ParamByName(u"codigo").SetAsString(codigo);
        q.Open();
        std::optional<std::int64_t> id;
        if (!q.IsEmpty() && !q.Fields(0)->IsNull()) id = q.Fields(0)->AsLargeInt();
        q.Close();
        return id;
    };
    c.TransferenciaEnviada = [d = m_dados](std::int64_t numero) {
        TQuery &q = d->Consulta(d->TransferenciaEnviada,
                                {QStringLiteral("Select %1 1").arg(d->Tag),
                                 QStringLiteral("  from korva_fin.item_pagamento_eletronico"),
                                 QStringLiteral(" where sequencial_item_pagamento = :sequencial"),
                                 QStringLiteral("   and tipo = 'T'")});
        q.ParamByName(u"sequencial").SetAsLargeInt(numero);
        q.Open();
        const bool enviada = !q.IsEmpty();
        q.Close();
        return enviada;
    };
    c.PagamentoDaModalidade = [d = m_dados](std::int64_t id) -> std::optional<QString> {
        TQuery &q = *d->Form->Q_LocalizaPagamento;
        // The query is left open on both return paths below, so it is closed here before the next
        // id is set.
        q.Close();
        q.ParamByName(u"id_titulo_pagar_modalidade").SetAsLargeInt(id);
        q.Open();
        if (q.IsEmpty()) return std::nullopt;
        return q.FieldByName(u"sequencial_item_pagamento")->AsString();
    };
    return c;
}

} // namespace korvaretorno
