-- Payment cheques printed on continuous forms: the bank's cheque layout,
-- the payee and receipt flag of a bank movement, and whether the company's
-- cheques repeat the amount in figures before the amount in words.
-- These tables come from the schema files, which all run before this one.
ALTER TABLE korva_fin.banco
  ADD COLUMN IF NOT EXISTS quantidade_linhas          numeric,
  ADD COLUMN IF NOT EXISTS largura                    numeric,
  ADD COLUMN IF NOT EXISTS quantidade_cheques         numeric,
  ADD COLUMN IF NOT EXISTS impressao_oitavos          numeric(1),
  ADD COLUMN IF NOT EXISTS linha_valor                numeric,
  ADD COLUMN IF NOT EXISTS coluna_valor               numeric,
  ADD COLUMN IF NOT EXISTS linha_extenso1             numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso1            numeric,
  ADD COLUMN IF NOT EXISTS linha_extenso2             numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso2            numeric,
  ADD COLUMN IF NOT EXISTS linha_nominal              numeric,
  ADD COLUMN IF NOT EXISTS coluna_nominal             numeric,
  ADD COLUMN IF NOT EXISTS linha_data                 numeric,
  ADD COLUMN IF NOT EXISTS coluna_data                numeric,
  ADD COLUMN IF NOT EXISTS linha_ano                  numeric,
  ADD COLUMN IF NOT EXISTS coluna_ano                 numeric,
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente  numeric;

ALTER TABLE korva_fin.movimento_bancario
  ADD COLUMN IF NOT EXISTS nominal         varchar(40),
  ADD COLUMN IF NOT EXISTS imprime_recibo  numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_empresa  numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_empenho  numeric;

ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS imprimir_valor_extenso  numeric(1);
