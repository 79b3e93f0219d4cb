// The save rules of a payment-modality record: one case per rule, each a
// record and the title around it, and the writes or the one refusal.

#include "payables/core/MensagensPagar.h"
#include "payables/core/RegrasModalidade.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

Currency R(const char *valor) { return Currency::FromString(QString::fromLatin1(valor)); }

// The four title values are equal, so the limit is 1000 whichever of them a rule reads. Total is
// worked out here from the records given and does not follow later changes to a list.
TContextoModalidade Titulo1000(QList<TModalidadeGravada> gravadas = {})
{
    TContextoModalidade c;
    c.Titulo = {R("1000"), R("1000"), R("1000"), R("1000")};
    c.Total = TotalModalidade(gravadas);
    return c;
}

// Stands for a new record; a test of a change sets Novo to false and gives ValorAntigo. The
// default value of 100 fits in a title of 1000, so other rules can be tried on their own.
TModalidadePagamento Registro(const char *banco, const char *modalidade, const char *valor = "100")
{
    TModalidadePagamento m;
    m.CodigoBancoModalidade = QString::fromLatin1(banco);
    m.ModalidadePagamento = QString::fromLatin1(modalidade);
    m.Valor = R(valor);
    return m;
}

// An accepted record gets a text of its own, so tables can expect (aceito) and an empty refusal is
// not dereferenced.
QString Mensagem(const TGravacaoModalidade &g) { return g.Recusa ? g.Recusa->Mensagem : QStringLiteral("(aceito)"); }

} // namespace

// Entries are compared whole. A substring search would find 3 in 03, TE in TED, and even "1, 0"
// across the comma of "01, 03".
TEST(ListaDeCodigos, IsInMeansOneOfTheEntries)
{
    EXPECT_TRUE(CodigoNaLista("03", "01, 03, 05, 10, 41, 43, 45"));
    EXPECT_TRUE(CodigoNaLista("45", "01, 03, 05, 10, 41, 43, 45"));
    EXPECT_FALSE(CodigoNaLista("3", "01, 03, 05"));
    EXPECT_FALSE(CodigoNaLista("1, 0", "01, 03"));
    EXPECT_FALSE(CodigoNaLista("TE", "CC, DOC, TED, CHQ"));
    EXPECT_TRUE(CodigoNaLista("TED", "CC, DOC, TED, CHQ"));
    EXPECT_FALSE(CodigoNaLista("", "11"));
}

TEST(RegrasModalidade, TitleValueLimitsTheRecords)
{
    // 600.00 rejected by the bank does not count; 400.00 does.
    const TContextoModalidade c = Titulo1000({{R("600"), true, false}, {R("400"), false, false}});
    // 1000 - 400 leaves 600: exactly 600.00 is accepted and one cent more is refused.
    EXPECT_FALSE(RegrasGravacaoModalidade(Registro("1", "01", "600.00"), c).Recusa);
    const TGravacaoModalidade g = RegrasGravacaoModalidade(Registro("1", "01", "600.01"), c);
    ASSERT_TRUE(g.Recusa);
    EXPECT_EQ(*g.Recusa, (TRecusa{QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"),
                                  TCaixaMensagem::Advertencia, QString(), FocoValor}));

    // Changing the 400.00 record counts only the difference.
    TModalidadePagamento alterado = Registro("1", "01", "500.00");
    alterado.Novo = false;
    alterado.ValorAntigo = R("400");
    // The stored total of 900 still includes the old 400, so the check is 900 - 400 + 500 = 1000.
    // Without taking ValorAntigo off, the record would count twice.
    const TContextoModalidade c2 = Titulo1000({{R("500"), false, false}, {R("400"), false, false}});
    EXPECT_FALSE(RegrasGravacaoModalidade(alterado, c2).Recusa);
    alterado.Valor = R("500.01");
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(alterado, c2)), MensagensPagar::ValorMaiorQueTitulo);

    // Settled records leave room again.
    const TContextoModalidade c3 = Titulo1000({{R("1000"), false, true}});
    EXPECT_FALSE(RegrasGravacaoModalidade(Registro("1", "01", "1000"), c3).Recusa);
}

TEST(RegrasModalidade, TotalsRoundCentsHalfToEven)
{
    TContextoModalidade c = Titulo1000();
    // The total is rounded to cents before the comparison: 10.125 goes to the even 10.12 and fits,
    // while 10.1251 is past the half and becomes 10.13. Rounding halves up would refuse the first.
    c.Titulo.ValorLiquido = R("10.12");
    EXPECT_FALSE(RegrasGravacaoModalidade(Registro("1", "01", "10.125"), c).Recusa);   // 10.12
    EXPECT_TRUE(RegrasGravacaoModalidade(Registro("1", "01", "10.1251"), c).Recusa);   // 10.13
    // The limit is rounded in the same way, 10.375 to the even 10.38; left unrounded, it would
    // refuse a record of 10.38.
    c.Titulo.ValorLiquido = R("10.375");                                                // 10.38
    EXPECT_FALSE(RegrasGravacaoModalidade(Registro("1", "01", "10.38"), c).Recusa);
}

