-- Demo payables for both companies: the logins' rights, species, suppliers
-- (active, blocked, of an inactive entity) with bank data and PIX keys, the
-- paying banks with their payment types and bar-code field maps, and open,
-- overdue and settled titles with their modality records, cost rows and
-- settlements. KORVA_APP may do everything; AUDITOR sees only the titles it
-- created and holds no distribution, occurrence or supplier-bank right.

INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj)
  VALUES (2, 'Laticínios Serra Azul S.A.', 'Serra Azul', '22.333.444/0001-05')
  ON CONFLICT (codigo_empresa) DO NOTHING;
UPDATE korva_fis.empresa SET codigo_indice = 1, tipo_pessoa = 'J', endereco = 'Rua das Indústrias', numero = '100',
       cidade = 'Chapecó', uf = 'SC', cep = '89800-000', telefone = '(49) 3322-1000', inscricao_estadual = '254123987'
 WHERE codigo_empresa IN (1, 2);
UPDATE korva.config_korva SET moeda_estrangeira1 = 2, moeda_estrangeira2 = 3, ativa_log_auditoria = 1,
       imprime_recibo_pagar = NULL, utiliza_academico = 0;

INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES
  ('KORVA_APP', 1), ('KORVA_APP', 2), ('AUDITOR', 1), ('AUDITOR', 2)
  ON CONFLICT DO NOTHING;

INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar, permite_excluir_distrib_fin,
  alterar_distribuicao, permite_excluir_ocorrencia, alterar_banco_fornecedor, visualizar_titulo_receber) VALUES
  (1, 'Operador Financeiro', 'KORVA_APP', 1, 1, 1, 1, 1, 1),
  (2, 'Auditor Interno', 'AUDITOR', 0, 0, 0, 0, 0, 0);

-- Currencies: the real, the dollar and the euro with recent daily values.
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (1, 'Real', 'R$', '#,##0.00'), (2, 'Dólar Americano', 'US$', '#,##0.00'), (3, 'Euro', '€', '#,##0.00')
  ON CONFLICT (codigo_indice) DO NOTHING;
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor)
  SELECT 2, date_trunc('day', now()) - g * interval '1 day', 5.40 + g / 100.0 FROM generate_series(0, 30, 3) g
  UNION ALL
  SELECT 3, date_trunc('day', now()) - g * interval '1 day', 5.90 + g / 100.0 FROM generate_series(0, 30, 3) g
  ON CONFLICT DO NOTHING;

-- Species: "DUP" and "TIT" for everyone, "ADT" only for KORVA_APP.
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, obrigatorio_rateio_custo_pagar)
VALUES (1, 'DUP', 'Duplicata', 0), (2, 'TIT', 'Título', 0), (3, 'ADT', 'Adiantamento', 1)
  ON CONFLICT (sequencial_especie_titulo) DO NOTHING;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES
  (1, 'KORVA_APP'), (2, 'KORVA_APP'), (3, 'KORVA_APP'), (1, 'AUDITOR'), (2, 'AUDITOR')
  ON CONFLICT DO NOTHING;

INSERT INTO korva_fin.parametros (codigo_empresa, codigo_empresa_local_tit_pagar, dias_vencimento_futuro_pagar,
  altera_titulo_pagar, dias_minimo_vencimento, qtde_aprovacao_financeira) VALUES
  (1, 1, 365, 0, 0, 1), (2, 2, 180, 1, 3, 2)
  -- The receivables demo may have made the companies' parameter rows first.
  ON CONFLICT (codigo_empresa) DO UPDATE SET
    codigo_empresa_local_tit_pagar = EXCLUDED.codigo_empresa_local_tit_pagar,
    dias_vencimento_futuro_pagar = EXCLUDED.dias_vencimento_futuro_pagar,
    altera_titulo_pagar = EXCLUDED.altera_titulo_pagar,
    dias_minimo_vencimento = EXCLUDED.dias_minimo_vencimento,
    qtde_aprovacao_financeira = EXCLUDED.qtde_aprovacao_financeira;

