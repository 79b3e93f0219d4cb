#pragma once
// The rules a payment-modality record passes when it is posted, whichever
// form posts it: the favoured party and PIX data, the title's value, the
// bill's value, same-bank rules and the per-bank completion. They answer the
// column writes of an accepted record or the one refusal; nothing is written
// by a refused post.

#include "payables/core/Recusa.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// A code "is in" a list written as comma-separated text ("01, 03, 05").
bool CodigoNaLista(const QString &Codigo, const QString &Lista);

// The favoured party's document, checked only when VALIDAR_CNPJ_CPF is 1 and
// the party has a name or a document.
std::optional<TRecusa> ValidaDocumentoFavorecido(const QVariant &ValidarCnpjCpf, const QString &RazaoSocialFavorecido,
                                                 const QString &TipoPessoaFavorecido, const QString &CnpjCpfFavorecido);

// The record being posted; codes and numbers as the record's text (empty = null).
struct TModalidadePagamento {
    bool Novo = true;
    Currency Valor;
    Currency ValorAntigo;                       // the stored VALOR of a record being changed
    QString CodigoBancoModalidade;
    QString ModalidadePagamento;
    QString CodigoBancoFornecedor;
    QString CodigoAgenciaFornecedor;
    QString ContaCorrenteFornecedor;
    QString RazaoSocialFavorecido;
    QString TipoPessoaFavorecido;
    QString CnpjCpfFavorecido;
    QString TipoChave;
    QString ChavePix;
    QString PixQrcode;
    QString TipoConta;
    QString FinalidadeDoc;
    std::optional<Currency> ValorDocumento;
    QString CodigoBarraBoleto;
    TDateTime DataVencimentoBoleto;             // 0 = none
    TDateTime DataPagamentoBoleto;
    QString CodigoBanco;
};

// A stored record of the title, for the totals.
struct TModalidadeGravada {
    Currency Valor;
    bool RejeitadaPeloBanco = false;            // RETORNO 'R'
    bool Baixada = false;                       // a settlement row points at it
};

struct TTotalModalidade {
    Currency ValorTotal;                        // all records less the rejected ones
    Currency ValorModalidadeBaixada;            // the settled ones
};
TTotalModalidade TotalModalidade(const QList<TModalidadeGravada> &Gravadas);

struct TTituloDaModalidade {
    Currency Valor;
    Currency ValorAberto;
    Currency ValorAtualizado;
    Currency ValorLiquido;
};

struct TContextoModalidade {
    TTituloDaModalidade Titulo;
    TTotalModalidade Total;
    QVariant ValidarCnpjCpf;
    QString LeiautePagfor;
};

struct TEscritaCampo {
    QString Campo;
    std::optional<QString> Valor;               // nothing: the column is cleared
    friend bool operator==(const TEscritaCampo &, const TEscritaCampo &) = default;
};

struct TGravacaoModalidade {
    std::optional<TRecusa> Recusa;
    QList<TEscritaCampo> Escritas;
};

// Focus targets: the record column whose control on the active tab takes the focus.
inline const QString FocoValor = QStringLiteral("VALOR");
inline const QString FocoModalidade = QStringLiteral("DESCRICAO_MODALIDADE");

// The rules in their order; the field list's write-back runs before them.
// A character other than a digit in the agency or account of a Bradesco bill
// of another issuer raises EConvertError.
TGravacaoModalidade RegrasGravacaoModalidade(const TModalidadePagamento &Registro, const TContextoModalidade &Contexto);
