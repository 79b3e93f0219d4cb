-- Demo electronic payments at Unibanco in the bank's own 320-character
-- layout: a paying account at bank 409 and a pending batch of a credit at
-- another bank (modality 01), a bill of the bank itself (30), a social
-- security guide (07) and a bill of another bank (31)
-- (korva-host --batch ex_gera_pagamento_eletronico_unibanco --pagamento 9
-- --dir /tmp). Its dates are fixed, so the file it gives is always the same
-- but for the day it is written.
INSERT INTO korva_fin.banco (codigo_banco, nome, remessa_pagamento_eletronico, leiaute_pagfor,
  versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, retorno_pagamento_eletronico)
VALUES
  (409, 'Unibanco S.A.', 'ex_gera_pagamento_eletronico_unibanco', 'CNAB 320', NULL, NULL, 'ex_processar_retorno_unibanco')
  ON CONFLICT (codigo_banco) DO NOTHING;

INSERT INTO korva_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta,
   digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa, endereco, cidade, cep, complemento_cep, uf,
   identificacao_empresa, conta_complementar, diretorio_arquivo_remessa, sequencial_paga_eletronico,
   remessa_pagamento_conta, leiaute_pagfor_conta)
VALUES
  (45, 1, 409, '0350', NULL, '445566', '7', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', NULL, NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_unibanco', 'CNAB 320');

INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, bairro,
  cidade, cep, uf)
VALUES
  (640, 'Granja Água Branca Ltda', 'J', '11.444.777/0001-61', 'Estrada Geral, km 12', 'Interior', 'Concórdia',
   '89700-000', 'SC'),
  (641, 'Unifrios Distribuidora S.A.', 'J', '04.252.011/0001-10', 'Av. Getúlio Vargas, 900', 'Centro', 'Chapecó',
   '89801-000', 'SC'),
  (642, 'Instituto Nacional do Seguro Social', 'J', '11.222.333/0001-81', 'Rua Marechal Deodoro, 50', 'Centro',
   'Chapecó', '89802-100', 'SC'),
  (643, 'Embalagens Vale do Uruguai Ltda', 'J', '04.252.011/0001-10', 'Rua XV de Novembro, 77', 'Centro', 'Joaçaba',
   '89600-000', 'SC');

INSERT INTO korva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, data_emissao,
   data_vencimento, valor, origem)
VALUES
  (9801, 1, 640, '2601-1', '01', '2026-12-15', '2027-01-15', 1800.00, 'L'),
  (9802, 1, 641, '2602/2', '01', '2026-12-15', '2027-01-15', 950.00, NULL),
  (9803, 1, 642, 'GPS 12/2026', '01', '2026-12-15', '2027-01-15', 3210.45, NULL),
  (9804, 1, 643, '88990', '03', '2026-12-15', '2027-01-15', 640.00, NULL);

INSERT INTO korva_fin.pagamento_eletronico
  (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, numero_pagamento, data_pagamento)
VALUES
  (9, 1, 45, 9, '2027-01-15');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   finalidade_doc, codigo_compensacao, codigo_banco_fornecedor, codigo_agencia_fornecedor,
   digito_agencia_fornecedor, conta_corrente, digito_conta_corrente, tipo_conta, descricao_modalidade)
VALUES
  (901, 9, 'D', 9801, 1800.00, '01', '1', '5', '237', '2290', '7', '778899', '0', '1',
   'Crédito em Conta Corrente de Outros Bancos (DOC / TED)');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   codigo_banco_fornecedor, nosso_numero, campo_livre, digito_codigo_barra, fator_vencimento, valor_documento,
   codigo_agencia_fornecedor, conta_corrente, codigo_compensacao, descricao_modalidade)
VALUES
  (902, 9, 'D', 9802, 950.00, '30', '409', '12345678', '1090012345678901234567890', '6', '1300', 950.00,
   NULL, NULL, NULL, 'Liquidação de Títulos do Próprio Banco'),
  (904, 9, 'D', 9804, 640.00, '31', '341', '87654321', '1090012345678901234567890', '4', '1300', 640.00,
   '0733', '10020', NULL, 'Pagamento de Títulos de Outros Bancos');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   codigo_compensacao, id_contribuinte, nome_contribuinte, codigo_receita_tributo, exercicio, descricao_modalidade)
VALUES
  (903, 9, 'D', 9803, 3210.45, '07', '7', '11.222.333/0001-81', 'Frigorífico Korva Ltda', '2100', '122026',
   'Tributo - GPS (Guia da Previdência Social)');
