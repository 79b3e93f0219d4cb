-- Receivables: the receivable titles and everything their forms, the boleto
-- road and the server value functions read or write. Tables that other
-- areas share or fill later (banks, accounts, indexes, receipts, cheques,
-- borderôs, conversions) are made here, as this is the first file that
-- needs them; the later areas' files add only the columns and indexes
-- of their own. Amounts are NUMERIC, Oracle dates timestamp(0).

CREATE SCHEMA IF NOT EXISTS korva_rh;

-- The suite's configuration: the interest, fine and invoicing methods are
-- named ("METODO_C", "METODO_E"), not numbered.
ALTER TABLE korva.config_korva
  ALTER COLUMN calculo_mora TYPE varchar(20) USING calculo_mora::text,
  ALTER COLUMN calculo_multa TYPE varchar(20) USING calculo_multa::text,
  ALTER COLUMN calculo_faturamento TYPE varchar(20) USING calculo_faturamento::text;
ALTER TABLE korva.config_korva
  ADD COLUMN IF NOT EXISTS moeda_estrangeira2          numeric,
  ADD COLUMN IF NOT EXISTS utiliza_emitente_titulo     numeric,
  ADD COLUMN IF NOT EXISTS impressao_vencimento_fat    varchar(1);

-- Which companies each database login may see (login in upper case).
CREATE TABLE IF NOT EXISTS korva.empresa_usuario (
  usuario         varchar(60) NOT NULL,
  codigo_empresa  numeric(5) NOT NULL,
  PRIMARY KEY (usuario, codigo_empresa)
);

-- E-mail queue: the module only queues, a service of the suite sends.
CREATE SEQUENCE IF NOT EXISTS korva.sq_notificacao;
CREATE SEQUENCE IF NOT EXISTS korva.sq_notificacao_anexo;
CREATE TABLE IF NOT EXISTS korva.processo_notificacao (
  id_processo_notificacao  numeric PRIMARY KEY,
  descricao                varchar(100),
  remetente_default        varchar(200)
);
CREATE TABLE IF NOT EXISTS korva.auto_texto (
  id_auto_texto            numeric PRIMARY KEY,
  id_processo_notificacao  numeric,
  assunto                  varchar(400),
  mensagem                 text
);
CREATE TABLE IF NOT EXISTS korva.notificacao (
  id_notificacao           numeric PRIMARY KEY,
  id_processo_notificacao  numeric,
  data_criacao             timestamp(0),
  usuario_criacao          varchar(60),
  tipo                     varchar(1),
  remetente                varchar(400),
  destinatario             varchar(4000),
  assunto                  varchar(400),
  mensagem                 text,
  enviado                  numeric(1) DEFAULT 0,
  tabela                   varchar(100),
  chave                    varchar(100),
  codigo_empresa           numeric(5)
);
CREATE TABLE IF NOT EXISTS korva.notificacao_anexo (
  id_notificacao_anexo  numeric PRIMARY KEY,
  id_notificacao        numeric NOT NULL REFERENCES korva.notificacao ON DELETE CASCADE,
  anexo                 bytea,
  nome_arquivo          varchar(400)
);

-- Companies: the fiscal data the boletos and e-mails print.
ALTER TABLE korva_fis.empresa
  ADD COLUMN IF NOT EXISTS endereco          varchar(100),
  ADD COLUMN IF NOT EXISTS numero            varchar(10),
  ADD COLUMN IF NOT EXISTS bairro            varchar(60),
  ADD COLUMN IF NOT EXISTS cep               varchar(9),
  ADD COLUMN IF NOT EXISTS cidade            varchar(60),
  ADD COLUMN IF NOT EXISTS uf                varchar(2),
  ADD COLUMN IF NOT EXISTS email_financeiro  varchar(200);
-- The statements read the company's tax id as CGC: the same value as CNPJ.
ALTER TABLE korva_fis.empresa
  ADD COLUMN IF NOT EXISTS cgc varchar(18) GENERATED ALWAYS AS (cnpj) STORED;

-- A company's branches: codigo_empresa_filial is the head company.
CREATE TABLE IF NOT EXISTS korva_fis.filial (
  codigo_empresa         numeric(5) NOT NULL,
  codigo_empresa_filial  numeric(5) NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);

-- Accounting parameters by name (numeric value VALOR_N, text VALOR_C).
CREATE TABLE IF NOT EXISTS korva_fis.parametro_contabil (
  nome     varchar(100) PRIMARY KEY,
  valor_n  numeric,
  valor_c  varchar(400)
);

-- The chart of accounts: an account with children takes no postings.
CREATE TABLE IF NOT EXISTS korva_fis.conta_contabil (
  codigo_conta_contabil      numeric PRIMARY KEY,
  codigo_empresa             numeric(5),
  conta                      numeric,
  descricao                  varchar(100),
  possui_centro_custo        numeric(1) DEFAULT 0
);
ALTER TABLE korva_fis.conta_contabil
  ADD COLUMN IF NOT EXISTS codigo_conta_contabil_pai  numeric,
  ADD COLUMN IF NOT EXISTS ativo                      numeric(1) DEFAULT 1;
CREATE INDEX IF NOT EXISTS conta_contabil_pai ON korva_fis.conta_contabil (codigo_conta_contabil_pai);
CREATE TABLE IF NOT EXISTS korva_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil  numeric NOT NULL,
  codigo_objeto_custo    numeric NOT NULL,
  PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo)
);
CREATE SEQUENCE IF NOT EXISTS korva_fis.sq_cte_titulo_receber;
CREATE TABLE IF NOT EXISTS korva_fis.cte_titulo_receber (
  id_cte_titulo_receber      numeric PRIMARY KEY,
  sequencial_titulo_receber  numeric NOT NULL,
  id_cte                     numeric NOT NULL
);

-- Budget commitments (or accounts of the unified chart) and cost objects.
CREATE TABLE IF NOT EXISTS korva_ger.grupo_empenho (
  id_grupo_empenho  numeric PRIMARY KEY,
  descricao         varchar(100),
  tipo              varchar(1)
);
CREATE TABLE IF NOT EXISTS korva_ger.empenho (
  codigo_empenho            numeric PRIMARY KEY,
  descricao                 varchar(100),
  id_grupo_empenho          numeric,
  ativo                     numeric(1) DEFAULT 1,
  tipo_empenho_financeiro   numeric(1) DEFAULT 1
);
CREATE TABLE IF NOT EXISTS korva_ger.objeto_custo (
  codigo_objeto_custo  numeric PRIMARY KEY,
  descricao            varchar(100),
  ativo                numeric(1) DEFAULT 1
);
-- Invoice receipts waiting for the workflow's approval.
CREATE TABLE IF NOT EXISTS korva_ger.recebimento_fatura_wf (
  id_recebimento_fatura_wf   numeric PRIMARY KEY,
  sequencial_titulo_receber  numeric NOT NULL,
  data                       timestamp(0),
  codigo_tipo_baixa          numeric,
  valor                      numeric(15,2),
  valor_liquido              numeric(15,2),
  usuario                    varchar(60),
  data_criacao               timestamp(0),
  situacao                   varchar(1)
);

