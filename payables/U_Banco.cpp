/*
 * Lists the banks in a read-only grid and hands new, change and delete requests to the detail
 * form, which works on this form's own query. The INSERT and UPDATE texts are generated from one
 * column list, and posted rows stay cached in Q_Banco until Upd_Banco's statements write them. The
 * AfterInsert hook fills the starting values of a new row, and the BeforePost hook refuses unknown
 * routine names. The detail form is created once this one is built, and freed before the data
 * objects it is bound to.
 */
#include "payables/U_Banco.h"

#include "payables/U_Banco_Detalhe.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_Banco> F_Banco;

const QStringList &ColunasGravadasBanco()
{
    // Both statements are built from this list, so a name added here is inserted and updated at
    // once and must be a column of BANCO. SEQUENCIAL_CONTA_CORRENTE is not in it: the join reads
    // the bank's account link, but the register does not write it.
    static const QStringList colunas = {
        "CODIGO_BANCO", "NOME", "HOME_PAGE", "QUANTIDADE_LINHAS", "LARGURA", "IMPRESSAO_OITAVOS",
        "LINHA_VALOR", "LINHA_EXTENSO1", "LINHA_EXTENSO2", "LINHA_NOMINAL", "LINHA_DATA", "QUANTIDADE_CHEQUES",
        "COLUNA_VALOR", "COLUNA_EXTENSO1", "COLUNA_EXTENSO2", "COLUNA_NOMINAL", "COLUNA_DATA",
        "COLUNA_VALOR_CHEQUE2", "COLUNA_EXTENSO1_CHEQUE2", "COLUNA_EXTENSO2_CHEQUE2", "COLUNA_NOMINAL_CHEQUE2",
        "COLUNA_DATA_CHEQUE2", "COLUNA_VALOR_CHEQUE3", "COLUNA_EXTENSO1_CHEQUE3", "COLUNA_EXTENSO2_CHEQUE3",
        "COLUNA_NOMINAL_CHEQUE3", "COLUNA_DATA_CHEQUE3", "LINHA_ANO", "COLUNA_ANO", "COLUNA_ANO_CHEQUE2",
        "COLUNA_ANO_CHEQUE3", "TAXA", "ENDERECO", "CIDADE", "CEP", "SEQUENCIAL_CONTA_GARANTIDA", "INCIDE_FLUXO",
        "SEQUENCIAL_CONTA_COBRANCA", "DIGITO_IMPRESSORA_CHEQUE", "BANCO_CORRESPONDENTE",
        "REMESSA_PAGAMENTO_ELETRONICO", "RETORNO_PAGAMENTO_ELETRONICO", "TIPO_NUMERACAO_BOLETO",
        "NUMERO_DOCUMENTO_BOLETO", "COLUNA_VENCIMENTO", "LINHA_VENCIMENTO", "DESCRICAO_VENCIMENTO",
        "ANO_QUANTIDADE_CASAS", "LEIAUTE_PAGFOR", "CODIGO_ISPB", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
        "DENSIDADE_GRAVACAO_PAGFOR", "NUMERO_INICIAL_REMESSA_PAGFOR"};
    return colunas;
}

