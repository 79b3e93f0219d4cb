-- Settlement of receivable titles: the settlement transaction and its rows,
-- the receipts a settlement writes, the cashier's journal and its closings,
-- closed periods, statements and credit links the cancellation checks, and
-- who may use which settlement type on which account.
-- Tables other areas share (titles, receipts, cheques, accounts, movements)
-- are made by the receivables' file; here they only gain the columns and
-- indexes the settlement adds.
-- Amounts are NUMERIC, Oracle dates timestamp(0).

CREATE SCHEMA IF NOT EXISTS korva_rh;

-- Employees: the right to cancel a settlement (1 = may).
ALTER TABLE korva_rh.funcionario
  ADD COLUMN IF NOT EXISTS cancelar_liquidacao  numeric(1) DEFAULT 0;

-- Settlement types ('B' bank, 'C' cheque, 'V' conversion, 'P' promissory
-- note, 'D' cash, 'F' payroll, 'R' retention, 'N' cancellation, 'CD'
-- compensation: two letters, hence varchar(2)).
ALTER TABLE korva_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS recebimento_graos  numeric(1) DEFAULT 0;

-- Who may use a type, and on which accounts. A type without rows in one of
-- these lists is open to every login, or every account.
CREATE TABLE IF NOT EXISTS korva_fin.tipo_baixa_usuario (
  codigo_tipo_baixa  numeric NOT NULL,
  usuario            varchar(60) NOT NULL,
  PRIMARY KEY (codigo_tipo_baixa, usuario)
);
CREATE TABLE IF NOT EXISTS korva_fin.tipo_baixa_conta_corrente (
  codigo_tipo_baixa          numeric NOT NULL,
  sequencial_conta_corrente  numeric NOT NULL,
  PRIMARY KEY (codigo_tipo_baixa, sequencial_conta_corrente)
);

-- Bank movements. ORIGEM 'R' marks a receipt of receivable titles.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_movimento_bancario;
ALTER TABLE korva_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS codigo_historico_bancario  numeric,
  ADD COLUMN IF NOT EXISTS situacao                   varchar(1),
  ADD COLUMN IF NOT EXISTS origem                     varchar(1),
  ADD COLUMN IF NOT EXISTS usuario                    varchar(60);

-- Receipts of titles: by bank movement, without movement (cash, payroll,
-- cancellation, conversion, ...) and by cheque. VALOR is the part of the
-- face value settled, VALOR_LIQUIDO what came in.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_recebimento_titulo;
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_recebimento_fatura;
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_recebimento_titulo_cheque;
ALTER TABLE korva_fin.recebimento_fatura
  ADD COLUMN IF NOT EXISTS origem_lancamento            varchar(10);
CREATE INDEX IF NOT EXISTS recebimento_titulo_movimento ON korva_fin.recebimento_titulo (sequencial_movimento_bancario);

-- Post-dated cheques, their later movements, and the link between a cheque
-- receipt of a title and the cheques that paid it.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_cheque_pre;
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_movimento_cheque_pre;

-- Credits of unidentified origin identified against receipts and cheque
-- movements: a receipt or cheque so linked is not the settlement's to undo.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_credito_identificado;
CREATE TABLE IF NOT EXISTS korva_fin.credito_identificado (
  id_credito_identificado  numeric PRIMARY KEY,
  id_credito_indefinido    numeric,
  id_recebimento_titulo    numeric
);
CREATE INDEX IF NOT EXISTS credito_identificado_recebimento
  ON korva_fin.credito_identificado (id_recebimento_titulo);
CREATE TABLE IF NOT EXISTS korva_fin.credito_identificado_cheque (
  id_credito_identificado_cheque  numeric PRIMARY KEY,
  id_credito_indefinido           numeric,
  id_movimento_cheque_pre         numeric
);

-- Abatements given to titles by bank returns.
CREATE TABLE IF NOT EXISTS korva_fin.relac_abatimento_cobranca (
  id_relac_abatimento_cobranca  numeric PRIMARY KEY,
  sequencial_instrucao_receber  numeric,
  id_recebimento_titulo         numeric
);

