/*
 * Holds the column tables of the four row kinds of a payment batch, and two small helpers for
 * percentages and dates. Each table pairs a query column's name with the member that receives it,
 * so a caller can walk the table and fill a row without naming a column itself. The tables carry
 * no row data: a member pointer has to be applied to a row object. The helpers are independent of
 * the tables; the amount rules in PagFor500.cpp use them to work out discounts and to decide
 * whether a date still counts.
 */
#include "remittance/ModeloRemessa.h"

// One entry per column; the macro keeps each name equal to its member.
#define KORVA_COLUNA(Linha, Nome) TColunaRemessa<Linha>{QStringLiteral(#Nome), &Linha::Nome}


// KORVA_COLUNA takes the text and the member pointer from the same word, so renaming a member
// without its entry, or misspelling an entry, fails to compile. The query's column name has to
// follow such a rename too, because the text changes with it. The member's type picks the
// alternative of TColunaRemessa's variant: SEQUENCIAL_PAGAMENTO goes in as std::int64_t,
// DATA_PAGAMENTO as a plain TDateTime and DATA_PAGAMENTO_ARQUIVO as text. A member of a type
// outside the variant cannot be listed.
const std::vector<TColunaRemessa<TPagamentoRemessa>> &ColunasPagamentoRemessa()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The language makes this first construction happen once even when several threads
    // call together.
    static const std::vector<TColunaRemessa<TPagamentoRemessa>> colunas = {
        KORVA_COLUNA(TPagamentoRemessa, SEQUENCIAL_PAGAMENTO),
        KORVA_COLUNA(TPagamentoRemessa, DATA_PAGAMENTO),
        KORVA_COLUNA(TPagamentoRemessa, DATA_PAGAMENTO_ARQUIVO),
        KORVA_COLUNA(TPagamentoRemessa, CODIGO_BANCO),
        KORVA_COLUNA(TPagamentoRemessa, LEIAUTE_PAGFOR),
        KORVA_COLUNA(TPagamentoRemessa, NUMERO_PAGAMENTO),
        KORVA_COLUNA(TPagamentoRemessa, RAZAO_SOCIAL_EMPRESA),
        KORVA_COLUNA(TPagamentoRemessa, REMESSA_PIX),
        KORVA_COLUNA(TPagamentoRemessa, SEQUENCIAL_CONTA_CORRENTE),
        KORVA_COLUNA(TPagamentoRemessa, REMESSA_PAGAMENTO_ELETRONICO),
    };
    return colunas;
}

// Some names here, such as CODIGO_BANCO, LEIAUTE_PAGFOR and RAZAO_SOCIAL_EMPRESA, also stand in
// the batch table. A name therefore identifies a column only together with its row kind, and the
// entry's type keeps the two apart: a TParametroRemessa member pointer cannot be applied to a
// TPagamentoRemessa.
const std::vector<TColunaRemessa<TParametroRemessa>> &ColunasParametroRemessa()
{
    static const std::vector<TColunaRemessa<TParametroRemessa>> colunas = {
        KORVA_COLUNA(TParametroRemessa, CODIGO_BANCO),
        KORVA_COLUNA(TParametroRemessa, TIPO_INSCRICAO_EMPRESA),
        KORVA_COLUNA(TParametroRemessa, CNPJ_EMPRESA),
        KORVA_COLUNA(TParametroRemessa, CODIGO_CONVENIO_PAGAMENTO),
        KORVA_COLUNA(TParametroRemessa, CODIGO_AGENCIA),
        KORVA_COLUNA(TParametroRemessa, DIGITO_AGENCIA),
        KORVA_COLUNA(TParametroRemessa, NUMERO_CONTA),
        KORVA_COLUNA(TParametroRemessa, DIGITO_CONTA),
        KORVA_COLUNA(TParametroRemessa, RAZAO_SOCIAL_EMPRESA),
        KORVA_COLUNA(TParametroRemessa, BANCO),
        KORVA_COLUNA(TParametroRemessa, VERSAO_LEIAUTE_ARQUIVO_PAGFOR),
        KORVA_COLUNA(TParametroRemessa, DENSIDADE_GRAVACAO_PAGFOR),
        KORVA_COLUNA(TParametroRemessa, ENDERECO),
        KORVA_COLUNA(TParametroRemessa, CIDADE),
        KORVA_COLUNA(TParametroRemessa, CEP),
        KORVA_COLUNA(TParametroRemessa, COMPLEMENTO_CEP),
        KORVA_COLUNA(TParametroRemessa, UF),
        KORVA_COLUNA(TParametroRemessa, IDENTIFICACAO_EMPRESA),
        KORVA_COLUNA(TParametroRemessa, CONTA_COMPLEMENTAR),
        KORVA_COLUNA(TParametroRemessa, DIRETORIO_ARQUIVO_REMESSA),
        KORVA_COLUNA(TParametroRemessa, LEIAUTE_PAGFOR),
        KORVA_COLUNA(TParametroRemessa, REMESSA_PAGAMENTO_ELETRONICO),
        KORVA_COLUNA(TParametroRemessa, NUMERO_CONTA_HSBC),
        KORVA_COLUNA(TParametroRemessa, DIGITO_CONTA_HSBC),
        KORVA_COLUNA(TParametroRemessa, CODIGO_CONVENIO_SANTANDER),
    };
    return colunas;
}

