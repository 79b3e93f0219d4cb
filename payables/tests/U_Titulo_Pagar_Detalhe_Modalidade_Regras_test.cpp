// What each paying bank's tab shows for the record's payment kind, on the
// real form against the real database: the sub-tab, the other sub-tabs' tabs,
// the favoured and tax panels, captions, enabled edits and the columns
// written; every case adjusts the screen twice and must end in the same state.

#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

using korvatest::FormDriver;

namespace {

// Company 945, title 94501 of supplier 94501 (bank 237 in its register).
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 94501 AND 94599;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 94501 AND 94599;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, validar_cnpj_cpf)
  VALUES (1, 0, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (945, 'Frigorífico Regras', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 945;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (945, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 945;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 945);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (94501, 'R95', 'Regras') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 94501;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (94501, 'KORVA_APP');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú'), (33, 'Santander'),
  (1, 'Banco do Brasil'), (356, 'Real'), (409, 'Unibanco'), (745, 'CitiBank') ON CONFLICT DO NOTHING;
UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'ex_gera_pagamento_eletronico_cnab240'
  WHERE codigo_banco IN (237, 341, 33, 1, 356, 409, 745);
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (94501, 'Granja Regras Ltda', 'Regras') ON CONFLICT (codigo_fornecedor) DO NOTHING;
UPDATE korva_mat.fornecedor SET situacao = 'A', bloqueado = 0, tipo_pessoa = 'J', codigo_banco = 237,
  codigo_agencia = '1234', digito_agencia = '5', conta_corrente_fornecedor = '98765', digito_conta_corrente = '0'
  WHERE codigo_fornecedor = 94501;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (94501, 'Operador', 'KORVA_APP', 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo,
  origem, usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
VALUES (94501, 945, 945, 94501, 'REGRAS-1', 1000, current_date, current_date + 40, current_date + 40, 94501, 'D',
  'KORVA_APP', 1, 'N', 'P');
INSERT INTO korva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, sequencial_titulo_pagar, valor,
  modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade, codigo_indice)
VALUES (94501, 94501, 100.00, '01', 'Descrição gravada', 1, 1);
)SQL");

// Fixture shared by the tests below. SetUp loads the SQL, AposNovaLista picks up the form and its
// query, Mostra puts one record on the screen, and Estado and Tudo turn the result into text that
// can be compared. The tests drive the rules by writing the kind column and calling
// AjustaTelaModalidade directly, without going through the user's controls.
class RegrasModalidade : public pagartest::ListaPagarTeste {
protected:
    // Runs before each test. The script deletes titles 94501 to 94599 and their kinds before
    // inserting its own, so every test starts from the same single stored record with kind 01 on
    // bank 1.
    void SetUp() override { Prepara(Fixture); }
    void AposNovaLista() override
    {
        // form and M stay null until this override has run, and the helpers below use them without
        // checking, so none of them may be called earlier.
        form = F_Titulo_Pagar_Detalhe_Modalidade;
        M = det->Q_Titulo_Modalidade;
    }
    // A record of title 94501 on paying bank `banco` with kind `mod`, shown
    // by the form: new (insert) or stored and changed (edit).
    void Mostra(int banco, const char *mod, int fgts, bool novo, const char *leiaute = "",
                const char *bancoFornecedor = "237")
    {
        // Opens title 94501 the way the calling list would. The assertion that follows ends only
        // Mostra when the title is not found, because a gtest fatal failure returns from the
        // function it stands in.
        pagartest::AbreComoChamador(lista, 0, 94501);
        ASSERT_FALSE(Q->IsEmpty());
        // The detail form and the kind form each need their dataset assigned before FormShow: the
        // title query for the first, the query of its kinds for the second.
        det->MainTable = Q;
        form->MainTable = M;
        // The query is closed first so that the new CHAVE is used when it opens again. This also
        // means each call reads the stored kinds afresh, whatever the previous case had left on
        // the screen.
        M->Close();
        M->ParamByName("CHAVE").SetValue(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        M->Open();
        det->AbreTotalModalidade();
        // A stored record is changed (edit); a new one inserted.
        if (novo)
            M->Insert();
        else
            M->Edit();
        // Fields can be written only while the dataset is inserting or editing, so these
        // assignments must come after the Insert or Edit above. Nothing here posts the record; the
        // calling test ends with Cancel.
        M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
        Poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(mod));
        Poe("DESCRICAO_MODALIDADE", QStringLiteral("Descrição gravada"));
        Poe("CODIGO_BANCO_FORNECEDOR", QString::fromLatin1(bancoFornecedor));
        M->FieldByName("PAGAMENTO_FGTS")->SetAsInteger(fgts);
        // Every case starts from 01. A case that expects FINALIDADE_DOC:98 therefore proves that
        // the form wrote the column, while one that expects 01 proves that the starting value was
        // still there after the rules ran.
        Poe("FINALIDADE_DOC", QStringLiteral("01"));
        // A stored record brings its paying bank's layout with it.
        Poe("LEIAUTE_PAGFOR", QString::fromLatin1(leiaute));
        // The layout is kept in two places, the column and this member of the form. Both must
        // agree before FormShow, since the Bradesco cases get different sub-tabs for CNAB 240 than
        // for CNAB 400 or an empty layout.
        form->leiaute_pagfor = QString::fromLatin1(leiaute);
        // This is the first of the two adjustments each case of the table makes; the second is the
        // direct call to AjustaTelaModalidade in the test. FormShow must come last here, after the
        // whole record is filled in.
        form->FormShow(nullptr);
    }
    // Writes through the dataset field, not through a control, so M must already be in insert or
    // edit state.
    void Poe(const char *c, const QString &v) { M->FieldByName(QString::fromLatin1(c))->SetAsString(v); }
    QString Col(const char *c) { return M->FieldByName(QString::fromLatin1(c))->AsString(); }
    TControl *C(const QString &nome)
    {
        // A missing control is reported with EXPECT and not ASSERT, because gtest's fatal
        // assertions need a void function and this one returns a pointer. Callers must therefore
        // expect null, as Estado does.
        auto *c = form->Componente<TControl>(nome.toLatin1().constData());
        EXPECT_NE(c, nullptr) << nome.toStdString();
        return c;
    }
    // One control's state as the rules set it: "tab"/"-tab" for a sub-tab's
    // tab (plus "*" when active), else "v"/"h" and "e"/"d", and the caption.
    QString Estado(const QString &nome)
    {
        TControl *c = C(nome);
        // No expected state in the tables is a lone question mark, so a misspelt control name
        // fails the comparison as well as the check in C.
        if (!c)
            return QStringLiteral("?");
        // For a sub-tab the state of its tab counts, not that of the sheet as a control. The star
        // is added independently of visibility, so a hidden tab that is still the active page
        // reads "-tab*|" and does not match an expected "-tab|".
        if (auto *t = dynamic_cast<TTabSheet *>(c))
            return QString(t->TabVisible() ? "tab" : "-tab") +
                   (t->PageControl()->ActivePage() == t ? QStringLiteral("*") : QString()) + u'|' + t->Caption();
        // The first letter is visibility and the second is enabling, so "he" means hidden but
        // enabled and "vd" means shown but disabled. The two are reported separately because the
        // rules change them separately: supplier account edits are disabled, whole panels are
        // hidden.
        QString s = QString(c->Visible() ? "v" : "h") + (c->Enabled() ? "e" : "d");
        // Only labels add their caption, as in "ve|Exercício (DDMMAAAA)". For panels, edits and
        // check boxes the expected text must stop after the two letters, or it can never match.
        if (dynamic_cast<TLabel *>(c))
            s += u'|' + c->Caption();
        return s;
    }
    // Every control's state and the record's columns, for the second run.
    QString Tudo()
    {
        // Walks the components in index order, giving one "name=state" line each. Components that
        // are not controls are skipped, and so are unnamed ones, because Estado looks a control up
        // by its name.
        QStringList v;
        for (int i = 0; i < form->ComponentCount(); ++i) {
            auto *c = dynamic_cast<TControl *>(form->Components(i));
            if (!c || c->Name().isEmpty())
                continue;
            QString s = c->Name() + u'=' + Estado(c->Name());
            // Estado sees a radio group as a whole, so the enabling of its buttons is appended
            // here as one digit per button. A group of six with the first four on ends in 111100.
            // Without these digits a rule that switched a single button would go unnoticed.
            if (auto *r = dynamic_cast<TCustomRadioGroup *>(c))
                for (int b = 0; b < r->Items().size(); ++b)
                    s += r->ItemEnabled(b) ? u'1' : u'0';
            v << s;
        }
        // Columns follow the controls in the same "name=value" shape, so a rule that writes the
        // record again on a second run is caught too. The test of unlisted kinds relies on this
        // shape and on the fixed order.
        for (int i = 0; i < M->FieldCount(); ++i)
            v << M->Fields(i)->FieldName() + u'=' + M->Fields(i)->AsString();
        return v.join(u'\n');
    }

    // Borrowed pointers, filled in by AposNovaLista; this class never deletes them.
    TF_Titulo_Pagar_Detalhe_Modalidade *form = nullptr;
    TQuery *M = nullptr;
};

// One row of the table: the arguments for Mostra and what must be seen afterwards. The last two
// members have defaults so that most rows can leave them out. The kind is text, not a number,
// because leading zeros and length matter: CitiBank's codes have three digits.
struct Caso {
    int banco;
    const char *mod;
    int fgts;
    bool novo;
    // "control=state" pairs (Estado's form), "control?start" (the state
    // begins so) and "COLUMN:value" pairs.
    std::vector<const char *> espera;
    const char *leiaute = "";
    const char *fornecedor = "237";
};

// Rows name just the controls that tell a kind apart; the rest is covered by the second-run
// comparison. Neighbouring rows often differ in one input to isolate a rule. Bank 1 with kind 11
// hides the tax tab and writes 98 without FGTS, but shows the tab and keeps 01 with it. Bank 237
// with kind 30 and CNAB 400 hides Panel14 when the supplier's bank is also 237 and shows it for
// 341. Kind 07 there expects C in CAMPO_LIVRE for a new record and nothing for a stored one.
const Caso Casos[] = {
    // Banco do Brasil.
    {1, "01", 0, true, {"TabCreditoCCBB=tab*|Crédito em Conta Corrente", "TabDupBancariaBB=-tab|" 
                        "Liquidação de Títulos em Carteira de Cobrança", "TabTributoBB=-tab|Tributo",
                        "pnlFavorecidoBB=ve", "pnlDadosFavorecidoBB=ve", "dbAgFornBB=ve", "ckPagFGTSBB=he"}},
    {1, "11", 0, true, {"TabDupBancariaBB=tab*|Liquidação de Títulos em Carteira de Cobrança",
                        "TabTributoBB=-tab|Tributo", "TabCreditoCCBB=-tab|Crédito em Conta Corrente",
                        "pnlFavorecidoBB=ve", "pnlDadosFavorecidoBB=he", "pnlFGTSBB=he", "pnlReceitaTributoBB=he",
                        "pnlDataExercicioBB=he", "ckPagFGTSBB=ve", "FINALIDADE_DOC:98"}},
    {1, "11", 1, false, {"TabDupBancariaBB=tab*|Liquidação de Títulos em Carteira de Cobrança",
                         "TabTributoBB=tab|Tributo", "pnlFGTSBB=ve", "pnlTipoServicoTributoBB=he",
                         "FINALIDADE_DOC:01"}},
    {1, "16", 0, false, {"TabTributoBB=tab*|Tributo", "pnlFavorecidoBB=he", "pnlDadosFavorecidoBB=he",
                         "pnlDataExercicioBB=ve", "pnlValorOutrasEntidadesBB=ve", "pnlReceitaTributoBB=he",
                         "pnlFGTSBB=he", "lblExercicioBB=ve|Exercício (DDMMAAAA)"}},
    {1, "18", 0, true, {"pnlReceitaTributoBB=ve", "pnlIeTributoBB=he", "lblExercicioBB=ve|Exercício (MMAAAA)"}},
    {1, "21", 0, true, {"pnlIeTributoBB=ve", "pnlValorOutrasEntidadesBB=he",
                        "lblExercicioBB=ve|Exercício (MMAAAA) / N° Parcela"}},
    {1, "23", 0, true, {"pnlParcelaTributoBB=ve", "pnlDividaAtivaTributoBB=ve", "pnlReceitaTributoBB=he"}},
    {1, "10", 0, true, {"dbeCodBancoForn=vd", "dbAgFornBB=vd", "dbDigCcFornBB=vd"}},
    {1, "02", 0, true, {"dbeCodBancoForn=ve", "dbAgFornBB=vd", "dbCcFornBB=vd"}},
    {1, "04", 0, true, {"pnlTipoServPagBB=he", "dbeCodBancoForn=ve"}},
    {1, "30", 0, false, {"TabDupBancariaBB=tab*|Liquidação de Títulos em Carteira de Cobrança",
                         "rgTipoServicoDupBB=vd"}},
    // Santander.
    {33, "03", 0, true, {"TabCreditoCCSantander=tab*|Descrição gravada", "pnlTipoContaSantander=ve",
                         "pnlCamaraCompensacaoSantander=ve", "pnlObservacao=ve", "pnlFGTSSantander=he",
                         "dbeCodBancoFornSantander=ve"}},
    {33, "01", 0, true, {"TabCreditoCCSantander=tab*|Descrição gravada", "pnlTipoContaSantander=he",
                         "pnlCamaraCompensacaoSantander=he", "pnlObservacao=ve", "dbeCodBancoFornSantander=vd",
                         "psqBancoSantander1=vd"}},
    {33, "35", 0, false, {"TabCreditoCCSantander=tab*|Descrição gravada", "pnlObservacao=he",
                          "pnlTipoContaSantander=he"}},
    {33, "16", 0, true, {"TabTributoSantander=tab*|Tributos e Impostos SEM código de barras - Descrição gravada",
                         "TabCreditoCCSantander=-tab|Descrição gravada",
                         "lblExercicioSantander=ve|Exercício (\"DDMMAAAA\")", "lblReferenciaTributoSantander=ve|"
                         "Referência", "pnlValorOutrasEntidadesSantander=ve", "pnlParcelaTributoSantander=he",
                         "pnlFavorecidoSantander=he", "pnlObservacao=he"}},
    {33, "17", 0, true, {"lblExercicioSantander=ve|Exercício (\"MMAAAA\")", "dbeReferenciaTributoSantander=vd"}},
    {33, "11", 0, true, {"TabContasTributosComCodigoBarrasSantander=tab*|Descrição gravada", "FINALIDADE_DOC:98"}},
    {33, "26", 0, false, {"TabIpvaSantander=tab*|Tributos e Impostos SEM código de barras - Descrição gravada"}},
    // Itaú.
    {341, "22", 0, true, {"TabTributoItau=tab*|Tributo", "TabDupBancariaItau=-tab|Liquidação de Títulos em Carteira de "
                          "Cobrança", "tbPIX=-tab|Pix", "pnlFavorecidoItau=ve", "pnlDadosFavorecidoItau=he",
                          "pnlParcelaTributoItau=ve", "pnlIeTributoItau=ve", "pnlDividaAtivaTributoItau=ve",
                          "pnlHonorarioItau=ve", "pnlReceitaTributoItau=he", "pnlValorOutrasEntidadesItau=he",
                          "pnlCodigoPagamento=he", "lblExercicioItau=ve|Exercício (MMAAAA)"}},
    {341, "18", 0, false, {"TabTributoItau=tab*|Tributo", "pnlReceitaTributoItau=ve", "pnlValorOutrasEntidadesItau=ve",
                           "pnlParcelaTributoItau=he", "pnlIeTributoItau=he", "pnlDividaAtivaTributoItau=he",
                           "pnlHonorarioItau=he", "pnlCodigoPagamento=he", "pnlNumReferenciaItau=he",
                           "lblExercicioItau=ve|Exercício (DDMMAAAA)"}},
    {341, "16", 0, true, {"pnlCodigoPagamento=ve", "pnlNumReferenciaItau=ve", "pnlValorOutrasEntidadesItau=ve",
                          "lblExercicioItau=ve|Exercício (DDMMAAAA)"}},
    {341, "45", 0, true, {"tbPIX?tab", "TabTributoItau=-tab|Tributo", "memoQRCode=vd", "cxTipoChave=ve",
                          "memoChave=ve"}},
    {341, "47", 0, false, {"tbPIX?tab", "memoQRCode=ve", "cxTipoChave=vd", "memoChave=vd"}},
    {341, "30", 0, true, {"TabDupBancariaItau=tab*|Liquidação de Títulos em Carteira de Cobrança",
                          "pnlPagadorItau=ve", "pnlDadosFavorecidoItau=ve"}},
    {341, "13", 0, true, {"TabDupBancariaItau=tab*|Liquidação de Títulos em Carteira de Cobrança",
                          "pnlPagadorItau=he"}},
    {341, "02", 0, true, {"TabCreditoCCItau=tab*|Crédito em Conta Corrente", "dbAgFornItau=vd",
                          "lblDigContaFornItau=vd|Dígito", "dbCcFornItau=vd"}},
    {341, "25", 0, true, {"TabIpvaItau=tab*|Ipva", "pnlDadosFavorecidoItau=he", "dbAgFornItau=ve"}},
    // Bradesco, layout CNAB 240.
    {237, "47", 0, true, {"TabPix?tab", "TabCreditoCCBradesco=-tab|Crédito em Conta Corrente", "DBM_pix_qrcode=ve",
                           "DBM_chave_pix=vd", "cxDBRG_tipo_chave_pix=vd"}, "CNAB 240"},
    {237, "45", 0, true, {"TabPix?tab", "DBM_pix_qrcode=vd", "DBM_chave_pix=ve", "cxDBRG_tipo_chave_pix=ve"},
     "CNAB 240"},
    {237, "17", 0, true, {"TabTributoBradesco=tab*|Tributo", "pnlFavorecidoBradesco=ve",
                          "pnlDadosFavorecidoBradesco=he", "pnlCodigoPagamentoBradesco=he",
                          "lblExercicioBradesco=ve|Exercício (MMAAAA)"}, "CNAB 240"},
    {237, "11", 0, true, {"TabContasTributosComCodigoBarras=tab*|Contas e Tributos com Código de Barras"},
     "CNAB 240"},
    {237, "10", 0, true, {"TabCreditoCCBradesco=tab*|Crédito em Conta Corrente", "dbAgFornBradesco=vd",
                          "lblAgFornBradesco=vd|Agência"}, "CNAB 240"},
    // Bradesco PagFor.
    {237, "30", 0, false, {"TabDDA=tab*|Rastreamento de Titulos (DDA)", "TabSheet_cc=-tab|Crédito em Conta Corrente",
                           "Panel14=he"}, "CNAB 400", "237"},
    {237, "30", 0, false, {"Panel14=ve"}, "CNAB 400", "341"},
    {237, "07", 0, true, {"TabSheet_doc=tab*|TED CIP", "CAMPO_LIVRE:C"}, "CNAB 400", "341"},
    {237, "07", 0, false, {"TabSheet_doc=tab*|TED CIP", "CAMPO_LIVRE:"}, "CNAB 400", "341"},
    {237, "01", 0, true, {"TabSheet_cc=tab*|Crédito em Conta Corrente", "TIPO_DOCUMENTO:05"}, "", "341"},
    {237, "08", 0, true, {"TabSheet_doc=tab*|TED STR", "PageControl2=ve"}, "", "341"},
    // Real.
    {356, "19", 0, true, {"TabTributoReal=tab*|Tributo", "pnlTipoServicoTributoReal=ve", "pnlDataExercicio=he",
                          "pnlParcelaTributoReal=he", "pnlIeTributoReal=he", "pnlDividaAtivaTributoReal=he",
                          "pnlReceitaTributoReal=he", "pnlValorOutrasEntidadesReal=he", "pnlFGTSReal=he",
                          "pnlFavorecidoReal=he", "pnlDadosFavorecidoReal=he"}},
    {356, "16", 0, true, {"pnlDataExercicio=ve", "pnlValorOutrasEntidadesReal=ve", "pnlReceitaTributoReal=he",
                          "lblExercicio=ve|Exercício (\"DDMMAAAA\")", "dbeReferenciaTributo=ve"}},
    {356, "17", 0, false, {"lblExercicio=ve|Exercício (\"MMAAAA\")", "dbeReferenciaTributo=vd",
                           "lblReferenciaTributo=vd|Referência"}},
    {356, "22", 0, true, {"pnlParcelaTributoReal=ve", "pnlValorOutrasEntidadesReal=he",
                          "lblExercicio=ve|Exercício (\"MMAAAA\")"}},
    {356, "11", 0, true, {"TabDupBancariaReal=tab*|Liquidação de Títulos em Carteira de Cobrança",
                          "TabTributoReal=-tab|Tributo", "pnlFGTSReal=he", "ckPagFGTSReal=ve", "FINALIDADE_DOC:98",
                          "pnlDadosFavorecidoReal=he", "pnlFavorecidoReal=ve"}},
    {356, "11", 1, true, {"TabTributoReal=tab|Tributo", "pnlFGTSReal=ve", "FINALIDADE_DOC:01"}},
    {356, "01", 0, true, {"TabCreditoCCReal=tab*|Crédito em Conta Corrente", "dbeCodBancoFornReal=vd",
                          "psqBancoReal1=vd", "dbCcFornReal=ve", "ckPagFGTSReal=he"}},
    {356, "10", 0, true, {"dbeCodBancoFornReal=ve", "dbCcFornReal=vd", "dbDigCcFornReal=vd"}},
    {356, "27", 0, true, {"TabIpvaReal=tab*|Ipva", "pnlParcelaIpvaReal=he"}},
    {356, "30", 0, true, {"rgTipoServicoDupReal=vd", "pnlParcelaIpvaReal=ve"}},
    // Unibanco.
    {409, "07", 0, true, {"TabTributoUnb=tab*|Tributo", "psqCodPagGPSUnb=ve", "pnlTipoDocumentoTribUnb=ve",
                          "pnlReceitaTributoUnb=he", "pnlFGTSUnb=he", "pnlDataExercicioUnb=ve",
                          "lblExercicioUnb=ve|Exercício (AAAAMM)", "dbeReferenciaTributoUnb=ve",
                          "pnlFavorecidoUnb=ve", "pnlDadosFavorecidoUnb=he"}},
    {409, "05", 0, true, {"pnlReceitaTributoUnb=ve", "psqCodPagGPSUnb=he", "pnlTipoDocumentoTribUnb=he",
                          "lblExercicioUnb=ve|Exercício (AAAAMMDD)", "dbeReferenciaTributoUnb=vd"}},
    {409, "02", 0, true, {"TabCreditoCCUnb=tab*|Crédito em Conta Corrente", "pnlDadosFavorecidoUnb=ve"}},
    {409, "31", 0, false, {"TabDupBancariaUnb=tab*|Liquidação de Títulos em Carteira de Cobrança"}},
    // CitiBank.
    {745, "073", 0, true, {"TabCreditoCCCtb=tab*|Crédito em Conta Corrente", "pnlFilialCCCtb=ve",
                           "pnlFavorecidoCtb=ve", "pnlDadosFavorecidoCtb=ve"}},
    {745, "071", 0, true, {"TabCreditoCCCtb=tab*|Crédito em Conta Corrente", "pnlFilialCCCtb=he"}},
    {745, "081", 0, false, {"TabDupBancariaCtb=tab*|Liquidação de Títulos em Carteira de Cobrança",
                            "TabCreditoCCCtb=-tab|Crédito em Conta Corrente"}},
};

// All rows run in one test on one form, so each case also starts from the screen the previous bank
// and kind left behind. A rule that sets a control for one kind and forgets to reset it for
// another can show up here.
TEST_F(RegrasModalidade, EachBanksKindShowsItsSubTabAndPanelsAndASecondRunChangesNothing)
{
    FormDriver driver;
    for (const Caso &c : Casos) {
        // Names the row in every failure message inside the loop, for example: 1 "11" FGTS 1
        // gravado.
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" FGTS %3 %4")
                         .arg(c.banco)
                         .arg(QString::fromLatin1(c.mod))
                         .arg(c.fgts)
                         .arg(c.novo ? "novo" : "gravado")
                         .toStdString());
        Mostra(c.banco, c.mod, c.fgts, c.novo, c.leiaute, c.fornecedor);
        for (const char *e : c.espera) {
            const QString s = QString::fromUtf8(e);
            // The separator decides how an entry is read. In "pnlFGTSBB=he" the sign is at index
            // 9, so the name is the 9 characters before it and the state is all that follows. Only
            // the first sign splits, so a caption may contain another.
            const int i = s.indexOf(u'=');
            // The question mark is tested first and matches a prefix: "tbPIX?tab" accepts a
            // visible tab whether active or not and with any caption, but rejects "-tab". An "="
            // entry must therefore not contain a question mark anywhere, caption included.
            if (s.contains(u'?'))
                EXPECT_TRUE(Estado(s.section(u'?', 0, 0)).startsWith(s.section(u'?', 1))) << e;
            else if (i > 0)
                EXPECT_EQ(Estado(s.left(i)), s.mid(i + 1)) << e;
            else
                EXPECT_EQ(Col(s.section(u':', 0, 0).toLatin1().constData()), s.section(u':', 1)) << e;
        }
        // The snapshot is taken after the first adjustment and compared after the second. Rules
        // that toggle, append to a caption or depend on their own earlier output would differ here
        // even if every listed expectation held.
        const QString primeira = Tudo();
        form->AjustaTelaModalidade();
        EXPECT_EQ(Tudo(), primeira);
        // Drops the unposted insert or edit, so the stored row keeps its fixture values for the
        // next case.
        M->Cancel();
    }
    driver.ExpectNoErrors();
}

