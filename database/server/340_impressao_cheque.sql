-- Payment cheques printed on continuous forms: the bank's default account,
-- the payee and receipt flag of a bank movement, and whether the company's
-- cheques repeat the amount in figures before the amount in words.
-- These tables come from the schema files, which all run before this one.
-- The bank's default cheque account (its cheque layout columns come with
-- the bank register).
ALTER TABLE korva_fin.banco
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente  numeric;

ALTER TABLE korva_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS nominal         varchar(40),
  ADD COLUMN IF NOT EXISTS imprime_recibo  numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_empresa  numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_empenho  numeric;

ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS imprimir_valor_extenso  numeric(1);
