-- Payable titles with their payment modalities, cost rows, occurrences,
-- attachments and approval history, and what other areas keep about them
-- (settlements, reversals, entry notes, livestock settlements, enrolments,
-- cost objects): those no earlier file makes are made with only the columns
-- the payables read, the others only gain the columns the payables add.

-- The title. The remittance area made it with the columns its files read;
-- the record's other columns complete it.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_pagar;
ALTER TABLE korva_fin.titulo_pagar
  ADD COLUMN IF NOT EXISTS codigo_empresa_local            numeric(5),
  ADD COLUMN IF NOT EXISTS codigo_cliente                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_favorecido               numeric,
  ADD COLUMN IF NOT EXISTS id_conta_corrente_entidade      numeric,
  ADD COLUMN IF NOT EXISTS razao_social_favorecido         varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_pessoa_favorecido          varchar(1),
  ADD COLUMN IF NOT EXISTS cnpj_cpf_favorecido             varchar(18),
  ADD COLUMN IF NOT EXISTS codigo_banco_fornecedor         numeric(3),
  ADD COLUMN IF NOT EXISTS codigo_agencia_fornecedor       varchar(10),
  ADD COLUMN IF NOT EXISTS digito_agencia_fornecedor       varchar(2),
  ADD COLUMN IF NOT EXISTS conta_corrente_fornecedor       varchar(20),
  ADD COLUMN IF NOT EXISTS digito_conta_fornecedor         varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_conta                      varchar(2),
  ADD COLUMN IF NOT EXISTS numero_titulo_banco             varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo       numeric,
  ADD COLUMN IF NOT EXISTS data_vencimento_original        timestamp(0),
  ADD COLUMN IF NOT EXISTS codigo_indice                   numeric NOT NULL DEFAULT 1,
  ADD COLUMN IF NOT EXISTS juros_multa                     numeric(15,4),
  ADD COLUMN IF NOT EXISTS juros_mora                      numeric(15,4),
  ADD COLUMN IF NOT EXISTS valor_juros                     numeric(15,2),
  ADD COLUMN IF NOT EXISTS valor_pago                      numeric(15,2),
  ADD COLUMN IF NOT EXISTS usuario_baixa                   varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_tipo_baixa               numeric,
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo             numeric,
  ADD COLUMN IF NOT EXISTS codigo_empenho                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_banco                    numeric(3),
  ADD COLUMN IF NOT EXISTS modalidade_pagamento            varchar(2),
  ADD COLUMN IF NOT EXISTS campo_livre                     varchar(25),
  ADD COLUMN IF NOT EXISTS digito_codigo_barra             varchar(1),
  ADD COLUMN IF NOT EXISTS fator_vencimento                varchar(4),
  ADD COLUMN IF NOT EXISTS valor_documento                 numeric(15,2),
  ADD COLUMN IF NOT EXISTS carteira                        varchar(3),
  ADD COLUMN IF NOT EXISTS nosso_numero                    varchar(20),
  ADD COLUMN IF NOT EXISTS ano_nosso_numero                numeric(4),
  ADD COLUMN IF NOT EXISTS finalidade_doc                  varchar(5),
  ADD COLUMN IF NOT EXISTS instrucao                       varchar(40),
  ADD COLUMN IF NOT EXISTS valor_carteira                  numeric(15,2),
  ADD COLUMN IF NOT EXISTS observacao                      text,
  ADD COLUMN IF NOT EXISTS observacao_pagfor               varchar(4000),
  ADD COLUMN IF NOT EXISTS documento                       varchar(60),
  ADD COLUMN IF NOT EXISTS id_contrato                     numeric,
  ADD COLUMN IF NOT EXISTS id_contrato_cambio              numeric,
  ADD COLUMN IF NOT EXISTS data_fechamento_cambio          timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_fechamento_cambio         numeric(17,4),
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada         numeric,
  ADD COLUMN IF NOT EXISTS id_adiantamento_fornecedor      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio             numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tributacao_entrada   numeric,
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_dev       numeric,
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_gnre      numeric,
  ADD COLUMN IF NOT EXISTS id_cte_viagem                   numeric,
  ADD COLUMN IF NOT EXISTS compra_gado_aprovada            numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_usuario                  numeric,
  ADD COLUMN IF NOT EXISTS usuario_criacao                 varchar(60),
  ADD COLUMN IF NOT EXISTS situacao_aprovacao              varchar(1) DEFAULT 'N',
  ADD COLUMN IF NOT EXISTS usuario_aprovacao_pagto         varchar(60),
  ADD COLUMN IF NOT EXISTS data_aprovacao_pagto            timestamp(0),
  ADD COLUMN IF NOT EXISTS status_pagfor                   varchar(2),
  ADD COLUMN IF NOT EXISTS data_baixa_pagfor               timestamp(0),
  ADD COLUMN IF NOT EXISTS pedido_cheque                   numeric(1),
  ADD COLUMN IF NOT EXISTS justificativa                   varchar(4000),
  ADD COLUMN IF NOT EXISTS finalidade_cheque               varchar(200),
  ADD COLUMN IF NOT EXISTS finalidade_titulo               varchar(200),
  ADD COLUMN IF NOT EXISTS codigo_representante            numeric,
  ADD COLUMN IF NOT EXISTS numero_recno_dataflex           numeric,
  ADD COLUMN IF NOT EXISTS usuario_redirecionamento        varchar(60),
  ADD COLUMN IF NOT EXISTS data_redirecionamento           timestamp(0),
  ADD COLUMN IF NOT EXISTS data_integracao                 timestamp(0),
  ADD COLUMN IF NOT EXISTS data_envio                      timestamp(0),
  ADD COLUMN IF NOT EXISTS data_criacao                    timestamp(0) DEFAULT localtimestamp(0),
  ADD COLUMN IF NOT EXISTS excluir_fluxo_caixa             numeric(1),
  ADD COLUMN IF NOT EXISTS id_integracao_contabil          numeric,
  ADD COLUMN IF NOT EXISTS titulo_icms_frete               numeric(1),
  ADD COLUMN IF NOT EXISTS pagamento_antecipado_liberado   numeric(1);
