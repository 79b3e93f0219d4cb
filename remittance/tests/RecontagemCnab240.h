#pragma once
// The trailer recount of a CNAB 240 payment file, for the tests of every
// bank's layout: from the lines alone it recomputes each lote's record count
// and the sum of the amounts its detail records carry (one amount per item),
// and the file's lote and record counts, and names every trailer that does
// not agree. A bank whose amount records differ passes its own table.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace remessatest {

// The record that carries an item's amount: its segment letter (position
// 14), where the amount lies, and, when one letter names two records, which
// of them it is.
struct ValorDetalhe {
    QChar Segmento;
    int Inicio = 0;
    int Largura = 15;
    std::function<bool(const QString &)> Aceita;
};

// FEBRABAN's amount records: A 120-134, J 153-167 (not its J-52, which has
// "52" at 18-19), O 108-122, N 96-110.
inline std::vector<ValorDetalhe> ValoresCnab240()
{
    return {
        {QLatin1Char('A'), 120, 15, {}},
        {QLatin1Char('J'), 153, 15, [](const QString &l) { return l.mid(17, 2) != QLatin1String("52"); }},
        {QLatin1Char('O'), 108, 15, {}},
        {QLatin1Char('N'), 96, 15, {}},
    };
}

struct Recontagem {
    QStringList Diferencas;    // empty when every trailer agrees
    int Lotes = 0;
    int Registros = 0;
    std::vector<int> RegistrosPorLote;
    std::vector<qint64> CentavosPorLote;
};

// The lines of a file as written (Windows-1252, CR LF).
inline QStringList LinhasArquivoRemessa(const QByteArray &bytes)
{
    QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

// Where a lote trailer holds its total (positions from 1), when a layout
// moves it by the lote's kind; FEBRABAN's 24-41 when not given.
using TotalTrailer = std::function<std::pair<int, int>(const QString &trailer)>;

inline Recontagem RecontaTrailersCnab240(const QStringList &linhas,
                                         const std::vector<ValorDetalhe> &valores = ValoresCnab240(),
                                         const TotalTrailer &total = {})
{
    Recontagem r;
    const auto numero = [](const QString &linha, int inicio, int largura, bool &ok) {
        const QString texto = linha.mid(inicio - 1, largura);
        ok = texto.size() == largura;
        for (QChar ch : texto) ok = ok && ch.isDigit();
        return ok ? texto.toLongLong() : 0;
    };
    int registrosLote = 0;
    qint64 centavosLote = 0;
    bool emLote = false;
    bool trailerArquivo = false;
    for (int n = 0; n < linhas.size(); ++n) {
        const QString &l = linhas[n];
        const QString onde = QStringLiteral("linha %1: ").arg(n + 1);
        if (l.size() != 240) r.Diferencas << onde + QStringLiteral("tem %1 caracteres").arg(l.size());
        if (trailerArquivo) r.Diferencas << onde + QStringLiteral("depois do trailer de arquivo");
        ++r.Registros;
        bool ok = true;
        switch (l.size() > 7 ? l.at(7).unicode() : u' ') {
        case '1':
            if (emLote) r.Diferencas << onde + QStringLiteral("header de lote dentro de outro lote");
            emLote = true;
            registrosLote = 1;
            centavosLote = 0;
            break;
        case '3': {
            if (!emLote) r.Diferencas << onde + QStringLiteral("detalhe fora de um lote");
            ++registrosLote;
            for (const ValorDetalhe &v : valores) {
                if (l.mid(13, 1) != QString(v.Segmento) || (v.Aceita && !v.Aceita(l))) continue;
                centavosLote += numero(l, v.Inicio, v.Largura, ok);
                if (!ok) r.Diferencas << onde + QStringLiteral("valor não numérico");
                break;
            }
            break;
        }
        case '5': {
            ++registrosLote;
            const qint64 registros = numero(l, 18, 6, ok);
            if (!ok || registros != registrosLote)
                r.Diferencas << onde + QStringLiteral("o trailer de lote conta %1 registros, o lote tem %2")
                                           .arg(l.mid(17, 6)).arg(registrosLote);
            const std::pair<int, int> onde_total = total ? total(l) : std::pair<int, int>(24, 18);
            const qint64 centavos = numero(l, onde_total.first, onde_total.second, ok);
            if (!ok || centavos != centavosLote)
                r.Diferencas << onde + QStringLiteral("o trailer de lote soma %1, os detalhes somam %2")
                                           .arg(l.mid(onde_total.first - 1, onde_total.second)).arg(centavosLote);
            r.RegistrosPorLote.push_back(registrosLote);
            r.CentavosPorLote.push_back(centavosLote);
            ++r.Lotes;
            emLote = false;
            break;
        }
        case '9': {
            trailerArquivo = true;
            if (emLote) r.Diferencas << onde + QStringLiteral("o último lote não tem trailer");
            const qint64 lotes = numero(l, 18, 6, ok);
            if (!ok || lotes != r.Lotes)
                r.Diferencas << onde + QStringLiteral("o trailer de arquivo conta %1 lotes, o arquivo tem %2")
                                           .arg(l.mid(17, 6)).arg(r.Lotes);
            const qint64 registros = numero(l, 24, 6, ok);
            if (!ok || registros != r.Registros)
                r.Diferencas << onde + QStringLiteral("o trailer de arquivo conta %1 registros, o arquivo tem %2")
                                           .arg(l.mid(23, 6)).arg(r.Registros);
            break;
        }
        case '0':
            if (n != 0) r.Diferencas << onde + QStringLiteral("header de arquivo fora da primeira linha");
            break;
        default:
            r.Diferencas << onde + QStringLiteral("tipo de registro desconhecido");
        }
    }
    if (!trailerArquivo) r.Diferencas << QStringLiteral("o arquivo não tem trailer de arquivo");
    return r;
}

} // namespace remessatest
