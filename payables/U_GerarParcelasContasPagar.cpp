/*
 * Generates the further installments of a payable title and holds the detail form's command that
 * opens the dialog. b_parcelaClick saves the title, sets the dialog up with ModoNormal or
 * ModoContrato and shows it modally; one of the two has to run first, since they fill the inputs
 * and fix the mode. B_OKClick then works out due dates, values and numbers for the whole run and
 * creates the installments one by one, each in its own unit of work. The last key created comes
 * back in v_new_sequencial, where 0 means none, and the command reopens the list on it.
 */
#include "payables/U_GerarParcelasContasPagar.h"

#include "forms-base/C_Global_Form.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/core/Parcelas.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <optional>

// b_parcelaClick uses this pointer directly, so the dialog has to be created and assigned before
// that command can run.
TF_GerarParcelasContasPagar *F_GerarParcelasContasPagar = nullptr;

using formularios::Controle;

namespace {

const QString Prg = QStringLiteral("/*PRG#6123*/");
const QString FormatoValor = QStringLiteral("##,###,##0.00");

// These are item positions in AdrockRadioGroup1, and the next enum holds those of cxRadioGroup1,
// so the order in the SetItems calls must match.
enum { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };
enum { ManterOrigem = 0, Previsao = 1 };

TF_Titulo_Pagar_Detalhe *Detalhe()
{
    if (!::F_Titulo_Pagar_Detalhe)
        throw Exception(QStringLiteral("O título das parcelas não está disponível."));
    return ::F_Titulo_Pagar_Detalhe;
}

// The list row the detail edits: the title the installments copy.
TDataSet *Titulo()
{
    TDataSet *T = Detalhe()->MainTable;
    if (!T || !T->Active() || T->IsEmpty())
        throw Exception(QStringLiteral("O título das parcelas não está disponível."));
    return T;
}

// A code or key goes as text the server converts; an empty one as null.
void Vincula(TQuery &q, const char *nome, const TField *f)
{
    TParam &p = q.ParamByName(QString::fromLatin1(nome));
    if (!f || f->IsNull())
        p.Clear();
    else
        p.SetAsUntypedText(f->AsString().trimmed());
}

// The entry note's total and what its titles add up to now, when the title
// comes from a note.
void LeNotaEntrada(TDataSet *T, TBaseValoresParcelas &Base)
{
    // A title without a note yields no row because of the inner join, and Base then keeps the
    // values it came with. The sum takes in all titles of the note, the source title and
    // installments already generated among them.
    TQuery q(QStringLiteral("Q_NotaEntrada"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT N.VALOR_TOTAL,\n"
        "        (SELECT NVL(SUM(X.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR X\n"
        "          WHERE X.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA) AS SOMA_TITULOS\n"
        "   FROM KORVA_FIN.TITULO_PAGAR T\n"
        "   JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
        "  WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL"));
    Vincula(q, "SEQUENCIAL", T->FieldByName("SEQUENCIAL_TITULO_PAGAR"));
    q.Open();
    if (q.IsEmpty() || q.FieldByName("VALOR_TOTAL")->IsNull())
        return;
    Base.TotalNotaEntrada = q.FieldByName("VALOR_TOTAL")->AsCurrency();
    Base.SomaTitulosNota = q.FieldByName("SOMA_TITULOS")->AsCurrency();
}

bool NumeroExiste(TDataSet *T, const QString &Numero)
{
    // COUNT gives one row even when nothing matches, so the result is read without an empty test.
    // A code bound as null equals nothing in SQL, so the count is then 0.
    TQuery q(QStringLiteral("Q_Duplicado"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(
        " SELECT COUNT(*) AS QTDE FROM KORVA_FIN.TITULO_PAGAR\n"
        "  WHERE NUMERO_TITULO = :NUMERO_TITULO AND CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "    AND SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"));
    q.ParamByName("NUMERO_TITULO").SetAsString(Numero);
    Vincula(q, "CODIGO_EMPRESA", T->FieldByName("CODIGO_EMPRESA"));
    Vincula(q, "SEQUENCIAL_ESPECIE_TITULO", T->FieldByName("SEQUENCIAL_ESPECIE_TITULO"));
    Vincula(q, "CODIGO_FORNECEDOR", T->FieldByName("CODIGO_FORNECEDOR"));
    q.Open();
    return q.FieldByName("QTDE")->AsInteger() > 0;
}

} // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_GerarParcelasContasPagar"));
    SetCaption(QStringLiteral("Gerar Parcelas Contas Pagar"));
    SetBounds(0, 0, 460, 360);
    // The count is typed and checked here; the dialog stays open after a
    // run, so the hint says what the button does.
    B_OK = BotaoFerramenta(this, ToolBar1, "B_OK", "&OK", "Gera as parcelas", 67);
    ToolBar1->Arrange();

    Label1 = Controle<TLabel>(this, this, "Label1", 16, 56, 80, 16, "Parcelas");
    Edit1 = Controle<TEdit>(this, this, "Edit1", 100, 52, 60, 22);
    Label4 = Controle<TLabel>(this, this, "Label4", 200, 56, 110, 16, "Valor Parcela");
    Label7 = Controle<TLabel>(this, this, "Label7", 310, 56, 120, 16);
    Label5 = Controle<TLabel>(this, this, "Label5", 200, 80, 110, 16, "Valor Total Parcela");
    Label8 = Controle<TLabel>(this, this, "Label8", 310, 80, 120, 16);
    Label6 = Controle<TLabel>(this, this, "Label6", 200, 104, 110, 16, "Valor Contrato");
    DBText1 = Controle<TDBText>(this, this, "DBText1", 310, 104, 120, 16);

    AdrockRadioGroup1 = Controle<TRadioGroup>(this, this, "AdrockRadioGroup1", 16, 132, 180, 84);
    AdrockRadioGroup1->SetItems({QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")});
    Label2 = Controle<TLabel>(this, this, "Label2", 210, 140, 50, 16, "Prazo");
    cxDateEdit1 = Controle<TcxDateEdit>(this, this, "cxDateEdit1", 262, 136, 100, 22);
    // edtDiaFixo and Edit2 share the same place on the form; AdrockRadioGroup1Click shows at most
    // one of them.
    edtDiaFixo = Controle<TEdit>(this, this, "edtDiaFixo", 262, 166, 40, 22);
    Edit2 = Controle<TEdit>(this, this, "Edit2", 262, 166, 60, 22);
    Edit2->SetText(QStringLiteral("30"));

    cxRadioGroup1 = Controle<TcxRadioGroup>(this, this, "cxRadioGroup1", 16, 224, 180, 60);
    cxRadioGroup1->SetItems({QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")});
    cxRadioGroup1->SetItemIndex(ManterOrigem);
    Panel2 = Controle<TPanel>(this, this, "Panel2", 204, 224, 240, 110, "");
    Label9 = Controle<TLabel>(this, Panel2, "Label9", 6, 8, 50, 16, "Local");
    EditEmpresaLocal = Controle<TEdit>(this, Panel2, "EditEmpresaLocal", 60, 4, 60, 22);
    B_Local = Controle<TSpeedButton>(this, Panel2, "B_Local", 122, 4, 22, 22, "...");
    Label10 = Controle<TLabel>(this, Panel2, "Label10", 6, 32, 228, 16);
    Label11 = Controle<TLabel>(this, Panel2, "Label11", 6, 60, 50, 16, "Emissão");
    cxDateEdit2 = Controle<TcxDateEdit>(this, Panel2, "cxDateEdit2", 60, 56, 100, 22);
    Panel2->SetVisible(false);

    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };
    AdrockRadioGroup1->OnClick = [this](TObject *s) { AdrockRadioGroup1Click(s); };
    cxRadioGroup1->OnClick = [this](TObject *s) { cxRadioGroup1Click(s); };
    B_Local->OnClick = [this](TObject *s) { B_LocalClick(s); };
    EditEmpresaLocal->OnExit = [this](TObject *s) { EditEmpresaLocalExit(s); };
    EditEmpresaLocal->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { EditEmpresaLocalKeyDown(s, k, sh); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    // FormShow runs after the handler that was already there, so its resets have the last word.
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        if (exibicao)
            exibicao(s);
        FormShow(s);
    };
}

// ------------------------------------------------------------ the two modes

void TF_GerarParcelasContasPagar::MostraContrato(bool Visivel)
{
    for (TControl *c : {static_cast<TControl *>(Label5), static_cast<TControl *>(Label8),
                        static_cast<TControl *>(Label6), static_cast<TControl *>(DBText1)})
        c->SetVisible(Visivel);
}

bool TF_GerarParcelasContasPagar::EmContrato() const
{
    // The mode has no field of its own: the visibility of Label6 is the mode. Hiding or showing
    // that label for any other reason would change how many installments are generated.
    return Label6->Visible();
}

void TF_GerarParcelasContasPagar::ModoNormal(Currency Valor, TDateTime Vencimento)
{
    // Clearing the contract value keeps the one from an earlier contract run out of this run, as
    // the same dialog object serves both modes.
    m_valorContrato = Currency();
    Edit1->SetText(QStringLiteral("1"));
    Label7->SetCaption(FormatCurr(FormatoValor, Valor));
    cxDateEdit1->SetDate(Vencimento);
    MostraContrato(false);
    AdrockRadioGroup1->SetItemIndex(ProjecaoDias);
    // Called directly so that the day edits match the mode whether or not setting the index raises
    // a click.
    AdrockRadioGroup1Click(AdrockRadioGroup1);
}

void TF_GerarParcelasContasPagar::ModoContrato(Currency Valor, Currency ValorContrato, TDateTime Vencimento)
{
    m_valorContrato = ValorContrato;
    Edit1->SetText(QString::number(QuantidadeParcelasContrato(ValorContrato, Valor)));
    Label7->SetCaption(FormatCurr(FormatoValor, Valor));
    cxDateEdit1->SetDate(Vencimento);
    DBText1->SetCaption(FormatCurr(FormatoValor, ValorContrato));
    MostraContrato(true);
    AdrockRadioGroup1->SetItemIndex(DataFixa);
    // In Data Fixa this handler reads the due date again from the detail's row when that is open,
    // replacing the date set above.
    AdrockRadioGroup1Click(AdrockRadioGroup1);
}

// ---------------------------------------------------------------- handlers

void TF_GerarParcelasContasPagar::FormShow(TObject *)
{
    // The count is a whole number, halves away from zero.
    const QString texto = Edit1->Text().trimmed();
    if (!texto.isEmpty())
        Edit1->SetText(FormatFloat(QStringLiteral("####"), StrToFloat(texto)));
    // Reset at each showing, so closing the dialog without generating cannot hand the caller the
    // key of an earlier run.
    v_new_sequencial = 0;
    cxRadioGroup1->SetItemIndex(ManterOrigem);
    Panel2->SetVisible(false);
}

void TF_GerarParcelasContasPagar::FocaQuantidade()
{
    if (Edit1->CanFocus())
        Edit1->SetFocus();
}

void TF_GerarParcelasContasPagar::Edit1Exit(TObject *)
{
    // A refused exit keeps the focus on the count.
    if (Edit1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), mtError, mbOK);
        Abort();
    }
    Label4->SetVisible(true);
    if (EmContrato() && !TotalConfereContrato(StrToInt(Edit1->Text().trimmed())))
        Abort();
}

bool TF_GerarParcelasContasPagar::TotalConfereContrato(std::int64_t Quantidade)
{
    const Currency total = Titulo()->FieldByName("VALOR")->AsCurrency() * Quantidade;
    const Currency resto = m_valorContrato - total;
    Label8->SetCaption(FormatCurr(FormatoValor, total + resto));
    if (RoundCurrency(m_valorContrato, 2, RoundingMode::HalfAwayFromZero) ==
        RoundCurrency(total + resto, 2, RoundingMode::HalfAwayFromZero))
        return true;
    MessageDlg(QStringLiteral("Valor total parcelas diferente do valor do contrato !"), mtError, mbOK);
    return false;
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click(TObject *)
{
    const int modo = AdrockRadioGroup1->ItemIndex();
    edtDiaFixo->SetVisible(modo == DiaFixo);
    Edit2->SetVisible(modo == ProjecaoDias);
    // Going back to Data Fixa restores the title's original due date, dropping a date typed
    // meanwhile. The pointer tests let the handler run while no title is open.
    if (modo == DataFixa && ::F_Titulo_Pagar_Detalhe && ::F_Titulo_Pagar_Detalhe->MainTable &&
        ::F_Titulo_Pagar_Detalhe->MainTable->Active())
        cxDateEdit1->SetDate(
            ::F_Titulo_Pagar_Detalhe->MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL")->AsDateTime());
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click(TObject *)
{
    const bool previsao = cxRadioGroup1->ItemIndex() == Previsao;
    // The panel's visibility is more than display: B_OKClick reads it to decide whether local
    // company and emission date are required and sent.
    Panel2->SetVisible(previsao);
    if (!previsao)
        return;
    TDataSet *T = Titulo();
    EditEmpresaLocal->SetText(T->FieldByName("CODIGO_EMPRESA_LOCAL")->AsString());
    // FindField gives null for a column the row does not have, where the name simply stays blank;
    // the other columns are read with FieldByName and have to be there.
    TField *nome = T->FindField(QStringLiteral("RAZAO_SOCIAL_LOCAL"));
    Label10->SetCaption(nome ? nome->AsString() : QString());
    TField *emissao = T->FieldByName("DATA_EMISSAO");
    // A null emission date is shown as an empty edit, which B_OKClick refuses until a date is
    // entered.
    if (emissao->IsNull())
        cxDateEdit2->SetText(QString());
    else
        cxDateEdit2->SetDate(emissao->AsDateTime());
}

void TF_GerarParcelasContasPagar::B_LocalClick(TObject *)
{
    if (EditEmpresaLocal->CanFocus())
        EditEmpresaLocal->SetFocus();
    // The search offers only companies listed in EMPRESAS_PERMITIDAS.
    const QVariant codigo = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG#6123*/ CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\"\n"
                       "  FROM KORVA_FIS.EMPRESA\n"
                       " WHERE CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)"),
        1, 2, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    EditEmpresaLocal->SetText(codigo.toString().trimmed());
    // Fills in the company's name at once, as the focus is still in the edit and its exit has not
    // happened.
    EditEmpresaLocalExit(EditEmpresaLocal);
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(TObject *)
{
    const QString codigo = EditEmpresaLocal->Text().trimmed();
    if (codigo.isEmpty())
        return;
    const QVariant nome = BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                                     QStringLiteral("Codigo_Empresa"), QString(), codigo);
    // An unknown code blanks the name but stays in the edit.
    Label10->SetCaption(nome.isNull() ? QString() : nome.toString());
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3)
        B_Local->Click();
}

// -------------------------------------------------------------- generation

void TF_GerarParcelasContasPagar::B_OKClick(TObject *)
{
    // 1
    const std::int64_t quantidade = StrToInt(Edit1->Text().trimmed());
    // 2
    if (MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), mtConfirmation, mbYesNo) != mrYes) {
        FocaQuantidade();
        return;
    }
    // Both helpers throw when the detail or its row is missing, so the code below can use det and
    // T without null tests.
    TF_Titulo_Pagar_Detalhe *det = Detalhe();
    TDataSet *T = Titulo();
    // 3
    if (det->AtivaOuDesativa && T->FieldByName("DATA_BAIXA")->IsNull() &&
        (T->State() == dsEdit || T->State() == dsInsert))
        det->Grava();
    // 4
    const bool contrato = EmContrato();
    // Read after the save above, so a change made to the row by saving is already in the value.
    const Currency valor = T->FieldByName("VALOR")->AsCurrency();
    if (contrato && !TotalConfereContrato(quantidade)) {
        FocaQuantidade();
        return;
    }
    // In a contract the existing title counts as the first installment: a count of 12 creates 11
    // new ones, and a count of 1 creates none. Outside a contract 12 creates 12 besides the source
    // title.
    const int novas = int(contrato ? quantidade - 1 : quantidade);
    if (novas <= 0) {
        MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), mtInformation, mbOK);
        FocaQuantidade();
        return;
    }
    // 5: the due dates are the workstation's arithmetic; none is asked of
    // the server.
    if (cxDateEdit1->IsEmpty()) {
        MessageDlg(QStringLiteral("Informe a data do Prazo !"), mtError, mbOK);
        if (cxDateEdit1->CanFocus())
            cxDateEdit1->SetFocus();
        return;
    }
    const TDateTime base = cxDateEdit1->Date();
    TModoVencimento modo = TModoVencimento::ProjecaoDias;
    int dias = 0;
    // Stays without a value when no day was typed, so the calculation can tell that apart from a
    // typed number.
    std::optional<int> diaFixo;
    switch (AdrockRadioGroup1->ItemIndex()) {
    case DataFixa:
        modo = TModoVencimento::DataFixa;
        break;
    case DiaFixo:
        modo = TModoVencimento::DiaFixo;
        if (!edtDiaFixo->Text().trimmed().isEmpty())
            diaFixo = int(StrToInt(edtDiaFixo->Text().trimmed()));
        break;
    default:
        dias = int(StrToInt(Edit2->Text().trimmed()));
        break;
    }
    // Dates, values and numbers are worked out for the whole run before anything is written. The
    // loop takes entry i - 1 from each list, so each needs at least novas entries.
    const QList<TDateTime> vencimentos = VencimentosParcelas(modo, base, novas, dias, diaFixo);

