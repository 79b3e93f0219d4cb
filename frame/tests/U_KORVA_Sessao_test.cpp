// The global lookup and session routines against the real database, through
// the module's connection bound to a host session.

#include "frame/tests/FrameTestSupport.h"

#include "frame/RelogioServidor.h"
#include "frame/U_KORVA_Sessao.h"

#include <QBuffer>
#include <QHostInfo>
#include <QImage>
#include <QSysInfo>
#include <cmath>

using frametest::HostExec;

namespace {

// Binds the module's connection to the host session and empties the tables these tests fill, so a
// lookup finds just the rows its own test inserted. The log is cleared last, leaving out what the
// preparation may have sent.
class U_KORVA_Sessao : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        for (const char *sql : {"DELETE FROM korva.config_korva", "DELETE FROM korva_fis.empresa",
                                "DELETE FROM korva_ven.entidade", "DELETE FROM korva.restricao_formulario",
                                "DELETE FROM korva_fin.liberacao_vencimento_pagar"})
            korvatest::AdminExec(QString::fromLatin1(sql));
        StatementLog::Clear();
    }
    // The log must hold at least one entry, so call this only after a routine that has sent a
    // statement.
    QString LastSql() const { return StatementLog::Entries().constLast().Sql; }
};

// A missing row and a NULL column both give a null value, so a caller cannot tell them apart. An
// unknown column is different: the database error reaches the caller.
TEST_F(U_KORVA_Sessao, LeConfiguracaoGivesNullWithoutARowOrForANullValue)
{
    // The fixture has emptied the table, so this is the case without a row.
    EXPECT_TRUE(LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")).isNull());
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.config_korva (validar_cnpj_cpf, codigo_cooperativa) VALUES (1, NULL)"));
    EXPECT_EQ(LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")).toInt(), 1);
    EXPECT_EQ(LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt(), 1);
    EXPECT_TRUE(LeConfiguracao(QStringLiteral("CODIGO_COOPERATIVA")).isNull());
    // Trimmed because the logged text carries white space around the statement, such as the line
    // end.
    EXPECT_EQ(LastSql().trimmed(), QStringLiteral("SELECT CODIGO_COOPERATIVA FROM KORVA.CONFIG_KORVA"));
    EXPECT_THROW(LeConfiguracao(QStringLiteral("COLUNA_QUE_NAO_EXISTE")), EDatabaseError);
}

// Without a condition the statement is one line; with one, a second line adds it after AND in
// parentheses, so that an OR inside it could not escape the key comparison. The key is bound as a
// parameter whatever its type.
TEST_F(U_KORVA_Sessao, BuscaValorBuildsOneOrTwoLinesAndBindsTheKey)
{
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, ramo_atividade) VALUES (1, 'Frigorifico Um', 3), "
        "(2, 'Dois Alimentos', NULL)"));
    struct Case {
        QString condicao;
        QVariant chave;
        QVariant esperado;
        QStringList linhas;
    };
    const QString primeira = QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1");
    // The keys 1.0, 2 and the text "2" show that number and text both find a numeric code. Company
    // 2 has a NULL branch, so the condition on '3' excludes it and the result is null, just as for
    // the absent code 99.
    const Case cases[] = {
        {QString(), QVariant(1.0), QVariant(QStringLiteral("Frigorifico Um")), {primeira}},
        {QString(), QVariant(2), QVariant(QStringLiteral("Dois Alimentos")), {primeira}},
        {QString(), QVariant(QStringLiteral("2")), QVariant(QStringLiteral("Dois Alimentos")), {primeira}},
        {QStringLiteral("RAMO_ATIVIDADE = '3'"), QVariant(1), QVariant(QStringLiteral("Frigorifico Um")),
         {primeira, QStringLiteral("AND (RAMO_ATIVIDADE = '3')")}},
        {QStringLiteral("RAMO_ATIVIDADE = '3'"), QVariant(2), QVariant(), {primeira, QStringLiteral("AND (RAMO_ATIVIDADE = '3')")}},
        {QString(), QVariant(99), QVariant(), {primeira}},
    };
    for (const Case &c : cases) {
        const QVariant v = BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                      QStringLiteral("CODIGO_EMPRESA"), c.condicao, c.chave);
        EXPECT_EQ(v, c.esperado) << c.chave.toString().toStdString();
        // Checked apart from the value, so the rows that find nothing must give a null and not
        // merely something that compares equal.
        EXPECT_EQ(v.isNull(), c.esperado.isNull());
        // Each line of the statement ends in a newline, the last one included.
        EXPECT_EQ(LastSql(), c.linhas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    // A date key reaches the server as text it converts.
    korvatest::AdminExec(QStringLiteral("UPDATE korva.config_korva SET validar_cnpj_cpf = 1"));
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.config_korva (data_sistema_custo_ne, codigo_cooperativa) "
                                        "VALUES ('2026-03-01', 'COOP')"));
    EXPECT_EQ(BuscaValor(QStringLiteral("KORVA.CONFIG_KORVA"), QStringLiteral("CODIGO_COOPERATIVA"),
                         QStringLiteral("DATA_SISTEMA_CUSTO_NE"), QString(), QVariant(QDate(2026, 3, 1))),
              QVariant(QStringLiteral("COOP")));
}

