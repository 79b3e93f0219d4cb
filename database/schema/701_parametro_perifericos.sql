-- The workstation's peripheral settings: which kind of cheque reader it has
-- ("S" serial, "L" one that types like a keyboard). The table is shared with
-- the payables' serial scanner, so it is completed column by column and these
-- lines work before and after the other files that touch it.

CREATE TABLE IF NOT EXISTS korva_pcp.parametro_balanca (
  codigo_empresa         numeric(5) NOT NULL,
  estacao                varchar(60) NOT NULL,
  PRIMARY KEY (codigo_empresa, estacao)
);
ALTER TABLE korva_pcp.parametro_balanca
  ADD COLUMN IF NOT EXISTS tipo_leitor            varchar(1);