-- Entities behind the suppliers; 13 is inactive.
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa, cnpj_cpf) VALUES
  (11, 'Granja São João Ltda', 1, '11.444.777/0001-61'),
  (12, 'José da Silva', 1, '529.982.247-25'),
  (13, 'Embalagens Oeste S.A.', 0, '04.252.011/0001-10'),
  (14, 'Transportes Rápido Sul Ltda', 1, '33.000.167/0001-01'),
  (15, 'Cooperativa Agroindustrial Vale', 1, '61.198.164/0001-60')
  ON CONFLICT (id_entidade) DO NOTHING;

-- Suppliers: the remittance demo's three completed, two more; PIX keys in
-- the DICT's form (phone "+55...", CPF/CNPJ digits, lower-case e-mail and
-- random key).
UPDATE korva_mat.fornecedor SET id_entidade = 11, nome_fantasia = 'Granja São João', codigo_banco = 341,
       codigo_agencia = '0501', digito_agencia = '3', conta_corrente_fornecedor = '45678', digito_conta_corrente = '9',
       tipo_conta = '1', tipo_chave = '03', chave_pix = '11444777000161', telefone = '(49) 3444-1000'
 WHERE codigo_fornecedor = 501;
UPDATE korva_mat.fornecedor SET id_entidade = 12, codigo_banco = 1, codigo_agencia = '0733', digito_agencia = '1',
       conta_corrente_fornecedor = '10020', digito_conta_corrente = '5', tipo_conta = '2',
       tipo_chave = '01', chave_pix = '+5549991234567'
 WHERE codigo_fornecedor = 502;
UPDATE korva_mat.fornecedor SET id_entidade = 13, codigo_banco = 237, codigo_agencia = '2290', digito_agencia = '7',
       conta_corrente_fornecedor = '778899', digito_conta_corrente = '0', tipo_conta = '1',
       tipo_chave = '02', chave_pix = 'financeiro@embalagensoeste.com.br'
 WHERE codigo_fornecedor = 503;
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, bairro, cidade,
  cep, uf, nome_fantasia, situacao, bloqueado, id_entidade, codigo_banco, codigo_agencia, digito_agencia,
  conta_corrente_fornecedor, digito_conta_corrente, tipo_conta, tipo_chave, chave_pix) VALUES
  (504, 'Transportes Rápido Sul Ltda', 'J', '33.000.167/0001-01', 'Rod. BR-282, km 10', 'Industrial', 'Xanxerê',
   '89820-000', 'SC', 'Rápido Sul', 'A', 1, 14, 756, '3010', '0', '55221', '7', '1',
   '04', '7d9f0335-8dcc-4054-9bf9-0dbd61d36906'),
  (505, 'Cooperativa Agroindustrial Vale', 'J', '61.198.164/0001-60', 'Av. Getúlio Vargas, 500', 'Centro', 'Concórdia',
   '89700-000', 'SC', 'Coop Vale', 'A', 0, 15, 41, '0100', '2', '3456789', '1', '1', NULL, NULL)
  ON CONFLICT (codigo_fornecedor) DO NOTHING;

-- Favoured-party accounts: Granja São João pays into José da Silva's and
-- into the cooperative's accounts.
INSERT INTO korva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido,
  codigo_banco, agencia, digito_agencia, conta, digito_conta, tipo_pessoa_favorecido, ativa) VALUES
  (1, 11, 12, 1, '0733', '1', '10020', '5', 'F', 1),
  (2, 11, 15, 41, '0100', '2', '3456789', '1', 'J', 1),
  (3, 11, 11, 341, '0501', '3', '45678', '9', 'J', 1)
  ON CONFLICT (id_conta_corrente_entidade) DO NOTHING;

