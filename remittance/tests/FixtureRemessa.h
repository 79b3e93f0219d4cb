/*
 * Builds the remittance data that the layout tests start from and checks what comes back. A test
 * takes the batch from RemessaBase, fills it with items from the builders, alters fields as
 * needed, and then calls FechaTotal so that the items agree on the total. Log collects the
 * rejections a generator reports, while ConfereRegistro compares one written line with a table of
 * expected fields. Dates and amounts are fixed, so the same call gives the same data on any day.
 */
#pragma once
// Shared test data of the remittance layouts: a paying account, a batch and
// items a test changes where its story needs.

#include "remittance/ModeloRemessa.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace remessatest {

// Amounts are given as text with a decimal point, such as "250.50", so no binary floating-point
// literal enters the expected values.
inline Currency Valor(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }
inline QString Br(int n) { return QString(n, QLatin1Char(' ')); }
inline QString Zs(int n) { return QString(n, QLatin1Char('0')); }
// Pads on the right with blanks. Text already longer than largura comes back uncut, because a
// negative count gives Br an empty string; the width check in ConfereRegistro then reports it.
inline QString Com(const QString &texto, int largura) { return texto + Br(largura - int(texto.size())); }

// A batch with its header data only: Itens and Lotes stay empty for the caller to fill. The bank
// code goes to both the payment and its parameters, which a test changing one must keep in step.
inline TRemessa RemessaBase(const char *banco, const char *leiaute)
{
    TRemessa r;
    // A date counts whole days and a time is a fraction of a day, so their sum is 17 December 2026
    // at 10:30:15. Fixed rather than read from the clock, as golden files are compared byte for
    // byte.
    r.Agora = TDateTime(EncodeDate(2026, 12, 17).Value() + EncodeTime(10, 30, 15).Value());
    r.Pagamento.SEQUENCIAL_PAGAMENTO = 314;
    r.Pagamento.DATA_PAGAMENTO = EncodeDate(2026, 12, 18);
    // The same day as DATA_PAGAMENTO in text form; change both together.
    r.Pagamento.DATA_PAGAMENTO_ARQUIVO = QStringLiteral("20261218");
    r.Pagamento.CODIGO_BANCO = QString::fromLatin1(banco);
    r.Pagamento.LEIAUTE_PAGFOR = QString::fromLatin1(leiaute);
    r.Pagamento.NUMERO_PAGAMENTO = QStringLiteral("42");
    r.Pagamento.RAZAO_SOCIAL_EMPRESA = QStringLiteral("Frigorífico Três Irmãos Ltda");
    r.Pagamento.SEQUENCIAL_CONTA_CORRENTE = 12;

    TParametroRemessa &p = r.Parametro;
    p.CODIGO_BANCO = QString::fromLatin1(banco);
    p.TIPO_INSCRICAO_EMPRESA = 2;
    p.CNPJ_EMPRESA = QStringLiteral("12.345.678/0001-95");
    p.CODIGO_CONVENIO_PAGAMENTO = QStringLiteral("CONV123");
    p.CODIGO_AGENCIA = QStringLiteral("1234");
    p.DIGITO_AGENCIA = QStringLiteral("5");
    p.NUMERO_CONTA = QStringLiteral("98765");
    p.DIGITO_CONTA = QStringLiteral("7");
    p.RAZAO_SOCIAL_EMPRESA = QStringLiteral("Frigorífico Três Irmãos Ltda");
    p.BANCO = QStringLiteral("Banco Bradesco S.A.");
    p.VERSAO_LEIAUTE_ARQUIVO_PAGFOR = QStringLiteral("089");
    p.DENSIDADE_GRAVACAO_PAGFOR = QStringLiteral("1600");
    p.ENDERECO = QStringLiteral("Rua das Flores, 100");
    p.CIDADE = QStringLiteral("Chapecó");
    p.CEP = QStringLiteral("89800");
    p.COMPLEMENTO_CEP = QStringLiteral("000");
    p.UF = QStringLiteral("SC");
    p.IDENTIFICACAO_EMPRESA = QStringLiteral("123456");
    p.CONTA_COMPLEMENTAR = QStringLiteral("4321");
    p.DIRETORIO_ARQUIVO_REMESSA = QStringLiteral("/tmp/");
    return r;
}

