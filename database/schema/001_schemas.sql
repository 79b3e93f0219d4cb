-- The suite's Oracle schemas become PostgreSQL schemas of the same names, so
-- KORVA_FIN.TITULO_RECEBER resolves as written.
CREATE SCHEMA IF NOT EXISTS korva;
CREATE SCHEMA IF NOT EXISTS korva_fin;
CREATE SCHEMA IF NOT EXISTS korva_fis;
CREATE SCHEMA IF NOT EXISTS korva_ven;
CREATE SCHEMA IF NOT EXISTS korva_mat;
CREATE SCHEMA IF NOT EXISTS korva_ger;
CREATE SCHEMA IF NOT EXISTS korva_pcp;

-- The key of the module's session: a random token the dataset layer makes
-- at connect and copies to its side connections (never a backend pid, which
-- another connection could guess). Rows private to a session carry it and
-- are filtered by it.
CREATE FUNCTION korva.sessao_atual() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(current_setting('korva.sessao', true), '') $$;
