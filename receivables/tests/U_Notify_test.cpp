// The e-mail notification form against the real database: the recipients it
// shows, the checks before sending, and the queue rows read back after a send
// driven as the user does it.

#include "frame/tests/FrameTestSupport.h"
#include "frame/U_KORVA_Sessao.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "platform/office/Shell.h"
#include "platform/ui/TestDriver.h"
#include "receivables/U_Notify.h"
#include "receivables/tests/ReceberTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using korvatest::FormDriver;

// Failures show the text (defined beside the database tests of this program).
void PrintTo(const QString &s, std::ostream *os);

namespace {

// Every row of a one-column statement, read by the administrator: what is committed.
QStringList Coluna(const QString &sql)
{
    return receivertest::Linhas(sql);
}

// Gives each test a fresh form over the same data: customers 5 and 6 with addresses of several
// types, and entity 7 as the person behind the database login. The helpers build files,
// attachments and complete notifications, so a test states only what differs.
class Notify : public frametest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvafin::DBSync(nullptr, host.get(), nullptr);
        // Rows that refer to others are deleted first and inserted last. The addresses are picked
        // to show the filter by type: customer 5 has two of type FI and one FA, customer 6 one FI
        // and one with no type, and process 1 is expected to take only the FI ones.
        korvatest::AdminExec(QStringLiteral(R"SQL(
DELETE FROM korva.notificacao_anexo; DELETE FROM korva.notificacao;
DELETE FROM korva_ven.entidade_email WHERE id_entidade IN (5, 6, 7);
DELETE FROM korva_rh.funcionario WHERE id_funcionario = 51;
DELETE FROM korva_ven.entidade WHERE id_entidade IN (5, 6, 7);
DELETE FROM korva.processo_notificacao WHERE id_processo_notificacao IN (1, 3);
DELETE FROM korva.auto_texto WHERE id_auto_texto = 1;
INSERT INTO korva_ven.entidade (id_entidade, nome, codigo_entidade) VALUES
  (5, 'Açougue Central', 105), (6, 'Mercearia Boa Compra', 106), (7, 'Funcionário', 107);
INSERT INTO korva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES
  (90001, 5, 'FI', 'contas@acougue.com.br'), (90002, 5, 'FA', 'notas@acougue.com.br'),
  (90003, 5, 'FI', 'cobranca@acougue.com.br'), (90004, 6, 'FI', 'financeiro@boacompra.com.br'),
  (90005, 6, NULL, 'dono@boacompra.com.br'), (90006, 7, 'PE', 'eu@korva.com.br');
INSERT INTO korva.processo_notificacao (id_processo_notificacao, descricao, remetente_default) VALUES
  (1, 'Boletos', 'cobranca@korva.com.br'), (3, 'Outros', 'outros@korva.com.br');
INSERT INTO korva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES
  (1, 1, 'Boleto <EMPRESA_CNPJ>', 'Segue o boleto.');
)SQL"));
        // the login has one employee row (the name is unique): this test's
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_rh.funcionario WHERE username = '%1'").arg(UsuarioBanco()));
        korvatest::AdminExec(QStringLiteral("INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, id_entidade) "
                                            "VALUES (51, 'Eu', '%1', 7)").arg(UsuarioBanco()));
        entidade5.idEntidade = 5;
        entidade5.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), QStringLiteral("Açougue Central"));
        // Registered with an empty value. The list of files differs per recipient and is filled in
        // when the notifications are sent.
        entidade5.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
        entidade6.idEntidade = 6;
        // The customer's name itself contains a tag. It must reach the queue unchanged, which
        // shows that an inserted value is not searched for tags again.
        entidade6.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), QStringLiteral("Mercearia <LISTA_ANEXO>"));
        entidade6.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
        // The list holds plain pointers to the two fixture members, so these must outlive the
        // form's use of them. They do, since TearDown deletes the form before the members are
        // destroyed.
        entidades = {{QStringLiteral("5"), &entidade5}, {QStringLiteral("6"), &entidade6}};
        form = new TF_Notify(nullptr);
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp: the form, with its open datasets, goes before the
        // base fixture it was built on. Closing the form in a test only hides it, so this is the
        // one place that deletes it.
        delete form;
        ModuleTest::TearDown();
    }

    QString Arquivo(const QString &nome, const QByteArray &conteudo)
    {
        return receivertest::GravaArquivo(QDir(pasta.path()), nome, conteudo);
    }
    // The size text comes from the form's own formatter, so the form must exist already. The
    // entity is not set here; adicionarAnexo receives it as its second argument.
    TAnexo Anexo(const QString &caminho)
    {
        TAnexo a;
        a.nomeArquivo = QFileInfo(caminho).fileName();
        a.caminhoArquivo = caminho;
        a.tamanhoArquivo = form->getTamanhoArquivoFormatado(caminho);
        return a;
    }
    // Every field but the recipient is filled with a valid value. A test can therefore spoil a
    // single field and know that the resulting message comes from that field's check.
    std::shared_ptr<TNotificacoes> Notificacao(const QString &destinatario)
    {
        auto n = std::make_shared<TNotificacoes>();
        n->chave = 5;
        n->nome = QStringLiteral("Açougue Central");
        n->tabela = QStringLiteral("KORVA_VEN.ENTIDADE");
        n->remetente = QStringLiteral("cobranca@korva.com.br");
        n->destinatario = destinatario;
        n->assunto = QStringLiteral("Assunto");
        n->mensagem = QStringLiteral("Mensagem");
        n->idProcesso = 1;
        n->codigoEmpresa = 1;
        n->Entidade->idEntidade = 5;
        return n;
    }
    QString Email(int linha)
    {
        // Rows are counted from zero, so Email(0) reads customer 5 and Email(1) customer 6. The
        // scope object has to stay alive until the field has been read.
        TDataSet::TRowScope escopo(form->qryDestinatario.get(), linha);
        return form->qryDestinatario->FieldByName(u"EMAIL")->AsString();
    }

    // QTemporaryDir removes the folder with its contents when the fixture is destroyed, so the
    // files written by the tests need no cleanup.
    QTemporaryDir pasta;
    TEntidade entidade5, entidade6;
    TListaEntidades entidades;
    TF_Notify *form = nullptr;
};

