#pragma once
// What the tests of the collection files share: messages caught as text,
// golden files, whole-file comparison that names the record and position of
// a difference, and records built position by position.

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>

// Failures show texts as text.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace arquivo_teste {

inline QString Q(const char *texto) { return QString::fromUtf8(texto); }

// The message an operation raises, or "" when it raises nothing.
inline QString MensagemDe(const std::function<void()> &operacao)
{
    try {
        operacao();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

inline QByteArray Golden(const char *nome)
{
    QFile f(qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/boleto/tests/golden/") + QLatin1String(nome));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("missing golden file ") + nome;
    return f.readAll();
}

inline QByteArray Ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compared line by line first, so that a difference names its record and
// position; then byte for byte.
inline void CompararArquivo(const QByteArray &obtido, const QByteArray &esperado)
{
    const QStringList a = SplitBankLines(obtido);
    const QStringList b = SplitBankLines(esperado);
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) == b.at(i)) continue;
        qsizetype p = 0;
        while (p < a.at(i).size() && p < b.at(i).size() && a.at(i).at(p) == b.at(i).at(p)) ++p;
        ADD_FAILURE() << "record " << i + 1 << " differs from position " << p + 1 << ": got \""
                      << a.at(i).mid(p, 20).toStdString() << "\", expected \"" << b.at(i).mid(p, 20).toStdString()
                      << '"';
    }
    EXPECT_EQ(obtido, esperado);
}

// A record of blanks with the given texts at their 1-based positions.
inline QString Registro(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    QString linha(largura, QLatin1Char(' '));
    for (const auto &[inicio, texto] : campos) linha.replace(inicio - 1, texto.size(), texto);
    return linha;
}

inline QString Seq(int n, int largura = 6) { return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0')); }

inline void Escrever(const QString &caminho, const QStringList &linhas)
{
    TBankFileWriter w(caminho);
    for (const QString &l : linhas) w.WriteLine(l);
    w.Finish();
}

} // namespace arquivo_teste
