// A CNAB 240 record is declared once: the writer makes a line from the
// table, and the same table reads every field of that line back, names the
// positions the return reader takes and the ones the file check reads.

#include "bank-return/RetornoCnab240.h"
#include "remittance/Cnab240.h"
#include "remittance/tests/FixtureRemessa.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace remessatest;

// Holds the generic CNAB 240 table for segment A to a round trip and compares the return reader's
// positions with the same tables. SegmentoAEscrito builds one line from a fixed remittance, batch
// and item, and the tests read that line back by field name. Contexto points at the struct's own
// members, so a copy would still refer to the original object. Because writer and reader share the
// tables, moving a field in one place moves it for both, and these tests show when a reader has
// drifted away.
struct SegmentoAEscrito {
    TRemessa Remessa = RemessaBase("237", "CNAB 240");
    TLoteRemessa Lote;
    TItemRemessa Item = TituloCredito();
    TContextoCnab240 Contexto;
    QString Linha;

    SegmentoAEscrito()
    {
        Lote.NUMERO_LOTE = 1;
        Lote.MODALIDADE_PAGAMENTO = QStringLiteral("01");
        Contexto.Remessa = &Remessa;
        Contexto.Lote = &Lote;
        Contexto.Item = &Item;
        // 1234.56 is written without a separator and padded to 15 digits: 000000000123456.
        Contexto.Valores.Valor = Valor("1234.56");
        Contexto.SequenciaLote = 7;
        QStringList erros;
        const std::optional<QString> linha = Segmento().Monta(Contexto, erros);
        // A fatal assertion cannot be used in a constructor, so a failed write is recorded here
        // and Linha stays empty; the size check in the round-trip test then stops it.
        EXPECT_TRUE(linha) << erros.join(QLatin1Char('\n')).toStdString();
        Linha = linha.value_or(QString());
    }
    static const TRegistroCnab240 &Segmento() { return LeiauteCnab240Generico().Segmentos.at(QStringLiteral("A")); }
};

