-- Stand-ins of the server routines the payables call. Packaged routines
-- follow the naming rule of the dataset layer:
-- OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine. Amounts stay NUMERIC
-- from the tables to the result; a computed amount is rounded once, half
-- away from zero (PostgreSQL's round of a numeric), to two places.
-- Empty texts reach these routines as null, never as ''.

-- KORVA_FIN.VALOR_INDICE(index, date): the index's value on that day, or on
-- the latest earlier day that has one; the national currency is worth 1 on
-- days without a value of its own; null for any other index without one.
CREATE OR REPLACE FUNCTION korva_fin.valor_indice(p_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(
           (SELECT v.valor FROM korva_fin.valor_indice v
             WHERE v.codigo_indice = p_indice AND v.data < date_trunc('day', p_data) + interval '1 day'
             ORDER BY v.data DESC LIMIT 1),
           (SELECT 1::numeric FROM korva.config_korva c WHERE c.moeda_nacional = p_indice LIMIT 1))
$$;

-- PKG_TITULO_PAGAR.VALOR_LIQUIDADO(title, date, index): the gross amount
-- settled up to that day (settlements less their reversals, by title
-- payment and by invoice), in the currency of the index: a settlement made
-- in that currency counts as paid, one made in another currency is
-- converted by its own quotation; null for an unknown title. The work is
-- done by one PL/pgSQL statement whose plan the session keeps, which matters
-- when a list asks for every title at once; the title's own routines pass
-- its currency in and spare a second read of the title.
CREATE OR REPLACE FUNCTION korva_fin.titulo_pagar_liquidado(
  p_sequencial numeric, p_data timestamp, p_moeda_titulo numeric, p_moeda numeric) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_ate timestamp := date_trunc('day', coalesce(p_data, localtimestamp)) + interval '1 day';
  v_moeda numeric := coalesce(p_moeda, p_moeda_titulo);
  v_liquidado numeric;
BEGIN
  SELECT coalesce(sum(x.valor), 0) INTO v_liquidado
    FROM (SELECT CASE WHEN coalesce(p.moeda_pagamento, p_moeda_titulo) = v_moeda
                        OR coalesce(p.valor_cotacao, 0) = 0
                      THEN p.valor_bruto ELSE p.valor_bruto / p.valor_cotacao END AS valor
            FROM korva_fin.pagamento_titulo p
           WHERE p.sequencial_titulo_pagar = p_sequencial AND p.data < v_ate
          UNION ALL
          SELECT f.valor_bruto
            FROM korva_fin.pagamento_fatura f
           WHERE f.sequencial_titulo_pagar = p_sequencial AND f.data < v_ate
          UNION ALL
          SELECT -CASE WHEN p.id_pagamento_titulo IS NULL
                         OR coalesce(p.moeda_pagamento, p_moeda_titulo) = v_moeda
                         OR coalesce(p.valor_cotacao, 0) = 0
                       THEN et.valor_bruto ELSE et.valor_bruto / p.valor_cotacao END
            FROM korva_fin.estorno_pagamento_titulo et
            JOIN korva_fin.estorno_pagamento e ON e.id_estorno_pagamento = et.id_estorno_pagamento
            LEFT JOIN korva_fin.pagamento_titulo p ON p.id_pagamento_titulo = et.id_pagamento_titulo
           WHERE et.sequencial_titulo_pagar = p_sequencial AND e.data < v_ate) x;
  RETURN v_liquidado;
END $$;

CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_liquidado(
  p_sequencial numeric, p_data timestamp, p_indice numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT korva_fin.titulo_pagar_liquidado(t.sequencial_titulo_pagar, p_data, t.codigo_indice, p_indice)
    FROM korva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = p_sequencial
$$;

-- PKG_TITULO_PAGAR.VALOR_ABERTO(title [, date [, flag]]): what is still to be
-- paid of the face value on that day (today without a date), in the title's
-- own currency: VALOR less the abatement and the amount settled, never
-- below zero; null for an unknown title. The flag some callers pass (1 when
-- no foreign currency is configured) does not change the answer.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_aberto(
  p_sequencial numeric, p_data timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t record;
BEGIN
  SELECT x.valor, x.abatimento, x.codigo_indice INTO t
    FROM korva_fin.titulo_pagar x WHERE x.sequencial_titulo_pagar = p_sequencial;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  RETURN greatest(round(t.valor - coalesce(t.abatimento, 0)
                        - korva_fin.titulo_pagar_liquidado(p_sequencial, p_data, t.codigo_indice, t.codigo_indice), 2), 0);
END $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_aberto(p_sequencial numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_pagar__valor_aberto(p_sequencial, localtimestamp::timestamp) $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_aberto(
  p_sequencial numeric, p_data timestamp, p_sem_moeda_estrangeira numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_pagar__valor_aberto(p_sequencial, p_data) $$;

-- PKG_TITULO_PAGAR.VALOR_ATUALIZADO(title, date): the open amount as it
-- stands on that day. Past the due date: the fine, the daily late charge
-- for each day late and the fixed interest are added. Up to the discount
-- date: the discount (a percentage of VALOR or an amount). Before the
-- original due date: the daily discount for each day early. Expenses and
-- the bill fee are added while anything is open. A settled title, or one
-- with nothing open, is worth 0; never below 0.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_atualizado(
  p_sequencial numeric, p_data timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t korva_fin.titulo_pagar%ROWTYPE;
  v_dia date := coalesce(p_data, localtimestamp)::date;
  v_original date;
  v_aberto numeric;
  v_valor numeric;
BEGIN
  SELECT * INTO t FROM korva_fin.titulo_pagar x WHERE x.sequencial_titulo_pagar = p_sequencial;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  IF t.data_baixa IS NOT NULL THEN
    RETURN 0.00;
  END IF;
  v_aberto := greatest(round(t.valor - coalesce(t.abatimento, 0)
                             - korva_fin.titulo_pagar_liquidado(p_sequencial, p_data, t.codigo_indice, t.codigo_indice), 2), 0);
  IF v_aberto <= 0 THEN
    RETURN 0.00;
  END IF;
  v_valor := v_aberto + coalesce(t.despesas, 0) + coalesce(t.taxa_boleto, 0);
  IF v_dia > t.data_vencimento::date THEN
    v_valor := v_valor + coalesce(t.multa, 0) + coalesce(t.valor_juros, 0)
               + coalesce(t.mora_diaria, 0) * (v_dia - t.data_vencimento::date);
  END IF;
  IF t.data_desconto IS NOT NULL AND v_dia <= t.data_desconto::date THEN
    v_valor := v_valor - CASE WHEN t.tipo_desconto = 'P' THEN t.valor * coalesce(t.desconto, 0) / 100
                              ELSE coalesce(t.desconto, 0) END;
  END IF;
  v_original := coalesce(t.data_vencimento_original, t.data_vencimento)::date;
  IF v_dia < v_original THEN
    v_valor := v_valor - coalesce(t.desconto_diario, 0) * (v_original - v_dia);
  END IF;
  RETURN greatest(round(v_valor, 2), 0);
END $$;

-- PKG_TITULO_PAGAR.VALOR_PAGO(title): the net amount paid so far (what left
-- the accounts, by title payment and by invoice), reversals given back.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__valor_pago(p_sequencial numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT sum(p.valor_liquido) FROM korva_fin.pagamento_titulo p
                    WHERE p.sequencial_titulo_pagar = p_sequencial), 0)
       + coalesce((SELECT sum(f.valor_liquido) FROM korva_fin.pagamento_fatura f
                    WHERE f.sequencial_titulo_pagar = p_sequencial), 0)
       - coalesce((SELECT sum(e.valor_liquido) FROM korva_fin.estorno_pagamento_titulo e
                    WHERE e.sequencial_titulo_pagar = p_sequencial), 0)
$$;

-- The titles a receipt covers: those the session listed under key 0 of
-- KORVA.CLAUSULA_IN whose payee (the customer when the title has one, else
-- the supplier) is the given one; with a date, only those with a
-- settlement on that day.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__titulos_recibo(p_favorecido numeric, p_data timestamp)
RETURNS SETOF korva_fin.titulo_pagar
LANGUAGE sql STABLE AS $$
  SELECT t.*
    FROM korva_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar IN (SELECT c.numero FROM korva.clausula_in c WHERE c.chave = 0)
     AND coalesce(t.codigo_cliente, t.codigo_fornecedor) = p_favorecido
     AND (p_data IS NULL OR EXISTS (
            SELECT 1 FROM korva_fin.pagamento_titulo p
             WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
               AND date_trunc('day', p.data) = date_trunc('day', p_data)))
$$;

-- The four joining routines of the receipts: the receipt's titles' numbers,
-- issue dates ("dd/mm/yyyy"), due dates and remarks (number ": " remark,
-- titles without a remark left out), in key order, joined by ", ".
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_numero_titulo(
  p_favorecido numeric, p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(t.numero_titulo, ', ' ORDER BY t.sequencial_titulo_pagar)
    FROM korva_fin.pkg_titulo_pagar__titulos_recibo(p_favorecido, p_data) t
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_data_emissao(
  p_favorecido numeric, p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(to_char(t.data_emissao, 'DD/MM/YYYY'), ', ' ORDER BY t.sequencial_titulo_pagar)
    FROM korva_fin.pkg_titulo_pagar__titulos_recibo(p_favorecido, p_data) t
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_data_vencimento(
  p_favorecido numeric, p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(to_char(t.data_vencimento, 'DD/MM/YYYY'), ', ' ORDER BY t.sequencial_titulo_pagar)
    FROM korva_fin.pkg_titulo_pagar__titulos_recibo(p_favorecido, p_data) t
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_pagar__concatena_obs_titulo_recibo(
  p_favorecido numeric, p_data timestamp) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(t.numero_titulo || ': ' || t.observacao, ', ' ORDER BY t.sequencial_titulo_pagar)
    FROM korva_fin.pkg_titulo_pagar__titulos_recibo(p_favorecido, p_data) t
   WHERE t.observacao IS NOT NULL
$$;

-- KORVA_FIN.DESCRICAO_TITULO(title): the payee's name (the customer when the
-- title has one, else the supplier).
CREATE OR REPLACE FUNCTION korva_fin.descricao_titulo(p_sequencial numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(c.razao_social, f.razao_social)::text
    FROM korva_fin.titulo_pagar t
    LEFT JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
    LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
   WHERE t.sequencial_titulo_pagar = p_sequencial
$$;

-- KORVA_FIN.VALOR_LIQUIDO_PAGAR(title): the title's net value: what was
-- paid once it is settled, else its updated amount today.
CREATE OR REPLACE FUNCTION korva_fin.valor_liquido_pagar(p_sequencial numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN t.data_baixa IS NOT NULL THEN korva_fin.pkg_titulo_pagar__valor_pago(t.sequencial_titulo_pagar)
              ELSE korva_fin.pkg_titulo_pagar__valor_atualizado(t.sequencial_titulo_pagar, localtimestamp::timestamp)
         END
    FROM korva_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar = p_sequencial
$$;

-- KORVA_FIN.V_TITULO_PAGAR: every column of the title with its payee (the
-- customer when the title has one, else the supplier), species, currency
-- and today's open and net values.
CREATE OR REPLACE VIEW korva_fin.v_titulo_pagar AS
SELECT t.*,
       coalesce(c.razao_social, f.razao_social) AS razao_social_fornecedor,
       coalesce(c.cgc, f.cgc_fornecedor) AS cgc_fornecedor,
       coalesce(c.tipo_pessoa, f.tipo_pessoa) AS tipo_pessoa_fornecedor,
       coalesce(c.endereco, f.endereco) AS endereco_fornecedor,
       coalesce(c.cidade, f.cidade) AS cidade_fornecedor,
       coalesce(c.uf, f.uf) AS uf_fornecedor,
       coalesce(c.telefone, f.telefone) AS telefone_fornecedor,
       f.nome_fantasia AS nome_fantasia_fornecedor,
       e.codigo_especie, e.descricao AS descricao_especie_titulo,
       i.cifra, i.descricao AS descricao_indice,
       korva_fin.pkg_titulo_pagar__valor_aberto(t.sequencial_titulo_pagar) AS valor_aberto,
       korva_fin.valor_liquido_pagar(t.sequencial_titulo_pagar) AS valor_liquido
  FROM korva_fin.titulo_pagar t
  LEFT JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
  LEFT JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
  LEFT JOIN korva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
  LEFT JOIN korva_fin.indice i ON i.codigo_indice = t.codigo_indice;

-- KORVA_MAT.SITUACAO_FORNECEDOR(supplier): "B" while the supplier is
-- blocked, "L" otherwise; null for an unknown supplier.
CREATE OR REPLACE FUNCTION korva_mat.situacao_fornecedor(p_codigo_fornecedor numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN f.bloqueado = 1 THEN 'B' ELSE 'L' END
    FROM korva_mat.fornecedor f
   WHERE f.codigo_fornecedor = p_codigo_fornecedor
$$;

-- PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(occurrence type): 1 when the
-- connected login may record occurrences of that type, else 0.
CREATE OR REPLACE FUNCTION korva_fin.pkg_ocorrencia_pagar__permissao_usuario(p_id_ocorrencia_pagar numeric)
RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (
           SELECT 1 FROM korva_fin.ocorrencia_pagar_usuario u
            WHERE u.id_ocorrencia_pagar = p_id_ocorrencia_pagar
              AND u.usuario = upper(session_user))
         THEN 1 ELSE 0 END
$$;

-- KORVA.FORMATA_CNPJ, FORMATA_CPF: the document's digits in the usual mask
-- ("99.999.999/9999-99", "999.999.999-99"), zero-filled on the left; a
-- text without digits stays as it is.
CREATE OR REPLACE FUNCTION korva.formata_cnpj(p_cnpj text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d = '' THEN p_cnpj
              ELSE substr(z, 1, 2) || '.' || substr(z, 3, 3) || '.' || substr(z, 6, 3) || '/' ||
                   substr(z, 9, 4) || '-' || substr(z, 13, 2) END
    FROM (SELECT regexp_replace(coalesce(p_cnpj, ''), '[^0-9]', '', 'g') AS d) x
   CROSS JOIN LATERAL (SELECT lpad(right(x.d, 14), 14, '0') AS z) y
$$;
CREATE OR REPLACE FUNCTION korva.formata_cpf(p_cpf text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d = '' THEN p_cpf
              ELSE substr(z, 1, 3) || '.' || substr(z, 4, 3) || '.' || substr(z, 7, 3) || '-' ||
                   substr(z, 10, 2) END
    FROM (SELECT regexp_replace(coalesce(p_cpf, ''), '[^0-9]', '', 'g') AS d) x
   CROSS JOIN LATERAL (SELECT lpad(right(x.d, 11), 11, '0') AS z) y
$$;

-- KORVA.FORMATA_RG_INSCRICAO: a registration made of digits only is grouped
-- in threes from the left with dots ("123.456.789.110"); anything else
-- ("ISENTO", an already punctuated number) is returned as it is.
CREATE OR REPLACE FUNCTION korva.formata_rg_inscricao(p_numero text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_numero ~ '^[0-9]+$'
              THEN array_to_string(ARRAY(SELECT substr(p_numero, g, 3)
                                           FROM generate_series(1, length(p_numero), 3) g ORDER BY g), '.')
              ELSE p_numero END
$$;
