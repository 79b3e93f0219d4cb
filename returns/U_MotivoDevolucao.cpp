/*
 * Shows return reasons in a grid over one query with cached updates and passes that query to the
 * detail form for inserting, changing and deleting. The choice in the radio group becomes the
 * query's ATIVO parameter, and a change of choice closes and reopens the query. The detail form is
 * made in this form's creation event, after the base handler, and binds its controls to
 * DS_MotivoDevolucao. A new row gets its key and defaults on insertion, and its two Sim/Não texts
 * are worked out again before each post. When the detail form really closes it calls Reabre, so
 * the grid follows what was saved.
 */
#include "returns/U_MotivoDevolucao.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "returns/U_MotivoDevolucaoDetalhe.h"

// As a QPointer it turns null when the form is destroyed, which the detail form relies on when it
// tests it before use.
QPointer<TF_MotivoDevolucao> F_MotivoDevolucao;

namespace {

const QString Sequencia = QStringLiteral("Korva_Ven.Sq_Motivo_Devolucao_Venda");

// Gives the same texts as the CASE columns of the query: 0 becomes "Não" and 1 becomes "Sim".
QString SimNao(const TField *Campo)
{
    return Campo->AsInteger() != 0 ? QStringLiteral("Sim") : QStringLiteral("Não");
}

} // namespace

TF_MotivoDevolucao::TF_MotivoDevolucao(TComponent *AOwner) : TF_EntryGrid2(AOwner)
{
    SetName(QStringLiteral("F_MotivoDevolucao"));
    SetCaption(QStringLiteral("Motivo Devolução"));
    SetBounds(0, 0, 640, 420);
    SetPosition(poScreenCenter);

    Q_MotivoDevolucao = new TQuery(QStringLiteral("Q_MotivoDevolucao"), QStringLiteral("Data_Base"));
    Q_MotivoDevolucao->SQL().SetText(QStringLiteral(
        "SELECT /*PRG#5134*/ M.CODIGO_MOTIVO_DEVOLUCAO_VENDA, M.DESCRICAO, M.QUEBRA_PESO, M.CONFIRMAR_MOTIVO,\n"
        "       M.ID_SETOR_OCORRENCIA_DEVOLUCAO, M.ATIVO, M.GERA_ENTRADA_ESTOQUE, M.EFETUA_ABATIMENTO_TITULO,\n"
        "       M.CODIGO_BAIXA_DEVOLUCAO, M.DEDUZIR_COTA_VENDA, M.GERA_DEBITO_COMISSAO_AGENTE,\n"
        "       M.INSTRUCAO_COBRANCA_COM_ENVIO, M.INSTRUCAO_COBRANCA_SEM_ENVIO,\n"
        "       CASE WHEN M.QUEBRA_PESO = 0 THEN 'Não' ELSE 'Sim' END DESCRICAO_QUEBRA_PESO,\n"
        "       CASE WHEN M.CONFIRMAR_MOTIVO = 0 THEN 'Não' ELSE 'Sim' END DESCRICAO_CONFIRMAR\n"
        "  FROM KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA M\n"
        " WHERE M.ATIVO = :ATIVO\n"
        " ORDER BY M.CODIGO_MOTIVO_DEVOLUCAO_VENDA"));
    UpdateSQL1 = new TUpdateSQL();
    UpdateSQL1->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG#5134*/ INTO KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA\n"
        "(CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO, CONFIRMAR_MOTIVO, ID_SETOR_OCORRENCIA_DEVOLUCAO, ATIVO)\n"
        "VALUES\n"
        "(:CODIGO_MOTIVO_DEVOLUCAO_VENDA, :DESCRICAO, :QUEBRA_PESO, :CONFIRMAR_MOTIVO, :ID_SETOR_OCORRENCIA_DEVOLUCAO, :ATIVO)"));
    // Sets five columns only. Others that the query reads, such as GERA_ENTRADA_ESTOQUE or
    // CODIGO_BAIXA_DEVOLUCAO, keep their stored values when a reason is changed here.
    UpdateSQL1->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG#5134*/ KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA SET\n"
        "  DESCRICAO = :DESCRICAO,\n"
        "  QUEBRA_PESO = :QUEBRA_PESO,\n"
        "  CONFIRMAR_MOTIVO = :CONFIRMAR_MOTIVO,\n"
        "  ID_SETOR_OCORRENCIA_DEVOLUCAO = :ID_SETOR_OCORRENCIA_DEVOLUCAO,\n"
        "  ATIVO = :ATIVO\n"
        "WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA"));
    // The OLD_ prefix asks for the key as it was read, so the row is found by its stored value.
    UpdateSQL1->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG#5134*/ FROM KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA\n"
        "WHERE CODIGO_MOTIVO_DEVOLUCAO_VENDA = :OLD_CODIGO_MOTIVO_DEVOLUCAO_VENDA"));
    // With cached updates a post stays in memory until it is applied. The statements of UpdateSQL1
    // then do the writing, which leaves the two computed DESCRICAO_ columns out.
    Q_MotivoDevolucao->SetCachedUpdates(true);
    Q_MotivoDevolucao->SetUpdateObject(UpdateSQL1);
    Q_MotivoDevolucao->AfterInsert = [this](TDataSet *d) { Q_MotivoDevolucaoAfterInsert(d); };
    Q_MotivoDevolucao->BeforePost = [this](TDataSet *d) { Q_MotivoDevolucaoBeforePost(d); };
    DS_MotivoDevolucao = new TDataSource(QStringLiteral("DS_MotivoDevolucao"));
    DS_MotivoDevolucao->SetDataSet(Q_MotivoDevolucao);

    rdgAtivos = formularios::Controle<TRadioGroup>(this, this, "rdgAtivos", 0, 0, 640, 44);
    rdgAtivos->SetAlign(alTop);
    rdgAtivos->SetColumns(2);
    rdgAtivos->SetItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    rdgAtivos->SetItemIndex(0);
    rdgAtivos->OnClick = [this](TObject *s) { rdgAtivosClick(s); };

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_MotivoDevolucao);
    DBGrid1->SetReadOnly(true);
    // Without dgEditing the grid opens no cell editor; changes go through the detail form.
    DBGrid1->SetOptions(DBGrid1->Options() & ~unsigned(dgEditing));
    DBGrid1->AddColumn(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"), QStringLiteral("Código"), 60);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_QUEBRA_PESO"), QStringLiteral("Quebra de Peso"), 100);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_CONFIRMAR"), QStringLiteral("Confirmar Motivo"), 110);
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { OnCliqueTitulo(c); };
    // Goes through the button, so a double click takes the same path as B_Altera.
    DBGrid1->OnDblClick = [this](TObject *) { B_Altera->Click(); };
    Grid = DBGrid1;
    B_Print->SetEnabled(true);

    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    B_Print->OnClick = [this](TObject *s) { B_PrintClick(s); };
    // The base handler is copied before OnCreate is replaced. The new one calls the copy, since
    // calling OnCreate itself would recurse without end.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        criacao(s);
        MainTable = Q_MotivoDevolucao;
        CreateForm<TF_MotivoDevolucaoDetalhe>(this, F_MotivoDevolucaoDetalhe);
    };
    // The base show opens the main query: the choice is bound first.
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        // The parameter is bound on a closed query, so a form shown a second time does not keep
        // rows read for an earlier choice.
        Q_MotivoDevolucao->Close();
        Q_MotivoDevolucao->ParamByName("ATIVO").SetAsInteger(AtivoEscolhido());
        exibicao(s);
    };
}

