#pragma once
// The payment batch as the remittance layouts read it: the batch row, the
// paying account's parameters, the lotes and the items, with the column names
// of the payment form's queries. The generation frame fills these from the
// queries; the layouts never see a dataset, so they are tested on plain data.
//
// An empty text stands for a null column (the server makes no difference);
// an absent date is an empty optional.

#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

using TDataOpcional = std::optional<TDateTime>;

// Q_Pagamento: the batch being sent.
struct TPagamentoRemessa {
    std::int64_t SEQUENCIAL_PAGAMENTO = 0;
    TDateTime DATA_PAGAMENTO;
    QString DATA_PAGAMENTO_ARQUIVO;        // YYYYMMDD
    QString CODIGO_BANCO;
    QString LEIAUTE_PAGFOR;
    QString NUMERO_PAGAMENTO;
    QString RAZAO_SOCIAL_EMPRESA;
    int REMESSA_PIX = 0;
    std::int64_t SEQUENCIAL_CONTA_CORRENTE = 0;
    QString REMESSA_PAGAMENTO_ELETRONICO;  // the account's export, else its bank's
};

// Q_Parametro: the paying account and its bank.
struct TParametroRemessa {
    QString CODIGO_BANCO;
    int TIPO_INSCRICAO_EMPRESA = 0;
    QString CNPJ_EMPRESA;
    QString CODIGO_CONVENIO_PAGAMENTO;
    QString CODIGO_AGENCIA;
    QString DIGITO_AGENCIA;
    QString NUMERO_CONTA;
    QString DIGITO_CONTA;
    QString RAZAO_SOCIAL_EMPRESA;
    QString BANCO;
    QString VERSAO_LEIAUTE_ARQUIVO_PAGFOR;
    QString DENSIDADE_GRAVACAO_PAGFOR;
    QString ENDERECO;
    QString CIDADE;
    QString CEP;
    QString COMPLEMENTO_CEP;
    QString UF;
    QString IDENTIFICACAO_EMPRESA;
    QString CONTA_COMPLEMENTAR;
    QString DIRETORIO_ARQUIVO_REMESSA;
    // the account's own layout and export where it names them, else its bank's
    QString LEIAUTE_PAGFOR;
    QString REMESSA_PAGAMENTO_ELETRONICO;
    // NUMERO_CONTA followed by all but the last character of a longer
    // DIGITO_CONTA, and that last character
    QString NUMERO_CONTA_HSBC;
    QString DIGITO_CONTA_HSBC;
    // bank code (3), agency (first 5), IDENTIFICACAO_EMPRESA zero-filled to 12
    QString CODIGO_CONVENIO_SANTANDER;
};

// Q_Lote: one lote of the batch, in NUMERO_LOTE order.
struct TLoteRemessa {
    QString FINALIDADE_DOC;
    QString MODALIDADE_PAGAMENTO;
    int NUMERO_LOTE = 0;
    int QTDE_LOTES = 0;
};

// Q_Arquivo: one item of the batch (TIPO 'D' payable title, 'T' transfer).
struct TItemRemessa {
    QString TIPO;
    std::int64_t SEQUENCIAL_ITEM_PAGAMENTO = 0;
    std::int64_t SEQUENCIAL_TITULO_PAGAR = 0;
    std::int64_t CODIGO_FORNECEDOR = 0;
    QString MODALIDADE_PAGAMENTO;
    QString FINALIDADE_DOC;
    QString TIPO_DOCUMENTO;
    QString NUMERO_TITULO;
    QString ORIGEM;

    // the supplier and the favoured party
    QString TIPO_PESSOA;                   // the supplier's, from its register
    QString CPF_FORNECEDOR;
    QString CGC_FORNECEDOR;
    QString RAZAO_SOCIAL_FORNECEDOR;
    QString ENDERECO_FORNECEDOR;
    QString BAIRRO_FORNECEDOR;
    QString CIDADE_FORNECEDOR;
    QString CEP_FORNECEDOR;
    QString UF_FORNECEDOR;
    QString EMAIL_FORNECEDOR;
    QString FONE_FORNECEDOR;
    QString TIPO_PESSOA_FAVORECIDO;
    QString CPF_FAVORECIDO;
    QString CNPJ_FAVORECIDO;
    QString CNPJ_CPF_FAVORECIDO;
    QString RAZAO_SOCIAL_FAVORECIDO;