-- The paying banks of the modality form, each with the export that writes
-- its payment file; Bradesco in CNAB 240.
INSERT INTO korva_fin.banco (codigo_banco, nome, remessa_pagamento_eletronico, leiaute_pagfor,
  versao_leiaute_arquivo_pagfor, densidade_gravacao_pagfor, retorno_pagamento_eletronico) VALUES
  (1, 'Banco do Brasil S.A.', 'ex_gera_pagamento_eletronico_brasil', 'CNAB 240', '030', '01600', 'ex_processar_retorno_brasil'),
  (33, 'Banco Santander (Brasil) S.A.', 'ex_gera_pagamento_eletronico_santander', 'CNAB 240', '060', '01600', 'ex_processar_retorno_santander'),
  (41, 'Banco do Estado do Rio Grande do Sul S.A.', 'ex_gera_pagamento_eletronico_cnab240', 'CNAB 240', '040', '01600', 'ex_processar_retorno_cnab240'),
  (237, 'Banco Bradesco S.A.', 'ex_gera_pagamento_eletronico_bradescocnab240', 'CNAB 240', '089', '01600', 'ex_processar_retorno_bradescocnab240'),
  (341, 'Banco Itaú S.A.', 'ex_gera_pagamento_eletronico_itau', 'CNAB 240', '040', '01600', 'ex_processar_retorno_itau'),
  (356, 'Banco Real S.A.', 'ex_gera_pagamento_eletronico_real', 'CNAB 240', '040', '01600', 'ex_processar_retorno_real'),
  (399, 'HSBC Bank Brasil S.A.', 'ex_gera_pagamento_eletronico_hsbc', 'CNAB 240', '020', '01600', 'ex_processar_retorno_hsbc'),
  (409, 'Unibanco S.A.', 'ex_gera_pagamento_eletronico_unibanco', 'CNAB 500', NULL, NULL, 'ex_processar_retorno_unibanco'),
  (422, 'Banco Safra S.A.', 'ex_gera_pagamento_eletronico_safra', 'CNAB 500', NULL, NULL, 'ex_processar_retorno_safra'),
  (637, 'Banco Sofisa S.A.', 'ex_gera_pagamento_eletronico_cnab240', 'CNAB 240', '040', '01600', 'ex_processar_retorno_cnab240'),
  (745, 'Banco Citibank S.A.', 'ex_gera_pagamento_eletronico_citibank', 'CNAB 600', NULL, NULL, NULL),
  (756, 'Banco Cooperativo do Brasil (Sicoob)', 'ex_gera_pagamento_eletronico_cnab240', 'CNAB 240', '040', '01600', 'ex_processar_retorno_cnab240')
  ON CONFLICT (codigo_banco) DO UPDATE
    SET remessa_pagamento_eletronico = EXCLUDED.remessa_pagamento_eletronico,
        leiaute_pagfor = EXCLUDED.leiaute_pagfor,
        versao_leiaute_arquivo_pagfor = EXCLUDED.versao_leiaute_arquivo_pagfor,
        densidade_gravacao_pagfor = EXCLUDED.densidade_gravacao_pagfor,
        retorno_pagamento_eletronico = EXCLUDED.retorno_pagamento_eletronico;
UPDATE korva_fin.banco SET banco_correspondente = 0, tipo_numeracao_boleto = 'B', numero_documento_boleto = 'T',
       ano_quantidade_casas = 4, descricao_vencimento = 'BOM PARA ', numero_inicial_remessa_pagfor = 1,
       quantidade_cheques = 1, quantidade_linhas = 22, largura = 80, impressao_oitavos = 0,
       linha_valor = 2, coluna_valor = 60, linha_extenso1 = 5, coluna_extenso1 = 12, linha_extenso2 = 7,
       coluna_extenso2 = 2, linha_nominal = 9, coluna_nominal = 6, linha_data = 11, coluna_data = 34,
       linha_ano = 11, coluna_ano = 70;
UPDATE korva_fin.banco SET codigo_ispb = CASE codigo_banco WHEN 1 THEN '00000000' WHEN 237 THEN '60746948'
       WHEN 341 THEN '60701190' WHEN 33 THEN '90400888' WHEN 756 THEN '02038232' ELSE codigo_ispb END;

-- Every payee bank of the demo gets a default bar-code type whose field map
-- splits a bill by the interbank positions: bar code (TIPO 0) and typed
-- line (TIPO 1).
INSERT INTO korva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
SELECT row_number() OVER (ORDER BY b.codigo_banco), b.codigo_banco, 'Boleto padrão FEBRABAN', 1
  FROM korva_fin.banco b;
SELECT setval('korva_fin.sq_tipo_codbar', (SELECT max(id_tipo_codbar) FROM korva_fin.tipo_codbar)::bigint);

INSERT INTO korva_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, descricao, nome_campo,
  posicao, tamanho, tipo)
