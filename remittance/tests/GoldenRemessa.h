#pragma once
// Golden-file check and trailer recounts of the Safra (400) and Citibank
// (600/100) payment files: the batch written as the run writes it, compared
// byte for byte with its golden file, passing the bank's file check, and
// each trailer recomputed from the lines themselves.

#include "remittance/ValidaArquivoRemessa.h"

#include "platform/rtl/BankFile.h"
#include "remittance/tests/FixtureRemessa.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace remessatest {

using TGeraArquivo =
    std::function<TArquivoGerado(const TRejeicaoRemessa &, const std::function<void(const QString &)> &)>;

inline std::int64_t Numero(const QString &linha, int de, int ate)
{
    bool ok = false;
    const std::int64_t n = linha.mid(de - 1, ate - de + 1).toLongLong(&ok);
    return ok ? n : -1;
}

// The differences between Safra's trailer and its lines: sequence of every
// record, the gross values, and the charges and reductions of the boleto
// records (those whose modality is no credit and no cheque).
inline QStringList RecontaSafra(const QStringList &linhas)
{
    QStringList d;
    if (linhas.size() < 2) return {QStringLiteral("sem header ou trailer")};
    std::int64_t bruto = 0, acrescimos = 0, reducoes = 0;
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QString &l = linhas.at(n);
        if (l.size() != 400) d << QStringLiteral("linha %1 com %2 posições").arg(n + 1).arg(l.size());
        if (Numero(l, 395, 400) != n + 1) d << QStringLiteral("linha %1 com sequência %2").arg(n + 1).arg(l.mid(394, 6));
        if (n == 0 || n == linhas.size() - 1) continue;
        bruto += Numero(l, 367, 379);
        const QString modalidade = l.mid(139, 3).trimmed();
        if (!QStringList{QStringLiteral("CC"), QStringLiteral("DOC"), QStringLiteral("TED"), QStringLiteral("CHQ")}
                 .contains(modalidade)) {
            acrescimos += Numero(l, 348, 360);
            reducoes += Numero(l, 251, 263);
        }
    }
    const QString &t = linhas.last();
    if (linhas.first().left(1) != QLatin1String("0")) d << QStringLiteral("primeira linha não é o header");
    if (t.left(1) != QLatin1String("9")) d << QStringLiteral("última linha não é o trailer");
    if (Numero(t, 125, 139) != bruto || Numero(t, 365, 379) != bruto) d << QStringLiteral("total bruto %1").arg(bruto);
    if (Numero(t, 249, 263) != acrescimos) d << QStringLiteral("acréscimos %1").arg(acrescimos);
    if (Numero(t, 346, 360) != reducoes) d << QStringLiteral("reduções %1").arg(reducoes);
    return d;
}

// The differences between Citibank's "TRL" and its "PAY" lines: their
// count (twice), the sum of their amounts, and their numbers from 2.
inline QStringList RecontaCitibank(const QStringList &linhas)
{
    QStringList d;
    if (linhas.isEmpty() || !linhas.last().startsWith(QLatin1String("TRL"))) return {QStringLiteral("sem TRL")};
    std::int64_t total = 0;
    const qsizetype pagamentos = linhas.size() - 1;
    for (qsizetype n = 0; n < pagamentos; ++n) {
        const QString &l = linhas.at(n);
        if (!l.startsWith(QLatin1String("PAY")) || l.size() != 600) d << QStringLiteral("linha %1 não é PAY de 600").arg(n + 1);
        if (Numero(l, 41, 48) != n + 2) d << QStringLiteral("linha %1 com número %2").arg(n + 1).arg(l.mid(40, 8));
        total += Numero(l, 76, 90);
    }
    const QString &t = linhas.last();
    if (t.size() != 100) d << QStringLiteral("TRL com %1 posições").arg(t.size());
    if (Numero(t, 4, 18) != pagamentos || Numero(t, 49, 63) != pagamentos) d << QStringLiteral("quantidade %1").arg(pagamentos);
    if (Numero(t, 19, 33) != total) d << QStringLiteral("total %1").arg(total);
    return d;
}

// Writes the batch as the run does, compares it with its golden file, runs
// the bank's file check and recounts the trailer from the lines; returns
// what the writer gave, with the lines read back from the file.
inline TArquivoGerado ConfereGolden(const TGeraArquivo &gera, int banco, const QString &leiaute, const char *golden,
                                    const std::function<QStringList(const QStringList &)> &reconta)
{
    SCOPED_TRACE(golden);
    Log log;
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("PG171200.REM"));
    TArquivoGerado a;
    {
        TBankFileWriter w(nome);
        a = gera(log.callback(), [&](const QString &l) { w.WriteLine(l); });
        w.Finish();
    }
    EXPECT_TRUE(log.rows.empty()) << (log.rows.empty() ? std::string() : log.rows.front().mensagem.toStdString());
    EXPECT_FALSE(a.Rejeitado);
    const QByteArray bytes = LeArquivo(nome);
    const QByteArray esperado = LeArquivo(Golden(golden));
    EXPECT_FALSE(esperado.isEmpty());
    EXPECT_EQ(bytes, esperado) << "golden file differs; written file kept at " << nome.toStdString();
    if (bytes != esperado) dir.setAutoRemove(false);
    QStringList mensagens;
    EXPECT_EQ(ValidaArquivoRemessa(nome, banco, leiaute, a.Contadores, [&](const QString &m) { mensagens << m; }), 0)
        << mensagens.join(QLatin1Char('|')).toStdString();
    a.Linhas = ReadBankFile(nome);
    const QStringList diferencas = reconta(a.Linhas);
    EXPECT_TRUE(diferencas.isEmpty()) << diferencas.join(QLatin1Char('|')).toStdString();
    return a;
}

} // namespace remessatest
