#pragma once
// Return-file lines for the tests: 240 blank positions with the fields a
// story needs placed at their 1-based positions, and a return row written
// out whole so that a difference names its column.

#include "bank-return/RetornoCnab240.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace retornotest {

struct Campo {
    int Posicao;
    QString Texto;
};

inline QString Linha(std::initializer_list<Campo> campos, int largura = 240)
{
    QString l(largura, QLatin1Char(' '));
    for (const Campo &c : campos) l.replace(c.Posicao - 1, c.Texto.size(), c.Texto);
    return l;
}

// A file with one line replaced, or with a text placed at a 1-based position of one line.
inline QStringList ComLinha(QStringList linhas, qsizetype indice, const QString &linha)
{
    linhas[indice] = linha;
    return linhas;
}
inline QStringList ComTrecho(const QStringList &linhas, qsizetype indice, int posicao, const QString &texto)
{
    QString l = linhas.at(indice);
    l.replace(posicao - 1, texto.size(), texto);
    return ComLinha(linhas, indice, l);
}

// The bytes of a file as a bank writes it: Windows-1252, each line ended by `fim`.
inline QByteArray BytesDoArquivo(const QStringList &linhas, const char *fim)
{
    QByteArray b;
    for (const QString &l : linhas) b += ToWindows1252(l) + fim;
    return b;
}

// The file as the bank sends it: every lot trailer (type 5 at position 8)
// counts its lot's records at 18-23, the file trailer (type 9) the lots at
// 18-23 and every record at 24-29, as FEBRABAN places them.
inline QStringList ComContagens(QStringList linhas)
{
    auto numero = [](qsizetype n) { return QString::number(n).rightJustified(6, QLatin1Char('0')); };
    qsizetype lote = -1, lotes = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QString &l = linhas[i];
        if (l.size() < 29) continue;
        const QChar tipo = l.at(7);
        if (tipo == QLatin1Char('1')) {
            lote = i;
            ++lotes;
        } else if (tipo == QLatin1Char('5') && lote >= 0) {
            l.replace(17, 6, numero(i - lote + 1));
        } else if (tipo == QLatin1Char('9')) {
            l.replace(17, 6, numero(lotes));
            l.replace(23, 6, numero(linhas.size()));
        }
    }
    return linhas;
}

// Compares two rows written out by Descreve and names every column that differs.
inline QString Diferencas(const QString &esperado, const QString &obtido)
{
    const QStringList e = esperado.split(QLatin1Char('|'));
    const QStringList o = obtido.split(QLatin1Char('|'));
    QStringList d;
    for (qsizetype i = 0; i < std::max(e.size(), o.size()); ++i) {
        const QString a = i < e.size() ? e.at(i) : QString();
        const QString b = i < o.size() ? o.at(i) : QString();
        if (a != b) d << QStringLiteral("expected %1, got %2").arg(a, b);
    }
    return d.join(QLatin1String("; "));
}

inline QString Zeros(int n, qint64 valor) { return QString::number(valor).rightJustified(n, QLatin1Char('0')); }

