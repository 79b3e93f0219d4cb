#pragma once
// The connected login as an employee who may cancel settlements, for the
// settlement's test fixtures. The employees' key column is named differently
// by the areas that may have made the table first.

inline const char *kOperadorCaixa = R"SQL(
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = 'korva_rh'
              AND table_name = 'funcionario' AND column_name = 'id_funcionario') THEN
    INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, cancelar_liquidacao)
    VALUES (1, 'Operador de Caixa', 'KORVA_APP', 1);
  ELSE
    EXECUTE $i$INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, cancelar_liquidacao)
               VALUES (1, 'Operador de Caixa', 'KORVA_APP', 1)$i$;
  END IF;
END $$;
)SQL";
