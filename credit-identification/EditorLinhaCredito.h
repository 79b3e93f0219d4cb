#pragma once
// What the two line editors of the credit's dialog (a title receipt, a
// cheque movement) share: the value block's controls under the names the
// editors give them, who they work for, and the part of their showing that
// reads the company's switches and default accounts.

#include "forms-base/C_DetailGrid2.h"
#include "settlement/EditorValorRecebimento.h"

#include <array>
#include <memory>

class TF_Identificacao_Credito_Detalhe;

namespace credito {

struct TControlesLinha {
    std::unique_ptr<TEditorValorRecebimento> Editor;
    TDBEdit *DBEdit1 = nullptr;
    TDBEdit *DBEdit6 = nullptr;
    TDBEdit *DBEdit7 = nullptr;
    TDBEdit *DBEdit8 = nullptr;
    TDBEdit *DBEdit9 = nullptr;
    TDBEdit *DBEdit10 = nullptr;
    TDBEdit *DBEdit11 = nullptr;
    TDBEdit *DBEdit12 = nullptr;
    TDBEdit *DBEdit13 = nullptr;
    TDBEdit *DBEdit14 = nullptr;
    TButton *b_ca1 = nullptr;
    TButton *b_ca2 = nullptr;
    TButton *b_cd1 = nullptr;
    TButton *b_cd2 = nullptr;

    // Builds the block on Pai of Form, bound to Fonte, and names its
    // controls.
    void CriaBloco(TForm *Form, TWinControl *Pai, TDataSource *Fonte, TPoliticaValorRecebimento Politica);
};

// The dialog an editor works for (its owner) and the list's company.
TF_Identificacao_Credito_Detalhe *DetalheDe(const TComponent *Editor);
int EmpresaDe(const TComponent *Editor);

// The showing both editors share, in order: the gross/net choice, the first
// field, the frame's showing, no new record, the typed edit white for a new
// line, then the company's switches (a switch of 1 leaves a saved line's
// controls as the dialog set them) and the default account numbers read
// into Padroes (0 when none).
void MostraLinha(TF_DetailGrid2 *Form, TControlesLinha &Linha, const QString &Programa,
                 std::array<double, TEditorValorRecebimento::Linhas> &Padroes, TObject *Sender);
// The same for the company Empresa, the line new (Nova: the typed edit
// white, the switches applied to every edit) or saved.
void MostraLinha(TF_DetailGrid2 *Form, TControlesLinha &Linha, const QString &Programa,
                 std::array<double, TEditorValorRecebimento::Linhas> &Padroes, TObject *Sender, int Empresa,
                 bool Nova);

} // namespace credito
