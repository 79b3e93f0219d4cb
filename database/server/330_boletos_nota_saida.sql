-- What the boleto prints of an outgoing invoice need beyond the receivables
-- schema: the title's printed state ('I' once its boleto went to the
-- printer, with its bank number in NUMERO_TITULO_BANCO) and the remark a
-- collection species prints on its boletos. These extend tables the
-- receivables schema creates, so they live among the files applied after
-- every schema file.
ALTER TABLE korva_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS situacao  varchar(1);
ALTER TABLE korva_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS observacao  varchar(100);
