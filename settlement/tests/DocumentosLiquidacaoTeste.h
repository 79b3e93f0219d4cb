#pragma once
// What the tests of the settlement's printed documents share: the text of a
// PDF as pdftotext reads it, blanks folded, and a check that texts come in a
// given order.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace documentosteste {

inline QString TextoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every text of Esperado appears in Texto (blanks folded), each after the
// one before; the message names the first one missing.
inline ::testing::AssertionResult EmOrdem(const QString &Texto, const QStringList &Esperado)
{
    const QString plano = Texto.simplified();
    qsizetype de = 0;
    for (const QString &e : Esperado) {
        const qsizetype achado = plano.indexOf(e, de);
        if (achado < 0)
            return ::testing::AssertionFailure()
                   << "\"" << e.toStdString() << "\" not found after position " << de << " in:\n"
                   << Texto.toStdString();
        de = achado + e.size();
    }
    return ::testing::AssertionSuccess();
}

// Keeps a copy of a report file for looking at it when KORVA_SHOT_DIR is set.
inline void GuardaCopia(const QString &Arquivo, const QString &Nome)
{
    const QString pasta = qEnvironmentVariable("KORVA_SHOT_DIR");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    QFile::remove(QDir(pasta).filePath(Nome));
    QFile::copy(Arquivo, QDir(pasta).filePath(Nome));
}

} // namespace documentosteste
