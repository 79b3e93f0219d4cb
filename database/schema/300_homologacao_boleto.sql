-- Boleto printing approved with the bank per current account and collection
-- species: one row per pair. HOMOLOGADO is 0 (or empty) while the pair is
-- still in homologation and set once it is approved; CHAVE_BOLETO keeps the
-- scrambled snapshot of the boleto settings taken as the reference.
CREATE SEQUENCE korva_fin.seq_homologacao_boleto;

CREATE TABLE korva_fin.homologacao_boleto (
  id_homologacao_boleto      numeric PRIMARY KEY DEFAULT nextval('korva_fin.seq_homologacao_boleto'),
  id_especie_cobranca        numeric NOT NULL,
  sequencial_conta_corrente  numeric NOT NULL,
  versao_patch               varchar(30),
  homologado                 numeric,
  chave_boleto               text,
  data_chave_boleto          timestamp(0),
  usuario_chave_boleto       varchar(60),
  versao_chave_boleto        numeric,
  CONSTRAINT homologacao_boleto_par UNIQUE (id_especie_cobranca, sequencial_conta_corrente)
);