-- Bank statements: 'C' marks a reconciled one.
CREATE TABLE IF NOT EXISTS korva_fin.extrato_bancario (
  id_extrato_bancario        numeric PRIMARY KEY,
  sequencial_conta_corrente  numeric,
  data_movimento             timestamp(0),
  situacao                   varchar(1)
);
CREATE TABLE IF NOT EXISTS korva_fin.extrato_bancario_item (
  id_extrato_bancario_item   numeric PRIMARY KEY,
  id_extrato_bancario        numeric NOT NULL REFERENCES korva_fin.extrato_bancario,
  codigo_historico_bancario  numeric,
  valor                      numeric(15,2),
  documento                  varchar(30)
);

-- Closings of a cashier. A closing stays in force until it is reopened; the
-- journal lines and transactions it took carry its key until then.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_caixa_fechamento;
CREATE TABLE IF NOT EXISTS korva_fin.caixa_fechamento (
  id_caixa_fechamento        numeric PRIMARY KEY,
  sequencial_conta_corrente  numeric NOT NULL,
  data                       timestamp(0) NOT NULL,
  usuario                    varchar(60),
  saldo                      numeric(15,2),
  data_reabertura            timestamp(0),
  usuario_reabertura         varchar(60)
);
CREATE INDEX IF NOT EXISTS caixa_fechamento_conta ON korva_fin.caixa_fechamento (sequencial_conta_corrente);

-- The cashier's journal: one row per authentication line ('C' heading, '+'
-- settled title, '-' cancelled title, '*' repeated print).
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_caixa_financeira;
CREATE TABLE IF NOT EXISTS korva_fin.caixa_financeira (
  id_caixa_financeira        numeric PRIMARY KEY,
  sequencial_conta_corrente  numeric,
  valor                      numeric(15,2),
  tipo                       varchar(1),
  linha_impressa             varchar(200),
  sequencial                 numeric,
  data                       timestamp(0) DEFAULT localtimestamp(0),
  usuario                    varchar(60) DEFAULT upper(session_user),
  id_caixa_fechamento        numeric
);
CREATE INDEX IF NOT EXISTS caixa_financeira_conta ON korva_fin.caixa_financeira (sequencial_conta_corrente);

-- Periods closed for the company's books: nothing dated inside one may
-- change.
CREATE TABLE IF NOT EXISTS korva_fis.periodo_fechado (
  codigo_empresa  numeric(5) NOT NULL,
  data_inicial    timestamp(0) NOT NULL,
  data_final      timestamp(0) NOT NULL,
  PRIMARY KEY (codigo_empresa, data_inicial)
);

-- The settlement transaction. SITUACAO 'A' while it is being built (a
-- draft the detail may still discard), 'L' once its titles are settled.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_transacao_liquidacao;
CREATE TABLE IF NOT EXISTS korva_fin.transacao_liquidacao (
  id_transacao_liquidacao    numeric PRIMARY KEY,
  usuario                    varchar(60),
  data                       timestamp(0),
  sequencial_conta_corrente  numeric,
  data_baixa                 timestamp(0),
  codigo_indice              numeric,
  tc_valor                   numeric(20,8),
  codigo_empresa             numeric(5),
  codigo_empresa_local       numeric(5),
  situacao                   varchar(1) NOT NULL DEFAULT 'A',
  origem_lancamento          varchar(10),
  id_caixa_fechamento        numeric
);
CREATE INDEX IF NOT EXISTS transacao_liquidacao_usuario ON korva_fin.transacao_liquidacao (usuario);

