/*
 * Edits how a payable title's value is split over cost objects and empenhos, working on the
 * current row of MainTable. FormShow binds the row, sets the locks and reads the setting that
 * picks unified or classic account rules. The edit exits check typed codes by SQL and fill in
 * descriptions, while the lookup buttons write a choice and then run the same exit. In unified
 * mode Q_ContaContabil keeps the last account loaded, and its flags decide who controls the cost
 * object. Saving and closing go through the base class, except in return mode, where this form
 * writes the row in its own unit of work.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Controles.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"

TF_Titulo_Pagar_Detalhe_Custo *F_Titulo_Pagar_Detalhe_Custo = nullptr;

using formularios::Controle;

namespace custopagar {

// Gives the first column of the first row, or an invalid QVariant when the statement returns no
// row. The query is local, so no cursor outlives the call.
QVariant Valor(const QString &Sql, const QList<QPair<const char *, QVariant>> &Parametros)
{
    TQuery q(QStringLiteral("Q_Custo_Valor"), QStringLiteral("Data_Base"));
    // The text goes in before the binding, because the parameters are looked up by the names the
    // statement contains.
    q.SQL().SetText(Sql);
    for (const auto &p : Parametros)
        q.ParamByName(QString::fromLatin1(p.first)).SetValue(p.second);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

// Works only for statements that select a constant such as 1: a found row then yields a valid
// value, and no row yields an invalid one.
bool Existe(const QString &Sql, const QList<QPair<const char *, QVariant>> &Parametros)
{
    return Valor(Sql, Parametros).isValid();
}

// Builds a condition that accepts rows of the given company, or of a company that has it
// registered as a branch in FILIAL. With "CC" and "EMPRESA" both tests are on CC.CODIGO_EMPRESA
// and both compare with :EMPRESA. The outer parentheses keep the OR together when the caller adds
// further AND terms.
QString DaEmpresaOuFilial(const char *Alias, const char *Parametro)
{
    return QStringLiteral("(%1.CODIGO_EMPRESA = :%2 OR %1.CODIGO_EMPRESA IN "
                          "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :%2))")
        .arg(QString::fromLatin1(Alias), QString::fromLatin1(Parametro));
}

// Accepts an empenho in unified mode only if it is active, financial, in a group of type D or I,
// and its code equals the CONTA of an account without children that belongs to the company or to
// one it is a branch of. The list in b_empenhoClick uses the same conditions, so a change here
// must be made there too.
bool ContaContabilValida(const QVariant &Empenho, const QVariant &Empresa)
{
    return Existe(QStringLiteral("SELECT /*PRG #4046*/ 1 FROM KORVA_GER.EMPENHO E\n"
                                 "JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                                 "JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
                                 "WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                                 "  AND G.TIPO IN ('D', 'I') AND %1\n"
                                 "  AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0")
                      .arg(DaEmpresaOuFilial("CC", "EMPRESA")),
                  {{"EMPENHO", Empenho}, {"EMPRESA", Empresa}});
}

} // namespace custopagar

using custopagar::DaEmpresaOuFilial;
using custopagar::Existe;
using custopagar::Valor;

namespace {
const QString Prg = QStringLiteral("/*PRG #4046*/");

// Binds a null column as an empty QVariant, so the statement receives no value instead of whatever
// Value() gives for a null field.
QVariant CampoOuNulo(TField *f)
{
    return f->IsNull() ? QVariant() : f->Value();
}
} // namespace

