/*
 * Turns the base date, justification and value option on the form into a boleto for the title in
 * SequencialTitulo. The key has to be set before the form is shown and before a button is used,
 * because FormShow and the queries' BeforeOpen handlers read it. The view and print clicks meet in
 * ProduzBoleto, which checks the choices, copies them to the list form and then picks a route by
 * the account's TIPO_REMESSA; the mail click has its own shorter route through the generation
 * form. NovoBoletoGerado links the clicks, so that a boleto generated by one is reprinted or
 * mailed by the next. In the batch, failures become inconsistency rows and the form closes after
 * the title.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_EvixImpressaoBoleto.h"
#include "receivables/U_PlugBoleto.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

// The constructor does not set this pointer; the destructor clears it, and
// HabilitaDesabilitaComponentes works on the form it names.
TF_Titulo_Receber_Novo_Detalhe_Boleto *F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;

namespace {

const QString kBanco = QStringLiteral("Data_Base");
// An SQL comment that fills the %1 after SELECT in the queries written here. It goes in with arg
// on the first line of a statement, so a new query needs the placeholder there.
const QString PRG = QStringLiteral("/*PRG# 9070*/");

const QString MsgDataBase = QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.");
const QString MsgJustificativa =
    QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
// The send button's text is the system's own, as it always read.
const QString MsgJustificativaEnvio =
    QStringLiteral("ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");

// Hands back a closed query owned by the caller. Short-lived lookups pass an empty name; the
// form's own queries are named and kept as members.
std::unique_ptr<TQuery> NovaQuery(const QString &nome, const QStringList &sql)
{
    auto q = std::make_unique<TQuery>(nome, kBanco);
    q->SQL().SetLines(sql);
    return q;
}

// Null when the list form does not exist or has no detail form, so callers test the result before
// using it.
TF_Titulo_Receber_Novo_Detalhe *DetalheDaLista()
{
    return F_Titulo_Receber_Novo ? F_Titulo_Receber_Novo->F_Titulo_Receber_Novo_Detalhe : nullptr;
}

} // namespace

// The two subqueries exclude each other. With UTILIZA_OBSERVACAO_BOLETO = 1 the account's text is
// taken, and NOT EXISTS shuts off the bank's, so an account that uses its own but has a null text
// gives null, not the bank's text. Selecting from DUAL gives one row even when neither text is
// found.
QStringList SqlObservacaoBoletoPlugBoleto()
{
    return {QStringLiteral("SELECT %1 COALESCE((SELECT C.OBSERVACAO_BOLETO FROM KORVA_FIN.CONTA_CORRENTE C").arg(PRG),
            QStringLiteral("                     WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral("                       AND C.UTILIZA_OBSERVACAO_BOLETO = 1),"),
            QStringLiteral("                 (SELECT B.OBSERVACAO_BOLETO FROM KORVA_FIN.BANCO B"),
            QStringLiteral("                   WHERE B.CODIGO_BANCO = :BANCO"),
            QStringLiteral("                     AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CONTA_CORRENTE C"),
            QStringLiteral("                                      WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral("                                        AND C.UTILIZA_OBSERVACAO_BOLETO = 1))) OBSERVACAO_BOLETO"),
            QStringLiteral("  FROM DUAL")};
}

