-- Registers the payables read: species, per-company parameters, suppliers
-- and their accounts, employees' rights, the bank register and its
-- satellites, the audit log and the workstation settings. Tables an earlier
-- file makes (currencies and their daily values, species, parameters,
-- customers, employees, branches and accounts, settlement types, the
-- workstation settings) only gain here the columns the payables add.

CREATE SCHEMA IF NOT EXISTS korva_rh;
CREATE SCHEMA IF NOT EXISTS korva_acad;
CREATE SCHEMA IF NOT EXISTS korva_pec;

-- Companies of the suite as the payables show them.
ALTER TABLE korva_fis.empresa
  ADD COLUMN IF NOT EXISTS codigo_indice       numeric,
  ADD COLUMN IF NOT EXISTS tipo_pessoa         varchar(1),
  ADD COLUMN IF NOT EXISTS telefone            varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_estadual  varchar(20);

-- The companies a database login may work with; KORVA.EMPRESAS_PERMITIDAS
-- answers with those of the connected login.
DO $$
BEGIN
  IF to_regclass('korva.empresas_permitidas') IS NULL THEN
    EXECUTE $v$
      CREATE VIEW korva.empresas_permitidas AS
      SELECT e.codigo_empresa
        FROM korva_fis.empresa e
       WHERE EXISTS (SELECT 1 FROM korva.empresa_usuario u
                      WHERE u.usuario = upper(session_user)
                        AND u.codigo_empresa = e.codigo_empresa)$v$;
  END IF;
END $$;

-- Configuration keys the payables read besides those of the frame.
ALTER TABLE korva.config_korva
  ADD COLUMN IF NOT EXISTS mascara_cnpj        varchar(30),
  ADD COLUMN IF NOT EXISTS mascara_cpf         varchar(30);

-- Title species, and the species each login may use.
ALTER TABLE korva_fin.especie_titulo
  ADD COLUMN IF NOT EXISTS obrigatorio_rateio_custo_pagar  numeric(1) DEFAULT 0;

CREATE TABLE IF NOT EXISTS korva_fin.especie_titulo_usuario (
  id_especie_titulo  numeric NOT NULL REFERENCES korva_fin.especie_titulo,
  usuario            varchar(60) NOT NULL,
  PRIMARY KEY (id_especie_titulo, usuario)
);

-- Per-company financial parameters.
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS codigo_empresa_local_tit_pagar  numeric(5),
  ADD COLUMN IF NOT EXISTS dias_vencimento_futuro_pagar    numeric,
  ADD COLUMN IF NOT EXISTS altera_titulo_pagar             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS dias_minimo_vencimento          numeric,
  ADD COLUMN IF NOT EXISTS qtde_aprovacao_financeira       numeric,
  ADD COLUMN IF NOT EXISTS ocorrencia_adiantamento         numeric;

CREATE TABLE IF NOT EXISTS korva_fin.parametros_empenho (
  codigo_empresa          numeric(5) NOT NULL,
  codigo_empenho          numeric NOT NULL,
  dias_minimo_vencimento  numeric,
  PRIMARY KEY (codigo_empresa, codigo_empenho)
);

-- Entities of the suite (customers and suppliers share them).
CREATE OR REPLACE VIEW korva_ven.v_entidade AS
SELECT id_entidade, nome, ativa, cnpj_cpf FROM korva_ven.entidade;

-- Suppliers: state ('A' active, 'I' inactive), the blocking flag the server
-- reports as "B", the entity, the registered bank data and PIX key.
ALTER TABLE korva_mat.fornecedor
  ADD COLUMN IF NOT EXISTS nome_fantasia              varchar(60),
  ADD COLUMN IF NOT EXISTS situacao                   varchar(1) NOT NULL DEFAULT 'A',
  ADD COLUMN IF NOT EXISTS bloqueado                  numeric(1) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_entidade                numeric,
  ADD COLUMN IF NOT EXISTS numero                     varchar(10),
  ADD COLUMN IF NOT EXISTS telefone                   varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_estadual         varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_banco               numeric(3),
  ADD COLUMN IF NOT EXISTS codigo_agencia             varchar(10),
  ADD COLUMN IF NOT EXISTS digito_agencia             varchar(2),
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor  varchar(20),
  ADD COLUMN IF NOT EXISTS digito_conta_corrente      varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_conta                 varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_chave                 varchar(2),
  ADD COLUMN IF NOT EXISTS chave_pix                  varchar(100);