// Creates the controls in code and ties the data-aware ones to columns through DS_Custo. The data
// source has no dataset yet; FormShow supplies it.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
    SetCaption(QStringLiteral("Distribuição Financeira"));
    SetBounds(0, 0, 560, 420);
    // Must exist before the first call of liga, which hands its raw pointer to the controls.
    DS_Custo = std::make_unique<TDataSource>(QStringLiteral("DS_Custo"));
    Q_ContaContabil = std::make_unique<TQuery>(QStringLiteral("Q_ContaContabil"), QStringLiteral("Data_Base"));
    // X counts the cost objects linked to the account. Being an aggregate without GROUP BY it
    // returns one row even when nothing is linked, so the account itself is not lost. MIN is used
    // only when the count is 1, where it is that single object. Linked to object 7 alone, the
    // account gives count 1, code 7 and its description; linked to 7 and 9, it gives count 2 and
    // null for both.
    Q_ContaContabil->SQL().SetText(QStringLiteral(
        "SELECT /*PRG #4046*/ CC.CONTA AS CODIGO_EMPENHO, CC.POSSUI_CENTRO_CUSTO, X.QTDE AS POSSUI_OBJETO_CUSTO,\n"
        "CASE WHEN X.QTDE = 1 THEN X.UNICO END AS CODIGO_OBJETO_CUSTO, CC.CODIGO_CONTA_CONTABIL, CC.CONTA, O.DESCRICAO\n"
        "FROM KORVA_FIS.CONTA_CONTABIL CC\n"
        "CROSS JOIN LATERAL (SELECT COUNT(*) AS QTDE, MIN(CO.CODIGO_OBJETO_CUSTO) AS UNICO\n"
        "                      FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
        "                     WHERE CO.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) X\n"
        "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = CASE WHEN X.QTDE = 1 THEN X.UNICO END\n"
        "WHERE CC.CONTA = :codigo_empenho AND ") + DaEmpresaOuFilial("CC", "codigo_empresa"));

    auto liga = [this](TFieldBinding *c, const char *coluna) {
        c->SetDataSource(DS_Custo.get());
        c->SetDataField(QString::fromLatin1(coluna));
    };
    auto rotulo = [this](TWinControl *pai, const char *nome, const char *texto, int left, int top, int width = 110) {
        return Controle<TLabel>(this, pai, nome, left, top, width, 16, texto);
    };
    auto botao = [this](TWinControl *pai, const char *nome, int left, int top) {
        return Controle<TSpeedButton>(this, pai, nome, left, top, 22, 22, "...");
    };
    Label_Distribuido = rotulo(this, "Label_Distribuido", "Distribuído", 8, 48);
    lbDistribuido = rotulo(this, "lbDistribuido", "", 120, 48);
    Label_A_Distribuir = rotulo(this, "Label_A_Distribuir", "A Distribuir", 260, 48);
    lbADistribuir = rotulo(this, "lbADistribuir", "", 372, 48);
    Label_Valor = rotulo(this, "Label_Valor", "Valor", 8, 74);
    DBEdit1 = Controle<TDBEdit>(this, this, "DBEdit1", 8, 92, 120, 22);
    liga(DBEdit1, "VALOR");

    GroupBox1 = Controle<TGroupBox>(this, this, "GroupBox1", 8, 120, 540, 130, "Destino");
    Label_Objeto = rotulo(GroupBox1, "Label_Objeto", "Objeto Custo", 8, 18);
    DBEdit2 = Controle<TDBEdit>(this, GroupBox1, "DBEdit2", 8, 36, 80, 22);
    liga(DBEdit2, "CODIGO_OBJETO_CUSTO");
    b_objeto = botao(GroupBox1, "b_objeto", 90, 36);
    DBText_Objeto = Controle<TDBText>(this, GroupBox1, "DBText_Objeto", 118, 40, 410, 16);
    liga(DBText_Objeto, "DESCRICAO_OBJETO_CUSTO");
    Label_Empenho = rotulo(GroupBox1, "Label_Empenho", "Empenho", 8, 62);
    DBEdit3 = Controle<TDBEdit>(this, GroupBox1, "DBEdit3", 8, 80, 80, 22);
    liga(DBEdit3, "CODIGO_EMPENHO");
    b_empenho = botao(GroupBox1, "b_empenho", 90, 80);
    DBText_Empenho = Controle<TDBText>(this, GroupBox1, "DBText_Empenho", 118, 84, 410, 16);
    liga(DBText_Empenho, "DESCRICAO_EMPENHO");
    L_Conta_Contabil = rotulo(GroupBox1, "L_Conta_Contabil", "", 8, 108, 520);

    Label_Observacao = rotulo(this, "Label_Observacao", "Observaçâo", 8, 256);
    DBMemo1 = Controle<TDBMemo>(this, this, "DBMemo1", 8, 274, 540, 70);
    liga(DBMemo1, "OBSERVACAO");
    Panelhistorico = Controle<TPanel>(this, this, "Panelhistorico", 8, 350, 540, 56);
    rotulo(Panelhistorico, "Label_Historico", "Histórico Contábil", 4, 4, 160);
    DBEdit4 = Controle<TDBEdit>(this, Panelhistorico, "DBEdit4", 4, 24, 80, 22);
    liga(DBEdit4, "CODIGO_HISTORICO");
    btn_historico = botao(Panelhistorico, "btn_historico", 86, 24);
    DBText_Historico = Controle<TDBText>(this, Panelhistorico, "DBText_Historico", 114, 28, 410, 16);
    liga(DBText_Historico, "DESCRICAO_HISTORICO");

    DBEdit2->OnExit = [this](TObject *s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](TObject *s) { DBEdit3Exit(s); };
    DBEdit4->OnExit = [this](TObject *s) { DBEdit4Exit(s); };
    DBEdit2->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
    DBEdit3->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { DBEdit3KeyDown(s, k, sh); };
    DBEdit4->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { DBEdit4KeyDown(s, k, sh); };
    b_objeto->OnClick = [this](TObject *s) { b_objetoClick(s); };
    b_empenho->OnClick = [this](TObject *s) { b_empenhoClick(s); };
    btn_historico->OnClick = [this](TObject *s) { btn_historicoClick(s); };
    // The inherited button and form events go to this class's handlers, which call the base
    // versions themselves where the normal flow applies.
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo()
{
    // Clears the global only if it points at this instance, so destroying another instance leaves
    // a live pointer alone.
    if (::F_Titulo_Pagar_Detalhe_Custo == this)
        ::F_Titulo_Pagar_Detalhe_Custo = nullptr;
}

