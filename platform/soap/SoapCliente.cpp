/*
 * Sends a SOAP call as an HTTP POST and turns the reply into a value or an exception. Both public
 * calls look the operation up in the registered interface; document calls write and read their
 * envelopes directly, while RPC calls pass through ChamaRpc. Both ways meet in Le, which lets
 * Envia do the exchange and then decides by HTTP status whether the body goes to the caller's
 * reader or is searched for a fault. Envia blocks in a local event loop and builds its network
 * manager anew for each call, so calls share only the interface, address and limits set by the
 * constructor.
 */
#include "platform/soap/SoapCliente.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// QUrl gives port -1 when the address names none; then the host stands alone. Path, query and user
// info stay out of the error texts built from this.
QString Servidor(const QUrl &url)
{
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

} // namespace

// The interface is looked up first, so an unregistered name raises ESoapTipo before the address is
// examined.
TSoapCliente::TSoapCliente(const QString &interfaceNome, const QString &endereco, TSoapLimites limites)
    : m_interface(&TSoapRegistroInterfaces::Instancia().InterfaceExigida(interfaceNome)), m_endereco(endereco),
      m_limites(limites)
{
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // "servidor/ws" parses as a relative path with no host and is refused here. The error text
    // drops user info and query, where credentials may stand.
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        throw ESoapTransporte(QStringLiteral("Endereço de serviço SOAP inválido: %1")
                                  .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
}

// An unknown name fails here, before anything is written or sent. The reference points into the
// interface's vector of operations, so no operation may be added to that interface during a call.
const TSoapOperacao &TSoapCliente::Operacao(const QString &operacao) const
{
    const TSoapOperacao *o = m_interface->Operacao(operacao);
    if (!o)
        throw ESoapTipo(QStringLiteral("A interface %1 não tem a operação %2.").arg(m_interface->Nome, operacao));
    return *o;
}

TSoapValor TSoapCliente::Chama(const QString &operacao, const std::vector<TSoapValor> &argumentos)
{
    const TSoapOperacao &o = Operacao(operacao);
    if (!m_interface->Documento) {
        // What comes back in in-out and out parameters would have nowhere to go.
        for (const TSoapParametro &p : o.Parametros)
            if (p.Sentido != TSoapParametro::Entrada)
                throw ESoapTipo(QStringLiteral("A operação %1 devolve parâmetros: chame-a com ChamaDevolvendo.").arg(o.Nome));
        return ChamaRpc(o, argumentos, nullptr);
    }
    const QByteArray requisicao = EscreveRequisicaoSoap(*m_interface, o, argumentos);
    // The lambda refers to locals of this method, which is fine because Le runs it before
    // returning.
    return Le(o, requisicao, [&](const QByteArray &corpo) {
        return LeRespostaSoap(corpo, *m_interface, o, m_limites.ProfundidadeMaxima);
    });
}

TSoapValor TSoapCliente::ChamaDevolvendo(const QString &operacao, std::vector<TSoapValor> &argumentos)
{
    const TSoapOperacao &o = Operacao(operacao);
    // Document calls hand nothing back through the arguments, which stay as they were.
    if (m_interface->Documento)
        return Chama(operacao, argumentos);
    // The same vector is both input and output: the request is fully written from it before any
    // returned value is stored.
    return ChamaRpc(o, argumentos, &argumentos);
}

TSoapValor TSoapCliente::ChamaRpc(const TSoapOperacao &o, const std::vector<TSoapValor> &argumentos,
                                  std::vector<TSoapValor> *devolvidos)
{
    const QByteArray requisicao = EscreveRequisicaoRpc(*m_interface, o, argumentos);
    // Devolvidos pairs each value with its position in the argument list: index 2 replaces the
    // third argument.
    TRespostaRpc resposta = Le(o, requisicao, [&](const QByteArray &corpo) {
        return LeRespostaRpc(corpo, *m_interface, o, m_limites.ProfundidadeMaxima);
    });
    // Only now, with the whole reply read, do the caller's arguments change.
    if (devolvidos)
        for (auto &[indice, valor] : resposta.Devolvidos)
            (*devolvidos)[size_t(indice)] = std::move(valor);
    // Resultado is a member, so without std::move the return would copy it.
    return std::move(resposta.Resultado);
}

// The return type follows the reader: a TSoapValor for document calls, a TRespostaRpc for RPC.
template <typename Leitura>
auto TSoapCliente::Le(const TSoapOperacao &o, const QByteArray &requisicao, Leitura leitura) -> decltype(leitura(QByteArray()))
{
    int status = 0;
    const QByteArray corpo = Envia(o, requisicao, &status);
    // Only 200 counts as success. Redirects are not followed, so a 302 without a fault in its body
    // ends below as ESoapHttp with Status 302.
    if (status == 200)
        return leitura(corpo);
    // A fault travels with an error status (500): it is the service's answer.
    LevantaFaultSeHouver(corpo, m_limites.ProfundidadeMaxima);
    throw ESoapHttp(status, QStringLiteral("O serviço %1 respondeu HTTP %2 sem envelope SOAP.")
                                .arg(Servidor(QUrl(m_endereco)))
                                .arg(status));
}

QByteArray TSoapCliente::Envia(const TSoapOperacao &operacao, const QByteArray &requisicao, int *status)
{
    const QUrl url(m_endereco);
    QNetworkRequest pedido(url);
    // The charset has to name the encoding the envelope was written in; an interface without one
    // gets utf-8.
    pedido.setHeader(QNetworkRequest::ContentTypeHeader,
                     QStringLiteral("text/xml; charset=")
                         + (m_interface->Codificacao.isEmpty() ? QStringLiteral("utf-8") : m_interface->Codificacao));
    pedido.setRawHeader("SOAPAction", '"' + m_interface->Acao(operacao.Nome).toUtf8() + '"');
    pedido.setTransferTimeout(m_limites.TempoLimiteMs);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    pedido.setSslConfiguration(tls);

    QNetworkAccessManager gerente;
    // The unique_ptr below owns the reply, so the manager must not delete it as well. Being
    // declared later, the reply is also destroyed before its manager.
    gerente.setAutoDeleteReplies(false);
    std::unique_ptr<QNetworkReply> resposta(gerente.post(pedido, requisicao));
    // Little is buffered below us, so the limit bounds the memory a reply takes.
    resposta->setReadBufferSize(256 * 1024);

    QByteArray corpo;
    // abort() leaves the same network error whatever the reason, so these two flags remember why
    // the reply was stopped.
    bool grande = false;
    bool esgotado = false;
    // A reply of exactly the limit passes; one byte more aborts it.
    const auto excede = [&](qint64 tamanho) {
        if (tamanho <= m_limites.TamanhoMaximoResposta)
            return false;
        grande = true;
        resposta->abort();
        return true;
    };
    // A declared length over the limit ends the call before the body is collected. Without the
    // header, the count in readyRead decides.
    QObject::connect(resposta.get(), &QNetworkReply::metaDataChanged, resposta.get(), [&] {
        const QVariant tamanho = resposta->header(QNetworkRequest::ContentLengthHeader);
        if (tamanho.isValid())
            excede(tamanho.toLongLong());
    });
    QObject::connect(resposta.get(), &QNetworkReply::readyRead, resposta.get(), [&] {
        if (grande)
            return;
        // The waiting bytes are counted before they are read: with a limit of 1000, 900 collected
        // and 200 waiting, the reply is aborted and corpo stays at 900.
        if (!excede(corpo.size() + resposta->bytesAvailable()))
            corpo += resposta->readAll();
    });
    // The transfer timeout only fires when no bytes move, so a server sending a little now and
    // then could hold the call far longer. This timer bounds the whole exchange.
    QTimer relogio;
    relogio.setSingleShot(true);
    QObject::connect(&relogio, &QTimer::timeout, resposta.get(), [&] {
        esgotado = true;
        resposta->abort();
    });
    QEventLoop laco;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &laco, &QEventLoop::quit);
    relogio.start(m_limites.TempoLimiteMs);
    // If the reply has already finished, its signal is gone and the loop would never quit. Timers
    // and other events of the program still run while it waits.
    if (!resposta->isFinished())
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    relogio.stop();

    const QString servidor = Servidor(url);
    // Must come before the timeout test: an abort for size also leaves OperationCanceledError,
    // which would be reported as a timeout.
    if (grande)
        throw ESoapRespostaGrande(QStringLiteral("A resposta do serviço %1 passou do limite de %2 bytes.")
                                      .arg(servidor)
                                      .arg(m_limites.TamanhoMaximoResposta));
    const QNetworkReply::NetworkError erro = resposta->error();
    if (esgotado || erro == QNetworkReply::TimeoutError || erro == QNetworkReply::OperationCanceledError)
        throw ESoapTempoEsgotado(QStringLiteral("O serviço %1 não respondeu em %2 ms.").arg(servidor).arg(m_limites.TempoLimiteMs));
    // With no status, no HTTP answer arrived and the network error gives the cause. An error
    // status such as 500 also sets a network error, yet must go on to Le, which looks for the
    // fault.
    const QVariant codigo = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!codigo.isValid() || codigo.toInt() <= 0) {
        QString causa;
        switch (erro) {
        case QNetworkReply::ConnectionRefusedError: causa = QStringLiteral("conexão recusada"); break;
        case QNetworkReply::RemoteHostClosedError: causa = QStringLiteral("conexão encerrada pelo servidor sem resposta"); break;
        case QNetworkReply::HostNotFoundError: causa = QStringLiteral("servidor não encontrado"); break;
        case QNetworkReply::SslHandshakeFailedError: causa = QStringLiteral("certificado do servidor não verificado"); break;
        default: causa = QStringLiteral("falha de rede (%1)").arg(int(erro));
        }
        throw ESoapTransporte(QStringLiteral("Falha na comunicação com o serviço %1: %2.").arg(servidor, causa));
    }
    // Bytes may still be waiting after the last readyRead, and they fall under the same limit.
    if (excede(corpo.size() + resposta->bytesAvailable()))
        throw ESoapRespostaGrande(QStringLiteral("A resposta do serviço %1 passou do limite de %2 bytes.")
                                      .arg(servidor)
                                      .arg(m_limites.TamanhoMaximoResposta));
    corpo += resposta->readAll();
    // A reply cut short (the connection dropped mid-body) is read as it came:
    // the XML reader then finds it incomplete.
    *status = codigo.toInt();
    return corpo;
}
