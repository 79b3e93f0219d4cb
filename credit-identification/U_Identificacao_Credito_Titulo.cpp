/*
 * Edits the values one title is settled with inside the identification of a credit. The
 * constructor binds a header of texts and the shared value block to the detail dialog's title
 * source, with a policy whose callbacks read this form's state at the time they are asked. Showing
 * the form loads the default accounts and notes the gross value; leaving it first brings the
 * pending edit and the formula into the row. When a new line is committed, the form links its
 * receipt to the credit and then informs the dialog.
 */
#include "credit-identification/U_Identificacao_Credito_Titulo.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

TF_Identificacao_Credito_Titulo *F_Identificacao_Credito_Titulo = nullptr;

TF_Identificacao_Credito_Titulo::TF_Identificacao_Credito_Titulo(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito_Titulo"));
    SetCaption(QStringLiteral("Detalhes Identificação Crédito"));
    SetBounds(0, 0, 660, 420);
    F_Identificacao_Credito_Titulo = this;
    TF_Identificacao_Credito_Detalhe *detalhe = Detalhe();
    // Without a dialog the header and the block are built unbound; FormShow, however, reads the
    // credit through the dialog and needs it.
    TDataSource *fonte = detalhe ? detalhe->DS_Titulo : nullptr;

    auto *cabecalho = credito::Controle<TPanel>(this, this, "PanelTitulo", 0, 44, 660, 84);
    auto texto = [&](const char *nome, const char *campo, int left, int top, int width) {
        auto *t = credito::Controle<TDBText>(this, cabecalho, nome, left, top, width, 16);
        t->SetDataSource(fonte);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    auto rotulo = [&](const char *nome, const char *caption, int left, int top) {
        return credito::Controle<TLabel>(this, cabecalho, nome, left, top, 100, 16, caption);
    };
    rotulo("LabelTitulo", "Título", 8, 4);
    texto("DBTextEspecie", "CODIGO_ESPECIE", 110, 4, 60);
    rotulo("LabelTraco", "-", 172, 4);
    texto("DBTextTitulo", "NUMERO_TITULO", 182, 4, 120);
    rotulo("LabelCliente", "Cliente", 8, 22);
    texto("DBTextCliente", "CLIENTE", 110, 22, 400);
    rotulo("LabelVencimento", "Vencimento", 8, 40);
    texto("DBTextVencimento", "DATA_VENCIMENTO", 110, 40, 90);
    rotulo("LabelValor", "Valor", 220, 40);
    texto("DBTextValor", "VALOR_TITULO", 280, 40, 100);
    // This caption and the next text are kept in members because FormShow hides or shows them by
    // currency.
    Label45 = rotulo("Label45", "Cotação Dia", 400, 40);
    DBText13 = texto("DBText13", "VALOR_COTACAO", 500, 40, 100);
    rotulo("LabelValorAberto", "Valor em Aberto", 8, 58);
    texto("DBTextValorAberto", "VALOR_ABERTO", 110, 58, 90);
    rotulo("LabelEm1", "em", 204, 58);
    texto("DBTextDataBase", "DATA_BASE", 226, 58, 80);
    texto("DBTextValorAbertoDia", "VALOR_ABERTO_DIA", 320, 58, 90);
    rotulo("LabelEm2", "em", 414, 58);
    texto("DBTextDataDia", "DATA_DIA", 436, 58, 80);

    auto *valores = credito::Controle<TPanel>(this, this, "PanelValores", 0, 128, 660, 240);
    TPoliticaValorRecebimento politica;
    politica.Empresa = [this] { return credito::EmpresaDe(this); };
    politica.Programa = QStringLiteral("/*PRG # 6362*/");
    // Read at each call, because FormShow fills the accounts long after this constructor. linha
    // runs from 0 to 3: addition 1, addition 2, discount 1, discount 2.
    politica.ContaPadrao = [this](int linha) {
        const double padroes[] = {v_conta_acrescimo1, v_conta_acrescimo2, v_conta_desconto1, v_conta_desconto2};
        return padroes[linha];
    };
    // The formula is allowed only while the main table is being edited, so merely looking at a
    // line does not change it.
    politica.FormulaRoda = [this] { return MainTable && detalhe::EmEdicao(MainTable); };
    politica.SugestaoNoClique = true;
    // A Tag of 0 stands for a new line, the same test by which IncluiCreditoIdentificado decides
    // to insert the link.
    politica.Branco = [this] { return Tag() == 0; };
    CriaBloco(this, valores, fonte, std::move(politica));

    // A new title line comes only from the dialog's title search.
    B_Novo->SetEnabled(false);
    B_Novo->SetVisible(false);
    Novo1->SetEnabled(false);
    Novo1->SetVisible(false);
    OnShow = [this](TObject *s) { FormShow(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
}

TF_Identificacao_Credito_Detalhe *TF_Identificacao_Credito_Titulo::Detalhe() const
{
    return credito::DetalheDe(this);
}

void TF_Identificacao_Credito_Titulo::FormShow(TObject *Sender)
{
    OnCommit = [this](bool exclusao) { IncluiCreditoIdentificado(exclusao); };
    std::array<double, TEditorValorRecebimento::Linhas> padroes{};
    // MostraLinha fills padroes, which is then copied out in the order that ContaPadrao hands the
    // accounts back.
    credito::MostraLinha(this, *this, QStringLiteral("/*PRG # 6362*/"), padroes, Sender);
    v_conta_acrescimo1 = padroes[0];
    v_conta_acrescimo2 = padroes[1];
    v_conta_desconto1 = padroes[2];
    v_conta_desconto2 = padroes[3];

    // The quotation of the day matters only for a title settled in another
    // currency than the credit's account.
    TDataSet *linha = Editor->Linha();
    // The receipt's currency, or the title's where the receipt names none.
    TField *indice = linha->FindField(QStringLiteral("CODIGO_INDICE"));
    if (!indice || indice->IsNull())
        indice = linha->FindField(QStringLiteral("CODIGO_INDICE_TITULO"));
    const QVariant indiceCredito =
        Detalhe()->Lista()->Q_Identificao_Credito->FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
    // The codes are compared as text. If neither the receipt nor the title names a currency, the
    // quotation stays hidden.
    const bool outraMoeda = indice && !indice->IsNull() && indice->AsString() != indiceCredito.toString();
    Label45->SetVisible(outraMoeda);
    DBText13->SetVisible(outraMoeda);
    TField *bruto = linha->FieldByName(QStringLiteral("VALOR_BRUTO"));
    // Both values start equal, with null taken as zero. Atualiza_Valor later renews New_ValorBruto
    // alone, so the old one keeps the gross value from the showing.
    Old_ValorBruto = bruto->IsNull() ? Currency() : bruto->AsCurrency();
    New_ValorBruto = Old_ValorBruto;
}

void TF_Identificacao_Credito_Titulo::Atualiza_Valor()
{
    // The editor computes first; the gross value read afterwards is then the one its formula left
    // in the row.
    Editor->Atualiza_Valor();
    TField *bruto = Editor->Linha()->FieldByName(QStringLiteral("VALOR_BRUTO"));
    New_ValorBruto = bruto->IsNull() ? Currency() : bruto->AsCurrency();
}

void TF_Identificacao_Credito_Titulo::B_SairClick(TObject *Sender)
{
    // Taking the focus away makes the edit in use hand its typed text to the row. It has to
    // precede the formula, which would otherwise work with the former value.
    SetActiveControl(nullptr);
    Atualiza_Valor();
    TF_DetailGrid2::B_SairClick(Sender);
}

void TF_Identificacao_Credito_Titulo::IncluiCreditoIdentificado(bool Exclusao)
{
    // An existing line already has its link, and a deletion must not create one.
    if (Tag() != 0 || Exclusao)
        return;
    TF_Identificacao_Credito_Detalhe *detalhe = Detalhe();
    TQuery q(QStringLiteral("Q_IncluiCreditoIdentificado"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "INSERT INTO /*PRG # 6362*/ KORVA_FIN.CREDITO_IDENTIFICADO (ID_CREDITO_IDENTIFICADO, ID_CREDITO_INDEFINIDO,"
        " ID_RECEBIMENTO_TITULO) VALUES (KORVA_FIN.SQ_CREDITO_IDENTIFICADO.NEXTVAL,"
        " CAST(:id_credito_indefinido AS NUMERIC), CAST(:id_recebimento_titulo AS NUMERIC))"));
    q.ParamByName(QStringLiteral("id_credito_indefinido"))
        .SetValue(credito::Nulo(detalhe->Lista()->Q_Identificao_Credito->FieldByName(QStringLiteral("ID_CREDITO_INDEFINIDO"))));
    // The receipt's id is read from the dialog's title row, so it must already be there when the
    // commit handler runs.
    q.ParamByName(QStringLiteral("id_recebimento_titulo"))
        .SetValue(credito::Nulo(detalhe->Q_Titulo->FieldByName(QStringLiteral("ID_RECEBIMENTO_TITULO"))));
    q.ExecSQL();
    // Called after the insert, so that the dialog finds the link in place if it reads the lines
    // again.
    detalhe->LinhaGravada(false);
}
