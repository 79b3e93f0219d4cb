/*
 * Turns the title lines staged by the settlement form into one bank movement with a receipt per
 * line. The form owns no datasets for this: it shows and edits the settlement form's
 * Q_Recebimento_Titulo and writes through its Q_Movimento, so that form must be open throughout.
 * On showing, it fills account, history and species from the settlement type; the exit handlers
 * then look up each code and keep seq_conta and the labels in step. OK repeats those checks, hands
 * the sum of the lines to Grava, refreshes the open titles and only then runs the base OK. The
 * member operacao must be set before showing, because "N" selects a new movement and other values
 * change the current one.
 */
#include "settlement/U_Recebimento_Titulo_Banco.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/NumEdit.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_Recebimento_Titulo.h"
#include "settlement/U_Recebimento_Titulo_Banco_Detalhe.h"

// As a QPointer it turns null by itself when the form is destroyed, so code holding on to it can
// test it before use.
QPointer<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;

namespace {

const QString kBase = QStringLiteral("Data_Base");
// Keeps at least one whole digit and two decimals, so 0.5 shows a leading zero and two places,
// while larger sums get thousands separators.
const QString kTotal = QStringLiteral("#,###,###,##0.00");
const QString kContaInvalida = QStringLiteral("Número de Conta Corrente Inválido !");
const QString kHistoricoInexistente = QStringLiteral("Histórico Inexistente !");
const QString kFaltaDados = QStringLiteral("Falta Dados !");

using formularios::Controle;
using liquidacao::Botao;
using liquidacao::Consulta;
using liquidacao::Rotulo;

TEdit *Texto(TForm *Form, const char *Nome, int Left, int Top, int Width)
{
    return Controle<TEdit>(Form, Form, Nome, Left, Top, Width, 21);
}

// Uses read-only instead of disabled, so the cashier can still focus the field and copy its text.
// Enabling is a separate switch: FormShow may disable the same field on top of this.
void Editavel(TEdit *Edit, bool Permite)
{
    Edit->SetReadOnly(!Permite);
    Edit->SetColor(Permite ? clWhite : clBtnFace);
}

using liquidacao::F3;
using liquidacao::Pesquisa;

// The accounts a receipt may go to: active, of the "&Local" company or a
// company it is a branch of (when the installation works by local company),
// and allowed for the settlement type.
const QString kContasPermitidas = QStringLiteral(
    "   AND CC.ATIVA = 'S'\n"
    "   AND (:utiliza_empresa_local <> 1\n"
    "        OR CC.CODIGO_EMPRESA = :codigo_empresa\n"
    "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F\n"
    "                                  WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa_filial))\n"
    "   AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:codigo_tipo_baixa,\n"
    "                                                        CC.SEQUENCIAL_CONTA_CORRENTE) = 1");

// Gives values to the four parameters of kContasPermitidas, so a query that appends that text must
// pass through here before Open. An absent setting becomes 0, which makes the company test true
// for every account. With the setting at 1 and company 3 a branch of company 1, accounts of both 3
// and 1 qualify.
void VinculaContasPermitidas(TQuery &Q, TF_Recebimento_Titulo &R)
{
    const QVariant utiliza = LeConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL"));
    // The one selected company feeds two parameters: the account's own company and the branch side
    // of the FILIAL look-up.
    const int empresa = R.DBLookupComboBox1->KeyValue().toInt();
    Q.ParamByName(QStringLiteral("utiliza_empresa_local")).SetAsInteger(utiliza.isNull() ? 0 : utiliza.toInt());
    Q.ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(empresa);
    Q.ParamByName(QStringLiteral("codigo_empresa_filial")).SetAsInteger(empresa);
    // R.Edit3 is the settlement type on the settlement form; this form has an Edit3 of its own
    // that holds the account number.
    Q.ParamByName(QStringLiteral("codigo_tipo_baixa")).SetAsFloat(R.Edit3->Value());
}

} // namespace

TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Recebimento_Titulo_Banco"));
    SetCaption(QStringLiteral("Recebimento Título"));
    // Closed only through its own buttons, which keep or undo the receipt.
    SetBorderIcons(0);
    SetBounds(0, 0, 680, 460);

    // Fetched before any control is built, so creating the form without an open settlement form
    // fails at once with the exception from Recebimento.
    TF_Recebimento_Titulo &r = Recebimento();
    Rotulo(this, this, "Label_Titulos", QStringLiteral("Títulos Selecionados"), 8, 48, 200);
    DBGrid1 = Controle<TDBGrid>(this, this, "DBGrid1", 8, 66, 560, 180);
    // The grid shares the settlement form's data source, so its current row is also the row that
    // b_modificaClick and b_excluiClick act on.
    DBGrid1->SetDataSource(r.DS_Recebimento_Titulo.get());
    DBGrid1->SetReadOnly(true);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("Espécie"), 60);
    DBGrid1->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), 100);
    DBGrid1->AddColumn(QStringLiteral("VALOR_BRUTO"), QStringLiteral("Bruto"), 90);
    DBGrid1->AddColumn(QStringLiteral("ACRESCIMOS"), QStringLiteral("Acréscimos"), 90);
    DBGrid1->AddColumn(QStringLiteral("DESCONTOS"), QStringLiteral("Descontos"), 90);
    DBGrid1->AddColumn(QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("Líquido"), 90);
    b_modifica = Botao(this, this, "b_modifica", QStringLiteral("Modifica"), 576, 66, 90, 25);
    b_exclui = Botao(this, this, "b_exclui", QStringLiteral("Exclui"), 576, 96, 90, 25);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Modifica1 = PopupMenu1->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QStringLiteral("Enter"),
                                [this](TObject *s) { b_modificaClick(s); });
    // The menu item and its shortcut do not go through the button, so the button's state is tested
    // here. Without the test, Ctrl+Del would still delete a line when FormShow has disabled
    // b_exclui for an existing movement.
    Exclui1 = PopupMenu1->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"),
                              [this](TObject *s) {
                                  if (b_exclui->Enabled())
                                      b_excluiClick(s);
                              });
    DBGrid1->SetPopupMenu(PopupMenu1);

    Rotulo(this, this, "Label_Conta", QStringLiteral("Conta"), 8, 258, 70);
    Edit3 = Texto(this, "Edit3", 80, 256, 100);
    b_conta = Botao(this, this, "b_conta", QStringLiteral("..."), 182, 256, 21, 21);
    Label12 = Rotulo(this, this, "Label12", QString(), 210, 258, 200);
    Rotulo(this, this, "Label_Banco", QStringLiteral("Banco"), 8, 284, 70);
    Label6 = Rotulo(this, this, "Label6", QString(), 80, 284, 40);
    Label22 = Rotulo(this, this, "Label22", QString(), 124, 284, 200);
    Rotulo(this, this, "Label_Agencia", QStringLiteral("Agência"), 330, 284, 60);
    Label16 = Rotulo(this, this, "Label16", QString(), 392, 284, 50);
    Label11 = Rotulo(this, this, "Label11", QString(), 446, 284, 200);
    Rotulo(this, this, "Label_Historico", QStringLiteral("Histórico"), 8, 312, 70);
    Edit5 = Texto(this, "Edit5", 80, 310, 60);
    b_historico = Botao(this, this, "b_historico", QStringLiteral("..."), 142, 310, 21, 21);
    Label13 = Rotulo(this, this, "Label13", QString(), 170, 312, 300);
    Rotulo(this, this, "Label_Especie", QStringLiteral("Espécie"), 8, 340, 70);
    Edit6 = Texto(this, "Edit6", 80, 338, 60);
    b_especie = Botao(this, this, "b_especie", QStringLiteral("..."), 142, 338, 21, 21);
    Rotulo(this, this, "Label_Documento", QStringLiteral("Documento"), 180, 340, 70);
    Edit7 = Texto(this, "Edit7", 252, 338, 120);
    Rotulo(this, this, "Label_Data", QStringLiteral("Data"), 8, 368, 70);
    DateEdit1 = Controle<TDateEdit>(this, this, "DateEdit1", 80, 366, 100, 21);
    Rotulo(this, this, "Label_Total", QStringLiteral("Total"), 200, 368, 50);
    Label9 = Rotulo(this, this, "Label9", QString(), 252, 368, 120);
    Label14 = Rotulo(this, this, "Label14", QString(), 376, 368, 120);

    // The line editor lives as long as the form.
    F_Recebimento_Titulo_Banco_Detalhe = new TF_Recebimento_Titulo_Banco_Detalhe(this);

    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    // The exit handler's bool result is dropped here, since leaving a field only reports the
    // problem and moves the focus back. B_OKClick calls the same method again and does use the
    // result.
    Edit3->OnExit = [this](TObject *s) { Edit3Exit(s); };
    Edit5->OnExit = [this](TObject *s) { Edit5Exit(s); };
    Edit7->OnExit = [this](TObject *s) { Edit7Exit(s); };
    b_conta->OnClick = [this](TObject *s) { b_contaClick(s); };
    b_historico->OnClick = [this](TObject *s) { b_historicoClick(s); };
    b_especie->OnClick = [this](TObject *s) { b_especieClick(s); };
    b_modifica->OnClick = [this](TObject *s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](TObject *s) { b_excluiClick(s); };
    DBGrid1->OnDblClick = [this](TObject *s) { b_modificaClick(s); };
    Edit3->OnKeyDown = F3(b_conta);
    Edit5->OnKeyDown = F3(b_historico);
    Edit6->OnKeyDown = F3(b_especie);
}

