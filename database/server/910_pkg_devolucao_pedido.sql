-- Stand-ins of the server packages the merchandise returns call, under the
-- dataset layer's naming rule (OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine).
-- Every name inside is schema-qualified: the master runs these routines in
-- sessions opened by the MASTER link, whose search_path is pg_catalog only.

-- INCLUI_DEVOLUCAO: records one return of an invoiced order with a fresh key
-- of its own sequence and gives that key back. A NULL abatement order stays
-- NULL (no order 0 is invented); a letter other than D, R, B, O or Q raises.
CREATE OR REPLACE PROCEDURE korva_ven.pkg_devolucao_pedido__inclui_devolucao(
  p_sequencial_pedido numeric, p_sequencial_nota_saida numeric,
  p_codigo_motivo_devolucao numeric, p_tipo_devolucao varchar,
  p_sequencial_pedido_abatimento numeric, OUT p_id_devolucao_pedido numeric)
LANGUAGE plpgsql AS $$
BEGIN
  p_id_devolucao_pedido := nextval('korva_ven.sq_devolucao_pedido');
  INSERT INTO korva_ven.devolucao_pedido
    (id_devolucao_pedido, sequencial_pedido, sequencial_nota_saida, codigo_motivo_devolucao,
     tipo_devolucao, sequencial_pedido_abatimento, usuario)
  VALUES (p_id_devolucao_pedido, p_sequencial_pedido, p_sequencial_nota_saida, p_codigo_motivo_devolucao,
          p_tipo_devolucao, p_sequencial_pedido_abatimento, upper(session_user));
END $$;

-- ATUALIZA_PEDIDO: writes the discount value, the returned quantity, the
-- reason and the letter on the returned order's items of one product. A
-- product the order does not hold raises, and only this call is undone.
CREATE OR REPLACE PROCEDURE korva_ven.pkg_devolucao_pedido__atualiza_pedido(
  p_id_devolucao_pedido numeric, p_sequencial_pedido numeric, p_codigo_motivo_devolucao numeric,
  p_sequencial_produto numeric, p_tipo_devolucao varchar, p_valor_desconto numeric,
  p_quantidade_devolvida numeric, p_sequencial_pedido_abatimento numeric)
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM korva_ven.devolucao_pedido WHERE id_devolucao_pedido = p_id_devolucao_pedido) THEN
    RAISE EXCEPTION 'Devolução % não encontrada.', p_id_devolucao_pedido;
  END IF;
  UPDATE korva_ven.item_pedido
     SET desconto = p_valor_desconto,
         valor_devolucao = p_valor_desconto,
         quantidade_devolvida = p_quantidade_devolvida,
         codigo_motivo_devolucao = p_codigo_motivo_devolucao
   WHERE sequencial_pedido = p_sequencial_pedido
     AND sequencial_produto = p_sequencial_produto;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'O produto % não consta no pedido %.', p_sequencial_produto, p_sequencial_pedido;
  END IF;
END $$;

-- RELACIONA_INSTRUCAO: links a collection instruction to the return. Every
-- instruction of the return keeps its own link row (several titles, several
-- instructions); the return's own column keeps the latest, as it always did.
-- A return that does not exist raises rather than linking nothing silently.
CREATE OR REPLACE PROCEDURE korva_ven.pkg_devolucao_pedido__relaciona_instrucao(
  p_id_devolucao_pedido numeric, p_sequencial_instrucao_receber numeric)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE korva_ven.devolucao_pedido SET sequencial_instrucao_receber = p_sequencial_instrucao_receber
   WHERE id_devolucao_pedido = p_id_devolucao_pedido;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Devolução % não encontrada.', p_id_devolucao_pedido;
  END IF;
  INSERT INTO korva_ven.devolucao_pedido_instrucao (id_devolucao_pedido, sequencial_instrucao_receber)
  VALUES (p_id_devolucao_pedido, p_sequencial_instrucao_receber)
  ON CONFLICT DO NOTHING;
END $$;

-- ATUALIZA_CONSIST_ITEM_RECEPCAO: a moved box's reception-consistency rows
-- follow the order its item now belongs to. A box that does not exist raises.
CREATE OR REPLACE PROCEDURE korva_ven.pkg_item_pedido_lote__atualiza_consist_item_recepcao(p_id_item_pedido_lote numeric)
LANGUAGE plpgsql AS $$
DECLARE
  v_pedido numeric;
  v_caixa  varchar;
BEGIN
  SELECT i.sequencial_pedido, l.numero_caixa INTO v_pedido, v_caixa
    FROM korva_ven.item_pedido_lote l
    JOIN korva_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido
   WHERE l.id_item_pedido_lote = p_id_item_pedido_lote;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Caixa % não encontrada.', p_id_item_pedido_lote;
  END IF;
  UPDATE korva_ven.consistencia_item_recepcao
     SET sequencial_pedido = v_pedido, numero_caixa = v_caixa
   WHERE id_item_pedido_lote = p_id_item_pedido_lote;
END $$;