-- Its titles: what each is to receive (gross, additions, discounts, net)
-- and what the settlement gave. VALOR_TITULO is the open face value in the
-- title's own currency, the part a full settlement takes off the title.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_transacao_titulo_receber;
CREATE TABLE IF NOT EXISTS korva_fin.transacao_titulo_receber (
  id_transacao_titulo_receber  numeric PRIMARY KEY,
  id_transacao_liquidacao      numeric NOT NULL REFERENCES korva_fin.transacao_liquidacao,
  sequencial_titulo_receber    numeric NOT NULL,
  valor_titulo                 numeric(15,2),
  valor_bruto                  numeric(15,2) DEFAULT 0,
  acrescimo1                   numeric(15,2) DEFAULT 0,
  acrescimo2                   numeric(15,2) DEFAULT 0,
  desconto1                    numeric(15,2) DEFAULT 0,
  desconto2                    numeric(15,2) DEFAULT 0,
  conta_acrescimo1             numeric,
  conta_acrescimo2             numeric,
  conta_desconto1              numeric,
  conta_desconto2              numeric,
  valor_liquido                numeric(15,2) DEFAULT 0,
  valor_liquidado              numeric(15,2) DEFAULT 0,
  acrescimo1_dado              numeric(15,2) DEFAULT 0,
  acrescimo2_dado              numeric(15,2) DEFAULT 0,
  desconto1_dado               numeric(15,2) DEFAULT 0,
  desconto2_dado               numeric(15,2) DEFAULT 0
);
CREATE INDEX IF NOT EXISTS transacao_titulo_receber_transacao
  ON korva_fin.transacao_titulo_receber (id_transacao_liquidacao);

-- Its amount per settlement type.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_transacao_tipo_baixa;
CREATE TABLE IF NOT EXISTS korva_fin.transacao_tipo_baixa (
  id_transacao_tipo_baixa      numeric PRIMARY KEY,
  id_transacao_liquidacao      numeric NOT NULL REFERENCES korva_fin.transacao_liquidacao,
  codigo_tipo_baixa            numeric NOT NULL,
  valor                        numeric(15,2) NOT NULL DEFAULT 0,
  valor_troco_cheque           numeric(15,2) DEFAULT 0,
  id_armazem                   numeric,
  observacao                   varchar(4000),
  numero_comprovante_retencao  varchar(50),
  data_pagamento               timestamp(0),
  numero_fatura                varchar(30)
);
CREATE INDEX IF NOT EXISTS transacao_tipo_baixa_transacao
  ON korva_fin.transacao_tipo_baixa (id_transacao_liquidacao);

-- The documents of a type row: the bank receipt, each cheque, each title a
-- conversion or promissory note will create.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_transacao_recebimento;
CREATE TABLE IF NOT EXISTS korva_fin.transacao_recebimento (
  id_transacao_recebimento       numeric PRIMARY KEY,
  id_transacao_tipo_baixa        numeric NOT NULL REFERENCES korva_fin.transacao_tipo_baixa,
  sequencial_conta_corrente      numeric,
  codigo_historico_bancario      numeric,
  codigo_especie_movimento       varchar(5),
  sequencial_movimento_bancario  numeric,
  documento                      varchar(30),
  valor                          numeric(15,2),
  codigo_banco                   numeric(3),
  codigo_agencia                 varchar(10),
  sequencial_agencia             numeric,
  numero_conta                   varchar(20),
  sequencial_especie_titulo      numeric,
  numero_cheque                  varchar(20),
  data_vencimento_original       timestamp(0),
  data_vencimento                timestamp(0),
  portador                       varchar(100),
  codigo_barra                   varchar(40),
  codigo_empresa                 numeric(5),
  codigo_empresa_local           numeric(5),
  codigo_empresa_origem          numeric(5),
  sequencial_titulo_receber      numeric,
  numero_titulo                  varchar(30),
  codigo_representante           numeric,
  codigo_empenho                 numeric,
  id_especie_cobranca            numeric,
  data_emissao                   timestamp(0),
  codigo_indice                  numeric,
  multa                          numeric(15,4),
  mora_diaria                    numeric(15,4),
  desconto                       numeric(15,4),
  data_desconto                  timestamp(0),
  numero_titulo_banco            varchar(30),
  despesas                       numeric(15,2),
  observacao                     varchar(4000),
  origem                         varchar(1),
  codigo_cliente_emitente        numeric,
  valor_credito_indefinido       numeric(15,2)
);
CREATE INDEX IF NOT EXISTS transacao_recebimento_tipo
  ON korva_fin.transacao_recebimento (id_transacao_tipo_baixa);