// A payable title paid by credit in account (modality 01).
inline TItemRemessa TituloCredito()
{
    // The other item builders start from this one, so a change here reaches them too, along with
    // the golden files made from them. VALOR_TOTAL is left for FechaTotal.
    TItemRemessa i;
    i.TIPO = QStringLiteral("D");
    i.SEQUENCIAL_ITEM_PAGAMENTO = 501;
    i.SEQUENCIAL_TITULO_PAGAR = 9001;
    i.CODIGO_FORNECEDOR = 77;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("01");
    i.TIPO_DOCUMENTO = QStringLiteral("01");
    i.NUMERO_TITULO = QStringLiteral("123-4/5");
    i.CODIGO_COMPENSACAO = QStringLiteral("018");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("341");
    i.CODIGO_AGENCIA_FORNECEDOR = QStringLiteral("0123");
    i.DIGITO_AGENCIA_FORNECEDOR = QStringLiteral("4");
    i.CONTA_CORRENTE = QStringLiteral("123456");
    i.DIGITO_CONTA_CORRENTE = QStringLiteral("7");
    i.TIPO_CONTA = QStringLiteral("1");
    i.TIPO_PESSOA = QStringLiteral("J");
    i.CGC_FORNECEDOR = QStringLiteral("11.222.333/0001-81");
    i.RAZAO_SOCIAL_FORNECEDOR = QStringLiteral("Açougue São Jorge");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Açougue São Jorge");
    i.TIPO_PESSOA_FAVORECIDO = QStringLiteral("J");
    i.CNPJ_FAVORECIDO = QStringLiteral("11.222.333/0001-81");
    i.ENDERECO_FORNECEDOR = QStringLiteral("Av. Brasil, 500");
    i.BAIRRO_FORNECEDOR = QStringLiteral("Centro");
    i.CIDADE_FORNECEDOR = QStringLiteral("São Paulo");
    i.CEP_FORNECEDOR = QStringLiteral("01310-100");
    i.UF_FORNECEDOR = QStringLiteral("sp");
    i.DATA_VENCIMENTO_SEM_FORMATO = EncodeDate(2026, 12, 20);
    i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(2026, 12, 20);
    i.DATA_VENCIMENTO = QStringLiteral("20261220");
    i.DATA_EMISSAO = QStringLiteral("20261101");
    i.VALOR_BRUTO = Valor("1500.00");
    i.ABATIMENTO = Valor("5.00");
    i.TIPO_DESCONTO = QStringLiteral("P");
    i.DESCONTO = Valor("10");
    // The discount date equals the batch's payment date in RemessaBase, two days before the due
    // date.
    i.DATA_DESCONTO1 = EncodeDate(2026, 12, 18);
    i.DESCONTO_DIARIO = Valor("1.50");
    return i;
}

// A transfer between the company's accounts (TIPO 'T').
inline TItemRemessa Transferencia()
{
    TItemRemessa i = TituloCredito();
    i.TIPO = QStringLiteral("T");
    i.SEQUENCIAL_ITEM_PAGAMENTO = 502;
    i.SEQUENCIAL_TITULO_PAGAR = 0;
    i.CODIGO_FORNECEDOR = 78;
    i.CONTA_CORRENTE = QStringLiteral("7788");
    // The blanks and the second character are deliberate input: the digit does not arrive as one
    // clean character.
    i.DIGITO_CONTA_CORRENTE = QStringLiteral(" X1 ");
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Filial Concórdia");
    i.VALOR_BRUTO = Valor("250.50");
    i.ABATIMENTO = Currency();
    // Only the rebate and the discount date are cleared; DESCONTO and DESCONTO_DIARIO keep the
    // title's values unless SemReducoes is applied.
    i.DATA_DESCONTO1.reset();
    return i;
}

