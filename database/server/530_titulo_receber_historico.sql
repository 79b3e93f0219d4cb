-- The settlement transaction that settled a title with a write-off type of
-- the given kind (TIPO of KORVA_FIN.TIPO_BAIXA): the latest one, null when
-- none did. Reads only.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__codigo_transacao(p_sequencial_titulo_receber numeric,
                                                                         p_tipo text)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT max(be.id_transacao_liquidacao)
    FROM korva_fin.transacao_baixas_efetuadas be
    JOIN korva_fin.transacao_tipo_baixa ttb ON ttb.id_transacao_tipo_baixa = be.id_transacao_tipo_baixa
    JOIN korva_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = ttb.codigo_tipo_baixa
   WHERE be.sequencial_titulo_receber = p_sequencial_titulo_receber
     AND tb.tipo = p_tipo
$$;