TF_Recebimento_Titulo_Banco::~TF_Recebimento_Titulo_Banco()
{
    // The line editor is reached through a global pointer, so it is released while this form still
    // exists and the pointer is cleared with it.
    TComponent::Free(F_Recebimento_Titulo_Banco_Detalhe.data());
    F_Recebimento_Titulo_Banco_Detalhe = nullptr;
}

// For callers that cannot go on without the settlement form: it returns a reference or throws.
// FormClose asks RecebimentoAberto directly instead, because closing must also work when there is
// nothing to return.
TF_Recebimento_Titulo &TF_Recebimento_Titulo_Banco::Recebimento() const
{
    TF_Recebimento_Titulo *r = RecebimentoAberto(this);
    if (!r)
        throw Exception(QStringLiteral("A liquidação de títulos não está aberta."));
    return *r;
}

// The setting counts as on only when it is exactly 1; a missing value means the cashier types the
// document number. It decides three things that must agree: the number drawn in FormShow, the
// duplicate check in Edit7Exit and the key used by Grava.
bool TF_Recebimento_Titulo_Banco::DocumentoSequencial() const
{
    const QVariant v = LeConfiguracao(QStringLiteral("GERA_DOC_SEQUENCIAL_BANCARIO"));
    return !v.isNull() && v.toInt() == 1;
}

// Adds up the net values by walking the shared dataset, and returns the initial total when it is
// closed. Lines of 100.10 and 49.90 give 150.00. The walk moves the current row, so work on the
// selected line has to come before this call, as in b_modificaClick.
Currency TF_Recebimento_Titulo_Banco::Total() const
{
    TQuery &linhas = *Recebimento().Q_Recebimento_Titulo;
    Currency total;
    if (!linhas.Active())
        return total;
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        total += linhas.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsCurrency();
    return total;
}

void TF_Recebimento_Titulo_Banco::MostraTotal()
{
    Label9->SetCaption(FormatCurr(kTotal, Total()));
}

