#pragma once
// Every text the payables rules show, in one table: the forms and the tests
// read the same words, typos the users know included.

#include <QString>

namespace MensagensPagar {

// Bill bar code and typed line.
inline const QString InformeBancoFornecedor = QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!");
inline const QString QuantidadeLinhaDigitavel = QStringLiteral("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!");
inline const QString LinhaDigitavelIncorreta = QStringLiteral("Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!");
inline const QString QuantidadeCodigoBarra = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
inline const QString CodigoBarraIncorreto = QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
inline const QString NomeCampoInvalido = QStringLiteral("Nome de Campo Inválido!");
inline QString CodigoBarraInsuficiente(qint64 PosicaoFinal, qint64 Tamanho)
{
    return QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
                          "Existem campos parametrizados que vão até a posição %1 e o código de barras informado possui apenas %2 posições.")
        .arg(PosicaoFinal).arg(Tamanho);
}

// Utility and tax codes.
inline const QString DigitoVerificadorArrecadacao = QStringLiteral("Atenção! Dígito Verificador não confere!");
inline const QString BlocoDozeDigitos = QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.");
inline const QString BlocoUmPrimeiro = QStringLiteral("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.");
inline const QString DigitoBlocoArrecadacao = QStringLiteral("Atenção! Dígito Verificardo não confere!");

} // namespace MensagensPagar
