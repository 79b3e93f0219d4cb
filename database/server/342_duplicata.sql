-- The duplicata state of a receivable title: 'G' generated, 'I' printed.
-- The receivables tables come from the schema files, which run before this one.
ALTER TABLE korva_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS situacao_duplicata  varchar(1);
