-- The return-reason register and the return wizard: the reason's own
-- settings and its key sequence; the order's load list and emission date,
-- which the abatement-order lookup lists.

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_motivo_devolucao_venda;
ALTER TABLE korva_ven.motivo_devolucao_venda
  ADD COLUMN IF NOT EXISTS quebra_peso                  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS efetua_abatimento_titulo     numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_baixa_devolucao       numeric,
  ADD COLUMN IF NOT EXISTS deduzir_cota_venda           numeric(1),
  ADD COLUMN IF NOT EXISTS gera_debito_comissao_agente  numeric(1),
  ADD COLUMN IF NOT EXISTS instrucao_cobranca_com_envio numeric,
  ADD COLUMN IF NOT EXISTS instrucao_cobranca_sem_envio numeric;

ALTER TABLE korva_ven.pedido
  ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric,
  ADD COLUMN IF NOT EXISTS data_emissao        date;
