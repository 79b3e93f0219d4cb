-- Stand-ins of the settlement packages: the settlement transaction, the
-- cashier, the closed periods and the settlement-type grants. Packaged
-- routines follow the naming rule of the dataset layer:
-- OWNER.PKG_NAME.ROUTINE -> owner.pkg_name__routine.
-- None of them commits or rolls back: the caller's unit of work decides.
-- A refusal raises an error whose text the forms show as it is. Amounts
-- stay NUMERIC; a computed amount is rounded once, half away from zero
-- (round of a numeric), to two places. Empty texts arrive as null.

-- The connected login, as the suite records it.
CREATE OR REPLACE FUNCTION korva_fin.usuario_liquidacao() RETURNS varchar
LANGUAGE sql STABLE AS $$ SELECT upper(session_user)::varchar $$;

-- ---------------------------------------------------------------------------
-- Every receipt of a receivable title, whichever of the three tables holds
-- it: the face value it settled, by title.
CREATE OR REPLACE VIEW korva_fin.v_recebimento_titulo_receber AS
SELECT sequencial_titulo_receber, valor FROM korva_fin.recebimento_titulo
UNION ALL
SELECT sequencial_titulo_receber, valor FROM korva_fin.recebimento_fatura
UNION ALL
SELECT sequencial_titulo_receber, valor FROM korva_fin.recebimento_titulo_cheque;

-- Titles follow their receipts. VALOR_RECEBIDO is the sum of the face parts
-- of the title's receipts in the three receipt tables; the title is settled
-- when that reaches its value, and then DATA_BAIXA, CODIGO_TIPO_BAIXA and
-- USUARIO_BAIXA come from the receipt that settled it. Once settled they are
-- kept while the title stays settled and cleared as soon as it is not.
CREATE OR REPLACE FUNCTION korva_fin.atualiza_titulo_recebido(
  p_titulo numeric, p_data timestamp, p_tipo_baixa numeric, p_usuario varchar) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_recebido numeric;
BEGIN
  IF p_titulo IS NULL THEN
    RETURN;
  END IF;
  SELECT coalesce(sum(valor), 0) INTO v_recebido FROM korva_fin.v_recebimento_titulo_receber
   WHERE sequencial_titulo_receber = p_titulo;

  UPDATE korva_fin.titulo_receber t
     SET valor_recebido = v_recebido,
         data_baixa = CASE WHEN v_recebido < t.valor THEN NULL
                           WHEN t.data_baixa IS NOT NULL THEN t.data_baixa
                           ELSE p_data END,
         codigo_tipo_baixa = CASE WHEN v_recebido < t.valor THEN NULL
                                  WHEN t.data_baixa IS NOT NULL THEN t.codigo_tipo_baixa
                                  ELSE p_tipo_baixa END,
         usuario_baixa = CASE WHEN v_recebido < t.valor THEN NULL
                              WHEN t.data_baixa IS NOT NULL THEN t.usuario_baixa
                              ELSE p_usuario END
   WHERE t.sequencial_titulo_receber = p_titulo;
END $$;

CREATE OR REPLACE FUNCTION korva_fin.titulo_segue_recebimento() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    IF TG_OP = 'DELETE' OR OLD.sequencial_titulo_receber IS DISTINCT FROM NEW.sequencial_titulo_receber THEN
      PERFORM korva_fin.atualiza_titulo_recebido(OLD.sequencial_titulo_receber, NULL, NULL, NULL);
    END IF;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    PERFORM korva_fin.atualiza_titulo_recebido(NEW.sequencial_titulo_receber, NEW.data, NEW.codigo_tipo_baixa,
                                               coalesce(NEW.usuario, korva_fin.usuario_liquidacao()));
    RETURN NEW;
  END IF;
  RETURN OLD;
END $$;

DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['recebimento_titulo', 'recebimento_fatura', 'recebimento_titulo_cheque'] LOOP
    EXECUTE format('DROP TRIGGER IF EXISTS %I ON korva_fin.%I', t || '_titulo', t);
    EXECUTE format('CREATE TRIGGER %I AFTER INSERT OR UPDATE OR DELETE ON korva_fin.%I
                    FOR EACH ROW EXECUTE FUNCTION korva_fin.titulo_segue_recebimento()', t || '_titulo', t);
  END LOOP;
END $$;

-- ---------------------------------------------------------------------------
-- KORVA_FIS.PKG_FECHAMENTO.FECHADO(company, date, table, key, kind): refuses
-- when the date lies inside a closed period of the company.
CREATE OR REPLACE PROCEDURE korva_fis.pkg_fechamento__fechado(
  p_codigo_empresa numeric, p_data timestamp, p_tabela text DEFAULT NULL,
  p_chave numeric DEFAULT NULL, p_tipo text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM korva_fis.periodo_fechado f
              WHERE f.codigo_empresa = p_codigo_empresa
                AND date_trunc('day', p_data) BETWEEN date_trunc('day', f.data_inicial)
                                                   AND date_trunc('day', f.data_final)) THEN
    RAISE EXCEPTION 'Período fechado: a empresa % não aceita movimento em %.',
      p_codigo_empresa, to_char(p_data, 'DD/MM/YYYY');
  END IF;
END $$;

-- ---------------------------------------------------------------------------
-- KORVA_FIN.PKG_TIPO_BAIXA: a type without grants is open to every login; a
-- type without account grants is allowed on every account.
CREATE OR REPLACE FUNCTION korva_fin.pkg_tipo_baixa__permissao_usuario(p_codigo_tipo_baixa numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM korva_fin.tipo_baixa_usuario u
                                WHERE u.codigo_tipo_baixa = p_codigo_tipo_baixa)
                OR EXISTS (SELECT 1 FROM korva_fin.tipo_baixa_usuario u
                            WHERE u.codigo_tipo_baixa = p_codigo_tipo_baixa
                              AND upper(u.usuario) = upper(session_user))
              THEN 1 ELSE 0 END
$$;

CREATE OR REPLACE FUNCTION korva_fin.pkg_tipo_baixa__permissao_conta_corrente(
  p_codigo_tipo_baixa numeric, p_sequencial_conta_corrente numeric) RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM korva_fin.tipo_baixa_conta_corrente c
                                WHERE c.codigo_tipo_baixa = p_codigo_tipo_baixa)
                OR EXISTS (SELECT 1 FROM korva_fin.tipo_baixa_conta_corrente c
                            WHERE c.codigo_tipo_baixa = p_codigo_tipo_baixa
                              AND c.sequencial_conta_corrente = p_sequencial_conta_corrente)
              THEN 1 ELSE 0 END
