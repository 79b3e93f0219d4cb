// The payment-modality records of a payable against the real database: the
// listing with the payee's fall-back bank data, the totals, the defaults of a
// new record, the add command's enabling and the title's wallet value, the
// save rules on the query, the tab's commands (also in the return wizard) and
// what the write statements carry.

#include "frame/KorvaFin.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/tests/PagarTestSupport.h"
#include "platform/db/DataSource.h"
#include "platform/db/StatementLog.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FaultInjection.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>

using korvatest::FormDriver;

namespace {

using pagartest::Um;

// Company 929, titles of 1.000,00 due in 40 days: 92901 of supplier 92901
// (savings account, bank data in its register), 92902 of supplier 92902 (no
// account type, bank data only in its entity's active account), 92903 settled.
// Records and bank returns are added by each test.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.item_pagamento_eletronico WHERE sequencial_item_pagamento BETWEEN 92901 AND 92999;
DELETE FROM korva_fin.pagamento_eletronico WHERE sequencial_pagamento BETWEEN 92901 AND 92999;
DELETE FROM korva_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 92901 AND 92999;
DELETE FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 92901 AND 92999;
DELETE FROM korva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 92901 AND 92999;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 92901 AND 92999 OR codigo_empresa = 929;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, validar_cnpj_cpf)
  VALUES (1, 0, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (929, 'Frigorífico Modalidade', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 929;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (929, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 929;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 929);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (92901, 'M92', 'Modalidade') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 92901;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (92901, 'KORVA_APP');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú'), (399, 'HSBC'),
  (33, 'Santander'), (756, 'Sicoob') ON CONFLICT DO NOTHING;
-- The modality form refuses a paying bank not set up for payment files.
UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'ex_gera_pagamento_eletronico_cnab240',
  leiaute_pagfor = 'CNAB 240' WHERE codigo_banco IN (237, 341, 399, 33, 756);
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (92901, 'Granja Poupança Ltda', 'Poupança'), (92902, 'Sítio Entidade Ltda', 'Entidade')
  ON CONFLICT (codigo_fornecedor) DO NOTHING;
UPDATE korva_mat.fornecedor SET situacao = 'A', bloqueado = 0, tipo_pessoa = 'J', tipo_conta = '2', codigo_banco = 341,
  codigo_agencia = '1234', digito_agencia = '5', conta_corrente_fornecedor = '98765', digito_conta_corrente = '0',
  id_entidade = 92901, tipo_chave = NULL, chave_pix = NULL WHERE codigo_fornecedor = 92901;
UPDATE korva_mat.fornecedor SET situacao = 'A', bloqueado = 0, tipo_pessoa = 'F', tipo_conta = NULL, codigo_banco = NULL,
  codigo_agencia = NULL, digito_agencia = NULL, conta_corrente_fornecedor = NULL, digito_conta_corrente = NULL,
  id_entidade = 92902, tipo_chave = '02', chave_pix = 'sitio@example.com' WHERE codigo_fornecedor = 92902;
INSERT INTO korva_ven.entidade (id_entidade, nome, ativa) VALUES (92901, 'Granja Poupança', 1),
  (92902, 'Sítio Entidade', 1) ON CONFLICT (id_entidade) DO UPDATE SET ativa = 1;
DELETE FROM korva_fin.conta_corrente_entidade WHERE id_conta_corrente_entidade BETWEEN 92901 AND 92999;
INSERT INTO korva_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,
  digito_agencia, conta, digito_conta, ativa) VALUES
  (92901, 92902, 399, '1111', '1', '11111', '1', 0), (92902, 92902, 237, '4321', '7', '88888', '8', 1),
  (92903, 92902, 33, '2222', '2', '22222', '2', 1);
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (92901, 'Operador', 'KORVA_APP', 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, data_baixa, sequencial_especie_titulo,
  origem, usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
SELECT k, 929, 929, f, 'MOD-' || k, 1000, current_date, current_date + 40, current_date + 40, b, 92901, 'D',
  'KORVA_APP', 1, 'N', 'P'
FROM (VALUES (92901, 92901, NULL::timestamp), (92902, 92902, NULL), (92903, 92901, current_date - 1)) AS v (k, f, b);
INSERT INTO korva_fin.parametro_pagamento_eletronico (sequencial_conta_corrente, codigo_empresa, codigo_banco)
  VALUES (92901, 929, 237) ON CONFLICT DO NOTHING;
INSERT INTO korva_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente,
  numero_pagamento, data_pagamento) VALUES (92901, 929, 92901, 92901, current_date);
)SQL");

// A stored record of `valor` on title `titulo`, paid by bank 341 with
// modality '01'.
QString Registro(int id, int titulo, const char *valor)
{
    // The payee's bank columns are left null on purpose, so a record made here shows whatever the
    // fall-back finds. The text ends in a semicolon, which lets a test chain several of these with
    // "+" and run them in one Admin call.
    return QStringLiteral("INSERT INTO korva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade,"
                          " sequencial_titulo_pagar, valor, modalidade_pagamento, codigo_banco_modalidade,"
                          " descricao_modalidade) VALUES (%1, %2, %3, '01', 341, 'Crédito Conta Corrente');")
        .arg(id)
        .arg(titulo)
        .arg(QLatin1String(valor));
}

// The bank's return ('O' paid, 'R' rejected) for record `id`.
QString Retorno(int id, char retorno)
{
    // The row is built from the stored record, so Registro for the same id has to come earlier in
    // the script; without it the SELECT finds nothing and no return is inserted. The item reuses
    // the record's id as its own key and hangs on payment 92901 of the fixture, hence at most one
    // return per record.
    return QStringLiteral("INSERT INTO korva_fin.item_pagamento_eletronico (sequencial_item_pagamento,"
                          " sequencial_pagamento, sequencial_titulo_pagar, valor_bruto, id_titulo_pagar_modalidade,"
                          " retorno) SELECT %1, 92901, sequencial_titulo_pagar, valor, %1, '%2'"
                          " FROM korva_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = %1;")
        .arg(id)
        .arg(QLatin1Char(retorno));
}

// A settlement tied to record `id`.
QString Baixa(int id)
{
    // Like Retorno, it copies title and amount from the stored record and adds nothing when that
    // record does not exist. Gross and net are both the record's full amount, so a record of 400
    // counts as 400 settled.
    return QStringLiteral("INSERT INTO korva_fin.pagamento_titulo (id_pagamento_titulo, sequencial_titulo_pagar,"
                          " id_titulo_pagar_modalidade, data, valor_bruto, valor_liquido)"
                          " SELECT %1, sequencial_titulo_pagar, %1, current_date, valor, valor"
                          " FROM korva_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = %1;")
        .arg(id);
}

