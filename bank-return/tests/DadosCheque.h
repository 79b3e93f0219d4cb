#pragma once
// The cheque tests' own rows: two banks with their cheque layout (one whose
// default account does not exist), an agency, an account of company 341 and
// one of company 342, cheques to print, two numbered ones ("9" and "10") and
// a deposit that is no cheque.

#include "tests/support/TestDatabase.h"

namespace chequeteste {

inline void PreparaDados()
{
    korvatest::AdminExec(QStringLiteral(
        // Every unnumbered cheque of the database enters a list: only this
        // test's, with their values.
        "DELETE FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 34100 AND 34199"
        "  OR (codigo_especie_movimento = 'CHE' AND documento = '-');"
        "DELETE FROM korva_fin.conta_corrente WHERE sequencial_conta_corrente BETWEEN 34000 AND 34099;"
        "DELETE FROM korva_fin.agencia WHERE codigo_banco IN (901, 902);"
        "DELETE FROM korva_fin.banco WHERE codigo_banco IN (901, 902);"
        "DELETE FROM korva_fin.parametros WHERE codigo_empresa IN (341, 342);"
        "DELETE FROM korva_fis.empresa WHERE codigo_empresa IN (341, 342);"
        "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cidade) VALUES"
        "  (341, 'FRIGORIFICO OESTE', 'CHAPECO'), (342, 'OUTRA', 'LAGES');"
        "INSERT INTO korva_fin.parametros (codigo_empresa, imprimir_valor_extenso) VALUES (342, 1);"
        "INSERT INTO korva_fin.banco (codigo_banco, nome, sequencial_conta_corrente, quantidade_linhas, largura,"
        "  quantidade_cheques, impressao_oitavos, linha_valor, coluna_valor, linha_extenso1, coluna_extenso1,"
        "  linha_extenso2, coluna_extenso2, linha_nominal, coluna_nominal, linha_data, coluna_data, linha_ano, coluna_ano)"
        "  VALUES (901, 'BANCO DO CHEQUE', 34001, 6, 40, 3, 1, 1, 25, 2, 1, 3, 1, 4, 1, 5, 10, 5, 35),"
        "         (902, 'BANCO SEM CONTA', 34099, 6, 40, 1, 0, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 5, 30);"
        "INSERT INTO korva_fin.agencia (codigo_banco, codigo_agencia, sequencial_agencia, nome) VALUES"
        "  (901, '0341', 34001, 'AGENCIA CENTRO');"
        "INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco,"
        "  codigo_agencia, codigo_empresa, numero_conta, nome) VALUES"
        "  (34001, 34001, 901, '0341', 341, '1234', 'CONTA CHEQUES'),"
        "  (34002, 34001, 901, '0341', 342, '5678', 'CONTA OUTRA EMPRESA');"
        "INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,"
        "  codigo_especie_movimento, documento, nominal, valor, data, codigo_empresa, imprime_recibo) VALUES"
        "  (34101, 34001, 'CHE', '-', 'ANA', 1.00, '2026-12-17', 341, 1),"
        "  (34102, 34001, 'CHE', '-', 'BRUNO', 2.00, '2026-12-17', 341, 0),"
        "  (34103, 34001, 'CHE', '-', 'CARLA', 3.00, '2026-12-17', 342, 0),"
        "  (34104, 34001, 'CHE', '-', 'DIEGO', 10.00, '2026-12-17', 341, 0),"
        "  (34105, 34001, 'CHE', '9', 'EVA', 5.00, '2026-12-01', 341, 0),"
        "  (34106, 34001, 'CHE', '10', 'FABIO', 6.00, '2026-12-01', 341, 0),"
        "  (34107, 34002, 'CHE', '-', 'GUSTAVO', 7.00, '2026-12-17', 342, 0),"
        "  (34108, 34001, 'DEP', '-', 'HELENA', 8.00, '2026-12-17', 341, 0);"));
}

} // namespace chequeteste