void TF_Recebimento_Titulo_Banco::FormShow(TObject *)
{
    // The number is drawn at showing so the cashier can see it, and Grava later uses the same one
    // as the movement's key. A sequence does not take numbers back, so cancelling leaves a gap.
    if (DocumentoSequencial()) {
        seq_movimento_bancario = ProximoSequencial(QStringLiteral("korva_fin.sq_movimento_bancario"));
        // The key is kept as a double, and QString::number would print a double with six
        // significant digits: 1234567 would appear as 1.23457e+06. The cast to an integer shows
        // all the digits.
        Edit7->SetText(QString::number(qint64(seq_movimento_bancario)));
    }
    const bool novo = operacao == QLatin1String("N");
    // These inputs belong to a new movement. b_conta and b_especie get their final state further
    // on, once the settlement type and the history are known.
    for (TWinControl *c : std::initializer_list<TWinControl *>{Edit3, Edit6, DateEdit1, b_especie, b_exclui})
        c->SetEnabled(novo);

    // The outer join keeps the settlement type's row even when it names no account; NUMERO_CONTA
    // is then null while the permission flags can still be read.
    auto tipo = Consulta("Q_Tipo_Baixa", QStringLiteral(
        "SELECT CC.NUMERO_CONTA, TB.PERMITE_ALTERAR_CONTA, TB.CODIGO_HISTORICO_BANCARIO, TB.PERMITE_ALTERAR_HISTORICO\n"
        "  FROM KORVA_FIN.TIPO_BAIXA TB\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = TB.SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE TB.CODIGO_TIPO_BAIXA = :codigo_tipo_baixa"));
    tipo->ParamByName(QStringLiteral("codigo_tipo_baixa")).SetAsFloat(Recebimento().Edit3->Value());
    tipo->Open();
    // A missing type, a null flag and a zero flag all mean "not allowed", so the cashier gets to
    // change a field only when the type says so explicitly.
    auto naoZero = [&](const char *campo) {
        TField *f = tipo->IsEmpty() ? nullptr : tipo->FieldByName(QString::fromLatin1(campo));
        return f && !f->IsNull() && f->AsInteger() != 0;
    };
    const bool alteraConta = naoZero("PERMITE_ALTERAR_CONTA");
    Edit3->SetText(tipo->IsEmpty() ? QString() : tipo->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString());
    Editavel(Edit3, alteraConta);
    // A type without a history of its own keeps the one the settlement gave.
    if (!tipo->IsEmpty() && !tipo->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->IsNull())
        Edit5->SetText(tipo->FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsString());
    // Called with no sender so that an empty history raises no message while the form is opening.
    // The call also fills the description and the species that go with the code.
    Edit5Exit(nullptr);
    const bool alteraHistorico = naoZero("PERMITE_ALTERAR_HISTORICO");
    Editavel(Edit5, alteraHistorico);
    b_historico->SetEnabled(alteraHistorico);
    // Needs both conditions: a new movement and a type that lets the account change. Otherwise the
    // search button would offer a way around the read-only account field.
    b_conta->SetEnabled(novo && alteraConta);
}

// Resolves the typed account number to seq_conta, the key that Grava writes, under the same
// restrictions as the search in b_contaClick. On failure seq_conta and the labels keep their
// former values, which is why B_OKClick must stop when this returns false. A null Sender
// suppresses the message but not the result.
bool TF_Recebimento_Titulo_Banco::Edit3Exit(TObject *Sender)
{
    auto q = Consulta("Q_Conta", QStringLiteral(
        "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME, A.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA,\n"
        "       A.NOME NOME_AGENCIA\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
        "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
        " WHERE CC.NUMERO_CONTA = :numero_conta\n") + kContasPermitidas);
    q->ParamByName(QStringLiteral("numero_conta")).SetAsString(Edit3->Text().trimmed());
    VinculaContasPermitidas(*q, Recebimento());
    q->Open();
    if (q->IsEmpty()) {
        if (Sender)
            MessageDlg(kContaInvalida, mtError, mbOK);
        // Focus is moved only if the field can take it, because FormShow disables Edit3 when an
        // existing movement is being changed.
        if (Edit3->CanFocus())
            Edit3->SetFocus();
        return false;
    }
    seq_conta = q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
    Label12->SetCaption(q->FieldByName(QStringLiteral("NOME"))->AsString());
    Label6->SetCaption(q->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString());
    Label22->SetCaption(q->FieldByName(QStringLiteral("NOME_BANCO"))->AsString());
    Label16->SetCaption(q->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsString());
    Label11->SetCaption(q->FieldByName(QStringLiteral("NOME_AGENCIA"))->AsString());
    return true;
}

