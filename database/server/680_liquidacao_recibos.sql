-- Server functions of the settlement receipts and the promissory note.
-- Packaged routines follow the naming rule of the dataset layer:
-- OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine.

-- The Portuguese name of a date's month, as the suite's Oracle server
-- spells it with NLS_DATE_LANGUAGE=PORTUGUESE ("Março"), without padding.
-- PostgreSQL's own month names follow the server's locale, which the suite
-- does not fix; the receipts and notes must not change with it.
CREATE OR REPLACE FUNCTION korva_fin.nome_mes(p_data timestamp) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT (ARRAY['Janeiro', 'Fevereiro', 'Março', 'Abril', 'Maio', 'Junho', 'Julho', 'Agosto',
                'Setembro', 'Outubro', 'Novembro', 'Dezembro'])[extract(month FROM p_data)::int]::varchar
$$;

-- A date as the receipts print their issue date: day, " de ", the month in
-- capitals padded to the longest name (Oracle's MONTH format), " de ", year.
CREATE OR REPLACE FUNCTION korva_fin.data_extenso(p_data timestamp) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT (to_char(p_data, 'DD') || ' de ' || rpad(upper(korva_fin.nome_mes(p_data)), 9) || ' de '
          || to_char(p_data, 'YYYY'))::varchar
$$;

-- The numbers of a customer's titles in a settlement, joined by ", " in the
-- order of the titles' keys; null when the customer has none there.
CREATE OR REPLACE FUNCTION korva_fin.pkg_transacao_titulo_receber__concatena_numero_titulo(
  p_id_transacao_liquidacao numeric, p_codigo_cliente numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(tr.numero_titulo, ', ' ORDER BY tr.sequencial_titulo_receber)::varchar
    FROM korva_fin.transacao_titulo_receber ttr
    JOIN korva_fin.titulo_receber tr ON tr.sequencial_titulo_receber = ttr.sequencial_titulo_receber
   WHERE ttr.id_transacao_liquidacao = p_id_transacao_liquidacao
     AND tr.codigo_cliente = p_codigo_cliente
$$;

-- Their issue dates as DD/MM/YYYY, joined the same way.
CREATE OR REPLACE FUNCTION korva_fin.pkg_transacao_titulo_receber__concatena_data_titulo(
  p_id_transacao_liquidacao numeric, p_codigo_cliente numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(coalesce(to_char(tr.data_emissao, 'DD/MM/YYYY'), ''), ', '
                    ORDER BY tr.sequencial_titulo_receber)::varchar
    FROM korva_fin.transacao_titulo_receber ttr
    JOIN korva_fin.titulo_receber tr ON tr.sequencial_titulo_receber = ttr.sequencial_titulo_receber
   WHERE ttr.id_transacao_liquidacao = p_id_transacao_liquidacao
     AND tr.codigo_cliente = p_codigo_cliente
$$;
