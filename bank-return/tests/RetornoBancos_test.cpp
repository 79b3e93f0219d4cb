// The PAG-FOR, Unibanco and Safra return readers apart from form and
// database: whole rows out of files placed field by field, the kind of file,
// the processing button, the records that are skipped and the errors.

#include "bank-return/RetornoBancos.h"
#include "bank-return/tests/RetornoFixture.h"

#include "platform/rtl/BankFile.h"
#include "platform/rtl/Exceptions.h"
#include "remittance/PagFor500.h"
#include "remittance/Safra400.h"
#include "remittance/Unibanco320.h"
#include "remittance/tests/FixtureRemessa.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <map>

using namespace retornotest;

namespace {

// A lookup where every key is found (title key*10, modality key*100) except
// the missing ones and, among payable items, the transfers, a tracking code "RAST<n>" names modality n, and modality
// 777 has the payment item 4321.
struct Consulta {
    // The fake item lookup. It logs each item asked for in Procurados as a (key, is transfer)
    // pair, and the tests compare that log with the exact lookups they expect. Keys put in
    // Ausentes are not found.
    ItensFalsos Itens;
    // Every tracking code asked for, in order, including those that resolve to nothing.
    std::vector<QString> Rastreados;
    // Numbers sent as transfers: no payable item answers for them.
    std::set<std::int64_t> Transferencias;

    // The lambdas capture this, so the Consulta must outlive the reader built from the result and
    // must stay at the same address. The tests fill Ausentes and Transferencias before they ask
    // for this.
    TConsultaRetornoBanco Dados()
    {
        TConsultaRetornoBanco c;
        // The lookup from Itens is copied into the lambda once, here, while the set of transfers
        // is consulted afresh on every call.
        c.Item = [this, itens = Itens.Localiza()](std::int64_t chave, bool transferencia) -> std::optional<TItemRetorno> {
            if (!transferencia && Transferencias.count(chave)) {
                // The miss is answered here without going through itens, so it has to be logged by
                // hand. Otherwise Procurados would not show that the payable items were asked
                // before the transfers: for 3902 the round trip expects (3902, false) and then
                // (3902, true).
                Itens.Procurados.emplace_back(chave, false);
                return std::nullopt;
            }
            return itens(chave, transferencia);
        };
        c.TransferenciaEnviada = [this](std::int64_t numero) { return Transferencias.count(numero) > 0; };
        c.Rastreamento = [this](const QString &codigo) -> std::optional<std::int64_t> {
            // Logged before the prefix is tested, so that a code such as "OUTRO", which finds
            // nothing, still proves that the reader asked for it.
            Rastreados.push_back(codigo);
            if (!codigo.startsWith(QLatin1String("RAST"))) return std::nullopt;
            // "RAST777" loses its four letters and gives 777. Letters without digits after them
            // would give 0, since toLongLong returns 0 on failure.
            return codigo.mid(4).toLongLong();
        };
        // Modality 778 can thus be found by its tracking code and still have no payment item, the
        // case in which the row is expected to carry NUMERO_PAGAMENTO=0.
        c.PagamentoDaModalidade = [](std::int64_t id) -> std::optional<QString> {
            if (id == 777) return QStringLiteral("4321");
            return std::nullopt;
        };
        return c;
    }
};

// What one run leaves behind. Linhas and Processar grow together, one entry for each row handed
// over, so the same index names the same row in both. Estado is taken after the last line has been
// read.
struct Resultado {
    QStringList Linhas;
    std::vector<std::optional<int>> Processar;
    TEstadoRetorno Estado;
};

// Builds the reader, runs it over the lines and collects what it hands over. The further arguments
// go to the reader's constructor after the callback: the current year for Unibanco, the form's
// Tipo_Retorno for Safra, nothing for PAG-FOR. When Processa throws, the Resultado is lost with
// it, so tests that look at the rows or the state after an error build the reader themselves.
template <class Leitura, class... Args>
Resultado Le(const QStringList &linhas, Consulta &consulta, Args... args)
{
    Resultado r;
    Leitura leitura(
        consulta.Dados(),
        [&r](const TLinhaRetorno &l) {
            r.Linhas << Descreve(l);
            r.Processar.push_back(l.PROCESSAR);
        },
        args...);
    leitura.Processa(linhas);
    r.Estado = leitura.Estado();
    return r;
}

// For tests that don't inspect the lookups. The local Consulta lives until the inner call returns,
// which is as long as the reader needs it. Being an lvalue, it selects the overload that takes a
// Consulta &, so this template doesn't call itself.
template <class Leitura, class... Args>
Resultado Le(const QStringList &linhas, Args... args)
{
    Consulta c;
    return Le<Leitura>(linhas, c, args...);
}

// Compares the whole described row, so an unexpected change in a field that a test was not written
// for fails too. Diferencas is added to the message because the two long strings are hard to
// compare by eye.
void EsperaLinha(const QString &esperado, const QString &obtido)
{
    EXPECT_EQ(esperado, obtido) << Diferencas(esperado, obtido).toStdString();
}

// The message of the refusal the call raises; "(no refusal)" when it raises none.
QString MensagemDe(const std::function<void()> &chamada)
{
    // Catches EConvertError alone. An exception of another type leaves this function and fails the
    // test, so the kind of error is checked along with its text.
    try {
        chamada();
    } catch (const EConvertError &e) {
        return e.Message();
    }
    // A text that no expected message equals: a file that is accepted where a refusal was expected
    // fails the comparison instead of passing with an empty string.
    return QStringLiteral("(no refusal)");
}

// The file a remittance generator writes for a title paid by credit (item
// 501) and a transfer (502); a rejected record fails the test.
template <class Gerador>
QStringList ArquivoDoGerador(const char *banco, const char *leiaute, Gerador gera)
{
    // The total is closed after the two items are in place. Callers then expect four lines:
    // header, title, transfer and trailer, with the details at indexes 1 and 2.
    TRemessa remessa = remessatest::RemessaBase(banco, leiaute);
    remessa.Itens = {remessatest::TituloCredito(), remessatest::Transferencia()};
    remessatest::FechaTotal(remessa);
    QStringList rejeicoes;
    const TArquivoGerado gerado = gera(remessa, [&](const QString &m, double, double) { rejeicoes << m; });
    // This check does not stop the test. The callers' ASSERT on the number of lines does, before
    // they edit records by index.
    EXPECT_TRUE(rejeicoes.isEmpty()) << rejeicoes.join(QLatin1Char('\n')).toStdString();
    return gerado.Linhas;
}

// ---------------------------------------------------------------- PAG-FOR

QString HeaderPagFor(const char *tipo = "2", const char *direcao = "1")
{
    // The kind of file stands at 68 ("1" scheduling, other digits payments) and the direction at
    // 106 ("1" return, "0" remittance). Positions here and in the other builders count from 1, as
    // in the bank's layouts, while QString::replace in the tests counts from 0.
    return Linha({{1, QStringLiteral("0")}, {68, QLatin1String(tipo)}, {106, QLatin1String(direcao)}}, 500);
}

// One payment detail. Amounts are split into whole units and cents: 00001500 at 195 and 25 at 203
// make a document of 1500.25, 0000000001499 at 205 and 75 at 218 a payment of 1499.75. The two
// differ so that a swap shows. Dates are year first, the item number has the sixteen positions
// from 120, and the occurrence codes follow one another from 279, two characters each.
QString DetalhePagFor(const QString &numero, const char *ocorrencias, const char *pagamento = "20261218",
                      const char *modalidade = "01")
{
    return Linha({{1, QStringLiteral("1")}, {3, QStringLiteral("012345678000199")},
                  {18, QStringLiteral("FRIGORIFICO BOM CORTE LTDA")}, {96, QStringLiteral("341")},
                  {99, QStringLiteral("01234")}, {104, QStringLiteral("5")}, {105, QStringLiteral("0000000012345")},
                  {118, QStringLiteral("67")}, {120, numero}, {166, QStringLiteral("20261217")},
                  {195, QStringLiteral("00001500")}, {203, QStringLiteral("25")},
                  {205, QStringLiteral("0000000001499")}, {218, QStringLiteral("75")}, {250, QStringLiteral("01")},
                  {264, QLatin1String(modalidade)}, {266, QLatin1String(pagamento)},
                  {279, QLatin1String(ocorrencias)}, {416, QStringLiteral("NF 1234/1")}},
                 500);
}

// With no detail in the file, the button and its caption depend on the header alone: kind 1
// announces scheduling and leaves the button off, kinds 2 and 0 announce payments and turn it on.
TEST(RetornoPagFor, HeaderAndTrailerOnlyGiveNoRowAndTheButtonByTheKindOfFile)
{
    for (const auto &[tipo, processa, legenda] :
         {std::tuple{"1", false, LegendaAgendamento}, std::tuple{"2", true, LegendaPagamentos},
          std::tuple{"0", true, LegendaPagamentos}}) {
        const Resultado r = Le<TLeituraRetornoPagFor>(ComTotaisPagFor({HeaderPagFor(tipo), TrailerPagFor()}));
        EXPECT_TRUE(r.Linhas.isEmpty());
        EXPECT_EQ(r.Estado.Processa, processa) << tipo;
        EXPECT_EQ(r.Estado.TipoRetorno, QString::fromLatin1(tipo).toInt());
        EXPECT_EQ(r.Estado.Legenda, legenda);
    }
}

TEST(RetornoPagFor, APaymentConfirmationGivesWholeRowsWithGapsInID)
{
    // Item 502 is made unknown. Its detail is still counted, so the rows come out as 1, 3 and 4:
    // ID tells the position among the details, not among the rows.
    Consulta c;
    c.Itens.Ausentes = {502};
    const Resultado r = Le<TLeituraRetornoPagFor>(
        ComTotaisPagFor({HeaderPagFor(), DetalhePagFor(QStringLiteral("D000000000000501"), "00BW"),
         DetalhePagFor(QStringLiteral("D000000000000502"), "BW"),
         DetalhePagFor(QStringLiteral("D000000000000503"), "AABB", "20261219"),
         DetalhePagFor(QStringLiteral("0000000000000504"), "BW", "00000000"), TrailerPagFor()}),
        c);
    ASSERT_EQ(r.Linhas.size(), 3);
    // The agency keeps its leading zero ("01234") while the account loses its own ("0000000012345"
    // becomes 12345), and CAMPO_TOTAL is joined from these already converted parts.
    const QString comum = QStringLiteral(
        "FORNECEDOR=FRIGORIFICO BOM CORTE LTDA|BANCO=341|AGENCIA=01234|DIGITO_AGENCIA=5|CONTA_CORRENTE=12345|"
        "DIGITO_CONTA_CORRENTE=67|CAMPO_TOTAL=341/01234-5/12345-67|");
    const QString valores = QStringLiteral(
        "VALOR_DOCUMENTO=1500.2500|VALOR_PAGAMENTO=1499.7500|TIPO_DOCUMENTO=1|FORMA_PAGAMENTO=1|DATA_VENCIMENTO=17/12/2026|");
    // "00BW" is cut into the codes 00 and BW, and BW among them makes the payment OK although it
    // is not the first. The kind letter D is taken off the number, leaving fifteen digits, and 501
    // gives the modality key 50100.
    EsperaLinha(QStringLiteral("ID=1|SITUACAO=OK|") + comum + QStringLiteral("NUMERO_PAGAMENTO=000000000000501|") +
                    valores +
                    QStringLiteral("DATA_PAGAMENTO=18/12/2026|IR=00,BW,,,|NUMERO_TITULO=NF 1234/1|TIPO=D|"
                                   "CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=50100|AGENDAMENTO=-"),
                r.Linhas[0]);
    // Neither AA nor BB confirms a payment, so the row is rejected. Its payment date is then set
    // to null although the record carries 20261219.
    EsperaLinha(QStringLiteral("ID=3|SITUACAO=REJEITADO|") + comum +
                    QStringLiteral("NUMERO_PAGAMENTO=000000000000503|") + valores +
                    QStringLiteral("DATA_PAGAMENTO=null|IR=AA,BB,,,|NUMERO_TITULO=NF 1234/1|TIPO=D|"
                                   "CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=50300|AGENDAMENTO=-"),
                r.Linhas[1]);
    // "00000000": no status at all; a number without a kind is read at 120-135.
    EsperaLinha(QStringLiteral("ID=4|SITUACAO=-|") + comum + QStringLiteral("NUMERO_PAGAMENTO=0000000000000504|") +
                    valores +
                    QStringLiteral("DATA_PAGAMENTO=-|IR=BW,,,,|NUMERO_TITULO=NF 1234/1|TIPO=X|"
                                   "CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=50400|AGENDAMENTO=-"),
                r.Linhas[2]);
    // The rejected row doesn't change the button here: in a payments file it stays on.
    EXPECT_EQ(r.Estado.Processa, true);
}

// In a scheduling file the same codes mean something else: BD, HA or HF confirm, while BW, which
// confirms a payment, is a rejection here. The button starts off and goes on as soon as a row is
// rejected. "00HA" shows that the confirming code may follow a 00, and "0000" that zeros alone
// confirm nothing.
TEST(RetornoPagFor, SchedulingConfirmationVerdictAndButton)
{
    struct Caso {
        const char *ocorrencias;
        const char *situacao;
        bool processa;
    } casos[] = {
        {"BD", "OK", false}, {"00HA", "OK", false}, {"HF", "OK", false}, {"BW", "REJEITADO", true},
        {"0000", "REJEITADO", true},
    };
    for (const Caso &k : casos) {
        const Resultado r = Le<TLeituraRetornoPagFor>(
            ComTotaisPagFor({HeaderPagFor("1"), DetalhePagFor(QStringLiteral("D000000000000501"), k.ocorrencias), TrailerPagFor()}));
        ASSERT_EQ(r.Linhas.size(), 1) << k.ocorrencias;
        EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("SITUACAO=%1|").arg(QLatin1String(k.situacao))))
            << k.ocorrencias;
        EXPECT_EQ(r.Estado.Processa, k.processa) << k.ocorrencias;
    }
}