// Looks up the history and takes the movement's species from it. A code that is not found gives no
// message here: it blanks the description and the species and locks Edit6, and B_OKClick then
// refuses the empty species with kFaltaDados.
void TF_Recebimento_Titulo_Banco::Edit5Exit(TObject *Sender)
{
    const QString texto = Edit5->Text().trimmed();
    if (texto.isEmpty()) {
        if (Sender)
            MessageDlg(kHistoricoInexistente, mtError, mbOK);
        Label13->SetCaption(QStringLiteral("-"));
        if (Edit5->CanFocus())
            Edit5->SetFocus();
        return;
    }
    // A code that is not a whole number names no history.
    std::int64_t codigo = 0;
    // A text such as "12A" fails the conversion and skips the query, so only whole numbers are
    // ever bound to the numeric parameter.
    bool existe = TryStrToInt(texto, codigo);
    QString descricao, especie;
    bool alteraEspecie = false;
    if (existe) {
        auto q = Consulta("Q_Historico", QStringLiteral(
            "SELECT DESCRICAO, CODIGO_ESPECIE_MOVIMENTO, PERMITE_ALTERAR_ESPECIE\n"
            "  FROM KORVA_FIN.HISTORICO_BANCARIO\n"
            " WHERE CODIGO_HISTORICO_BANCARIO = :codigo_historico_bancario"));
        q->ParamByName(QStringLiteral("codigo_historico_bancario")).SetAsFloat(double(codigo));
        q->Open();
        existe = !q->IsEmpty();
        if (existe) {
            descricao = q->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
            especie = q->FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"))->AsString();
            TField *altera = q->FieldByName(QStringLiteral("PERMITE_ALTERAR_ESPECIE"));
            alteraEspecie = !altera->IsNull() && altera->AsInteger() != 0;
        }
    }
    Label13->SetCaption(descricao);
    // The history's species replaces whatever was in Edit6, including a value the cashier had
    // picked, so the history has to be settled before the species.
    Edit6->SetText(especie);
    Editavel(Edit6, alteraEspecie);
    b_especie->SetEnabled(alteraEspecie);
}

// A document number may occur once per account and species, so the same number is accepted for
// another account. The test reads seq_conta, which means Edit3Exit must have succeeded first.
bool TF_Recebimento_Titulo_Banco::Edit7Exit(TObject *Sender)
{
    // With sequential documents the number comes from the database sequence, so no look-up is
    // made.
    if (DocumentoSequencial())
        return true;
    auto q = Consulta("Q_Documento", QStringLiteral(
        "SELECT 1 FROM KORVA_FIN.MOVIMENTO_BANCARIO\n"
        " WHERE SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente\n"
        "   AND DOCUMENTO = :documento\n"
        "   AND CODIGO_ESPECIE_MOVIMENTO = :codigo_especie_movimento"));
    q->ParamByName(QStringLiteral("sequencial_conta_corrente")).SetAsFloat(seq_conta);
    q->ParamByName(QStringLiteral("documento")).SetAsString(Edit7->Text().trimmed());
    q->ParamByName(QStringLiteral("codigo_especie_movimento")).SetAsString(Edit6->Text().trimmed());
    q->Open();
    if (q->IsEmpty())
        return true;
    if (Sender)
        MessageDlg(QStringLiteral("ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !"),
                   mtError, mbOK);
    if (Edit7->CanFocus())
        Edit7->SetFocus();
    return false;
}

