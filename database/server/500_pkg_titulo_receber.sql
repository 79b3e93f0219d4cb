-- Server value functions of receivables: open, updated and settled values
-- of titles and cheques, currency conversion, company visibility, the
-- nosso-número counter and the small text helpers the list statement calls.
-- The open value of a payable title (PKG_TITULO_PAGAR.VALOR_ABERTO) and the
-- day's value of an index (KORVA_FIN.VALOR_INDICE) are the payables' and
-- live with them.
-- Packaged routines follow the dataset layer's naming rule
-- (OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine). Amounts are NUMERIC
-- throughout; every rounding is round(x, 2), half away from zero. A date
-- argument counts by day: receipts dated any time that day are in. It is
-- taken as timestamptz so that a timestamp, a date or the server's clock
-- (CURRENT_TIMESTAMP) all fit one signature; it is read back as the local
-- day of the session's time zone, the workstation's.

-- Digits of a text, in order; null stays null.
CREATE OR REPLACE FUNCTION korva.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT regexp_replace(p_texto, '[^0-9]', '', 'g') $$;

-- The text without any blank (spaces, tabs, line breaks).
CREATE OR REPLACE FUNCTION korva.retira_espacos(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT regexp_replace(p_texto, '\s', '', 'g') $$;

-- 1 when the connected login was granted the company, else 0.
CREATE OR REPLACE FUNCTION korva.permissao_empresa(p_codigo_empresa numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva.empresa_usuario u
                            WHERE u.usuario = upper(session_user)
                              AND u.codigo_empresa = p_codigo_empresa)
         THEN 1 ELSE 0 END
$$;

-- The number of child accounts of a ledger account: 0 for a last-level one.
CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil__possui_filhos(p_codigo_conta_contabil numeric)
RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT count(*)::integer FROM korva_fis.conta_contabil c
   WHERE c.codigo_conta_contabil_pai = p_codigo_conta_contabil
$$;

-- The factor that turns an amount in one currency into another at a day:
-- the origin's value over the destination's, each its latest quotation up
-- to that day in the national currency (KORVA_FIN.VALOR_INDICE; the
-- national currency, or no currency, is 1). The same currency gives 1. The
-- kind of quotation ('R') is the only one kept here. A currency without a
-- quotation up to that day is an error: a zero factor would silently wipe
-- the amount out.
CREATE OR REPLACE FUNCTION korva_fin.conversao_moedas(p_de numeric, p_para numeric, p_data timestamptz,
                                                      p_tipo text DEFAULT 'R')
RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_de numeric;
  v_para numeric;
BEGIN
  IF p_de IS NOT DISTINCT FROM p_para THEN
    RETURN 1;
  END IF;
  v_de := CASE WHEN p_de IS NULL THEN 1 ELSE korva_fin.valor_indice(p_de, p_data::timestamp) END;
  v_para := CASE WHEN p_para IS NULL THEN 1 ELSE korva_fin.valor_indice(p_para, p_data::timestamp) END;
  IF v_de IS NULL OR v_de = 0 THEN
    RAISE EXCEPTION 'Cotação do índice % não encontrada até %.', p_de, to_char(p_data, 'DD/MM/YYYY');
  END IF;
  IF v_para IS NULL OR v_para = 0 THEN
    RAISE EXCEPTION 'Cotação do índice % não encontrada até %.', p_para, to_char(p_data, 'DD/MM/YYYY');
  END IF;
  RETURN v_de / v_para;
END $$;

-- Face value of a receivable title settled up to the end of a day, from the
-- three receipt tables (bank, cheque, without movement), in the title's
-- currency. Settlement types of kind 'N' (cancellation) settle too.
CREATE OR REPLACE FUNCTION korva_fin.titulo_receber_baixado(p_titulo numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT sum(r.valor) FROM korva_fin.recebimento_titulo r
                    WHERE r.sequencial_titulo_receber = p_titulo
                      AND r.data < date_trunc('day', p_data::timestamp) + interval '1 day'), 0)
       + coalesce((SELECT sum(r.valor) FROM korva_fin.recebimento_titulo_cheque r
                    WHERE r.sequencial_titulo_receber = p_titulo
                      AND r.data < date_trunc('day', p_data::timestamp) + interval '1 day'), 0)
       + coalesce((SELECT sum(r.valor) FROM korva_fin.recebimento_fatura r
                    WHERE r.sequencial_titulo_receber = p_titulo
                      AND r.data < date_trunc('day', p_data::timestamp) + interval '1 day'), 0)
$$;

