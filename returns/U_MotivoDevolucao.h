#pragma once
// Unit U_MotivoDevolucao: the register of the reasons for which customers
// return goods. The list shows the active or the inactive reasons; its
// query Q_MotivoDevolucao is the row the detail form edits, written back
// through UpdateSQL1.

#include "forms-base/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"

#include <QPointer>

class TF_MotivoDevolucao : public TF_EntryGrid2 {
    KORVA_CLASS(TF_MotivoDevolucao, TF_EntryGrid2)
public:
    explicit TF_MotivoDevolucao(TComponent *AOwner);
    ~TF_MotivoDevolucao() override;

    TQuery *Q_MotivoDevolucao;
    TUpdateSQL *UpdateSQL1;
    TDataSource *DS_MotivoDevolucao;
    TDBGrid *DBGrid1;
    TRadioGroup *rdgAtivos;

    // 1 for "Ativo", 0 for "Inativo".
    int AtivoEscolhido() const;
    // Reads the list again for the chosen choice.
    void Reabre();

    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender) override;
    void B_ExcluiClick(TObject *Sender) override;
    void B_PrintClick(TObject *Sender);
    void rdgAtivosClick(TObject *Sender);
    void Q_MotivoDevolucaoAfterInsert(TDataSet *DataSet);
    void Q_MotivoDevolucaoBeforePost(TDataSet *DataSet);
};

extern QPointer<TF_MotivoDevolucao> F_MotivoDevolucao;
