-- A confirmed settlement of 15/12/2026 whose receipt and promissory notes
-- print: RC-6901 of Supermercado Boa Compra paid by bank, RC-6902 of Açougue
-- Central paid by a post-dated cheque, RC-6904 of Açougue Central settled by
-- a promissory note, whose new title NP-6903 lists it. The suite offers the
-- receipt after a settlement, in layout A.
UPDATE korva.config_korva SET imprime_recibo_receber = 1, layout_recibo = 'LAYOUT_A';
UPDATE korva_fis.empresa
   SET inscricao_estadual = '255.000.111', fone = '(49) 3311-2000', fax = '(49) 3311-2001'
 WHERE codigo_empresa = 1;
UPDATE korva_fin.cliente SET cidade = 'Chapecó', uf = 'SC' WHERE codigo_cliente = 501 AND cidade IS NULL;
UPDATE korva_fin.cliente SET cidade = 'Xanxerê', uf = 'SC' WHERE codigo_cliente = 502 AND cidade IS NULL;

INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, pagar, receber, gerar_estorno_comissao) VALUES
  (6909, 'Nota Promissória', 'P', 0, 1, 0);

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  data_emissao, data_vencimento, valor, codigo_cliente, codigo_indice, observacao, sequencial_especie_titulo) VALUES
  (6901, 1, 1, 'RC-6901', '2026-11-15', '2026-12-15', 1250.00, 501, 1, 'Carnes suínas - pedido 6901', 501),
  (6902, 1, 1, 'RC-6902', '2026-11-20', '2026-12-20', 480.00, 502, 1, NULL, 501),
  (6904, 1, 1, 'RC-6904', '2026-11-25', '2026-12-25', 500.00, 502, 1, NULL, 501),
  (6903, 1, 1, 'NP-6903', '2026-12-15', '2027-01-15', 500.00, 502, 1, 'Nota promissória de RC-6904', 502);

INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, data_baixa, codigo_indice,
  codigo_empresa, codigo_empresa_local, situacao) VALUES
  (6920, 'KORVA_APP', '2026-12-15 10:00', '2026-12-15', 1, 1, 1, 'L');
INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
  sequencial_titulo_receber, valor_titulo, valor_bruto, valor_liquido) VALUES
  (6921, 6920, 6901, 1250.00, 1250.00, 1250.00),
  (6922, 6920, 6902, 480.00, 480.00, 480.00),
  (6923, 6920, 6904, 500.00, 500.00, 500.00);
INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao, codigo_tipo_baixa, valor)
  VALUES (6925, 6920, 501, 1250.00), (6926, 6920, 6909, 500.00), (6927, 6920, 503, 480.00);
-- The promissory note the settlement made, as its document.
INSERT INTO korva_fin.transacao_recebimento (id_transacao_recebimento, id_transacao_tipo_baixa, valor,
  data_vencimento, data_emissao, codigo_empresa, codigo_empresa_local, sequencial_titulo_receber, numero_titulo)
  VALUES (6931, 6926, 500.00, '2027-01-15', '2026-12-15', 1, 1, 6904, 'NP-6903');

INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber, codigo_tipo_baixa, data,
  valor, valor_liquido, codigo_indice, usuario) VALUES
  (6911, 6901, 501, '2026-12-15', 1250.00, 1250.00, 1, 'KORVA_APP'),
  (6913, 6904, 6909, '2026-12-15', 500.00, 500.00, 1, 'KORVA_APP');
INSERT INTO korva_fin.link_recebimento_nota (sequencial_titulo_receber, id_recebimento_titulo) VALUES (6903, 6913);
INSERT INTO korva_fin.recebimento_titulo_cheque (id_recebimento_titulo_cheque, sequencial_titulo_receber,
  codigo_tipo_baixa, data, valor, valor_liquido, codigo_indice, usuario) VALUES
  (6912, 6902, 503, '2026-12-15', 480.00, 480.00, 1, 'KORVA_APP');
INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_cliente, codigo_banco, codigo_agencia,
  numero_conta, numero_cheque, data, vencimento, valor, codigo_tipo_baixa) VALUES
  (6914, 1, 502, 341, '1234', '56789-0', '004521', '2026-12-15', '2027-01-10', 480.00, 503);
INSERT INTO korva_fin.link_recebimento_cheque (id_recebimento_titulo_cheque, sequencial_cheque_pre) VALUES (6912, 6914);
