-- The cheque and conversion lines of a settlement: the species the company's
-- financial parameters give a conversion title and a promissory note, and
-- the cost object a cheque line carries from its settled title.
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS especie_titulo_conversao    numeric,
  ADD COLUMN IF NOT EXISTS especie_titulo_promissoria  numeric;

ALTER TABLE korva_fin.transacao_recebimento
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo  numeric;
