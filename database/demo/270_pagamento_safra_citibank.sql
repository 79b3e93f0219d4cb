-- Demo electronic payments in the banks' own layouts of Safra (400
-- characters, account 46) and Citibank (600 characters, account 47), each
-- account naming its export and layout, with one pending batch each:
-- a TED to a person, a late boleto and a cheque for Safra
-- (korva-host --batch ex_gera_pagamento_eletronico_safra --pagamento 10
-- --dir /tmp), a payee at Citibank and one at another bank for Citibank
-- (korva-host --batch ex_gera_pagamento_eletronico_citibank --pagamento 11
-- --dir /tmp). Its dates are fixed, so the files are always the same but for
-- the date the Safra header carries.
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj)
  VALUES (1, 'Frigorífico Korva Ltda', 'Korva', '11.222.333/0001-81')
  ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO korva_fin.banco (codigo_banco, nome, remessa_pagamento_eletronico, leiaute_pagfor,
  retorno_pagamento_eletronico)
VALUES
  (422, 'Banco Safra S.A.', 'ex_gera_pagamento_eletronico_safra', 'CNAB 400', 'ex_processar_retorno_safra'),
  (745, 'Banco Citibank S.A.', 'ex_gera_pagamento_eletronico_citibank', 'CNAB 600', NULL)
  ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korva_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta,
   digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa, endereco, cidade, cep, complemento_cep, uf,
   identificacao_empresa, conta_complementar, diretorio_arquivo_remessa, sequencial_paga_eletronico,
   remessa_pagamento_conta, leiaute_pagfor_conta)
VALUES
  (46, 1, 422, '1234', '5', '98765', '4', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', '00012345', NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_safra', 'CNAB 400'),
  (47, 1, 745, '0001', NULL, '1234567', '8', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', NULL, NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_citibank', 'CNAB 600');

INSERT INTO korva_mat.fornecedor
  (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, bairro, cidade, cep, uf)
VALUES
  (650, 'José da Conceição', 'F', '529.982.247-25', 'Rua B, 12', 'Centro', 'Seara', '89770-000', 'SC'),
  (651, 'Granja Oeste Ltda', 'J', '11.444.777/0001-61', 'Linha Alegre, s/n', 'Interior', 'Xaxim', '89825-000', 'SC'),
  (652, 'Embalagens Chapecó S.A.', 'J', '04.252.011/0001-10', 'Av. Brasil, 2000', 'Efapi', 'Chapecó', '89809-000', 'SC'),
  (660, 'Distribuidora Sul Ltda', 'J', '11.444.777/0001-61', 'Estrada Geral, km 5', 'Interior', 'Seara', '89770-000', 'SC'),
  (661, 'Maria Aparecida Souza', 'F', '529.982.247-25', 'Rua A, 1', 'Centro', 'Xaxim', '89825000', 'SC');

-- The boleto's title is five days late on the payment date: fine 4.00,
-- interest 0.50 a day, rebate 2.00.
INSERT INTO korva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, data_emissao,
   data_vencimento, valor, multa, mora_diaria, abatimento)
VALUES
  (9901, 1, 650, '12-34/5678', 'NF', '2026-12-15', '2027-01-20', 1000.00, NULL, NULL, NULL),
  (9902, 1, 651, '12-34/567890', 'DM', '2026-12-10', '2027-01-10', 200.00, 4.00, 0.50, 2.00),
  (9903, 1, 652, 'NF7788', '01', '2026-12-15', '2027-01-15', 34.56, NULL, NULL, NULL),
  (9904, 1, 660, '3344-1', '01', '2026-12-15', '2027-01-15', 1500.00, NULL, NULL, NULL),
  (9905, 1, 661, 'RPA 12/2026', '03', '2026-12-15', '2027-01-15', 250.00, NULL, NULL, NULL);

INSERT INTO korva_fin.pagamento_eletronico
  (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, numero_pagamento, data_pagamento)
VALUES
  (10, 1, 46, 10, '2027-01-15'),
  (11, 1, 47, 11, '2027-01-15');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   codigo_compensacao, codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente,
   digito_conta_corrente, tipo_conta, indicativo_forma_pagamento)
VALUES
  (1001, 10, 'D', 9901, 1000.00, 'TED', NULL, '341', '0501', '3', '45678', '9', '1', '03'),
  (1003, 10, 'D', 9903, 34.56, 'CHQ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (1101, 11, 'D', 9904, 1500.00, '072', '000', '745', '0501', NULL, '123456789', NULL, '1', NULL),
  (1102, 11, 'D', 9905, 250.00, '083', '018', '341', '0733', '1', '10020', '5', '1', NULL);

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   codigo_banco_fornecedor, nosso_numero, codigo_barra_boleto, valor_documento, razao_social_favorecido,
   tipo_pessoa_favorecido, cnpj_favorecido)
VALUES
  (1002, 10, 'D', 9902, 200.00, 'COB', '237', '12345678901234567890',
   '23791130000000200009876543210987654321012345', 190.00, 'Distribuidora Sul Ltda', 'J', '04.252.011/0001-10');
