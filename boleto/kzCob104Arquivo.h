#pragma once
// The collection files of Caixa Econômica Federal (104): its own CNAB 240
// layout (one lot of segments P and Q; T and U in the return) and its CNAB
// 400 layout, chosen by the holder's layout or the return's record width.

#include "boleto/kzCobLeiaute.h"

#include <span>

namespace kzcob {

bool GerarRemessaCNAB240(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, QStringList &remessa);
bool LerRetornoCNAB240(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, const QStringList &retorno);
bool GerarRemessaCNAB400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, QStringList &remessa);
bool LerRetornoCNAB400(const TkzClasseBancoCodigo &banco, TkzCobranca *cobranca, const QStringList &retorno);

// The record tables, exposed so that their coverage can be checked whole.
std::span<const TkzCampoSaida> LeiautesRemessaCaixa240(int indice);   // 0..5: headers, P, Q, trailers
std::span<const TkzCampoSaida> LeiautesRemessaCaixa400(int indice);   // 0..2: header, detail, trailer

// The codes of the CNAB 240 layout.
QString CodigoMovimentoCaixa240(const TkzTitulo &titulo);   // raises for a movement without a code
QString CodigoEmissaoCaixa240(const TkzTitulo &titulo);     // raises for a value outside the four
QString CodigoEspecieCaixa240(TEspecieDocumento especie);
TTipoOcorrencia OcorrenciaRetornoCaixa240(int codigo);
TTipoOcorrencia OcorrenciaRetornoCaixa400(int codigo);

} // namespace kzcob
