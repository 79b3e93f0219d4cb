-- Electronic payments to suppliers: the bank register, the suppliers and
-- payable titles the batches pay, the batches with their items, the paying
-- accounts' parameters and the rejection log of the remittance files.

-- Banks: name, the export that writes their payment file, its layout, the
-- layout version and recording density the CNAB 240 headers carry, and the
-- export that reads the bank's payment return file, and the bank's ISPB code
-- (the PIX and TED records of the banks that pay to it name it).
CREATE TABLE IF NOT EXISTS korva_fin.banco (
  codigo_banco                   numeric(3) PRIMARY KEY,
  nome                           varchar(60) NOT NULL,
  remessa_pagamento_eletronico   varchar(60),
  leiaute_pagfor                 varchar(20),
  versao_leiaute_arquivo_pagfor  varchar(3),
  densidade_gravacao_pagfor      varchar(5),
  retorno_pagamento_eletronico   varchar(60),
  codigo_ispb                    varchar(8)
);

CREATE TABLE IF NOT EXISTS korva_mat.fornecedor (
  codigo_fornecedor  numeric PRIMARY KEY,
  razao_social       varchar(100) NOT NULL,
  tipo_pessoa        varchar(1) NOT NULL DEFAULT 'J',
  cgc_fornecedor     varchar(18),
  endereco           varchar(100),
  bairro             varchar(60),
  cidade             varchar(60),
  cep                varchar(9),
  uf                 varchar(2),
  telefone           varchar(20),
  email              varchar(100)
);

CREATE TABLE IF NOT EXISTS korva_fin.titulo_pagar (
  sequencial_titulo_pagar  numeric PRIMARY KEY,
  codigo_empresa           numeric(5) NOT NULL,
  codigo_fornecedor        numeric NOT NULL,
  numero_titulo            varchar(30) NOT NULL,
  tipo_documento           varchar(2),
  data_emissao             timestamp(0),
  data_vencimento          timestamp(0),
  data_baixa               timestamp(0),
  valor                    numeric(15,2) NOT NULL DEFAULT 0,
  despesas                 numeric(15,2),
  taxa_boleto              numeric(15,2),
  multa                    numeric(15,2),
  mora_diaria              numeric(15,4),
  abatimento               numeric(15,2),
  tipo_desconto            varchar(1),
  desconto                 numeric(15,4),
  data_desconto            timestamp(0),
  desconto_diario          numeric(15,4),
  origem                   varchar(1),
  numero_titulo_banco      varchar(30),
  observacao_pagfor        varchar(4000)
);

-- The paying account's parameters for electronic payments: its company, bank,
-- agency and account, the agreement with the bank, the folder of the files
-- and the counter of files sent. An account may name its own remittance
-- export and layout (a second agreement of the same bank in another layout);
-- where it names none, its bank's apply.
CREATE TABLE IF NOT EXISTS korva_fin.parametro_pagamento_eletronico (
  sequencial_conta_corrente   numeric PRIMARY KEY,
  codigo_empresa              numeric(5) NOT NULL,
  codigo_banco                numeric(3) NOT NULL REFERENCES korva_fin.banco,
  codigo_agencia              varchar(10),
  digito_agencia              varchar(2),
  numero_conta                varchar(15),
  digito_conta                varchar(2),
  codigo_convenio_pagamento   varchar(20),
  tipo_inscricao_empresa      numeric(1) DEFAULT 2,
  endereco                    varchar(100),
  cidade                      varchar(60),
  cep                         varchar(5),
  complemento_cep             varchar(3),
  uf                          varchar(2),
  identificacao_empresa       varchar(8),
  conta_complementar          varchar(7),
  diretorio_arquivo_remessa   varchar(400),
  sequencial_paga_eletronico  numeric,
  remessa_pagamento_conta     varchar(60),
  leiaute_pagfor_conta        varchar(20)
);

-- A payment batch: sent ('E') once its file is written and checked, with the
-- file's name (without extension).
CREATE TABLE IF NOT EXISTS korva_fin.pagamento_eletronico (
  sequencial_pagamento       numeric PRIMARY KEY,
  codigo_empresa             numeric(5) NOT NULL,
  sequencial_conta_corrente  numeric NOT NULL REFERENCES korva_fin.parametro_pagamento_eletronico,
  numero_pagamento           numeric NOT NULL,
  data_pagamento             timestamp(0) NOT NULL,
  situacao                   varchar(1) NOT NULL DEFAULT 'P',
  nome_arquivo               varchar(100),
  remessa_pix                numeric(1) NOT NULL DEFAULT 0
);