// The row is copied into a parameter list: one parameter per selected column, in the order of the
// select, named after the column or its alias.
TEST_F(U_KORVA_Sessao, BuscaRegistroGivesTheFirstRowAsParameters)
{
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, ramo_atividade) VALUES (1, 'Frigorifico Um', '3.5')"));
    // The branch is text; the cast gives the list a numeric column to type.
    auto lista = BuscaRegistro(QStringLiteral("KORVA_FIS.EMPRESA"),
                               QStringLiteral("CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CAST(RAMO_ATIVIDADE AS NUMERIC) AS RAMO_ATIVIDADE"),
                               QStringLiteral("CODIGO_EMPRESA"), QString(), QVariant(1));
    // Ends the test when no list came back, since the lines below dereference it.
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->Count(), 4);
    const QStringList nomes{"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "RAMO_ATIVIDADE"};
    // NOME_FANTASIA is not filled by the INSERT and reads as an empty text.
    const QStringList textos{"1", "Frigorifico Um", "", "3.5"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((*lista)[i].Name(), nomes[i]);
        EXPECT_EQ((*lista)[i].ParamType(), ptInputOutput);
        // The values are compared as text, which lets one loop cover the numeric and the text
        // columns; the types are checked separately below.
        EXPECT_EQ((*lista)[i].AsString(), textos[i]) << nomes[i].toStdString();
    }
    EXPECT_EQ((*lista)[1].DataType(), ftString);
    EXPECT_EQ((*lista)[3].DataType(), ftFloat);
    // No matching row gives an empty pointer rather than a list without values, so callers must
    // test it before use.
    EXPECT_FALSE(BuscaRegistro(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                               QStringLiteral("CODIGO_EMPRESA"), QString(), QVariant(42)));
}

// An unknown company gives an empty string from both lookups, while the codes 0 and -1 stand for
// all companies and give a fixed label.
TEST_F(U_KORVA_Sessao, CompanyNameBranchAndCurrentCompany)
{
    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, ramo_atividade) VALUES (3, 'Frigorífico Três', 7)"));
    // The name is stored in mixed case and comes back in capitals, accented letters included:
    // "Três" becomes "TRÊS".
    EXPECT_EQ(NomeEmpresa(3), QStringLiteral("FRIGORÍFICO TRÊS"));
    EXPECT_EQ(NomeEmpresa(4), QString());
    EXPECT_EQ(RamoAtividadeEmpresa(3), QStringLiteral("7"));
    EXPECT_EQ(RamoAtividadeEmpresa(4), QString());
    StatementLog::Clear();
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-1), QStringLiteral("<Todas>"));
    // The label must come without any statement being sent, which the log cleared just above
    // proves.
    EXPECT_TRUE(StatementLog::Entries().isEmpty());

    DataModule_Library->SetEmpresa(3);
    const QVariant empresa = EmpresaAtual();
    // The type is checked as well as the number, because the company is handed out as a QVariant
    // and callers may depend on it holding an int.
    EXPECT_EQ(empresa.typeId(), QMetaType::Int);
    EXPECT_EQ(empresa.toInt(), 3);
}

