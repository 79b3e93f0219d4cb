// The settlement detail's panels that belong to one type row each: the bank
// receipt of a bank type, the warehouse of a grain receipt, the retention
// receipt's fields and the cancellation remarks, with what the confirmation
// checks of them.
//
// A bank receipt row is stored as soon as it is posted, as its own unit of
// work: alone it commits, inside a transaction somebody else opened (the
// confirmation's, the host's) it joins that one and its cached change stays
// pending, so a rollback there lets the next post send it again.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/NumEdit.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"

namespace {

// The connection name shared by the queries built directly here and by the units of work. A write
// made on another name would fall outside the transaction those units open or join.
const QString kBase = QStringLiteral("Data_Base");
// The zero before the decimal point keeps one digit for amounts below one, and the two after it
// show both decimals even for a round amount.
const QString kValor = QStringLiteral("##,###,##0.00");

const QString kContaNaoParametrizada =
    QStringLiteral("A conta selecionada não está parametrizada para o Tipo de Baixa selecionado!");
const QString kMoedaConta =
    QStringLiteral("A moeda do recebimento não pode ser diferente da moeda da conta selecionada!");
const QString kHistoricoCredito = QStringLiteral(
    "ATENÇÃO: Apenas é permitido informar histórico bancário que possua espécie de tipo 'Crédito'. Por favor verifique!");
const QString kHistoricoIndefinido = QStringLiteral(
    "ATENÇÃO: Não é permitido informar histórico bancário que gera crédito indefinido. Por favor verifique!");
const QString kEspecieCredito =
    QStringLiteral("ATENÇÃO: Apenas é permitido informar Espécie de tipo 'Crédito'. Por favor verifique!");
// This text and the next two are shown while the user works in the grain panel, on leaving the
// supplier or the warehouse.
const QString kInformeFornecedor = QStringLiteral("É Necessário Informar um Fornecedor !");
const QString kFornecedorSemArmazem = QStringLiteral("Fornecedor Inexistente ou Fornecedor sem Armazém Cadastrado !");
const QString kArmazemInvalido =
    QStringLiteral("Armazem Inválido ou Não Cadastrado para o Fornecedor Selecionado !");
// This text and the next belong to VerificaRecebimentoGraos, which repeats the check on the stored
// rows, since a user may confirm without having entered the grain panel.
const QString kFornecedorConfirmacao = QStringLiteral("Fornecedor Deve Ser Informado !");
const QString kArmazemConfirmacao =
    QStringLiteral("Deve Ser Informado um Armazém Válido para o Fornecedor Selecionado !");

// The columns the bank receipt stores.
const char *kCamposBanco[] = {"ID_TRANSACAO_RECEBIMENTO", "ID_TRANSACAO_TIPO_BAIXA", "SEQUENCIAL_CONTA_CORRENTE",
                              "CODIGO_HISTORICO_BANCARIO", "CODIGO_ESPECIE_MOVIMENTO",
                              "SEQUENCIAL_MOVIMENTO_BANCARIO", "DOCUMENTO", "VALOR", "VALOR_CREDITO_INDEFINIDO"};

// The accounts of the local company or one of its branches (when the
// installation works by local company), on :por_empresa and :empresa.
const QString kContaDaEmpresa = QStringLiteral(
    "   AND (:por_empresa = 0 OR CC.CODIGO_EMPRESA = :empresa OR CC.CODIGO_EMPRESA IN\n"
    "        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))\n");

// Callers pair this with IsEmpty, so that a receipt just inserted and not yet posted counts as a
// receipt and not as a missing one.
bool EmEdicao(const TDataSet *DataSet)
{
    return DataSet->State() == dsEdit || DataSet->State() == dsInsert;
}

using liquidacao::F3;

// The lookups of the panels return their first column.
QVariant Pesquisa(const QString &Sql, bool PorPalavra, const std::function<void(TQuery &)> &Vincula = {})
{
    return liquidacao::Pesquisa(Sql, 1, PorPalavra, Vincula);
}

// Moving the focus runs the exit of the edit being left; a refusal met
// there keeps the focus where it is instead of sending it back, so two
// refusing edits cannot hand the focus to each other for ever.
int g_focando = 0;

void Foca(TWinControl *Controle)
{
    // While one Foca is moving the focus the counter is 1, so a refusal raised by the exit of the
    // edit being left reaches this test and returns at once. A control that cannot take the focus
    // is passed over, and the caller's Abort still follows.
    if (g_focando > 0 || !Controle->CanFocus())
        return;
    ++g_focando;
    // The destructor lowers the counter even when SetFocus is left by an exception. A plain
    // decrement after the call would then be skipped, and with the counter stuck above zero no
    // later refusal could move the focus.
    struct Fim {
        ~Fim() { --g_focando; }
    } fim;
    Controle->SetFocus();
}

// The check's message, the offending edit focused, the action stopped.
[[noreturn]] void Recusa(const QString &Mensagem, TWinControl *Controle)
{
    // The message comes before the focus change, because that change may run another edit's exit.
    // Abort throws the silent EAbort, so Recusa does not return: the code after a call to it runs
    // only when the check passed, and anything to be cleared must be cleared before the call.
    MessageDlg(Mensagem, mtError, mbOK);
    Foca(Controle);
    Abort();
}

// An edit and its lookup button the user may or may not change.
void Permite(TCustomEdit *Edit, TButton *Botao, bool Pode)
{
    // The edit becomes read-only but is not disabled, so it can still be entered and left and its
    // exit still runs. That is why DBEdit2Exit and DBEdit3Exit ask whether the button beside the
    // edit is enabled: the button carries the permission.
    Edit->SetReadOnly(!Pode);
    Edit->SetColor(Pode ? clWindow : clBtnFace);
    // The document edit has no lookup and passes a null button.
    if (Botao)
        Botao->SetEnabled(Pode);
}

// The editable or read-only look of a panel: its edits and its buttons.
void Aparencia(TWinControl *Painel, bool Editavel)
{
    // The search goes through all descendants of the panel and gives them one state, which
    // overwrites what Permite set for a single edit. On the bank panel HabilitaCamposBanco
    // therefore has to run after this, not before.
    for (QWidget *w : Painel->Widget()->findChildren<QWidget *>()) {
        if (auto *e = dynamic_cast<TCustomEdit *>(w)) {
            e->SetReadOnly(!Editavel);
            e->SetColor(Editavel ? clWindow : clMenu);
        } else if (auto *d = dynamic_cast<TDBDateEdit *>(w)) {
            d->SetReadOnly(!Editavel);
            d->SetColor(Editavel ? clWindow : clMenu);
        } else if (auto *b = dynamic_cast<TButton *>(w)) {
            b->SetEnabled(Editavel);
        }
    }
}

// Binds a typed null: the value is emptied, then the type is declared, as there is no value left
// from which the type could be taken.
void Nulo(TParam &Param, TFieldType Tipo)
{
    Param.Clear();
    Param.SetDataType(Tipo);
}

// The same currency: both empty, or the same code.
bool MesmaMoeda(const TField *A, const TField *B)
{
    // Nulls are settled before the codes are compared, because AsInteger reads a null as 0 and an
    // empty currency would then equal one whose code is 0. One empty side against a filled one
    // counts as different.
    if (A->IsNull() || B->IsNull())
        return A->IsNull() && B->IsNull();
    return A->AsInteger() == B->AsInteger();
}

// Runs one statement and opens no unit of work of its own, so the caller decides what is committed
// together with it. The SQL is set before the callback runs, since the parameters the callback
// fills come from that text.
void Executa(const QString &Sql, const std::function<void(TQuery &)> &Parametros)
{
    TQuery q(QStringLiteral("Q_Recebimento_Grava"), kBase);
    q.SQL().SetText(Sql);
    Parametros(q);
    q.ExecSQL();
}

template <class T> T *Controle(TForm *Form, TWinControl *Pai, const char *Nome, int Left, int Top, int Width)
{
    return formularios::Controle<T>(Form, Pai, Nome, Left, Top, Width, 21);
}

template <class T> T *Ligado(TForm *Form, TWinControl *Pai, const char *Nome, TDataSource *Fonte, const char *Campo,
                             int Left, int Top, int Width)
{
    auto *c = Controle<T>(Form, Pai, Nome, Left, Top, Width);
    c->SetDataSource(Fonte);
    c->SetDataField(QString::fromLatin1(Campo));
    return c;
}

// The four panels take the same rectangle and start hidden. They can share it because
// RecebimentoAposRolagem makes visible at most the one that suits the current type row.
TPanel *Painel(TForm *Form, const char *Nome, const QString &Caption)
{
    auto *p = formularios::Controle<TPanel>(Form, Form, Nome, 384, 344, 376, 240);
    p->SetCaption(Caption);
    p->SetVisible(false);
    return p;
}

TButton *Pesquisar(TForm *Form, TWinControl *Pai, const char *Nome, int Left, int Top)
{
    return liquidacao::Botao(Form, Pai, Nome, QStringLiteral("..."), Left, Top, 21, 21);
}

} // namespace

