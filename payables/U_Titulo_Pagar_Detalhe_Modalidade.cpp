// The tab "Modalidade Pagamento" of the payable detail: how the title is paid
// by the company's banks. The records are listed with the payee's bank data
// they would fall back to, totalled against what the title still owes, given
// their defaults when new and checked when posted (by whichever form posts
// them); the title's wallet value follows them each time they are read.

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/RecusaPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/core/RegrasModalidade.h"
#include "platform/db/DataSource.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

// Builds the statements that read and write a title's payment records, and handles the dataset
// events that tie them to the title. CriaModalidades must run first, since it sets the SQL texts
// and attaches the handlers. Each opening of the list compares what the title owes with the
// records' totals, then sets the add button and the wallet value. An insert is given its defaults;
// a post copies record and title into plain structures, has RegrasGravacaoModalidade judge them
// and puts its writes into the row. Changes sit in cached updates, which the return path
// (utiliza_devolucao equal to 1) holds until the title itself is saved.
TF_Titulo_Pagar_Detalhe_Modalidade *F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    SetCaption(QStringLiteral("Modalidade de Pagamento"));
    CriaTela();
    // The handler already installed is copied before OnCreate is replaced, so it still runs, and
    // runs before this form's own FormCreate.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        if (criacao)
            criacao(s);
        FormCreate(s);
    };
    OnShow = [this](TObject *s) { FormShow(s); };
}

namespace {

const QString Prg = QStringLiteral("/*PRG #4044*/");
const QString FormatoModalidade = QStringLiteral("##,###,##0.00");

// The record's stored columns, in the order the insert writes them. Nothing
// else the listing returns is ever written.
const char *const ColunasGravadas[] = {
    "ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "MODALIDADE_PAGAMENTO",
    "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_CPF_FAVORECIDO", "CODIGO_BANCO_FORNECEDOR",
    "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
    "TIPO_DOCUMENTO", "CAMPO_LIVRE", "FINALIDADE_DOC", "TIPO_CONTA", "INSTRUCAO", "CARTEIRA", "VALOR_DOCUMENTO",
    "FATOR_VENCIMENTO", "CODIGO_BANCO", "CODIGO_EMPRESA_LOCAL", "DIGITO_CODIGO_BARRA", "NOSSO_NUMERO",
    "HORA_CONSULTA_SALDO", "CODIGO_BANCO_MODALIDADE", "CODIGO_COMPENSACAO", "ID_PARAMETRO_PAGAMENTO_INSS",
    "DESCRICAO_MODALIDADE", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "CODIGO_RECEITA_TRIBUTO",
    "NUMERO_REFERENCIA_TRIBUTO", "CODIGO_DIVIDA_ATIVA", "INSCRICAO_ESTADUAL", "NUMERO_PARCELA_NOTIFICACAO",
    "EXERCICIO", "RENAVAM", "UNIDADE_FEDERATIVA", "CODIGO_MUNICIPIO", "PLACA", "VALOR_RECEITA_BRUTA_ACUMULADA",
    "PAGAMENTO_FGTS", "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL", "CODIGO_FILIAL",
    "LINHA_DIGITAVEL_BOLETO", "VALOR_HONORARIO", "CODIGO_INDICE", "CODIGO_BARRA_BOLETO", "VALOR_OUTRAS_ENTIDADES",
    "ID_TIPO_CODBAR", "NOVO_RENAVAM", "CODIGO_RASTREAMENTO", "RECONHECIMENTO_DIVIDA", "CODIGO_MOTIVO_ALEGACAO",
    "MOEDA", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR",
    "CNPJ_CPF_PAGADOR", "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR", "TIPO_CHAVE",
    "CHAVE_PIX", "PIX_QRCODE", "INDICATIVO_FORMA_PAGAMENTO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
};

} // namespace

// Compares by exact, case-sensitive name. VALOR gives true, while BANCO_CREDITO, which comes from
// a join in the listing, gives false.
bool ColunaGravadaModalidade(const QString &Nome)
{
    for (const char *c : ColunasGravadas)
        if (Nome == QLatin1String(c))
            return true;
    return false;
}