    // the supplier's bank account
    QString CODIGO_COMPENSACAO;
    QString CODIGO_BANCO_FORNECEDOR;
    QString CODIGO_AGENCIA_FORNECEDOR;
    QString DIGITO_AGENCIA_FORNECEDOR;
    QString CONTA_CORRENTE;
    QString DIGITO_CONTA_CORRENTE;
    QString CONTA_CORRENTE_HSBC;           // split like the paying account's
    QString DIGITO_CONTA_CORRENTE_HSBC;
    QString CODIGO_ISPB;                   // of the favoured party's bank
    QString NOME_BANCO_FORNECEDOR;
    QString TIPO_CONTA;
    QString TIPO_CONTA_TITULO_PAGAR;
    QString COMP_TIPO_SERVICO;
    QString INSTRUCAO;
    QString DESCRICAO_MODALIDADE;
    QString CODIGO_FILIAL;                 // branch of destination of an administrative cheque
    QString INDICATIVO_FORMA_PAGAMENTO;
    QString NUMERO_TITULO_BANCO;
    QString OBSERVACAO_PAGFOR;
    int QTD_PAGAMENTOS = 0;                // items of the batch, on every row

    // PIX
    QString TIPO_CHAVE;                    // "01" phone, "02" e-mail, "03" CPF/CNPJ, "04" random key
    QString CHAVE_PIX;
    QString PIX_QRCODE;
    QString INFORMACAO_PIX;                // registration digits (14), ISPB (8), account type

    // bill read from its bar code or typed line
    QString CARTEIRA;
    QString NOSSO_NUMERO;
    QString CAMPO_LIVRE;
    QString DIGITO_CODIGO_BARRA;
    QString CODIGO_INDICE;
    QString FATOR_VENCIMENTO;
    QString MOEDA;
    QString RECONHECIMENTO_DIVIDA;
    QString CODIGO_MOTIVO_ALEGACAO;
    QString CODIGO_RASTREAMENTO;
    QString CODIGO_BARRA_BOLETO;
    QString LINHA_DIGITAVEL_BOLETO;
    TDataOpcional DATA_VENCIMENTO_BOLETO;
    TDataOpcional DATA_PAGAMENTO_BOLETO;
    QString HORA_CONSULTA_SALDO;           // HH24MI
    TDataOpcional DATA_BAIXA;              // a title already settled has one

    // parties of the bill
    QString TIPO_PESSOA_PAGADOR;
    QString CNPJ_CPF_PAGADOR;
    QString RAZAO_SOCIAL_PAGADOR;
    QString TIPO_PESSOA_SACADOR;
    QString CNPJ_CPF_SACADOR;
    QString RAZAO_SOCIAL_SACADOR;

    // taxes
    int PAGAMENTO_FGTS = 0;
    QString CODIGO_RECEITA_TRIBUTO;
    QString TIPO_CONTRIBUINTE;
    QString ID_CONTRIBUINTE;
    QString ID_FGTS;
    QString NUMERO_LACRE_CONECT_SOCIAL;
    QString DIGITO_LACRE_CONECT_SOCIAL;
    QString NOME_CONTRIBUINTE;
    QString EXERCICIO;
    QString NUMERO_REFERENCIA_TRIBUTO;
    Currency VALOR_OUTRAS_ENTIDADES;
    Currency VALOR_RECEITA_BRUTA_ACUMULADA;
    QString CODIGO_PARAMETRO_PAG_INSS;
    QString INSCRICAO_ESTADUAL_TRIBUTO;
    QString CODIGO_DIVIDA_ATIVA;
    QString NUMERO_PARCELA_NOTIFICACAO;
    Currency VALOR_HONORARIO;
    // vehicle taxes
    QString RENAVAM;
    QString NOVO_RENAVAM;
    QString UNIDADE_FEDERATIVA;
    QString CODIGO_MUNICIPIO;
    QString PLACA;