// Builds the two queries, their data sources and the four panels, and wires the events last.
// DS_Transacao_Tipo_Baixa has to exist before this runs, as the retention edits are bound to it.
// The exits and clicks wired here assume the type and settlement queries are there when they fire.
void TF_Liquidacao_Titulo_Detalhe::LigaRecebimento()
{
    // The outer joins keep a receipt visible when its account, agency, bank or history is missing.
    // The joined names are also fields of the row: the exits fill them so the panel shows them at
    // once, but they are not among the stored columns and are read again from their tables on the
    // next open.
    TQuery *banco = (Q_Transacao_Recebimento_Titulo = liquidacao::Consulta("Q_Transacao_Recebimento_Titulo", QStringLiteral(
        "SELECT /*PRG #6025*/ R.ID_TRANSACAO_RECEBIMENTO, R.ID_TRANSACAO_TIPO_BAIXA, R.SEQUENCIAL_CONTA_CORRENTE,\n"
        "       R.CODIGO_HISTORICO_BANCARIO, R.CODIGO_ESPECIE_MOVIMENTO, R.SEQUENCIAL_MOVIMENTO_BANCARIO,\n"
        "       R.DOCUMENTO, R.VALOR, R.VALOR_CREDITO_INDEFINIDO,\n"
        "       CC.NUMERO_CONTA, CC.NOME NOME_CONTA, CC.CODIGO_INDICE INDICE_CONTA,\n"
        "       A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA, B.CODIGO_BANCO || ' - ' || B.NOME BANCO,\n"
        "       H.DESCRICAO DESCRICAO_HISTORICO_BANCARIO\n"
        "  FROM KORVA_FIN.TRANSACAO_RECEBIMENTO R\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = R.SEQUENCIAL_CONTA_CORRENTE\n"
        "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = CC.CODIGO_BANCO AND A.CODIGO_AGENCIA = CC.CODIGO_AGENCIA\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
        "  LEFT JOIN KORVA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = R.CODIGO_HISTORICO_BANCARIO\n"
        " WHERE R.ID_TRANSACAO_TIPO_BAIXA = :id_transacao_tipo_baixa\n"
        " ORDER BY R.ID_TRANSACAO_RECEBIMENTO"))).get();
    // One pass over the column list gives the three pieces of SQL. DOCUMENTO, for instance, yields
    // the column DOCUMENTO, the value :DOCUMENTO and the assignment DOCUMENTO = :DOCUMENTO. The
    // parameters take their values from the fields of the same name, so a column added to the list
    // must also be in the select above.
    QStringList colunas, valores, atribuicoes;
    for (const char *c : kCamposBanco) {
        const QString campo = QString::fromLatin1(c);
        colunas << campo;
        valores << QLatin1Char(':') + campo;
        atribuicoes << campo + QStringLiteral(" = :") + campo;
    }
    Upd_Recebimento_Titulo = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Recebimento_Titulo"));
    Upd_Recebimento_Titulo->InsertSQL().SetText(
        QStringLiteral("INSERT /*PRG #6025*/ INTO KORVA_FIN.TRANSACAO_RECEBIMENTO (%1)\nVALUES (%2)")
            .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The OLD_ prefix binds the key as it was before the edit, so the row is still found although
    // the key is itself among the assigned columns.
    Upd_Recebimento_Titulo->ModifySQL().SetText(
        QStringLiteral("UPDATE /*PRG #6025*/ KORVA_FIN.TRANSACAO_RECEBIMENTO SET %1\n"
                       " WHERE ID_TRANSACAO_RECEBIMENTO = :OLD_ID_TRANSACAO_RECEBIMENTO")
            .arg(atribuicoes.join(QStringLiteral(", "))));
    Upd_Recebimento_Titulo->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG #6025*/ FROM KORVA_FIN.TRANSACAO_RECEBIMENTO\n"
        " WHERE ID_TRANSACAO_RECEBIMENTO = :OLD_ID_TRANSACAO_RECEBIMENTO"));
    // With cached updates a Post changes only the local copy of this joined select. The row
    // reaches the table when AfterPost calls ApplyUpdates, which runs the statements of the update
    // object.
    banco->SetCachedUpdates(true);
    banco->SetUpdateObject(Upd_Recebimento_Titulo.get());
    banco->ParamByName("id_transacao_tipo_baixa").SetAsFloat(0);
    banco->AfterOpen = [](TDataSet *d) {
        d->FieldByName("VALOR")->DisplayFormat = kValor;
        d->FieldByName("VALOR_CREDITO_INDEFINIDO")->DisplayFormat = kValor;
    };
    // Runs inside Insert, so the type query must already stand on the row that the receipt belongs
    // to: both the link to it and the starting amount are copied from there. The undefined credit
    // starts as a zero, not as a null.
    banco->OnNewRecord = [this](TDataSet *d) {
        const TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
        d->FieldByName("ID_TRANSACAO_RECEBIMENTO")
            ->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_transacao_recebimento")));
        d->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->SetAsFloat(tipos->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat());
        d->FieldByName("VALOR")->SetAsCurrency(tipos->FieldByName("VALOR")->AsCurrency());
        d->FieldByName("VALOR_CREDITO_INDEFINIDO")->SetAsCurrency(Currency());
    };
    // Stored at once while the current type is a bank type.
    banco->AfterPost = [this](TDataSet *d) {
        const TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
        // A post made while the current type is not a bank type is not sent, and the change stays
        // in the cache.
        if (!tipos->Active() || tipos->IsEmpty() || tipos->FieldByName("TIPO")->AsString() != QLatin1String("B"))
            return;
        // Declared outside the try so that the handler can read it, and false until the unit
        // exists. A failure to open the unit therefore leaves the cached row alone.
        bool proprio = false;
        try {
            TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
            proprio = unidade.OwnsTransaction();
            d->ApplyUpdates();
            unidade.Commit();
        } catch (...) {
            // Alone, the failed row is dropped; inside an opener's work it
            // stays pending for the opener's next try.
            if (proprio)
                d->CancelUpdates();
            // The error goes on to whoever posted the row, so that a receipt that was not stored
            // does not pass for a stored one.
            throw;
        }
        // The cache is marked as stored only after the commit has gone through. Clearing it
        // between ApplyUpdates and Commit would lose the row if the commit failed.
        if (proprio)
            d->CommitUpdates();
    };

    // Starts from the type row and joins outwards, so a type row without a warehouse still returns
    // one row, with a null ID_ARMAZEM. Readers must test that null and not only IsEmpty.
    Q_Recebimento_Graos = liquidacao::Consulta("Q_Recebimento_Graos", QStringLiteral(
        "SELECT /*PRG #6025*/ TTB.ID_ARMAZEM, A.NOME, A.CIDADE, A.CAPACIDADE_ARMAZENAMENTO, A.UNIDADE_MEDIDA,\n"
        "       A.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL\n"
        "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
        "  LEFT JOIN KORVA_MAT.ARMAZEM A ON A.ID_ARMAZEM = TTB.ID_ARMAZEM\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR\n"
        " WHERE TTB.ID_TRANSACAO_TIPO_BAIXA = :ID_TRANSACAO_TIPO_BAIXA"));
    Q_Recebimento_Graos->AfterOpen = [](TDataSet *d) {
        d->FieldByName("CAPACIDADE_ARMAZENAMENTO")->DisplayFormat = QStringLiteral("###,##0.000");
    };

    DS_Transacao_Recebimento_Titulo = std::make_unique<TDataSource>(QStringLiteral("DS_Transacao_Recebimento_Titulo"));
    DS_Transacao_Recebimento_Titulo->SetDataSet(banco);
    DS_Recebimento_Graos = std::make_unique<TDataSource>(QStringLiteral("DS_Recebimento_Graos"));
    DS_Recebimento_Graos->SetDataSet(Q_Recebimento_Graos.get());
    TDataSource *fonteBanco = DS_Transacao_Recebimento_Titulo.get();
    TDataSource *fonteGraos = DS_Recebimento_Graos.get();
    TDataSource *fonteTipo = DS_Transacao_Tipo_Baixa.get();
    using liquidacao::Rotulo;

    // The bank receipt.
    Panel_Recebimento_Banco = Painel(this, "Panel_Recebimento_Banco", QStringLiteral(" De&talhes Recebimento Banco "));
    TPanel *p = Panel_Recebimento_Banco;
    Rotulo(this, p, "Label_Conta", QStringLiteral("Conta"), 4, 24, 70);
    DBEdit2 = Ligado<TDBEdit>(this, p, "DBEdit2", fonteBanco, "NUMERO_CONTA", 80, 20, 90);
    b_conta = Pesquisar(this, p, "b_conta", 172, 20);
    Ligado<TDBText>(this, p, "DBText_NomeConta_Banco", fonteBanco, "NOME_CONTA", 198, 24, 170);
    Rotulo(this, p, "Label_Banco_Recebimento", QStringLiteral("Banco"), 4, 50, 70);
    Ligado<TDBText>(this, p, "DBText_Banco_Recebimento", fonteBanco, "BANCO", 80, 50, 130);
    Rotulo(this, p, "Label_Agencia_Recebimento", QStringLiteral("Agência"), 214, 50, 50);
    Ligado<TDBText>(this, p, "DBText_Agencia_Recebimento", fonteBanco, "AGENCIA", 266, 50, 106);
    Rotulo(this, p, "Label_Historico", QStringLiteral("Histórico"), 4, 80, 70);
    DBEdit3 = Ligado<TDBEdit>(this, p, "DBEdit3", fonteBanco, "CODIGO_HISTORICO_BANCARIO", 80, 76, 60);
    b_historico = Pesquisar(this, p, "b_historico", 142, 76);
    Ligado<TDBText>(this, p, "DBText_DescricaoHistorico", fonteBanco, "DESCRICAO_HISTORICO_BANCARIO", 168, 80, 200);
    Rotulo(this, p, "Label_Especie", QStringLiteral("Espécie"), 4, 110, 70);
    DBEdit4 = Ligado<TDBEdit>(this, p, "DBEdit4", fonteBanco, "CODIGO_ESPECIE_MOVIMENTO", 80, 106, 60);
    b_especie = Pesquisar(this, p, "b_especie", 142, 106);
    Rotulo(this, p, "Label_Documento", QStringLiteral("Documento"), 4, 140, 70);
    DBEdit5 = Ligado<TDBEdit>(this, p, "DBEdit5", fonteBanco, "DOCUMENTO", 80, 136, 120);
    Rotulo(this, p, "Label_Valor_Recebimento", QStringLiteral("Valor"), 4, 170, 70);
    DBText_Valor = Ligado<TDBText>(this, p, "DBText_Valor", fonteBanco, "VALOR", 80, 170, 120);
    Rotulo(this, p, "Label_Credito_Indefinido", QStringLiteral("Crédito Indefinido"), 4, 200, 110);
    DBEdit6 = Ligado<TDBEdit>(this, p, "DBEdit6", fonteBanco, "VALOR_CREDITO_INDEFINIDO", 120, 196, 100);

    // The grain receipt.
    Panel_Recebimento_Graos = Painel(this, "Panel_Recebimento_Graos", QStringLiteral("Detalhes Recebimento de &Grãos"));
    p = Panel_Recebimento_Graos;
    Rotulo(this, p, "Label_Fornecedor", QStringLiteral("Fornecedor"), 4, 24, 70);
    e_Fornecedor = Controle<TNumEdit>(this, p, "e_Fornecedor", 80, 20, 70);
    b_Fornecedor = Pesquisar(this, p, "b_Fornecedor", 152, 20);
    Label25 = Rotulo(this, p, "Label25", QString(), 178, 24, 190);
    Rotulo(this, p, "Label_Armazem_Codigo", QStringLiteral("Armazém"), 4, 54, 70);
    Edit1 = Controle<TNumEdit>(this, p, "Edit1", 80, 50, 70);
    b_Armazem = Pesquisar(this, p, "b_Armazem", 152, 50);
    // One line of the grain panel: a caption at the left and, at the same height, a text bound to
    // the column Campo.
    struct TTextoGraos {
        const char *Rotulo, *Caption, *Texto, *Campo;
        int Top;
    };
    const TTextoGraos textos[] = {
        {"Label_Armazem", "Armazem", "DBText_Armazem", "NOME", 84},
        {"Label_Capacidade", "Capacidade Armazen.", "DBText_Capacidade", "CAPACIDADE_ARMAZENAMENTO", 110},
        {"Label_Cidade", "Cidade", "DBText_Cidade", "CIDADE", 136},
        {"Label_Unidade", "Unidade Medida", "DBText_Unidade", "UNIDADE_MEDIDA", 162},
    };
    for (const TTextoGraos &t : textos) {
        Rotulo(this, p, t.Rotulo, QString::fromUtf8(t.Caption), 4, t.Top, 120);
        Ligado<TDBText>(this, p, t.Texto, fonteGraos, t.Campo, 130, t.Top, 240);
    }

    // The retention receipt: fields of the type row itself.
    Panel_Recebimento_Retencao =
        Painel(this, "Panel_Recebimento_Retencao", QStringLiteral("Compensação com Comprovante de Retenção"));
    p = Panel_Recebimento_Retencao;
    Rotulo(this, p, "Label_Comprovante", QStringLiteral("Número Comprovante Retenção"), 4, 24, 170);
    // These three edits are bound to the type row and are posted with it, so they need no exit
    // handler here. The supplier and warehouse edits of the grain panel are unbound, and their
    // exits do the work.
    DBEdit10 = Ligado<TDBEdit>(this, p, "DBEdit10", fonteTipo, "NUMERO_COMPROVANTE_RETENCAO", 180, 20, 180);
    Rotulo(this, p, "Label_Data_Pagamento", QStringLiteral("Data de Pagamento"), 4, 54, 170);
    DBDateEdit1 = Ligado<TDBDateEdit>(this, p, "DBDateEdit1", fonteTipo, "DATA_PAGAMENTO", 180, 50, 100);
    Rotulo(this, p, "Label_Fatura", QStringLiteral("Número da Fatura"), 4, 84, 170);
    DBEdit11 = Ligado<TDBEdit>(this, p, "DBEdit11", fonteTipo, "NUMERO_FATURA", 180, 80, 180);

    // The cancellation remarks.
    Panel_Recebimento_Cancelamento = Painel(this, "Panel_Recebimento_Cancelamento",
                                            QStringLiteral(" Detalhes do Cancelamento - Observações"));
    mmObservacao = formularios::Controle<TMemo>(this, Panel_Recebimento_Cancelamento, "mmObservacao", 4, 20, 368, 210);

    // The handlers are attached after all the controls exist, because an exit or a click reaches
    // across to other edits, captions and buttons of its panel.
    DBEdit2->OnExit = [this](TObject *s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](TObject *s) { DBEdit3Exit(s); };
    DBEdit4->OnExit = [this](TObject *s) { DBEdit4Exit(s); };
    e_Fornecedor->OnExit = [this](TObject *s) { e_FornecedorExit(s); };
    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };
    mmObservacao->OnExit = [this](TObject *s) { mmObservacaoExit(s); };
    b_conta->OnClick = [this](TObject *s) { b_contaClick(s); };
    b_historico->OnClick = [this](TObject *s) { b_historicoClick(s); };
    b_especie->OnClick = [this](TObject *s) { b_especieClick(s); };
    b_Fornecedor->OnClick = [this](TObject *s) { b_FornecedorClick(s); };
    b_Armazem->OnClick = [this](TObject *s) { b_ArmazemClick(s); };
    DBEdit2->OnKeyDown = F3(b_conta, true);
    DBEdit3->OnKeyDown = F3(b_historico, true);
    DBEdit4->OnKeyDown = F3(b_especie, true);
    e_Fornecedor->OnKeyDown = F3(b_Fornecedor, false);
    Edit1->OnKeyDown = F3(b_Armazem, false);
}

