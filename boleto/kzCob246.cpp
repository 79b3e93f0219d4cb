// ABC do Brasil: the agency, portfolio and agreement recipe, printed as bank
// 212 prints it.
#include "boleto/kzCobRegras.h"

namespace kzcob {
namespace {

class TkzBanco246 final : public TkzRegraAgenciaCarteiraConvenio<TkzClasseBancoArquivoRecusado> {
public:
    QString CodigoBanco() const override { return QStringLiteral("246"); }
    QString GetNomeBanco() const override { return QStringLiteral("ABC do Brasil"); }

    void FormatarBoleto(const TkzTitulo &t, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento, QString &AUsoBanco) const override
    {
        FormatarBoleto212(t, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento, AUsoBanco);
    }
};

} // namespace

void RegistrarBanco246() { RegistrarClasse<TkzBanco246>("246"); }

} // namespace kzcob