$$;

-- ---------------------------------------------------------------------------
-- KORVA_FIN.PKG_CAIXA_FINANCEIRA: the cashier's journal and its closings.

-- The last journal sequence of the cashier, 0 before its first line.
CREATE OR REPLACE FUNCTION korva_fin.pkg_caixa_financeira__ultimo_sequencial(p_sequencial_conta_corrente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(max(sequencial), 0) FROM korva_fin.caixa_financeira
   WHERE sequencial_conta_corrente = p_sequencial_conta_corrente
$$;

-- The balance of the lines the cashier holds since its last closing: settled
-- titles in, cancelled titles out; headings and repeated prints count nothing.
CREATE OR REPLACE FUNCTION korva_fin.pkg_caixa_financeira__saldo(p_sequencial_conta_corrente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(CASE tipo WHEN '+' THEN valor WHEN '-' THEN -valor ELSE 0 END), 0)
    FROM korva_fin.caixa_financeira
   WHERE sequencial_conta_corrente = p_sequencial_conta_corrente
     AND id_caixa_fechamento IS NULL
$$;

-- 'F' while a closing of the cashier is in force, else 'A'.
CREATE OR REPLACE FUNCTION korva_fin.pkg_caixa_financeira__situacao(p_sequencial_conta_corrente numeric)
RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM korva_fin.caixa_fechamento f
                            WHERE f.sequencial_conta_corrente = p_sequencial_conta_corrente
                              AND f.data_reabertura IS NULL)
              THEN 'F' ELSE 'A' END::varchar
$$;

-- 1 when the connected login holds the right to cancel settlements.
CREATE OR REPLACE FUNCTION korva_fin.pode_cancelar_liquidacao() RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT EXISTS (SELECT 1 FROM korva_rh.funcionario f
                  WHERE upper(trim(f.username)) = upper(session_user)
                    AND f.cancelar_liquidacao = 1)
$$;

-- Reopens the cashier closing that took the transaction: the closing is
-- marked reopened and its transactions and journal lines are free again.
-- Reopening is a cancellation right over a company the login may see.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_caixa_financeira__reabertura_caixa(p_id_transacao_liquidacao numeric)
LANGUAGE plpgsql AS $$
DECLARE
  v_fechamento numeric;
  v_empresa numeric;
BEGIN
  SELECT t.id_caixa_fechamento, c.codigo_empresa INTO v_fechamento, v_empresa
    FROM korva_fin.transacao_liquidacao t
    LEFT JOIN korva_fin.conta_corrente c ON c.sequencial_conta_corrente = t.sequencial_conta_corrente
   WHERE t.id_transacao_liquidacao = p_id_transacao_liquidacao;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Transação não encontrada!';
  END IF;
  IF v_fechamento IS NULL THEN
    RAISE EXCEPTION 'Caixa referente a esta transação ainda não foi fechado!';
  END IF;
  IF NOT korva_fin.pode_cancelar_liquidacao() THEN
    RAISE EXCEPTION 'Usuário sem permissão para cancelar liquidação.';
  END IF;
  IF v_empresa IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM korva.empresas_permitidas p WHERE p.codigo_empresa = v_empresa) THEN
    RAISE EXCEPTION 'Usuário sem acesso à empresa % do caixa.', v_empresa;
  END IF;
  UPDATE korva_fin.caixa_fechamento
     SET data_reabertura = localtimestamp(0), usuario_reabertura = korva_fin.usuario_liquidacao()
   WHERE id_caixa_fechamento = v_fechamento;
  UPDATE korva_fin.transacao_liquidacao SET id_caixa_fechamento = NULL
   WHERE id_caixa_fechamento = v_fechamento;
  UPDATE korva_fin.caixa_financeira SET id_caixa_fechamento = NULL
   WHERE id_caixa_fechamento = v_fechamento;
END $$;

-- ---------------------------------------------------------------------------
-- KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO

-- The transaction header, locked; refuses an unknown key.
CREATE OR REPLACE FUNCTION korva_fin.transacao_liquidacao_bloqueada(p_id numeric)
RETURNS korva_fin.transacao_liquidacao
LANGUAGE plpgsql AS $$
DECLARE
  v korva_fin.transacao_liquidacao;
BEGIN
  SELECT * INTO v FROM korva_fin.transacao_liquidacao WHERE id_transacao_liquidacao = p_id FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Transação de liquidação % não encontrada.', p_id;
  END IF;
  RETURN v;
END $$;

-- The rate of a currency against the national one in a transaction: 1 for
-- the national currency; the transaction's own rate for the foreign side of
-- the settlement; otherwise the currency's value of the day.
CREATE OR REPLACE FUNCTION korva_fin.taxa_moeda_liquidacao(
  p_moeda numeric, p_moeda_liquidacao numeric, p_tc_valor numeric, p_data timestamp) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_nacional numeric;
  v_taxa numeric;
BEGIN
  SELECT moeda_nacional INTO v_nacional FROM korva.config_korva LIMIT 1;
  IF p_moeda IS NULL OR p_moeda = v_nacional THEN
    RETURN 1;
  END IF;
  IF p_tc_valor IS NOT NULL AND (p_moeda = p_moeda_liquidacao
                                 OR p_moeda_liquidacao IS NULL OR p_moeda_liquidacao = v_nacional) THEN
    RETURN p_tc_valor;
  END IF;
  SELECT v.valor INTO v_taxa FROM korva_fin.valor_indice v
   WHERE v.codigo_indice = p_moeda AND v.data < date_trunc('day', p_data) + interval '1 day'
   ORDER BY v.data DESC LIMIT 1;
  IF v_taxa IS NULL OR v_taxa = 0 THEN
    RAISE EXCEPTION 'Moeda % sem cotação em %.', p_moeda, to_char(p_data, 'DD/MM/YYYY');
  END IF;
  RETURN v_taxa;
