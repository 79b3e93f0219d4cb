-- Demo electronic payments in Itaú's own CNAB 240 layout: a second paying
-- account at bank 341 that names the bank's layout (the first one, of the
-- generic layout's demo batch, keeps its own), and a pending batch of two
-- supplier credits (service 20, modality 41) and one bill (service 20,
-- modality 30) (korva-host --batch ex_gera_pagamento_eletronico_itau
-- --pagamento 5 --dir /tmp). Its dates are fixed, so the file it gives is
-- always the same but for the moment it is written.
INSERT INTO korva_fin.parametro_pagamento_eletronico
  (sequencial_conta_corrente, codigo_empresa, codigo_banco, codigo_agencia, digito_agencia, numero_conta,
   digito_conta, codigo_convenio_pagamento, tipo_inscricao_empresa, endereco, cidade, cep, complemento_cep, uf,
   identificacao_empresa, conta_complementar, diretorio_arquivo_remessa, sequencial_paga_eletronico,
   remessa_pagamento_conta, leiaute_pagfor_conta)
VALUES
  (41, 1, 341, '0501', NULL, '24680', '3', NULL, 2, 'Rua das Indústrias, 100', 'Chapecó', '89800', '000',
   'SC', NULL, NULL, '/tmp/korva-remessa/', 0, 'ex_gera_pagamento_eletronico_itau', 'CNAB 240');

INSERT INTO korva_fin.titulo_pagar
  (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo, tipo_documento, data_emissao,
   data_vencimento, valor, origem)
VALUES
  (9401, 1, 501, '1702-1', '01', '2026-12-15', '2027-01-15', 1500.00, 'L'),
  (9402, 1, 502, '2302/2', '01', '2026-12-15', '2027-01-15', 225.00, NULL),
  (9403, 1, 503, '88991', '03', '2026-12-15', '2027-01-15', 4380.55, NULL);

INSERT INTO korva_fin.pagamento_eletronico
  (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, numero_pagamento, data_pagamento)
VALUES
  (5, 1, 41, 5, '2027-01-15');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   finalidade_doc, codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente,
   digito_conta_corrente, tipo_conta)
VALUES
  (501, 5, 'D', 9401, 1500.00, '41', '20', '001', '1234', '5', '55667', '8', '1'),
  (502, 5, 'D', 9402, 225.00, '41', '20', '341', '0733', '1', '10020', '5', '1');

INSERT INTO korva_fin.item_pagamento_eletronico
  (sequencial_item_pagamento, sequencial_pagamento, tipo, sequencial_titulo_pagar, valor_bruto, modalidade_pagamento,
   finalidade_doc, codigo_banco_fornecedor, campo_livre, digito_codigo_barra, fator_vencimento, valor_documento,
   codigo_indice, nosso_numero, tipo_pessoa_pagador, cnpj_cpf_pagador, razao_social_pagador,
   tipo_pessoa_sacador, cnpj_cpf_sacador, razao_social_sacador)
VALUES
  (503, 5, 'D', 9403, 4380.55, '30', '20', '341', '1090012345678901234567890', '4', '1300', 4380.55,
   '01', '12345678', 'J', '11.222.333/0001-81', 'Frigorífico Korva Ltda',
   'J', '04.252.011/0001-10', 'Embalagens Oeste S.A.');
