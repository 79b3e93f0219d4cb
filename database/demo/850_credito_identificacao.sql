-- Demo undefined credits on the Bradesco collection account 501 of company 1,
-- one of every status: pending (1.500,00), identified against an open title
-- of Supermercado Boa Compra (800,00), reversed (250,00), and an advance of
-- Açougue Central partly returned to the payer (2.000,00, 300,00 returned).
-- Each credit's bank movement is made by the database from the movement the
-- session announces just before the credit is written.
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('DNI', 'Depósito não identificado', 'C'), ('DVC', 'Devolução de crédito', 'D') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  gera_credito_indefinido, transferencia, transferencia_automatica) VALUES
  (711, 'Depósito sem identificação', 'DNI', 0, 0, 0),
  (712, 'Devolução de crédito ao depositante', 'DVC', 0, 0, 0),
  (713, 'Crédito indefinido do extrato', 'DNI', 1, 0, 0)
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber, calcular_juro) VALUES
  (711, 'Crédito Identificado', 'B', 0, 1, 1) ON CONFLICT DO NOTHING;

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor, origem,
  situacao_aprovacao, valor_recebido)
VALUES (7101, 1, 1, '7101-01', 501, 1, date_trunc('day', localtimestamp) - interval '20 days',
        date_trunc('day', localtimestamp) - interval '5 days', date_trunc('day', localtimestamp) - interval '5 days',
        800.00, 'D', 'A', 0);

CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(501, date_trunc('day', localtimestamp) - interval '3 days',
  711, 'DNI', 'DEP-7101', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
VALUES (7101, 711, 1500.00, 'M', 'I', 'I');

CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(501, date_trunc('day', localtimestamp) - interval '2 days',
  711, 'DNI', 'DEP-7102', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao,
  cliente_primeira_identificacao, data_identificacao)
VALUES (7102, 711, 800.00, 'M', 'I', 'I', 501, date_trunc('day', localtimestamp) - interval '1 day');
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario,
  codigo_tipo_baixa, data, valor, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, usuario)
SELECT 7101, 7101, sequencial_movimento_bancario, 711, date_trunc('day', localtimestamp) - interval '1 day',
       800.00, 0, 0, 0, 0, 800.00, 'KORVA_APP'
  FROM korva_fin.credito_indefinido WHERE id_credito_indefinido = 7102;
INSERT INTO korva_fin.credito_identificado (id_credito_identificado, id_credito_indefinido, id_recebimento_titulo)
VALUES (7101, 7102, 7101);

CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(501, date_trunc('day', localtimestamp) - interval '2 days',
  711, 'DNI', 'DEP-7103', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao,
  data_estorno, usuario_estorno)
VALUES (7103, 711, 250.00, 'M', 'I', 'I', localtimestamp(0) - interval '1 day', 'KORVA_APP');

CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(501, date_trunc('day', localtimestamp) - interval '1 day',
  711, 'DNI', 'DEP-7104', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao,
  codigo_cliente)
VALUES (7104, 711, 2000.00, 'M', 'A', 'A', 502);
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
  codigo_historico_bancario, codigo_especie_movimento, documento, valor, origem, nominal, codigo_empresa)
VALUES (nextval('korva_fin.sq_movimento_bancario'), 501, date_trunc('day', localtimestamp),
  712, 'DVC', 'DEV-7104', 300.00, 'R', 'AÇOUGUE CENTRAL DE XANXERÊ', 1);
INSERT INTO korva_fin.credito_identificado_devolucao (id_credito_identificado_dev, id_credito_indefinido,
  sequencial_movimento_bancario, nominal)
VALUES (7101, 7104, currval('korva_fin.sq_movimento_bancario'), 'AÇOUGUE CENTRAL DE XANXERÊ');

SELECT setval('korva_fin.sq_credito_indefinido', 7200);
SELECT setval('korva_fin.sq_credito_identificado', greatest(7200, (SELECT last_value FROM korva_fin.sq_credito_identificado)));
SELECT setval('korva_fin.sq_credito_identificado_dev', 7200);
