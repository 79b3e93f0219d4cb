-- What the settlement receipts and the promissory note read besides the
-- settlement tables: the receipt layout chosen for the suite, the company's
-- phone and fax printed on the receipt, and the link of a promissory-note
-- title to the receipts of the titles whose settlement it replaces.
ALTER TABLE korva.config_korva
  ADD COLUMN IF NOT EXISTS layout_recibo  varchar(20);

ALTER TABLE korva_fis.empresa
  ADD COLUMN IF NOT EXISTS fone  varchar(20),
  ADD COLUMN IF NOT EXISTS fax   varchar(20);

CREATE TABLE IF NOT EXISTS korva_fin.link_recebimento_nota (
  sequencial_titulo_receber  numeric NOT NULL,
  id_recebimento_titulo      numeric NOT NULL,
  PRIMARY KEY (sequencial_titulo_receber, id_recebimento_titulo)
);
CREATE INDEX IF NOT EXISTS link_recebimento_nota_recebimento
  ON korva_fin.link_recebimento_nota (id_recebimento_titulo);
