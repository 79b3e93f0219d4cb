// The duplicata exports receive the address of the host's variable holding
// its invoice screen; the prints work on that screen's members.
#include "bank-return/ExportacoesDuplicata.h"

#include "bank-return/DuplicataMarvilo.h"
#include "bank-return/DuplicataTressola.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "host/forms/U_Nota_Saida.h"
#include "platform/db/Query.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/Exceptions.h"

namespace {

TF_Nota_Saida &TelaNota(TForm **form)
{
    auto *tela = form ? dynamic_cast<TF_Nota_Saida *>(*form) : nullptr;
    if (!tela) throw Exception(QStringLiteral("A impressão de duplicatas precisa da tela de nota fiscal de saída."));
    return *tela;
}

} // namespace

void ImpressaoDuplicataMarvilo(TForm **form, void *)
{
    TF_Nota_Saida &tela = TelaNota(form);
    // The load of the invoice on screen; a screen without an invoice names none.
    qint64 romaneio = 0;
    TQuery &nota = *tela.Q_Nota_Saida;
    if (nota.Active() && !nota.IsEmpty()) romaneio = nota.FieldByName(u"SEQUENCIAL_ROMANEIO")->AsLargeInt();
    const duplicata::TMembrosMarvilo membros{tela.Q_Impressao_Duplicata.get(), &tela.SQL_Impressao_Duplicata, romaneio,
                                             tela.Q_VerificaMarchant.get(), tela.Q_Duplicata_Marchant->SQL().Lines()};
    duplicata::ImprimeDuplicataMarvilo(membros, *tela.RDprint);
}

void ImpressaoDuplicataTressola(TForm **form, void *)
{
    TF_Nota_Saida &tela = TelaNota(form);
    duplicata::ImprimeDuplicatasTressola({tela.Q_Impressao_Duplicata.get(), tela.Q_Observacao_Duplicata.get(), tela.RDprint,
                                          &tela.CondicoesEspeciais, &tela.CondicoesPerguntadas});
}

void RegistraRotinasDuplicata()
{
    RegistraRotina("ImpressaoDuplicataMarvilo", &ImpressaoDuplicataMarvilo);
    RegistraRotina("ImpressaoDuplicataTressola", &ImpressaoDuplicataTressola);
}