// Common ground of the tests below. A test stores its records with Admin, opens a title with Abre
// and then works on M, the detail's modality query, or on the modality form; Registros and
// Carteira read the outcome back from the tables, not from the datasets. To start over with
// another title or state, a test calls NovaLista before the next Abre.
class TituloPagarModalidade : public pagartest::ListaPagarTeste {
protected:
    void SetUp() override { Prepara(Fixture); }
    void AposNovaLista() override
    {
        // Both pointers are taken again for a new list, so nothing copied from form or M before
        // NovaLista may be used after it.
        form = F_Titulo_Pagar_Detalhe_Modalidade;
        M = det->Q_Titulo_Modalidade;
    }
    void Admin(const QString &sql) { korvatest::AdminExec(sql); }
    // Title `chave` in the detail, in edit as the detail's show leaves it,
    // and its records read (which runs their after-open rules).
    void Abre(double chave)
    {
        // The title is put in edit before its records are read, because the rules that run on
        // opening M store the wallet value in the title's row. An ASSERT that fails in here ends
        // this helper only, not the test that called it.
        pagartest::AbreComoChamador(lista, 0, chave);
        ASSERT_FALSE(Q->IsEmpty()) << chave;
        det->MainTable = Q;
        form->MainTable = M;
        Q->Edit();
        LeRegistros();
    }
    void LeRegistros()
    {
        // Tests call this after changing the tables through Admin, since the open query would go
        // on showing the old rows. M is closed before its parameter changes and reopened for the
        // title now in Q; the totals come last so that they match the records just read.
        M->Close();
        M->ParamByName("CHAVE").SetValue(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        M->Open();
        det->AbreTotalModalidade();
    }
    QString Registros(int titulo)
    {
        // Gives one "amount:modality:payee bank" group per stored record, joined by blanks, for
        // example "600.00:01:- 400.00:01:-". The dash stands for a null payee bank. Sorting by
        // amount and then bank, nulls last, makes the text comparable whatever order the rows were
        // inserted in.
        return receivertest::Linhas(QStringLiteral("SELECT valor || ':' || modalidade_pagamento || ':' ||"
                                                   " coalesce(codigo_banco_fornecedor::text, '-')"
                                                   " FROM korva_fin.titulo_pagar_modalidade"
                                                   " WHERE sequencial_titulo_pagar = %1"
                                                   " ORDER BY valor DESC, codigo_banco_fornecedor NULLS LAST")
                                        .arg(titulo))
            .join(u' ');
    }
    QString Carteira(int titulo)
    {
        // A dash means the wallet value was never written, which tests must be able to tell from a
        // stored 0.00. The read does not see what Database1 has pending in an open transaction, so
        // it shows committed values.
        return Um(QStringLiteral("SELECT coalesce(valor_carteira::text, '-') FROM korva_fin.titulo_pagar"
                                 " WHERE sequencial_titulo_pagar = %1")
                      .arg(titulo));
    }
    void Poe(const char *coluna, const QString &valor)
    {
        // A null QString clears the field, which is how a case removes a default such as the
        // account type. Other values go in as text, amounts with a decimal point and dates as
        // day/month/year.
        TField *f = M->FieldByName(QString::fromLatin1(coluna));
        if (valor.isNull())
            f->Clear();
        else
            f->SetAsString(valor);
    }
    // The modality form, once shown, finds the record in `estado`, takes
    // `campos` and saves it.
    void GravaNoFormulario(FormDriver &driver, TDataSetState estado, const QList<QPair<const char *, QString>> &campos)
    {
        // This only registers what to do; the handler runs later, when the command under test
        // shows the form. It therefore holds copies of `estado` and `campos`, as the caller's
        // temporaries are gone by then. The state check tells a change (dsEdit) from an addition
        // (dsInsert).
        driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [this, estado, campos](TForm *) {
            EXPECT_EQ(M->State(), estado);
            for (const auto &c : campos)
                Poe(c.first, c.second);
            // The save goes through the form's own button, unlike the tests that call Grava
            // directly, so the form also closes as it would for a user.
            FormDriver::Click(form->B_Grava);
        });
    }
    Currency Quantia(TDataSet *d, const char *coluna) { return d->FieldByName(QString::fromLatin1(coluna))->AsCurrency(); }
    // Amounts are parsed from text so that 600.01 is compared as an exact currency value and not
    // through a binary fraction.
    static Currency Reais(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }

    // Neither pointer is owned here; both follow the current list and detail.
    TF_Titulo_Pagar_Detalhe_Modalidade *form = nullptr;
    TQuery *M = nullptr;
};

// Checks the defaults set by M->Insert alone. Each inserted record is cancelled, so the next part
// starts from the same stored data.
TEST_F(TituloPagarModalidade, ANewRecordStartsWithWhatIsLeftAndTheSuppliersAccountType)
{
    // Stored before Abre because the amount left is worked out from what the query reads when it
    // opens.
    Admin(Registro(92911, 92901, "600"));
    Abre(92901);
    // The proposals below are derived from the title's updated value, so the test stops here if
    // that is not the 1.000,00 of the fixture.
    ASSERT_EQ(Quantia(Q, "VALOR_ATUALIZADO"), Reais("1000"));
    M->Insert();
    // 1000 owed less the 600 already recorded leaves 400.
    EXPECT_EQ(Quantia(M, "VALOR"), Reais("400"));
    EXPECT_EQ(M->FieldByName("MODALIDADE_PAGAMENTO")->AsString(), QStringLiteral("01"));
    EXPECT_EQ(M->FieldByName("DESCRICAO_MODALIDADE")->AsString(), QStringLiteral("Crédito Conta Corrente"));
    EXPECT_EQ(M->FieldByName("CODIGO_INDICE")->AsInteger(), 1);
    EXPECT_EQ(M->FieldByName("PAGAMENTO_FGTS")->AsInteger(), 0);
    EXPECT_EQ(Quantia(M, "VALOR_RECEITA_BRUTA_ACUMULADA"), Currency());
    EXPECT_EQ(Quantia(M, "VALOR_OUTRAS_ENTIDADES"), Currency());
    EXPECT_EQ(M->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsInteger(), 92901);
    EXPECT_FALSE(M->FieldByName("ID_TITULO_PAGAR_MODALIDADE")->IsNull());
    // The fixture gives supplier 92901 account type '2', so this value can only have come from the
    // register; the default without one is '1', as checked further down.
    EXPECT_EQ(M->FieldByName("TIPO_CONTA")->AsString(), QStringLiteral("2"));
    M->Cancel();

    // A supplier without an account type, and a supplier with no row at all.
    NovaLista();
    Abre(92902);
    M->Insert();
    EXPECT_EQ(Quantia(M, "VALOR"), Reais("1000"));
    EXPECT_EQ(M->FieldByName("TIPO_CONTA")->AsString(), QStringLiteral("1"));
    M->Cancel();
    // 929999 is not among the fixture's suppliers. Only the row in edit is changed, nothing is
    // saved; the lookup then finds no supplier and the new record must still get account type '1'
    // instead of an error or an empty field.
    Q->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(929999);
    M->Insert();
    EXPECT_EQ(M->FieldByName("TIPO_CONTA")->AsString(), QStringLiteral("1"));
    M->Cancel();
}

