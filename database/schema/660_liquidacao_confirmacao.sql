-- What the settlement confirmation reads and writes besides the settlement
-- tables: the company's switch for approval copies of cancellation receipts
-- and the workflow row's columns that the approval report shows and keeps.
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS aprovacao_liq_cancel_receber  numeric(1);

ALTER TABLE korva_ger.recebimento_fatura_wf
  ADD COLUMN IF NOT EXISTS acrescimo1                   numeric(15,2),
  ADD COLUMN IF NOT EXISTS acrescimo2                   numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto1                    numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto2                    numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_bruto                  numeric(15,2),
  ADD COLUMN IF NOT EXISTS numero_fatura                varchar(20),
  ADD COLUMN IF NOT EXISTS numero_comprovante_retencao  varchar(30),
  ADD COLUMN IF NOT EXISTS observacao                   varchar(2000),
  ADD COLUMN IF NOT EXISTS relatorio_liquidacao         bytea;