void TF_Recebimento_Titulo_Banco::b_contaClick(TObject *)
{
    Edit3->SetFocus();
    TF_Recebimento_Titulo &r = Recebimento();
    // The first column is the one returned, and Edit3 needs the account number, so "Conta" must
    // stay first in the SELECT.
    const QVariant numero = Pesquisa(QStringLiteral(
        "SELECT CC.NUMERO_CONTA \"Conta\", CC.NOME \"Nome\", A.NOME \"Agência\"\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
        "  LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
        " WHERE CC.NOME LIKE :WordSearch\n") + kContasPermitidas + QStringLiteral("\n ORDER BY CC.NOME"),
        1, true, [&](TQuery &q) { VinculaContasPermitidas(q, r); });
    if (numero.isNull())
        return;
    Edit3->SetText(numero.toString().trimmed());
    // Setting the text from code does not leave the field, so the exit check is called by hand to
    // load seq_conta and the bank labels. Passing Edit3 as the sender lets a refusal show its
    // message.
    Edit3Exit(Edit3);
}

void TF_Recebimento_Titulo_Banco::b_historicoClick(TObject *)
{
    Edit5->SetFocus();
    // Here the code is the second column, hence the 2; changing the column order without changing
    // that number would put the description into Edit5.
    const QVariant codigo = Pesquisa(QStringLiteral(
        "SELECT Descricao \"Descrição\", Codigo_Historico_Bancario \"Código\"\n"
        "  FROM KORVA_FIN.Historico_Bancario\n"
        " WHERE descricao LIKE :wordsearch\n"
        " ORDER BY Descricao"), 2, true);
    if (codigo.isNull())
        return;
    Edit5->SetText(codigo.toString().trimmed());
    Edit5Exit(Edit5);
}

void TF_Recebimento_Titulo_Banco::b_especieClick(TObject *)
{
    Edit6->SetFocus();
    // Only species of type 'C' are offered. Edit6 has no exit handler, so a new choice is checked
    // against existing documents when B_OKClick runs Edit7Exit again.
    const QVariant especie = Pesquisa(QStringLiteral(
        "SELECT Codigo_Especie_Movimento \"Espécie\", tipo \"Tipo\"\n"
        "  FROM KORVA_FIN.Especie_Movimento\n"
        " WHERE tipo = 'C'\n"
        " ORDER BY Codigo_Especie_Movimento"), 1, false);
    if (!especie.isNull())
        Edit6->SetText(especie.toString().trimmed());
}

void TF_Recebimento_Titulo_Banco::b_modificaClick(TObject *)
{
    TQuery *linhas = Recebimento().Q_Recebimento_Titulo.get();
    if (!linhas->Active() || linhas->IsEmpty())
        return;
    // The editor works on the dataset's current row, and the total is taken again afterwards
    // because a changed line changes the movement's value.
    F_Recebimento_Titulo_Banco_Detalhe->AlteraRegistro(linhas);
    MostraTotal();
}

void TF_Recebimento_Titulo_Banco::b_excluiClick(TObject *)
{
    TQuery *linhas = Recebimento().Q_Recebimento_Titulo.get();
    if (!linhas->Active() || linhas->IsEmpty())
        return;
    F_Recebimento_Titulo_Banco_Detalhe->ExcluiRegistro(linhas);
    MostraTotal();
}