ALTER SEQUENCE korva_fin.sq_titulo_pagar OWNED BY korva_fin.titulo_pagar.sequencial_titulo_pagar;
CREATE INDEX IF NOT EXISTS titulo_pagar_empresa_vencimento
  ON korva_fin.titulo_pagar (codigo_empresa, data_vencimento);
CREATE INDEX IF NOT EXISTS titulo_pagar_fornecedor ON korva_fin.titulo_pagar (codigo_fornecedor);
CREATE INDEX IF NOT EXISTS titulo_pagar_nota_entrada ON korva_fin.titulo_pagar (sequencial_nota_entrada);

-- Approval history: 'A' approval, 'V' visa, 'R' rejection or redirection.
CREATE INDEX IF NOT EXISTS titulo_pagar_aprovacao_titulo ON korva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar);

-- How each part of a payable is paid by the company's bank.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_pagar_modalidade;
CREATE TABLE IF NOT EXISTS korva_fin.titulo_pagar_modalidade (
  id_titulo_pagar_modalidade     numeric PRIMARY KEY,
  sequencial_titulo_pagar        numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  valor                          numeric(15,2),
  modalidade_pagamento           varchar(3),
  razao_social_favorecido        varchar(100),
  tipo_pessoa_favorecido         varchar(1),
  cnpj_cpf_favorecido            varchar(18),
  codigo_banco_fornecedor        numeric(3),
  codigo_agencia_fornecedor      numeric(10),
  digito_agencia_fornecedor      varchar(2),
  conta_corrente_fornecedor      numeric(20),
  digito_conta_fornecedor        varchar(2),
  tipo_documento                 varchar(3),
  campo_livre                    varchar(25),
  finalidade_doc                 varchar(5),
  tipo_conta                     varchar(2),
  instrucao                      varchar(40),
  carteira                       varchar(3),
  valor_documento                numeric(15,2),
  fator_vencimento               varchar(4),
  codigo_banco                   numeric(3),
  codigo_empresa_local           numeric(5),
  digito_codigo_barra            varchar(1),
  nosso_numero                   varchar(20),
  hora_consulta_saldo            timestamp(0),
  codigo_banco_modalidade        numeric(3) NOT NULL,
  codigo_compensacao             varchar(3),
  id_parametro_pagamento_inss    numeric,
  descricao_modalidade           varchar(100),
  tipo_contribuinte              varchar(1),
  id_contribuinte                varchar(20),
  nome_contribuinte              varchar(100),
  codigo_receita_tributo         varchar(6),
  numero_referencia_tributo      varchar(17),
  codigo_divida_ativa            varchar(20),
  inscricao_estadual             varchar(20),
  numero_parcela_notificacao     varchar(20),
  exercicio                      varchar(8),
  renavam                        varchar(20),
  unidade_federativa             varchar(2),
  codigo_municipio               varchar(10),
  placa                          varchar(10),
  valor_receita_bruta_acumulada  numeric(15,2) DEFAULT 0,
  pagamento_fgts                 numeric(1) DEFAULT 0,
  id_fgts                        varchar(16),
  numero_lacre_conect_social     varchar(9),
  digito_lacre_conect_social     varchar(2),
  codigo_filial                  varchar(3),
  linha_digitavel_boleto         varchar(48),
  valor_honorario                numeric(15,2),
  codigo_indice                  numeric DEFAULT 1,
  codigo_barra_boleto            varchar(44),
  valor_outras_entidades         numeric(15,2) DEFAULT 0,
  id_tipo_codbar                 numeric,
  novo_renavam                   varchar(20),
  codigo_rastreamento            varchar(25),
  reconhecimento_divida          varchar(2),
  codigo_motivo_alegacao         varchar(4),
  moeda                          varchar(1),
  data_vencimento_boleto         timestamp(0),
  data_pagamento_boleto          timestamp(0),
  razao_social_pagador           varchar(100),
  tipo_pessoa_pagador            varchar(1),
  cnpj_cpf_pagador               varchar(18),
  razao_social_sacador           varchar(100),
  tipo_pessoa_sacador            varchar(1),
  cnpj_cpf_sacador               varchar(18),
  tipo_chave                     varchar(2),
  chave_pix                      varchar(100),
  pix_qrcode                     varchar(4000),
  indicativo_forma_pagamento     varchar(2),
  comp_tipo_servico              varchar(5),
  finalidade_ted                 varchar(5)
);
ALTER SEQUENCE korva_fin.sq_titulo_pagar_modalidade
  OWNED BY korva_fin.titulo_pagar_modalidade.id_titulo_pagar_modalidade;
