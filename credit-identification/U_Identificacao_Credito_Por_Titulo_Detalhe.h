#pragma once
// Unit U_Identificacao_Credito_Por_Titulo_Detalhe: the values a title is
// settled with in the identification by title (gross or net, two additions
// and two discounts with their accounts), on the receipt value block. It
// edits the by-title form's working row in memory and writes nothing to the
// database; a successful save hands the values back to that form, whose
// confirmation shares them among the chosen credits.

#include "credit-identification/EditorLinhaCredito.h"

#include <array>

class TDBText;
class TF_Identificacao_Credito_Por_Titulo;

class TF_Identificacao_Credito_Por_Titulo_Detalhe : public TF_DetailGrid2, public credito::TControlesLinha {
    KORVA_CLASS(TF_Identificacao_Credito_Por_Titulo_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Identificacao_Credito_Por_Titulo_Detalhe(TComponent *AOwner);

    // The block's edits under this form's own names.
    TDBEdit *Edit1;  // gross
    TDBEdit *Edit2;  // net
    TDBEdit *Edit3;  // addition 1
    TDBEdit *Edit4;  // its account
    TDBEdit *Edit5;  // addition 2
    TDBEdit *Edit6;
    TDBEdit *Edit7;  // discount 1
    TDBEdit *Edit8;
    TDBEdit *Edit9;  // discount 2
    TDBEdit *Edit10;
    TLabel *lblAcresDesc;

    // Default account numbers of the four lines, 0 when none.
    double v_conta_acrescimo1 = 0;
    double v_conta_acrescimo2 = 0;
    double v_conta_desconto1 = 0;
    double v_conta_desconto2 = 0;

    void FormShow(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Edit1Exit(TObject *Sender);
};

extern TF_Identificacao_Credito_Por_Titulo_Detalhe *F_Identificacao_Credito_Por_Titulo_Detalhe;

namespace credito {
extern const QString MsgBrutoAcimaAberto;

// What both value details of the identification by title share.
// The showing: the gross/net choice as for a new line, the first field, the
// frame's showing, no new record, then the switches and default accounts of
// the list's company (a switch of 1 enables its edit, anything else
// disables it). Nothing is recomputed.
void MostraDetalhePorTitulo(TF_DetailGrid2 *Form, TControlesLinha &Linha, const QString &Programa,
                            std::array<double, TEditorValorRecebimento::Linhas> &Padroes, TObject *Sender);
// The save: the pending exit, the totals of the row, an amount without its
// account refused, the row posted (its accounts checked and turned into
// keys); only then the values go back to the by-title form, which shows
// them (Cheque: the cheque's net value, else the title's). The form closes.
void GravaDetalhePorTitulo(TF_DetailGrid2 *Form, TControlesLinha &Linha, bool Cheque);
// The exit: the pending exit and the formula, then the frame's exit; the
// opener cancels the row's edit, so nothing goes back and nothing is asked.
void SaiDetalhePorTitulo(TF_DetailGrid2 *Form, TControlesLinha &Linha);
// One item of a detail's header: a caption (Campo null) or a field of the
// working row.
struct TItemCabecalho {
    const char *Nome;
    const char *Campo;
    const char *Rotulo;
    int Left, Top, Width;
};
void CabecalhoDetalhe(TForm *Form, const char *Painel, TDataSource *Fonte, std::initializer_list<TItemCabecalho> Itens);
// The block's member switches common to both details.
TPoliticaValorRecebimento PoliticaPorTitulo(const QString &Programa, std::function<double(int)> ContaPadrao);
} // namespace credito
