-- Demo electronic payments in Santander's CNAB 240 layout: a paying account at
-- bank 33 that names the bank's layout and a pending batch of a supplier
-- credit paid three days late (service 20, modality 01), a GPS (service 22,
-- modality 17) and an order of credit with a rebate (service 20, modality 35)
-- (korva-host --batch ex_gera_pagamento_eletronico_santander --pagamento 6
-- --dir /tmp). Its dates are fixed, so the file it gives is always the same
-- but for the moment it is written.
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj)
  VALUES (1, 'Frigorífico Korva Ltda', 'Korva', '11.222.333/0001-81')
  ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO korva_fin.banco (codigo_banco, nome, remessa_pagamento_eletronico, leiaute_pagfor,
  versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, retorno_pagamento_eletronico) VALUES
  (33, 'Banco Santander (Brasil) S.A.', 'ex_gera_pagamento_eletronico_santander', 'CNAB 240', '060', '01600',
   'ex_processar_retorno_santander')
  ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korva_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta,
   digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa, endereco, cidade, cep, complemento_cep, uf,
   identificacao_empresa, conta_complementar, diretorio_arquivo_remessa, sequencial_paga_eletronico,
   remessa_pagamento_conta, leiaute_pagfor_conta)
VALUES
  (42, 1, 33, '3344', '1', '13000123', '4', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', '00456789', NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_santander', 'CNAB 240');

INSERT INTO korva_mat.fornecedor
  (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, bairro, cidade, cep, uf)
VALUES
  (610, 'Frigorífico Serra Azul Ltda', 'J', '11.444.777/0001-61', 'Rodovia SC-283, km 12', 'Distrito', 'Seara',
   '89770-000', 'SC'),
  (611, 'Instituto Nacional do Seguro Social', 'J', '29.979.036/0001-40', 'Rua Guaporé, 1000', 'Centro',
   'Chapecó', '89801-020', 'SC'),
  (612, 'Transportes Oeste Ltda', 'J', '04.252.011/0001-10', 'Av. Fernando Machado, 300', 'Centro', 'Chapecó',
   '89802-110', 'SC');

INSERT INTO korva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, data_emissao,
   data_vencimento, valor, despesas, multa, mora_diaria, abatimento, origem)
VALUES
  (9501, 1, 610, '3301-1', '01', '2026-12-10', '2027-01-12', 100.00, NULL, 2.00, 0.10, NULL, 'L'),
  (9502, 1, 611, 'GPS-122026', '01', '2026-12-20', '2027-01-15', 300.00, NULL, NULL, NULL, NULL, NULL),
  (9503, 1, 612, '7710', '01', '2026-12-15', '2027-01-20', 500.00, NULL, NULL, NULL, 20.00, NULL);

INSERT INTO korva_fin.pagamento_eletronico
  (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, numero_pagamento, data_pagamento)
VALUES
  (6, 1, 42, 6, '2027-01-15');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   finalidade_doc, codigo_compensacao, codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor,
   conta_corrente, digito_conta_corrente, tipo_conta)
VALUES
  (601, 6, 'D', 9501, 100.00, '01', '20', '700', '237', '2290', '7', '778899', '0', '1'),
  (603, 6, 'D', 9503, 500.00, '35', '20', '000', NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   finalidade_doc, codigo_receita_tributo, tipo_contribuinte, id_contribuinte, nome_contribuinte, exercicio)
VALUES
  (602, 6, 'D', 9502, 300.00, '17', '22', '2100', '01', '11.222.333/0001-81', 'Frigorífico Korva Ltda', '122026');