-- The payables read the supplier's tax id as CGC.
ALTER TABLE korva_mat.fornecedor
  ADD COLUMN IF NOT EXISTS cgc varchar(18) GENERATED ALWAYS AS (cgc_fornecedor) STORED;

-- Customers, when a payee is one.
ALTER TABLE korva_fin.cliente
  ADD COLUMN IF NOT EXISTS cidade        varchar(60),
  ADD COLUMN IF NOT EXISTS uf            varchar(2),
  ADD COLUMN IF NOT EXISTS telefone      varchar(20);

-- Bank accounts registered per entity: the entity's own (ID_ENTIDADE) for
-- a favoured entity (ID_ENTIDADE_FAVORECIDO).
CREATE TABLE IF NOT EXISTS korva_fin.conta_corrente_entidade (
  id_conta_corrente_entidade  numeric PRIMARY KEY,
  id_entidade                 numeric NOT NULL,
  id_entidade_favorecido      numeric,
  codigo_banco                numeric(3),
  agencia                     varchar(10),
  digito_agencia              varchar(2),
  conta                       varchar(20),
  digito_conta                varchar(2),
  tipo_pessoa_favorecido      varchar(1),
  ativa                       numeric(1) NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS conta_corrente_entidade_entidade
  ON korva_fin.conta_corrente_entidade (id_entidade, ativa);

-- Employees: the payables' rights of each database login (USERNAME in upper
-- case, as the session user is compared).
ALTER TABLE korva_rh.funcionario
  ADD COLUMN IF NOT EXISTS visualizar_titulo_pagar      numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS permite_excluir_distrib_fin  numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS alterar_distribuicao         numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS permite_excluir_ocorrencia   numeric(1) DEFAULT 1,
  -- Who may write a payee's bank data back into the supplier register.
  ADD COLUMN IF NOT EXISTS alterar_banco_fornecedor     numeric(1) DEFAULT 0;

-- Social-security (GPS) payment codes.
CREATE TABLE IF NOT EXISTS korva_rh.parametro_pagamento_inss (
  id_parametro_pagamento_inss  numeric PRIMARY KEY,
  codigo                       numeric NOT NULL,
  descricao                    varchar(400)
);

-- Serial reader settings per company and workstation.
ALTER TABLE korva_pcp.parametro_balanca
  ADD COLUMN IF NOT EXISTS porta_leitor           varchar(60),
  ADD COLUMN IF NOT EXISTS bits_segundos_leitor   integer,
  ADD COLUMN IF NOT EXISTS bits_dados_leitor      integer,
  ADD COLUMN IF NOT EXISTS bits_parada_leitor     numeric(2,1),
  ADD COLUMN IF NOT EXISTS paridade_leitor        varchar(10),
  ADD COLUMN IF NOT EXISTS controle_fluxo_leitor  varchar(10);

-- Audit rows of the suite.
CREATE TABLE IF NOT EXISTS korva.log_korva (
  usuario     varchar(60),
  data        timestamp(0),
  form        varchar(100),
  action      varchar(60),
  observacao  text
);

-- The suite's contracts and their types ("FO", "DP", "CG" pay suppliers).
CREATE TABLE IF NOT EXISTS korva_fin.tipo_contrato (
  id_tipo_contrato       numeric PRIMARY KEY,
  descricao              varchar(60),
  tipo                   varchar(2),
  codigo_fornecedor_tit  numeric
);
CREATE TABLE IF NOT EXISTS korva_fin.contrato (
  id_contrato        numeric PRIMARY KEY,
  codigo_empresa     numeric(5),
  id_tipo_contrato   numeric REFERENCES korva_fin.tipo_contrato,
  codigo_fornecedor  numeric,
  numero_contrato    varchar(30),
  descricao          varchar(200),
  valor              numeric(15,2)
);