// Ties three things together: which records count towards the title, when the add button is open,
// and what a new record proposes.
TEST_F(TituloPagarModalidade, RejectedRecordsGiveTheirAmountBackAndCoveredTitlesTakeNoMore)
{
    // `Dados` is the SQL run on top of the fixture. `Adiciona` is the expected state of the add
    // button, `ValorTotal` the sum of the records that still count, and `Baixada` the part of it
    // already settled.
    struct Caso {
        const char *Nome;
        QString Dados;
        bool NotaFechada;
        bool Adiciona;
        const char *ValorTotal;
        const char *Baixada;
    };
    // A rejected record drops out of the total: with 600 rejected and 400 open the total is 400,
    // below 1000, so adding is allowed. Once the 600 is paid the total is 1000 and nothing more
    // fits. A settled record still counts, and is also reported as settled. A closed entry note
    // shuts the button even though 600 is free.
    const Caso casos[] = {
        {"600 rejected + 400", Registro(92911, 92901, "600") + Registro(92912, 92901, "400") + Retorno(92911, 'R'),
         false, true, "400", "0"},
        {"600 paid + 400", Registro(92911, 92901, "600") + Registro(92912, 92901, "400") + Retorno(92911, 'O'), false,
         false, "1000", "0"},
        {"600 + 400 settled", Registro(92911, 92901, "600") + Registro(92912, 92901, "400") + Baixa(92912), false, false,
         "1000", "400"},
        {"600 rejected + 400, entry note closed",
         Registro(92911, 92901, "600") + Registro(92912, 92901, "400") + Retorno(92911, 'R'), true, false, "400", "0"},
        {"nothing yet", QString(), false, true, "0", "0"},
    };
    for (const Caso &c : casos) {
        // The fixture deletes the records, returns and settlements of titles 92901 to 92999 before
        // building them again, so no case sees rows of the one before. Its deletions run from the
        // dependent tables to the title.
        Admin(Fixture);
        // The case without records has no SQL to run.
        if (!c.Dados.isEmpty())
            Admin(c.Dados);
        NovaLista();
        // Set on the new list's detail and before Abre, because the add button gets its state
        // while the records are being read.
        det->v_nota_entrada_fechado = c.NotaFechada;
        Abre(92901);
        EXPECT_EQ(det->SpeedButton1->Enabled(), c.Adiciona) << c.Nome;
        EXPECT_EQ(Quantia(det->Q_Total_Modalidade.get(), "VALOR_TOTAL"), Reais(c.ValorTotal)) << c.Nome;
        EXPECT_EQ(Quantia(det->Q_Total_Modalidade.get(), "VALOR_MODALIDADE_BAIXADA"), Reais(c.Baixada)) << c.Nome;
    }
    // The rejected amount is what a new record proposes.
    Admin(Fixture);
    Admin(Registro(92911, 92901, "600") + Registro(92912, 92901, "400") + Retorno(92911, 'R'));
    NovaLista();
    Abre(92901);
    // The record query keeps its own sums: everything entered (1000) and the rejected part of it
    // (600). Here the rejected 600 is still inside the entered total, unlike VALOR_TOTAL in
    // Q_Total_Modalidade, which was 400 for the same data.
    EXPECT_EQ(Quantia(M, "VALOR_TOTAL_REJEITADO"), Reais("600"));
    EXPECT_EQ(Quantia(M, "VALOR_TOTAL_LANCADO"), Reais("1000"));
    M->Insert();
    // 1000 owed less 1000 entered plus 600 rejected gives 600.
    EXPECT_EQ(Quantia(M, "VALOR"), Reais("600"));
    M->Cancel();
}

