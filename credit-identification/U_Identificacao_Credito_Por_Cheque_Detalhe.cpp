/*
 * Shows a cheque's identifying data above a block where the increases, discounts and net value of
 * its settlement are edited. Both are bound to the by-title form's cheque row, found through that
 * form's global pointer, so the form and its queries must exist before this one is constructed.
 * Showing, saving and leaving are handed to shared functions, which receive this object twice: as
 * the form and as the holder of the line controls.
 */
#include "credit-identification/U_Identificacao_Credito_Por_Cheque_Detalhe.h"

#include "credit-identification/CreditoControles.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo.h"
#include "credit-identification/U_Identificacao_Credito_Por_Titulo_Detalhe.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

TF_Identificacao_Credito_Por_Cheque_Detalhe *F_Identificacao_Credito_Por_Cheque_Detalhe = nullptr;

namespace credito {
// Starts as zeros and is indexed by the line number of the value block, from 0 to Linhas - 1.
// FormShow passes it on at each showing.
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
    // Null when the by-title form does not exist, which leaves the header and the block without
    // data.
    TDataSource *fonte = porTitulo ? porTitulo->DS_Cheque : nullptr;

    // An entry with a column name and no text shows data; one with text and no column is a fixed
    // caption.
    credito::CabecalhoDetalhe(this, "PanelCheque", fonte,
                              {{"LabelCheque", nullptr, "Cheque", 8, 4, 100},
                               {"DBTextCheque", "NUMERO_CHEQUE", nullptr, 110, 4, 90},
                               {"LabelTraco", nullptr, "-", 202, 4, 10},
                               {"DBTextEspecie", "CODIGO_ESPECIE", nullptr, 212, 4, 60},
                               {"LabelVencimento", nullptr, "Vencimento", 8, 22, 100},
                               {"DBTextVencimento", "VENCIMENTO", nullptr, 110, 22, 90},
                               {"LabelValor", nullptr, "Valor", 220, 22, 60},
                               {"DBTextValor", "VALOR", nullptr, 280, 22, 100},
                               {"LabelValorAberto", nullptr, "Valor em Aberto", 8, 40, 100},
                               {"DBTextValorAberto", "VALOR_ABERTO", nullptr, 110, 40, 90},
                               {"LabelEm1", nullptr, "em", 204, 40, 20},
                               {"DBTextData", "DATA", nullptr, 226, 40, 80},
                               {"DBTextValorAbertoDia", "VALOR_ABERTO_DIA", nullptr, 320, 40, 90},
                               {"LabelEm2", nullptr, "em", 414, 40, 20},
                               {"DBTextDataDia", "DATA_DIA", nullptr, 436, 40, 80}});

    auto *valores = credito::Controle<TPanel>(this, this, "PanelValores", 0, 128, 660, 240);
    // The lambda looks the account up when it is called, so it sees the numbers current at that
    // time and not the zeros present during construction.
    auto politica = credito::PoliticaPorTitulo(QStringLiteral("/*PRG # 6765*/"),
                                               [](int linha) { return credito::ContasPadraoPorCheque[linha]; });
    // Must be set before the policy is moved into CriaBloco on the next line.
    politica.SugestaoNaSaidaLiquido = false;
    CriaBloco(this, valores, fonte, std::move(politica));

    // The detail works on the single cheque row it was opened with, so adding another is switched
    // off in the button and in the menu.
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
