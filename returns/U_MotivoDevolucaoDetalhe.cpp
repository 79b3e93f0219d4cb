/*
 * Edits one return reason through controls bound to the list form's data source, so the list's
 * current row is the record being changed. That source is taken from F_MotivoDevolucao in the
 * constructor, so the list form must already exist and be named there. The responsible sector
 * comes from a separate lookup query, opened at each show and closed with the form. The show and
 * close steps run after the base handlers, and a completed close makes the list read its rows
 * again.
 */
#include "returns/U_MotivoDevolucaoDetalhe.h"

#include "forms-base/ControleNomeado.h"
#include "returns/U_MotivoDevolucao.h"

QPointer<TF_MotivoDevolucaoDetalhe> F_MotivoDevolucaoDetalhe;

namespace {

using formularios::Controle;

void Rotulo(TForm *form, const char *texto, int left, int top)
{
    auto *l = new TLabel(form, form);
    l->SetBounds(left, top, 200, 16);
    l->SetCaption(QString::fromUtf8(texto));
}

// The box stores "1" or "0" in its field, matching the numeric flags that the list's query and its
// SimNao texts read.
TDBCheckBox *Marca(TForm *form, TDataSource *fonte, const char *nome, const char *texto, const char *campo, int top)
{
    auto *c = Controle<TDBCheckBox>(form, form, nome, 10, top, 320, 22, texto);
    c->SetDataSource(fonte);
    c->SetDataField(QString::fromLatin1(campo));
    c->ValueChecked = QStringLiteral("1");
    c->ValueUnchecked = QStringLiteral("0");
    return c;
}

} // namespace

TF_MotivoDevolucaoDetalhe::TF_MotivoDevolucaoDetalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_MotivoDevolucaoDetalhe"));
    SetCaption(QStringLiteral("Motivo Devolução Detalhe"));
    SetBounds(0, 0, 520, 330);
    SetPosition(poScreenCenter);

    // Without a list form the source is null and the controls stay unbound.
    TDataSource *motivo = F_MotivoDevolucao ? F_MotivoDevolucao->DS_MotivoDevolucao : nullptr;
    Rotulo(this, "Código", 10, 50);
    DBText1 = Controle<TDBText>(this, this, "DBText1", 10, 68, 100, 20);
    DBText1->SetDataSource(motivo);
    DBText1->SetDataField(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"));
    Rotulo(this, "Descrição", 10, 95);
    DBEdit1 = Controle<TDBEdit>(this, this, "DBEdit1", 10, 113, 480, 22);
    DBEdit1->SetDataSource(motivo);
    DBEdit1->SetDataField(QStringLiteral("DESCRICAO"));
    FirstTabField = DBEdit1;

    qrySetorOcorrenciaDevolucao = new TQuery(QStringLiteral("qrySetorOcorrenciaDevolucao"), QStringLiteral("Data_Base"));
    qrySetorOcorrenciaDevolucao->SQL().SetText(QStringLiteral(
        "SELECT /*PRG#5134*/ ID_SETOR_OCORRENCIA_DEVOLUCAO, DESCRICAO\n"
        "  FROM KORVA_VEN.SETOR_OCORRENCIA_DEVOLUCAO\n"
        " ORDER BY DESCRICAO"));
    dsSetorOcorrenciaDevolucao = new TDataSource(QStringLiteral("dsSetorOcorrenciaDevolucao"));
    dsSetorOcorrenciaDevolucao->SetDataSet(qrySetorOcorrenciaDevolucao);
    Rotulo(this, "Setor Responsável", 10, 142);
    cmbSetorOcorrenciaDevolucao = Controle<TDBLookupComboBox>(this, this, "cmbSetorOcorrenciaDevolucao", 10, 160, 300, 22);
    cmbSetorOcorrenciaDevolucao->SetListSource(dsSetorOcorrenciaDevolucao);
    cmbSetorOcorrenciaDevolucao->SetKeyField(QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"));
    cmbSetorOcorrenciaDevolucao->SetListField(QStringLiteral("DESCRICAO"));
    cmbSetorOcorrenciaDevolucao->SetDataSource(motivo);
    cmbSetorOcorrenciaDevolucao->SetDataField(QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"));

    ckbQuebraPeso = Marca(this, motivo, "ckbQuebraPeso", "Quebra de Peso", "QUEBRA_PESO", 195);
    ckbConfirmar = Marca(this, motivo, "ckbConfirmar", "Confirmar Motivo na Recepção Física", "CONFIRMAR_MOTIVO", 222);
    ckbAtivo = Marca(this, motivo, "ckbAtivo", "Ativo", "ATIVO", 249);

    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        if (exibicao)
            exibicao(s);
        FormShow(s);
    };
    // The base handler runs first because FormClose depends on the Action it leaves.
    auto fechamento = OnClose;
    OnClose = [this, fechamento](TObject *s, TCloseAction &a) {
        if (fechamento)
            fechamento(s, a);
        FormClose(s, a);
    };
}

// The lookup source is detached before its query is deleted. The reason's own data source belongs
// to the list form and is left alone.
TF_MotivoDevolucaoDetalhe::~TF_MotivoDevolucaoDetalhe()
{
    if (F_MotivoDevolucaoDetalhe == this)
        F_MotivoDevolucaoDetalhe = nullptr;
    dsSetorOcorrenciaDevolucao->SetDataSet(nullptr);
    delete dsSetorOcorrenciaDevolucao;
    delete qrySetorOcorrenciaDevolucao;
}

// The lock is decided at show time from the row as it stands: QUEBRA_PESO 1 on an existing row
// makes the box read-only, while 0, or a row still being inserted, leaves it editable. Without a
// MainTable it is editable too.
void TF_MotivoDevolucaoDetalhe::FormShow(TObject *)
{
    // Once saved as a weight loss, a reason stays one.
    ckbQuebraPeso->SetReadOnly(MainTable && MainTable->State() != dsInsert &&
                               MainTable->FieldByName(QStringLiteral("QUEBRA_PESO"))->AsInteger() == 1);
    // Reopening at each show picks up sectors added since the last one.
    qrySetorOcorrenciaDevolucao->Close();
    qrySetorOcorrenciaDevolucao->Open();
}

void TF_MotivoDevolucaoDetalhe::FormClose(TObject *, TCloseAction &Action)
{
    // The base close kept the form open: nothing is done yet.
    if (Action == caNone)
        return;
    qrySetorOcorrenciaDevolucao->Close();
    if (F_MotivoDevolucao) {
        // The list is read again with its current choice, so a reason whose ATIVO was just changed
        // from 1 to 0 leaves the active list.
        F_MotivoDevolucao->Reabre();
        if (F_MotivoDevolucao->DBGrid1->CanFocus())
            F_MotivoDevolucao->DBGrid1->SetFocus();
    }
}
