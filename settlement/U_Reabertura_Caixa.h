#pragma once
// Unit U_Reabertura_Caixa: reopens a closed cashier, named by one of its
// settlement transactions, once the user has typed the database password
// again. OK closes the dialog first, whatever follows; each refusal is an
// error box and leaves everything as it was.
//
// The password is tested as typed, on a connection of its own where the
// server really asks for it (frame/ConfiguracaoInstalacao: [Caixa]
// BancoConferenciaSenha, default the session's database), and is neither
// logged nor kept. A transaction of a company the user may not see is not
// found; the reopening itself needs the right to cancel settlements, which
// the server procedure checks.

#include "forms-base/C_Filter.h"

#include <QPointer>

class TEdit;
class TLabel;
class TNumEdit;

class TF_Reabertura_Caixa : public TFilter {
    KORVA_CLASS(TF_Reabertura_Caixa, TFilter)
public:
    explicit TF_Reabertura_Caixa(TComponent *AOwner);

    TLabel *Label1;
    TEdit *Senha;
    TLabel *Label2;
    TNumEdit *edTransacao;

    void B_OKClick(TObject *Sender);
};
extern QPointer<TF_Reabertura_Caixa> F_Reabertura_Caixa;
