/*
 * Defines the dialog texts as inline variables, one shared object for the whole program, and
 * builds the texts that carry values in small inline functions. The rules in RegrasModalidade.cpp
 * pick a text and wrap it in a TRecusa, where the kind of box is chosen, so nothing here says how
 * serious a message is. Line breaks are part of the texts.
 */
#pragma once
// Every text the payables rules show, in one table: the forms and the tests
// read the same words, typos the users know included.

#include <QString>

namespace MensagensPagar {

// Bill bar code and typed line.
inline const QString InformeBancoFornecedor = QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!");
inline const QString QuantidadeLinhaDigitavel = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
// The break is a lone carriage return here, while the PIX texts add a line feed, so code that
// splits messages into lines must accept both.
inline const QString LinhaDigitavelIncorreta = QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
inline const QString QuantidadeCodigoBarra = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
inline const QString CodigoBarraIncorreto = QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
inline const QString NomeCampoInvalido = QStringLiteral("Nome de Campo Inválido!");
inline QString CodigoBarraInsuficiente(qint64 PosicaoFinal, qint64 Tamanho)
{
    // The chained arg() calls fill the lowest marker first, so their order matters: 47 and 44 read
    // as a field ending at position 47 and a code of only 44 positions.
    return QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
                          "Existem campos parametrizados que vão até a posição %1 e o código de barras informado possui apenas %2 posições.")
        .arg(PosicaoFinal).arg(Tamanho);
}

// Utility and tax codes.
inline const QString DigitoVerificadorArrecadacao = QStringLiteral("Atenção! Dígito Verificador não confere!");
inline const QString BlocoDozeDigitos = QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
inline const QString BlocoUmPrimeiro = QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
inline const QString DigitoBlocoArrecadacao = QStringLiteral("Atenção! Dígito Verificardo não confere!");

// PIX keys and QR codes.
inline const QString EmailIncorreto = QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
// RegraC tests the literals 11 and 14 on the trimmed key; text and test must change together.
inline const QString CpfCnpjTamanho = QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
inline const QString PixQrCodeInvalido = QStringLiteral("O PIX QR-CODE informado é inválido!\r\nFavor verificar.");
// RegraA runs before RegraE, so a key type without a key gets this text and not the list of
// required fields.
inline const QString TipoChaveSemChave = QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix.");
// The ComConta texts go with bank 237, where TipoConta is required; bank 341 uses the ones without
// it.
inline const QString Obrigatorios45ComConta = QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45.\r\nFavor Verificar!");
inline const QString Obrigatorios45 = QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45.\r\nFavor Verificar!");
inline const QString Obrigatorios47ComConta = QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!");
inline const QString Obrigatorios47 = QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor Verificar!");

// The modality record's save.
inline const QString CnpjFavorecidoInvalido = QStringLiteral("CNPJ do Favorecido inválido !");
inline const QString CpfFavorecidoInvalido = QStringLiteral("CPF do Favorecido inválido !");
// The rule compares the title's payments together: with 80.00 entered on a title of 100.00, a new
// 30.00 is refused too.
inline const QString ValorMaiorQueTitulo = QStringLiteral("O valor a pagar não pode ser maior que o valor do título!");
inline const QString ValorBoletoDiferente = QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!");
// Conta is joined in, not passed through arg(), so a "%1" inside it would stay as typed.
inline QString ContaComCaracteresEspeciais(const QString &Conta)
{
    return QStringLiteral("Atenção! A Conta Corrente informada(") + Conta
         + QStringLiteral(") possui caracteres especiais. Verifique o cadastro de Entidades!");
}
inline const QString InformeBanco = QStringLiteral("É necessário informar o Banco! ");
inline const QString SoMesmoBanco = QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco");
inline const QString SoBancosDiferentes = QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes");
inline const QString SoUnibanco = QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.");
// ChecagemBoleto asks for the bar code, the due date and the payment date in that order and
// answers with the first one missing.
inline const QString CodigoBarrasObrigatorio = QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.");
inline const QString VencimentoObrigatorio = QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.");
inline const QString PagamentoObrigatorio = QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.");

// The title's values and installments.
inline const QString DataDescontoMaiorQueVencimento = QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!");
// Both amounts come as finished text and are placed unchanged, so the caller chooses the number
// format.
inline QString RateioNaoConfere(const QString &Rateio, const QString &Valor)
{
    return QStringLiteral("O total do rateio custo ( ") + Rateio + QStringLiteral(" ) não confere com o \r\nvalor do título ( ")
         + Valor + QStringLiteral(" ) !");
}

} // namespace MensagensPagar
