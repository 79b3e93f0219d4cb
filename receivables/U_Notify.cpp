/*
 * Lets the user compose one e-mail for a list of entities and queues a copy per marked recipient
 * in the notification tables; nothing is sent from here. The caller starts with
 * gerenciarNotificacoes, which fills the senders and the recipient grid and keeps a pointer to the
 * caller's entity list, so that list must live as long as the form can send. Sending turns the
 * marked rows into notifications, validates them all, records new addresses for the entities and
 * then writes the rows with their files. The attachments sit in listaAnexos, keyed by file name,
 * and the list view only mirrors it.
 */
#include "receivables/U_Notify.h"

#include "forms-base/C_PesquisaGlobal2.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/office/Shell.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dispatch.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopeGuard>

namespace {

// The library's own Exception carries its message as a QString, so it is taken from there; what()
// is the fallback for other exceptions and is read as UTF-8.
QString TextoErro(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const Exception *>(&e))
        return erro->Message();
    return QString::fromUtf8(e.what());
}

// Null reads as empty text, so the emptiness tests in validarListaDeEmail also catch a value that
// was never set.
QString Texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// The key of an entity as the grid and the lists write it: "5", not "5.0".
QString TextoChave(const QVariant &v)
{
    // Null is tested first because a null value of a numeric type can convert to 0 and would then
    // come out as the key "0".
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && d == double(qint64(d)))
        return QString::number(qint64(d));
    return v.toString();
}

// A tag with this name needs no value from the caller: notificar fills it with the names of the
// files that go with each notification.
const QString Lista_Anexo = QStringLiteral("<LISTA_ANEXO>");

} // namespace

// ------------------------------------------------------------- the classes

void TEntidade::adicionarTag(std::shared_ptr<TTag> tag)
{
    if (!tag)
        return;
    // The name is read before the pointer is moved away; the braces fix that left-to-right order.
    // Repeated names are kept, and the order of the list is the order in which
    // SubstituiVariavelMensagem applies the tags.
    ListaTags.append({Texto(tag->variavel), std::move(tag)});
}

void TEntidade::adicionarTag(const QVariant &variavel, const QVariant &valor)
{
    auto tag = std::make_shared<TTag>();
    tag->variavel = variavel;
    tag->valor = valor;
    adicionarTag(std::move(tag));
}

TNotificacoes::TNotificacoes() : Entidade(std::make_shared<TEntidade>()) {}

// ------------------------------------------------------ the attachment list

TListView::TListView(TComponent *AOwner, TWinControl *parent)
    : QTreeWidget(ParentWidget(parent)), TWinControl(AOwner, this)
{
    setFocusPolicy(Qt::StrongFocus);
    setRootIsDecorated(false);
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Tamanho")});
    header()->resizeSection(0, 320);
    // OnDblClick is tested at the moment of the double click, not here, because the owner assigns
    // it only after the list has been built.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (OnDblClick)
            ui::Dispatch([this] { OnDblClick(this); }, this);
    });
}

void TListView::AddLine(const QString &nome, const QString &tamanho)
{
    addTopLevelItem(new QTreeWidgetItem(QStringList{nome, tamanho}));
}

QString TListView::ItemCaption(int index) const { return topLevelItem(index)->text(0); }
QString TListView::ItemSize(int index) const { return topLevelItem(index)->text(1); }

// Gives -1 when nothing is selected. The tree can keep a current item whose selection was cleared,
// so being current is not enough; otherwise a removal could hit a row the user does not see
// marked.
int TListView::ItemIndex() const
{
    QTreeWidgetItem *item = currentItem();
    return item && item->isSelected() ? indexOfTopLevelItem(item) : -1;
}

