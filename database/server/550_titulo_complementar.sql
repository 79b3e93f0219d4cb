-- The complementary or substitute boleto: a title whose boleto has to be
-- collected again is converted into a new title of its open (VA) or updated
-- (VT) value. The new title is the destination ("D") of a conversion
-- (ORIGEM "B") whose origin ("O") is the title; undoing removes both.
-- Both run inside the caller's transaction: neither commits nor rolls back.

CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_conversao_titulo_receber;
CREATE SEQUENCE IF NOT EXISTS korva_fin.sq_item_conversao_receber;

CREATE OR REPLACE PROCEDURE korva_fin.pkg_titulo_receber__gera_titulo_complementar(
  p_sequencial_titulo_receber numeric, p_numero_titulo text, p_conta_contabil numeric,
  p_especie_cobranca numeric, p_banco numeric, p_conta_corrente numeric, p_data_vencimento timestamp,
  p_origem_processo text, p_tipo_valor text)
LANGUAGE plpgsql AS $$
DECLARE
  t record;
  v_valor numeric;
  v_novo numeric;
  v_conversao numeric;
BEGIN
  SELECT * INTO t FROM korva_fin.titulo_receber
   WHERE sequencial_titulo_receber = p_sequencial_titulo_receber FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título a receber % não encontrado.', p_sequencial_titulo_receber;
  END IF;
  IF t.data_baixa IS NOT NULL THEN
    RAISE EXCEPTION 'O título % já está liquidado.', t.numero_titulo;
  END IF;
  IF coalesce(p_origem_processo, '') NOT IN ('C', 'S') THEN
    RAISE EXCEPTION 'Origem do processo "%" inválida.', p_origem_processo;
  END IF;
  IF EXISTS (SELECT 1 FROM korva_fin.item_conversao_receber io
               JOIN korva_fin.conversao_titulo_receber c ON c.sequencial_conversao = io.sequencial_conversao
              WHERE io.sequencial_titulo_receber = p_sequencial_titulo_receber AND io.tipo = 'O'
                AND c.origem = 'B') THEN
    RAISE EXCEPTION 'O título % já foi convertido em boleto complementar ou substituto.', t.numero_titulo;
  END IF;
  IF p_tipo_valor = 'VT' THEN
    v_valor := korva_fin.pkg_titulo_receber__valor_atualizado(p_sequencial_titulo_receber, localtimestamp(0));
  ELSIF p_tipo_valor = 'VA' THEN
    v_valor := korva_fin.pkg_titulo_receber__valor_aberto(p_sequencial_titulo_receber, localtimestamp(0));
  ELSE
    RAISE EXCEPTION 'Tipo de valor "%" inválido.', p_tipo_valor;
  END IF;
  v_valor := round(coalesce(v_valor, 0), 2);
  IF v_valor <= 0 THEN
    RAISE EXCEPTION 'O título % não tem valor em aberto a converter.', t.numero_titulo;
  END IF;
  IF p_data_vencimento IS NULL THEN
    RAISE EXCEPTION 'Informe a data de vencimento do novo título.';
  END IF;

  v_novo := nextval('korva_fin.sq_titulo_receber');
  INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
    numero_titulo, data_emissao, data_vencimento, data_vencimento_original, valor, codigo_cliente,
    codigo_cliente_emitente, codigo_cedente, codigo_representante, sequencial_especie_titulo, codigo_empenho,
    codigo_objeto_custo, codigo_indice, id_especie_cobranca, codigo_banco, sequencial_conta_corrente,
    multa, mora_diaria, origem, manual, situacao_aprovacao, sequencial_titulo_anterior, observacao)
  VALUES (v_novo, t.codigo_empresa, t.codigo_empresa_local, p_numero_titulo, date_trunc('day', localtimestamp(0)),
    p_data_vencimento, p_data_vencimento, v_valor, t.codigo_cliente, t.codigo_cliente_emitente, t.codigo_cedente,
    t.codigo_representante, t.sequencial_especie_titulo, coalesce(p_conta_contabil, t.codigo_empenho),
    t.codigo_objeto_custo, t.codigo_indice, p_especie_cobranca, nullif(p_banco, 0), nullif(p_conta_corrente, 0),
    t.multa, t.mora_diaria, t.origem, t.manual, 'A', p_sequencial_titulo_receber, t.observacao);

  v_conversao := nextval('korva_fin.sq_conversao_titulo_receber');
  INSERT INTO korva_fin.conversao_titulo_receber (sequencial_conversao, codigo_empresa, data, usuario, origem)
  VALUES (v_conversao, t.codigo_empresa, localtimestamp(0), upper(session_user), 'B');
  INSERT INTO korva_fin.item_conversao_receber (id_item_conversao_receber, sequencial_conversao,
    sequencial_titulo_receber, tipo, origem, valor)
  VALUES (nextval('korva_fin.sq_item_conversao_receber'), v_conversao, p_sequencial_titulo_receber, 'O',
          p_origem_processo, v_valor),
         (nextval('korva_fin.sq_item_conversao_receber'), v_conversao, v_novo, 'D', p_origem_processo, v_valor);
END $$;

-- Removes the titles generated from the title and their conversions; a
-- generated title whose boleto is stored or that was received stays.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_titulo_receber__exclui_titulo_complementar(
  p_sequencial_titulo_receber numeric)
LANGUAGE plpgsql AS $$
DECLARE
  v_conversoes numeric[];
  v_destinos numeric[];
BEGIN
  SELECT array_agg(DISTINCT c.sequencial_conversao) INTO v_conversoes
    FROM korva_fin.conversao_titulo_receber c
    JOIN korva_fin.item_conversao_receber io ON io.sequencial_conversao = c.sequencial_conversao
   WHERE io.sequencial_titulo_receber = p_sequencial_titulo_receber AND io.tipo = 'O' AND c.origem = 'B';
  IF v_conversoes IS NULL THEN
    RAISE EXCEPTION 'O título não tem boleto complementar ou substituto a desfazer.';
  END IF;
  SELECT array_agg(id.sequencial_titulo_receber) INTO v_destinos
    FROM korva_fin.item_conversao_receber id
   WHERE id.sequencial_conversao = ANY (v_conversoes) AND id.tipo = 'D';
  PERFORM 1 FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = ANY (v_destinos) FOR UPDATE;
  IF EXISTS (SELECT 1 FROM korva_fin.titulo_receber_boleto b WHERE b.sequencial_titulo_receber = ANY (v_destinos)) THEN
    RAISE EXCEPTION 'Operação não permitida o boleto já foi impresso!';
  END IF;
  IF EXISTS (SELECT 1 FROM korva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = ANY (v_destinos)
                AND (t.data_baixa IS NOT NULL OR coalesce(t.valor_recebido, 0) <> 0)) THEN
    RAISE EXCEPTION 'Operação não permitida: o título gerado já tem recebimentos.';
  END IF;
  DELETE FROM korva_fin.item_conversao_receber WHERE sequencial_conversao = ANY (v_conversoes);
  DELETE FROM korva_fin.conversao_titulo_receber WHERE sequencial_conversao = ANY (v_conversoes);
  DELETE FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = ANY (v_destinos);
END $$;
