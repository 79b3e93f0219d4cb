-- What the cheque receipts and the issued-cheques list of the demo account
-- show: cheque 3403 (18.730,55) pays a title of each of two suppliers, with
-- interest on the first; the other cheques of the account pay no title.
-- Keys of the 34xx range, apart from the other demo rows.
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, descricao)
VALUES (3407, 1, 'Juros Pagos');

INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao)
VALUES (3407, 'DM', 'Duplicata Mercantil');

INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_pessoa, cgc_fornecedor, endereco, numero,
  bairro, cidade, cep, uf, codigo_conta_contabil)
VALUES (3407, 'Agropecuária Rio do Peixe Ltda', 'J', '11.222.333/0001-81', 'Rodovia SC 283', '1200', 'Interior',
        'Concórdia', '89700-000', 'SC', 2110101),
       (3408, 'Transportes Peixe Bravo Ltda', 'J', '45.997.418/0001-53', 'Rua Marechal Deodoro', '455', 'Centro',
        'Concórdia', '89700-000', 'SC', 2110102);

INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo,
  numero_titulo_banco, data_emissao, data_vencimento, valor, origem, sequencial_especie_titulo, codigo_banco)
VALUES (3407, 1, 3407, 'NF 34071', '748-34071', date_trunc('day', localtimestamp) - interval '30 days',
        date_trunc('day', localtimestamp), 12000.00, 'M', 3407, 748),
       (3408, 1, 3408, 'CT 34081', NULL, date_trunc('day', localtimestamp) - interval '20 days',
        date_trunc('day', localtimestamp), 6700.00, 'M', 3407, 748);

INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, sequencial_movimento_bancario,
  data, valor_bruto, acrescimo1, conta_acrescimo1, valor_liquido)
VALUES (3407, 3407, 3403, date_trunc('day', localtimestamp), 12000.00, 30.55, 3407, 12030.55),
       (3408, 3408, 3403, date_trunc('day', localtimestamp), 6700.00, 0, NULL, 6700.00);