TEST_F(Notify, SizesAreCountedInSixtyFourBits)
{
    // A unit changes only when the value goes above 1024, not when it reaches it: 1024 stays in
    // bytes and 1048576 is still 1024 Kb, while one byte more gives 1 Mb with the fraction
    // dropped. The last case is 3221225472 bytes, beyond a signed 32-bit integer, which is also
    // why the literal needs its LL suffix.
    const struct {
        qint64 bytes;
        const char *texto;
    } casos[] = {{1048576, "1024 Kb"}, {1048577, "1 Mb"}, {1024, "1024 bytes"}, {3LL << 30, "3 Gb"}};
    for (const auto &c : casos) {
        const QString caminho = pasta.filePath(QString::number(c.bytes));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(c.bytes));   // sparse: no disk is used
        f.close();
        EXPECT_EQ(TF_Notify::TamanhoArquivoBytes(caminho), c.bytes);
        EXPECT_EQ(form->getTamanhoArquivoFormatado(caminho), QString::fromUtf8(c.texto)) << c.bytes;
    }
    // A missing file is answered with -1 instead of an exception, and the formatter passes that
    // number on as "-1 bytes".
    EXPECT_EQ(TF_Notify::TamanhoArquivoBytes(pasta.filePath(QStringLiteral("nenhum"))), -1);
    EXPECT_EQ(form->getTamanhoArquivoFormatado(pasta.filePath(QStringLiteral("nenhum"))), QStringLiteral("-1 bytes"));
}

TEST_F(Notify, TagsAreReplacedInAnyCaseAndValuesAreNeverExpandedAgain)
{
    TEntidade e;
    // The value of the first tag contains the second tag. Replacing tag after tag over the whole
    // text would turn the name into "Nome 12.345.678/0001-90"; the expected text keeps it as
    // entered and fills in only the tag that stood in the template.
    e.adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), QStringLiteral("Nome <EMPRESA_CNPJ>"));
    e.adicionarTag(QStringLiteral("<EMPRESA_CNPJ>"), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(form->SubstituiVariavelMensagem(e.ListaTags,
                                              QStringLiteral("<cliente_razao_social>, CNPJ <EMPRESA_CNPJ>: "
                                                             "<Cliente_Razao_Social>")),
              QStringLiteral("Nome <EMPRESA_CNPJ>, CNPJ 12.345.678/0001-90: Nome <EMPRESA_CNPJ>"));
}

