-- Demo settlements of company 1 received at the bank and in grain. The bank
-- type "Banco" proposes the Bradesco collection account and its own history
-- for the bank receipt; two warehouses of grain merchants take the soy a
-- customer delivers as payment. Two settlements are already confirmed: one
-- by TED into the Bradesco account, one in soy with the tax withheld by the
-- customer and a small price difference written off with its remarks. Two
-- titles are left open to be settled the same ways. Keys of the 67xx range.

INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES ('CRE', 'Crédito', 'C')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  permite_alterar_especie, gera_credito_indefinido) VALUES
  (6701, 'Recebimento de títulos em conta', 'CRE', 1, 0);
UPDATE korva_fis.empresa SET codigo_historico_recebimento = 6701 WHERE codigo_empresa = 1;

-- Grain, retention and the bank type's default receipt.
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber, gerar_estorno_comissao,
  recebimento_graos) VALUES
  (6701, 'Recebimento em Grãos (Soja)', 'D', 0, 1, 0, 1),
  (6702, 'Retenção de Impostos', 'R', 0, 1, 0, 0);
INSERT INTO korva_fin.tipo_baixa_conta_default (id_tipo_baixa_conta_default, codigo_tipo_baixa, codigo_empresa,
  sequencial_conta_corrente, codigo_historico_bancario, permite_alterar_conta, permite_alterar_historico) VALUES
  (6701, 501, 1, 501, 6701, 1, 1);
SELECT setval('korva_fin.sq_tipo_baixa_conta_default', 6701);

-- The grain merchants and their warehouses.
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, bairro,
  cidade, cep, uf) VALUES
  (6701, 'Cerealista Oeste Catarinense Ltda', 'J', '61.198.164/0001-60', 'Rodovia SC-283, km 4', 'Linha Tigre',
   'Chapecó', '89815-000', 'SC'),
  (6702, 'Armazéns Gerais Xaxim Ltda', 'J', '33.000.167/0001-01', 'Rua dos Silos, 80', 'Industrial', 'Xaxim',
   '89825-000', 'SC');
INSERT INTO korva_mat.armazem (id_armazem, codigo_fornecedor, nome, cidade, capacidade_armazenamento,
  unidade_medida) VALUES
  (6701, 6701, 'Silo Linha Tigre', 'Chapecó', 25000.000, 'TON'),
  (6702, 6702, 'Armazém Central Xaxim', 'Xaxim', 12000.500, 'TON');

-- The customers: a supermarket paying by TED and a pig farm paying for its
-- feed in soy.
INSERT INTO korva_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cnpj_cpf) VALUES
  (6701, 6701, 'Supermercado Bom Preço Ltda', 1, '04.252.011/0001-10'),
  (6702, 6702, 'Granja Suinícola Linha Tigre Ltda', 1, '11.444.777/0001-61');
INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, tipo_pessoa,
  endereco, numero, bairro, cep) VALUES
  (6701, 6701, 'Supermercado Bom Preço Ltda', 'Bom Preço', '04.252.011/0001-10', 'J', 'Avenida Fernando Machado',
   '1200', 'Centro', '89800-000'),
  (6702, 6702, 'Granja Suinícola Linha Tigre Ltda', 'Granja Linha Tigre', '11.444.777/0001-61', 'J',
   'Linha Tigre', 'S/N', 'Interior', '89800-000');

-- 6701 and 6702 are settled below; 6703 waits for its TED, 6704 for soy.
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_cedente, sequencial_especie_titulo, codigo_empenho, id_especie_cobranca, codigo_indice,
  data_emissao, data_vencimento_original, data_vencimento, valor, multa, mora_diaria, desconto, abatimento, despesas,
  origem, manual, situacao_aprovacao, valor_recebido, observacao, sequencial_romaneio)