SELECT row_number() OVER (ORDER BY t.id_tipo_codbar, m.tipo, m.ordem), t.id_tipo_codbar, t.codigo_banco, m.ordem,
       m.descricao, m.nome_campo, m.posicao, m.tamanho, m.tipo
  FROM korva_fin.tipo_codbar t
 CROSS JOIN (VALUES
   (0, 1, 'Banco', 'CODIGO_BANCO', 1, 3),
   (0, 2, 'Moeda', 'MOEDA', 4, 1),
   (0, 3, 'Dígito Geral', 'DIGITO_CODIGO_BARRA', 5, 1),
   (0, 4, 'Fator Vencimento', 'FATOR_VENCIMENTO', 6, 4),
   (0, 5, 'Valor', 'VALOR_DOCUMENTO', 10, 10),
   (0, 6, 'Campo Livre', 'CAMPO_LIVRE', 20, 25),
   (1, 1, 'Banco', 'CODIGO_BANCO', 1, 3),
   (1, 2, 'Moeda', 'MOEDA', 4, 1),
   (1, 3, 'Campo Livre 1', 'CAMPO_LIVRE', 5, 5),
   (1, 4, 'Campo Livre 2', 'CAMPO_LIVRE', 11, 10),
   (1, 5, 'Campo Livre 3', 'CAMPO_LIVRE', 22, 10),
   (1, 6, 'Dígito Geral', 'DIGITO_CODIGO_BARRA', 33, 1),
   (1, 7, 'Fator Vencimento', 'FATOR_VENCIMENTO', 34, 4),
   (1, 8, 'Valor', 'VALOR_DOCUMENTO', 38, 10)
 ) AS m(tipo, ordem, descricao, nome_campo, posicao, tamanho);
SELECT setval('korva_fin.sq_config_boleto', (SELECT max(sequencial_config_boleto) FROM korva_fin.config_boleto)::bigint);

-- Statement texts and financial products of two banks.
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('CRE', 'Crédito', 'C'), ('DEB', 'Débito', 'D') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento) VALUES
  (1, 'TED recebida', 'CRE'), (2, 'Tarifa bancária', 'DEB'), (3, 'Pagamento a fornecedor', 'DEB')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.historico_conciliacao_extrato (id_histor_conciliacao_extrato, codigo_banco, historico_correspondente,
  codigo_historico_bancario, codigo_historico_bancario_deb, atualiza_extrato, forma_busca_hist_bancario) VALUES
  (1, 341, 'TED RECEBIDA', 1, NULL, 1, 0), (2, 341, 'TAR', NULL, 2, 1, 1), (3, 237, 'PAGTO FORNEC', NULL, 3, 1, 1);
SELECT setval('korva_fin.sq_histor_conciliacao_extrato', 3);
INSERT INTO korva_fin.produto_financeiro (id_produto_financeiro, descricao) VALUES
  (1, 'CDB'), (2, 'Conta Garantida'), (3, 'Capital de Giro') ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.banco_produto_financeiro (id_banco_produto_financeiro, id_produto_financeiro, codigo_banco) VALUES
  (1, 1, 341), (2, 3, 341), (3, 2, 237);
SELECT setval('korva_fin.sq_banco_produto_financeiro', 3);

