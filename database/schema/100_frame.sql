-- Objects the module frame reads besides the suite's core tables.

-- Oracle's one-row table under the suite's own schema, as some statements
-- name it.
CREATE VIEW korva.dual AS SELECT 'X'::varchar(1) AS dummy;

-- Customers and suppliers of the sales schema: whether each is active.
CREATE TABLE IF NOT EXISTS korva_ven.entidade (
  id_entidade  numeric PRIMARY KEY,
  nome         varchar(100),
  ativa        numeric NOT NULL DEFAULT 1
);

-- Per-user prohibitions of the detail forms (1 forbids), keyed by the
-- database login in upper case. No row: nothing is forbidden.
CREATE TABLE korva.usuario_restricao (
  usuario    varchar(60) PRIMARY KEY,
  no_insert  numeric,
  no_update  numeric,
  no_delete  numeric
);

-- Rights withheld from users on forms ("print" on a print form). A row names
-- the user (or '*' for everyone), the form (or '*') and the operation; a
-- right is held unless a row withholds it.
CREATE TABLE korva.restricao_formulario (
  usuario     varchar(60) NOT NULL,
  formulario  varchar(100) NOT NULL,
  operacao    varchar(30) NOT NULL,
  PRIMARY KEY (usuario, formulario, operacao)
);

-- Due dates of payable titles released by a user although shorter than the
-- company's minimum term.
CREATE TABLE korva_fin.liberacao_vencimento_pagar (
  codigo_empresa     numeric NOT NULL,
  codigo_fornecedor  numeric NOT NULL,
  numero_titulo      varchar(30) NOT NULL,
  usuario_liberado   varchar(60) NOT NULL,
  data_vencimento    timestamp(0) NOT NULL
);
