-- What the duplicata prints read beyond the receivables schema: the items of
-- an order with their contractual discount (a load under a commercial
-- agreement), the point-of-sale sales of a title and the rural property a
-- sale was made for, whose producer data the Tressola duplicata prints in
-- place of the customer's.
CREATE TABLE IF NOT EXISTS korva_ven.item_pedido (
  sequencial_item_pedido  numeric PRIMARY KEY,
  sequencial_pedido       numeric NOT NULL,
  desconto_contratual     numeric(15,4)
);
CREATE INDEX IF NOT EXISTS item_pedido_pedido ON korva_ven.item_pedido (sequencial_pedido);

CREATE SCHEMA IF NOT EXISTS korva_coop;
CREATE TABLE IF NOT EXISTS korva_coop.propriedade_rural (
  id_propriedade_rural  numeric PRIMARY KEY,
  inscricao_produtor    varchar(20),
  endereco              varchar(100),
  cidade                varchar(60),
  cep                   varchar(9),
  uf                    varchar(2)
);
CREATE TABLE IF NOT EXISTS korva_fin.venda_pdv (
  id_venda_pdv          numeric PRIMARY KEY,
  id_propriedade_rural  numeric REFERENCES korva_coop.propriedade_rural
);
ALTER TABLE korva_fin.relacionamento_titulo_receber
  ADD COLUMN IF NOT EXISTS id_venda_pdv  numeric;
