-- KORVA_FIN.GERA_PARCELA_TITULO_PAGAR(source title, number, due date, value,
-- origin, issue date, local company): one installment of a payable, as a
-- copy of the source title's stored row, and its cost allocation.
--
-- The new row takes the next key of SQ_TITULO_PAGAR (returned), the number,
-- the due date (original and current, without the time) and the value given,
-- the origin given, and the session's UID and login as its creator. With
-- origin 'P' the issue date and the local company are the ones given, or the
-- source's when given null; any other origin copies both. The columns below
-- are copied unchanged; every other one is left to the table's defaults.
--
-- The cost rows of the source are then copied onto the new title (only when
-- it has none yet), each with its own value, except the last one in key
-- order, which takes up the difference between the source rows' sum and the
-- installment's value, so that the copy adds up to the installment.
--
-- Nothing is committed here: the caller runs each call in its own unit of
-- work, so a title never exists without its cost rows.
CREATE OR REPLACE FUNCTION korva_fin.gera_parcela_titulo_pagar(
  p_titulo numeric, p_numero text, p_vencimento timestamp, p_valor numeric, p_origem text,
  p_emissao timestamp, p_empresa_local numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_chave numeric := nextval('korva_fin.sq_titulo_pagar');
BEGIN
  INSERT INTO korva_fin.titulo_pagar (
    sequencial_titulo_pagar, numero_titulo, data_vencimento_original, data_vencimento, valor, origem,
    data_emissao, codigo_empresa_local, codigo_usuario, usuario_criacao,
    codigo_empenho, codigo_fornecedor, multa, mora_diaria, desconto, tipo_desconto, data_desconto,
    sequencial_especie_titulo, abatimento, despesas, codigo_empresa, codigo_indice, numero_titulo_banco,
    codigo_objeto_custo, codigo_banco, desconto_diario, sequencial_nota_entrada, juros_multa, juros_mora,
    id_contrato, valor_juros, observacao, modalidade_pagamento, campo_livre, codigo_agencia_fornecedor,
    digito_agencia_fornecedor, codigo_banco_fornecedor, conta_corrente_fornecedor, digito_conta_fornecedor,
    tipo_documento, finalidade_doc, tipo_conta, instrucao, carteira, fator_vencimento, digito_codigo_barra,
    nosso_numero)
  SELECT
    v_chave, p_numero, date_trunc('day', p_vencimento), date_trunc('day', p_vencimento), p_valor, p_origem,
    CASE WHEN p_origem = 'P' THEN coalesce(date_trunc('day', p_emissao), t.data_emissao) ELSE t.data_emissao END,
    CASE WHEN p_origem = 'P' THEN coalesce(p_empresa_local, t.codigo_empresa_local) ELSE t.codigo_empresa_local END,
    korva.uid(), upper(session_user),
    t.codigo_empenho, t.codigo_fornecedor, t.multa, t.mora_diaria, t.desconto, t.tipo_desconto, t.data_desconto,
    t.sequencial_especie_titulo, t.abatimento, t.despesas, t.codigo_empresa, t.codigo_indice, t.numero_titulo_banco,
    t.codigo_objeto_custo, t.codigo_banco, t.desconto_diario, t.sequencial_nota_entrada, t.juros_multa, t.juros_mora,
    t.id_contrato, t.valor_juros, t.observacao, t.modalidade_pagamento, t.campo_livre, t.codigo_agencia_fornecedor,
    t.digito_agencia_fornecedor, t.codigo_banco_fornecedor, t.conta_corrente_fornecedor, t.digito_conta_fornecedor,
    t.tipo_documento, t.finalidade_doc, t.tipo_conta, t.instrucao, t.carteira, t.fator_vencimento,
    t.digito_codigo_barra, t.nosso_numero
    FROM korva_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar = p_titulo;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título a pagar % não encontrado.', p_titulo;
  END IF;

  IF NOT EXISTS (SELECT 1 FROM korva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = v_chave) THEN
    INSERT INTO korva_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_objeto_custo, valor, codigo_empenho,
                                              origem, id_custo_titulo_pagar, id_historico)
    SELECT v_chave, c.codigo_objeto_custo,
           CASE WHEN c.linha = c.linhas THEN c.valor + (p_valor - c.soma) ELSE c.valor END,
           c.codigo_empenho, c.origem, nextval('korva_fin.sq_custo_titulo_pagar'), c.id_historico
      FROM (SELECT o.*, row_number() OVER (ORDER BY o.id_custo_titulo_pagar) AS linha,
                   count(*) OVER () AS linhas, sum(o.valor) OVER () AS soma
              FROM korva_fin.custo_titulo_pagar o
             WHERE o.sequencial_titulo_pagar = p_titulo) c
     ORDER BY c.linha;
  END IF;
  RETURN v_chave;
END $$;