    const bool previsao = cxRadioGroup1->ItemIndex() == Previsao;
    // Previsão forces "P"; otherwise the source's ORIGEM is kept. That may itself be "P", which is
    // why b.Previsao tests the resulting origin and not the radio button.
    const QString origem = previsao ? QStringLiteral("P") : T->FieldByName("ORIGEM")->AsString();
    TBaseValoresParcelas b;
    b.Valor = valor;
    b.Quantidade = int(quantidade);
    b.Contrato = contrato;
    b.ValorContrato = m_valorContrato;
    b.Previsao = origem == QLatin1String("P");
    // The note's totals matter only for a normal run whose origin is not "P"; in the other cases
    // the fields keep their defaults.
    if (!contrato && !b.Previsao)
        LeNotaEntrada(T, b);
    const QList<Currency> valores = ValoresParcelas(b);
    const QStringList numeros = ProximosNumerosTitulo(T->FieldByName("NUMERO_TITULO")->AsString(), novas, contrato);
    const QString fonte = T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsString().trimmed();
    // The unit of work runs on the title's database while Q_Parcela names Data_Base; the two must
    // be the same connection for the unit to cover the call.
    TDatabase *db = T->Database();

    // 6
    for (int i = 1; i <= novas; ++i) {
        det->Verifica_Rateio();
        // With an empty field the first pass already stops here, before any installment is
        // written.
        if (Panel2->Visible()) {
            if (EditEmpresaLocal->Text().trimmed().isEmpty()) {
                MessageDlg(QStringLiteral("É necessário informar a Empresa Local!  "), mtError, mbOK);
                Abort();
            }
            if (cxDateEdit2->IsEmpty()) {
                MessageDlg(QStringLiteral("É necessário informar data de Emissão!  "), mtError, mbOK);
                Abort();
            }
        }
        const Currency v = valores.at(i - 1);
        // Shows the last installment's value when it differs from the title's: with a title of
        // 33.33 and a last value of 33.34, Label7 changes to 33.34.
        if (i == novas && !contrato && v != valor)
            Label7->SetCaption(FormatCurr(QStringLiteral("#,##0.00"), v));
        v_numero_titulo = numeros.at(i - 1);
        // The check is made just before each creation, so it also sees the installments committed
        // earlier in this run. A clash ends the run: with five to create and a clash at the third,
        // the first two stay, the rest are not created, and the key of 0 makes the caller go back
        // to the source title.
        if (NumeroExiste(T, v_numero_titulo)) {
            MessageDlg(QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                      "fornecedor, espécie e empresa!"),
                       mtWarning, mbOK);
            v_new_sequencial = 0;
            return;
        }
        try {
            // The title and its cost rows are one installment: kept together
            // or not at all, and only this installment.
            TUnitOfWork unidade(db);
            TQuery q(QStringLiteral("Q_Parcela"), QStringLiteral("Data_Base"));
            q.SQL().SetText(Prg + QStringLiteral(
                " SELECT KORVA_FIN.GERA_PARCELA_TITULO_PAGAR(:SEQUENCIAL, :NUMERO_TITULO, :DATA_VENCIMENTO, :VALOR,"
                " :ORIGEM, :DATA_EMISSAO, :CODIGO_EMPRESA_LOCAL) AS SEQUENCIAL FROM DUAL"));
            q.ParamByName("SEQUENCIAL").SetAsUntypedText(fonte);
            q.ParamByName("NUMERO_TITULO").SetAsString(v_numero_titulo);
            q.ParamByName("DATA_VENCIMENTO").SetAsDateTime(vencimentos.at(i - 1));
            q.ParamByName("VALOR").SetAsCurrency(v);
            q.ParamByName("ORIGEM").SetAsString(origem);
            if (Panel2->Visible()) {
                // The time part is dropped, so the emission date is sent as a plain day.
                q.ParamByName("DATA_EMISSAO").SetAsDateTime(cxDateEdit2->Date().DateOnly());
                q.ParamByName("CODIGO_EMPRESA_LOCAL").SetAsUntypedText(EditEmpresaLocal->Text().trimmed());
            } else {
                q.ParamByName("DATA_EMISSAO").Clear();
                q.ParamByName("CODIGO_EMPRESA_LOCAL").Clear();
            }
            q.Open();
            // The key is copied out before Close, as the field's value belongs to the open result.
            const double chave = q.FieldByName("SEQUENCIAL")->AsFloat();
            q.Close();
            unidade.Commit();
            // Set only after Commit, so the member never holds the key of an installment that was
            // not kept.
            v_new_sequencial = chave;
        } catch (...) {
            // The error goes on to the caller of the handler; installments from earlier passes are
            // already committed and stay.
            v_new_sequencial = 0;
            throw;
        }
    }
    // 7
    MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), mtInformation, mbOK);
    FocaQuantidade();
}