TEST_F(Notify, ValidationGivesEachCheckItsOwnTextInOrderAndQueuesNothing)
{
    const QString sufixo = QStringLiteral("5 - Açougue Central!");
    const QString invalido = QStringLiteral("Email Inválido para a Entidade: ") + sufixo;
    // A trailing semicolon fails because it leaves an empty address behind it. A single blank
    // counts as not filled in, so the recipient then gets the text for a missing address and not
    // the one for an invalid address.
    const struct {
        const char *campo;
        QString valor;
        QString mensagem;   // empty: passes
    } casos[] = {
        {"destinatario", QStringLiteral("a@exemplo.com;b@exemplo.com"), QString()},
        {"destinatario", QStringLiteral("a@exemplo.com;"), invalido},
        {"destinatario", QStringLiteral("a@b.com"), invalido},
        {"destinatario", QStringLiteral("joão@exemplo.com"), invalido},
        {"destinatario", QStringLiteral("a@.exemplo.com"), invalido},
        {"destinatario", QStringLiteral("a@@exemplo.com"), invalido},
        {"destinatario", QStringLiteral(" "), QStringLiteral("É Necessário informar o Email para a Entidade: ") + sufixo},
        {"mensagem", QStringLiteral(" "), QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: ") + sufixo},
        {"remetente", QString(), QStringLiteral("É Necessário Informar o Remetente para a Entidade: ") + sufixo},
        {"assunto", QString(), QStringLiteral("É Necessário Informar o Assunto para a Entidade: ") + sufixo},
    };
    for (const auto &c : casos) {
        // Starts from a notification that passes, then changes the field under test. Two cases
        // also empty a field that is checked later: only the earlier check's message is expected,
        // so a changed order of checks shows up as a wrong text.
        auto n = Notificacao(QStringLiteral("x@exemplo.com"));
        const QString campo = QString::fromLatin1(c.campo);
        if (campo == u"destinatario") n->destinatario = c.valor;
        if (campo == u"mensagem") { n->mensagem = c.valor; n->destinatario = QString(); }   // the message is checked first
        if (campo == u"remetente") { n->remetente = c.valor; n->assunto = QString(); }      // before the subject
        if (campo == u"assunto") n->assunto = c.valor;
        FormDriver driver;
        if (!c.mensagem.isEmpty())
            driver.ExpectMessage(c.mensagem);
        // The answer must be true exactly when no message is expected. Done then confirms that an
        // expected message really was shown.
        EXPECT_EQ(form->validarListaDeEmail({{QStringLiteral("5"), n}}), c.mensagem.isEmpty()) << c.valor.toStdString();
        EXPECT_TRUE(driver.Done());
    }

    // Through the form: a failed check closes it and queues nothing.
    form->gerenciarNotificacoes(1, QStringLiteral("KORVA_VEN.ENTIDADE"), entidades, 1, false);
    form->Show();
    // Only the subject is filled in. The message stays blank, so the send is stopped by that check
    // after the user has confirmed.
    form->edtAssunto->SetText(QStringLiteral("Assunto"));
    FormDriver driver;
    driver.ExpectMessage(QStringLiteral("Deseja Enviar as Notificações?"), mrYes);
    driver.ExpectMessage(QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: ") + sufixo);
    FormDriver::Click(form->btnEnviar);
    EXPECT_TRUE(driver.Done());
    // The form can still be asked after closing, because closing hides it and does not free it.
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Coluna(QStringLiteral("SELECT count(*) FROM korva.notificacao")), QStringList{QStringLiteral("0")});
}

TEST_F(Notify, RecipientsAddressesAndAttachmentsAsTheUserSeesThem)
{
    form->gerenciarNotificacoes(1, QStringLiteral("KORVA_VEN.ENTIDADE"), entidades, 1, true);
    ASSERT_EQ(form->qryDestinatario->RecordCount(), 2);
    // The two FI addresses are joined with a semicolon and the FA address is left out. For
    // customer 6 the address without a type is left out in the same way.
    EXPECT_EQ(Email(0), QStringLiteral("contas@acougue.com.br;cobranca@acougue.com.br"));
    EXPECT_EQ(Email(1), QStringLiteral("financeiro@boacompra.com.br"));
    // The process's default sender comes first and is preselected; the login's own address
    // follows.
    EXPECT_EQ(form->cmbRemetente->Items(),
              (QStringList{QStringLiteral("cobranca@korva.com.br"), QStringLiteral("eu@korva.com.br")}));
    EXPECT_EQ(form->cmbRemetente->Text(), QStringLiteral("cobranca@korva.com.br"));

    // The address lookup leaves out the process's own type.
    FormDriver driver;
    QStringList listados;
    driver.ExpectModal(QStringLiteral("TF_PesquisaGlobal2"), [&](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
        // The loop leaves the cursor at the end of the query, so the row to be picked has to be
        // located afterwards, just before OK is clicked.
        for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
            listados << p->Query->Fields(0)->AsString() + u'/' + p->Query->Fields(1)->AsString();
        p->Query->Locate(QStringLiteral("Email"), QStringLiteral("notas@acougue.com.br"));
        FormDriver::Click(p->B_OK);
    });
    form->Show();
    FormDriver::Click(form->btnEmailDestinatario);
    EXPECT_EQ(listados, QStringList{QStringLiteral("notas@acougue.com.br/Faturamento")});
    // The picked address is appended to the row that was current, customer 5, and does not replace
    // the addresses already there.
    EXPECT_EQ(Email(0), QStringLiteral("contas@acougue.com.br;cobranca@acougue.com.br;notas@acougue.com.br"));

    // A second file of the same name, in any case, is refused.
    const QString pdf = Arquivo(QStringLiteral("Boleto.pdf"), "%PDF-1.4 boleto");
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("outra"))));
    // Lies in a subfolder so that both files can exist even where file names ignore case. Path and
    // content differ, and only the name can cause the refusal.
    const QString outro = Arquivo(QStringLiteral("outra/BOLETO.PDF"), "outro");
    driver.ExpectFileDialog(pdf);
    FormDriver::Click(form->btnAnexarArquivo);
    driver.ExpectFileDialog(outro);
    driver.ExpectMessage(QStringLiteral("ATENÇÃO: O Arquivo \" BOLETO.PDF\" já foi anexado. Por favor verifique."));
    FormDriver::Click(form->btnAnexarArquivo);
    ASSERT_EQ(form->lvAnexos->Count(), 1);
    EXPECT_EQ(form->lvAnexos->ItemCaption(0), QStringLiteral("Boleto.pdf"));
    // "%PDF-1.4 boleto" is 15 characters long, 8 for the header, one blank and 6 for the word.
    EXPECT_EQ(form->lvAnexos->ItemSize(0), QStringLiteral("15 bytes"));

    // A double click opens the file through the desktop.
    QStringList abertos;
    // While this object lives, launches go to the lambda, which records the arguments and reports
    // success, so no program is started.
    TShellLauncherScope shell([&](const QString &, const QStringList &args) { abertos << args; return true; });
    form->lvAnexos->SetItemIndex(0);
    // Emits Qt's signal directly in place of a real double click. The flush then lets work that
    // was put off to the event loop finish before the recorded arguments are checked.
    emit form->lvAnexos->itemDoubleClicked(form->lvAnexos->topLevelItem(0), 0);
    FormDriver::FlushEvents();
    EXPECT_TRUE(abertos.contains(QFileInfo(pdf).absoluteFilePath()));

    form->edtAssunto->SetText(QStringLiteral("Boleto de <cliente_razao_social>"));
    form->meMensagens->SetText(QStringLiteral("Prezado cliente."));
    // Drawing the form into the temporary folder must succeed on every run. The second picture is
    // written only if the environment variable names a folder for it.
    EXPECT_TRUE(FormDriver::Grab(form, pasta.filePath(QStringLiteral("notify.png"))));
    if (qEnvironmentVariableIsSet("KORVA_SHOT_DIR"))
        FormDriver::Grab(form, QDir(qEnvironmentVariable("KORVA_SHOT_DIR")).filePath(QStringLiteral("TF_Notify.png")));

    // Removing the line detaches the file.
    form->lvAnexos->SetItemIndex(0);
    FormDriver::Click(form->btnRemoverAnexo);
    // The visible list and the form's own list of attachments must shrink together, otherwise a
    // removed file could still go out with the e-mails.
    EXPECT_EQ(form->lvAnexos->Count(), 0);
    EXPECT_TRUE(form->listaAnexos.isEmpty());
    EXPECT_TRUE(driver.Done());
}