void TListView::SetItemIndex(int index)
{
    // An index outside the list clears the current item, after which ItemIndex gives -1.
    QTreeWidgetItem *item = index >= 0 && index < Count() ? topLevelItem(index) : nullptr;
    setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

// Taking the item out of the tree hands its ownership over, hence the delete. An index outside the
// list yields null, and deleting null does nothing.
void TListView::DeleteItem(int index) { delete takeTopLevelItem(index); }

// ------------------------------------------------------------------ the form

QString TF_Notify::TipoPreenchimento(double processo)
{
    // Process 1 works with the financial addresses (FI) and process 2 with the purchasing ones
    // (CP). Any other process has no type of its own and gives empty text, which leaves the
    // address column blank in alimentarGridDestinatario; TipoExcluido and TipoNovoEndereco each
    // put their own default in its place.
    if (processo == 1) return QStringLiteral("FI");
    if (processo == 2) return QStringLiteral("CP");
    return QString();
}

QString TF_Notify::TipoExcluido(double processo)
{
    const QString tipo = TipoPreenchimento(processo);
    return tipo.isEmpty() ? QStringLiteral("TODOS") : tipo;
}

QString TF_Notify::TipoNovoEndereco(double processo)
{
    // PE is also what the queries assume for an address stored without a type, so new addresses of
    // a process without a type join that group.
    const QString tipo = TipoPreenchimento(processo);
    return tipo.isEmpty() ? QStringLiteral("PE") : tipo;
}

// Builds the controls, queries and event links but opens no query; the data arrives with
// gerenciarNotificacoes.
TF_Notify::TF_Notify(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_Notify"));
    SetCaption(QStringLiteral("Notificação"));
    SetBounds(0, 0, 760, 620);

    btnEnviar = new TSpeedButton(this, ToolBar1);
    btnEnviar->SetName(QStringLiteral("btnEnviar"));
    btnEnviar->SetWidth(65);
    btnEnviar->SetCaption(QStringLiteral("&Enviar"));
    btnEnviar->SetFontColor(clNavy);
    btnEnviar->SetFontBold(true);
    btnEnviar->SetFlat(true);
    ToolBar1->Arrange();

    pnlCabecalho = new TPanel(this, this);
    pnlCabecalho->SetName(QStringLiteral("pnlCabecalho"));
    pnlCabecalho->SetAlign(alTop);
    pnlCabecalho->SetHeight(64);
    lblRemetente = new TLabel(this, pnlCabecalho);
    lblRemetente->SetCaption(QStringLiteral("Remetente"));
    lblRemetente->SetBounds(8, 10, 70, 16);
    cmbRemetente = new TComboBox(this, pnlCabecalho);
    cmbRemetente->SetName(QStringLiteral("cmbRemetente"));
    cmbRemetente->SetStyle(csDropDownList);
    cmbRemetente->SetBounds(84, 6, 420, 22);
    lblAssunto = new TLabel(this, pnlCabecalho);
    lblAssunto->SetCaption(QStringLiteral("Assunto"));
    lblAssunto->SetBounds(8, 38, 70, 16);
    edtAssunto = new TEdit(this, pnlCabecalho);
    edtAssunto->SetName(QStringLiteral("edtAssunto"));
    edtAssunto->SetBounds(84, 34, 600, 22);
    btnLocalizarAssunto = new TButton(this, pnlCabecalho);
    btnLocalizarAssunto->SetName(QStringLiteral("btnLocalizarAssunto"));
    btnLocalizarAssunto->SetCaption(QStringLiteral("..."));
    btnLocalizarAssunto->SetBounds(688, 34, 28, 22);

    pnlDestinatario = new TPanel(this, this);
    pnlDestinatario->SetName(QStringLiteral("pnlDestinatario"));
    pnlDestinatario->SetAlign(alTop);
    pnlDestinatario->SetHeight(170);
    pnlBotoesDestinatario = new TPanel(this, pnlDestinatario);
    pnlBotoesDestinatario->SetAlign(alRight);
    pnlBotoesDestinatario->SetWidth(130);
    const auto botao = [this](TButton *&b, const char *nome, const QString &texto, int top) {
        b = new TButton(this, pnlBotoesDestinatario);
        b->SetName(QString::fromLatin1(nome));
        b->SetCaption(texto);
        b->SetBounds(6, top, 118, 25);
    };
    botao(btnEmailDestinatario, "btnEmailDestinatario", QStringLiteral("Adicionar e-mail"), 6);
    botao(btnSelecionarTodos, "btnSelecionarTodos", QStringLiteral("Selecionar Todos"), 38);
    botao(btnDesmarcarTodos, "btnDesmarcarTodos", QStringLiteral("Desmarcar Todos"), 70);
    botao(btnInverterSelecao, "btnInverterSelecao", QStringLiteral("Inverter Seleção"), 102);

    // The recipients live only on the client: an empty template of the
    // entity table whose cached rows are never sent anywhere.
    qryDestinatario = std::make_unique<TQuery>(QStringLiteral("qryDestinatario"), QStringLiteral("Data_Base"));
    // The condition 1 = 0 returns no rows, only the columns. The casts give the two made-up
    // columns their types: a number for the mark and up to 4000 characters for EMAIL, which may
    // hold several addresses joined by ";".
    qryDestinatario->SQL().SetLines({
        QStringLiteral("SELECT CAST(0 AS NUMERIC) SELECIONADO, E.ID_ENTIDADE, E.CODIGO_ENTIDADE CODIGO_CLIENTE,"),
        QStringLiteral("       E.NOME RAZAO_SOCIAL, CAST(NULL AS VARCHAR(4000)) EMAIL"),
        QStringLiteral("  FROM KORVA_VEN.ENTIDADE E"),
        QStringLiteral(" WHERE 1 = 0"),
    });
    updDestinatario = std::make_unique<TUpdateSQL>(QStringLiteral("updDestinatario"));
    qryDestinatario->SetCachedUpdates(true);
    qryDestinatario->SetUpdateObject(updDestinatario.get());
    // Only the form adds recipients, and nobody removes one: the user marks them.
    qryDestinatario->BeforeInsert = [this](TDataSet *) {
        if (!m_preenchendo)
            Abort();
    };
    qryDestinatario->BeforeDelete = [](TDataSet *) { Abort(); };
    dsDestinatario = std::make_unique<TDataSource>(QStringLiteral("dsDestinatario"));
    dsDestinatario->SetDataSet(qryDestinatario.get());
    grdDestinatario = new TDBGrid(this, pnlDestinatario);
    grdDestinatario->SetName(QStringLiteral("grdDestinatario"));
    grdDestinatario->SetAlign(alClient);
    grdDestinatario->SetDataSource(dsDestinatario.get());
    // Rows are neither inserted nor deleted in the grid.
    grdDestinatario->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                                dgTabs);
    TColumn *marca = grdDestinatario->AddColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 24);
    marca->CheckBox = true;
    grdDestinatario->AddColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), 60)->ReadOnly = true;
    grdDestinatario->AddColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 250)->ReadOnly = true;
    // Apart from the mark this is the only column the user can edit, so what it holds may be typed
    // text. That is why the addresses are validated again on sending.
    grdDestinatario->AddColumn(QStringLiteral("EMAIL"), QStringLiteral("e-mail"), 280);

    qryRemetente = std::make_unique<TQuery>(QStringLiteral("qryRemetente"), QStringLiteral("Data_Base"));
    // The constant second column puts the process's default sender before the addresses of the
    // logged-in employee. gerenciarNotificacoes preselects the first line, so this order decides
    // the proposed sender.
    qryRemetente->SQL().SetLines({
        QStringLiteral("SELECT REMETENTE_DEFAULT, 1 ORDEM FROM KORVA.PROCESSO_NOTIFICACAO"),
        QStringLiteral(" WHERE ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT EE.EMAIL, 2 FROM KORVA_VEN.ENTIDADE_EMAIL EE, KORVA_RH.FUNCIONARIO F"),
        QStringLiteral(" WHERE EE.ID_ENTIDADE = F.ID_ENTIDADE AND TRIM(F.USERNAME) = :USUARIO"),
        QStringLiteral(" ORDER BY 2"),
    });

    pnlAnexo = new TPanel(this, this);
    pnlAnexo->SetName(QStringLiteral("pnlAnexo"));
    pnlAnexo->SetAlign(alBottom);
    pnlAnexo->SetHeight(130);
    pnlAnexo->SetVisible(false);
    TPanel *botoesAnexo = new TPanel(this, pnlAnexo);
    botoesAnexo->SetAlign(alRight);
    botoesAnexo->SetWidth(130);
    btnAnexarArquivo = new TButton(this, botoesAnexo);
    btnAnexarArquivo->SetName(QStringLiteral("btnAnexarArquivo"));
    btnAnexarArquivo->SetCaption(QStringLiteral("Anexar Arquivo"));
    btnAnexarArquivo->SetBounds(6, 6, 118, 25);
    btnRemoverAnexo = new TButton(this, botoesAnexo);
    btnRemoverAnexo->SetName(QStringLiteral("btnRemoverAnexo"));
    btnRemoverAnexo->SetCaption(QStringLiteral("Remover Anexo"));
    btnRemoverAnexo->SetBounds(6, 38, 118, 25);
    lvAnexos = new TListView(this, pnlAnexo);
    lvAnexos->SetName(QStringLiteral("lvAnexos"));
    lvAnexos->SetAlign(alClient);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Filter = QStringLiteral("*.*|*.*");

    meMensagens = new TMemo(this, this);
    meMensagens->SetName(QStringLiteral("meMensagens"));
    meMensagens->SetAlign(alClient);
    meMensagens->SetHeight(378);

    btnEnviar->OnClick = [this](TObject *s) { btnEnviarClick(s); };
    btnLocalizarAssunto->OnClick = [this](TObject *s) { btnLocalizarAssuntoClick(s); };
    btnEmailDestinatario->OnClick = [this](TObject *s) { btnEmailDestinatarioClick(s); };
    btnSelecionarTodos->OnClick = [this](TObject *s) { btnSelecionarTodosClick(s); };
    btnDesmarcarTodos->OnClick = [this](TObject *s) { btnDesmarcarTodosClick(s); };
    btnInverterSelecao->OnClick = [this](TObject *s) { btnInverterSelecaoClick(s); };
    btnAnexarArquivo->OnClick = [this](TObject *s) { btnAnexarArquivoClick(s); };
    btnRemoverAnexo->OnClick = [this](TObject *s) { btnRemoverAnexoClick(s); };
    lvAnexos->OnDblClick = [this](TObject *s) { lvAnexosDblClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

TF_Notify::~TF_Notify() = default;

void TF_Notify::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2(this);
}

