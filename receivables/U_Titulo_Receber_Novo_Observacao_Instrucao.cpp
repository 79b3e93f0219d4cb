/*
 * Builds a small form with one visible button, which carries an exit caption, around a
 * word-wrapped memo, and decides on each show from the text's length whether the memo gets a
 * vertical scrollbar.
 */
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include "forms-base/ControleNomeado.h"

namespace {
// Up to this length the observation fits the memo as it is laid out.
constexpr int kCabeSemRolagem = 500;
} // namespace

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(TComponent *AOwner)
    : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Novo_Observacao_Instrucao"));
    SetCaption(QStringLiteral("Observação Instrução"));
    SetBounds(0, 0, 520, 300);
    B_OK->SetCaption(QStringLiteral("&Sair"));
    B_Cancela->SetVisible(false);
    DBMemo1 = formularios::Controle<TDBMemo>(this, this, "DBMemo1", 8, 48, 504, 240);
    DBMemo1->SetWordWrap(true);
    OnShow = [this](TObject *s) { FormShow(s); };
}

void TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow(TObject *)
{
    // A text of 500 characters still shows without a bar; 501 turns the vertical one on.
    const bool longa = DBMemo1->Text().size() > kCabeSemRolagem;
    DBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBMemo1->setVerticalScrollBarPolicy(longa ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
