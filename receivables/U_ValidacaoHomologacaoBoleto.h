#pragma once
// Unit U_ValidacaoHomologacaoBoleto: the audit of the boleto settings of a
// current account and collection species. While the pair is in
// homologation every generated boleto stores, scrambled, a key made of the
// settings that shape it; once the pair is homologated the current key is
// compared part by part with that reference and every changed part is
// recorded as a divergence of the session, which the divergence report lists.

#include "receivables/U_EvixImpressaoBoleto.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

// The pair being checked.
struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;   // 0: the pair has no homologation row
    QVariant Homologado;                // '0' or empty: still in homologation
    QString Chave_boleto;               // the stored reference, scrambled
    QString Data_chave_boleto, Usuario_chave_boleto;
    QString Versao_chave_boleto;        // empty and '0' count as '1'
    QString Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};
extern THomologacaoBoleto HomologacaoAtual;

// The parts of the key of version 1 in their order, by the name recorded for
// a divergence of that part.
constexpr int PartesChaveBoleto = 58;
const std::array<QString, PartesChaveBoleto> &RotulosChaveBoleto();

// What the key of version 1 is made of: the title row of the generation,
// its financial and sales parameters (null readers: no row) and the three
// texts the generation leaves for it.
struct TFontesChaveBoleto {
    TColunasBoleto Titulo, ParametrosFinanceiro, Parametros;
    QString ObservacaoBoleto, PostoAgencia, DadosAgenciaBoleto;
};
// The key: each value as the text of its field (empty for null), joined by
// "|"; the agency data brings six parts of its own.
QString MontaChaveBoleto(const TFontesChaveBoleto &Fontes);

// A divergence between the reference and the current key.
struct TDivergenciaChave {
    QString Campo, ValorAntigo, ValorNovo;
    bool operator==(const TDivergenciaChave &) const = default;
};
// The divergences of the current key from the (unscrambled) reference: one
// per differing part when both have the same number of parts, else one
// telling the two counts, each less one. A reference that cannot be
// unscrambled has no parts.
QList<TDivergenciaChave> ComparaCamposChave(const QString &ReferenciaEmbaralhada, const QString &ChaveAtual);
inline const QString kDivergenciaQuantidadeChave =
    QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE");

// The check for the current title of the generation form: a pair in
// homologation stores the current key as its reference, with a history row,
// and is warned about; a homologated pair is compared with its reference and
// its divergences are recorded. True when this check recorded a divergence
// for the pair. Only the session's rows of the pair are replaced; a caller's
// open transaction is joined, never ended. Database errors propagate.
bool VerificaHomologacaoBoleto(TF_eVixImpressaoBoleto *Form);

// True when the session holds a divergence of any pair.
bool ExisteDivergenciaHomologacao();

// Shows the session's divergences in the report's preview.
void ImprimeDivergenciaHomologacao();

inline const QString kChaveInvalidaHomologacao = QStringLiteral(
    "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");