-- ATUALIZA_ITEM_PEDIDO: an item's shipped weight is the sum of its boxes'
-- weights and its box count the number of its boxes (quantities summed where
-- a box carries one; boxes without a quantity count as one).
CREATE OR REPLACE PROCEDURE korva_ven.pkg_item_pedido_lote__atualiza_item_pedido(p_sequencial_item_pedido numeric)
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE korva_ven.item_pedido i
     SET quantidade_peso = c.peso, quantidade_caixas = c.caixas, quantidade_expedido = c.quantidade
    FROM (SELECT coalesce(sum(l.peso), 0) AS peso, count(l.id_item_pedido_lote) AS caixas,
                 coalesce(sum(coalesce(l.quantidade, 1)), 0) AS quantidade
            FROM korva_ven.item_pedido_lote l
           WHERE l.sequencial_item_pedido = p_sequencial_item_pedido) c
   WHERE i.sequencial_item_pedido = p_sequencial_item_pedido;
END $$;

-- PKG_RPL: the replication mode is a flag of the session (korva.replicacao,
-- "1" when on), undone with the transaction that set it.
CREATE OR REPLACE PROCEDURE korva.pkg_rpl__enable_replication_mode()
LANGUAGE sql AS $$ SELECT set_config('korva.replicacao', '1', false) $$;
CREATE OR REPLACE PROCEDURE korva.pkg_rpl__disable_replication_mode()
LANGUAGE sql AS $$ SELECT set_config('korva.replicacao', '0', false) $$;
CREATE OR REPLACE FUNCTION korva.pkg_rpl__replication_mode() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT CASE WHEN current_setting('korva.replicacao', true) = '1' THEN 1 ELSE 0 END $$;

-- PPL_TABELA_PRECO: the price limits of a product on a price table, one row
-- (none when the table does not price the product). The base columns come
-- from the table's base table when the row names no base price of its own.
-- The other arguments are those the callers pass; this stand-in prices by
-- table and product only.
CREATE OR REPLACE FUNCTION korva_ven.pkg_tabela_preco__ppl_tabela_preco(
  p_tabela numeric, p_produto numeric, p_empresa numeric, p_cliente numeric,
  p_condicao_pagamento numeric, p_data date, p_linha numeric, p_regiao numeric,
  p_representante numeric, p_especie_cobranca numeric, p_secao_comercial numeric, p_peso numeric)
RETURNS TABLE (preco_minimo numeric, tabela_preco_base numeric, preco_tabela numeric,
               sequencial_produto_base numeric, numero_tabela_base numeric, preco_base numeric,
               preco_liberado numeric, preco_promocao numeric, peso_minimo_negociado numeric)
LANGUAGE sql STABLE AS $$
  SELECT ip.preco_minimo, t.tabela_preco_base, ip.preco_tabela,
         coalesce(ip.sequencial_produto_base, ip.sequencial_produto), b.numero_tabela,
         coalesce(ip.preco_base, bp.preco_tabela), ip.preco_liberado, ip.preco_promocao,
         ip.peso_minimo_negociado
    FROM korva_ven.item_preco ip
    JOIN korva_ven.tabela_preco t ON t.sequencial_tabela_preco = ip.sequencial_tabela_preco
    LEFT JOIN korva_ven.tabela_preco b ON b.sequencial_tabela_preco = t.tabela_preco_base
    LEFT JOIN korva_ven.item_preco bp ON bp.sequencial_tabela_preco = t.tabela_preco_base
                                     AND bp.sequencial_produto = coalesce(ip.sequencial_produto_base, ip.sequencial_produto)
   WHERE ip.sequencial_tabela_preco = p_tabela AND ip.sequencial_produto = p_produto
   LIMIT 1
$$;

-- VALOR_UNITARIO_TABELA: the product's table price on the price table, NULL
-- when the table does not price it.
CREATE OR REPLACE FUNCTION korva_ven.pkg_tabela_preco__valor_unitario_tabela(
  p_tabela numeric, p_produto numeric, p_linha numeric, p_condicao_pagamento numeric,
  p_cliente numeric, p_regiao numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT preco_tabela FROM korva_ven.item_preco
   WHERE sequencial_tabela_preco = p_tabela AND sequencial_produto = p_produto
$$;

-- PEDIDOS_PENDENTES: the value of the customer's orders of the company not
-- yet invoiced nor cancelled, leaving out the order being entered (its value
-- is counted by the caller).
CREATE OR REPLACE FUNCTION korva_fin.pkg_cliente__pedidos_pendentes(
  p_cliente numeric, p_empresa numeric, p_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(i.valor_total), 0)
    FROM korva_ven.pedido p
    JOIN korva_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
   WHERE p.codigo_cliente = p_cliente AND p.codigo_empresa = p_empresa
     AND p.sequencial_pedido IS DISTINCT FROM p_pedido
     AND coalesce(p.situacao, 'A') NOT IN ('F', 'C')
$$;

-- NOTAS_PEDIDO: the numbers of the order's outgoing invoices, in order,
-- separated by ", " (empty when none).
CREATE OR REPLACE FUNCTION korva_ven.notas_pedido(p_pedido numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT coalesce(string_agg(n.nota_saida::text, ', ' ORDER BY n.nota_saida), '')
    FROM korva_mat.nota_saida n WHERE n.sequencial_pedido = p_pedido
$$;

-- COMPOSICAO_VIRTUAL: 1 when the material is a kit of parts (a product of
-- that material code has compositions), else 0.
CREATE OR REPLACE FUNCTION korva_mat.composicao_virtual(p_codigo_material numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_ven.produto p
                             JOIN korva_ven.composicao c ON c.sequencial_produto = p.sequencial_produto
                            WHERE p.codigo_material = p_codigo_material) THEN 1 ELSE 0 END
$$;
