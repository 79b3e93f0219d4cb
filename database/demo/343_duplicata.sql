-- Duplicatas to print from the host's invoice screen (keys of the 42xx range):
--   invoice 4201: one title of its own, for the Marvilo print;
--   invoice 4202: in load 4201, whose order has a contractual discount; its
--     title hangs on it through the title's link only, so the Marvilo print
--     takes the agreement statement;
--   invoice 4203: two titles for the Tressola print, the first with a
--     discount and two observations, the second due on presentation, with a
--     rebate under a commercial agreement and sold to a rural property.
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (4201, 'Seara', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade, logradouro) VALUES ('89770-000', 4201, 4201, NULL);

INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, tipo_pessoa, inscricao_estadual,
  endereco, numero, bairro, cep, endereco_cobranca, numero_cobranca, bairro_cobranca, cep_cobranca, cidade_cobranca,
  uf_cobranca) VALUES
  (4201, 'FRIGORIFICO LINHA BONITA LTDA', 'Linha Bonita', '8.123.456/0001-90', 'J', '254.111.222',
   'RUA SETE DE SETEMBRO', '1200', 'CENTRO', '89770-000', 'CAIXA POSTAL', '42', NULL, '89770-000', 'SEARA', 'SC');
INSERT INTO korva_fin.representante (codigo_representante, razao_social) VALUES (4201, 'REPRESENTACOES OESTE LTDA');
INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (4201, 'CARTEIRA SIMPLES', 'CO');

INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante)
  VALUES (4201, 4201, 1, 4201, 4201);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, desconto_contratual) VALUES (4201, 4201, 2.5);
INSERT INTO korva_ven.romaneio (sequencial_romaneio) VALUES (4201);
INSERT INTO korva_ven.item_romaneio (sequencial_romaneio, sequencial_pedido) VALUES (4201, 4201);

INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, data_saida,
  sequencial_pedido) VALUES
  (4201, 1, 4201, 'NF', '1', '2026-12-17', NULL),
  (4202, 1, 4202, 'NF', '1', '2026-12-17', 4201),
  (4203, 1, 4203, 'NF', '1', '2026-12-17', NULL);

INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, data_emissao,
  data_vencimento, valor, desconto, data_desconto, abatimento, codigo_cliente, codigo_representante,
  sequencial_nota_saida, id_especie_cobranca, situacao_duplicata) VALUES
  (4201, 1, '4201-1', '2026-12-17', '2027-01-16', 1234.56, NULL, NULL, NULL, 4201, 4201, 4201, 4201, 'G'),
  (4202, 1, '4202-1', '2026-12-17', '2027-01-16', 980.00, NULL, NULL, NULL, 4201, 4201, NULL, 4201, 'G'),
  (4203, 1, '4203-1', '2026-12-17', '2027-01-16', 2500.00, 25.00, '2027-01-06', NULL, 4201, 4201, 4203, 4201, 'G'),
  (4204, 1, '4203-2', '2026-12-17', '2026-12-17', 150.00, NULL, NULL, 15.00, 4201, 4201, 4203, 4201, 'G');

INSERT INTO korva_coop.propriedade_rural (id_propriedade_rural, inscricao_produtor, endereco, cidade, cep, uf)
  VALUES (4201, 'PR-4201-7', 'LINHA SAO ROQUE', 'IPIRA', '89669-000', 'SC');
INSERT INTO korva_fin.venda_pdv (id_venda_pdv, id_propriedade_rural) VALUES (4201, 4201);
INSERT INTO korva_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receb, sequencial_titulo_receber,
  sequencial_pedido, sequencial_nota_saida, id_venda_pdv) VALUES
  (4201, 4202, 4201, 4202, NULL),
  (4202, 4204, 4201, 4203, 4201);

INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao, campo_modificacao)
  VALUES (4201, 'ABATIMENTO POR ACORDO COMERCIAL', 'A');
INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,
  codigo_instrucao_cobranca, data) VALUES (4201, 4204, 4201, '2026-12-17');

INSERT INTO korva_fin.titulo_receber_observacao (id_titulo_receber_observacao, sequencial_titulo_receber,
  observacao1, observacao2, observacao3, observacao4) VALUES
  (4201, 4203, '1', 'CX', '12', '310.50'),
  (4202, 4203, '2', 'CX', '8', '96.00');