// Creates the lookup form on first use if FormCreate has not done so yet, so the click handlers
// never meet a null pointer. The form is owned by this one and reused for each lookup.
TF_PesquisaGlobal2 *TF_Notify::Pesquisa()
{
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2(this);
    return F_PesquisaGlobal2;
}

void TF_Notify::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    lvAnexos->clear();   // a second showing lists each file once
    for (const auto &[nome, anexo] : listaAnexos)
        lvAnexos->AddLine(Texto(anexo->nomeArquivo), Texto(anexo->tamanhoArquivo));
}

// Prepares the form for one process and one list of entities, and has to run before the user can
// send. Recipients and senders are loaded afresh on each call, but listaAnexos is not touched, so
// files the caller added beforehand with adicionarAnexo stay.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString &tabela,
                                      const TListaEntidades &ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos)
{
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;

    pnlAnexo->SetVisible(vExibiListaAnexos);
    // The difference, 378 - 248 = 130, is the height of the attachment panel that takes the space.
    meMensagens->SetHeight(vExibiListaAnexos ? 248 : 378);

    // Reopening the empty template drops the recipients of an earlier call, which would otherwise
    // stay in the grid beside the new ones.
    qryDestinatario->Close();
    qryDestinatario->Open();

    qryRemetente->Close();
    qryRemetente->ParamByName(u"ID_PROCESSO").SetAsFloat(idProcesso);
    // The query trims USERNAME, so the bound name is trimmed as well; a trailing blank on either
    // side would lose the employee's addresses.
    qryRemetente->ParamByName(u"USUARIO").SetAsString(UsuarioBanco().trimmed());
    qryRemetente->Open();
    QStringList remetentes;
    for (qryRemetente->First(); !qryRemetente->Eof(); qryRemetente->Next())
        remetentes << qryRemetente->FieldByName(u"REMETENTE_DEFAULT")->AsString();
    cmbRemetente->SetItems(remetentes);
    // Without a sender nothing is selected, and validarListaDeEmail then refuses to send.
    cmbRemetente->SetItemIndex(remetentes.isEmpty() ? -1 : 0);

    alimentarGridDestinatario(ListaEntidade);
    // Only the address is kept. alimentarListaNotificacoes reads the list again on sending to find
    // each recipient's tags, so the caller must not destroy it before then.
    ListaEntidades = &ListaEntidade;
}