-- Employees of the suite: their login and the rights the finance forms read.
CREATE TABLE IF NOT EXISTS korva_rh.funcionario (
  id_funcionario  numeric PRIMARY KEY,
  nome            varchar(100),
  username        varchar(60) UNIQUE
);
ALTER TABLE korva_rh.funcionario
  ADD COLUMN IF NOT EXISTS id_entidade                 numeric,
  ADD COLUMN IF NOT EXISTS alterar_titulo              varchar(1),
  ADD COLUMN IF NOT EXISTS permite_excluir_instrucoes  numeric(1),
  ADD COLUMN IF NOT EXISTS visualizar_titulo_receber   numeric(1);

-- Entities (customers, suppliers, agents) and their e-mail addresses by
-- kind ("FI" financial, "FA" invoicing, "CO", "EX", "PE", "CP").
ALTER TABLE korva_ven.entidade
  ADD COLUMN IF NOT EXISTS codigo_entidade  numeric,
  ADD COLUMN IF NOT EXISTS cnpj_cpf         varchar(18);
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_entidade_email;
CREATE TABLE IF NOT EXISTS korva_ven.entidade_email (
  id_entidade_email  numeric PRIMARY KEY,
  id_entidade        numeric NOT NULL REFERENCES korva_ven.entidade,
  tipo_mail          varchar(2),
  email              varchar(200) NOT NULL
);
CREATE INDEX IF NOT EXISTS entidade_email_entidade ON korva_ven.entidade_email (id_entidade, tipo_mail);

-- Sales parameters of a company that the boleto road reads.
CREATE TABLE IF NOT EXISTS korva_ven.parametros (
  codigo_empresa                 numeric(5) PRIMARY KEY,
  desconto_abatimento_boleto     numeric(1),
  codigo_instrucao_cancelamento  numeric,
  valor_minimo_boleto            numeric(15,2),
  taxa_adicional                 numeric(15,2),
  bo_permite_usuario_excluir     numeric(1),
  bo_permite_outros_excluir      numeric(1)
);
CREATE TABLE IF NOT EXISTS korva_ven.parametros_usuario_cobranca (
  codigo_empresa              numeric(5) NOT NULL,
  usuario                     varchar(60) NOT NULL,
  bo_permite_usuario_excluir  numeric(1),
  bo_permite_outros_excluir   numeric(1),
  PRIMARY KEY (codigo_empresa, usuario)
);

-- Orders, export documents and load lists a title may come from.
CREATE TABLE IF NOT EXISTS korva_ven.pedido (
  sequencial_pedido     numeric PRIMARY KEY,
  numero_pedido         numeric,
  codigo_empresa        numeric(5),
  codigo_cliente        numeric,
  codigo_representante  numeric
);
CREATE TABLE IF NOT EXISTS korva_ven.ordem_venda (
  id_ordem_venda                 numeric PRIMARY KEY,
  numero_ordem_venda             varchar(30),
  numero_referencia_frigorifico  varchar(30),
  numero_referencia_cliente      varchar(30)
);
CREATE TABLE IF NOT EXISTS korva_ven.invoice (
  id_invoice      numeric PRIMARY KEY,
  id_ordem_venda  numeric
);
ALTER TABLE korva_ven.invoice
  ADD COLUMN IF NOT EXISTS numero_invoice  varchar(40);
CREATE TABLE IF NOT EXISTS korva_ven.container (
  id_container       numeric PRIMARY KEY,
  sequencial_pedido  numeric,
  id_invoice         numeric
);
CREATE TABLE IF NOT EXISTS korva_ven.romaneio (
  sequencial_romaneio  numeric PRIMARY KEY,
  data_baixa           timestamp(0)
);
CREATE TABLE IF NOT EXISTS korva_ven.item_romaneio (
  sequencial_romaneio  numeric NOT NULL,
  sequencial_pedido    numeric NOT NULL
);

-- Outgoing invoices with their electronic document, and states.
CREATE SCHEMA IF NOT EXISTS korva_nfe;
CREATE TABLE IF NOT EXISTS korva_nfe.nota_fiscal (
  id_nota_fiscal    numeric PRIMARY KEY,
  numero_documento  numeric,
  serie             varchar(5),
  situacao          varchar(1)
);
CREATE TABLE IF NOT EXISTS korva_mat.nota_saida (
  sequencial_nota_saida  numeric PRIMARY KEY,
  codigo_empresa         numeric(5),
  nota_saida             numeric,
  especie                varchar(5),
  serie                  varchar(5),
  data_saida             timestamp(0),
  sequencial_pedido      numeric
);
ALTER TABLE korva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS id_nota_fiscal  numeric,
  ADD COLUMN IF NOT EXISTS situacao        varchar(1);
-- Installments of a payable's invoice, with what was paid of each.
CREATE TABLE IF NOT EXISTS korva_mat.vencimentos_nota (
  sequencial_nota_entrada  numeric NOT NULL,
  sequencial_titulo_pagar  numeric NOT NULL,
  data_vencimento          timestamp(0),
  valor                    numeric(15,2),
  valor_pago               numeric(15,2),
  PRIMARY KEY (sequencial_nota_entrada, sequencial_titulo_pagar)
);
CREATE TABLE IF NOT EXISTS korva_mat.estado (
  uf         varchar(2) PRIMARY KEY,
  descricao  varchar(60)
);

-- Currencies and indexes with their daily values.
CREATE TABLE IF NOT EXISTS korva_fin.indice (
  codigo_indice  numeric PRIMARY KEY
);
ALTER TABLE korva_fin.indice
  ADD COLUMN IF NOT EXISTS descricao  varchar(60),
  ADD COLUMN IF NOT EXISTS cifra      varchar(10),
  ADD COLUMN IF NOT EXISTS mascara    varchar(30);
CREATE TABLE IF NOT EXISTS korva_fin.valor_indice (
  codigo_indice  numeric NOT NULL REFERENCES korva_fin.indice,
  data           timestamp(0) NOT NULL,
  valor          numeric(17,8) NOT NULL,
  PRIMARY KEY (codigo_indice, data)
);

