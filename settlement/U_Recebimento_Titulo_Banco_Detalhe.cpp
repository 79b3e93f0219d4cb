/*
 * Edits one receipt line through a TEditorValorRecebimento bound to the data source of the
 * settlement that RecebimentoAberto finds. The constructor builds the controls and the editor and
 * then wires the events; FormShow decides which of gross and net is typed, applies the company's
 * permissions and locks the values in return mode. Saving and leaving both start with
 * TerminaEdicao, so a value still being typed reaches the line before anything is decided. Tag
 * ends at 1 after saving or confirming and at 0 after leaving; a save refused for a missing
 * account leaves it unchanged.
 */
#include "settlement/U_Recebimento_Titulo_Banco_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "forms-base/NumEdit.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_Recebimento_Titulo.h"

QPointer<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;

namespace {

using formularios::Controle;

// The amount of each line and the message when it has no account.
struct TContaExigida {
    const char *Valor;
    const char *Mensagem;
};
// Read by the same index as Editor->Conta, so the order must stay addition 1, addition 2, discount
// 1, discount 2, with an entry for every index below TEditorValorRecebimento::Linhas.
const TContaExigida kContasExigidas[] = {
    {"ACRESCIMO1", "Falta Conta Acréscimo 1 !"},
    {"ACRESCIMO2", "Falta Conta Acréscimo 2 !"},
    {"DESCONTO1", "Falta Conta Desconto 1 !"},
    {"DESCONTO2", "Falta Conta Desconto 2 !"},
};

} // namespace

TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Recebimento_Titulo_Banco_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Recebimento Título"));
    SetBounds(0, 0, 640, 480);
    B_Novo->SetEnabled(false);

    TF_Recebimento_Titulo *recebimento = Recebimento();
    // Without an open settlement the source stays null and the controls are built unbound.
    TDataSource *fonte = recebimento ? recebimento->DS_Recebimento_Titulo.get() : nullptr;

    auto *dados = Controle<TPanel>(this, this, "Panel1", 0, 48, 640, 48);
    // Each row holds a reference to the member it fills, so assigning t.texto in the loop sets
    // DBText1 to DBText5 themselves, even though the array is const.
    const struct {
        TDBText *&texto;
        const char *nome;
        const char *campo;
        const char *rotulo;
        int left;
    } textos[] = {
        {DBText1, "DBText1", "CODIGO_ESPECIE", "Título", 8},
        {DBText2, "DBText2", "NUMERO_TITULO", "", 60},
        {DBText3, "DBText3", "DATA_VENCIMENTO", "Vencimento", 200},
        {DBText4, "DBText4", "VALOR", "Valor", 310},
        {DBText5, "DBText5", "VALOR_ABERTO", "Valor em Aberto", 430},
    };
    for (const auto &t : textos) {
        // An empty caption makes no label: the number at 60 shares the heading of the field at 8.
        if (*t.rotulo)
            Controle<TLabel>(this, dados, (std::string("Label_") + t.nome).c_str(), t.left, 4, 110, 16, t.rotulo);
        t.texto = Controle<TDBText>(this, dados, t.nome, t.left, 24, 110, 16);
        t.texto->SetDataSource(fonte);
        t.texto->SetDataField(QString::fromLatin1(t.campo));
    }

    auto *valores = Controle<TPanel>(this, this, "Panel2", 0, 96, 640, 220);
    TPoliticaValorRecebimento politica;
    // A callback, so the company is read from the settlement when the editor asks for it and is
    // not fixed at construction.
    politica.Empresa = [this] { return EmpresaLocal(); };
    politica.DescricaoEmRotulo = true;
    politica.RegraLinha = false;
    politica.Sugere = false;
    politica.SugestaoNaSaidaLiquido = false;
    Editor = std::make_unique<TEditorValorRecebimento>(this, valores, fonte, std::move(politica));
    // These members are second names for the editor's own controls: Valor[i] becomes DBEdit7 + i
    // and Conta[i] becomes DBEdit11 + i. Nothing new is created here.
    DBEdit1 = Editor->DBEdit1;
    DBEdit6 = Editor->DBEdit6;
    DBEdit7 = Editor->Valor[0];
    DBEdit8 = Editor->Valor[1];
    DBEdit9 = Editor->Valor[2];
    DBEdit10 = Editor->Valor[3];
    DBEdit11 = Editor->Conta[0];
    DBEdit12 = Editor->Conta[1];
    DBEdit13 = Editor->Conta[2];
    DBEdit14 = Editor->Conta[3];
    // The block's description texts keep the names the line's labels have.
    Editor->Descricao[0]->SetName(QStringLiteral("Label22"));
    Editor->Descricao[1]->SetName(QStringLiteral("Label1_Conta"));
    Editor->Descricao[2]->SetName(QStringLiteral("Label2_Conta"));
    Editor->Descricao[3]->SetName(QStringLiteral("Label3"));
    Editor->Label1->SetVisible(false);
    Editor->Label2->SetVisible(false);

    auto *rodape = Controle<TPanel>(this, this, "Panel3", 0, 316, 640, 150);
    Controle<TLabel>(this, rodape, "Label_Data", 8, 8, 60, 16, "Data");
    AdrockDBDateTimeEdit1 = Controle<TDBDateEdit>(this, rodape, "AdrockDBDateTimeEdit1", 80, 6, 100, 21);
    AdrockDBDateTimeEdit1->SetDataSource(fonte);
    AdrockDBDateTimeEdit1->SetDataField(QStringLiteral("DATA"));
    // While the date stays disabled, FormShow picks gross or net as the first field.
    AdrockDBDateTimeEdit1->SetEnabled(false);
    Controle<TLabel>(this, rodape, "Label_Observacao", 8, 36, 90, 16, "Observações");
    DBMemo1 = Controle<TDBMemo>(this, rodape, "DBMemo1", 8, 56, 600, 80);
    DBMemo1->SetDataSource(fonte);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));

    OnShow = [this](TObject *s) { FormShow(s); };
    OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
}