inline QString Descreve(const TLinhaRetorno &r)
{
    auto n = [](const std::optional<std::int64_t> &v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    auto d = [](const std::optional<TDateTime> &v) {
        return v ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), *v) : QStringLiteral("null");
    };
    QStringList c;
    c << QStringLiteral("ID=%1").arg(r.ID)
      << QStringLiteral("SITUACAO=%1").arg(r.Veredito ? r.SITUACAO : QStringLiteral("-"))
      << QStringLiteral("FORNECEDOR=%1").arg(r.FORNECEDOR) << QStringLiteral("BANCO=%1").arg(n(r.BANCO))
      << QStringLiteral("AGENCIA=%1").arg(r.AGENCIA) << QStringLiteral("DIGITO_AGENCIA=%1").arg(r.DIGITO_AGENCIA)
      << QStringLiteral("CONTA_CORRENTE=%1").arg(n(r.CONTA_CORRENTE))
      << QStringLiteral("DIGITO_CONTA_CORRENTE=%1").arg(r.DIGITO_CONTA_CORRENTE)
      << QStringLiteral("CAMPO_TOTAL=%1").arg(r.CAMPO_TOTAL)
      << QStringLiteral("NUMERO_PAGAMENTO=%1").arg(r.NUMERO_PAGAMENTO)
      << QStringLiteral("VALOR_DOCUMENTO=%1").arg(r.VALOR_DOCUMENTO.ToString())
      << QStringLiteral("VALOR_PAGAMENTO=%1").arg(r.VALOR_PAGAMENTO.ToString())
      << QStringLiteral("TIPO_DOCUMENTO=%1").arg(n(r.TIPO_DOCUMENTO))
      << QStringLiteral("FORMA_PAGAMENTO=%1").arg(n(r.FORMA_PAGAMENTO))
      << QStringLiteral("DATA_VENCIMENTO=%1").arg(d(r.DATA_VENCIMENTO))
      << QStringLiteral("DATA_PAGAMENTO=%1").arg(r.Veredito ? d(r.DATA_PAGAMENTO) : QStringLiteral("-"))
      << QStringLiteral("IR=%1").arg(QStringList(r.IR.begin(), r.IR.end()).join(QLatin1Char(',')))
      << QStringLiteral("NUMERO_TITULO=%1").arg(r.NUMERO_TITULO) << QStringLiteral("TIPO=%1").arg(r.TIPO)
      << QStringLiteral("CODIGO_BANCO=%1").arg(n(r.CODIGO_BANCO))
      << QStringLiteral("ID_TITULO_PAGAR_MODALIDADE=%1").arg(n(r.ID_TITULO_PAGAR_MODALIDADE))
      << QStringLiteral("AGENDAMENTO=%1").arg(r.AGENDAMENTO ? QString::number(*r.AGENDAMENTO) : QStringLiteral("-"));
    return c.join(QLatin1Char('|'));
}

// Whole files of the PAG-FOR (500), Unibanco (500) and Safra (400) layouts:
// a header, the details and a trailer that counts what the layout's trailer
// counts.
inline QString TrailerPagFor() { return Linha({{1, QStringLiteral("9")}}, 500); }

// The file with what its trailer (the last line) counts: its records at 2-7
// and 495-500, its details' payment values (205-219) in cents at 8-24.
inline QStringList ComTotaisPagFor(QStringList linhas)
{
    std::int64_t total = 0;
    for (qsizetype i = 1; i + 1 < linhas.size(); ++i) total += linhas.at(i).mid(204, 15).toLongLong();
    QString &trailer = linhas.last();
    const QString registros = QStringLiteral("%1").arg(linhas.size(), 6, 10, QLatin1Char('0'));
    trailer.replace(1, 6, registros);
    trailer.replace(7, 17, QStringLiteral("%1").arg(total, 17, 10, QLatin1Char('0')));
    trailer.replace(494, 6, registros);
    return linhas;
}

inline QString TrailerSafra() { return Linha({{1, QStringLiteral("9")}}, 400); }

// The file with its trailer's sequence number (395-400): its records.
inline QStringList ComTotaisSafra(QStringList linhas)
{
    linhas.last().replace(394, 6, QStringLiteral("%1").arg(linhas.size(), 6, 10, QLatin1Char('0')));
    return linhas;
}

inline QString HeaderUnibanco() { return Linha({{1, QStringLiteral("0")}, {2, QStringLiteral("RETORNO 409UNIBANCO")}}, 500); }
inline QString TrailerUnibanco() { return Linha({{1, QStringLiteral("9")}}, 500); }

inline QStringList ArquivoUnibanco(const QStringList &detalhes)
{
    return QStringList{HeaderUnibanco()} + detalhes + QStringList{TrailerUnibanco()};
}

// Items of a fake lookup: every key is found (title key*10, modality
// key*100) except the missing ones; transfers answer with their own key.
struct ItensFalsos {
    std::set<std::int64_t> Ausentes;
    std::vector<std::pair<std::int64_t, bool>> Procurados;

    TLocalizaItemRetorno Localiza()
    {
        return [this](std::int64_t chave, bool transferencia) -> std::optional<TItemRetorno> {
            Procurados.emplace_back(chave, transferencia);
            if (Ausentes.count(chave)) return std::nullopt;
            if (transferencia) return TItemRetorno{chave, std::nullopt};
            return TItemRetorno{chave * 10, chave * 100};
        };
    }
};

} // namespace retornotest
