// The letter and the instruction column of every kind of return.

#include "returns/RegrasDevolucao.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    int tipo;
    // In kinds 0 and 1 without weight loss, 0 pairs with the PARCIAL column and 1 with the
    // INTEGRAL one; LetraDevolucao does not take it.
    int abrangencia;
    bool quebraPeso;
    const char *letra;
    const char *coluna;
};

// Weight loss turns the letter into Q in each row that has it, but among these rows it changes the
// column for kind 0 only: coverage 1 moves from CODIGO_INSTRUCAO_INTEGRAL to
// CLASSIFICACAO_SEM_ENVIO.
const Caso Casos[] = {
    {0, 0, false, "D", "CODIGO_INSTRUCAO_PARCIAL"},
    {0, 1, false, "D", "CODIGO_INSTRUCAO_INTEGRAL"},
    {0, 1, true, "Q", "CLASSIFICACAO_SEM_ENVIO"},
    {1, 0, false, "R", "CODIGO_INSTRUCAO_PARCIAL"},
    {1, 1, false, "R", "CODIGO_INSTRUCAO_INTEGRAL"},
    {1, 0, true, "Q", "CODIGO_INSTRUCAO_PARCIAL"},
    {2, 0, false, "D", ""},
    {2, 1, true, "Q", ""},
    {3, 0, false, "B", "CODIGO_BONIFICACAO"},
    {3, 0, true, "Q", "CODIGO_BONIFICACAO"},
    {4, 1, false, "B", "CODIGO_BONIFICACAO"},
    {4, 1, true, "Q", "CODIGO_BONIFICACAO"},
    {5, 0, false, "D", ""},
    {6, 0, false, "D", "CLASSIFICACAO_SEM_ENVIO"},
    {6, 0, true, "Q", "CLASSIFICACAO_SEM_ENVIO"},
    {7, 0, false, "D", ""},
    {8, 0, false, "O", "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
    {8, 0, true, "Q", "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
};

} // namespace

TEST(RegrasDevolucao, EveryKindHasItsLetterAndInstructionColumn)
{
    for (const Caso &c : Casos) {
        SCOPED_TRACE(testing::Message() << "kind " << c.tipo << ", coverage " << c.abrangencia << ", weight loss "
                                        << c.quebraPeso);
        // Both results become std::string, so they are compared with the table's const char * by
        // content, not by address.
        EXPECT_EQ(devolucao::LetraDevolucao(c.tipo, c.quebraPeso).toStdString(), c.letra);
        EXPECT_EQ(devolucao::ColunaInstrucao(c.tipo, c.abrangencia, c.quebraPeso).toStdString(), c.coluna);
    }
}