// Adds one marked row per entity, although the query returns one row per address. The first row
// creates the recipient, the later ones only extend its EMAIL, and only addresses of the process's
// type count: for process 1, addresses A (FI), B (PE) and C (FI) give "A;C". An entity without a
// matching address still gets a row, with EMAIL blank for the user to fill. An id that is not in
// the table adds none.
void TF_Notify::alimentarGridDestinatario(const TListaEntidades &ListaEntidade)
{
    const QString tipo = TipoPreenchimento(idProcesso);
    TQuery q(QStringLiteral("qryEntidade"), QStringLiteral("Data_Base"));
    q.SQL().SetLines({
        QStringLiteral("SELECT E.CODIGO_ENTIDADE, E.NOME, EE.EMAIL, COALESCE(EE.TIPO_MAIL, 'PE') TIPO_MAIL"),
        QStringLiteral("  FROM KORVA_VEN.ENTIDADE E"),
        QStringLiteral("  LEFT JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral(" WHERE E.ID_ENTIDADE = :ID_ENTIDADE"),
        QStringLiteral(" ORDER BY EE.ID_ENTIDADE_EMAIL"),
    });
    m_preenchendo = true;
    // The flag lets BeforeInsert accept rows. It is reset even if a query raises; otherwise the
    // user could insert recipients afterwards.
    const auto fim = qScopeGuard([this] { m_preenchendo = false; });
    for (const auto &[chave, entidade] : ListaEntidade) {
        if (!entidade)
            continue;
        q.Close();
        q.ParamByName(u"ID_ENTIDADE").SetAsUntypedText(TextoChave(entidade->idEntidade));
        q.Open();
        bool primeira = true;
        for (; !q.Eof(); q.Next()) {
            const bool doTipo = !tipo.isEmpty() && q.FieldByName(u"TIPO_MAIL")->AsString() == tipo;
            const QString email = q.FieldByName(u"EMAIL")->AsString();
            if (primeira) {
                primeira = false;
                qryDestinatario->Append();
                qryDestinatario->FieldByName(u"SELECIONADO")->SetAsInteger(1);
                qryDestinatario->FieldByName(u"CODIGO_CLIENTE")->SetValue(q.FieldByName(u"CODIGO_ENTIDADE")->Value());
                qryDestinatario->FieldByName(u"RAZAO_SOCIAL")->SetAsString(q.FieldByName(u"NOME")->AsString());
                // alimentarListaNotificacoes compares this text with the keys of the caller's
                // list, so those keys must be the entity's id written the same way, "5" and not
                // "5.0". A key that does not match loses the entity's tags.
                qryDestinatario->FieldByName(u"ID_ENTIDADE")->SetAsString(TextoChave(entidade->idEntidade));
                if (doTipo)
                    qryDestinatario->FieldByName(u"EMAIL")->SetAsString(email);
            } else if (doTipo) {
                TField *campo = qryDestinatario->FieldByName(u"EMAIL");
                campo->SetAsString(campo->AsString().isEmpty() ? email : campo->AsString() + u';' + email);
            }
        }
        // When primeira is still true the entity was not found and no row was appended, so there
        // is nothing to post.
        if (!primeira)
            qryDestinatario->Post();
    }
    qryDestinatario->First();
}

void TF_Notify::btnEmailDestinatarioClick(TObject *)
{
    if (qryDestinatario->IsEmpty())
        return;
    // Posts what the user may have typed in the row before it is opened again, so the chosen
    // address is added to the typed ones and does not replace them.
    qryDestinatario->CheckBrowseMode();
    qryDestinatario->Edit();
    // Both values are ours (a number read from the row, a type of a fixed
    // list), never text a user typed.
    const QString codigo = TextoChave(qryDestinatario->FieldByName(u"CODIGO_CLIENTE")->Value());
    // A row without a code is compared with NULL, which matches nothing, so the lookup opens empty
    // and the statement stays valid. The number is written without decimals or exponent.
    const QString sql = QStringLiteral(
        "SELECT EE.EMAIL \"Email\", CASE COALESCE(EE.TIPO_MAIL, 'PE') WHEN 'FI' THEN 'Financeiro' "
        "WHEN 'FA' THEN 'Faturamento' WHEN 'CO' THEN 'Comercial' WHEN 'EX' THEN 'Exportação' "
        "WHEN 'PE' THEN 'Pessoal' WHEN 'CP' THEN 'Compras' ELSE 'Transferencia de Arquivos' END \"Tipo de Email\" "
        "FROM KORVA_VEN.ENTIDADE_EMAIL EE, KORVA_VEN.ENTIDADE E WHERE EE.ID_ENTIDADE = E.ID_ENTIDADE "
        "AND E.CODIGO_ENTIDADE = %1 AND COALESCE(EE.TIPO_MAIL, 'PE') <> '%2'")
                            .arg(codigo.isEmpty() ? QStringLiteral("NULL") : QString::number(codigo.toDouble(), 'f', 0),
                                 TipoExcluido(idProcesso));
    const QVariant escolhido = Pesquisa()->Open(sql, 1, 1, 1, pgWordSearch);
    // A null or empty answer leaves the address as it was. A chosen one goes after the existing
    // text with ";", the separator that validation and recording split on. The row is posted
    // either way, which ends the edit opened above.
    if (!escolhido.isNull() && !escolhido.toString().isEmpty()) {
        TField *campo = qryDestinatario->FieldByName(u"EMAIL");
        campo->SetAsString(campo->AsString().isEmpty() ? escolhido.toString()
                                                       : campo->AsString() + u';' + escolhido.toString());
    }
    qryDestinatario->Post();
}

void TF_Notify::btnLocalizarAssuntoClick(TObject *)
{
    const QString processo = QString::number(idProcesso, 'f', 0);
    const QString sql = QStringLiteral("SELECT ID_AUTO_TEXTO \"Código\", ASSUNTO \"Assunto\", MENSAGEM \"Mensagem\" "
                                       "FROM KORVA.AUTO_TEXTO WHERE ID_PROCESSO_NOTIFICACAO = %1")
                            .arg(processo);
    const QVariant id = Pesquisa()->Open(sql, 1, 1, 1, pgWordSearch);
    if (id.isNull())
        return;
    // The lookup gives back only the id, so subject and message are read one by one, limited to
    // the texts of this process.
    const QString condicao = QStringLiteral("id_processo_notificacao = ") + processo;
    edtAssunto->SetText(Texto(BuscaValor(QStringLiteral("korva.auto_texto"), QStringLiteral("assunto"),
                                         QStringLiteral("id_auto_texto"), condicao, id)));
    // The subject is replaced but the message is added below what is already there, so picking two
    // texts one after the other joins their messages under the second one's subject.
    QStringList linhas = meMensagens->Lines();
    linhas << Texto(BuscaValor(QStringLiteral("korva.auto_texto"), QStringLiteral("mensagem"),
                               QStringLiteral("id_auto_texto"), condicao, id));
    meMensagens->SetLines(linhas);
}

// Applies regra to the mark of each row, passing the current value and storing the result, and
// writes only the rows whose mark changes. A pending edit is posted first, since moving through
// the rows would disturb it. The grid is detached during the loop and the cursor goes back to the
// user's row; an empty list may give no bookmark, hence the test.
void TF_Notify::MarcaTodos(int (*regra)(int))
{
    qryDestinatario->CheckBrowseMode();
    const TBookmark marca = qryDestinatario->GetBookmark();
    qryDestinatario->DisableControls();
    for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
        const int atual = qryDestinatario->FieldByName(u"SELECIONADO")->AsInteger();
        const int novo = regra(atual);
        if (novo != atual) {
            qryDestinatario->Edit();
            qryDestinatario->FieldByName(u"SELECIONADO")->SetAsInteger(novo);
            qryDestinatario->Post();
        }
    }
    if (!marca.IsNull() && qryDestinatario->BookmarkValid(marca))
        qryDestinatario->GotoBookmark(marca);
    qryDestinatario->EnableControls();
}