// Bad or missing content is not an error for the caller: it receives a null image.
TEST_F(U_KORVA_Sessao, LogotipoEmpresaIsAPictureOrNothing)
{
    // A small real bitmap is produced in memory and sent as hexadecimal text, which decode() turns
    // back into bytes on the server. Its 4 by 3 size is distinctive enough to recognise
    // afterwards.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES "
                                        "(1, 'Um', decode('%1', 'hex')), (2, 'Dois', 'nao e imagem'::bytea), (3, 'Tres', NULL)")
                             .arg(QString::fromLatin1(bmp.toHex())));
    struct Case {
        double empresa;
        bool image;
    };
    // In order: a valid bitmap, bytes that are no image, a NULL column, and a company without a
    // row. Only the first may give a picture.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{9, false}}) {
        // LogotipoEmpresa takes no argument and works on the module's current company, so that has
        // to be set before each call.
        DataModule_Library->SetEmpresa(c.empresa);
        const QImage logo = LogotipoEmpresa();
        EXPECT_EQ(!logo.isNull(), c.image) << c.empresa;
        if (c.image) {
            EXPECT_EQ(logo.size(), QSize(4, 3));
        }
    }
}

TEST_F(U_KORVA_Sessao, DatabaseUserAndServerClock)
{
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("KORVA_APP"));
    EXPECT_GT(CodigoUsuarioBanco(), 0);
    // TDateTime values count days, so the difference is a fraction of a day and 2.0 / 1440 is two
    // minutes. The tolerance covers the time between the two readings and a small offset between
    // the clocks.
    const double diferenca = std::fabs(DataHoraServidor().Value() - Now().Value());
    EXPECT_LT(diferenca, 2.0 / 1440) << "the server's SYSDATE and the workstation agree";
}

// An installed clock function must replace the statement altogether, and clearing it must bring
// the server back.
TEST_F(U_KORVA_Sessao, AFixedServerClockIsReadInsteadOfSysdateUntilCleared)
{
    const TDateTime fixo = EncodeDate(2024, 6, 14) + EncodeTime(9, 30, 0);
    DefineRelogioServidor([fixo] { return fixo; });
    const TDateTime lido = DataHoraServidor();
    // Cleared straight after the reading and before the checks, so the fixed clock does not stay
    // in force for later tests.
    DefineRelogioServidor({});
    EXPECT_EQ(lido, fixo);
    // The fixed reading sent nothing to the server; the count of 1 at the end belongs to the
    // single reading made after clearing.
    EXPECT_EQ(StatementLog::Count(QStringLiteral("SYSDATE")), 0);
    EXPECT_LT(std::fabs(DataHoraServidor().Value() - Now().Value()), 2.0 / 1440) << "the server's own clock is back";
    EXPECT_EQ(StatementLog::Count(QStringLiteral("SYSDATE")), 1);
}

// Each successful call uses up a value of the sequence. The name may carry blanks around it and
// may be in either case.
TEST_F(U_KORVA_Sessao, ProximoSequencialConsumesValuesAndNamesAMissingSequence)
{
    // Dropped and created anew so that the first value is 1 on every run. The grant is needed
    // because the sequence is created by the administrator but read by the module's own user.
    korvatest::AdminExec(QStringLiteral("DROP SEQUENCE IF EXISTS korva.sq_teste_frame; "
                                        "CREATE SEQUENCE korva.sq_teste_frame; "
                                        "GRANT USAGE, SELECT ON SEQUENCE korva.sq_teste_frame TO korva_app"));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  KORVA.SQ_TESTE_FRAME  ")), 1.0);
    EXPECT_EQ(LastSql().trimmed(), QStringLiteral("SELECT KORVA.SQ_TESTE_FRAME.NEXTVAL SEQUENCIAL FROM DUAL"));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("korva.sq_teste_frame")), 2.0);
    try {
        // The blanks are trimmed before the name goes into the message, which the comparison below
        // would otherwise show.
        ProximoSequencial(QStringLiteral(" KORVA.SQ_NAO_EXISTE "));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &) {
        ADD_FAILURE() << "the server's error must be replaced";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Sequence KORVA.SQ_NAO_EXISTE não existe!"));
    }
    // Inside a transaction the failure undoes only itself.
    Database1()->StartTransaction();
    // PostgreSQL normally rejects further statements in a transaction once one has failed. The
    // next call succeeding with 3 shows that only the failed lookup was undone and that it used no
    // value.
    EXPECT_THROW(ProximoSequencial(QStringLiteral("korva.sq_nao_existe")), Exception);
    EXPECT_EQ(ProximoSequencial(QStringLiteral("korva.sq_teste_frame")), 3.0);
    Database1()->Commit();
}

