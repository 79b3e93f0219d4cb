-- Demo receivables for both demo companies: customers with their entities
-- and financial e-mail addresses, agents, species, a bank-collection
-- species on Bradesco (237) with one homologated account and one still in
-- homologation, accounts with nosso-número ranges, the instruction
-- catalogue, parameters, and titles open, overdue, settled and linked to
-- two invoices. Dates follow the day the demo is built.

-- Interest is a percentage per day of the collection species; the fine a
-- percentage of the open value. Titles carry their current account.
UPDATE korva.config_korva
   SET calculo_mora = 'METODO_C', calculo_multa = NULL, moeda_estrangeira1 = 2,
       conta_corrente_titulo_receber = 1, controla_lucro_perda = 0, utiliza_empresa_local = 0,
       utiliza_emitente_titulo = 1, codigo_cooperativa = '0';

UPDATE korva_fis.empresa
   SET endereco = 'Rua das Indústrias', numero = '100', bairro = 'Distrito Industrial',
       cep = '89800-000', cidade = 'Chapecó', uf = 'SC', email_financeiro = 'financeiro@frigorificomodelo.com.br'
 WHERE codigo_empresa = 1;
UPDATE korva_fis.empresa
   SET endereco = 'Rodovia SC-480, km 12', numero = 'S/N', bairro = 'Linha Serra',
       cep = '89820-000', cidade = 'Xanxerê', uf = 'SC', email_financeiro = 'cobranca@serraazul.com.br'
 WHERE codigo_empresa = 2;

-- The demo login sees both companies.
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1), ('KORVA_APP', 2)
  ON CONFLICT DO NOTHING;

-- Currencies: the real and the dollar, quoted over the last ten days.
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra, mascara) VALUES
  (1, 'Real', 'R$', '#,##0.00'),
  (2, 'Dólar Americano', 'US$', '#,##0.00')
  ON CONFLICT (codigo_indice) DO NOTHING;
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor)
SELECT 2, date_trunc('day', localtimestamp) - g * interval '1 day', 5.10 + g * 0.01
  FROM generate_series(0, 10) g
  ON CONFLICT DO NOTHING;

INSERT INTO korva_mat.estado (uf, descricao) VALUES ('SC', 'Santa Catarina'), ('RS', 'Rio Grande do Sul')
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES
  (501, 'Chapecó', 'SC'), (502, 'Xanxerê', 'SC'), (503, 'Passo Fundo', 'RS');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade, logradouro) VALUES
  ('89800-000', 501, 501, NULL), ('89820-000', 502, 502, NULL), ('99010-000', 503, 503, NULL);

-- Customers and agents, each an entity of the sales schema.
INSERT INTO korva_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cnpj_cpf) VALUES
  (501, 501, 'Supermercado Boa Compra Ltda', 1, '04.252.011/0001-10'),
  (502, 502, 'Açougue Central de Xanxerê', 1, '11.444.777/0001-61'),
  (503, 503, 'Mercearia Passo Fundo Ltda', 1, '33.000.167/0001-01'),
  (504, 504, 'Maria Aparecida Souza', 1, '529.982.247-25'),
  (511, 511, 'Representações Oeste Ltda', 1, NULL),
  (512, 512, 'João Carlos Agenciamentos', 1, NULL);
INSERT INTO korva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES
  (nextval('korva_ven.sq_entidade_email'), 501, 'FI', 'financeiro@boacompra.com.br'),
  (nextval('korva_ven.sq_entidade_email'), 501, 'FA', 'notas@boacompra.com.br'),
  (nextval('korva_ven.sq_entidade_email'), 502, 'FI', 'contas@acouguecentral.com.br'),
  (nextval('korva_ven.sq_entidade_email'), 503, 'FI', 'pagamentos@merceariapf.com.br'),
  (nextval('korva_ven.sq_entidade_email'), 504, 'FI', 'maria.souza@example.com');

INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, tipo_pessoa,
  inscricao_estadual, endereco, numero, bairro, cep, endereco_cobranca, numero_cobranca, bairro_cobranca,
  cep_cobranca, cidade_cobranca, uf_cobranca, utiliza_mora_diaria, percentual_mora_diaria) VALUES
  (501, 501, 'Supermercado Boa Compra Ltda', 'Boa Compra', '04.252.011/0001-10', 'J', '255.123.456',
   'Avenida Getúlio Vargas', '1500', 'Centro', '89800-000', 'Rua Marechal Deodoro', '250', 'Centro',
   '89800-000', 'Chapecó', 'SC', 0, NULL),
  (502, 502, 'Açougue Central de Xanxerê', 'Açougue Central', '11.444.777/0001-61', 'J', '255.987.654',
   'Rua Victor Konder', '45', 'Centro', '89820-000', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL),
  (503, 503, 'Mercearia Passo Fundo Ltda', 'Mercearia PF', '33.000.167/0001-01', 'J', '091.555.111',
   'Avenida Brasil', '900', 'Centro', '99010-000', NULL, NULL, NULL, NULL, NULL, NULL, 1, 0.0330),
  (504, 504, 'Maria Aparecida Souza', NULL, '529.982.247-25', 'F', NULL,
   'Rua das Palmeiras', '12', 'Efapi', '89800-000', NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL);
INSERT INTO korva_fin.instrucao_cliente (codigo_cliente, complemento) VALUES
  (501, 'Não receber após 30 dias do vencimento');

INSERT INTO korva_fin.representante (codigo_representante, id_entidade, razao_social) VALUES
  (511, 511, 'Representações Oeste Ltda'), (512, 512, 'João Carlos Agenciamentos');
INSERT INTO korva_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES
  (501, 511), (502, 511), (503, 512), (504, 512);

-- Species, settlement types, wallet and the chart's accounts.
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao, remessa_bancaria) VALUES
  (501, 'DM', 'Duplicata Mercantil', 1), (502, 'NP', 'Nota Promissória', 0), (503, 'REC', 'Recibo', 0);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber, gerar_estorno_comissao) VALUES
  (501, 'Banco', 'B', 0, 1, 0), (502, 'A Vista', 'D', 0, 1, 0), (503, 'Cheque Pré-Datado', 'C', 0, 1, 0),
  (504, 'Conversão', 'V', 0, 1, 2), (505, 'Cancelamento', 'N', 0, 1, 0), (506, 'Desconto Folha', 'F', 0, 1, 0)
  ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.carteira (codigo_carteira, descricao, carteira_impressao, especie_boleto, dias_protesto,
  tipo_cobranca) VALUES (501, 'Cobrança Simples com Registro', '09', 'DM', 5, 1);
INSERT INTO korva_ger.grupo_empenho (id_grupo_empenho, descricao, tipo) VALUES (501, 'Receitas', 'R');
INSERT INTO korva_ger.empenho (codigo_empenho, id_grupo_empenho, descricao, ativo, tipo_empenho_financeiro) VALUES
  (31101, 501, 'Venda de Produtos - Mercado Interno', 1, 1),
  (31102, 501, 'Venda de Produtos - Exportação', 1, 1);
INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (501, 'Abate de Suínos', 1), (502, 'Laticínios', 1);

-- Bradesco collects for both companies. Each company has its own account
-- numbering its nosso números in its own range; the bank counts per
-- account ("C").
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Banco Bradesco S.A.')
  ON CONFLICT (codigo_banco) DO NOTHING;
INSERT INTO korva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito_agencia, nome, posto_agencia)
VALUES (501, 237, '2290', '7', 'Chapecó Centro', NULL),
       (502, 237, '0512', '3', 'Xanxerê', NULL);
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta,
  digito, nome, ativa, codigo_indice, id_tipo_conta, tipo_remessa, numero_boleto, nosso_numero_ini, nosso_numero_fim,
  flag_mensagem, quantidade_resta_msg, prefixo_boleto, codigo_cedente, digito_cedente, codigo_empresa_banco,
  identificacao_empresa_cobranca, utiliza_observacao_boleto, observacao_boleto, gerar_obs_padrao_variaveis,
  imprime_endereco_cedente, imprime_digito_verificador, nosso_numero_regra_padrao, aceite_cobranca,
  utiliza_cobrebemx, linha_digitavel_recib_pagador, nome_beneficiario, cip, boleto_responsabilidade,
  tipo_impressao_plugboleto)