void TF_Notify::btnSelecionarTodosClick(TObject *) { MarcaTodos([](int) { return 1; }); }
void TF_Notify::btnDesmarcarTodosClick(TObject *) { MarcaTodos([](int) { return 0; }); }
// Any value other than 0 counts as marked, so the result is again exactly 0 or 1; the sending code
// looks for exactly 1.
void TF_Notify::btnInverterSelecaoClick(TObject *) { MarcaTodos([](int v) { return v != 0 ? 0 : 1; }); }

// ------------------------------------------------------------ attachments

void TF_Notify::btnAnexarArquivoClick(TObject *)
{
    if (!OpenDialog1->Execute())
        return;
    const QFileInfo info(OpenDialog1->FileName);
    if (!info.exists())
        return;
    TAnexo anexo;
    anexo.nomeArquivo = info.fileName();
    anexo.caminhoArquivo = info.absoluteFilePath();
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(info.absoluteFilePath());
    // Entity 0 means the file belongs to nobody in particular, and notificar then attaches it to
    // all notifications. The line is added to the view only once the file is in listaAnexos, which
    // keeps the two in step.
    if (adicionarAnexo(anexo, 0))
        lvAnexos->AddLine(Texto(anexo.nomeArquivo), Texto(anexo.tamanhoArquivo));
}

// Stores a copy, so the caller's object may go away. The file name without its path is the key,
// compared without regard to case: "Nota.pdf" and "nota.PDF" from two folders count as the same
// file, even for different entities, and the second is refused with a warning. Removing and
// opening a file find it by this name, so it must stay unique.
bool TF_Notify::adicionarAnexo(const TAnexo &anexo, double idEntidade)
{
    auto copia = std::make_shared<TAnexo>();
    copia->nomeArquivo = anexo.nomeArquivo;
    copia->caminhoArquivo = anexo.caminhoArquivo;
    copia->tamanhoArquivo = anexo.tamanhoArquivo;
    copia->idEntidade = idEntidade;
    const QString nome = Texto(copia->nomeArquivo);
    for (const auto &item : listaAnexos) {
        if (item.first.compare(nome, Qt::CaseInsensitive) == 0) {
            MessageDlg(QStringLiteral("ATENÇÃO: O Arquivo \" ") + nome +
                           QStringLiteral("\" já foi anexado. Por favor verifique."),
                       mtWarning, mbOK);
            return false;
        }
    }
    listaAnexos.append({nome, std::move(copia)});
    return true;
}

void TF_Notify::btnRemoverAnexoClick(TObject *)
{
    const int indice = lvAnexos->ItemIndex();
    if (indice < 0)
        return;
    // The caption is read before the line is deleted, because it is the key removerAnexo needs.
    const QString nome = lvAnexos->ItemCaption(indice);
    lvAnexos->DeleteItem(indice);
    removerAnexo(nome);
}

void TF_Notify::removerAnexo(const QString &arquivo)
{
    for (qsizetype i = 0; i < listaAnexos.size(); ++i) {
        // The exact comparison is enough here: the caption was written from the same name that
        // became the key.
        if (listaAnexos.at(i).first == arquivo) {
            listaAnexos.removeAt(i);
            return;
        }
    }
}

void TF_Notify::lvAnexosDblClick(TObject *)
{
    const int indice = lvAnexos->ItemIndex();
    if (indice < 0)
        return;
    const QString nome = lvAnexos->ItemCaption(indice);
    // The view shows only name and size, so the full path comes from listaAnexos.
    for (const auto &[n, anexo] : listaAnexos)
        if (n == nome) {
            ShellExecuteFile(QStringLiteral("open"), Texto(anexo->caminhoArquivo));
            return;
        }
}

// Gives -1 for a path that does not exist or is a folder, which keeps it apart from an empty file
// of size 0.
qint64 TF_Notify::TamanhoArquivoBytes(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    return info.exists() && info.isFile() ? info.size() : -1;
}

QString TF_Notify::getTamanhoArquivoFormatado(const QString &Caminho)
{
    // Counted in 64 bits: a file of 2 GiB or more keeps its real size.
    const qint64 n = TamanhoArquivoBytes(Caminho);
    // The limits themselves belong to the smaller unit: 1048576 bytes show as 1024 Kb and 1024
    // bytes stay in bytes, while 1572864 bytes give 1.5 in Mb.
    const qint64 giga = 1073741824, mega = 1048576;
    if (n > giga)
        return FormatFloat(QStringLiteral("#.## Gb"), double(n) / double(giga));
    if (n > mega)
        return FormatFloat(QStringLiteral("#.## Mb"), double(n) / double(mega));
    if (n <= 1024)
        return FormatFloat(QStringLiteral("#.## bytes"), double(n));
    return FormatFloat(QStringLiteral("#.## Kb"), double(n) / 1024.0);
}

