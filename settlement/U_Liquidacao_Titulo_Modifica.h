#pragma once
// Unit U_Liquidacao_Titulo_Modifica: the settled-title change form the
// settlement detail opens on one row of its titles. Until its own editing
// lands it holds what the detail hands it (the add flag, the cancellation
// mode, the local company) and the value edits the detail makes read-only
// in consultation; saving goes through the detail base as for any record.

#include "forms-base/C_DetailGrid2.h"

#include <QPointer>

class TDBEdit;

class TF_Liquidacao_Titulo_Modifica : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Liquidacao_Titulo_Modifica, TF_DetailGrid2)
public:
    explicit TF_Liquidacao_Titulo_Modifica(TComponent *AOwner);

    void set_codigo_empresa_local(int codigo) { v_codigo_empresa_local = codigo; }

    // VALOR_BRUTO, then the additions, discounts and net value.
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit6;
    TDBEdit *DBEdit7;
    TDBEdit *DBEdit8;
    TDBEdit *DBEdit9;
    TDBEdit *DBEdit10;

    bool vAlterar = false;
    bool vCancelamento = false;
    int v_codigo_empresa_local = 0;
};
extern QPointer<TF_Liquidacao_Titulo_Modifica> F_Liquidacao_Titulo_Modifica;