TEST_F(RegrasModalidade, KindsOutsideABanksListsChangeNothingOnItsTab)
{
    FormDriver driver;
    // From kinds whose service-type buttons are all off (those follow every
    // kind, in a list or not).
    const struct {
        // Each starting kind has its service-type buttons off already. Itaú's 45, for instance,
        // appears in none of the button lists further down, and neither does 99, so moving from
        // one to the other changes no digit in the snapshot. Starting from 01 would switch buttons
        // off and add the radio groups to the differences.
        int banco;
        const char *mod;
        const char *leiaute;
    } casos[] = {{1, "16", ""},   {33, "16", ""},  {341, "45", ""},  {237, "11", "CNAB 240"}, {237, "30", "CNAB 400"},
                 {356, "16", ""}, {409, "31", ""}, {745, "081", ""}};
    for (const auto &c : casos) {
        const int banco = c.banco;
        Mostra(banco, c.mod, 0, true, c.leiaute);
        const QString antes = Tudo();
        Poe("MODALIDADE_PAGAMENTO", QStringLiteral("99"));
        // The rules are run directly, without another FormShow, so the screen still holds what the
        // listed kind set up. That is what 99 has to leave alone.
        form->AjustaTelaModalidade();
        QString depois = Tudo();
        // Only the kind itself, and the controls every kind follows, differ.
        QStringList mudou;
        // Lines are compared by position, which works because Tudo visits the same components and
        // fields in the same order both times.
        const QStringList a = antes.split(u'\n'), d = depois.split(u'\n');
        for (int i = 0; i < a.size() && i < d.size(); ++i)
            if (a[i] != d[i])
                mudou << d[i].section(u'=', 0, 0);
        // The names that changed are joined so that a failure shows which controls moved. The kind
        // column must be the single entry, since the test itself wrote it.
        EXPECT_EQ(mudou.join(u','), QStringLiteral("MODALIDADE_PAGAMENTO")) << banco;
        M->Cancel();
    }
    driver.ExpectNoErrors();
}

