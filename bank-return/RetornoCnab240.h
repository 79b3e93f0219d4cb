#pragma once
// The CNAB 240 payment-return files of the seven CNAB 240 processors: their
// record layouts as tables, one reader that turns the lines of a file into
// return rows, and each bank's verdict and kind-of-file rule. Nothing here
// knows the host's form or the database: the reader asks a lookup for the
// payment item of each record and hands every matched row to a sink, so the
// same code serves the processors, the tests, the fuzzer and the benchmark.

#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// A field of a line: 1-based first position and length. A field of length 0
// is one the layout does not have (read as empty).
struct TPosicao {
    int Inicio = 0;
    int Tamanho = 0;
};

// The field's text, trimmed of blanks; a field beyond the end of a short line
// reads as empty or shortened.
QString CampoRetorno(const QString &linha, TPosicao posicao);

namespace korvaretorno {
// The characters "0" to "9" of Texto read as one number; 0 without digits.
// Digits beyond what a 64-bit number holds raise EConvertError. (The
// remittance layouts have a text routine of the same name.)
std::int64_t SomenteDigitos(const QString &Texto);

// The conversions the return readers share. Numero: a numeric column's text,
// null when empty; Valor: two implied decimals; ValorComCentavos: an integer
// part and its cents. Each raises EConvertError naming the column.
std::optional<std::int64_t> NumeroRetorno(const QString &texto, const char *coluna);
Currency ValorRetorno(const QString &texto, const char *coluna);
Currency ValorComCentavosRetorno(const QString &inteiro, const QString &centavos, const char *coluna);
// Only the digits "0" to "9", at least one, read as a number that fits 64 bits.
bool ChaveRetorno(const QString &texto, std::int64_t &valor);
} // namespace korvaretorno

// How CAMPO_TOTAL shows the destination of a row.
enum class TCampoTotal {
    Conta,       // bank "/" agency "-" digit "/" account "-" digit
    BancoNome,   // bank "/" name
};

// Where one segment keeps its fields.
struct TSegmentoRetorno {
    TPosicao Chave;                 // company's document number: the item number
    TPosicao ChaveTransferencia;    // the key in a lot of transfers (HSBC)
    TPosicao Fornecedor;
    TPosicao Banco;
    TPosicao Agencia, DigitoAgencia, Conta, DigitoConta;
    TPosicao DataVencimento;
    TPosicao DataPagamento;
    TPosicao ValorDocumento, ValorPagamento;   // two implied decimals
    // Both amounts from an integer part and its cents (HSBC).
    TPosicao ValorInteiro, ValorCentavos;
    // Segment O: the bank whose bar code carries the payee's agency (38-41)
    // and account (42-48); 0 when no bar code is read for them.
    int BancoContaNoCodigoBarras = 0;
    TCampoTotal CampoTotal = TCampoTotal::Conta;
};

// What a processor does with the first line of the file.
enum class TPrimeiraLinha {
    NoLaco,          // read in the loop like any other line
    Ignorada,        // read before the loop and passed over
    RecusaRemessa,   // read before the loop; a remittance file is refused
    TipoRetorno,     // read before the loop; gives the kind of file (position 181)
};

// Which records of segment J are J-52 records, passed over.
enum class TRegraJ52 {
    Posicao15EmBranco,   // positions 18-19 "52" and position 15 blank
    Posicao18,           // positions 18-19 "52", position 15 not looked at
    Nenhuma,             // every J record is examined
};

// How the key and NUMERO_PAGAMENTO come out of the document-number field.
enum class TRegraChave {
    Digitos,          // its digits; NUMERO_PAGAMENTO keeps the digits' text
    SomenteDigitos,   // SomenteDigitos; NUMERO_PAGAMENTO is that number
    Texto,            // the trimmed text as it stands, which must be a number
};

enum class TRegraVeredito { Referencia, Real, Itau, Santander, HSBC };