-- Bank register. The remittance area made the table with the columns its
-- files read; the register's columns complete it.
ALTER TABLE korva_fin.banco
  ADD COLUMN IF NOT EXISTS home_page                      varchar(100),
  ADD COLUMN IF NOT EXISTS quantidade_linhas              numeric,
  ADD COLUMN IF NOT EXISTS largura                        numeric,
  ADD COLUMN IF NOT EXISTS impressao_oitavos              numeric(1),
  ADD COLUMN IF NOT EXISTS linha_valor                    numeric,
  ADD COLUMN IF NOT EXISTS linha_extenso1                 numeric,
  ADD COLUMN IF NOT EXISTS linha_extenso2                 numeric,
  ADD COLUMN IF NOT EXISTS linha_nominal                  numeric,
  ADD COLUMN IF NOT EXISTS linha_data                     numeric,
  ADD COLUMN IF NOT EXISTS quantidade_cheques             numeric,
  ADD COLUMN IF NOT EXISTS coluna_valor                   numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso1                numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso2                numeric,
  ADD COLUMN IF NOT EXISTS coluna_nominal                 numeric,
  ADD COLUMN IF NOT EXISTS coluna_data                    numeric,
  ADD COLUMN IF NOT EXISTS coluna_valor_cheque2           numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque2        numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque2        numeric,
  ADD COLUMN IF NOT EXISTS coluna_nominal_cheque2         numeric,
  ADD COLUMN IF NOT EXISTS coluna_data_cheque2            numeric,
  ADD COLUMN IF NOT EXISTS coluna_valor_cheque3           numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso1_cheque3        numeric,
  ADD COLUMN IF NOT EXISTS coluna_extenso2_cheque3        numeric,
  ADD COLUMN IF NOT EXISTS coluna_nominal_cheque3         numeric,
  ADD COLUMN IF NOT EXISTS coluna_data_cheque3            numeric,
  ADD COLUMN IF NOT EXISTS linha_ano                      numeric,
  ADD COLUMN IF NOT EXISTS coluna_ano                     numeric,
  ADD COLUMN IF NOT EXISTS coluna_ano_cheque2             numeric,
  ADD COLUMN IF NOT EXISTS coluna_ano_cheque3             numeric,
  ADD COLUMN IF NOT EXISTS taxa                           numeric(15,2),
  ADD COLUMN IF NOT EXISTS endereco                       varchar(100),
  ADD COLUMN IF NOT EXISTS cidade                         varchar(60),
  ADD COLUMN IF NOT EXISTS cep                            varchar(9),
  ADD COLUMN IF NOT EXISTS sequencial_conta_garantida     numeric,
  ADD COLUMN IF NOT EXISTS incide_fluxo                   numeric(1),
  ADD COLUMN IF NOT EXISTS sequencial_conta_cobranca      numeric,
  ADD COLUMN IF NOT EXISTS procedure_imprime_boleto       varchar(60),
  ADD COLUMN IF NOT EXISTS digito_impressora_cheque       varchar(2),
  ADD COLUMN IF NOT EXISTS pos_id_titulo_codigo_barra     numeric,
  ADD COLUMN IF NOT EXISTS tam_id_titulo_codigo_barra     numeric,
  ADD COLUMN IF NOT EXISTS remessa_cobranca_eletronica    varchar(60),
  ADD COLUMN IF NOT EXISTS retorno_cobranca_eletronica    varchar(60),
  ADD COLUMN IF NOT EXISTS prefixo_remessa                varchar(10),
  ADD COLUMN IF NOT EXISTS extensao_remessa               varchar(10),
  ADD COLUMN IF NOT EXISTS prefixo_retorno                varchar(10),
  ADD COLUMN IF NOT EXISTS extensao_retorno               varchar(10),
  ADD COLUMN IF NOT EXISTS prefixo_boleto                 varchar(10),
  ADD COLUMN IF NOT EXISTS coluna_vencimento              numeric,
  ADD COLUMN IF NOT EXISTS linha_vencimento               numeric,
  ADD COLUMN IF NOT EXISTS descricao_vencimento           varchar(30),
  ADD COLUMN IF NOT EXISTS ano_quantidade_casas           numeric(1),
  ADD COLUMN IF NOT EXISTS versao_leiaute_arquivo         varchar(3),
  ADD COLUMN IF NOT EXISTS versao_leiaute_lote            varchar(3),
  ADD COLUMN IF NOT EXISTS densidade_gravacao             varchar(5),
  ADD COLUMN IF NOT EXISTS codigo_ispb                    varchar(8),
  ADD COLUMN IF NOT EXISTS numero_inicial_remessa_pagfor  numeric(5) DEFAULT 1;