-- Open value, interest and fine of a receivable title at a day, in one pass.
--   open     = VALOR - ABATIMENTO - face value settled up to that day, never
--              below 0.
--   days     = days from DATA_VENCIMENTO to that day; nothing is due for
--              interest or fine on or before the due date, nor on a title
--              with nothing open.
--   interest = CALCULO_MORA "METODO_C": MORA_DIARIA is a percentage per day,
--              open x MORA_DIARIA / 100 x days; otherwise MORA_DIARIA is the
--              amount per day, MORA_DIARIA x days.
--   fine     = CALCULO_MULTA "METODO_C": MULTA is the amount; otherwise a
--              percentage of the open value.
-- Interest and fine are each rounded to the cent. Null for a key without a
-- title.
CREATE OR REPLACE FUNCTION korva_fin.titulo_receber_valores(p_titulo numeric, p_data timestamptz,
                                                            OUT aberto numeric, OUT mora numeric,
                                                            OUT multa numeric)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t record;
  v_dias integer;
  v_calculo_mora text;
  v_calculo_multa text;
BEGIN
  SELECT tr.valor, tr.abatimento, tr.data_vencimento, tr.mora_diaria, tr.multa INTO t
    FROM korva_fin.titulo_receber tr WHERE tr.sequencial_titulo_receber = p_titulo;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  aberto := greatest(0.00, coalesce(t.valor, 0) - coalesce(t.abatimento, 0)
                        - korva_fin.titulo_receber_baixado(p_titulo, p_data));
  mora := 0.00;
  multa := 0.00;
  v_dias := date_trunc('day', p_data::timestamp)::date - date_trunc('day', t.data_vencimento)::date;
  IF aberto = 0 OR v_dias IS NULL OR v_dias <= 0 THEN
    RETURN;
  END IF;
  SELECT c.calculo_mora, c.calculo_multa INTO v_calculo_mora, v_calculo_multa
    FROM korva.config_korva c LIMIT 1;
  IF v_calculo_mora = 'METODO_C' THEN
    mora := round(aberto * coalesce(t.mora_diaria, 0) / 100 * v_dias, 2);
  ELSE
    mora := round(coalesce(t.mora_diaria, 0) * v_dias, 2);
  END IF;
  IF v_calculo_multa = 'METODO_C' THEN
    multa := round(coalesce(t.multa, 0), 2);
  ELSE
    multa := round(aberto * coalesce(t.multa, 0) / 100, 2);
  END IF;
END $$;

