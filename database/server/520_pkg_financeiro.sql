-- Server routines the saving of a receivable title calls.

-- The due date a title really falls due on: a date on a Saturday, a Sunday
-- or a holiday (KORVA_FIN.FERIADO, national or of the company) moves to the
-- next day that is none of these; any other date comes back unchanged, time
-- of day dropped. A null date gives null.
CREATE OR REPLACE FUNCTION korva_fin.pkg_financeiro__vencimento_prorrogado(
  p_codigo_empresa numeric, p_data_vencimento timestamp) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_dia date := p_data_vencimento::date;
BEGIN
  IF v_dia IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE extract(isodow FROM v_dia) IN (6, 7)
        OR EXISTS (SELECT 1 FROM korva_fin.feriado f
                    WHERE f.data = v_dia
                      AND (f.codigo_empresa IS NULL OR f.codigo_empresa = p_codigo_empresa)) LOOP
    v_dia := v_dia + 1;
  END LOOP;
  RETURN v_dia::timestamp(0);
END
$$;

-- Links a title to an outgoing invoice. For an invoice of an order
-- (p_avulsa 0) the link of that title and invoice takes the order; a
-- stand-alone invoice (p_avulsa 1) links without an order. A title and
-- invoice without a link get one.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__vincula_titulo_nota(
  p_titulo numeric, p_pedido numeric, p_nota numeric, p_avulsa integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_avulsa = 1 THEN
    UPDATE korva_fin.relacionamento_titulo_receber
       SET sequencial_titulo_receber = p_titulo
     WHERE sequencial_nota_saida = p_nota
       AND sequencial_titulo_receber = p_titulo;
  ELSE
    UPDATE korva_fin.relacionamento_titulo_receber
       SET sequencial_pedido = p_pedido
     WHERE sequencial_nota_saida = p_nota
       AND sequencial_titulo_receber = p_titulo;
  END IF;
  IF NOT FOUND THEN
    INSERT INTO korva_fin.relacionamento_titulo_receber
      (id_relacionamento_titulo_receb, sequencial_titulo_receber, sequencial_pedido, sequencial_nota_saida)
    VALUES (nextval('korva_fin.sq_relacionamento_titulo_receb'), p_titulo,
            CASE WHEN p_avulsa = 1 THEN NULL ELSE p_pedido END, p_nota);
  END IF;
END
$$;

-- Links a title to a transport document (CT-e), once.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__vincula_titulo_cte(
  p_titulo numeric, p_id_cte numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE korva_fis.cte_titulo_receber
     SET sequencial_titulo_receber = p_titulo
   WHERE id_cte = p_id_cte
     AND sequencial_titulo_receber = p_titulo;
  IF NOT FOUND THEN
    INSERT INTO korva_fis.cte_titulo_receber (id_cte_titulo_receber, sequencial_titulo_receber, id_cte)
    VALUES (nextval('korva_fis.sq_cte_titulo_receber'), p_titulo, p_id_cte);
  END IF;
END
$$;

-- Links every existing title of the session's scratch list p_chave to the
-- invoice, with the order (null for none). Nothing for an invoice not above 0.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__relaciona_titulos_nota(
  p_nota numeric, p_pedido numeric, p_chave integer) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_titulo numeric;
BEGIN
  IF p_nota IS NULL OR p_nota <= 0 THEN
    RETURN;
  END IF;
  FOR v_titulo IN
    SELECT DISTINCT c.numero FROM korva.clausula_in c
     WHERE c.chave = p_chave
       AND EXISTS (SELECT 1 FROM korva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = c.numero)
     ORDER BY c.numero
  LOOP
    PERFORM korva_fin.pkg_titulo_receber__vincula_titulo_nota(v_titulo, p_pedido, p_nota, 0);
  END LOOP;
END
$$;