// The sub-tab's title comes from the selector's text when there is one and from
// DESCRICAO_MODALIDADE when it is empty.
TEST_F(RegrasModalidade, SantanderWithAnEmptySelectorTitlesTheSubTabWithTheStoredDescription)
{
    FormDriver driver;
    Mostra(33, "30", 0, false);
    // A text different from the stored description goes first. The second check then cannot pass
    // on a title left over from Mostra: the rules have to replace "Boleto escolhido" with the
    // description.
    form->Componente<TDBComboBox>("dbFormaLancamentoSantander")->SetText(QStringLiteral("Boleto escolhido"));
    form->AjustaTelaModalidade();
    EXPECT_EQ(Estado(QStringLiteral("TabDupBancariaSantander")), QStringLiteral("tab*|Boleto escolhido"));
    form->Componente<TDBComboBox>("dbFormaLancamentoSantander")->SetText(QString());
    form->AjustaTelaModalidade();
    EXPECT_EQ(Estado(QStringLiteral("TabDupBancariaSantander")), QStringLiteral("tab*|Descrição gravada"));
    M->Cancel();
    driver.ExpectNoErrors();
}

// Table C, written out again per button: the kinds that enable it.
const char *const BotoesBradesco[] = {
    "01 02 03 05 10 41", "01 02 03 10 41", "01 02 03 05 10 30 31 41 43", "16 17 18 19 21 22 25 27",
    "01 02 03 04 10 41", "01 02 03 05 10 41", "01 02 03 10 41", "01 02 03 10 41",
    "01 02 03 05 06 10 30 31 41 43"};