-- The open value of a title at a day (today without a day).
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_aberto(p_titulo numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT v.aberto FROM korva_fin.titulo_receber_valores(p_titulo, p_data) v $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_aberto(p_titulo numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_receber__valor_aberto(p_titulo, localtimestamp(0)) $$;

-- The open value with interest and fine at a day (today without a day); on
-- or before the due date it is the open value.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_atualizado(p_titulo numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT v.aberto + v.mora + v.multa FROM korva_fin.titulo_receber_valores(p_titulo, p_data) v
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_atualizado(p_titulo numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_fin.pkg_titulo_receber__valor_atualizado(p_titulo, localtimestamp(0)) $$;

-- The interest and the fine of a late title at a day.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_mora(p_titulo numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT v.mora FROM korva_fin.titulo_receber_valores(p_titulo, p_data) v $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_multa(p_titulo numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT v.multa FROM korva_fin.titulo_receber_valores(p_titulo, p_data) v $$;

-- Face value settled up to a day, expressed in the given currency: the
-- settled amount is in the title's currency (the national one when the
-- title names none) and is converted at that day when the two differ.
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_liquidado(p_titulo numeric, p_data timestamptz,
                                                                         p_codigo_indice numeric)
RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_indice numeric;
  v_baixado numeric;
BEGIN
  SELECT coalesce(t.codigo_indice, (SELECT c.moeda_nacional FROM korva.config_korva c LIMIT 1)) INTO v_indice
    FROM korva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_titulo;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  v_baixado := korva_fin.titulo_receber_baixado(p_titulo, p_data);
  IF v_baixado = 0 OR p_codigo_indice IS NULL OR p_codigo_indice IS NOT DISTINCT FROM v_indice THEN
    RETURN v_baixado;
  END IF;
  RETURN round(v_baixado * korva_fin.conversao_moedas(v_indice, p_codigo_indice, p_data, 'R'), 2);
END $$;

-- What a title's receipts brought in, cancellations (settlement type of
-- kind 'N') left out: the net amounts (RECEBIDO) or the face value they
-- settled (RECEBIDO_NOMINAL); and the face value cancelled.
CREATE OR REPLACE FUNCTION korva_fin.titulo_receber_recebimentos(p_titulo numeric, p_cancelamento boolean,
                                                                 p_liquido boolean)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(CASE WHEN p_liquido THEN coalesce(r.valor_liquido, r.valor) ELSE r.valor END), 0)
    FROM (SELECT valor, valor_liquido, codigo_tipo_baixa FROM korva_fin.recebimento_titulo
           WHERE sequencial_titulo_receber = p_titulo
          UNION ALL
          SELECT valor, valor_liquido, codigo_tipo_baixa FROM korva_fin.recebimento_titulo_cheque
           WHERE sequencial_titulo_receber = p_titulo
          UNION ALL
          SELECT valor, valor_liquido, codigo_tipo_baixa FROM korva_fin.recebimento_fatura
           WHERE sequencial_titulo_receber = p_titulo) r
    LEFT JOIN korva_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = r.codigo_tipo_baixa
   WHERE (coalesce(tb.tipo, '') = 'N') = p_cancelamento
$$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_recebido(p_titulo numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_fin.titulo_receber_recebimentos(p_titulo, false, true) $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_recebido_nominal(p_titulo numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_fin.titulo_receber_recebimentos(p_titulo, false, false) $$;
CREATE OR REPLACE FUNCTION korva_fin.pkg_titulo_receber__valor_cancelado(p_titulo numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT korva_fin.titulo_receber_recebimentos(p_titulo, true, false) $$;

-- Gives the title its bank number (nosso número) from the counter its bank
-- names: numbering kind "B" (or none) counts per bank in BANCO.NUMERO_BOLETO,
-- kind "C" per account in CONTA_CORRENTE.NUMERO_BOLETO (the title's account,
-- else the bank's default account). The next number is the counter + 1;
-- both the title and the counter are written. A title whose number is set
-- (and not the placeholder ".") keeps it. The title row is locked first and
-- the counter is raised by one UPDATE, so two sessions numbering at once
-- wait for each other and never take the same number. Runs inside the
-- caller's transaction: it neither commits nor rolls back.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_titulo_receber__geranossonumero(p_sequencial_titulo_receber numeric)
LANGUAGE plpgsql AS $$
DECLARE
  t record;
  v_tipo text;
  v_conta numeric;
  v_numero numeric;
BEGIN
  SELECT tr.numero_titulo_banco, tr.codigo_banco, tr.sequencial_conta_corrente INTO t
    FROM korva_fin.titulo_receber tr
   WHERE tr.sequencial_titulo_receber = p_sequencial_titulo_receber
     FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título a receber % não encontrado.', p_sequencial_titulo_receber;
  END IF;
  IF coalesce(btrim(t.numero_titulo_banco), '') NOT IN ('', '.') THEN
    RETURN;
  END IF;
  IF t.codigo_banco IS NULL THEN
    RAISE EXCEPTION 'Título a receber % sem banco: o nosso número não pode ser gerado.', p_sequencial_titulo_receber;
  END IF;
  SELECT coalesce(b.tipo_numeracao_boleto, 'B'), coalesce(t.sequencial_conta_corrente, b.sequencial_conta_corrente)
    INTO v_tipo, v_conta
    FROM korva_fin.banco b WHERE b.codigo_banco = t.codigo_banco;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Banco % não cadastrado.', t.codigo_banco;
  END IF;
  IF v_tipo = 'C' THEN
    IF v_conta IS NULL THEN
      RAISE EXCEPTION 'Título a receber % sem conta corrente: o nosso número não pode ser gerado.',
        p_sequencial_titulo_receber;
    END IF;
    UPDATE korva_fin.conta_corrente c SET numero_boleto = coalesce(c.numero_boleto, 0) + 1
     WHERE c.sequencial_conta_corrente = v_conta
    RETURNING c.numero_boleto INTO v_numero;
    IF NOT FOUND THEN
      RAISE EXCEPTION 'Conta corrente % não cadastrada.', v_conta;
    END IF;
  ELSIF v_tipo = 'B' THEN
    UPDATE korva_fin.banco b SET numero_boleto = coalesce(b.numero_boleto, 0) + 1
     WHERE b.codigo_banco = t.codigo_banco
    RETURNING b.numero_boleto INTO v_numero;
  ELSE
    RAISE EXCEPTION 'Tipo de numeração de boleto "%" do banco % desconhecido.', v_tipo, t.codigo_banco;
  END IF;
  UPDATE korva_fin.titulo_receber tr SET numero_titulo_banco = trunc(v_numero)::text
   WHERE tr.sequencial_titulo_receber = p_sequencial_titulo_receber;
END $$;

-- The installment of a title as three digits: the number after the last
-- "-" or "/" of its NUMERO_TITULO, "001" when it has none.
CREATE OR REPLACE FUNCTION korva_fin.parcela(p_sequencial_titulo_receber numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT lpad(coalesce(nullif(ltrim(substring(t.numero_titulo FROM '[-/]([0-9]+)\s*$'), '0'), ''), '1'), 3, '0')
    FROM korva_fin.titulo_receber t
   WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber
$$;

-- A title's value in the national currency as its profit-or-loss record
-- values it: VALOR converted from its currency at the profit-or-loss date
-- (the given day when there is none), plus VALOR_LUCRO_PERDA; rounded to
-- the cent.
CREATE OR REPLACE FUNCTION korva_fin.valor_titulo_lucro_perda(p_sequencial_titulo_receber numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(t.valor * korva_fin.conversao_moedas(t.codigo_indice,
                                                    (SELECT c.moeda_nacional FROM korva.config_korva c LIMIT 1),
                                                    coalesce(t.data_lucro_perda, p_data), 'R')
               + coalesce(t.valor_lucro_perda, 0), 2)
    FROM korva_fin.titulo_receber t
   WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber
$$;

-- The cedente code as banks print it: blanks removed and the last
-- character (the check digit) after a "-". A code of one character or none
-- is given back as it came.
CREATE OR REPLACE FUNCTION korva_fin.pkg_remessa__formata_codigo_cedente(p_codigo_banco numeric, p_codigo_cedente text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(c) > 1 THEN left(c, -1) || '-' || right(c, 1) ELSE c END
    FROM (SELECT korva.retira_espacos(p_codigo_cedente) AS c) x
$$;

-- Open value of a post-dated cheque at a day: VALOR less its settlement
-- movements up to that day, never below 0.
CREATE OR REPLACE FUNCTION korva_fin.pkg_cheque_pre__valor_aberto(p_cheque numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT greatest(0.00, c.valor - coalesce((SELECT sum(m.valor) FROM korva_fin.movimento_cheque_pre m
                                          WHERE m.sequencial_cheque_pre = c.sequencial_cheque_pre
                                            AND m.data < date_trunc('day', p_data::timestamp) + interval '1 day'), 0))
    FROM korva_fin.cheque_pre c
   WHERE c.sequencial_cheque_pre = p_cheque
$$;

-- The open value of a cheque with interest: after its due date (VENCIMENTO)
-- the company's JUROS_MORA, a percentage per month of 30 days, runs pro
-- rata per day on the open value; rounded to the cent.
CREATE OR REPLACE FUNCTION korva_fin.pkg_cheque_pre__valor_atualizado(p_cheque numeric, p_data timestamptz)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT a.aberto + CASE WHEN a.dias > 0
                         THEN round(a.aberto * coalesce(p.juros_mora, 0) / 100 / 30 * a.dias, 2)
                         ELSE 0 END
    FROM (SELECT korva_fin.pkg_cheque_pre__valor_aberto(c.sequencial_cheque_pre, p_data) AS aberto,
                 date_trunc('day', p_data::timestamp)::date - date_trunc('day', c.vencimento)::date AS dias,
                 c.codigo_empresa
            FROM korva_fin.cheque_pre c WHERE c.sequencial_cheque_pre = p_cheque) a
    LEFT JOIN korva_fin.parametros p ON p.codigo_empresa = a.codigo_empresa
$$;

-- The short text that names a title in lists: the customer's name, or the
-- account's description when the title has no customer.
CREATE OR REPLACE FUNCTION korva_fin.descricao_titulo_receber(p_sequencial_titulo_receber numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT coalesce(c.razao_social, e.descricao)::text
    FROM korva_fin.titulo_receber t
    LEFT JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
    LEFT JOIN korva_ger.empenho e ON e.codigo_empenho = t.codigo_empenho
   WHERE t.sequencial_titulo_receber = p_sequencial_titulo_receber
$$;

-- 1 when the connected login may give the collection instruction: an
-- instruction is open to every login until INSTRUCAO_COBRANCA_USUARIO names
-- the logins allowed; 0 otherwise, also for an unknown instruction.
CREATE OR REPLACE FUNCTION korva_fin.pkg_instrucao_cobranca__permissao_usuario(p_codigo_instrucao_cobranca numeric)
RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM korva_fin.instrucao_cobranca i
                             WHERE i.codigo_instrucao_cobranca = p_codigo_instrucao_cobranca) THEN 0
           WHEN NOT EXISTS (SELECT 1 FROM korva_fin.instrucao_cobranca_usuario u
                             WHERE u.codigo_instrucao_cobranca = p_codigo_instrucao_cobranca) THEN 1
           WHEN EXISTS (SELECT 1 FROM korva_fin.instrucao_cobranca_usuario u
                         WHERE u.codigo_instrucao_cobranca = p_codigo_instrucao_cobranca
                           AND u.usuario = upper(session_user)) THEN 1
           ELSE 0
         END
$$;
