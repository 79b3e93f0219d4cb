-- Demo of the identification of one title by several undefined credits:
-- Supermercado Boa Compra's title 8101-01 (1.000,00, due in ten days) was
-- paid by three deposits on the Bradesco collection account 501 that the
-- bank could not tell apart: 600,00, 300,00 and 250,00. The user finds the
-- title, chooses the three credits, takes only 100,00 of the last one and
-- confirms; the last credit stays available with 150,00.
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('DNI', 'Depósito não identificado', 'C') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  gera_credito_indefinido, transferencia, transferencia_automatica) VALUES
  (711, 'Depósito sem identificação', 'DNI', 0, 0, 0) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber, calcular_juro) VALUES
  (711, 'Crédito Identificado', 'B', 0, 1, 1) ON CONFLICT DO NOTHING;

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor, origem,
  situacao_aprovacao, valor_recebido)
VALUES (8101, 1, 1, '8101-01', 501, 1, date_trunc('day', localtimestamp) - interval '20 days',
        date_trunc('day', localtimestamp) + interval '10 days', date_trunc('day', localtimestamp) + interval '10 days',
        1000.00, 'D', 'A', 0);

CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(501, date_trunc('day', localtimestamp) - interval '3 days',
  711, 'DNI', 'DEP-8101', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
VALUES (8101, 711, 600.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(501, date_trunc('day', localtimestamp) - interval '2 days',
  711, 'DNI', 'DEP-8102', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
VALUES (8102, 711, 300.00, 'M', 'I', 'I');
CALL korva_fin.pkg_credito_indefinido__set_movimento_bancario(501, date_trunc('day', localtimestamp) - interval '1 day',
  711, 'DNI', 'DEP-8103', 1);
INSERT INTO korva_fin.credito_indefinido (id_credito_indefinido, codigo_tipo_baixa, valor, origem, tipo, tipo_criacao)
VALUES (8103, 711, 250.00, 'M', 'I', 'I');
