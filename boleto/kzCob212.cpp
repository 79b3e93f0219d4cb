// Banco Original: the agency, portfolio and agreement recipe. Its name
// carries a leading blank, as the bank's boletos have always shown it.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco212 final : public TkzRegraAgenciaCarteiraConvenio<TkzClasseBancoArquivoRecusado> {
public:
    QString CodigoBanco() const override { return QStringLiteral("212"); }
    QString GetNomeBanco() const override { return QStringLiteral(" Banco Original S/A"); }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        FormatarBoleto212(t, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento, AUsoBanco);
    }
};

} // namespace

void RegistrarBanco212() { RegistrarClasse<TkzBanco212>("212"); }

} // namespace kzcob
