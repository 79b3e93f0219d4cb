-- Undefined credits: deposits whose payer is not known yet when they reach a
-- bank account, each tied to its bank movement, and what they are later
-- identified against: receipts of receivable titles, movements of
-- post-dated cheques and returns to the payer. The receivables and
-- settlement files may have made some of these tables first; here they are
-- made or completed.

-- The credit's bank movement, its return movements and the settlement
-- movements all live in MOVIMENTO_BANCARIO; the history of a movement is
-- its CODIGO_HISTORICO_BANCARIO, as the settlement made it.
ALTER TABLE korva_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo      numeric,
  ADD COLUMN IF NOT EXISTS complemento              varchar(100),
  ADD COLUMN IF NOT EXISTS id_ordem_pagamento_item  numeric;

ALTER TABLE korva_fin.historico_bancario
  ADD COLUMN IF NOT EXISTS gera_credito_indefinido   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS transferencia             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS transferencia_automatica  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_empenho            numeric,
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo       numeric;

ALTER TABLE korva_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS calcular_juro  numeric(1) DEFAULT 0;

-- DATA_IDENTIFICACAO_CI 'E': a credit is identified on the date it came in.
-- The REC_ columns are the ledger accounts (keys of CONTA_CONTABIL) a
-- receipt's accruals and discounts go to, and the flags say which of fine,
-- interest, discount and abatement each of them takes.
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS data_identificacao_ci        varchar(1),
  ADD COLUMN IF NOT EXISTS rec_acrescimo1               numeric,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2               numeric,
  ADD COLUMN IF NOT EXISTS rec_desconto1                numeric,
  ADD COLUMN IF NOT EXISTS rec_desconto2                numeric,
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_multa         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_mora          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_multa         numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_mora          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto1_desconto_ate   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto1_abatimento     numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto2_desconto_ate   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS rec_desconto2_abatimento     numeric(1) DEFAULT 0;

-- Customers of one network share the head office's CNPJ.
ALTER TABLE korva_fin.cliente
  ADD COLUMN IF NOT EXISTS cgc_matriz  varchar(20);

-- A cheque is settled when its movements cover its value (see the server
-- file); the local company is the one that holds it.
ALTER TABLE korva_fin.cheque_pre
  ADD COLUMN IF NOT EXISTS codigo_empresa_local       numeric(5),
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo  numeric,
  ADD COLUMN IF NOT EXISTS codigo_empenho             numeric,
  ADD COLUMN IF NOT EXISTS valor_baixado              numeric(15,2) NOT NULL DEFAULT 0;

-- A cheque movement written by a credit identification names the credit's
-- bank movement and is found by that pair; TIPO 1 marks such a settlement.
-- VALOR is the part of the cheque's face value the movement settles.
ALTER TABLE korva_fin.movimento_cheque_pre
  ALTER COLUMN id_movimento_cheque_pre SET DEFAULT nextval('korva_fin.sq_movimento_cheque_pre'),
  ADD COLUMN IF NOT EXISTS tipo               numeric(1),
  ADD COLUMN IF NOT EXISTS conta_acrescimo1   numeric,
  ADD COLUMN IF NOT EXISTS conta_acrescimo2   numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto1    numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto2    numeric;
CREATE INDEX IF NOT EXISTS movimento_cheque_pre_movimento
  ON korva_fin.movimento_cheque_pre (sequencial_movimento_bancario);

-- A receipt's VALOR is its gross, as the settlement made it; MOEDA_RECEBIMENTO
-- is the currency it was settled in when that is not the title's.
ALTER TABLE korva_fin.recebimento_titulo
  ADD COLUMN IF NOT EXISTS conta_acrescimo1   numeric,
  ADD COLUMN IF NOT EXISTS conta_acrescimo2   numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto1    numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto2    numeric,
  ADD COLUMN IF NOT EXISTS moeda_recebimento  numeric,
  ADD COLUMN IF NOT EXISTS valor_bruto2       numeric(15,2),
  ADD COLUMN IF NOT EXISTS tc_valor           numeric(15,6);

-- Whether an export payment order of the company is under financial control.
CREATE TABLE IF NOT EXISTS korva_ven.parametro_exportacao (
  codigo_empresa  numeric(5) PRIMARY KEY
);
ALTER TABLE korva_ven.parametro_exportacao
  ADD COLUMN IF NOT EXISTS ativa_controle_financeiro_op  numeric(1);

-- The sales order of a receivable title: its order, the order's products in
-- containers, the container's invoice and the invoice's sales order.
CREATE TABLE IF NOT EXISTS korva_ven.container_produto (
  id_container_produto  numeric PRIMARY KEY,
  id_container          numeric NOT NULL,
  sequencial_pedido     numeric NOT NULL
);
CREATE INDEX IF NOT EXISTS container_produto_pedido ON korva_ven.container_produto (sequencial_pedido);

-- The credits themselves. SEQUENCIAL_MOVIMENTO_BANCARIO is filled by the
-- database from what the session announced (server file), never by a form.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_credito_indefinido;
CREATE TABLE IF NOT EXISTS korva_fin.credito_indefinido (
  id_credito_indefinido           numeric PRIMARY KEY,
  sequencial_movimento_bancario   numeric REFERENCES korva_fin.movimento_bancario,
  codigo_tipo_baixa               numeric,
  valor                           numeric(15,2) NOT NULL DEFAULT 0,
  origem                          varchar(1),
  tipo                            varchar(1) NOT NULL DEFAULT 'I',
  tipo_criacao                    varchar(1),
  data_alteracao_tipo             timestamp(0),
  codigo_cliente                  numeric,
  cliente_primeira_identificacao  numeric,
  data_identificacao              timestamp(0),
  data_estorno                    timestamp(0),
  usuario_estorno                 varchar(60),
  historico_bancario_devolucao    numeric,
  especie_movimento_devolucao     varchar(5),
  documento_devolucao             varchar(40),
  data_devolucao                  timestamp(0),
  sequencial_movimento_devolucao  numeric REFERENCES korva_fin.movimento_bancario
);
CREATE UNIQUE INDEX IF NOT EXISTS credito_indefinido_movimento
  ON korva_fin.credito_indefinido (sequencial_movimento_bancario);

-- Links: a receipt of a title, a cheque movement or a return paid by a credit.
ALTER TABLE korva_fin.credito_identificado
  ADD COLUMN IF NOT EXISTS usuario  varchar(60) DEFAULT upper(session_user);
CREATE INDEX IF NOT EXISTS credito_identificado_credito ON korva_fin.credito_identificado (id_credito_indefinido);

CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_credito_identificado_cheque;
ALTER TABLE korva_fin.credito_identificado_cheque
  ADD COLUMN IF NOT EXISTS sequencial_movimento_bancario  numeric,
  ADD COLUMN IF NOT EXISTS sequencial_cheque_pre          numeric;
CREATE INDEX IF NOT EXISTS credito_identificado_cheque_credito
  ON korva_fin.credito_identificado_cheque (id_credito_indefinido);

CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_credito_identificado_dev;
CREATE TABLE IF NOT EXISTS korva_fin.credito_identificado_devolucao (
  id_credito_identificado_dev    numeric PRIMARY KEY,
  id_credito_indefinido          numeric NOT NULL REFERENCES korva_fin.credito_indefinido,
  sequencial_movimento_bancario  numeric NOT NULL REFERENCES korva_fin.movimento_bancario,
  nominal                        varchar(60)
);
CREATE INDEX IF NOT EXISTS credito_identificado_devolucao_credito
  ON korva_fin.credito_identificado_devolucao (id_credito_indefinido);