// The position in the array is the button's index, and the test reads exactly nine entries through
// a bare pointer, so both arrays must keep nine. For kind 60 just the entry at index 4 contains
// the code, so button 4 alone is on.
const char *const BotoesItau[] = {
    "01 02 03 05 10 41", "01 02 03 10 41", "01 02 03 05 06 07 10 13 30 31 41 43",
    "16 17 18 19 21 22 25 27 28 29", "01 02 03 10 41 60", "01 02 03 05 10 41", "01 02 03 10 41", "01 02 03 10 41",
    "01 02 03 05 06 07 10 13 30 31 41 43"};

// Checks every button against every code, off as well as on, for the two banks with these lists.
// For Bradesco and kind 30, buttons 2 and 8 of the main group and buttons 0 and 1 of the second
// group are on, and the others are off.
TEST_F(RegrasModalidade, ServiceTypeButtonsFollowTheirKindsAndLaterButtonsKeepTheirState)
{
    FormDriver driver;
    struct Grupo {
        int banco;
        const char *leiaute;
        const char *radio;
        const char *const *botoes;
        const char *dup;
        std::vector<const char *> botoesDup;
    } grupos[] = {
        {237, "CNAB 240", "rgTipoServicoBradesco", BotoesBradesco, "rgTipoServicoDupBradesco",
         {"30 31", "13 30 31", "19 28"}},
        {341, "", "rgTipoServicoItau", BotoesItau, "rgTipoServicoDupItau", {"13 30 31", "13 30 31", "19 28"}},
    };
    // Holds every code used in the lists plus 45, 47 and 99, which are in none and must switch all
    // the listed buttons off. A code added to a list has to be added here too, or it is never
    // tried.
    const QStringList codigos = QStringLiteral("01 02 03 04 05 06 07 10 13 16 17 18 19 21 22 25 27 28 29 30 31 41 "
                                               "43 45 47 60 99")
                                    .split(u' ');
    for (const Grupo &g : grupos) {
        // The form is shown once per bank; after that only the kind changes. Each code thus starts
        // from the buttons of the one before it, so switching off is tested as well as switching
        // on.
        Mostra(g.banco, "01", 0, true, g.leiaute);
        auto *radio = form->Componente<TCustomRadioGroup>(g.radio);
        auto *dup = form->Componente<TCustomRadioGroup>(g.dup);
        ASSERT_TRUE(radio && dup);
        // Buttons 9 and 10 are written next, so the group needs at least eleven.
        ASSERT_GE(radio->Items().size(), 11);
        // The two buttons beyond the lists get opposite states, so that neither a rule disabling
        // all the remaining buttons nor one enabling them could pass the checks made after each
        // kind.
        radio->SetItemEnabled(9, false);
        radio->SetItemEnabled(10, true);
        for (const QString &mod : codigos) {
            Poe("MODALIDADE_PAGAMENTO", mod);
            form->AjustaTelaModalidade();
            // The list is split into whole codes before the lookup, so a kind matches a complete
            // code and never part of the text.
            for (int b = 0; b < 9; ++b)
                EXPECT_EQ(radio->ItemEnabled(b), QString::fromLatin1(g.botoes[b]).split(u' ').contains(mod))
                    << g.radio << " " << b << " " << mod.toStdString();
            EXPECT_FALSE(radio->ItemEnabled(9)) << mod.toStdString();
            EXPECT_TRUE(radio->ItemEnabled(10)) << mod.toStdString();
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(dup->ItemEnabled(b), QString::fromLatin1(g.botoesDup[b]).split(u' ').contains(mod))
                    << g.dup << " " << b << " " << mod.toStdString();
        }
        M->Cancel();
    }
    driver.ExpectNoErrors();
}