// ----------------------------------------------------------------- helpers

TF_Titulo_Pagar_Detalhe *TF_Titulo_Pagar_Detalhe_Custo::Detalhe() const
{
    // Read from the global on each call and not kept, so the result follows the detail form as it
    // comes and goes, and can be null.
    return ::F_Titulo_Pagar_Detalhe;
}

// Null when there is no detail form. The validation and lookup methods use the result directly to
// read CODIGO_EMPRESA, so they need that form to exist.
TDataSet *TF_Titulo_Pagar_Detalhe_Custo::Titulo() const
{
    return Detalhe() ? Detalhe()->MainTable : nullptr;
}

// True only while the title form exists with utiliza_devolucao at 1. It turns off the creation of
// new rows and selects this form's own save and close paths.
bool TF_Titulo_Pagar_Detalhe_Custo::ModoDevolucao() const
{
    return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao == 1;
}

bool TF_Titulo_Pagar_Detalhe_Custo::EmEdicaoLinha() const
{
    return detalhe::EmEdicao(MainTable);
}

// Does not return: Abort() leaves by exception after the message. Callers depend on this, since
// they carry on with accepted values right after the call without a return or an else.
void TF_Titulo_Pagar_Detalhe_Custo::Recusa(TWinControl *Edit, const QString &Mensagem, TMsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    if (Edit && Edit->CanFocus())
        Edit->SetFocus();
    Abort();
}

// Returns 0 when the account query is closed or found nothing, so an unknown account is treated
// like one without a cost centre.
int TF_Titulo_Pagar_Detalhe_Custo::PossuiCentroCusto() const
{
    return Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty()
               ? Q_ContaContabil->FieldByName("POSSUI_CENTRO_CUSTO")->AsInteger()
               : 0;
}

// This is a count of linked objects, not a flag: callers tell apart 1, a forced object, and more
// than 1, a list to choose from.
int TF_Titulo_Pagar_Detalhe_Custo::PossuiObjetoCusto() const
{
    return Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty()
               ? Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO")->AsInteger()
               : 0;
}

// Edit and button are locked together, and since F3 works only through an enabled button it is
// locked too. DBEdit2Exit also reads the edit's Enabled state to decide whether to validate.
void TF_Titulo_Pagar_Detalhe_Custo::TravaObjeto(bool Trava)
{
    DBEdit2->SetEnabled(!Trava);
    b_objeto->SetEnabled(!Trava);
}