struct TLeiauteRetornoCnab240 {
    QString Nome;
    TPrimeiraLinha PrimeiraLinha = TPrimeiraLinha::NoLaco;
    std::map<char, TSegmentoRetorno> Segmentos;   // the segments examined
    TRegraJ52 J52 = TRegraJ52::Posicao15EmBranco;
    TRegraChave Chave = TRegraChave::Digitos;
    int Ocorrencias = 5;            // occurrence codes read from 231 on
    bool LotesTransferencia = false;   // lot header gives TIPO, TIPO_DOCUMENTO and transfer lots
    TRegraVeredito Veredito = TRegraVeredito::Referencia;
    bool VereditoSemDataEmBranco = false;   // a blank payment date gives no verdict
    bool Agendamento = false;        // the verdict sets AGENDAMENTO
    QStringList SqlItem;             // lookup of payable-title items
    QStringList SqlTransferencia;    // lookup of transfer items
    // The same lookups for a block of keys at once (:sequencial an array of
    // keys): the same table, conditions and tag, the key first and then the
    // columns the one-key lookup gives after its row number.
    QStringList SqlItemBloco;
    QStringList SqlTransferenciaBloco;
};

// The frame of a return file: the width of its records and where its header,
// lot and trailer records are told apart and counted. A file that does not
// hold together is refused whole, before any of its records is looked up, so
// that a torn, truncated or foreign file never leaves a row in the list.
struct TEstruturaArquivoRetorno {
    QString Leiaute;              // the layout's name, as the refusals show it
    int Largura = 0;              // every record's width
    TPosicao TipoRegistro;        // the record type
    QString Header, HeaderLote, TrailerLote, Trailer;   // their record types
    TPosicao RegistrosLote;       // lot trailer: the lot's records, its header and trailer included
    TPosicao LotesArquivo;        // file trailer: the file's lots
    TPosicao RegistrosArquivo;    // file trailer: every record of the file
};

// The CNAB 240 frame, at the positions the remittance writer's tables give.
const TEstruturaArquivoRetorno &EstruturaRetornoCnab240();

// Refuses, with an EConvertError naming the line, a file without its file
// header, a record of another width, a control character in a record, a lot
// or file trailer missing or out of place, and a trailer whose counts differ
// from the records read.
void ConfereArquivoRetorno(const QStringList &linhas, const TEstruturaArquivoRetorno &estrutura);

namespace korvaretorno {
// The refusal of a return file at a line (0-based index), as every reader
// words it: "Arquivo de retorno recusado, linha N: <motivo>".
[[noreturn]] void RecusaArquivoRetorno(qsizetype indice, const QString &motivo);
// Refuses the file when the count a trailer carries at `posicao` (digits) is
// not `lidos`; a position of length 0 is a count the layout does not carry.
void ConfereContagemRetorno(const QString &linha, qsizetype indice, TPosicao posicao, qsizetype lidos,
                            const QString &registro, const char *oQue);
} // namespace korvaretorno

const TLeiauteRetornoCnab240 &LeiauteRetornoBrasil();
const TLeiauteRetornoCnab240 &LeiauteRetornoCNAB240();
const TLeiauteRetornoCnab240 &LeiauteRetornoBradescoCNAB240();
const TLeiauteRetornoCnab240 &LeiauteRetornoReal();
const TLeiauteRetornoCnab240 &LeiauteRetornoItau();
const TLeiauteRetornoCnab240 &LeiauteRetornoSantander();
const TLeiauteRetornoCnab240 &LeiauteRetornoHSBC();

// The payment item a record was matched with.
struct TItemRetorno {
    std::optional<std::int64_t> SequencialTituloPagar;      // or the transfer item's key
    std::optional<std::int64_t> IdTituloPagarModalidade;    // none on a transfer
};

// Looks up the item of a key among the items not yet returned paid; nothing
// when there is none. Database errors are raised, never taken for "none".
using TLocalizaItemRetorno = std::function<std::optional<TItemRetorno>(std::int64_t chave, bool transferencia)>;

// The key a record is looked up by.
struct TChaveRetorno {
    std::int64_t Chave = 0;
    bool Transferencia = false;
};

// Told, before the records of a block are read, the keys they will look up
// (in file order), so that the lookup can fetch them together. Each record
// still asks the lookup for its own key afterwards.
using TAntecipaItensRetorno = std::function<void(const std::vector<TChaveRetorno> &chaves)>;