namespace {

const QString Numeracao = QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR");

// The value a column is written with: the first remittance number never
// reaches the table empty.
QString ValorGravado(const QString &coluna)
{
    // Gives nvl(:NUMERO_INICIAL_REMESSA_PAGFOR,1) for this column and the bare parameter for the
    // others, such as :NOME.
    if (coluna == Numeracao)
        return QStringLiteral("nvl(:%1,1)").arg(coluna);
    return QLatin1Char(':') + coluna;
}

QString InsertBanco()
{
    QStringList valores;
    // Names and values follow the same list in the same order, which keeps the nth value under the
    // nth column.
    for (const QString &c : ColunasGravadasBanco())
        valores << ValorGravado(c);
    return QStringLiteral("INSERT /*PRG# 3466*/ INTO KORVA_FIN.BANCO\n(%1)\nVALUES\n(%2)")
        .arg(ColunasGravadasBanco().join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

QString UpdateBanco()
{
    QStringList pares;
    for (const QString &c : ColunasGravadasBanco())
        pares << c + QStringLiteral(" = ") + ValorGravado(c);
    // CODIGO_BANCO is itself among the updated columns, so the row is found by the code it had
    // before the edit.
    return QStringLiteral("UPDATE /*PRG# 3466*/ KORVA_FIN.BANCO SET\n%1\nWHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")
        .arg(pares.join(QStringLiteral(",\n")));
}

} // namespace

TF_Banco::TF_Banco(TComponent *AOwner) : TF_EntryGrid2(AOwner)
{
    SetName(QStringLiteral("F_Banco"));
    SetCaption(QStringLiteral("Banco"));
    SetBounds(0, 0, 640, 420);
    SetPosition(poScreenCenter);

    Q_Banco = new TQuery(QStringLiteral("Q_Banco"), QStringLiteral("Data_Base"));
    // The register's own columns, then what it only shows of the bank's
    // other settings and of its current account.
    Q_Banco->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3466*/ * FROM (\n"
        "SELECT B.*, C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE\n"
        "  FROM KORVA_FIN.BANCO B\n"
        "  LEFT OUTER JOIN KORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
        " ORDER BY B.CODIGO_BANCO) BANCOS"));
    Upd_Banco = new TUpdateSQL();
    Upd_Banco->InsertSQL().SetText(InsertBanco());
    Upd_Banco->ModifySQL().SetText(UpdateBanco());
    Upd_Banco->DeleteSQL().SetText(
        QStringLiteral("DELETE /*PRG# 3466*/ FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO"));
    // With cached updates a posted row stays in memory until the updates are applied.
    Q_Banco->SetCachedUpdates(true);
    Q_Banco->SetUpdateObject(Upd_Banco);
    Q_Banco->AfterInsert = [this](TDataSet *d) { Q_BancoAfterInsert(d); };
    Q_Banco->BeforePost = [this](TDataSet *d) { Q_BancoBeforePost(d); };
    DS_Banco = new TDataSource(QStringLiteral("DS_Banco"));
    DS_Banco->SetDataSet(Q_Banco);

    DBGrid1 = new TDBGrid(this, this);
    DBGrid1->SetName(QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DS_Banco);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions(DBGrid1->Options() & ~unsigned(dgEditing));
    DBGrid1->AddColumn(QStringLiteral("CODIGO_BANCO"), QStringLiteral("Código"), 60);
    DBGrid1->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 300);
    DBGrid1->AddColumn(QStringLiteral("HOME_PAGE"), QStringLiteral("Home Page"), 220);
    DBGrid1->OnTitleClick = [this](TObject *, TColumn *c) { OnCliqueTitulo(c); };
    // A double click presses the button, so it takes the same path as B_AlteraClick.
    DBGrid1->OnDblClick = [this](TObject *) { B_Altera->Click(); };
    Grid = DBGrid1;
    B_Print->SetEnabled(true);

    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        criacao(s);
        MainTable = Q_Banco;
        // F_Banco must already point at this form here, because the detail's constructor takes
        // DS_Banco from it to bind its fields.
        CreateForm<TF_Banco_Detalhe>(this, F_Banco_Detalhe);
        Q_Banco->Open();
    };
}

TF_Banco::~TF_Banco()
{
    if (F_Banco == this)
        F_Banco = nullptr;
    // The detail goes first, while DS_Banco and Q_Banco still exist. F_Banco has already been
    // cleared, so the detail's destructor must not call Banco(), which dereferences it.
    if (F_Banco_Detalhe)
        TComponent::Free(F_Banco_Detalhe);
    // The source is unlinked before the query is deleted, and the query goes before the update
    // object it refers to.
    DS_Banco->SetDataSet(nullptr);
    delete DS_Banco;
    delete Q_Banco;
    delete Upd_Banco;
}

void TF_Banco::B_NovoClick(TObject *)
{
    F_Banco_Detalhe->NovoRegistro(Q_Banco);
}

