// Bills and utility codes on the payment-modality form, against the real
// database: what leaving a code edit checks, what Enter decomposes by the
// payee bank's field map, the field list, the type and bank edits, and the
// tabs for bills and taxes with a bar code.

#include "frame/KorvaFin.h"
#include "frame/tests/FrameTestSupport.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/core/CodigoBarraArrecadacao.h"
#include "payables/core/CodigoBarraBoleto.h"
#include "payables/tests/PagarTestSupport.h"
#include "receivables/tests/ReceberTestSupport.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/TestDatabase.h"

#include <QDir>

using korvatest::FormDriver;

namespace {

// Company 940, title 94001 of supplier 94001 (bank 237 in its register),
// issued today. Types of the payee banks: 94001 the default of 237, split by
// the interbank positions with the free field in two stretches; 94002 of 237
// naming a column the record's save never writes; 94003 the default of 341;
// 94004 of 237, chosen by hand.
const QString Fixture = QStringLiteral(R"SQL(
DELETE FROM korva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 94001 AND 94099;
DELETE FROM korva_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 94001 AND 94099;
DELETE FROM korva_fin.config_boleto WHERE sequencial_config_boleto BETWEEN 94001 AND 94099;
DELETE FROM korva_fin.tipo_codbar WHERE id_tipo_codbar BETWEEN 94001 AND 94099;
DELETE FROM korva.config_korva;
INSERT INTO korva.config_korva (moeda_nacional, ativa_log_auditoria, aprovacao_pagamento, validar_cnpj_cpf)
  VALUES (1, 0, 0, 0);
INSERT INTO korva_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$') ON CONFLICT DO NOTHING;
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (940, 'Frigorífico Contas', 1)
  ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.parametros WHERE codigo_empresa = 940;
INSERT INTO korva_fin.parametros (codigo_empresa, altera_titulo_pagar) VALUES (940, 1);
DELETE FROM korva.empresa_usuario WHERE codigo_empresa = 940;
INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA_APP', 940);
INSERT INTO korva_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
  (94001, 'C94', 'Contas') ON CONFLICT DO NOTHING;
DELETE FROM korva_fin.especie_titulo_usuario WHERE id_especie_titulo = 94001;
INSERT INTO korva_fin.especie_titulo_usuario (id_especie_titulo, usuario) VALUES (94001, 'KORVA_APP');
INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (237, 'Bradesco'), (341, 'Itaú'), (33, 'Santander'),
  (756, 'Sicoob'), (1, 'Banco do Brasil'), (637, 'Sofisa'), (41, 'Banrisul') ON CONFLICT DO NOTHING;
UPDATE korva_fin.banco SET remessa_pagamento_eletronico = 'ex_gera_pagamento_eletronico_cnab240', leiaute_pagfor = 'CNAB 240'
  WHERE codigo_banco IN (237, 341, 33, 756, 1, 637, 41);
DELETE FROM korva_fin.banco WHERE codigo_banco = 998;
INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia) VALUES
  (94001, 'Granja Boleto Ltda', 'Boleto') ON CONFLICT (codigo_fornecedor) DO NOTHING;
UPDATE korva_mat.fornecedor SET situacao = 'A', bloqueado = 0, tipo_pessoa = 'J', codigo_banco = 237,
  codigo_agencia = '1234', digito_agencia = '5', conta_corrente_fornecedor = '98765', digito_conta_corrente = '0'
  WHERE codigo_fornecedor = 94001;
INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, visualizar_titulo_pagar)
  VALUES (94001, 'Operador', 'KORVA_APP', 1)
  ON CONFLICT (username) DO UPDATE SET visualizar_titulo_pagar = 1;
INSERT INTO korva_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local, codigo_fornecedor,
  numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento, sequencial_especie_titulo,
  origem, usuario_criacao, codigo_indice, situacao_aprovacao, tipo_desconto)
VALUES (94001, 940, 940, 94001, 'CONTAS-1', 1000, current_date, current_date + 40, current_date + 40, 94001, 'D',
  'KORVA_APP', 1, 'N', 'P');
UPDATE korva_fin.tipo_codbar SET codigo_barra_padrao = 0 WHERE codigo_banco IN (237, 341);
INSERT INTO korva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao) VALUES
  (94001, 237, 'Boleto Bradesco', 1), (94002, 237, 'Mapa com coluna de consulta', 0), (94003, 341, 'Boleto Itaú', 1),
  (94004, 237, 'Boleto escolhido', 0);
INSERT INTO korva_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar, codigo_banco, ordem, descricao,
  nome_campo, posicao, tamanho, tipo)
SELECT 94000 + row_number() OVER (ORDER BY t, o), i, b, o, d, n, p, l, t FROM (VALUES
  (94001, 237, 0, 1, 'Banco', 'CODIGO_BANCO', 1, 3), (94001, 237, 0, 2, 'Moeda', 'MOEDA', 4, 1),
  (94001, 237, 0, 3, 'Dígito Geral', 'DIGITO_CODIGO_BARRA', 5, 1),
  (94001, 237, 0, 4, 'Fator Vencimento', 'FATOR_VENCIMENTO', 6, 4),
  (94001, 237, 0, 5, 'Valor', 'VALOR_DOCUMENTO', 10, 10), (94001, 237, 0, 6, 'Campo Livre', 'CAMPO_LIVRE', 20, 5),
  (94001, 237, 0, 7, 'Campo Livre', 'CAMPO_LIVRE', 25, 20),
  (94001, 237, 1, 1, 'Banco', 'CODIGO_BANCO', 1, 3), (94001, 237, 1, 2, 'Moeda', 'MOEDA', 4, 1),
  (94001, 237, 1, 3, 'Campo Livre 1', 'CAMPO_LIVRE', 5, 5), (94001, 237, 1, 4, 'Campo Livre 2', 'CAMPO_LIVRE', 11, 10),
  (94001, 237, 1, 5, 'Campo Livre 3', 'CAMPO_LIVRE', 22, 10),
  (94001, 237, 1, 6, 'Dígito Geral', 'DIGITO_CODIGO_BARRA', 33, 1),
  (94001, 237, 1, 7, 'Fator Vencimento', 'FATOR_VENCIMENTO', 34, 4),
  (94001, 237, 1, 8, 'Valor', 'VALOR_DOCUMENTO', 38, 10),
  (94002, 237, 0, 1, 'Nosso número', 'NOSSO_NUMERO', 20, 11), (94002, 237, 0, 2, 'Banco', 'BANCO_CREDITO', 1, 3),
  (94003, 341, 0, 1, 'Nosso número', 'NOSSO_NUMERO', 20, 11),
  (94004, 237, 0, 1, 'Carteira', 'CARTEIRA', 20, 2)
) AS m (i, b, t, o, d, n, p, l);
)SQL");

// The interbank bill of the boleto engine's worked example (150,00 of bank
// 237) as bar code and as typed line.
const QString Barra = QStringLiteral("23791971200000150001234090000000012300123450");
// The typed line carries the same bill as Barra in another order. The free field is cut into
// 12340, 9000000001 and 2300123450; the first stretch follows "2379", and a check digit closes
// each field (5, 9 and 1 at positions 10, 21 and 32). The general digit comes at 33, then factor
// 9712 and value 0000015000, 47 digits in all against the bar code's 44.
const QString Linha = QStringLiteral("23791234059000000001923001234501197120000015000");

// Expects a decimal digit and does not check it; another character would give a number outside 0
// to 9 and spoil the sums below.
int Digito(QChar c) { return c.unicode() - u'0'; }

