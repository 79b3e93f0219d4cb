#pragma once
// The Tressola duplicatas of the demo's invoice 4203 as whole pages: title
// 4203 with a discount and two observations, 4204 due on presentation with a
// rebate under a commercial agreement, sold to a rural property.

#include "bank-return/tests/PaginaEsperada.h"

#include <QString>
#include <QStringList>

namespace duplicatateste {

inline const QString kCondicoes = QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES");
// Fills columns 38 to 80. The amount in words is padded to the same 43: "DOIS MIL E QUINHENTOS
// REAIS " takes 28 and 15 asterisks follow.
inline const QString kAsteriscos = QString(43, u'*');

inline QStringList PaginaTitulo4203(const QString &condicoes)
{
    return matrizteste::Pagina(36, {{7, 56, "17 DE DEZEMBRO DE 2026"},
                                    {9, 7, "DEZEMBRO"},
                                    {9, 22, "2026"},
                                    {11, 29, "4203-1"},
                                    {11, 38, "R$"},
                                    {11, 41, "  2.500,00"},
                                    {11, 53, "4203-1"},
                                    {11, 62, "16/01/2027"},
                                    {13, 38, "25,00"},
                                    {13, 60, "06/01/2027"},
                                    {14, 38, condicoes},
                                    {15, 39, "FRIGORIFICO LINHA BONITA LTDA"},
                                    {16, 39, "RUA SETE DE SETEMBRO 1200"},
                                    {17, 39, "Seara"},
                                    {17, 66, "89770-000"},
                                    {17, 77, "SC"},
                                    {18, 39, "CAIXA POSTAL 42 - CEP.89770-000 - SEARA-SC"},
                                    {19, 39, "CENTRO"},
                                    {20, 39, "08.123.456/0001-90"},
                                    {20, 66, "254.111.222"},
                                    {22, 38, "DOIS MIL E QUINHENTOS REAIS ***************"},
                                    {23, 38, kAsteriscos},
                                    {24, 38, kAsteriscos},
                                    {32, 29, "CARTEIRA SIMPLES"},
                                    {33, 29, "REPRESENTANTE.: 4201 - REPRESENTACOES OESTE LTDA"},
                                    {13, 2, "1"},
                                    {13, 5, "CX"},
                                    {13, 13, "12"},
                                    {13, 17, "    310,50"},
                                    {14, 2, "2"},
                                    {14, 5, "CX"},
                                    {14, 13, "8"},
                                    {14, 17, "     96,00"}});
}

inline QStringList PaginaTitulo4204(const QString &condicoes)
{
    QStringList p = matrizteste::Pagina(36, {{7, 56, "17 DE DEZEMBRO DE 2026"},
                                             {9, 7, "DEZEMBRO"},
                                             {9, 22, "2026"},
                                             {11, 29, "4203-2"},
                                             {11, 38, "R$"},
                                             {11, 41, "    150,00"},
                                             {11, 53, "4203-2"},
                                             {11, 62, "C/Apresen."},
                                             {13, 36, "R$ 15,00 REF. ACORDO COMERCIAL"},
                                             {14, 38, condicoes},
                                             {15, 39, "FRIGORIFICO LINHA BONITA LTDA"},
                                             {16, 39, "LINHA SAO ROQUE"},
                                             {17, 39, "IPIRA"},
                                             {17, 66, "89669-000"},
                                             {17, 77, "SC"},
                                             {18, 39, "CAIXA POSTAL 42 - CEP.89770-000 - SEARA-SC"},
                                             {19, 39, "CENTRO"},
                                             {20, 39, "08.123.456/0001-90"},
                                             {20, 66, "PR-4201-7"},
                                             {22, 38, "CENTO E CINQUENTA REAIS *******************"},
                                             {23, 38, kAsteriscos},
                                             {24, 38, kAsteriscos},
                                             {31, 29, "17"},
                                             {32, 29, "CARTEIRA SIMPLES"},
                                             {33, 29, "REPRESENTANTE.: 4201 - REPRESENTACOES OESTE LTDA"}});
    // Nothing else shares line 14: without conditions it stays empty.
    if (condicoes.isEmpty()) p[13].clear();
    return p;
}

} // namespace duplicatateste
