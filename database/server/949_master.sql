-- The link MASTER. OWNER.OBJECT@MASTER is written master_owner.object: the
-- master's tables are postgres_fdw foreign tables in master_korva_ven and
-- master_korva_fin, its box sequence a foreign view, and its routines local
-- procedures in master_korva and master_korva_ven. Everything through the
-- link joins the local transaction (savepoints included): the master commits
-- just before the local side, and a rollback undoes both.
--
-- postgres_fdw calls no remote function, so a routine runs on the master as
-- the trigger of an insert into korva.chamada_remota there: the trigger runs
-- only the routines of its fixed list, in the link's own session and
-- transaction, and keeps no row.
--
-- Both databases are built from this file; the link's objects are made only
-- where the server "master" exists (the module's database, never the master).

CREATE TABLE IF NOT EXISTS korva.chamada_remota (
  rotina     varchar(80) NOT NULL,
  argumento  numeric
);

CREATE OR REPLACE FUNCTION korva.executa_chamada_remota() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  CASE NEW.rotina
    WHEN 'KORVA.PKG_RPL.ENABLE_REPLICATION_MODE' THEN
      CALL korva.pkg_rpl__enable_replication_mode();
    WHEN 'KORVA.PKG_RPL.DISABLE_REPLICATION_MODE' THEN
      CALL korva.pkg_rpl__disable_replication_mode();
    WHEN 'KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO' THEN
      CALL korva_ven.pkg_item_pedido_lote__atualiza_consist_item_recepcao(NEW.argumento);
    WHEN 'KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO' THEN
      CALL korva_ven.pkg_item_pedido_lote__atualiza_item_pedido(NEW.argumento);
    ELSE
      RAISE EXCEPTION 'Rotina % não pode ser chamada pelo MASTER.', NEW.rotina;
  END CASE;
  RETURN NULL;
END $$;

DROP TRIGGER IF EXISTS chamada_remota_executa ON korva.chamada_remota;
CREATE TRIGGER chamada_remota_executa BEFORE INSERT ON korva.chamada_remota
  FOR EACH ROW EXECUTE FUNCTION korva.executa_chamada_remota();

-- What the link reads of the master's session and sequence.
CREATE OR REPLACE VIEW korva.v_replicacao AS
  SELECT korva.pkg_rpl__replication_mode() AS modo;
CREATE OR REPLACE VIEW korva_ven.v_sq_item_pedido_lote AS
  SELECT nextval('korva_ven.sq_item_pedido_lote') AS nextval;

DO $$
DECLARE
  t record;
  colunas text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_foreign_server WHERE srvname = 'master') THEN
    RETURN;
  END IF;
  CREATE SCHEMA IF NOT EXISTS master_korva;
  CREATE SCHEMA IF NOT EXISTS master_korva_ven;
  CREATE SCHEMA IF NOT EXISTS master_korva_fin;
  -- The master's objects the link reaches, each declared with the columns
  -- of the same object here (both sides come from the same files).
  FOR t IN SELECT * FROM (VALUES
      ('korva_ven', 'pedido', 'pedido'),
      ('korva_ven', 'item_pedido', 'item_pedido'),
      ('korva_ven', 'item_pedido_lote', 'item_pedido_lote'),
      ('korva_ven', 'composicao', 'composicao'),
      ('korva_ven', 'produto', 'produto'),
      ('korva_ven', 'consistencia_item_recepcao', 'consistencia_item_recepcao'),
      ('korva_ven', 'controle_etiqueta', 'controle_etiqueta'),
      ('korva_ven', 'v_sq_item_pedido_lote', 'sq_item_pedido_lote'),
      ('korva_fin', 'cliente', 'cliente'),
      ('korva', 'chamada_remota', 'chamada_remota'),
      ('korva', 'v_replicacao', 'v_replicacao')) AS v(esquema, remoto, local)
  LOOP
    SELECT string_agg(format('%I %s', a.attname, format_type(a.atttypid, a.atttypmod)), ', ' ORDER BY a.attnum)
      INTO colunas
      FROM pg_attribute a
     WHERE a.attrelid = format('%I.%I', t.esquema, t.remoto)::regclass AND a.attnum > 0 AND NOT a.attisdropped;
    EXECUTE format('DROP FOREIGN TABLE IF EXISTS %I.%I', 'master_' || t.esquema, t.local);
    EXECUTE format('CREATE FOREIGN TABLE %I.%I (%s) SERVER master OPTIONS (schema_name %L, table_name %L)',
                   'master_' || t.esquema, t.local, colunas, t.esquema, t.remoto);
  END LOOP;
END $$;

-- The four routines through the link: a row for the master's trigger.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_foreign_server WHERE srvname = 'master') THEN
    RETURN;
  END IF;
  CREATE OR REPLACE PROCEDURE master_korva.pkg_rpl__enable_replication_mode()
  LANGUAGE sql AS $p$ INSERT INTO master_korva.chamada_remota (rotina) VALUES ('KORVA.PKG_RPL.ENABLE_REPLICATION_MODE') $p$;
  CREATE OR REPLACE PROCEDURE master_korva.pkg_rpl__disable_replication_mode()
  LANGUAGE sql AS $p$ INSERT INTO master_korva.chamada_remota (rotina) VALUES ('KORVA.PKG_RPL.DISABLE_REPLICATION_MODE') $p$;
  CREATE OR REPLACE PROCEDURE master_korva_ven.pkg_item_pedido_lote__atualiza_consist_item_recepcao(p_id_item_pedido_lote numeric)
  LANGUAGE sql AS $p$ INSERT INTO master_korva.chamada_remota (rotina, argumento)
                      VALUES ('KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO', p_id_item_pedido_lote) $p$;
  CREATE OR REPLACE PROCEDURE master_korva_ven.pkg_item_pedido_lote__atualiza_item_pedido(p_sequencial_item_pedido numeric)
  LANGUAGE sql AS $p$ INSERT INTO master_korva.chamada_remota (rotina, argumento)
                      VALUES ('KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO', p_sequencial_item_pedido) $p$;
END $$;
