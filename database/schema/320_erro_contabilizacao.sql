-- Texts for the user that the error translation gives for raw server errors:
-- a raw message holding `padrao` is shown as `mensagem`.
CREATE TABLE korva.mensagem_erro (
  padrao    varchar(200) PRIMARY KEY,
  mensagem  varchar(4000) NOT NULL
);

-- Postings the on-line accounting could not make, kept by the server for the
-- session whose statement failed ("CTB_ONLINE"), until the module has the
-- inconsistencies recorded from them.
CREATE TABLE korva_fis.falha_contabilizacao_online (
  codigo_empresa  numeric(5),
  data            timestamp(0),
  chave           numeric,
  especie         varchar(20),
  documento       varchar(60),
  descricao_erro  varchar(4000),
  sessao          text NOT NULL DEFAULT korva.sessao_atual()
);
CREATE INDEX falha_contabilizacao_online_sessao ON korva_fis.falha_contabilizacao_online (sessao);
ALTER TABLE korva_fis.falha_contabilizacao_online ENABLE ROW LEVEL SECURITY;
CREATE POLICY falha_contabilizacao_online_own ON korva_fis.falha_contabilizacao_online
  USING (sessao = korva.sessao_atual())
  WITH CHECK (sessao = korva.sessao_atual());

-- The accounting inconsistencies listed to the user after a "CTB_ONLINE"
-- error. Private to the session that recorded them: clearing the list never
-- touches another workstation's.
CREATE TABLE korva_fis.inconsistencia_contabilizacao (
  codigo_empresa  numeric(5),
  data            timestamp(0),
  chave           numeric,
  especie         varchar(20),
  documento       varchar(60),
  descricao_erro  varchar(4000),
  sessao          text NOT NULL DEFAULT korva.sessao_atual()
);
CREATE INDEX inconsistencia_contabilizacao_sessao ON korva_fis.inconsistencia_contabilizacao (sessao);
ALTER TABLE korva_fis.inconsistencia_contabilizacao ENABLE ROW LEVEL SECURITY;
CREATE POLICY inconsistencia_contabilizacao_own ON korva_fis.inconsistencia_contabilizacao
  USING (sessao = korva.sessao_atual())
  WITH CHECK (sessao = korva.sessao_atual());