// The ledger account the server names for the row's empenho, company and
// object, as "CONTA - DESCRICAO"; empty when there is none.
void TF_Titulo_Pagar_Detalhe_Custo::MostraContaContabil()
{
    // The database function picks the account; this statement only turns its key into text.
    // Empenho and object may both still be null in the row, hence CampoOuNulo.
    const QVariant conta = Valor(
        Prg + QStringLiteral(" SELECT CC.CONTA || ' - ' || CC.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL CC"
                             " WHERE CC.CODIGO_CONTA_CONTABIL = KORVA_FIN.PROCURA_CONTA_EMPENHO(:EMPENHO, :EMPRESA, :OBJETO)"),
        {{"EMPENHO", CampoOuNulo(MainTable->FieldByName("CODIGO_EMPENHO"))},
         {"EMPRESA", Titulo()->FieldByName("CODIGO_EMPRESA")->Value()},
         {"OBJETO", CampoOuNulo(MainTable->FieldByName("CODIGO_OBJETO_CUSTO"))}});
    L_Conta_Contabil->SetCaption(conta.isValid() ? conta.toString() : QString());
}

// ------------------------------------------------------------------- show

void TF_Titulo_Pagar_Detalhe_Custo::FormShow(TObject *Sender)
{
    // Comes first because the steps below read the current row and the bound controls show it.
    DS_Custo->SetDataSet(MainTable);
    // What a closed entry note locked on the last show is open again.
    HabilitaControles(GroupBox1, true);
    DBEdit1->SetEnabled(true);
    FirstTabField = DBEdit1;
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
    B_Novo->SetEnabled(!ModoDevolucao());
    Novo1->SetEnabled(!ModoDevolucao());
    // Read again on each show and kept in the member, so the exits and lookups of one show all
    // follow the same rules.
    plano_contas_unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    // Rows of origin A keep their cost object and empenho fixed. This has to follow the general
    // unlocking of GroupBox1 above, which would otherwise undo it.
    const bool origemA = MainTable->FieldByName("ORIGEM")->AsString() == QLatin1String("A");
    for (TControl *c : std::initializer_list<TControl *>{DBEdit2, b_objeto, DBEdit3, b_empenho})
        c->SetEnabled(!origemA);
    // Drops the account of the row shown before, so both flags read 0 until an account is loaded
    // for this row.
    Q_ContaContabil->Close();
    if (MainTable->State() == dsInsert) {
        L_Conta_Contabil->SetCaption(QString());
    } else {
        // Reuses the exit as a loader: with the edit locked it only shows the ledger account,
        // otherwise it checks the stored object again and refreshes its description.
        DBEdit2Exit(DBEdit2);
        // verifica_conta_contabil calls Edit() on a row that is not being edited, so the dsEdit
        // test keeps this call from putting a merely browsed row into edit.
        if (plano_contas_unificado == 1 && MainTable->State() == dsEdit &&
            !MainTable->FieldByName("CODIGO_EMPENHO")->IsNull())
            verifica_conta_contabil(MainTable->FieldByName("CODIGO_EMPENHO")->AsFloat());
    }
    const bool unificado = plano_contas_unificado == 1;
    Label_Empenho->SetCaption(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // In unified mode the empenho code is itself matched against the account's CONTA, so a
    // separate account line would add nothing.
    L_Conta_Contabil->SetVisible(!unificado);
    // A missing parameter row gives an invalid QVariant, whose toInt() is 0, so the history panel
    // stays hidden unless the value is exactly 1.
    Panelhistorico->SetVisible(
        Valor(QStringLiteral("SELECT /*PRG #4046*/ VALOR_N FROM KORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = :NOME"),
              {{"NOME", QStringLiteral("p$_visualiza_historico_titulo_pagar")}})
            .toInt() == 1);
    // Must stay below the checks above, because TravaObjeto(false) inside verifica_conta_contabil
    // can enable the cost object again.
    if (Detalhe() && Detalhe()->v_nota_entrada_fechado) {
        HabilitaControles(GroupBox1, false);
        DBEdit1->SetEnabled(false);
        B_Novo->SetEnabled(false);
        B_Grava->SetEnabled(false);
    }
    TF_DetailGrid2::FormShow(Sender);
    if (Detalhe())
        Detalhe()->AbreTotalCusto();
}

// ------------------------------------------------------ ledger account

void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(double codigo_empenho)
{
    // Loads the account for the empenho and applies its cost object rule to the row. The query
    // stays open afterwards, because DBEdit2Exit and b_objetoClick read the object count and the
    // account key from it.
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName("codigo_empenho").SetAsFloat(codigo_empenho);
    Q_ContaContabil->ParamByName("codigo_empresa").SetValue(Titulo()->FieldByName("CODIGO_EMPRESA")->Value());
    Q_ContaContabil->Open();
    // The branches below assign fields, which needs a row in edit or insert state.
    if (!EmEdicaoLinha())
        MainTable->Edit();
    const int centro = PossuiCentroCusto();
    const int objetos = PossuiObjetoCusto();
    const bool origemA = MainTable->FieldByName("ORIGEM")->AsString() == QLatin1String("A");
    // Centre flag 1 with exactly one linked object leaves no choice: the object and its
    // description are written over what the row held, and the edit is locked.
    if (centro == 1 && objetos == 1) {
        MainTable->FieldByName("CODIGO_OBJETO_CUSTO")->SetValue(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO")->Value());
        MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO")->SetValue(Q_ContaContabil->FieldByName("DESCRICAO")->Value());
        TravaObjeto(true);
    } else if (centro != 0) {
        // The account takes a cost centre but has no single forced object, for example flag 1 with
        // 0 or 3 linked objects, so the user chooses. A row of origin A keeps the lock set in
        // FormShow.
        if (!origemA)
            TravaObjeto(false);
    } else {
        // Without a cost centre, or when no account was found, the row may not keep an object, so
        // an earlier choice is erased and the edit locked.
        MainTable->FieldByName("CODIGO_OBJETO_CUSTO")->Clear();
        MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO")->Clear();
        TravaObjeto(true);
    }
}

// -------------------------------------------------------------- exits

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(TObject *)
{
    TField *empenho = MainTable->FieldByName("CODIGO_EMPENHO");
    // An empty code passes here so that the user can move through the form; B_GravaClick insists
    // on one when saving.
    if (!DBEdit3->Enabled() || empenho->AsString().trimmed().isEmpty())
        return;
    const QVariant empresa = Titulo()->FieldByName("CODIGO_EMPRESA")->Value();
    if (plano_contas_unificado == 1) {
        // Runs before the validity check and sets the cost object rule for the new account, so an
        // object chosen under the previous account may be replaced or cleared.
        verifica_conta_contabil(empenho->AsFloat());
        if (!custopagar::ContaContabilValida(empenho->Value(), empresa))
            Recusa(DBEdit3,
                   QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada "
                                  "como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!"),
                   mtWarning);
    } else if (!Existe(Prg + QStringLiteral(
                           " SELECT 1 FROM KORVA_GER.EMPENHO E"
                           " JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO"
                           " JOIN KORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
                           "  AND EC.CODIGO_EMPRESA = :EMPRESA"
                           " JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO F ON F.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO"
                           "  AND F.USERNAME = :USUARIO"
                           " WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"
                           "  AND G.TIPO IN ('D', 'I')"),
                       {{"EMPRESA", empresa}, {"USUARIO", UsuarioBanco()}, {"EMPENHO", empenho->Value()}})) {
        // In classic mode the empenho must be linked, for the title's company, to at least one
        // cost object that the database user is assigned to, besides being active, financial and
        // of group type D or I.
        Recusa(DBEdit3,
               QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não "
                              "estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"),
               mtWarning);
    }
    // Reached only for an accepted code, since Recusa raises. Code 123 described as Frete is shown
    // as "(123) Frete".
    MainTable->FieldByName("DESCRICAO_EMPENHO")->SetValue(Valor(
        Prg + QStringLiteral(" SELECT '(' || TRIM(CAST(CODIGO_EMPENHO AS VARCHAR)) || ') ' || TRIM(DESCRICAO)"
                             " FROM KORVA_GER.EMPENHO WHERE CODIGO_EMPENHO = :EMPENHO"),
        {{"EMPENHO", empenho->Value()}}));
}