-- Banks as the collection road sees them: the default account, the boleto
-- counter and how nosso números are numbered ("B" per bank, "C" per account).
ALTER TABLE korva_fin.banco
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente  numeric,
  ADD COLUMN IF NOT EXISTS tipo_numeracao_boleto      varchar(1),
  ADD COLUMN IF NOT EXISTS numero_boleto              numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa_banco       varchar(20),
  ADD COLUMN IF NOT EXISTS digito_empresa_banco       varchar(2),
  ADD COLUMN IF NOT EXISTS local_pagamento            varchar(200),
  ADD COLUMN IF NOT EXISTS observacao_boleto          varchar(4000),
  ADD COLUMN IF NOT EXISTS numero_documento_boleto    varchar(1),
  ADD COLUMN IF NOT EXISTS banco_correspondente       numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS html_boleto_cobrebemx      text;

-- Agencies are keyed by bank and code; the collection statements join an
-- account to its agency by SEQUENCIAL_AGENCIA, a unique number of its own.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_agencia;
CREATE TABLE IF NOT EXISTS korva_fin.agencia (
  codigo_banco    numeric(3) NOT NULL REFERENCES korva_fin.banco,
  codigo_agencia  varchar(10) NOT NULL,
  PRIMARY KEY (codigo_banco, codigo_agencia)
);
ALTER TABLE korva_fin.agencia
  ADD COLUMN IF NOT EXISTS sequencial_agencia  numeric NOT NULL DEFAULT nextval('korva_fin.sq_agencia'),
  ADD COLUMN IF NOT EXISTS digito_agencia      varchar(2),
  ADD COLUMN IF NOT EXISTS nome                varchar(60),
  ADD COLUMN IF NOT EXISTS posto_agencia       varchar(10);
CREATE UNIQUE INDEX IF NOT EXISTS agencia_sequencial ON korva_fin.agencia (sequencial_agencia);

CREATE TABLE IF NOT EXISTS korva_fin.conta_corrente (
  sequencial_conta_corrente  numeric PRIMARY KEY
);
ALTER TABLE korva_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS sequencial_agencia  numeric,
  ADD COLUMN IF NOT EXISTS codigo_banco        numeric(3),
  ADD COLUMN IF NOT EXISTS codigo_agencia      varchar(10),
  ADD COLUMN IF NOT EXISTS codigo_empresa      numeric(5),
  ADD COLUMN IF NOT EXISTS numero_conta        varchar(20),
  ADD COLUMN IF NOT EXISTS digito              varchar(2),
  ADD COLUMN IF NOT EXISTS nome                varchar(60),
  ADD COLUMN IF NOT EXISTS ativa               varchar(1) DEFAULT 'S';
-- The collection set-up of an account: its own boleto counter and nosso-
-- número range, the cedente's codes, what the boleto prints.
ALTER TABLE korva_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS codigo_indice                   numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_conta                   numeric,
  ADD COLUMN IF NOT EXISTS tipo_remessa                    varchar(10),
  ADD COLUMN IF NOT EXISTS seq_conta_correspondente        numeric,
  ADD COLUMN IF NOT EXISTS numero_boleto                   numeric,
  ADD COLUMN IF NOT EXISTS nosso_numero_ini                numeric,
  ADD COLUMN IF NOT EXISTS nosso_numero_fim                numeric,
  ADD COLUMN IF NOT EXISTS flag_mensagem                   numeric(1),
  ADD COLUMN IF NOT EXISTS quantidade_resta_msg            numeric,
  ADD COLUMN IF NOT EXISTS prefixo_boleto                  varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_cedente                  varchar(20),
  ADD COLUMN IF NOT EXISTS digito_cedente                  varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_empresa_banco            varchar(20),
  ADD COLUMN IF NOT EXISTS identificacao_empresa_cobranca  varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_convenio_pagamento       varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_operacao                 varchar(20),
  ADD COLUMN IF NOT EXISTS observacao_boleto               varchar(4000),
  ADD COLUMN IF NOT EXISTS utiliza_observacao_boleto       numeric(1),
  ADD COLUMN IF NOT EXISTS gerar_obs_padrao_variaveis      numeric(1),
  ADD COLUMN IF NOT EXISTS imprime_endereco_cedente        numeric(1),
  ADD COLUMN IF NOT EXISTS uso_banco_cobranca              varchar(20),
  ADD COLUMN IF NOT EXISTS imprime_digito_verificador      numeric(1),
  ADD COLUMN IF NOT EXISTS nosso_numero_regra_padrao       numeric(1),
  ADD COLUMN IF NOT EXISTS aceite_cobranca                 varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_cobrebemx               numeric(1),
  ADD COLUMN IF NOT EXISTS linha_digitavel_recib_pagador   numeric(1),
  ADD COLUMN IF NOT EXISTS nome_beneficiario               varchar(100),
  ADD COLUMN IF NOT EXISTS cip                             varchar(3),
  ADD COLUMN IF NOT EXISTS endereco                        varchar(100),
  ADD COLUMN IF NOT EXISTS numero                          varchar(10),
  ADD COLUMN IF NOT EXISTS bairro                          varchar(60),
  ADD COLUMN IF NOT EXISTS cidade                          varchar(60),
  ADD COLUMN IF NOT EXISTS uf                              varchar(2),
  ADD COLUMN IF NOT EXISTS cep                             varchar(9),
  ADD COLUMN IF NOT EXISTS imprime_sacador_avalista        numeric(1),
  ADD COLUMN IF NOT EXISTS sacador_avalista                varchar(100),
  ADD COLUMN IF NOT EXISTS cpf_cnpj_avalista               varchar(18),
  ADD COLUMN IF NOT EXISTS boleto_responsabilidade         varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_impressao_plugboleto       numeric;

-- Account parameters of the Daycoval collection operation.
CREATE TABLE IF NOT EXISTS korva_fin.parametros_cobranca (
  sequencial_conta_corrente  numeric PRIMARY KEY,
  codigo_operacao            varchar(20),
  codigo_cedente             varchar(20),
  digito_cedente             varchar(2)
);

-- Addresses: postal codes and cities.
CREATE TABLE IF NOT EXISTS korva_fin.cidade (
  codigo_cidade  numeric PRIMARY KEY,
  descricao      varchar(60) NOT NULL,
  uf             varchar(2)
);
-- Some statements reach the city by id_cidade, others by codigo_cidade:
-- both hold the city's key.
CREATE TABLE IF NOT EXISTS korva_fin.cep (
  cep            varchar(9) PRIMARY KEY,
  codigo_cidade  numeric REFERENCES korva_fin.cidade,
  id_cidade      numeric REFERENCES korva_fin.cidade,
  logradouro     varchar(100)
);