TEST(LeiauteCnab240, SegmentoAIsWrittenAndReadBackThroughOneTable)
{
    const SegmentoAEscrito a;
    const TRegistroCnab240 &tabela = SegmentoAEscrito::Segmento();
    ASSERT_EQ(a.Linha.size(), 240);

    // Every field reads back exactly what the writer made of its source.
    for (const TCampoCnab240 &campo : tabela.Campos()) {
        // A name may cover several parts of the record, but a lookup by name gives one start.
        // Parts that begin elsewhere are passed over, or their text would be compared with that of
        // another part.
        if (tabela.Posicao(campo.Nome).Inicio != campo.Inicio) continue;   // a name's later parts
        QString texto;
        Currency valor;
        std::optional<TDateTime> data;
        // A field fills only the sources it has; the others keep their defaults and are still
        // handed to FormataCampo.
        if (campo.Texto) texto = campo.Texto(a.Contexto);
        if (campo.Valor) valor = campo.Valor(a.Contexto);
        if (campo.Data) data = campo.Data(a.Contexto);
        // The expected text is formatted again from the field's own source, width and form, apart
        // from the finished line. A field placed wrongly or overwritten by a neighbour therefore
        // shows up as a difference.
        const TTextoCampo escrito = FormataCampo(campo.Forma, campo.Largura, campo.Corte, campo.Nome, tabela.Nome(),
                                                 campo.Inicio, texto, valor, data);
        ASSERT_TRUE(escrito.Erro.isEmpty()) << escrito.Erro.toStdString();
        // The 3 is only the line number that an error message would name.
        EXPECT_EQ(tabela.Le(a.Linha, 3, campo.Nome), escrito.Texto) << campo.Nome.toStdString();
    }

    // The fields a return is matched and valued by, as the item gave them
    // (T(n) upper-cases ASCII letters before it drops accents).
    const struct { const char *campo; QString valor; } esperados[] = {
        {"CODIGO_BANCO_FORNECEDOR", QStringLiteral("341")},
        {"CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("00123")},
        {"DIGITO_AGENCIA_FORNECEDOR", QStringLiteral("4")},
        {"CONTA_CORRENTE", QStringLiteral("000000123456")},
        {"DIGITO_CONTA_CORRENTE", QStringLiteral("7")},
        {"RAZAO_SOCIAL_FAVORECIDO", Com(QStringLiteral("AcOUGUE SaO JORGE"), 30)},
        {"seu número", Com(QStringLiteral("D501"), 20)},
        {"DATA_PAGAMENTO", QStringLiteral("18122026")},
        {"VALOR_BRUTO", QStringLiteral("000000000123456")},
        {kDataRealPagamento, Zs(8)},
        {kValorRealPagamento, Zs(15)},
        {kTipoRegistro, QStringLiteral("3")},
    };
    // These values are written out by hand, so they also catch a formatting mistake that the loop
    // above would repeat on both sides.
    for (const auto &e : esperados)
        EXPECT_EQ(tabela.Le(a.Linha, 3, QString::fromUtf8(e.campo)), e.valor) << e.campo;
}

TEST(LeiauteCnab240, TheReturnReaderTakesSegmentAPositionsFromTheSameTable)
{
    const TRegistroCnab240 &tabela = SegmentoAEscrito::Segmento();
    // Start and width are both compared: a field that starts in the right place but is a digit
    // short would cut an amount or a key.
    const auto mesma = [&](TPosicao lida, const char *campo) {
        const TPosicaoRegistro p = tabela.Posicao(QString::fromUtf8(campo));
        EXPECT_EQ(lida.Inicio, p.Inicio) << campo;
        EXPECT_EQ(lida.Tamanho, p.Largura) << campo;
    };
    const TSegmentoRetorno &a = LeiauteRetornoCNAB240().Segmentos.at('A');
    mesma(a.Banco, "CODIGO_BANCO_FORNECEDOR");
    mesma(a.Agencia, "CODIGO_AGENCIA_FORNECEDOR");
    mesma(a.DigitoAgencia, "DIGITO_AGENCIA_FORNECEDOR");
    mesma(a.Conta, "CONTA_CORRENTE");
    mesma(a.DigitoConta, "DIGITO_CONTA_CORRENTE");
    mesma(a.Fornecedor, "RAZAO_SOCIAL_FAVORECIDO");
    mesma(a.Chave, "seu número");
    // In segment A the planned DATA_PAGAMENTO is read as the due date, while the payment date and
    // amount come from the fields for the actual payment.
    mesma(a.DataVencimento, "DATA_PAGAMENTO");
    mesma(a.DataPagamento, kDataRealPagamento);
    mesma(a.ValorPagamento, kValorRealPagamento);
    // A bank's reader keeps only its differences, also by name.
    mesma(LeiauteRetornoItau().Segmentos.at('A').ValorDocumento, "VALOR_BRUTO");

    // The other segments the reference reader examines, from their tables.
    const struct { char segmento; const char *tabela; const char *vencimento; const char *pagamento; const char *fornecedor; } outros[] = {
        {'J', "J", "DATA_VENCIMENTO_ORIGINAL", "DATA_PAGAMENTO", "RAZAO_SOCIAL_FAVORECIDO"},
        {'O', "O", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "RAZAO_SOCIAL_FAVORECIDO"},
        {'N', "N16", "DATA_PAGAMENTO", "DATA_PAGAMENTO", "NOME_CONTRIBUINTE"},
    };
    // The reader knows a segment by one letter, but the table name can be longer: 'N' is checked
    // against N16, where a single date serves as both due and payment date.
    for (const auto &o : outros) {
        const TRegistroCnab240 &t = LeiauteCnab240Generico().Segmentos.at(QString::fromLatin1(o.tabela));
        const TSegmentoRetorno &s = LeiauteRetornoCNAB240().Segmentos.at(o.segmento);
        const auto igual = [&](TPosicao lida, const char *campo) {
            const TPosicaoRegistro p = t.Posicao(QString::fromUtf8(campo));
            EXPECT_EQ(lida.Inicio, p.Inicio) << o.segmento << ' ' << campo;
            EXPECT_EQ(lida.Tamanho, p.Largura) << o.segmento << ' ' << campo;
        };
        igual(s.Chave, "seu número");
        igual(s.Fornecedor, o.fornecedor);
        igual(s.DataVencimento, o.vencimento);
        igual(s.DataPagamento, o.pagamento);
        // Unlike segment A, these segments take the paid amount from VALOR_BRUTO.
        igual(s.ValorPagamento, "VALOR_BRUTO");
    }
}

TEST(LeiauteCnab240, ReadingRefusesShortLinesAndLettersInNumbersNamingThePlace)
{
    const SegmentoAEscrito a;
    const TRegistroCnab240 &tabela = SegmentoAEscrito::Segmento();
    QString letra = a.Linha;
    // Index 125 counts from zero, so it is position 126, the seventh character of VALOR_BRUTO at
    // 120 to 134. That is why the message quotes 000000X00123456.
    letra[125] = QLatin1Char('X');
    const struct { QString linha; const char *campo; QString erro; } casos[] = {
        {a.Linha.left(200), "RAZAO_SOCIAL_FAVORECIDO",
         QStringLiteral("Linha 5 (Segmento A): campo RAZAO_SOCIAL_FAVORECIDO, posições 44 a 73: a linha tem 200 "
                        "posições, o registro tem 240.")},
        {a.Linha + QLatin1Char(' '), "VALOR_BRUTO",
         QStringLiteral("Linha 5 (Segmento A): campo VALOR_BRUTO, posições 120 a 134: a linha tem 241 posições, o "
                        "registro tem 240.")},
        {letra, "VALOR_BRUTO",
         QStringLiteral("Linha 5 (Segmento A): campo VALOR_BRUTO, posições 120 a 134: \"000000X00123456\" não é "
                        "numérico.")},
    };
    // The length of the whole line is checked, not just the reach of the field: positions 44 to 73
    // lie within 200 characters and are still refused, and so is a line one character too long.
    for (const auto &c : casos) {
        try {
            tabela.Le(c.linha, 5, QString::fromUtf8(c.campo));
            // Reached only when the read returns without an exception, which is itself the
            // failure.
            ADD_FAILURE() << "read " << c.campo;
        } catch (const EConvertError &e) {
            // The full message is compared, because line, segment, field and positions are what
            // lead a user to the bad spot in the file.
            EXPECT_EQ(e.Message(), c.erro);
        }
    }
    // Text fields take any character.
    EXPECT_EQ(tabela.Le(letra, 5, QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), Com(QStringLiteral("AcOUGUE SaO JORGE"), 30));
}

} // namespace
