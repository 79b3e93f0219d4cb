-- Cost allocation of payables.
--
-- A commitment is linked to a company once per cost object it may be used
-- with (and at most once without an object); the ledger account of the pair
-- is on the link.
ALTER TABLE korva_ger.empenho_conta
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo numeric;
ALTER TABLE korva_ger.empenho_conta DROP CONSTRAINT IF EXISTS empenho_conta_pkey;
CREATE UNIQUE INDEX IF NOT EXISTS empenho_conta_empenho_empresa_objeto
  ON korva_ger.empenho_conta (codigo_empenho, codigo_empresa, coalesce(codigo_objeto_custo, -1));

-- The cost rows of an entry note, from which the payables of the note take
-- their distribution.
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_custo_nota_entrada;
CREATE TABLE IF NOT EXISTS korva_mat.custo_nota_entrada (
  id_custo_nota_entrada    numeric PRIMARY KEY DEFAULT nextval('korva_mat.sq_custo_nota_entrada'),
  sequencial_nota_entrada  numeric NOT NULL,
  codigo_objeto_custo      numeric,
  codigo_empenho           numeric NOT NULL,
  valor                    numeric(15,2) NOT NULL,
  observacao               varchar(500),
  id_historico             numeric
);
ALTER SEQUENCE korva_mat.sq_custo_nota_entrada OWNED BY korva_mat.custo_nota_entrada.id_custo_nota_entrada;
CREATE INDEX IF NOT EXISTS custo_nota_entrada_nota ON korva_mat.custo_nota_entrada (sequencial_nota_entrada);