void TF_Recebimento_Titulo_Banco::B_OKClick(TObject *Sender)
{
    // The account goes first because the document check depends on the seq_conta it sets.
    // Substituting this form for a null Sender makes sure a refusal is always explained to the
    // cashier.
    if (!Edit3Exit(Sender ? Sender : this) || !Edit7Exit(Sender ? Sender : this))
        return;
    // The history goes into the movement as a number: refused here, before
    // anything is written.
    std::int64_t historico = 0;
    // An empty history passes this test on purpose and is caught by the next one: "12A" reports
    // kHistoricoInexistente, while an empty field reports kFaltaDados.
    if (!Edit5->Text().trimmed().isEmpty() && !TryStrToInt(Edit5->Text().trimmed(), historico)) {
        MessageDlg(kHistoricoInexistente, mtError, mbOK);
        Edit5->SetFocus();
        return;
    }
    if (Edit3->Text().trimmed().isEmpty() || Edit6->Text().trimmed().isEmpty() || DateEdit1->Date() == 0 ||
        Edit5->Text().trimmed().isEmpty()) {
        MessageDlg(kFaltaDados, mtError, mbOK);
        return;
    }
    // A receipt without lines would be a movement that settles nothing.
    TQuery &linhas = *Recebimento().Q_Recebimento_Titulo;
    if (!linhas.Active() || linhas.IsEmpty()) {
        MessageDlg(kFaltaDados, mtError, mbOK);
        return;
    }
    // Reached only when every check has passed. If Grava throws, neither the refresh nor the base
    // OK runs.
    Grava(Total());
    Recebimento().Reativa_Sql(this);
    TFilter::B_OKClick(Sender);
}