-- What the settlement of a type row wrote, one row per written row, named
-- by the key of its own table: this is what a cancellation removes.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_transacao_baixas_efetuadas;
CREATE TABLE IF NOT EXISTS korva_fin.transacao_baixas_efetuadas (
  id_transacao_baixas_efetuadas  numeric PRIMARY KEY,
  id_transacao_liquidacao        numeric NOT NULL,
  id_transacao_tipo_baixa        numeric NOT NULL,
  sequencial_movimento_bancario  numeric,
  id_recebimento_titulo          numeric,
  sequencial_recebimento_fatura  numeric,
  id_recebimento_titulo_cheque   numeric,
  sequencial_cheque_pre          numeric,
  sequencial_titulo_receber      numeric
);
CREATE INDEX IF NOT EXISTS transacao_baixas_efetuadas_tipo
  ON korva_fin.transacao_baixas_efetuadas (id_transacao_tipo_baixa);
CREATE INDEX IF NOT EXISTS transacao_baixas_efetuadas_transacao
  ON korva_fin.transacao_baixas_efetuadas (id_transacao_liquidacao);
CREATE INDEX IF NOT EXISTS transacao_baixas_efetuadas_movimento
  ON korva_fin.transacao_baixas_efetuadas (sequencial_movimento_bancario);

-- Invoice receipts of a settlement tied to the payables set against them
-- (compensation) or to the entry note of a returned-goods credit.
CREATE TABLE IF NOT EXISTS korva_fin.transacao_receber_pagar (
  id_transacao_receber_pagar     numeric PRIMARY KEY,
  id_transacao_liquidacao        numeric,
  sequencial_recebimento_fatura  numeric,
  id_transacao_pagamento         numeric,
  sequencial_nota_entrada        numeric
);
CREATE TABLE IF NOT EXISTS korva_fin.transacao_titulo_pagar (
  id_transacao_titulo_pagar  numeric PRIMARY KEY,
  id_transacao_pagamento     numeric,
  sequencial_titulo_pagar    numeric,
  valor_liquido              numeric(15,2)
);

-- Returned-goods credits: the entry note of a return whose financial rule
-- is 'C' (a credit) and the return report naming the order it came from.
-- The note's other columns are the payables' own, with their types.
CREATE TABLE IF NOT EXISTS korva_mat.nota_entrada (
  sequencial_nota_entrada  numeric PRIMARY KEY
);
ALTER TABLE korva_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS codigo_empresa                numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_fornecedor             numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente                numeric,
  ADD COLUMN IF NOT EXISTS nota_entrada                  varchar(20),
  ADD COLUMN IF NOT EXISTS valor_total                   numeric(15,2),
  ADD COLUMN IF NOT EXISTS sequencial_categoria_entrada  numeric,
  ADD COLUMN IF NOT EXISTS especie                       varchar(5),
  ADD COLUMN IF NOT EXISTS origem                        varchar(1),
  ADD COLUMN IF NOT EXISTS data_entrada                  timestamp(0),
  ADD COLUMN IF NOT EXISTS fechado                       numeric(1),
  ADD COLUMN IF NOT EXISTS regra_financeira_devolucao    varchar(1),
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_dev     numeric;
CREATE TABLE IF NOT EXISTS korva_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia_dev  numeric PRIMARY KEY
);
ALTER TABLE korva_ven.boletim_ocorrencia_dev
  ADD COLUMN IF NOT EXISTS sequencial_pedido  numeric;

-- The currency in which each title is being settled.
CREATE TABLE IF NOT EXISTS korva_fin.temp_moeda_liquidacao (
  chave  numeric PRIMARY KEY,
  moeda  numeric
);