-- Customers (an entity each), agents and which agents serve a customer.
CREATE TABLE IF NOT EXISTS korva_fin.cliente (
  codigo_cliente          numeric PRIMARY KEY,
  id_entidade             numeric REFERENCES korva_ven.entidade,
  razao_social            varchar(100),
  nome_fantazia           varchar(60),
  cgc                     varchar(18),
  tipo_pessoa             varchar(1) DEFAULT 'J',
  inscricao_estadual      varchar(20),
  endereco                varchar(100),
  numero                  varchar(10),
  bairro                  varchar(60),
  cep                     varchar(9),
  endereco_cobranca       varchar(100),
  numero_cobranca         varchar(10),
  bairro_cobranca         varchar(60),
  cep_cobranca            varchar(9),
  cidade_cobranca         varchar(60),
  uf_cobranca             varchar(2),
  utiliza_mora_diaria     numeric(1),
  percentual_mora_diaria  numeric(9,4)
);
CREATE TABLE IF NOT EXISTS korva_fin.representante (
  codigo_representante  numeric PRIMARY KEY,
  id_entidade           numeric REFERENCES korva_ven.entidade,
  razao_social          varchar(100) NOT NULL
);
CREATE TABLE IF NOT EXISTS korva_fin.cliente_representante (
  codigo_cliente        numeric NOT NULL,
  codigo_representante  numeric NOT NULL,
  PRIMARY KEY (codigo_cliente, codigo_representante)
);
-- A customer's standing instruction printed on its boletos.
CREATE TABLE IF NOT EXISTS korva_fin.instrucao_cliente (
  codigo_cliente  numeric PRIMARY KEY,
  complemento     varchar(400)
);

-- Title species, settlement types, wallets and collection species.
CREATE TABLE IF NOT EXISTS korva_fin.especie_titulo (
  sequencial_especie_titulo  numeric PRIMARY KEY
);
ALTER TABLE korva_fin.especie_titulo
  ADD COLUMN IF NOT EXISTS codigo_especie    varchar(5),
  ADD COLUMN IF NOT EXISTS descricao         varchar(60),
  ADD COLUMN IF NOT EXISTS remessa_bancaria  numeric(1) DEFAULT 0;
-- Settlement types; TIPO holds kinds of two letters too ('CD').
CREATE TABLE IF NOT EXISTS korva_fin.tipo_baixa (
  codigo_tipo_baixa  numeric PRIMARY KEY
);
ALTER TABLE korva_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS descricao               varchar(60),
  ADD COLUMN IF NOT EXISTS tipo                    varchar(2),
  ADD COLUMN IF NOT EXISTS pagar                   numeric(1),
  ADD COLUMN IF NOT EXISTS receber                 numeric(1),
  ADD COLUMN IF NOT EXISTS gerar_estorno_comissao  numeric(1);
CREATE TABLE IF NOT EXISTS korva_fin.carteira (
  codigo_carteira     numeric PRIMARY KEY,
  descricao           varchar(60),
  carteira_impressao  varchar(10),
  especie_boleto      varchar(10),
  dias_protesto       numeric,
  tipo_cobranca       numeric
);
-- The portfolio a title sits in now (own collection, discounted, ...).
CREATE TABLE IF NOT EXISTS korva_fin.carteira_atual (
  codigo_carteira_atual  numeric PRIMARY KEY,
  descricao              varchar(60)
);
-- A collection species: how a title is collected. Type "CO" is bank
-- collection on its bank; PERCENTUAL_MORA_DIARIA and MULTA are the daily
-- interest and fine the title takes (read by the methods CALCULO_MORA and
-- CALCULO_MULTA of the configuration).
CREATE TABLE IF NOT EXISTS korva_fin.especie_cobranca (
  id_especie_cobranca           numeric PRIMARY KEY,
  descricao                     varchar(60) NOT NULL,
  tipo                          varchar(2),
  codigo_banco                  numeric(3) REFERENCES korva_fin.banco,
  codigo_carteira               numeric REFERENCES korva_fin.carteira,
  percentual_mora_diaria        numeric(9,4),
  multa                         numeric(15,4),
  valor_minimo                  numeric(15,2),
  taxa_adicional                numeric(15,2),
  impressao_vencimento_fat      varchar(1),
  nao_emite_boleto_faturamento  numeric(1),
  tipo_identificador_boleto     numeric,
  cobranca_registrada           numeric(1),
  cobranca_eletronica           numeric(1)
);

-- Financial parameters of a company.
CREATE TABLE IF NOT EXISTS korva_fin.parametros (
  codigo_empresa  numeric(5) PRIMARY KEY
);
ALTER TABLE korva_fin.parametros
  ADD COLUMN IF NOT EXISTS codigo_especie_cobranca        numeric,
  ADD COLUMN IF NOT EXISTS juros_mora                     numeric(9,4),
  ADD COLUMN IF NOT EXISTS obrig_aprov_receber_manuais    numeric(1),
  ADD COLUMN IF NOT EXISTS obrigatorio_objeto_custo       numeric(1),
  ADD COLUMN IF NOT EXISTS enviar_email_boleto            numeric(1),
  ADD COLUMN IF NOT EXISTS id_auto_texto                  numeric,
  ADD COLUMN IF NOT EXISTS separador_sufixo_parcela       varchar(1),
  ADD COLUMN IF NOT EXISTS formato_sufixo_parcela         varchar(10),
  ADD COLUMN IF NOT EXISTS codigo_instrucao_cobranca      numeric,
  ADD COLUMN IF NOT EXISTS imprime_comprovante_entrega    numeric(1),
  ADD COLUMN IF NOT EXISTS caminho_imagens_cobrebemx      varchar(400),
  ADD COLUMN IF NOT EXISTS codigo_instrucao_parcial       numeric,
  ADD COLUMN IF NOT EXISTS codigo_instrucao_integral      numeric,
  ADD COLUMN IF NOT EXISTS instrucao_parcial_deposito     numeric,
  ADD COLUMN IF NOT EXISTS instrucao_integral_deposito    numeric,
  ADD COLUMN IF NOT EXISTS classificacao_sem_envio        numeric,
  ADD COLUMN IF NOT EXISTS classificacao_com_envio        numeric,
  ADD COLUMN IF NOT EXISTS devolucao_outra_venda_c_envio  numeric,
  ADD COLUMN IF NOT EXISTS devolucao_outra_venda_s_envio  numeric;

