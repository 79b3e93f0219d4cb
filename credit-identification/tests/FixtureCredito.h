#pragma once
// The credit identification's test rows, for every test of the subsystem.
//
// Companies 1 and 2; the connected login sees company 1 only. Currencies
// R$ (1) and US$ (2), with a dollar rate.
// Accounts of company 1 (bank 237): 7601 "1001" R$, 7602 "2002" US$,
// 7603 "3003" inactive, 7604 and 7605 both "4004" in agencies 7601 and 7602;
// 7606 "6006" of company 2.
// Movement species "CRI" (credit) and "DBI" (debit); histories 7611 credit,
// 7612 debit, 7613 a transfer, 7614 automatic transfer, 7615 one that makes
// undefined credits from the statement.
// Settlement types 7621 and 7622, both 'B' for receivables, without and with
// interest (CALCULAR_JURO 0 and 1); 7623 a cash type.
// Ledger accounts of company 1: 7631 parent "3", 7632 leaf "31" under it,
// 7633 leaf "32" inactive; financial parameters of company 1 sending the
// accruals and discounts to 7632 (fine and interest to accrual 1, discount
// and abatement to discount 1).
// Customers 7641 and 7642 of one network (same head office), 7643 outside it.
// Titles of customer 7641 unless said: 7651 open, 7652 overdue, 7653 with a
// 2 % discount until a future date and an abatement of 10,00, 7654 settled,
// 7655 not approved, 7656 of company 2, 7657 at the bank (its instruction 1
// went out in remittance 1), 7658 in US$, 7659 of customer 7642 (network).
// Cheques of customer 7641: 7661 number "100" on account "11-1" and 7662 the
// same number on account "22-2", 7663 in US$.
// Commitments 7671 active and financial, 7672 inactive, 7673 not financial.
// A reconciled statement (7681) of account 7601 on 2026-12-10 holding one
// item: history 7611, 700,00, document "DEP-CONC".
// Collection instructions 1 (registration) and 9 (withdrawal, the company 1
// cancellation instruction; company 2 has none).

inline const char *kFixtureCredito = R"SQL(
TRUNCATE korva_fin.credito_indefinido, korva_fin.credito_identificado, korva_fin.credito_identificado_cheque,
         korva_fin.credito_identificado_devolucao, korva_fin.movimento_bancario, korva_fin.recebimento_titulo,
         korva_fin.recebimento_fatura, korva_fin.recebimento_titulo_cheque, korva_fin.movimento_cheque_pre,
         korva_fin.cheque_pre, korva_fin.instrucao_titulo, korva_fin.instrucao_cobranca, korva_fin.titulo_receber,
         korva_fin.cliente, korva_fin.tipo_baixa, korva_fin.historico_bancario, korva_fin.especie_movimento,
         korva_fin.extrato_bancario_item, korva_fin.extrato_bancario, korva_fin.conta_corrente, korva_fin.agencia,
         korva_fin.banco, korva_fin.parametros, korva_ven.parametros, korva_fis.conta_contabil, korva_ger.empenho,
         korva_fin.valor_indice, korva_fin.indice, korva_fin.temp_moeda_liquidacao, korva_fis.empresa,
         korva.config_korva, korva.empresa_usuario CASCADE;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES
  (1, 'Frigorífico Korva Ltda'), (2, 'Laticínios Serra Azul S.A.');
INSERT INTO korva.config_korva (moeda_nacional, moeda_estrangeira1, plano_contas_unificado) VALUES (1, 2, 0);
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 1);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
INSERT INTO korva_fin.valor_indice (codigo_indice, data, valor) VALUES (2, '2026-12-10', 5.1234);
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Banco Bradesco S.A.');
INSERT INTO korva_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES
  (7601, 237, '2290', 'Chapecó Centro'), (7602, 237, '0512', 'Xanxerê');
INSERT INTO korva_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_banco, codigo_agencia,
  codigo_empresa, numero_conta, nome, ativa, codigo_indice) VALUES
  (7601, 7601, 237, '2290', 1, '1001', 'Movimento Matriz', 'S', 1),
  (7602, 7601, 237, '2290', 1, '2002', 'Exportação', 'S', 2),
  (7603, 7601, 237, '2290', 1, '3003', 'Conta Encerrada', 'N', 1),
  (7604, 7601, 237, '2290', 1, '4004', 'Cobrança Chapecó', 'S', 1),
  (7605, 7602, 237, '0512', 1, '4004', 'Cobrança Xanxerê', 'S', 1),
  (7606, 7602, 237, '0512', 2, '6006', 'Serra Azul', 'S', 1);
INSERT INTO korva_fin.especie_movimento (codigo_especie_movimento, descricao, tipo) VALUES
  ('CRI', 'Crédito', 'C'), ('DBI', 'Débito', 'D');
INSERT INTO korva_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento,
  transferencia, transferencia_automatica, gera_credito_indefinido) VALUES
  (7611, 'Depósito', 'CRI', 0, 0, 0), (7612, 'Devolução ao depositante', 'DBI', 0, 0, 0),
  (7613, 'Transferência entre contas', 'CRI', 1, 0, 0), (7614, 'Transferência automática', 'CRI', 0, 1, 0),
  (7615, 'Crédito do extrato', 'CRI', 0, 0, 1);