// The bill's general digit: modulus 11 weighted 2-9 from the right; 0, 1
// and 10 give 1.
QString ComDigitoGeral(const QString &barra)
{
    // The fifth digit is the one being computed, so it is left out of the sum. Whatever the caller
    // puts there is only a placeholder.
    const QString resto = barra.left(4) + barra.mid(5);
    int soma = 0, peso = 2;
    for (int i = resto.size() - 1; i >= 0; --i) {
        soma += Digito(resto.at(i)) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // For Barra the weighted sum is 484, which is 44 times 11, so the remainder is 0 and the digit
    // is 1, the one Barra carries. A remainder of 4 would give 7.
    const int r = soma % 11;
    const int d = (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
    return barra.left(4) + QString::number(d) + barra.mid(5);
}

// FEBRABAN collection digits.
int Modulo10(const QString &s)
{
    // Weights alternate 2 and 1 from the right. For 237912340, the first nine digits of Linha, the
    // sum is 35 and the result 5, which is the digit Linha has in tenth place.
    int soma = 0, peso = 2;
    for (int i = s.size() - 1; i >= 0; --i) {
        const int p = Digito(s.at(i)) * peso;
        // A product of two digits counts as the sum of its digits: 7 times 2 is 14 and adds 5.
        // Below 10 the first term is zero and the product counts as it is.
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // A sum that is already a multiple of 10 must give 0; the subtraction alone would give 10,
    // which is not one digit.
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

// Same weights as the bill's general digit, 2 to 9 from the right, but the special remainders end
// differently, so the two functions cannot stand in for each other.
int Modulo11(const QString &s)
{
    int soma = 0, peso = 2;
    for (int i = s.size() - 1; i >= 0; --i) {
        soma += Digito(s.at(i)) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // Remainders 0 and 1 give 0 here, where ComDigitoGeral gives 1. Remainder 10 needs no case of
    // its own, as 11 - 10 is already 1.
    return (r == 0 || r == 1) ? 0 : 11 - r;
}

// The third digit of the code selects the modulus for the general digit and for the block digits
// alike: 6 and 7 take modulus 10, the rest modulus 11.
int DigitoArrecadacao(QChar identificador, const QString &s)
{
    return (identificador == u'6' || identificador == u'7') ? Modulo10(s) : Modulo11(s);
}

// A utility code of `segmento` with `identificador`, value in cents
// (11 digits) and the due date yyyymmdd where its segment keeps it.
QString Arrecadacao(QChar segmento, QChar identificador, const QString &valor, const QString &data)
{
    // Both branches give 29 digits, which with the 4 leading digits and the 11 of the value make
    // 44. The filler before the date sets its place: after 15 digits, 8 of filler put it at 24 to
    // 31 for segment 6, and 4 put it at 20 to 27 otherwise.
    const QString resto = segmento == u'6' ? QStringLiteral("12345678") + data + QStringLiteral("9876543210123")
                                           : QStringLiteral("1234") + data + QStringLiteral("98765432101234567");
    // The general digit covers the other 43 digits, so the code is first joined without it and the
    // result then goes in as the fourth digit, between identifier and value.
    const QString sem = QStringLiteral("8") + segmento + identificador + valor + resto;
    return sem.left(3) + QString::number(DigitoArrecadacao(identificador, sem)) + sem.mid(3);
}

// Gives typed-line block `n`, counted from 0: 11 digits of the bar code and their own check digit,
// 12 in all. The modulus comes from the third digit of the whole code, not of the block, so the
// full code has to be passed.
QString Bloco(const QString &codigo, int n)
{
    const QString b = codigo.mid(11 * n, 11);
    return b + QString::number(DigitoArrecadacao(codigo.at(2), b));
}

// 20 May 2030 as yyyymmdd. It has to be later than the issue date of title 94001, which is the day
// of the run, because a date before the issue date is not taken over as the due date.
const QString Futuro = QStringLiteral("20300520");

// Drives the modality form through its event handlers without moving the real focus. Novo inserts
// a record and runs the form's opening, a test writes columns or edits and fires Sai or Enter,
// then reads the result from the record (Col, Decomposto) or from the field list (Lista). The
// record stays unposted and is dropped with M->Cancel, which has to come before another Novo.
class ContasModalidade : public pagartest::ListaPagarTeste {
protected:
    void SetUp() override { Prepara(Fixture); }
    // Takes the two pointers afresh for a new list. The demo test rebuilds the list on another
    // database and then uses `form` and `M` without setting them itself.
    void AposNovaLista() override
    {
        form = F_Titulo_Pagar_Detalhe_Modalidade;
        M = det->Q_Titulo_Modalidade;
    }
    // A new record of title 94001 on paying bank `banco`, modality
    // `modalidade`, payee bank 237 with type 94001, shown by the form.
    void Novo(int banco, const char *modalidade, const char *leiaute = "")
    {
        // Repeats by hand what the calling form does before the modality form opens: place the
        // list on the title, share its query, open the records of that title and insert one.
        pagartest::AbreComoChamador(lista, 0, 94001);
        ASSERT_FALSE(Q->IsEmpty());
        det->MainTable = Q;
        form->MainTable = M;
        // The query is closed while CHAVE is set and then reopened, so that it holds the records
        // of the title the list now stands on.
        M->Close();
        M->ParamByName("CHAVE").SetValue(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        M->Open();
        det->AbreTotalModalidade();
        M->Insert();
        // Bank, modality, payee bank and type go in before FormShow, since the opening chooses the
        // tab from them and from `leiaute_pagfor`. Bank 237 with "CNAB 240", for instance, opens
        // TabBradescoCNAB240.
        M->FieldByName("CODIGO_BANCO_MODALIDADE")->SetAsInteger(banco);
        Poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(modalidade));
        Poe("CODIGO_BANCO_FORNECEDOR", QStringLiteral("237"));
        Poe("ID_TIPO_CODBAR", QStringLiteral("94001"));
        form->leiaute_pagfor = QString::fromLatin1(leiaute);
        // Runs the opening handler alone; the form does not come on screen by this. Tests that
        // need real focus bring it up with Exibe afterwards.
        form->FormShow(nullptr);
    }
    // An unset column reads as empty text, and amounts come with a decimal point and no trailing
    // zeros: 123,45 reads "123.45" and 500,00 reads "500".
    QString Col(const char *c) { return M->FieldByName(QString::fromLatin1(c))->AsString(); }
    void Poe(const char *c, const QString &v) { M->FieldByName(QString::fromLatin1(c))->SetAsString(v); }
    template <class T = TControl> T *C(const char *nome)
    {
        // ASSERT cannot be used in a function that returns a value, so a missing control is
        // recorded by name here, before the caller uses the null pointer.
        T *c = form->Componente<T>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // What a bill's decomposition writes, joined.
    QString Decomposto()
    {
        // A record with nothing decomposed gives "|||||", five separators between six empty
        // columns, which is how the tests tell that a code was refused or is still waiting.
        return QStringList{Col("CODIGO_BANCO"), Col("MOEDA"), Col("DIGITO_CODIGO_BARRA"), Col("FATOR_VENCIMENTO"),
                           Col("VALOR_DOCUMENTO"), Col("CAMPO_LIVRE")}
            .join(u'|');
    }
    // The field list's rows as "description=value", joined.
    QString Lista()
    {
        TQuery *G = form->Q_Grid.get();
        // A closed list gets a text of its own, so that it cannot be confused with an open list
        // without rows, which would give an empty string.
        if (!G->Active())
            return QStringLiteral("(fechada)");
        QStringList v;
        const TBookmark marca = G->GetBookmark();
        // Scrolling this list writes the current row back to the record, so reading it with live
        // events could change what the test is about to compare. Both handlers are taken off for
        // the walk.
        auto antes = G->BeforeScroll, depois = G->AfterScroll;
        G->BeforeScroll = nullptr;
        G->AfterScroll = nullptr;
        for (G->First(); !G->Eof(); G->Next())
            v << G->FieldByName("DESCRICAO_CAMPO")->AsString() + u'=' + G->FieldByName("VALOR_CAMPO")->AsString();
        // The row is restored while the events are still off; with the handlers back first, this
        // jump would itself count as a row change.
        G->GotoBookmark(marca);
        G->BeforeScroll = antes;
        G->AfterScroll = depois;
        return v.join(u';');
    }
    // Calls the key handler directly with the Return key. What the handler does with the code, a
    // message or a decomposition, has happened by the time this returns.
    void Enter(const char *edit)
    {
        auto *e = C<TEdit>(edit);
        TKey k = VK_RETURN;
        e->OnKeyDown(e, k, 0);
    }
    // Fires the exit handler with no sender and without moving the focus. An abort raised in it
    // therefore reaches the test, which is what the EXPECT_THROW lines rely on; a real change of
    // focus is made by Deixa in FocoModalidade.
    void Sai(const char *edit) { C<TWinControl>(edit)->OnExit(nullptr); }
    // On the layout radios index 0 is the bar code and index 1 the typed line.
    void Escolhe(const char *radio, int indice) { C<TRadioGroup>(radio)->SetItemIndex(indice); }

    // Both objects belong to the application's forms and are only borrowed here, so they must not
    // be used once the list has been released.
    TF_Titulo_Pagar_Detalhe_Modalidade *form = nullptr;
    TQuery *M = nullptr;
};

// In the column order of Decomposto. The value 0000015000 is in cents and is stored as 150. Barra
// and Linha describe the same bill, so both have to end in this text.
const QString ValoresBarra = QStringLiteral("237|9|1|9712|150|1234090000000012300123450");

// Works through refusal, acceptance on leaving and decomposition on Enter with modality "30", then
// repeats the wrong code with "01" to show that the check depends on the modality.
TEST_F(ContasModalidade, ABarCodeIsCheckedOnLeavingByTheTabsModalitiesAndDecomposedOnEnter)
{
    FormDriver driver;
    Novo(1, "30");
    // The limit has to fit the typed line, as one edit serves both layouts. It does not stop a bar
    // code of the wrong length, which is left to the check on leaving.
    EXPECT_EQ(C<TEdit>("edtCodBarBB")->MaxLength(), 47);
    // Turns the general digit from 1 into 2 and keeps the 44 digits, so the length check passes
    // and the modulus is what refuses the code.
    const QString errado = Barra.left(4) + QStringLiteral("2") + Barra.mid(5);
    struct Caso {
        QString codigo;
        const char *mensagem;
    } recusas[] = {
        {errado, "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"},
        // Never padded: a short code is refused, not read with zeros.
        {Barra.left(43), "Atenção! Quantidade de dígitos do Código de Barra Incorreta!"},
    };
    // A refusal has two parts, the message and the abort that stops the user from leaving, and
    // each code has to produce both.
    for (const Caso &c : recusas) {
        C<TEdit>("edtCodBarBB")->SetText(c.codigo);
        driver.ExpectMessage(QString::fromUtf8(c.mensagem));
        EXPECT_THROW(Sai("edtCodBarBB"), EAbort) << c.codigo.toStdString();
    }
    // A good code passes, and leaving in bar-code mode decomposes nothing.
    C<TEdit>("edtCodBarBB")->SetText(Barra);
    Sai("edtCodBarBB");
    EXPECT_EQ(Decomposto(), QStringLiteral("|||||"));
    Enter("edtCodBarBB");
    EXPECT_EQ(Decomposto(), ValoresBarra);
    EXPECT_EQ(Lista(), QStringLiteral("Banco=237;Moeda=9;Dígito Geral=1;Fator Vencimento=9712;Valor=150;"
                                      "Campo Livre=1234090000000012300123450"));

    // "01" checks nothing; "!" never decomposes.
    M->Cancel();
    Novo(1, "01");
    C<TEdit>("edtCodBarBB")->SetText(errado);
    Sai("edtCodBarBB");
    EXPECT_EQ(Decomposto(), QStringLiteral("|||||"));
    C<TEdit>("edtCodBarBB")->SetText(QStringLiteral("!"));
    Enter("edtCodBarBB");
    EXPECT_EQ(Decomposto(), QStringLiteral("|||||"));
    // The list was open after Enter on the first record, so this also shows that it is not carried
    // over to the second one.
    EXPECT_FALSE(form->Q_Grid->Active());
    driver.ExpectNoErrors();
    M->Cancel();
}

// The same text in the same edit behaves differently by the radio: as a typed line it is
// decomposed on leaving, as a bar code it waits for Enter.
TEST_F(ContasModalidade, ATypedLineDecomposesOnLeavingOnlyInTypedLineMode)
{
    FormDriver driver;
    Novo(1, "30");
    Escolhe("rgTipoLayoutBB", 1);
    EXPECT_EQ(C<TLabel>("lblCodBarBB")->Caption(), QStringLiteral("Linha Digitável"));
    // The field digits hold but the general digit at 33 does not.
    const QString geralErrado = Linha.left(32) + QStringLiteral("2") + Linha.mid(33);
    C<TEdit>("edtCodBarBB")->SetText(geralErrado);
    driver.ExpectMessage(
        QStringLiteral("Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"));
    EXPECT_THROW(Sai("edtCodBarBB"), EAbort);
    EXPECT_EQ(Decomposto(), QStringLiteral("|||||"));
    // The typed line's own positions, by the rows of the typed line.
    C<TEdit>("edtCodBarBB")->SetText(Linha);
    // No Enter follows. In typed-line mode leaving the edit both checks the line and writes the
    // columns.
    Sai("edtCodBarBB");
    EXPECT_EQ(Decomposto(), ValoresBarra);
    // The typed line's map has three free-field rows with descriptions of their own, hence eight
    // entries. The bar code's seven rows show as six, because its two free-field stretches share
    // one description and are joined.
    EXPECT_EQ(Lista().count(u'='), 8);
    M->Cancel();

    // In bar-code mode the same line waits for Enter.
    Novo(1, "01");
    C<TEdit>("edtCodBarBB")->SetText(Linha);
    Sai("edtCodBarBB");
    EXPECT_EQ(Decomposto(), QStringLiteral("|||||"));
    Enter("edtCodBarBB");
    // Only the bank is compared because it stands at positions 1 to 3 in both layouts. The value
    // and due-date factor lie elsewhere in a typed line than in a bar code.
    EXPECT_EQ(Col("CODIGO_BANCO"), QStringLiteral("237"));
    driver.ExpectNoErrors();
    M->Cancel();
}

// Uses modality "01", which checks nothing on leaving, so the length test seen here belongs to the
// decomposition itself.
TEST_F(ContasModalidade, AShortCodeKeepsTheRecordAndASecondCodeReplacesTheFirst)
{
    FormDriver driver;
    Novo(1, "01");
    C<TEdit>("edtCodBarBB")->SetText(Barra);
    Enter("edtCodBarBB");
    ASSERT_EQ(Decomposto(), ValoresBarra);
    C<TEdit>("edtCodBarBB")->SetText(Barra.left(43));
    driver.ExpectMessage(QStringLiteral(
        "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r"
        "Existem campos parametrizados que vão até a posição 44 e o código de barras informado possui apenas 43 "
        "posições."));
    // The map's last row starts at 25 and takes 20 digits, so it ends at 44, one more than the
    // code has. The refusal comes before a column is written and, unlike the one on leaving, does
    // not raise an abort.
    Enter("edtCodBarBB");
    EXPECT_EQ(Decomposto(), ValoresBarra);
    // Cents in the code: "0000000150" is 1,50; the two stretches of the
    // free field are joined afresh, never appended to the last code's.
    const QString outro = ComDigitoGeral(Barra.left(9) + QStringLiteral("0000000150") +
                                         QStringLiteral("9999988888777776666655555"));
    C<TEdit>("edtCodBarBB")->SetText(outro);
    Enter("edtCodBarBB");
    EXPECT_EQ(Col("VALOR_DOCUMENTO"), QStringLiteral("1.5"));
    EXPECT_EQ(Col("CAMPO_LIVRE"), QStringLiteral("9999988888777776666655555"));
    // The list shows the amount with a decimal comma, while the record's column read as text has a
    // point.
    EXPECT_TRUE(Lista().contains(QStringLiteral("Valor=1,5")));
    driver.ExpectNoErrors();
    M->Cancel();
}

TEST_F(ContasModalidade, Bank33KeepsTheBarCodeConvertedFromTheTypedLine)
{
    FormDriver driver;
    Novo(33, "31");
    Escolhe("rgTipoLayoutSantander", 1);
    C<TEdit>("edtCodBarSantander")->SetText(Linha);
    Sai("edtCodBarSantander");
    // The bar code is put together again from the line: 2379, the general digit 1 from position
    // 33, 97120000015000 from the end, then 12340, 9000000001 and 2300123450 without their check
    // digits. The result is Barra digit by digit.
    EXPECT_EQ(Col("CODIGO_BARRA_BOLETO"), Barra);
    EXPECT_EQ(Decomposto(), ValoresBarra);
    driver.ExpectNoErrors();
    M->Cancel();
}

// The list works as an editor over the record: its rows come from the map of the chosen type, and
// a typed value reaches the record when the row is left or the value edit is left.
TEST_F(ContasModalidade, TheFieldListWritesBackOnRowChangeAndRefusesABadColumn)
{
    FormDriver driver;
    Novo(1, "01");
    C<TEdit>("edtCodBarBB")->SetText(Barra);
    Enter("edtCodBarBB");
    TQuery *G = form->Q_Grid.get();
    ASSERT_TRUE(G->Active());
    // The rows stand for mapped fields, so the user may change their values but not add one. The
    // append aborts and the count stays at six.
    EXPECT_THROW(G->Append(), EAbort);
    EXPECT_EQ(G->RecordCount(), 6);
    // Moving to the next row writes the value typed into the list.
    G->First();
    G->Edit();
    G->FieldByName("VALOR_CAMPO")->SetAsString(QStringLiteral("341"));
    // The move itself does the writing, through the scroll events that Lista switches off while it
    // reads. The first row is the bank, so CODIGO_BANCO changes.
    G->Next();
    EXPECT_EQ(Col("CODIGO_BANCO"), QStringLiteral("341"));
    // Leaving the value edit writes the current row.
    G->Edit();
    G->FieldByName("VALOR_CAMPO")->SetAsString(QStringLiteral("8"));
    // The list now stands on its second row, the currency, and leaving the edit writes it without
    // a move to another row.
    Sai("dbeCampoBoletoBB");
    EXPECT_EQ(Col("MOEDA"), QStringLiteral("8"));

    // A map naming a listing-only column stops before anything changes.
    const QString antes = Decomposto() + Col("NOSSO_NUMERO");
    // This map also has a NOSSO_NUMERO row, ordered first, which would have taken 12340900000 from
    // positions 20 to 30. Comparing that column as well shows that the names are checked before
    // the first write.
    Poe("ID_TIPO_CODBAR", QStringLiteral("94002"));
    driver.ExpectMessage(QStringLiteral("Nome de Campo Inválido!"));
    EXPECT_THROW(Enter("edtCodBarBB"), EAbort);
    EXPECT_EQ(Decomposto() + Col("NOSSO_NUMERO"), antes);
    // The refusal leaves the list closed, so rows of the former type are not left open under the
    // new one.
    EXPECT_FALSE(G->Active());
    driver.ExpectNoErrors();
    M->Cancel();
}

TEST_F(ContasModalidade, TheTypeAndBankEditsFollowThePayeeBank)
{
    FormDriver driver;
    Novo(1, "01");
    // A type of another bank: no description, the list from its rows.
    Poe("ID_TIPO_CODBAR", QStringLiteral("94003"));
    // The type exists but belongs to bank 341 while the payee bank is 237. The description lookup
    // goes by both, whereas the list is loaded by the type alone.
    Sai("dbtTipoCodBarBB");
    EXPECT_EQ(C<TLabel>("lblTipoCodBarBB")->Caption(), QString());
    // The record has no NOSSO_NUMERO yet, and the list shows an empty value as a single space.
    EXPECT_EQ(Lista(), QStringLiteral("Nosso número= "));
    Poe("ID_TIPO_CODBAR", QStringLiteral("94001"));
    Sai("dbtTipoCodBarBB");
    EXPECT_EQ(C<TLabel>("lblTipoCodBarBB")->Caption(), QStringLiteral("Boleto Bradesco"));

    // The same bank left twice keeps a type chosen by hand.
    form->NovoCodBanco = 237;
    Poe("ID_TIPO_CODBAR", QStringLiteral("94004"));
    // NovoCodBanco holds the payee bank last handled. It equals the record's 237 here, so the
    // default 94001 is not put over the 94004 chosen by hand.
    Sai("dbtCodBancoFornBB");
    EXPECT_EQ(Col("ID_TIPO_CODBAR"), QStringLiteral("94004"));
    EXPECT_EQ(C<TLabel>("lblTipoCodBarBB")->Caption(), QStringLiteral("Boleto escolhido"));
    EXPECT_EQ(C<TLabel>("lblBancoForn")->Caption(), QStringLiteral("Bradesco"));
    // Another bank brings its default type.
    Poe("CODIGO_BANCO_FORNECEDOR", QStringLiteral("341"));
    // Now 341 differs from the remembered 237, so the type is replaced by 94003, the default of
    // 341, and 341 becomes the bank to compare with next time.
    Sai("dbtCodBancoFornBB");
    EXPECT_EQ(Col("ID_TIPO_CODBAR"), QStringLiteral("94003"));
    EXPECT_EQ(form->NovoCodBanco, 341.0);
    EXPECT_EQ(C<TLabel>("lblTipoCodBarBB")->Caption(), QStringLiteral("Boleto Itaú"));

    // No payee bank: the type edit is refused; the BB lookup only focuses.
    M->FieldByName("CODIGO_BANCO_FORNECEDOR")->Clear();
    driver.ExpectMessage(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
    EXPECT_THROW(Sai("dbtTipoCodBarBB"), EAbort);
    C<TSpeedButton>("psqTipoCodBarBB")->Click();
    // The fixture clears the default flag on the types of 237 and 341 before adding its own, so
    // 94001 is the one default of 237. Bank 998 is deleted there and has no type, and the answer
    // for it is 0.
    EXPECT_EQ(form->TipoCodBarPadrao(237), 94001.0);
    EXPECT_EQ(form->TipoCodBarPadrao(998), 0.0);
    driver.ExpectNoErrors();
    M->Cancel();
}

TEST_F(ContasModalidade, TheBradescoCnab240BillsTabRenamesItsLabelAndKnowsItsBanks)
{
    FormDriver driver;
    // The layout text matters for this bank: with "CNAB 240" the opening shows TabBradescoCNAB240,
    // where the controls used below are.
    Novo(237, "31", "CNAB 240");
    ASSERT_TRUE(C<TTabSheet>("TabBradescoCNAB240")->TabVisible());
    Escolhe("rgTipoLayoutBradesco", 1);
    EXPECT_EQ(C<TLabel>("Label230")->Caption(), QStringLiteral("Linha Digitável"));
    // Choosing the layout loads the eight rows of the typed line at once, before a code is
    // entered, with a space for each value.
    EXPECT_EQ(Lista(), QStringLiteral("Banco= ;Moeda= ;Campo Livre 1= ;Campo Livre 2= ;Campo Livre 3= ;"
                                      "Dígito Geral= ;Fator Vencimento= ;Valor= "));
    C<TEdit>("edtCodBarBradesco")->SetText(Linha);
    Sai("edtCodBarBradesco");
    EXPECT_EQ(Decomposto(), ValoresBarra);

    Poe("CODIGO_BANCO_FORNECEDOR", QStringLiteral("998"));
    driver.ExpectMessage(QStringLiteral("Banco não encontrado. Verifique!"));
    // An unknown bank gives a message and an empty name but no abort, so the call stands without
    // EXPECT_THROW.
    Sai("dbtCodBancoFornBradesco");
    EXPECT_EQ(C<TLabel>("lblBancoFornBradesco")->Caption(), QString());
    Poe("CODIGO_BANCO_FORNECEDOR", QStringLiteral("237"));
    Sai("dbtCodBancoFornBradesco");

    if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR")) {
        // Shown first (its showing empties the code edit), then decomposed
        // again as the user would see it.
        const QDir pasta(qEnvironmentVariable("KORVA_SHOT_DIR"));
        FormDriver::Grab(form, pasta.filePath(QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade_boleto_vazio.png")));
        // The bills tab lies inside the bank's tab, so the outer page is brought forward first and
        // then the inner one; the code edit is visible with both in front.
        form->PageControl1->SetActivePage(C<TTabSheet>("TabBradescoCNAB240"));
        C<TPageControl>("pgFormaLancBradesco")->SetActivePage(C<TTabSheet>("TabDupBancariaBradesco"));
        Escolhe("rgTipoLayoutBradesco", 1);
        C<TEdit>("edtCodBarBradesco")->SetText(Linha);
        Sai("edtCodBarBradesco");
        EXPECT_TRUE(FormDriver::Grab(form, pasta.filePath(QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade_boleto.png"))));
        // The picture put the form on screen, and it is hidden again so that the test ends as it
        // does without pictures.
        form->Hide();
    }
    driver.ExpectNoErrors();
    M->Cancel();
}

// One record passes through three codes that differ in modulus, position of the date and whether
// the date may be used. The expected line is built with this file's own digit functions, apart
// from the form's.
TEST_F(ContasModalidade, AUtilityCodeIsCheckedByItsModulusAndFillsTheRecord)
{
    FormDriver driver;
    Novo(237, "11", "CNAB 240");
    const char *codigo = "edtCodBarraBradescoCtaTriComCodigoBarra";
    auto *vencimento = C<TDBEdit>("edtDataVencimentoCtaTriComCodigoBarra");
    struct Caso {
        QChar segmento, identificador;
        const char *data;
        bool comVencimento;
    } casos[] = {
        {u'2', u'8', "20300520", true},   // modulus 11, date at 20-27
        {u'6', u'6', "20300520", true},   // modulus 10, date at 24-31
        {u'2', u'7', "20200115", false},  // before the title's issue date
    };
    for (const Caso &c : casos) {
        const QString valor = QStringLiteral("00000012345");
        const QString cod = Arrecadacao(c.segmento, c.identificador, valor, QString::fromLatin1(c.data));
        // A fixed date that no code contains, so that a due date left alone can be told from one
        // written by the form.
        M->FieldByName("DATA_VENCIMENTO_BOLETO")->SetAsDateTime(TDateTime::FromDate(QDate(2029, 1, 1)));
        // A case that takes its date from the code leaves this edit locked, so it is unlocked here
        // or the check at the end would see the former case's state.
        vencimento->SetReadOnly(false);
        // The same code with its general digit moved is refused.
        const QString errado = cod.left(3) + QString::number((Digito(cod.at(3)) + 1) % 10) + cod.mid(4);
        // The digit is moved up by one, with 9 turning to 0, so it is wrong whatever the right one
        // is and the code keeps its length.
        Poe("CODIGO_BARRA_BOLETO", errado);
        driver.ExpectMessage(QStringLiteral("Atenção! Dígito Verificador não confere!"));
        EXPECT_THROW(Sai(codigo), EAbort);
        EXPECT_EQ(Col("LINHA_DIGITAVEL_BOLETO"), QString());
        Poe("CODIGO_BARRA_BOLETO", cod);
        Sai(codigo);
        const QString linha = Bloco(cod, 0) + Bloco(cod, 1) + Bloco(cod, 2) + Bloco(cod, 3);
        EXPECT_EQ(Col("LINHA_DIGITAVEL_BOLETO"), linha) << cod.toStdString();
        EXPECT_EQ(Col("LINHA_DIGITAVEL_BLOCO4"), Bloco(cod, 3));
        // The eleven digits 00000012345 are cents and become 123.45.
        EXPECT_EQ(Col("VALOR"), QStringLiteral("123.45"));
        EXPECT_EQ(M->FieldByName("DATA_VENCIMENTO_BOLETO")->AsDateTime().ToDate(),
                  c.comVencimento ? QDate(2030, 5, 20) : QDate(2029, 1, 1))
            << c.data;
        // The edit is locked exactly when the code supplied the date; with an unusable date the
        // user still has to be able to type one.
        EXPECT_EQ(vencimento->ReadOnly(), c.comVencimento);
        // The next case first expects an empty typed line after its refusal, which would not hold
        // with this case's line still in the record.
        M->FieldByName("LINHA_DIGITAVEL_BOLETO")->Clear();
    }
    driver.ExpectNoErrors();
    M->Cancel();
}

// Goes through the refusals in the order the form checks them, block 1 missing, block too short,
// digit wrong, and then completes the line to see the code appear.
TEST_F(ContasModalidade, FourTypedBlocksFillCodeValueAndDueDate)
{
    FormDriver driver;
    Novo(237, "11", "CNAB 240");
    const char *radio = "rgTipoLayoutBradescoCtaTriComCodigoBarra";
    Escolhe(radio, 1);
    // In typed-line mode the user writes in the blocks; the bar code and the value are locked
    // because both are worked out from the line.
    EXPECT_TRUE(C<TDBEdit>("edtCodBarraBradescoCtaTriComCodigoBarra")->ReadOnly());
    EXPECT_FALSE(C<TDBEdit>("edtLinDig1BradescoCtaTriComCodigoBarra")->ReadOnly());
    EXPECT_TRUE(C<TDBEdit>("edtValorCtaTriComCodigoBarra")->ReadOnly());
    const QString cod = Arrecadacao(u'2', u'8', QStringLiteral("00000050000"), Futuro);
    // Block 2 while block 1 still lacks a digit.
    Poe("LINHA_DIGITAVEL_BLOCO1", Bloco(cod, 0).left(11));
    Poe("LINHA_DIGITAVEL_BLOCO2", Bloco(cod, 1));
    driver.ExpectMessage(QStringLiteral(
        "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."));
    // Leaving block 2 looks at block 1 first, so the complaint is about block 1 although block 2
    // is complete and correct.
    EXPECT_THROW(form->BlocoArrecadacaoExit(237, 2), EAbort);
    driver.ExpectMessage(
        QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."));
    EXPECT_THROW(form->BlocoArrecadacaoExit(237, 1), EAbort);
    Poe("LINHA_DIGITAVEL_BLOCO1", Bloco(cod, 0));
    form->BlocoArrecadacaoExit(237, 1);
    // Moves the last digit of block 3 and keeps its 12 digits, so the length rule passes and the
    // block's own modulus refuses it.
    const QString trocado = Bloco(cod, 2).left(11) + QString::number((Digito(Bloco(cod, 2).at(11)) + 1) % 10);
    Poe("LINHA_DIGITAVEL_BLOCO3", trocado);
    driver.ExpectMessage(QStringLiteral("Atenção! Dígito Verificardo não confere!"));
    EXPECT_THROW(form->BlocoArrecadacaoExit(237, 3), EAbort);
    Poe("LINHA_DIGITAVEL_BLOCO3", Bloco(cod, 2));
    form->BlocoArrecadacaoExit(237, 3);
    // Three good blocks write nothing yet; the code is put together when block 4 is left.
    EXPECT_EQ(Col("CODIGO_BARRA_BOLETO"), QString());
    Poe("LINHA_DIGITAVEL_BLOCO4", Bloco(cod, 3));
    // Dropping each block's last digit gives the 44 digits back. Value and date run across block
    // borders, 0000005 and 0000 for the 50000 cents, 203 and 00520 for the date, so they are read
    // from the joined code.
    form->BlocoArrecadacaoExit(237, 4);
    EXPECT_EQ(Col("CODIGO_BARRA_BOLETO"), cod);
    EXPECT_EQ(Col("VALOR"), QStringLiteral("500"));
    EXPECT_EQ(M->FieldByName("DATA_VENCIMENTO_BOLETO")->AsDateTime().ToDate(), QDate(2030, 5, 20));
    driver.ExpectNoErrors();
    M->Cancel();
}

TEST_F(ContasModalidade, SicoobLocksItsDueDateAndSantanderAlsoSetsTheDocumentValue)
{
    FormDriver driver;
    const QString cod = Arrecadacao(u'2', u'8', QStringLiteral("00000002500"), Futuro);
    // Runs Sicoob in both layouts, bar code and typed line, because the due date stays locked in
    // either while the lock on the code edit follows the layout.
    for (int modo : {0, 1}) {
        Novo(756, "11");
        Escolhe("RdGTipoLayoutTributosSicoob", modo);
        Poe("CODIGO_BARRA_BOLETO", cod);
        // The handler is called with the bank directly, so it can run in typed-line mode too,
        // where the code edit itself is locked.
        form->CodigoArrecadacaoExit(756);
        EXPECT_TRUE(C<TDBEdit>("EdtDataVencimentoSicoobCtaTriComCodigoBarra")->ReadOnly()) << modo;
        form->AjustaLinhaOuBarra(modo == 1 ? QStringLiteral("L") : QStringLiteral("B"));
        EXPECT_TRUE(C<TDBEdit>("EdtDataVencimentoSicoobCtaTriComCodigoBarra")->ReadOnly()) << modo;
        EXPECT_EQ(C<TDBEdit>("EdtCodBarraSicoobCtaTriComCodigoBarra")->ReadOnly(), modo == 1);
        M->Cancel();
    }
    Novo(33, "11");
    Poe("CODIGO_BARRA_BOLETO", cod);
    form->CodigoArrecadacaoExit(33);
    // 2500 cents give 25 in both columns; for bank 33 the document value is filled along with the
    // payment value.
    EXPECT_EQ(Col("VALOR"), QStringLiteral("25"));
    EXPECT_EQ(Col("VALOR_DOCUMENTO"), QStringLiteral("25"));
    // Sofisa's clear-line button empties the blocks and the line.
    M->Cancel();
    Novo(637, "11");
    Poe("CODIGO_BARRA_BOLETO", cod);
    form->CodigoArrecadacaoExit(637);
    // Without a filled line the button's check below would pass even if it cleared nothing.
    ASSERT_FALSE(Col("LINHA_DIGITAVEL_BOLETO").isEmpty());
    C<TSpeedButton>("btnSofisaCodBrrasLimpaLinhaDigitavel")->Click();
    // The two texts are joined, so the comparison holds only if both the line and the first block
    // are empty.
    EXPECT_EQ(Col("LINHA_DIGITAVEL_BOLETO") + Col("LINHA_DIGITAVEL_BLOCO1"), QString());
    driver.ExpectNoErrors();
    M->Cancel();
}

// The form on the demo title, once per paying bank: the bank's own tab, the
// bill's split shown again, and a picture of it when asked.
TEST_F(ContasModalidade, OnTheDemoTitleTheFormOpensOnEachPayingBanksTab)
{
    // A database of its own, declared first so that it outlives the session and the forms that use
    // it.
    const receivertest::TBancoDemo banco(QStringLiteral("_modalidade_demo"));
    // Each entry reads id:bank:layout, with an empty last part when the bank has no layout. The
    // ids drive the loop, and bank and layout choose the expected tab.
    const QStringList registros =
        banco.Valor("SELECT string_agg(m.id_titulo_pagar_modalidade || ':' || m.codigo_banco_modalidade || ':' ||"
                    " COALESCE(b.leiaute_pagfor, ''), ',' ORDER BY m.id_titulo_pagar_modalidade)"
                    " FROM korva_fin.titulo_pagar_modalidade m"
                    " JOIN korva_fin.banco b ON b.codigo_banco = m.codigo_banco_modalidade"
                    " WHERE m.sequencial_titulo_pagar = 94001")
            .split(u',', Qt::SkipEmptyParts);
    const QString pagadores = banco.Valor(
        "SELECT string_agg(DISTINCT p.codigo_banco::text, ',') FROM korva_fin.parametro_pagamento_eletronico p"
        " JOIN korva_fin.banco k ON k.codigo_banco = p.codigo_banco"
        " WHERE p.codigo_empresa = 1 AND k.remessa_pagamento_eletronico IS NOT NULL");
    // One record is expected for each paying bank of company 1. With neither records nor banks
    // this still fails, 0 against 1, since splitting an empty text keeps one empty part; the loop
    // below cannot pass by having nothing to do.
    ASSERT_EQ(registros.size(), pagadores.split(u',').size());
    // The forms hold queries on the present connection, so they are released before the module is
    // bound to the demo session and built again after it.
    LiberaLista();
    auto demo = std::make_unique<HostSession>(banco.ConnInfo());
    korvafin::DBSync(nullptr, demo.get(), nullptr);
    {
        FormDriver driver;
        NovaLista();
        pagartest::AbreComoChamador(lista, 0, 94001);
        ASSERT_EQ(Q->RecordCount(), 1);
        det->MainTable = Q;
        M->Close();
        M->ParamByName("CHAVE").SetValue(Q->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        M->Open();
        det->AbreTotalModalidade();
        const QString pasta = qEnvironmentVariable("KORVA_SHOT_DIR");
        for (const QString &r : registros) {
            const QStringList partes = r.split(u':');
            const int bancoModalidade = partes.at(1).toInt();
            ASSERT_TRUE(M->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), QVariant(partes.at(0).toDouble())));
            const TAbaBoleto *aba = AbaBoleto(bancoModalidade, partes.at(2));
            // Registered before the click below, because the form opens modally and the click
            // returns only after it is closed. The checks run inside that time.
            driver.ExpectModal(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"), [&](TForm *) {
                QStringList abas;
                // The opening has to leave one tab visible, the one of the record's bank; two
                // would let the user fill in another bank's data.
                for (int i = 0; i < form->PageControl1->PageCount(); ++i)
                    if (form->PageControl1->Pages(i)->TabVisible())
                        abas << form->PageControl1->Pages(i)->Name();
                EXPECT_EQ(abas.size(), 1) << r.toStdString();
                EXPECT_EQ(M->FieldByName("CODIGO_BANCO_MODALIDADE")->AsInteger(), bancoModalidade);
                // The bill's split as the bank tab's field list shows it.
                ASSERT_NE(aba, nullptr) << bancoModalidade;
                // Loads the list from what the record already holds; no code is typed. The demo
                // records carry the same bill for all banks, hence one expected text.
                form->CarregaCamposConfigBoleto();
                EXPECT_EQ(Lista(), QStringLiteral("Banco=237;Moeda=9;Dígito Geral=1;Fator Vencimento=9712;Valor=150;"
                                                  "Campo Livre=1234090000000012300123450"))
                    << bancoModalidade;
                if (!pasta.isEmpty())
                    FormDriver::Grab(form, QDir(pasta).filePath(
                                               QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade_%1.png").arg(bancoModalidade)));
                // The edit is cancelled before the exit button is clicked, so the form closes with
                // nothing pending and the demo record stays as it was for the next one.
                M->Cancel();
                FormDriver::Click(form->B_Sair);
            });
            det->SpeedButton2Click(det->SpeedButton2);
        }
        driver.ExpectNoErrors();
        // The order back mirrors the way in: release the forms, bind the module to the usual
        // session, and only then destroy the demo session, which nothing refers to any more.
        LiberaLista();
    }
    korvafin::DBSync(nullptr, host.get(), nullptr);
    demo.reset();
}

// The same form on screen, where a refusal also decides where the focus
// lands: the control the user was leaving, or the one the rule names.
class FocoModalidade : public ContasModalidade {
protected:
    // Brings the sub-tab `subAba` (and every tab above it) to the front of
    // the form shown on screen.
    void Exibe(const char *subAba)
    {
        FormDriver::Activate(form->Widget());
        // Climbs from the sub-tab through its parents and brings each tab page on the way to the
        // front. A control on a hidden page cannot take the focus, so one page left behind would
        // spoil the focus checks.
        for (TWinControl *w = C<TTabSheet>(subAba); w; w = w->Parent())
            if (auto *t = dynamic_cast<TTabSheet *>(w)) {
                t->SetTabVisible(true);
                t->PageControl()->SetVisible(true);
                t->PageControl()->SetActivePage(t);
            }
        // Lets the pending show and focus events run now, so that they do not arrive in the middle
        // of the next step.
        FormDriver::FlushEvents();
    }
    // Leaves the focused control for `proximo`, as a click there would.
    void Deixa(const char *proximo) { FormDriver::Focus(C<TWinControl>(proximo)); }
    // Gives the name and not the pointer, so that a failed comparison says which control had the
    // focus.
    std::string Foco() const
    {
        return form->ActiveControl() ? form->ActiveControl()->Name().toStdString() : std::string("(nenhum)");
    }
    void Fecha()
    {
        // Cancels while there is something to cancel, since a test may end with the record out of
        // edit, and then hides the form so that the next Novo starts from a hidden one.
        if (M->State() == dsEdit || M->State() == dsInsert)
            M->Cancel();
        form->Hide();
        FormDriver::FlushEvents();
    }
};

TEST_F(FocoModalidade, AnUnsetPayingBankIsRefusedWithEveryTabHiddenAndTheFocusKept)
{
    // The insert may find the bank already there, so the update sets the state the test needs in
    // both cases: a bank that exists but has no payment file set up.
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.banco (codigo_banco, nome) VALUES (104, 'Caixa') ON CONFLICT DO NOTHING;"
        " UPDATE korva_fin.banco SET remessa_pagamento_eletronico = NULL, leiaute_pagfor = NULL"
        " WHERE codigo_banco = 104;"));
    FormDriver driver;
    Novo(341, "01");
    Exibe("TabItau");
    FormDriver::Type(form->DBEdit2, QStringLiteral("104"));
    driver.ExpectMessage(QStringLiteral("Banco não Localizado! Por favor, verifique!"));
    // Moving to the pages makes the user leave the bank edit, which fires the check; the refusal
    // then has to bring the focus back.
    FormDriver::Focus(form->PageControl1);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(form->ActiveControl(), form->DBEdit2) << Foco();
    for (int i = 0; i < form->PageControl1->PageCount(); ++i)
        EXPECT_FALSE(form->PageControl1->Pages(i)->TabVisible()) << form->PageControl1->Pages(i)->Name().toStdString();
    // A bank set up for payment files lets the user go on.
    FormDriver::Type(form->DBEdit2, QStringLiteral("341"));
    FormDriver::Focus(form->PageControl1);
    // With 341 typed the same move succeeds, and the bank's tab, hidden by the refusal, is visible
    // again.
    EXPECT_EQ(form->ActiveControl(), form->PageControl1) << Foco();
    EXPECT_TRUE(C<TTabSheet>("TabItau")->TabVisible());
    driver.ExpectNoErrors();
    Fecha();
}

// Leaving a type edit, or a bills code edit of the banks that ask for the
// payee bank first, with no payee bank.
TEST_F(FocoModalidade, WithoutPayeeBankTheFocusGoesToTheTabsBankEdit)
{
    struct Caso {
        int banco;
        const char *leiaute;
        const char *subAba;
        const char *deixado;
        const char *proximo;   // where the user goes from it
        const char *bancoEdit;
        bool codigo;   // the left edit is the bills code edit
    } casos[] = {
        {237, "CNAB 240", "TabDupBancariaBradesco", "dbtTipoCodBarBradesco", "edtCodBarBradesco",
         "dbtCodBancoFornBradesco", false},
        {1, "", "TabDupBancariaBB", "dbtTipoCodBarBB", "edtCodBarBB", "dbtCodBancoFornBB", false},
        {33, "", "TabDupBancariaSantander", "dbtTipoCodBarSantander", "edtCodBarSantander", "dbtCodBancoFornSantander",
         false},
        {341, "", "TabDupBancariaItau", "dbtTipoCodBarItau", "edtCodBarItau", "dbtCodBancoFornItau", false},
        {41, "", "tabBanrisulTT", "edtBanrisulTipoCodBarraTT", "edtBanrisulCodBarraTT", "edtBanrisulBancoFornecedorTT",
         false},
        {637, "", "tabSofisaTT", "edtSofisaTipoCodBarraTT", "edtSofisaCodBarraTT", "edtSofisaBancoFornecedorTT", false},
        {756, "", "TbSDupBancariaSicoob", "DBEdTipoCodBarSicoob", "EdtCodBarraSicoob", "DBEdtCodBancoFornSicoob", false},
        {41, "", "tabBanrisulTT", "edtBanrisulCodBarraTT", "edtBanrisulTipoCodBarraTT", "edtBanrisulBancoFornecedorTT",
         true},
        {637, "", "tabSofisaTT", "edtSofisaCodBarraTT", "edtSofisaTipoCodBarraTT", "edtSofisaBancoFornecedorTT", true},
        {756, "", "TbSDupBancariaSicoob", "EdtCodBarraSicoob", "DBEdTipoCodBarSicoob", "DBEdtCodBancoFornSicoob", true},
    };
    for (const Caso &c : casos) {
        // A driver for each row, so that the messages counted below belong to that row alone.
        FormDriver driver;
        Novo(c.banco, "31", c.leiaute);
        Exibe(c.subAba);
        // The focus enters the edit while the payee bank is still set; clearing it afterwards
        // makes the leaving below the one step that meets an empty bank.
        Deixa(c.deixado);
        M->FieldByName("CODIGO_BANCO_FORNECEDOR")->Clear();
        if (c.codigo)
            C<TEdit>(c.deixado)->SetText(Barra);
        driver.ExpectMessage(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
        Deixa(c.proximo);
        EXPECT_TRUE(driver.Done()) << c.deixado;
        // Exactly one message: sending the focus to the bank edit must not set off the same
        // refusal a second time.
        EXPECT_EQ(driver.MessagesSeen().size(), 1u) << c.deixado;
        EXPECT_EQ(Foco(), c.bancoEdit) << c.deixado;
        // The refusal changes neither the type nor the code typed, so the user can go on once the
        // bank is filled in.
        EXPECT_EQ(Col("ID_TIPO_CODBAR"), QStringLiteral("94001")) << c.deixado;
        if (c.codigo)
            EXPECT_EQ(C<TEdit>(c.deixado)->Text(), Barra) << c.deixado;
        // With the bank back the user leaves the bank edit freely.
        Poe("CODIGO_BANCO_FORNECEDOR", QStringLiteral("237"));
        // Also shows that the user is not held in the bank edit, and the focus ends where he first
        // wanted to go.
        Deixa(c.proximo);
        EXPECT_EQ(Foco(), c.proximo) << c.deixado;
        driver.ExpectNoErrors();
        Fecha();
    }
}

TEST_F(FocoModalidade, TheBbTypeLookupWithoutPayeeBankOnlyFocusesTheBankEdit)
{
    FormDriver driver;
    Novo(1, "31");
    Exibe("TabDupBancariaBB");
    Deixa("edtCodBarBB");
    M->FieldByName("CODIGO_BANCO_FORNECEDOR")->Clear();
    // The lookup needs the payee bank to know whose types to list. Without it the click just moves
    // to the bank edit, with no message, unlike leaving the type edit on the same tab.
    FormDriver::Click(C<TSpeedButton>("psqTipoCodBarBB"));
    EXPECT_EQ(Foco(), "dbtCodBancoFornBB");
    EXPECT_TRUE(driver.MessagesSeen().empty());
    EXPECT_TRUE(driver.UnexpectedDialogs().isEmpty());
    Poe("CODIGO_BANCO_FORNECEDOR", QStringLiteral("237"));
    driver.ExpectNoErrors();
    Fecha();
}

TEST_F(FocoModalidade, ARefusedTypedLineBlockFocusesAsEachTabSays)
{
    const QString cod = Arrecadacao(u'2', u'8', QStringLiteral("00000050000"), Futuro);
    // The array counts from 0 and the blocks from 1, so bloco[2] is what goes into
    // LINHA_DIGITAVEL_BLOCO3.
    const QString bloco[4] = {Bloco(cod, 0), Bloco(cod, 1), Bloco(cod, 2), Bloco(cod, 3)};
    const QString digitoErrado = bloco[2].left(11) + QString::number((Digito(bloco[2].at(11)) + 1) % 10);
    struct Caso {
        int banco;
        const char *leiaute;
        const char *subAba;
        const char *radio;
        const char *focoBloco1;   // after a later block before block 1
        const char *focoDigito;   // after a block with a wrong digit
    } casos[] = {
        {237, "CNAB 240", "TabContasTributosComCodigoBarras", "rgTipoLayoutBradescoCtaTriComCodigoBarra",
         "edtLinDig2BradescoCtaTriComCodigoBarra",
         "edtLinDig3BradescoCtaTriComCodigoBarra"},
        {33, "", "TabContasTributosComCodigoBarrasSantander", "rgTipoLayoutSantanderCtaTriComCodigoBarra",
         "edtLinDig2SantanderCtaTriComCodigoBarra",
         "edtLinDig3SantanderCtaTriComCodigoBarra"},
        {756, "", "TbSContasTributosComCodigoBarrasSicoob", "RdGTipoLayoutTributosSicoob", "EdtLinDig2SicoobCtaTriComCodigoBarra",
         "EdtLinDig3SicoobCtaTriComCodigoBarra"},
        {637, "", "tabSofisaContasTributosComCodigoBarras", "RdGTipoLayoutTributosSofisa", "EdtCodBarraSofisaCtaTriComCodigoBarra",
         "EdtLinDig1SofisaCtaTriComCodigoBarra"},
        {41, "", "tabBanrisulContasTributosComCodigoBarras", "RdGTipoLayoutTributosBanrisul", "EdtCodBarraBanrisulCtaTriComCodigoBarra",
         "EdtLinDig1BanrisulCtaTriComCodigoBarra"},
    };
    for (const Caso &c : casos) {
        const TAbaArrecadacao *aba = AbaArrecadacao(c.banco);
        ASSERT_NE(aba, nullptr) << c.banco;
        // Takes the block number as the user sees it, 1 to 4, and finds the edit's name in the
        // form's own table for the bank.
        auto edit = [&](int n) { return aba->EditBloco[n - 1].toLatin1(); };
        FormDriver driver;
        Novo(c.banco, "11", c.leiaute);
        Exibe(c.subAba);
        Escolhe(c.radio, 1);
        // Block 2 while block 1 still lacks a digit.
        Poe("LINHA_DIGITAVEL_BLOCO1", bloco[0].left(11));
        Poe("LINHA_DIGITAVEL_BLOCO2", bloco[1]);
        // The focus is put on block 2 after both columns are filled, so the refusal comes from the
        // next step, when block 2 is left for block 3.
        Deixa(edit(2).constData());
        driver.ExpectMessage(QStringLiteral(
            "Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."));
        Deixa(edit(3).constData());
        EXPECT_TRUE(driver.Done()) << c.banco;
        // Three tabs keep the user on block 2, the one being left. Sofisa and Banrisul send him to
        // the bar code edit instead.
        EXPECT_EQ(Foco(), c.focoBloco1) << c.banco;
        // A block short of a digit keeps the focus on every tab.
        Poe("LINHA_DIGITAVEL_BLOCO1", bloco[0]);
        Poe("LINHA_DIGITAVEL_BLOCO3", bloco[2].left(11));
        Deixa(edit(3).constData());
        driver.ExpectMessage(
            QStringLiteral("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."));
        Deixa(edit(4).constData());
        EXPECT_TRUE(driver.Done()) << c.banco;
        EXPECT_EQ(Foco(), edit(3).toStdString()) << c.banco;
        // A wrong check digit.
        Poe("LINHA_DIGITAVEL_BLOCO3", digitoErrado);
        driver.ExpectMessage(QStringLiteral("Atenção! Dígito Verificardo não confere!"));
        Deixa(edit(4).constData());
        EXPECT_TRUE(driver.Done()) << c.banco;
        // Here Sofisa and Banrisul go to block 1 although the wrong digit is in block 3; the other
        // three stay on block 3.
        EXPECT_EQ(Foco(), c.focoDigito) << c.banco;
        EXPECT_EQ(driver.MessagesSeen().size(), 3u) << c.banco;
        // Block 3 still holds the wrong digit at this point, so the blocks are emptied before the
        // form is closed for the next bank.
        for (int n = 1; n <= 4; ++n)
            M->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(n))->Clear();
        driver.ExpectNoErrors();
        Fecha();
    }
}

} // namespace