TEST(RetornoPagFor, ItemKindsAndTheirNumbers)
{
    // The letter at 120 chooses the lookup: D asks for a payable item, T for a transfer. A field
    // that begins with a digit is read whole as a payable item of TIPO X, so its number has
    // sixteen characters instead of fifteen.
    struct Caso {
        const char *campo;   // positions 120-135
        bool transferencia;
        // The key the reader must ask for; -1 marks a case in which it must ask for nothing and
        // give no row.
        std::int64_t chave;
        const char *tipo;
        const char *numero;
    } casos[] = {
        {"D000000000000501", false, 501, "D", "000000000000501"},
        {"T000000000000088", true, 88, "T", "000000000000088"},
        {"X000000000000077", false, -1, "", ""},   // not a number: no lookup
        {"0000000000000077", false, 77, "X", "0000000000000077"},
    };
    for (const Caso &k : casos) {
        Consulta c;
        const Resultado r = Le<TLeituraRetornoPagFor>(
            ComTotaisPagFor({HeaderPagFor(), DetalhePagFor(QLatin1String(k.campo), "BW"), TrailerPagFor()}), c);
        if (k.chave < 0) {
            EXPECT_TRUE(c.Itens.Procurados.empty()) << k.campo;
            EXPECT_TRUE(r.Linhas.isEmpty()) << k.campo;
            continue;
        }
        // Exactly one lookup, of the right kind: a reader that tried both kinds for the same
        // number would fail here even if its row were right.
        ASSERT_EQ(c.Itens.Procurados.size(), 1u) << k.campo;
        EXPECT_EQ(c.Itens.Procurados[0], std::make_pair(k.chave, k.transferencia)) << k.campo;
        ASSERT_EQ(r.Linhas.size(), 1) << k.campo;
        EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("|TIPO=%1|").arg(QLatin1String(k.tipo)))) << k.campo;
        EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("NUMERO_PAGAMENTO=%1|").arg(QLatin1String(k.numero))));
        // A transfer belongs to no title, so its modality key must be null, and the other kinds
        // must have one. One comparison checks both directions.
        EXPECT_EQ(r.Linhas[0].contains(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE=null")), k.transferencia);
    }
}

TEST(RetornoPagFor, ModalityThirtyIsMatchedByItsTrackingCode)
{
    // For modality 30 the text after the kind letter is a tracking code, not a number. RAST777
    // leads to modality 777 and its payment 4321. RAST778 leads to a modality without a payment,
    // which still gives a row, with number 0. OUTRO leads nowhere and gives no row. The item
    // lookup must stay unused in all three.
    Consulta c;
    const Resultado r = Le<TLeituraRetornoPagFor>(
        ComTotaisPagFor({HeaderPagFor(), DetalhePagFor(QStringLiteral("DRAST777"), "BW", "20261218", "30"),
         DetalhePagFor(QStringLiteral("DRAST778"), "BW", "20261218", "30"),
         DetalhePagFor(QStringLiteral("DOUTRO"), "BW", "20261218", "30"), TrailerPagFor()}),
        c);
    EXPECT_TRUE(c.Itens.Procurados.empty());
    EXPECT_EQ(c.Rastreados, (std::vector<QString>{QStringLiteral("RAST777"), QStringLiteral("RAST778"),
                                                  QStringLiteral("OUTRO")}));
    ASSERT_EQ(r.Linhas.size(), 2);
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("NUMERO_PAGAMENTO=4321|")));
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE=777|")));
    EXPECT_TRUE(r.Linhas[1].contains(QStringLiteral("NUMERO_PAGAMENTO=0|")));
    EXPECT_TRUE(r.Linhas[1].contains(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE=778|")));
}

// A file must end with its trailer: a line after it refuses the whole file
// (a torn or glued file is never half read).
TEST(RetornoPagFor, ALineAfterTheTrailerRefusesTheFile)
{
    Consulta c;
    QStringList rows;
    // Built by hand, since the rows and lookups are examined after Processa has thrown.
    TLeituraRetornoPagFor l(c.Dados(), [&rows](const TLinhaRetorno &r) { rows << Descreve(r); });
    const QStringList arquivo =
        ComTotaisPagFor({HeaderPagFor(), DetalhePagFor(QStringLiteral("D000000000000501"), "BW"), TrailerPagFor()}) +
        QStringList{QStringLiteral(" ")};
    EXPECT_EQ(MensagemDe([&] { l.Processa(arquivo); }),
              QStringLiteral("Arquivo de retorno recusado, linha 3: trailer de arquivo antes do fim do arquivo, "
                             "que segue até a linha 4."));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(c.Itens.Procurados.empty());
}

TEST(RetornoPagFor, RemittanceFilesAndBadHeadersAndValues)
{
    // Direction "0" marks a file on its way to the bank. This is reported through RemessaRecusada,
    // not by an exception, and the button is left unset so that the form can tell it from a file
    // that was read.
    const Resultado remessa = Le<TLeituraRetornoPagFor>(
        ComTotaisPagFor({HeaderPagFor("2", "0"), DetalhePagFor(QStringLiteral("D000000000000501"), "BW"), TrailerPagFor()}));
    EXPECT_TRUE(remessa.Estado.RemessaRecusada);
    EXPECT_TRUE(remessa.Linhas.isEmpty());
    EXPECT_FALSE(remessa.Estado.Processa.has_value());

    // A kind of file that is not a digit and a file without lines both end in the conversion
    // error.
    EXPECT_THROW(Le<TLeituraRetornoPagFor>(ComTotaisPagFor({HeaderPagFor("A"), TrailerPagFor()})), EConvertError);
    EXPECT_THROW(Le<TLeituraRetornoPagFor>(QStringList{}), EConvertError);

    // A bad amount stops the run; the rows before stay handed.
    QString ruim = DetalhePagFor(QStringLiteral("D000000000000502"), "BW");
    // Index 194 is position 195, the whole part of the document's value. The trailer's total is
    // made from the amounts paid, so this damage passes the check of the whole file and is found
    // only when the record itself is converted.
    ruim.replace(194, 8, QStringLiteral("0000X500"));
    QStringList rows;
    Consulta c;
    TLeituraRetornoPagFor l2(c.Dados(), [&rows](const TLinhaRetorno &l) { rows << Descreve(l); });
    EXPECT_THROW(l2.Processa(ComTotaisPagFor({HeaderPagFor(), DetalhePagFor(QStringLiteral("D000000000000501"), "BW"), ruim,
                              TrailerPagFor()})),
                 EConvertError);
    // The first detail had already been handed over when the second failed, and the state keeps
    // the kind of file read from the header. Whoever consumes the rows must therefore be ready to
    // discard them when Processa throws.
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(l2.Estado().TipoRetorno, 2);
}

// The generator's file, answered by the bank: the header says "return" and
// "payments", each detail gets its payment date and "BW".
TEST(RetornoPagFor, RoundTripWithThePagForGenerator)
{
    // The generator and the reader are written apart, so this test holds them to the same
    // positions: what the one writes as item number and kind, the other must find.
    QStringList retorno = ArquivoDoGerador("237", "CNAB 500", [](const TRemessa &r, const TRejeicaoRemessa &rejeita) {
        return GeraArquivoPagFor(LeiautePagFor500(), r, rejeita);
    });
    ASSERT_EQ(retorno.size(), 4);
    // Indexes 67 and 105 are positions 68 and 106 of the header; in the details below, 265 and 278
    // are positions 266 and 279. Each replacement has the length of what it replaces, so the
    // records keep their 500 positions. The trailer can stay as generated, because neither the
    // count nor the amounts change.
    retorno[0].replace(67, 1, QStringLiteral("2"));
    retorno[0].replace(105, 1, QStringLiteral("1"));
    for (int i = 1; i <= 2; ++i) {
        retorno[i].replace(265, 8, QStringLiteral("20261218"));
        retorno[i].replace(278, 10, QStringLiteral("BW        "));
    }
    Consulta c;
    const Resultado r = Le<TLeituraRetornoPagFor>(retorno, c);
    // The title must be asked for as a payable item and the transfer as a transfer, in file order:
    // the letters D and T have survived the trip.
    EXPECT_EQ(c.Itens.Procurados, (std::vector<std::pair<std::int64_t, bool>>{{501, false}, {502, true}}));
    ASSERT_EQ(r.Linhas.size(), 2);
    EXPECT_TRUE(r.Linhas[0].startsWith(QStringLiteral("ID=1|SITUACAO=OK|"))) << r.Linhas[0].toStdString();
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("|TIPO=D|"))) << r.Linhas[0].toStdString();
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("DATA_PAGAMENTO=18/12/2026|")));
    EXPECT_TRUE(r.Linhas[1].startsWith(QStringLiteral("ID=2|SITUACAO=OK|"))) << r.Linhas[1].toStdString();
    EXPECT_TRUE(r.Linhas[1].contains(QStringLiteral("|TIPO=T|"))) << r.Linhas[1].toStdString();
    EXPECT_EQ(r.Estado.Processa, true);
}

