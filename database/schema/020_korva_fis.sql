-- Companies of the suite.
CREATE TABLE korva_fis.empresa (
  codigo_empresa  numeric(5) PRIMARY KEY,
  razao_social    varchar(100) NOT NULL,
  nome_fantasia   varchar(60),
  cnpj            varchar(18),
  ramo_atividade  varchar(10),
  logotipo        bytea
);
