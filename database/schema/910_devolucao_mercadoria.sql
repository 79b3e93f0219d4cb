-- What merchandise returns read and write: sales orders with their items and
-- shipped boxes, the moves of boxes between orders, the returns and their
-- links to payable titles and re-invoicing orders, the registers the
-- re-invoicing order checks against (price tables, categories, sales teams,
-- regions, commercial sections, payment conditions, compositions) and the
-- production rows a box comes from. Tables an earlier file made only gain
-- columns. The same file builds the master database, so both sides of the
-- MASTER link hold the same tables.
CREATE SCHEMA IF NOT EXISTS korva_rh;

ALTER TABLE korva.config_korva
  ADD COLUMN IF NOT EXISTS controla_numeracao_pedido numeric(1),
  ADD COLUMN IF NOT EXISTS condicao_pagamento_vista  numeric;
-- Compared with "METODO_E" and "T", so both are text.
ALTER TABLE korva.config_korva
  ALTER COLUMN calculo_faturamento TYPE varchar(20) USING calculo_faturamento::text,
  ALTER COLUMN valor_unitario_tabela_preco TYPE varchar(1) USING valor_unitario_tabela_preco::text;

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_pedido;
ALTER TABLE korva_ven.pedido
  ADD COLUMN IF NOT EXISTS situacao                     varchar(1),
  ADD COLUMN IF NOT EXISTS status_pedido                varchar(1),
  ADD COLUMN IF NOT EXISTS data_pedido                  date,
  ADD COLUMN IF NOT EXISTS data_entrega                 date,
  ADD COLUMN IF NOT EXISTS data_criacao                 timestamp,
  ADD COLUMN IF NOT EXISTS codigo_entidade              numeric,
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca          numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido  numeric,
  ADD COLUMN IF NOT EXISTS id_secao_comercial           numeric,
  ADD COLUMN IF NOT EXISTS id_equipe_venda              numeric,
  ADD COLUMN IF NOT EXISTS sequencial_transportadora    numeric,
  ADD COLUMN IF NOT EXISTS sequencial_redespacho        numeric,
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao     numeric,
  ADD COLUMN IF NOT EXISTS pedido_cliente               varchar(30),
  ADD COLUMN IF NOT EXISTS observacao_nota              varchar(2000),
  ADD COLUMN IF NOT EXISTS valor_pedido                 numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_frete                  numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto_especial            numeric(15,2),
  ADD COLUMN IF NOT EXISTS total_peso                   numeric(15,3),
  ADD COLUMN IF NOT EXISTS modo_embarque                varchar(1),
  ADD COLUMN IF NOT EXISTS forma_pedido                 varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_operacao                varchar(1),
  ADD COLUMN IF NOT EXISTS usuario_digitacao            varchar(30),
  ADD COLUMN IF NOT EXISTS usuario_ult_alt_pedido       varchar(30),
  ADD COLUMN IF NOT EXISTS data_ult_alteracao           timestamp;

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_item_pedido;
-- The duplicata prints' server file makes the same table later; whichever
-- runs first creates it.
CREATE TABLE IF NOT EXISTS korva_ven.item_pedido (
  sequencial_item_pedido  numeric PRIMARY KEY,
  sequencial_pedido       numeric NOT NULL,
  desconto_contratual     numeric(15,4)
);
ALTER TABLE korva_ven.item_pedido
  ADD COLUMN IF NOT EXISTS sequencial_produto          numeric,
  ADD COLUMN IF NOT EXISTS produto_substituido         numeric,
  ADD COLUMN IF NOT EXISTS tipo_unidade_medida         varchar(1),
  ADD COLUMN IF NOT EXISTS unidade_medida_faturamento  varchar(1),
  ADD COLUMN IF NOT EXISTS quantidade                  numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_peso             numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_caixas           numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_expedido         numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_faturar          numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_devolvida        numeric(15,3),
  ADD COLUMN IF NOT EXISTS peso_liquido                numeric(15,3),
  ADD COLUMN IF NOT EXISTS peso_bruto                  numeric(15,3),
  ADD COLUMN IF NOT EXISTS valor_unitario              numeric(15,4),
  ADD COLUMN IF NOT EXISTS valor_unitario_tabela       numeric(15,4),
  ADD COLUMN IF NOT EXISTS valor_unitario_minimo       numeric(15,4),
  ADD COLUMN IF NOT EXISTS valor_unitario_faturamento  numeric(15,4),
  ADD COLUMN IF NOT EXISTS valor_total                 numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_devolucao             numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto                    numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto_concedido          numeric(15,2),
  ADD COLUMN IF NOT EXISTS desconto_promocional        numeric(15,2),
  ADD COLUMN IF NOT EXISTS aliquota_comissao           numeric(7,4),
  ADD COLUMN IF NOT EXISTS numero_tabela               numeric,
  ADD COLUMN IF NOT EXISTS expedido                    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_motivo_devolucao     numeric;

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_ocorrencia_pedido;
CREATE TABLE IF NOT EXISTS korva_ven.ocorrencia_pedido (
  id_ocorrencia_pedido  numeric PRIMARY KEY,
  sequencial_pedido     numeric NOT NULL,
  data_ocorrencia       timestamp,
  usuario               varchar(30),
  descricao             varchar(2000)
);