// ---------------------------------------------------------------- Unibanco

constexpr int AnoAtual = 2026;


// A kind-"2" record of the given sub-kind with every group's field set at
// its own positions, so that each group shows which ones it reads.
QString DetalheUnibanco(const char *tipo, const char *subtipo, const char *confirmacao = "52",
                        const char *data = "150324")
{
    // The item number differs by position: 601 at 79, 602 at 231, 603 at 273 and 604 at 357. The
    // dates (15/03 at 351, 16/03 at 100, 10/03 at 253) and the names (at 13, 106 and 165) differ
    // as well. A reader that takes a field of another group therefore gives a visibly different
    // row.
    return Linha({{1, QLatin1String(tipo)},    {2, QStringLiteral("0123")},   {6, QStringLiteral("004567")},
                  {12, QStringLiteral("8")},   {13, QStringLiteral("RECEITA FEDERAL")},
                  {44, QStringLiteral("0341")}, {48, QStringLiteral("0987")}, {52, QStringLiteral("0000054321")},
                  {65, QLatin1String(subtipo)}, {66, QStringLiteral("0000000150025")},
                  {79, QStringLiteral("000000000000601")}, {100, QStringLiteral("160324")},
                  {106, QStringLiteral("FRIGORIFICO BOM CORTE")}, {165, QStringLiteral("ACOUGUE SAO JORGE")},
                  {195, QStringLiteral("1111")}, {199, QStringLiteral("222222")}, {205, QStringLiteral("3")},
                  {215, QStringLiteral("237")}, {231, QStringLiteral("000000000000602")},
                  {253, QStringLiteral("100324")}, {273, QStringLiteral("0000000603")},
                  {324, QStringLiteral("4")}, {325, QStringLiteral("5")}, {334, QStringLiteral("1")},
                  {351, QLatin1String(data)}, {357, QStringLiteral("00000000604")},
                  {376, QLatin1String(confirmacao)}},
                 500);
}

// Kind "1" keeps its dates and amounts where the others keep occurrence codes.
QString DetalheUnibancoTipo1(const char *confirmacao)
{
    // The ordinary record is built first and then overwritten in place. Three of these fields
    // cover positions where the other groups have occurrence codes, such as the date at 378-383
    // and the one at 399-404, which is why they can't be part of the common record. The amount at
    // 488 takes thirteen positions and ends exactly at 500.
    QString l = DetalheUnibanco("1", "", confirmacao);
    for (const Campo &c : {Campo{378, QStringLiteral("170324")}, Campo{399, QStringLiteral("110324")},
                           Campo{405, QStringLiteral("0000000200050")}, Campo{488, QStringLiteral("0000000199950")}})
        l.replace(c.Posicao - 1, c.Texto.size(), c.Texto);
    return l;
}

// One record for each way of reading. Kind "1" takes item 603 with separate amounts for document
// (2000.50) and payment (1999.50); the sub-kinds of kind "2" have one amount, 1500.25, for both.
// Sub-kind 3 takes item 601 and the full account, 9 takes 602 and no account, 6 takes 604 and the
// paying account. The layout of CAMPO_TOTAL changes with the group too.
TEST(RetornoUnibanco, TheFourGroupsReadTheirOwnPositions)
{
    struct Caso {
        const char *tipo, *subtipo, *confirmacao;
        const char *esperado;
    } casos[] = {
        {"1", "", "17",
         "ID=1|SITUACAO=OK|FORNECEDOR=ACOUGUE SAO JORGE|BANCO=237|AGENCIA=1111|DIGITO_AGENCIA=|CONTA_CORRENTE=222222|"
         "DIGITO_CONTA_CORRENTE=3|CAMPO_TOTAL=237/1111/222222-3/ACOUGUE SAO JORGE|NUMERO_PAGAMENTO=0000000603|"
         "VALOR_DOCUMENTO=2000.5000|VALOR_PAGAMENTO=1999.5000|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=null|"
         "DATA_VENCIMENTO=11/03/2024|DATA_PAGAMENTO=17/03/2024|IR=,,,,|NUMERO_TITULO=6030|TIPO=D|CODIGO_BANCO=409|"
         "ID_TITULO_PAGAR_MODALIDADE=60300|AGENDAMENTO=-"},
        {"2", "3", "52",
         "ID=1|SITUACAO=OK|FORNECEDOR=FRIGORIFICO BOM CORTE|BANCO=341|AGENCIA=0987|DIGITO_AGENCIA=4|"
         "CONTA_CORRENTE=54321|DIGITO_CONTA_CORRENTE=5|CAMPO_TOTAL=341/0987-4/54321-5|"
         "NUMERO_PAGAMENTO=000000000000601|VALOR_DOCUMENTO=1500.2500|VALOR_PAGAMENTO=1500.2500|TIPO_DOCUMENTO=0|"
         "FORMA_PAGAMENTO=null|DATA_VENCIMENTO=10/03/2024|DATA_PAGAMENTO=15/03/2024|IR=,,,,|NUMERO_TITULO=6010|"
         "TIPO=D|CODIGO_BANCO=409|ID_TITULO_PAGAR_MODALIDADE=60100|AGENDAMENTO=-"},
        {"2", "9", "52",
         "ID=1|SITUACAO=OK|FORNECEDOR=FRIGORIFICO BOM CORTE|BANCO=341|AGENCIA=|DIGITO_AGENCIA=|CONTA_CORRENTE=null|"
         "DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=341/FRIGORIFICO BOM CORTE|NUMERO_PAGAMENTO=000000000000602|"
         "VALOR_DOCUMENTO=1500.2500|VALOR_PAGAMENTO=1500.2500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=null|"
         "DATA_VENCIMENTO=10/03/2024|DATA_PAGAMENTO=16/03/2024|IR=,,,,|NUMERO_TITULO=6020|TIPO=D|"
         "CODIGO_BANCO=409|ID_TITULO_PAGAR_MODALIDADE=60200|AGENDAMENTO=-"},
        // 240315 at 351-356, read year first: both dates 15/03/2024.
        {"2", "6", "52",
         "ID=1|SITUACAO=OK|FORNECEDOR=RECEITA FEDERAL|BANCO=409|AGENCIA=0123|DIGITO_AGENCIA=|CONTA_CORRENTE=4567|"
         "DIGITO_CONTA_CORRENTE=8|CAMPO_TOTAL=409/DARF/RECEITA FEDERAL|NUMERO_PAGAMENTO=00000000604|"
         "VALOR_DOCUMENTO=1500.2500|VALOR_PAGAMENTO=1500.2500|TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=null|"
         "DATA_VENCIMENTO=15/03/2024|DATA_PAGAMENTO=15/03/2024|IR=,,,,|NUMERO_TITULO=6040|TIPO=D|CODIGO_BANCO=409|"
         "ID_TITULO_PAGAR_MODALIDADE=60400|AGENDAMENTO=-"},
    };
    for (const Caso &k : casos) {
        // The sub-kind is blank for kind "1", so the kind alone decides which builder to use.
        QString linha = *k.tipo == '1' ? DetalheUnibancoTipo1(k.confirmacao)
                                       : DetalheUnibanco(k.tipo, k.subtipo, k.confirmacao);
        // Index 350 is position 351. The tax group has its date there as year, month, day, while
        // sub-kind 3 reads the same six positions as day, month, year; the common record is built
        // for the latter.
        if (QLatin1String(k.subtipo) == QLatin1String("6")) linha.replace(350, 6, QStringLiteral("240315"));
        const Resultado r = Le<TLeituraRetornoUnibanco>(ArquivoUnibanco({linha}), AnoAtual);
        ASSERT_EQ(r.Linhas.size(), 1) << k.tipo << k.subtipo;
        EsperaLinha(QLatin1String(k.esperado), r.Linhas[0]);
    }
}

