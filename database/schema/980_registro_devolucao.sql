-- Return registration: the grouped orders through which a sales order can be
-- invoiced (a grouping order and the orders it carries), the invoice's total
-- and the bonus instruction code of the company's parameters.
CREATE TABLE IF NOT EXISTS korva_ven.distribuicao_pedido (
  id_distribuicao_pedido  numeric PRIMARY KEY,
  sequencial_pedido       numeric NOT NULL
);
CREATE TABLE IF NOT EXISTS korva_ven.item_distribuicao_pedido (
  id_item_distribuicao_pedido  numeric PRIMARY KEY,
  id_distribuicao_pedido       numeric NOT NULL REFERENCES korva_ven.distribuicao_pedido ON DELETE CASCADE,
  sequencial_pedido            numeric NOT NULL
);
CREATE INDEX IF NOT EXISTS item_distribuicao_pedido_pedido
  ON korva_ven.item_distribuicao_pedido (sequencial_pedido);

ALTER TABLE korva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS valor_total  numeric(15,2);
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS codigo_bonificacao  numeric;