// ---------------------------------------------------------------- sending

bool TF_Notify::ExisteDestinatarioSelecionado()
{
    // Stops at the first marked row, so the cursor ends up somewhere in the list and has to be put
    // back to the user's row before the grid is attached again.
    bool existe = false;
    const TBookmark marca = qryDestinatario->GetBookmark();
    qryDestinatario->DisableControls();
    for (qryDestinatario->First(); !qryDestinatario->Eof() && !existe; qryDestinatario->Next())
        existe = qryDestinatario->FieldByName(u"SELECIONADO")->AsInteger() == 1;
    if (!marca.IsNull() && qryDestinatario->BookmarkValid(marca))
        qryDestinatario->GotoBookmark(marca);
    qryDestinatario->EnableControls();
    return existe;
}

// Builds one notification per marked row from what the form holds now. Subject and message are
// taken with their tags still in place; notificar replaces them per entity. Each notification gets
// the whole attachment list, and notificar picks the files that concern it.
void TF_Notify::alimentarListaNotificacoes()
{
    qryDestinatario->DisableControls();
    for (qryDestinatario->First(); !qryDestinatario->Eof(); qryDestinatario->Next()) {
        if (qryDestinatario->FieldByName(u"SELECIONADO")->AsInteger() != 1)
            continue;
        auto n = std::make_shared<TNotificacoes>();
        const QString chave = qryDestinatario->FieldByName(u"ID_ENTIDADE")->AsString();
        n->assunto = edtAssunto->Text();
        n->mensagem = meMensagens->Text();
        n->remetente = cmbRemetente->Text();
        n->destinatario = qryDestinatario->FieldByName(u"EMAIL")->AsString();
        n->tabela = vTabela;
        n->chave = chave;
        n->nome = qryDestinatario->FieldByName(u"RAZAO_SOCIAL")->AsString();
        n->idProcesso = idProcesso;
        n->codigoEmpresa = codigoEmpresa;
        n->ListaAnexos = listaAnexos;   // the form's objects, shared
        n->Entidade.reset();
        // Finds the caller's entity by key, since the grid carries only the id and not the tags.
        // The pointer made for it has a deleter that does nothing, so clearing the notification
        // list never frees an entity.
        if (ListaEntidades)
            for (const auto &[k, entidade] : *ListaEntidades)
                if (k == chave) {
                    // The caller owns its entities: the notification only points at it.
                    n->Entidade = std::shared_ptr<TEntidade>(entidade, [](TEntidade *) {});
                    break;
                }
        // Keeps the rule that a notification has an entity object, here an empty one without tags,
        // so its text goes out as typed.
        if (!n->Entidade)
            n->Entidade = std::make_shared<TEntidade>();
        // Set before n is moved into the list in the next line, after which n is empty.
        notificacoes = n;
        listaNotificacoes.append({chave, std::move(n)});
    }
    qryDestinatario->EnableControls();
}

