#pragma once
// The Tressola duplicata: one matrix page per receivable title on the
// pre-printed form, with the special-conditions text, producer values in
// place of the customer's where the title comes from a rural property, and
// the title's observations.

#include "platform/rtl/Currency.h"

#include <QDate>
#include <QString>
#include <vector>

class TRDprint;

namespace duplicata {

// The tax number as CNPJ "99.999.999/9999-99" or CPF "999.999.999-99": its
// digits read as a number, written with 14 (11) digits. A text without any
// digit gives an empty text.
QString FormataCNPJ(const QString &cgc);
QString FormataCPF(const QString &cgc);

// The special-conditions text of an answer to "Condições Especiais": empty for
// a blank answer.
QString CondicoesEspeciais(const QString &resposta);

struct TObservacaoTitulo {
    QString Observacao1, Observacao2, Observacao3;
    Currency Observacao4;
};

struct TDuplicataTressola {
    QString NumeroTitulo;
    QDate DataEmissao;
    QDate DataVencimento;
    Currency Valor;
    Currency Desconto;
    QDate DataDesconto;
    Currency Abatimento;
    QString DescricaoEspecieCobranca;
    QString RazaoSocial, Endereco, Cep, Cgc, TipoPessoa, InscricaoEstadual;
    QString PracaPagamento, BairroCobranca, Descricao, Uf;
    QString Representante;
    QString NotaDiaSaida;
    QString Acordo;   // "REF. ACORDO COMERCIAL" or empty
    // The rural property's values; each one not empty replaces the customer's.
    QString ProdutorInscricao, ProdutorEndereco, ProdutorCidade, ProdutorCep, ProdutorUf;
    std::vector<TObservacaoTitulo> Observacoes;
};

// The three lines of the amount in words: 43 characters each, filled with
// asterisks, without accents, upper-cased.
std::vector<QString> ExtensoTressola(Currency valor);

// Prints one duplicata on the open job's current page.
void ImprimeDuplicataTressola(TRDprint &impressora, const TDuplicataTressola &d, const QString &condicoes);

} // namespace duplicata