// In these cases a code in the first slot rejects the row whatever the confirmation says, while a
// code in a later slot alone is just listed in IR. Without a code in the first slot the
// confirmation decides: 52 for kind "2", 17 or 22 for kind "1", and any other value leaves the row
// without a status.
TEST(RetornoUnibanco, OccurrenceCodesAndVerdict)
{
    // Codes "C1".."C5" placed at five positions; "-" no status.
    struct Caso {
        const char *tipo, *subtipo, *confirmacao;
        // Positions from 1, slot by slot: the entry at index 0 receives "C1", the one at index 1
        // "C2". With {0, 384, 386, 388, 0} the record has C2, C3 and C4 from 384 on. Sub-kind 9
        // reads pairs from 383, 385 and 387, one position earlier, and so finds " C", "2C" and
        // "3C". This proves that it doesn't use the positions of sub-kind 3.
        std::array<int, 5> posicoes;   // 0: no code placed
        const char *situacao;
        const char *ir;
    } casos[] = {
        {"2", "3", "52", {}, "OK", "IR=,,,,|"},
        {"2", "3", "52", {384, 386, 388, 400, 402}, "REJEITADO", "IR=C1,C2,C3,C4,C5|"},
        {"2", "3", "99", {384, 0, 0, 0, 0}, "REJEITADO", "IR=C1,,,,|"},
        {"2", "3", "99", {}, "-", "IR=,,,,|"},
        {"2", "3", "52", {0, 0, 0, 0, 402}, "OK", "IR=,,,,C5|"},
        {"2", "9", "52", {378, 380, 383, 385, 387}, "REJEITADO", "IR=C1,C2,C3,C4,C5|"},
        {"2", "9", "52", {0, 384, 386, 388, 0}, "OK", "IR=,,C,2C,3C|"},   // read at 383, 385, 387
        {"2", "6", "52", {384, 386, 388, 400, 402}, "REJEITADO", "IR=C1,C2,C3,C4,C5|"},
        {"2", "6", "52", {}, "OK", "IR=,,,,|"},
        {"1", "", "17", {}, "OK", "IR=,,,,|"},
        {"1", "", "22", {}, "OK", "IR=,,,,|"},
        {"1", "", "52", {}, "-", "IR=,,,,|"},
        {"2", "3", "17", {}, "-", "IR=,,,,|"},
    };
    for (const Caso &k : casos) {
        QString linha = *k.tipo == '1' ? DetalheUnibancoTipo1(k.confirmacao)
                                       : DetalheUnibanco(k.tipo, k.subtipo, k.confirmacao, "150324");
        // Two characters replace two, so the length of the record and the other fields are
        // untouched. An entry of 0 is skipped, since it would otherwise become index -1.
        for (int i = 0; i < 5; ++i)
            if (k.posicoes[size_t(i)]) linha.replace(k.posicoes[size_t(i)] - 1, 2, QStringLiteral("C%1").arg(i + 1));
        const Resultado r = Le<TLeituraRetornoUnibanco>(ArquivoUnibanco({linha}), AnoAtual);
        ASSERT_EQ(r.Linhas.size(), 1);
        EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("SITUACAO=%1|").arg(QLatin1String(k.situacao))))
            << k.tipo << k.subtipo << " " << k.confirmacao << " " << r.Linhas[0].toStdString();
        EXPECT_TRUE(r.Linhas[0].contains(QLatin1String(k.ir))) << r.Linhas[0].toStdString();
        // A rejected payment has no payment date, although the record carries one.
        if (QLatin1String(k.situacao) == QLatin1String("REJEITADO")) {
            EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("DATA_PAGAMENTO=null|")));
        }
        // PROCESSAR follows the confirmation code alone, not the verdict: a row with 52 and a code
        // in the first slot is REJEITADO and still has PROCESSAR 1. The expected value is worked
        // out here from the code, which saves a column in the table.
        const QString codigo = QLatin1String(k.confirmacao);
        const bool confirmado = *k.tipo == '1' ? (codigo == QLatin1String("17") || codigo == QLatin1String("22"))
                                               : codigo == QLatin1String("52");
        EXPECT_EQ(r.Processar.at(0), std::optional<int>(confirmado ? 1 : 0)) << k.tipo << " " << k.confirmacao;
    }
}

// Follows the numbering through a mixed file. Sub-kind 9 gets ID 1, the record of kind "5" is
// passed over without a number, sub-kind 5 uses up ID 2 without a lookup, the missing 601 uses up
// ID 3 and the tax gets ID 4. That makes three lookups (602, 601, 604) and two rows.
TEST(RetornoUnibanco, RecordsCountedAndSkipped)
{
    Consulta c;
    c.Itens.Ausentes = {601};
    QString tributo3 = DetalheUnibanco("2", "6");
    // Index 333 is position 334, the tax type. Types 1 and 2 give the DARF and GPS texts; with 3
    // the row is still handed over, but its CAMPO_TOTAL is empty.
    tributo3.replace(333, 1, QStringLiteral("3"));
    const Resultado r = Le<TLeituraRetornoUnibanco>(
        ArquivoUnibanco({DetalheUnibanco("2", "9"), Linha({{1, QStringLiteral("5")}}, 500), DetalheUnibanco("2", "5"),
                         DetalheUnibanco("2", "3"), tributo3}),
        c, AnoAtual);
    ASSERT_EQ(r.Linhas.size(), 2);
    EXPECT_TRUE(r.Linhas[0].startsWith(QStringLiteral("ID=1|")));
    // sub-kind 5 counts, 601 is missing (ID 3), the tax of type 3 is ID 4.
    EXPECT_TRUE(r.Linhas[1].startsWith(QStringLiteral("ID=4|")));
    EXPECT_TRUE(r.Linhas[1].contains(QStringLiteral("|CAMPO_TOTAL=|")));
    EXPECT_EQ(c.Itens.Procurados.size(), 3u);
    // This reader turns the button on but sets neither caption nor kind of file, so the form must
    // not count on those two after a Unibanco file.
    EXPECT_EQ(r.Estado.Processa, true);
    EXPECT_FALSE(r.Estado.Legenda.has_value());
    EXPECT_FALSE(r.Estado.TipoRetorno.has_value());

    // Header and trailer without details are a valid file: no rows, and the button still goes on.
    const Resultado vazio = Le<TLeituraRetornoUnibanco>(ArquivoUnibanco({}), AnoAtual);
    EXPECT_TRUE(vazio.Linhas.isEmpty());
    EXPECT_EQ(vazio.Estado.Processa, true);
}

// For a current year of 2026 the window runs from 1976 to 2075, so 76 is the past and 75 the
// future. The cases sit on both edges of the window and include a current year at the turn of a
// century.
TEST(RetornoUnibanco, TwoDigitYearsFallInTheHundredYearsFromFiftyYearsBack)
{
    struct Caso {
        int yy, anoAtual, ano;
    } casos[] = {{76, 2026, 1976}, {75, 2026, 2075}, {24, 2026, 2024}, {0, 2026, 2000},
                 {99, 2026, 1999}, {50, 2000, 1950}, {49, 2000, 2049}, {0, 2050, 2000}, {99, 2050, 2099}};
    for (const Caso &k : casos) EXPECT_EQ(AnoDeDoisDigitos(k.yy, k.anoAtual), k.ano) << k.yy << " " << k.anoAtual;

    // The clock reaches the reader: the same file read in two years.
    for (const auto &[anoAtual, data] : {std::pair{2026, "15/03/1976"}, std::pair{2027, "15/03/2076"}}) {
        const Resultado r =
            Le<TLeituraRetornoUnibanco>(ArquivoUnibanco({DetalheUnibanco("2", "3", "52", "150376")}), anoAtual);
        ASSERT_EQ(r.Linhas.size(), 1);
        EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("DATA_PAGAMENTO=%1").arg(QLatin1String(data))))
            << r.Linhas[0].toStdString();
    }
}

TEST(RetornoUnibanco, BadValuesAndDates)
{
    QString valor = DetalheUnibanco("2", "3");
    // Index 70 lies inside the amount, which has thirteen positions from 66. Here a letter in an
    // amount stops the run.
    valor.replace(70, 1, QStringLiteral("X"));
    EXPECT_THROW(Le<TLeituraRetornoUnibanco>(ArquivoUnibanco({valor}), AnoAtual), EConvertError);
    // 31 February has the right form but is no date. In the payment date that is an error, whereas
    // an unreadable due date, tried next, becomes null and the row is still handed over.
    EXPECT_THROW(Le<TLeituraRetornoUnibanco>(ArquivoUnibanco({DetalheUnibanco("2", "3", "52", "310224")}),
                                             AnoAtual),
                 EConvertError);
    QString vencimento = DetalheUnibanco("2", "3");
    // Index 252 is position 253, the due date of sub-kind 3.
    vencimento.replace(252, 6, QStringLiteral("999999"));
    const Resultado r = Le<TLeituraRetornoUnibanco>(ArquivoUnibanco({vencimento}), AnoAtual);
    ASSERT_EQ(r.Linhas.size(), 1);
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("DATA_VENCIMENTO=null")));
}

// The generator's 320-position file answered in the bank's 500-position
// return. The bank answers each record in the return group of its kind of
// payment: credits and orders as account payments (sub-kind 3), other banks'
// bills as sub-kind 9, taxes as sub-kind 6 (DARF tax type 1, GPS 2), its own
// bills (modality 30) as kind "1". Each answer carries back the item number,
// the favoured party and the amount of the record sent, the day paid and the
// bank's codes for the item.
struct RespostaUnibanco {
    // The item as it was given to the generator. Its modality tells where to look in the record
    // sent and which tax type to answer; its due date and the digit of its agency are copied from
    // here, not from the record.
    TItemRemessa Item;
    const char *Subtipo;        // 65; unused for kind "1"
    const char *Confirmacao;    // 376-377
    const char *Ocorrencia;     // the first occurrence code, "" none
};