CREATE INDEX IF NOT EXISTS titulo_pagar_modalidade_titulo
  ON korva_fin.titulo_pagar_modalidade (sequencial_titulo_pagar);

-- Cost allocation of a payable.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_custo_titulo_pagar;
CREATE TABLE IF NOT EXISTS korva_fin.custo_titulo_pagar (
  id_custo_titulo_pagar    numeric PRIMARY KEY,
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  codigo_objeto_custo      numeric,
  codigo_empenho           numeric NOT NULL,
  valor                    numeric(15,2) NOT NULL DEFAULT 0,
  origem                   varchar(1),
  observacao               varchar(500),
  id_historico             numeric
);
ALTER SEQUENCE korva_fin.sq_custo_titulo_pagar OWNED BY korva_fin.custo_titulo_pagar.id_custo_titulo_pagar;
CREATE INDEX IF NOT EXISTS custo_titulo_pagar_titulo ON korva_fin.custo_titulo_pagar (sequencial_titulo_pagar);

-- Occurrences recorded on a payable.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_historico_ocorrencia;
CREATE TABLE IF NOT EXISTS korva_fin.historico_ocorrencia (
  id_historico_ocorrencia  numeric PRIMARY KEY,
  id_ocorrencia_pagar      numeric NOT NULL REFERENCES korva_fin.ocorrencia_pagar,
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  data                     timestamp(0),
  usuario                  varchar(60),
  complemento              varchar(100) NOT NULL,
  observacao               varchar(1024),
  data_criacao             timestamp(0),
  sequencial_nota_entrada  numeric,
  origem                   varchar(1)
);
ALTER SEQUENCE korva_fin.sq_historico_ocorrencia OWNED BY korva_fin.historico_ocorrencia.id_historico_ocorrencia;
CREATE INDEX IF NOT EXISTS historico_ocorrencia_titulo ON korva_fin.historico_ocorrencia (sequencial_titulo_pagar);

