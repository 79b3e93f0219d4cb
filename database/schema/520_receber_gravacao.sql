-- Days on which no receivable falls due: holidays of the whole country
-- (no company) or of one company's town. Weekends need no row.
CREATE TABLE IF NOT EXISTS korva_fin.feriado (
  id_feriado      numeric PRIMARY KEY,
  data            date NOT NULL,
  codigo_empresa  numeric(5),
  descricao       varchar(60)
);
CREATE INDEX IF NOT EXISTS feriado_data ON korva_fin.feriado (data);

-- A new title takes its company's currency.
ALTER TABLE korva_fis.empresa
  ADD COLUMN IF NOT EXISTS codigo_indice numeric;