// Where the record sent carries the item number, by modality.
TPosicao NumeroEnviadoUnibanco(const QString &modalidade)
{
    // Start, counted from 1, and length. The fields have different widths, so the answer cuts the
    // number to fit its own field, from the right, where the digits are.
    if (modalidade == QLatin1String("03")) return {281, 20};
    if (modalidade == QLatin1String("05") || modalidade == QLatin1String("06") || modalidade == QLatin1String("07"))
        return {248, 11};
    if (modalidade == QLatin1String("30")) return {44, 25};
    return {68, 15};
}

// Plays the bank: turns one record sent into one record of the return. It reads with em and writes
// with poe, both counting from 1, on a record of 500 blanks. The item must have its original due
// date, which is dereferenced without a test.
QString RetornoDoEnvioUnibanco(const QString &enviado, const RespostaUnibanco &resposta)
{
    auto em = [&enviado](int inicio, int tamanho) { return enviado.mid(inicio - 1, tamanho); };
    QString r(500, QLatin1Char(' '));
    // Overwrites as many characters as the text has, so the record stays at 500 positions as long
    // as the text ends within them.
    auto poe = [&r](int inicio, const QString &texto) { r.replace(inicio - 1, texto.size(), texto); };
    const TItemRemessa &item = resposta.Item;
    const TPosicao n = NumeroEnviadoUnibanco(item.MODALIDADE_PAGAMENTO);
    const QString numero = em(n.Inicio, n.Tamanho);
    const QString vencimento = FormatDateTime(QStringLiteral("ddmmyy"), *item.DATA_VENCIMENTO_ORIGINAL);
    poe(376, QLatin1String(resposta.Confirmacao));
    // The generator's own first character separates the bank's own bills from the rest. They are
    // answered in another layout altogether and return before the sub-kinds are looked at.
    if (enviado.startsWith(QLatin1Char('1'))) {
        poe(1, QStringLiteral("1"));
        poe(165, QStringLiteral("ACOUGUE SAO JORGE"));
        // One string fills three adjacent fields: 0123 at 195-198, 456789 at 199-204 and 0 at 205.
        // The row shows them as 409/0123/456789-0.
        poe(195, QStringLiteral("01234567890"));   // the payee's agency, account and digit at the bank
        poe(215, QStringLiteral("409"));
        // The number was sent in a field of 25 positions and comes back in one of ten, so its last
        // ten digits are taken: 0000003906.
        poe(273, numero.right(10));
        poe(378, em(84, 6));
        poe(399, vencimento);
        // Two different amounts of the record sent, 90-102 and 142-154, come back as the
        // document's value and the amount paid. In the other branches the one amount from 55-67
        // serves for both.
        poe(405, em(90, 13));
        poe(488, em(142, 13));
        return r;
    }
    const QString subtipo = QLatin1String(resposta.Subtipo);
    const QString pago = em(89, 6);   // ddmmyy: paid on the day asked
    poe(1, QStringLiteral("2"));
    poe(65, subtipo);
    poe(66, em(55, 13));
    if (subtipo == QLatin1String("6")) {
        // Agency, account and digit are adjacent in both records, so the eleven characters are
        // carried over as one block.
        poe(2, em(2, 11));   // the paying account
        poe(13, em(95, 30));
        poe(334, item.MODALIDADE_PAGAMENTO == QLatin1String("07") ? QStringLiteral("2") : QStringLiteral("1"));
        // Turns day, month, year into year, month, day: 181226 becomes 26, 12 and 18, that is
        // 261218. Left in the order sent it would be read as 26/12/2018.
        poe(351, pago.mid(4, 2) + pago.mid(2, 2) + pago.left(2));
        poe(357, numero);
        poe(384, QLatin1String(resposta.Ocorrencia));
    } else if (subtipo == QLatin1String("9")) {
        poe(44, em(33, 4));
        poe(100, pago);
        poe(106, em(95, 30));
        poe(231, numero.right(15));
        poe(253, vencimento);
        // Sub-kind 9 has its first occurrence code at 378, the other sub-kinds at 384.
        poe(378, QLatin1String(resposta.Ocorrencia));
    } else {
        poe(44, em(33, 4));
        poe(48, em(37, 4));
        poe(52, em(41, 10));
        poe(79, numero.right(15));
        poe(106, em(95, 30));
        poe(253, vencimento);
        // The agency's digit comes from the item, the account's digit from the record sent. For
        // the payment order the latter is blank, which is why its row ends in "409/0123-4/0-".
        poe(324, item.DIGITO_AGENCIA_FORNECEDOR.left(1));
        poe(325, em(314, 1));
        poe(351, pago);
        poe(384, QLatin1String(resposta.Ocorrencia));
    }
    return r;
}

// Takes the item by value, so the fixture's object is left alone. The title's key is set 9000
// above the item number (3901 and 12901), so a reader or generator that used the one for the other
// would show up in the lookups.
TItemRemessa ItemUnibanco(TItemRemessa i, int sequencial, const char *modalidade)
{
    i.SEQUENCIAL_ITEM_PAGAMENTO = sequencial;
    i.SEQUENCIAL_TITULO_PAGAR = 9000 + sequencial;
    i.MODALIDADE_PAGAMENTO = QLatin1String(modalidade);
    i.CODIGO_COMPENSACAO = QStringLiteral("5");
    i.FINALIDADE_DOC = QStringLiteral("3");
    return i;
}

TItemRemessa TributoUnibanco(int sequencial, const char *modalidade)
{
    TItemRemessa i = ItemUnibanco(remessatest::SemReducoes(remessatest::TituloCredito()), sequencial, modalidade);
    // Must come after ItemUnibanco, which sets a purpose code on every item it prepares; a tax is
    // sent without one.
    i.FINALIDADE_DOC.clear();
    i.ID_CONTRIBUINTE = QStringLiteral("11.222.333/0001-81");
    i.NOME_CONTRIBUINTE = QStringLiteral("Frigorifico Tres Irmaos");
    i.CODIGO_RECEITA_TRIBUTO = QStringLiteral("2100");
    i.TIPO_CONTRIBUINTE = QStringLiteral("1");
    i.TIPO_DOCUMENTO = QStringLiteral("1");
    i.NUMERO_REFERENCIA_TRIBUTO = QStringLiteral("12345678901234567");
    i.EXERCICIO = QStringLiteral("31122026");
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2027, 1, 20);
    i.VALOR_BRUTO = remessatest::Valor("700.00");
    return i;
}