// Covers the two Unibanco groups together, because kind 01 differs from 02 in the clearing button
// alone.
TEST_F(RegrasModalidade, UnibancoServiceTypesFollowTheKindAndAnEmptyKindIsAdministrative)
{
    FormDriver driver;
    Mostra(409, "01", 0, true);
    auto *servico = form->Componente<TCustomRadioGroup>("rgTipoServicoUnb");
    auto *camara = form->Componente<TCustomRadioGroup>("rgCamaraCompensacaoUnb");
    ASSERT_TRUE(servico && camara);
    const struct {
        const char *mod;
        const char *botoes; // buttons 0-5 of the service type, then button 2 of the clearing
    } casos[] = {{"01", "111100|1"}, {"02", "111100|0"}, {"04", "000011|0"}, {"", "000011|0"}, {"03", "000000|0"}};
    // The order matters, since the form is not shown again between kinds. Going from 01 to 02 must
    // switch the clearing button off, and 03 comes after a kind that turned buttons 4 and 5 on, so
    // its zeros prove that they were cleared.
    for (const auto &c : casos) {
        Poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(c.mod));
        form->AjustaTelaModalidade();
        // Builds the same text as the table, six digits, a bar and one digit, so a failure shows
        // all the buttons at once. For 04 that is 000011|0: buttons 4 and 5 on, the rest off.
        QString v;
        for (int b = 0; b < 6; ++b)
            v += servico->ItemEnabled(b) ? u'1' : u'0';
        v += u'|';
        v += camara->ItemEnabled(2) ? u'1' : u'0';
        EXPECT_EQ(v, QString::fromLatin1(c.botoes)) << c.mod;
    }
    M->Cancel();
    driver.ExpectNoErrors();
}

} // namespace
