-- What the payable detail's field rules read besides the title itself: the
-- local collection company each login gets per company, the entry notes'
-- own data (series, issue date, purchase orders, livestock settlements),
-- the academic enrolments, the contracts' dates and the apportionment
-- tables' items.

-- A login's local collection company per company of the title.
ALTER TABLE korva_fin.parametro_local_cobranca
  ADD COLUMN IF NOT EXISTS usuario varchar(60);
ALTER TABLE korva_fin.parametro_local_cobranca
  DROP CONSTRAINT IF EXISTS parametro_local_cobranca_pkey;
CREATE UNIQUE INDEX IF NOT EXISTS parametro_local_cobranca_usuario
  ON korva_fin.parametro_local_cobranca (codigo_empresa, upper(usuario));

-- Entry notes: series and issue date, and the purchase orders behind them.
ALTER TABLE korva_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS serie         varchar(5),
  ADD COLUMN IF NOT EXISTS data_emissao  timestamp(0);
CREATE TABLE IF NOT EXISTS korva_mat.nota_entrada_pedido_compra (
  sequencial_nota_entrada  numeric NOT NULL,
  numero_pedido            numeric NOT NULL,
  PRIMARY KEY (sequencial_nota_entrada, numero_pedido)
);

-- Livestock settlements: their advances and the cattle purchase order.
ALTER TABLE korva_pec.acerto
  ADD COLUMN IF NOT EXISTS valor_adiantamento     numeric(15,2),
  ADD COLUMN IF NOT EXISTS numero_pedido_compra   numeric,
  ADD COLUMN IF NOT EXISTS data_pedido_compra     timestamp(0);

-- Academic enrolments: the enrolled person, the year and the state.
CREATE TABLE IF NOT EXISTS korva_acad.pessoa (
  id_pessoa  numeric PRIMARY KEY,
  nome       varchar(100)
);
ALTER TABLE korva_acad.matricula
  ADD COLUMN IF NOT EXISTS id_pessoa  numeric,
  ADD COLUMN IF NOT EXISTS ano        numeric(4),
  ADD COLUMN IF NOT EXISTS situacao   varchar(20);

-- Contracts: issue and due date.
ALTER TABLE korva_fin.contrato
  ADD COLUMN IF NOT EXISTS data_emissao     timestamp(0),
  ADD COLUMN IF NOT EXISTS data_vencimento  timestamp(0);

-- The items of an apportionment table: each commitment's (and cost
-- object's) share of a title, in percent.
CREATE TABLE IF NOT EXISTS korva_ger.tabela_rateio_item (
  id_tabela_rateio_item  numeric PRIMARY KEY,
  id_tabela_rateio       numeric NOT NULL REFERENCES korva_ger.tabela_rateio,
  codigo_empenho         numeric NOT NULL,
  codigo_objeto_custo    numeric,
  percentual             numeric(9,4) NOT NULL
);
CREATE INDEX IF NOT EXISTS tabela_rateio_item_tabela ON korva_ger.tabela_rateio_item (id_tabela_rateio);
