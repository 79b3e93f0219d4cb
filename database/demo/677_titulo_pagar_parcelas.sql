-- A demo payable of company 1 ready to be split into installments: the
-- first of three monthly instalments of a feed purchase from the
-- agro-industrial cooperative ("Gerar Parcelas" on its detail makes
-- 45120-2 and 45120-3), with its cost split between pig farming and the
-- administration. Keys of the 101xx range.
INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES (10101, 'Criação de Suínos', 1);
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, id_grupo_empenho, ativo, tipo_empenho_financeiro) VALUES
  (10101, 'Ração e insumos', 1, 1, 1);

INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, numero_titulo_banco, sequencial_especie_titulo, origem, codigo_indice, valor, data_emissao,
  data_vencimento_original, data_vencimento, usuario_criacao, situacao_aprovacao, observacao, codigo_empenho)
VALUES (10101, 1, 1, 505, '45120-1', '.', 2, 'D', 1, 1200.00, date_trunc('day', now()) - interval '2 days',
        date_trunc('day', now()) + interval '30 days', date_trunc('day', now()) + interval '30 days', 'KORVA_APP', 'N',
        'Ração de crescimento - 1ª de 3 parcelas', 10101);

INSERT INTO korva_fin.custo_titulo_pagar (id_custo_titulo_pagar, sequencial_titulo_pagar, codigo_objeto_custo,
  codigo_empenho, valor, origem, observacao) VALUES
  (10101, 10101, 10101, 10101, 1000.00, 'M', 'Granja de terminação'),
  (10102, 10101, 20, 10101, 200.00, 'M', 'Estoque do escritório');
