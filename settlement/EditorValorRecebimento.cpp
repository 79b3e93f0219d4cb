/*
 * Builds and runs the block in which a receipt's gross and net values, two additions and two
 * discounts are typed, each adjustment with its ledger account. Leaving an amount recalculates
 * whichever of gross and net is not being typed and, under the line rule, fills or clears the
 * accounts. Leaving an account, picking one in the lookup or receiving a default one ends in
 * ContaExit, which fetches the description and may validate the account. The amounts live in the
 * data source's current row, and the policy given by the owner decides which of these steps run.
 */
#include "settlement/EditorValorRecebimento.h"

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "settlement/ValorRecebimento.h"

#include <QMetaObject>
#include <QPointer>

namespace {

using formularios::Controle;

// One line of the block: its fields, its controls' names and the text of a
// refused account.
struct TLinhaValor {
    // The row's field with the amount; a null there counts as zero.
    const char *Valor;
    // The row's field with the account number as the user types it.
    const char *Conta;
    const char *Descricao;
    // The row's field for the account's internal code, written by ValidaConta. It is looked up
    // with FindField, so a row may lack it.
    const char *Chave;
    const char *EditValor;
    const char *EditConta;
    const char *Botao;
    const char *Texto;
    const char *Rotulo;
    const char *Recusa;
};

// The order is shared: 0 and 1 are the additions, 2 and 3 the discounts. The permission table in
// AplicaPermissoes and the policy's per-line settings use the same indexes, so reordering the
// lines here means reordering them there.
const TLinhaValor kLinhas[TEditorValorRecebimento::Linhas] = {
    {"ACRESCIMO1", "CONTA_CA1", "DESCRICAO_CONTA_CA1", "CONTA_ACRESCIMO1", "DBEdit7", "DBEdit11", "b_ca1", "DBText6",
     "Acréscimo 1", "Conta Acréscimo não é de último nível ou não é visível no módulo financeiro!"},
    {"ACRESCIMO2", "CONTA_CA2", "DESCRICAO_CONTA_CA2", "CONTA_ACRESCIMO2", "DBEdit8", "DBEdit12", "b_ca2", "DBText7",
     "Acréscimo 2", "Conta Acréscimo não é de último nível ou não é visível no módulo financeiro!"},
    {"DESCONTO1", "CONTA_CD1", "DESCRICAO_CONTA_CD1", "CONTA_DESCONTO1", "DBEdit9", "DBEdit13", "b_cd1", "DBText8",
     "Desconto 1", "Conta Desconto não é de último nível ou não é visível no módulo financeiro !"},
    {"DESCONTO2", "CONTA_CD2", "DESCRICAO_CONTA_CD2", "CONTA_DESCONTO2", "DBEdit10", "DBEdit14", "b_cd2", "DBText9",
     "Desconto 2", "Conta Desconto não é de último nível ou não é visível no módulo financeiro!"},
};

QString Texto(const char *s) { return QString::fromUtf8(s); }

// Writes only what changes, so a row nobody changed stays unchanged.
void Escreve(TField *f, Currency Valor)
{
    // A null field is written even when the result is zero, so a calculated value does not stay
    // null.
    if (f->IsNull() || f->AsCurrency() != Valor)
        f->SetAsCurrency(Valor);
}

// Takes a null pointer because callers pass on what FindField returned for a field the row may not
// have.
void Limpa(TField *f)
{
    if (f && !f->IsNull())
        f->Clear();
}

TDBEdit *Edit(TForm *Form, TWinControl *Pai, const char *Nome, TDataSource *Fonte, const char *Campo, int Left,
              int Top, int Width)
{
    auto *e = Controle<TDBEdit>(Form, Pai, Nome, Left, Top, Width, 21);
    e->SetDataSource(Fonte);
    e->SetDataField(Texto(Campo));
    return e;
}

// A null amount counts as zero, so the formula can run on a row that is only partly filled.
Currency ValorDe(TDataSet *d, const char *Campo)
{
    TField *f = d->FieldByName(Texto(Campo));
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// The account's company is the given one or one whose branch it is.
QString DaEmpresa(const QString &Alias)
{
    // The alias replaces both %1 marks and must bring its own dot, as in "CC.". The :empresa
    // parameter stands twice in the text and is bound by name by the caller.
    return QStringLiteral("(%1CODIGO_EMPRESA = :empresa OR %1CODIGO_EMPRESA IN "
                          "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :empresa))")
        .arg(Alias);
}

} // namespace

void FocaAoTerminar(TWinControl *Alvo)
{
    // A handler that runs inside a focus change cannot move the focus
    // itself: the move waits until the change is over.
    QPointer<QWidget> vivo(Alvo->Widget());
    // The call is queued on the control's widget, and the lambda checks that the widget still
    // exists before it touches the control, since the form may close before the queue is served.
    QMetaObject::invokeMethod(
        Alvo->Widget(),
        [vivo, Alvo] {
            if (vivo && Alvo->CanFocus())
                Alvo->SetFocus();
        },
        Qt::QueuedConnection);
}

TEditorValorRecebimento::TEditorValorRecebimento(TForm *Form, TWinControl *Pai, TDataSource *Fonte,
                                                 TPoliticaValorRecebimento PoliticaMembro)
    : Politica(std::move(PoliticaMembro)), m_form(Form), m_fonte(Fonte)
{
    Radio_Bruto = Controle<TRadioButton>(Form, Pai, "Radio_Bruto", 16, 8, 80, 17, "&Bruto");
    Radio_Liquido = Controle<TRadioButton>(Form, Pai, "Radio_Liquido", 104, 8, 80, 17, "&Líquido");
    // OnClick is not wired yet, so this choice sets no colours and disables nothing; that takes a
    // later call to AplicaOpcao or Verifica_Opcao.
    Radio_Bruto->SetChecked(true);
    Controle<TLabel>(Form, Pai, "Label_Bruto", 16, 32, 90, 16, "Valor Bruto");
    DBEdit1 = Edit(Form, Pai, "DBEdit1", Fonte, "VALOR_BRUTO", 120, 30, 110);
    Controle<TLabel>(Form, Pai, "Label_Liquido", 16, 58, 90, 16, "Valor Líquido");
    DBEdit6 = Edit(Form, Pai, "DBEdit6", Fonte, "VALOR_LIQUIDO", 120, 56, 110);
    Label1 = Controle<TLabel>(Form, Pai, "Label1", 250, 32, 130, 16, "Acr/Desc Sugerido");
    Label2 = Controle<TLabel>(Form, Pai, "Label2", 250, 58, 130, 16, "0,00");
    int top = 92;
    for (int i = 0; i < Linhas; ++i, top += 28) {
        const TLinhaValor &l = kLinhas[i];
        Controle<TLabel>(Form, Pai, (std::string("Label_") + l.Valor).c_str(), 16, top + 2, 90, 16, l.Rotulo);
        Valor[i] = Edit(Form, Pai, l.EditValor, Fonte, l.Valor, 120, top, 110);
        Conta[i] = Edit(Form, Pai, l.EditConta, Fonte, l.Conta, 240, top, 90);
        Pesquisa[i] = Controle<TButton>(Form, Pai, l.Botao, 332, top, 21, 21, "...");
        Descricao[i] = Controle<TDBText>(Form, Pai, l.Texto, 360, top + 2, 260, 16);
        // The description is either bound to the row's field or, when the policy wants a label,
        // left unbound for ContaExit to set its caption.
        if (!Politica.DescricaoEmRotulo) {
            Descricao[i]->SetDataSource(Fonte);
            Descricao[i]->SetDataField(Texto(l.Descricao));
        }

        // The handlers hold this object by pointer, so it has to live as long as the controls can
        // fire them. The line index is copied into each.
        Valor[i]->OnExit = [this](TObject *) { Atualiza_Valor(); };
        Conta[i]->OnExit = [this, i](TObject *) { ContaExit(i); };
        Conta[i]->OnKeyDown = [this, i](TObject *, TKey &k, TShiftState) { ContaKeyDown(i, k); };
        Pesquisa[i]->OnClick = [this, i](TObject *) { ContaClick(i); };
    }
    DBEdit1->OnExit = [this](TObject *) { Atualiza_Valor(); };
    // The suggestion reads the row after the recalculation. An account refused during it aborts
    // the exit, and the suggestion then keeps its old text.
    DBEdit6->OnExit = [this](TObject *) {
        Atualiza_Valor();
        if (Politica.SugestaoNaSaidaLiquido)
            Sugestao();
    };
    Radio_Bruto->OnClick = [this](TObject *) { Verifica_Opcao(); };
    Radio_Liquido->OnClick = [this](TObject *) { Verifica_Opcao(); };
}

// Handlers go through here for the row, so a missing source or dataset raises a readable error
// instead of a null dereference.
TDataSet *TEditorValorRecebimento::Linha() const
{
    TDataSet *d = m_fonte ? m_fonte->DataSet() : nullptr;
    if (!d)
        throw Exception(QStringLiteral("Valores do recebimento sem registro."));
    return d;
}

bool TEditorValorRecebimento::Bruto() const { return Radio_Bruto->Checked(); }

void TEditorValorRecebimento::Atualiza_Valor()
{
    // A policy without this test lets the formula run every time.
    if (Politica.FormulaRoda && !Politica.FormulaRoda())
        return;
    TDataSet *d = Linha();
    using namespace valorrecebimento;
    TValores v{ValorDe(d, "VALOR_BRUTO"), ValorDe(d, "VALOR_LIQUIDO"), ValorDe(d, "ACRESCIMO1"),
               ValorDe(d, "ACRESCIMO2"),  ValorDe(d, "DESCONTO1"),     ValorDe(d, "DESCONTO2")};
    // Formula works on the copy in v, and only the side that was not typed is written back, so the
    // user's own figure is never overwritten.
    if (Bruto()) {
        Formula(v, TDigitado::Bruto);
        Escreve(d->FieldByName(QStringLiteral("VALOR_LIQUIDO")), v.Liquido);
    } else {
        Formula(v, TDigitado::Liquido);
        Escreve(d->FieldByName(QStringLiteral("VALOR_BRUTO")), v.Bruto);
    }
    // Runs after the formula, so a refused account, which aborts, leaves the new gross or net
    // already in the row.
    if (Politica.RegraLinha)
        for (int i = 0; i < Linhas; ++i)
            AtualizaContaLinha(i);
}

// Keeps account and amount in step. An addition of 10 with no account receives the default one;
// when the amount goes back to zero, the account, its description and, if accounts are validated,
// its code are cleared. An amount whose account is already filled matches neither branch and keeps
// it.
void TEditorValorRecebimento::AtualizaContaLinha(int i)
{
    TDataSet *d = Linha();
    const TLinhaValor &l = kLinhas[i];
    TField *conta = d->FieldByName(Texto(l.Conta));
    if (ValorDe(d, l.Valor) != Currency() && conta->IsNull()) {
        // With no default in the policy the account becomes 0, which is no longer null, and is
        // then treated like a typed one.
        conta->SetAsFloat(Politica.ContaPadrao ? Politica.ContaPadrao(i) : 0);
        // Setting the field from code does not pass through the edit's exit, so the description
        // and validation are run by hand. A refusal aborts here and the lines after this one are
        // not reached.
        ContaExit(i);
    } else if (ValorDe(d, l.Valor) == Currency()) {
        Limpa(conta);
        Limpa(d->FindField(Texto(l.Descricao)));
        if (Politica.ValidaConta)
            Limpa(d->FindField(Texto(l.Chave)));
    }
}

// The suggestion labels are shown only while the net value is the typed one.
void TEditorValorRecebimento::Verifica_Opcao()
{
    AplicaOpcao();
    Label1->SetVisible(!Bruto());
    Label2->SetVisible(!Bruto());
    if (Politica.SugestaoNoClique)
        Sugestao();
}

// Only the edit of the chosen side accepts typing; the other shows the calculated value, disabled
// and greyed.
void TEditorValorRecebimento::AplicaOpcao()
{
    const bool bruto = Bruto();
    TDBEdit *digitado = bruto ? DBEdit1 : DBEdit6;
    TDBEdit *calculado = bruto ? DBEdit6 : DBEdit1;
    digitado->SetEnabled(true);
    // No Branco in the policy counts as yes. When it answers no, the edit keeps the colour it had.
    if (!Politica.Branco || Politica.Branco())
        digitado->SetColor(clWindow);
    calculado->SetEnabled(false);
    calculado->SetColor(clMenu);
}

// Takes the open amount and the net value from the row and shows the resulting label and figure;
// it writes nothing to the row.
void TEditorValorRecebimento::Sugestao()
{
    if (!Politica.Sugere)
        return;
    TDataSet *d = Linha();
    const valorrecebimento::TSugestao s = valorrecebimento::Sugestao(
        ValorDe(d, "VALOR_ABERTO"), ValorDe(d, "VALOR_LIQUIDO"), Politica.SemAbertoVazio);
    Label1->SetCaption(s.Rotulo);
    Label2->SetCaption(s.Valor);
}

void TEditorValorRecebimento::ContaKeyDown(int i, TKey &Key)
{
    if (Key == VK_F3)
        Pesquisa[i]->Click();
}

void TEditorValorRecebimento::ContaClick(int i)
{
    if (Conta[i]->CanFocus())
        Conta[i]->SetFocus();
    // The policy's Programa text is pasted in right after SELECT, not bound, so it must be valid
    // at that place in the statement.
    QStringList sql{
        QStringLiteral("SELECT %1 CC.DESCRICAO \"Descrição\", CC.CONTA \"Conta Contábil\"").arg(Politica.Programa),
        QStringLiteral("  FROM KORVA_FIS.CONTA_CONTABIL CC"),
        QStringLiteral(" WHERE CC.DESCRICAO LIKE :WordSearch"),
        QStringLiteral("   AND ") + DaEmpresa(QStringLiteral("CC."))};
    // Only accounts without children can be picked under this policy.
    if (Politica.UltimoNivel)
        sql << QStringLiteral("   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0");
    if (Politica.Ativa)
        sql << QStringLiteral("   AND CC.ATIVO = 1");
    // Set line by line, so an addition and a discount can follow different rules.
    if (Politica.VisivelFinanceiro[i])
        sql << QStringLiteral("   AND CC.VISIVEL_FINANCEIRO = 1");
    TF_PesquisaGlobal *p = F_PesquisaGlobal;
    if (!p)
        throw Exception(QStringLiteral("Pesquisa indisponível."));
    p->Query->Close();
    p->Query->SQL().SetLines(sql);
    p->Query->ParamByName(QStringLiteral("empresa")).SetAsInteger(Politica.Empresa());
    // The result is the second column, the account number, so the order of the columns in the
    // SELECT above matters.
    p->ResultField = 2;
    p->WordSearch = true;
    const QVariant escolhida = p->Open();
    // The user gave up: the row is not put into edit and the old account stays.
    if (escolhida.isNull())
        return;
    TDataSet *d = Linha();
    // A row already being inserted or edited is left in that state.
    if (d->State() == dsBrowse)
        d->Edit();
    d->FieldByName(Texto(kLinhas[i].Conta))->SetAsString(escolhida.toString());
    // The value came from code and not from typing, so the exit's work is called directly.
    ContaExit(i);
}

void TEditorValorRecebimento::ContaExit(int i)
{
    TDataSet *d = Linha();
    const TLinhaValor &l = kLinhas[i];
    TField *conta = d->FieldByName(Texto(l.Conta));
    const int empresa = Politica.Empresa();
    // The company is our own number, never typed text.
    QString condicao = QStringLiteral("(CODIGO_EMPRESA = %1 OR CODIGO_EMPRESA IN "
                                      "(SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F "
                                      "WHERE F.CODIGO_EMPRESA_FILIAL = %1))")
                           .arg(empresa);
    if (Politica.DescricaoSoAtiva)
        condicao += QStringLiteral(" AND Ativo = 1");
    // An empty account is not searched for; it simply yields no description.
    const QVariant descricao =
        conta->IsNull() ? QVariant()
                        : BuscaValor(QStringLiteral("KORVA_FIS.Conta_Contabil"), QStringLiteral("Descricao"),
                                     QStringLiteral("Conta"), condicao, QVariant(conta->AsString()));
    // In label mode the work ends here: no description field is needed, and the account is not
    // validated even if the policy asks for it.
    if (Politica.DescricaoEmRotulo) {
        Descricao[i]->SetCaption(descricao.isNull() ? QString() : descricao.toString());
        return;
    }
    TField *campoDescricao = d->FieldByName(Texto(l.Descricao));
    // The field is written only when the text differs, so passing through the edit does not mark
    // the row as changed.
    if (descricao.isNull())
        Limpa(campoDescricao);
    else if (campoDescricao->AsString() != descricao.toString())
        campoDescricao->SetAsString(descricao.toString());
    if (!Politica.ValidaConta)
        return;
    // An emptied account also loses its internal code, so the row does not keep the code of the
    // account that was there before.
    if (!conta->IsNull())
        ValidaConta(i);
    else
        Limpa(d->FindField(Texto(l.Chave)));
}

// Finds the internal code of the typed account among the accounts without children that belong to
// the company or its branches. If there is none it shows the line's refusal and aborts; otherwise
// the code goes into the row.
void TEditorValorRecebimento::ValidaConta(int i)
{
    TDataSet *d = Linha();
    const TLinhaValor &l = kLinhas[i];
    // A typed account that is not a whole number is the platform's
    // conversion error, shown by the global handler.
    const std::int64_t numero = StrToInt(d->FieldByName(Texto(l.Conta))->AsString());
    TQuery q(QStringLiteral("Q_Verifica_Conta"), QStringLiteral("Data_Base"));
    QStringList sql{QStringLiteral("SELECT %1 CC.CODIGO_CONTA_CONTABIL").arg(Politica.Programa),
                    QStringLiteral("  FROM KORVA_FIS.CONTA_CONTABIL CC"),
                    QStringLiteral(" WHERE CC.CONTA = :conta"),
                    QStringLiteral("   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"),
                    QStringLiteral("   AND ") + DaEmpresa(QStringLiteral("CC."))};
    if (Politica.VisivelFinanceiro[i])
        sql << QStringLiteral("   AND CC.VISIVEL_FINANCEIRO = 1");
    // The same number may exist in more than one of the companies searched; the first row is used,
    // so the order makes the lowest code win.
    sql << QStringLiteral(" ORDER BY CC.CODIGO_CONTA_CONTABIL");
    q.SQL().SetLines(sql);
    // The number is bound as a double, which holds whole numbers exactly up to 2 to the 53rd.
    q.ParamByName(QStringLiteral("conta")).SetAsFloat(double(numero));
    q.ParamByName(QStringLiteral("empresa")).SetAsInteger(Politica.Empresa());
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(Texto(l.Recusa), mtError, mbOK);
        // The focus goes back to the account once the exit that ran this
        // (the account's own, or an amount's through the line rule) is over.
        FocaAoTerminar(Conta[i]);
        // Ends the handler without a second message, so the code below is not written and the
        // caller's remaining steps do not run.
        Abort();
    }
    TField *chave = d->FindField(Texto(l.Chave));
    const double codigo = q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->AsFloat();
    if (chave && (chave->IsNull() || chave->AsFloat() != codigo))
        chave->SetAsFloat(codigo);
}

