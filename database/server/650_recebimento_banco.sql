-- Whether a bank history lets the cashier change the movement species it
-- gives. The histories are made with the bank registers, after the
-- settlement's own tables, so the column is added here.
ALTER TABLE korva_fin.historico_bancario
  ADD COLUMN IF NOT EXISTS permite_alterar_especie  numeric(1) DEFAULT 0;
