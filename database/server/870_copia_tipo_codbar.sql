-- Copy of a bar-code type with its field map to a bank (the same bank or
-- another). The copy is never the destination's default type: its
-- CODIGO_BARRA_PADRAO stays empty. Rows keep their kind and order; each gets
-- the destination bank. An unknown source type copies nothing. Runs inside
-- the caller's transaction, so a failure leaves neither the type nor rows.
CREATE OR REPLACE FUNCTION korva_fin.copia_tipo_codbar(p_id_tipo_codbar_origem numeric,
                                                       p_codigo_banco_destino numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_descricao  korva_fin.tipo_codbar.descricao%TYPE;
  v_novo       numeric;
BEGIN
  SELECT t.descricao INTO v_descricao
    FROM korva_fin.tipo_codbar t
   WHERE t.id_tipo_codbar = p_id_tipo_codbar_origem;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  v_novo := nextval('korva_fin.sq_tipo_codbar');
  INSERT INTO korva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao)
  VALUES (v_novo, p_codigo_banco_destino, v_descricao);
  INSERT INTO korva_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, descricao,
                                       nome_campo, posicao, tamanho, tipo)
  SELECT nextval('korva_fin.sq_config_boleto'), v_novo, p_codigo_banco_destino, c.ordem, c.descricao,
         c.nome_campo, c.posicao, c.tamanho, c.tipo
    FROM korva_fin.config_boleto c
   WHERE c.id_tipo_codbar = p_id_tipo_codbar_origem
   ORDER BY c.sequencial_config_boleto;
  RETURN v_novo;
END;
$$;