ALTER TABLE korva_ven.romaneio
  ADD COLUMN IF NOT EXISTS sequencial_pedido   numeric,
  ADD COLUMN IF NOT EXISTS data_remessa        date,
  ADD COLUMN IF NOT EXISTS placa_veiculo       varchar(10),
  ADD COLUMN IF NOT EXISTS numero_lacre        varchar(30),
  ADD COLUMN IF NOT EXISTS ordem_carregamento  numeric;

-- A shipped box: a labelled box attached to one item of an order.
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_item_pedido_lote;
CREATE TABLE IF NOT EXISTS korva_ven.item_pedido_lote (
  id_item_pedido_lote       numeric PRIMARY KEY,
  sequencial_item_pedido    numeric NOT NULL,
  id_lote                   numeric,
  peso                      numeric(15,3),
  numero_caixa              varchar(30),
  data_producao             date,
  sequencial_produto        numeric,
  sequencial_conta_corrente numeric,
  quantidade                numeric(15,3),
  data_movimentacao         timestamp,
  peso_embalagem            numeric(15,3),
  data_devolucao            timestamp,
  id_item_recepcao_produto  numeric,
  distribuido               numeric(1),
  id_item_saida_produto     numeric,
  conta_corrente_cancelada  numeric,
  liberado                  numeric(1),
  id_lote_validade          numeric,
  usuario_criacao           varchar(30),
  id_item_prateleira        numeric,
  codigo_almoxarifado       numeric
);
CREATE INDEX IF NOT EXISTS item_pedido_lote_item ON korva_ven.item_pedido_lote (sequencial_item_pedido);

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_controle_etiqueta;
CREATE TABLE IF NOT EXISTS korva_ven.controle_etiqueta (
  id_controle_etiqueta       numeric PRIMARY KEY,
  numero_caixa               varchar(30) NOT NULL,
  sequencial_pedido_origem   numeric NOT NULL,
  sequencial_pedido_destino  numeric NOT NULL,
  data_transferencia         timestamp,
  usuario_transferencia      varchar(30)
);

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_consistencia_item_recepcao;
CREATE TABLE IF NOT EXISTS korva_ven.consistencia_item_recepcao (
  id_consistencia_item_recepcao numeric PRIMARY KEY,
  numero_caixa                  varchar(30) NOT NULL,
  sequencial_pedido             numeric NOT NULL,
  id_item_pedido_lote           numeric,
  sequencial_produto            numeric,
  peso                          numeric(15,3),
  consistente                   numeric(1)
);

-- Similar products: a product and the one it may stand for.
CREATE TABLE IF NOT EXISTS korva_ven.grupo_produto (
  sequencial_grupo_produto numeric NOT NULL,
  sequencial_produto       numeric NOT NULL,
  produto_substituido      numeric NOT NULL,
  PRIMARY KEY (sequencial_grupo_produto, sequencial_produto, produto_substituido)
);
CREATE TABLE IF NOT EXISTS korva_ven.produto (
  sequencial_produto       numeric PRIMARY KEY,
  codigo_produto           varchar(20) NOT NULL,
  descricao                varchar(120),
  sequencial_linha         numeric,
  codigo_material          numeric,
  romaneio_composicao      numeric(1) DEFAULT 0,
  tipo_unidade_medida      varchar(1),
  peso_liquido             numeric(15,3),
  desc_unidade             varchar(10)
);
-- A kit and its parts; a part may itself be a kit (two levels).
CREATE TABLE IF NOT EXISTS korva_ven.composicao (
  sequencial_produto       numeric NOT NULL,
  sequencial_produto_filho numeric NOT NULL,
  quantidade               numeric(15,3),
  PRIMARY KEY (sequencial_produto, sequencial_produto_filho)
);

