#pragma once
// The settlement detail's opener as the confirmation and panel tests give
// it: company 1 as both companies, base date 17/12/2026, no list rate nor
// printer model, the titles chosen (T1 and T2 unless told), and the list
// refreshes counted (one may be made to fail).

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

namespace liquidacaoteste {

class ContextoTeste : public IContextoLiquidacao {
public:
    int EmpresaLocal() const override { return 1; }
    int Empresa() const override { return 1; }
    TDateTime DataBase() const override { return TDateTime::FromDateTime(QDate(2026, 12, 17), QTime(0, 0)); }
    QString TaxaCambioLista() const override { return {}; }
    QString ModeloImpressora() const override { return {}; }
    QList<double> TitulosSelecionados() const override { return titulos; }
    void AtualizaMoedaLiquidacao(double, int) override {}
    void AtualizaLista() override
    {
        ++atualizacoes;
        if (falhaLista)
            throw Exception(QStringLiteral("lista indisponível"));
    }
    QList<double> titulos{6601, 6602};
    int atualizacoes = 0;
    bool falhaLista = false;
};

// The value typed into the type grid's current row and posted, as the grid
// would post it.
inline void PostaValorTipo(TF_Liquidacao_Titulo_Detalhe *d, Currency valor)
{
    TQuery *q = d->Q_Transacao_Tipo_Baixa.get();
    q->Edit();
    q->FieldByName("VALOR")->SetAsCurrency(valor);
    q->Post();
}

} // namespace liquidacaoteste
