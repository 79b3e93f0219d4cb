-- The payment receipts of the payables: the receipt layout is chosen by
-- name ("LAYOUT_A" .. "LAYOUT_F"), so the configuration keeps it as text.
ALTER TABLE korva.config_korva
  ALTER COLUMN imprime_recibo_pagar TYPE varchar(20) USING imprime_recibo_pagar::varchar;