// Follows one send from the attachments and the grid to the committed rows. It checks three
// tables: the notifications, their files and the customers' addresses.
TEST_F(Notify, ASendQueuesOneRowPerSelectedRecipientWithItsFiles)
{
    // The length is given because building from a plain C string would stop at the NUL that
    // follows the first 20 bytes. The count of 25 also takes in the literal's closing NUL. Such
    // content shows that a file is stored byte for byte.
    const QByteArray todos("arquivo para todos\r\n\0fim", 25);
    const QString geral = Arquivo(QStringLiteral("Geral.txt"), todos);
    const QString boleto = Arquivo(QStringLiteral("Boleto5.pdf"), "%PDF boleto da entidade 5");
    // Entity 0 attaches the file for all recipients, while 5 attaches the next one for that
    // customer only. Both are added before gerenciarNotificacoes, which must keep them: the list
    // shows two files afterwards.
    ASSERT_TRUE(form->adicionarAnexo(Anexo(geral), 0));
    ASSERT_TRUE(form->adicionarAnexo(Anexo(boleto), 5));
    form->gerenciarNotificacoes(1, QStringLiteral("KORVA_VEN.ENTIDADE"), entidades, 1, true);
    form->Show();
    EXPECT_EQ(form->lvAnexos->Count(), 2);
    form->edtAssunto->SetText(QStringLiteral("Boleto de <CLIENTE_RAZAO_SOCIAL>"));
    form->meMensagens->SetText(QStringLiteral("Prezado <cliente_razao_social>, anexos: <LISTA_ANEXO>"));
    // A new address typed in the grid, in mixed case.
    form->qryDestinatario->Last();
    form->qryDestinatario->Edit();
    // Nothing posts this row. The click on the send button has to take the unfinished edit along,
    // as the queued row for customer 6 proves.
    form->qryDestinatario->FieldByName(u"EMAIL")->SetAsString(
        QStringLiteral("financeiro@boacompra.com.br;Novo.Contato@BoaCompra.com.br"));

    FormDriver driver;
    // Expected dialogs are queued in the order in which they appear: the question first, then the
    // success message.
    driver.ExpectMessage(QStringLiteral("Deseja Enviar as Notificações?"), mrYes);
    driver.ExpectMessage(QStringLiteral("Notificações Geradas com Sucesso!"));
    FormDriver::Click(form->btnEnviar);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    EXPECT_FALSE(form->Visible());

    // concat_ws folds each row into one string and skips nulls, so a column left empty by mistake
    // shortens the string and fails the comparison. The last two fields are conditions, printed as
    // t, because the login and the time vary from run to run. Note that each message names only
    // the files its own recipient gets.
    EXPECT_EQ(Coluna(QStringLiteral(
                  "SELECT concat_ws('|', id_processo_notificacao, tipo, enviado, remetente, destinatario, assunto, mensagem,"
                  " tabela, chave, codigo_empresa, usuario_criacao = '%1', data_criacao IS NOT NULL)"
                  " FROM korva.notificacao ORDER BY id_notificacao").arg(UsuarioBanco())),
              (QStringList{
                  QStringLiteral("1|E|0|cobranca@korva.com.br|contas@acougue.com.br;cobranca@acougue.com.br|"
                                 "Boleto de Açougue Central|Prezado Açougue Central, anexos: Geral.txt; Boleto5.pdf|"
                                 "KORVA_VEN.ENTIDADE|5|1|t|t"),
                  QStringLiteral("1|E|0|cobranca@korva.com.br|financeiro@boacompra.com.br;Novo.Contato@BoaCompra.com.br|"
                                 "Boleto de Mercearia <LISTA_ANEXO>|Prezado Mercearia <LISTA_ANEXO>, anexos: Geral.txt|"
                                 "KORVA_VEN.ENTIDADE|6|1|t|t"),
              }));
    // Contents are compared in hexadecimal, so line ends and the NUL bytes are visible and a
    // cut-off file would be noticed. The general file is stored once per notification.
    EXPECT_EQ(Coluna(QStringLiteral("SELECT n.chave || ':' || a.nome_arquivo || ':' || encode(a.anexo, 'hex')"
                                    " FROM korva.notificacao_anexo a JOIN korva.notificacao n USING (id_notificacao)"
                                    " ORDER BY n.id_notificacao, a.id_notificacao_anexo")),
              (QStringList{QStringLiteral("5:Geral.txt:") + QString::fromLatin1(todos.toHex()),
                           QStringLiteral("5:Boleto5.pdf:") + QString::fromLatin1(QByteArray("%PDF boleto da entidade 5").toHex()),
                           QStringLiteral("6:Geral.txt:") + QString::fromLatin1(todos.toHex())}));
    // The new address once, in lower case, with the process's type; known ones are not repeated.
    EXPECT_EQ(Coluna(QStringLiteral("SELECT id_entidade || ':' || coalesce(tipo_mail, '-') || ':' || email"
                                    " FROM korva_ven.entidade_email WHERE id_entidade IN (5, 6) ORDER BY id_entidade, email")),
              (QStringList{QStringLiteral("5:FI:cobranca@acougue.com.br"), QStringLiteral("5:FI:contas@acougue.com.br"),
                           QStringLiteral("5:FA:notas@acougue.com.br"), QStringLiteral("6:-:dono@boacompra.com.br"),
                           QStringLiteral("6:FI:financeiro@boacompra.com.br"),
                           QStringLiteral("6:FI:novo.contato@boacompra.com.br")}));
}