TEST(RegrasModalidade, BillValueAgainstTheTitle)
{
    TContextoModalidade c = Titulo1000();
    c.Titulo = {R("149.99"), R("150.00"), R("152.10"), R("1000")};
    // The bill may equal any one of the first three title values once rounded to cents: 149.994
    // becomes 149.99 and 152.095 becomes 152.10.
    for (const char *boleto : {"150.00", "149.99", "152.10", "149.994", "152.095"}) {
        TModalidadePagamento m = Registro("237", "31");
        m.CodigoBancoFornecedor = "341";
        m.ValorDocumento = R(boleto);
        EXPECT_FALSE(RegrasGravacaoModalidade(m, c).Recusa) << boleto;
    }
    TModalidadePagamento m = Registro("237", "31");
    m.CodigoBancoFornecedor = "341";
    m.ValorDocumento = R("150.01");
    const TGravacaoModalidade g = RegrasGravacaoModalidade(m, c);
    ASSERT_TRUE(g.Recusa);
    EXPECT_EQ(*g.Recusa, (TRecusa{MensagensPagar::ValorBoletoDiferente, TCaixaMensagem::Advertencia, QString(), FocoModalidade}));
    // Payee bank 33 is exempt from the comparison that refused 150.01, and so is a bill value of
    // zero.
    m.CodigoBancoFornecedor = "33";
    EXPECT_FALSE(RegrasGravacaoModalidade(m, c).Recusa);
    m.CodigoBancoFornecedor = "341";
    m.ValorDocumento = Currency();
    EXPECT_FALSE(RegrasGravacaoModalidade(m, c).Recusa);
}

// Each key type has its own check: 02 wants an e-mail and this text has no @, while 03 wants a CPF
// of 11 digits or a CNPJ of 14, and 12 fit neither.
TEST(RegrasModalidade, PixKeyAtBradesco)
{
    TModalidadePagamento m = Registro("237", "45");
    m.TipoChave = "02";
    m.ChavePix = "fulano.exemplo.com";
    m.TipoConta = "1";
    m.FinalidadeDoc = "01";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::EmailIncorreto);
    m.TipoChave = "03";
    m.ChavePix = "123456789012";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::CpfCnpjTamanho);

    // The key is stored in its directory form, TIPO_CONTA '1' as '01'.
    m.ChavePix = "987.654.321-00";
    // The punctuation is taken off before the digits are counted, so a formatted CPF passes and
    // the write carries the bare 11 digits.
    const TGravacaoModalidade g = RegrasGravacaoModalidade(m, Titulo1000());
    ASSERT_FALSE(g.Recusa) << Mensagem(g).toStdString();
    const QList<TEscritaCampo> esperado = {{"CHAVE_PIX", QStringLiteral("98765432100")}, {"TIPO_CONTA", QStringLiteral("01")}};
    EXPECT_EQ(g.Escritas, esperado);

    m.TipoChave = "01";
    m.ChavePix = " ";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::TipoChaveSemChave);
}

// TipoConta stays empty throughout: bank 341 does not ask for it, while bank 237 does, with a
// message of its own. FinalidadeDoc is mandatory at 341 as well.
TEST(RegrasModalidade, Modality45MandatoryColumnsPerBank)
{
    TModalidadePagamento m = Registro("341", "45");
    m.TipoChave = "04";
    m.ChavePix = "123e4567-e89b-12d3-a456-426614174000";
    m.FinalidadeDoc = "01";
    EXPECT_FALSE(RegrasGravacaoModalidade(m, Titulo1000()).Recusa);
    m.CodigoBancoModalidade = "237";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::Obrigatorios45ComConta);
    m.FinalidadeDoc.clear();
    m.CodigoBancoModalidade = "341";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::Obrigatorios45);
}

// The mandatory columns come first; the content of the QR code text is judged only once they are
// filled. Bank 237 has its own message for them, as in modality 45.
TEST(RegrasModalidade, Modality47QrCode)
{
    TModalidadePagamento m = Registro("341", "47");
    m.FinalidadeDoc = "01";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::Obrigatorios47);
    m.CodigoBancoModalidade = "237";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::Obrigatorios47ComConta);
    m.TipoConta = "2";
    m.PixQrcode = "00020101021226";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::PixQrCodeInvalido);
    m.PixQrcode = "0002010102126304" "ABCD";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), MensagensPagar::PixQrCodeInvalido);
}

