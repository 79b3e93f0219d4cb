#pragma once
// What the payable tests share: one value read back as the administrator
// (so only what was committed counts) and the list opened as a caller that
// never shows it.

#include "payables/U_Titulo_Pagar.h"
#include "receivables/tests/ReceberTestSupport.h"

namespace pagartest {

// The first row of the statement, its columns joined by "|"; empty when none.
inline QString Um(const QString &sql)
{
    const QStringList l = receivertest::Linhas(sql);
    return l.isEmpty() ? QString() : l.first();
}

// The list's query opened as a caller that never shows the list: company
// `empresa` (0: every permitted one) or just the title `chave`.
inline void AbreComoChamador(TF_Titulo_Pagar *lista, int empresa, double chave)
{
    lista->Q_Empresa->Open();
    TQuery *Q = lista->Q_TituloPagar;
    Q->Close();
    Q->ParamByName("empresa").SetAsInteger(empresa);
    Q->ParamByName("Chave").SetAsFloat(chave);
    Q->Open();
}

} // namespace pagartest
