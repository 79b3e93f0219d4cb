-- A payable the auditor created with a species only the operator may see:
-- the auditor's list, which shows own titles of granted species only,
-- leaves it out.
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, numero_titulo_banco, sequencial_especie_titulo, origem, codigo_indice, valor, data_emissao,
  data_vencimento_original, data_vencimento, usuario_criacao, situacao_aprovacao, observacao)
VALUES (88001, 1, 1, 502, 'ADT-88', '.', 3, 'D', 1, 120.00, date_trunc('day', now()) - interval '2 days',
        date_trunc('day', now()) + interval '8 days', date_trunc('day', now()) + interval '8 days', 'AUDITOR', 'N',
        'Adiantamento de viagem')
ON CONFLICT (sequencial_titulo_pagar) DO NOTHING;
