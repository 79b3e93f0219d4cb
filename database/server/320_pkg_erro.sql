-- Stand-ins of the error translation KORVA.PKG_ERRO and of the accounting
-- package KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL (package naming rule of the
-- dataset layer: OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine).

-- The user's text for a raw error: the sentence of the longest pattern the
-- raw text holds; the raw text itself when none matches.
CREATE OR REPLACE FUNCTION korva.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(
           (SELECT m.mensagem FROM korva.mensagem_erro m
             WHERE strpos(coalesce(p_mensagem, ''), m.padrao) > 0
             ORDER BY length(m.padrao) DESC, m.padrao
             LIMIT 1),
           p_mensagem)
$$;

-- Records the session's failed postings as inconsistencies to list.
CREATE OR REPLACE PROCEDURE korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO korva_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT f.codigo_empresa, f.data, f.chave, f.especie, f.documento, f.descricao_erro
    FROM korva_fis.falha_contabilizacao_online f
   WHERE f.sessao = korva.sessao_atual();
END $$;

-- Forgets the session's failed postings once they were listed.
CREATE OR REPLACE PROCEDURE korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM korva_fis.falha_contabilizacao_online WHERE sessao = korva.sessao_atual();
END $$;