END $$;

-- Revalues every title of a draft in the transaction's currency: the gross
-- value is the title's open face value converted once, rounded half away
-- from zero; the net keeps the additions and discounts already given.
CREATE OR REPLACE FUNCTION korva_fin.revaloriza_transacao(p_id numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
  r record;
  v_bruto numeric;
BEGIN
  SELECT * INTO h FROM korva_fin.transacao_liquidacao WHERE id_transacao_liquidacao = p_id;
  FOR r IN SELECT tt.id_transacao_titulo_receber, t.codigo_indice,
                  coalesce(tt.valor_titulo, t.valor - coalesce(t.valor_recebido, 0)) AS valor_titulo
             FROM korva_fin.transacao_titulo_receber tt
             JOIN korva_fin.titulo_receber t ON t.sequencial_titulo_receber = tt.sequencial_titulo_receber
            WHERE tt.id_transacao_liquidacao = p_id LOOP
    IF r.codigo_indice IS NOT DISTINCT FROM h.codigo_indice THEN
      v_bruto := r.valor_titulo;
    ELSE
      v_bruto := round(r.valor_titulo
                       * korva_fin.taxa_moeda_liquidacao(r.codigo_indice, h.codigo_indice, h.tc_valor, h.data_baixa)
                       / korva_fin.taxa_moeda_liquidacao(h.codigo_indice, h.codigo_indice, h.tc_valor, h.data_baixa), 2);
    END IF;
    UPDATE korva_fin.transacao_titulo_receber
       SET valor_bruto = v_bruto,
           valor_liquido = v_bruto + coalesce(acrescimo1, 0) + coalesce(acrescimo2, 0)
                           - coalesce(desconto1, 0) - coalesce(desconto2, 0)
     WHERE id_transacao_titulo_receber = r.id_transacao_titulo_receber;
  END LOOP;
END $$;

-- The header of a draft, locked; a transaction that is no longer a draft
-- cannot change.
CREATE OR REPLACE FUNCTION korva_fin.rascunho_bloqueado(p_id numeric) RETURNS korva_fin.transacao_liquidacao
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
BEGIN
  h := korva_fin.transacao_liquidacao_bloqueada(p_id);
  IF h.situacao <> 'A' THEN
    RAISE EXCEPTION 'A transação de liquidação % já foi confirmada e não pode ser alterada.', h.id_transacao_liquidacao;
  END IF;
  RETURN h;
END $$;

-- GERA_TRANSACAO_LIQUIDACAO: the header under the given key and a title row
-- for each title of the session's list 2 (less those a model transaction
-- already holds: the caller copies the model's rows). A title already
-- settled, or of another local company, or of another company than the one
-- asked (0 = any), refuses the whole transaction.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_transacao_liquidacao__gera_transacao_liquidacao(
  p_id_transacao_liquidacao numeric, p_codigo_empresa numeric, p_codigo_empresa_local numeric,
  p_data_base timestamp, p_transacao_modelo numeric DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  t record;
BEGIN
  INSERT INTO korva_fin.transacao_liquidacao (id_transacao_liquidacao, usuario, data, data_baixa,
    codigo_empresa, codigo_empresa_local, situacao)
  VALUES (p_id_transacao_liquidacao, korva_fin.usuario_liquidacao(), localtimestamp(0),
    date_trunc('day', coalesce(p_data_base, localtimestamp(0))), p_codigo_empresa, p_codigo_empresa_local, 'A');

  FOR t IN SELECT DISTINCT c.numero AS chave FROM korva.clausula_in c
            WHERE c.chave = 2 AND c.numero IS NOT NULL
              AND NOT EXISTS (SELECT 1 FROM korva_fin.transacao_titulo_receber m
                               WHERE m.id_transacao_liquidacao = p_transacao_modelo
                                 AND m.sequencial_titulo_receber = c.numero)
            ORDER BY 1 LOOP
    PERFORM korva_fin.inclui_titulo_transacao(p_id_transacao_liquidacao, t.chave,
                                              p_codigo_empresa, p_codigo_empresa_local);
  END LOOP;
END $$;

CREATE OR REPLACE FUNCTION korva_fin.inclui_titulo_transacao(
  p_id numeric, p_titulo numeric, p_codigo_empresa numeric, p_codigo_empresa_local numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  t korva_fin.titulo_receber;
  v_aberto numeric;
BEGIN
  SELECT * INTO t FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = p_titulo FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título % não encontrado.', p_titulo;
  END IF;
  v_aberto := t.valor - coalesce(t.valor_recebido, 0);
  IF t.data_baixa IS NOT NULL OR v_aberto <= 0 THEN
    RAISE EXCEPTION 'Título % (%) já está liquidado.', t.numero_titulo, p_titulo;
  END IF;
  IF t.codigo_empresa_local IS DISTINCT FROM p_codigo_empresa_local THEN
    RAISE EXCEPTION 'Título % (%) pertence a outra empresa local.', t.numero_titulo, p_titulo;
  END IF;
  IF coalesce(p_codigo_empresa, 0) <> 0 AND t.codigo_empresa <> p_codigo_empresa THEN
    RAISE EXCEPTION 'Título % (%) pertence a outra empresa.', t.numero_titulo, p_titulo;
  END IF;
  INSERT INTO korva_fin.transacao_titulo_receber (id_transacao_titulo_receber, id_transacao_liquidacao,
    sequencial_titulo_receber, valor_titulo, valor_bruto, acrescimo1, acrescimo2, desconto1, desconto2,
    valor_liquido, valor_liquidado, acrescimo1_dado, acrescimo2_dado, desconto1_dado, desconto2_dado)
  VALUES (nextval('korva_fin.sq_transacao_titulo_receber'), p_id, p_titulo, v_aberto, v_aberto, 0, 0, 0, 0,
    v_aberto, 0, 0, 0, 0, 0);
END $$;

-- GERA_TRANSACAO_TIPO_BAIXA: stores the amount of one settlement type. A new
-- key inserts, a known key updates; an amount of 0 removes the row with its
-- documents (nothing to do for key 0).
CREATE OR REPLACE PROCEDURE korva_fin.pkg_transacao_liquidacao__gera_transacao_tipo_baixa(
  p_id_transacao_tipo_baixa numeric, p_id_transacao_liquidacao numeric, p_codigo_tipo_baixa numeric,
  p_valor numeric, p_valor_troco_cheque numeric DEFAULT 0, p_numero_comprovante_retencao text DEFAULT NULL,
  p_data_pagamento timestamp DEFAULT NULL, p_numero_fatura text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
BEGIN
  h := korva_fin.rascunho_bloqueado(p_id_transacao_liquidacao);
  IF coalesce(p_valor, 0) = 0 THEN
    IF coalesce(p_id_transacao_tipo_baixa, 0) <> 0 THEN
      DELETE FROM korva_fin.transacao_recebimento WHERE id_transacao_tipo_baixa = p_id_transacao_tipo_baixa
         AND id_transacao_tipo_baixa IN (SELECT id_transacao_tipo_baixa FROM korva_fin.transacao_tipo_baixa
                                          WHERE id_transacao_liquidacao = p_id_transacao_liquidacao);
      DELETE FROM korva_fin.transacao_tipo_baixa
       WHERE id_transacao_tipo_baixa = p_id_transacao_tipo_baixa
         AND id_transacao_liquidacao = p_id_transacao_liquidacao;
    END IF;
    RETURN;
  END IF;
  IF coalesce(p_id_transacao_tipo_baixa, 0) = 0 THEN
    RAISE EXCEPTION 'Informe a chave do tipo de baixa.';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM korva_fin.tipo_baixa WHERE codigo_tipo_baixa = p_codigo_tipo_baixa) THEN
    RAISE EXCEPTION 'Tipo de baixa % não cadastrado.', p_codigo_tipo_baixa;
  END IF;
  UPDATE korva_fin.transacao_tipo_baixa
     SET codigo_tipo_baixa = p_codigo_tipo_baixa, valor = p_valor,
         valor_troco_cheque = coalesce(p_valor_troco_cheque, 0),
         numero_comprovante_retencao = p_numero_comprovante_retencao,
         data_pagamento = p_data_pagamento, numero_fatura = p_numero_fatura
   WHERE id_transacao_tipo_baixa = p_id_transacao_tipo_baixa
     AND id_transacao_liquidacao = p_id_transacao_liquidacao;
  IF NOT FOUND THEN
    INSERT INTO korva_fin.transacao_tipo_baixa (id_transacao_tipo_baixa, id_transacao_liquidacao,
      codigo_tipo_baixa, valor, valor_troco_cheque, numero_comprovante_retencao, data_pagamento, numero_fatura)
    VALUES (p_id_transacao_tipo_baixa, p_id_transacao_liquidacao, p_codigo_tipo_baixa, p_valor,
      coalesce(p_valor_troco_cheque, 0), p_numero_comprovante_retencao, p_data_pagamento, p_numero_fatura);
  END IF;
END $$;

-- VALIDA_TRANSACAO_LIQUIDACAO: what must hold before a draft is settled.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_transacao_liquidacao__valida_transacao_liquidacao(
  p_id_transacao_liquidacao numeric)
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
  v_titulos numeric;
  v_tipos numeric;
  r record;
BEGIN
  h := korva_fin.rascunho_bloqueado(p_id_transacao_liquidacao);
  SELECT coalesce(sum(valor_liquido), 0) INTO v_titulos FROM korva_fin.transacao_titulo_receber
   WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  SELECT coalesce(sum(valor), 0) INTO v_tipos FROM korva_fin.transacao_tipo_baixa
   WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  IF v_titulos <= 0 THEN
    RAISE EXCEPTION 'A transação de liquidação % não tem títulos a liquidar.', p_id_transacao_liquidacao;
  END IF;
  IF v_titulos <> v_tipos THEN
    RAISE EXCEPTION 'O total dos tipos de baixa (%) difere do total líquido dos títulos (%).',
      to_char(v_tipos, 'FM999G999G999G990D00'), to_char(v_titulos, 'FM999G999G999G990D00');
  END IF;
  FOR r IN SELECT ttb.id_transacao_tipo_baixa, ttb.valor, coalesce(ttb.valor_troco_cheque, 0) AS troco,
                  tb.tipo, tb.descricao,
                  (SELECT coalesce(sum(d.valor), 0) FROM korva_fin.transacao_recebimento d
                    WHERE d.id_transacao_tipo_baixa = ttb.id_transacao_tipo_baixa) AS documentos,
                  (SELECT count(*) FROM korva_fin.transacao_recebimento d
                    WHERE d.id_transacao_tipo_baixa = ttb.id_transacao_tipo_baixa) AS quantidade
             FROM korva_fin.transacao_tipo_baixa ttb
             JOIN korva_fin.tipo_baixa tb ON tb.codigo_tipo_baixa = ttb.codigo_tipo_baixa
            WHERE ttb.id_transacao_liquidacao = p_id_transacao_liquidacao
            ORDER BY ttb.id_transacao_tipo_baixa LOOP
    IF r.tipo = 'B' AND (r.quantidade = 0 OR NOT EXISTS (
         SELECT 1 FROM korva_fin.transacao_recebimento d
          WHERE d.id_transacao_tipo_baixa = r.id_transacao_tipo_baixa
            AND d.sequencial_conta_corrente IS NOT NULL)) THEN
      RAISE EXCEPTION 'O tipo de baixa "%" não tem o recebimento bancário informado.', r.descricao;
    END IF;
    IF r.tipo = 'C' AND r.documentos - r.troco <> r.valor THEN
      RAISE EXCEPTION 'Os cheques do tipo de baixa "%" menos o troco (%) diferem do seu valor (%).', r.descricao,
        to_char(r.documentos - r.troco, 'FM999G999G999G990D00'), to_char(r.valor, 'FM999G999G999G990D00');
    END IF;
    IF r.tipo IN ('V', 'P') AND r.documentos <> r.valor THEN
      RAISE EXCEPTION 'Os títulos do tipo de baixa "%" (%) diferem do seu valor (%).', r.descricao,
        to_char(r.documentos, 'FM999G999G999G990D00'), to_char(r.valor, 'FM999G999G999G990D00');
    END IF;
  END LOOP;
END $$;

-- A share of a total: the part's proportion, rounded; the share that
-- completes the whole takes what is left, so the shares add up exactly.
CREATE OR REPLACE FUNCTION korva_fin.parcela_proporcional(
  p_total numeric, p_parte numeric, p_inteiro numeric, p_dado numeric, p_completa boolean) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_completa THEN coalesce(p_total, 0) - coalesce(p_dado, 0)
              WHEN coalesce(p_inteiro, 0) = 0 THEN 0
              ELSE round(coalesce(p_total, 0) * p_parte / p_inteiro, 2) END
$$;

CREATE OR REPLACE FUNCTION korva_fin.registra_baixa_efetuada(
  p_id numeric, p_tipo numeric, p_movimento numeric DEFAULT NULL, p_recebimento_titulo numeric DEFAULT NULL,
  p_recebimento_fatura numeric DEFAULT NULL, p_recebimento_cheque numeric DEFAULT NULL,
  p_cheque numeric DEFAULT NULL, p_titulo numeric DEFAULT NULL) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO korva_fin.transacao_baixas_efetuadas (id_transacao_baixas_efetuadas, id_transacao_liquidacao,
    id_transacao_tipo_baixa, sequencial_movimento_bancario, id_recebimento_titulo, sequencial_recebimento_fatura,
    id_recebimento_titulo_cheque, sequencial_cheque_pre, sequencial_titulo_receber)
  VALUES (nextval('korva_fin.sq_transacao_baixas_efetuadas'), p_id, p_tipo, p_movimento, p_recebimento_titulo,
    p_recebimento_fatura, p_recebimento_cheque, p_cheque, p_titulo)
$$;

-- LIQUIDACAO_TITULOS: settles a checked draft. The types' amounts are laid
-- over the titles in key order; each type writes the receipts of its kind
-- for the titles it reaches, and every row written is recorded against its
-- type row so that a cancellation removes exactly that. The titles follow
-- their receipts through the receipt tables' triggers.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_transacao_liquidacao__liquidacao_titulos(
  p_id_transacao_liquidacao numeric, p_codigo_empresa numeric DEFAULT NULL, p_opcao numeric DEFAULT 1,
  p_origem_lancamento text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
  tb record;
  tt record;
  d record;
  v_usuario varchar := korva_fin.usuario_liquidacao();
  v_data timestamp;
  v_resta numeric;
  v_parte numeric;
  v_aberto numeric;
  v_completa boolean;
  v_dado numeric;
  v_valor numeric; v_a1 numeric; v_a2 numeric; v_d1 numeric; v_d2 numeric;
  v_movimento numeric;
  v_chave numeric;
  v_cheques numeric[];
  v_cheque numeric;
BEGIN
  CALL korva_fin.pkg_transacao_liquidacao__valida_transacao_liquidacao(p_id_transacao_liquidacao);
  h := korva_fin.transacao_liquidacao_bloqueada(p_id_transacao_liquidacao);
  IF h.sequencial_conta_corrente IS NOT NULL
     AND korva_fin.pkg_caixa_financeira__situacao(h.sequencial_conta_corrente) = 'F' THEN
    RAISE EXCEPTION 'O caixa desta transação está fechado.';
  END IF;
  v_data := coalesce(h.data_baixa, date_trunc('day', localtimestamp(0)));

  -- The draft lived committed while the user built it: a title may have
  -- been received elsewhere meanwhile, and would be received twice. Rows
  -- copied from another transaction carry no open value of their own and
  -- take the title's as it is now.
  FOR tt IN SELECT x.id_transacao_titulo_receber, x.valor_titulo, t.numero_titulo, t.sequencial_titulo_receber,
                   t.valor - coalesce(t.valor_recebido, 0) AS aberto
              FROM korva_fin.transacao_titulo_receber x
              JOIN korva_fin.titulo_receber t ON t.sequencial_titulo_receber = x.sequencial_titulo_receber
             WHERE x.id_transacao_liquidacao = p_id_transacao_liquidacao
             ORDER BY x.id_transacao_titulo_receber
               FOR UPDATE OF t LOOP
    IF tt.aberto <= 0 OR tt.valor_titulo > tt.aberto THEN
      RAISE EXCEPTION 'O título % (%) recebeu outra baixa depois de entrar nesta transação.',
        tt.numero_titulo, tt.sequencial_titulo_receber;
    END IF;
    IF tt.valor_titulo < tt.aberto THEN
      RAISE EXCEPTION 'O título % (%) teve uma baixa cancelada depois de entrar nesta transação.',
        tt.numero_titulo, tt.sequencial_titulo_receber;
    END IF;
    IF tt.valor_titulo IS NULL THEN
      UPDATE korva_fin.transacao_titulo_receber SET valor_titulo = tt.aberto
       WHERE id_transacao_titulo_receber = tt.id_transacao_titulo_receber;
    END IF;
  END LOOP;

  FOR tb IN SELECT ttb.*, b.tipo FROM korva_fin.transacao_tipo_baixa ttb
              JOIN korva_fin.tipo_baixa b ON b.codigo_tipo_baixa = ttb.codigo_tipo_baixa
             WHERE ttb.id_transacao_liquidacao = p_id_transacao_liquidacao AND ttb.valor <> 0
             ORDER BY ttb.id_transacao_tipo_baixa LOOP
    v_resta := tb.valor;
    v_movimento := NULL;
    v_cheques := ARRAY[]::numeric[];

    -- The type's own documents first: the bank movement, the cheques, the
    -- new titles of a conversion or promissory note.
    IF tb.tipo = 'B' THEN
      SELECT * INTO d FROM korva_fin.transacao_recebimento
       WHERE id_transacao_tipo_baixa = tb.id_transacao_tipo_baixa AND sequencial_conta_corrente IS NOT NULL
       ORDER BY id_transacao_recebimento LIMIT 1;
      v_movimento := nextval('korva_fin.sq_movimento_bancario');
      INSERT INTO korva_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente,
        codigo_historico_bancario, codigo_especie_movimento, documento, data, valor, origem, usuario)
      VALUES (v_movimento, d.sequencial_conta_corrente, d.codigo_historico_bancario, d.codigo_especie_movimento,
        coalesce(d.documento, p_id_transacao_liquidacao::text), v_data, tb.valor, 'R', v_usuario);
      PERFORM korva_fin.registra_baixa_efetuada(p_id_transacao_liquidacao, tb.id_transacao_tipo_baixa,
                                                p_movimento => v_movimento);
    ELSIF tb.tipo = 'C' THEN
      FOR d IN SELECT * FROM korva_fin.transacao_recebimento
                WHERE id_transacao_tipo_baixa = tb.id_transacao_tipo_baixa ORDER BY id_transacao_recebimento LOOP
        v_cheque := nextval('korva_fin.sq_cheque_pre');
        INSERT INTO korva_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_cliente, codigo_banco,
          codigo_agencia, numero_conta, numero_cheque, codigo_barra, codigo_indice, codigo_tipo_baixa, data,
          vencimento, valor)
        VALUES (v_cheque, coalesce(d.codigo_empresa, h.codigo_empresa_local), d.codigo_cliente_emitente,
          d.codigo_banco, d.codigo_agencia, d.numero_conta, d.numero_cheque, d.codigo_barra,
          coalesce(d.codigo_indice, h.codigo_indice), tb.codigo_tipo_baixa, v_data, d.data_vencimento, d.valor);
        v_cheques := v_cheques || v_cheque;
        PERFORM korva_fin.registra_baixa_efetuada(p_id_transacao_liquidacao, tb.id_transacao_tipo_baixa,
                                                  p_cheque => v_cheque);
      END LOOP;
    ELSIF tb.tipo IN ('V', 'P') THEN
      FOR d IN SELECT * FROM korva_fin.transacao_recebimento
                WHERE id_transacao_tipo_baixa = tb.id_transacao_tipo_baixa ORDER BY id_transacao_recebimento LOOP
        v_chave := nextval('korva_fin.sq_titulo_receber');
        INSERT INTO korva_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_empresa_local,
          numero_titulo, data_emissao, data_vencimento, data_vencimento_original, valor, codigo_cliente,
          codigo_cliente_emitente, sequencial_especie_titulo, codigo_representante, codigo_empenho,
          id_especie_cobranca, codigo_indice, multa, mora_diaria, desconto, data_desconto, numero_titulo_banco,
          despesas, observacao, origem, codigo_banco, sequencial_conta_corrente)
        SELECT v_chave, coalesce(d.codigo_empresa, o.codigo_empresa), coalesce(d.codigo_empresa_local, h.codigo_empresa_local),
          d.numero_titulo, coalesce(d.data_emissao, v_data), d.data_vencimento,
          coalesce(d.data_vencimento_original, d.data_vencimento), d.valor, o.codigo_cliente,
          d.codigo_cliente_emitente, d.sequencial_especie_titulo, d.codigo_representante, d.codigo_empenho,
          d.id_especie_cobranca, coalesce(d.codigo_indice, h.codigo_indice, o.codigo_indice), d.multa, d.mora_diaria,
          d.desconto, d.data_desconto, d.numero_titulo_banco, d.despesas, d.observacao, coalesce(d.origem, tb.tipo),
          d.codigo_banco, d.sequencial_conta_corrente
          FROM (SELECT t.* FROM korva_fin.transacao_titulo_receber x
                  JOIN korva_fin.titulo_receber t ON t.sequencial_titulo_receber = x.sequencial_titulo_receber
                 WHERE x.id_transacao_liquidacao = p_id_transacao_liquidacao
                 ORDER BY x.id_transacao_titulo_receber LIMIT 1) o;
        PERFORM korva_fin.registra_baixa_efetuada(p_id_transacao_liquidacao, tb.id_transacao_tipo_baixa,
                                                  p_titulo => v_chave);
      END LOOP;
    END IF;

    -- Then the type's amount over the titles still to receive.
    FOR tt IN SELECT x.* FROM korva_fin.transacao_titulo_receber x
               WHERE x.id_transacao_liquidacao = p_id_transacao_liquidacao
                 AND x.valor_liquidado < x.valor_liquido
               ORDER BY x.id_transacao_titulo_receber LOOP
      EXIT WHEN v_resta <= 0;
      v_aberto := tt.valor_liquido - tt.valor_liquidado;
      v_parte := least(v_resta, v_aberto);
      v_completa := v_parte = v_aberto;
      v_resta := v_resta - v_parte;
      -- The titles are locked since the start: what they received since
      -- then is what this settlement gave them.
      SELECT coalesce(t.valor_recebido, 0) - (t.valor - tt.valor_titulo) INTO v_dado
        FROM korva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = tt.sequencial_titulo_receber;
      v_valor := korva_fin.parcela_proporcional(tt.valor_titulo, v_parte, tt.valor_liquido, v_dado, v_completa);
      v_a1 := korva_fin.parcela_proporcional(tt.acrescimo1, v_parte, tt.valor_liquido, tt.acrescimo1_dado, v_completa);
      v_a2 := korva_fin.parcela_proporcional(tt.acrescimo2, v_parte, tt.valor_liquido, tt.acrescimo2_dado, v_completa);
      v_d1 := korva_fin.parcela_proporcional(tt.desconto1, v_parte, tt.valor_liquido, tt.desconto1_dado, v_completa);
      v_d2 := korva_fin.parcela_proporcional(tt.desconto2, v_parte, tt.valor_liquido, tt.desconto2_dado, v_completa);

      IF tb.tipo = 'B' THEN
        v_chave := nextval('korva_fin.sq_recebimento_titulo');
        INSERT INTO korva_fin.recebimento_titulo (id_recebimento_titulo, sequencial_titulo_receber,
          sequencial_movimento_bancario, codigo_tipo_baixa, data, valor, acrescimo1, acrescimo2, desconto1,
          desconto2, valor_liquido, codigo_indice, valor_cotacao, usuario, data_criacao)
        VALUES (v_chave, tt.sequencial_titulo_receber, v_movimento, tb.codigo_tipo_baixa, v_data, v_valor,
          v_a1, v_a2, v_d1, v_d2, v_parte, h.codigo_indice, h.tc_valor, v_usuario, localtimestamp(0));
        PERFORM korva_fin.registra_baixa_efetuada(p_id_transacao_liquidacao, tb.id_transacao_tipo_baixa,
                                                  p_recebimento_titulo => v_chave);
      ELSIF tb.tipo = 'C' THEN
        v_chave := nextval('korva_fin.sq_recebimento_titulo_cheque');
        INSERT INTO korva_fin.recebimento_titulo_cheque (id_recebimento_titulo_cheque, sequencial_titulo_receber,
          codigo_tipo_baixa, data, valor, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido,
          codigo_indice, valor_cotacao, usuario, data_criacao)
        VALUES (v_chave, tt.sequencial_titulo_receber, tb.codigo_tipo_baixa, v_data, v_valor,
          v_a1, v_a2, v_d1, v_d2, v_parte, h.codigo_indice, h.tc_valor, v_usuario, localtimestamp(0));
        PERFORM korva_fin.registra_baixa_efetuada(p_id_transacao_liquidacao, tb.id_transacao_tipo_baixa,
                                                  p_recebimento_cheque => v_chave);
        -- The links go with the receipt: removing it removes them.
        INSERT INTO korva_fin.link_recebimento_cheque (id_recebimento_titulo_cheque, sequencial_cheque_pre)
        SELECT v_chave, unnest(v_cheques);
      ELSE
        v_chave := nextval('korva_fin.sq_recebimento_fatura');
        INSERT INTO korva_fin.recebimento_fatura (sequencial_recebimento_fatura, sequencial_titulo_receber,
          codigo_tipo_baixa, data, valor, acrescimo1, acrescimo2, desconto1, desconto2, valor_liquido,
          codigo_indice, valor_cotacao, numero_comprovante_retencao, data_pagamento, numero_fatura, observacao,
          origem_lancamento, usuario, data_criacao)
        VALUES (v_chave, tt.sequencial_titulo_receber, tb.codigo_tipo_baixa, v_data, v_valor,
          v_a1, v_a2, v_d1, v_d2, v_parte, h.codigo_indice, h.tc_valor, tb.numero_comprovante_retencao,
          tb.data_pagamento, tb.numero_fatura, tb.observacao, p_origem_lancamento, v_usuario, localtimestamp(0));
        PERFORM korva_fin.registra_baixa_efetuada(p_id_transacao_liquidacao, tb.id_transacao_tipo_baixa,
                                                  p_recebimento_fatura => v_chave);
      END IF;

      UPDATE korva_fin.transacao_titulo_receber
         SET valor_liquidado = valor_liquidado + v_parte,
             acrescimo1_dado = acrescimo1_dado + v_a1, acrescimo2_dado = acrescimo2_dado + v_a2,
             desconto1_dado = desconto1_dado + v_d1, desconto2_dado = desconto2_dado + v_d2
       WHERE id_transacao_titulo_receber = tt.id_transacao_titulo_receber;
    END LOOP;
  END LOOP;

  UPDATE korva_fin.transacao_liquidacao
     SET situacao = 'L', origem_lancamento = p_origem_lancamento
   WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
