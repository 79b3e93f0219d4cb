-- What the issued-cheques list and the cheque receipts read beyond the
-- payables schema: the accounting account of a supplier or customer, the
-- supplier's street number, the accounts of a payment's additions and
-- discounts, and the titles a cheque paid as one line of text.
-- These tables come from the schema files, which all run before this one.
ALTER TABLE korva_mat.fornecedor
  ADD COLUMN IF NOT EXISTS numero                 varchar(10),
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil  numeric;

ALTER TABLE korva_fin.cliente
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil  numeric;

ALTER TABLE korva_fin.pagamento_titulo
  ADD COLUMN IF NOT EXISTS conta_acrescimo1  numeric,
  ADD COLUMN IF NOT EXISTS conta_acrescimo2  numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto1   numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto2   numeric;

-- KORVA_FIN.F_TITULOS_PAGOS_CHEQUE(movement): the numbers of the payable
-- titles the cheque paid, in order, joined by ", "; null when it paid none.
CREATE OR REPLACE FUNCTION korva_fin.f_titulos_pagos_cheque(p_sequencial_movimento numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(DISTINCT t.numero_titulo, ', ' ORDER BY t.numero_titulo)
    FROM korva_fin.pagamento_titulo p
    JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = p.sequencial_titulo_pagar
   WHERE p.sequencial_movimento_bancario = p_sequencial_movimento
$$;
