#pragma once
// The payment-return files of PAG-FOR (Bradesco, 500 positions), Unibanco and
// Safra: their record layouts as tables and one reader per bank that turns
// the lines of a file into return rows. As for the CNAB 240 reader, nothing
// here knows the host's form or the database: the reader asks its lookups for
// the item of each record and hands every matched row to a sink.

#include "bank-return/RetornoCnab240.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

using TGravaLinhaRetorno = std::function<void(const TLinhaRetorno &)>;

// What a reader asks the module's data. Each answers "none" only when no row
// is there; database errors are raised, never taken for "none".
struct TConsultaRetornoBanco {
    // A payable-title item (or a transfer item) not yet returned paid.
    TLocalizaItemRetorno Item;
    // PAG-FOR modality 30: the modality whose tracking code is this text and
    // whose item was not yet returned paid.
    std::function<std::optional<std::int64_t>(const QString &codigoRastreamento)> Rastreamento;
    // The payment item number of a modality (the host form's Q_LocalizaPagamento).
    std::function<std::optional<QString>(std::int64_t idTituloPagarModalidade)> PagamentoDaModalidade;
    // Whether the item sent under this number was a transfer. Payable-title
    // items and transfers are numbered from one sequence when they are sent,
    // so a number names one or the other, never both; Unibanco's records carry
    // no kind, and this is how a transfer of its files is told apart.
    std::function<bool(std::int64_t numero)> TransferenciaEnviada;
};

// A reader of one bank's return file. A conversion error ends the run with
// EConvertError; the rows handed to the sink before stay handed, and Estado()
// holds what the run had left so far.
class TLeituraRetornoBanco {
public:
    TLeituraRetornoBanco(TConsultaRetornoBanco consulta, TGravaLinhaRetorno grava)
        : m_consulta(std::move(consulta)), m_grava(std::move(grava)) {}
    virtual ~TLeituraRetornoBanco() = default;

    virtual void Processa(const QStringList &linhas) = 0;
    const TEstadoRetorno &Estado() const { return m_estado; }

protected:
    TConsultaRetornoBanco m_consulta;
    TGravaLinhaRetorno m_grava;
    TEstadoRetorno m_estado;
};

// PAG-FOR: the header gives the kind of file (68) and refuses a remittance
// file (106 "0"); every line between header and trailer is a detail record.
struct TLeiauteRetornoPagFor {
    TPosicao TipoRetorno{68, 1}, Direcao{106, 1};
    TPosicao Cgc{3, 15}, Fornecedor{18, 30}, Banco{96, 3}, Agencia{99, 5}, DigitoAgencia{104, 1};
    TPosicao Conta{105, 13}, DigitoConta{118, 2};
    TPosicao TipoItem{120, 1}, NumeroComTipo{121, 15}, NumeroSemTipo{120, 16};
    TPosicao DataVencimento{166, 8};
    TPosicao ValorDocumento{195, 8}, CentavosDocumento{203, 2};
    TPosicao ValorPagamento{205, 13}, CentavosPagamento{218, 2};
    TPosicao TipoDocumento{250, 2}, Modalidade{264, 2}, DataPagamento{266, 8};
    std::array<int, 5> Ocorrencias{279, 281, 283, 285, 287};
    TPosicao NumeroTitulo{416, 35};
};
const TLeiauteRetornoPagFor &LeiauteRetornoPagFor();

// The frames of the three files (record width, header and trailer kinds at
// position 1, the counts their trailers carry). Each reader refuses a file
// that does not hold together before it looks any record up, as the CNAB 240
// reader does (ConfereArquivoRetorno).
const TEstruturaArquivoRetorno &EstruturaRetornoPagFor();
const TEstruturaArquivoRetorno &EstruturaRetornoUnibanco();
const TEstruturaArquivoRetorno &EstruturaRetornoSafra();
// The PAG-FOR frame and what its trailer adds: the record count again at
// 495-500 and, at 8-24, the payment values (205-219) of the details in cents.
void ConfereArquivoRetornoPagFor(const QStringList &linhas);