// The order matters: the detail form goes first because its controls use DS_MotivoDevolucao, then
// the data source is detached before the query it points to is deleted. The global is cleared only
// when it names this instance.
TF_MotivoDevolucao::~TF_MotivoDevolucao()
{
    if (F_MotivoDevolucao == this)
        F_MotivoDevolucao = nullptr;
    if (F_MotivoDevolucaoDetalhe)
        TComponent::Free(F_MotivoDevolucaoDetalhe);
    DS_MotivoDevolucao->SetDataSet(nullptr);
    delete DS_MotivoDevolucao;
    delete Q_MotivoDevolucao;
    delete UpdateSQL1;
}

// Anything but index 1 counts as active, so no selection (-1) also gives 1.
int TF_MotivoDevolucao::AtivoEscolhido() const
{
    return rdgAtivos->ItemIndex() == 1 ? 0 : 1;
}

void TF_MotivoDevolucao::Reabre()
{
    Q_MotivoDevolucao->Close();
    Q_MotivoDevolucao->ParamByName("ATIVO").SetAsInteger(AtivoEscolhido());
    Q_MotivoDevolucao->Open();
}

void TF_MotivoDevolucao::rdgAtivosClick(TObject *)
{
    Reabre();
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_MotivoDevolucao::B_NovoClick(TObject *)
{
    F_MotivoDevolucaoDetalhe->NovoRegistro(Q_MotivoDevolucao);
}

void TF_MotivoDevolucao::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_MotivoDevolucaoDetalhe->AlteraRegistro(Q_MotivoDevolucao);
}

void TF_MotivoDevolucao::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_MotivoDevolucaoDetalhe->ExcluiRegistro(Q_MotivoDevolucao);
}

void TF_MotivoDevolucao::B_PrintClick(TObject *Sender)
{
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

// The key is fetched at insertion, not at saving, so it already shows while the user types. The
// two texts are set to agree with the flags 0 and 1. ATIVO starts at 1 even while the inactive
// reasons are listed, so such a row is absent from that list once it is read again.
void TF_MotivoDevolucao::Q_MotivoDevolucaoAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"))->SetAsFloat(ProximoSequencial(Sequencia));
    DataSet->FieldByName(QStringLiteral("QUEBRA_PESO"))->SetAsInteger(0);
    DataSet->FieldByName(QStringLiteral("CONFIRMAR_MOTIVO"))->SetAsInteger(1);
    DataSet->FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR"))->SetAsString(QStringLiteral("Sim"));
    DataSet->FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO"))->SetAsString(QStringLiteral("Não"));
    DataSet->FieldByName(QStringLiteral("ATIVO"))->SetAsInteger(1);
}

// Keeps the grid's texts in step with the flags without rereading the row: QUEBRA_PESO ticked to 1
// turns its text to "Sim" in the same post.
void TF_MotivoDevolucao::Q_MotivoDevolucaoBeforePost(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("DESCRICAO_QUEBRA_PESO"))
        ->SetAsString(SimNao(DataSet->FieldByName(QStringLiteral("QUEBRA_PESO"))));
    DataSet->FieldByName(QStringLiteral("DESCRICAO_CONFIRMAR"))
        ->SetAsString(SimNao(DataSet->FieldByName(QStringLiteral("CONFIRMAR_MOTIVO"))));
}
