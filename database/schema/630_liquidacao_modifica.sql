-- The settled-title change: which of a receipt's addition and discount
-- lines a company lets the user type (account and amount apart), the
-- ledger accounts finance may see, and the currency each title is being
-- settled in, private to the session that records it.

ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_permite_conta  numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_permite_conta  numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS rec_acrescimo1_permite_valor  numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS rec_acrescimo2_permite_valor  numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS rec_desconto1_permite_conta   numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS rec_desconto2_permite_conta   numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS rec_desconto1_permite_valor   numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS rec_desconto2_permite_valor   numeric(1) DEFAULT 1;

ALTER TABLE korva_fis.conta_contabil
  ADD COLUMN IF NOT EXISTS visivel_financeiro  numeric(1) DEFAULT 1;

-- Two cashiers settling the same title each record their own currency.
ALTER TABLE korva_fin.temp_moeda_liquidacao
  ADD COLUMN IF NOT EXISTS sessao  text NOT NULL DEFAULT korva.sessao_atual();
ALTER TABLE korva_fin.temp_moeda_liquidacao DROP CONSTRAINT IF EXISTS temp_moeda_liquidacao_pkey;
ALTER TABLE korva_fin.temp_moeda_liquidacao ADD PRIMARY KEY (sessao, chave);
ALTER TABLE korva_fin.temp_moeda_liquidacao ENABLE ROW LEVEL SECURITY;
CREATE POLICY temp_moeda_liquidacao_own ON korva_fin.temp_moeda_liquidacao
  USING (sessao = korva.sessao_atual())
  WITH CHECK (sessao = korva.sessao_atual());