// Enables or disables the account and amount edits according to the parameters' row. With
// MantemPermitidos the permitted edits are left exactly as they are, so the call can only take
// permissions away.
void TEditorValorRecebimento::AplicaPermissoes(TDataSet *Parametros, TColor Habilitado, bool MantemPermitidos)
{
    // Linha is the index into the line table, and Conta tells the account edit from the amount
    // edit.
    static const struct {
        const char *Coluna;
        int Linha;
        bool Conta;
    } permissoes[] = {
        {"REC_ACRESCIMO1_PERMITE_CONTA", 0, true}, {"REC_ACRESCIMO2_PERMITE_CONTA", 1, true},
        {"REC_DESCONTO1_PERMITE_CONTA", 2, true},  {"REC_DESCONTO2_PERMITE_CONTA", 3, true},
        {"REC_ACRESCIMO1_PERMITE_VALOR", 0, false}, {"REC_ACRESCIMO2_PERMITE_VALOR", 1, false},
        {"REC_DESCONTO1_PERMITE_VALOR", 2, false},  {"REC_DESCONTO2_PERMITE_VALOR", 3, false},
    };
    // Without a parameters row nothing is permitted; a null column or a value other than 1 also
    // counts as a no.
    const bool temLinha = !Parametros->IsEmpty();
    for (const auto &p : permissoes) {
        TField *f = temLinha ? Parametros->FieldByName(QString::fromLatin1(p.Coluna)) : nullptr;
        const bool permite = f && !f->IsNull() && f->AsInteger() == 1;
        if (permite && MantemPermitidos)
            continue;
        TDBEdit *edit = p.Conta ? Conta[p.Linha] : Valor[p.Linha];
        edit->SetEnabled(permite);
        edit->SetColor(permite ? Habilitado : clBtnFace);
        // The lookup button follows its account edit; otherwise a blocked account could still be
        // changed through the search.
        if (p.Conta)
            Pesquisa[p.Linha]->SetEnabled(permite);
    }
}
