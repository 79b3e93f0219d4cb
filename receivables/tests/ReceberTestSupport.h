#pragma once
// What the receivable tests share: the rows an administrator reads back (so
// only what was committed counts), the files a test writes for the forms to
// pick up, and the desktop that records what it was asked to open or print.

#include "platform/office/Shell.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace receivertest {

// Every row of the statement, its columns joined by "|", NULL as "<null>".
inline QStringList Linhas(const QString &sql)
{
    QStringList linhas;
    PGconn *c = PQconnectdb(korvatest::AdminConnInfo().toUtf8().constData());
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList colunas;
        for (int j = 0; j < PQnfields(r); ++j)
            colunas << (PQgetisnull(r, i, j) ? QStringLiteral("<null>") : QString::fromUtf8(PQgetvalue(r, i, j)));
        linhas << colunas.join(u'|');
    }
    PQclear(r);
    PQfinish(c);
    return linhas;
}

// Writes the file in the folder and returns its path.
inline QString GravaArquivo(const QDir &pasta, const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
    return caminho;
}

// Stands in for the desktop while it lives: each program call is recorded as
// "program arguments" and reported as started.
class Desktop {
public:
    Desktop()
        : m_escopo([this](const QString &programa, const QStringList &argumentos) {
              chamadas << programa + u' ' + argumentos.join(u' ');
              return true;
          })
    {
    }
    QStringList chamadas;

private:
    TShellLauncherScope m_escopo;
};

} // namespace receivertest