-- Payment types of the banks whose modality form lists them from the database.
INSERT INTO korva_fin.modalidade_pagto_banco (codigo_banco, modalidade_pagamento, descricao_modalidade, tipo) VALUES
  (41, '01', 'Crédito em Conta Corrente', 'CC'), (41, '03', 'DOC', 'CC'), (41, '05', 'Crédito em Poupança', 'CC'),
  (41, '10', 'Ordem de Pagamento', 'CC'), (41, '41', 'TED Outra Titularidade', 'CC'),
  (41, '43', 'TED Mesma Titularidade', 'CC'), (41, '45', 'PIX Transferência', 'PX'),
  (41, '20', 'Boleto Banrisul', 'TT'), (41, '30', 'Liquidação Títulos Próprio Banco', 'TT'),
  (41, '31', 'Pagamento Títulos Outros Bancos', 'TT'), (41, '11', 'Contas e Tributos com Código de Barras', 'CB'),
  (41, '16', 'DARF Normal', 'TR'), (41, '17', 'GPS', 'TR'), (41, '18', 'DARF Simples', 'TR'),
  (422, 'CC', 'Crédito em Conta Corrente', 'CC'), (422, 'DOC', 'DOC', 'CC'), (422, 'TED', 'TED', 'CC'),
  (422, 'CHQ', 'Cheque', 'CC'), (422, 'CAB', 'Cobrança Safra', 'TT'), (422, 'COB', 'Cobrança Outros Bancos', 'TT'),
  (637, '01', 'Crédito em Conta Corrente', 'CC'), (637, '03', 'DOC', 'CC'), (637, '04', 'Cartão Salário', 'CC'),
  (637, '05', 'Crédito em Poupança', 'CC'), (637, '41', 'TED Outra Titularidade', 'CC'),
  (637, '43', 'TED Mesma Titularidade', 'CC'), (637, '44', 'TED Transferência Conta Investimento', 'CC'),
  (637, '50', 'Débito em Conta Corrente', 'CC'), (637, '70', 'Crédito Conta Vinculada', 'CC'),
  (637, '45', 'PIX Transferência', 'PX'), (637, '47', 'PIX QR-Code', 'PX'),
  (637, '30', 'Liquidação Títulos Próprio Banco', 'TT'), (637, '31', 'Pagamento Títulos Outros Bancos', 'TT'),
  (637, '11', 'Contas e Tributos com Código de Barras', 'CB'),
  (637, '16', 'DARF Normal', 'TR'), (637, '17', 'GPS', 'TR'), (637, '18', 'DARF Simples', 'TR'),
  (637, '19', 'IPTU', 'TR'), (637, '20', 'DARJ', 'TR'), (637, '21', 'DARJ Especial', 'TR'),
  (637, '22', 'GARE-SP ICMS', 'TR'), (637, '23', 'GARE-SP DR', 'TR'), (637, '24', 'GARE-SP ITCMD', 'TR'),
  (637, '25', 'IPVA', 'TR'), (637, '26', 'Licenciamento', 'TR'), (637, '27', 'DPVAT', 'TR'),
  (756, '01', 'Crédito em Conta Corrente', 'CC'), (756, '03', 'DOC', 'CC'), (756, '05', 'Crédito em Poupança', 'CC'),
  (756, '41', 'TED Outra Titularidade', 'CC'), (756, '43', 'TED Mesma Titularidade', 'CC'),
  (756, '30', 'Liquidação Títulos Próprio Banco', 'TT'), (756, '31', 'Pagamento Títulos Outros Bancos', 'TT'),
  (756, '11', 'Contas e Tributos com Código de Barras', 'CB'),
  (756, '16', 'DARF Normal', 'TR'), (756, '17', 'GPS', 'TR'), (756, '18', 'DARF Simples', 'TR');
INSERT INTO korva_fin.finalidade_doc_pagto_banco (codigo_banco, finalidade_doc, descricao_finalidade_doc)
SELECT b, f, d FROM (VALUES (41), (637), (756)) AS bancos(b)
 CROSS JOIN (VALUES ('01', 'Crédito em Conta'), ('03', 'Pagamento de Duplicata/Títulos'), ('05', 'Pagamento de Mensalidade Escolar'),
                    ('06', 'Pagamento de Salários'), ('22', 'Pagamento de Contas, Tributos e Impostos'),
                    ('98', 'Pagamentos Diversos')) AS f(f, d);
INSERT INTO korva_fin.comp_tipo_servico_pagto_banco (codigo_banco, comp_tipo_servico, descricao_comp_tipo_servico)
SELECT b, c, d FROM (VALUES (41), (637), (756)) AS bancos(b)
 CROSS JOIN (VALUES ('01', 'Crédito em Conta Corrente'), ('05', 'Crédito em Conta Poupança'),
                    ('11', 'Pagamento de Tributos')) AS c(c, d);
INSERT INTO korva_fin.finalidade_ted_pagto_banco (codigo_banco, finalidade_ted, descricao_finalidade_ted)
SELECT b, f, d FROM (VALUES (41), (637), (756)) AS bancos(b)
 CROSS JOIN (VALUES ('00001', 'Pagamento de Impostos'), ('00005', 'Pagamento a Fornecedores'),
                    ('00010', 'Crédito em Conta'), ('00011', 'Pagamento de Salários')) AS f(f, d);

-- Social-security (GPS) payment codes.
INSERT INTO korva_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao) VALUES
  (1, 1007, 'Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP'),
  (2, 2100, 'Empresas em Geral CNPJ'),
  (3, 2208, 'Empresas em Geral CEI'),
  (4, 2631, 'Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ'),
  (5, 4006, 'Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)');

-- The bar-code scanner of the demo workstation.
INSERT INTO korva_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, bits_segundos_leitor, bits_dados_leitor,
  bits_parada_leitor, paridade_leitor, controle_fluxo_leitor) VALUES
  (1, 'ESTACAO01', 'COM2', 9600, 8, 1, 'Nenhum', 'Hardware');

