-- Server routines of the cost allocation of payables. Package routines
-- follow the module's rule OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine.
-- (KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS is made once, with the
-- receivables' routines.)

-- KORVA_FIN.PROCURA_CONTA_EMPENHO(empenho, company, object): the ledger
-- account (CODIGO_CONTA_CONTABIL) of the commitment's link to the company
-- for that cost object; without such a link, the link that names no object;
-- null when the commitment has no link to the company.
CREATE OR REPLACE FUNCTION korva_fin.procura_conta_empenho(p_empenho numeric, p_empresa numeric, p_objeto numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT ec.codigo_conta_contabil
    FROM korva_ger.empenho_conta ec
   WHERE ec.codigo_empenho = p_empenho
     AND ec.codigo_empresa = p_empresa
     AND (ec.codigo_objeto_custo = p_objeto OR ec.codigo_objeto_custo IS NULL)
   ORDER BY ec.codigo_objeto_custo NULLS LAST
   LIMIT 1
$$;

-- KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(note, title, due
-- date): replaces the title's cost rows by the note's cost rows
-- (KORVA_MAT.CUSTO_NOTA_ENTRADA, in key order) in proportion to the title's
-- stored VALOR: each row gets note row x title value / note total, rounded
-- once to the cent (half away from zero), and the last row takes what is
-- left, so the rows always add up to the title's value. A note without cost
-- rows (or totalling 0) leaves the title without rows. The due date is part
-- of the routine's signature and does not change the rows. It commits
-- nothing: the caller's unit of work holds the rows with the title's save.
CREATE OR REPLACE PROCEDURE korva_mat.pkg_nota_entrada_custo__gera_custo_titulo_pagar(
  p_nota numeric, p_titulo numeric, p_vencimento timestamp)
LANGUAGE plpgsql AS $$
DECLARE
  v_valor  numeric;
  v_total  numeric;
  v_linhas integer;
  v_resto  numeric;
  v_parte  numeric;
  v_i      integer := 0;
  r        record;
BEGIN
  SELECT t.valor INTO v_valor FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_titulo;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título a pagar % não encontrado.', p_titulo;
  END IF;
  SELECT sum(c.valor), count(*) INTO v_total, v_linhas
    FROM korva_mat.custo_nota_entrada c WHERE c.sequencial_nota_entrada = p_nota;
  DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = p_titulo;
  IF v_linhas = 0 OR coalesce(v_total, 0) = 0 THEN
    RETURN;
  END IF;
  v_resto := coalesce(v_valor, 0);
  FOR r IN SELECT c.* FROM korva_mat.custo_nota_entrada c
            WHERE c.sequencial_nota_entrada = p_nota ORDER BY c.id_custo_nota_entrada LOOP
    v_i := v_i + 1;
    IF v_i = v_linhas THEN
      v_parte := v_resto;
    ELSE
      v_parte := round(r.valor * coalesce(v_valor, 0) / v_total, 2);
    END IF;
    v_resto := v_resto - v_parte;
    INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
                                              codigo_empenho, valor, observacao, id_historico)
    VALUES (nextval('korva_fin.sq_custo_titulo_pagar'), p_titulo, r.codigo_objeto_custo, r.codigo_empenho, v_parte,
            r.observacao, r.id_historico);
  END LOOP;
END $$;
