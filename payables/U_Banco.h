#pragma once
// Unit U_Banco: the bank register's list. Its query Q_Banco holds the bank
// rows for every form of the register (detail, cheque fields, types), and
// writes only the register's own columns back through Upd_Banco; the
// columns other areas keep in the same row are read and never written.

#include "forms-base/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QPointer>
#include <QStringList>

class TF_Banco_Detalhe;

class TF_Banco : public TF_EntryGrid2 {
    KORVA_CLASS(TF_Banco, TF_EntryGrid2)
public:
    explicit TF_Banco(TComponent *AOwner);
    ~TF_Banco() override;

    TQuery *Q_Banco;
    TUpdateSQL *Upd_Banco;
    TDataSource *DS_Banco;
    TDBGrid *DBGrid1;

    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender) override;
    void B_ExcluiClick(TObject *Sender) override;
    void Q_BancoAfterInsert(TDataSet *DataSet);
    void Q_BancoBeforePost(TDataSet *DataSet);
};

extern QPointer<TF_Banco> F_Banco;

// The columns the register writes, in the order of its statements.
const QStringList &ColunasGravadasBanco();