-- Remittance and return files of the collection.
CREATE TABLE IF NOT EXISTS korva_fin.remessa (
  sequencial_remessa  numeric PRIMARY KEY,
  numero_remessa      numeric,
  data                timestamp(0)
);
CREATE TABLE IF NOT EXISTS korva_fin.retorno (
  sequencial_retorno  numeric PRIMARY KEY,
  data                timestamp(0)
);

-- Borderôs: titles negotiated with a bank or factoring company.
CREATE TABLE IF NOT EXISTS korva_fin.bordero (
  sequencial_bordero       numeric PRIMARY KEY,
  codigo_empresa           numeric(5),
  codigo_empresa_coligada  numeric(5),
  codigo_banco             numeric(3),
  sequencial_agencia       numeric,
  sequencial_conta_corrente numeric,
  codigo_factoring         numeric,
  codigo_carteira_atual    numeric,
  codigo_representante     numeric,
  id_produto_financeiro    numeric,
  taxa                     numeric(9,4),
  data                     timestamp(0),
  custo_registro           numeric(15,2),
  valor_bruto              numeric(15,2),
  valor_juros              numeric(15,2),
  valor_tarifa             numeric(15,2),
  recompra                 numeric(15,2),
  outras_taxas             numeric(15,2),
  valor_liquido            numeric(15,2)
);

-- The receivable title. MULTA and MORA_DIARIA take their sense from the
-- configuration's CALCULO_MULTA and CALCULO_MORA (see the value functions).
CREATE TABLE IF NOT EXISTS korva_fin.titulo_receber (
  sequencial_titulo_receber  numeric PRIMARY KEY,
  codigo_empresa             numeric(5) NOT NULL,
  numero_titulo              varchar(30),
  data_emissao               timestamp(0),
  data_vencimento            timestamp(0),
  valor                      numeric(15,2) NOT NULL DEFAULT 0
);
ALTER TABLE korva_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_empresa_local            numeric(5),
  ADD COLUMN IF NOT EXISTS sequencial_cobranca             numeric,
  ADD COLUMN IF NOT EXISTS sequencial_nota_saida           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_transportadora       numeric,
  ADD COLUMN IF NOT EXISTS codigo_empenho                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_cedente                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente_emitente         numeric,
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo       numeric,
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa               numeric,
  ADD COLUMN IF NOT EXISTS codigo_representante            numeric,
  ADD COLUMN IF NOT EXISTS sequencial_titulo_anterior      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_bordero              numeric,
  ADD COLUMN IF NOT EXISTS data_vencimento_original        timestamp(0),
  ADD COLUMN IF NOT EXISTS multa                           numeric(15,4),
  ADD COLUMN IF NOT EXISTS mora_diaria                     numeric(15,4),
  ADD COLUMN IF NOT EXISTS desconto                        numeric(15,4),
  ADD COLUMN IF NOT EXISTS data_desconto                   timestamp(0),
  ADD COLUMN IF NOT EXISTS data_baixa                      timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_recebido                  numeric(15,2),
  ADD COLUMN IF NOT EXISTS origem                          varchar(1),
  ADD COLUMN IF NOT EXISTS justificativa                   varchar(400),
  ADD COLUMN IF NOT EXISTS usuario_baixa                   varchar(60),
  ADD COLUMN IF NOT EXISTS comissao                        numeric(15,4),
  ADD COLUMN IF NOT EXISTS termo_responsabilidade          numeric(1),
  ADD COLUMN IF NOT EXISTS usuario_reabertura              varchar(60),
  ADD COLUMN IF NOT EXISTS data_reabertura                 timestamp(0),
  ADD COLUMN IF NOT EXISTS data_comissao                   timestamp(0),
  ADD COLUMN IF NOT EXISTS abatimento                      numeric(15,2),
  ADD COLUMN IF NOT EXISTS despesas                        numeric(15,2),
  ADD COLUMN IF NOT EXISTS numero_cobranca                 numeric,
  ADD COLUMN IF NOT EXISTS numero_recno_dataflex           varchar(20),
  ADD COLUMN IF NOT EXISTS data_integracao                 timestamp(0),
  ADD COLUMN IF NOT EXISTS codigo_representante_baixa      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_ad                   numeric,
  ADD COLUMN IF NOT EXISTS codigo_indice                   numeric,
  ADD COLUMN IF NOT EXISTS codigo_banco                    numeric(3),
  ADD COLUMN IF NOT EXISTS sequencial_conta_corrente       numeric,
  ADD COLUMN IF NOT EXISTS seq_conta_correspondente        numeric,
  ADD COLUMN IF NOT EXISTS banco_correspondente            numeric(3),
  ADD COLUMN IF NOT EXISTS nosso_numero_bcocorrespondente  varchar(30),
  ADD COLUMN IF NOT EXISTS numero_titulo_banco             varchar(30),
  ADD COLUMN IF NOT EXISTS data_lucro_perda                timestamp(0),
  ADD COLUMN IF NOT EXISTS codigo_indice_lucro_perda       numeric,
  ADD COLUMN IF NOT EXISTS valor_lucro_perda               numeric(15,2),
  ADD COLUMN IF NOT EXISTS data_baixa_perda                timestamp(0),
  ADD COLUMN IF NOT EXISTS id_contrato                     numeric,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca             numeric,
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo             numeric,
  ADD COLUMN IF NOT EXISTS observacao                      varchar(4000),
  ADD COLUMN IF NOT EXISTS data_fechamento_cambio          timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_fechamento_cambio         numeric(20,8),
  ADD COLUMN IF NOT EXISTS valor_cambio_faturamento        numeric(20,8),
  ADD COLUMN IF NOT EXISTS sequencial_romaneio             numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS manual                          numeric(1),
  ADD COLUMN IF NOT EXISTS situacao_aprovacao              varchar(1),
  ADD COLUMN IF NOT EXISTS data_aprovacao                  timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_aprovacao               varchar(60),
  ADD COLUMN IF NOT EXISTS usuario_criacao                 varchar(60) DEFAULT upper(session_user),
  ADD COLUMN IF NOT EXISTS data_criacao                    timestamp(0) DEFAULT localtimestamp(0),
  ADD COLUMN IF NOT EXISTS retornado_carteira_cobranca     numeric(1),
  ADD COLUMN IF NOT EXISTS id_integracao_plugboleto        varchar(60),
  ADD COLUMN IF NOT EXISTS tipo_remessa                    varchar(10),
  ADD COLUMN IF NOT EXISTS linha_digitavel_boleto          varchar(60),
  ADD COLUMN IF NOT EXISTS supplier_codigo_autorizacao     varchar(60);
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_receber;
CREATE INDEX IF NOT EXISTS titulo_receber_empresa ON korva_fin.titulo_receber (codigo_empresa, data_vencimento);
CREATE INDEX IF NOT EXISTS titulo_receber_cliente ON korva_fin.titulo_receber (codigo_cliente);

