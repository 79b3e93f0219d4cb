-- Live module sessions. Each connection of a module session (the main one
-- and its side connection) registers its backend here at connect, under the
-- session's random key. A session is live while one of its backends is.
-- The application role reaches this table only through korva.registra_sessao:
-- row security is on and no policy lets it see, add or remove a row, so the
-- keys of other sessions cannot be read from here.
CREATE TABLE korva.sessao_ativa (
  pid     integer PRIMARY KEY,   -- a backend serves one session at a time
  chave   text NOT NULL,
  inicio  timestamptz NOT NULL DEFAULT clock_timestamp()
);
CREATE INDEX sessao_ativa_chave ON korva.sessao_ativa (chave);
ALTER TABLE korva.sessao_ativa ENABLE ROW LEVEL SECURITY;

-- Registers the calling backend under its korva.sessao and purges what dead
-- sessions left behind: their registry rows, and their rows in every table
-- whose rows are private to a session (row security on, a "sessao" column),
-- including tables added later. The key is read from the setting, never
-- passed as an argument, so it appears in no statement text.
CREATE FUNCTION korva.registra_sessao() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_chave  text := nullif(current_setting('korva.sessao', true), '');
  v_tabela regclass;
BEGIN
  IF v_chave IS NULL THEN
    RAISE EXCEPTION 'A conexão não tem chave de sessão.';
  END IF;
  -- A pid found here belongs to us now: the session that had it is over.
  INSERT INTO korva.sessao_ativa (pid, chave) VALUES (pg_backend_pid(), v_chave)
  ON CONFLICT (pid) DO UPDATE SET chave = EXCLUDED.chave, inicio = EXCLUDED.inicio;

  DELETE FROM korva.sessao_ativa a
   WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity s
                      WHERE s.pid = a.pid AND s.datname = current_database());

  FOR v_tabela IN
    SELECT c.oid::regclass
      FROM pg_class c
      JOIN pg_attribute col ON col.attrelid = c.oid AND col.attname = 'sessao' AND NOT col.attisdropped
     WHERE c.relkind IN ('r', 'p') AND c.relrowsecurity
       AND c.relnamespace IN (SELECT n.oid FROM pg_namespace n WHERE n.nspname LIKE 'korva%')
     ORDER BY c.oid
  LOOP
    EXECUTE format('DELETE FROM %s t WHERE NOT EXISTS '
                   '(SELECT 1 FROM korva.sessao_ativa a WHERE a.chave = t.sessao)', v_tabela);
  END LOOP;
END
$$;
