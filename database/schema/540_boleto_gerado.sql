-- How a user's generated documents come out: "V" opens a batch of boletos
-- for viewing instead of sending it to the printer.
ALTER TABLE korva_rh.funcionario
  ADD COLUMN IF NOT EXISTS modo_emissao_documento_evix  varchar(1);
