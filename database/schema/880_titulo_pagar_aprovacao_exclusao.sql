-- A payable's approval history goes with the payable. Whether a visaed,
-- approved or rejected title may be deleted is the list's own check (not
-- while the approval workflow is on); once the check allows it, the history
-- must not keep the title alive, and both go in the one delete statement.
ALTER TABLE korva_fin.titulo_pagar_aprovacao
  DROP CONSTRAINT IF EXISTS titulo_pagar_aprovacao_sequencial_titulo_pagar_fkey;
ALTER TABLE korva_fin.titulo_pagar_aprovacao
  ADD CONSTRAINT titulo_pagar_aprovacao_sequencial_titulo_pagar_fkey
  FOREIGN KEY (sequencial_titulo_pagar) REFERENCES korva_fin.titulo_pagar ON DELETE CASCADE;