class TLeituraRetornoPagFor : public TLeituraRetornoBanco {
public:
    using TLeituraRetornoBanco::TLeituraRetornoBanco;
    void Processa(const QStringList &linhas) override;

private:
    void Detalhe(const QString &linha, std::int64_t id);
    int m_tipoRetorno = 0;
    bool m_agendamentoRejeitado = false;
};

// Unibanco: the four groups of detail records, each with its own positions.
// A position of length 0 is a field the group does not read.
struct TGrupoRetornoUnibanco {
    TPosicao Numero, Fornecedor, Banco, Agencia, DigitoAgencia, Conta, DigitoConta;
    QString BancoFixo;                 // the bank when the group does not read it
    TPosicao ValorDocumento, ValorPagamento;
    QStringList CodigosProcessar;      // confirmation codes at 376-377 that give PROCESSAR 1
    std::array<int, 5> Ocorrencias{};  // 0: the group reads no occurrence code
    TPosicao DataVencimento, DataPagamento;
    bool AnoMesDia = false;            // dates are yymmdd, else ddmmyy
    enum TCampoTotalUnibanco { TotalContaNome, TotalConta, TotalNome, TotalTributo } CampoTotal = TotalConta;
};

// The group of a detail record: kind "1", or kind "2" by its sub-kind at 65.
// Nothing for another sub-kind.
const TGrupoRetornoUnibanco *GrupoRetornoUnibanco(const QString &tipo, const QString &subtipo);

class TLeituraRetornoUnibanco : public TLeituraRetornoBanco {
public:
    // anoAtual places the two-digit years: in the hundred years that begin
    // 50 years before it.
    TLeituraRetornoUnibanco(TConsultaRetornoBanco consulta, TGravaLinhaRetorno grava, int anoAtual);
    void Processa(const QStringList &linhas) override;

private:
    void Detalhe(const QString &linha, std::int64_t id, const TGrupoRetornoUnibanco &g);
    std::optional<TDateTime> Data(const QString &texto, bool anoMesDia, bool obrigatoria) const;
    int m_anoAtual;
};

// Safra: the fields every detail record has and those of each record kind.
struct TRegistroRetornoSafra {
    TPosicao Banco, Agencia, Conta, ValorDocumento, ValorPagamento, DataPagamento;
    bool CampoTotalNome = false;   // CAMPO_TOTAL is bank "/" name, else bank "/" agency "/" account
};
struct TLeiauteRetornoSafra {
    TPosicao Remessa{2, 1};
    TPosicao TipoItem{38, 1}, Numero{39, 24}, Cgc{63, 14}, NumeroTitulo{80, 10};
    TPosicao NumeroTransferencia{121, 15}, DataVencimento{147, 6};
    TPosicao Rejeicao2{166, 3}, Rejeicoes{169, 105}, Fornecedor{296, 30};
    int Tipo = 108;          // the record kind, one character, untrimmed
    int Ocorrencia = 109;    // two characters, untrimmed
    TRegistroRetornoSafra C, L, K;
    QStringList CodigosRejeicao;
};
const TLeiauteRetornoSafra &LeiauteRetornoSafra();

class TLeituraRetornoSafra : public TLeituraRetornoBanco {
public:
    // tipoRetorno: the form's Tipo_Retorno, which decides the button.
    TLeituraRetornoSafra(TConsultaRetornoBanco consulta, TGravaLinhaRetorno grava, int tipoRetorno);
    void Processa(const QStringList &linhas) override;

private:
    void Detalhe(const QString &linha, std::int64_t id);
    int m_tipoRetorno;
};

// Two digits of a year in the hundred years that begin 50 years before anoAtual.
int AnoDeDoisDigitos(int yy, int anoAtual);
