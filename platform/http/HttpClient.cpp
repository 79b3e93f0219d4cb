/*
 * Sends one HTTP request and holds the caller until its reply has finished. Get and Post both pass
 * through Send, which checks the address before anything goes out, builds the request from the
 * content type, timeout and stored headers, and waits in a local event loop. Whether a status line
 * arrived then decides the outcome: a response, even for 4xx or 5xx, or an EHttpError. Stored
 * headers stay for later requests until they are replaced or cleared.
 */
#include "platform/http/HttpClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <memory>

namespace {

// Used in error texts, so path, query and user info stay out of them. QUrl gives port -1 when the
// address names none, and then the host stands alone.
QString HostOf(const QUrl &url)
{
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

bool IsLoopback(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Parses literal addresses only and looks nothing up: another name that resolves to the
    // loopback is still refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

void THttpClient::SetHeader(const QString &name, const QString &value)
{
    for (auto &h : m_headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            // A name differing only in case replaces the value in place, so a header is never
            // stored twice; the first spelling is kept.
            h.second = value;
            return;
        }
    m_headers.append({name, value});
}

void THttpClient::CheckAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EHttpError(QStringLiteral("Endereço inválido: %1").arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return;
    if (scheme == QLatin1String("http") && IsLoopback(url.host()))
        return;
    throw EHttpError(QStringLiteral("Endereço recusado: %1 não usa https.").arg(HostOf(url)));
}

THttpResponse THttpClient::Get(const QString &url) { return Send("GET", url, {}); }

THttpResponse THttpClient::Post(const QString &url, const QByteArray &body) { return Send("POST", url, body); }

THttpResponse THttpClient::Send(const QByteArray &verb, const QString &text, const QByteArray &body)
{
    CheckAddress(text);
    const QUrl url(text);
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeoutMs);
    // A redirect could carry the custom headers to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    if (!ContentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, ContentType);
    // Set after ContentType, so a stored Content-Type header takes its place.
    for (const auto &h : m_headers)
        request.setRawHeader(h.first.toLatin1(), h.second.toLatin1());

    QNetworkAccessManager manager;
    // No handler answers authenticationRequired: a 401 comes back as a status
    // and no Authorization header is ever built.
    manager.setAutoDeleteReplies(false);
    // With automatic deletion off, the pointer owns the reply; declared after the manager, it is
    // released before it.
    std::unique_ptr<QNetworkReply> reply(
        verb == "GET" ? manager.get(request) : manager.sendCustomRequest(request, verb, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply has already finished, its signal will not come again and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The status decides, not error(), because Qt also reports an error for answers such as 404.
    if (!status.isValid() || status.toInt() <= 0) {
        QString cause;
        switch (reply->error()) {
        // Qt aborts a request that exceeds its transfer timeout, which can surface as a
        // cancellation, so both codes read as a timeout.
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            cause = QStringLiteral("tempo esgotado (%1 ms)").arg(TimeoutMs);
            break;
        case QNetworkReply::ConnectionRefusedError:
            cause = QStringLiteral("conexão recusada");
            break;
        case QNetworkReply::RemoteHostClosedError:
            cause = QStringLiteral("conexão encerrada pelo servidor sem resposta");
            break;
        case QNetworkReply::HostNotFoundError:
            cause = QStringLiteral("servidor não encontrado");
            break;
        case QNetworkReply::SslHandshakeFailedError:
            cause = QStringLiteral("certificado do servidor não verificado");
            break;
        default:
            cause = QStringLiteral("falha de rede (%1)").arg(int(reply->error()));
        }
        throw EHttpError(QStringLiteral("Falha na comunicação com %1: %2").arg(HostOf(url), cause));
    }
    THttpResponse response;
    response.StatusCode = status.toInt();
    response.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.Body = reply->readAll();
    return response;
}
