-- The settlement cancellation compares a company's activity branch with
-- "ESCO": the branch is a code of letters, kept as text.
ALTER TABLE korva_fis.empresa
  ALTER COLUMN ramo_atividade TYPE varchar(20) USING ramo_atividade::varchar;
