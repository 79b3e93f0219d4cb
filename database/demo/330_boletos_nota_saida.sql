-- An outgoing invoice of company 1 whose three receivable titles print their
-- boletos on the matrix printer: its customer (with city, agent and a
-- collection species with a minimum boleto amount) and the invoice remarks.
-- Keys of the 33xx range, apart from the other demo rows.
INSERT INTO korva_fin.cidade (codigo_cidade, descricao, uf) VALUES (3301, 'Concórdia', 'SC');
INSERT INTO korva_fin.cep (cep, codigo_cidade, id_cidade, logradouro) VALUES ('89700-000', 3301, 3301, NULL);

INSERT INTO korva_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cnpj_cpf) VALUES
  (3301, 3301, 'Frigorífico Vale do Jacutinga Ltda', 1, '45.723.174/0001-10'),
  (3302, 3302, 'Agência Alto Uruguai Representações', 1, NULL);
INSERT INTO korva_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, tipo_pessoa,
  endereco, numero, bairro, cep) VALUES
  (3301, 3301, 'Frigorífico Vale do Jacutinga Ltda', 'Vale do Jacutinga', '45.723.174/0001-10', 'J',
   'Rua Dr. Maruri', '880', 'Centro', '89700-000');
INSERT INTO korva_fin.representante (codigo_representante, id_entidade, razao_social) VALUES
  (3302, 3302, 'Agência Alto Uruguai Representações');

INSERT INTO korva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, percentual_mora_diaria, multa,
  valor_minimo, taxa_adicional, observacao) VALUES
  (3301, 'Carteira com boleto matricial', 'CO', 0.1000, 2.0000, 50.00, 3.50, 'NAO RECEBER APOS 30 DIAS');

INSERT INTO korva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, data_saida)
  VALUES (3301, 1, 4711, 'NF', '1', date_trunc('day', localtimestamp));

-- Three installments: 30, 60 and 90 days; the last below the species' minimum.
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, numero_titulo, data_emissao,
  data_vencimento, valor, codigo_cliente, codigo_representante, sequencial_nota_saida, id_especie_cobranca,
  mora_diaria, desconto, data_desconto)
SELECT 33000 + n, 1, '4711-' || n, date_trunc('day', localtimestamp),
       date_trunc('day', localtimestamp) + n * 30 * interval '1 day',
       CASE n WHEN 3 THEN 40.00 ELSE 1234.56 END, 3301, 3302, 3301, 3301, 0.1000, 0, NULL
  FROM generate_series(1, 3) n;
INSERT INTO korva_fin.titulo_receber_observacao (sequencial_titulo_receber, observacao2)
SELECT 33000 + n, '4711' FROM generate_series(1, 3) n;
