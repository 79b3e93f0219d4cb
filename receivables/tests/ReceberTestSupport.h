#pragma once
// What the receivable tests share: the rows an administrator reads back (so
// only what was committed counts), the files a test writes for the forms to
// pick up, and the desktop that records what it was asked to open or print.

#include "platform/db/Query.h"
#include "platform/office/Shell.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>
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

// The list's statement opened on one title key, as a drill-down opens it:
// every company, open, settled and overdue.
inline void AbreTitulo(TQuery *Q, double chave)
{
    Q->Close();
    Q->ParamByName("EMPRESA").SetAsInteger(0);
    Q->ParamByName("CHAVE").SetAsFloat(chave);
    Q->ParamByName("ABERTO").SetAsString(QStringLiteral("S"));
    Q->ParamByName("LIQUIDADO").SetAsString(QStringLiteral("S"));
    Q->ParamByName("VENCIDO").SetAsString(QStringLiteral("S"));
    Q->Open();
}

// The title of that key shown in the detail for change: Faz runs with the
// form on screen, then the user drops what the row holds and leaves.
inline void MostraDetalhe(TF_Titulo_Receber_Novo_Detalhe *det, TQuery *Q, double chave,
                          const std::function<void(TF_Titulo_Receber_Novo_Detalhe *, korvatest::FormDriver &)> &Faz)
{
    AbreTitulo(Q, chave);
    ASSERT_EQ(Q->RecordCount(), 1);
    korvatest::FormDriver driver;
    bool visto = false;
    driver.ExpectModal(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"), [&](TForm *f) {
        visto = true;
        auto *d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        Faz(d, driver);
        if (d->MainTable->State() == dsEdit || d->MainTable->State() == dsInsert)
            d->MainTable->Cancel();
        korvatest::FormDriver::Click(d->B_Sair);
    });
    det->AlteraRegistro(Q);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
}

// The user clicks the detail's tab.
inline void Aba(TF_Titulo_Receber_Novo_Detalhe *d, TTabSheet *aba)
{
    for (int i = 0; i < d->PageControl1->PageCount(); ++i)
        if (d->PageControl1->Pages(i) == aba)
            d->PageControl1->SelectPageByUser(i);
    korvatest::FormDriver::FlushEvents();
    ASSERT_EQ(d->PageControl1->ActivePage(), aba);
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

// A database of its own made from the template with every demo file applied,
// as an installation gets it; dropped again when the test is done with it.
class TBancoDemo
{
public:
    explicit TBancoDemo(const QString &sufixo)
        : m_nome(korvatest::DatabaseName() + sufixo)
    {
        const QString modelo = Ambiente("KORVA_PG_TEMPLATE", "korva_template");
        const QString dono = Ambiente("KORVA_PG_OWNER", "korva_owner");
        korvatest::AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome));
        korvatest::AdminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3").arg(m_nome, modelo, dono));
        PGconn *c = Conecta();
        const QDir pasta(QString::fromLocal8Bit(qgetenv("KORVA_SOURCE_DIR")) + QStringLiteral("/database/demo"));
        for (const QString &arquivo : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(arquivo));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
            const QByteArray sql = "SET ROLE " + dono.toUtf8() + ";\n" + f.readAll() + "\nRESET ROLE;";
            PGresult *r = PQexec(c, sql.constData());
            EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
                << arquivo.toStdString() << ": " << PQresultErrorMessage(r);
            PQclear(r);
        }
        PQfinish(c);
    }
    ~TBancoDemo() { korvatest::AdminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome)); }
    TBancoDemo(const TBancoDemo &) = delete;
    TBancoDemo &operator=(const TBancoDemo &) = delete;

    // The application's connection to it.
    QString ConnInfo() const { return Troca(korvatest::ConnInfo()); }

    // The first column of the statement's first row, read as the administrator.
    QString Valor(const char *sql) const
    {
        PGconn *c = Conecta();
        PGresult *r = PQexec(c, sql);
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        const QString v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        PQfinish(c);
        return v;
    }

private:
    static QString Ambiente(const char *variavel, const char *padrao)
    {
        const QString v = QString::fromLocal8Bit(qgetenv(variavel));
        return v.isEmpty() ? QString::fromLatin1(padrao) : v;
    }
    QString Troca(QString conexao) const
    {
        const QString nome = QStringLiteral("dbname='%1'");
        return conexao.replace(nome.arg(korvatest::DatabaseName()), nome.arg(m_nome));
    }
    PGconn *Conecta() const
    {
        PGconn *c = PQconnectdb(Troca(korvatest::AdminConnInfo()).toUtf8().constData());
        EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
        return c;
    }

    QString m_nome;
};

} // namespace receivertest