VALUES
  (501, 501, 237, '2290', 1, '778899', '0', 'Bradesco Cobrança Modelo', 'S', 1, 1, 'CNAB400', 1200, 1, 99999, 1, 100,
   NULL, '0778899', '0', '4567890', '00000000000004567890', 1,
   'Após o vencimento cobrar mora de R$ <valor mora diaria> ao dia.<dias protesto>', 1,
   0, 1, 1, 'N', 0, 0, 'Frigorífico Modelo Ltda', '000', 'B', 0),
  (502, 502, 237, '0512', 2, '112233', '4', 'Bradesco Cobrança Serra Azul', 'S', 1, 1, 'CNAB400', 500001, 500001, 600000, 1, 50,
   NULL, '0112233', '4', '1234560', '00000000000001234560', 0, NULL, 0,
   0, 1, 1, 'N', 0, 0, 'Laticínios Serra Azul S.A.', '000', 'B', 0);
UPDATE korva_fin.banco
   SET sequencial_conta_corrente = 501, tipo_numeracao_boleto = 'C', numero_boleto = 0,
       codigo_empresa_banco = '4567890', digito_empresa_banco = '1',
       local_pagamento = 'Pagável preferencialmente na rede Bradesco ou Bradesco Expresso',
       observacao_boleto = 'Não receber após 30 dias do vencimento.', numero_documento_boleto = 'T', banco_correspondente = 0
 WHERE codigo_banco = 237;

INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, codigo_banco, codigo_carteira,
  percentual_mora_diaria, multa, valor_minimo, taxa_adicional, impressao_vencimento_fat, nao_emite_boleto_faturamento,
  tipo_identificador_boleto, cobranca_registrada) VALUES
  (501, 'Cobrança Bradesco', 'CO', 237, 501, 0.0330, 2, 10.00, 2.50, 'V', 0, 4, 1),
  (502, 'Carteira (cobrança própria)', 'CA', NULL, NULL, 0.0330, 2, NULL, NULL, 'V', 0, NULL, NULL);

-- Boleto printing approved for the Modelo account; the Serra Azul account
-- is still in homologation.
INSERT INTO korva_fin.homologacao_boleto (id_homologacao_boleto, id_especie_cobranca, sequencial_conta_corrente,
  versao_patch, homologado, chave_boleto, data_chave_boleto, usuario_chave_boleto, versao_chave_boleto)
VALUES (501, 501, 501, '1.0', 1, NULL, NULL, NULL, 1),
       (502, 501, 502, '1.0', 0, NULL, NULL, NULL, 1);

-- The instruction catalogue.
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, necessita_aprovacao,
  campo_modificacao, tipo_modificacao, tipo_complemento, complemento, atualiza_titulo, gera_remessa) VALUES
  (1, 'Entrada de Título', 0, NULL, NULL, 'V', 0, 0, 1),
  (2, 'Pedido de Baixa', 0, NULL, NULL, 'V', 0, 0, 1),
  (4, 'Concessão de Abatimento', 1, 'A', 'A', 'N', 1, 1, 1),
  (5, 'Cancelamento de Abatimento', 1, 'A', 'S', 'N', 1, 1, 1),
  (6, 'Alteração de Vencimento', 0, 'D', NULL, 'D', 1, 1, 1),
  (7, 'Alteração do Valor de Desconto', 0, 'T', NULL, 'N', 1, 1, 1),
  (9, 'Protestar', 0, NULL, NULL, 'V', 0, 0, 1),
  (10, 'Sustar Protesto', 0, NULL, NULL, 'V', 0, 0, 1),
  (31, 'Alteração da Espécie de Cobrança', 0, 'E', NULL, 'C', 1, 1, 0),
  (40, 'Alteração da Empresa Local', 0, 'L', NULL, 'C', 1, 1, 0),
  (99, 'Retirada do Banco', 0, NULL, NULL, 'V', 0, 0, 1);
INSERT INTO korva_fin.instrucao_banco (codigo_instrucao_cobranca, codigo_banco, nao_enviar) VALUES (5, 237, 1);

-- Notification of boletos by e-mail.
INSERT INTO korva.processo_notificacao (id_processo_notificacao, descricao, remetente_default) VALUES
  (1, 'Financeiro', 'cobranca@frigorificomodelo.com.br'), (2, 'Compras', 'compras@frigorificomodelo.com.br')
  ON CONFLICT DO NOTHING;
INSERT INTO korva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES
  (501, 1, 'Boleto - <EMPRESA_RAZAO_SOCIAL>',
   'Prezado cliente <CLIENTE_RAZAO_SOCIAL>, segue o boleto da nota <TITULO_NUMERO_NOTA> com vencimento em '
   || '<TITULO_DATA_VENCIMENTO>. Anexos: <LISTA_ANEXO>')
  ON CONFLICT DO NOTHING;

