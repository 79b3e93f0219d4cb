/*
 * Edits how one receivable title is settled: gross and net value, two additions and two discounts,
 * each with its account. The row edited is the current one of Q_Titulo in the open by-title form,
 * which the header and the value editor both reach through DS_Titulo. Showing the form prepares
 * the row and the default accounts, leaving the first edit checks the gross value, and saving
 * posts the row before copying amounts and account keys into the by-title form's fields. The
 * functions in credito take the form and a cheque flag, so the saving steps serve a title or a
 * cheque.
 */
#include "credit-identification/U_Identificacao_Credito_Por_Titulo_Detalhe.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

TF_Identificacao_Credito_Por_Titulo_Detalhe *F_Identificacao_Credito_Por_Titulo_Detalhe = nullptr;

namespace credito {

const QString MsgBrutoAcimaAberto = QStringLiteral("O valor bruto não pode ser maior que o valor em aberto do título.");

namespace {

// A missing field and a null one both count as zero, so sums and comparisons need no null test of
// their own.
Currency ValorDe(TDataSet *d, const char *Campo)
{
    TField *f = d->FindField(QString::fromLatin1(Campo));
    return !f || f->IsNull() ? Currency() : f->AsCurrency();
}

// The ledger key the row's post gave a line, 0 when none.
double ChaveDe(TDataSet *d, const char *Campo)
{
    // Unlike ValorDe, this needs the field to exist, as the result is used without a null test.
    TField *f = d->FieldByName(QString::fromLatin1(Campo));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// Gives 0 when the by-title form is not open.
int EmpresaPorTitulo()
{
    return F_Identificacao_Credito_Por_Titulo ? F_Identificacao_Credito_Por_Titulo->EmpresaLista().toInt() : 0;
}

} // namespace

// An item without Campo becomes a fixed label showing Rotulo; one with Campo becomes a text bound
// to that field of Fonte. For example, LabelTitulo shows "Título" at left 8, and DBTextEspecie
// beside it at 110 shows CODIGO_ESPECIE. The panel runs from 44 to 128, where the values panel of
// the constructor begins.
void CabecalhoDetalhe(TForm *Form, const char *Painel, TDataSource *Fonte, std::initializer_list<TItemCabecalho> Itens)
{
    auto *painel = Controle<TPanel>(Form, Form, Painel, 0, 44, 660, 84);
    for (const TItemCabecalho &i : Itens) {
        if (!i.Campo) {
            Controle<TLabel>(Form, painel, i.Nome, i.Left, i.Top, i.Width, 16, i.Rotulo);
            continue;
        }
        auto *t = Controle<TDBText>(Form, painel, i.Nome, i.Left, i.Top, i.Width, 16);
        t->SetDataSource(Fonte);
        t->SetDataField(QString::fromLatin1(i.Campo));
    }
}

// Empresa and Branco look the by-title form up at each call, so a company or Tag changed after the
// policy is built still counts.
TPoliticaValorRecebimento PoliticaPorTitulo(const QString &Programa, std::function<double(int)> ContaPadrao)
{
    TPoliticaValorRecebimento politica;
    politica.Empresa = [] { return EmpresaPorTitulo(); };
    politica.Programa = Programa;
    politica.Ativa = false;
    politica.ContaPadrao = std::move(ContaPadrao);
    politica.SugestaoNoClique = true;
    politica.Branco = [] { return !F_Identificacao_Credito_Por_Titulo || F_Identificacao_Credito_Por_Titulo->Tag() == 0; };
    return politica;
}

void MostraDetalhePorTitulo(TF_DetailGrid2 *Form, TControlesLinha &Linha, const QString &Programa,
                            std::array<double, TEditorValorRecebimento::Linhas> &Padroes, TObject *Sender)
{
    // The values are always typed afresh here, as for a new line.
    MostraLinha(Form, Linha, Programa, Padroes, Sender, EmpresaPorTitulo(), true);
}

void GravaDetalhePorTitulo(TF_DetailGrid2 *Form, TControlesLinha &Linha, bool Cheque)
{
    // Focus is dropped first so that the edit being typed in is left before the row is read;
    // otherwise the totals below could miss its last amount.
    Form->SetActiveControl(nullptr);
    TDataSet *d = Linha.Editor->Linha();
    if (!detalhe::EmEdicao(d))
        d->Edit();
    // The totals are worked out again at each save, with null as zero: ACRESCIMO1 of 10.00 and a
    // null ACRESCIMO2 give ACRESCIMOS 10.00.
    d->FieldByName(QStringLiteral("ACRESCIMOS"))->SetAsCurrency(ValorDe(d, "ACRESCIMO1") + ValorDe(d, "ACRESCIMO2"));
    d->FieldByName(QStringLiteral("DESCONTOS"))->SetAsCurrency(ValorDe(d, "DESCONTO1") + ValorDe(d, "DESCONTO2"));
    // An amount would otherwise reach the receipt with no account at all.
    for (const TContaExigida &c : ContasExigidas) {
        TField *conta = d->FieldByName(QString::fromLatin1(c.Conta));
        // Null, blank and 0 all mean no account. The blank test stands before AsFloat so that
        // empty text is not converted to a number.
        const bool semConta = conta->IsNull() || conta->AsString().trimmed().isEmpty() || conta->AsFloat() == 0;
        // Only an amount above zero demands an account: 5.00 without one is refused, while a null
        // or zero amount passes. The first line at fault ends the save, so one message shows at a
        // time.
        if (ValorDe(d, c.Valor) > Currency() && semConta) {
            MessageDlg(QString::fromUtf8(c.Mensagem), mtError, mbOK);
            Abort();
        }
    }
    // The post checks the accounts and turns their numbers into keys; a
    // refusal keeps the detail open and hands nothing back.
    d->Post();

    TF_Identificacao_Credito_Por_Titulo *f = F_Identificacao_Credito_Por_Titulo;
    if (!f)
        throw Exception(QStringLiteral("Identificação por título não está aberta."));
    // Copied only after the post, since until then the account fields hold the typed numbers and
    // not the ledger keys. The refresh further down waits until every field is in place.
    f->valor_bruto = ValorDe(d, "VALOR_BRUTO");
    // The net value is kept twice: in valor_liquido, and in the field of the title or the cheque
    // as the flag says, leaving the other one as it was.
    f->valor_liquido = ValorDe(d, "VALOR_LIQUIDO");
    (Cheque ? f->valor_liquido_cheque : f->valor_liquido_titulo) = f->valor_liquido;
    f->acrescimo1 = ValorDe(d, "ACRESCIMO1");
    f->acrescimo2 = ValorDe(d, "ACRESCIMO2");
    f->desconto1 = ValorDe(d, "DESCONTO1");
    f->desconto2 = ValorDe(d, "DESCONTO2");
    f->conta_acrescimo1 = ChaveDe(d, "CONTA_ACRESCIMO1");
    f->conta_acrescimo2 = ChaveDe(d, "CONTA_ACRESCIMO2");
    f->conta_desconto1 = ChaveDe(d, "CONTA_DESCONTO1");
    f->conta_desconto2 = ChaveDe(d, "CONTA_DESCONTO2");
    if (Cheque)
        f->AtualizaDadosCheque();
    else
        f->AtualizaDadosTitulo();
    Form->Close();
}

// Leaves without posting and without copying anything to the by-title form.
void SaiDetalhePorTitulo(TF_DetailGrid2 *Form, TControlesLinha &Linha)
{
    Form->SetActiveControl(nullptr);
    Linha.Editor->Atualiza_Valor();
    // The qualified name runs the base class's handler directly. The detail's own B_SairClick
    // calls this function, so reaching that one from here would loop.
    Form->TF_DetailGrid2::B_SairClick(Form);
}

} // namespace credito

TF_Identificacao_Credito_Por_Titulo_Detalhe::TF_Identificacao_Credito_Por_Titulo_Detalhe(TComponent *AOwner)
    : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito_Por_Titulo_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Título"));
    SetBounds(0, 0, 660, 420);
    F_Identificacao_Credito_Por_Titulo_Detalhe = this;
    TF_Identificacao_Credito_Por_Titulo *porTitulo = F_Identificacao_Credito_Por_Titulo;
    // Without a by-title form the source and MainTable stay null, so that form has to exist before
    // this one is built for the controls to show a row.
    TDataSource *fonte = porTitulo ? porTitulo->DS_Titulo : nullptr;
    MainTable = porTitulo ? porTitulo->Q_Titulo : nullptr;

