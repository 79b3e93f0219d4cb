/*
 * Keeps a record as a map from column name to an optional text, so that code written against
 * TRegistroCampos runs without a dataset. The constructor fixes the columns and which of them are
 * numeric, with every value null; later calls change values only. Values are read and written
 * through campo(), which throws EDatabaseError on an unknown name, while ExisteCampo can be asked
 * without that risk. Tests read the outcome with Valor and use Escritas to see whether a refused
 * call wrote.
 */
#pragma once
// A payment-modality record held in memory, addressed by column name as the
// dataset is: numeric columns accept exact decimal text only.

#include "payables/core/RegistroCampos.h"
#include "platform/rtl/Exceptions.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

class TRegistroMemoria : public TRegistroCampos {
public:
    TRegistroMemoria()
    {
        static const QStringList numericos = {
            "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "CODIGO_BANCO_FORNECEDOR",
            "CODIGO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "VALOR_DOCUMENTO", "CODIGO_BANCO",
            "CODIGO_EMPRESA_LOCAL", "CODIGO_BANCO_MODALIDADE", "ID_PARAMETRO_PAGAMENTO_INSS",
            "VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_HONORARIO", "CODIGO_INDICE",
            "VALOR_OUTRAS_ENTIDADES", "ID_TIPO_CODBAR"};
        static const QStringList textos = {
            "MODALIDADE_PAGAMENTO", "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO",
            "DIGITO_AGENCIA_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_DOCUMENTO", "CAMPO_LIVRE",
            "FINALIDADE_DOC", "TIPO_CONTA", "INSTRUCAO", "CARTEIRA", "FATOR_VENCIMENTO",
            "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO", "CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO", "MOEDA",
            "TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE"};
        for (const QString &n : numericos) m_campos.insert(n, {true, std::nullopt});
        for (const QString &n : textos) m_campos.insert(n, {false, std::nullopt});
    }

    bool ExisteCampo(const QString &Nome) const override { return m_campos.contains(Nome); }
    bool CampoNumerico(const QString &Nome) const override { return campo(Nome).numerico; }
    bool CampoNulo(const QString &Nome) const override { return !campo(Nome).valor.has_value(); }
    QString TextoCampo(const QString &Nome) const override { return campo(Nome).valor.value_or(QString()); }
    void LimpaCampo(const QString &Nome) override { campo(Nome).valor.reset(); }
    void DefineCampo(const QString &Nome, const QString &Texto) override
    {
        static const QRegularExpression exato(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        Campo &c = campo(Nome);
        // The check comes before the change, so a refused text leaves value and counter alone. It
        // refuses an empty text too, so a numeric column is made null through LimpaCampo and the
        // rule below serves text columns.
        if (c.numerico && !exato.match(Texto).hasMatch())
            throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(Texto));
        // As the server stores it: an empty text is null.
        if (Texto.isEmpty()) c.valor.reset(); else c.valor = Texto;
        ++Escritas;
    }

    std::optional<QString> Valor(const QString &Nome) const { return campo(Nome).valor; }
    // Counts the DefineCampo calls that were accepted, also those that stored null; LimpaCampo
    // does not count. It is public so that a test can set it back to 0.
    int Escritas = 0;

private:
    struct Campo { bool numerico; std::optional<QString> valor; };
    Campo &campo(const QString &Nome)
    {
        auto it = m_campos.find(Nome);
        if (it == m_campos.end()) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(Nome));
        return *it;
    }
    // The cast only shares the lookup of the overload above; the caller gets a const reference.
    const Campo &campo(const QString &Nome) const { return const_cast<TRegistroMemoria *>(this)->campo(Nome); }
    QMap<QString, Campo> m_campos;
};