-- Financial and sales parameters: the receivable columns only, whichever
-- area's demo made the company's row first.
INSERT INTO korva_fin.parametros (codigo_empresa, codigo_especie_cobranca, juros_mora, obrig_aprov_receber_manuais,
  obrigatorio_objeto_custo, enviar_email_boleto, id_auto_texto, separador_sufixo_parcela, formato_sufixo_parcela,
  codigo_instrucao_cobranca, imprime_comprovante_entrega, codigo_instrucao_parcial, codigo_instrucao_integral)
VALUES (1, 501, 1, 1, 0, 1, 501, '-', '00', 1, 0, 4, 2),
       (2, 501, 1, 0, 0, 0, NULL, '/', NULL, 1, 0, 4, 2)
  ON CONFLICT (codigo_empresa) DO UPDATE SET
    codigo_especie_cobranca = excluded.codigo_especie_cobranca, juros_mora = excluded.juros_mora,
    obrig_aprov_receber_manuais = excluded.obrig_aprov_receber_manuais,
    obrigatorio_objeto_custo = excluded.obrigatorio_objeto_custo, enviar_email_boleto = excluded.enviar_email_boleto,
    id_auto_texto = excluded.id_auto_texto, separador_sufixo_parcela = excluded.separador_sufixo_parcela,
    formato_sufixo_parcela = excluded.formato_sufixo_parcela,
    codigo_instrucao_cobranca = excluded.codigo_instrucao_cobranca,
    imprime_comprovante_entrega = excluded.imprime_comprovante_entrega,
    codigo_instrucao_parcial = excluded.codigo_instrucao_parcial,
    codigo_instrucao_integral = excluded.codigo_instrucao_integral;
INSERT INTO korva_ven.parametros (codigo_empresa, desconto_abatimento_boleto, codigo_instrucao_cancelamento,
  valor_minimo_boleto, taxa_adicional, bo_permite_usuario_excluir, bo_permite_outros_excluir)
VALUES (1, 1, 99, 10.00, 0, 1, 0), (2, 0, 99, 10.00, 0, 1, 1)
  ON CONFLICT (codigo_empresa) DO UPDATE SET
    desconto_abatimento_boleto = excluded.desconto_abatimento_boleto,
    codigo_instrucao_cancelamento = excluded.codigo_instrucao_cancelamento,
    valor_minimo_boleto = excluded.valor_minimo_boleto, taxa_adicional = excluded.taxa_adicional,
    bo_permite_usuario_excluir = excluded.bo_permite_usuario_excluir,
    bo_permite_outros_excluir = excluded.bo_permite_outros_excluir;

-- Orders and invoices behind the invoiced titles.
INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante)
VALUES (501, 70101, 1, 501, 511), (502, 70102, 1, 501, 511);
INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, data_saida,
  sequencial_pedido) VALUES
  (501, 1, 123401, 'NFE', '1', date_trunc('day', localtimestamp) - interval '20 days', 501),
  (502, 1, 123402, 'NFE', '1', date_trunc('day', localtimestamp) - interval '20 days', 502);

-- Titles. Company 1: open and not due, overdue, settled, and an invoiced
-- title linked to two invoices; company 2: open and overdue on the account
-- still in homologation.
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_cedente, codigo_representante, sequencial_especie_titulo, codigo_empenho, id_especie_cobranca,
  codigo_banco, sequencial_conta_corrente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento,
  valor, multa, mora_diaria, desconto, abatimento, despesas, origem, manual, situacao_aprovacao, numero_titulo_banco,
  valor_recebido, data_baixa, codigo_tipo_baixa, usuario_baixa, observacao, sequencial_romaneio)