// Starts the receipt of the current bank type and fills it as far as the defaults allow: document,
// account, history and, through the history, the species. The row is left in insert for the user
// to complete. It is not posted here; RecebimentoAntesRolagem does that once the type has an
// amount.
void TF_Liquidacao_Titulo_Detalhe::NovoRecebimentoBanco()
{
    TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    TQuery *cabecalho = Q_Transacao_Liquidacao.get();
    // An open query is used as it stands, so a caller that finds it holding another type's receipt
    // closes it first, as RecebimentoTipoPostado does. Opening it here with the new type's key
    // makes the insert go into that type's own set.
    if (!banco->Active()) {
        banco->ParamByName("id_transacao_tipo_baixa")
            .SetAsFloat(tipos->FieldByName("ID_TRANSACAO_TIPO_BAIXA")->AsFloat());
        banco->Open();
    }
    banco->Insert();

    // One sequence number serves both as the bank movement and as the document. It goes through
    // qint64 because QString::number of a double keeps six significant digits: 1234567 would come
    // out as 1.23457e+06.
    if (gera_doc_sequencial_bancario == 1) {
        const double movimento = ProximoSequencial(QStringLiteral("korva_fin.sq_movimento_bancario"));
        banco->FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")->SetAsFloat(movimento);
        banco->FieldByName("DOCUMENTO")->SetAsString(QString::number(qint64(movimento)));
    } else {
        TQuery *titulos = Q_Transacao_Titulo_Receber.get();
        QString documento = QStringLiteral("DIVERSOS");
        // A single title lends its number to the document. Two or more leave DIVERSOS, since no
        // one number would stand for them all.
        if (titulos->RecordCount() < 2) {
            titulos->Last();
            documento = titulos->FieldByName("NUMERO_TITULO")->AsString();
        }
        banco->FieldByName("DOCUMENTO")->SetAsString(documento);
        // The titles query belongs to the form, not to this method, so its cursor is put back on
        // the first title after being moved.
        titulos->First();
    }

    // The panel is opened before the defaults are set because the exits called below do nothing
    // while their buttons are disabled. HabilitaCamposBanco comes at the end for the same reason:
    // locking the account any earlier would stop DBEdit2Exit from checking it and filling its
    // names.
    Aparencia(Panel_Recebimento_Banco, true);

    // The type's default for the local company, or for every company, with
    // an active account in the settlement's currency; a company's own
    // default comes first.
    TQuery padrao(QStringLiteral("Q_Conta_Default"), kBase);
    // The conditions on the account stand in the join, not in the WHERE. A default whose account
    // is inactive or in another currency still gives its row, with a null account and its history
    // kept. Only the first row is read: with one default for company 3 and one with no company,
    // company 3 gets its own.
    padrao.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ CC.NUMERO_CONTA, CC.SEQUENCIAL_CONTA_CORRENTE, D.CODIGO_HISTORICO_BANCARIO\n"
        "  FROM KORVA_FIN.TIPO_BAIXA_CONTA_DEFAULT D\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE\n"
        "   AND CC.ATIVA = 'S' AND CC.CODIGO_INDICE = :codigo_indice\n"
        " WHERE D.CODIGO_TIPO_BAIXA = :codigo_tipo_baixa\n"
        "   AND (D.CODIGO_EMPRESA IS NULL OR D.CODIGO_EMPRESA = :empresa)\n"
        " ORDER BY D.CODIGO_EMPRESA NULLS LAST, D.ID_TIPO_BAIXA_CONTA_DEFAULT"));
    const TField *indice = cabecalho->FieldByName("CODIGO_INDICE");
    // A comparison with null matches no row, so a settlement without a currency gets no default
    // account, while the history of the default still comes through.
    if (indice->IsNull())
        Nulo(padrao.ParamByName("codigo_indice"), ftInteger);
    else
        padrao.ParamByName("codigo_indice").SetAsInteger(indice->AsInteger());
    padrao.ParamByName("codigo_tipo_baixa").SetAsInteger(tipos->FieldByName("CODIGO_TIPO_BAIXA")->AsInteger());
    padrao.ParamByName("empresa").SetAsInteger(Contexto().EmpresaLocal());
    padrao.Open();
    // Without a default row the three fields are set to null explicitly, which is what the two
    // fallbacks below test for.
    for (const char *campo : {"NUMERO_CONTA", "SEQUENCIAL_CONTA_CORRENTE", "CODIGO_HISTORICO_BANCARIO"})
        banco->FieldByName(campo)->SetValue(padrao.IsEmpty() ? QVariant() : padrao.FieldByName(campo)->Value());

    // Without a default account the cashier's account serves, but only when
    // it is in the settlement's currency: the receipt takes its currency.
    if (banco->FieldByName("NUMERO_CONTA")->IsNull() && !cabecalho->FieldByName("NUMERO_CONTA")->IsNull() &&
        !indice->IsNull() && MesmaMoeda(cabecalho->FieldByName("INDICE_CONTA"), indice)) {
        // The number is what the panel shows and the sequential is what gets stored, so they are
        // copied as a pair. The test that the settlement has a currency is needed beside
        // MesmaMoeda, which would accept two empty currencies as equal.
        banco->FieldByName("NUMERO_CONTA")->SetValue(cabecalho->FieldByName("NUMERO_CONTA")->Value());
        banco->FieldByName("SEQUENCIAL_CONTA_CORRENTE")
            ->SetValue(cabecalho->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->Value());
    }

    // The exits fill the names; a refusal of theirs was shown and leaves the
    // receipt for the user to correct.
    const auto sai = [this](void (TF_Liquidacao_Titulo_Detalhe::*Saida)(TObject *), TObject *Sender) {
        // Only EAbort is swallowed, the exception Recusa ends with once its message has been
        // shown. A database error raised in an exit still leaves this method.
        try {
            (this->*Saida)(Sender);
        } catch (const EAbort &) {
        }
    };
    sai(&TF_Liquidacao_Titulo_Detalhe::DBEdit2Exit, DBEdit2);
    sai(&TF_Liquidacao_Titulo_Detalhe::DBEdit3Exit, DBEdit3);

    // The last source for the history is the local company's own receipt history. The exit has to
    // run again after it, because the first run returned early on an empty code and filled neither
    // description nor species.
    if (banco->FieldByName("CODIGO_HISTORICO_BANCARIO")->IsNull()) {
        TQuery empresa(QStringLiteral("Q_Historico_Empresa"), kBase);
        empresa.SQL().SetText(QStringLiteral(
            "SELECT /*PRG #6025*/ CODIGO_HISTORICO_RECEBIMENTO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa"));
        empresa.ParamByName("empresa").SetAsInteger(Contexto().EmpresaLocal());
        empresa.Open();
        if (!empresa.IsEmpty())
            banco->FieldByName("CODIGO_HISTORICO_BANCARIO")->SetValue(empresa.Fields(0)->Value());
        sai(&TF_Liquidacao_Titulo_Detalhe::DBEdit3Exit, DBEdit3);
    }

    HabilitaCamposBanco();
}