// MODALIDADE_PAGAMENTO and FINALIDADE_DOC exist on the items as well. The PAG-FOR writer goes by
// the item's own values and never reads the lotes, so a change to these columns does not alter
// that file.
const std::vector<TColunaRemessa<TLoteRemessa>> &ColunasLoteRemessa()
{
    static const std::vector<TColunaRemessa<TLoteRemessa>> colunas = {
        KORVA_COLUNA(TLoteRemessa, FINALIDADE_DOC),
        KORVA_COLUNA(TLoteRemessa, MODALIDADE_PAGAMENTO),
        KORVA_COLUNA(TLoteRemessa, NUMERO_LOTE),
        KORVA_COLUNA(TLoteRemessa, QTDE_LOTES),
    };
    return colunas;
}

// A new item column needs both the member in TItemRemessa and an entry here; without the entry the
// table cannot reach the member, which keeps its default. Dates come in two forms that must not be
// mixed: DATA_VENCIMENTO is text that goes into a record as it stands, while
// DATA_VENCIMENTO_ORIGINAL is an optional date used for comparing and counting days.
const std::vector<TColunaRemessa<TItemRemessa>> &ColunasItemRemessa()
{
    static const std::vector<TColunaRemessa<TItemRemessa>> colunas = {
        KORVA_COLUNA(TItemRemessa, TIPO),
        KORVA_COLUNA(TItemRemessa, SEQUENCIAL_ITEM_PAGAMENTO),
        KORVA_COLUNA(TItemRemessa, SEQUENCIAL_TITULO_PAGAR),
        KORVA_COLUNA(TItemRemessa, CODIGO_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, MODALIDADE_PAGAMENTO),
        KORVA_COLUNA(TItemRemessa, FINALIDADE_DOC),
        KORVA_COLUNA(TItemRemessa, TIPO_DOCUMENTO),
        KORVA_COLUNA(TItemRemessa, NUMERO_TITULO),
        KORVA_COLUNA(TItemRemessa, ORIGEM),
        KORVA_COLUNA(TItemRemessa, TIPO_PESSOA),
        KORVA_COLUNA(TItemRemessa, CPF_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, CGC_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, RAZAO_SOCIAL_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, ENDERECO_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, BAIRRO_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, CIDADE_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, CEP_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, UF_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, EMAIL_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, FONE_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, TIPO_PESSOA_FAVORECIDO),
        KORVA_COLUNA(TItemRemessa, CPF_FAVORECIDO),
        KORVA_COLUNA(TItemRemessa, CNPJ_FAVORECIDO),
        KORVA_COLUNA(TItemRemessa, CNPJ_CPF_FAVORECIDO),
        KORVA_COLUNA(TItemRemessa, RAZAO_SOCIAL_FAVORECIDO),
        KORVA_COLUNA(TItemRemessa, CODIGO_COMPENSACAO),
        KORVA_COLUNA(TItemRemessa, CODIGO_BANCO_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, CODIGO_AGENCIA_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, DIGITO_AGENCIA_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, CONTA_CORRENTE),
        KORVA_COLUNA(TItemRemessa, DIGITO_CONTA_CORRENTE),
        KORVA_COLUNA(TItemRemessa, CONTA_CORRENTE_HSBC),
        KORVA_COLUNA(TItemRemessa, DIGITO_CONTA_CORRENTE_HSBC),
        KORVA_COLUNA(TItemRemessa, CODIGO_ISPB),
        KORVA_COLUNA(TItemRemessa, NOME_BANCO_FORNECEDOR),
        KORVA_COLUNA(TItemRemessa, TIPO_CONTA),
        KORVA_COLUNA(TItemRemessa, TIPO_CONTA_TITULO_PAGAR),
        KORVA_COLUNA(TItemRemessa, COMP_TIPO_SERVICO),
        KORVA_COLUNA(TItemRemessa, INSTRUCAO),
        KORVA_COLUNA(TItemRemessa, DESCRICAO_MODALIDADE),
        KORVA_COLUNA(TItemRemessa, CODIGO_FILIAL),
        KORVA_COLUNA(TItemRemessa, INDICATIVO_FORMA_PAGAMENTO),
        KORVA_COLUNA(TItemRemessa, NUMERO_TITULO_BANCO),
        KORVA_COLUNA(TItemRemessa, OBSERVACAO_PAGFOR),
        KORVA_COLUNA(TItemRemessa, QTD_PAGAMENTOS),
        KORVA_COLUNA(TItemRemessa, TIPO_CHAVE),
        KORVA_COLUNA(TItemRemessa, CHAVE_PIX),
        KORVA_COLUNA(TItemRemessa, PIX_QRCODE),
        KORVA_COLUNA(TItemRemessa, INFORMACAO_PIX),
        KORVA_COLUNA(TItemRemessa, CARTEIRA),
        KORVA_COLUNA(TItemRemessa, NOSSO_NUMERO),
        KORVA_COLUNA(TItemRemessa, CAMPO_LIVRE),
        KORVA_COLUNA(TItemRemessa, DIGITO_CODIGO_BARRA),
        KORVA_COLUNA(TItemRemessa, CODIGO_INDICE),
        KORVA_COLUNA(TItemRemessa, FATOR_VENCIMENTO),
        KORVA_COLUNA(TItemRemessa, MOEDA),
        KORVA_COLUNA(TItemRemessa, RECONHECIMENTO_DIVIDA),
        KORVA_COLUNA(TItemRemessa, CODIGO_MOTIVO_ALEGACAO),
        KORVA_COLUNA(TItemRemessa, CODIGO_RASTREAMENTO),
        KORVA_COLUNA(TItemRemessa, CODIGO_BARRA_BOLETO),
        KORVA_COLUNA(TItemRemessa, LINHA_DIGITAVEL_BOLETO),
        KORVA_COLUNA(TItemRemessa, DATA_VENCIMENTO_BOLETO),
        KORVA_COLUNA(TItemRemessa, DATA_PAGAMENTO_BOLETO),
        KORVA_COLUNA(TItemRemessa, DATA_BAIXA),
        KORVA_COLUNA(TItemRemessa, HORA_CONSULTA_SALDO),
        KORVA_COLUNA(TItemRemessa, TIPO_PESSOA_PAGADOR),
        KORVA_COLUNA(TItemRemessa, CNPJ_CPF_PAGADOR),
        KORVA_COLUNA(TItemRemessa, RAZAO_SOCIAL_PAGADOR),
        KORVA_COLUNA(TItemRemessa, TIPO_PESSOA_SACADOR),
        KORVA_COLUNA(TItemRemessa, CNPJ_CPF_SACADOR),
        KORVA_COLUNA(TItemRemessa, RAZAO_SOCIAL_SACADOR),
        KORVA_COLUNA(TItemRemessa, PAGAMENTO_FGTS),
        KORVA_COLUNA(TItemRemessa, CODIGO_RECEITA_TRIBUTO),
        KORVA_COLUNA(TItemRemessa, TIPO_CONTRIBUINTE),
        KORVA_COLUNA(TItemRemessa, ID_CONTRIBUINTE),
        KORVA_COLUNA(TItemRemessa, ID_FGTS),
        KORVA_COLUNA(TItemRemessa, NUMERO_LACRE_CONECT_SOCIAL),
        KORVA_COLUNA(TItemRemessa, DIGITO_LACRE_CONECT_SOCIAL),
        KORVA_COLUNA(TItemRemessa, NOME_CONTRIBUINTE),
        KORVA_COLUNA(TItemRemessa, EXERCICIO),
        KORVA_COLUNA(TItemRemessa, NUMERO_REFERENCIA_TRIBUTO),
        KORVA_COLUNA(TItemRemessa, VALOR_OUTRAS_ENTIDADES),
        KORVA_COLUNA(TItemRemessa, VALOR_RECEITA_BRUTA_ACUMULADA),
        KORVA_COLUNA(TItemRemessa, CODIGO_PARAMETRO_PAG_INSS),
        KORVA_COLUNA(TItemRemessa, INSCRICAO_ESTADUAL_TRIBUTO),
        KORVA_COLUNA(TItemRemessa, CODIGO_DIVIDA_ATIVA),
        KORVA_COLUNA(TItemRemessa, NUMERO_PARCELA_NOTIFICACAO),
        KORVA_COLUNA(TItemRemessa, VALOR_HONORARIO),
        KORVA_COLUNA(TItemRemessa, RENAVAM),
        KORVA_COLUNA(TItemRemessa, NOVO_RENAVAM),
        KORVA_COLUNA(TItemRemessa, UNIDADE_FEDERATIVA),
        KORVA_COLUNA(TItemRemessa, CODIGO_MUNICIPIO),
        KORVA_COLUNA(TItemRemessa, PLACA),
        KORVA_COLUNA(TItemRemessa, VALOR_BRUTO),
        KORVA_COLUNA(TItemRemessa, VALOR_DOCUMENTO),
        KORVA_COLUNA(TItemRemessa, VALOR_TOTAL),
        KORVA_COLUNA(TItemRemessa, DESPESAS),
        KORVA_COLUNA(TItemRemessa, TAXA_BOLETO),
        KORVA_COLUNA(TItemRemessa, VALOR_MORA),
        KORVA_COLUNA(TItemRemessa, MORA_DIARIA),
        KORVA_COLUNA(TItemRemessa, MULTA),
        KORVA_COLUNA(TItemRemessa, DIAS_ATRASO),
        KORVA_COLUNA(TItemRemessa, ABATIMENTO),
        KORVA_COLUNA(TItemRemessa, TIPO_DESCONTO),
        KORVA_COLUNA(TItemRemessa, DESCONTO),
        KORVA_COLUNA(TItemRemessa, DESCONTO_DIARIO),
        KORVA_COLUNA(TItemRemessa, DATA_DESCONTO1),
        KORVA_COLUNA(TItemRemessa, DATA_VENCIMENTO_ORIGINAL),
        KORVA_COLUNA(TItemRemessa, DATA_VENCIMENTO_SEM_FORMATO),
        KORVA_COLUNA(TItemRemessa, DATA_VENCIMENTO),
        KORVA_COLUNA(TItemRemessa, DATA_EMISSAO),
        KORVA_COLUNA(TItemRemessa, DATA_DESCONTO),
        KORVA_COLUNA(TItemRemessa, DATA_PAGAMENTO_SEM_FORMATO),
    };
    return colunas;
}

