/*
 * Resolves a line's account numbers by running one prepared query again for each row of a fixed
 * table, which pairs the visible field with its key field and its two refusal texts. Numbers are
 * handled in table order and each key is written as soon as its number passes, so a refusal at the
 * third account leaves the first two keys already replaced. Posting must therefore stop when the
 * exception comes.
 */
#include "credit-identification/ContasIdentificacao.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"

namespace credito {
const QString MsgParametrosFinanceiros =
    QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!");
}

namespace {

// Numero and Chave are field names of the line; UltimoNivel and Ativa are shown to the user and
// hold accents, which is why they are read as UTF-8 while the field names are read as Latin-1.
struct TContaLinha {
    const char *Numero;
    const char *Chave;
    const char *UltimoNivel;
    const char *Ativa;
};

const TContaLinha kContas[] = {
    {"CONTA_CA1", "CONTA_ACRESCIMO1", "A conta acréscimo 1 não é do último nível !",
     "A conta acréscimo 1 não está ativa !"},
    {"CONTA_CA2", "CONTA_ACRESCIMO2", "A conta acréscimo 2 não é do último nível !",
     "A conta acréscimo 2 não está ativa !"},
    {"CONTA_CD1", "CONTA_DESCONTO1", "A conta desconto 1 não é do último nível !",
     "A conta desconto 1 não está ativa !"},
    {"CONTA_CD2", "CONTA_DESCONTO2", "A conta desconto 2 não é do último nível !",
     "A conta desconto 2 não está ativa !"},
};

} // namespace

namespace credito {

void ValidaContasLinha(TDataSet *Linha, const QVariant &Empresa, const QString &Programa)
{
    TQuery q(QStringLiteral("Q_ValidaConta"), QStringLiteral("Data_Base"));
    q.SQL().SetLines({
        QStringLiteral("SELECT %1 CC.CODIGO_CONTA_CONTABIL, COALESCE(CC.ATIVO, 0) AS ATIVA,").arg(Programa),
        QStringLiteral("       KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) AS POSSUI_FILHOS"),
        QStringLiteral("  FROM KORVA_FIS.CONTA_CONTABIL CC"),
        QStringLiteral(" WHERE CC.CONTA = CAST(:numero_conta AS NUMERIC)"),
        QStringLiteral("   AND (CC.CODIGO_EMPRESA = CAST(:codigo_empresa AS NUMERIC) OR CC.CODIGO_EMPRESA IN"),
        QStringLiteral("        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F"),
        QStringLiteral("          WHERE F.CODIGO_EMPRESA_FILIAL = CAST(:codigo_empresa AS NUMERIC)))"),
        QStringLiteral(" ORDER BY CC.CODIGO_CONTA_CONTABIL")});
    for (const TContaLinha &c : kContas) {
        TField *numero = Linha->FieldByName(QString::fromLatin1(c.Numero));
        TField *chave = Linha->FieldByName(QString::fromLatin1(c.Chave));
        // Null, blank and zero all mean no account, so an old key must not survive a number the
        // user erased.
        if (numero->IsNull() || numero->AsString().trimmed().isEmpty() || numero->AsFloat() == 0) {
            if (!chave->IsNull())
                chave->Clear();
            continue;
        }
        q.Close();
        q.ParamByName(QStringLiteral("numero_conta")).SetValue(numero->AsString().trimmed());
        q.ParamByName(QStringLiteral("codigo_empresa")).SetValue(Empresa);
        q.Open();
        if (!q.IsEmpty() && q.FieldByName(QStringLiteral("POSSUI_FILHOS"))->AsInteger() > 0)
            throw Exception(QString::fromUtf8(c.UltimoNivel));
        // A number that finds no row gets the "not active" text too. With several matches the
        // lowest CODIGO_CONTA_CONTABIL decides, because of the ORDER BY.
        if (q.IsEmpty() || q.FieldByName(QStringLiteral("ATIVA"))->AsInteger() == 0)
            throw Exception(QString::fromUtf8(c.Ativa));
        chave->SetValue(q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value());
    }
}

} // namespace credito
