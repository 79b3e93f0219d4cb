-- The demo's master database: an order of the demo customer 501 of company 1
-- that exists only here, with boxes on its items and the kit compositions the
-- box transfer reads through the link.
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
  codigo_representante, situacao, data_pedido, sequencial_tabela_preco, sequencial_categoria_pedido) VALUES
  (10415, 104105, 1, 501, 511, 'A', date_trunc('day', localtimestamp) - interval '3 days', 10412, 10411);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
  tipo_unidade_medida, quantidade, quantidade_peso, quantidade_caixas, valor_unitario, valor_total, expedido) VALUES
  (10416, 10415, 10411, 'P', 20.000, 19.800, 2, 64.90, 1285.02, 1),
  (10417, 10415, 10414, 'U', 1.000, 10.800, 1, 320.00, 320.00, 1);
INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa,
  data_producao, sequencial_produto, quantidade, data_movimentacao, distribuido, liberado, usuario_criacao) VALUES
  (10416, 10416, 10411, 9.900, '1041100004', date_trunc('day', localtimestamp) - interval '12 days', 10411, 1,
   date_trunc('day', localtimestamp) - interval '2 days', 0, 1, 'KORVA_APP'),
  (10417, 10416, 10411, 9.900, '1041100005', date_trunc('day', localtimestamp) - interval '12 days', 10411, 1,
   date_trunc('day', localtimestamp) - interval '2 days', 0, 1, 'KORVA_APP'),
  (10418, 10417, 10411, 10.800, '1041100006', date_trunc('day', localtimestamp) - interval '12 days', 10414, 1,
   date_trunc('day', localtimestamp) - interval '2 days', 0, 1, 'KORVA_APP');
INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade) VALUES
  (10413, 10411, 1), (10413, 10412, 1), (10414, 10413, 4);
SELECT setval('korva_ven.sq_item_pedido_lote', 10499);