TEST(RegrasModalidade, SameBankAndPayingBankRules)
{
    struct Caso { const char *banco; const char *modalidade; const char *fornecedor; QString mensagem; };
    // At bank 399, modalities 03 and 31 want another payee bank, while 01 and 30 want the same
    // one, and an empty payee bank does not count as the same. With no paying bank at all, its
    // absence is what gets reported.
    const Caso casos[] = {
        {"399", "03", "399", MensagensPagar::SoBancosDiferentes},
        {"399", "31", "399", MensagensPagar::SoBancosDiferentes},
        {"399", "01", "341", MensagensPagar::SoMesmoBanco},
        {"399", "30", "", MensagensPagar::SoMesmoBanco},
        {"399", "01", "399", "(aceito)"},
        {"399", "03", "341", "(aceito)"},
        {"409", "02", "341", MensagensPagar::SoUnibanco},
        {"409", "04", "409", "(aceito)"},
        {"", "01", "341", QStringLiteral("É necessário informar o Banco! ")},
    };
    for (const Caso &c : casos) {
        TModalidadePagamento m = Registro(c.banco, c.modalidade);
        m.CodigoBancoFornecedor = QString::fromLatin1(c.fornecedor);
        EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())), c.mensagem) << c.banco << " " << c.modalidade;
    }
    TModalidadePagamento semBanco = Registro("", "01");
    EXPECT_EQ(RegrasGravacaoModalidade(semBanco, Titulo1000()).Recusa->Caixa, TCaixaMensagem::Erro);
}

TEST(RegrasModalidade, BradescoBillsOfOtherIssuers)
{
    // Payee and paying bank are both 237, which brings in the agency and account rules. The hyphen
    // in the account is refused because a check digit is worked out from its digits.
    TModalidadePagamento m = Registro("237", "31");
    m.CodigoBancoFornecedor = "237";
    m.CodigoAgenciaFornecedor = "1234";
    m.ContaCorrenteFornecedor = "1234-5";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(m, Titulo1000())),
              QStringLiteral("Atenção! A Conta Corrente informada(1234-5) possui caracteres especiais. Verifique o cadastro de Entidades!"));
    m.ContaCorrenteFornecedor = "12345";
    const TGravacaoModalidade g = RegrasGravacaoModalidade(m, Titulo1000());
    ASSERT_FALSE(g.Recusa);
    // Weights 2, 7, 6, 5, 4, 3, 2 over 0001234 sum 30 (digit 3), over 0012345 sum 50 (digit 5).
    const QList<TEscritaCampo> esperado = {{"DIGITO_AGENCIA_FORNECEDOR", QStringLiteral("3")},
                                           {"DIGITO_CONTA_FORNECEDOR", QStringLiteral("5")}};
    // Each digit is 11 minus the remainder of its sum by 11: 30 leaves 8 and gives 3, 50 leaves 6
    // and gives 5.
    EXPECT_EQ(g.Escritas, esperado);
}

TEST(RegrasModalidade, PerBankCompletion)
{
    // Santander clears a bar code left from an earlier choice.
    TModalidadePagamento s = Registro("33", "01");
    s.CodigoBarraBoleto = "23791971200000150001234090000000012300123450";
    EXPECT_EQ(RegrasGravacaoModalidade(s, Titulo1000()).Escritas,
              (QList<TEscritaCampo>{{"CODIGO_BARRA_BOLETO", std::nullopt}}));
    // The bar code is still in the record, but modality 11 keeps it, so no write with
    // std::nullopt, which sets a column to null, is returned.
    s.ModalidadePagamento = "11";
    EXPECT_TRUE(RegrasGravacaoModalidade(s, Titulo1000()).Escritas.isEmpty());

    // Sicoob bills and taxes with bar code need the code and both dates.
    TModalidadePagamento b = Registro("756", "11");
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(b, Titulo1000())), MensagensPagar::CodigoBarrasObrigatorio);
    b.CodigoBarraBoleto = "83600000001234500010202601101234567890123456";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(b, Titulo1000())), MensagensPagar::VencimentoObrigatorio);
    b.DataVencimentoBoleto = EncodeDate(2026, 1, 10);
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(b, Titulo1000())),
              QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."));
    b.DataPagamentoBoleto = EncodeDate(2026, 1, 9);
    const TGravacaoModalidade g = RegrasGravacaoModalidade(b, Titulo1000());
    ASSERT_FALSE(g.Recusa);
    // The order of the writes is part of the comparison. CODIGO_BANCO takes the paying bank, and
    // the four tax columns are set to null.
    const QList<TEscritaCampo> esperado = {{"CODIGO_BANCO", QStringLiteral("756")},
                                           {"NUMERO_REFERENCIA_TRIBUTO", std::nullopt},
                                           {"ID_PARAMETRO_PAGAMENTO_INSS", std::nullopt},
                                           {"CODIGO_PARAMETRO_PAG_INSS", std::nullopt},
                                           {"DESCRICAO_PARAMETRO_PAG_INSS", std::nullopt}};
    EXPECT_EQ(g.Escritas, esperado);

    // Bradesco CNAB 240 only with that layout.
    TModalidadePagamento cnab = Registro("237", "11");
    TContextoModalidade c = Titulo1000();
    EXPECT_FALSE(RegrasGravacaoModalidade(cnab, c).Recusa);
    c.LeiautePagfor = "CNAB 240";
    EXPECT_EQ(Mensagem(RegrasGravacaoModalidade(cnab, c)), MensagensPagar::CodigoBarrasObrigatorio);
    cnab.ModalidadePagamento = "01";
    cnab.CodigoBanco = "1";
    EXPECT_TRUE(RegrasGravacaoModalidade(cnab, c).Escritas.isEmpty());
}

