-- KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(table, title):
-- the title's cost rows from the apportionment table's items, each item's
-- percentage of the title's value rounded to cents (half away from zero),
-- the last item taking what the roundings left, so that the rows add up to
-- the value exactly. Writes nothing for a table without items; raises for a
-- title that does not exist. It never commits: the caller's unit of work
-- decides.
CREATE OR REPLACE PROCEDURE korva_ger.pkg_tabela_rateio_item__incluir_custo_titulo_pagar(
  p_id_tabela_rateio numeric, p_sequencial_titulo_pagar numeric)
LANGUAGE plpgsql AS $$
DECLARE
  v_valor    numeric;
  v_total    numeric := 0;
  v_parte    numeric;
  v_itens    integer;
  v_n        integer := 0;
  i          record;
BEGIN
  SELECT t.valor INTO v_valor
    FROM korva_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título a pagar % não encontrado', p_sequencial_titulo_pagar;
  END IF;
  SELECT count(*) INTO v_itens FROM korva_ger.tabela_rateio_item WHERE id_tabela_rateio = p_id_tabela_rateio;
  FOR i IN SELECT * FROM korva_ger.tabela_rateio_item
            WHERE id_tabela_rateio = p_id_tabela_rateio
            ORDER BY id_tabela_rateio_item LOOP
    v_n := v_n + 1;
    IF v_n = v_itens THEN
      v_parte := coalesce(v_valor, 0) - v_total;
    ELSE
      v_parte := round(coalesce(v_valor, 0) * i.percentual / 100, 2);
    END IF;
    v_total := v_total + v_parte;
    INSERT INTO korva_fin.custo_titulo_pagar
      (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo, codigo_empenho, valor)
    VALUES (nextval('korva_fin.sq_custo_titulo_pagar'), p_sequencial_titulo_pagar, i.codigo_objeto_custo,
            i.codigo_empenho, v_parte);
  END LOOP;
END $$;