CREATE TABLE IF NOT EXISTS korva_fin.ocorrencia_logistica (
  id_ocorrencia_logistica  numeric NOT NULL,
  id_historico_ocorrencia  numeric NOT NULL,
  PRIMARY KEY (id_ocorrencia_logistica, id_historico_ocorrencia)
);

-- Files attached to a payable, kept whole in the database.
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_titulo_pagar_anexos;
CREATE TABLE IF NOT EXISTS korva_fin.titulo_pagar_anexos (
  id_titulo_pagar_anexos   numeric PRIMARY KEY,
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  descricao                varchar(250) NOT NULL,
  nome_arquivo             varchar(260) NOT NULL,
  arquivo                  bytea
);
ALTER SEQUENCE korva_fin.sq_titulo_pagar_anexos OWNED BY korva_fin.titulo_pagar_anexos.id_titulo_pagar_anexos;
CREATE INDEX IF NOT EXISTS titulo_pagar_anexos_titulo ON korva_fin.titulo_pagar_anexos (sequencial_titulo_pagar);

-- Settlements of payables (kept by the settlement area): gross is what the
-- title's balance loses, net what left the account.
CREATE TABLE IF NOT EXISTS korva_fin.pagamento_titulo (
  id_pagamento_titulo            numeric PRIMARY KEY,
  sequencial_titulo_pagar        numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  sequencial_movimento_bancario  numeric,
  id_titulo_pagar_modalidade     numeric,
  codigo_tipo_baixa              numeric,
  data                           timestamp(0) NOT NULL,
  valor_bruto                    numeric(15,2) NOT NULL DEFAULT 0,
  acrescimo1                     numeric(15,2) DEFAULT 0,
  acrescimo2                     numeric(15,2) DEFAULT 0,
  desconto1                      numeric(15,2) DEFAULT 0,
  desconto2                      numeric(15,2) DEFAULT 0,
  desconto_diario                numeric(15,2) DEFAULT 0,
  valor_liquido                  numeric(15,2) NOT NULL DEFAULT 0,
  moeda_pagamento                numeric,
  valor_cotacao                  numeric(17,8),
  observacao                     varchar(4000),
  usuario                        varchar(60),
  data_criacao                   timestamp(0)
);
CREATE INDEX IF NOT EXISTS pagamento_titulo_titulo ON korva_fin.pagamento_titulo (sequencial_titulo_pagar);

-- Settlements by invoice (compensation, return rebates).
CREATE TABLE IF NOT EXISTS korva_fin.pagamento_fatura (
  id_pagamento_fatura          numeric PRIMARY KEY,
  sequencial_titulo_pagar      numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  codigo_tipo_baixa            numeric,
  data                         timestamp(0) NOT NULL,
  valor_bruto                  numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido                numeric(15,2) NOT NULL DEFAULT 0,
  sequencial_nota_devolucao    numeric,
  observacao                   varchar(4000),
  usuario                      varchar(60),
  data_criacao                 timestamp(0)
);
CREATE INDEX IF NOT EXISTS pagamento_fatura_titulo ON korva_fin.pagamento_fatura (sequencial_titulo_pagar);