// The global is a QPointer, so it reads as null once its form is destroyed and the search goes on
// to the application's components.
TF_Recebimento_Titulo *RecebimentoAberto(const TComponent *De)
{
    // Starts at the owner, so De itself is not a candidate, and a null De goes straight to the
    // fallbacks.
    for (TComponent *dono = De ? De->Owner() : nullptr; dono; dono = dono->Owner())
        if (auto *r = dynamic_cast<TF_Recebimento_Titulo *>(dono))
            return r;
    if (F_Recebimento_Titulo)
        return F_Recebimento_Titulo;
    // Runs from the highest index down, so the component added last wins.
    for (int i = Application->ComponentCount() - 1; i >= 0; --i)
        if (auto *r = dynamic_cast<TF_Recebimento_Titulo *>(Application->Components(i)))
            return r;
    return nullptr;
}

TF_Recebimento_Titulo *TF_Recebimento_Titulo_Banco_Detalhe::Recebimento() const { return RecebimentoAberto(this); }

// False when no settlement is open, which puts the form on the saving path.
bool TF_Recebimento_Titulo_Banco_Detalhe::Devolucao() const
{
    const TF_Recebimento_Titulo *r = Recebimento();
    return r && r->devolucao;
}

// Takes the company from the key chosen in the settlement's combo; without a settlement the answer
// is 0.
int TF_Recebimento_Titulo_Banco_Detalhe::EmpresaLocal() const
{
    const TF_Recebimento_Titulo *r = Recebimento();
    return r ? r->DBLookupComboBox1->KeyValue().toInt() : 0;
}

void TF_Recebimento_Titulo_Banco_Detalhe::FormShow(TObject *Sender)
{
    // An earlier show with gross typed leaves net disabled, so it is enabled again before it can
    // be named as the first field.
    DBEdit6->SetEnabled(true);
    if (AdrockDBDateTimeEdit1->Enabled())
        FirstTabField = AdrockDBDateTimeEdit1;
    else
        FirstTabField = Editor->Bruto() ? DBEdit1 : DBEdit6;
    TF_DetailGrid2::FormShow(Sender);
    // Comes after the base call, so the button ends disabled whatever the base did to it.
    B_Novo->SetEnabled(false);

    // Just one side accepts typing: with gross typed DBEdit1 is white and DBEdit6 grey, with net
    // typed the reverse.
    TDBEdit *digitado = Editor->Bruto() ? DBEdit1 : DBEdit6;
    TDBEdit *calculado = Editor->Bruto() ? DBEdit6 : DBEdit1;
    calculado->SetEnabled(false);
    calculado->SetColor(clBtnFace);
    digitado->SetEnabled(true);
    digitado->SetColor(clWhite);

    // Must run before the return-mode lock, so that the value edits end read-only whatever the
    // permissions set on them.
    AplicaPermissoes();

    // Return mode only confirms: whatever is typed here would be dropped
    // when the editor closes, so the values cannot be typed into.
    if (Devolucao())
        for (TDBEdit *e : {DBEdit1, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10})
            e->SetReadOnly(true);

    // Showing a line causes no exit from the account edits, so their exit step is run by hand.
    for (int i = 0; i < TEditorValorRecebimento::Linhas; ++i)
        Editor->ContaExit(i);
}

