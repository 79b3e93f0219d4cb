#include "credit-identification/U_Identificacao_Credito_Por_Cheque_Detalhe.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo_Detalhe.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

TF_Identificacao_Credito_Por_Cheque_Detalhe *F_Identificacao_Credito_Por_Cheque_Detalhe = nullptr;

namespace credito {
std::array<double, TEditorValorRecebimento::Linhas> ContasPadraoPorCheque{};
}

TF_Identificacao_Credito_Por_Cheque_Detalhe::TF_Identificacao_Credito_Por_Cheque_Detalhe(TComponent *AOwner)
    : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Identificacao_Credito_Por_Cheque_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Identificação Crédito Cheques"));
    SetBounds(0, 0, 660, 420);
    F_Identificacao_Credito_Por_Cheque_Detalhe = this;
    TF_Identificacao_Credito_Por_Titulo *porTitulo = F_Identificacao_Credito_Por_Titulo;
    TDataSource *fonte = porTitulo ? porTitulo->DS_Cheque : nullptr;

    auto *cabecalho = credito::Controle<TPanel>(this, this, "PanelCheque", 0, 44, 660, 84);
    auto texto = [&](const char *nome, const char *campo, int left, int top, int width) {
        auto *t = credito::Controle<TDBText>(this, cabecalho, nome, left, top, width, 16);
        t->SetDataSource(fonte);
        t->SetDataField(QString::fromLatin1(campo));
    };
    auto rotulo = [&](const char *nome, const char *caption, int left, int top) {
        credito::Controle<TLabel>(this, cabecalho, nome, left, top, 100, 16, caption);
    };
    rotulo("LabelCheque", "Cheque", 8, 4);
    texto("DBTextCheque", "NUMERO_CHEQUE", 110, 4, 90);
    rotulo("LabelTraco", "-", 202, 4);
    texto("DBTextEspecie", "CODIGO_ESPECIE", 212, 4, 60);
    rotulo("LabelVencimento", "Vencimento", 8, 22);
    texto("DBTextVencimento", "VENCIMENTO", 110, 22, 90);
    rotulo("LabelValor", "Valor", 220, 22);
    texto("DBTextValor", "VALOR", 280, 22, 100);
    rotulo("LabelValorAberto", "Valor em Aberto", 8, 40);
    texto("DBTextValorAberto", "VALOR_ABERTO", 110, 40, 90);
    rotulo("LabelEm1", "em", 204, 40);
    texto("DBTextData", "DATA", 226, 40, 80);
    texto("DBTextValorAbertoDia", "VALOR_ABERTO_DIA", 320, 40, 90);
    rotulo("LabelEm2", "em", 414, 40);
    texto("DBTextDataDia", "DATA_DIA", 436, 40, 80);

    auto *valores = credito::Controle<TPanel>(this, this, "PanelValores", 0, 128, 660, 240);
    auto politica = credito::PoliticaPorTitulo(QStringLiteral("/*PRG # 6765*/"),
                                               [](int linha) { return credito::ContasPadraoPorCheque[linha]; });
    politica.SugestaoNaSaidaLiquido = false;
    CriaBloco(this, valores, fonte, std::move(politica));

    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    OnShow = [this](TObject *s) { FormShow(s); };
    B_Grava->OnClick = [this](TObject *s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    // Nothing is asked on closing: the opener cancels the row's edit.
    OnClose = [](TObject *, TCloseAction &) {};
}

void TF_Identificacao_Credito_Por_Cheque_Detalhe::FormShow(TObject *Sender)
{
    credito::MostraDetalhePorTitulo(this, *this, QStringLiteral("/*PRG # 6765*/"), credito::ContasPadraoPorCheque,
                                    Sender);
}

void TF_Identificacao_Credito_Por_Cheque_Detalhe::B_GravaClick(TObject *)
{
    credito::GravaDetalhePorTitulo(this, *this, true);
}

void TF_Identificacao_Credito_Por_Cheque_Detalhe::B_SairClick(TObject *)
{
    credito::SaiDetalhePorTitulo(this, *this);
}