void TF_Banco::B_AlteraClick(TObject *Sender)
{
    // The base handler runs first; if it throws, the detail form is not reached.
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_Banco_Detalhe->AlteraRegistro(Q_Banco);
}

void TF_Banco::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Banco_Detalhe->ExcluiRegistro(Q_Banco);
}

void TF_Banco::Q_BancoAfterInsert(TDataSet *DataSet)
{
    // Without these zeros a new bank's cheque layout would start out null. For
    // BANCO_CORRESPONDENTE, 0 is the value the detail's check box treats as unticked.
    static const char *const zerados[] = {
        "BANCO_CORRESPONDENTE", "LINHA_VALOR", "LINHA_EXTENSO1", "LINHA_EXTENSO2", "LINHA_NOMINAL", "LINHA_DATA",
        "LINHA_ANO", "COLUNA_VALOR", "COLUNA_EXTENSO1", "COLUNA_EXTENSO2", "COLUNA_NOMINAL", "COLUNA_DATA",
        "COLUNA_ANO", "COLUNA_VALOR_CHEQUE2", "COLUNA_EXTENSO1_CHEQUE2", "COLUNA_EXTENSO2_CHEQUE2",
        "COLUNA_NOMINAL_CHEQUE2", "COLUNA_DATA_CHEQUE2", "COLUNA_ANO_CHEQUE2", "COLUNA_VALOR_CHEQUE3",
        "COLUNA_EXTENSO1_CHEQUE3", "COLUNA_EXTENSO2_CHEQUE3", "COLUNA_NOMINAL_CHEQUE3", "COLUNA_DATA_CHEQUE3",
        "COLUNA_ANO_CHEQUE3", "QUANTIDADE_CHEQUES", "QUANTIDADE_LINHAS", "LARGURA", "IMPRESSAO_OITAVOS"};
    for (const char *c : zerados)
        DataSet->FieldByName(QString::fromLatin1(c))->SetAsInteger(0);
    DataSet->FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO"))->SetAsString(QStringLiteral("B"));
    DataSet->FieldByName(QStringLiteral("NUMERO_DOCUMENTO_BOLETO"))->SetAsString(QStringLiteral("T"));
    DataSet->FieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS"))->SetAsInteger(4);
    DataSet->FieldByName(QStringLiteral("DESCRICAO_VENCIMENTO"))->SetAsString(QStringLiteral("BOM PARA "));
    // Has to be one of the item texts of the detail form's layout combo, which is bound to this
    // column.
    DataSet->FieldByName(QStringLiteral("LEIAUTE_PAGFOR"))->SetAsString(QStringLiteral("CNAB 240"));
    DataSet->FieldByName(Numeracao)->SetAsInteger(1);
}

void TF_Banco::Q_BancoBeforePost(TDataSet *DataSet)
{
    // Only the module's own exports may be named: the name decides which
    // routine runs when a remittance is written or a return read.
    const QString remessa = DataSet->FieldByName(QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO"))->AsString().trimmed();
    // A blank name passes, so a bank may go without a routine; a name outside the export list
    // stops the post, since Abort leaves by an exception.
    if (!remessa.isEmpty() && !RotinasRemessaPagamento().contains(remessa)) {
        Application->MessageBox(MsgRotinaRemessaInexistente, QStringLiteral(".:: Advertência ::."), MB_ICONWARNING);
        Abort();
    }
    const QString retorno = DataSet->FieldByName(QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"))->AsString().trimmed();
    if (!retorno.isEmpty() && !RotinasRetornoPagamento().contains(retorno)) {
        Application->MessageBox(MsgRotinaRetornoInexistente, QStringLiteral(".:: Advertência ::."), MB_ICONWARNING);
        Abort();
    }
    // Null, blank, 0 and negative numbers become 1, while 7 stays 7. The nvl in the statements
    // covers null alone.
    TField *numero = DataSet->FieldByName(Numeracao);
    if (numero->IsNull() || numero->AsString().trimmed().isEmpty() || numero->AsFloat() < 1)
        numero->SetAsInteger(1);
}