CREATE TABLE IF NOT EXISTS korva_ven.setor_ocorrencia_devolucao (
  id_setor_ocorrencia_devolucao numeric PRIMARY KEY,
  descricao                     varchar(60) NOT NULL
);
CREATE TABLE IF NOT EXISTS korva_ven.motivo_devolucao_venda (
  codigo_motivo_devolucao_venda numeric PRIMARY KEY,
  descricao                     varchar(60) NOT NULL,
  id_setor_ocorrencia_devolucao numeric,
  gera_entrada_estoque          numeric(1),
  confirmar_motivo              numeric(1),
  descricao_confirmar           varchar(200),
  ativo                         numeric(1) DEFAULT 1
);

-- A return of an invoiced order and its links.
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_devolucao_pedido;
CREATE TABLE IF NOT EXISTS korva_ven.devolucao_pedido (
  id_devolucao_pedido            numeric PRIMARY KEY,
  sequencial_pedido              numeric NOT NULL,
  sequencial_nota_saida          numeric,
  codigo_motivo_devolucao        numeric,
  tipo_devolucao                 varchar(1) NOT NULL CHECK (tipo_devolucao IN ('D', 'R', 'B', 'O', 'Q')),
  sequencial_pedido_abatimento   numeric,
  sequencial_instrucao_receber   numeric,
  data_devolucao                 timestamp NOT NULL DEFAULT localtimestamp,
  usuario                        varchar(30)
);
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_devolucao_pedido_pagar;
CREATE TABLE IF NOT EXISTS korva_ven.devolucao_pedido_pagar (
  id_devolucao_pedido_pagar  numeric PRIMARY KEY,
  id_devolucao_pedido        numeric NOT NULL,
  sequencial_titulo_pagar    numeric NOT NULL
);
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_devolucao_pedido_refaturado;
CREATE TABLE IF NOT EXISTS korva_ven.devolucao_pedido_refaturado (
  id_devolucao_pedido_refaturado numeric PRIMARY KEY,
  id_devolucao_pedido            numeric NOT NULL,
  sequencial_pedido              numeric NOT NULL
);

-- Prices: a table's rows give the base, released and promotional prices.
CREATE TABLE IF NOT EXISTS korva_ven.tabela_preco (
  sequencial_tabela_preco      numeric PRIMARY KEY,
  numero_tabela                numeric,
  descricao_tabela_preco       varchar(60),
  codigo_empresa               numeric(5),
  tabela_preco_base            numeric,
  data_inicio                  date,
  data_fim                     date,
  tabela_preco_descentralizada numeric(1),
  tipo_preco                   varchar(1)
);
CREATE TABLE IF NOT EXISTS korva_ven.item_preco (
  sequencial_tabela_preco  numeric NOT NULL,
  sequencial_produto       numeric NOT NULL,
  preco_tabela             numeric(15,4),
  preco_minimo             numeric(15,4),
  preco_base               numeric(15,4),
  preco_liberado           numeric(15,4),
  preco_promocao           numeric(15,4),
  sequencial_produto_base  numeric,
  peso_minimo_negociado    numeric(15,3),
  PRIMARY KEY (sequencial_tabela_preco, sequencial_produto)
);
CREATE TABLE IF NOT EXISTS korva_ven.tabela_preco_representante (
  sequencial_tabela_preco numeric NOT NULL,
  codigo_representante    numeric NOT NULL,
  PRIMARY KEY (sequencial_tabela_preco, codigo_representante)
);

