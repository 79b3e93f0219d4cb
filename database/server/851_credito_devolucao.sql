-- A return of an undefined credit is a debit movement of the bank account
-- linked to the credit. Removing the link removes its movement in the same
-- statement, so a return never leaves a movement behind nor goes while its
-- movement still stands; a movement already in a reconciled statement keeps
-- both (the statement would no longer match the account).
CREATE OR REPLACE FUNCTION korva_fin.credito_devolucao_exclusao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_WHEN = 'BEFORE' THEN
    IF korva_fin.movimento_conciliado(OLD.sequencial_movimento_bancario) THEN
      RAISE EXCEPTION 'O movimento bancário da devolução % está em Extrato Bancário conciliado: desfaça a conciliação antes de excluí-la.',
        OLD.id_credito_identificado_dev;
    END IF;
    RETURN OLD;
  END IF;
  DELETE FROM korva_fin.movimento_bancario
   WHERE sequencial_movimento_bancario = OLD.sequencial_movimento_bancario;
  RETURN OLD;
END $$;

DROP TRIGGER IF EXISTS credito_devolucao_exclusao ON korva_fin.credito_identificado_devolucao;
CREATE TRIGGER credito_devolucao_exclusao
  BEFORE DELETE ON korva_fin.credito_identificado_devolucao
  FOR EACH ROW EXECUTE FUNCTION korva_fin.credito_devolucao_exclusao();
DROP TRIGGER IF EXISTS credito_devolucao_exclusao_movimento ON korva_fin.credito_identificado_devolucao;
CREATE TRIGGER credito_devolucao_exclusao_movimento
  AFTER DELETE ON korva_fin.credito_identificado_devolucao
  FOR EACH ROW EXECUTE FUNCTION korva_fin.credito_devolucao_exclusao();