void TF_Recebimento_Titulo_Banco_Detalhe::AplicaPermissoes()
{
    auto q = liquidacao::Consulta("Q_Parametros", QStringLiteral(
        "SELECT REC_ACRESCIMO1_PERMITE_CONTA, REC_ACRESCIMO2_PERMITE_CONTA, REC_DESCONTO1_PERMITE_CONTA,\n"
        "       REC_DESCONTO2_PERMITE_CONTA, REC_ACRESCIMO1_PERMITE_VALOR, REC_ACRESCIMO2_PERMITE_VALOR,\n"
        "       REC_DESCONTO1_PERMITE_VALOR, REC_DESCONTO2_PERMITE_VALOR\n"
        "  FROM KORVA_FIN.PARAMETROS\n"
        " WHERE CODIGO_EMPRESA = :codigo_empresa"));
    q->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(EmpresaLocal());
    q->Open();
    Editor->AplicaPermissoes(q.get(), clWhite);
}

void TF_Recebimento_Titulo_Banco_Detalhe::TerminaEdicao()
{
    SetActiveControl(nullptr);
    Editor->Atualiza_Valor();
}

// Stores the two totals, checks the accounts, then confirms or saves. After a refusal the form
// stays open and the line stays in edit with its totals already set.
void TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick(TObject *Sender)
{
    TerminaEdicao();
    TDataSet *linha = Editor->Linha();
    auto valor = [linha](const char *campo) { return linha->FieldByName(QString::fromLatin1(campo))->AsCurrency(); };
    // Writes only on a difference, so totals that already fit are not touched. Null is tested
    // separately, so a null total becomes a stored 0 even when the sum is 0.
    auto atribui = [linha](const char *campo, Currency v) {
        TField *f = linha->FieldByName(QString::fromLatin1(campo));
        if (f->IsNull() || f->AsCurrency() != v)
            f->SetAsCurrency(v);
    };
    if (!detalhe::EmEdicao(linha))
        linha->Edit();
    // Additions of 3,00 and 2,00 store 5,00 in ACRESCIMOS. This must follow TerminaEdicao, or an
    // amount still being typed would be left out of the sum.
    atribui("ACRESCIMOS", valor("ACRESCIMO1") + valor("ACRESCIMO2"));
    atribui("DESCONTOS", valor("DESCONTO1") + valor("DESCONTO2"));
    for (int i = 0; i < TEditorValorRecebimento::Linhas; ++i) {
        // Only an amount above zero demands an account, and blanks count as none. With DESCONTO1
        // at 1,50 and Conta[2] blank, the third message appears and the check stops there.
        if (valor(kContasExigidas[i].Valor) > Currency() && Editor->Conta[i]->Text().trimmed().isEmpty()) {
            MessageDlg(QString::fromUtf8(kContasExigidas[i].Mensagem), mtError, mbOK);
            return;
        }
    }
    if (Devolucao()) {
        // Set before Close, so code run by the closing already sees 1. The base save is not called
        // in return mode.
        SetTag(1);
        Close();
        return;
    }
    TF_DetailGrid2::B_GravaClick(Sender);
    // Set after the base handler, so an exception thrown by the save leaves Tag as it was.
    SetTag(1);
}

// Follows the same two paths as B_GravaClick but ends with 0, and demands no account itself.
void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick(TObject *Sender)
{
    TerminaEdicao();
    if (Devolucao()) {
        SetTag(0);
        Close();
        return;
    }
    TF_DetailGrid2::B_SairClick(Sender);
    SetTag(0);
}

// In return mode the base close step is skipped and Action keeps the value it came with.
void TF_Recebimento_Titulo_Banco_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    if (!Devolucao())
        TF_DetailGrid2::FormClose(Sender, Action);
}
