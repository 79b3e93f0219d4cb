/*
 * Gives the SOAP tests a scripted HTTP peer and a way to compare XML by meaning. The server
 * gathers a connection's bytes until a whole request is in, stores it in Pedidos, then hands it
 * with its socket to Responde, which may answer through Envia, write raw bytes or stay silent. It
 * has no thread of its own, so requests are served while the thread that created it runs its event
 * loop. Canonico turns an envelope into text that a plain equality check can compare.
 */
#pragma once
// Test support of SOAP calls: a loopback HTTP server on 127.0.0.1 that
// records each request and answers as the test says, and a structural form
// of an XML document for comparing envelopes whatever their prefixes.

#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvatest {

// A document reduced to what its namespaces mean, prefixes aside: each
// element as {namespace}name, its attributes the same way, its text.
inline QString Canonico(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    QString saida;
    int nivel = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Nesting shows as two spaces per level, since end tags write nothing: a child of the
            // root starts with two. An empty element and an open and close pair give the same
            // text.
            saida += QString(nivel * 2, u' ') + u'{' + r.namespaceUri().toString() + u'}' + r.name().toString();
            for (const QXmlStreamAttribute &a : r.attributes())
                saida += QStringLiteral(" {%1}%2=%3").arg(a.namespaceUri(), a.name(), a.value());
            saida += u'\n';
            ++nivel;
            break;
        }
        case QXmlStreamReader::EndElement: --nivel; break;
        case QXmlStreamReader::Characters:
            // Text made of white space is dropped, so indentation in a hand-written document does
            // not count as a difference.
            if (!r.isWhitespace())
                saida += QString(nivel * 2, u' ') + u'"' + r.text().toString() + QStringLiteral("\"\n");
            break;
        default: break;
        }
    }
    // A parse error ends the loop; the test is marked failed and the text gathered so far is still
    // returned.
    if (r.hasError())
        ADD_FAILURE() << "XML inválido: " << r.errorString().toStdString();
    return saida;
}

// One HTTP request as the server saw it.
struct TPedido {
    QByteArray Linha;
    QList<QPair<QByteArray, QByteArray>> Cabecalhos;
    QByteArray Corpo;
    QByteArray Cabecalho(const QByteArray &nome) const
    {
        for (const auto &c : Cabecalhos)
            if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
                return c.second;
        return {};
    }
};

class TServidorSoap : public QObject {
public:
    std::function<void(QTcpSocket *, const TPedido &)> Responde;
    int Conexoes = 0;
    QList<TPedido> Pedidos;

    TServidorSoap()
    {
        // Port 0 lets the system pick a free one, which Endereco reads back.
        servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                ++Conexoes;
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype fim = buffer->indexOf("\r\n\r\n");
                    if (fim < 0)
                        return;
                    TPedido p;
                    const QList<QByteArray> linhas = buffer->left(fim).split('\n');
                    p.Linha = linhas.value(0).trimmed();
                    for (qsizetype i = 1; i < linhas.size(); ++i) {
                        const qsizetype dois = linhas[i].indexOf(':');
                        if (dois > 0)
                            p.Cabecalhos.append({linhas[i].left(dois).trimmed(), linhas[i].mid(dois + 1).trimmed()});
                    }
                    const qsizetype tamanho = p.Cabecalho("Content-Length").toLongLong();
                    // TCP may deliver a request in pieces: wait for more until the body is
                    // complete. The 4 is the length of the separator that ends the headers;
                    // without Content-Length the expected size is 0.
                    if (buffer->size() - fim - 4 < tamanho)
                        return;
                    p.Corpo = buffer->mid(fim + 4, tamanho);
                    // Emptied before Responde runs, so a later request on this connection starts
                    // afresh.
                    buffer->clear();
                    Pedidos.append(p);
                    if (Responde)
                        Responde(s, p);
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Endereco() const { return QStringLiteral("http://127.0.0.1:%1/servico.svc").arg(servidor.serverPort()); }

    static void Envia(QTcpSocket *s, int status, const QByteArray &razao, const QByteArray &corpo,
                      const QByteArray &tipo = "text/xml; charset=utf-8")
    {
        s->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + razao + "\r\nContent-Type: " + tipo
                 + "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo);
        // Closing waits until the queued bytes are written.
        s->disconnectFromHost();
    }

    QTcpServer servidor;
};

} // namespace korvatest
