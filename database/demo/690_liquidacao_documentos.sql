-- A settlement of title 5002-01 (3 250,40, less its 50,00 rebate) being
-- built on the cashier account 501: 1 200,40 in one cheque of the
-- "Cheque Pré-Datado" type and 2 000,00 in one new title of a "Conversão em Títulos"
-- type (the demo's 504 reverses commissions, which the detail
-- does not offer). The company's financial parameters name the cheque and
-- conversion species.
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, remessa_bancaria) VALUES
  (7191, 'CH', 'Cheque', 0), (7192, 'CV', 'Conversão', 0);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber, gerar_estorno_comissao) VALUES
  (7191, 'Conversão em Títulos', 'V', 0, 1, 0);
UPDATE korva_fin.parametros
   SET sequencial_especie_cheque = 7191, especie_titulo_conversao = 7192, especie_titulo_promissoria = 502
 WHERE codigo_empresa = 1;

INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente,
  data_baixa, codigo_indice, tc_valor, codigo_empresa, codigo_empresa_local, situacao) VALUES
  (7191, 'KORVA_APP', date_trunc('day', localtimestamp), 501, date_trunc('day', localtimestamp), 1, 1, 1, 1, 'A');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, desconto1, valor_liquido) VALUES
  (7191, 7191, 5002, 3250.40, 3250.40, 50.00, 3200.40);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa,
  valor, valor_troco_cheque) VALUES (7191, 7191, 503, 1200.40, 0), (7192, 7191, 7191, 2000.00, 0);
INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa, valor, codigo_banco,
  codigo_agencia, numero_conta, numero_cheque, sequencial_especie_titulo, data_emissao, data_vencimento_original,
  data_vencimento, portador, codigo_cliente_emitente) VALUES
  (7191, 7191, 1200.40, 237, '1234', '56789', '007191', 7191, date_trunc('day', localtimestamp),
   date_trunc('day', localtimestamp) + interval '30 days', date_trunc('day', localtimestamp) + interval '30 days',
   'Mercado Bom Preço', 502);
INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa, valor,
  sequencial_titulo_receber, numero_titulo, sequencial_especie_titulo, codigo_empresa, codigo_empresa_local,
  codigo_empresa_origem, codigo_representante, codigo_empenho, id_especie_cobranca, codigo_indice, data_emissao,
  data_vencimento_original, data_vencimento, multa, mora_diaria, desconto, despesas, numero_titulo_banco, origem)
VALUES
  (7192, 7192, 2000.00, 7195, '7195', 7192, 1, 1, 1, 511, 31101, 501, 1, date_trunc('day', localtimestamp),
   date_trunc('day', localtimestamp) + interval '60 days', date_trunc('day', localtimestamp) + interval '60 days',
   0, 0, 0, 0, '.', 'D');