// Narrows an opened bank panel to what the settings let the user change. The account and the
// history follow the type's default row, the species follows the history chosen, and the document
// stays open.
void TF_Liquidacao_Titulo_Detalhe::HabilitaCamposBanco()
{
    const TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    TQuery padrao(QStringLiteral("Q_Permite_Alterar"), kBase);
    padrao.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ D.PERMITE_ALTERAR_CONTA, D.PERMITE_ALTERAR_HISTORICO\n"
        "  FROM KORVA_FIN.TIPO_BAIXA_CONTA_DEFAULT D\n"
        " WHERE D.CODIGO_TIPO_BAIXA = :codigo_tipo_baixa\n"
        "   AND (D.CODIGO_EMPRESA IS NULL OR D.CODIGO_EMPRESA = :empresa)\n"
        " ORDER BY D.CODIGO_EMPRESA NULLS LAST, D.ID_TIPO_BAIXA_CONTA_DEFAULT"));
    padrao.ParamByName("codigo_tipo_baixa").SetAsInteger(tipos->FieldByName("CODIGO_TIPO_BAIXA")->AsInteger());
    padrao.ParamByName("empresa").SetAsInteger(Contexto().EmpresaLocal());
    padrao.Open();
    // Without a default row nothing is decided here, and the account and the history keep the
    // state the last call to Aparencia gave them. With one, the row is picked in the same order as
    // in NovoRecebimentoBanco, so the permissions come from the default that supplied the account.
    if (!padrao.IsEmpty()) {
        Permite(DBEdit2, b_conta, padrao.FieldByName("PERMITE_ALTERAR_CONTA")->AsInteger() != 0);
        Permite(DBEdit3, b_historico, padrao.FieldByName("PERMITE_ALTERAR_HISTORICO")->AsInteger() != 0);
    }

    TQuery historico(QStringLiteral("Q_Historico_Especie"), kBase);
    historico.SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3740*/ H.PERMITE_ALTERAR_ESPECIE\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
        " WHERE H.CODIGO_HISTORICO_BANCARIO = :codigo_historico_bancario"));
    const TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    const QString codigo = banco->Active() ? banco->FieldByName("CODIGO_HISTORICO_BANCARIO")->AsString().trimmed()
                                           : QString();
    // The species starts locked and opens only if the history is found and its flag is not zero.
    // With no history, or with a closed query, it stays locked.
    bool especie = false;
    if (!codigo.isEmpty()) {
        historico.ParamByName("codigo_historico_bancario").SetAsUntypedText(codigo);
        historico.Open();
        especie = !historico.IsEmpty() && historico.Fields(0)->AsInteger() != 0;
    }
    Permite(DBEdit4, b_especie, especie);
    Permite(DBEdit5, nullptr, true);
}