INSERT INTO korva_fin.tipo_baixa (codigo_tipo_baixa, descricao, tipo, receber, calcular_juro) VALUES
  (7621, 'Crédito Identificado', 'B', 1, 0), (7622, 'Crédito Identificado com Juros', 'B', 1, 1),
  (7623, 'A Vista', 'D', 1, 0);
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
  codigo_conta_contabil_pai, ativo) VALUES
  (7631, 1, '3', 'Receitas', NULL, 1), (7632, 1, '31', 'Juros recebidos', 7631, 1),
  (7633, 1, '32', 'Descontos concedidos', 7631, 0);
INSERT INTO korva_fin.parametros (codigo_empresa, juros_mora, rec_acrescimo1, rec_desconto1, rec_acrescimo1_multa,
  rec_acrescimo1_mora, rec_desconto1_desconto_ate, rec_desconto1_abatimento, data_identificacao_ci) VALUES
  (1, 3, 7632, 7632, 1, 1, 1, 1, NULL);
INSERT INTO korva_fin.instrucao_cobranca (codigo_instrucao_cobranca, descricao) VALUES
  (1, 'Registro de título'), (9, 'Pedido de baixa');
INSERT INTO korva_ven.parametros (codigo_empresa, codigo_instrucao_cancelamento) VALUES (1, 9), (2, NULL);
INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc, cgc_matriz) VALUES
  (7641, 'Supermercado Boa Compra Ltda', '04.252.011/0001-10', '04.252.011/0001-10'),
  (7642, 'Supermercado Boa Compra Filial', '04.252.011/0002-09', '04.252.011/0001-10'),
  (7643, 'Açougue Central Ltda', '11.444.777/0001-61', NULL);
INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
  codigo_cliente, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor, desconto,
  data_desconto, abatimento, situacao_aprovacao, valor_recebido, data_baixa, sequencial_conta_corrente) VALUES
  (7651, 1, 1, 'CI-7651', 7641, 1, '2026-12-01', '2027-01-10', '2027-01-10', 1000.00, 0, NULL, 0, 'A', 0, NULL, NULL),
  (7652, 1, 1, 'CI-7652', 7641, 1, '2026-11-01', '2026-12-01', '2026-12-01', 500.00, 0, NULL, 0, 'A', 0, NULL, NULL),
  (7653, 1, 1, 'CI-7653', 7641, 1, '2026-12-01', '2027-01-10', '2027-01-10', 300.00, 2, '2027-01-05', 10.00, 'A',
   0, NULL, NULL),
  (7654, 1, 1, 'CI-7654', 7641, 1, '2026-11-01', '2026-12-01', '2026-12-01', 200.00, 0, NULL, 0, 'A', 200.00,
   '2026-12-02', NULL),
  (7655, 1, 1, 'CI-7655', 7641, 1, '2026-12-01', '2027-01-10', '2027-01-10', 150.00, 0, NULL, 0, 'N', 0, NULL, NULL),
  (7656, 2, 2, 'CI-7656', 7641, 1, '2026-12-01', '2027-01-10', '2027-01-10', 120.00, 0, NULL, 0, 'A', 0, NULL, NULL),
  (7657, 1, 1, 'CI-7657', 7641, 1, '2026-12-01', '2027-01-10', '2027-01-10', 400.00, 0, NULL, 0, 'A', 0, NULL, 7604),
  (7658, 1, 1, 'CI-7658', 7641, 2, '2026-12-01', '2027-01-10', '2027-01-10', 100.00, 0, NULL, 0, 'A', 0, NULL, NULL),
  (7659, 1, 1, 'CI-7659', 7642, 1, '2026-12-01', '2027-01-10', '2027-01-10', 250.00, 0, NULL, 0, 'A', 0, NULL, NULL);
INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,
  codigo_instrucao_cobranca, data, sequencial_remessa) VALUES (7651, 7657, 1, '2026-12-02', 1);
INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_empresa_local, codigo_cliente,
  codigo_banco, codigo_agencia, numero_conta, numero_cheque, codigo_indice, data, vencimento, valor) VALUES
  (7661, 1, 1, 7641, 237, '2290', '11-1', '100', 1, '2026-12-01', '2026-12-20', 500.00),
  (7662, 1, 1, 7641, 237, '0512', '22-2', '100', 1, '2026-12-01', '2026-12-20', 320.00),
  (7663, 1, 1, 7641, 237, '2290', '11-1', '101', 2, '2026-12-01', '2026-12-20', 90.00);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro) VALUES
  (7671, 'Devoluções a clientes', 1, 1), (7672, 'Empenho encerrado', 0, 1), (7673, 'Empenho de compras', 1, 0);
INSERT INTO korva_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao)
  VALUES (7681, 7601, '2026-12-10', 'C');
INSERT INTO korva_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, codigo_historico_bancario,
  valor, documento) VALUES (7681, 7681, 7611, 700.00, 'DEP-CONC');
SELECT setval(s::regclass, 1, false) FROM unnest(ARRAY[
  'korva_fin.sq_credito_indefinido', 'korva_fin.sq_credito_identificado', 'korva_fin.sq_credito_identificado_cheque',
  'korva_fin.sq_credito_identificado_dev', 'korva_fin.sq_movimento_bancario', 'korva_fin.sq_recebimento_titulo',
  'korva_fin.sq_movimento_cheque_pre']) AS s;
SELECT setval('korva_fin.sq_instrucao_titulo', 8000);
)SQL";
