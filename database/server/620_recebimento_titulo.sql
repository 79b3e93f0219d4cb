-- The open receivable titles as the cashier settlement lists them: not
-- settled, with the species code, the customer's name, the open value today,
-- the days late today and the discount terms.
-- ACRESCIMO1 is the title's expenses and DESCONTO1 its rebate, the two
-- amounts a title carries beside its face value.
CREATE OR REPLACE VIEW korva_fin.v_titulo_receber_aberto AS
SELECT t.sequencial_titulo_receber,
       t.codigo_empresa,
       t.codigo_empresa_local,
       e.codigo_especie,
       t.numero_titulo,
       t.numero_titulo_banco,
       c.razao_social AS descricao,
       t.data_emissao,
       t.data_vencimento,
       t.valor,
       coalesce(t.valor_recebido, 0) AS valor_recebido,
       korva_fin.pkg_titulo_receber__valor_aberto(t.sequencial_titulo_receber) AS valor_aberto,
       coalesce(t.despesas, 0) AS acrescimo1,
       coalesce(t.abatimento, 0) AS desconto1,
       greatest(0, date_trunc('day', localtimestamp)::date - date_trunc('day', t.data_vencimento)::date)
         AS dias_atraso,
       t.data_desconto,
       coalesce(t.desconto, 0) AS desconto,
       coalesce(t.abatimento, 0) AS abatimento,
       t.codigo_cliente,
       t.codigo_representante,
       t.id_especie_cobranca,
       t.codigo_indice
  FROM korva_fin.titulo_receber t
  LEFT JOIN korva_fin.especie_titulo e ON e.sequencial_especie_titulo = t.sequencial_especie_titulo
  LEFT JOIN korva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
 WHERE t.data_baixa IS NULL;

-- Post-dated cheques as the cashier settlement's cheque list shows them.
CREATE OR REPLACE VIEW korva_fin.v_cheque_pre AS
SELECT c.*, e.codigo_especie, e.descricao AS descricao_especie
  FROM korva_fin.cheque_pre c
  LEFT JOIN korva_fin.especie_titulo e ON e.sequencial_especie_titulo = c.sequencial_especie_titulo;