// These routines answer with plain numbers or text, and a missing row gives 0 or an empty string
// instead of an error.
TEST_F(U_KORVA_Sessao, ServerFunctionLookups)
{
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva_ven.entidade (id_entidade, ativa) VALUES (10, 1), (11, 0)"));
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    // Entity 12 does not exist and gives the same 0 as the inactive entity 11.
    EXPECT_EQ(EntidadeAtiva(12), 0);

    korvatest::AdminExec(QStringLiteral(
        "INSERT INTO korva_fin.liberacao_vencimento_pagar VALUES (1, 500, 'NF-1', 'MARIA', '2026-05-10')"));
    const TDateTime vencimento = EncodeDate(2026, 5, 10);
    EXPECT_EQ(ConsultaLiberacaoVencimento(1, 500, QStringLiteral("NF-1"), QStringLiteral("MARIA"), vencimento), 1);
    // Only the user differs from the stored release, and that is enough for the answer 0.
    EXPECT_EQ(ConsultaLiberacaoVencimento(1, 500, QStringLiteral("NF-1"), QStringLiteral("JOAO"), vencimento), 0);

    EXPECT_EQ(FormataNumeroTituloReceber(1, QStringLiteral("123"), 2, QString(), QString()), QString());   // no config row
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.config_korva (validar_cnpj_cpf) VALUES (1)"));
    // The last two arguments are the separator and the digit mask of the instalment. Without them
    // 123 and 2 simply join as "1232"; with "/" and "000" the 2 is padded to "002", giving
    // "123/002".
    EXPECT_EQ(FormataNumeroTituloReceber(1, QStringLiteral("123"), 2, QString(), QString()), QStringLiteral("1232"));
    EXPECT_EQ(FormataNumeroTituloReceber(1, QStringLiteral("123"), 2, QStringLiteral("/"), QStringLiteral("000")),
              QStringLiteral("123/002"));
}

// Permission is the default and rows only take it away. The row holds F_RELATORIO in capitals, yet
// the call with F_Relatorio is caught by it.
TEST_F(U_KORVA_Sessao, TemPermissaoHoldsUnlessARowWithholdsIt)
{
    EXPECT_TRUE(TemPermissao(QStringLiteral("print"), QStringLiteral("F_Relatorio")));
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.restricao_formulario VALUES ('KORVA_APP', 'F_RELATORIO', 'print')"));
    EXPECT_FALSE(TemPermissao(QStringLiteral("print"), QStringLiteral("F_Relatorio")));
    EXPECT_TRUE(TemPermissao(QStringLiteral("print"), QStringLiteral("F_Outro")));
    // The asterisk stands for any user and any form, so F_Outro, allowed a moment ago, is now
    // refused too.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.restricao_formulario VALUES ('*', '*', 'print')"));
    EXPECT_FALSE(TemPermissao(QStringLiteral("print"), QStringLiteral("F_Outro")));
}

