-- Cashier settlement of receivable titles: the settlement types a collection
-- species bars, the ledger accounts a receipt without bank movement keeps
-- beside its amounts, and the company's history and currency of a bank
-- receipt. The work lines live in a temporary table of the session (made by
-- the form), so two cashiers on one login never see each other's lines.

-- The settlement types a collection species bars are the settlement
-- detail's table (KORVA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA).

-- Accounts (keys of KORVA_FIS.CONTA_CONTABIL) of the additions and
-- discounts of a receipt; null where the amount is 0.
ALTER TABLE korva_fin.recebimento_fatura
  ADD COLUMN IF NOT EXISTS conta_acrescimo1  numeric,
  ADD COLUMN IF NOT EXISTS conta_acrescimo2  numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto1   numeric,
  ADD COLUMN IF NOT EXISTS conta_desconto2   numeric;

-- The bank history a company's receipts are posted with.
ALTER TABLE korva_fis.empresa
  ADD COLUMN IF NOT EXISTS codigo_historico_recebimento  numeric,
  ADD COLUMN IF NOT EXISTS codigo_indice                 numeric;

-- What a bank receipt of the cashier settlement writes on its movement.
ALTER TABLE korva_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS sequencial_cobranca    numeric,
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo    numeric,
  ADD COLUMN IF NOT EXISTS codigo_empenho         numeric,
  ADD COLUMN IF NOT EXISTS complemento            varchar(100),
  ADD COLUMN IF NOT EXISTS nominal                varchar(100),
  ADD COLUMN IF NOT EXISTS data_conciliacao       timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_estorno        varchar(60),
  ADD COLUMN IF NOT EXISTS justificativa_estorno  varchar(400),
  ADD COLUMN IF NOT EXISTS data_estorno           timestamp(0),
  ADD COLUMN IF NOT EXISTS codigo_empresa         numeric(5);

-- What the cashier settlement's cheque entry writes on a post-dated cheque,
-- and the species a company's cheques take.
ALTER TABLE korva_fin.cheque_pre
  ADD COLUMN IF NOT EXISTS sequencial_cobranca        numeric,
  ADD COLUMN IF NOT EXISTS tipo_pessoa                varchar(1),
  ADD COLUMN IF NOT EXISTS cpf                        varchar(20),
  ADD COLUMN IF NOT EXISTS vencimento_original        timestamp(0),
  ADD COLUMN IF NOT EXISTS data_devolucao             timestamp(0),
  ADD COLUMN IF NOT EXISTS numero_cobranca            numeric,
  ADD COLUMN IF NOT EXISTS acrescimo                  numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto                   numeric(15,2),
  ADD COLUMN IF NOT EXISTS sequencial_agencia         numeric,
  ADD COLUMN IF NOT EXISTS portador                   varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_representante       numeric,
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente  numeric;
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS sequencial_especie_cheque  numeric;
