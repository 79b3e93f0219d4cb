#pragma once
// A blocking HTTP client over QNetworkAccessManager. A request waits in a
// local event loop that takes no user input, with a transfer timeout; TLS
// peers are always verified; no Authorization header is ever sent. A plain
// http address is refused unless its host is the loopback, so secrets carried
// in headers never cross the network in the clear.
//
// Header values are never copied into an error text: they may hold secrets.

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A transport failure (refused connection, timeout, dropped connection,
// refused address). The message names the host and the cause.
class EHttpError : public Exception { using Exception::Exception; };

struct THttpResponse {
    int StatusCode = 0;
    QString ReasonPhrase;
    QByteArray Body;
};

class THttpClient {
public:
    THttpClient() = default;
    THttpClient(const THttpClient &) = delete;
    THttpClient &operator=(const THttpClient &) = delete;

    QString ContentType;
    // Transfer timeout of each request, in milliseconds.
    int TimeoutMs = 60000;

    void ClearHeaders() { m_headers.clear(); }
    void SetHeader(const QString &name, const QString &value);
    const QList<QPair<QString, QString>> &Headers() const { return m_headers; }

    // Every status the server answers comes back; only a transport failure
    // raises EHttpError.
    THttpResponse Get(const QString &url);
    THttpResponse Post(const QString &url, const QByteArray &body);

    // Raises EHttpError unless the address is https, or http to the loopback.
    static void CheckAddress(const QString &url);

private:
    THttpResponse Send(const QByteArray &verb, const QString &url, const QByteArray &body);
    QList<QPair<QString, QString>> m_headers;
};
