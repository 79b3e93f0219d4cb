#pragma once
// The CNAB 400 collection files that Itaú (341) and Indusval (653) share:
// the same records, each bank writing, checking and quoting its own code and
// name.

#include "boleto/kzCobLeiaute.h"

#include <span>

namespace kzcob {

// The record tables, exposed so that their coverage can be checked whole.
std::span<const TkzCampoSaida> LeiauteHeaderRemessa400();
std::span<const TkzCampoSaida> LeiauteDetalheRemessa400();
std::span<const TkzCampoSaida> LeiauteTrailerRemessa400();
std::span<const TkzCampoEntrada> LeiauteDetalheRetorno400();

// The bank operations: a remittance of the holder's titles into `remessa`,
// and the titles of a return's lines into the holder.
bool GerarRemessaCnab400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, QStringList &remessa);
bool LerRetornoCnab400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, const QStringList &retorno);

// The two-character codes of the layout.
QString CodigoMovimentoRemessa400(const TkzTitulo &titulo);   // raises for a movement without a code
QString CodigoEspecie400(TEspecieDocumento especie);
TTipoOcorrencia OcorrenciaRetorno400(int codigo);
TEspecieDocumento EspecieRetorno400(int codigo);

} // namespace kzcob
