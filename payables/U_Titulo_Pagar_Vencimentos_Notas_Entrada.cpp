/*
 * Lists the payable titles tied to one entry note in a read-only grid. The caller sets the note's
 * key before showing the form; each show reopens the query, whose BeforeOpen binds that key and
 * whose AfterOpen formats the amounts.
 */
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "forms-base/ControleNomeado.h"

TF_Titulo_Pagar_Vencimentos_Notas_Entrada *F_Titulo_Pagar_Vencimentos_Notas_Entrada = nullptr;

using formularios::Controle;

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(TComponent *AOwner)
    : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    SetCaption(QStringLiteral("Vencimentos da Nota de Entrada"));
    SetBounds(0, 0, 900, 400);
    Q_VencimentosNotaEntrada =
        std::make_unique<TQuery>(QStringLiteral("Q_VencimentosNotaEntrada"), QStringLiteral("Data_Base"));
    // A title's due-date rows take precedence over the note number it carries: if title 50 carries
    // note 7 but its due date belongs to note 9, it appears under 9 and not under 7. The LEFT JOIN
    // keeps titles without a matching kind. The pieces are joined without line breaks, so each one
    // needs its leading space.
    Q_VencimentosNotaEntrada->SQL().SetText(QStringLiteral(
        "SELECT /* PRG #7927 */"
        "       CASE T.ORIGEM WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN 'Contatos' WHEN 'A' THEN 'Adiantamentos'"
        "                     WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN 'Previsões' WHEN 'C' THEN 'Acadêmico'"
        "                     WHEN 'O' THEN 'Conversão' WHEN 'L' THEN 'Folha de Pagamento' END AS ORIGEM,"
        "       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO, T.NUMERO_TITULO, T.DATA_EMISSAO,"
        "       T.DATA_VENCIMENTO, T.VALOR,"
        "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) AS VALOR_ABERTO,"
        "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) AS VALOR_LIQUIDADO"
        "  FROM KORVA_FIN.TITULO_PAGAR T"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
        " WHERE (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
        "        AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V"
        "                         WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))"
        "    OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.VENCIMENTOS_NOTA V"
        "                                      WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"
        " ORDER BY T.DATA_EMISSAO, T.DATA_VENCIMENTO"));
    Q_VencimentosNotaEntrada->BeforeOpen = [this](TDataSet *d) { Q_VencimentosNotaEntradaBeforeOpen(d); };
    Q_VencimentosNotaEntrada->AfterOpen = [this](TDataSet *d) { Q_VencimentosNotaEntradaAfterOpen(d); };
    DS_VencimentosNotaEntrada = std::make_unique<TDataSource>(QStringLiteral("DS_VencimentosNotaEntrada"));
    DS_VencimentosNotaEntrada->SetDataSet(Q_VencimentosNotaEntrada.get());
    DBGrid1 = Controle<TDBGrid>(this, this, "DBGrid1", 4, 44, 890, 350);
    DBGrid1->SetDataSource(DS_VencimentosNotaEntrada.get());
    DBGrid1->SetReadOnly(true);
    const std::pair<const char *, const char *> colunas[] = {
        {"ORIGEM", "Origem"},          {"SEQUENCIAL_TITULO_PAGAR", "Chave"}, {"CODIGO_ESPECIE", "Espécie"},
        {"NUMERO_TITULO", "Número Título"}, {"DATA_EMISSAO", "Emissão"},     {"DATA_VENCIMENTO", "Vencimento"},
        {"VALOR", "Valor"},            {"VALOR_ABERTO", "Aberto"},           {"VALOR_LIQUIDADO", "Liquidado"}};
    // Field names are plain ASCII, but the headings hold accented letters and must be decoded as
    // UTF-8.
    for (const auto &c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 95);
    // The base class's handler is saved and called before FormShow, since the assignment replaces
    // it.
    const TNotifyEvent herdado = OnShow;
    OnShow = [this, herdado](TObject *s) {
        if (herdado)
            herdado(s);
        FormShow(s);
    };
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::~TF_Titulo_Pagar_Vencimentos_Notas_Entrada()
{
    // The global pointer is cleared only when it refers to this instance, so destroying another
    // one leaves it valid.
    if (::F_Titulo_Pagar_Vencimentos_Notas_Entrada == this)
        ::F_Titulo_Pagar_Vencimentos_Notas_Entrada = nullptr;
    // The query and data source are members and are destroyed right after this body, before the
    // base class part, so the grid lets go of them first.
    DBGrid1->SetDataSource(nullptr);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow(TObject *)
{
    // Opening an already open query would keep its old rows; closing it first makes a second show
    // pick up a changed note key.
    Q_VencimentosNotaEntrada->Close();
    Q_VencimentosNotaEntrada->Open();
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Q_VencimentosNotaEntradaBeforeOpen(TDataSet *)
{
    Q_VencimentosNotaEntrada->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsInteger(pb_Sequencial_Nota_Entrada);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Q_VencimentosNotaEntradaAfterOpen(TDataSet *DataSet)
{
    // Set after each opening, when the fields exist. The format groups thousands and keeps two
    // decimals, so 1234.5 shows as 1.234,50 with Brazilian separators.
    for (const char *c : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
        DataSet->FieldByName(QString::fromLatin1(c))->DisplayFormat = QStringLiteral(",0.00");
}
