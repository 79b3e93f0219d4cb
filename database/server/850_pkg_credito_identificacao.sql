-- Server routines of the credit identification.

-- SET_MOVIMENTO_BANCARIO / CLEAR_MOVIMENTO_BANCARIO: before a credit row is
-- written the session announces the bank movement it stands for (account,
-- date, history, species, document, company). The announcement is a setting
-- of this connection only, so no other session ever sees it; it is undone
-- with the transaction that made it, and the next credit written uses it up.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_credito_indefinido__set_movimento_bancario(
  p_sequencial_conta_corrente numeric, p_data timestamp, p_codigo_historico numeric,
  p_codigo_especie_movimento text, p_documento text, p_codigo_empresa numeric)
LANGUAGE plpgsql AS $$
BEGIN
  IF p_sequencial_conta_corrente IS NULL OR p_data IS NULL THEN
    RAISE EXCEPTION 'O movimento bancário do crédito precisa da conta corrente e da data.';
  END IF;
  PERFORM set_config('korva_fin.movimento_credito', json_build_object(
    'conta', p_sequencial_conta_corrente, 'data', date_trunc('day', p_data),
    'historico', p_codigo_historico, 'especie', p_codigo_especie_movimento,
    'documento', p_documento, 'empresa', p_codigo_empresa)::text, false);
END $$;

CREATE OR REPLACE PROCEDURE korva_fin.pkg_credito_indefinido__clear_movimento_bancario()
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('korva_fin.movimento_credito', '', false);
END $$;

-- The announcement of this connection, NULL when there is none.
CREATE OR REPLACE FUNCTION korva_fin.movimento_credito_anunciado() RETURNS json
LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('korva_fin.movimento_credito', true), '')::json
$$;

-- A credit written creates its bank movement from the announcement, valued
-- at the credit's VALOR; a credit changed moves its movement along (the
-- announced values when there are any, the value always).
CREATE OR REPLACE FUNCTION korva_fin.credito_indefinido_movimento() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  a json := korva_fin.movimento_credito_anunciado();
BEGIN
  IF TG_OP = 'INSERT' THEN
    IF a IS NULL THEN
      RAISE EXCEPTION 'Crédito indefinido sem movimento bancário: o movimento do crédito não foi informado antes da gravação.';
    END IF;
    NEW.sequencial_movimento_bancario := nextval('korva_fin.sq_movimento_bancario');
    INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,
      codigo_historico_bancario, codigo_especie_movimento, documento, valor, codigo_empresa, usuario)
    VALUES (NEW.sequencial_movimento_bancario, (a->>'conta')::numeric, (a->>'data')::timestamp,
      (a->>'historico')::numeric, a->>'especie', a->>'documento', NEW.valor, (a->>'empresa')::numeric,
      upper(session_user));
  ELSE
    IF a IS NOT NULL THEN
      UPDATE korva_fin.movimento_bancario
         SET sequencial_conta_corrente = (a->>'conta')::numeric, data = (a->>'data')::timestamp,
             codigo_historico_bancario = (a->>'historico')::numeric, codigo_especie_movimento = a->>'especie',
             documento = a->>'documento', codigo_empresa = (a->>'empresa')::numeric, valor = NEW.valor
       WHERE sequencial_movimento_bancario = NEW.sequencial_movimento_bancario;
    ELSIF NEW.valor IS DISTINCT FROM OLD.valor THEN
      UPDATE korva_fin.movimento_bancario SET valor = NEW.valor
       WHERE sequencial_movimento_bancario = NEW.sequencial_movimento_bancario;
    END IF;
  END IF;
  PERFORM set_config('korva_fin.movimento_credito', '', false);
  RETURN NEW;
END $$;

DROP TRIGGER IF EXISTS credito_indefinido_movimento ON korva_fin.credito_indefinido;
CREATE TRIGGER credito_indefinido_movimento
  BEFORE INSERT OR UPDATE ON korva_fin.credito_indefinido
  FOR EACH ROW EXECUTE FUNCTION korva_fin.credito_indefinido_movimento();

