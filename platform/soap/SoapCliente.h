#pragma once
// A client of one registered interface at one endpoint, document/literal or
// RPC/encoded as registered: each call is an HTTP POST of the request envelope with the operation's SOAPAction and
// "text/xml; charset=" the interface's encoding, waiting in a local event
// loop that takes no user input. The reply is read as it arrives and
// refused as soon as it passes the size limit, so a huge reply never sits in
// memory whole. https endpoints keep Qt's certificate checks; redirects are
// not followed. No message body is logged or copied into an error text
// (credentials travel as parameters).
//
// After any error the caller has no result: the result is handed over only
// once the whole reply was read.

#include "platform/soap/SoapXml.h"

// The service answered an HTTP status without a SOAP envelope.
class ESoapHttp : public ESoapError {
public:
    ESoapHttp(int status, const QString &mensagem) : ESoapError(mensagem), Status(status) {}
    int Status;
};
// The connection failed (refused, dropped, unknown host, certificate).
class ESoapTransporte : public ESoapError { using ESoapError::ESoapError; };
// No whole reply within the time limit.
class ESoapTempoEsgotado : public ESoapError { using ESoapError::ESoapError; };
// The reply passed the size limit.
class ESoapRespostaGrande : public ESoapError { using ESoapError::ESoapError; };

// The limits of a client; the module takes them from its settings.
struct TSoapLimites {
    int TempoLimiteMs = 60000;
    qint64 TamanhoMaximoResposta = 16 * 1024 * 1024;
    int ProfundidadeMaxima = 256;
};

class TSoapCliente {
public:
    // Raises ESoapTipo for an unregistered interface and ESoapTransporte for
    // an endpoint that is not an http or https address.
    TSoapCliente(const QString &interfaceNome, const QString &endereco, TSoapLimites limites = {});

    const TSoapInterface &Interface() const { return *m_interface; }
    const TSoapLimites &Limites() const { return m_limites; }

    // Calls the operation; argumentos in its parameter order. Returns the
    // result element's value (Presente false when the reply had none). An
    // RPC operation with in-out or out parameters is refused here.
    TSoapValor Chama(const QString &operacao, const std::vector<TSoapValor> &argumentos);
    // As Chama, and the in-out and out arguments take the values the reply
    // carried, only once the whole reply was read: after any error they
    // hold what they held before.
    TSoapValor ChamaDevolvendo(const QString &operacao, std::vector<TSoapValor> &argumentos);

private:
    const TSoapOperacao &Operacao(const QString &operacao) const;
    TSoapValor ChamaRpc(const TSoapOperacao &o, const std::vector<TSoapValor> &argumentos, std::vector<TSoapValor> *devolvidos);
    template <typename Leitura>
    auto Le(const TSoapOperacao &o, const QByteArray &requisicao, Leitura leitura) -> decltype(leitura(QByteArray()));
    QByteArray Envia(const TSoapOperacao &operacao, const QByteArray &requisicao, int *status);

    const TSoapInterface *m_interface;
    QString m_endereco;
    TSoapLimites m_limites;
};
