-- The demo company the host opens by default, with its logo, the suite's
-- configuration row and the users of the demo.
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, ramo_atividade, logotipo)
VALUES (1, 'Frigorífico Modelo Ltda', 'Frigorífico Modelo', '11.222.333/0001-81', 1,
        decode('iVBORw0KGgoAAAANSUhEUgAAAHgAAAAwCAIAAABVDSmEAAAAv0lEQVR42u3cQQqDQAxAUQ/RtSfpEXtnu+yiUFCaL7YvZDsMPMYQM+LyuK0yyAVBCr2JsQANGrQADRr0Xuj3lmXXTsfWgj6+6t8eoAKacgFNuYCmXEBTLqApF9CUC2jKBTTlAnpI+X7BGISeO8ugX5qjFQP0p/xidQNdKIOOlEGvWScH2olWo3UdoPXR3gxBN7MOQyXTO/NoNyyg3RleE5p1B826g2bdQbPuoFlvPkQHDVqABi1AnwIt/d3gR/IJiId+lU5sVIsAAAAASUVORK5CYII=', 'base64'));
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, ramo_atividade)
VALUES (2, 'Laticínios Serra Azul S.A.', 'Serra Azul', '22.333.444/0001-05', 2);

INSERT INTO korva.config_korva (moeda_nacional, validar_cnpj_cpf, plano_contas_unificado, utiliza_caixa_financeira)
VALUES (1, 1, 0, 0);

INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES
  (1, 'Supermercado Boa Compra', 1),
  (2, 'Açougue Central', 1),
  (3, 'Distribuidora Antiga (inativa)', 0);

-- The application login has every right; the auditor may only look.
INSERT INTO korva.usuario_restricao (usuario, no_insert, no_update, no_delete) VALUES
  ('KORVA_APP', 0, 0, 0),
  ('AUDITOR', 1, 1, 1);