// Returns true when the history is acceptable or there is none to check, and otherwise leaves
// through Recusa. It does not return false, which is why its callers ignore the result.
bool TF_Liquidacao_Titulo_Detalhe::ValidaHistorico()
{
    const TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    // A receipt still being inserted is checked like a stored one; only a closed query or one
    // without a receipt is passed over.
    if (!banco->Active() || (banco->IsEmpty() && !EmEdicao(banco)))
        return true;
    const QString codigo = banco->FieldByName("CODIGO_HISTORICO_BANCARIO")->AsString().trimmed();
    if (codigo.isEmpty())
        return true;
    TQuery q(QStringLiteral("Q_Valida_Historico"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3740*/ H.GERA_CREDITO_INDEFINIDO, E.TIPO\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
        " WHERE H.CODIGO_HISTORICO_BANCARIO = :codigo_historico_bancario"));
    q.ParamByName("codigo_historico_bancario").SetAsUntypedText(codigo);
    q.Open();
    // The outer join lets a history without a species come back with a null TIPO, which reads as
    // an empty text and is refused like a species that is not a credit. An unknown code gives no
    // row and gets the same message.
    if (q.IsEmpty() || q.FieldByName("TIPO")->AsString() != QLatin1String("C"))
        Recusa(kHistoricoCredito, DBEdit3);
    if (q.FieldByName("GERA_CREDITO_INDEFINIDO")->AsInteger() == 1)
        Recusa(kHistoricoIndefinido, DBEdit3);
    return true;
}

// Works as ValidaHistorico does, returning true or aborting. It checks the species held by the
// receipt, which may differ from the one its history carries if the user was allowed to change it.
bool TF_Liquidacao_Titulo_Detalhe::ValidaEspecie()
{
    const TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    if (!banco->Active() || (banco->IsEmpty() && !EmEdicao(banco)))
        return true;
    const QString codigo = banco->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->AsString().trimmed();
    if (codigo.isEmpty())
        return true;
    TQuery q(QStringLiteral("Q_Valida_Especie"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ TIPO FROM KORVA_FIN.ESPECIE_MOVIMENTO WHERE CODIGO_ESPECIE_MOVIMENTO = :codigo"));
    q.ParamByName("codigo").SetAsString(codigo);
    q.Open();
    if (q.IsEmpty() || q.FieldByName("TIPO")->AsString() != QLatin1String("C"))
        Recusa(kEspecieCredito, DBEdit4);
    return true;
}

// Turns the typed account number into the account itself. It looks for an active account that the
// company and the type may use, refuses one in another currency, and then copies the sequential
// and the names into the receipt.
void TF_Liquidacao_Titulo_Detalhe::DBEdit2Exit(TObject *)
{
    TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    // A disabled button means the user may not change the account, so there is nothing new to look
    // up.
    if (!b_conta->Enabled() || !banco->Active() || banco->FieldByName("NUMERO_CONTA")->IsNull())
        return;
    TQuery conta(QStringLiteral("Q_Conta_Recebimento"), kBase);
    conta.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME NOME_CONTA, CC.CODIGO_INDICE,\n"
        "       A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA, B.CODIGO_BANCO || ' - ' || B.NOME BANCO\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
        "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = CC.CODIGO_BANCO AND A.CODIGO_AGENCIA = CC.CODIGO_AGENCIA\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
        " WHERE CC.NUMERO_CONTA = :numero_conta\n"
        "   AND CC.ATIVA = 'S'\n") +
        kContaDaEmpresa +
        QStringLiteral("   AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:codigo_tipo_baixa,\n"
                       "         CC.SEQUENCIAL_CONTA_CORRENTE) = 1\n"
                       " ORDER BY CC.SEQUENCIAL_CONTA_CORRENTE"));
    conta.ParamByName("numero_conta").SetAsString(banco->FieldByName("NUMERO_CONTA")->AsString());
    // The value 0 makes the first part of the company condition true for all accounts and so
    // switches the filter off; 1 leaves the two tests on :empresa to decide.
    conta.ParamByName("por_empresa").SetAsInteger(utiliza_empresa_local == 1 ? 1 : 0);
    conta.ParamByName("empresa").SetAsInteger(Contexto().EmpresaLocal());
    conta.ParamByName("codigo_tipo_baixa")
        .SetAsInteger(Q_Transacao_Tipo_Baixa->FieldByName("CODIGO_TIPO_BAIXA")->AsInteger());
    conta.Open();
    // An empty result covers several cases with one message: an unknown number, an inactive
    // account, one of another company, or one the type has no permission for. If several accounts
    // share the number, the one with the lowest sequential is taken.
    if (conta.IsEmpty())
        Recusa(kContaNaoParametrizada, DBEdit2);
    if (!MesmaMoeda(conta.FieldByName("CODIGO_INDICE"), Q_Transacao_Liquidacao->FieldByName("CODIGO_INDICE")))
        Recusa(kMoedaConta, DBEdit2);
    // Fields can be set only in edit or insert. A receipt already in one of these states keeps
    // what has been typed so far.
    if (!EmEdicao(banco))
        banco->Edit();
    for (const char *campo : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA", "BANCO", "AGENCIA"})
        banco->FieldByName(campo)->SetValue(conta.FieldByName(campo)->Value());
    // Set apart from the loop because the column has another name on each side: CODIGO_INDICE in
    // the account, INDICE_CONTA in the receipt.
    banco->FieldByName("INDICE_CONTA")->SetValue(conta.FieldByName("CODIGO_INDICE")->Value());
}

// Checks the history and then brings along what depends on it: its description, its species and
// whether that species may be changed.
void TF_Liquidacao_Titulo_Detalhe::DBEdit3Exit(TObject *)
{
    if (!b_historico->Enabled())
        return;
    // The check comes first because a refused history aborts here, and so the description and
    // species of a refused code do not get into the receipt.
    ValidaHistorico();
    TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    if (!banco->Active())
        return;
    const QString codigo = banco->FieldByName("CODIGO_HISTORICO_BANCARIO")->AsString().trimmed();
    if (codigo.isEmpty())
        return;
    TQuery historico(QStringLiteral("Q_Historico_Recebimento"), kBase);
    historico.SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3740*/ H.DESCRICAO, H.CODIGO_ESPECIE_MOVIMENTO, H.PERMITE_ALTERAR_ESPECIE\n"
        "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
        "  JOIN KORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
        " WHERE H.CODIGO_HISTORICO_BANCARIO = :codigo_historico_bancario"));
    historico.ParamByName("codigo_historico_bancario").SetAsUntypedText(codigo);
    historico.Open();
    if (historico.IsEmpty())
        return;
    if (!EmEdicao(banco))
        banco->Edit();
    banco->FieldByName("DESCRICAO_HISTORICO_BANCARIO")->SetValue(historico.FieldByName("DESCRICAO")->Value());
    // The history's own species is set each time this runs, so a species picked by hand in DBEdit4
    // lasts until the history is next left or looked up.
    banco->FieldByName("CODIGO_ESPECIE_MOVIMENTO")
        ->SetValue(historico.FieldByName("CODIGO_ESPECIE_MOVIMENTO")->Value());
    Permite(DBEdit4, b_especie, historico.FieldByName("PERMITE_ALTERAR_ESPECIE")->AsInteger() != 0);
}

