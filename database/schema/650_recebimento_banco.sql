-- The bank receipt of the cashier settlement: what a settlement type offers
-- it (default account and history, and whether the cashier may change them)
-- and the receipt's own key drawn by the database.
ALTER TABLE korva_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente  numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_conta      numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS codigo_historico_bancario  numeric,
  ADD COLUMN IF NOT EXISTS permite_alterar_historico  numeric(1) DEFAULT 1;

CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_recebimento_titulo;
ALTER TABLE korva_fin.recebimento_titulo
  ALTER COLUMN id_recebimento_titulo SET DEFAULT nextval('korva_fin.sq_recebimento_titulo');
