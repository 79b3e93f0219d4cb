#pragma once
// Recomputes the trailer of a Unibanco (bank 409) payment file from its
// lines: the detail count at 2-7, the sum of the face values the details
// carry (type "2" at 55-67, type "1" at 142-154) at 8-20, the line count at
// 21-26 and 315-320; and every record's number at 315-320.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace remessatest {

inline QStringList RecontaTrailerUnibanco(const QStringList &linhas)
{
    QStringList diferencas;
    if (linhas.size() < 2) return {QStringLiteral("the file has no trailer")};
    const auto numero = [](const QString &linha, int inicio, int largura) {
        bool ok = false;
        const std::int64_t n = linha.mid(inicio - 1, largura).toLongLong(&ok);
        return ok ? n : -1;
    };
    std::int64_t centavos = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString &l = linhas[i];
        if (numero(l, 315, 6) != i + 1) diferencas << QStringLiteral("line %1 is numbered %2").arg(i + 1).arg(l.mid(314, 6));
        if (i == 0 || i == linhas.size() - 1) continue;
        if (l.startsWith(QLatin1Char('2'))) centavos += numero(l, 55, 13);
        else if (l.startsWith(QLatin1Char('1'))) centavos += numero(l, 142, 13);
        else diferencas << QStringLiteral("line %1 is not a detail record").arg(i + 1);
    }
    const QString &t = linhas.back();
    const auto confere = [&](const char *campo, std::int64_t lido, std::int64_t esperado) {
        if (lido != esperado)
            diferencas << QStringLiteral("trailer %1: %2, recounted %3").arg(QLatin1String(campo)).arg(lido).arg(esperado);
    };
    if (!linhas.front().startsWith(QLatin1Char('0'))) diferencas << QStringLiteral("first line is not the header");
    if (!t.startsWith(QLatin1Char('9'))) diferencas << QStringLiteral("last line is not the trailer");
    confere("items at 2-7", numero(t, 2, 6), linhas.size() - 2);
    confere("value at 8-20", numero(t, 8, 13), centavos);
    confere("lines at 21-26", numero(t, 21, 6), linhas.size());
    confere("lines at 315-320", numero(t, 315, 6), linhas.size());
    return diferencas;
}

} // namespace remessatest