void TF_Liquidacao_Titulo_Detalhe::DBEdit4Exit(TObject *)
{
    ValidaEspecie();
}

void TF_Liquidacao_Titulo_Detalhe::b_contaClick(TObject *)
{
    if (!b_conta->Enabled())
        return;
    // The edit takes the focus before the lookup opens, so the exit of the edit being left has
    // already run and the user returns to the field that the lookup fills.
    Foca(DBEdit2);
    // The list applies the same tests as DBEdit2Exit (active, company, permission and currency),
    // so an account chosen here is one the exit will accept.
    const QVariant numero = Pesquisa(
        QStringLiteral("SELECT /*PRG #6025*/ CC.NUMERO_CONTA \"Conta\", CC.NOME \"Nome\",\n"
                       "       CC.CODIGO_EMPRESA \"Código da Empresa\", A.NOME \"Agência\"\n"
                       "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
                       "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = CC.CODIGO_BANCO\n"
                       "   AND A.CODIGO_AGENCIA = CC.CODIGO_AGENCIA\n"
                       " WHERE CC.NOME LIKE :WordSearch\n"
                       "   AND CC.ATIVA = 'S'\n"
                       "   AND CC.CODIGO_INDICE = :codigo_indice\n") +
            kContaDaEmpresa +
            QStringLiteral("   AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:codigo_tipo_baixa,\n"
                           "         CC.SEQUENCIAL_CONTA_CORRENTE) = 1\n"
                           " ORDER BY CC.NOME"),
        true, [this](TQuery &q) {
            const TField *indice = Q_Transacao_Liquidacao->FieldByName("CODIGO_INDICE");
            if (indice->IsNull())
                Nulo(q.ParamByName("codigo_indice"), ftInteger);
            else
                q.ParamByName("codigo_indice").SetAsInteger(indice->AsInteger());
            q.ParamByName("por_empresa").SetAsInteger(utiliza_empresa_local == 1 ? 1 : 0);
            q.ParamByName("empresa").SetAsInteger(Contexto().EmpresaLocal());
            q.ParamByName("codigo_tipo_baixa")
                .SetAsInteger(Q_Transacao_Tipo_Baixa->FieldByName("CODIGO_TIPO_BAIXA")->AsInteger());
        });
    // A null means nothing was chosen, and the receipt is left untouched, without even being put
    // into edit.
    if (numero.isNull())
        return;
    TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    if (!EmEdicao(banco))
        banco->Edit();
    banco->FieldByName("NUMERO_CONTA")->SetAsString(numero.toString().trimmed());
    // Setting the field from code does not move the focus, so the exit is called by hand. It finds
    // the sequential, without which the stored receipt would not point to the chosen account.
    DBEdit2Exit(DBEdit2);
}

void TF_Liquidacao_Titulo_Detalhe::b_historicoClick(TObject *)
{
    if (!b_historico->Enabled())
        return;
    Foca(DBEdit3);
    // Offers only what ValidaHistorico accepts: credit species and no undefined credit. NVL counts
    // an empty flag as 0, in the same way that AsInteger reads it there.
    const QVariant codigo = Pesquisa(QStringLiteral(
                                         "SELECT /*PRG# 3740*/ H.CODIGO_HISTORICO_BANCARIO \"Código\", H.DESCRICAO \"Descrição\"\n"
                                         "  FROM KORVA_FIN.HISTORICO_BANCARIO H\n"
                                         "  JOIN KORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
                                         " WHERE H.DESCRICAO LIKE :WordSearch\n"
                                         "   AND E.TIPO = 'C'\n"
                                         "   AND NVL(H.GERA_CREDITO_INDEFINIDO, 0) = 0\n"
                                         " ORDER BY H.DESCRICAO"),
                                     true);
    if (codigo.isNull())
        return;
    TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    if (!EmEdicao(banco))
        banco->Edit();
    banco->FieldByName("CODIGO_HISTORICO_BANCARIO")->SetAsString(codigo.toString().trimmed());
    DBEdit3Exit(DBEdit3);
}

void TF_Liquidacao_Titulo_Detalhe::b_especieClick(TObject *)
{
    if (!b_especie->Enabled())
        return;
    Foca(DBEdit4);
    const QVariant codigo = Pesquisa(QStringLiteral(
                                         "SELECT /*PRG #6025*/ E.CODIGO_ESPECIE_MOVIMENTO \"Espécie\", E.TIPO \"Tipo\"\n"
                                         "  FROM KORVA_FIN.ESPECIE_MOVIMENTO E\n"
                                         " WHERE E.TIPO = 'C'\n"
                                         " ORDER BY E.CODIGO_ESPECIE_MOVIMENTO"),
                                     false);
    if (codigo.isNull())
        return;
    TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    if (!EmEdicao(banco))
        banco->Edit();
    // No exit is called here: the list holds credit species only, which ValidaEspecie accepts, and
    // the species has no description to fill.
    banco->FieldByName("CODIGO_ESPECIE_MOVIMENTO")->SetAsString(codigo.toString().trimmed());
}

void TF_Liquidacao_Titulo_Detalhe::b_FornecedorClick(TObject *)
{
    Foca(e_Fornecedor);
    // The join restricts the list to suppliers with a warehouse, which is what e_FornecedorExit
    // demands, but gives one row per warehouse. DISTINCT brings a supplier with three warehouses
    // back to one line.
    const QVariant codigo = Pesquisa(QStringLiteral(
                                         "SELECT DISTINCT /*PRG #6025*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Nome\"\n"
                                         "  FROM KORVA_MAT.FORNECEDOR F\n"
                                         "  JOIN KORVA_MAT.ARMAZEM A ON A.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR\n"
                                         " WHERE F.RAZAO_SOCIAL LIKE :WordSearch\n"
                                         " ORDER BY 2"),
                                     true);
    if (codigo.isNull())
        return;
    e_Fornecedor->SetText(codigo.toString().trimmed());
    e_FornecedorExit(e_Fornecedor);
}

void TF_Liquidacao_Titulo_Detalhe::b_ArmazemClick(TObject *)
{
    Foca(Edit1);
    // The warehouses are searched within the supplier now in the panel, so the supplier has to be
    // filled first. The number is captured by value for the callback.
    const qint64 fornecedor = qint64(e_Fornecedor->Value());
    const QVariant codigo = Pesquisa(QStringLiteral(
                                         "SELECT /*PRG #6025*/ A.ID_ARMAZEM \"Código\", A.NOME \"Nome\"\n"
                                         "  FROM KORVA_MAT.ARMAZEM A\n"
                                         " WHERE A.CODIGO_FORNECEDOR = :codigo_fornecedor\n"
                                         "   AND A.NOME LIKE :WordSearch\n"
                                         " ORDER BY A.NOME"),
                                     true, [fornecedor](TQuery &q) {
                                         q.ParamByName("codigo_fornecedor").SetAsFloat(double(fornecedor));
                                     });
    if (codigo.isNull())
        return;
    Edit1->SetValue(codigo.toLongLong());
    // The exit is called by hand because it is what stores the warehouse; the edit alone is not
    // bound to any column.
    Edit1Exit(Edit1);
}

// Checks the supplier and shows its name, but stores nothing. The type row holds only the
// warehouse, and the supplier is found again through it when the panel is next filled.
void TF_Liquidacao_Titulo_Detalhe::e_FornecedorExit(TObject *)
{
    const qint64 fornecedor = qint64(e_Fornecedor->Value());
    if (fornecedor == 0) {
        // The old name is cleared before the refusal, because Recusa does not return and the
        // caption would go on naming the previous supplier.
        Label25->SetCaption(QString());
        Recusa(kInformeFornecedor, e_Fornecedor);
    }
    TQuery q(QStringLiteral("Q_Fornecedor_Armazem"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ F.RAZAO_SOCIAL\n"
        "  FROM KORVA_MAT.FORNECEDOR F\n"
        " WHERE F.CODIGO_FORNECEDOR = :codigo_fornecedor\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ARMAZEM A WHERE A.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR)"));
    q.ParamByName("codigo_fornecedor").SetAsFloat(double(fornecedor));
    q.Open();
    if (q.IsEmpty()) {
        Label25->SetCaption(QString());
        Recusa(kFornecedorSemArmazem, e_Fornecedor);
    }
    Label25->SetCaption(q.FieldByName("RAZAO_SOCIAL")->AsString());
}

