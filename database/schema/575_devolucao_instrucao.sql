-- The collection instructions given for a merchandise return, one row per
-- instruction: a return instructed on several titles keeps every link.
CREATE TABLE IF NOT EXISTS korva_ven.devolucao_pedido_instrucao (
  id_devolucao_pedido           numeric NOT NULL,
  sequencial_instrucao_receber  numeric NOT NULL,
  PRIMARY KEY (id_devolucao_pedido, sequencial_instrucao_receber)
);
CREATE INDEX IF NOT EXISTS devolucao_pedido_instrucao_instrucao
  ON korva_ven.devolucao_pedido_instrucao (sequencial_instrucao_receber);

-- An instruction that is deleted (a return's close check answered No, a
-- settlement cancelled) takes its links along: no link names a row that is gone.
CREATE OR REPLACE FUNCTION korva_ven.devolucao_pedido_instrucao_apaga() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM korva_ven.devolucao_pedido_instrucao
   WHERE sequencial_instrucao_receber = OLD.sequencial_instrucao_receber;
  RETURN OLD;
END $$;
DROP TRIGGER IF EXISTS devolucao_pedido_instrucao_apaga ON korva_fin.instrucao_titulo;
CREATE TRIGGER devolucao_pedido_instrucao_apaga AFTER DELETE ON korva_fin.instrucao_titulo
  FOR EACH ROW EXECUTE FUNCTION korva_ven.devolucao_pedido_instrucao_apaga();
