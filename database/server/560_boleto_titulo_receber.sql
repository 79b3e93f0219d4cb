-- The boleto actions of a receivable title: whether the title carries the
-- bank-withdrawal instruction, and the temporary title a credit-bureau
-- (PEFIN) item's boleto is generated from. Neither commits: the title's
-- form runs them inside its own unit of work.

-- 1 when the title was given the withdrawal instruction its company names
-- (KORVA_VEN.PARAMETROS.CODIGO_INSTRUCAO_CANCELAMENTO), else 0.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__possui_retirada_banco(p_sequencial_titulo_receber numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1
             FROM korva_fin.titulo_receber t
             JOIN korva_ven.parametros p ON p.codigo_empresa = t.codigo_empresa
             JOIN korva_fin.instrucao_titulo i ON i.sequencial_titulo_receber = t.sequencial_titulo_receber
                                              AND i.codigo_instrucao_cobranca = p.codigo_instrucao_cancelamento
            WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber)
         THEN 1 ELSE 0 END::numeric
$$;

-- A temporary receivable title carrying the item's boleto data: the
-- customer, bank and account of the first title the item covers, the item's
-- company, value, dates and collection species. The item is linked to it in
-- SEQUENCIAL_TITULO_GERADO; the new key is returned. The caller removes the
-- title again once the boleto is stored, in the same transaction.
CREATE OR REPLACE FUNCTION korva_fin.pkg_serasa_pefin_item__gera_boleto_pefin(p_id_serasa_pefin_item numeric)
RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  i record;
  d record;
  v_chave numeric;
BEGIN
  SELECT * INTO i FROM korva_fin.serasa_pefin_item
   WHERE id_serasa_pefin_item = p_id_serasa_pefin_item
     FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Item PEFIN % não encontrado.', p_id_serasa_pefin_item;
  END IF;
  IF i.sequencial_titulo_gerado IS NOT NULL THEN
    RAISE EXCEPTION 'O item PEFIN % já está ligado ao título %.', p_id_serasa_pefin_item, i.sequencial_titulo_gerado;
  END IF;
  SELECT t.* INTO d
    FROM korva_fin.serasa_pefin_item_documento x
    JOIN korva_fin.titulo_receber t ON t.sequencial_titulo_receber = x.sequencial_titulo_receber
   WHERE x.id_serasa_pefin_item = p_id_serasa_pefin_item
   ORDER BY t.sequencial_titulo_receber
   LIMIT 1;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'O item PEFIN % não tem título.', p_id_serasa_pefin_item;
  END IF;
  v_chave := nextval('korva_fin.sq_titulo_receber');
  INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local, numero_titulo,
    valor, codigo_cliente, data_emissao, data_vencimento, data_vencimento_original, id_especie_cobranca,
    codigo_banco, sequencial_conta_corrente, situacao_aprovacao, origem)
  VALUES (v_chave, coalesce(i.codigo_empresa, d.codigo_empresa), coalesce(d.codigo_empresa_local, d.codigo_empresa),
    'PEFIN-' || trunc(p_id_serasa_pefin_item)::text, coalesce(i.valor_boleto, 0), d.codigo_cliente,
    coalesce(i.data_emissao, localtimestamp(0)), coalesce(i.data_vencimento, d.data_vencimento),
    coalesce(i.data_vencimento, d.data_vencimento), coalesce(i.id_especie_cobranca, d.id_especie_cobranca),
    d.codigo_banco, d.sequencial_conta_corrente, 'A', 'D');
  UPDATE korva_fin.serasa_pefin_item SET sequencial_titulo_gerado = v_chave
   WHERE id_serasa_pefin_item = p_id_serasa_pefin_item;
  RETURN v_chave;
END $$;
