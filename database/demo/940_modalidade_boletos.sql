-- A payable of 1.500,00 paid by bills of Bradesco through every bank the
-- demo company pays from: one payment-modality record per paying bank with
-- an account of the company and a payment-file set-up, in that bank's bills
-- modality, the bill already split by the default bar-code type of 237.
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, numero_titulo_banco, sequencial_especie_titulo, origem, codigo_indice, valor, data_emissao,
  data_vencimento_original, data_vencimento, usuario_criacao, situacao_aprovacao, observacao)
VALUES (94001, 1, 1, 501, 'BOL-94001', '.', 1, 'D', 1, 1500.00, date_trunc('day', now()) - interval '5 days',
  date_trunc('day', now()) + interval '20 days', date_trunc('day', now()) + interval '20 days', 'KORVA_APP', 'N',
  'Boletos por banco pagador');
SELECT setval('korva_fin.sq_titulo_pagar', (SELECT max(sequencial_titulo_pagar) FROM korva_fin.titulo_pagar)::bigint);

INSERT INTO korva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,
  modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade, codigo_banco_fornecedor, id_tipo_codbar,
  codigo_indice, codigo_banco, moeda, digito_codigo_barra, fator_vencimento, valor_documento, campo_livre)
SELECT 94000 + row_number() OVER (ORDER BY b.codigo_banco), 94001, 150.00, COALESCE(m.modalidade, '31'),
       COALESCE(m.descricao, 'Liquidação de Títulos de Outros Bancos'), b.codigo_banco, 237,
       (SELECT min(t.id_tipo_codbar) FROM korva_fin.tipo_codbar t
         WHERE t.codigo_banco = 237 AND t.codigo_barra_padrao = 1),
       1, 237, '9', '1', '9712', 150.00, '1234090000000012300123450'
  FROM (SELECT DISTINCT p.codigo_banco
          FROM korva_fin.parametro_pagamento_eletronico p
          JOIN korva_fin.banco k ON k.codigo_banco = p.codigo_banco
         WHERE p.codigo_empresa = 1 AND k.remessa_pagamento_eletronico IS NOT NULL) b
  LEFT JOIN (VALUES (422, 'COB', 'Cobrança de Outros Bancos'), (745, '081', 'Pagamento de Boletos'))
    AS m (banco, modalidade, descricao) ON m.banco = b.codigo_banco;
SELECT setval('korva_fin.sq_titulo_pagar_modalidade',
  (SELECT max(id_titulo_pagar_modalidade) FROM korva_fin.titulo_pagar_modalidade)::bigint);
