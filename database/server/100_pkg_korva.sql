-- Stand-ins of the suite's session package KORVA.PKG_KORVA and of the server
-- routines the module frame calls. Packaged routines follow the naming rule
-- of the dataset layer: OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine.

-- The session's current company, kept in the session setting korva.empresa.
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT nullif(current_setting('korva.empresa', true), '')::numeric $$;

CREATE OR REPLACE PROCEDURE korva.pkg_korva__set_empresa(p_empresa numeric)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('korva.empresa', coalesce(p_empresa::text, ''), false);
END $$;

-- The prohibitions of the connected user (null when none is recorded).
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT no_insert FROM korva.usuario_restricao WHERE usuario = upper(session_user) $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT no_update FROM korva.usuario_restricao WHERE usuario = upper(session_user) $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT no_delete FROM korva.usuario_restricao WHERE usuario = upper(session_user) $$;

-- 1 when the connected user holds the right on the form, else 0.
CREATE OR REPLACE FUNCTION korva.pkg_korva__tem_permissao(p_operacao text, p_formulario text) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM korva.restricao_formulario r
            WHERE upper(r.usuario) IN (upper(session_user), '*')
              AND upper(r.formulario) IN (upper(coalesce(p_formulario, '')), '*')
              AND upper(r.operacao) = upper(coalesce(p_operacao, '')))
         THEN 0 ELSE 1 END
$$;

-- The session's national-language parameters: the date order the module's
-- text-bound dates rely on.
CREATE OR REPLACE PROCEDURE korva.set_nls_parameters()
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
END $$;

-- Oracle's UID: the numeric id of the session's login.
CREATE OR REPLACE FUNCTION korva.uid() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT oid::integer FROM pg_roles WHERE rolname = session_user $$;

-- Not 0 when the due date of that title was released for that user.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__liberacaovencimentopagar(
  p_codigo_empresa numeric, p_codigo_fornecedor numeric, p_numero_titulo text,
  p_usuario_liberado text, p_data_vencimento timestamp) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM korva_fin.liberacao_vencimento_pagar l
            WHERE l.codigo_empresa = p_codigo_empresa
              AND l.codigo_fornecedor = p_codigo_fornecedor
              AND l.numero_titulo = p_numero_titulo
              AND upper(l.usuario_liberado) = upper(p_usuario_liberado)
              AND l.data_vencimento = date_trunc('day', p_data_vencimento))
         THEN 1 ELSE 0 END
$$;

-- A title installment's number: the title's number, the separator and the
-- installment, zero-filled to the length of the format. A separator or
-- format not given is taken from the company's parameters
-- (SEPARADOR_SUFIXO_PARCELA, FORMATO_SUFIXO_PARCELA); none there writes the
-- number and the installment side by side.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__formatanumerotituloreceber(
  p_codigo_empresa numeric, p_numero_titulo text, p_parcela numeric,
  p_separador text, p_formato text) RETURNS text
LANGUAGE sql STABLE AS $$
  WITH p AS (
    SELECT coalesce(p_separador, (SELECT pr.separador_sufixo_parcela FROM korva_fin.parametros pr
                                   WHERE pr.codigo_empresa = p_codigo_empresa)) AS separador,
           coalesce(p_formato, (SELECT pr.formato_sufixo_parcela FROM korva_fin.parametros pr
                                 WHERE pr.codigo_empresa = p_codigo_empresa)) AS formato)
  SELECT coalesce(p_numero_titulo, '') || coalesce(p.separador, '') ||
         CASE WHEN p.formato IS NULL THEN coalesce(trunc(p_parcela)::text, '')
              ELSE lpad(coalesce(trunc(p_parcela)::text, ''), length(p.formato), '0') END
    FROM p
$$;
