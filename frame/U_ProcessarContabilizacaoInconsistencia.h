/*
 * Declares a form that shows a query's rows in a grid through a data source and prints them with a
 * report. Company and period are public strings, so code outside the class can set them. The
 * global pointer is a QPointer: it does not own the form and turns null once the form is
 * destroyed.
 */
#pragma once
// Unit U_ProcessarContabilizacaoInconsistencia: the list of the accounting
// inconsistencies that a failed on-line posting left for the session, with
// its print.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/QuickRep.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

class TF_ProcessarContabilizacaoInconsistencia : public TForm {
    KORVA_CLASS(TF_ProcessarContabilizacaoInconsistencia, TForm)
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(TComponent *AOwner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    TPanel *Panel_ToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_Sair;
    TSpeedButton *B_Imprime;
    TPopupMenu *PopupMenu3;
    TMenuItem *Sair1;
    std::unique_ptr<TQuery> Q_Inconsistencia;
    // Declared after the query, so member destruction, which runs in reverse order, releases the
    // data source first.
    std::unique_ptr<TDataSource> DS_Inconsistencia;
    TcxGrid *cxGrid1;
    TcxGridDBTableView *cxGrid1DBTableView1;
    std::unique_ptr<TQuickRep> Relatorio;
    TQRLabel *pplbEmpresa = nullptr;
    TQRLabel *pplbPeriodo = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    // PrintReport is passed by reference, so the handler's value reaches the caller.
    void RelatorioBeforePrint(TCustomReport *Sender, bool &PrintReport);

private:
    void CriaRelatorio();
};
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