// The routine compares the current values with the old ones; being in edit or insert state is not
// enough to count as changed. A null, closed or merely browsing query also gives false.
TEST_F(U_KORVA_Sessao, RegistroAlteradoComparesTextsBlobsAndInsertedValues)
{
    EXPECT_FALSE(RegistroAlterado(nullptr));
    korvatest::AdminExec(QStringLiteral("CREATE TABLE korva.teste_alterado (id numeric PRIMARY KEY, valor numeric, obs text); "
                                        "GRANT ALL ON korva.teste_alterado TO korva_app; "
                                        "INSERT INTO korva.teste_alterado VALUES (1, 10, 'memo')"));
    TQuery q(QStringLiteral("Q"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("SELECT ID, VALOR, OBS FROM KORVA.TESTE_ALTERADO WHERE ID = :ID"));
    // Edits stay in the local cache, and each one below is cancelled, so the stored row keeps its
    // 10 and 'memo' throughout.
    q.SetCachedUpdates(true);
    q.ParamByName(u"ID").SetAsInteger(1);
    EXPECT_FALSE(RegistroAlterado(&q));   // closed
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q));   // browsing
    q.Edit();
    q.FieldByName(u"VALOR")->SetAsFloat(10);
    EXPECT_FALSE(RegistroAlterado(&q)) << "10 to 10 is no change";
    q.FieldByName(u"VALOR")->SetAsFloat(11);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Edit();
    // The memo has its own step because a long text field may be held differently from the plain
    // columns; the previous change was cancelled first, so only the memo can give true.
    q.FieldByName(u"OBS")->SetAsString(QStringLiteral("memo alterado"));
    EXPECT_TRUE(RegistroAlterado(&q)) << "an edited memo";
    q.Cancel();
    q.Insert();
    // A new record with nothing filled in is no change yet; the first value entered makes it one.
    EXPECT_FALSE(RegistroAlterado(&q));
    q.FieldByName(u"VALOR")->SetAsFloat(5);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.Cancel();
    q.Close();
    // Runs after the query is closed, so that no open cursor still uses the table.
    korvatest::AdminExec(QStringLiteral("DROP TABLE korva.teste_alterado"));
}

// The pointer is passed by reference and starts out null: the routine creates the query, stores it
// there and returns the same pointer.
TEST_F(U_KORVA_Sessao, AbreQueryOpensANewQuery)
{
    TQuery *q = nullptr;
    TQuery *aberta = AbreQuery(q, QStringLiteral("SELECT 42 RESPOSTA FROM DUAL"));
    // The new query is left to the caller, so it gets an owner at once, before an assertion can
    // leave the test early.
    std::unique_ptr<TQuery> dono(q);
    EXPECT_EQ(aberta, q);
    ASSERT_TRUE(q->Active());
    EXPECT_EQ(q->FieldByName(u"RESPOSTA")->AsInteger(), 42);
}

// The name comes from the ClientName environment variable when that is usable, put in capitals.
// Otherwise the computer name serves, cut to 15 characters and also in capitals.
TEST(U_KORVA_Estacao, NomeEstacaoUsesAUsableClientNameElseTheComputerName)
{
    const QString computador = QSysInfo::machineHostName().left(15).toUpper();
    struct Case {
        const char *cliente;   // nullptr: not set
        QString esperado;
    };
    // Values that are too short, blank, unset, or equal to names such as "Console" fall back, and
    // so do those with a question mark or the character ÿ. The literal with \xbf is split because
    // a hex escape would otherwise swallow the digits 1234. Blanks around a usable name are kept,
    // as " AB12 " shows.
    const Case cases[] = {
        {"abc", computador},
        {"Console", computador},
        {"MS Sans Serif", computador},
        {"  ", computador},
        {nullptr, computador},
        {"pc?1234", computador},
        {"pc\xc3\xbf" "1234", computador},
        {"caixa01", QStringLiteral("CAIXA01")},
        {" ab12 ", QStringLiteral(" AB12 ")},
    };
    for (const Case &c : cases) {
        // A null entry must remove the variable rather than set it empty, since the previous case
        // has left its own value there.
        if (c.cliente)
            qputenv("ClientName", QByteArray(c.cliente));
        else
            qunsetenv("ClientName");
        EXPECT_EQ(NomeEstacao(), c.esperado) << (c.cliente ? c.cliente : "(unset)");
    }
    // The environment belongs to the whole process, so the variable is removed to keep later tests
    // from seeing the last case's name.
    qunsetenv("ClientName");
}

} // namespace