-- Bar-code types of a bank and their field maps. A bank its types,
-- statement histories or products point to can neither change its code nor
-- go: the links below refuse it.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_tipo_codbar;
CREATE TABLE IF NOT EXISTS korva_fin.tipo_codbar (
  id_tipo_codbar       numeric PRIMARY KEY,
  codigo_banco         numeric(3) NOT NULL
                       REFERENCES korva_fin.banco ON UPDATE RESTRICT ON DELETE RESTRICT,
  descricao            varchar(100),
  codigo_barra_padrao  numeric(1)
);
ALTER SEQUENCE korva_fin.sq_tipo_codbar OWNED BY korva_fin.tipo_codbar.id_tipo_codbar;
-- At most one default type per bank.
CREATE UNIQUE INDEX IF NOT EXISTS tipo_codbar_padrao
  ON korva_fin.tipo_codbar (codigo_banco) WHERE codigo_barra_padrao = 1;

CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_config_boleto;
CREATE TABLE IF NOT EXISTS korva_fin.config_boleto (
  sequencial_config_boleto  numeric PRIMARY KEY,
  id_tipo_codbar            numeric NOT NULL REFERENCES korva_fin.tipo_codbar,
  codigo_banco              numeric(3),
  ordem                     numeric,
  descricao                 varchar(100),
  nome_campo                varchar(30),
  posicao                   numeric,
  tamanho                   numeric,
  tipo                      numeric(1) NOT NULL DEFAULT 0
);
ALTER SEQUENCE korva_fin.sq_config_boleto OWNED BY korva_fin.config_boleto.sequencial_config_boleto;
CREATE INDEX IF NOT EXISTS config_boleto_tipo ON korva_fin.config_boleto (id_tipo_codbar, tipo, ordem);

CREATE OR REPLACE VIEW korva_fin.v_config_boleto AS
SELECT c.sequencial_config_boleto, c.id_tipo_codbar, c.codigo_banco, c.ordem, c.descricao, c.nome_campo,
       c.posicao, c.tamanho, c.tipo,
       CASE c.tipo WHEN 0 THEN 'Código Barra' WHEN 1 THEN 'Linha Digitável' END::varchar(20) AS descricao_tipo
  FROM korva_fin.config_boleto c;

-- Movement species and bank histories the statement mapping names.
CREATE TABLE IF NOT EXISTS korva_fin.especie_movimento (
  codigo_especie_movimento  varchar(5) PRIMARY KEY,
  descricao                 varchar(60),
  tipo                      varchar(1)
);
CREATE TABLE IF NOT EXISTS korva_fin.historico_bancario (
  codigo_historico_bancario  numeric PRIMARY KEY,
  descricao                  varchar(100),
  codigo_especie_movimento   varchar(5) REFERENCES korva_fin.especie_movimento
);

CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_histor_conciliacao_extrato;
CREATE TABLE IF NOT EXISTS korva_fin.historico_conciliacao_extrato (
  id_histor_conciliacao_extrato  numeric PRIMARY KEY,
  codigo_banco                   numeric(3) NOT NULL
                                 REFERENCES korva_fin.banco ON UPDATE RESTRICT ON DELETE RESTRICT,
  historico_correspondente       varchar(200) NOT NULL,
  codigo_historico_bancario      numeric REFERENCES korva_fin.historico_bancario,
  codigo_historico_bancario_deb  numeric REFERENCES korva_fin.historico_bancario,
  atualiza_extrato               numeric(1) DEFAULT 1,
  forma_busca_hist_bancario      numeric(1) DEFAULT 0
);
ALTER SEQUENCE korva_fin.sq_histor_conciliacao_extrato
  OWNED BY korva_fin.historico_conciliacao_extrato.id_histor_conciliacao_extrato;