// Validates the cost object against the user's assignments and, depending on the mode, against the
// account or the empenho. The description and ledger account are refreshed only once it is
// accepted.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(TObject *)
{
    TField *objeto = MainTable->FieldByName("CODIGO_OBJETO_CUSTO");
    if (!DBEdit2->Enabled()) {
        // A locked object still shows the ledger account of the stored pair.
        MostraContaContabil();
        return;
    }
    if (objeto->AsString().trimmed().isEmpty())
        return;
    const bool unificado = plano_contas_unificado == 1;
    TField *empenho = MainTable->FieldByName("CODIGO_EMPENHO");
    // Reloads the account so that the object count tested below belongs to the current empenho.
    // That call may also write the object; objeto is the field and not a copy, so the value bound
    // below is the new one.
    if (unificado && !empenho->IsNull())
        verifica_conta_contabil(empenho->AsFloat());
    QString sql = Prg + QStringLiteral(
        " SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O"
        " JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO F ON F.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND F.USERNAME = :USUARIO"
        " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO AND O.ATIVO = 1");
    QList<QPair<const char *, QVariant>> parametros{{"USUARIO", UsuarioBanco()}, {"OBJETO", objeto->Value()}};
    // Only an account with two or more linked objects has a list to test against. With none there
    // is nothing to compare, and a single one is forced by verifica_conta_contabil when the centre
    // flag is 1.
    if (unificado && PossuiObjetoCusto() > 1) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                              " WHERE CO.CODIGO_CONTA_CONTABIL = :CONTA AND CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO)");
        // Each extra condition is added together with its parameter, so the bound names always
        // match the text. Despite its name, :CONTA takes the key CODIGO_CONTA_CONTABIL and not the
        // CONTA code.
        parametros.append({"CONTA", Q_ContaContabil->FieldByName("CODIGO_CONTA_CONTABIL")->Value()});
    } else if (!unificado && !empenho->IsNull()) {
        // Without an empenho this test is skipped, so in classic mode the object can be typed
        // first and is then checked only for being active and assigned to the user.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_EMPENHO = :EMPENHO"
                              " AND EC.CODIGO_EMPRESA = :EMPRESA AND EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO)");
        parametros.append({"EMPENHO", empenho->Value()});
        parametros.append({"EMPRESA", Titulo()->FieldByName("CODIGO_EMPRESA")->Value()});
    }
    if (!Existe(sql, parametros))
        Recusa(DBEdit2,
               unificado ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                                          "usuário, pode não estar ativo ou não pertencer a esta conta contábil! "
                                          "Verifique no cadastro de Conta Contábil!")
                         : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o "
                                          "usuário, pode não estar ativo ou não pertencer a este empenho! Verifique no "
                                          "cadastro de empenho!"),
               mtWarning);
    MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO")->SetValue(
        Valor(Prg + QStringLiteral(" SELECT DESCRICAO FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :OBJETO"),
              {{"OBJETO", objeto->Value()}}));
    MostraContaContabil();
}

