-- Session hand-over rows: the host writes its connection parameters here for
-- the module to read and delete. Private to the session that wrote them.
CREATE TABLE korva.korva_session (
  name     varchar(200) NOT NULL,
  n_value  numeric,
  c_value  varchar(4000),
  sessao   text NOT NULL DEFAULT korva.sessao_atual()
);
CREATE INDEX korva_session_sessao ON korva.korva_session (sessao, name);
ALTER TABLE korva.korva_session ENABLE ROW LEVEL SECURITY;
CREATE POLICY korva_session_own ON korva.korva_session
  USING (sessao = korva.sessao_atual())
  WITH CHECK (sessao = korva.sessao_atual());

-- Scratch lists of keys for IN and EXISTS clauses. Each session sees only the
-- lists it filled itself, whatever other workstations do at the same time.
CREATE TABLE korva.clausula_in (
  chave     integer NOT NULL,
  numero    numeric,
  data      timestamp(0),
  caracter  varchar(4000),
  sessao    text NOT NULL DEFAULT korva.sessao_atual()
);
CREATE INDEX clausula_in_sessao ON korva.clausula_in (sessao, chave);
ALTER TABLE korva.clausula_in ENABLE ROW LEVEL SECURITY;
CREATE POLICY clausula_in_own ON korva.clausula_in
  USING (sessao = korva.sessao_atual())
  WITH CHECK (sessao = korva.sessao_atual());

-- The suite's configuration: one row, one column per parameter.
CREATE TABLE korva.config_korva (
  aprovacao_pagamento            numeric,
  alterar_emissao_cheque         numeric,
  ativa_log_auditoria            numeric,
  autentica_documento_liquidacao numeric,
  calculo_faturamento            numeric,
  calculo_mora                   numeric,
  calculo_multa                  numeric,
  codigo_cooperativa             varchar(20),
  codigo_pais_empresa            numeric,
  conta_corrente_titulo_receber  numeric,
  conta_moeda_internacional      numeric,
  controla_lucro_perda           numeric,
  data_sistema_custo_ne          timestamp(0),
  filtra_agente_titulo_receber   numeric,
  gera_doc_sequencial_bancario   numeric,
  imprime_recibo_pagar           numeric,
  imprime_recibo_receber         numeric,
  limite_itens_pedido            numeric,
  moeda_estrangeira1             numeric,
  moeda_nacional                 numeric,
  obrigatorio_banco_pagar        numeric,
  permite_alterar_data_baixa     numeric,
  plano_contas_unificado         numeric,
  recibo_titulo_pagar            numeric,
  utiliza_academico              numeric,
  utiliza_caixa_financeira       numeric,
  utiliza_empresa_local          numeric,
  utiliza_leitor_cheque          numeric,
  utiliza_replicacao_dados       numeric,
  utiliza_tabela_preco           numeric,
  validar_cnpj_cpf               numeric,
  valor_unitario_tabela_preco    numeric
);