VALUES
  (5001, 1, 1, '5001-01', 501, 501, 511, 501, 31101, 501, 237, 501, 1,
   date_trunc('day', localtimestamp) - interval '5 days', date_trunc('day', localtimestamp) + interval '25 days',
   date_trunc('day', localtimestamp) + interval '25 days', 1520.00, 2, 0.0330, 0, 0, 0, 'D', 1, 'A', NULL,
   0, NULL, NULL, NULL, 'Venda balcão', 0),
  (5002, 1, 1, '5002-01', 502, 502, 511, 501, 31101, 501, 237, 501, 1,
   date_trunc('day', localtimestamp) - interval '45 days', date_trunc('day', localtimestamp) - interval '15 days',
   date_trunc('day', localtimestamp) - interval '15 days', 3250.40, 2, 0.0330, 0, 50.00, 0, 'D', 1, 'A', '1198',
   0, NULL, NULL, NULL, NULL, 0),
  (5003, 1, 1, '5003-01', 503, 503, 512, 501, 31101, 501, 237, 501, 1,
   date_trunc('day', localtimestamp) - interval '60 days', date_trunc('day', localtimestamp) - interval '30 days',
   date_trunc('day', localtimestamp) - interval '30 days', 980.00, 2, 0.0330, 0, 0, 0, 'D', 1, 'A', '1199',
   980.00, date_trunc('day', localtimestamp) - interval '31 days', 501, 'KORVA_APP', NULL, 0),
  (5004, 1, 1, '123401-1', 501, 501, 511, 501, 31101, 501, 237, 501, 1,
   date_trunc('day', localtimestamp) - interval '20 days', date_trunc('day', localtimestamp) + interval '10 days',
   date_trunc('day', localtimestamp) + interval '10 days', 4870.25, 2, 0.0330, 0, 0, 0, 'F', 0, NULL, NULL,
   0, NULL, NULL, NULL, NULL, 0),
  (5005, 1, 1, '5005-01', 504, 504, 512, 502, 31101, 502, NULL, NULL, 1,
   date_trunc('day', localtimestamp) - interval '2 days', date_trunc('day', localtimestamp) + interval '28 days',
   date_trunc('day', localtimestamp) + interval '28 days', 350.00, 2, 1.50, 0, 0, 0, 'D', 1, 'P', NULL,
   0, NULL, NULL, NULL, 'Aguardando envio para aprovação', 0),
  (5101, 2, 2, '5101/1', 502, 502, 511, 501, 31102, 501, 237, 502, 1,
   date_trunc('day', localtimestamp) - interval '3 days', date_trunc('day', localtimestamp) + interval '27 days',
   date_trunc('day', localtimestamp) + interval '27 days', 2100.00, 2, 0.0330, 0, 0, 0, 'D', 1, 'A', NULL,
   0, NULL, NULL, NULL, NULL, 0),
  (5102, 2, 2, '5102/1', 503, 503, 512, 501, 31102, 501, 237, 502, 1,
   date_trunc('day', localtimestamp) - interval '40 days', date_trunc('day', localtimestamp) - interval '10 days',
   date_trunc('day', localtimestamp) - interval '10 days', 760.90, 2, 0.0330, 0, 0, 0, 'D', 1, 'A', '500001',
   0, NULL, NULL, NULL, NULL, 0);
SELECT setval('korva_fin.sq_titulo_receber', 5200);

-- The settled title's bank receipt.
INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_especie_movimento, documento, data, valor)
VALUES (5001, 501, 'CRE', 'RET0001', date_trunc('day', localtimestamp) - interval '31 days', 980.00);
INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, sequencial_movimento_bancario,
  codigo_tipo_baixa, data, valor, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido, codigo_indice, usuario,
  data_criacao)
VALUES (5001, 5003, 5001, 501, date_trunc('day', localtimestamp) - interval '31 days', 980.00, 0, 0, 0, 0, 980.00, 1,
        'KORVA_APP', date_trunc('day', localtimestamp) - interval '31 days');

-- The invoiced title bills two invoices.
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido, sequencial_nota_saida) VALUES
  (nextval('korva_fin.sq_relacionamento_titulo_receb'), 5004, 501, 501),
  (nextval('korva_fin.sq_relacionamento_titulo_receb'), 5004, 502, 502);

-- Instructions already given: the overdue title was registered at the bank
-- and granted an abatement.
INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,
  codigo_instrucao_cobranca, data, data_criacao, usuario, usuario_criacao, complemento, observacao)
VALUES
  (nextval('korva_fin.sq_instrucao_titulo'), 5002, 1, date_trunc('day', localtimestamp) - interval '44 days',
   date_trunc('day', localtimestamp) - interval '44 days', (SELECT user_id FROM public.all_users WHERE username = 'KORVA_APP'), 'KORVA_APP', '.', NULL),
  (nextval('korva_fin.sq_instrucao_titulo'), 5002, 4, date_trunc('day', localtimestamp) - interval '20 days',
   date_trunc('day', localtimestamp) - interval '20 days', (SELECT user_id FROM public.all_users WHERE username = 'KORVA_APP'), 'KORVA_APP', '50,00',
   'Avaria em parte da carga');