// Only fills in the description; unlike the other two exits it never refuses a code.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit(TObject *)
{
    TField *codigo = MainTable->FieldByName("CODIGO_HISTORICO");
    if (!DBEdit4->Enabled() || codigo->AsString().trimmed().isEmpty())
        return;
    MainTable->FieldByName("DESCRICAO_HISTORICO")->SetValue(
        BuscaValor(QStringLiteral("KORVA_FIS.HISTORICO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_HISTORICO"),
                   QString(), codigo->Value()));
}

// ------------------------------------------------------------- lookups

QVariant TF_Titulo_Pagar_Detalhe_Custo::Pesquisa(const QStringList &Sql, int Resultado,
                                                 const QList<QPair<const char *, QVariant>> &Parametros)
{
    // The dialog wraps the statement; parameters set beforehand keep their
    // values through the wrapping.
    TF_PesquisaGlobal2 *p = F_PesquisaGlobal2;
    // The dialog and its query are shared by the lookups, so the previous statement is closed and
    // replaced before the new parameters are bound by name.
    p->Query->Close();
    p->Query->SQL().SetLines(Sql);
    for (const auto &par : Parametros)
        p->Query->ParamByName(QString::fromLatin1(par.first)).SetValue(par.second);
    p->WordSearch = true;
    // Resultado is the position, counted from 1, of the column to return: callers pass 2 where the
    // code follows the description and 1 where it comes first.
    return p->Open(Sql.join(u'\n'), Resultado, 1, 1, pgWordSearch);
}

