#pragma once
// The golden-file check every bank's CNAB 240 test runs: the batch written as
// the run writes it, compared byte for byte with its golden file, passing the
// file check of the bank and the trailer recount; and a batch with one lote
// per pair of modality and service type of its items.

#include "remittance/Cnab240.h"
#include "remittance/ValidaArquivoRemessa.h"

#include "platform/rtl/BankFile.h"
#include "remittance/tests/FixtureRemessa.h"
#include "remittance/tests/RecontagemCnab240.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace remessatest {

// One lote per item's modality and service type, in the items' order.
inline TRemessa ComLotesCnab240(TRemessa r, std::vector<TItemRemessa> itens)
{
    r.Itens = std::move(itens);
    for (const TItemRemessa &i : r.Itens) {
        bool existe = false;
        for (const TLoteRemessa &l : r.Lotes)
            existe = existe || (l.MODALIDADE_PAGAMENTO == i.MODALIDADE_PAGAMENTO && l.FINALIDADE_DOC == i.FINALIDADE_DOC);
        if (!existe) r.Lotes.push_back({i.FINALIDADE_DOC, i.MODALIDADE_PAGAMENTO, int(r.Lotes.size()) + 1, 0});
    }
    for (TLoteRemessa &l : r.Lotes) l.QTDE_LOTES = int(r.Lotes.size());
    FechaTotal(r);
    return r;
}

// The records of a file by kind, one word each: "0", "1", "5" and "9" for
// headers and trailers, the segment letter for a detail, "J52" for J-52.
inline QString TiposCnab240(const QStringList &linhas)
{
    QStringList t;
    for (const QString &l : linhas) {
        if (l.at(7) != QLatin1Char('3')) t << l.mid(7, 1);
        else if (l.mid(13, 1) == QLatin1String("J") && l.mid(17, 2) == QLatin1String("52")) t << QStringLiteral("J52");
        else t << l.mid(13, 1);
    }
    return t.join(QLatin1Char(' '));
}

inline TArquivoGerado ConfereGoldenCnab240(const TLeiauteCnab240 &leiaute, int banco, const TRemessa &r,
                                           const char *golden,
                                           const std::vector<ValorDetalhe> &valores = ValoresCnab240(),
                                           const TotalTrailer &total = {})
{
    SCOPED_TRACE(golden);
    Log log;
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("PG171200.REM"));
    TArquivoGerado a;
    {
        TBankFileWriter w(nome);
        a = GeraArquivoCnab240(leiaute, r, log.callback(), [&](const QString &l) { w.WriteLine(l); });
        w.Finish();
    }
    EXPECT_TRUE(log.rows.empty()) << (log.rows.empty() ? std::string() : log.rows.front().mensagem.toStdString());
    EXPECT_FALSE(a.Rejeitado);
    const QByteArray bytes = LeArquivo(nome);
    const QByteArray esperado = LeArquivo(Golden(golden));
    EXPECT_EQ(bytes, esperado) << "golden file differs; written file kept at " << nome.toStdString();
    if (bytes != esperado) dir.setAutoRemove(false);
    QStringList mensagens;
    EXPECT_EQ(ValidaArquivoRemessa(nome, banco, QStringLiteral("CNAB 240"), a.Contadores,
                                   [&](const QString &m) { mensagens << m; }),
              0)
        << mensagens.join(QLatin1Char('|')).toStdString();
    const Recontagem recontagem = RecontaTrailersCnab240(LinhasArquivoRemessa(bytes), valores, total);
    EXPECT_TRUE(recontagem.Diferencas.isEmpty()) << recontagem.Diferencas.join(QLatin1Char('\n')).toStdString();
    a.Linhas = LinhasArquivoRemessa(bytes);
    return a;
}

} // namespace remessatest