// Works on the raw scaled integers, so no floating point error enters the money. With S for
// Currency::Scale, 10 percent of 250.00 is 10S times 250S, divided by 100S, which gives 25S, or
// 25.00. A rate between -100 and 100 cannot give a result larger than the base.
Currency Percentual(Currency percentual, Currency base)
{
    // The product of two 64-bit raw values can need up to 127 bits, so it is formed in 128 bits
    // before the division brings it back to scale.
    const __int128 p = __int128(percentual.Raw()) * base.Raw();
    const __int128 d = __int128(100) * Currency::Scale;
    // Integer division cuts toward zero, so the rounding is done on the magnitude and the sign put
    // back afterwards. Adding d / 2 first turns an exact half into the next unit: a product of d /
    // 2 gives 1 and one of -d / 2 gives -1.
    const __int128 a = p < 0 ? -p : p;
    const __int128 q = (a + d / 2) / d;
    return Currency::FromRaw(std::int64_t(p < 0 ? -q : q));
}

// Decides whether a discount or a due date still holds on the reference day; the day itself counts
// as holding. A date that is present but zero is treated like an absent one.
bool NaoAntes(const TDataOpcional &data, TDateTime referencia)
{
    // Both sides lose their time of day. Otherwise a date at midnight on the 10th would fail
    // against a reference of 15:00 on that same 10th. The order of the tests matters, since an
    // empty optional must not be dereferenced.
    return data && !data->IsZero() && data->DateOnly().Value() >= referencia.DateOnly().Value();
}