// One item for each kind of payment goes through the real generator, is answered as the bank would
// and is read back. Each respostas entry joins the item sent with the answer to give it, so their
// order is that of the sent details, of the return's details and of the rows expected.
TEST(RetornoUnibanco, RoundTripWithTheUnibancoGenerator)
{
    using remessatest::Valor;
    TItemRemessa boleto = ItemUnibanco(remessatest::Boleto(), 3903, "31");
    boleto.NOSSO_NUMERO = QStringLiteral("12345678");
    boleto.VALOR_DOCUMENTO = Valor("100.00");
    TItemRemessa proprio = ItemUnibanco(remessatest::SemReducoes(remessatest::TituloCredito()), 3906, "30");
    proprio.CODIGO_BANCO_FORNECEDOR = QStringLiteral("409");
    proprio.NOSSO_NUMERO = QStringLiteral("87654321");
    proprio.CAMPO_LIVRE = QStringLiteral("1090012345678901234567890");
    proprio.VALOR_DOCUMENTO = Valor("1500.00");
    TItemRemessa transferencia = ItemUnibanco(remessatest::Transferencia(), 3902, "01");
    transferencia.DIGITO_CONTA_CORRENTE = QStringLiteral("1");   // the control number takes digits only
    TItemRemessa ordem = ItemUnibanco(remessatest::SemReducoes(remessatest::TituloCredito()), 3907, "04");
    ordem.CODIGO_BANCO_FORNECEDOR = QStringLiteral("409");
    ordem.FINALIDADE_DOC.clear();
    // The order of payment uses sub-kind 4, which the answer places like sub-kind 3. Its blank
    // confirmation together with BD in the first slot must give a rejected row whose PROCESSAR is
    // 0.
    const std::vector<RespostaUnibanco> respostas = {
        {ItemUnibanco(remessatest::TituloCredito(), 3901, "01"), "3", "52", ""},
        {transferencia, "3", "52", ""},
        {boleto, "9", "52", ""},
        {TributoUnibanco(3904, "06"), "6", "52", ""},
        {TributoUnibanco(3905, "07"), "6", "52", ""},
        {proprio, "", "22", ""},
        {ordem, "4", "  ", "BD"},   // refused by the bank
    };
    TRemessa remessa = remessatest::RemessaBase("409", "");
    for (const RespostaUnibanco &r : respostas) remessa.Itens.push_back(r.Item);
    // A second pass, because the number of payments is written into each item and is known only
    // when all seven have been added.
    for (TItemRemessa &i : remessa.Itens) i.QTD_PAGAMENTOS = int(remessa.Itens.size());
    remessatest::FechaTotal(remessa);
    const TPlanoRemessa plano = PlanejaRemessa(remessa, GeradorRemessaUnibanco(), {});
    // If an item was rejected, the first message is shown and the test ends here, before the lines
    // are taken by index.
    ASSERT_TRUE(plano.Enviavel()) << (plano.Rejeicoes.empty() ? std::string()
                                                              : plano.Rejeicoes.front().Mensagem.toStdString());
    const QStringList enviado = plano.Arquivo.Linhas;
    ASSERT_EQ(enviado.size(), qsizetype(respostas.size()) + 2);

    QStringList detalhes;
    for (size_t i = 0; i < respostas.size(); ++i) detalhes << RetornoDoEnvioUnibanco(enviado.at(qsizetype(i) + 1), respostas[i]);
    const QStringList retorno = ArquivoUnibanco(detalhes);

    // The transfer's number (3902, from the one sequence of items sent) names
    // no payable item: the payable items do not answer for it, the transfers do.
    Consulta c;
    c.Transferencias = {3902};
    const Resultado r = Le<TLeituraRetornoUnibanco>(retorno, c, AnoAtual);
    // Every item is first asked for as a payable one, and the transfer is then asked for again as
    // a transfer. Seven answers thus make eight lookups, with the extra one directly after its
    // first try.
    std::vector<std::pair<std::int64_t, bool>> procurados;
    for (const RespostaUnibanco &e : respostas) {
        procurados.emplace_back(e.Item.SEQUENCIAL_ITEM_PAGAMENTO, false);
        if (e.Item.TIPO == QLatin1String("T")) procurados.emplace_back(e.Item.SEQUENCIAL_ITEM_PAGAMENTO, true);
    }
    EXPECT_EQ(c.Itens.Procurados, procurados);

    struct Esperado {
        size_t resposta;      // the answer the row comes from
        const char *inicio;   // ID, verdict and who
        const char *numero;
        const char *pagamento;
        const char *campoTotal;
    } esperados[] = {
        // The names as the generator writes them (its accents taken off).
        {0, "ID=1|SITUACAO=OK|FORNECEDOR=AcOUGUE SaO JORGE|", "000000000003901", "18/12/2026", "341/0123-4/123456-7"},
        {1, "ID=2|SITUACAO=OK|FORNECEDOR=FILIAL CONCoRDIA|", "000000000003902", "18/12/2026", "341/0123-4/7788-1"},
        {2, "ID=3|SITUACAO=OK|FORNECEDOR=DISTRIBUIDORA SUL|", "000000000003903", "18/12/2026", "1/DISTRIBUIDORA SUL"},
        {3, "ID=4|SITUACAO=OK|FORNECEDOR=FRIGORIFICO TRES IRMAOS|", "00000003904", "18/12/2026",
         "409/DARF/FRIGORIFICO TRES IRMAOS"},
        {4, "ID=5|SITUACAO=OK|FORNECEDOR=FRIGORIFICO TRES IRMAOS|", "00000003905", "18/12/2026",
         "409/GPS/FRIGORIFICO TRES IRMAOS"},
        {5, "ID=6|SITUACAO=OK|FORNECEDOR=ACOUGUE SAO JORGE|", "0000003906", "18/12/2026",
         "409/0123/456789-0/ACOUGUE SAO JORGE"},
        {6, "ID=7|SITUACAO=REJEITADO|FORNECEDOR=AcOUGUE SaO JORGE|", "000000000003907", "null", "409/0123-4/0-"},
    };
    ASSERT_EQ(r.Linhas.size(), qsizetype(std::size(esperados))) << r.Linhas.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < r.Linhas.size(); ++i) {
        const Esperado &e = esperados[i];
        const QString &linha = r.Linhas.at(i);
        const QString numero = QLatin1String(e.numero);
        const std::int64_t chave = numero.toLongLong();
        const TItemRemessa &item = respostas[e.resposta].Item;
        // The amount paid is the face value the file asked for, to the cent.
        const Currency face = ValoresItemUnibanco(remessa, item).ValorFace;
        SCOPED_TRACE(linha.toStdString());
        EXPECT_TRUE(linha.startsWith(QLatin1String(e.inicio)));
        EXPECT_TRUE(linha.contains(QStringLiteral("|CAMPO_TOTAL=%1|NUMERO_PAGAMENTO=%2|").arg(QLatin1String(e.campoTotal), numero)));
        // The bank's own bill is the one record that brings back the document's value separately,
        // so there 1500.00 is expected beside the amount paid. For the others a single arg call
        // fills both places marked %1 with the same amount.
        if (item.MODALIDADE_PAGAMENTO != QLatin1String("30"))
            EXPECT_TRUE(linha.contains(QStringLiteral("|VALOR_DOCUMENTO=%1|VALOR_PAGAMENTO=%1|").arg(face.ToString())));
        else
            EXPECT_TRUE(linha.contains(QStringLiteral("|VALOR_DOCUMENTO=1500.0000|VALOR_PAGAMENTO=%1|").arg(face.ToString())));
        EXPECT_TRUE(linha.contains(QStringLiteral("|DATA_PAGAMENTO=%1|").arg(QLatin1String(e.pagamento))));
        // The keys of the others follow from the fake lookup: 3904 must give title 39040 and
        // modality 390400.
        if (item.TIPO == QLatin1String("T"))   // a transfer: no title, no modality
            EXPECT_TRUE(linha.contains(QStringLiteral("|NUMERO_TITULO=|TIPO=T|CODIGO_BANCO=409|ID_TITULO_PAGAR_MODALIDADE=null|")));
        else
            EXPECT_TRUE(linha.contains(QStringLiteral("|NUMERO_TITULO=%1|TIPO=D|CODIGO_BANCO=409|ID_TITULO_PAGAR_MODALIDADE=%2|")
                                           .arg(chave * 10)
                                           .arg(chave * 100)));
    }
    EXPECT_EQ(r.Processar, (std::vector<std::optional<int>>{1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(r.Estado.Processa, true);
}

// ---------------------------------------------------------------- Safra

QString HeaderSafra(const char *remessa = "2") { return Linha({{1, QStringLiteral("0")}, {2, QLatin1String(remessa)}}, 400); }


// One detail of the given kind. The item letter is at 38 and its number, 24 digits, from 39;
// amounts are in cents over thirteen positions and dates are day, month, year. The bank code at
// 127 lies inside the fifteen characters that begin at 121, since the same stretch serves as the
// transfer's own number and as the bank of kind "C".
QString DetalheSafra(const char *tipo, const char *ocorrencia, const QString &numero = QStringLiteral("000000000000000000012345"),
                     const char *item = "D", const char *rejeicoes = "")
{
    QString l = Linha({{1, QStringLiteral("1")}, {38, QLatin1String(item)}, {39, numero},
                  {63, QStringLiteral("12345678000199")}, {80, QStringLiteral("NF 998")}, {108, QLatin1String(tipo)},
                  {109, QLatin1String(ocorrencia)}, {121, QStringLiteral("000000000000088")},
                  {127, QStringLiteral("341")}, {147, QStringLiteral("311224")}, {153, QStringLiteral("0000000150025")},
                  {169, QLatin1String(rejeicoes)}, {296, QStringLiteral("FRIGORIFICO BOM CORTE")}, {385, QStringLiteral("030125")}},
                 400);
    // Kind "C" keeps its agency and account where kind "K" keeps its amount and date.
    // Kind "L" keeps its account inside the further rejection codes' text.
    const QLatin1String t(tipo);
    // The further fields are overwritten afterwards because the kinds use the same stretch
    // differently: the account at 353-362 of kind "C" would run into the amount at 358 of kind
    // "K". Any kind other than "K" and "L", such as the unknown "A", gets the fields of "C".
    for (const Campo &c : t == QLatin1String("K")
                              ? std::vector<Campo>{{358, QStringLiteral("0000000001000")}, {371, QStringLiteral("020125")}}
                          : t == QLatin1String("L")
                              ? std::vector<Campo>{{218, QStringLiteral("0000000149975")}, {247, QStringLiteral("237")},
                                                   {250, QStringLiteral("0001234")}, {260, QStringLiteral("0000098765")}}
                              : std::vector<Campo>{{346, QStringLiteral("0004321")}, {353, QStringLiteral("0000056789")}})
        l.replace(c.Posicao - 1, c.Texto.size(), c.Texto);
    return l;
}

// Kind "C" has neither verdict nor payment date and repeats the document's value as the payment.
// Kind "L" has its own amount paid (1499.75), its own account and the date at 385. Kind "K" takes
// both amounts and the date from its own fields, 10.00 and 02/01/2025, and has no account.
TEST(RetornoSafra, WholeRowsOfEachRecordKind)
{
    const Resultado r = Le<TLeituraRetornoSafra>(
        ComTotaisSafra({HeaderSafra(), DetalheSafra("C", "00"), DetalheSafra("L", "00"), DetalheSafra("K", "00"),
         DetalheSafra("L", "00", QStringLiteral("000000000000000000000000"), "T"), TrailerSafra()}),
        0);
    ASSERT_EQ(r.Linhas.size(), 4);
    const QString fim = QStringLiteral("TIPO_DOCUMENTO=0|FORMA_PAGAMENTO=0|DATA_VENCIMENTO=31/12/2024|");
    EsperaLinha(QStringLiteral("ID=1|SITUACAO=-|FORNECEDOR=FRIGORIFICO BOM CORTE|BANCO=341|AGENCIA=0004321|"
                               "DIGITO_AGENCIA=|CONTA_CORRENTE=56789|DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=341/0004321/56789|"
                               "NUMERO_PAGAMENTO=12345|VALOR_DOCUMENTO=1500.2500|VALOR_PAGAMENTO=1500.2500|") +
                    fim +
                    QStringLiteral("DATA_PAGAMENTO=-|IR=00,00,00,00,00|NUMERO_TITULO=NF 998|TIPO=D|CODIGO_BANCO=null|"
                                   "ID_TITULO_PAGAR_MODALIDADE=1234500|AGENDAMENTO=-"),
                r.Linhas[0]);
    EsperaLinha(QStringLiteral("ID=2|SITUACAO=OK|FORNECEDOR=FRIGORIFICO BOM CORTE|BANCO=237|AGENCIA=0001234|"
                               "DIGITO_AGENCIA=|CONTA_CORRENTE=98765|DIGITO_CONTA_CORRENTE=|CAMPO_TOTAL=237/0001234/98765|"
                               "NUMERO_PAGAMENTO=12345|VALOR_DOCUMENTO=1500.2500|VALOR_PAGAMENTO=1499.7500|") +
                    fim +
                    QStringLiteral("DATA_PAGAMENTO=03/01/2025|IR=00,00,00,00,00|NUMERO_TITULO=NF 998|TIPO=D|"
                                   "CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=1234500|AGENDAMENTO=-"),
                r.Linhas[1]);
    EsperaLinha(QStringLiteral("ID=3|SITUACAO=OK|FORNECEDOR=FRIGORIFICO BOM CORTE|BANCO=null|AGENCIA=|"
                               "DIGITO_AGENCIA=|CONTA_CORRENTE=null|DIGITO_CONTA_CORRENTE=|"
                               "CAMPO_TOTAL=/FRIGORIFICO BOM CORTE|NUMERO_PAGAMENTO=12345|VALOR_DOCUMENTO=10.0000|"
                               "VALOR_PAGAMENTO=10.0000|") +
                    fim +
                    QStringLiteral("DATA_PAGAMENTO=02/01/2025|IR=00,00,00,00,00|NUMERO_TITULO=NF 998|TIPO=D|"
                                   "CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=1234500|AGENDAMENTO=-"),
                r.Linhas[2]);
    // A transfer: TIPO "X", modality 0, its own number at 121-135.
    EXPECT_TRUE(r.Linhas[3].contains(QStringLiteral("|TIPO=X|CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=0|")))
        << r.Linhas[3].toStdString();
    // The row's number comes from the 24 zeros at 39, although a transfer is looked up by the
    // number at 121. The same zeros with the letter D would lead to no lookup at all.
    EXPECT_TRUE(r.Linhas[3].contains(QStringLiteral("NUMERO_PAGAMENTO=0|")));
    EXPECT_EQ(r.Estado.Processa, true);
}

// IR has five slots: the occurrence, the code at 166-168 and three groups of three from 169. In
// these cases a row is rejected when none of the five is "00", so one missing group makes it OK.
// An occurrence the reader doesn't accept ("1,", ",1" or "17") sets all five to 00, and the row is
// OK as well.
TEST(RetornoSafra, RejectionCodesAreComparedExactly)
{
    struct Caso {
        const char *ocorrencia;
        const char *segundo;      // 166-168
        // The text is trimmed before it is cut: "  ABCCD  " gives ABC and then CD, which is too
        // short and becomes 00. The comparison is with exactly "00": the group "00 " counts as it,
        // while "00D" is a code of its own and lets the row be rejected.
        const char *rejeicoes;    // 169-273
        const char *situacao;
        const char *ir;
    } casos[] = {
        {"12", "XYZ", "ABCCDDEEF", "REJEITADO", "IR=12,XYZ,ABC,CDD,EEF|"},
        {"12", "XYZ", "ABCCDDEE", "OK", "IR=12,XYZ,ABC,CDD,00|"},
        {"12", "XYZ", "  ABCCD  ", "OK", "IR=12,XYZ,ABC,00,00|"},
        {"12", "XYZ", "ABC00 EEF", "OK", "IR=12,XYZ,ABC,00,EEF|"},
        {"12", "XYZ", "ABC00DEEF", "REJEITADO", "IR=12,XYZ,ABC,00D,EEF|"},
        {"21", "", "", "OK", "IR=21,,00,00,00|"},
        {"1,", "XYZ", "ABCCDDEEF", "OK", "IR=00,00,00,00,00|"},
        {",1", "XYZ", "ABCCDDEEF", "OK", "IR=00,00,00,00,00|"},
        {"17", "XYZ", "ABCCDDEEF", "OK", "IR=00,00,00,00,00|"},
    };
    for (const Caso &k : casos) {
        QString linha = DetalheSafra("K", k.ocorrencia, QStringLiteral("000000000000000000012345"), "D", k.rejeicoes);
        // Index 165 is position 166. An empty code is padded to three blanks; without that the
        // replacement would shorten the record and shift what follows.
        linha.replace(165, 3, QString::fromLatin1(k.segundo).leftJustified(3));
        const Resultado r = Le<TLeituraRetornoSafra>(ComTotaisSafra({HeaderSafra(), linha, TrailerSafra()}), 0);
        ASSERT_EQ(r.Linhas.size(), 1) << k.ocorrencia;
        EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("SITUACAO=%1|").arg(QLatin1String(k.situacao))))
            << k.ocorrencia << k.rejeicoes << " " << r.Linhas[0].toStdString();
        EXPECT_TRUE(r.Linhas[0].contains(QLatin1String(k.ir))) << r.Linhas[0].toStdString();
    }
}

