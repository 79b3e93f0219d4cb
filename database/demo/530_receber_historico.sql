-- A demo title of company 1 partly received in three currencies: a bank
-- receipt in reais, one in dollars and one in euros, so that the title's
-- receipt history shows its currency summary with both foreign lines.
-- Receipts in a foreign currency are summed per receipt currency.
UPDATE korva.config_korva SET conta_moeda_internacional = 1;

INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (3, 'Euro', '€', '#,##0.00')
  ON CONFLICT (codigo_indice) DO NOTHING;

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_cedente, codigo_representante, sequencial_especie_titulo, codigo_empenho, id_especie_cobranca,
  codigo_banco, sequencial_conta_corrente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento,
  valor, multa, mora_diaria, desconto, abatimento, despesas, origem, manual, situacao_aprovacao, valor_recebido,
  observacao, sequencial_romaneio)
VALUES
  (5501, 1, 1, '5501-01', 501, 501, 511, 501, 31101, 501, 237, 501, 1,
   date_trunc('day', localtimestamp) - interval '30 days', date_trunc('day', localtimestamp) + interval '5 days',
   date_trunc('day', localtimestamp) + interval '5 days', 3000.00, 2, 0.0330, 0, 0, 0, 'D', 1, 'A', 0,
   'Exportação recebida em parcelas', 0);

INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_especie_movimento, documento, data, valor)
VALUES
  (5501, 501, 'CRE', 'DEP5501', date_trunc('day', localtimestamp) - interval '20 days', 1000.00),
  (5502, 501, 'CAM', 'CAMBIO-77', date_trunc('day', localtimestamp) - interval '10 days', 800.00),
  (5503, 501, 'CAM', 'CAMBIO-78', date_trunc('day', localtimestamp) - interval '3 days', 600.00);
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario,
  codigo_tipo_baixa, data, valor, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, codigo_indice,
  valor_cotacao, usuario, data_criacao)
VALUES
  (5501, 5501, 5501, 501, date_trunc('day', localtimestamp) - interval '20 days', 1000.00, 0, 0, 0, 0, 1000.00, 1,
   NULL, 'KORVA_APP', date_trunc('day', localtimestamp) - interval '20 days'),
  (5502, 5501, 5502, 501, date_trunc('day', localtimestamp) - interval '10 days', 800.00, 0, 0, 0, 0, 150.00, 2,
   5.3333, 'KORVA_APP', date_trunc('day', localtimestamp) - interval '10 days'),
  (5503, 5501, 5503, 501, date_trunc('day', localtimestamp) - interval '3 days', 600.00, 0, 0, 0, 0, 100.00, 3,
   6.0000, 'KORVA_APP', date_trunc('day', localtimestamp) - interval '3 days');
