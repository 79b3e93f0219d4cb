-- The settlement detail's bank receipt and grain receipt: what a settlement
-- type proposes for its bank receipt (account and history, per company or
-- for every company when CODIGO_EMPRESA is null) and whether the user may
-- change them, and the suppliers' warehouses a grain receipt is delivered to.

CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_tipo_baixa_conta_default;
CREATE TABLE IF NOT EXISTS korva_fin.tipo_baixa_conta_default (
  id_tipo_baixa_conta_default  numeric PRIMARY KEY DEFAULT nextval('korva_fin.sq_tipo_baixa_conta_default'),
  codigo_tipo_baixa            numeric NOT NULL REFERENCES korva_fin.tipo_baixa,
  codigo_empresa               numeric(5),
  sequencial_conta_corrente    numeric REFERENCES korva_fin.conta_corrente,
  codigo_historico_bancario    numeric,
  permite_alterar_conta        numeric(1) DEFAULT 1,
  permite_alterar_historico    numeric(1) DEFAULT 1
);
CREATE INDEX IF NOT EXISTS tipo_baixa_conta_default_tipo
  ON korva_fin.tipo_baixa_conta_default (codigo_tipo_baixa);

CREATE SCHEMA IF NOT EXISTS korva_mat;
CREATE TABLE IF NOT EXISTS korva_mat.armazem (
  id_armazem                numeric PRIMARY KEY,
  codigo_fornecedor         numeric NOT NULL REFERENCES korva_mat.fornecedor,
  nome                      varchar(60) NOT NULL,
  cidade                    varchar(60),
  capacidade_armazenamento  numeric(15,3),
  unidade_medida            varchar(6)
);
CREATE INDEX IF NOT EXISTS armazem_fornecedor ON korva_mat.armazem (codigo_fornecedor);
