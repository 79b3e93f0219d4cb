/*
 * Lets the user correct the accounts and amounts of one cheque movement paid by an undefined
 * credit, working straight on the current row of the dialog's cheque data source. The constructor
 * builds the header texts and hands the editable lines to a shared value block, steered by a
 * policy of small callbacks. Showing the form loads the row's parameters and recomputes it; saving
 * passes through Grava, which checks totals, accounts and movement date before the base class
 * writes anything. Once the row is written, the commit step links the cheque to the credit where
 * needed and reports the line to the dialog. The form's Tag and the default account array are the
 * state shared between these steps.
 */
#include "credit-identification/U_Identificacao_Credito_Cheque.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_DataMovimentoCheque.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

TF_Identificacao_Credito_Cheque *F_Identificacao_Credito_Cheque = nullptr;

namespace credito {
const QString MsgDataMovimentoInvalida = QStringLiteral("Data do movimento inválida. Baixa não efetuada.");
// Each entry pairs an amount field with the field that holds its account's visible number. The
// check walks the array in this order and stops at the first gap, so with both ACRESCIMO1 and
// DESCONTO1 lacking an account the user sees the message for ACRESCIMO1.
const std::array<TContaExigida, 4> ContasExigidas = {{
    {"ACRESCIMO1", "CONTA_CA1", "Falta Conta Acréscimo 1 !"},
    {"ACRESCIMO2", "CONTA_CA2", "Falta Conta Acréscimo 2 !"},
    {"DESCONTO1", "CONTA_CD1", "Falta Conta Desconto 1 !"},
    {"DESCONTO2", "CONTA_CD2", "Falta Conta Desconto 2 !"},
}};

// Programa is placed right after SELECT, as an SQL comment that tags the statement. The accounts
// come through left joins, so a company with no default account for a line still gets its row,
// with a null account number, instead of losing the switches as well.
QStringList InstrucaoParametrosLinha(const QString &Programa)
{
    return {QStringLiteral("SELECT %1 P.REC_ACRESCIMO1_PERMITE_CONTA, P.REC_ACRESCIMO2_PERMITE_CONTA,").arg(Programa),
            QStringLiteral("       P.REC_ACRESCIMO1_PERMITE_VALOR, P.REC_ACRESCIMO2_PERMITE_VALOR,"),
            QStringLiteral("       P.REC_DESCONTO1_PERMITE_CONTA, P.REC_DESCONTO2_PERMITE_CONTA,"),
            QStringLiteral("       P.REC_DESCONTO1_PERMITE_VALOR, P.REC_DESCONTO2_PERMITE_VALOR,"),
            QStringLiteral("       CA1.CONTA AS CONTA_ACRESCIMO1, CA2.CONTA AS CONTA_ACRESCIMO2,"),
            QStringLiteral("       CD1.CONTA AS CONTA_DESCONTO1, CD2.CONTA AS CONTA_DESCONTO2"),
            QStringLiteral("  FROM KORVA_FIN.PARAMETROS P"),
            QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1"),
            QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2"),
            QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1"),
            QStringLiteral("  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2"),
            QStringLiteral(" WHERE P.CODIGO_EMPRESA = CAST(:empresa AS NUMERIC)")};
}

// Sets the read-only state and the colour together, so a grey edit is one that refuses typing. The
// same block of six edits is used by the line editors, hence the editor is passed in.
void ValoresEditaveis(TEditorValorRecebimento *Editor, bool Writable)
{
    TDBEdit *valores[] = {Editor->DBEdit1, Editor->DBEdit6, Editor->Valor[0],
                          Editor->Valor[1], Editor->Valor[2], Editor->Valor[3]};
    for (TDBEdit *e : valores) {
        e->SetReadOnly(!Writable);
        e->SetColor(Writable ? clWindow : clBtnFace);
    }
}
} // namespace credito

namespace {

// The default account numbers of the lines, read at every showing: one set
// for the unit's single editor.
std::array<double, TEditorValorRecebimento::Linhas> ContasPadraoCheque{};

QString DataTexto(TDateTime d)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d);
}

} // namespace