// One row of the return list, as the processor posts it. An empty optional
// is a null column; a column the processor does not set keeps what the new
// row held (Veredito false: SITUACAO, DATA_PAGAMENTO and AGENDAMENTO untouched).
struct TLinhaRetorno {
    std::int64_t ID = 0;
    bool Veredito = false;
    QString SITUACAO;
    QString CGC;
    QString FORNECEDOR;
    std::optional<std::int64_t> BANCO;
    QString AGENCIA;
    QString DIGITO_AGENCIA;
    std::optional<std::int64_t> CONTA_CORRENTE;
    QString DIGITO_CONTA_CORRENTE;
    QString CAMPO_TOTAL;
    QString NUMERO_PAGAMENTO;
    Currency VALOR_DOCUMENTO;
    Currency VALOR_PAGAMENTO;
    std::optional<std::int64_t> TIPO_DOCUMENTO;
    std::optional<std::int64_t> FORMA_PAGAMENTO;
    std::optional<TDateTime> DATA_VENCIMENTO;
    std::optional<TDateTime> DATA_PAGAMENTO;
    std::array<QString, 5> IR;
    QString NUMERO_TITULO;
    QString TIPO;
    std::optional<std::int64_t> CODIGO_BANCO;
    std::optional<std::int64_t> ID_TITULO_PAGAR_MODALIDADE;
    std::optional<int> AGENDAMENTO;
    std::optional<int> PROCESSAR;   // the bank confirmed the payment
};

// What a run leaves in the host form; an empty optional leaves the member as
// it stood.
struct TEstadoRetorno {
    std::optional<QString> Legenda;      // Label8
    std::optional<int> TipoRetorno;      // Tipo_Retorno
    std::optional<bool> Processa;        // b_processa enabled
    bool RemessaRecusada = false;        // the file was a remittance file
};

extern const QString LegendaPagamentos;    // "Confirmação de Pagamentos"
extern const QString LegendaAgendamento;   // "Confirmação de Agendamento"
extern const QString LegendaConsistencia;  // "Consistência de Arquivo"

// Reads the lines of one return file. A file that is not a whole file of the
// CNAB 240 frame is refused first (ConfereArquivoRetorno): nothing reaches the
// sink and Estado() stays untouched. A conversion error (an amount, a number
// or a payment date the verdict needs) ends the run with EConvertError; the
// rows handed to the sink before stay handed, and Estado() holds what the run
// had left so far.
class TLeituraRetornoCnab240 {
public:
    TLeituraRetornoCnab240(const TLeiauteRetornoCnab240 &leiaute, TLocalizaItemRetorno localiza,
                           std::function<void(const TLinhaRetorno &)> grava);

    // Announces the keys of each next `registros` records before reading them.
    void Antecipa(TAntecipaItensRetorno antecipa, int registros);

    void Processa(const QStringList &linhas);
    // The same, letting each line go once it is read: the file's text does
    // not stay in memory beside the rows made of it.
    void Processa(QStringList &&linhas);
    const TEstadoRetorno &Estado() const { return m_estado; }
    std::int64_t Examinados() const { return m_examinados; }

private:
    struct TLote {
        QString FormaPagamento;
        QString TipoDocumento = QStringLiteral("00");
        QString Tipo = QStringLiteral("D");
        bool Transferencia = false;
    };

    void Le(const QStringList &linhas, QStringList *lidas);
    void PrimeiraLinha(const QString &linha);
    void Linha(const QString &linha);
    // A lot header is read into `lote`; a record the layout examines gives
    // its segment; any other line gives 0.
    char Registro(const QString &linha, TLote &lote) const;
    // The key of a record; false when it does not convert (the record is then
    // "not found" without a lookup). `numeroPagamento` may be null.
    bool Chave(const QString &linha, const TSegmentoRetorno &s, const TLote &lote, TChaveRetorno &chave,
               QString *numeroPagamento) const;
    qsizetype AntecipaBloco(const QStringList &linhas, qsizetype inicio) const;
    void Examina(const QString &linha, char segmento);
    void Preenche(TLinhaRetorno &r, const QString &linha, const TSegmentoRetorno &s) const;
    void Veredito(TLinhaRetorno &r, const QString &dataPagamento);
    void TipoDoArquivo(const std::array<QString, 5> &ocorrencias);
    void EstadoFinal();

    const TLeiauteRetornoCnab240 &m_leiaute;
    TLocalizaItemRetorno m_localiza;
    std::function<void(const TLinhaRetorno &)> m_grava;
    TAntecipaItensRetorno m_antecipa;
    int m_registrosPorBloco = 0;
    TEstadoRetorno m_estado;
    TLote m_lote;
    std::int64_t m_examinados = 0;
    int m_tipoRetorno = 0;
    bool m_pago = false;
    bool m_rejeitado = false;
};
