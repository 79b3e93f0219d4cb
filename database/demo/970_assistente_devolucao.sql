-- The return wizard's demo: orders of customer 501 in company 1 that the
-- abatement of a return may or may not go to (one of the customer's own
-- representative with an open title, one of another representative, one
-- whose only title is settled), an invoiced bonus order, and two more
-- reasons (an inactive one, a weight loss).

INSERT INTO korva_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda, descricao, id_setor_ocorrencia_devolucao,
  gera_entrada_estoque, confirmar_motivo, quebra_peso, ativo) VALUES
  (10511, 'Cliente desistiu da compra', 10412, 1, 1, 0, 0),
  (10512, 'Perda de peso no transporte', 10411, 0, 0, 1, 1);
SELECT setval('korva_ven.sq_motivo_devolucao_venda', 10599);

INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, data_pedido, data_emissao, sequencial_categoria_pedido, usuario_digitacao, valor_pedido) VALUES
  (10511, 105101, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 320.00),
  (10512, 105102, 1, 501, 512, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 210.00),
  (10513, 105103, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '6 days',
   date_trunc('day', localtimestamp) - interval '5 days', 10411, 'KORVA_APP', 150.00),
  (10514, 105104, 1, 501, 511, 'F', date_trunc('day', localtimestamp) - interval '4 days',
   date_trunc('day', localtimestamp) - interval '3 days', 10413, 'KORVA_APP', 90.00);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_representante, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor,
  origem, situacao_aprovacao, valor_recebido, data_baixa) VALUES
  (10511, 1, 1, '105101-01', 501, 511, 1, date_trunc('day', localtimestamp) - interval '5 days',
   date_trunc('day', localtimestamp) + interval '25 days', date_trunc('day', localtimestamp) + interval '25 days',
   320.00, 'D', 'A', 0, NULL),
  (10512, 1, 1, '105102-01', 501, 512, 1, date_trunc('day', localtimestamp) - interval '5 days',
   date_trunc('day', localtimestamp) + interval '25 days', date_trunc('day', localtimestamp) + interval '25 days',
   210.00, 'D', 'A', 0, NULL),
  (10513, 1, 1, '105103-01', 501, 511, 1, date_trunc('day', localtimestamp) - interval '5 days',
   date_trunc('day', localtimestamp) + interval '25 days', date_trunc('day', localtimestamp) + interval '25 days',
   150.00, 'D', 'A', 150.00, date_trunc('day', localtimestamp) - interval '1 day');
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido, sequencial_nota_saida) VALUES
  (10511, 10511, 10511, NULL), (10512, 10512, 10512, NULL), (10513, 10513, 10513, NULL);