void TF_Notify::btnEnviarClick(TObject *)
{
    if (MessageDlg(QStringLiteral("Deseja Enviar as Notificações?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Posts an address still being typed, because the notifications are built from the rows and
    // not from the grid's editor.
    qryDestinatario->CheckBrowseMode();
    if (!ExisteDestinatarioSelecionado()) {
        MessageDlg(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."),
                   mtWarning, mbOK);
        return;
    }
    try {
        listaNotificacoes.clear();
        alimentarListaNotificacoes();
        // The whole list is validated before the first write, so one bad address keeps every
        // notification and every new address out of the database. The success message depends on
        // notificar, which returns false if even one notification or file failed.
        if (validarListaDeEmail(listaNotificacoes)) {
            GravaEmailsEntidade(listaNotificacoes);
            if (notificar(listaNotificacoes))
                MessageDlg(QStringLiteral("Notificações Geradas com Sucesso!"), mtWarning, mbOK);
        }
        listaNotificacoes.clear();
        notificacoes.reset();
        Close();
    } catch (const std::exception &e) {
        // After an error the half-built list is dropped and Close is not reached, so the user
        // keeps the text and can try again.
        listaNotificacoes.clear();
        notificacoes.reset();
        MessageDlg(QStringLiteral("Erro: ") + TextoErro(e), mtWarning, mbOK);
    }
}

bool TF_Notify::ValidaEmail(const QString &email)
{
    static const QString proibidos = QStringLiteral(
        "àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&§!()][{}<>\u02DC\u02C6\u00B4ªº+¹²³");
    // Besides refusing short text, this guarantees that front and back below have a character to
    // read.
    if (email.size() < 8)
        return false;
    if (email.count(u'@') != 1)
        return false;
    if (!email.contains(u'.'))
        return false;
    // Refusing a dot or "@" at either end also guarantees that the "@" has a neighbour on both
    // sides, which the two reads around arroba rely on.
    for (QChar c : {email.front(), email.back()})
        if (c == u'.' || c == u'@')
            return false;
    const qsizetype arroba = email.indexOf(u'@');
    if (email.at(arroba + 1) == u'.' || email.at(arroba - 1) == u'.')
        return false;
    // Refuses accented letters, punctuation and symbols from the list. The ";" and "," are treated
    // differently: ";" is in it because it separates addresses, and a piece holding one was not
    // split correctly.
    for (QChar c : email)
        if (proibidos.contains(c))
            return false;
    return true;
}

// Checks message, sender, subject and address of each notification and stops at the first failure,
// so the user sees one message at a time. The text ends with the key and name of the entity
// concerned, for example "5 - NOME!".
bool TF_Notify::validarListaDeEmail(const TListaNotificacoes &pListaNotificacoes)
{
    for (const auto &[k, n] : pListaNotificacoes) {
        const QString sufixo = Texto(n->chave) + QStringLiteral(" - ") + Texto(n->nome) + u'!';
        // Shows the message and returns false, so each check can warn and leave in a single return
        // statement.
        const auto falha = [&](const QString &texto) {
            MessageDlg(texto + sufixo, mtWarning, mbOK);
            return false;
        };
        if (Texto(n->mensagem).trimmed().isEmpty())
            return falha(QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: "));
        if (Texto(n->remetente).trimmed().isEmpty())
            return falha(QStringLiteral("É Necessário Informar o Remetente para a Entidade: "));
        if (Texto(n->assunto).trimmed().isEmpty())
            return falha(QStringLiteral("É Necessário Informar o Assunto para a Entidade: "));
        const QString destinatario = Texto(n->destinatario);
        if (destinatario.trimmed().isEmpty())
            return falha(QStringLiteral("É Necessário informar o Email para a Entidade: "));
        // Every piece between the ";" and the rest after the last one must
        // pass, so a closing ";" leaves an empty rest that fails.
        for (const QString &endereco : destinatario.split(u';'))
            if (!ValidaEmail(endereco))
                return falha(QStringLiteral("Email Inválido para a Entidade: "));
    }
    return true;
}

// Adds the addresses used in this sending to the entity's own, so that a later notification of the
// same process finds them already filled in. It runs after validation, and its failures do not
// stop the queueing.
void TF_Notify::GravaEmailsEntidade(const TListaNotificacoes &lista)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    const QString tipo = TipoNovoEndereco(idProcesso);
    for (const auto &[k, n] : lista) {
        // The added ";" only creates an empty last piece, which the loop skips like any other
        // empty one.
        QString texto = Texto(n->destinatario).trimmed() + u';';
        texto.remove(u'\r').remove(u'\n');
        for (const QString &pedaco : texto.split(u';')) {
            // Lower case is needed by the insert below, which compares LOWER(EMAIL) with this
            // value; with a capital letter in it, no stored address would match and a duplicate
            // would be added.
            const QString email = pedaco.trimmed().toLower();
            if (email.isEmpty())
                continue;
            // A failed record is not worth losing the e-mail over; its own
            // unit keeps a caller's open transaction usable after it.
            try {
                TUnitOfWork unit(db);
                TQuery q(QStringLiteral("qryGravaEmail"), QStringLiteral("Data_Base"));
                // Check and insert are one statement: nothing is added when the entity already has
                // the address under the same type. The same address under another type does not
                // count, so one stored as PE is added once more as FI when process 1 uses it.
                q.SQL().SetLines({
                    QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"),
                    QStringLiteral("SELECT NEXTVAL('KORVA_VEN.SQ_ENTIDADE_EMAIL'), :ID_ENTIDADE, :TIPO_MAIL, :EMAIL"),
                    QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM KORVA_VEN.ENTIDADE_EMAIL"),
                    QStringLiteral("                    WHERE ID_ENTIDADE = :ID_ENTIDADE AND TIPO_MAIL = :TIPO_MAIL"),
                    QStringLiteral("                      AND LOWER(EMAIL) = :EMAIL)"),
                });
                q.ParamByName(u"ID_ENTIDADE").SetAsUntypedText(TextoChave(n->chave));
                q.ParamByName(u"TIPO_MAIL").SetAsString(tipo);
                q.ParamByName(u"EMAIL").SetAsString(email);
                q.ExecSQL();
                unit.Commit();
            } catch (const std::exception &) {
            }
        }
    }
}

QString TF_Notify::SubstituiVariavelMensagem(const QList<QPair<QString, std::shared_ptr<TTag>>> &ListaTags,
                                             const QString &mensagemOriginal)
{
    // The text as pieces, each either still the caller's text or a value
    // already put in: a tag is looked for only in the caller's text, so a
    // value that happens to hold a later tag stays as it is.
    struct Pedaco {
        QString texto;
        bool original;
    };
    // With the tags NOME = "ANO" and ANO = "5", the text "NOME em ANO" first becomes the value
    // "ANO" plus the caller's text " em ANO". The second tag is looked for only in that rest, and
    // the result is "ANO em 5".
    QList<Pedaco> pedacos{{mensagemOriginal, true}};
    for (const auto &[nome, tag] : ListaTags) {
        if (!tag)
            continue;
        const QString variavel = Texto(tag->variavel);
        // An empty name would be found at every position without moving inicio forward, and the
        // search loop would never end.
        if (variavel.isEmpty())
            continue;
        const QString valor = Texto(tag->valor);
        QList<Pedaco> novos;
        for (const Pedaco &p : pedacos) {
            if (!p.original) {
                novos << p;
                continue;
            }
            qsizetype inicio = 0;
            // Replaces every occurrence, ignoring case. The text before each hit and the rest
            // after the last one stay open to later tags; empty pieces are not stored.
            for (qsizetype i; (i = p.texto.indexOf(variavel, inicio, Qt::CaseInsensitive)) >= 0;) {
                if (i > inicio)
                    novos << Pedaco{p.texto.mid(inicio, i - inicio), true};
                novos << Pedaco{valor, false};
                inicio = i + variavel.size();
            }
            if (inicio < p.texto.size())
                novos << Pedaco{p.texto.mid(inicio), true};
        }
        pedacos = std::move(novos);
    }
    QString resultado;
    for (const Pedaco &p : pedacos)
        resultado += p.texto;
    return resultado;
}

// Queues each notification in its own unit of work, so a failure leaves the others in place and
// the loop goes on. Each error is shown as it happens. The result is true only if all rows and all
// their files were stored.
bool TF_Notify::notificar(const TListaNotificacoes &pListaNotificacoes)
{
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    bool todas = true;
    QString usuario;
    for (const auto &[k, n] : pListaNotificacoes) {
        const QVariant idEntidade = n->Entidade ? n->Entidade->idEntidade : QVariant();
        TListaAnexos anexos;
        QStringList nomes;
        for (const auto &item : n->ListaAnexos) {
            // A file without an entity, or with entity 0, goes to everyone; any other file only to
            // the entity it names. Both ids are compared as key text, so 5 and "5.0" are the same
            // entity.
            const QVariant alvo = item.second->idEntidade;
            if (alvo.isNull() || alvo.toDouble() == 0 ||
                (!idEntidade.isNull() && TextoChave(alvo) == TextoChave(idEntidade))) {
                anexos << item;
                nomes << Texto(item.second->nomeArquivo);
            }
        }
        QList<QPair<QString, std::shared_ptr<TTag>>> tags;
        if (n->Entidade)
            tags = n->Entidade->ListaTags;
        // Copying the list copies pointers, so the value is written into the entity's own tag. It
        // is set anew for each notification and used right below, so each text lists its own
        // files, as in "a.pdf; b.pdf". This has to come before the two substitutions.
        for (auto &[nome, tag] : tags)
            if (tag && Texto(tag->variavel).compare(Lista_Anexo, Qt::CaseInsensitive) == 0)
                tag->valor = nomes.join(QStringLiteral("; "));
        const QString mensagem = SubstituiVariavelMensagem(tags, Texto(n->mensagem));
        const QString assunto = SubstituiVariavelMensagem(tags, Texto(n->assunto));

        // A notification and its files are queued together: the sending
        // process never sees the e-mail before its files are in. Inside a
        // caller's transaction the unit joins it.
        try {
            TUnitOfWork unit(db);
            // The user name is read once and kept for the later notifications. Because it is read
            // inside the try, a failure counts against this notification only, and the next one
            // tries again.
            if (usuario.isEmpty())
                usuario = UsuarioBanco().trimmed();
            // The id is drawn beforehand because the attachment rows inserted below must point to
            // this notification.
            const double id = ProximoSequencial(QStringLiteral("KORVA.SQ_NOTIFICACAO"));
            TQuery q(QStringLiteral("qryNotificacao"), QStringLiteral("Data_Base"));
            q.SQL().SetLines({
                QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO,"),
                QStringLiteral("  USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA,"),
                QStringLiteral("  CHAVE, CODIGO_EMPRESA)"),
                QStringLiteral("VALUES (:ID_NOTIFICACAO, :ID_PROCESSO, SYSDATE(), :USUARIO, 'E', :REMETENTE,"),
                QStringLiteral("  :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA)"),
            });
            q.ParamByName(u"ID_NOTIFICACAO").SetAsFloat(id);
            q.ParamByName(u"ID_PROCESSO").SetValue(n->idProcesso);
            q.ParamByName(u"USUARIO").SetAsString(usuario);
            q.ParamByName(u"REMETENTE").SetAsString(Texto(n->remetente));
            q.ParamByName(u"DESTINATARIO").SetAsString(Texto(n->destinatario));
            q.ParamByName(u"ASSUNTO").SetAsString(assunto);
            q.ParamByName(u"MENSAGEM").SetAsMemo(mensagem);
            q.ParamByName(u"TABELA").SetAsString(Texto(n->tabela));
            // Written as key text, so a numeric key is stored as "5" and not "5.0".
            q.ParamByName(u"CHAVE").SetAsString(TextoChave(n->chave));
            q.ParamByName(u"CODIGO_EMPRESA").SetValue(n->codigoEmpresa);
            q.ExecSQL();

            for (const auto &[nome, anexo] : anexos) {
                try {
                    // Each file has a unit of its own inside the notification's, so a file that
                    // fails is undone alone and the notification row stays valid for the files
                    // after it.
                    TUnitOfWork arquivo(db);
                    QFile f(Texto(anexo->caminhoArquivo));
                    if (!f.open(QIODevice::ReadOnly))
                        throw EDatabaseError(QStringLiteral("Não foi possível abrir o arquivo ") +
                                             Texto(anexo->caminhoArquivo) + QStringLiteral(": ") + f.errorString());
                    const QByteArray conteudo = f.readAll();
                    // readAll returns what it got so far when reading breaks off, so without this
                    // test a truncated file would be stored as if complete.
                    if (f.error() != QFileDevice::NoError)
                        throw EDatabaseError(QStringLiteral("Não foi possível ler o arquivo ") +
                                             Texto(anexo->caminhoArquivo) + QStringLiteral(": ") + f.errorString());
                    TQuery a(QStringLiteral("qryNotificacaoAnexo"), QStringLiteral("Data_Base"));
                    a.SQL().SetLines({
                        QStringLiteral("INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)"),
                        QStringLiteral("VALUES (KORVA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"),
                    });
                    a.ParamByName(u"ID_NOTIFICACAO").SetAsFloat(id);
                    a.ParamByName(u"ANEXO").SetAsBlob(conteudo);
                    a.ParamByName(u"NOME_ARQUIVO").SetAsString(Texto(anexo->nomeArquivo));
                    a.ExecSQL();
                    arquivo.Commit();
                } catch (const std::exception &e) {
                    // The e-mail goes without this file; the run does not count as a success.
                    todas = false;
                    MessageDlg(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ") + TextoErro(e),
                               mtError, mbOK);
                }
            }
            // Committed only after the last file has been tried, so the row and its files become
            // visible at the same moment.
            unit.Commit();
        } catch (const std::exception &e) {
            todas = false;
            MessageDlg(QStringLiteral("Erro ao gerar Notificação. Erro: ") + TextoErro(e), mtError,
                       mbOK);
        }
    }
    return todas;
}
