-- A demo payable of company 1 with its payment split into two modality
-- records: 3.000,00 credited to Granja São João's Itaú account and
-- 1.000,00 sent by PIX to its CNPJ key; the remaining 750,00 of the
-- 4.750,00 invoice is its wallet value. Keys of the 925xx range.
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, numero_titulo_banco, sequencial_especie_titulo, origem, codigo_indice, valor, valor_carteira,
  data_emissao, data_vencimento_original, data_vencimento, usuario_criacao, situacao_aprovacao, observacao)
VALUES (92501, 1, 1, 501, 'NF-61877', '.', 2, 'D', 1, 4750.00, 750.00, date_trunc('day', now()) - interval '6 days',
        date_trunc('day', now()) + interval '12 days', date_trunc('day', now()) + interval '12 days', 'KORVA_APP', 'N',
        'Suínos para abate - lote 118');

INSERT INTO korva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,
  modalidade_pagamento, descricao_modalidade, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido,
  codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente_fornecedor,
  digito_conta_fornecedor, tipo_conta, codigo_banco_modalidade, codigo_indice, tipo_chave, chave_pix) VALUES
  (92501, 92501, 3000.00, '01', 'Crédito Conta Corrente', 'GRANJA SAO JOAO LTDA', 'J', '11444777000161', 341, 501, '3',
   45678, '9', '1', 341, 1, NULL, NULL),
  (92502, 92501, 1000.00, '45', 'PIX Transferência', 'GRANJA SAO JOAO LTDA', 'J', '11444777000161', NULL, NULL, NULL,
   NULL, NULL, '01', 341, 1, '03', '11444777000161');
