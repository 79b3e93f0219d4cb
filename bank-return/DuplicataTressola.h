#pragma once
// The Tressola duplicata: one matrix page per receivable title on the
// pre-printed form, with the special-conditions text, producer values in
// place of the customer's where the title comes from a rural property, and
// the title's observations.

#include "platform/rtl/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TQuery;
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

// What the print reads and writes of the host's invoice form.
struct TMembrosTressola {
    TQuery *Duplicata = nullptr;     // the duplicata query: statement replaced
    TQuery *Observacao = nullptr;    // the observation query: statement replaced
    TRDprint *Impressora = nullptr;  // page settings as the host set them
    QString *Condicoes = nullptr;    // the special-conditions text
    bool *CondicoesPerguntadas = nullptr;
};

// The statements the print sets on the host's queries.
QStringList SqlDuplicataTressola();
QStringList SqlObservacaoTressola();

// Prints the open titles in KORVA.CLAUSULA_IN key 2, one job per title in
// key order. The special conditions are asked on the form's first call
// only. Each page is composed, then the printer set-up is shown: cancelled,
// nothing of that title is printed and it stays as it was, and the next
// title is still offered; confirmed, the title goes from generated ('G') to
// printed ('I') in one unit of work kept only once the printer took the job.
// Returns how many titles were printed.
int ImprimeDuplicatasTressola(const TMembrosTressola &membros);

} // namespace duplicata