TEST(ValidaDocumentoFavorecido, OnlyWhenConfiguredAndFilled)
{
    // The setting may come as a number or as text: 1 and "1" turn the check on, 0 and a null
    // variant leave it off. A blank payee name skips it as well.
    const QVariant sim(1);
    EXPECT_FALSE(ValidaDocumentoFavorecido(QVariant(0), "FULANO", "J", ""));
    EXPECT_FALSE(ValidaDocumentoFavorecido(QVariant(), "FULANO", "J", ""));
    EXPECT_FALSE(ValidaDocumentoFavorecido(sim, " ", "J", " "));
    EXPECT_FALSE(ValidaDocumentoFavorecido(sim, "", "J", ""));
    EXPECT_EQ(ValidaDocumentoFavorecido(sim, "EMPRESA", "J", "")->Mensagem, QStringLiteral("CNPJ do Favorecido inválido !"));
    EXPECT_EQ(ValidaDocumentoFavorecido(sim, "EMPRESA", "J", "11.222.333/0001-80")->Mensagem, MensagensPagar::CnpjFavorecidoInvalido);
    EXPECT_FALSE(ValidaDocumentoFavorecido(sim, "EMPRESA", "J", "11.222.333/0001-81"));
    // For 529982247 the weighted sum 295 leaves 9 by 11 and gives 2, then 347 leaves 6 and gives
    // 5. So 25 is right and 24 is refused.
    EXPECT_FALSE(ValidaDocumentoFavorecido(QVariant(QStringLiteral("1")), "FULANO", "F", "529.982.247-25"));
    EXPECT_EQ(ValidaDocumentoFavorecido(sim, "FULANO", "F", "529.982.247-24")->Mensagem, MensagensPagar::CpfFavorecidoInvalido);
    // An empty person type is checked as a CPF, so it gets the CPF message.
    EXPECT_EQ(ValidaDocumentoFavorecido(sim, "FULANO", "", "")->Mensagem, MensagensPagar::CpfFavorecidoInvalido);
}

// The document is left empty, so the CNPJ refusal appears where the check runs. Only that message
// is compared; a refusal for another reason counts as not checked.
TEST(ValidaDocumentoFavorecido, PayingBanksThatCheckTheParty)
{
    TContextoModalidade c = Titulo1000();
    c.ValidarCnpjCpf = 1;
    struct Caso { const char *banco; const char *modalidade; const char *finalidade; bool checa; };
    const Caso casos[] = {
        {"237", "01", "", true}, {"399", "01", "", true}, {"399", "01", "22", false}, {"1", "01", "", true},
        {"1", "11", "", false}, {"1", "24", "", false}, {"275", "03", "", true}, {"275", "25", "", false},
        {"356", "03", "", true}, {"356", "16", "", false}, {"409", "05", "", false}, {"409", "08", "", true},
        {"341", "01", "", true}, {"341", "28", "", false}, {"756", "01", "", true}, {"33", "01", "", false},
        {"104", "01", "", false},
    };
    for (const Caso &k : casos) {
        TModalidadePagamento m = Registro(k.banco, k.modalidade);
        m.FinalidadeDoc = QString::fromLatin1(k.finalidade);
        m.TipoPessoaFavorecido = "J";
        m.RazaoSocialFavorecido = "EMPRESA";
        // The payee bank equals the paying one because bank 399 refuses modality 01 to another
        // bank, and that message could take the place of the one looked for.
        m.CodigoBancoFornecedor = k.banco;
        const TGravacaoModalidade g = RegrasGravacaoModalidade(m, c);
        EXPECT_EQ(Mensagem(g) == MensagensPagar::CnpjFavorecidoInvalido, k.checa) << k.banco << " " << k.modalidade;
    }
}
