-- Demo meeting of accounts of company 1: a cooperative that buys pork from
-- the company and sells it piglets is customer and supplier under one
-- entity. Company 1 offers to compensate its open payables whenever its
-- titles are settled, with the compensation type "Compensação Financeira".
-- One settlement is already confirmed: title 6801-01 (1.000,00) compensated
-- against part of the piglet invoice NF-32990 (2.500,00, 1.500,00 still
-- open). Title 6802-01 (3.000,00) and the feed invoice NF-33012 (1.800,00)
-- are open for the next compensation. Keys of the 68xx range.

INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber, gerar_estorno_comissao) VALUES
  (6801, 'Compensação Financeira', 'CD', 0, 1, 0),
  (6802, 'Compensação Financeira (Pagar)', 'CD', 1, 0, 0);
UPDATE korva_ven.parametros SET tipo_baixa_compen_dev_receber = 6801 WHERE codigo_empresa = 1;
UPDATE korva_fin.parametros SET utiliza_compensacao_financeira = 1 WHERE codigo_empresa = 1;

INSERT INTO korva_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cnpj_cpf) VALUES
  (6801, 6801, 'Cooperativa Agropecuária Alfa', 1, '83.648.477/0001-05');
INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, tipo_pessoa,
  endereco, numero, bairro, cep) VALUES
  (6801, 6801, 'Cooperativa Agropecuária Alfa', 'Coop Alfa', '83.648.477/0001-05', 'J', 'Rua Porto Alegre', '300',
   'Centro', '89800-000');
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, bairro,
  cidade, cep, uf) VALUES
  (6801, 'Cooperativa Agropecuária Alfa', 'J', '83.648.477/0001-05', 'Rua Porto Alegre, 300', 'Centro', 'Chapecó',
   '89800-000', 'SC');

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_cedente, sequencial_especie_titulo, codigo_empenho, id_especie_cobranca, codigo_indice,
  data_emissao, data_vencimento_original, data_vencimento, valor, multa, mora_diaria, desconto, abatimento, despesas,
  origem, manual, situacao_aprovacao, valor_recebido, observacao, sequencial_romaneio)
SELECT v.chave, 1, 1, v.numero, 6801, 6801, 501, 31101, 502, 1,
       date_trunc('day', localtimestamp) + v.emissao * interval '1 day',
       date_trunc('day', localtimestamp) + v.vencimento * interval '1 day',
       date_trunc('day', localtimestamp) + v.vencimento * interval '1 day',
       v.valor, 0, 0, 0, 0, 0, 'D', 1, 'A', 0, v.obs, 0
  FROM (VALUES
    (6801, '6801-01', -30, -3, 1000.00, 'Carcaças suínas'),
    (6802, '6802-01', -12, 8, 3000.00, 'Cortes suínos congelados')
  ) AS v(chave, numero, emissao, vencimento, valor, obs);

INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, numero_titulo_banco, sequencial_especie_titulo, origem, codigo_indice, valor, abatimento,
  data_emissao, data_vencimento_original, data_vencimento, usuario_criacao, situacao_aprovacao, observacao)
SELECT v.chave, 1, 1, 6801, v.numero, '.', 2, 'D', 1, v.valor, 0,
       date_trunc('day', now()) + v.emissao * interval '1 day',
       date_trunc('day', now()) + v.vencimento * interval '1 day',
       date_trunc('day', now()) + v.vencimento * interval '1 day', 'KORVA_APP', 'A', v.obs
  FROM (VALUES
    (6811, 'NF-32990', -25, 5, 2500.00, 'Leitões para engorda'),
    (6812, 'NF-33012', -8, 22, 1800.00, 'Ração inicial')
  ) AS v(chave, numero, emissao, vencimento, valor, obs);

-- The confirmed compensation: the receivable side by the settlement routine,
-- the payable side and the links between them as the meeting of accounts
-- records them.
INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, sequencial_conta_corrente,
  data_baixa, codigo_indice, tc_valor, codigo_empresa, codigo_empresa_local, situacao) VALUES
  (6801, 'KORVA_APP', date_trunc('day', localtimestamp) - interval '3 days' + interval '11 hours', 501,
   date_trunc('day', localtimestamp) - interval '3 days', 1, 1, 1, 1, 'A');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido) VALUES
  (6801, 6801, 6801, 1000.00, 1000.00, 1000.00);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
VALUES (6801, 6801, 6801, 1000.00);
CALL korva_fin.pkg_transacao_liquidacao__liquidacao_titulos(6801, 1, 1, NULL);
UPDATE korva_fin.recebimento_fatura SET usuario = 'KORVA_APP' WHERE sequencial_titulo_receber = 6801;
UPDATE korva_fin.titulo_receber SET usuario_baixa = 'KORVA_APP' WHERE sequencial_titulo_receber = 6801;

INSERT INTO korva_fin.pagamento_fatura (id_pagamento_fatura, sequencial_titulo_pagar, codigo_tipo_baixa, data,
  valor_bruto, valor_liquido, observacao, usuario, data_criacao) VALUES
  (6801, 6811, 6802, date_trunc('day', localtimestamp) - interval '3 days', 1000.00, 1000.00,
   'Compensado com o título a receber 6801-01', 'KORVA_APP', date_trunc('day', localtimestamp) - interval '3 days');
INSERT INTO korva_fin.transacao_titulo_pagar (id_transacao_titulo_pagar, id_transacao_pagamento, sequencial_titulo_pagar,
  valor_liquido) VALUES (6801, 6801, 6811, 1000.00);
INSERT INTO korva_fin.transacao_receber_pagar (id_transacao_receber_pagar, id_transacao_liquidacao,
  sequencial_recebimento_fatura, id_transacao_pagamento, sequencial_nota_entrada)
SELECT 6801, 6801, sequencial_recebimento_fatura, 6801, NULL
  FROM korva_fin.recebimento_fatura WHERE sequencial_titulo_receber = 6801;

SELECT setval('korva_fin.sq_transacao_liquidacao', greatest(6899, (SELECT last_value FROM korva_fin.sq_transacao_liquidacao)));
SELECT setval('korva_fin.sq_transacao_titulo_receber',
              greatest(6899, (SELECT last_value FROM korva_fin.sq_transacao_titulo_receber)));
SELECT setval('korva_fin.sq_transacao_tipo_baixa', greatest(6899, (SELECT last_value FROM korva_fin.sq_transacao_tipo_baixa)));
SELECT setval('korva_fin.sq_titulo_receber', greatest(6899, (SELECT last_value FROM korva_fin.sq_titulo_receber)));
