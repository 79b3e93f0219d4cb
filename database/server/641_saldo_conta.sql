-- KORVA_FIN.SALDO_ANTERIOR: the balance of a current account at the start of
-- a day, from the daily totals of the days before it (credits in, debits
-- out); 0 for an account without earlier totals.
CREATE OR REPLACE FUNCTION korva_fin.saldo_anterior(p_sequencial_conta_corrente numeric, p_data timestamp)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(valor_credito - valor_debito), 0)
    FROM korva_fin.saldo_conta
   WHERE sequencial_conta_corrente = p_sequencial_conta_corrente
     AND data < date_trunc('day', p_data)
$$;