-- Occurrence types; KORVA_APP may record all, AUDITOR none.
INSERT INTO korva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento, tipo_complemento, campo_modificacao,
  tipo_modificacao, atualiza_titulo) VALUES
  (1, 'Abatimento concedido', 1, 'N', 'A', 'A', 1), (2, 'Prorrogação de vencimento', 1, 'D', 'G', NULL, 1),
  (3, 'Alteração do número do título', 1, 'C', 'U', NULL, 1), (4, 'Observação', 0, NULL, 'G', NULL, 0);
INSERT INTO korva_fin.ocorrencia_pagar_usuario (id_ocorrencia_pagar, usuario)
  SELECT id_ocorrencia_pagar, 'KORVA_APP' FROM korva_fin.ocorrencia_pagar;

-- Accounting parameters the payables read: days back allowed for the issue
-- date of a hand-typed title, and whether the cost form shows the history.
INSERT INTO korva_fis.parametro_contabil (nome, valor_n) VALUES
  ('p$dias_emissao_titulo_avulso', 5), ('p$_visualiza_historico_titulo_pagar', 1)
  ON CONFLICT (nome) DO NOTHING;

-- Cost objects and commitments for the distribution.
INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao) VALUES (10, 'Abate'), (20, 'Administrativo');
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (1, 'Despesas operacionais', 'D');
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho) VALUES
  (3101, 'Compra de animais', 1), (3201, 'Fretes', 1), (3301, 'Embalagens', 1);

-- Titles: the remittance demo's three completed, and per company open,
-- overdue and settled ones.
UPDATE korva_fin.titulo_pagar SET codigo_empresa_local = codigo_empresa, sequencial_especie_titulo = 1, codigo_indice = 1,
       data_vencimento_original = data_vencimento, numero_titulo_banco = '.', usuario_criacao = 'KORVA_APP',
       situacao_aprovacao = 'A', origem = coalesce(origem, 'D')
 WHERE sequencial_titulo_pagar IN (9001, 9002, 9003);

INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, numero_titulo_banco, sequencial_especie_titulo, origem, codigo_indice, valor, data_emissao,
  data_vencimento_original, data_vencimento, data_baixa, valor_pago, multa, mora_diaria, usuario_criacao,
  situacao_aprovacao, observacao, codigo_favorecido, id_conta_corrente_entidade)
SELECT v.chave, v.empresa, v.empresa, v.fornecedor, v.numero, '.', v.especie, 'D', v.indice, v.valor,
       date_trunc('day', now()) + v.emissao * interval '1 day',
       date_trunc('day', now()) + v.vencimento * interval '1 day',
       date_trunc('day', now()) + v.vencimento * interval '1 day',
       CASE WHEN v.baixa IS NOT NULL THEN date_trunc('day', now()) + v.baixa * interval '1 day' END,
       v.pago, v.multa, v.mora, v.usuario, 'N', v.obs, v.favorecido, v.conta
  FROM (VALUES
    (1001, 1, 501, 'NF-7781/1', 1, 1, 1000.00, -20, 15, NULL::int, NULL::numeric, 20.00, 0.33, 'KORVA_APP', 'Compra de suínos', NULL::numeric, NULL::numeric),
    (1002, 1, 502, 'REC-118', 2, 1, 350.00, -40, -10, NULL, NULL, 7.00, 0.12, 'AUDITOR', NULL, 501, 1),
    (1003, 1, 505, 'NF-5512', 1, 1, 2480.75, -60, -30, -28, 2480.75, NULL, NULL, 'KORVA_APP', 'Ração', NULL, NULL),
    (1004, 1, 503, 'NF-9001', 1, 1, 1200.00, -15, 20, NULL, NULL, NULL, NULL, 'KORVA_APP', 'Fornecedor de entidade inativa', NULL, NULL),
    (1005, 1, 504, 'CTE-3321', 2, 1, 870.40, -10, 5, NULL, NULL, NULL, NULL, 'KORVA_APP', 'Fornecedor bloqueado', NULL, NULL),
    (1006, 1, 501, 'INV-2026-07', 2, 2, 1500.00, -30, 30, NULL, NULL, NULL, NULL, 'KORVA_APP', 'Importação em dólar', NULL, NULL),
    (2001, 2, 505, 'NF-880/2', 1, 1, 5400.00, -25, 10, NULL, NULL, 54.00, 1.80, 'KORVA_APP', NULL, NULL, NULL),
    (2002, 2, 501, 'NF-881', 2, 1, 640.00, -50, -5, NULL, NULL, 12.80, 0.21, 'AUDITOR', NULL, NULL, NULL),
    (2003, 2, 502, 'REC-200', 2, 1, 300.00, -45, -20, -19, 300.00, NULL, NULL, 'KORVA_APP', NULL, NULL, NULL)
  ) AS v(chave, empresa, fornecedor, numero, especie, indice, valor, emissao, vencimento, baixa, pago, multa, mora,
         usuario, obs, favorecido, conta);