-- One payment of a batch: a payable title ('D') or a transfer ('T'), with how
-- it is paid (modality, the favoured party's account, the bill read from its
-- bar code, the tax data).
CREATE TABLE IF NOT EXISTS korva_fin.item_pagamento_eletronico (
  sequencial_item_pagamento      numeric PRIMARY KEY,
  sequencial_pagamento           numeric NOT NULL REFERENCES korva_fin.pagamento_eletronico,
  tipo                           varchar(1) NOT NULL DEFAULT 'D',
  sequencial_titulo_pagar        numeric REFERENCES korva_fin.titulo_pagar,
  codigo_fornecedor              numeric REFERENCES korva_mat.fornecedor,
  valor_bruto                    numeric(15,2) NOT NULL,
  modalidade_pagamento           varchar(3),
  finalidade_doc                 varchar(5),
  comp_tipo_servico              varchar(2),
  codigo_compensacao             varchar(3),
  codigo_banco_fornecedor        varchar(3),
  codigo_agencia_fornecedor      varchar(5),
  digito_agencia_fornecedor      varchar(1),
  conta_corrente                 varchar(15),
  digito_conta_corrente          varchar(2),
  tipo_conta                     varchar(1),
  tipo_conta_titulo_pagar        varchar(2),
  instrucao                      varchar(40),
  tipo_pessoa_favorecido         varchar(1),
  cnpj_favorecido                varchar(18),
  razao_social_favorecido        varchar(100),
  carteira                       varchar(3),
  nosso_numero                   varchar(20),
  campo_livre                    varchar(25),
  digito_codigo_barra            varchar(1),
  codigo_indice                  varchar(2),
  fator_vencimento               varchar(4),
  moeda                          varchar(1),
  valor_documento                numeric(15,2),
  reconhecimento_divida          varchar(2),
  codigo_motivo_alegacao         varchar(4),
  codigo_rastreamento            varchar(25),
  codigo_barra_boleto            varchar(48),
  data_vencimento_boleto         timestamp(0),
  data_pagamento_boleto          timestamp(0),
  hora_consulta_saldo            varchar(4),
  tipo_pessoa_pagador            varchar(1),
  cnpj_cpf_pagador               varchar(18),
  razao_social_pagador           varchar(100),
  tipo_pessoa_sacador            varchar(1),
  cnpj_cpf_sacador               varchar(18),
  razao_social_sacador           varchar(100),
  pagamento_fgts                 numeric(1) NOT NULL DEFAULT 0,
  codigo_receita_tributo         varchar(6),
  tipo_contribuinte              varchar(2),
  id_contribuinte                varchar(20),
  id_fgts                        varchar(16),
  numero_lacre_conect_social     varchar(9),
  digito_lacre_conect_social     varchar(2),
  nome_contribuinte              varchar(100),
  exercicio                      varchar(8),
  numero_referencia_tributo      varchar(17),
  valor_outras_entidades         numeric(15,2),
  valor_receita_bruta_acumulada  numeric(15,2),
  codigo_parametro_pag_inss      varchar(4),
  inscricao_estadual_tributo     varchar(20),
  codigo_divida_ativa            varchar(20),
  numero_parcela_notificacao     varchar(20),
  renavam                        varchar(20),
  novo_renavam                   varchar(20),
  unidade_federativa             varchar(2),
  codigo_municipio               varchar(10),
  placa                          varchar(10),
  valor_honorario                numeric(15,2),
  linha_digitavel_boleto         varchar(48),
  tipo_chave                     varchar(2),
  chave_pix                      varchar(100),
  pix_qrcode                     varchar(4000),
  descricao_modalidade           varchar(100),
  codigo_filial                  varchar(3),
  indicativo_forma_pagamento     varchar(2)
);
CREATE INDEX IF NOT EXISTS item_pagamento_eletronico_pagamento
  ON korva_fin.item_pagamento_eletronico (sequencial_pagamento, modalidade_pagamento, finalidade_doc);