// Four records give no lookup: an unknown kind, occurrence 11, a number of zeros and a number that
// isn't one. Each still uses up an ID, so the one row that comes out is number 5.
TEST(RetornoSafra, RecordsWithoutALookupAreSkipped)
{
    Consulta c;
    const Resultado r = Le<TLeituraRetornoSafra>(
        ComTotaisSafra({HeaderSafra(), DetalheSafra("A", "00"), DetalheSafra("K", "11"),
         DetalheSafra("L", "00", QStringLiteral("000000000000000000000000")),
         DetalheSafra("L", "00", QStringLiteral("ABC")), DetalheSafra("K", "12"), TrailerSafra()}),
        c, 1);
    EXPECT_EQ(c.Itens.Procurados, (std::vector<std::pair<std::int64_t, bool>>{{12345, false}}));
    ASSERT_EQ(r.Linhas.size(), 1);
    EXPECT_TRUE(r.Linhas[0].startsWith(QStringLiteral("ID=5|")));
    // Unlike PAG-FOR, where the header decides, the button here follows the value handed to the
    // constructor: 1 leaves it off, 0 in the other tests turns it on.
    EXPECT_EQ(r.Estado.Processa, false);   // the form's Tipo_Retorno 1
}

TEST(RetornoSafra, RemittanceFilesAndBadInput)
{
    const Resultado remessa = Le<TLeituraRetornoSafra>(ComTotaisSafra({HeaderSafra("1"), DetalheSafra("L", "00"), TrailerSafra()}), 0);
    EXPECT_TRUE(remessa.Estado.RemessaRecusada);
    EXPECT_TRUE(remessa.Linhas.isEmpty());

    // Amounts that do not convert are 0; a due date that does not, none; a
    // payment date that does not, the conversion error.
    QString linha = DetalheSafra("L", "00");
    // Index 152 is position 153, the amount, and 146 is position 147, the due date, which gets a
    // month 13. Both are damaged at once, and the row must still arrive.
    linha.replace(152, 13, QStringLiteral("00000X0150025"));
    linha.replace(146, 6, QStringLiteral("311324"));
    const Resultado r = Le<TLeituraRetornoSafra>(ComTotaisSafra({HeaderSafra(), linha, TrailerSafra()}), 0);
    ASSERT_EQ(r.Linhas.size(), 1);
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("VALOR_DOCUMENTO=0.0000|")));
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("DATA_VENCIMENTO=null|")));
    // Index 384 is position 385, the payment date, now with a day 32. The two earlier faults are
    // still in the line, but they have just been shown not to throw, so the error comes from this
    // field.
    linha.replace(384, 6, QStringLiteral("320125"));
    EXPECT_THROW(Le<TLeituraRetornoSafra>(ComTotaisSafra({HeaderSafra(), linha, TrailerSafra()}), 0), EConvertError);
}

// The generator's file, answered by the bank: the header says "return",
// each detail becomes a paid record of kind "L" (its due and payment dates,
// value, account, and the transfer's own number at 121-135).
TEST(RetornoSafra, RoundTripWithTheSafraGenerator)
{
    QStringList retorno = ArquivoDoGerador("422", "CNAB 400", [](const TRemessa &r, const TRejeicaoRemessa &rejeita) {
        return GeraArquivoSafra(LeiauteSafra400(), r, rejeita);
    });
    ASSERT_EQ(retorno.size(), 4);
    retorno[0].replace(1, 1, QStringLiteral("2"));
    for (int i = 1; i <= 2; ++i) {
        QString &l = retorno[i];
        // Index 37 is position 38, the item letter the generator wrote. It decides whether the
        // answer carries a number of its own at 121 or fifteen blanks.
        const bool transferencia = l.at(37) == QLatin1Char('T');
        // Some texts fill several fields at once: "L00" is the kind at 108 with the occurrence at
        // 109-110, and the string at 247 is bank 237, agency 0001234, three blanks and the account
        // from 260. Zeros(13, 25050) stands for 250.50 in cents.
        for (const Campo &c : {Campo{108, QStringLiteral("L00")},
                               Campo{121, transferencia ? QStringLiteral("000000000000502") : QString(15, QLatin1Char(' '))},
                               Campo{147, QStringLiteral("181226")}, Campo{218, Zeros(13, 25050)},
                               Campo{247, QStringLiteral("2370001234   0000098765")}, Campo{385, QStringLiteral("181226")}})
            l.replace(c.Posicao - 1, c.Texto.size(), c.Texto);
    }
    Consulta c;
    const Resultado r = Le<TLeituraRetornoSafra>(retorno, c, 0);
    // The title is found by its number at 39, the transfer by the one the answer put at 121.
    EXPECT_EQ(c.Itens.Procurados, (std::vector<std::pair<std::int64_t, bool>>{{501, false}, {502, true}}));
    ASSERT_EQ(r.Linhas.size(), 2);
    EXPECT_TRUE(r.Linhas[0].startsWith(QStringLiteral("ID=1|SITUACAO=OK|"))) << r.Linhas[0].toStdString();
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("NUMERO_PAGAMENTO=501|")));
    EXPECT_TRUE(r.Linhas[0].contains(QStringLiteral("|TIPO=D|CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=50100|")));
    EXPECT_TRUE(r.Linhas[1].startsWith(QStringLiteral("ID=2|SITUACAO=OK|"))) << r.Linhas[1].toStdString();
    EXPECT_TRUE(r.Linhas[1].contains(QStringLiteral("NUMERO_PAGAMENTO=502|")));
    EXPECT_TRUE(r.Linhas[1].contains(QStringLiteral("|TIPO=X|CODIGO_BANCO=null|ID_TITULO_PAGAR_MODALIDADE=0|")));
    for (const QString &linha : r.Linhas) {
        EXPECT_TRUE(linha.contains(QStringLiteral("VALOR_PAGAMENTO=250.5000|"))) << linha.toStdString();
        EXPECT_TRUE(linha.contains(QStringLiteral("DATA_VENCIMENTO=18/12/2026|DATA_PAGAMENTO=18/12/2026|")))
            << linha.toStdString();
    }
}

// ---------------------------------------------------------------- all three

// Each reader with a whole file of its layout: two details that are found.
struct LeitorBanco {
    // Also the name the reader uses for its layout in its messages, so the expected texts are
    // built from it.
    const char *Nome;
    int Largura;
    // A valid file of header, two details and trailer. The tests damage copies of it by index: 0
    // is the header, 1 and 2 the details, 3 the trailer.
    QStringList Inteiro;
    // Runs the reader and reports its state through the last parameter, even when the run ends in
    // an exception. The three constructors take different arguments; this common signature lets
    // one loop serve them all.
    std::function<void(Consulta &, const TGravaLinhaRetorno &, const QStringList &, TEstadoRetorno &)> Le;
};