SELECT setval('korva_fin.sq_titulo_pagar', (SELECT max(sequencial_titulo_pagar) FROM korva_fin.titulo_pagar)::bigint);

-- How they are paid: credit in account, PIX to a key, a bill by bar code.
INSERT INTO korva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,
  modalidade_pagamento, descricao_modalidade, razao_social_favorecido, tipo_pessoa_favorecido, cnpj_cpf_favorecido,
  codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor, conta_corrente_fornecedor,
  digito_conta_fornecedor, tipo_conta, codigo_banco_modalidade, codigo_indice, tipo_chave, chave_pix,
  codigo_barra_boleto, linha_digitavel_boleto, id_tipo_codbar, codigo_banco, moeda, digito_codigo_barra,
  fator_vencimento, valor_documento, campo_livre, data_vencimento_boleto) VALUES
  (1, 9001, 1500.00, '01', 'Crédito Conta Corrente', 'GRANJA SAO JOAO LTDA', 'J', '11444777000161', 341, 501, '3',
   45678, '9', '1', 341, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2, 1001, 1000.00, '45', 'PIX Transferência', 'GRANJA SAO JOAO LTDA', 'J', '11444777000161', NULL, NULL, NULL,
   NULL, NULL, '01', 341, 1, '03', '11444777000161', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 1002, 350.00, '45', 'PIX Transferência', 'JOSE DA SILVA', 'F', '52998224725', NULL, NULL, NULL,
   NULL, NULL, '01', 237, 1, '01', '+5549991234567', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 2001, 5400.00, '31', 'Pagamento Títulos Outros Bancos', 'COOPERATIVA AGROINDUSTRIAL VALE', 'J', '61198164000160',
   41, 100, '2', 3456789, '1', '1', 756, 1, NULL, NULL,
   '04192103700005400001234567890123456789012345', NULL,
   (SELECT id_tipo_codbar FROM korva_fin.tipo_codbar WHERE codigo_banco = 41), 41, '9', '2', '1037', 5400.00,
   '0001234567890123456789012', date_trunc('day', now()) + interval '10 days');
SELECT setval('korva_fin.sq_titulo_pagar_modalidade', 4);

-- Cost rows.
INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
  codigo_empenho, valor, observacao) VALUES
  (1, 1001, 10, 3101, 1000.00, NULL), (2, 1005, 20, 3201, 870.40, 'Frete de novembro'),
  (3, 2001, 10, 3101, 4000.00, NULL), (4, 2001, 20, 3301, 1400.00, NULL);
SELECT setval('korva_fin.sq_custo_titulo_pagar', 4);

-- Settlements: two settled in full, one in part.
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber) VALUES
  (1, 'Pagamento bancário', 'B', 1, 0), (2, 'Pagamento em cheque', 'C', 1, 0)
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa, data,
  valor_bruto, valor_liquido, moeda_pagamento, usuario, data_criacao) VALUES
  (1, 1003, 1, date_trunc('day', now()) - interval '28 days', 2480.75, 2480.75, 1, 'KORVA_APP', now()),
  (2, 2003, 2, date_trunc('day', now()) - interval '19 days', 300.00, 300.00, 1, 'KORVA_APP', now()),
  (3, 2002, 1, date_trunc('day', now()) - interval '3 days', 240.00, 240.00, 1, 'KORVA_APP', now());
UPDATE korva_fin.titulo_pagar SET usuario_baixa = 'KORVA_APP', codigo_tipo_baixa = 1 WHERE data_baixa IS NOT NULL;
