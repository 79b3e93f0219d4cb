-- Demo electronic payments in the CNAB 240 layouts of Banco Real (356) and
-- HSBC (399): one paying account at each bank naming its own layout, and a
-- pending batch at each of one supplier credit (service 01, modality 01) and
-- one bill (service 01, modality 31):
--   korva-host --batch ex_gera_pagamento_eletronico_real --pagamento 7 --dir /tmp
--   korva-host --batch ex_gera_pagamento_eletronico_hsbc --pagamento 8 --dir /tmp
-- Their dates are fixed, so the files are always the same but for the moment
-- they are written.
INSERT INTO korva_fin.banco (codigo_banco, nome, remessa_pagamento_eletronico, leiaute_pagfor,
  versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, retorno_pagamento_eletronico) VALUES
  (356, 'Banco Real S.A.', 'ex_gera_pagamento_eletronico_real', 'CNAB 240', '040', '01600', 'ex_processar_retorno_real'),
  (399, 'HSBC Bank Brasil S.A.', 'ex_gera_pagamento_eletronico_hsbc', 'CNAB 240', '020', '01600', 'ex_processar_retorno_hsbc')
  ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korva_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta,
   digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa, endereco, cidade, cep, complemento_cep, uf,
   identificacao_empresa, conta_complementar, diretorio_arquivo_remessa, sequencial_paga_eletronico,
   remessa_pagamento_conta, leiaute_pagfor_conta)
VALUES
  (43, 1, 356, '0421', '7', '5012345', '6', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', NULL, NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_real', 'CNAB 240'),
  (44, 1, 399, '0987', NULL, '1234567', '89', NULL, 2, 'Rua das Indústrias, 100', 'São Lourenço do Oeste', '89990',
   '000', 'SC', '654321', NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_hsbc', 'CNAB 240');

INSERT INTO korva_mat.fornecedor
  (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, bairro, cidade, cep, uf)
VALUES
  (620, 'Frigorífico Vale do Uruguai Ltda', 'J', '11.222.333/0001-81', 'Rodovia SC-283, km 12', 'Distrito Industrial',
   'Concórdia', '89700-000', 'SC'),
  (621, 'Distribuidora Serra Azul S.A.', 'J', '04.252.011/0001-10', 'Av. Getúlio Vargas, 850', 'Centro',
   'Xanxerê', '89820-000', 'SC'),
  (630, 'Transportes Oeste Ltda', 'J', '11.444.777/0001-61', 'Rua Marechal Deodoro, 77', 'Presidente Médici',
   'Chapecó', '89801-000', 'SC'),
  (631, 'Agropecuária Campo Bom Ltda', 'J', '11.222.333/0001-81', 'Estrada Linha Tigre, s/n', 'Interior',
   'Seara', '89770-000', 'SC');

INSERT INTO korva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, data_emissao,
   data_vencimento, valor, origem)
VALUES
  (9601, 1, 620, '5501-1', '01', '2026-12-15', '2027-01-15', 3200.00, NULL),
  (9602, 1, 621, '77812', '03', '2026-12-15', '2027-01-15', 845.30, NULL),
  (9701, 1, 630, '6601/1', '01', '2026-12-15', '2027-01-15', 1980.00, NULL),
  (9702, 1, 631, '99120', '03', '2026-12-15', '2027-01-15', 412.75, NULL);

INSERT INTO korva_fin.pagamento_eletronico
  (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, numero_pagamento, data_pagamento)
VALUES
  (7, 1, 43, 7, '2027-01-15'),
  (8, 1, 44, 8, '2027-01-15');

-- The credits: to an account at Itaú (Banco Real's batch) and to an HSBC
-- account (HSBC's batch).
INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   finalidade_doc, codigo_compensacao, codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor,
   conta_corrente, digito_conta_corrente, tipo_conta)
VALUES
  (701, 7, 'D', 9601, 3200.00, '01', '01', '018', '341', '0501', '3', '45678', '9', '1'),
  (801, 8, 'D', 9701, 1980.00, '01', '01', '000', '399', '0987', '1', '7654321', '05', '1');

-- The bills, read with their value.
INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   finalidade_doc, codigo_banco_fornecedor, codigo_agencia_fornecedor, conta_corrente, digito_conta_corrente,
   carteira, campo_livre, digito_codigo_barra, fator_vencimento, valor_documento, codigo_indice, nosso_numero)
VALUES
  (702, 7, 'D', 9602, 845.30, '31', '01', '237', '2290', '778899', '0', '09', '2290090001234567807788990', '6',
   '1053', 845.30, '01', '00012345678'),
  (802, 8, 'D', 9702, 412.75, '31', '01', '399', '0987', '7654321', '05', '1', '1234567000000000055501234', '2',
   '1053', 412.75, '01', '5550123');