    credito::CabecalhoDetalhe(this, "PanelTitulo", fonte,
                              {{"LabelTitulo", nullptr, "Título", 8, 4, 100},
                               {"DBTextEspecie", "CODIGO_ESPECIE", nullptr, 110, 4, 60},
                               {"LabelTraco", nullptr, "-", 172, 4, 10},
                               {"DBTextTitulo", "NUMERO_TITULO", nullptr, 182, 4, 120},
                               {"LabelVencimento", nullptr, "Vencimento", 8, 22, 100},
                               {"DBTextVencimento", "DATA_VENCIMENTO", nullptr, 110, 22, 90},
                               {"LabelValor", nullptr, "Valor", 220, 22, 60},
                               {"DBTextValor", "VALOR", nullptr, 280, 22, 100},
                               {"LabelValorAberto", nullptr, "Valor em Aberto", 8, 40, 100},
                               {"DBTextValorAberto", "VALOR_ABERTO", nullptr, 110, 40, 90},
                               {"LabelEm1", nullptr, "em", 204, 40, 20},
                               {"DBTextDataBase", "DATA_BASE", nullptr, 226, 40, 80},
                               {"DBTextValorAbertoDia", "VALOR_ABERTO_DIA", nullptr, 320, 40, 90},
                               {"LabelEm2", nullptr, "em", 414, 40, 20},
                               {"DBTextDataDia", "DATA_DIA", nullptr, 436, 40, 80}});

