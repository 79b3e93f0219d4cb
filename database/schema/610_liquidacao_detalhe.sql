-- What the settlement detail reads beside the settlement's own tables: the
-- settlement types a collection species forbids, the company's compensation
-- type and financial-compensation switch, and the type flags the detail
-- passes on to its panels.

-- A settlement type that may not settle titles of a collection species.
CREATE TABLE IF NOT EXISTS korva_fin.tipo_baixa_especie_cobranca (
  codigo_tipo_baixa    numeric NOT NULL,
  id_especie_cobranca  numeric NOT NULL,
  PRIMARY KEY (codigo_tipo_baixa, id_especie_cobranca)
);

ALTER TABLE korva_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS exibir_alerta_adiantamento  numeric(1) DEFAULT 0;

-- The company's settlement type for compensation with payable titles.
ALTER TABLE korva_ven.parametros
  ADD COLUMN IF NOT EXISTS tipo_baixa_compen_dev_receber  numeric;

-- 1 when the company settles by financial compensation.
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS utiliza_compensacao_financeira  numeric(1);