std::vector<LeitorBanco> OsTresLeitores()
{
    // Wraps a function that builds a reader. The builder is captured by copy because the wrapper
    // is stored and called long after this function has returned.
    auto le = [](auto cria) {
        return [cria](Consulta &c, const TGravaLinhaRetorno &grava, const QStringList &linhas, TEstadoRetorno &estado) {
            auto leitura = cria(c, grava);
            try {
                leitura.Processa(linhas);
            } catch (...) {
                // The reader is destroyed as the exception leaves, so its state is copied out
                // first. Without this the refusal test would check the caller's untouched default
                // instead of what the reader did.
                estado = leitura.Estado();
                throw;
            }
            estado = leitura.Estado();
        };
    };
    return {
        {"PAG-FOR", 500,
         ComTotaisPagFor({HeaderPagFor(), DetalhePagFor(QStringLiteral("D000000000000501"), "BW"),
                          DetalhePagFor(QStringLiteral("D000000000000502"), "BW"), TrailerPagFor()}),
         le([](Consulta &c, const TGravaLinhaRetorno &g) { return TLeituraRetornoPagFor(c.Dados(), g); })},
        {"Unibanco", 500, ArquivoUnibanco({DetalheUnibanco("2", "3"), DetalheUnibanco("2", "9")}),
         le([](Consulta &c, const TGravaLinhaRetorno &g) { return TLeituraRetornoUnibanco(c.Dados(), g, AnoAtual); })},
        {"Safra", 400, ComTotaisSafra({HeaderSafra(), DetalheSafra("L", "00"), DetalheSafra("K", "00"), TrailerSafra()}),
         le([](Consulta &c, const TGravaLinhaRetorno &g) { return TLeituraRetornoSafra(c.Dados(), g, 0); })},
    };
}

TEST(RetornoBancos, EachReaderReadsAWholeFileWithCrLfOrLfLineEnds)
{
    for (const LeitorBanco &leitor : OsTresLeitores()) {
        for (const char *fim : {"\r\n", "\n"}) {
            SCOPED_TRACE(std::string(leitor.Nome) + (fim[0] == '\r' ? " CR LF" : " LF"));
            Consulta c;
            QStringList linhas;
            TEstadoRetorno estado;
            // The lines are joined into bytes with the given ending and split again, so the
            // readers get what a file read from disk would give. A CR left at the end of a line
            // would make the record one position too long and be refused.
            leitor.Le(c, [&](const TLinhaRetorno &l) { linhas << Descreve(l); }, SplitBankLines(BytesDoArquivo(leitor.Inteiro, fim)),
                      estado);
            EXPECT_EQ(linhas.size(), 2);
            EXPECT_EQ(estado.Processa, true);
        }
    }
}

// A file that does not hold together is refused whole, naming its line,
// before any record is looked up: nothing listed, the form left as it was.
TEST(RetornoBancos, EachReaderRefusesAFileThatDoesNotHoldTogetherAndKeepsNothing)
{
    const QString prefixo = QStringLiteral("Arquivo de retorno recusado, linha ");
    struct Caso {
        std::string Nome;
        QStringList Linhas;
        QString Erro;
    };
    for (const LeitorBanco &leitor : OsTresLeitores()) {
        const QStringList &inteiro = leitor.Inteiro;
        const QString nome = QLatin1String(leitor.Nome);
        const int w = leitor.Largura;
        auto com = [&](qsizetype indice, const QString &linha) { return ComLinha(inteiro, indice, linha); };
        auto trocado = [&](qsizetype indice, int posicao, const QString &texto) {
            return ComTrecho(inteiro, indice, posicao, texto);
        };
        const QString header =
            QStringLiteral(": não é o header de arquivo %1 (registro de %2 posições com o tipo de registro 0 na posição 1).")
                .arg(nome)
                .arg(w);
        // Each case breaks one rule and leaves the others intact as far as possible, so the
        // message shows which check spoke. Lines are added, dropped or resized without correcting
        // the trailer: the expected messages concern the structure, which is therefore reported
        // ahead of the trailer's count.
        std::vector<Caso> casos = {
            {"empty file", {}, prefixo + QStringLiteral("1: o arquivo está vazio; falta o header de arquivo %1.").arg(nome)},
            {"no file header", inteiro.mid(1), prefixo + QStringLiteral("1") + header},
            {"a header of another width", com(0, inteiro.at(0) + QLatin1Char(' ')), prefixo + QStringLiteral("1") + header},
            {"a record one position short", com(1, inteiro.at(1).left(w - 1)),
             prefixo + QStringLiteral("2: o registro tem %1 posições; o leiaute %2 tem %3.").arg(w - 1).arg(nome).arg(w)},
            {"a record one position long", com(2, inteiro.at(2) + QLatin1Char(' ')),
             prefixo + QStringLiteral("3: o registro tem %1 posições; o leiaute %2 tem %3.").arg(w + 1).arg(nome).arg(w)},
            {"a NUL in a record", trocado(1, 50, QString(QChar(0))),
             prefixo + QStringLiteral("2: caractere de controle (código 0) na posição 50 do registro.")},
            {"a tab in a record", trocado(2, 100, QStringLiteral("\t")),
             prefixo + QStringLiteral("3: caractere de controle (código 9) na posição 100 do registro.")},
            {"a lone CR closing a record", trocado(1, w, QStringLiteral("\r")),
             prefixo + QStringLiteral("2: caractere de controle (código 13) na posição %1 do registro.").arg(w)},
            {"a second file header", inteiro.mid(0, 1) + inteiro,
             prefixo + QStringLiteral("2: um segundo header de arquivo.")},
            {"no file trailer", inteiro.mid(0, 3),
             prefixo + QStringLiteral("3: falta o trailer de arquivo: o arquivo termina neste registro.")},
            {"a record after the file trailer", inteiro + inteiro.mid(1, 1),
             prefixo + QStringLiteral("4: trailer de arquivo antes do fim do arquivo, que segue até a linha 5.")},
        };
        const QString trailer = prefixo + QStringLiteral("4: o trailer de arquivo indica ");
        // PAG-FOR repeats its count of records at 2-7 and 495-500, and both must be 4, header and
        // trailer included. Its total is in cents: two payments of 1499.75 make 299950, so 299951
        // must be refused. For Safra the count at 395-400 is tried, for Unibanco no total.
        if (nome == QLatin1String("PAG-FOR")) {
            casos.push_back({"records counted one more at 2-7", trocado(3, 2, QStringLiteral("000005")),
                             trailer + QStringLiteral("'000005' registros (posições 2-7), mas foram lidos 4.")});
            casos.push_back({"no record count", trocado(3, 2, QStringLiteral("      ")),
                             trailer + QStringLiteral("'      ' registros (posições 2-7), mas foram lidos 4.")});
            casos.push_back({"records counted one less at 495-500", trocado(3, 495, QStringLiteral("000003")),
                             trailer + QStringLiteral("'000003' registros (posições 495-500), mas foram lidos 4.")});
            // Each detail pays 1,499.75.
            casos.push_back({"a total one cent over", trocado(3, 8, QStringLiteral("00000000000299951")),
                             trailer + QStringLiteral("'00000000000299951' centavos de valor total (posições 8-24), mas "
                                                      "foram lidos 299950.")});
        } else if (nome == QLatin1String("Safra")) {
            casos.push_back({"records counted one more at 395-400", trocado(3, 395, QStringLiteral("000005")),
                             trailer + QStringLiteral("'000005' registros (posições 395-400), mas foram lidos 4.")});
        }
        for (const Caso &k : casos) {
            SCOPED_TRACE(std::string(leitor.Nome) + ": " + k.Nome);
            Consulta c;
            QStringList linhas;
            TEstadoRetorno estado;
            // The exact message is compared, so a change of wording or of the line named in it is
            // noticed here for all three readers.
            EXPECT_EQ(MensagemDe([&] { leitor.Le(c, [&](const TLinhaRetorno &l) { linhas << Descreve(l); }, k.Linhas, estado); }),
                      k.Erro);
            EXPECT_TRUE(linhas.isEmpty());
            EXPECT_TRUE(c.Itens.Procurados.empty());
            // The three optional values must still be empty and the remittance flag false: a
            // refused file must not even leave behind what its header said.
            EXPECT_FALSE(estado.Processa.has_value());
            EXPECT_FALSE(estado.TipoRetorno.has_value());
            EXPECT_FALSE(estado.Legenda.has_value());
            EXPECT_FALSE(estado.RemessaRecusada);
        }
    }
}

TEST(RetornoBancos, MalformedInputNeverCrashes)
{
    QByteArray aleatorio(10 * 1024 * 1024, '\0');
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator gerador(39);
    for (char &b : aleatorio) b = char(gerador.bounded(256));
    // Latin-1 turns each byte into one character, so no byte is lost or merged in decoding.
    // Splitting at the line feed gives many lines of very different lengths, empty ones among
    // them.
    const QStringList ruido = QString::fromLatin1(aleatorio).split(QLatin1Char('\n'));
    // Lines that begin like real records but end long before their fields: reading a position
    // beyond the end is what these provoke.
    const QStringList curtas = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 D"),
                                QStringLiteral("")};
    for (const QStringList &linhas : {ruido, curtas, QStringList{}, QStringList{QString()}}) {
        for (int leitor = 0; leitor < 3; ++leitor) {
            Consulta c;
            auto grava = [](const TLinhaRetorno &) {};
            // Either outcome will do: the input is read to the end or refused with a message. An
            // exception of another type isn't caught and fails the test.
            try {
                if (leitor == 0) TLeituraRetornoPagFor(c.Dados(), grava).Processa(linhas);
                if (leitor == 1) TLeituraRetornoUnibanco(c.Dados(), grava, AnoAtual).Processa(linhas);
                if (leitor == 2) TLeituraRetornoSafra(c.Dados(), grava, 0).Processa(linhas);
            } catch (const EConvertError &e) {
                EXPECT_FALSE(e.Message().isEmpty());
            }
        }
    }
}

} // namespace
