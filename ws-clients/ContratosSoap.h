#pragma once
// The module's SOAP contracts: the descriptors of each service, with its
// namespaces taken from the settings, and their registration with the SOAP
// run time when the module loads.
//
// The transport-management service's namespaces are settings of
// [SOAPNamespaces] (see LeConfiguracaoSoap):
//     TmsServico=http://tempuri.org/                            the service namespace (ends with "/")
//     TmsPrefixoContrato=http://schemas.datacontract.org/2004/07/   the data-contract prefix (ends with "/")
//     TmsHostEsquema=http://schemas.microsoft.com               the serializer's schema host
//     TmsFirma=Firma                                            the shipper firm segment
// A missing key keeps the value shown.

#include "platform/soap/SoapRegistro.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

struct TNamespacesTms {
    QString Servico = QStringLiteral("http://tempuri.org/");
    QString PrefixoContrato = QStringLiteral("http://schemas.datacontract.org/2004/07/");
    QString HostEsquema = QStringLiteral("http://schemas.microsoft.com");
    QString Firma = QStringLiteral("Firma");
};

// From the [SOAPNamespaces] settings; raises ESoapTipo for a service
// namespace or prefix that does not end with "/" or an empty firm.
TNamespacesTms NamespacesTms(const QHash<QString, QString> &configuracao);

// A service's wire types with their namespaces resolved.
struct TDescritoresContrato {
    std::vector<std::pair<QString, QString>> Namespaces; // key, URI
    std::vector<TSoapTipoEnum> Enumeracoes;
    std::vector<TSoapTipoLista> Listas;
    std::vector<TSoapTipoRegistro> Registros;
    std::vector<std::pair<QString, QString>> Bytes; // namespace, XML name
    std::vector<TSoapInterface> Interfaces;
    QString Namespace(const QString &chave) const;
};

TDescritoresContrato DescritoresTms(const TNamespacesTms &ns);

// The transport-management service's four contracts, ICargas, INFe, ICTe and
// IMDFe in that order, each with its interface and exactly the types its
// operations reach; a type several of them reach is in each. The service
// namespace (TmsServico) is the interfaces' namespace and begins every SOAP
// action.
std::vector<TDescritoresContrato> ContratosTms(const TNamespacesTms &ns);

// The trip-monitoring, data-server and five small services' contracts, in
// that order. Their namespaces that are settings of [SOAPNamespaces]:
//     SiviraNamespace=http://tempuri.org/sivirafull/Service.asmx   the trip-monitoring provider
//     ServicoPadraoNamespace=http://tempuri.org/    the default namespace (custody and routing services)
//     TransacionalNamespace=http://tempuri.org/     the card provider
//     LeitorCarnesNamespace=http://tempuri.org/     the meat-traceability provider
// A missing key keeps the value shown.
std::vector<TDescritoresContrato> DescritoresServicosMenores(const QHash<QString, QString> &configuracao);

// Registers every contract's interfaces and types; idempotent.
void RegistraContratosSoap(const TNamespacesTms &tms, const QHash<QString, QString> &configuracao = {});