-- Links of a title to the orders and invoices it bills.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_relacionamento_titulo_receb;
CREATE TABLE IF NOT EXISTS korva_fin.relacionamento_titulo_receber (
  id_relacionamento_titulo_receb  numeric PRIMARY KEY,
  sequencial_titulo_receber       numeric NOT NULL REFERENCES korva_fin.titulo_receber ON DELETE CASCADE,
  sequencial_pedido               numeric,
  sequencial_nota_saida           numeric
);
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_titulo
  ON korva_fin.relacionamento_titulo_receber (sequencial_titulo_receber);

-- Collection instructions: the catalogue, which ones a bank is not sent,
-- and the instructions given to a title (USUARIO is the login's numeric id,
-- as KORVA.UID gives it; USUARIO_CRIACAO its name).
CREATE TABLE IF NOT EXISTS korva_fin.instrucao_cobranca (
  codigo_instrucao_cobranca  numeric PRIMARY KEY,
  descricao                  varchar(60) NOT NULL,
  necessita_aprovacao        numeric(1) DEFAULT 0,
  campo_modificacao          varchar(1),
  tipo_modificacao           varchar(1),
  tipo_complemento           varchar(1),
  complemento                numeric(1) DEFAULT 0,
  atualiza_titulo            numeric(1) DEFAULT 0,
  gera_remessa               numeric(1) DEFAULT 0,
  visivel_titulo_receber     numeric(1) DEFAULT 1
);
-- Logins allowed to give an instruction: an instruction without rows here is
-- open to every login.
CREATE TABLE IF NOT EXISTS korva_fin.instrucao_cobranca_usuario (
  codigo_instrucao_cobranca  numeric NOT NULL,
  usuario                    varchar(60) NOT NULL,
  PRIMARY KEY (codigo_instrucao_cobranca, usuario)
);
CREATE TABLE IF NOT EXISTS korva_fin.instrucao_banco (
  codigo_instrucao_cobranca  numeric NOT NULL,
  codigo_banco               numeric(3) NOT NULL,
  nao_enviar                 numeric(1) DEFAULT 0,
  PRIMARY KEY (codigo_instrucao_cobranca, codigo_banco)
);
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_instrucao_titulo;
CREATE TABLE IF NOT EXISTS korva_fin.instrucao_titulo (
  sequencial_instrucao_receber  numeric PRIMARY KEY,
  sequencial_titulo_receber     numeric NOT NULL REFERENCES korva_fin.titulo_receber ON DELETE CASCADE,
  codigo_instrucao_cobranca     numeric NOT NULL REFERENCES korva_fin.instrucao_cobranca,
  data                          timestamp(0),
  data_criacao                  timestamp(0) DEFAULT localtimestamp(0),
  usuario                       numeric,
  usuario_criacao               varchar(60) DEFAULT upper(session_user),
  complemento                   varchar(30),
  observacao                    varchar(1024),
  situacao_aprovacao            varchar(1),
  id_boletim_ocorrencia_dev     numeric,
  sequencial_remessa            numeric,
  sequencial_retorno            numeric,
  seq_conta_corrente            numeric
);
CREATE INDEX IF NOT EXISTS instrucao_titulo_titulo ON korva_fin.instrucao_titulo (sequencial_titulo_receber);
-- Visas ("V") and approvals ("A") of payables, which also record those of
-- a receivable's instruction by SEQUENCIAL_INSTRUCAO_RECEBER.
CREATE TABLE IF NOT EXISTS korva_fin.titulo_pagar_aprovacao (
  id_titulo_pagar_aprovacao  numeric PRIMARY KEY,
  sequencial_titulo_pagar    numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  tipo                       varchar(1) NOT NULL,
  usuario                    varchar(60),
  data                       timestamp(0)
);
ALTER TABLE korva_fin.titulo_pagar_aprovacao
  ADD COLUMN IF NOT EXISTS sequencial_instrucao_receber  numeric;

-- Observation lines (day, invoice, series, value) and follow-up comments.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_receber_observacao;
CREATE TABLE IF NOT EXISTS korva_fin.titulo_receber_observacao (
  id_titulo_receber_observacao  numeric PRIMARY KEY DEFAULT nextval('korva_fin.sq_titulo_receber_observacao'),
  sequencial_titulo_receber     numeric NOT NULL REFERENCES korva_fin.titulo_receber ON DELETE CASCADE,
  observacao1                   varchar(100),
  observacao2                   varchar(100),
  observacao3                   varchar(100),
  observacao4                   varchar(100)
);
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_comentario_titulo_receber;
CREATE TABLE IF NOT EXISTS korva_fin.comentario_titulo_receber (
  id_comentario_titulo_receber  numeric PRIMARY KEY DEFAULT nextval('korva_fin.sq_comentario_titulo_receber'),
  sequencial_titulo_receber     numeric,
  id_ocorrencia_titulo_receber  numeric,
  sequencial_cheque_pre         numeric,
  data_ocorrencia               timestamp(0),
  data_prox_ocorrencia          timestamp(0),
  comentario                    text,
  usuario                       varchar(60)
);

-- Stored boleto PDFs: one row per generated version, newest by DATA_CRIACAO.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_receber_boleto;
CREATE TABLE IF NOT EXISTS korva_fin.titulo_receber_boleto (
  id_titulo_receber_boleto   numeric PRIMARY KEY,
  sequencial_titulo_receber  numeric NOT NULL REFERENCES korva_fin.titulo_receber ON DELETE CASCADE,
  nome_arquivo               varchar(400),
  boleto_impresso            bytea,
  usuario_criacao            varchar(60),
  data_criacao               timestamp(0),
  origem                     varchar(1),
  valor_boleto               numeric(15,2),
  linha_instrucao_1          varchar(70),
  linha_instrucao_2          varchar(70),
  linha_instrucao_3          varchar(70),
  linha_instrucao_4          varchar(70),
  linha_instrucao_5          varchar(70),
  linha_instrucao_6          varchar(70),
  linha_instrucao_7          varchar(70),
  linha_instrucao_8          varchar(70),
  mensagem_completa          text,
  justificativa              varchar(4000)
);
CREATE INDEX IF NOT EXISTS titulo_receber_boleto_titulo
  ON korva_fin.titulo_receber_boleto (sequencial_titulo_receber, data_criacao);