// A bank slip read without its value (modality 31).
inline TItemRemessa Boleto()
{
    TItemRemessa i = TituloCredito();
    i.SEQUENCIAL_ITEM_PAGAMENTO = 503;
    i.SEQUENCIAL_TITULO_PAGAR = 9003;
    i.CODIGO_FORNECEDOR = 79;
    i.MODALIDADE_PAGAMENTO = QStringLiteral("31");
    i.CODIGO_BANCO_FORNECEDOR = QStringLiteral("001");
    // The free field of a bar code has 25 digits, so a replacement must keep that length.
    i.CAMPO_LIVRE = QStringLiteral("0000001234567890123456789");
    i.DIGITO_CODIGO_BARRA = QStringLiteral("3");
    i.FATOR_VENCIMENTO = QStringLiteral("0003");
    i.CODIGO_INDICE = QStringLiteral("1");
    i.VALOR_DOCUMENTO = Currency();
    i.VALOR_BRUTO = Valor("100.00");
    i.ABATIMENTO = Currency();
    i.DESCONTO = Currency();
    i.DESCONTO_DIARIO = Currency();
    i.DATA_DESCONTO1.reset();
    // Matches the due factor above: counted from 7 October 1997, factor 0003 gives 10 October
    // 1997. The other due date fields keep 20 December 2026 from TituloCredito.
    i.DATA_VENCIMENTO_ORIGINAL = EncodeDate(1997, 10, 10);
    i.RAZAO_SOCIAL_FAVORECIDO = QStringLiteral("Distribuidora Sul");
    i.TIPO_PESSOA_PAGADOR = QStringLiteral("J");
    i.CNPJ_CPF_PAGADOR = QStringLiteral("12.345.678/0001-95");
    i.RAZAO_SOCIAL_PAGADOR = QStringLiteral("Frigorífico Três Irmãos");
    i.TIPO_PESSOA_SACADOR = QStringLiteral("F");
    i.CNPJ_CPF_SACADOR = QStringLiteral("123.456.789-09");
    i.RAZAO_SOCIAL_SACADOR = QStringLiteral("José Müller");
    return i;
}

// The same item without rebate or discounts.
inline TItemRemessa SemReducoes(TItemRemessa i)
{
    // Works on a copy, so the caller's item keeps its reductions. TIPO_DESCONTO is left as it was.
    i.ABATIMENTO = Currency();
    i.DESCONTO = Currency();
    i.DESCONTO_DIARIO = Currency();
    i.DATA_DESCONTO1.reset();
    return i;
}

// Every item carries the batch's total.
inline void FechaTotal(TRemessa &r)
{
    // The sum must be complete before any item receives it, hence two passes. Gross values are
    // added without taking off reductions: 1500.00, 250.50 and 100.00 give 1850.50 in all three
    // items. Call it again after changing an item or its value.
    Currency total;
    for (const TItemRemessa &i : r.Itens) total += i.VALOR_BRUTO;
    for (TItemRemessa &i : r.Itens) i.VALOR_TOTAL = total;
}

// One reported rejection, with its members in the order of the callback's arguments. The defaulted
// comparison lets a test compare whole lists of rows.
struct Rejeicao {
    QString mensagem;
    double titulo = 0;
    double fornecedor = 0;
    bool operator==(const Rejeicao &) const = default;
};

struct Log {
    std::vector<Rejeicao> rows;
    TRejeicaoRemessa callback()
    {
        // The returned function holds a pointer to this Log, so the Log must outlive it and stay
        // at the same address.
        return [this](const QString &m, double t, double f) { rows.push_back({m, t, f}); };
    }
};

// One expected field: start, width, content.
struct Esperado {
    int inicio;
    int largura;
    QString conteudo;
};

// Asserts a record field by field; the table must cover the whole record.
inline void ConfereRegistro(const QString &linha, int largura, const std::vector<Esperado> &tabela, const char *nome)
{
    SCOPED_TRACE(nome);
    // A wrong length ends this check only; the calling test goes on. The checks below do not stop,
    // so one run shows all the differing fields.
    ASSERT_EQ(linha.size(), largura);
    int proximo = 1;
    for (const Esperado &e : tabela) {
        // Positions count from 1. Fields of widths 3 and 4 start at 1 and 4 and leave proximo at
        // 8, so the last check expects a record of 7.
        EXPECT_EQ(e.inicio, proximo) << "the table has a gap or overlap at " << e.inicio;
        EXPECT_EQ(e.conteudo.size(), e.largura) << "expected text of the field at " << e.inicio;
        EXPECT_EQ(linha.mid(e.inicio - 1, e.largura), e.conteudo)
            << "positions " << e.inicio << "-" << e.inicio + e.largura - 1;
        // Continues from the field's own start, so one gap is not reported again for each later
        // field.
        proximo = e.inicio + e.largura;
    }
    EXPECT_EQ(proximo - 1, largura);
}

// Reads raw bytes without text mode, which keeps line endings as written. A file that cannot be
// opened gives the same empty result as an empty file.
inline QByteArray LeArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Only builds the path; KORVA_SOURCE_DIR must be set to the source root for the file to be found.
inline QString Golden(const char *nome)
{
    return qEnvironmentVariable("KORVA_SOURCE_DIR") + QStringLiteral("/remittance/tests/golden/") + QString::fromLatin1(nome);
}

} // namespace remessatest