    auto *valores = credito::Controle<TPanel>(this, this, "PanelValores", 0, 128, 660, 240);
    // The accounts are read when the policy asks, not now, so the values FormShow stores later are
    // the ones used. Index 0 and 1 are the additions, 2 and 3 the discounts.
    auto politica = credito::PoliticaPorTitulo(QStringLiteral("/*PRG # 6747*/"), [this](int linha) {
        const double padroes[] = {v_conta_acrescimo1, v_conta_acrescimo2, v_conta_desconto1, v_conta_desconto2};
        return padroes[linha];
    });
    // Has to come before the lines below, which rename and alias the controls of Editor.
    CriaBloco(this, valores, fonte, std::move(politica));
    // This member knows its edits and labels by names of its own.
    const struct {
        TWinControl *Controle;
        const char *Nome;
    } nomes[] = {{Editor->DBEdit1, "Edit1"},   {Editor->DBEdit6, "Edit2"},   {Editor->Valor[0], "Edit3"},
                 {Editor->Conta[0], "Edit4"},  {Editor->Valor[1], "Edit5"},  {Editor->Conta[1], "Edit6"},
                 {Editor->Valor[2], "Edit7"},  {Editor->Conta[2], "Edit8"},  {Editor->Valor[3], "Edit9"},
                 {Editor->Conta[3], "Edit10"}};
    for (const auto &n : nomes)
        n.Controle->SetName(QString::fromLatin1(n.Nome));
    const char *descricoes[] = {"lblDescrCA1", "lblDescrCA2", "lblDescrCD1", "lblDescrCD2"};
    // The loop runs over Linhas, so descricoes needs one name for each line of the editor.
    for (int i = 0; i < TEditorValorRecebimento::Linhas; ++i)
        Editor->Descricao[i]->SetName(QString::fromLatin1(descricoes[i]));
    Editor->Label2->SetName(QStringLiteral("lblAcresDesc"));
    // These members point at the editor's own controls; no second set is created.
    Edit1 = Editor->DBEdit1;
    Edit2 = Editor->DBEdit6;
    Edit3 = Editor->Valor[0];
    Edit4 = Editor->Conta[0];
    Edit5 = Editor->Valor[1];
    Edit6 = Editor->Conta[1];
    Edit7 = Editor->Valor[2];
    Edit8 = Editor->Conta[2];
    Edit9 = Editor->Valor[3];
    Edit10 = Editor->Conta[3];
    lblAcresDesc = Editor->Label2;
    // This takes the place of an exit handler already set on the edit, so Edit1Exit calls
    // Atualiza_Valor itself.
    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };

    // The detail works on the title row already current, so starting a new row is turned off.
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    OnShow = [this](TObject *s) { FormShow(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    // Nothing is asked on closing: the opener cancels the row's edit.
    OnClose = [](TObject *, TCloseAction &) {};
}

void TF_Identificacao_Credito_Por_Titulo_Detalhe::FormShow(TObject *Sender)
{
    std::array<double, TEditorValorRecebimento::Linhas> padroes{};
    credito::MostraDetalhePorTitulo(this, *this, QStringLiteral("/*PRG # 6747*/"), padroes, Sender);
    // The order must match the list in the constructor's policy, which reads these members by line
    // index.
    v_conta_acrescimo1 = padroes[0];
    v_conta_acrescimo2 = padroes[1];
    v_conta_desconto1 = padroes[2];
    v_conta_desconto2 = padroes[3];
}

void TF_Identificacao_Credito_Por_Titulo_Detalhe::Edit1Exit(TObject *)
{
    Editor->Atualiza_Valor();
    TDataSet *d = Editor->Linha();
    TField *bruto = d->FieldByName(QStringLiteral("VALOR_BRUTO"));
    TField *aberto = d->FieldByName(QStringLiteral("VALOR_ABERTO_DIA"));
    if (!bruto->IsNull() && !aberto->IsNull() && bruto->AsCurrency() > aberto->AsCurrency()) {
        MessageDlg(credito::MsgBrutoAcimaAberto, mtError, mbOK);
        // Asked for before Abort, which leaves the handler by an exception, so nothing after it
        // would run.
        FocaAoTerminar(Edit1);
        Abort();
    }
}

void TF_Identificacao_Credito_Por_Titulo_Detalhe::B_GravaClick(TObject *)
{
    // False selects the title: the net value goes to valor_liquido_titulo and AtualizaDadosTitulo
    // is called.
    credito::GravaDetalhePorTitulo(this, *this, false);
}

void TF_Identificacao_Credito_Por_Titulo_Detalhe::B_SairClick(TObject *)
{
    credito::SaiDetalhePorTitulo(this, *this);
}