-- Reversals of settlements: the reversed movement and the one generated,
-- and per title the amounts given back.
CREATE TABLE IF NOT EXISTS korva_fin.estorno_pagamento (
  id_estorno_pagamento    numeric PRIMARY KEY,
  id_movimento_estornado  numeric,
  id_movimento_gerado     numeric,
  data                    timestamp(0) NOT NULL,
  usuario_criacao         varchar(60),
  data_criacao            timestamp(0)
);
CREATE TABLE IF NOT EXISTS korva_fin.estorno_pagamento_titulo (
  id_estorno_pagamento     numeric NOT NULL REFERENCES korva_fin.estorno_pagamento,
  sequencial_titulo_pagar  numeric NOT NULL REFERENCES korva_fin.titulo_pagar,
  id_pagamento_titulo      numeric,
  valor_bruto              numeric(15,2) NOT NULL DEFAULT 0,
  valor_liquido            numeric(15,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (id_estorno_pagamento, sequencial_titulo_pagar)
);
CREATE INDEX IF NOT EXISTS estorno_pagamento_titulo_titulo
  ON korva_fin.estorno_pagamento_titulo (sequencial_titulo_pagar);

CREATE TABLE IF NOT EXISTS korva_fin.historico_cancelamento_liquida (
  id_historico_cancelamento  numeric PRIMARY KEY,
  tipo                       varchar(1) NOT NULL,
  id_documento               numeric NOT NULL,
  data                       timestamp(0),
  usuario                    varchar(60),
  valor                      numeric(15,2),
  data_criacao               timestamp(0)
);

CREATE TABLE IF NOT EXISTS korva_fin.historico_cancelamento_pagfor (
  id_historico_cancelamento_pagfor  numeric PRIMARY KEY,
  sequencial_pagamento              numeric,
  id_titulo_pagar_modalidade        numeric,
  sequencial_titulo_pagar           numeric,
  retorno                           varchar(1),
  usuario_cancelamento              varchar(60),
  data_cancelamento                 timestamp(0),
  data_baixa                        timestamp(0)
);

-- Supplier advances, the titles they paid and their reimbursements.
CREATE TABLE IF NOT EXISTS korva_fin.pagamento_tit_com_adiantamento (
  id_pagamento_tit_com_adiantamento  numeric PRIMARY KEY,
  sequencial_titulo_adiantamento     numeric NOT NULL,
  sequencial_titulo_pagar            numeric NOT NULL,
  valor_pago                         numeric(15,2),
  data                               timestamp(0)
);

-- Payment transactions listed for receipts.
CREATE TABLE IF NOT EXISTS korva_fin.transacao_pagar_efetuada (
  id_transacao_pagar_efetuada  numeric PRIMARY KEY,
  sequencial_titulo_pagar      numeric,
  valor_liquido                numeric(15,2)
);
CREATE TABLE IF NOT EXISTS korva_fin.temp_transacao_titulo_pagar (
  id_temp_transacao            numeric PRIMARY KEY,
  sequencial_titulo_pagar      numeric,
  valor_liquido                numeric(15,2)
);
-- Currency conversions of titles: origin titles turned into destination
-- titles.
CREATE TABLE IF NOT EXISTS korva_fin.conversao_titulo_pagar (
  sequencial_conversao  numeric PRIMARY KEY,
  codigo_empresa        numeric(5),
  data                  timestamp(0),
  usuario               varchar(60)
);
CREATE TABLE IF NOT EXISTS korva_fin.item_conversao_pagar (
  id_item_conversao_pagar      numeric PRIMARY KEY,
  sequencial_conversao         numeric,
  sequencial_titulo_origem     numeric,
  sequencial_titulo_destino    numeric,
  valor                        numeric(15,2)
);
CREATE TABLE IF NOT EXISTS korva_fin.parametro_local_cobranca (
  codigo_empresa        numeric(5) NOT NULL,
  codigo_empresa_local  numeric(5) NOT NULL,
  PRIMARY KEY (codigo_empresa, codigo_empresa_local)
);

-- Invoice settlements awaiting approval.
CREATE TABLE IF NOT EXISTS korva_ger.pagamento_fatura_wf (
  id_pagamento_fatura_wf   numeric PRIMARY KEY,
  sequencial_titulo_pagar  numeric NOT NULL,
  situacao                 varchar(1),
  data                     timestamp(0),
  valor_bruto              numeric(15,2),
  valor_liquido            numeric(15,2),
  usuario                  varchar(60),
  data_criacao             timestamp(0)
);

-- Entry notes and their due dates, attachments and invoices.
CREATE TABLE IF NOT EXISTS korva_mat.categoria_nota_entrada (
  sequencial_categoria_entrada  numeric PRIMARY KEY,
  descricao                     varchar(60),
  sequencial_especie_titulo     numeric
);
CREATE TABLE IF NOT EXISTS korva_mat.parametro_materiais (
  codigo_empresa              numeric(5) PRIMARY KEY,
  sequencial_especie_default  numeric
);
CREATE INDEX IF NOT EXISTS vencimentos_nota_titulo ON korva_mat.vencimentos_nota (sequencial_titulo_pagar);
CREATE TABLE IF NOT EXISTS korva_mat.nota_entrada_anexos (
  id_nota_entrada_anexos   numeric PRIMARY KEY,
  sequencial_nota_entrada  numeric NOT NULL,
  descricao                varchar(250),
  nome_arquivo             varchar(260),
  arquivo                  bytea
);
CREATE TABLE IF NOT EXISTS korva_mat.nota_entrada_invoice (
  sequencial_nota_entrada  numeric NOT NULL,
  id_invoice               numeric NOT NULL,
  PRIMARY KEY (sequencial_nota_entrada, id_invoice)
);
CREATE TABLE IF NOT EXISTS korva_mat.nota_devolucao (
  sequencial_nota_devolucao  numeric PRIMARY KEY,
  numero_nota                varchar(20)
);
CREATE TABLE IF NOT EXISTS korva_mat.nota_devolucao_abatimento (
  sequencial_nota_devolucao  numeric NOT NULL,
  id_pagamento_fatura        numeric NOT NULL,
  PRIMARY KEY (sequencial_nota_devolucao, id_pagamento_fatura)
);

-- Sales orders reached through an entry note's invoices.
CREATE TABLE IF NOT EXISTS korva_ven.adiantamento_viagem (
  id_adiantamento_viagem  numeric PRIMARY KEY,
  descricao               varchar(100)
);

-- Livestock settlements that paid titles of an entry note.
CREATE TABLE IF NOT EXISTS korva_pec.acerto (
  id_acerto  numeric PRIMARY KEY,
  data       timestamp(0)
);
CREATE TABLE IF NOT EXISTS korva_pec.acerto_forma_pagamento (
  id_acerto                numeric NOT NULL,
  sequencial_titulo_pagar  numeric NOT NULL,
  PRIMARY KEY (id_acerto, sequencial_titulo_pagar)
);
CREATE TABLE IF NOT EXISTS korva_pec.acerto_nota_fiscal (
  id_acerto                numeric NOT NULL,
  sequencial_nota_entrada  numeric NOT NULL,
  PRIMARY KEY (id_acerto, sequencial_nota_entrada)
);

-- Enrolments of academic titles.
CREATE TABLE IF NOT EXISTS korva_acad.curso (
  id_curso        numeric PRIMARY KEY,
  codigo_empresa  numeric(5),
  descricao       varchar(100)
);
CREATE TABLE IF NOT EXISTS korva_acad.serie (
  id_serie   numeric PRIMARY KEY,
  id_curso   numeric,
  descricao  varchar(100)
);
CREATE TABLE IF NOT EXISTS korva_acad.matricula (
  id_matricula  numeric PRIMARY KEY,
  id_serie      numeric,
  nome_aluno    varchar(100),
  codigo_fornecedor numeric
);

-- Cost objects, commitments and the ledger accounts behind them.
CREATE TABLE IF NOT EXISTS korva_ger.objeto_custo_funcionario (
  codigo_objeto_custo  numeric NOT NULL,
  username             varchar(60) NOT NULL,
  PRIMARY KEY (codigo_objeto_custo, username)
);
CREATE TABLE IF NOT EXISTS korva_ger.empenho_conta (
  codigo_empenho         numeric NOT NULL,
  codigo_empresa         numeric(5) NOT NULL,
  codigo_conta_contabil  numeric,
  PRIMARY KEY (codigo_empenho, codigo_empresa)
);
CREATE TABLE IF NOT EXISTS korva_ger.tabela_rateio (
  id_tabela_rateio  numeric PRIMARY KEY,
  descricao         varchar(100)
);
CREATE TABLE IF NOT EXISTS korva_fis.historico (
  id_historico      numeric PRIMARY KEY,
  codigo_historico  numeric,
  descricao         varchar(200)
);
