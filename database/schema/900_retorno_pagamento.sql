-- What the payment-return readers read: the items a remittance file carried
-- (matched by the number the file gave back) and the banks' occurrence codes
-- that explain a return row. The remittance file makes the item table of
-- payments; here it only gains the columns the readers add, and the items of
-- transfers are made with only what the readers need.

-- 'O' once the item was returned paid: it is never matched again.
ALTER TABLE korva_fin.item_pagamento_eletronico
  ADD COLUMN IF NOT EXISTS id_titulo_pagar_modalidade numeric,
  ADD COLUMN IF NOT EXISTS retorno varchar(1);

CREATE TABLE IF NOT EXISTS korva_fin.item_pagamento_transferencia (
  id_item_pagamento_transf  numeric PRIMARY KEY
);
ALTER TABLE korva_fin.item_pagamento_transferencia
  ADD COLUMN IF NOT EXISTS retorno varchar(1);

-- The text of each bank's occurrence code, shown beside a return row.
CREATE TABLE IF NOT EXISTS korva_fin.ocorrencia_retorno (
  codigo_banco     numeric NOT NULL,
  digito_bancario  varchar(2) NOT NULL,
  descricao        varchar(200),
  PRIMARY KEY (codigo_banco, digito_bancario)
);
