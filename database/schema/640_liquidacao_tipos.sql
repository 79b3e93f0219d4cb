-- The country of a company: a title's gross value may grow by less than
-- half a unit outside Brazil (country code "55"), where amounts round to
-- whole units.

CREATE TABLE IF NOT EXISTS korva_fis.pais (
  id_pais      numeric PRIMARY KEY,
  codigo_pais  varchar(5) NOT NULL,
  nome         varchar(60)
);

ALTER TABLE korva_fis.empresa
  ADD COLUMN IF NOT EXISTS id_pais  numeric REFERENCES korva_fis.pais (id_pais);