SELECT v.chave, 1, 1, v.numero, v.cliente, v.cliente, 501, 31101, 502, 1,
       date_trunc('day', localtimestamp) + v.emissao * interval '1 day',
       date_trunc('day', localtimestamp) + v.vencimento * interval '1 day',
       date_trunc('day', localtimestamp) + v.vencimento * interval '1 day',
       v.valor, 0, 0, 0, 0, 0, 'D', 1, 'A', 0, v.obs, 0
  FROM (VALUES
    (6701, '6701-01', 6701, -20, -2, 1850.00, 'Carne suína resfriada'),
    (6702, '6702-01', 6702, -40, -5, 15540.00, 'Ração de terminação, pago em soja'),
    (6703, '6703-01', 6701, -10, 5, 2300.00, 'Linguiça e bacon'),
    (6704, '6704-01', 6702, -15, 10, 9800.00, 'Ração de crescimento, a pagar em soja')
  ) AS v(chave, numero, cliente, emissao, vencimento, valor, obs);

-- The two settlements as the detail leaves them before its confirmation,
-- then confirmed by the settlement routine itself.
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente,
  data_baixa, codigo_indice, tc_valor, codigo_empresa, codigo_empresa_local, situacao) VALUES
  (6701, 'KORVA_APP', date_trunc('day', localtimestamp) - interval '2 days' + interval '10 hours', 501,
   date_trunc('day', localtimestamp) - interval '2 days', 1, 1, 1, 1, 'A'),
  (6702, 'KORVA_APP', date_trunc('day', localtimestamp) - interval '1 day' + interval '15 hours', 501,
   date_trunc('day', localtimestamp) - interval '1 day', 1, 1, 1, 1, 'A');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido) VALUES
  (6701, 6701, 6701, 1850.00, 1850.00, 1850.00),
  (6702, 6702, 6702, 15540.00, 15540.00, 15540.00);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor,
  id_armazem, observacao, numero_comprovante_retencao, data_pagamento, numero_fatura) VALUES
  (6701, 6701, 501, 1850.00, NULL, NULL, NULL, NULL, NULL),
  (6702, 6702, 6701, 15000.00, 6701, NULL, NULL, NULL, NULL),
  (6703, 6702, 6702, 500.00, NULL, NULL, 'CR-2026/0457', date_trunc('day', localtimestamp) - interval '1 day',
   'FAT-88120'),
  (6704, 6702, 505, 40.00, NULL, 'Diferença de preço da ração acordada com o cliente', NULL, NULL, NULL);
INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa,
  sequencial_conta_corrente, codigo_historico_bancario, codigo_especie_movimento, documento, valor,
  valor_credito_indefinido) VALUES
  (6701, 6701, 501, 6701, 'CRE', 'TED-6701', 1850.00, 0);
CALL korva_fin.pkg_transacao_liquidacao__liquidacao_titulos(6701, 1, 1, NULL);
CALL korva_fin.pkg_transacao_liquidacao__liquidacao_titulos(6702, 1, 1, NULL);

-- Written by the demo's login, as the detail would have written them.
UPDATE korva_fin.movimento_bancario SET usuario = 'KORVA_APP', codigo_empresa = 1
 WHERE sequencial_movimento_bancario IN (SELECT sequencial_movimento_bancario FROM korva_fin.transacao_baixas_efetuadas
                                          WHERE id_transacao_liquidacao IN (6701, 6702));
UPDATE korva_fin.recebimento_titulo SET usuario = 'KORVA_APP' WHERE sequencial_titulo_receber IN (6701, 6702);
UPDATE korva_fin.recebimento_fatura SET usuario = 'KORVA_APP' WHERE sequencial_titulo_receber IN (6701, 6702);
UPDATE korva_fin.titulo_receber SET usuario_baixa = 'KORVA_APP' WHERE sequencial_titulo_receber IN (6701, 6702);

SELECT setval('korva_fin.sq_transacao_liquidacao', greatest(6799, (SELECT last_value FROM korva_fin.sq_transacao_liquidacao)));
SELECT setval('korva_fin.sq_transacao_titulo_receber',
              greatest(6799, (SELECT last_value FROM korva_fin.sq_transacao_titulo_receber)));
SELECT setval('korva_fin.sq_transacao_tipo_baixa', greatest(6799, (SELECT last_value FROM korva_fin.sq_transacao_tipo_baixa)));
SELECT setval('korva_fin.sq_transacao_recebimento',
              greatest(6799, (SELECT last_value FROM korva_fin.sq_transacao_recebimento)));