-- Why a title's boleto was not produced, emptied per title before a retry.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_receb_inconsistencia;
CREATE TABLE IF NOT EXISTS korva_fin.titulo_receb_inconsistencia (
  id_titulo_receb_inconsistencia  numeric PRIMARY KEY,
  sequencial_titulo_receber       numeric NOT NULL,
  mensagem                        varchar(4000)
);
CREATE INDEX IF NOT EXISTS titulo_receb_inconsistencia_titulo
  ON korva_fin.titulo_receb_inconsistencia (sequencial_titulo_receber);

-- The approval report of a manual title.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_receber_anexo;
CREATE TABLE IF NOT EXISTS korva_fin.titulo_receber_anexo (
  id_titulo_receber_anexo    numeric PRIMARY KEY,
  sequencial_titulo_receber  numeric NOT NULL,
  nome_relatorio             varchar(400),
  relatorio_aprovacao        bytea
);

-- Homologation history of the boleto settings, and the divergences of the
-- last check. The divergences are private to the session that checked: two
-- workstations checking at once never see or delete each other's rows.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_historico_homologacao;
CREATE TABLE IF NOT EXISTS korva_fin.historico_homologacao (
  id_historico_homologacao   numeric PRIMARY KEY,
  sequencial_conta_corrente  numeric,
  id_especie_cobranca        numeric,
  tipo                       varchar(1),
  sequencial_titulo_receber  numeric,
  usuario                    varchar(60),
  data                       timestamp(0)
);
CREATE TABLE IF NOT EXISTS korva_fin.divergencia_homologacao_boleto (
  sequencial_conta_corrente  numeric,
  id_especie_cobranca        numeric,
  sequencial_titulo_receber  numeric,
  campo_alterado             varchar(100),
  valor_antigo               varchar(4000),
  valor_novo                 varchar(4000),
  sessao                     text NOT NULL DEFAULT korva.sessao_atual()
);
CREATE INDEX IF NOT EXISTS divergencia_homologacao_boleto_sessao
  ON korva_fin.divergencia_homologacao_boleto (sessao, sequencial_conta_corrente, id_especie_cobranca);
ALTER TABLE korva_fin.divergencia_homologacao_boleto ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS divergencia_homologacao_boleto_own ON korva_fin.divergencia_homologacao_boleto;
CREATE POLICY divergencia_homologacao_boleto_own ON korva_fin.divergencia_homologacao_boleto
  USING (sessao = korva.sessao_atual())
  WITH CHECK (sessao = korva.sessao_atual());

-- Receipts of receivable titles, as far as these forms and the value
-- functions read them: by bank movement, by cheque, and without movement
-- (cash, payroll, cancellation, conversion). VALOR is the part of the face
-- value settled, VALOR_LIQUIDO what came in after additions and discounts.
CREATE TABLE IF NOT EXISTS korva_fin.movimento_bancario (
  sequencial_movimento_bancario  numeric PRIMARY KEY,
  sequencial_conta_corrente      numeric,
  codigo_especie_movimento       varchar(5),
  documento                      varchar(40),
  data                           timestamp(0),
  valor                          numeric(15,2)
);
CREATE TABLE IF NOT EXISTS korva_fin.recebimento_titulo (
  id_recebimento_titulo          numeric PRIMARY KEY,
  sequencial_titulo_receber      numeric NOT NULL,
  sequencial_movimento_bancario  numeric,
  codigo_tipo_baixa              numeric,
  data                           timestamp(0) NOT NULL,
  valor                          numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo1                     numeric(15,2),
  acrescimo2                     numeric(15,2),
  desconto1                      numeric(15,2),
  desconto2                      numeric(15,2),
  valor_liquido                  numeric(15,2),
  codigo_indice                  numeric,
  valor_cotacao                  numeric(20,8),
  usuario                        varchar(60),
  data_criacao                   timestamp(0)
);
CREATE INDEX IF NOT EXISTS recebimento_titulo_titulo ON korva_fin.recebimento_titulo (sequencial_titulo_receber);
CREATE TABLE IF NOT EXISTS korva_fin.recebimento_fatura (
  sequencial_recebimento_fatura  numeric PRIMARY KEY,
  sequencial_titulo_receber      numeric NOT NULL,
  codigo_tipo_baixa              numeric,
  data                           timestamp(0) NOT NULL,
  valor                          numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo1                     numeric(15,2),
  acrescimo2                     numeric(15,2),
  desconto1                      numeric(15,2),
  desconto2                      numeric(15,2),
  valor_liquido                  numeric(15,2),
  codigo_indice                  numeric,
  valor_cotacao                  numeric(20,8),
  numero_comprovante_retencao    varchar(50),
  data_pagamento                 timestamp(0),
  numero_fatura                  varchar(30),
  observacao                     varchar(4000),
  usuario                        varchar(60),
  data_criacao                   timestamp(0)
);
CREATE INDEX IF NOT EXISTS recebimento_fatura_titulo ON korva_fin.recebimento_fatura (sequencial_titulo_receber);

