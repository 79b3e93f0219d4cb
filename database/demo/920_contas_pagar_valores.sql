-- The dollar import title pays part of its value in dollars, and one of its
-- electronic payments was cancelled after the bank had it: its history,
-- totals in both currencies and cancellations have something to show.
INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar, codigo_tipo_baixa, data,
  valor_bruto, valor_liquido, moeda_pagamento, valor_cotacao, usuario, data_criacao, observacao) VALUES
  (92001, 1006, 1, date_trunc('day', now()) - interval '6 days', 500.00, 500.00, 2, 5.42, 'KORVA_APP', now(),
   'Parcela do câmbio')
  ON CONFLICT (id_pagamento_titulo) DO NOTHING;
INSERT INTO korva_fin.historico_cancelamento_pagfor (id_historico_cancelamento_pagfor, sequencial_pagamento,
  id_titulo_pagar_modalidade, sequencial_titulo_pagar, retorno, usuario_cancelamento, data_cancelamento) VALUES
  (92001, NULL, NULL, 1006, 'R', 'KORVA_APP', date_trunc('day', now()) - interval '8 days')
  ON CONFLICT (id_historico_cancelamento_pagfor) DO NOTHING;