QStringList SqlSolicitaPlugBoleto()
{
    return {QStringLiteral("SELECT %1 T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.ID_INTEGRACAO_PLUGBOLETO").arg(PRG),
            QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER T"),
            QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER")};
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(TComponent *AOwner)
    : TF_Print_Form5(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"));
    SetCaption(QStringLiteral("Impressão Boleto"));
    SetBounds(0, 0, 400, 262);

    lblDataBase = new TLabel(this, this);
    lblDataBase->SetName(QStringLiteral("lblDataBase"));
    lblDataBase->SetCaption(QStringLiteral("Data Base"));
    lblDataBase->SetBounds(12, 60, 80, 13);
    edtDataBase = new TDateEdit(this, this);
    edtDataBase->SetName(QStringLiteral("edtDataBase"));
    edtDataBase->SetBounds(12, 76, 110, 21);
    edtDataBase->SetTabOrder(0);
    lblJustificativa = new TLabel(this, this);
    lblJustificativa->SetName(QStringLiteral("lblJustificativa"));
    lblJustificativa->SetCaption(QStringLiteral("Justificativa"));
    lblJustificativa->SetBounds(12, 104, 80, 13);
    mmJustificativa = new TMemo(this, this);
    mmJustificativa->SetName(QStringLiteral("mmJustificativa"));
    mmJustificativa->SetBounds(12, 120, 220, 130);
    mmJustificativa->SetTabOrder(1);
    rdgValorDocumento = new TRadioGroup(this, this);
    rdgValorDocumento->SetName(QStringLiteral("rdgValorDocumento"));
    rdgValorDocumento->SetCaption(QStringLiteral("Valor Documento"));
    rdgValorDocumento->SetItems({QStringLiteral("Valor Original"), QStringLiteral("Valor Em Aberto"),
                                 QStringLiteral("Valor Atualizado")});
    rdgValorDocumento->SetBounds(244, 60, 144, 100);
    rdgValorDocumento->SetTabOrder(2);
    // Set before OnClick is assigned further down, so this first choice cannot run
    // rdgValorDocumentoClick.
    rdgValorDocumento->SetItemIndex(0);

    // Parameters are kept per company, so the title's row is joined in to find which company's
    // setting applies.
    qryParametrosFinanceiro = NovaQuery(
        QStringLiteral("qryParametrosFinanceiro"),
        {QStringLiteral("SELECT %1 P.ENVIAR_EMAIL_BOLETO").arg(PRG),
         QStringLiteral("  FROM KORVA_FIN.PARAMETROS P"),
         QStringLiteral("  JOIN KORVA_FIN.TITULO_RECEBER T ON T.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber")});
    Q_Obs_Banco = NovaQuery(QStringLiteral("Q_Obs_Banco"), SqlObservacaoBoletoPlugBoleto());
    Q_SolicitaPlugBoleto = NovaQuery(QStringLiteral("Q_SolicitaPlugBoleto"), SqlSolicitaPlugBoleto());
    Q_ParametrosPlugBoleto = NovaQuery(QStringLiteral("Q_ParametrosPlugBoleto"), SqlParametrosPlugBoleto());

    // Takes the bank and account from the current row of Q_ParametrosPlugBoleto, so that query
    // must be open first. ProduzBoleto keeps this order.
    Q_Obs_Banco->BeforeOpen = [this](TDataSet *) {
        TDataSet *p = Q_ParametrosPlugBoleto.get();
        Q_Obs_Banco->ParamByName(u"BANCO").SetAsFloat(p->FieldByName(u"CODIGO_BANCO")->AsFloat());
        Q_Obs_Banco->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE")
            .SetAsFloat(p->FieldByName(u"SEQ_CONTA_CORRENTE_DEFAULT")->AsFloat());
    };
    // The key is read at each opening, so a reopen after setSequencialTitulo follows the new title
    // without further setup.
    Q_SolicitaPlugBoleto->BeforeOpen = [this](TDataSet *) {
        Q_SolicitaPlugBoleto->ParamByName(u"TITULO_RECEBER").SetAsFloat(SequencialTitulo);
    };
    Q_ParametrosPlugBoleto->BeforeOpen = [this](TDataSet *) {
        // A radio group with nothing chosen has index -1; max turns that into 0, the original
        // value, so the statement never gets a negative option.
        Q_ParametrosPlugBoleto->ParamByName(u"OPCAO_VALOR").SetAsInteger(std::max(0, rdgValorDocumento->ItemIndex()));
        Q_ParametrosPlugBoleto->ParamByName(u"DATA_BASE").SetAsDateTime(edtDataBase->Date());
        Q_ParametrosPlugBoleto->ParamByName(u"TITULO_RECEBER").SetAsFloat(SequencialTitulo);
    };

    B_Visualiza->OnClick = [this](TObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject *s) { B_ImprimeClick(s); };
    // Enabled is tested again here, so a click raised in code while the button is off does
    // nothing.
    B_Envia->OnClick = [this](TObject *s) {
        if (B_Envia->Enabled())
            B_EnviaClick(s);
    };
    rdgValorDocumento->OnClick = [this](TObject *s) { rdgValorDocumentoClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

TF_Titulo_Receber_Novo_Detalhe_Boleto::~TF_Titulo_Receber_Novo_Detalhe_Boleto()
{
    // Cleared only when it names this form; destroying a second instance leaves the pointer to the
    // first one intact.
    if (F_Titulo_Receber_Novo_Detalhe_Boleto == this)
        F_Titulo_Receber_Novo_Detalhe_Boleto = nullptr;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate(TObject *Sender)
{
    TF_Print_Form5::FormCreate(Sender);
    NovoBoletoGerado = false;
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (TF_Titulo_Receber_Novo_Detalhe *d = DetalheDaLista())
        d->vMostrouTelaImpressaoBoleto = false;
    // CreateForm fills the global, and the form then keeps its own copy in m_geracao. That member
    // is null until this point, and the buttons use it without a test, so FormCreate must have run
    // before any click.
    CreateForm<TF_eVixImpressaoBoleto>(this, F_eVixImpressaoBoleto);
    m_geracao = F_eVixImpressaoBoleto;
    // Snapshot of the statement as built in the constructor; AbreParametrosPlugBoleto puts it back
    // before each opening.
    FSQLPlugBoleto = Q_ParametrosPlugBoleto->SQL().Text();
}

// The time of day is dropped so that dates compare by whole days. With 14:30 left in, a base date
// of today at midnight would count as earlier than today and be refused.
TDateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::DataServidor() const
{
    return DataHoraServidor().DateOnly();
}

// The original due date of the dialog's own title. The list's current row
// is not always that title (the complementary boleto prints the title it
// generated), so the title is read by its key.
TDateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::VencimentoOriginal() const
{
    auto q = NovaQuery({}, {QStringLiteral("SELECT %1 T.DATA_VENCIMENTO_ORIGINAL FROM KORVA_FIN.TITULO_RECEBER T").arg(PRG),
                            QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :chave")});
    q->ParamByName(u"chave").SetAsFloat(SequencialTitulo);
    q->Open();
    // A key that finds no row gives a default TDateTime instead of a read on an empty query.
    return q->IsEmpty() ? TDateTime() : q->FieldByName(u"DATA_VENCIMENTO_ORIGINAL")->AsDateTime().DateOnly();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::DispoeBotoes(bool Envia)
{
    B_Envia->SetEnabled(Envia);
    B_Envia->SetVisible(Envia);
    // Has to follow the visibility change, so that the buttons are laid out with or without the
    // mail button.
    ToolBar1->Arrange();
}

// Each showing puts the choices back to today, no justification and the original value. Anything
// DefineEscolhas set earlier is lost, so it must be called after the form is shown, or on a form
// that stays hidden.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow(TObject *Sender)
{
    TF_Print_Form5::FormShow(Sender);
    edtDataBase->SetDate(DataServidor());
    mmJustificativa->SetText(QString());
    rdgValorDocumento->SetItemIndex(0);
    qryParametrosFinanceiro->Close();
    qryParametrosFinanceiro->ParamByName(u"sequencial_titulo_receber").SetAsFloat(SequencialTitulo);
    qryParametrosFinanceiro->Open();
    // The mail button appears only when the company's parameter is 1; a title with no parameter
    // row hides it.
    DispoeBotoes(!qryParametrosFinanceiro->IsEmpty() &&
                 qryParametrosFinanceiro->FieldByName(u"ENVIAR_EMAIL_BOLETO")->AsInteger() == 1);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double vSequencialTitulo)
{
    SequencialTitulo = vSequencialTitulo;
    // Emptied first, because adding alone would leave the previous title's key in the list beside
    // the new one.
    LimpaClausulaIn(10);
    AdicionaClausulaIn(10, SequencialTitulo);
}

// The argument runs opposite to the one in HabilitaDesabilitaComponentes: here false opens the
// value choice and restores today's date, while there true does so.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool habilitar)
{
    if (habilitar) {
        edtDataBase->SetText(QString());
        edtDataBase->SetColor(clBtnFace);
        edtDataBase->SetTabStop(false);
    } else {
        edtDataBase->SetDate(DataServidor());
        edtDataBase->SetReadOnly(false);
        edtDataBase->SetColor(clWindow);
        edtDataBase->SetTabStop(true);
    }
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->SetEnabled(!habilitar);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(bool habilitar)
{
    // Works on the global instance when there is one, even if called through another object; this
    // is only the fallback.
    TF_Titulo_Receber_Novo_Detalhe_Boleto *f = F_Titulo_Receber_Novo_Detalhe_Boleto ? F_Titulo_Receber_Novo_Detalhe_Boleto : this;
    if (habilitar)
        f->edtDataBase->SetDate(f->DataServidor());
    else
        f->edtDataBase->SetText(QString());
    // Read-only is more than looks: ProduzBoleto skips EscolhasValidas when the date is read-only,
    // which lets a locked form go through with an empty date and justification.
    f->edtDataBase->SetReadOnly(!habilitar);
    f->edtDataBase->SetColor(habilitar ? clWindow : clBtnFace);
    f->edtDataBase->SetTabStop(habilitar);
    // Back to the original value, for which ValidaDataBase makes no demand on the base date.
    f->rdgValorDocumento->SetItemIndex(0);
    f->rdgValorDocumento->SetEnabled(habilitar);
    f->rdgValorDocumento->SetColor(habilitar ? clWindow : clBtnFace);
    f->mmJustificativa->SetEnabled(habilitar);
    f->mmJustificativa->SetColor(habilitar ? clWindow : clBtnFace);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::DefineEscolhas(TDateTime DataBase, const QString &Justificativa,
                                                           int ValorDocumento)
{
    // The option goes before the date. Should setting it run rdgValorDocumentoClick, the date
    // suggested there is then overwritten by the one given here.
    rdgValorDocumento->SetItemIndex(ValorDocumento);
    if (DataBase.IsZero())
        edtDataBase->SetText(QString());
    else
        edtDataBase->SetDate(DataBase);
    mmJustificativa->SetText(Justificativa);
}

// Only the updated value (index 2) moves the base date, to the later of original due date and
// today. With today as day 10, a title due on day 20 gets day 20, and one due on day 2 gets day
// 10.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick(TObject *)
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const TDateTime hoje = DataServidor();
    const TDateTime vencimento = VencimentoOriginal();
    edtDataBase->SetDate(vencimento >= hoje ? vencimento : hoje);
}

// Enforces the floor that rdgValorDocumentoClick suggests, since the user can still edit the date.
// With today as day 10 and the title due on day 20, day 19 is refused and day 20 passes; due on
// day 2, day 9 is refused and day 10 passes. Later dates are accepted, and options 0 and 1 are not
// checked.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ValidaDataBase()
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const TDateTime hoje = DataServidor();
    const TDateTime vencimento = VencimentoOriginal();
    const TDateTime base = edtDataBase->Date().DateOnly();
    QString recusa;
    if (vencimento >= hoje) {
        if (base < vencimento)
            recusa = QStringLiteral("A Data Base não pode ser menor que a data de vencimento!");
    } else if (base < hoje) {
        recusa = QStringLiteral("A Data Base não pode ser menor que a data corrente!");
    }
    if (recusa.isEmpty())
        return;
    MessageDlg(recusa, mtInformation, mbOK);
    // In the batch the title is left without its boleto: that is recorded.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        RegistraInconsistencia(recusa);
    // Raises EAbort, which leaves ProduzBoleto's try block before anything is generated. The
    // handler there tells the batch from a single title.
    Abort();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::RegistraInconsistencia(const QString &Mensagem)
{
    // Without the list form there is nowhere to record the row, and the message is dropped.
    if (F_Titulo_Receber_Novo)
        F_Titulo_Receber_Novo->InsereInconsistencia(SequencialTitulo, Mensagem);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FechaNoLote()
{
    // Passes the generation form's divergence flag to the detail form before closing. ProduzBoleto
    // comes here after a success as well as after an exception, so the flag is handed over in both
    // cases.
    if (TF_Titulo_Receber_Novo_Detalhe *d = DetalheDaLista())
        d->vErroHomologacao = m_geracao->VDivergenciaHomologacao;
    Close();
}

// Outside the batch a refusal stops the click; in the batch it also becomes
// the title's inconsistency, so a title left without its boleto is never
// passed over silently.
bool TF_Titulo_Receber_Novo_Detalhe_Boleto::EscolhasValidas(bool Envio)
{
    QString recusa;
    // The date is tested first, so at most one message is shown even if both fields fail. The
    // justification is measured untrimmed: nine characters are refused, ten pass, and spaces
    // count.
    if (!(edtDataBase->Date().Value() > 0))
        recusa = MsgDataBase;
    else if (mmJustificativa->Text().size() < 10)
        recusa = Envio ? MsgJustificativaEnvio : MsgJustificativa;
    if (recusa.isEmpty())
        return true;
    MessageDlg(recusa, mtWarning, mbOK);
    if (ImpressaoBoletoPelaTelaTituloReceber)
        RegistraInconsistencia(recusa);
    return false;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::AbreParametrosPlugBoleto()
{
    Q_ParametrosPlugBoleto->Close();
    // The text is restored while the query is closed; Open then runs BeforeOpen, which fills the
    // parameters from the form's current choices.
    Q_ParametrosPlugBoleto->SQL().SetText(FSQLPlugBoleto);
    Q_ParametrosPlugBoleto->Open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::ReabreSolicitaPlugBoleto()
{
    // An open query keeps the row it has already read; closing first makes it fetch the title as
    // it now stands.
    Q_SolicitaPlugBoleto->Close();
    Q_SolicitaPlugBoleto->Open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick(TObject *)
{
    ProduzBoleto(true);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_ImprimeClick(TObject *)
{
    ProduzBoleto(false);
}

// Shared path for both clicks. Everything that can fail after the field checks runs inside the try
// block, where the batch flag decides whether a failure is shown to the user or recorded against
// the title.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ProduzBoleto(bool Visualizar)
{
    m_geracao->ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
    // The same form serves title after title in the batch. A flag left from the previous one would
    // send this title to ImprimeBoletoGerado although nothing had been generated for it.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        NovoBoletoGerado = false;
    if (!edtDataBase->ReadOnly() && !EscolhasValidas(false))
        return;
    // The list form gets the choices before generation starts, so they are there even if this
    // title then fails.
    if (F_Titulo_Receber_Novo) {
        F_Titulo_Receber_Novo->ImprimeVisualiza = Visualizar ? QStringLiteral("V") : QStringLiteral("I");
        F_Titulo_Receber_Novo->ImpressaoBoletoDataBase = edtDataBase->Date();
        F_Titulo_Receber_Novo->ImpressaoBoletoJustificativa = mmJustificativa->Text();
        F_Titulo_Receber_Novo->ImpressaoBoletoValorDocumento = rdgValorDocumento->ItemIndex();
    }
    m_geracao->Imprimir = Visualizar ? 0 : 1;

    try {
        ValidaDataBase();
        // The inner join yields no row for a title without an account. The type is then empty and
        // the title takes the generation form's route.
        auto conta = NovaQuery({}, {QStringLiteral("SELECT %1 C.TIPO_REMESSA FROM KORVA_FIN.TITULO_RECEBER T").arg(PRG),
                                    QStringLiteral("  JOIN KORVA_FIN.CONTA_CORRENTE C"),
                                    QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"),
                                    QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :chave")});
        conta->ParamByName(u"chave").SetAsFloat(SequencialTitulo);
        conta->Open();
        const QString tipo = conta->IsEmpty() ? QString() : conta->FieldByName(u"TIPO_REMESSA")->AsString();
        if (tipo == QLatin1String("PM") || tipo == QLatin1String("PA")) {
            // Opened before Q_Obs_Banco, whose BeforeOpen reads the bank and account from this
            // result.
            AbreParametrosPlugBoleto();
            Q_Obs_Banco->Close();
            Q_Obs_Banco->Open();
            ReabreSolicitaPlugBoleto();
            // Only the first row's number is looked at. An empty one or a lone "." counts as
            // missing, and a number is then generated for every row; a value such as "123" skips
            // the loop.
            const QString numero = Q_ParametrosPlugBoleto->IsEmpty()
                                       ? QString()
                                       : Q_ParametrosPlugBoleto->FieldByName(u"NUMERO_TITULO_BANCO")->AsString();
            if (!Q_ParametrosPlugBoleto->IsEmpty() && (numero.isEmpty() || numero == QLatin1String("."))) {
                for (Q_ParametrosPlugBoleto->First(); !Q_ParametrosPlugBoleto->Eof(); Q_ParametrosPlugBoleto->Next())
                    GeraNossoNumero(Q_ParametrosPlugBoleto->FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat());
                // The rows in memory still hold the missing numbers, so they are read again before
                // being sent.
                AbreParametrosPlugBoleto();
            }
            EnviaBoletosPlugBoleto(Q_ParametrosPlugBoleto.get(), Q_Obs_Banco.get(), nullptr);
            // Opened again after the send, so that the consultation and the printing work from the
            // title's integration id as it stands in the database by then.
            ReabreSolicitaPlugBoleto();
            ConsultaBoletoPlugBoleto(Q_SolicitaPlugBoleto.get(), QStringLiteral("FINANCEIRO"), QStringLiteral("TITULOS_RECEBER"),
                                     mmJustificativa->Text());
            ImprimeLotePlugBoleto(Q_SolicitaPlugBoleto.get(), Visualizar ? QStringLiteral("Open") : QStringLiteral("Print"),
                                  nullptr, QString());
        } else if (NovoBoletoGerado) {
            // A boleto already generated through this form is printed or viewed again without a
            // second generation.
            m_geracao->ImprimeBoletoGerado(SequencialTitulo, Visualizar);
        } else {
            // The result decides what the next click does: true leads to the reprint above or to
            // the mail notification, false makes it generate again.
            NovoBoletoGerado = m_geracao->GerarBoleto(QStringLiteral("M"), Visualizar ? QStringLiteral("V") : QStringLiteral("I"),
                                                      rdgValorDocumento->ItemIndex(), edtDataBase->Date(),
                                                      mmJustificativa->Text(), true, true, false);
        }
        // Locks the option once the boleto was handled, so a reprint cannot show a different
        // choice from the one used. FormShow does not unlock it;
        // habilitaOpcaoValorDocumento(false) or HabilitaDesabilitaComponentes(true) does.
        rdgValorDocumento->SetEnabled(false);
    } catch (const EAbort &) {
        // A refusal already shown: outside the batch it ends the click.
        if (!ImpressaoBoletoPelaTelaTituloReceber)
            throw;
        // Nothing is recorded here, because ValidaDataBase wrote its refusal as an inconsistency
        // before aborting.
        FechaNoLote();
        return;
    } catch (const Exception &e) {
        if (!ImpressaoBoletoPelaTelaTituloReceber) {
            MessageDlg(e.Message(), mtError, mbOK);
            return;
        }
        // In the batch the error text goes to the title's row without a message box, so the run
        // does not wait for the user.
        RegistraInconsistencia(e.Message());
        FechaNoLote();
        return;
    }
    // A single title leaves the form open, so the boleto can still be reprinted or mailed.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        FechaNoLote();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick(TObject *)
{
    // With a boleto already generated, only the notification is queued; the fields are not checked
    // again, as they no longer affect it.
    if (NovoBoletoGerado) {
        if (m_geracao->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
            MessageDlg(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"), mtInformation, mbOK);
        else
            MessageDlg(QStringLiteral("Não foi possível gerar a notificação. Verifique se o email do destinatário para o "
                                      "tipo Financeiro está preenchido!"),
                       mtError, mbOK);
        return;
    }
    if (!EscolhasValidas(true))
        return;
    // The notification below is the one e-mail of this send: a generation
    // that also queued one would mail the customer twice.
    NovoBoletoGerado = m_geracao->GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), rdgValorDocumento->ItemIndex(),
                                              edtDataBase->Date(), mmJustificativa->Text(), true, false, false);
    // No notification goes out without a boleto. Once generation succeeds the flag stays true even
    // if the notification fails, so another click retries just the notification.
    if (!NovoBoletoGerado)
        return;
    if (m_geracao->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
        MessageDlg(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"), mtInformation, mbOK);
    else
        MessageDlg(QStringLiteral("Falha ao gerar Notificação de Envio de E-mail."), mtError, mbOK);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::GeraNossoNumero(double Chave)
{
    // Opened before the call, with Commit as the last step: if ExecSQL throws, the commit is never
    // reached.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
    TQuery q(QString(), kBanco);
    q.SQL().SetLines({QStringLiteral("CALL KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber)")});
    // Keys travel as double in this form, and the procedure gets a 64-bit integer. The cast is
    // exact for whole keys up to 2^53 and would cut off a fraction.
    q.ParamByName(u"p_sequencial_titulo_receber").SetAsLargeInt(static_cast<qint64>(Chave));
    q.ExecSQL();
    unidade.Commit();
}
