-- Open titles of company 1 for the collection-instruction screen: one of a
-- closed load list (its folder is closed and nothing has gone to the bank
-- yet), one manual title at the bank and one in the company's own portfolio.
-- Dates follow the day the demo is built.
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante)
VALUES (5901, 70159, 1, 501, 511);
INSERT INTO korva_ven.romaneio (sequencial_romaneio, data_baixa)
VALUES (5901, date_trunc('day', localtimestamp) - interval '1 day');
INSERT INTO korva_ven.item_romaneio (sequencial_romaneio, sequencial_pedido) VALUES (5901, 5901);

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_cedente, codigo_representante, sequencial_especie_titulo, codigo_empenho, id_especie_cobranca,
  codigo_banco, sequencial_conta_corrente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento,
  valor, multa, mora_diaria, desconto, abatimento, despesas, origem, manual, situacao_aprovacao, numero_titulo_banco,
  valor_recebido, observacao, sequencial_romaneio)
VALUES
  (5901, 1, 1, '5901-01', 501, 501, 511, 501, 31101, 501, 237, 501, 1,
   date_trunc('day', localtimestamp) - interval '1 day', date_trunc('day', localtimestamp) + interval '15 days',
   date_trunc('day', localtimestamp) + interval '15 days', 2345.60, 2, 0.0330, 0, 0, 0, 'F', 0, 'A', NULL,
   0, 'Carga fechada ontem', 0),
  (5902, 1, 1, '5902-01', 503, 503, 512, 501, 31101, 501, 237, 501, 1,
   date_trunc('day', localtimestamp) - interval '10 days', date_trunc('day', localtimestamp) + interval '20 days',
   date_trunc('day', localtimestamp) + interval '20 days', 1875.00, 2, 0.0330, 0, 0, 0, 'D', 1, 'A', NULL,
   0, NULL, 0),
  (5903, 1, 1, '5903-01', 504, 504, 512, 502, 31101, 502, NULL, NULL, 1,
   date_trunc('day', localtimestamp) - interval '3 days', date_trunc('day', localtimestamp) + interval '35 days',
   date_trunc('day', localtimestamp) + interval '35 days', 410.50, 2, 1.50, 0, 0, 0, 'D', 1, 'A', NULL,
   0, NULL, 0);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido) VALUES (nextval('korva_fin.sq_relacionamento_titulo_receb'), 5901, 5901);