END $$;

-- CANCELA_TRANSACAO_LIQUIDACAO: a draft is discarded whole. A settled
-- transaction is cancelled only by a login with the cancelling right, with
-- its cashier open, outside a closed period, and when nothing it wrote has
-- been taken further (a reconciled statement, a credit identification, a
-- cheque's later movement, a receipt of a title it created); then exactly
-- the rows it recorded go, the titles follow, and the transaction goes too.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_transacao_liquidacao__cancela_transacao_liquidacao(
  p_id_transacao_liquidacao numeric, p_origem_lancamento text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
  v_conciliado record;
  v_apaga record;
BEGIN
  h := korva_fin.transacao_liquidacao_bloqueada(p_id_transacao_liquidacao);

  IF h.situacao <> 'A' THEN
    IF NOT korva_fin.pode_cancelar_liquidacao() THEN
      RAISE EXCEPTION 'Usuário sem permissão para cancelar liquidação.';
    END IF;
    IF h.id_caixa_fechamento IS NOT NULL OR (h.sequencial_conta_corrente IS NOT NULL
       AND korva_fin.pkg_caixa_financeira__situacao(h.sequencial_conta_corrente) = 'F') THEN
      RAISE EXCEPTION 'O caixa desta transação está fechado: reabra o caixa para cancelar a liquidação.';
    END IF;
    CALL korva_fis.pkg_fechamento__fechado(h.codigo_empresa_local, h.data_baixa, 'TRANSACAO_LIQUIDACAO',
                                           p_id_transacao_liquidacao, 'F');

    SELECT x.data_movimento, c.numero_conta INTO v_conciliado
      FROM korva_fin.transacao_baixas_efetuadas e
      JOIN korva_fin.movimento_bancario m ON m.sequencial_movimento_bancario = e.sequencial_movimento_bancario
      JOIN korva_fin.extrato_bancario x ON x.situacao = 'C' AND x.data_movimento = m.data
      JOIN korva_fin.extrato_bancario_item i ON i.id_extrato_bancario = x.id_extrato_bancario
       AND i.codigo_historico_bancario = m.codigo_historico_bancario
       AND i.valor = m.valor AND i.documento = m.documento
      LEFT JOIN korva_fin.conta_corrente c ON c.sequencial_conta_corrente = x.sequencial_conta_corrente
     WHERE e.id_transacao_liquidacao = p_id_transacao_liquidacao
     LIMIT 1;
    IF FOUND THEN
      RAISE EXCEPTION 'Existem Documento(s) lançado(s) em Extrato Bancário conciliado(s) na data % para a conta %.',
        to_char(v_conciliado.data_movimento, 'DD/MM/YYYY'), v_conciliado.numero_conta;
    END IF;
    IF EXISTS (SELECT 1 FROM korva_fin.transacao_baixas_efetuadas e
                 JOIN korva_fin.credito_identificado c ON c.id_recebimento_titulo = e.id_recebimento_titulo
                WHERE e.id_transacao_liquidacao = p_id_transacao_liquidacao) THEN
      RAISE EXCEPTION 'Um recebimento desta liquidação foi identificado em crédito: cancele-o na Identificação de Crédito.';
    END IF;
    IF EXISTS (SELECT 1 FROM korva_fin.transacao_baixas_efetuadas e
                 JOIN korva_fin.movimento_cheque_pre m ON m.sequencial_cheque_pre = e.sequencial_cheque_pre
                WHERE e.id_transacao_liquidacao = p_id_transacao_liquidacao) THEN
      RAISE EXCEPTION 'Um cheque desta liquidação já tem movimento.';
    END IF;
    IF EXISTS (SELECT 1 FROM korva_fin.transacao_baixas_efetuadas e
                WHERE e.id_transacao_liquidacao = p_id_transacao_liquidacao
                  AND e.sequencial_titulo_receber IS NOT NULL
                  AND EXISTS (SELECT 1 FROM korva_fin.v_recebimento_titulo_receber r
                               WHERE r.sequencial_titulo_receber = e.sequencial_titulo_receber)) THEN
      RAISE EXCEPTION 'Um título gerado por esta liquidação já tem recebimentos.';
    END IF;

    -- Receipts first (the titles follow them), then what they hung on.
    FOR v_apaga IN SELECT * FROM (VALUES
        (1, 'link_recebimento_cheque', 'id_recebimento_titulo_cheque'),
        (2, 'recebimento_titulo_cheque', 'id_recebimento_titulo_cheque'),
        (3, 'recebimento_titulo', 'id_recebimento_titulo'),
        (4, 'recebimento_fatura', 'sequencial_recebimento_fatura'),
        (5, 'cheque_pre', 'sequencial_cheque_pre'),
        (6, 'movimento_bancario', 'sequencial_movimento_bancario'),
        (7, 'titulo_receber', 'sequencial_titulo_receber')) AS a (ordem, tabela, coluna)
        ORDER BY ordem LOOP
      EXECUTE format('DELETE FROM korva_fin.%I x USING korva_fin.transacao_baixas_efetuadas e
                       WHERE e.id_transacao_liquidacao = $1 AND x.%I = e.%I',
                     v_apaga.tabela, v_apaga.coluna, v_apaga.coluna)
        USING p_id_transacao_liquidacao;
    END LOOP;
    DELETE FROM korva_fin.transacao_baixas_efetuadas WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  END IF;

  DELETE FROM korva_fin.transacao_receber_pagar WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  DELETE FROM korva_fin.transacao_recebimento r USING korva_fin.transacao_tipo_baixa t
   WHERE t.id_transacao_liquidacao = p_id_transacao_liquidacao
     AND r.id_transacao_tipo_baixa = t.id_transacao_tipo_baixa;
  DELETE FROM korva_fin.transacao_tipo_baixa WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  DELETE FROM korva_fin.transacao_titulo_receber WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  DELETE FROM korva_fin.transacao_liquidacao WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
END $$;

-- Atualiza_Conversao_Valores: the draft is settled in another currency; its
-- rate becomes that currency's (or, settling in the national currency, the
-- titles' foreign currency's) value of the settlement date.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_transacao_liquidacao__atualiza_conversao_valores(
  p_id_transacao_liquidacao numeric, p_indice numeric, p_data_base timestamp,
  p_empresa_local numeric DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
  v_nacional numeric;
  v_estrangeira numeric;
  v_data timestamp;
BEGIN
  h := korva_fin.rascunho_bloqueado(p_id_transacao_liquidacao);
  v_data := date_trunc('day', coalesce(p_data_base, h.data_baixa, localtimestamp(0)));
  SELECT moeda_nacional INTO v_nacional FROM korva.config_korva LIMIT 1;
  IF p_indice IS NOT NULL AND p_indice IS DISTINCT FROM v_nacional THEN
    v_estrangeira := p_indice;
  ELSE
    SELECT t.codigo_indice INTO v_estrangeira
      FROM korva_fin.transacao_titulo_receber x
      JOIN korva_fin.titulo_receber t ON t.sequencial_titulo_receber = x.sequencial_titulo_receber
     WHERE x.id_transacao_liquidacao = p_id_transacao_liquidacao
       AND t.codigo_indice IS NOT NULL AND t.codigo_indice IS DISTINCT FROM v_nacional
     ORDER BY x.id_transacao_titulo_receber LIMIT 1;
  END IF;
  UPDATE korva_fin.transacao_liquidacao
     SET codigo_indice = p_indice, data_baixa = v_data,
         tc_valor = CASE WHEN v_estrangeira IS NULL THEN NULL
                         ELSE korva_fin.taxa_moeda_liquidacao(v_estrangeira, NULL, NULL, v_data) END
   WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  PERFORM korva_fin.revaloriza_transacao(p_id_transacao_liquidacao);
END $$;

-- Atualiza_Conversao: the same draft at a rate the user typed.
CREATE OR REPLACE PROCEDURE korva_fin.pkg_transacao_liquidacao__atualiza_conversao(
  p_id_transacao_liquidacao numeric, p_valor_conversao numeric, p_data_base timestamp,
  p_empresa_local numeric DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  h korva_fin.transacao_liquidacao;
BEGIN
  h := korva_fin.rascunho_bloqueado(p_id_transacao_liquidacao);
  IF p_valor_conversao IS NULL OR p_valor_conversao <= 0 THEN
    RAISE EXCEPTION 'Informe uma taxa de conversão maior que zero.';
  END IF;
  UPDATE korva_fin.transacao_liquidacao
     SET tc_valor = p_valor_conversao,
         data_baixa = date_trunc('day', coalesce(p_data_base, data_baixa, localtimestamp(0)))
   WHERE id_transacao_liquidacao = p_id_transacao_liquidacao;
  PERFORM korva_fin.revaloriza_transacao(p_id_transacao_liquidacao);
END $$;
