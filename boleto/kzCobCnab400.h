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

// What every CNAB 400 collection file shares, whatever its bank's fields:
// a remittance of a header, one detail per title of the bank and a trailer;
// a return header checked for its kind and bank (`naoRetorno` follows the
// file's name when the kind is wrong); the details of a return, each read
// into the work title and added as a copy.
bool MontarRemessa400(const TkzClasseBancoCodigo &banco, TkzCobranca &cobranca, QStringList &remessa,
                      std::span<const TkzCampoSaida> header, std::span<const TkzCampoSaida> detalhe,
                      std::span<const TkzCampoSaida> trailer);
void VerificarHeaderRetorno400(const TkzClasseBancoCodigo &banco, const TkzCobranca &cobranca,
                               const QStringList &retorno, const char *naoRetorno);
void LerDetalhesRetorno400(const QStringList &retorno, std::span<const TkzCampoEntrada> detalhe, TkzTitulo &titulo,
                           TkzCobranca &cobranca);

// The two-character codes of the layout.
QString CodigoMovimentoRemessa400(const TkzTitulo &titulo);   // raises for a movement without a code
QString CodigoEspecie400(TEspecieDocumento especie);
TTipoOcorrencia OcorrenciaRetorno400(int codigo);
TEspecieDocumento EspecieRetorno400(int codigo);

} // namespace kzcob
