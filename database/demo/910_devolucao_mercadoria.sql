-- Merchandise returns in both demo companies: an invoiced order with returned
-- items, its open titles and the boxes shipped on its items; an order of the
-- same customer still open; the registers the re-invoicing order reads (two-level compositions, a
-- similar-product group, reasons, price tables, categories, a sales team).
-- The order whose boxes live only on the master is in database/demo_master.

INSERT INTO korva_ven.setor_ocorrencia_devolucao (id_setor_ocorrencia_devolucao, descricao) VALUES
  (10411, 'Expedição'), (10412, 'Comercial'), (10413, 'Qualidade');
INSERT INTO korva_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao, id_setor_ocorrencia_devolucao,
  gera_entrada_estoque, confirmar_motivo, descricao_confirmar) VALUES
  (10411, 'Produto avariado no transporte', 10411, 1, 0, NULL),
  (10412, 'Pedido em duplicidade', 10412, 1, 0, NULL),
  (10413, 'Temperatura fora do padrão', 10413, 0, 1, 'Confirma que o laudo de temperatura foi anexado?'),
  (10414, 'Quebra de peso', 10411, 0, 0, NULL);

-- Products: cuts, a tray of two cuts and a box of trays (two levels), and a
-- cut that may stand for another.
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha, codigo_material,
  romaneio_composicao, tipo_unidade_medida, peso_liquido, desc_unidade) VALUES
  (10411, '10411', 'Picanha bovina resfriada', 1, 10411, 0, 'P', 1.200, 'KG'),
  (10412, '10412', 'Alcatra bovina resfriada', 1, 10412, 0, 'P', 1.500, 'KG'),
  (10413, '10413', 'Bandeja churrasco (picanha e alcatra)', 1, 10413, 1, 'U', 2.700, 'UN'),
  (10414, '10414', 'Caixa churrasco com 4 bandejas', 1, 10414, 1, 'U', 10.800, 'UN'),
  (10415, '10415', 'Maminha bovina resfriada', 1, 10415, 0, 'P', 1.100, 'KG'),
  (10416, '10416', 'Queijo colonial', 2, 10416, 0, 'P', 0.800, 'KG'),
  (10417, '10417', 'Queijo colonial fatiado', 2, 10417, 0, 'P', 0.500, 'KG');
INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade) VALUES
  (10413, 10411, 1), (10413, 10412, 1), (10414, 10413, 4);
INSERT INTO korva_ven.grupo_produto (sequencial_grupo_produto, sequencial_produto, produto_substituido) VALUES
  (10411, 10415, 10412), (10412, 10417, 10416);

-- Price tables: a base table and a table over it with released and
-- promotional prices, in each company.
INSERT INTO korva_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao_tabela_preco, codigo_empresa,
  tabela_preco_base, data_inicio, data_fim, tabela_preco_descentralizada, tipo_preco) VALUES
  (10411, 1041, 'Tabela base frigorífico', 1, NULL, date '2026-01-01', NULL, 0, 'N'),
  (10412, 1042, 'Tabela varejo Oeste', 1, 10411, date '2026-01-01', NULL, 0, 'N'),
  (10413, 1043, 'Tabela base laticínios', 2, NULL, date '2026-01-01', NULL, 0, 'N'),
  (10414, 1044, 'Tabela supermercados laticínios', 2, 10413, date '2026-01-01', NULL, 0, 'N');
INSERT INTO korva_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco_tabela, preco_minimo, preco_base,
  preco_liberado, preco_promocao, sequencial_produto_base, peso_minimo_negociado) VALUES
  (10411, 10411, 59.90, 55.00, NULL, NULL, NULL, NULL, NULL),
  (10411, 10412, 42.50, 39.00, NULL, NULL, NULL, NULL, NULL),
  (10411, 10415, 38.90, 35.00, NULL, NULL, NULL, NULL, NULL),
  (10412, 10411, 64.90, 58.00, 59.90, 61.00, 57.90, 10411, 50.000),
  (10412, 10412, 46.90, 41.00, 42.50, 44.00, NULL, 10412, NULL),
  (10412, 10415, 41.90, 37.00, 38.90, NULL, 36.90, 10415, 20.000),
  (10413, 10416, 32.00, 29.00, NULL, NULL, NULL, NULL, NULL),
  (10413, 10417, 36.00, 33.00, NULL, NULL, NULL, NULL, NULL),
  (10414, 10416, 34.90, 31.00, 32.00, 33.50, 30.90, 10416, 10.000),
  (10414, 10417, 38.90, 35.00, 36.00, NULL, NULL, 10417, NULL);
INSERT INTO korva_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante) VALUES
  (10412, 511), (10414, 512);

INSERT INTO korva_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento,
  descricao_condicao_pagamento, acrescimo_financeiro, venda_padrao) VALUES
  (10411, 'AV', 'À vista', 0, 1), (10412, '28', '28 dias', 1.5, 0), (10413, '28/42', '28 e 42 dias', 2.0, 0);
