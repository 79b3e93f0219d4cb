/*
 * Lists the files attached to an entry note together with those of the titles tied to it, in a
 * read-only grid. AbreNota must run first: it binds the note's key and opens the one query, whose
 * rows reach the grid through the data source. A click on a file name passes that row's TIPO and
 * ID_ANEXO to AbreAnexo, which writes the stored bytes to a temporary file and opens it.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include "forms-base/ControleNomeado.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"

using formularios::Controle;

namespace {

// A title's attachments, as one branch of the listing below.
const char *const AnexosTitulo =
    " SELECT 'T' AS TIPO, 'Título' || ' - ' || T.NUMERO_TITULO AS ORIGEM, A.ID_TITULO_PAGAR_ANEXOS AS ID_ANEXO,"
    "        A.DESCRICAO, A.NOME_ARQUIVO"
    "   FROM KORVA_FIN.TITULO_PAGAR_ANEXOS A"
    "   JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR";

// Joins four branches: the note's own files; files of titles that carry the note's number, when
// the note has no VENCIMENTOS_NOTA rows and the title is in no settlement; files of titles reached
// through VENCIMENTOS_NOTA; and files of titles reached through a settlement.
QString InstrucaoAnexosNota()
{
    const QString titulo = QString::fromUtf8(AnexosTitulo);
    // UNION drops equal rows, so a title reached both through VENCIMENTOS_NOTA and through a
    // settlement is listed once. The order is TIPO, ORIGEM, ID_ANEXO, which puts the note's files
    // ('N') before those of titles ('T').
    return QStringLiteral(
               "SELECT 'N' AS TIPO, 'Nota Entrada' AS ORIGEM, N.ID_NOTA_ENTRADA_ANEXOS AS ID_ANEXO,"
               "       N.DESCRICAO, N.NOME_ARQUIVO"
               "  FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS N"
               " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
               " UNION") +
           titulo +
           QStringLiteral(
               "  WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
               "    AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V"
               "                     WHERE V.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA)"
               "    AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO F"
               "                     WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
               " UNION") +
           titulo +
           QStringLiteral(
               "   JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
               "  WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
               " UNION") +
           titulo +
           QStringLiteral(
               "   JOIN KORVA_PEC.ACERTO_FORMA_PAGAMENTO F ON F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
               "   JOIN KORVA_PEC.ACERTO AC ON AC.ID_ACERTO = F.ID_ACERTO"
               "   JOIN KORVA_PEC.ACERTO_NOTA_FISCAL NF ON NF.ID_ACERTO = AC.ID_ACERTO"
               "  WHERE NF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
               " ORDER BY 1, 2, 3");
}

} // namespace

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(TComponent *AOwner)
    : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    SetCaption(QStringLiteral("Anexos da Nota de Entrada"));
    SetBounds(0, 0, 700, 400);
    Q_NotaEntradaAnexos = std::make_unique<TQuery>(QStringLiteral("Q_NotaEntradaAnexos"), QStringLiteral("Data_Base"));
    Q_NotaEntradaAnexos->SQL().SetText(InstrucaoAnexosNota());
    DS_NotaEntradaAnexos = std::make_unique<TDataSource>(QStringLiteral("DS_NotaEntradaAnexos"));
    DS_NotaEntradaAnexos->SetDataSet(Q_NotaEntradaAnexos.get());
    cxGridAnexos = Controle<TDBGrid>(this, this, "cxGridAnexos", 4, 44, 690, 350);
    cxGridAnexos->SetDataSource(DS_NotaEntradaAnexos.get());
    cxGridAnexos->SetReadOnly(true);
    cxGridAnexos->AddColumn(QStringLiteral("ORIGEM"), QStringLiteral("Origem"), 160);
    cxGridAnexos->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320);
    cxGridAnexos->AddColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 180);
    cxGridAnexos->OnCellClick = [this](TObject *s, TColumn *c) {
        if (c && c->FieldName == QLatin1String("NOME_ARQUIVO"))
            cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(s);
    };
}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada()
{
    // The grid outlives the data source, a member of this class, so it is detached first.
    cxGridAnexos->SetDataSource(nullptr);
}

bool TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreNota(const QVariant &SequencialNotaEntrada)
{
    // Closing first makes Open run the statement again for the new note.
    Q_NotaEntradaAnexos->Close();
    Q_NotaEntradaAnexos->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(SequencialNotaEntrada);
    Q_NotaEntradaAnexos->Open();
    return !Q_NotaEntradaAnexos->IsEmpty();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(TObject *)
{
    if (!Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty())
        return;
    // TIPO has to go along with the key: the ids come from two tables, and the same number may
    // exist in both.
    AbreAnexo(Q_NotaEntradaAnexos->FieldByName("TIPO")->AsString(), Q_NotaEntradaAnexos->FieldByName("ID_ANEXO")->Value());
}