-- Whether a bank movement lies in a reconciled statement: a statement of the
-- movement's account in SITUACAO 'C' of the movement's day holding an item of
-- its history, value and document. The settlement's cancellation and the
-- credit identification both refuse to undo such a movement.
CREATE OR REPLACE FUNCTION korva_fin.movimento_conciliado(p_sequencial_movimento_bancario numeric) RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT EXISTS (
    SELECT 1
      FROM korva_fin.movimento_bancario m
      JOIN korva_fin.extrato_bancario x ON x.situacao = 'C'
       AND x.sequencial_conta_corrente = m.sequencial_conta_corrente
       AND date_trunc('day', x.data_movimento) = date_trunc('day', m.data)
      JOIN korva_fin.extrato_bancario_item i ON i.id_extrato_bancario = x.id_extrato_bancario
       AND i.codigo_historico_bancario = m.codigo_historico_bancario
       AND i.valor = m.valor AND i.documento = m.documento
     WHERE m.sequencial_movimento_bancario = p_sequencial_movimento_bancario)
$$;

-- A credit is deleted with its bank movement, in the same transaction, and
-- only while nothing was identified against it, nothing returned from it
-- (a line or the whole) and its movement is not in a reconciled statement.
CREATE OR REPLACE FUNCTION korva_fin.credito_indefinido_exclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_WHEN = 'AFTER' THEN
    DELETE FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario = OLD.sequencial_movimento_bancario;
    RETURN OLD;
  END IF;
  IF EXISTS (SELECT 1 FROM korva_fin.credito_identificado WHERE id_credito_indefinido = OLD.id_credito_indefinido)
     OR EXISTS (SELECT 1 FROM korva_fin.credito_identificado_cheque WHERE id_credito_indefinido = OLD.id_credito_indefinido) THEN
    RAISE EXCEPTION 'O crédito % já foi identificado (títulos ou cheques): desfaça as identificações antes de excluí-lo.',
      OLD.id_credito_indefinido;
  END IF;
  IF OLD.sequencial_movimento_devolucao IS NOT NULL
     OR EXISTS (SELECT 1 FROM korva_fin.credito_identificado_devolucao WHERE id_credito_indefinido = OLD.id_credito_indefinido) THEN
    RAISE EXCEPTION 'O crédito % tem devoluções: exclua-as antes de excluir o crédito.', OLD.id_credito_indefinido;
  END IF;
  IF korva_fin.movimento_conciliado(OLD.sequencial_movimento_bancario) THEN
    RAISE EXCEPTION 'O movimento bancário do crédito % está em Extrato Bancário conciliado: desfaça a conciliação antes de excluí-lo.',
      OLD.id_credito_indefinido;
  END IF;
  RETURN OLD;
END $$;

-- The checks run before the row goes, the movement goes after it.
DROP TRIGGER IF EXISTS credito_indefinido_exclusao ON korva_fin.credito_indefinido;
CREATE TRIGGER credito_indefinido_exclusao
  BEFORE DELETE ON korva_fin.credito_indefinido
  FOR EACH ROW EXECUTE FUNCTION korva_fin.credito_indefinido_exclusao();
DROP TRIGGER IF EXISTS credito_indefinido_exclusao_movimento ON korva_fin.credito_indefinido;
CREATE TRIGGER credito_indefinido_exclusao_movimento
  AFTER DELETE ON korva_fin.credito_indefinido
  FOR EACH ROW EXECUTE FUNCTION korva_fin.credito_indefinido_exclusao();

-- EXCLUI_IDENTIFICACAO: undoes one title identification, the receipt and
-- its link together (the title follows its receipts). The link must be the
-- receipt's own; the session's delete prohibition holds here as on every
-- other identification line.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_credito_identificado__exclui_identificacao(
  p_id_recebimento_titulo numeric, p_id_credito_identificado numeric)
LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(korva.pkg_korva__get_no_delete(), 0) = 1 THEN
    RAISE EXCEPTION 'Usuário sem permissão para excluir registros.';
  END IF;
  DELETE FROM korva_fin.credito_identificado
   WHERE id_credito_identificado = p_id_credito_identificado AND id_recebimento_titulo = p_id_recebimento_titulo;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'A identificação de crédito % não é do recebimento %.', p_id_credito_identificado,
      p_id_recebimento_titulo;
  END IF;
  DELETE FROM korva_fin.recebimento_titulo WHERE id_recebimento_titulo = p_id_recebimento_titulo;