-- The supplier's or favoured party's CPF/CNPJ as the remittance files read
-- it: the number without its "-", "." and "/", its last two characters (the
-- check digits) moved behind the rest right-filled with "0" to 13. Null
-- when there is no number.
CREATE OR REPLACE FUNCTION korva_fin.cpf_remessa(documento text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN coalesce(translate(documento, '-./', ''), '') = '' THEN NULL
              ELSE rpad(left(translate(documento, '-./', ''), -2), 13, '0')
                   || right(translate(documento, '-./', ''), 2) END
$$;

-- An account digit split for the layouts that take a two-character digit's
-- first character into the account number: the last character (ultimo), or
-- all before it.
CREATE OR REPLACE FUNCTION korva_fin.digito_conta_remessa(digito text, ultimo boolean) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN ultimo THEN right(trim(coalesce(digito, '')), 1)
              ELSE left(trim(coalesce(digito, '')), -1) END
$$;

-- The batches as the payment-sending screen lists them.
CREATE OR REPLACE VIEW korva_fin.v_pagamento_eletronico AS
SELECT p.sequencial_pagamento, p.codigo_empresa, p.sequencial_conta_corrente, p.numero_pagamento,
       p.data_pagamento, p.situacao, p.nome_arquivo, p.remessa_pix,
       par.codigo_banco, b.nome AS nome_banco,
       coalesce(par.leiaute_pagfor_conta, b.leiaute_pagfor) AS leiaute_pagfor,
       coalesce(par.remessa_pagamento_conta, b.remessa_pagamento_eletronico) AS remessa_pagamento_eletronico,
       e.razao_social AS razao_social_empresa,
       (SELECT coalesce(sum(i.valor_bruto), 0) FROM korva_fin.item_pagamento_eletronico i
         WHERE i.sequencial_pagamento = p.sequencial_pagamento) AS valor_total
  FROM korva_fin.pagamento_eletronico p
  JOIN korva_fin.parametro_pagamento_eletronico par ON par.sequencial_conta_corrente = p.sequencial_conta_corrente
  JOIN korva_fin.banco b ON b.codigo_banco = par.codigo_banco
  LEFT JOIN korva_fis.empresa e ON e.codigo_empresa = p.codigo_empresa;

-- Every column the remittance layouts read of an item, with the title's and
-- the supplier's data and the amounts as of the batch's payment date.
CREATE OR REPLACE VIEW korva_fin.v_item_pagamento_eletronico AS
SELECT i.sequencial_pagamento, p.data_pagamento,
       i.tipo, i.sequencial_item_pagamento, coalesce(i.sequencial_titulo_pagar, 0) AS sequencial_titulo_pagar,
       coalesce(i.codigo_fornecedor, t.codigo_fornecedor, 0) AS codigo_fornecedor,
       i.modalidade_pagamento, i.finalidade_doc, t.tipo_documento, t.numero_titulo, t.origem, t.data_baixa,
       f.tipo_pessoa, f.cgc_fornecedor,
       korva_fin.cpf_remessa(f.cgc_fornecedor) AS cpf_fornecedor,
       f.razao_social AS razao_social_fornecedor, f.endereco AS endereco_fornecedor,
       f.bairro AS bairro_fornecedor, f.cidade AS cidade_fornecedor, f.cep AS cep_fornecedor,
       f.uf AS uf_fornecedor,
       coalesce(i.tipo_pessoa_favorecido, f.tipo_pessoa) AS tipo_pessoa_favorecido,
       korva_fin.cpf_remessa(coalesce(i.cnpj_favorecido, f.cgc_fornecedor)) AS cpf_favorecido,
       coalesce(i.cnpj_favorecido, f.cgc_fornecedor) AS cnpj_favorecido,
       coalesce(i.razao_social_favorecido, f.razao_social) AS razao_social_favorecido,
       i.razao_social_favorecido AS favorecido_proprio,
       i.codigo_compensacao, i.codigo_banco_fornecedor, i.codigo_agencia_fornecedor, i.digito_agencia_fornecedor,
       i.conta_corrente, i.digito_conta_corrente, i.tipo_conta, i.tipo_conta_titulo_pagar, i.comp_tipo_servico,
       i.instrucao, i.carteira, i.nosso_numero, i.campo_livre, i.digito_codigo_barra, i.codigo_indice,
       i.fator_vencimento, i.moeda, i.reconhecimento_divida, i.codigo_motivo_alegacao, i.codigo_rastreamento,
       i.codigo_barra_boleto, i.data_vencimento_boleto, i.data_pagamento_boleto, i.hora_consulta_saldo,
       i.tipo_pessoa_pagador, i.cnpj_cpf_pagador, i.razao_social_pagador,
       i.tipo_pessoa_sacador, i.cnpj_cpf_sacador, i.razao_social_sacador,
       i.pagamento_fgts, i.codigo_receita_tributo, i.tipo_contribuinte, i.id_contribuinte, i.id_fgts,
       i.numero_lacre_conect_social, i.digito_lacre_conect_social, i.nome_contribuinte, i.exercicio,
       i.numero_referencia_tributo, coalesce(i.valor_outras_entidades, 0) AS valor_outras_entidades,
       coalesce(i.valor_receita_bruta_acumulada, 0) AS valor_receita_bruta_acumulada,
       i.valor_bruto, coalesce(i.valor_documento, 0) AS valor_documento,
       sum(i.valor_bruto) OVER (PARTITION BY i.sequencial_pagamento) AS valor_total,
       coalesce(t.despesas, 0) AS despesas, coalesce(t.taxa_boleto, 0) AS taxa_boleto,
       round(coalesce(t.mora_diaria, 0) * greatest(0, p.data_pagamento::date - t.data_vencimento::date), 2)
         AS valor_mora,
       coalesce(t.mora_diaria, 0) AS mora_diaria,
       CASE WHEN p.data_pagamento::date > t.data_vencimento::date THEN coalesce(t.multa, 0) ELSE 0 END AS multa,
       greatest(0, p.data_pagamento::date - t.data_vencimento::date) AS dias_atraso,
       coalesce(t.abatimento, 0) AS abatimento, t.tipo_desconto, coalesce(t.desconto, 0) AS desconto,
       -- The remittance layouts know the discount date as DATA_DESCONTO1.
       coalesce(t.desconto_diario, 0) AS desconto_diario, t.data_desconto AS data_desconto1,
       t.data_vencimento AS data_vencimento_original, t.data_vencimento AS data_vencimento_sem_formato,
       -- HSBC's records read the due date as DDMMYYYY, every other bank's as YYYYMMDD.
       to_char(t.data_vencimento, CASE WHEN par.codigo_banco = 399 THEN 'DDMMYYYY' ELSE 'YYYYMMDD' END)
         AS data_vencimento,
       to_char(t.data_emissao, 'YYYYMMDD') AS data_emissao,
       to_char(t.data_desconto, 'YYYYMMDD') AS data_desconto,
       p.data_pagamento AS data_pagamento_sem_formato,
       coalesce(i.cnpj_favorecido, f.cgc_fornecedor) AS cnpj_cpf_favorecido,
       f.email AS email_fornecedor, f.telefone AS fone_fornecedor,
       bf.codigo_ispb, bf.nome AS nome_banco_fornecedor,
       i.tipo_chave, i.chave_pix, i.pix_qrcode,
       -- The favoured party's registration digits (14), its bank's ISPB and the account type.
       lpad(regexp_replace(coalesce(i.cnpj_favorecido, f.cgc_fornecedor, ''), '[^0-9]', '', 'g'), 14, '0')
         || lpad(coalesce(bf.codigo_ispb, ''), 8, '0') || coalesce(i.tipo_conta, '') AS informacao_pix,
       i.linha_digitavel_boleto, i.codigo_parametro_pag_inss, i.inscricao_estadual_tributo,
       i.codigo_divida_ativa, i.numero_parcela_notificacao, i.renavam, i.novo_renavam, i.unidade_federativa,
       i.codigo_municipio, i.placa, coalesce(i.valor_honorario, 0) AS valor_honorario,
       -- An account number with a two-character digit: the first joins the number.
       coalesce(i.conta_corrente, '') || korva_fin.digito_conta_remessa(i.digito_conta_corrente, false)
         AS conta_corrente_hsbc,
       korva_fin.digito_conta_remessa(i.digito_conta_corrente, true) AS digito_conta_corrente_hsbc,
       i.descricao_modalidade, i.codigo_filial, i.indicativo_forma_pagamento,
       t.numero_titulo_banco, t.observacao_pagfor,
       count(*) OVER (PARTITION BY i.sequencial_pagamento) AS qtd_pagamentos
  FROM korva_fin.item_pagamento_eletronico i
  JOIN korva_fin.pagamento_eletronico p ON p.sequencial_pagamento = i.sequencial_pagamento
  JOIN korva_fin.parametro_pagamento_eletronico par ON par.sequencial_conta_corrente = p.sequencial_conta_corrente
  LEFT JOIN korva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = i.sequencial_titulo_pagar
  LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = coalesce(i.codigo_fornecedor, t.codigo_fornecedor)
  LEFT JOIN korva_fin.banco bf
    ON i.codigo_banco_fornecedor ~ '^ *[0-9]{1,3} *$' AND bf.codigo_banco = trim(i.codigo_banco_fornecedor)::numeric;

-- The rejection log of the remittance files. Private to the session that
-- wrote the rows: two workstations generating at once never see, stop on or
-- delete each other's rejections.
CREATE TABLE IF NOT EXISTS korva_fin.log_remessa_pagfor (
  sequencial_titulo_pagar  numeric,
  codigo_fornecedor        numeric,
  observacao               varchar(4000),
  sessao                   text NOT NULL DEFAULT korva.sessao_atual()
);
CREATE INDEX IF NOT EXISTS log_remessa_pagfor_sessao ON korva_fin.log_remessa_pagfor (sessao);
ALTER TABLE korva_fin.log_remessa_pagfor ENABLE ROW LEVEL SECURITY;
CREATE POLICY log_remessa_pagfor_own ON korva_fin.log_remessa_pagfor
  USING (sessao = korva.sessao_atual())
  WITH CHECK (sessao = korva.sessao_atual());