// The dialog's cheque data source is read once, here, and bound to the controls. It must therefore
// exist before this form is created; the dialog creates its editors from FormCreate, after its own
// constructor has built the tabs.
TF_Identificacao_Credito_Cheque::TF_Identificacao_Credito_Cheque(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito_Cheque"));
    SetCaption(QStringLiteral("Detalhes Identificação Crédito Cheques"));
    SetBounds(0, 0, 660, 420);
    F_Identificacao_Credito_Cheque = this;
    TF_Identificacao_Credito_Detalhe *detalhe = Detalhe();
    TDataSource *fonte = detalhe ? detalhe->DS_Cheque : nullptr;

    auto *cabecalho = credito::Controle<TPanel>(this, this, "PanelCheque", 0, 44, 660, 84);
    // Binds each header text to the same source, so the whole header follows the dialog's current
    // cheque without code of its own.
    auto texto = [&](TDBText *&t, const char *nome, const char *campo, int left, int top, int width) {
        t = credito::Controle<TDBText>(this, cabecalho, nome, left, top, width, 16);
        t->SetDataSource(fonte);
        t->SetDataField(QString::fromLatin1(campo));
    };
    auto rotulo = [&](const char *nome, const char *caption, int left, int top) {
        credito::Controle<TLabel>(this, cabecalho, nome, left, top, 100, 16, caption);
    };
    rotulo("LabelCheque", "Cheque", 8, 4);
    texto(DBTextCheque, "DBTextCheque", "NUMERO_CHEQUE", 110, 4, 90);
    rotulo("LabelTraco", "-", 202, 4);
    texto(DBTextEspecie, "DBTextEspecie", "CODIGO_ESPECIE", 212, 4, 60);
    rotulo("LabelCliente", "Cliente", 8, 22);
    texto(DBTextCliente, "DBTextCliente", "CLIENTE", 110, 22, 400);
    rotulo("LabelVencimento", "Vencimento", 8, 40);
    texto(DBTextVencimento, "DBTextVencimento", "VENCIMENTO", 110, 40, 90);
    rotulo("LabelValor", "Valor", 220, 40);
    texto(DBTextValor, "DBTextValor", "VALOR", 280, 40, 100);
    rotulo("LabelValorAberto", "Valor em Aberto", 8, 58);
    texto(DBTextValorAberto, "DBTextValorAberto", "VALOR_ABERTO", 110, 58, 90);
    rotulo("LabelEm1", "em", 204, 58);
    texto(DBTextData, "DBTextData", "DATA", 226, 58, 80);
    texto(DBTextValorAbertoDia, "DBTextValorAbertoDia", "VALOR_ABERTO_DIA", 320, 58, 90);
    rotulo("LabelEm2", "em", 414, 58);
    texto(DBTextDataDia, "DBTextDataDia", "DATA_DIA", 436, 58, 80);

    auto *valores = credito::Controle<TPanel>(this, this, "PanelValores", 0, 128, 660, 240);
    TPoliticaValorRecebimento politica;
    politica.Empresa = [this] { return credito::EmpresaDe(this); };
    politica.Programa = QStringLiteral("/*PRG # 6697*/");
    // The lambda reads the array when the block asks for an account, not now, so it sees the
    // accounts loaded at the latest showing.
    politica.ContaPadrao = [](int linha) { return ContasPadraoCheque[linha]; };
    politica.SugestaoNaSaidaLiquido = false;
    politica.SugestaoNoClique = true;
    // True for a new identification and false for a saved line. Tag is read at each call because
    // the dialog changes it between uses of the same form.
    politica.Branco = [this] { return Tag() == 0; };
    CriaBloco(this, valores, fonte, std::move(politica));

    // A new cheque line comes only from the dialog's cheque search.
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    OnShow = [this](TObject *s) { FormShow(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
}

TF_Identificacao_Credito_Detalhe *TF_Identificacao_Credito_Cheque::Detalhe() const
{
    return credito::DetalheDe(this);
}

void TF_Identificacao_Credito_Cheque::FormShow(TObject *Sender)
{
    // Set before the row is shown so that the commit step is in place for any save made from this
    // showing.
    OnCommit = [this](bool exclusao) { IncluiCreditoIdentificadoCheque(exclusao); };
    credito::MostraLinha(this, *this, QStringLiteral("/*PRG # 6697*/"), ContasPadraoCheque, Sender);
    // Recomputed after MostraLinha, since the amounts depend on the row and defaults it has just
    // loaded.
    Editor->Atualiza_Valor();
}

void TF_Identificacao_Credito_Cheque::VerificaAntesDeGravar()
{
    // Taking the focus off the active edit makes it hand its typed text to the field; without this
    // the recompute below could work on the previous value.
    SetActiveControl(nullptr);
    Editor->Atualiza_Valor();
    TDataSet *linha = Editor->Linha();
    // Reads an absent amount as zero, so sums and comparisons need no null case.
    auto valor = [linha](const char *campo) {
        TField *f = linha->FieldByName(QString::fromLatin1(campo));
        return f->IsNull() ? Currency() : f->AsCurrency();
    };
    // Writes only when the field is null or differs, which leaves an already correct total
    // untouched. A null total is still filled, even with zero.
    auto atribui = [linha](const char *campo, Currency v) {
        TField *f = linha->FieldByName(QString::fromLatin1(campo));
        if (f->IsNull() || f->AsCurrency() != v)
            f->SetAsCurrency(v);
    };
    // The totals below are written to the row, which must be in an editing state to accept them.
    if (!detalhe::EmEdicao(linha))
        linha->Edit();
    // Keeps the two sums in step with their parts: ACRESCIMO1 of 10.00 and a null ACRESCIMO2 give
    // ACRESCIMOS 10.00.
    atribui("ACRESCIMOS", valor("ACRESCIMO1") + valor("ACRESCIMO2"));
    atribui("DESCONTOS", valor("DESCONTO1") + valor("DESCONTO2"));
    for (const credito::TContaExigida &c : credito::ContasExigidas) {
        TField *conta = linha->FieldByName(QString::fromLatin1(c.Conta));
        // An account of 0 names no account: the post would store none.
        const bool semConta = conta->IsNull() || conta->AsString().trimmed().isEmpty() || conta->AsFloat() == 0;
        // Just a positive amount demands an account. DESCONTO1 of 5.00 with CONTA_CD1 blank or 0
        // is refused, while an amount of zero passes without one. Abort ends the save silently, as
        // the message has already been shown.
        if (valor(c.Valor) > Currency() && semConta) {
            MessageDlg(QString::fromUtf8(c.Mensagem), mtError, mbOK);
            Abort();
        }
    }
    // Comes last because it can open a question and a date form, which would be pointless for a
    // row already refused for its accounts.
    if (!ValidaDataMovimento()) {
        MessageDlg(credito::MsgDataMovimentoInvalida, mtError, mbOK);
        Abort();
    }
}

// A failed check leaves through Abort, so the base save is not reached and nothing is written.
void TF_Identificacao_Credito_Cheque::Grava()
{
    VerificaAntesDeGravar();
    TF_DetailGrid2::Grava();
}

void TF_Identificacao_Credito_Cheque::B_GravaClick(TObject *Sender)
{
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Identificacao_Credito_Cheque::B_SairClick(TObject *Sender)
{
    // The pending text is handed over and the row recomputed first, so the base class decides
    // about closing on the values the user sees.
    SetActiveControl(nullptr);
    Editor->Atualiza_Valor();
    TF_DetailGrid2::B_SairClick(Sender);
    // Returns to the new identification mode after the base exit has run; resetting earlier would
    // make a save during that exit write a link for a line opened as a change.
    SetTag(0);
}

// Checks that the line's date is not before the cheque's latest movement, letting the user correct
// it. Returns false when the user declines or when any step raises an Exception; the caller then
// shows one message for both.
bool TF_Identificacao_Credito_Cheque::ValidaDataMovimento()
{
    try {
        TDataSet *linha = Editor->Linha();
        TQuery q(QStringLiteral("Q_UltimaData"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT /*PRG # 6697*/ MAX(DATA) ULTIMA_DATA FROM KORVA_FIN.MOVIMENTO_CHEQUE_PRE"
                                       " WHERE SEQUENCIAL_CHEQUE_PRE = CAST(:SEQUENCIAL_CHEQUE_PRE AS NUMERIC)"));
        q.ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
            .SetValue(credito::Nulo(linha->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))));
        q.Open();
        TField *ultima = q.FieldByName(QStringLiteral("ULTIMA_DATA"));
        // A cheque with no movement yet has nothing to come after.
        if (ultima->IsNull())
            return true;
        const TDateTime ultimaData = ultima->AsDateTime();
        TField *data = linha->FieldByName(QStringLiteral("DATA"));
        CreateForm<TF_DataMovimentoCheque>(this, F_DataMovimentoCheque);
        // Frees the date form and clears its global pointer on each way out of the block: a valid
        // date, a refusal or an exception.
        struct Libera {
            ~Libera()
            {
                TComponent::Free(F_DataMovimentoCheque);
                F_DataMovimentoCheque = nullptr;
            }
        } libera;
        F_DataMovimentoCheque->DATA->SetDate(data->AsDateTime());
        // The comparison is strict, so a date equal to the last movement is accepted. With a last
        // movement on 10/03 and a credit line dated 05/03 the question appears; once the row's
        // DATA is 10/03 or later the loop ends. A null date also asks.
        while (data->IsNull() || data->AsDateTime() < ultimaData) {
            const QString pergunta = QStringLiteral("A última data de movimentação deste cheque (") +
                                     DataTexto(ultimaData) + QStringLiteral(")\ré maior do que a data do crédito (") +
                                     (data->IsNull() ? QString() : DataTexto(data->AsDateTime())) +
                                     QStringLiteral(")\rDeseja informar uma data válida ?");
            if (MessageDlg(pergunta, mtConfirmation, mbYesNo) != mrYes)
                return false;
            // The form's result is not looked at: the loop tests the row's DATA again, so closing
            // the form without a valid date brings the question back.
            F_DataMovimentoCheque->ShowModal();
        }
        return true;
    } catch (const Exception &) {
        return false;
    }
}

void TF_Identificacao_Credito_Cheque::IncluiCreditoIdentificadoCheque(bool Exclusao)
{
    // Runs as the commit step of a save or a removal. Only a save with Tag 0 inserts the link, so
    // changing a saved line does not link it twice; the dialog is told of the line in all cases.
    TF_Identificacao_Credito_Detalhe *detalhe = Detalhe();
    if (Tag() == 0 && !Exclusao)
        detalhe->IncluiLigacaoCheque();
    // The credit's totals and identification date go with the line, in the
    // same transaction.
    detalhe->LinhaGravada(Exclusao);
}
