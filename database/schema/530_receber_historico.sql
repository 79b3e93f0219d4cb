-- What the receivable title's history tabs read besides the receipts: the
-- factoring companies borderôs negotiate with, and the portfolio the title
-- sits in now.
CREATE TABLE IF NOT EXISTS korva_fin.factoring (
  codigo_factoring  numeric PRIMARY KEY,
  razao_social      varchar(60)
);
ALTER TABLE korva_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_carteira_atual  numeric;