// Writes the movement and, for a new one, its receipts. It relies on the checks in B_OKClick:
// seq_conta is current and Edit5 holds a whole number. For a change, Q_Movimento must already
// stand on the movement to be edited.
void TF_Recebimento_Titulo_Banco::Grava(Currency Total)
{
    TF_Recebimento_Titulo &r = Recebimento();
    TQuery &movimento = *r.Q_Movimento;
    const bool novo = operacao == QLatin1String("N");
    const TDateTime data = DateEdit1->Date();

    // The movement, the stamped lines and the receipts are one unit: its own
    // transaction, or a savepoint inside the opener's, which it never ends.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
    double chave = 0;
    try {
        if (novo) {
            movimento.Insert();
            // When documents are sequential, the number shown since FormShow is reused: if 5012
            // was drawn, the movement's key is 5012 too. Drawing again here would separate the key
            // from the number on screen.
            chave = DocumentoSequencial() ? seq_movimento_bancario
                                          : ProximoSequencial(QStringLiteral("korva_fin.sq_movimento_bancario"));
            movimento.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"))->SetAsFloat(chave);
        } else {
            movimento.Edit();
            chave = movimento.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"))->AsFloat();
        }
        movimento.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsFloat(seq_conta);
        movimento.FieldByName(QStringLiteral("DATA"))->SetAsDateTime(data);
        movimento.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->SetAsInteger(int(StrToInt(Edit5->Text().trimmed())));
        movimento.FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"))->SetAsString(Edit6->Text().trimmed());
        movimento.FieldByName(QStringLiteral("DOCUMENTO"))->SetAsString(Edit7->Text());
        movimento.FieldByName(QStringLiteral("ORIGEM"))->SetAsString(QStringLiteral("R"));
        movimento.FieldByName(QStringLiteral("VALOR"))->SetAsCurrency(Total);
        movimento.Post();
        // Post only places the row in the dataset's cache; ApplyUpdates sends it to the database.
        // It comes before the receipts because they carry this movement's key.
        movimento.ApplyUpdates();

        // Only a new movement stamps the lines and inserts receipts. Doing it for a change as well
        // would add a second set of receipts for the same titles.
        if (novo) {
            TQuery marca(QStringLiteral("Q_Marca_Linhas"), kBase);
            marca.SQL().SetText(QStringLiteral(
                "UPDATE work_recebimento\n"
                "   SET sequencial_movimento_bancario = :sequencial_movimento_bancario,\n"
                "       data = CAST(:data AS DATE)"));
            marca.ParamByName(QStringLiteral("sequencial_movimento_bancario")).SetAsFloat(chave);
            marca.ParamByName(QStringLiteral("data")).SetAsDateTime(data);
            // The update has no WHERE because the table holds only this session's lines, and all
            // of them belong to this movement. It must run before the next SELECT, which copies
            // the stamped key and date into the receipts.
            marca.ExecSQL();

            TQuery trabalho(QStringLiteral("Q_Work_Recebimento"), kBase);
            trabalho.SQL().SetText(QStringLiteral(
                "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA,\n"
                "       VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA,\n"
                "       CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2\n"
                "  FROM WORK_RECEBIMENTO\n"
                " ORDER BY SEQUENCIAL_TITULO_RECEBER"));
            trabalho.Open();
            TQuery recibo(QStringLiteral("Q_Recebimento_Titulo_Banco"), kBase);
            // Parameters carry the names of the work columns so the loops below can bind by one
            // name. The exception is the target column: VALOR_BRUTO is stored in the receipt's
            // VALOR.
            recibo.SQL().SetText(QStringLiteral(
                "INSERT INTO KORVA_FIN.RECEBIMENTO_TITULO\n"
                "  (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA,\n"
                "   VALOR, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2,\n"
                "   CONTA_DESCONTO1, CONTA_DESCONTO2, USUARIO, DATA_CRIACAO)\n"
                "VALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_TITULO_RECEBER, :CONTA_ACRESCIMO1,\n"
                "        :CODIGO_TIPO_BAIXA, :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1,\n"
                "        :DESCONTO2, CAST(:DATA AS DATE), :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2,\n"
                "        UPPER(SESSION_USER), LOCALTIMESTAMP(0))"));
            for (trabalho.First(); !trabalho.Eof(); trabalho.Next()) {
                // Keys and accounts may be absent, so a null is passed on as a null; reading it as
                // a number would turn "no account" into an account number. Clear also removes the
                // value left by the previous line, since the same query is run for each one.
                for (const char *campo : {"SEQUENCIAL_MOVIMENTO_BANCARIO", "SEQUENCIAL_TITULO_RECEBER", "CONTA_ACRESCIMO1",
                                          "CODIGO_TIPO_BAIXA", "CONTA_ACRESCIMO2", "CONTA_DESCONTO1", "CONTA_DESCONTO2"}) {
                    TField *f = trabalho.FieldByName(QString::fromLatin1(campo));
                    if (f->IsNull())
                        recibo.ParamByName(campo).Clear();
                    else
                        recibo.ParamByName(campo).SetAsFloat(f->AsFloat());
                }
                for (const char *campo :
                     {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"})
                    recibo.ParamByName(campo).SetAsCurrency(trabalho.FieldByName(QString::fromLatin1(campo))->AsCurrency());
                recibo.ParamByName("DATA").SetAsDateTime(trabalho.FieldByName(QStringLiteral("DATA"))->AsDateTime());
                recibo.ExecSQL();
            }
        }
        // Nothing counts as done before this point: a failure on the third of five receipts also
        // undoes the movement and the first two.
        unidade.Commit();
    } catch (...) {
        // The database side is undone by the unit; this drops the movement from the dataset's
        // cache as well, so a later attempt does not send it again. The exception goes on, which
        // keeps B_OKClick from finishing.
        movimento.CancelUpdates();
        throw;
    }
    // Clears the cached change only after the database commit succeeded. Done earlier, a failed
    // commit would leave the dataset treating the movement as saved.
    movimento.CommitUpdates();
}

void TF_Recebimento_Titulo_Banco::B_CancelaClick(TObject *Sender)
{
    TFilter::B_CancelaClick(Sender);
    // Drops line changes still waiting in the cache; rows already written to the work table are
    // not touched by this.
    Recebimento().Q_Recebimento_Titulo->CancelUpdates();
}

void TF_Recebimento_Titulo_Banco::FormClose(TObject *, TCloseAction &)
{
    // The receipt's own writes are undone where they failed; nothing of an
    // opener's transaction is rolled back here. A movement never applied is
    // simply dropped.
    TF_Recebimento_Titulo *r = RecebimentoAberto(this);
    // After a successful Grava the cache has been cleared by CommitUpdates, so this finds nothing
    // to cancel and the saved movement stays in the dataset.
    if (r && r->Q_Movimento->UpdatesPending())
        r->Q_Movimento->CancelUpdates();
}
