/*
 * Prepares the queries behind an electronic payment batch and opens them on the batch chosen. The
 * constructor creates five queries and only writes their SQL. SelecionaPagamento then opens two of
 * them in order, the batch first and the paying account's parameters second, because the account
 * key comes from the batch row. The other three stay closed, with their parameters unset, for the
 * code that receives the screen.
 */
#include "host/forms/U_Enviar_Pagamento_Banco.h"

#include "platform/db/Database.h"
#include "platform/rtl/Exceptions.h"

TF_Enviar_Pagamento_Banco::TF_Enviar_Pagamento_Banco(TComponent *AOwner, TDatabase *Banco) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Enviar_Pagamento_Banco"));
    SetCaption(QStringLiteral("Enviar Pagamento Eletrônico para o Banco"));

    CriaQuery(Q_Pagamento, "Q_Pagamento", Banco);
    // DATA_PAGAMENTO_ARQUIVO is the payment date as eight digits: 5 March 2024 reads 20240305.
    Q_Pagamento->SQL().Add(QStringLiteral("SELECT P.*, TO_CHAR(P.DATA_PAGAMENTO, 'YYYYMMDD') DATA_PAGAMENTO_ARQUIVO"));
    Q_Pagamento->SQL().Add(QStringLiteral("  FROM KORVA_FIN.V_PAGAMENTO_ELETRONICO P"));
    Q_Pagamento->SQL().Add(QStringLiteral(" WHERE P.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO"));

    CriaQuery(Q_Parametro, "Q_Parametro", Banco);
    // The account's own export and layout where it names them, else its
    // bank's; the HSBC account split and the Santander agreement code are
    // formed here, once, for every layout that reads them.
    Q_Parametro->SQL().Add(QStringLiteral("SELECT PAR.*, B.NOME BANCO, B.VERSAO_LEIAUTE_ARQUIVO_PAGFOR,"));
    Q_Parametro->SQL().Add(QStringLiteral("       B.DENSIDADE_GRAVACAO_PAGFOR,"));
    Q_Parametro->SQL().Add(QStringLiteral("       COALESCE(PAR.LEIAUTE_PAGFOR_CONTA, B.LEIAUTE_PAGFOR) LEIAUTE_PAGFOR,"));
    Q_Parametro->SQL().Add(QStringLiteral("       COALESCE(PAR.REMESSA_PAGAMENTO_CONTA, B.REMESSA_PAGAMENTO_ELETRONICO) REMESSA_PAGAMENTO_ELETRONICO,"));
    // The COALESCE keeps a null account number from turning the whole concatenation null.
    Q_Parametro->SQL().Add(QStringLiteral("       COALESCE(PAR.NUMERO_CONTA, '') || KORVA_FIN.DIGITO_CONTA_REMESSA(PAR.DIGITO_CONTA, FALSE) NUMERO_CONTA_HSBC,"));
    Q_Parametro->SQL().Add(QStringLiteral("       KORVA_FIN.DIGITO_CONTA_REMESSA(PAR.DIGITO_CONTA, TRUE) DIGITO_CONTA_HSBC,"));
    // Bank 33, agency 1234 and company identification 567 give 033, 1234 and 000000000567 joined.
    // The agency is cut at five characters but not padded, so the length of the code follows it.
    Q_Parametro->SQL().Add(QStringLiteral("       SUBSTR(LPAD(CAST(PAR.CODIGO_BANCO AS VARCHAR), 3, '0'), 1, 3) || SUBSTR(COALESCE(PAR.CODIGO_AGENCIA, ''), 1, 5)"));
    Q_Parametro->SQL().Add(QStringLiteral("         || LPAD(COALESCE(PAR.IDENTIFICACAO_EMPRESA, ''), 12, '0') CODIGO_CONVENIO_SANTANDER,"));
    Q_Parametro->SQL().Add(QStringLiteral("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CNPJ CNPJ_EMPRESA"));
    Q_Parametro->SQL().Add(QStringLiteral("  FROM KORVA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PAR"));
    Q_Parametro->SQL().Add(QStringLiteral("  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = PAR.CODIGO_BANCO"));
    // An account without a registered company keeps its row, with null name and CNPJ. The bank is
    // an inner join, so an account whose bank is not registered gives no row.
    Q_Parametro->SQL().Add(QStringLiteral("  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = PAR.CODIGO_EMPRESA"));
    Q_Parametro->SQL().Add(QStringLiteral(" WHERE PAR.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));

    // The items of a batch as of its payment date, in the order they were
    // entered. The generators filter the outer select (alias V) further.
    SQL_Arquivo = QStringLiteral(
        "SELECT V.*\n"
        "  FROM (SELECT I.*\n"
        "          FROM KORVA_FIN.V_ITEM_PAGAMENTO_ELETRONICO I\n"
        "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
        "           AND I.DATA_PAGAMENTO = :DATA_PAGAMENTO\n"
        "         ORDER BY I.SEQUENCIAL_ITEM_PAGAMENTO) V\n");
    CriaQuery(Q_Arquivo, "Q_Arquivo", Banco);
    // SQL_Arquivo keeps the same text, so a filter added to the query can be undone by setting it
    // again.
    Q_Arquivo->SQL().SetText(SQL_Arquivo);

    // The next number of the file of a payment date: one more than the
    // largest final two digits of the names already recorded for that date.
    CriaQuery(Q_Remessa, "Q_Remessa", Banco);
    // Names ending in 03 and 07 give 8. With no name for the date MAX is null, and the COALESCE
    // makes the first number 0, not 1.
    Q_Remessa->SQL().Add(QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTR(P.NOME_ARQUIVO, LENGTH(P.NOME_ARQUIVO) - 1, 2) AS NUMERIC)) + 1, 0) REMESSA"));
    Q_Remessa->SQL().Add(QStringLiteral("  FROM KORVA_FIN.PAGAMENTO_ELETRONICO P"));
    Q_Remessa->SQL().Add(QStringLiteral(" WHERE TRUNC(P.DATA_PAGAMENTO) = TRUNC(:DATA)"));
    // The pattern keeps names that do not end in two digits away from the CAST, which would raise
    // on them.
    Q_Remessa->SQL().Add(QStringLiteral("   AND SUBSTR(P.NOME_ARQUIVO, LENGTH(P.NOME_ARQUIVO) - 1, 2) ~ '^[0-9][0-9]$'"));

    // One lote per pair of payment modality and document purpose.
    CriaQuery(Q_Lote, "Q_Lote", Banco);
    Q_Lote->SQL().Add(QStringLiteral("SELECT L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO,"));
    // The DISTINCT sits in the inner select because window functions are computed before a
    // DISTINCT of their own level and would number items, not pairs. Items with the pairs (30, 1),
    // (30, 1) and (41, 1) give lotes 1 and 2, each row with QTDE_LOTES 2.
    Q_Lote->SQL().Add(QStringLiteral("       ROW_NUMBER() OVER (ORDER BY L.MODALIDADE_PAGAMENTO, L.FINALIDADE_DOC) NUMERO_LOTE,"));
    Q_Lote->SQL().Add(QStringLiteral("       COUNT(*) OVER () QTDE_LOTES"));
    Q_Lote->SQL().Add(QStringLiteral("  FROM (SELECT DISTINCT I.MODALIDADE_PAGAMENTO, I.FINALIDADE_DOC"));
    Q_Lote->SQL().Add(QStringLiteral("          FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I"));
    Q_Lote->SQL().Add(QStringLiteral("         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO) L"));
    // Column 3 is NUMERO_LOTE, so the lotes are read in the order of their numbers.
    Q_Lote->SQL().Add(QStringLiteral(" ORDER BY 3"));
}