-- Post-dated cheques, their settlement movements, and cheque receipts of
-- titles with the link between a receipt and its cheques.
CREATE TABLE IF NOT EXISTS korva_fin.cheque_pre (
  sequencial_cheque_pre  numeric PRIMARY KEY,
  codigo_empresa         numeric(5),
  codigo_cliente         numeric,
  codigo_banco           numeric(3),
  codigo_agencia         varchar(10),
  numero_conta           varchar(20),
  numero_cheque          varchar(20),
  codigo_barra           varchar(40),
  codigo_indice          numeric,
  codigo_tipo_baixa      numeric,
  data                   timestamp(0),
  vencimento             timestamp(0),
  data_baixa             timestamp(0),
  valor                  numeric(15,2) NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS korva_fin.movimento_cheque_pre (
  id_movimento_cheque_pre        numeric PRIMARY KEY,
  sequencial_cheque_pre          numeric NOT NULL,
  sequencial_movimento_bancario  numeric,
  codigo_tipo_baixa              numeric,
  data                           timestamp(0) NOT NULL,
  valor                          numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo1                     numeric(15,2),
  acrescimo2                     numeric(15,2),
  desconto1                      numeric(15,2),
  desconto2                      numeric(15,2),
  valor_liquido                  numeric(15,2)
);
CREATE INDEX IF NOT EXISTS movimento_cheque_pre_cheque ON korva_fin.movimento_cheque_pre (sequencial_cheque_pre);
CREATE TABLE IF NOT EXISTS korva_fin.recebimento_titulo_cheque (
  id_recebimento_titulo_cheque  numeric PRIMARY KEY,
  sequencial_titulo_receber     numeric NOT NULL,
  codigo_tipo_baixa             numeric,
  data                          timestamp(0) NOT NULL,
  valor                         numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo1                    numeric(15,2),
  acrescimo2                    numeric(15,2),
  desconto1                     numeric(15,2),
  desconto2                     numeric(15,2),
  valor_liquido                 numeric(15,2),
  codigo_indice                 numeric,
  valor_cotacao                 numeric(20,8),
  usuario                       varchar(60),
  data_criacao                  timestamp(0)
);
CREATE INDEX IF NOT EXISTS recebimento_titulo_cheque_titulo
  ON korva_fin.recebimento_titulo_cheque (sequencial_titulo_receber);
CREATE TABLE IF NOT EXISTS korva_fin.link_recebimento_cheque (
  id_recebimento_titulo_cheque  numeric NOT NULL,
  sequencial_cheque_pre         numeric NOT NULL,
  PRIMARY KEY (id_recebimento_titulo_cheque, sequencial_cheque_pre)
);

-- Exchange contracts whose movements settle titles in foreign currency.
CREATE TABLE IF NOT EXISTS korva_fin.contrato_cambio (
  id_contrato_cambio       numeric PRIMARY KEY,
  sequencial_titulo_pagar  numeric,
  numero_contrato          varchar(30),
  data_fechamento          timestamp(0),
  valor_cambio             numeric(17,4)
);
CREATE TABLE IF NOT EXISTS korva_fin.movimento_contrato_cambio (
  id_movimento_contrato_cambio   numeric PRIMARY KEY,
  id_contrato_cambio             numeric,
  sequencial_recebimento_fatura  numeric,
  valor                          numeric(15,2),
  taxa_conversao                 numeric(20,8)
);

-- Conversions of receivable titles into new ones: items of kind "O"
-- (origin) and "D" (destination); ORIGEM "B" for a substitute or
-- complementary boleto.
CREATE TABLE IF NOT EXISTS korva_fin.conversao_titulo_receber (
  sequencial_conversao  numeric PRIMARY KEY,
  codigo_empresa        numeric(5),
  data                  timestamp(0),
  usuario               varchar(60),
  origem                varchar(1)
);
CREATE TABLE IF NOT EXISTS korva_fin.item_conversao_receber (
  id_item_conversao_receber  numeric PRIMARY KEY,
  sequencial_conversao       numeric NOT NULL,
  sequencial_titulo_receber  numeric NOT NULL,
  tipo                       varchar(1) NOT NULL,
  origem                     varchar(1),
  codigo_tipo_baixa          numeric,
  valor                      numeric(15,2)
);
CREATE INDEX IF NOT EXISTS item_conversao_receber_titulo
  ON korva_fin.item_conversao_receber (sequencial_titulo_receber);

-- Credit-bureau (PEFIN) items and the titles each one covers.
CREATE TABLE IF NOT EXISTS korva_fin.serasa_pefin_item (
  id_serasa_pefin_item        numeric PRIMARY KEY,
  codigo_empresa              numeric(5),
  tipo_comunicacao            varchar(1),
  sequencial_titulo_gerado    numeric,
  data_base                   timestamp(0),
  data_emissao                timestamp(0),
  data_vencimento             timestamp(0),
  valor_boleto                numeric(15,2),
  id_especie_cobranca         numeric,
  data_fechamento             timestamp(0),
  usuario_fechamento          varchar(60),
  numero_remessa              numeric,
  boleto_impresso             bytea,
  nome_arquivo                varchar(400),
  linha_digitavel             varchar(60),
  linha_instrucao_1           varchar(70),
  linha_instrucao_2           varchar(70),
  linha_instrucao_3           varchar(70),
  linha_instrucao_4           varchar(70),
  linha_instrucao_5           varchar(70),
  linha_instrucao_6           varchar(70),
  linha_instrucao_7           varchar(70),
  linha_instrucao_8           varchar(70),
  local_pagamento             varchar(70)
);
CREATE TABLE IF NOT EXISTS korva_fin.serasa_pefin_item_documento (
  id_serasa_pefin_item       numeric NOT NULL,
  sequencial_titulo_receber  numeric NOT NULL,
  PRIMARY KEY (id_serasa_pefin_item, sequencial_titulo_receber)
);

-- Supplier advances and the receivable titles that reimburse them.
CREATE TABLE IF NOT EXISTS korva_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor  numeric PRIMARY KEY,
  sequencial_titulo_pagar     numeric,
  valor_adiantamento          numeric(15,2),
  id_adiantamento_viagem      numeric
);
ALTER TABLE korva_fin.adiantamento_fornecedor
  ADD COLUMN IF NOT EXISTS data_criacao  timestamp(0);
CREATE TABLE IF NOT EXISTS korva_fin.adiantamento_resarcimento (
  id_adiantamento_resarcimento  numeric PRIMARY KEY,
  id_adiantamento_fornecedor    numeric,
  sequencial_titulo_receber     numeric,
  valor                         numeric(15,2)
);

-- Commission entries of agents, per order and title.
CREATE TABLE IF NOT EXISTS korva_fin.conta_corrente_agente (
  id_conta_corrente_agente   numeric PRIMARY KEY,
  codigo_empresa             numeric(5),
  data_criacao               timestamp(0),
  data                       timestamp(0),
  status                     varchar(20),
  codigo_representante       numeric,
  codigo_especie_comissao    numeric,
  descricao_especie_comissao varchar(60),
  documento                  varchar(40),
  valor_base                 numeric(15,2),
  aliquota_comissao          numeric(9,4),
  valor                      numeric(15,2),
  tipo_liberacao             varchar(1),
  descricao_tipo_comissao    varchar(60),
  operacao                   varchar(1),
  sequencial_pedido          numeric,
  sequencial_titulo_receber  numeric,
  codigo_instrucao_cobranca  numeric,
  sequencial_titulo_pagar    numeric,
  usuario                    varchar(60)
);

-- Settlements of a title that were cancelled, kept for its history tab.
CREATE TABLE IF NOT EXISTS korva_fin.historico_cancelamento_baixa (
  id_historico_cancelamento  numeric PRIMARY KEY,
  sequencial_titulo_receber  numeric NOT NULL,
  data_cancelamento          timestamp(0),
  usuario                    varchar(60),
  data_baixa                 timestamp(0),
  valor                      numeric(15,2)
);
