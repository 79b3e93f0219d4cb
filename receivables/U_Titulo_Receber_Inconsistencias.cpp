/*
 * Lists the recorded messages for the title on which the receivable list currently stands. Nothing
 * is passed in: at each show FormShow reads the key from the current row of
 * F_Titulo_Receber_Novo's query and reopens its own query with it, so the list must already be on
 * the wanted row when the window opens.
 */
#include "receivables/U_Titulo_Receber_Inconsistencias.h"

#include "receivables/U_Titulo_Receber_Novo.h"

TF_Titulo_Receber_Inconsistencias::TF_Titulo_Receber_Inconsistencias(TComponent *AOwner) : TCF_DetailGrid7(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Receber_Inconsistencias"));
    SetCaption(QStringLiteral("Detalhes Inconsistência"));
    SetBounds(0, 0, 640, 360);
    SetPosition(poScreenCenter);
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);

    Q_Inconsistencia = new TQuery(QStringLiteral("Q_Inconsistencia"), QStringLiteral("Data_Base"));
    Q_Inconsistencia->SQL().SetText(QStringLiteral(
        "/*PRG #4049*/ SELECT ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM\n"
        "  FROM KORVA_FIN.TITULO_RECEB_INCONSISTENCIA\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        " ORDER BY ID_TITULO_RECEB_INCONSISTENCIA"));
    DS_Inconsistencia = new TDataSource(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    grd_Inconsistencia = new TDBGrid(this, this);
    grd_Inconsistencia->SetName(QStringLiteral("grd_Inconsistencia"));
    grd_Inconsistencia->SetAlign(alClient);
    grd_Inconsistencia->SetDataSource(DS_Inconsistencia);
    grd_Inconsistencia->SetReadOnly(true);
    grd_Inconsistencia->SetOptions(grd_Inconsistencia->Options() & ~unsigned(dgEditing));
    grd_Inconsistencia->AddColumn(QStringLiteral("MENSAGEM"), QStringLiteral("Inconsistência"), 600);

    // The base form's show handler is kept and runs first; replacing it outright would lose what
    // the base does on show.
    auto show = OnShow;
    OnShow = [this, show](TObject *s) {
        if (show)
            show(s);
        FormShow(s);
    };
}

TF_Titulo_Receber_Inconsistencias::~TF_Titulo_Receber_Inconsistencias()
{
    // The data source goes before the query it points to.
    delete DS_Inconsistencia;
    delete Q_Inconsistencia;
}

void TF_Titulo_Receber_Inconsistencias::FormShow(TObject *)
{
    Q_Inconsistencia->Close();
    // Without a list, an open result or a row, the parameter becomes null. A comparison with null
    // matches nothing, so the grid opens empty instead of showing the previous title's messages.
    TQuery *lista = F_Titulo_Receber_Novo ? F_Titulo_Receber_Novo->Q_Titulo_Receber : nullptr;
    if (lista && lista->Active() && !lista->IsEmpty())
        Q_Inconsistencia->ParamByName("SEQUENCIAL_TITULO_RECEBER")
            .SetAsFloat(lista->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
    else
        Q_Inconsistencia->ParamByName("SEQUENCIAL_TITULO_RECEBER").Clear();
    Q_Inconsistencia->Open();
}
