-- The return registration's demo, company 1, customer 501: order 10601
-- invoiced on its own (invoice 10601, open title "106101-01") with three
-- products; order 10602 invoiced inside the grouping order 10603 (invoice
-- 10603, open title "106103-01"; the order's own invoice 10602 and title
-- "106102-01"); order 10604 carried by the grouping order 10605, which has
-- an invoice but no title. The instructions a return starts with.

INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao) VALUES
  (10601, 'Abatimento parcial devolução'),
  (10602, 'Abatimento integral devolução'),
  (10603, 'Classificação sem envio'),
  (10604, 'Bonificação devolvida'),
  (10605, 'Abatimento outra venda sem envio');

INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, data_pedido, data_emissao, sequencial_categoria_pedido, usuario_digitacao, valor_pedido) VALUES
  (10601, 106101, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 1000.00),
  (10602, 106102, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 400.00),
  (10603, 106103, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 900.00),
  (10604, 106104, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 300.00),
  (10605, 106105, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 700.00);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, tipo_unidade_medida,
  quantidade, quantidade_peso, valor_unitario, valor_total) VALUES
  (10601, 10601, 10411, 'P', 10.000, 10.000, 50.00, 500.00),
  (10602, 10601, 10412, 'P', 5.000, 5.000, 40.00, 200.00),
  (10603, 10601, 10416, 'P', 10.000, 10.000, 30.00, 300.00),
  (10604, 10602, 10411, 'P', 8.000, 8.000, 50.00, 400.00),
  (10605, 10604, 10412, 'P', 7.500, 7.500, 40.00, 300.00);

INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, data_saida,
  sequencial_pedido, valor_total) VALUES
  (10601, 1, 106101, 'NFE', '1', date_trunc('day', localtimestamp) - interval '5 days', 10601, 1000.00),
  (10602, 1, 106102, 'NFE', '1', date_trunc('day', localtimestamp) - interval '5 days', 10602, 400.00),
  (10603, 1, 106103, 'NFE', '1', date_trunc('day', localtimestamp) - interval '5 days', 10603, 900.00),
  (10604, 1, 106104, 'NFE', '1', date_trunc('day', localtimestamp) - interval '5 days', 10604, 300.00),
  (10605, 1, 106105, 'NFE', '1', date_trunc('day', localtimestamp) - interval '5 days', 10605, 700.00);

INSERT INTO korva_ven.distribuicao_pedido (id_distribuicao_pedido, sequencial_pedido) VALUES
  (10601, 10603), (10602, 10605);
INSERT INTO korva_ven.item_distribuicao_pedido (id_item_distribuicao_pedido, id_distribuicao_pedido,
  sequencial_pedido) VALUES
  (10601, 10601, 10602), (10602, 10602, 10604);

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_representante, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor,
  origem, situacao_aprovacao, valor_recebido, data_baixa) VALUES
  (10601, 1, 1, '106101-01', 501, 511, 1, date_trunc('day', localtimestamp) - interval '5 days',
   date_trunc('day', localtimestamp) + interval '25 days', date_trunc('day', localtimestamp) + interval '25 days',
   1000.00, 'D', 'A', 0, NULL),
  (10602, 1, 1, '106102-01', 501, 511, 1, date_trunc('day', localtimestamp) - interval '5 days',
   date_trunc('day', localtimestamp) + interval '25 days', date_trunc('day', localtimestamp) + interval '25 days',
   400.00, 'D', 'A', 0, NULL),
  (10603, 1, 1, '106103-01', 501, 511, 1, date_trunc('day', localtimestamp) - interval '5 days',
   date_trunc('day', localtimestamp) + interval '25 days', date_trunc('day', localtimestamp) + interval '25 days',
   900.00, 'D', 'A', 0, NULL),
  (10604, 1, 1, '106104-01', 501, 511, 1, date_trunc('day', localtimestamp) - interval '5 days',
   date_trunc('day', localtimestamp) + interval '25 days', date_trunc('day', localtimestamp) + interval '25 days',
   300.00, 'D', 'A', 0, NULL);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido, sequencial_nota_saida) VALUES
  (10601, 10601, 10601, 10601), (10602, 10602, 10602, 10602), (10603, 10603, 10603, 10603),
  (10604, 10604, 10604, 10604);
