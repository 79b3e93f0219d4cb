/*
 * Composes two prints from the account's list of cheques. For the backs, ImprimeVersos reads the
 * titles of each cheque, joins them into one text per cheque and places the texts in slots on a
 * matrix print job. For the copies, ImprimeCopias collects a record per cheque, turns the records
 * into plain text lines and hands these over as a file. The text and layout functions touch no
 * database, so they can be run on prepared data.
 */
#include "bank-return/VersoCopiaCheque.h"

#include "bank-return/ArquivoImpressao.h"
#include "bank-return/ImpressaoCheque.h"
#include "platform/components/Extenso.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <memory>

namespace cheque {

namespace {

// The query comes back unopened on the caller's connection; the caller binds the parameters and
// then opens it.
std::unique_ptr<TQuery> Consulta(TDatabase *db, const QStringList &sql)
{
    auto q = std::make_unique<TQuery>(QStringLiteral("Q_Impressao"));
    q->SetDatabase(db);
    q->SQL().SetLines(sql);
    return q;
}


QString Espacos(int n) { return QString(n, QLatin1Char(' ')); }

QString ValorCopia(Currency valor) { return FormatCurr(QStringLiteral("#,###,##0.00"), valor); }

} // namespace

// No titles give an empty text, which ImprimeVersosCheque takes as the sign to skip the cheque.
QString ListaTitulosVerso(const std::vector<TTituloVerso> &titulos)
{
    QStringList entradas;
    for (const TTituloVerso &t : titulos) {
        const bool semBanco = t.NumeroBanco == u"." || t.NumeroBanco == u"-";
        entradas << t.Especie + QLatin1Char('-') + (semBanco ? t.Numero : t.NumeroBanco);
    }
    return entradas.join(QStringLiteral(", "));
}

void ImprimeVersosCheque(TRDprint &impressora, const TLeiauteCheque &leiaute, const std::vector<QString> &listas)
{
    int slot = 0;
    bool novaPagina = false;
    for (const QString &lista : listas) {
        if (lista.isEmpty()) continue;
        if (novaPagina) impressora.Novapagina();
        const int l = leiaute.LinhaExtenso1;
        // Each slot is one cheque wide. With a width of 80, the second cheque's text starts at
        // column 85 and its list at column 126.
        const int c = slot * leiaute.Largura + 5;
        impressora.Imp(l, c, QStringLiteral("Este cheque destina-se ao pagamento de: "));
        // The fixed text is 40 characters long and fills columns 5 to 44 of the slot, so the list
        // can begin at 46. Only 20 characters go on this line; the loop below carries on from
        // there.
        impressora.Imp(l, slot * leiaute.Largura + 46, lista.left(20));
        // The rest continues under the text, 60 characters a line, up to
        // character 320.
        for (int i = 0; i < 5 && 20 + 60 * i < lista.size(); ++i)
            impressora.Imp(l + 1 + i, c, lista.mid(20 + 60 * i, 60));
        // The page change is only noted here and made when another non-empty list turns up, so a
        // full last page is not followed by a blank one. With two cheques a page, three lists fill
        // slots 0 and 1, then slot 0 of page two.
        novaPagina = slot + 1 == leiaute.QuantidadeCheques;
        slot = novaPagina ? 0 : slot + 1;
    }
}

// The inner joins mean that a movement without payments yields an empty vector. Within the
// movement, titles follow the payment key.
std::vector<TTituloVerso> TitulosVerso(TDatabase *db, qint64 movimento)
{
    auto q = Consulta(db, {
        QStringLiteral("SELECT trim(t.numero_titulo) numero_titulo, trim(t.numero_titulo_banco) numero_titulo_banco,"),
        QStringLiteral("       trim(e.codigo_especie) codigo_especie"),
        QStringLiteral("FROM korva_fin.pagamento_titulo p"),
        QStringLiteral("JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"),
        QStringLiteral("JOIN korva_fin.movimento_bancario m ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario"),
        QStringLiteral("JOIN korva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo"),
        QStringLiteral("WHERE p.sequencial_movimento_bancario = :seq"),
        QStringLiteral("ORDER BY m.documento, p.id_pagamento_titulo"),
    });
    q->ParamByName(u"seq").SetAsLargeInt(movimento);
    q->Open();
    std::vector<TTituloVerso> titulos;
    for (; !q->Eof(); q->Next())
        titulos.push_back({q->FieldByName(u"codigo_especie")->AsString(), q->FieldByName(u"numero_titulo")->AsString(),
                           q->FieldByName(u"numero_titulo_banco")->AsString()});
    return titulos;
}

// The texts are all read before the job is opened, so a failing query leaves no open job behind.
void ImprimeVersos(TDatabase *db, TRDprint &impressora, qint64 codigoBanco, qint64 sequencialConta)
{
    const TLeiauteCheque leiaute = LeiauteBanco(db, codigoBanco);
    std::vector<QString> listas;
    for (const TChequeLista &c : ChequesParaImprimir(db, sequencialConta))
        listas.push_back(ListaTitulosVerso(TitulosVerso(db, c.Movimento)));

    // The lines per inch stay as the faces left them.
    impressora.TamanhoQteColunas = leiaute.Largura * leiaute.QuantidadeCheques;
    impressora.TamanhoQteLinhas = leiaute.QuantidadeLinhas;
    impressora.Abrir();
    try {
        ImprimeVersosCheque(impressora, leiaute, listas);
        // The set-up is asked for only after the pages are composed. A refusal discards the job
        // and throws, which also passes through the handler below; its check on Aberto keeps a job
        // already dropped from being discarded twice.
        if (!impressora.Setup()) {
            impressora.Descartar();
            throw EAbort();
        }
        impressora.Fechar();
    } catch (...) {
        if (impressora.Aberto()) impressora.Descartar();
        throw;
    }
}

QStringList LinhasCopiasCheque(const std::vector<TCopiaCheque> &copias, const QString &codigoAgencia,
                               qint64 primeiraCopia)
{
    QStringList linhas;
    // One below the first number, because the loop counts up before it prints: a first copy of 120
    // is headed 120/1.
    qint64 copia = primeiraCopia - 1;
    auto vazias = [&linhas](int n) {
        for (int i = 0; i < n; ++i) linhas << QString();
    };
    for (const TCopiaCheque &c : copias) {
        ++copia;
        int pagina = 1;
        const QString banco = Espacos(12) + c.NomeBanco.left(40);
        const QString agencia = Espacos(12) + codigoAgencia + Espacos(44) + c.Data.toString(QStringLiteral("dd/MM/yyyy"));
        const QString nominal = Espacos(29) + c.Nominal.left(45);
        const QString traco = Espacos(5) + QString(69, QLatin1Char('='));
        // The amount in words is cut by position, 65 characters on the first line and up to 100 on
        // the second, so the cut can fall inside a word.
        const QString extenso = MaiusculasAZ(ValorPorExtenso(c.Valor));

        linhas << Espacos(46) + QStringLiteral("Copia: %1/%2").arg(copia).arg(pagina) << banco << agencia;
        vazias(2);
        linhas << Espacos(8) + c.Documento.rightJustified(10) + Espacos(30) + ValorCopia(c.Valor);
        vazias(1);
        linhas << Espacos(7) + extenso.left(65) << Espacos(7) + extenso.mid(65, 100);
        vazias(1);
        linhas << nominal << traco;

        const int t = int(c.Titulos.size());
        int naPagina = 0;
        for (int k = 0; k < t; ++k) {
            // A continuation starts only when a further title is waiting, so exactly 14 titles
            // stay on one page. The first page then holds 12 heading lines, 14 titles and 8
            // closing lines, 34 in all.
            if (k > 0 && k % 14 == 0) {
                vazias(4);
                linhas << QStringLiteral("       CONTINUA NA PROXIMA COPIA");
                vazias(3);
                ++pagina;
                linhas << QStringLiteral("       CONTINUACAO DA COPIA ANTERIOR         Copia: %1/%2").arg(copia).arg(pagina)
                       << banco << agencia;
                vazias(8);
                linhas << nominal << traco;
                naPagina = 0;
            }
            const TTituloCopia &titulo = c.Titulos[std::size_t(k)];
            // Justifying pads but does not shorten: a title number already padded to 10 keeps its
            // 10 characters although 8 are asked for.
            linhas << Espacos(3) + titulo.Especie.rightJustified(5) + QLatin1Char(' ') + titulo.Numero.rightJustified(8) +
                          QLatin1Char(' ') + titulo.RazaoSocial + QLatin1Char(' ') +
                          ValorCopia(titulo.ValorLiquido).rightJustified(12);
            ++naPagina;
        }
        // Fills the last page up to 34 lines. Three titles give 12 + 3 + 19. Twenty titles leave 6
        // on the second page, whose heading takes 13 lines, so 13 + 6 + 15.
        vazias(t <= 14 ? 22 - t : 21 - naPagina);
    }
    return linhas;
}

// The two halves exclude each other: the second returns a row only for a movement without
// payments, describing its commitment with the whole movement value. There the bank comes from
// codigoBanco, while a paid title's bank comes from the movement's account.
std::optional<TCopiaCheque> CopiaCheque(TDatabase *db, qint64 movimento, qint64 codigoBanco, Currency valor)
{
    // UNION ALL: two payments of the same title with the same net value are
    // two lines of the copy, not one.
    auto q = Consulta(db, {
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT to_char(m.data, 'YYYY-MM-DD') data, rpad(t.numero_titulo, 10) numero_titulo,"),
        QStringLiteral("       rpad(korva_fin.descricao_titulo(t.sequencial_titulo_pagar), 40) razao_social, m.nominal,"),
        QStringLiteral("       p.valor_liquido, b.nome nome_banco, e.codigo_especie, m.documento, 0 ramo,"),
        QStringLiteral("       p.id_pagamento_titulo ordem"),
        QStringLiteral("FROM korva_fin.pagamento_titulo p"),
        QStringLiteral("JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar"),
        QStringLiteral("JOIN korva_fin.movimento_bancario m ON m.sequencial_movimento_bancario = p.sequencial_movimento_bancario"),
        QStringLiteral("JOIN korva_fin.conta_corrente c ON c.sequencial_conta_corrente = m.sequencial_conta_corrente"),
        QStringLiteral("JOIN korva_fin.banco b ON b.codigo_banco = c.codigo_banco"),
        QStringLiteral("JOIN korva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo"),
        QStringLiteral("WHERE m.sequencial_movimento_bancario = :seq"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT to_char(m.data, 'YYYY-MM-DD'), ' -        ', rpad(em.descricao, 38), m.nominal, m.valor,"),
        QStringLiteral("       b.nome, '-', m.documento, 1, 0"),
        QStringLiteral("FROM korva_fin.movimento_bancario m"),
        QStringLiteral("JOIN korva_ger.empenho em ON em.codigo_empenho = m.codigo_empenho"),
        QStringLiteral("CROSS JOIN korva_fin.banco b"),
        QStringLiteral("WHERE m.sequencial_movimento_bancario = :seq AND m.codigo_especie_movimento = 'CHE'"),
        QStringLiteral("  AND b.codigo_banco = :codigo_banco"),
        QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM korva_fin.pagamento_titulo x"),
        QStringLiteral("                  WHERE x.sequencial_movimento_bancario = m.sequencial_movimento_bancario)"),
        QStringLiteral(") linhas ORDER BY documento, ramo, ordem"),
    });
    q->ParamByName(u"seq").SetAsLargeInt(movimento);
    q->ParamByName(u"codigo_banco").SetAsLargeInt(codigoBanco);
    q->Open();
    if (q->Eof()) return std::nullopt;
    TCopiaCheque c;
    // The heading fields belong to the movement and its bank, so the first row is enough for them.
    // The loop below starts on that same row, which keeps the first title in the list.
    c.NomeBanco = q->FieldByName(u"nome_banco")->AsString();
    // The statement delivers the date as YYYY-MM-DD text, which is the form Qt::ISODate reads.
    c.Data = QDate::fromString(q->FieldByName(u"data")->AsString(), Qt::ISODate);
    c.Documento = q->FieldByName(u"documento")->AsString();
    c.Nominal = q->FieldByName(u"nominal")->AsString();
    c.Valor = valor;
    for (; !q->Eof(); q->Next())
        c.Titulos.push_back({q->FieldByName(u"codigo_especie")->AsString(), q->FieldByName(u"numero_titulo")->AsString(),
                             q->FieldByName(u"razao_social")->AsString(),
                             q->FieldByName(u"valor_liquido")->AsCurrency()});
    return c;
}

QString ImprimeCopias(TDatabase *db, const TRDprint &impressora, qint64 codigoBanco, const QString &codigoAgencia,
                      qint64 sequencialConta, qint64 primeiraCopia)
{
    std::vector<TCopiaCheque> copias;
    // A cheque without a copy is passed over and uses up no number: if the second of three has
    // none and numbering starts at 10, the others become 10 and 11.
    for (const TChequeLista &c : ChequesParaImprimir(db, sequencialConta))
        if (std::optional<TCopiaCheque> copia = CopiaCheque(db, c.Movimento, codigoBanco, c.Valor))
            copias.push_back(std::move(*copia));
    return ImprimeArquivoTexto(impressora, QStringLiteral("Cheque.txt"), LinhasCopiasCheque(copias, codigoAgencia, primeiraCopia));
}

} // namespace cheque