    // amounts
    Currency VALOR_BRUTO;
    Currency VALOR_DOCUMENTO;
    Currency VALOR_TOTAL;                  // the batch's total, on every row
    Currency DESPESAS;
    Currency TAXA_BOLETO;
    Currency VALOR_MORA;
    Currency MORA_DIARIA;
    Currency MULTA;
    int DIAS_ATRASO = 0;
    Currency ABATIMENTO;
    QString TIPO_DESCONTO;                 // 'P' percentage, else a fixed amount
    Currency DESCONTO;
    Currency DESCONTO_DIARIO;

    // dates
    TDataOpcional DATA_DESCONTO1;
    TDataOpcional DATA_VENCIMENTO_ORIGINAL;
    TDataOpcional DATA_VENCIMENTO_SEM_FORMATO;
    QString DATA_VENCIMENTO;               // YYYYMMDD text; DDMMYYYY for an HSBC account
    TDataOpcional DATA_PAGAMENTO_SEM_FORMATO;   // the batch's payment date
    QString DATA_EMISSAO;                  // YYYYMMDD text
    QString DATA_DESCONTO;                 // YYYYMMDD text
};

// Everything one generation reads. Agora is the generation's clock, read once,
// so that every record of a file carries the same date and time.
struct TRemessa {
    TPagamentoRemessa Pagamento;
    TParametroRemessa Parametro;
    std::vector<TLoteRemessa> Lotes;
    std::vector<TItemRemessa> Itens;
    TDateTime Agora;
};

// The confirmation form's four counters and the module's detail counter, as
// a generation leaves them for the file check. Every run starts them at 0.
// The totals are exact money and the counts whole numbers: the file check
// compares them for equality.
struct TContadoresRemessa {
    Currency Valor_Total_Gerado;
    Currency Valor_Total_Pagar;
    int Qtde_Registros_Controle = 0;
    int Qtde_Registros_Arquivo = 0;
    int Contador_Registros = 0;
};

// A rejected item, as the rejection log records it (title 0 and supplier 0
// for a record that belongs to no item).
using TRejeicaoRemessa =
    std::function<void(const QString &Mensagem, double SequencialTitulo, double CodigoFornecedor)>;

// A generated file: its lines (without line ends) and the counters.
struct TArquivoGerado {
    QStringList Linhas;
    TContadoresRemessa Contadores;
    bool Rejeitado = false;   // something could not be written: no file
};

// Writes one record of a file being generated: the line goes to Grava, or
// into the file's lines; a record that cannot be built marks the file
// rejected and logs every reason against the item being written.
template <class TRegistro, class TContexto>
void EscreveRegistro(const TRegistro &registro, const TContexto &c, TArquivoGerado &r,
                     const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &Grava)
{
    QStringList erros;
    const std::optional<QString> linha = registro.Monta(c, erros);
    if (!linha) {
        r.Rejeitado = true;
        for (const QString &e : erros)
            rejeita(e, c.Item ? double(c.Item->SEQUENCIAL_TITULO_PAGAR) : 0.0,
                    c.Item ? double(c.Item->CODIGO_FORNECEDOR) : 0.0);
        return;
    }
    if (Grava) Grava(*linha);
    else r.Linhas << *linha;
}

// The columns of each row kind, by name and member, so that the frame fills
// a row from its query column by column with each column's own type (an
// empty text or an absent date for a null column).
template <class Linha>
struct TColunaRemessa {
    QString Nome;
    std::variant<QString Linha::*, Currency Linha::*, TDataOpcional Linha::*, TDateTime Linha::*, int Linha::*,
                 std::int64_t Linha::*>
        Membro;
};
const std::vector<TColunaRemessa<TPagamentoRemessa>> &ColunasPagamentoRemessa();
const std::vector<TColunaRemessa<TParametroRemessa>> &ColunasParametroRemessa();
const std::vector<TColunaRemessa<TLoteRemessa>> &ColunasLoteRemessa();
const std::vector<TColunaRemessa<TItemRemessa>> &ColunasItemRemessa();

// Text is blank when empty after trimming blanks.
inline bool EmBranco(const QString &texto) { return texto.trimmed().isEmpty(); }

// A rate given in hundredths of the base, rounded half away from zero to the
// currency's own precision (a 10 % discount on an item's gross value).
Currency Percentual(Currency percentual, Currency base);

// The date is set and not before the reference day; a missing date counts as
// earlier than any payment date.
bool NaoAntes(const TDataOpcional &data, TDateTime referencia);