TEST_F(Notify, SendingWithoutASelectedRecipientKeepsTheFormOpen)
{
    form->gerenciarNotificacoes(1, QStringLiteral("KORVA_VEN.ENTIDADE"), entidades, 1, false);
    form->Show();
    FormDriver driver;
    // Returns one digit per row in grid order, so "10" means that customer 5 is selected and
    // customer 6 is not.
    const auto marcas = [&] {
        QString m;
        for (int linha = 0; linha < form->qryDestinatario->RecordCount(); ++linha) {
            TDataSet::TRowScope escopo(form->qryDestinatario.get(), linha);
            m += form->qryDestinatario->FieldByName(u"SELECIONADO")->AsString();
        }
        return m;
    };
    EXPECT_EQ(marcas(), QStringLiteral("11"));
    FormDriver::Click(form->btnInverterSelecao);
    EXPECT_EQ(marcas(), QStringLiteral("00"));
    FormDriver::Click(form->btnSelecionarTodos);
    EXPECT_EQ(marcas(), QStringLiteral("11"));
    // Unmarks the first row without posting it, which makes the state 0 and 1. Inverting must give
    // "10", so the pending edit has to count.
    form->qryDestinatario->First();
    form->qryDestinatario->Edit();
    form->qryDestinatario->FieldByName(u"SELECIONADO")->SetAsInteger(0);
    FormDriver::Click(form->btnInverterSelecao);
    EXPECT_EQ(marcas(), QStringLiteral("10"));
    FormDriver::Click(form->btnDesmarcarTodos);
    EXPECT_EQ(marcas(), QStringLiteral("00"));
    // Recipients are neither added nor removed by hand.
    EXPECT_THROW(form->qryDestinatario->Append(), EAbort);
    // EAbort is the VCL's silent exception: the operation is refused without an error box, and the
    // row count stays at two.
    EXPECT_THROW(form->qryDestinatario->Delete(), EAbort);
    EXPECT_EQ(form->qryDestinatario->RecordCount(), 2);
    // The question comes before the selection is examined, so the user confirms first and only
    // then learns that nobody is selected. Unlike a failed field check, this leaves the form open.
    driver.ExpectMessage(QStringLiteral("Deseja Enviar as Notificações?"), mrYes);
    driver.ExpectMessage(
        QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."));
    FormDriver::Click(form->btnEnviar);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(Coluna(QStringLiteral("SELECT count(*) FROM korva.notificacao")), QStringList{QStringLiteral("0")});
}

// Puts the table back when the first error box shows, so the next
// notification finds it again.
class RestauraTabela : public FormDriver {
public:
    // Acts before handing the request to the base class, because notificar goes on with the next
    // notification as soon as the box is answered and the test has no later moment to step in.
    // Only the text of a failed notification triggers the rename, and it can work just once, as
    // the renamed table is then gone.
    int Message(const TMessageRequest &request) override
    {
        if (request.text.startsWith(QStringLiteral("Erro ao gerar Notificação. Erro: ")))
            korvatest::AdminExec(QStringLiteral("ALTER TABLE korva.notificacao_fora RENAME TO notificacao"));
        return FormDriver::Message(request);
    }
};

TEST_F(Notify, AFailedInsertIsShownTheNextIsQueuedAndTheRunIsNoSuccess)
{
    // With the table out of the way the first insert fails on the server. The driver's handler
    // brings it back before the second one is tried.
    korvatest::AdminExec(QStringLiteral("ALTER TABLE korva.notificacao RENAME TO notificacao_fora"));
    auto primeira = Notificacao(QStringLiteral("a@exemplo.com"));
    auto segunda = Notificacao(QStringLiteral("b@exemplo.com"));
    {
        RestauraTabela driver;
        driver.ExpectMessageContaining(QStringLiteral("Erro ao gerar Notificação. Erro: "));
        // Both entries carry the key 5, and the list keeps them as two notifications in this
        // order. The answer is false although the second one is queued: a single failure decides
        // the result.
        EXPECT_FALSE(form->notificar({{QStringLiteral("5"), primeira}, {QStringLiteral("5"), segunda}}));
        EXPECT_TRUE(driver.Done());
        ASSERT_EQ(driver.MessagesSeen().size(), 1u);
        // The fixed beginning of the text is 33 characters long, so more than 40 means that at
        // least 8 characters of the error itself were added.
        EXPECT_GT(driver.MessagesSeen()[0].request.text.size(), 40);   // the server's message follows
    }
    EXPECT_EQ(Coluna(QStringLiteral("SELECT destinatario FROM korva.notificacao")),
              QStringList{QStringLiteral("b@exemplo.com")});

    // A file that cannot be read: shown, the e-mail still queued, no success.
    auto terceira = Notificacao(QStringLiteral("c@exemplo.com"));
    auto perdido = std::make_shared<TAnexo>();
    perdido->nomeArquivo = QStringLiteral("perdido.pdf");
    // This path is never written to, so reading it fails only while the attachment is being
    // stored.
    perdido->caminhoArquivo = pasta.filePath(QStringLiteral("perdido.pdf"));
    perdido->idEntidade = 0;
    terceira->ListaAnexos.append({QStringLiteral("perdido.pdf"), perdido});
    FormDriver driver;
    driver.ExpectMessageContaining(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: "));
    EXPECT_FALSE(form->notificar({{QStringLiteral("5"), terceira}}));
    EXPECT_TRUE(driver.Done());
    // The row of the e-mail must survive the failure of its attachment, even though notificar
    // answers false.
    EXPECT_EQ(Coluna(QStringLiteral("SELECT count(*) FROM korva.notificacao WHERE destinatario = 'c@exemplo.com'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(Notify, EachNotificationCommitsAloneOrJoinsTheCallersTransaction)
{
    // Takes the connection whose transaction state notificar looks at, so the test can play the
    // caller that has already opened one.
    TDatabase *db = Database1();
    // No transaction open: each one is committed by itself.
    EXPECT_TRUE(form->notificar({{QStringLiteral("5"), Notificacao(QStringLiteral("a@exemplo.com"))}}));
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(Coluna(QStringLiteral("SELECT count(*) FROM korva.notificacao")), QStringList{QStringLiteral("1")});

    // Inside the caller's transaction: nothing is committed, the caller decides.
    db->StartTransaction();
    EXPECT_TRUE(form->notificar({{QStringLiteral("5"), Notificacao(QStringLiteral("b@exemplo.com"))}}));
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(Coluna(QStringLiteral("SELECT count(*) FROM korva.notificacao")), QStringList{QStringLiteral("1")});
    db->Rollback();
    EXPECT_EQ(Coluna(QStringLiteral("SELECT destinatario FROM korva.notificacao")),
              QStringList{QStringLiteral("a@exemplo.com")});

    db->StartTransaction();
    EXPECT_TRUE(form->notificar({{QStringLiteral("5"), Notificacao(QStringLiteral("c@exemplo.com"))}}));
    // The counterpart of the rollback: once the caller commits, the third notification joins the
    // first and the count becomes 2.
    db->Commit();
    EXPECT_EQ(Coluna(QStringLiteral("SELECT count(*) FROM korva.notificacao")), QStringList{QStringLiteral("2")});
}

} // namespace