END $$;

-- GERAR_INSTRUCAO_RETIRADA_AUTO: a title the bank already holds (its
-- instruction 1 went out in a remittance) gets the company's cancellation
-- instruction, not yet sent, once: while one waits to be sent no other is
-- added. A company without that instruction configured is an error, never a
-- silent skip, since the bank would go on collecting a title already paid.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_instrucao_titulo__gerar_instrucao_retirada_auto(
  p_sequencial_titulo_receber numeric)
LANGUAGE plpgsql AS $$
DECLARE
  t korva_fin.titulo_receber;
  v_instrucao numeric;
BEGIN
  SELECT * INTO t FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = p_sequencial_titulo_receber;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título a receber % inexistente.', p_sequencial_titulo_receber;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM korva_fin.instrucao_titulo
                  WHERE sequencial_titulo_receber = t.sequencial_titulo_receber
                    AND codigo_instrucao_cobranca = 1 AND sequencial_remessa IS NOT NULL) THEN
    RETURN;
  END IF;
  SELECT codigo_instrucao_cancelamento INTO v_instrucao FROM korva_ven.parametros WHERE codigo_empresa = t.codigo_empresa;
  IF v_instrucao IS NULL THEN
    RAISE EXCEPTION 'A empresa % não tem a instrução de cancelamento configurada nos parâmetros de vendas: o título % não pode ser retirado do banco.',
      t.codigo_empresa, t.numero_titulo;
  END IF;
  IF EXISTS (SELECT 1 FROM korva_fin.instrucao_titulo
              WHERE sequencial_titulo_receber = t.sequencial_titulo_receber
                AND codigo_instrucao_cobranca = v_instrucao AND sequencial_remessa IS NULL) THEN
    RETURN;
  END IF;
  INSERT INTO korva_fin.instrucao_titulo (sequencial_instrucao_receber, sequencial_titulo_receber,
    codigo_instrucao_cobranca, data, seq_conta_corrente)
  VALUES (nextval('korva_fin.sq_instrucao_titulo'), t.sequencial_titulo_receber, v_instrucao,
    date_trunc('day', localtimestamp(0)), t.sequencial_conta_corrente);
END $$;

-- A post-dated cheque follows its movements: settled (DATA_BAIXA the last
-- movement's date) once they cover its value, open again when they no
-- longer do; VALOR_BAIXADO is what they add up to.
CREATE OR REPLACE FUNCTION korva_fin.cheque_segue_movimentos(p_sequencial_cheque_pre numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE korva_fin.cheque_pre c
     SET valor_baixado = s.total,
         data_baixa = CASE WHEN c.valor > 0 AND s.total >= c.valor THEN s.ultima END
    FROM (SELECT coalesce(sum(m.valor), 0) AS total, max(m.data) AS ultima
            FROM korva_fin.movimento_cheque_pre m WHERE m.sequencial_cheque_pre = p_sequencial_cheque_pre) s
   WHERE c.sequencial_cheque_pre = p_sequencial_cheque_pre
$$;

CREATE OR REPLACE FUNCTION korva_fin.movimento_cheque_pre_segue() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    PERFORM korva_fin.cheque_segue_movimentos(OLD.sequencial_cheque_pre);
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') AND (TG_OP = 'INSERT' OR NEW.sequencial_cheque_pre IS DISTINCT FROM OLD.sequencial_cheque_pre
                                        OR NEW.valor IS DISTINCT FROM OLD.valor OR NEW.data IS DISTINCT FROM OLD.data) THEN
    PERFORM korva_fin.cheque_segue_movimentos(NEW.sequencial_cheque_pre);
  END IF;
  RETURN NULL;
END $$;

DROP TRIGGER IF EXISTS movimento_cheque_pre_segue ON korva_fin.movimento_cheque_pre;
CREATE TRIGGER movimento_cheque_pre_segue
  AFTER INSERT OR UPDATE OR DELETE ON korva_fin.movimento_cheque_pre
  FOR EACH ROW EXECUTE FUNCTION korva_fin.movimento_cheque_pre_segue();