CREATE TABLE IF NOT EXISTS korva_fin.produto_financeiro (
  id_produto_financeiro  numeric PRIMARY KEY,
  descricao              varchar(100)
);
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_banco_produto_financeiro;
CREATE TABLE IF NOT EXISTS korva_fin.banco_produto_financeiro (
  id_banco_produto_financeiro  numeric PRIMARY KEY,
  id_produto_financeiro        numeric NOT NULL REFERENCES korva_fin.produto_financeiro,
  codigo_banco                 numeric(3) NOT NULL
                               REFERENCES korva_fin.banco ON UPDATE RESTRICT ON DELETE RESTRICT
);
ALTER SEQUENCE korva_fin.sq_banco_produto_financeiro
  OWNED BY korva_fin.banco_produto_financeiro.id_banco_produto_financeiro;

-- The payment types each paying bank accepts, for the banks whose modality
-- form lists them from the database, with the service types, their
-- complements and the TED purposes. Reference data; the views are what the
-- form reads.
CREATE TABLE IF NOT EXISTS korva_fin.modalidade_pagto_banco (
  codigo_banco          numeric(3) NOT NULL REFERENCES korva_fin.banco,
  modalidade_pagamento  varchar(3) NOT NULL,
  descricao_modalidade  varchar(100) NOT NULL,
  tipo                  varchar(2),
  eviar_observacao      numeric(1) DEFAULT 0,
  PRIMARY KEY (codigo_banco, modalidade_pagamento)
);
CREATE OR REPLACE VIEW korva_fin.v_descricao_modalidade_pagto AS
SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao
  FROM korva_fin.modalidade_pagto_banco;

CREATE TABLE IF NOT EXISTS korva_fin.finalidade_doc_pagto_banco (
  codigo_banco              numeric(3) NOT NULL REFERENCES korva_fin.banco,
  finalidade_doc            varchar(5) NOT NULL,
  descricao_finalidade_doc  varchar(100) NOT NULL,
  PRIMARY KEY (codigo_banco, finalidade_doc)
);
CREATE OR REPLACE VIEW korva_fin.v_finalidade_doc_pagto AS
SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM korva_fin.finalidade_doc_pagto_banco;

CREATE TABLE IF NOT EXISTS korva_fin.comp_tipo_servico_pagto_banco (
  codigo_banco                 numeric(3) NOT NULL REFERENCES korva_fin.banco,
  comp_tipo_servico            varchar(5) NOT NULL,
  descricao_comp_tipo_servico  varchar(100) NOT NULL,
  PRIMARY KEY (codigo_banco, comp_tipo_servico)
);
CREATE OR REPLACE VIEW korva_fin.v_comp_tipo_servico_pagto AS
SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM korva_fin.comp_tipo_servico_pagto_banco;

CREATE TABLE IF NOT EXISTS korva_fin.finalidade_ted_pagto_banco (
  codigo_banco              numeric(3) NOT NULL REFERENCES korva_fin.banco,
  finalidade_ted            varchar(5) NOT NULL,
  descricao_finalidade_ted  varchar(100) NOT NULL,
  PRIMARY KEY (codigo_banco, finalidade_ted)
);
CREATE OR REPLACE VIEW korva_fin.v_finalidade_ted_pagto AS
SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM korva_fin.finalidade_ted_pagto_banco;

-- Occurrence types of payables and the logins allowed to record each.
CREATE TABLE IF NOT EXISTS korva_fin.ocorrencia_pagar (
  id_ocorrencia_pagar  numeric PRIMARY KEY,
  descricao            varchar(100),
  complemento          numeric(1) DEFAULT 0,
  tipo_complemento     varchar(1),
  campo_modificacao    varchar(1),
  tipo_modificacao     varchar(1),
  atualiza_titulo      numeric(1) DEFAULT 0
);
CREATE TABLE IF NOT EXISTS korva_fin.ocorrencia_pagar_usuario (
  id_ocorrencia_pagar  numeric NOT NULL REFERENCES korva_fin.ocorrencia_pagar,
  usuario              varchar(60) NOT NULL,
  PRIMARY KEY (id_ocorrencia_pagar, usuario)
);