// ------------------------------------------------ the detail's command

void TF_Titulo_Pagar_Detalhe::b_parcelaClick(TObject *)
{
    // 1
    if (DBEdit7->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Valor deve ser digitado !"), mtError, mbOK);
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        return;
    }
    // 2
    GeraCustoTituloPagar();
    TDataSet *T = MainTable;
    // Pending changes are saved before the dialog opens, because the stored function receives only
    // the source title's key and the note query reads the title from the database.
    if (AtivaOuDesativa && T->FieldByName("DATA_BAIXA")->IsNull() && EmEdicao()) {
        if (ModoDevolucao())
            Gravar(T);
        else
            Grava();
    }
    TF_Titulo_Pagar *lista = Lista();
    TF_GerarParcelasContasPagar *parcelas = F_GerarParcelasContasPagar;
    const Currency valor = T->FieldByName("VALOR")->AsCurrency();
    const TDateTime vencimento = T->FieldByName("DATA_VENCIMENTO_ORIGINAL")->AsDateTime();
    // 3
    if (lista && lista->v_CadastroContrato) {
        // The mode has to be set before ShowModal, since FormShow tidies the count it finds. After
        // a contract run the detail is closed through B_Sair, and the reload of the list further
        // down is skipped.
        parcelas->ModoContrato(valor, Currency::FromString(lista->v_ValorContrato), vencimento);
        parcelas->ShowModal();
        B_Sair->Click();
        return;
    }
    // 4
    parcelas->ModoNormal(valor, vencimento);
    parcelas->ShowModal();
    // Zero means no new key, and the title the command started from is used instead. That key is
    // read now, while T is still open, since T is the list's row and the list is closed below.
    double chave = parcelas->v_new_sequencial;
    if (chave == 0)
        chave = T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
    if (!lista)
        return;
    TQuery *Q = lista->Q_TituloPagar;
    // The query is closed before its text changes, and the parameters are set after that, as they
    // belong to the new text. An empty main SQL leaves the present text in use.
    Q->Close();
    if (!lista->GetSQLPrincipal().isEmpty())
        Q->SQL().SetText(lista->GetSQLPrincipal());
    Q->ParamByName("EMPRESA").SetAsInteger(0);
    Q->ParamByName("USUARIO").SetAsString(UsuarioBanco());
    Q->ParamByName("CHAVE").SetAsFloat(chave);
    for (const char *estado : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        Q->ParamByName(QString::fromLatin1(estado)).SetAsString(QStringLiteral("S"));
    Q->Open();
    // An empty result has no row to edit, so the dataset is then left in browse state.
    if (!Q->IsEmpty())
        Q->Edit();
    // The cost rows are opened with the same key as the list, so both show the same title.
    AbreCusto(chave);
    PageControl1->SetActivePage(TabSheet1);
    if (DBDateEdit2->CanFocus())
        DBDateEdit2->SetFocus();
    // Reached only in normal mode with a list present; the contract path and the early returns
    // leave the flag as it was.
    gerou_parcela = 1;
}