// Follows the payee's bank data through its three sources: the supplier's register, the active
// account of its entity, and the record's own columns. It also checks what the screen shows next
// to them and that a save makes the shown values permanent.
TEST_F(TituloPagarModalidade, EmptyPayeeColumnsShowTheSuppliersBankDataAndSavingStoresThem)
{
    // Both titles get their record now; the one on 92902 is used after the second list is opened.
    // Neither record has payee data of its own.
    Admin(Registro(92911, 92901, "600") + Registro(92921, 92902, "300"));
    Abre(92901);
    // Reads through the member M on each call, so the same lambda still works after NovaLista has
    // replaced the query.
    auto texto = [this](const char *c) { return M->FieldByName(QString::fromLatin1(c))->AsString(); };
    // From the supplier's register.
    EXPECT_EQ(texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
    EXPECT_EQ(texto("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("1234"));
    EXPECT_EQ(texto("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("5"));
    EXPECT_EQ(texto("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("98765"));
    EXPECT_EQ(texto("DIGITO_CONTA_FORNECEDOR"), QStringLiteral("0"));
    EXPECT_EQ(texto("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("J"));
    // The bank's name is read from the table and not written out here, because the fixture leaves
    // banks that already exist as they are, and their names may differ from the ones it would
    // insert.
    EXPECT_EQ(texto("BANCO_CREDITO"), Um(QStringLiteral("SELECT nome FROM korva_fin.banco WHERE codigo_banco = 341")));
    // Paying bank and payee bank are both 341 for this record, so the two looked-up names must
    // agree.
    EXPECT_EQ(texto("BANCO_MODALIDADE"), texto("BANCO_CREDITO"));
    // The favoured party is locked as long as the title has records; the end of this test shows it
    // open again once they are gone.
    EXPECT_FALSE(det->edtFavorecido->Enabled());
    EXPECT_FALSE(det->btnFavorecido->Enabled());
    EXPECT_EQ(M->FieldByName("VALOR")->DisplayText(), QStringLiteral("600,00"));
    // The grid is compared as "field=caption" pairs in column order. Two columns share the caption
    // "Dígito", and only the field name tells the branch digit from the account digit.
    QStringList colunas;
    for (int i = 0; i < det->DBGrid3->ColumnCount(); ++i)
        colunas << det->DBGrid3->Columns(i)->FieldName + QLatin1Char('=') + det->DBGrid3->Columns(i)->Caption;
    EXPECT_EQ(colunas.join(u','),
              QStringLiteral("CODIGO_BANCO_MODALIDADE=Banco,MODALIDADE_PAGAMENTO=Modalidade,DESCRICAO_MODALIDADE=Descrição,"
                             "VALOR=Valor,CODIGO_BANCO_FORNECEDOR=Banco Fornecedor,CODIGO_AGENCIA_FORNECEDOR=Agencia "
                             "Fornecedor,DIGITO_AGENCIA_FORNECEDOR=Dígito,CONTA_CORRENTE_FORNECEDOR=CC Fornecedor,"
                             "DIGITO_CONTA_FORNECEDOR=Dígito"));
    EXPECT_EQ(det->Label_Valor_Carteira->Caption(), QStringLiteral("Valor Carteira"));
    // The title's 1000 less the record of 600.
    EXPECT_EQ(det->DBText_Valor_Carteira->Caption(), QStringLiteral("400,00"));
    // Saving the record stores what it showed.
    M->Edit();
    // No field was typed since Edit, so whatever payee data reaches the table was put there by the
    // save itself. The query works with cached updates: Post keeps the row in the cache,
    // ApplyUpdates sends it and CommitUpdates clears the cache.
    M->Post();
    M->ApplyUpdates();
    M->CommitUpdates();
    // In SQL, joining text with a null gives null, so this one comparison also proves that none of
    // the six columns stayed empty.
    EXPECT_EQ(Um(QStringLiteral("SELECT codigo_banco_fornecedor || '/' || codigo_agencia_fornecedor || '-' ||"
                                " digito_agencia_fornecedor || '/' || conta_corrente_fornecedor || '-' ||"
                                " digito_conta_fornecedor || '/' || tipo_pessoa_favorecido"
                                " FROM korva_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 92911")),
              QStringLiteral("341/1234-5/98765-0/J"));

    // From the first active account of the supplier's entity; the PIX key
    // from the register.
    NovaLista();
    // Supplier 92902 has no bank data in its register. Its entity has three accounts: bank 399,
    // which is inactive, then 237 and 33, both active. The inactive one is passed over and 237,
    // the active account with the lower id, is taken.
    Abre(92902);
    EXPECT_EQ(texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("237"));
    EXPECT_EQ(texto("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("4321"));
    EXPECT_EQ(texto("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("7"));
    EXPECT_EQ(texto("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("88888"));
    EXPECT_EQ(texto("DIGITO_CONTA_FORNECEDOR"), QStringLiteral("8"));
    // Key type and key still come from the supplier's register although the bank data came from
    // the entity: the two fall back separately.
    EXPECT_EQ(texto("TIPO_CHAVE"), QStringLiteral("02"));
    EXPECT_EQ(texto("CHAVE_PIX"), QStringLiteral("sitio@example.com"));
    EXPECT_EQ(texto("BANCO_CREDITO"), Um(QStringLiteral("SELECT nome FROM korva_fin.banco WHERE codigo_banco = 237")));

    // A record's own data stays.
    Admin(QStringLiteral("UPDATE korva_fin.titulo_pagar_modalidade SET codigo_banco_fornecedor = 756,"
                         " codigo_agencia_fornecedor = 3003 WHERE id_titulo_pagar_modalidade = 92921"));
    LeRegistros();
    // The fall-back works column by column. Bank and branch now have stored values and keep them,
    // while the account, still null in the record, goes on showing 88888 from the entity.
    EXPECT_EQ(texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("756"));
    EXPECT_EQ(texto("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("3003"));
    EXPECT_EQ(texto("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("88888"));

    // Without records the favoured party may be chosen.
    Admin(QStringLiteral("DELETE FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 92902"));
    // The records must be read again for the two controls to follow the deletion.
    LeRegistros();
    EXPECT_TRUE(det->edtFavorecido->Enabled());
    EXPECT_TRUE(det->btnFavorecido->Enabled());
}

// The wallet value is what the title still owes after its records, and reading the records is what
// brings it up to date. The test goes through when it is written, what else may be written with
// it, and inside whose transaction.
TEST_F(TituloPagarModalidade, TheWalletValueFollowsTheRecordsEachTimeTheyAreRead)
{
    // Without records: what the title owes, written by itself; the row
    // takes it as stored and nothing else of the title is written.
    StatementLog::Clear();
    // The log was cleared before this call because the write under test happens while the title's
    // records are being opened.
    Abre(92901);
    EXPECT_EQ(Carteira(92901), QStringLiteral("1000.00"));
    // The row in edit shows the new value, yet the checks below require that the title does not
    // count as changed: the value is taken into the row as already stored.
    EXPECT_EQ(Quantia(Q, "VALOR_CARTEIRA"), Reais("1000"));
    EXPECT_EQ(Q->State(), dsEdit);
    EXPECT_FALSE(RegistroAlterado(Q));
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_FALSE(lista->v_atualiza_modalidade);
    // This pattern matches every update of the title and the next one only an update that sets the
    // wallet value alone. With both counts at 1, the single update that ran is that narrow one.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("KORVA_FIN.TITULO_PAGAR SET")), 1);
    EXPECT_EQ(StatementLog::Count(QStringLiteral("KORVA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = :VALOR_CARTEIRA WHERE")), 1);
    // The fixture leaves this column null; it would be a trace of the whole row having been
    // written.
    EXPECT_EQ(Um(QStringLiteral("SELECT multa IS NULL FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 92901")),
              QStringLiteral("t"));

    // With records: what is left, never below zero.
    Admin(Registro(92911, 92901, "600"));
    LeRegistros();
    // 1000 less 600.
    EXPECT_EQ(Carteira(92901), QStringLiteral("400.00"));
    EXPECT_EQ(Quantia(Q, "VALOR_CARTEIRA"), Reais("400"));
    EXPECT_FALSE(RegistroAlterado(Q));
    Admin(Registro(92912, 92901, "600"));
    LeRegistros();
    // Two records of 600 make 1200, more than the 1000 owed. The result is held at zero instead of
    // going to -200, and with nothing left the add button closes.
    EXPECT_EQ(Carteira(92901), QStringLiteral("0.00"));
    EXPECT_FALSE(det->SpeedButton1->Enabled());
    // Read again with nothing changed: nothing is written.
    StatementLog::Clear();
    // The stored value is already 0.00, so comparing comes before writing and an unchanged reading
    // costs no update.
    LeRegistros();
    EXPECT_EQ(StatementLog::Count(QStringLiteral("KORVA_FIN.TITULO_PAGAR SET")), 0);

    // What the user typed and has not saved stays theirs: only the wallet
    // value is written, and it joins the pending change.
    Admin(QStringLiteral("DELETE FROM korva_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 92912"));
    // Typed into the row but not saved, so the title now has a pending change when the records are
    // read again. With one record of 600 left, the wallet value has to go from 0 back to 400.
    Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("MOD-DIGITADO"));
    LeRegistros();
    EXPECT_EQ(Carteira(92901), QStringLiteral("400.00"));
    // The table keeps the old number while the row keeps the typed one, which shows that writing
    // the wallet value did not save the user's edit along with it.
    EXPECT_EQ(Um(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 92901")),
              QStringLiteral("MOD-92901"));
    EXPECT_EQ(Q->FieldByName("NUMERO_TITULO")->AsString(), QStringLiteral("MOD-DIGITADO"));
    EXPECT_EQ(Quantia(Q, "VALOR_CARTEIRA"), Reais("400"));
    EXPECT_TRUE(RegistroAlterado(Q));

    // A settled title is left as it is.
    NovaLista();
    // Title 92903 carries a settlement date. The fixture never fills the wallet value, so a dash
    // afterwards means that no write took place, even though the title has no records.
    Abre(92903);
    EXPECT_EQ(Carteira(92903), QStringLiteral("-"));
    EXPECT_TRUE(Q->FieldByName("VALOR_CARTEIRA")->IsNull());

    // Inside the return wizard's open work the write waits for the caller.
    Admin(QStringLiteral("UPDATE korva_fin.titulo_pagar SET valor_carteira = NULL WHERE sequencial_titulo_pagar = 92902"));
    NovaLista();
    // Set before Abre, because the flag decides during the opening whether the wallet write joins
    // the caller's transaction or is committed by itself.
    lista->utiliza_devolucao = 1;
    Database1()->StartTransaction();
    Abre(92902);
    // Carteira cannot see Database1's open work, so the dash means that the value has not been
    // committed yet. After the Commit below it reads 1000.00, which proves that the write was done
    // and merely waiting.
    EXPECT_EQ(Carteira(92902), QStringLiteral("-"));
    // Opening the title must not have ended a transaction that belongs to its caller.
    ASSERT_TRUE(Database1()->InTransaction());
    Database1()->Commit();
    EXPECT_EQ(Carteira(92902), QStringLiteral("1000.00"));
}

// Runs one case per save rule, together with near misses that must pass. Grava is called directly,
// without showing the form, so the rules are seen to work on the query's data alone.
TEST_F(TituloPagarModalidade, EachSaveRuleRefusesWithItsMessageAndWritesNothing)
{
    FormDriver driver;
    // 1.000,00 owed; records of 600 (rejected by the bank) and 400.
    const QString registros =
        Registro(92911, 92901, "600") + Registro(92912, 92901, "400") + Retorno(92911, 'R');
    // `Campos` is applied in the order given, after the defaults of a new record, so a case lists
    // only what differs from them.
    struct Caso {
        const char *Nome;
        bool Novo;   // else the record of 400 is changed
        QList<QPair<const char *, QString>> Campos;
        const char *Mensagem;   // nullptr: it is saved
    };
    // Of the title's 1000, only the record of 400 counts, as the one of 600 was rejected. A new
    // 600 makes exactly 1000 and passes; 600.01 does not. Changing the 400 to 1000 adds 600 and
    // passes; 1000.01 is over. A bill's value is compared with the title's 1000 and not with the
    // record's amount, which is why a bill of 1000 passes with a record of 10.
    const Caso casos[] = {
        {"over the title's value", true, {{"CODIGO_BANCO_MODALIDADE", "341"}, {"VALOR", "600.01"}},
         "O valor a pagar não pode ser maior que o valor do título!"},
        {"within it (the rejected record does not count)", true, {{"CODIGO_BANCO_MODALIDADE", "341"}, {"VALOR", "600"}},
         nullptr},
        {"a change counts its difference only", false, {{"VALOR", "1000"}}, nullptr},
        {"a change over the title's value", false, {{"VALOR", "1000.01"}},
         "O valor a pagar não pode ser maior que o valor do título!"},
        {"no paying bank", true, {{"VALOR", "10"}}, "É necessário informar o Banco! "},
        {"PIX e-mail key without an at sign", true,
         {{"CODIGO_BANCO_MODALIDADE", "237"}, {"MODALIDADE_PAGAMENTO", "45"}, {"VALOR", "10"}, {"TIPO_CHAVE", "02"},
          {"CHAVE_PIX", "fulano.example.com"}, {"FINALIDADE_DOC", "01"}},
         "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
        {"PIX CPF/CNPJ key of 12 characters", true,
         {{"CODIGO_BANCO_MODALIDADE", "237"}, {"MODALIDADE_PAGAMENTO", "45"}, {"VALOR", "10"}, {"TIPO_CHAVE", "03"},
          {"CHAVE_PIX", "123456789012"}, {"FINALIDADE_DOC", "01"}},
         "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."},
        {"PIX at 237 without an account type", true,
         {{"CODIGO_BANCO_MODALIDADE", "237"}, {"MODALIDADE_PAGAMENTO", "45"}, {"VALOR", "10"}, {"TIPO_CHAVE", "04"},
          {"CHAVE_PIX", "0b3c4d5e-6f70-4182-93a4-b5c6d7e8f901"}, {"FINALIDADE_DOC", "01"}, {"TIPO_CONTA", QString()}},
         "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade "
         "45.\r\nFavor Verificar!"},
        {"PIX at 341 without an account type", true,
         {{"CODIGO_BANCO_MODALIDADE", "341"}, {"MODALIDADE_PAGAMENTO", "45"}, {"VALOR", "10"}, {"TIPO_CHAVE", "04"},
          {"CHAVE_PIX", "0b3c4d5e-6f70-4182-93a4-b5c6d7e8f901"}, {"FINALIDADE_DOC", "20"}, {"TIPO_CONTA", QString()}},
         nullptr},
        {"a bill of another value", true,
         {{"CODIGO_BANCO_MODALIDADE", "341"}, {"VALOR", "10"}, {"VALOR_DOCUMENTO", "150"}},
         "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"},
        {"a bill of another value, payee bank 33", true,
         {{"CODIGO_BANCO_MODALIDADE", "341"}, {"CODIGO_BANCO_FORNECEDOR", "33"}, {"VALOR", "10"},
          {"VALOR_DOCUMENTO", "150"}},
         nullptr},
        {"a bill of the title's value", true,
         {{"CODIGO_BANCO_MODALIDADE", "341"}, {"VALOR", "10"}, {"VALOR_DOCUMENTO", "1000"}}, nullptr},
        {"HSBC between equal banks", true,
         {{"CODIGO_BANCO_MODALIDADE", "399"}, {"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_BANCO_FORNECEDOR", "399"},
          {"VALOR", "10"}},
         "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"},
        {"HSBC between different banks", true,
         {{"CODIGO_BANCO_MODALIDADE", "399"}, {"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_BANCO_FORNECEDOR", "341"},
          {"VALOR", "10"}},
         "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"},
        {"Sicoob bill without a payment date", true,
         {{"CODIGO_BANCO_MODALIDADE", "756"}, {"MODALIDADE_PAGAMENTO", "11"}, {"VALOR", "10"},
          {"CODIGO_BARRA_BOLETO", "34191790010104351004791020150008291070026000"},
          {"DATA_VENCIMENTO_BOLETO", "20/01/2027"}},
         "Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."},
        {"Bradesco bill of another issuer with a punctuated account", true,
         {{"CODIGO_BANCO_MODALIDADE", "237"}, {"MODALIDADE_PAGAMENTO", "31"}, {"CODIGO_BANCO_FORNECEDOR", "237"},
          {"CONTA_CORRENTE_FORNECEDOR", "1234-5"}, {"VALOR", "10"}},
         "Atenção! A Conta Corrente informada(1234-5) possui caracteres especiais. Verifique o cadastro de Entidades!"},
    };
    // Cases about other rules use an amount of 10, well within the 600 that is free, so the
    // title's value cannot be what stops them.
    for (const Caso &c : casos) {
        // Rebuilt for each case, since the passing ones leave a new or changed record behind.
        Admin(Fixture);
        Admin(registros);
        NovaLista();
        Abre(92901);
        const QString antes = Registros(92901);
        if (c.Novo) {
            M->Insert();
        } else {
            // The change cases need the record of 400. The amounts above only work out for that
            // one, so the cursor is placed on it by key and not left where the opening put it.
            ASSERT_TRUE(M->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 92912));
            M->Edit();
        }
        for (const auto &campo : c.Campos)
            Poe(campo.first, campo.second);
        if (c.Mensagem) {
            // The expected message is registered first because Grava shows it and waits for an
            // answer before it returns.
            driver.ExpectMessage(QString::fromUtf8(c.Mensagem));
            // EAbort is the silent exception: the user has already seen the message, and the
            // exception only stops the save.
            EXPECT_THROW(form->Grava(), EAbort) << c.Nome;
            // The record stays in insert or edit with what was typed, so the user can correct it
            // and save again.
            EXPECT_EQ(M->State(), c.Novo ? dsInsert : dsEdit) << c.Nome;
            EXPECT_EQ(Registros(92901), antes) << c.Nome;
            M->Cancel();
        } else {
            EXPECT_NO_THROW(form->Grava()) << c.Nome;
            // Comparing with the text taken before the change makes sure that a case expected to
            // pass really stored something.
            EXPECT_NE(Registros(92901), antes) << c.Nome;
        }
        driver.ExpectNoErrors();
    }
}

// Checks the values that Grava itself adjusts before storing a record that passes the rules.
TEST_F(TituloPagarModalidade, APassingRecordIsCompletedAsTheBankReadsIt)
{
    FormDriver driver;
    Abre(92901);
    // PIX at Bradesco: the account type in the PIX form, the key in the DICT's.
    M->Insert();
    Poe("CODIGO_BANCO_MODALIDADE", QStringLiteral("237"));
    Poe("MODALIDADE_PAGAMENTO", QStringLiteral("45"));
    Poe("VALOR", QStringLiteral("100"));
    Poe("TIPO_CHAVE", QStringLiteral("02"));
    // Blanks around the key and capital letters are typed on purpose; the stored key must have
    // neither.
    Poe("CHAVE_PIX", QStringLiteral(" Fulano.Silva@Example.COM "));
    Poe("FINALIDADE_DOC", QStringLiteral("01"));
    // Typed as '1' and expected as '01' in the table, the two-digit form used for PIX. The second
    // record is not PIX and keeps the supplier's '2' unpadded.
    Poe("TIPO_CONTA", QStringLiteral("1"));
    form->Grava();
    // Santander credit: a bar code left from an earlier choice goes.
    M->Insert();
    // The modality is not set here, so the record keeps the default '01', a credit to an account,
    // for which a bar code has no use.
    Poe("CODIGO_BANCO_MODALIDADE", QStringLiteral("33"));
    Poe("VALOR", QStringLiteral("50"));
    Poe("CODIGO_BARRA_BOLETO", QStringLiteral("34191790010104351004791020150008291070026000"));
    form->Grava();
    driver.ExpectNoErrors();
    // Ordered by key, the PIX record comes first because it was inserted first. The dashes show
    // the PIX key and the bar code stored as null, not as empty text.
    EXPECT_EQ(receivertest::Linhas(QStringLiteral(
                  "SELECT codigo_banco_modalidade || ':' || valor || ':' || coalesce(tipo_conta, '-') || ':' ||"
                  " coalesce(chave_pix, '-') || ':' || coalesce(codigo_barra_boleto, '-')"
                  " FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 92901"
                  " ORDER BY id_titulo_pagar_modalidade")),
              (QStringList{QStringLiteral("237:100.00:01:fulano.silva@example.com:-"),
                           QStringLiteral("33:50.00:2:-:-")}));
}

// After a refusal the user should land on the amount. The test gives the form two edits, puts the
// focus on the wrong one and looks where the refused save leaves it.
TEST_F(TituloPagarModalidade, TheTitleValueRefusalFocusesTheFormsValueEdit)
{
    FormDriver driver;
    Admin(Registro(92911, 92901, "600") + Registro(92912, 92901, "400") + Retorno(92911, 'R'));
    Abre(92901);
    // The form's value edit, as its bank tabs will carry one.
    auto *valor = new TDBEdit(form, form);
    valor->SetName(QStringLiteral("edtValorTeste"));
    valor->SetBounds(8, 60, 100, 22);
    valor->SetDataSource(det->DS_Titulo_Modalidade);
    valor->SetDataField(QStringLiteral("VALOR"));
    // A second edit is needed as a starting point: had the value edit held the focus already, the
    // check could not tell whether the refusal moved it.
    auto *banco = new TDBEdit(form, form);
    banco->SetName(QStringLiteral("edtBancoTeste"));
    banco->SetBounds(8, 30, 100, 22);
    banco->SetDataSource(det->DS_Titulo_Modalidade);
    banco->SetDataField(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    // Kept outside the handler because the comparison comes after the form has closed. The handler
    // may hold references to these locals, since the form opens and closes within
    // SpeedButton1Click.
    TWinControl *focado = nullptr;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](TForm *) {
        Poe("CODIGO_BANCO_MODALIDADE", QStringLiteral("341"));
        // One cent over: 400 counts, 600 was rejected, and 600.01 more gives 1000.01.
        Poe("VALOR", QStringLiteral("600.01"));
        FormDriver::Focus(banco);
        driver.ExpectMessage(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"));
        FormDriver::Click(form->B_Grava);
        // Read while the form is still open, right after the refusal and before leaving moves the
        // focus again.
        focado = form->ActiveControl();
        // The refused record is still pending, so leaving the form asks about it. Answering no
        // drops it and lets the modal form end.
        driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrNo);
        FormDriver::Click(form->B_Sair);
    });
    det->SpeedButton1Click(det->SpeedButton1);
    driver.ExpectNoErrors();
    EXPECT_EQ(focado, valor);
    // Still the two stored records, with no payee bank filled in: neither the refused save nor the
    // exit wrote anything.
    EXPECT_EQ(Registros(92901), QStringLiteral("600.00:01:- 400.00:01:-"));
}

// Outside the return wizard the three commands take effect immediately. Add, change and delete are
// run in turn on the same title, and the table is read after each one.
TEST_F(TituloPagarModalidade, TheCommandsSaveTheTitleFirstAndApplyAtOnce)
{
    FormDriver driver;
    Abre(92901);
    // Add: the title being edited is saved first, then the record.
    Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("MOD-NOVO"));
    // Filled while the modality form is open, which is the only moment that shows the title was
    // saved before the record and not together with it.
    QString tituloAoAbrir;
    driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](TForm *) {
        tituloAoAbrir = Um(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_pagar"
                                          " WHERE sequencial_titulo_pagar = 92901"));
        EXPECT_EQ(M->State(), dsInsert);
        Poe("CODIGO_BANCO_MODALIDADE", QStringLiteral("341"));
        Poe("VALOR", QStringLiteral("250"));
        FormDriver::Click(form->B_Grava);
    });
    det->SpeedButton1Click(det->SpeedButton1);
    driver.ExpectNoErrors();
    EXPECT_EQ(tituloAoAbrir, QStringLiteral("MOD-NOVO"));
    // The command saved the title, which ends its edit, and has to put it back in edit so that the
    // user can go on typing.
    EXPECT_EQ(Q->State(), dsEdit);
    // A new record shown by the form takes the supplier's bank.
    EXPECT_EQ(Registros(92901), QStringLiteral("250.00:01:341"));
    EXPECT_EQ(M->RecordCount(), 1);
    // 1000 less the new 250. The title's records were read again after the save, and that is what
    // updated the wallet value.
    EXPECT_EQ(Carteira(92901), QStringLiteral("750.00"));

    // Change through the form.
    GravaNoFormulario(driver, dsEdit, {{"VALOR", QStringLiteral("300")}});
    det->SpeedButton2Click(det->SpeedButton2);
    driver.ExpectNoErrors();
    // Saved with the payee's bank data it was listed with.
    EXPECT_EQ(Registros(92901), QStringLiteral("300.00:01:341"));

    // Delete: asked, then gone at once.
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrNo);
    // Answered no, so the record must still be there with its changed amount of 300.
    det->SpeedButton3Click(det->SpeedButton3);
    EXPECT_EQ(Registros(92901), QStringLiteral("300.00:01:341"));
    driver.ExpectMessage(QStringLiteral("Deseja excluir registro?"), mrYes);
    det->SpeedButton3Click(det->SpeedButton3);
    driver.ExpectNoErrors();
    EXPECT_EQ(Registros(92901), QString());
    EXPECT_TRUE(M->IsEmpty());
    // The totals have to be refreshed by the deletion as well; otherwise they would still show
    // 300.
    EXPECT_EQ(Quantia(det->Q_Total_Modalidade.get(), "VALOR_TOTAL"), Currency());
}

// With utiliza_devolucao set, the caller owns the transaction. A deletion waits in the query's
// cache, and the commands neither ask nor commit. The first half covers the three commands, the
// second the closing of the detail.
TEST_F(TituloPagarModalidade, InTheReturnWizardTheCommandsWorkOnTheCacheInsideTheCallersWork)
{
    FormDriver driver;
    // 600 and 400 use up the title, so the wallet value is stored as 0 beforehand and the opening
    // finds nothing to update.
    Admin(Registro(92911, 92901, "600") + Registro(92912, 92901, "400") +
          "UPDATE korva_fin.titulo_pagar SET valor_carteira = 0 WHERE sequencial_titulo_pagar = 92901;");
    Database1()->StartTransaction();
    lista->utiliza_devolucao = 1;
    Abre(92901);
    // Delete: no question, kept until the title is written.
    ASSERT_TRUE(M->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 92912));
    // No answer is registered for a question, so one appearing here would be unexpected. The row
    // leaves M, while the table still holds both records.
    det->SpeedButton3Click(det->SpeedButton3);
    EXPECT_EQ(M->RecordCount(), 1);
    EXPECT_TRUE(M->UpdatesPending());
    EXPECT_EQ(Registros(92901), QStringLiteral("600.00:01:- 400.00:01:-"));
    // Change, then add: the cached query driven directly, the form shown.
    GravaNoFormulario(driver, dsEdit, {{"VALOR", QStringLiteral("500")}});
    // Works on the record of 600, the only one left in M after the deletion.
    det->SpeedButton2Click(det->SpeedButton2);
    // The new record proposes what the changed one left: 500.
    GravaNoFormulario(driver, dsInsert, {{"CODIGO_BANCO_MODALIDADE", QStringLiteral("341")}});
    // The amount is deliberately not among the fields set. With 500 in the changed record and the
    // deleted 400 no longer counting, 1000 less 500 leaves 500, and the check after the commit
    // finds that amount stored.
    det->SpeedButton1Click(det->SpeedButton1);
    driver.ExpectNoErrors();
    // Everything went into the caller's open work, nothing committed.
    ASSERT_TRUE(Database1()->InTransaction());
    EXPECT_EQ(receivertest::Linhas(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar_modalidade"
                                                  " WHERE sequencial_titulo_pagar = 92901"))
                  .join(QString()),
              QStringLiteral("2"));
    // The test plays the wizard's part: it opened the transaction, so it is the one to commit. The
    // pending deletion of 92912 is stored by then too, which is why two records remain and not
    // three.
    Database1()->Commit();
    // The new one took the supplier's bank when the form showed it.
    EXPECT_EQ(Registros(92901), QStringLiteral("500.00:01:341 500.00:01:341"));

    // A deletion followed by the close's save of the title goes with it.
    Database1()->StartTransaction();
    ASSERT_TRUE(M->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 92911));
    det->SpeedButton3Click(det->SpeedButton3);
    // The typed number gives the title a change of its own, so closing asks whether to save.
    // Answering yes writes the title, and the cached deletion goes with it.
    Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("MOD-FECHA"));
    driver.ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mrYes);
    TCloseAction acao = caHide;
    // The close event is called directly, with a variable for the action because the handler may
    // change it.
    det->FormClose(det, acao);
    driver.ExpectNoErrors();
    // Saving on close must leave the wizard's transaction open too; the deletion becomes visible
    // only with the Commit below.
    ASSERT_TRUE(Database1()->InTransaction());
    Database1()->Commit();
    EXPECT_EQ(Registros(92901), QStringLiteral("500.00:01:341"));
    EXPECT_EQ(Um(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 92901")),
              QStringLiteral("MOD-FECHA"));
}

// The title and the cached deletion belong together: if either write fails, neither may remain in
// the tables.
TEST_F(TituloPagarModalidade, TheWizardsDeletionIsWrittenWithTheTitleOrNotAtAll)
{
    const QString dados = Registro(92911, 92901, "600") + Registro(92912, 92901, "400") +
                          "UPDATE korva_fin.titulo_pagar SET valor_carteira = 0 WHERE sequencial_titulo_pagar = 92901;";
    // Describes the run to the checker: the tables to watch, how to restore the starting data, and
    // the operation in which writes are made to fail.
    korvatest::AllOrNothing c;
    c.Tables = {QStringLiteral("korva_fin.titulo_pagar"), QStringLiteral("korva_fin.titulo_pagar_modalidade")};
    c.Fresh = [&] {
        Admin(Fixture);
        Admin(dados);
    };
    // Starts with a list of its own on every run, because a failed attempt leaves pending rows and
    // edits behind that must not reach the next one.
    c.Operation = [&] {
        NovaLista();
        lista->utiliza_devolucao = 1;
        Abre(92901);
        ASSERT_TRUE(M->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 92912));
        det->SpeedButton3Click(det->SpeedButton3);
        Q->FieldByName("NUMERO_TITULO")->SetAsString(QStringLiteral("MOD-DEV"));
        // Both changes are still unsaved at this point, the deletion in M's cache and the number
        // in Q's row; this one call has to write them.
        det->Gravar(Q);
    };
    EXPECT_TRUE(korvatest::FailsWholeAtEveryWrite(c));
    // A last run without failures. It proves that the operation really writes both tables, since
    // an operation that wrote nothing would also leave nothing half done.
    c.Fresh();
    c.Operation();
    EXPECT_EQ(Registros(92901), QStringLiteral("600.00:01:-"));
    EXPECT_EQ(Um(QStringLiteral("SELECT numero_titulo FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 92901")),
              QStringLiteral("MOD-DEV"));
}

// The query brings along columns joined or calculated for display. They can be edited in the row,
// and the test makes sure that their values never reach an INSERT or UPDATE of the record.
TEST_F(TituloPagarModalidade, OnlyTheStoredColumnsReachTheWriteStatements)
{
    FormDriver driver;
    Admin(Registro(92911, 92901, "600"));
    Abre(92901);
    // Every query-only column given a value in the row.
    const char *const soConsulta[] = {"BANCO_CREDITO", "BANCO_MODALIDADE", "LEIAUTE_PAGFOR", "CODIGO_PARAMETRO_PAG_INSS",
                                      "DESCRICAO_PARAMETRO_PAG_INSS", "VALOR_TOTAL_LIQUIDADO", "VALOR_TOTAL_REJEITADO",
                                      "VALOR_TOTAL_LANCADO", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                                      "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4"};
    // Cleared after the title is open, so the log holds only what the two saves send.
    StatementLog::Clear();
    M->Edit();
    for (const char *c : soConsulta)
        Poe(c, QStringLiteral("9"));
    form->Grava();
    // The amount is left to the default, 1000 less 600, which passes the title's value rule.
    M->Insert();
    Poe("CODIGO_BANCO_MODALIDADE", QStringLiteral("341"));
    for (const char *c : soConsulta)
        Poe(c, QStringLiteral("9"));
    form->Grava();
    driver.ExpectNoErrors();
    int insercoes = 0, alteracoes = 0;
    for (const TStatementLogEntry &e : StatementLog::Entries()) {
        // In upper case, so the searches and the parameter names do not depend on how the
        // statement is written.
        const QString sql = e.Sql.toUpper();
        const bool insercao = sql.contains(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE"));
        const bool alteracao = sql.contains(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE"));
        // The saves may send other statements as well, which are not the subject here.
        if (!insercao && !alteracao)
            continue;
        // The word boundary matters because an underscore counts as part of a word: a name is
        // found only as a whole column, not as a piece of a longer one.
        for (const char *c : soConsulta)
            EXPECT_FALSE(sql.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(c))))) << c;
        // Collects the names after a colon. The set counts a parameter once even if the statement
        // uses it twice.
        const QRegularExpression parametro(QStringLiteral(":([A-Z_0-9]+)"));
        QSet<QString> nomes;
        for (auto m = parametro.globalMatch(sql); m.hasNext();)
            nomes.insert(m.next().captured(1));
        if (insercao) {
            ++insercoes;
            // 73 stored columns, the key included. A column added to the table's write statements
            // changes this number and the one for the update.
            EXPECT_EQ(nomes.size(), 73);
        } else {
            ++alteracoes;
            // 72 columns and the old key.
            EXPECT_EQ(nomes.size(), 73);
            // The update finds its row by the key's old value and does not set the key, so the
            // plain key name must not be a parameter.
            EXPECT_TRUE(nomes.contains(QStringLiteral("OLD_ID_TITULO_PAGAR_MODALIDADE")));
            EXPECT_FALSE(nomes.contains(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")));
        }
    }
    // Without these two counts, the checks inside the loop would pass even if no statement had
    // been logged.
    EXPECT_EQ(insercoes, 1);
    EXPECT_EQ(alteracoes, 1);
    EXPECT_EQ(Um(QStringLiteral("SELECT count(*) FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 92901")),
              QStringLiteral("2"));
}

} // namespace
