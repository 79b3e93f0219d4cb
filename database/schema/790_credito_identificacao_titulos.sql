-- The titles a credit may be identified against are found around a
-- customer: its titles, its network's (customers of one head office) and
-- the titles its network assigned. Without these the lookup and the
-- network checks read every title and every customer.
CREATE INDEX IF NOT EXISTS titulo_receber_cedente ON korva_fin.titulo_receber (codigo_cedente);
-- The head office's CNPJ (the credit identification's schema declares it
-- the same way).
ALTER TABLE korva_fin.cliente
  ADD COLUMN IF NOT EXISTS cgc_matriz  varchar(20);
CREATE INDEX IF NOT EXISTS cliente_cgc_matriz ON korva_fin.cliente (cgc_matriz);
