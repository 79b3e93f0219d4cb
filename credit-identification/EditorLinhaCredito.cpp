/*
 * Supplies the common part of the two line editors: it builds the value block, finds the dialog
 * and company an editor works for, and prepares the editor each time it is shown. CriaBloco must
 * have run before MostraLinha, which works through the block it created. The company comes from
 * the list behind the owning dialog, unless the caller passes it.
 */
#include "credit-identification/EditorLinhaCredito.h"

#include "credit-identification/U_Identificacao_Credito.h"
#include "credit-identification/U_Identificacao_Credito_Cheque.h"
#include "credit-identification/U_Identificacao_Credito_Detalhe.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace credito {

// The block stays owned by Editor; the other members are plain pointers into it and die with it.
// The arrays run addition 1, addition 2, discount 1, discount 2, the same order Padroes uses.
void TControlesLinha::CriaBloco(TForm *Form, TWinControl *Pai, TDataSource *Fonte, TPoliticaValorRecebimento Politica)
{
    Editor = std::make_unique<TEditorValorRecebimento>(Form, Pai, Fonte, std::move(Politica));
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
    b_ca1 = Editor->Pesquisa[0];
    b_ca2 = Editor->Pesquisa[1];
    b_cd1 = Editor->Pesquisa[2];
    b_cd2 = Editor->Pesquisa[3];
}

TF_Identificacao_Credito_Detalhe *DetalheDe(const TComponent *Editor)
{
    return dynamic_cast<TF_Identificacao_Credito_Detalhe *>(Editor->Owner());
}

int EmpresaDe(const TComponent *Editor)
{
    TF_Identificacao_Credito_Detalhe *d = DetalheDe(Editor);
    // Company 0 stands for an editor without such a dialog or a dialog without a list.
    return d && d->Lista() ? d->Lista()->DBLookupComboBox1->KeyValue().toInt() : 0;
}

void MostraLinha(TF_DetailGrid2 *Form, TControlesLinha &Linha, const QString &Programa,
                 std::array<double, TEditorValorRecebimento::Linhas> &Padroes, TObject *Sender)
{
    MostraLinha(Form, Linha, Programa, Padroes, Sender, EmpresaDe(Form), Form->Tag() == 0);
}

void MostraLinha(TF_DetailGrid2 *Form, TControlesLinha &Linha, const QString &Programa,
                 std::array<double, TEditorValorRecebimento::Linhas> &Padroes, TObject *Sender, int Empresa,
                 bool Nova)
{
    TEditorValorRecebimento *editor = Linha.Editor.get();
    editor->Verifica_Opcao();
    Linha.DBEdit6->SetEnabled(true);
    Form->FirstTabField = editor->Bruto() ? Linha.DBEdit1 : Linha.DBEdit6;
    // The qualified name runs the frame's own FormShow and not an override in the editor.
    // FirstTabField has to be set before it.
    Form->TF_DetailGrid2::FormShow(Sender);
    Form->B_Novo->SetEnabled(false);
    Form->Novo1->SetEnabled(false);
    const bool nova = Nova;
    if (nova) {
        TDBEdit *digitado = editor->Bruto() ? Linha.DBEdit1 : Linha.DBEdit6;
        TDBEdit *calculado = editor->Bruto() ? Linha.DBEdit6 : Linha.DBEdit1;
        calculado->SetEnabled(false);
        calculado->SetColor(clBtnFace);
        digitado->SetEnabled(true);
        digitado->SetColor(clWindow);
    }

    TQuery p(QStringLiteral("Q_Parametros"), QStringLiteral("Data_Base"));
    p.SQL().SetLines(InstrucaoParametrosLinha(Programa));
    p.ParamByName(QStringLiteral("empresa")).SetAsInteger(Empresa);
    p.Open();
    const char *padroes[] = {"CONTA_ACRESCIMO1", "CONTA_ACRESCIMO2", "CONTA_DESCONTO1", "CONTA_DESCONTO2"};
    for (int i = 0; i < TEditorValorRecebimento::Linhas; ++i)
        Padroes[i] = p.IsEmpty() ? 0 : p.FieldByName(QString::fromLatin1(padroes[i]))->AsFloat();
    // Runs while p is still open, since the switches are read from that same row.
    editor->AplicaPermissoes(&p, clWindow, !nova);
}

} // namespace credito
