-- The list forms refresh one row of their grid after a detail form saved it
-- by posting the row through their update object with its modify statement
-- pointed for a moment at KORVA.DUAL: the statement must report one row
-- touched while writing nothing and locking nothing. The one-row view takes
-- the update and does nothing with it.
CREATE FUNCTION korva.dual_sem_escrita() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  RETURN NEW;
END $$;

CREATE TRIGGER dual_sem_escrita INSTEAD OF UPDATE ON korva.dual
  FOR EACH ROW EXECUTE FUNCTION korva.dual_sem_escrita();
