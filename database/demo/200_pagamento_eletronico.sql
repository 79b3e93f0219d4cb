-- Demo electronic payments: two paying accounts, one at Itaú sent in the
-- generic CNAB 240 layout and one at Bradesco in PAG-FOR (each account names
-- its own layout, whatever its bank's register says), with a pending
-- batch each (korva-host --batch ex_gera_pagamento_eletronico_cnab240
-- --pagamento 1 --dir /tmp, or ex_gera_pagamento_eletronico_bradesco
-- --pagamento 2).
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj)
  VALUES (1, 'Frigorífico Korva Ltda', 'Korva', '11.222.333/0001-81')
  ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO korva_fin.banco VALUES
  (341, 'Banco Itaú S.A.', 'ex_gera_pagamento_eletronico_cnab240', 'CNAB 240', '040', '01600',
   'ex_processar_retorno_cnab240'),
  (237, 'Banco Bradesco S.A.', 'ex_gera_pagamento_eletronico_bradesco', 'CNAB 500', NULL, NULL,
   'ex_processar_retorno_bradesco'),
  (1, 'Banco do Brasil S.A.', 'ex_gera_pagamento_eletronico_brasil', 'CNAB 240', '030', '01600',
   'ex_processar_retorno_brasil')
  ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korva_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta,
   digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa, endereco, cidade, cep, complemento_cep, uf,
   identificacao_empresa, conta_complementar, diretorio_arquivo_remessa, sequencial_paga_eletronico,
   remessa_pagamento_conta, leiaute_pagfor_conta)
VALUES
  (10, 1, 341, '1234', '5', '98765', '4', 'CONV123', 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', NULL, NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_cnab240', 'CNAB 240'),
  (20, 1, 237, '4321', '0', '12345', '6', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', '00012345', '0000000', '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_bradesco', 'CNAB 500');

INSERT INTO korva_mat.fornecedor VALUES
  (501, 'Granja São João Ltda', 'J', '11.444.777/0001-61', 'Estrada Geral, km 5', 'Interior', 'Seara', '89770-000', 'SC'),
  (502, 'José da Silva', 'F', '529.982.247-25', 'Rua A, 1', 'Centro', 'Xaxim', '89825000', 'SC'),
  (503, 'Embalagens Oeste S.A.', 'J', '04.252.011/0001-10', 'Av. Brasil, 2000', 'Efapi', 'Chapecó', '89809-000', 'SC');

INSERT INTO korva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, data_emissao,
   data_vencimento, valor, despesas, multa, mora_diaria, abatimento, tipo_desconto, desconto,
   data_desconto, origem)
VALUES
  (9001, 1, 501, '1500-1', '01', date_trunc('day', now()) - interval '30 days', date_trunc('day', now()) + interval '3 days',
   1500.00, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'L'),
  (9002, 1, 502, '2300/2', '01', date_trunc('day', now()) - interval '20 days', date_trunc('day', now()) + interval '3 days',
   250.00, NULL, NULL, NULL, NULL, 'P', 10, date_trunc('day', now()) + interval '3 days', NULL),
  (9003, 1, 503, '88812', '03', date_trunc('day', now()) - interval '10 days', date_trunc('day', now()) + interval '3 days',
   4380.55, NULL, NULL, NULL, 10.00, NULL, NULL, NULL, NULL);

INSERT INTO korva_fin.pagamento_eletronico
  (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, numero_pagamento, data_pagamento)
VALUES
  (1, 1, 10, 1, date_trunc('day', now()) + interval '3 days'),
  (2, 1, 20, 2, date_trunc('day', now()) + interval '3 days');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   comp_tipo_servico, codigo_compensacao, codigo_banco_fornecedor, codigo_agencia_fornecedor,
   digito_agencia_fornecedor, conta_corrente, digito_conta_corrente, tipo_conta)
VALUES
  (101, 1, 'D', 9001, 1500.00, '01', '01', '000', '341', '0501', '3', '45678', '9', '1'),
  (102, 1, 'D', 9002, 225.00, '01', '01', '000', '341', '0733', '1', '10020', '5', '1'),
  (201, 2, 'D', 9003, 4370.55, '01', '01', '000', '237', '2290', '7', '778899', '0', '1');
