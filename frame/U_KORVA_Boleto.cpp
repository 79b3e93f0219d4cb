/*
 * Answers two questions about a current account and collection species from the same homologation
 * table, each with its own query on the connection named "Data_Base". The two answers are not
 * opposites: a pair without a row gets false from both, so callers must not infer approval from
 * BoletoEmHomologacao returning false.
 */
#include "frame/U_KORVA_Boleto.h"

#include "platform/db/Query.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <memory>

// Reads the first row returned, without any ordering, so it counts on one row per pair. A flag of
// 1 gives true; 0, null or no row gives false.
bool BoletoHomologado(const QString &Conta, bool Mostra, double SequencialContaCorrente, double IdEspecieCobranca)
{
    auto q = std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
    q->SQL().Add(QStringLiteral("select hb.versao_patch,"));
    q->SQL().Add(QStringLiteral("       nvl(hb.homologado,0)homologado,"));
    q->SQL().Add(QStringLiteral("       hb.chave_boleto"));
    q->SQL().Add(QStringLiteral("  from korva_fin.homologacao_boleto hb"));
    q->SQL().Add(QStringLiteral(" where hb.id_especie_cobranca = :id_especie_cobranca"));
    q->SQL().Add(QStringLiteral("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente"));
    q->ParamByName(u"id_especie_cobranca").SetAsFloat(IdEspecieCobranca);
    q->ParamByName(u"sequencial_conta_corrente").SetAsFloat(SequencialContaCorrente);
    q->Open();
    // A pair still in homologation (flag 0 or empty) is not yet approved.
    const bool homologado = !q->IsEmpty() && q->FieldByName(u"homologado")->AsFloat() != 0;
    q->Close();
    // Mostra affects the warning and not the result. Species 7 appears in the text as "00007".
    if (!homologado && Mostra)
        Application->MessageBox(
            QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + Conta +
                QStringLiteral(", espécie de cobrança ") + FormatFloat(QStringLiteral("00000"), IdEspecieCobranca) +
                QStringLiteral(" ") +
                QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"),
            QStringLiteral(".:: Advertência ::."), MB_ICONWARNING | MB_OK);
    return homologado;
}

// The flag is tested in the query itself, so the presence of a row is the whole answer. The nvl is
// needed because a null flag would not match "= 0".
bool BoletoEmHomologacao(double SequencialContaCorrente, double IdEspecieCobranca)
{
    auto q = std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
    q->SQL().Add(QStringLiteral("select 1"));
    q->SQL().Add(QStringLiteral("  from korva_fin.homologacao_boleto hb"));
    q->SQL().Add(QStringLiteral(" where hb.id_especie_cobranca = :id_especie_cobranca"));
    q->SQL().Add(QStringLiteral("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente"));
    q->SQL().Add(QStringLiteral("   and nvl(hb.homologado,0) = 0"));
    q->ParamByName(u"id_especie_cobranca").SetAsFloat(IdEspecieCobranca);
    q->ParamByName(u"sequencial_conta_corrente").SetAsFloat(SequencialContaCorrente);
    q->Open();
    const bool emHomologacao = !q->IsEmpty();
    q->Close();
    return emHomologacao;
}