// A value chosen in a lookup goes into the row; a cancelled lookup (Null)
// changes nothing.
bool TF_Titulo_Pagar_Detalhe_Custo::EscreveEscolha(const QVariant &Valor, const char *Coluna)
{
    // The result tells the caller whether a value was written and so whether the matching exit has
    // to run.
    if (Valor.isNull())
        return false;
    if (!EmEdicaoLinha())
        MainTable->Edit();
    MainTable->FieldByName(QString::fromLatin1(Coluna))->SetValue(Valor);
    return true;
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick(TObject *)
{
    const bool unificado = plano_contas_unificado == 1;
    TField *empenho = MainTable->FieldByName("CODIGO_EMPENHO");
    // Refreshes the account first, as in DBEdit2Exit, so that the list is narrowed by the current
    // empenho and not by the last one checked.
    if (unificado && !empenho->IsNull())
        verifica_conta_contabil(empenho->AsFloat());
    QStringList sql{Prg + QStringLiteral(" SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\""),
                    QStringLiteral("FROM KORVA_GER.OBJETO_CUSTO O"),
                    QStringLiteral("JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO F ON F.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                                   " AND F.USERNAME = :USUARIO"),
                    QStringLiteral("WHERE O.ATIVO = 1")};
    QList<QPair<const char *, QVariant>> parametros{{"USUARIO", UsuarioBanco()}};
    if (unificado && PossuiObjetoCusto() > 1) {
        sql << QStringLiteral("AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO"
                              " FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_CONTA_CONTABIL = :CONTA)");
        parametros.append({"CONTA", Q_ContaContabil->FieldByName("CODIGO_CONTA_CONTABIL")->Value()});
    } else if (!unificado) {
        // Applied even when the row has no empenho. CampoOuNulo then binds null, which equals
        // nothing in SQL, so the list comes up empty until an empenho is chosen.
        sql << QStringLiteral("AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORVA_GER.EMPENHO_CONTA EC"
                              " WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)");
        parametros.append({"EMPENHO", CampoOuNulo(empenho)});
        parametros.append({"EMPRESA", Titulo()->FieldByName("CODIGO_EMPRESA")->Value()});
    }
    const QVariant valor = Pesquisa(sql, 2, parametros);
    // Running the exit by hand puts a picked code through the same checks as a typed one and fills
    // in its description.
    if (EscreveEscolha(valor, "CODIGO_OBJETO_CUSTO"))
        DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick(TObject *)
{
    QStringList sql;
    // Both statements below use :EMPRESA, while :USUARIO occurs only in the classic one and is
    // therefore added in that branch.
    QList<QPair<const char *, QVariant>> parametros{{"EMPRESA", Titulo()->FieldByName("CODIGO_EMPRESA")->Value()}};
    if (plano_contas_unificado == 1) {
        // The account conditions sit in an EXISTS, so an empenho matching several accounts is
        // still listed once.
        sql = QStringList{
            Prg + QStringLiteral(" SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\""),
            QStringLiteral("FROM KORVA_GER.EMPENHO E"),
            QStringLiteral("JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO"),
            QStringLiteral("WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')"),
            QStringLiteral("AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = E.CODIGO_EMPENHO AND ") +
                DaEmpresaOuFilial("CC", "EMPRESA") +
                QStringLiteral(" AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0)")};
    } else {
        // Lists empenhos linked in this company to a cost object assigned to the user. EXISTS
        // keeps an empenho with several such links from being repeated.
        sql = QStringList{
            Prg + QStringLiteral(" SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\""),
            QStringLiteral("FROM KORVA_GER.EMPENHO E"),
            QStringLiteral("WHERE EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC"),
            QStringLiteral("  JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO F ON F.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO"
                           " AND F.USERNAME = :USUARIO"),
            QStringLiteral("  WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)")};
        parametros.append({"USUARIO", UsuarioBanco()});
    }
    const QVariant valor = Pesquisa(sql, 2, parametros);
    if (EscreveEscolha(valor, "CODIGO_EMPENHO"))
        DBEdit3Exit(DBEdit3);
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick(TObject *)
{
    const QVariant valor = Pesquisa(
        {Prg + QStringLiteral(" SELECT CODIGO_HISTORICO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIS.HISTORICO"),
         QStringLiteral("ORDER BY DESCRICAO")},
        1, {});
    if (!EscreveEscolha(valor, "CODIGO_HISTORICO"))
        return;
    // The dialog returns a single column, the code, so the matching ID is fetched separately. The
    // row is already in edit at this point, because EscreveEscolha has just written to it.
    MainTable->FieldByName("ID_HISTORICO")->SetValue(BuscaValor(QStringLiteral("KORVA_FIS.HISTORICO"),
                                                                QStringLiteral("ID_HISTORICO"),
                                                                QStringLiteral("CODIGO_HISTORICO"), QString(), valor));
    DBEdit4Exit(DBEdit4);
}

namespace {
// F3 clicks the edit's lookup button, only while the button can be used.
void F3Pesquisa(TKey Key, TSpeedButton *Botao)
{
    if (Key == VK_F3 && Botao->Enabled())
        Botao->Click();
}
} // namespace

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2KeyDown(TObject *, TKey &Key, TShiftState) { F3Pesquisa(Key, b_objeto); }
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3KeyDown(TObject *, TKey &Key, TShiftState) { F3Pesquisa(Key, b_empenho); }
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4KeyDown(TObject *, TKey &Key, TShiftState) { F3Pesquisa(Key, btn_historico); }

// ------------------------------------------------------- save and close

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(TObject *Sender)
{
    ExecutaOnExit();
    // The exits let an empty code through, so this is where the empenho becomes mandatory. Recusa
    // raises, so neither save path below is reached without one.
    if (MainTable->FieldByName("CODIGO_EMPENHO")->AsString().trimmed().isEmpty())
        Recusa(DBEdit3, QStringLiteral("Cadastre um empenho válido!"), mtInformation);
    if (!ModoDevolucao()) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    // The wizard's own work stays open: the row is written behind a
    // savepoint of it and nothing of the caller's is committed.
    try {
        TUnitOfWork unit(MainTable->Database());
        // The edited row has to be posted into the cache first, because ApplyUpdates sends only
        // what the cache holds.
        if (EmEdicaoLinha())
            MainTable->Post();
        MainTable->ApplyUpdates();
        unit.Commit();
    } catch (...) {
        // By now the unit has been destroyed without its Commit, as it lives inside the try block.
        // The row goes back into edit so that the user can correct it and save again, and the
        // error still reaches the caller.
        if (!EmEdicaoLinha())
            MainTable->Edit();
        throw;
    }
    // The cache is cleared only after the unit has committed, so a failed write keeps the pending
    // changes. It also has to precede Close(), since FormClose asks about pending updates.
    MainTable->CommitUpdates();
    Close();
}

void TF_Titulo_Pagar_Detalhe_Custo::FormClose(TObject *Sender, TCloseAction &Action)
{
    // A destructor covers every way out: the return through the base class, the normal end and an
    // exception while writing. It must swallow its own errors, because an exception leaving a
    // destructor would terminate the program.
    struct Totais {
        TF_Titulo_Pagar_Detalhe *d;
        ~Totais()
        {
            // The totals follow every close; a failure to read them must not
            // hide the close's own outcome.
            try {
                if (d)
                    d->AbreTotalCusto();
            } catch (...) {
            }
        }
    } totais{Detalhe()};
    // The base class handles the whole close here; the totals are refreshed after it returns, when
    // totais goes out of scope.
    if (!ModoDevolucao()) {
        TF_DetailGrid2::FormClose(Sender, Action);
        return;
    }
    // Asks only when cached updates are in use and something has changed. Any answer but yes
    // writes nothing and lets the close go on, as Action is left untouched.
    if (MainTable && MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable)) &&
        MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), mtConfirmation, mbYesNo) == mrYes) {
        // Same order as in B_GravaClick: post, apply, commit the unit, then clear the cache. An
        // error leaves through this handler with the cached changes still pending.
        TUnitOfWork unit(MainTable->Database());
        if (EmEdicaoLinha())
            MainTable->Post();
        MainTable->ApplyUpdates();
        unit.Commit();
        MainTable->CommitUpdates();
    }
}