UPDATE korva.config_korva SET condicao_pagamento_vista = 10411, controla_numeracao_pedido = 0,
  calculo_faturamento = 'METODO_E', valor_unitario_tabela_preco = 'T';

INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao_categoria, operacao_categoria,
  gera_consistencia_entrada, categoria_default, deduzir_cota_venda) VALUES
  (10411, 'Venda normal', 'V', 0, 1, 1), (10412, 'Refaturamento de devolução', 'R', 1, 0, 0),
  (10413, 'Bonificação', 'B', 0, 0, 0);
INSERT INTO korva_ven.categoria_pedido_empresa (sequencial_categoria_pedido, codigo_empresa) VALUES
  (10411, 1), (10412, 1), (10413, 1), (10411, 2), (10412, 2);
INSERT INTO korva_ven.categoria_pedido_cliente (sequencial_categoria_pedido, codigo_cliente) VALUES (10413, 501);
INSERT INTO korva_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante) VALUES (10413, 511);

INSERT INTO korva_fin.regiao_venda (sequencial_regiao_venda, descricao) VALUES (10411, 'Oeste catarinense'), (10412, 'Planalto gaúcho');
INSERT INTO korva_fin.regiao_representante (sequencial_regiao_venda, codigo_representante) VALUES (10411, 511), (10412, 512);
INSERT INTO korva_fin.regiao_usuario (sequencial_regiao_venda, usuario) VALUES (10411, 'KORVA_APP'), (10412, 'KORVA_APP');
INSERT INTO korva_ven.secao_comercial (id_secao_comercial, descricao_secao_comercial) VALUES
  (10411, 'Açougues'), (10412, 'Supermercados');
INSERT INTO korva_ven.secao_comercial_cliente (id_secao_comercial, codigo_cliente) VALUES (10412, 501), (10411, 502), (10412, 503);

INSERT INTO korva_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao_equipe_venda) VALUES
  (10411, 'OESTE', 'Equipe Oeste');
INSERT INTO korva_ven.equipe_venda_membro (id_equipe_venda, codigo_representante) VALUES (10411, 511), (10411, 512);
INSERT INTO korva_ven.equipe_venda_usuario (id_equipe_venda, usuario) VALUES (10411, 'KORVA_APP');
UPDATE korva_rh.funcionario SET alterar_pedidos = 1, visualizar_pedidos = 1, permitir_desconto_especial = 1
 WHERE username = 'KORVA_APP';

INSERT INTO korva_pcp.lote_entrada (id_lote, data_entrada, codigo_sif, descricao) VALUES
  (10411, date_trunc('day', localtimestamp) - interval '12 days', '1041', 'Abate lote 10411'),
  (10412, date_trunc('day', localtimestamp) - interval '11 days', '2104', 'Produção laticínios 10412');
INSERT INTO korva_pcp.item_tabela_pcp (id_lote, sequencial_produto, codigo_sif, data_producao) VALUES
  (10411, 10411, '1041', date_trunc('day', localtimestamp) - interval '12 days'),
  (10411, 10412, '1041', date_trunc('day', localtimestamp) - interval '12 days'),
  (10412, 10416, '2104', date_trunc('day', localtimestamp) - interval '11 days');

-- Orders. Company 1, customer 501: 10411 invoiced with returned items and
-- boxes, 10412 still open. Company 2, customer 503: 10413 invoiced with a
-- returned item and boxes, 10414 still open.
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, data_pedido, data_entrega, sequencial_condicao_pagamento, sequencial_tabela_preco, sequencial_regiao_venda,
  sequencial_categoria_pedido, id_secao_comercial, id_equipe_venda, usuario_digitacao, valor_pedido) VALUES
  (10411, 104101, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '10 days',
   date_trunc('day', localtimestamp) - interval '8 days', 10412, 10412, 10411, 10411, 10412, 10411, 'KORVA_APP', 1798.65),
  (10412, 104102, 1, 501, 511, 'A', date_trunc('day', localtimestamp) - interval '1 day',
   date_trunc('day', localtimestamp) + interval '2 days', 10412, 10412, 10411, 10411, 10412, 10411, 'KORVA_APP', 649.00),
  (10413, 104103, 2, 503, 512, 'F', date_trunc('day', localtimestamp) - interval '9 days',
   date_trunc('day', localtimestamp) - interval '7 days', 10413, 10414, 10412, 10411, 10412, 10411, 'KORVA_APP', 558.40),
  (10414, 104104, 2, 503, 512, 'A', date_trunc('day', localtimestamp),
   date_trunc('day', localtimestamp) + interval '3 days', 10413, 10414, 10412, 10411, 10412, 10411, 'KORVA_APP', 194.50);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
  quantidade, quantidade_peso, quantidade_caixas, quantidade_expedido, valor_unitario, valor_unitario_tabela, valor_total,
  numero_tabela, expedido, quantidade_devolvida, valor_devolucao, desconto, codigo_motivo_devolucao) VALUES
  (10411, 10411, 10411, 'P', 22.500, 22.500, 2, 2, 64.90, 64.90, 1460.25, 1042, 1, 10.500, 681.45, 681.45, 10411),
  (10412, 10411, 10412, 'P', 7.200, 7.200, 1, 1, 47.00, 46.90, 338.40, 1042, 1, NULL, NULL, NULL, NULL),
  (10413, 10412, 10411, 'P', 10.000, 0, 0, 0, 64.90, 64.90, 649.00, 1042, 0, NULL, NULL, NULL, NULL),
  (10414, 10413, 10416, 'P', 16.000, 16.000, 2, 2, 34.90, 34.90, 558.40, 1044, 1, 8.000, 279.20, 279.20, 10413),
  (10415, 10414, 10416, 'P', 5.000, 0, 0, 0, 38.90, 38.90, 194.50, 1044, 0, NULL, NULL, NULL, NULL);
INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa,
  data_producao, sequencial_produto, quantidade, data_movimentacao, peso_embalagem, distribuido, liberado, usuario_criacao) VALUES
  (10411, 10411, 10411, 10.500, '1041100001', date_trunc('day', localtimestamp) - interval '12 days', 10411, 1,
   date_trunc('day', localtimestamp) - interval '8 days', 0.350, 0, 1, 'KORVA_APP'),
  (10412, 10411, 10411, 12.000, '1041100002', date_trunc('day', localtimestamp) - interval '12 days', 10411, 1,
   date_trunc('day', localtimestamp) - interval '8 days', 0.350, 0, 1, 'KORVA_APP'),
  (10413, 10412, 10411, 7.200, '1041100003', date_trunc('day', localtimestamp) - interval '12 days', 10412, 1,
   date_trunc('day', localtimestamp) - interval '8 days', 0.350, 0, 1, 'KORVA_APP'),
  (10414, 10414, 10412, 8.000, '1041200001', date_trunc('day', localtimestamp) - interval '11 days', 10416, 1,
   date_trunc('day', localtimestamp) - interval '7 days', 0.200, 0, 1, 'KORVA_APP'),
  (10415, 10414, 10412, 8.000, '1041200002', date_trunc('day', localtimestamp) - interval '11 days', 10416, 1,
   date_trunc('day', localtimestamp) - interval '7 days', 0.200, 0, 1, 'KORVA_APP');
SELECT setval('korva_ven.sq_item_pedido_lote', 10499);
INSERT INTO korva_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_caixa, sequencial_pedido,
  id_item_pedido_lote, sequencial_produto, peso, consistente) VALUES
  (10411, '1041100001', 10411, 10411, 10411, 10.500, 1);

INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, data_saida,
  sequencial_pedido) VALUES
  (10411, 1, 104101, 'NFE', '1', date_trunc('day', localtimestamp) - interval '8 days', 10411),
  (10412, 2, 104102, 'NFE', '1', date_trunc('day', localtimestamp) - interval '7 days', 10413);

-- The returns and their open titles.
INSERT INTO korva_ven.devolucao_pedido (id_devolucao_pedido, sequencial_pedido, sequencial_nota_saida,
  codigo_motivo_devolucao, tipo_devolucao, sequencial_pedido_abatimento, data_devolucao, usuario) VALUES
  (10411, 10411, 10411, 10411, 'R', NULL, date_trunc('day', localtimestamp) - interval '2 days', 'KORVA_APP'),
  (10412, 10413, 10412, 10413, 'D', NULL, date_trunc('day', localtimestamp) - interval '1 day', 'KORVA_APP');
SELECT setval('korva_ven.sq_devolucao_pedido', 10499);
INSERT INTO korva_ven.devolucao_pedido_refaturado (id_devolucao_pedido_refaturado, id_devolucao_pedido, sequencial_pedido)
VALUES (10411, 10411, 10412);
SELECT setval('korva_ven.sq_devolucao_pedido_refaturado', 10499);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_representante, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor,
  origem, situacao_aprovacao, valor_recebido) VALUES
  (10411, 1, 1, '104101-01', 501, 511, 1, date_trunc('day', localtimestamp) - interval '8 days',
   date_trunc('day', localtimestamp) + interval '20 days', date_trunc('day', localtimestamp) + interval '20 days',
   899.33, 'D', 'A', 0),
  (10412, 1, 1, '104101-02', 501, 511, 1, date_trunc('day', localtimestamp) - interval '8 days',
   date_trunc('day', localtimestamp) + interval '34 days', date_trunc('day', localtimestamp) + interval '34 days',
   899.32, 'D', 'A', 0),
  (10413, 2, 2, '104102-01', 503, 512, 1, date_trunc('day', localtimestamp) - interval '7 days',
   date_trunc('day', localtimestamp) + interval '21 days', date_trunc('day', localtimestamp) + interval '21 days',
   558.40, 'D', 'A', 0);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido, sequencial_nota_saida) VALUES
  (10411, 10411, 10411, 10411), (10412, 10412, 10411, 10411), (10413, 10413, 10413, 10412);