namespace {

// Columns the listing fills from the supplier's register (then from the
// first active account of its entity) when the record has none, so that
// saving the record keeps what was shown.
struct Reserva {
    // Must be spelled as in ColunasGravadas; the listing looks entries up from that array, so a
    // name absent from it would have no effect.
    const char *Coluna;
    // Takes the place of the plain M.column in the SELECT. It may use only aliases that
    // TextoListagem joins: M is the record, F the supplier and CE the entity's account.
    const char *Expressao;
};
// COALESCE takes the first value that is not null, so what the record stores wins over the
// register. With no branch in the record and 1234 in the supplier, the listing shows 1234. Branch
// and account are cast to text on the record's side so that the alternatives share one type. The
// person type and the two key columns have no fall-back in the account.
const Reserva Reservas[] = {
    {"CODIGO_BANCO_FORNECEDOR", "COALESCE(M.CODIGO_BANCO_FORNECEDOR, F.CODIGO_BANCO, CE.CODIGO_BANCO)"},
    {"CODIGO_AGENCIA_FORNECEDOR",
     "COALESCE(CAST(M.CODIGO_AGENCIA_FORNECEDOR AS VARCHAR), F.CODIGO_AGENCIA, CE.AGENCIA)"},
    {"DIGITO_AGENCIA_FORNECEDOR", "COALESCE(M.DIGITO_AGENCIA_FORNECEDOR, F.DIGITO_AGENCIA, CE.DIGITO_AGENCIA)"},
    {"CONTA_CORRENTE_FORNECEDOR",
     "COALESCE(CAST(M.CONTA_CORRENTE_FORNECEDOR AS VARCHAR), F.CONTA_CORRENTE_FORNECEDOR, CE.CONTA)"},
    {"DIGITO_CONTA_FORNECEDOR", "COALESCE(M.DIGITO_CONTA_FORNECEDOR, F.DIGITO_CONTA_CORRENTE, CE.DIGITO_CONTA)"},
    {"TIPO_PESSOA_FAVORECIDO", "COALESCE(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)"},
    {"TIPO_CHAVE", "COALESCE(M.TIPO_CHAVE, F.TIPO_CHAVE)"},
    {"CHAVE_PIX", "COALESCE(M.CHAVE_PIX, F.CHAVE_PIX)"},
};

// Returns null for a column without a fall-back, which the caller takes as "read it straight from
// the record".
const char *ExpressaoDaColuna(const char *coluna)
{
    for (const Reserva &r : Reservas)
        if (qstrcmp(r.Coluna, coluna) == 0)
            return r.Expressao;
    return nullptr;
}

// Branch and account are listed as text (the fall-backs are text); the
// columns are numbers, so the server converts what is written back.
QString ValorGravado(const char *coluna)
{
    // The parameter carries the column's own name, which is how the update object pairs it with
    // the dataset field.
    const QString p = QLatin1Char(':') + QLatin1String(coluna);
    // For the branch this gives CAST(:CODIGO_AGENCIA_FORNECEDOR AS NUMERIC); a column such as
    // VALOR is just :VALOR.
    if (qstrcmp(coluna, "CODIGO_AGENCIA_FORNECEDOR") == 0 || qstrcmp(coluna, "CONTA_CORRENTE_FORNECEDOR") == 0)
        return QStringLiteral("CAST(%1 AS NUMERIC)").arg(p);
    return p;
}

// Returns one row per stored record. The supplier's account is cut to the active one with the
// lowest id, so an entity with several accounts doesn't multiply the rows. The totals come from an
// aggregate without GROUP BY, which yields exactly one row, so the cross join repeats them on each
// record and neither adds nor drops any. A title without records returns no row at all, and so no
// totals either.
QString TextoListagem()
{
    QStringList colunas;
    for (const char *c : ColunasGravadas) {
        const char *e = ExpressaoDaColuna(c);
        // The alias keeps the stored column's name on the computed value, so fields, parameters
        // and the insert and update texts all match by name. VALOR becomes M.VALOR, while
        // TIPO_CHAVE becomes COALESCE(M.TIPO_CHAVE, F.TIPO_CHAVE) AS TIPO_CHAVE.
        colunas << (e ? QStringLiteral("%1 AS %2").arg(QLatin1String(e), QLatin1String(c))
                      : QStringLiteral("M.") + QLatin1String(c));
    }
    // The totals test for return items with EXISTS instead of joining them, so a record with
    // several items of the same return counts its value once. VALOR_TOTAL_LANCADO includes the
    // rejected records, and whoever reads it has to subtract them. The boleto line is cut into
    // four blocks of 12 characters, starting at 1, 13, 25 and 37. CHAVE filters both the rows and
    // the totals, so both concern the same title.
    return QStringLiteral("SELECT ") + Prg + QStringLiteral(" ") + colunas.join(QStringLiteral(",\n       ")) +
           QStringLiteral(
               ",\n       BC.NOME AS BANCO_CREDITO, BM.NOME AS BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,\n"
               "       PI.CODIGO AS CODIGO_PARAMETRO_PAG_INSS, SUBSTR(PI.DESCRICAO, 1, 250) AS DESCRICAO_PARAMETRO_PAG_INSS,\n"
               "       TOT.VALOR_TOTAL_LIQUIDADO, TOT.VALOR_TOTAL_REJEITADO, TOT.VALOR_TOTAL_LANCADO,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) AS LINHA_DIGITAVEL_BLOCO1,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) AS LINHA_DIGITAVEL_BLOCO2,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) AS LINHA_DIGITAVEL_BLOCO3,\n"
               "       SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) AS LINHA_DIGITAVEL_BLOCO4\n"
               "  FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
               "  LEFT JOIN LATERAL (SELECT C.CODIGO_BANCO, C.AGENCIA, C.DIGITO_AGENCIA, C.CONTA, C.DIGITO_CONTA\n"
               "                       FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C\n"
               "                      WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1\n"
               "                      ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1) CE ON TRUE\n"
               "  LEFT JOIN KORVA_FIN.BANCO BC\n"
               "         ON BC.CODIGO_BANCO = COALESCE(M.CODIGO_BANCO_FORNECEDOR, F.CODIGO_BANCO, CE.CODIGO_BANCO)\n"
               "  LEFT JOIN KORVA_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
               "  LEFT JOIN KORVA_RH.PARAMETRO_PAGAMENTO_INSS PI\n"
               "         ON PI.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
               " CROSS JOIN (SELECT COALESCE(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
               "                                                 WHERE I.ID_TITULO_PAGAR_MODALIDADE = X.ID_TITULO_PAGAR_MODALIDADE\n"
               "                                                   AND I.RETORNO = 'O') THEN X.VALOR END), 0)\n"
               "                   AS VALOR_TOTAL_LIQUIDADO,\n"
               "                    COALESCE(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
               "                                                 WHERE I.ID_TITULO_PAGAR_MODALIDADE = X.ID_TITULO_PAGAR_MODALIDADE\n"
               "                                                   AND I.RETORNO = 'R') THEN X.VALOR END), 0)\n"
               "                   AS VALOR_TOTAL_REJEITADO,\n"
               "                    COALESCE(SUM(X.VALOR), 0) AS VALOR_TOTAL_LANCADO\n"
               "               FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE X\n"
               "              WHERE X.SEQUENCIAL_TITULO_PAGAR = :CHAVE) TOT\n"
               " WHERE M.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
               " ORDER BY M.ID_TITULO_PAGAR_MODALIDADE");
}

QString TextoInsercao()
{
    QStringList nomes, valores;
    // Names and values grow in the same pass, so position n of one list belongs to position n of
    // the other.
    for (const char *c : ColunasGravadas) {
        nomes << QLatin1String(c);
        valores << ValorGravado(c);
    }
    return Prg + QStringLiteral(" INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (") + nomes.join(QStringLiteral(", ")) +
           QStringLiteral(")\n VALUES (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString TextoAlteracao()
{
    QStringList pares;
    // The key is left out of the SET list. The row is found by its OLD_ value, the one it had when
    // it was read.
    for (const char *c : ColunasGravadas)
        if (qstrcmp(c, "ID_TITULO_PAGAR_MODALIDADE") != 0)
            pares << QStringLiteral("%1 = %2").arg(QLatin1String(c), ValorGravado(c));
    return Prg + QStringLiteral(" UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET ") + pares.join(QStringLiteral(", ")) +
           QStringLiteral("\n WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE");
}

// A column missing from the dataset and a null one both come back as empty text, so callers can't
// tell the two apart.
QString Texto(TDataSet *d, const char *coluna)
{
    TField *f = d->FindField(QString::fromLatin1(coluna));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Null or missing becomes zero. Where null has to stay distinct from zero, the caller must test
// the field itself, as the BeforePost handler does for VALOR_DOCUMENTO.
Currency Quantia(TDataSet *d, const char *coluna)
{
    TField *f = d->FindField(QString::fromLatin1(coluna));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

TDateTime Data(TDataSet *d, const char *coluna)
{
    TField *f = d->FindField(QString::fromLatin1(coluna));
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime();
}

// The value a changed record had when it was read, exactly (never through a
// double).
Currency QuantiaAntiga(TDataSet *d, const char *coluna)
{
    // The old cell is read as text and parsed straight into Currency; a null one counts as zero.
    const TDataSet::CellView c = d->ReadOldCell(d->FieldByName(QString::fromLatin1(coluna)));
    return c.Null ? Currency() : Currency::FromString(QString::fromUtf8(c.Data, c.Length));
}

// The focus goes back to the control of the modality form that edits the
// column the refusal names, when it can take it.
void FocaColuna(TForm *Form, const QString &Coluna)
{
    // A refusal may name no column, and the modality form may not exist; in both cases the focus
    // stays where it is.
    if (!Form || Coluna.isEmpty())
        return;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent *c = Form->Components(i);
        // Field binding and focus come from two separate types, so a component qualifies only when
        // both casts succeed. A label bound to the column, for instance, is passed over if it is
        // no window control.
        auto *ligado = dynamic_cast<TFieldBinding *>(c);
        auto *controle = dynamic_cast<TWinControl *>(c);
        // The first match that can take the focus wins. A disabled or hidden control is skipped,
        // and the search goes on to another one bound to the same column.
        if (ligado && controle && ligado->DataField().compare(Coluna, Qt::CaseInsensitive) == 0 && controle->CanFocus()) {
            controle->SetFocus();
            return;
        }
    }
}

} // namespace

// ------------------------------------------------------------ set-up

void TF_Titulo_Pagar_Detalhe::CriaModalidades()
{
    // The listing, insert and update are all generated from ColunasGravadas, so a column added
    // there reaches the three statements together, and must exist in the table.
    Q_Titulo_Modalidade->SQL().SetText(TextoListagem());
    Upd_Titulo_Modalidade = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Titulo_Modalidade"));
    Upd_Titulo_Modalidade->InsertSQL().SetText(TextoInsercao());
    Upd_Titulo_Modalidade->ModifySQL().SetText(TextoAlteracao());
    Upd_Titulo_Modalidade->DeleteSQL().SetText(
        Prg + QStringLiteral(" DELETE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"
                             " WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE"));
    // Posts and deletes stay in memory until the updates are applied. This is what lets the return
    // path hold its records back until the title is saved.
    Q_Titulo_Modalidade->SetCachedUpdates(true);
    // The dataset gets a bare pointer while the form's member keeps ownership, so the update
    // object has to live as long as the dataset uses it.
    Q_Titulo_Modalidade->SetUpdateObject(Upd_Titulo_Modalidade.get());
    Q_Titulo_Modalidade->AfterOpen = [this](TDataSet *d) { Q_Titulo_ModalidadeAfterOpen(d); };
    Q_Titulo_Modalidade->AfterInsert = [this](TDataSet *d) { Q_Titulo_ModalidadeAfterInsert(d); };
    Q_Titulo_Modalidade->BeforePost = [this](TDataSet *d) { Q_Titulo_ModalidadeBeforePost(d); };

    Q_Total_Modalidade = std::make_unique<TQuery>(QStringLiteral("Q_Total_Modalidade"), QStringLiteral("Data_Base"));
    // VALOR_TOTAL leaves out the records rejected by the bank return, and VALOR_MODALIDADE_BAIXADA
    // sums those that have a settlement. With records of 100, 50 and 30, where the 30 was rejected
    // and the 100 settled, they are 150 and 100. Without records both are zero, not null.
    Q_Total_Modalidade->SQL().SetText(Prg + QStringLiteral(
        " SELECT COALESCE(SUM(M.VALOR), 0)\n"
        "        - COALESCE(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
        "                                          WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE\n"
        "                                            AND I.RETORNO = 'R') THEN M.VALOR END), 0) AS VALOR_TOTAL,\n"
        "        COALESCE(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
        "                                        WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)\n"
        "                          THEN M.VALOR END), 0) AS VALOR_MODALIDADE_BAIXADA\n"
        "   FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        "  WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));

    DS_Titulo_Modalidade = DBGrid3->DataSource();
    DBGrid3->Engine().ClearColumns();
    const std::pair<const char *, const char *> colunas[] = {
        {"CODIGO_BANCO_MODALIDADE", "Banco"},
        {"MODALIDADE_PAGAMENTO", "Modalidade"},
        {"DESCRICAO_MODALIDADE", "Descrição"},
        {"VALOR", "Valor"},
        {"CODIGO_BANCO_FORNECEDOR", "Banco Fornecedor"},
        {"CODIGO_AGENCIA_FORNECEDOR", "Agencia Fornecedor"},
        {"DIGITO_AGENCIA_FORNECEDOR", "Dígito"},
        {"CONTA_CORRENTE_FORNECEDOR", "CC Fornecedor"},
        {"DIGITO_CONTA_FORNECEDOR", "Dígito"},
    };
    // The captions contain accented letters and so are decoded as UTF-8; the column names are
    // plain ASCII.
    for (const auto &c : colunas)
        DBGrid3->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 95);
    DBGrid3->ColumnsChanged();
    // Makes room above the grid for the wallet value, which takes the band from 34 to 50; the grid
    // then starts at 56.
    DBGrid3->SetBounds(DBGrid3->Left(), 56, DBGrid3->Width(), DBGrid3->Height() - 24);

    using formularios::Controle;
    Label_Valor_Carteira = Controle<TLabel>(this, TabSheet4, "Label_Valor_Carteira", 4, 34, 90, 16, "Valor Carteira");
    DBText_Valor_Carteira = Controle<TDBText>(this, TabSheet4, "DBText_Valor_Carteira", 96, 34, 120, 16);
    // The wallet value belongs to the title, so it is shown through the list form's data source.
    // With another kind of owner the text is left without a source.
    if (auto *lista = dynamic_cast<TF_Titulo_Pagar *>(Owner()))
        DBText_Valor_Carteira->SetDataSource(lista->DS_TituloPagar);
    DBText_Valor_Carteira->SetDataField(QStringLiteral("VALOR_CARTEIRA"));

    SpeedButton1->OnClick = [this](TObject *s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject *s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TObject *s) { SpeedButton3Click(s); };
}

// ------------------------------------------------------------ totals

void TF_Titulo_Pagar_Detalhe::AbreTotalModalidade()
{
    // The sums are computed by the server, so each use reopens the query. Records still held in
    // the cached updates aren't counted until they are sent.
    Q_Total_Modalidade->Close();
    // Without a title the key is null, which matches no record, and both sums come out as zero.
    Q_Total_Modalidade->ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(MainTable ? MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value() : QVariant());
    Q_Total_Modalidade->Open();
}

// Needs MainTable to be set. Opening the list fires its AfterOpen handler, so the button and the
// wallet value are brought up to date before the totals are read again.
void TF_Titulo_Pagar_Detalhe::ReabreModalidades()
{
    Q_Titulo_Modalidade->Close();
    Q_Titulo_Modalidade->ParamByName("CHAVE").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    Q_Titulo_Modalidade->Open();
    AbreTotalModalidade();
}

// ------------------------------------------------------- row events

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen(TDataSet *DataSet)
{
    for (const char *c : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO",
                          "VALOR_OUTRAS_ENTIDADES"})
        DataSet->FieldByName(QString::fromLatin1(c))->DisplayFormat = FormatoModalidade;
    TDataSet *T = MainTable;
    // While AtualizaValorCarteira is running, a reopening of the list stops here, so the update
    // can't start itself again. The display formats above are applied even then.
    if (!T || !T->Active() || m_atualizandoCarteira)
        return;
    // What the title still owes today, less what was settled outside any
    // record; the settlement list is left showing everything again.
    const Currency devido = ValorLiquidoCalculado() - Calcula_Valor_Baixado();
    ReabreBaixa();
    // The totals travel on the rows, so an empty list has none to read and the amount stays at
    // zero.
    Currency lancado;
    // A rejected record gives its value back to be launched again. With 500 owed and records of
    // 300 and 200, the 200 rejected, 300 counts as launched and 200 is still free.
    if (!DataSet->IsEmpty())
        lancado = DataSet->FieldByName("VALOR_TOTAL_LANCADO")->AsCurrency() -
                  DataSet->FieldByName("VALOR_TOTAL_REJEITADO")->AsCurrency();
    // A further record is allowed only while something is left to launch and the entry note isn't
    // closed.
    SpeedButton1->SetEnabled(devido - lancado > Currency() && !v_nota_entrada_fechado);

    // Once the title has a settlement date its wallet value is left as it is.
    TField *baixa = T->FindField(QStringLiteral("DATA_BAIXA"));
    if (!baixa || baixa->IsNull()) {
        // Without records the whole debt sits in the wallet, and the list is flagged during the
        // update. With records the wallet takes the rest: 500 owed and 300 launched gives 200,
        // while 600 launched would give -100 and is held at zero. If records exist and nothing is
        // owed, the wallet value isn't touched.
        if (DataSet->IsEmpty())
            AtualizaValorCarteira(std::max(devido, Currency()), true);
        else if (devido > Currency())
            AtualizaValorCarteira(std::max(devido - lancado, Currency()), false);
    }
    // The title's own payee can be changed only while no record exists.
    const bool semRegistro = DataSet->IsEmpty();
    edtFavorecido->SetEnabled(semRegistro);
    btnFavorecido->SetEnabled(semRegistro);
}

// The wallet value is the records' rest, kept by the form and not by the
// user: it is written by itself, at once, and the row takes it as stored. The
// title as a whole is not saved here: that would send whatever the user has
// typed and not yet confirmed, behind the close question, and run the
// title's save checks on a title that is only being looked at.
void TF_Titulo_Pagar_Detalhe::AtualizaValorCarteira(Currency Valor, bool SinalizaLista)
{
    TDataSet *T = MainTable;
    // An equal value ends the method at the test below, so merely opening a title whose wallet is
    // right writes nothing. A null wallet doesn't count as equal to zero: it is written as 0.
    TField *carteira = T->FindField(QStringLiteral("VALOR_CARTEIRA"));
    // A title shown read-only is never written.
    if (!carteira || EmConsulta() || NO_Update || (!carteira->IsNull() && carteira->AsCurrency() == Valor))
        return;
    // Puts the flag, the title's post handlers and the list's mark back on every way out,
    // including the early returns and an exception from the database. It must be built before the
    // handlers are cleared, because it keeps the copies to restore.
    struct Guarda {
        TF_Titulo_Pagar_Detalhe *f;
        bool sinaliza;
        TDataSetNotifyEvent antes, depois;
        ~Guarda()
        {
            f->m_atualizandoCarteira = false;
            f->MainTable->BeforePost = antes;
            f->MainTable->AfterPost = depois;
            // Lowered only if this call raised it, so an update made without the mark leaves the
            // list's flag alone.
            if (sinaliza && f->Lista())
                f->Lista()->v_atualiza_modalidade = false;
        }
    } guarda{this, SinalizaLista, T->BeforePost, T->AfterPost};
    m_atualizandoCarteira = true;
    if (SinalizaLista && Lista())
        Lista()->v_atualiza_modalidade = true;

    // A title still being inserted takes the value with its own save.
    if (T->State() == dsInsert) {
        // The row isn't in the table yet, so an UPDATE would find nothing to change; setting the
        // field is enough.
        carteira->SetAsCurrency(Valor);
        Calcula_Valor_Liquido();
        return;
    }
    {
        // The inner block ends the transaction before the row on screen is touched. If the
        // statement fails, the exception leaves the method before the field is set, so the screen
        // doesn't show a value that wasn't stored.
        TUnitOfWork unit(T->Database());
        TQuery q(QStringLiteral("Q_ValorCarteira"), QStringLiteral("Data_Base"));
        q.SQL().SetText(Prg + QStringLiteral(" UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = :VALOR_CARTEIRA"
                                             " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));
        q.ParamByName("VALOR_CARTEIRA").SetAsCurrency(Valor);
        q.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(T->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        q.ExecSQL();
        unit.Commit();
    }
    // Read before any Edit or Post below changes it, because it decides how the title is left at
    // the end.
    const TDataSetState estado = T->State();
    // Covers both posted changes waiting in the cache and values typed into the row but not
    // posted. Posting here would push the latter through as if the user had confirmed them, so the
    // row is left in edit and the value goes out with the user's own save.
    if (T->UpdatesPending() || RegistroAlterado(T)) {
        // The user's own changes are pending: the value joins them.
        if (estado == dsBrowse)
            T->Edit();
        carteira->SetAsCurrency(Valor);
        Calcula_Valor_Liquido();
        return;
    }
    // Nothing of the user's is pending: the row takes the value as stored
    // (a refresh, not a save, so the title's save rules do not run).
    T->BeforePost = nullptr;
    T->AfterPost = nullptr;
    if (estado == dsBrowse)
        T->Edit();
    carteira->SetAsCurrency(Valor);
    Calcula_Valor_Liquido();
    // Post moves the value into the cache, and CommitUpdates then marks it as stored, which the
    // UPDATE above has made true. Without the second call the title would look changed and the
    // value would be sent again.
    T->Post();
    T->CommitUpdates();
    // The post has ended the edit, so a title the user was editing is put back into that state.
    if (estado == dsEdit)
        T->Edit();
}

// The return path saves through Gravar and leaves the state as that call does. The ordinary path
// saves through Grava and reopens the edit, so the user can go on with the title after the record
// is made.
void TF_Titulo_Pagar_Detalhe::GravaTituloParaModalidade()
{
    if (Lista() && Lista()->utiliza_devolucao == 1) {
        Gravar(MainTable);
    } else {
        Grava();
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
    }
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterInsert(TDataSet *DataSet)
{
    auto campo = [DataSet](const char *c) { return DataSet->FieldByName(QString::fromLatin1(c)); };
    // The key is drawn before the post, so a record has its identity while it is still in the
    // cache. A cancelled insert leaves a gap in the sequence.
    campo("ID_TITULO_PAGAR_MODALIDADE")->SetAsFloat(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE")));
    campo("SEQUENCIAL_TITULO_PAGAR")->SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    // Code and description are stored side by side, so a change to this default has to change both
    // lines.
    campo("MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("01"));
    campo("DESCRICAO_MODALIDADE")->SetAsString(QStringLiteral("Crédito Conta Corrente"));
    campo("VALOR_RECEITA_BRUTA_ACUMULADA")->SetAsInteger(0);
    campo("PAGAMENTO_FGTS")->SetAsInteger(0);
    campo("VALOR_OUTRAS_ENTIDADES")->SetAsInteger(0);
    campo("CODIGO_INDICE")->SetAsInteger(1);
    AbreTotalModalidade();
    // Suggests what the title still needs. Launched records reduce it, except rejected ones and
    // those already settled, whose payment is taken off again here. With an updated value of 200,
    // a total of 150 and 100 of that settled, the suggestion is 200 - (150 - 100) = 150. The
    // totals must be reopened just before, or this would use figures from an earlier read.
    campo("VALOR")->SetAsCurrency(Quantia(MainTable, "VALOR_ATUALIZADO") -
                                  (Quantia(Q_Total_Modalidade.get(), "VALOR_TOTAL") -
                                   Quantia(Q_Total_Modalidade.get(), "VALOR_MODALIDADE_BAIXADA")));
    TQuery q(QStringLiteral("Q_TipoConta"), QStringLiteral("Data_Base"));
    q.SQL().SetText(Prg + QStringLiteral(" SELECT TIPO_CONTA FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :FORNECEDOR"));
    q.ParamByName("FORNECEDOR").SetValue(MainTable->FieldByName("CODIGO_FORNECEDOR")->Value());
    q.Open();
    // Only the supplier's "2" is carried over, with padding trimmed. A missing supplier, a null or
    // any other value gives "1".
    const bool poupanca = !q.IsEmpty() && q.Fields(0)->AsString().trimmed() == QLatin1String("2");
    campo("TIPO_CONTA")->SetAsString(poupanca ? QStringLiteral("2") : QStringLiteral("1"));
}

void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeBeforePost(TDataSet *DataSet)
{
    TModalidadePagamento m;
    m.Novo = DataSet->State() == dsInsert;
    m.Valor = Quantia(DataSet, "VALOR");
    // Only a changed record has an earlier value. It is needed beside the totals read below, since
    // those still count the stored value and not the one being posted.
    if (!m.Novo)
        m.ValorAntigo = QuantiaAntiga(DataSet, "VALOR");
    m.CodigoBancoModalidade = Texto(DataSet, "CODIGO_BANCO_MODALIDADE");
    m.ModalidadePagamento = Texto(DataSet, "MODALIDADE_PAGAMENTO");
    m.CodigoBancoFornecedor = Texto(DataSet, "CODIGO_BANCO_FORNECEDOR");
    m.CodigoAgenciaFornecedor = Texto(DataSet, "CODIGO_AGENCIA_FORNECEDOR");
    m.ContaCorrenteFornecedor = Texto(DataSet, "CONTA_CORRENTE_FORNECEDOR");
    m.RazaoSocialFavorecido = Texto(DataSet, "RAZAO_SOCIAL_FAVORECIDO");
    m.TipoPessoaFavorecido = Texto(DataSet, "TIPO_PESSOA_FAVORECIDO");
    m.CnpjCpfFavorecido = Texto(DataSet, "CNPJ_CPF_FAVORECIDO");
    m.TipoChave = Texto(DataSet, "TIPO_CHAVE");
    m.ChavePix = Texto(DataSet, "CHAVE_PIX");
    m.PixQrcode = Texto(DataSet, "PIX_QRCODE");
    m.TipoConta = Texto(DataSet, "TIPO_CONTA");
    m.FinalidadeDoc = Texto(DataSet, "FINALIDADE_DOC");
    // A document value left blank stays unset in the structure, so the rules can tell it from a
    // typed zero.
    if (!DataSet->FieldByName("VALOR_DOCUMENTO")->IsNull())
        m.ValorDocumento = Quantia(DataSet, "VALOR_DOCUMENTO");
    m.CodigoBarraBoleto = Texto(DataSet, "CODIGO_BARRA_BOLETO");
    m.DataVencimentoBoleto = Data(DataSet, "DATA_VENCIMENTO_BOLETO");
    m.DataPagamentoBoleto = Data(DataSet, "DATA_PAGAMENTO_BOLETO");
    m.CodigoBanco = Texto(DataSet, "CODIGO_BANCO");

    TContextoModalidade ctx;
    ctx.Titulo.Valor = Quantia(MainTable, "VALOR");
    ctx.Titulo.ValorAberto = Quantia(MainTable, "VALOR_ABERTO");
    ctx.Titulo.ValorAtualizado = Quantia(MainTable, "VALOR_ATUALIZADO");
    ctx.Titulo.ValorLiquido = Quantia(MainTable, "VALOR_LIQUIDO");
    // Read again at each post, so the rules judge against the records as the server has them now,
    // not as they were when the list was opened.
    AbreTotalModalidade();
    ctx.Total.ValorTotal = Quantia(Q_Total_Modalidade.get(), "VALOR_TOTAL");
    ctx.Total.ValorModalidadeBaixada = Quantia(Q_Total_Modalidade.get(), "VALOR_MODALIDADE_BAIXADA");
    ctx.ValidarCnpjCpf = LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF"));
    // The paying bank's layout as the modality form read it; a record posted
    // without that form carries its paying bank's layout itself.
    TF_Titulo_Pagar_Detalhe_Modalidade *form = F_Titulo_Pagar_Detalhe_Modalidade;
    // A layout of blanks in the form counts as none. The record's own comes from the listing's
    // join with the paying bank, so a newly inserted row has nothing there yet.
    ctx.LeiautePagfor = form && !form->leiaute_pagfor.trimmed().isEmpty() ? form->leiaute_pagfor.trimmed()
                                                                           : Texto(DataSet, "LEIAUTE_PAGFOR").trimmed();

    const TGravacaoModalidade g = RegrasGravacaoModalidade(m, ctx);
    // The focus step is passed as a callback, so MostraRecusa decides when it runs; FocaColuna
    // accepts a null form.
    if (g.Recusa)
        MostraRecusa(*g.Recusa, [&] { FocaColuna(form, g.Recusa->Foco); });
    // The row is still being posted, so values set here are stored by the same post. An entry
    // without a value clears the field to null, which differs from writing empty text.
    for (const TEscritaCampo &e : g.Escritas) {
        TField *f = DataSet->FieldByName(e.Campo);
        if (e.Valor)
            f->SetAsString(*e.Valor);
        else
            f->Clear();
    }
}

// ---------------------------------------------------------- commands

void TF_Titulo_Pagar_Detalhe::SpeedButton1Click(TObject *)
{
    // The state set when the list was last opened is tested again, so a direct call obeys it as a
    // click does.
    if (!SpeedButton1->Enabled())
        return;
    TF_Titulo_Pagar_Detalhe_Modalidade *form = F_Titulo_Pagar_Detalhe_Modalidade;
    // A record points at a stored title.
    if (Lista() && Lista()->utiliza_devolucao == 1) {
        if (EmEdicao())
            Gravar(MainTable);
        // On the return path the insert is made here and the form only edits the row, which fires
        // the AfterInsert defaults before the form is shown. On the other path the form receives
        // the dataset and handles the new record itself.
        Q_Titulo_Modalidade->Insert();
        form->ShowModal();
        // Runs once the modal form has closed, for a record that may have been left in insert
        // state; the reopening below needs the dataset out of it.
        detalhe::CancelaEstadoAberto(Q_Titulo_Modalidade);
    } else {
        if (EmEdicao())
            GravaTituloParaModalidade();
        form->NovoRegistro(Q_Titulo_Modalidade);
    }
    // Saving may have left the title in browse. It goes back to edit so the user can continue,
    // unless the entry note is closed.
    if (!v_nota_entrada_fechado && MainTable->State() == dsBrowse)
        MainTable->Edit();
    ReabreModalidades();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton2Click(TObject *)
{
    TF_Titulo_Pagar_Detalhe_Modalidade *form = F_Titulo_Pagar_Detalhe_Modalidade;
    // Only a title not yet stored is saved first; one already in the table can have its records
    // changed while its own edits stay open.
    if (EmInsercao())
        GravaTituloParaModalidade();
    // Tested after the save, so a new title without records is still stored before the method
    // ends.
    if (Q_Titulo_Modalidade->IsEmpty())
        return;
    if (Lista() && Lista()->utiliza_devolucao == 1) {
        Q_Titulo_Modalidade->Edit();
        form->ShowModal();
        detalhe::CancelaEstadoAberto(Q_Titulo_Modalidade);
    } else {
        form->AlteraRegistro(Q_Titulo_Modalidade);
    }
    ReabreModalidades();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click(TObject *)
{
    if (!SpeedButton3->Enabled() || Q_Titulo_Modalidade->IsEmpty())
        return;
    if (Lista() && Lista()->utiliza_devolucao == 1) {
        // Kept in the cache: the wizard's save of the title writes it.
        Q_Titulo_Modalidade->Delete();
    } else {
        // Outside the return path the form carries out the deletion. The list is then read again,
        // and its AfterOpen recalculates the add button, the wallet value and the payee controls.
        F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(Q_Titulo_Modalidade);
        Q_Titulo_Modalidade->Close();
        Q_Titulo_Modalidade->ParamByName("CHAVE").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
        Q_Titulo_Modalidade->Open();
    }
    AbreTotalModalidade();
}

// ------------------------------------------- the return wizard's save

void TF_Titulo_Pagar_Detalhe::EnviaModalidadesComTitulo()
{
    // Sends the cached records but keeps them marked as pending. If the title's save fails
    // afterwards, they are still in the cache and can be sent again.
    if (Q_Titulo_Modalidade->Active() && Q_Titulo_Modalidade->UpdatesPending())
        Q_Titulo_Modalidade->ApplyUpdates();
}

void TF_Titulo_Pagar_Detalhe::ModalidadesGravadasComTitulo()
{
    // Call it only after the title's save has been stored. It clears the pending marks that
    // EnviaModalidadesComTitulo left; doing so earlier would lose the records if the save were
    // undone.
    if (Q_Titulo_Modalidade->Active() && Q_Titulo_Modalidade->UpdatesPending())
        Q_Titulo_Modalidade->CommitUpdates();
}