TF_Enviar_Pagamento_Banco::~TF_Enviar_Pagamento_Banco()
{
    // The queries are created without an owner, so the form has to delete them itself. A query
    // added to the constructor must be added here too.
    for (TQuery *q : {Q_Lote, Q_Remessa, Q_Arquivo, Q_Parametro, Q_Pagamento}) delete q;
}

// The pointer comes by reference so that the form's own member is set. When a database object is
// given the name stays empty and the object alone decides the connection.
void TF_Enviar_Pagamento_Banco::CriaQuery(TQuery *&query, const char *nome, TDatabase *banco)
{
    query = new TQuery(QString::fromLatin1(nome), banco ? QString() : QStringLiteral("Data_Base"));
    if (banco) query->SetDatabase(banco);
}

void TF_Enviar_Pagamento_Banco::SelecionaPagamento(int SequencialPagamento)
{
    Pagamento = SequencialPagamento;
    // Each query is closed before its parameter changes, so the screen can be moved from one batch
    // to another.
    Q_Pagamento->Close();
    Q_Pagamento->ParamByName(u"SEQUENCIAL_PAGAMENTO").SetAsInteger(SequencialPagamento);
    Q_Pagamento->Open();
    // The check must come before the account is read, since an empty batch has no account key to
    // give. An account without parameters raises nothing here: Q_Parametro just opens empty.
    if (Q_Pagamento->IsEmpty())
        throw Exception(QStringLiteral("Pagamento eletrônico %1 não encontrado!").arg(SequencialPagamento));
    Q_Parametro->Close();
    Q_Parametro->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE")
        .SetAsFloat(Q_Pagamento->FieldByName(u"SEQUENCIAL_CONTA_CORRENTE")->AsFloat());
    Q_Parametro->Open();
}

TF_Enviar_Pagamento_Banco_Senha::TF_Enviar_Pagamento_Banco_Senha(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Enviar_Pagamento_Banco_Senha"));
    SetCaption(QStringLiteral("Confirmação do Envio"));
    // The dialog and both checkers have the form as owner, which frees them with it.
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
    OpenDialog1->DefaultExt = QStringLiteral("REM");
    OpenDialog1->Filter = QStringLiteral("Arquivos de remessa|*.REM|Todos|*.*");
    CheckCGC1 = new TCheckCGC(this);
    CheckCGC1->SetName(QStringLiteral("CheckCGC1"));
    CheckCPF1 = new TCheckCPF(this);
    CheckCPF1->SetName(QStringLiteral("CheckCPF1"));
}
