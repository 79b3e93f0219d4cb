-- Views the receivable forms read.

-- The companies the connected login may see (granted in EMPRESA_USUARIO).
CREATE OR REPLACE VIEW korva.empresas_permitidas AS
SELECT e.codigo_empresa, e.razao_social
  FROM korva_fis.empresa e
 WHERE EXISTS (SELECT 1 FROM korva.empresa_usuario u
                WHERE u.usuario = upper(session_user)
                  AND u.codigo_empresa = e.codigo_empresa);

-- The dictionary's list of logins, which statements join by the numeric id
-- that KORVA.UID gives (the role's oid).
CREATE OR REPLACE VIEW public.all_users AS
SELECT upper(r.rolname)::varchar(128) AS username, r.oid::integer AS user_id, NULL::timestamp(0) AS created
  FROM pg_roles r
 WHERE r.rolcanlogin;

-- Entities as the sales schema publishes them (other areas may add columns
-- after these three).
CREATE OR REPLACE VIEW korva_ven.v_entidade AS
SELECT e.id_entidade, e.nome, e.ativa
  FROM korva_ven.entidade e;

-- Every title with its species code and the short text that names it: the
-- customer, or the account when the title has no customer.
CREATE OR REPLACE VIEW korva_fin.v_titulo_receber AS
SELECT t.*, et.codigo_especie,
       substr(coalesce(c.razao_social, e.descricao), 1, 40)::varchar(40) AS descricao_titulo
  FROM korva_fin.titulo_receber t
  LEFT JOIN korva_fin.especie_titulo et ON et.sequencial_especie_titulo = t.sequencial_especie_titulo
  LEFT JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
  LEFT JOIN korva_ger.empenho e ON e.codigo_empenho = t.codigo_empenho;

-- A title's links with the document they name: the invoice number when the
-- link has an invoice, else the order number.
CREATE OR REPLACE VIEW korva_fin.v_relacionamento_titulo_receb AS
SELECT r.id_relacionamento_titulo_receb, r.sequencial_titulo_receber, r.sequencial_pedido,
       r.sequencial_nota_saida, ns.nota_saida, ns.especie, ns.serie, p.numero_pedido,
       coalesce(ns.nota_saida, p.numero_pedido)::text AS numero_documento
  FROM korva_fin.relacionamento_titulo_receber r
  LEFT JOIN korva_mat.nota_saida ns ON ns.sequencial_nota_saida = r.sequencial_nota_saida
  LEFT JOIN korva_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido;

-- The cancelled settlements of a title.
CREATE OR REPLACE VIEW korva_fin.v_cancelamento_tit_receber AS
SELECT h.sequencial_titulo_receber, h.data_cancelamento, h.usuario, h.data_baixa, h.valor
  FROM korva_fin.historico_cancelamento_baixa h;

-- The commission entries of a title with their instruction and payable.
CREATE OR REPLACE VIEW korva_fin.v_titulo_conta_corrente_agente AS
SELECT a.id_conta_corrente_agente, a.sequencial_titulo_receber, a.codigo_empresa, a.data_criacao,
       a.data AS data_liberacao, a.status, a.codigo_representante, a.codigo_especie_comissao,
       a.descricao_especie_comissao, a.documento, a.valor_base, a.aliquota_comissao, a.valor AS valor_comissao,
       a.tipo_liberacao AS tipo_comissao, a.descricao_tipo_comissao, a.operacao, a.sequencial_pedido,
       a.codigo_instrucao_cobranca, ic.descricao AS descricao_instrucao, a.sequencial_titulo_pagar,
       tp.data_emissao AS data_emissao_titulo_pagar, tp.data_vencimento AS data_vencimento_titulo_pagar
  FROM korva_fin.conta_corrente_agente a
  LEFT JOIN korva_fin.instrucao_cobranca ic ON ic.codigo_instrucao_cobranca = a.codigo_instrucao_cobranca
  LEFT JOIN korva_fin.titulo_pagar tp ON tp.sequencial_titulo_pagar = a.sequencial_titulo_pagar;