CREATE TABLE IF NOT EXISTS korva_ven.categoria_pedido (
  sequencial_categoria_pedido numeric PRIMARY KEY,
  descricao_categoria         varchar(60) NOT NULL,
  operacao_categoria          varchar(1),
  gera_consistencia_entrada   numeric(1) DEFAULT 0,
  categoria_default           numeric(1) DEFAULT 0,
  deduzir_cota_venda          numeric(1) DEFAULT 0
);
CREATE TABLE IF NOT EXISTS korva_ven.categoria_pedido_cliente (
  sequencial_categoria_pedido numeric NOT NULL,
  codigo_cliente              numeric NOT NULL,
  PRIMARY KEY (sequencial_categoria_pedido, codigo_cliente)
);
CREATE TABLE IF NOT EXISTS korva_ven.categoria_pedido_empresa (
  sequencial_categoria_pedido numeric NOT NULL,
  codigo_empresa              numeric(5) NOT NULL,
  PRIMARY KEY (sequencial_categoria_pedido, codigo_empresa)
);
CREATE TABLE IF NOT EXISTS korva_ven.categoria_pedido_representante (
  sequencial_categoria_pedido numeric NOT NULL,
  codigo_representante        numeric NOT NULL,
  PRIMARY KEY (sequencial_categoria_pedido, codigo_representante)
);

CREATE TABLE IF NOT EXISTS korva_ven.equipe_venda (
  id_equipe_venda         numeric PRIMARY KEY,
  codigo_equipe_venda     varchar(10),
  descricao_equipe_venda  varchar(60) NOT NULL
);
CREATE TABLE IF NOT EXISTS korva_ven.equipe_venda_membro (
  id_equipe_venda      numeric NOT NULL,
  codigo_representante numeric NOT NULL,
  PRIMARY KEY (id_equipe_venda, codigo_representante)
);
CREATE TABLE IF NOT EXISTS korva_ven.equipe_venda_usuario (
  id_equipe_venda numeric NOT NULL,
  usuario         varchar(30) NOT NULL,
  PRIMARY KEY (id_equipe_venda, usuario)
);

CREATE TABLE IF NOT EXISTS korva_fin.regiao_venda (
  sequencial_regiao_venda numeric PRIMARY KEY,
  descricao               varchar(60) NOT NULL
);
CREATE TABLE IF NOT EXISTS korva_fin.regiao_representante (
  sequencial_regiao_venda numeric NOT NULL,
  codigo_representante    numeric NOT NULL,
  PRIMARY KEY (sequencial_regiao_venda, codigo_representante)
);
CREATE TABLE IF NOT EXISTS korva_fin.regiao_usuario (
  sequencial_regiao_venda numeric NOT NULL,
  usuario                 varchar(30) NOT NULL,
  PRIMARY KEY (sequencial_regiao_venda, usuario)
);

CREATE TABLE IF NOT EXISTS korva_ven.secao_comercial (
  id_secao_comercial        numeric PRIMARY KEY,
  descricao_secao_comercial varchar(60) NOT NULL
);
CREATE TABLE IF NOT EXISTS korva_ven.secao_comercial_cliente (
  id_secao_comercial numeric NOT NULL,
  codigo_cliente     numeric NOT NULL,
  PRIMARY KEY (id_secao_comercial, codigo_cliente)
);

CREATE TABLE IF NOT EXISTS korva_ven.condicao_pagamento (
  sequencial_condicao_pagamento numeric PRIMARY KEY,
  codigo_condicao_pagamento     varchar(10),
  descricao_condicao_pagamento  varchar(60) NOT NULL,
  acrescimo_financeiro          numeric(7,4),
  venda_padrao                  numeric(1)
);

-- The rights on orders the re-invoicing order form reads of its user.
ALTER TABLE korva_rh.funcionario
  ADD COLUMN IF NOT EXISTS alterar_pedidos            numeric(1),
  ADD COLUMN IF NOT EXISTS visualizar_pedidos         numeric(1),
  ADD COLUMN IF NOT EXISTS permitir_desconto_especial numeric(1);

-- Production: entry lots and the inspection (SIF) rows of a box's lot.
CREATE TABLE IF NOT EXISTS korva_pcp.lote_entrada (
  id_lote       numeric PRIMARY KEY,
  data_entrada  date,
  codigo_sif    varchar(10),
  descricao     varchar(60)
);
CREATE TABLE IF NOT EXISTS korva_pcp.item_tabela_pcp (
  id_lote            numeric NOT NULL,
  sequencial_produto numeric NOT NULL,
  codigo_sif         varchar(10),
  data_producao      date,
  PRIMARY KEY (id_lote, sequencial_produto)
);
