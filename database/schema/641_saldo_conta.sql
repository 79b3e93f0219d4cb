-- The daily movement totals of a current account: what went out (debit) and
-- what came in (credit) on each day. The settlement's header shows the
-- day's figures and the balance carried from the days before.

CREATE TABLE IF NOT EXISTS korva_fin.saldo_conta (
  sequencial_conta_corrente  numeric NOT NULL,
  data                       timestamp(0) NOT NULL,
  valor_debito               numeric(15,2) DEFAULT 0 NOT NULL,
  valor_credito              numeric(15,2) DEFAULT 0 NOT NULL,
  PRIMARY KEY (sequencial_conta_corrente, data)
);
