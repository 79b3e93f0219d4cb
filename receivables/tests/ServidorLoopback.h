/*
 * Listens on a port picked by the system and works from Qt signals, so the test must run an event
 * loop for anything to be read or answered. Each connection gets its own buffer, which Le grows
 * until one whole request is in it. That request is recorded in pedidos and then takes the reply
 * at the front of the queue, so replies must be queued before the matching requests arrive. A
 * request that finds the queue empty fails the test and has its connection aborted.
 */
#pragma once
// A loopback HTTP/1.1 server standing in for the boleto-registration
// service: it answers the recorded replies in order and keeps every request
// it read for the test to check.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace receivertest {

struct Pedido {
    QByteArray metodo;
    QString caminho;
    QString consulta;   // the query, decoded
    QMap<QByteArray, QByteArray> cabecalhos;   // names in lower case
    QByteArray corpo;
};

struct Resposta {
    // Derruba aborts the connection and Silencia leaves it open without an answer, so the client
    // meets a dropped peer or has to time out; status and corpo count only for Responde.
    enum Modo { Responde, Derruba, Silencia } modo = Responde;
    int status = 200;
    QByteArray corpo;
};

inline Resposta R(int status, const char *corpo) { return {Resposta::Responde, status, QByteArray(corpo)}; }

// A loopback HTTP/1.1 server answering the recorded replies in order; every
// request it reads is kept for the test to check.
class Servidor {
public:
    Servidor()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // A request may come in several pieces. The slot holds the buffer through a shared
                // pointer, so it lasts as long as the connection.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] { Le(s, *buffer); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void Responde(Resposta r) { m_respostas.push_back(std::move(r)); }
    std::vector<Pedido> pedidos;
    bool Esgotado() const { return m_respostas.empty(); }

private:
    void Le(QTcpSocket *s, QByteArray &buffer)
    {
        buffer += s->readAll();
        const int fim = buffer.indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        const QList<QByteArray> linhas = buffer.left(fim).split('\n');
        Pedido p;
        const QList<QByteArray> primeira = linhas.first().trimmed().split(' ');
        p.metodo = primeira.value(0);
        const QUrl url(QString::fromLatin1(primeira.value(1)));
        p.caminho = url.path();
        p.consulta = url.query(QUrl::FullyDecoded);
        for (int i = 1; i < linhas.size(); ++i) {
            const int dois = linhas[i].indexOf(':');
            if (dois > 0)
                p.cabecalhos.insert(linhas[i].left(dois).trimmed().toLower(), linhas[i].mid(dois + 1).trimmed());
        }
        // Without this header the length is 0, and the request is complete at the blank line.
        const int tamanho = p.cabecalhos.value("content-length", "0").toInt();
        if (buffer.size() < fim + 4 + tamanho)
            return;
        p.corpo = buffer.mid(fim + 4, tamanho);
        buffer.clear();
        // Recorded before a reply is chosen, so requests that get dropped or no answer can be
        // checked too.
        pedidos.push_back(p);
        if (m_respostas.empty()) {
            ADD_FAILURE() << "unexpected request " << p.metodo.constData() << ' ' << p.caminho.toStdString();
            s->abort();
            return;
        }
        const Resposta r = m_respostas.front();
        m_respostas.pop_front();
        if (r.modo == Resposta::Derruba) {
            s->abort();
            return;
        }
        if (r.modo == Resposta::Silencia)
            return;
        QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\nContent-Type: application/json\r\n"
                           "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n\r\n" + r.corpo;
        s->write(saida);
        s->flush();
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    std::deque<Resposta> m_respostas;
};

} // namespace receivertest