namespace {

// Reads the warehouse of one type row afresh. The query is closed first because an open one would
// keep the rows of its old parameter, which matters after Edit1Exit has just changed the stored
// warehouse of the same row.
void AbreGraos(TQuery *Graos, double IdTipo)
{
    if (!Graos->Prepared())
        Graos->Prepare();
    Graos->Close();
    Graos->ParamByName("ID_TRANSACAO_TIPO_BAIXA").SetAsFloat(IdTipo);
    Graos->Open();
}

// Zero stands for a row that has no key yet, and RecebimentoAposRolagem keeps the retention panel
// locked on it.
double IdTipo(const TDataSet *Tipos)
{
    const TField *id = Tipos->FieldByName("ID_TRANSACAO_TIPO_BAIXA");
    return id->IsNull() ? 0 : id->AsFloat();
}

} // namespace

// Checks that the warehouse belongs to the supplier in the panel, writes it straight to the type
// row and rereads the texts below. The write does not pass through the type query, so it needs no
// post of that row.
void TF_Liquidacao_Titulo_Detalhe::Edit1Exit(TObject *)
{
    if (Edit1->ReadOnly())
        return;
    const double tipo = IdTipo(Q_Transacao_Tipo_Baixa.get());
    TQuery q(QStringLiteral("Q_Armazem_Fornecedor"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ 1 FROM KORVA_MAT.ARMAZEM\n"
        " WHERE ID_ARMAZEM = :id_armazem AND CODIGO_FORNECEDOR = :codigo_fornecedor"));
    // Going through qint64 drops any decimals, here and in the update below, so the code that was
    // checked is the code that is stored.
    q.ParamByName("id_armazem").SetAsFloat(double(qint64(Edit1->Value())));
    q.ParamByName("codigo_fornecedor").SetAsFloat(double(qint64(e_Fornecedor->Value())));
    q.Open();
    if (q.IsEmpty()) {
        // Recusa is not used here because work remains between the message and the abort. The
        // wrong code is cleared and the texts are reread from the table, where the earlier
        // warehouse, if there was one, is still stored.
        MessageDlg(kArmazemInvalido, mtError, mbOK);
        Edit1->SetText(QString());
        AbreGraos(Q_Recebimento_Graos.get(), tipo);
        Foca(Edit1);
        Abort();
    }
    {
        // The inner block ends the unit of work before the query is reopened, so the reread shows
        // the stored state and lies outside this unit.
        TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
        Executa(QStringLiteral("UPDATE /*PRG #6025*/ KORVA_FIN.TRANSACAO_TIPO_BAIXA SET ID_ARMAZEM = :id_armazem\n"
                               " WHERE ID_TRANSACAO_TIPO_BAIXA = :id_transacao_tipo_baixa"),
                [&](TQuery &u) {
                    u.ParamByName("id_armazem").SetAsFloat(double(qint64(Edit1->Value())));
                    u.ParamByName("id_transacao_tipo_baixa").SetAsFloat(tipo);
                });
        unidade.Commit();
    }
    AbreGraos(Q_Recebimento_Graos.get(), tipo);
}

void TF_Liquidacao_Titulo_Detalhe::mmObservacaoExit(TObject *)
{
    if (v_consultando)
        return;
    // GravaObservacao only runs its update, so the unit of work is opened here. With no
    // transaction open, leaving the memo commits the remarks at once.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
    GravaObservacao();
    unidade.Commit();
}

void TF_Liquidacao_Titulo_Detalhe::GravaObservacao()
{
    // The remarks belong to the cancellation type they were typed for,
    // whichever row is current now; nothing else is written.
    if (m_tipoObservacao == 0 || v_consultando)
        return;
    // The row is found by settlement and type code, not by its own key. m_tipoObservacao is set by
    // RecebimentoAposRolagem when it loads the memo, and zero means no remarks have been loaded,
    // so an untouched memo cannot blank a stored text.
    Executa(QStringLiteral("UPDATE /*PRG #6025*/ KORVA_FIN.TRANSACAO_TIPO_BAIXA SET OBSERVACAO = :observacao\n"
                           " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
                           "   AND CODIGO_TIPO_BAIXA = :codigo_tipo_baixa"),
            [this](TQuery &u) {
                u.ParamByName("observacao").SetAsString(mmObservacao->Text());
                u.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
                u.ParamByName("codigo_tipo_baixa").SetAsInteger(m_tipoObservacao);
            });
}

// Brings the panels into line after a type row has been posted. A new bank type gets a receipt, a
// changed one passes its amount on to the receipt it has, and the other types only need their
// panel opened when the row is new.
void TF_Liquidacao_Titulo_Detalhe::RecebimentoTipoPostado(TDataSet *Tipo, bool Novo, bool Alterado)
{
    const QString tipo = Tipo->FieldByName("TIPO")->AsString();
    if (tipo == QLatin1String("B")) {
        TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
        // A stored bank type without its receipt (its first storing failed)
        // gets one now, as a new type would.
        const bool semRecebimento = !banco->Active() || (banco->IsEmpty() && !EmEdicao(banco));
        if (Novo || (Alterado && semRecebimento)) {
            // The open query may still hold the receipt of another type row. Closing it makes
            // NovoRecebimentoBanco open it again with the key of this one.
            if (banco->Active() && !EmEdicao(banco) && !banco->IsEmpty())
                banco->Close();
            NovoRecebimentoBanco();
            // Posting a row does not move the cursor, so the scroll handlers are called by hand.
            // The order matters: RecebimentoAposRolagem closes and reopens the receipt query, and
            // a receipt not posted before that would be lost.
            Q_Transacao_Tipo_BaixaBeforeScroll(Tipo);
            Q_Transacao_Tipo_BaixaAfterScroll(Tipo);
        } else if (Alterado) {
            // The receipt repeats the amount of its type, so an amount changed from 100 to 150 has
            // to be copied or the two rows would disagree. The account, history and document
            // already chosen are kept.
            if (!EmEdicao(banco))
                banco->Edit();
            banco->FieldByName("VALOR")->SetAsCurrency(Tipo->FieldByName("VALOR")->AsCurrency());
            Q_Transacao_Tipo_BaixaBeforeScroll(Tipo);
            Q_Transacao_Tipo_BaixaAfterScroll(Tipo);
            HabilitaCamposBanco();
        }
        return;
    }
    if (!Novo)
        return;
    // The type letter D alone is not enough, since the grain panel belongs only to those D types
    // that also carry the grain flag.
    if (tipo == QLatin1String("D") && Tipo->FieldByName("RECEBIMENTO_GRAOS")->AsInteger() == 1)
        Aparencia(Panel_Recebimento_Graos, true);
    else if (tipo == QLatin1String("R"))
        Aparencia(Panel_Recebimento_Retencao, true);
}

// Stores the receipt before the cursor leaves its type row. The Post here sets off AfterPost,
// which sends the row to the database.
void TF_Liquidacao_Titulo_Detalhe::RecebimentoAntesRolagem(TDataSet *Tipo)
{
    TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
    if (!Tipo->Active() || Tipo->IsEmpty() || Tipo->FieldByName("TIPO")->AsString() != QLatin1String("B"))
        return;
    const TField *valor = Tipo->FieldByName("VALOR");
    // A receipt whose type has a null or zero amount is not posted; the change stays unposted and
    // is dropped when the query is closed for the next row.
    if (EmEdicao(banco) && !valor->IsNull() && valor->AsCurrency() != Currency())
        banco->Post();
}

