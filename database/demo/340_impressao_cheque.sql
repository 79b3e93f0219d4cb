-- A cheque account of company 1 with payment cheques waiting to be printed
-- on continuous forms: the bank (its cheque layout is the one the bank
-- register's demo gives every bank), its agency and default account, two
-- cheques already numbered ("9" and "10": the next is 11) and four to print.
-- Keys of the 34xx range, apart from the other demo rows.
INSERT INTO korva_fin.banco (codigo_banco, nome, sequencial_conta_corrente)
VALUES (748, 'Banco Cooperativo Sicredi S.A.', 3401);

INSERT INTO korva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito_agencia, nome)
VALUES (3401, 748, '0101', '0', 'Chapecó Cooperativa');

INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, digito, nome, ativa)
VALUES (3401, 3401, 748, '0101', 1, '34010', '5', 'Sicredi Pagamentos', 'S');

INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
  codigo_especie_movimento, documento, nominal, valor, data, codigo_empresa, imprime_recibo)
VALUES (3401, 3401, 'CHE', '9', 'TRANSPORTES OESTE LTDA', 1250.00, date_trunc('day', localtimestamp) - interval '10 days', 1, 0),
       (3402, 3401, 'CHE', '10', 'EMBALAGENS SUL LTDA', 380.40, date_trunc('day', localtimestamp) - interval '5 days', 1, 1),
       (3403, 3401, 'CHE', '-', 'AGROPECUARIA RIO DO PEIXE', 18730.55, date_trunc('day', localtimestamp), 1, 1),
       (3404, 3401, 'CHE', '-', 'COOPERATIVA DE SUINOCULTORES', 4200.00, date_trunc('day', localtimestamp), 1, 0),
       (3405, 3401, 'CHE', '-', 'MANUTENCAO FRIGORIFICA LTDA', 975.10, date_trunc('day', localtimestamp), 1, 1),
       (3406, 3401, 'CHE', '-', 'ELETRICA CHAPECO', 99.99, date_trunc('day', localtimestamp), 1, 0);