// Shows the panel of the row just reached, loads its data and decides whether it may be edited.
// The panels start each time from what is stored, so whatever was pending on the old row must have
// been posted by RecebimentoAntesRolagem beforehand.
void TF_Liquidacao_Titulo_Detalhe::RecebimentoAposRolagem(TDataSet *Tipo)
{
    const bool vazio = !Tipo->Active() || Tipo->IsEmpty();
    // With no current row the type is an empty text that matches none of the letters, so the four
    // panels are hidden before the method returns.
    const QString tipo = vazio ? QString() : Tipo->FieldByName("TIPO")->AsString();
    const bool bancario = tipo == QLatin1String("B");
    const bool graos = tipo == QLatin1String("D") && Tipo->FieldByName("RECEBIMENTO_GRAOS")->AsInteger() == 1;
    const bool retencao = tipo == QLatin1String("R");
    const bool cancelamento = tipo == QLatin1String("N");
    Panel_Recebimento_Banco->SetVisible(bancario);
    Panel_Recebimento_Graos->SetVisible(graos);
    Panel_Recebimento_Retencao->SetVisible(retencao);
    Panel_Recebimento_Cancelamento->SetVisible(cancelamento);
    if (vazio)
        return;

    const double id = IdTipo(Tipo);
    const TField *valor = Tipo->FieldByName("VALOR");
    // The null test comes first, so an empty amount and a zero amount both count as no amount.
    const bool semValor = valor->IsNull() || valor->AsCurrency() == Currency();
    if (bancario) {
        TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
        if (!banco->Prepared())
            banco->Prepare();
        banco->Close();
        banco->ParamByName("id_transacao_tipo_baixa").SetAsFloat(id);
        banco->Open();
        Aparencia(Panel_Recebimento_Banco, false);
        // The panel stays locked while consulting, and also when there is neither a receipt nor an
        // amount. A stored receipt opens it even if the amount is zero, and so does an amount of
        // 10 with no receipt yet.
        if (!v_consultando && !(banco->IsEmpty() && semValor)) {
            Aparencia(Panel_Recebimento_Banco, true);
            HabilitaCamposBanco();
            // Edit on an empty dataset becomes an insert, which would draw a new key for a receipt
            // nobody asked for, so only an existing receipt goes into edit.
            if (!banco->IsEmpty())
                banco->Edit();
        }
    } else if (graos) {
        TQuery *armazem = Q_Recebimento_Graos.get();
        AbreGraos(armazem, id);
        // The panel shows the row's own warehouse and its supplier.
        const bool guardado = !armazem->IsEmpty() && !armazem->FieldByName("ID_ARMAZEM")->IsNull();
        // These edits are not bound to the query, so they are filled by hand, and emptied when the
        // row has no warehouse. Otherwise the supplier of the previous row would remain and
        // VerificaRecebimentoGraos would check against it.
        e_Fornecedor->SetText(guardado ? armazem->FieldByName("CODIGO_FORNECEDOR")->AsString() : QString());
        Label25->SetCaption(guardado ? armazem->FieldByName("RAZAO_SOCIAL")->AsString() : QString());
        Edit1->SetText(guardado ? armazem->FieldByName("ID_ARMAZEM")->AsString() : QString());
        Aparencia(Panel_Recebimento_Graos, false);
        if (!v_consultando && !(armazem->IsEmpty() && semValor))
            Aparencia(Panel_Recebimento_Graos, true);
    }
    if (retencao)
        Aparencia(Panel_Recebimento_Retencao, !v_consultando && id != 0);
    if (cancelamento) {
        const int codigo = Tipo->FieldByName("CODIGO_TIPO_BAIXA")->AsInteger();
        // The memo is loaded only when the cancellation type differs from the one it holds.
        // Returning to the same type keeps the text on screen, including one that was typed but
        // could not be stored.
        if (codigo != m_tipoObservacao) {
            // The memo shows the remarks already stored for this type.
            TQuery observacao(QStringLiteral("Q_Observacao"), kBase);
            observacao.SQL().SetText(QStringLiteral(
                "SELECT /*PRG #6025*/ OBSERVACAO FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA\n"
                " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao AND CODIGO_TIPO_BAIXA = :codigo_tipo_baixa"));
            observacao.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
            observacao.ParamByName("codigo_tipo_baixa").SetAsInteger(codigo);
            observacao.Open();
            mmObservacao->SetText(observacao.IsEmpty() ? QString() : observacao.Fields(0)->AsString());
            // Set after the text has been replaced, so that GravaObservacao does not pair the new
            // type code with the old remarks if the query fails.
            m_tipoObservacao = codigo;
        }
        mmObservacao->SetReadOnly(v_consultando);
    }
}

// Runs the two bank checks for the confirmation. The first refusal aborts, so the history is
// reported before the species and only one message appears at a time.
void TF_Liquidacao_Titulo_Detalhe::VerificaRecebimentoBanco()
{
    ValidaHistorico();
    ValidaEspecie();
}

void TF_Liquidacao_Titulo_Detalhe::VerificaRecebimentoGraos()
{
    // Every grain type with an amount needs a warehouse; the current one,
    // whose supplier the panel holds, one of that supplier.
    const TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
    const bool atual = tipos->Active() && !tipos->IsEmpty() &&
                       tipos->FieldByName("TIPO")->AsString() == QLatin1String("D") &&
                       tipos->FieldByName("RECEBIMENTO_GRAOS")->AsInteger() == 1;
    const qint64 fornecedor = qint64(e_Fornecedor->Value());
    // When the current row is not a grain type, -1 takes the place of its key, with the aim that
    // the exclusion in the second query leaves out no grain row.
    const double idAtual = atual ? IdTipo(tipos) : -1;
    if (atual) {
        const TField *valor = tipos->FieldByName("VALOR");
        // A type without an amount receives nothing, so no warehouse is asked of it.
        if (!valor->IsNull() && valor->AsCurrency() != Currency()) {
            if (fornecedor <= 0)
                Recusa(kFornecedorConfirmacao, e_Fornecedor);
            // Looks at the warehouse stored in the type row, not at the text in Edit1, because
            // Edit1Exit has already written an accepted code. A supplier changed afterwards
            // without choosing a new warehouse is caught here, as the stored one belongs to
            // another supplier.
            TQuery q(QStringLiteral("Q_Armazem_Atual"), kBase);
            q.SQL().SetText(QStringLiteral(
                "SELECT /*PRG #6025*/ 1 FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
                "  JOIN KORVA_MAT.ARMAZEM A ON A.ID_ARMAZEM = TTB.ID_ARMAZEM\n"
                " WHERE TTB.ID_TRANSACAO_TIPO_BAIXA = :id_transacao_tipo_baixa\n"
                "   AND A.CODIGO_FORNECEDOR = :codigo_fornecedor"));
            q.ParamByName("id_transacao_tipo_baixa").SetAsFloat(idAtual);
            q.ParamByName("codigo_fornecedor").SetAsFloat(double(fornecedor));
            q.Open();
            if (q.IsEmpty())
                Recusa(kArmazemConfirmacao, Edit1);
        }
    }
    // The other rows are tested only for having an existing warehouse, as the panel holds a
    // supplier for the current row alone. NOT EXISTS is also true for a null ID_ARMAZEM, and VALOR
    // <> 0 passes over null amounts as well as zeros.
    TQuery outros(QStringLiteral("Q_Armazem_Tipos"), kBase);
    outros.SQL().SetText(QStringLiteral(
        "SELECT /*PRG #6025*/ 1 FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
        "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
        " WHERE TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
        "   AND TTB.ID_TRANSACAO_TIPO_BAIXA <> :id_atual\n"
        "   AND TB.TIPO = 'D' AND TB.RECEBIMENTO_GRAOS = 1 AND TTB.VALOR <> 0\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ARMAZEM A WHERE A.ID_ARMAZEM = TTB.ID_ARMAZEM)"));
    outros.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    outros.ParamByName("id_atual").SetAsFloat(idAtual);
    outros.Open();
    if (!outros.IsEmpty())
        Recusa(kArmazemConfirmacao, Edit1);
}

void TF_Liquidacao_Titulo_Detalhe::RetomaRecebimentoBanco()
{
    // After a failed confirmation the user corrects the receipt and tries
    // again: it goes back to edit, never raising from the error handler.
    try {
        const TQuery *tipos = Q_Transacao_Tipo_Baixa.get();
        TQuery *banco = Q_Transacao_Recebimento_Titulo.get();
        if (!tipos->Active() || tipos->IsEmpty() || tipos->FieldByName("TIPO")->AsString() != QLatin1String("B"))
            return;
        const TField *valor = tipos->FieldByName("VALOR");
        // The same condition as for posting in RecebimentoAntesRolagem: without an amount there is
        // no receipt to correct.
        if (valor->IsNull() || valor->AsCurrency() == Currency())
            return;
        // Only a receipt at rest is put back into edit. One that is still in edit or insert keeps
        // the values the user typed, and an empty query is left alone because Edit would start an
        // insert.
        if (banco->Active() && !banco->IsEmpty() && banco->State() == dsBrowse)
            banco->Edit();
    } catch (const std::exception &) {
    }
}
