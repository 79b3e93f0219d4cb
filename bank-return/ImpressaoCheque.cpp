/*
 * Keeps a working list of cheques in a temporary table and prints a numbered batch from it.
 * CriaLista must run first on the same connection, since the table belongs to the database
 * session; the lookups, batches and totals then filter it by account and by imprime = 1. A batch
 * is defined only by its number range, and NumeraLote and ImprimeCheques each read it anew through
 * Lote. NumeraLote and MarcaLoteFeito change the list alone, while ImprimeCheques writes the
 * numbers to the bank movements.
 */
#include "bank-return/ImpressaoCheque.h"

#include "bank-return/NumeracaoCheque.h"
#include "platform/components/Extenso.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/Exceptions.h"

#include <memory>

namespace cheque {

namespace {

// The query comes back unopened, so the caller binds its parameters first and then opens or
// executes it. The caller owns it, and fields read from it must not outlive it.
std::unique_ptr<TQuery> Consulta(TDatabase *db, const QStringList &sql)
{
    auto q = std::make_unique<TQuery>(QStringLiteral("Q_Cheque"));
    q->SetDatabase(db);
    q->SQL().SetLines(sql);
    return q;
}

// For statements without parameters; the query is gone once it has run.
void Executa(TDatabase *db, const QString &sql)
{
    Consulta(db, {sql})->ExecSQL();
}

// The rows of an open query of cheques; IMPRIMIR_VALOR_EXTENSO where it has it.
std::vector<TChequeLista> LeLinhas(TQuery &q)
{
    q.Open();
    // Looked up once before the loop and allowed to be absent: the query of ChequesParaAdicionar
    // does not select this column, so its cheques carry false.
    TField *extenso = q.FindField(u"imprimir_valor_extenso");
    std::vector<TChequeLista> cheques;
    for (; !q.Eof(); q.Next()) {
        TChequeLista c;
        c.Movimento = q.FieldByName(u"sequencial_movimento_bancario")->AsLargeInt();
        c.Documento = q.FieldByName(u"documento")->AsString();
        c.Nominal = q.FieldByName(u"nominal")->AsString();
        c.Valor = q.FieldByName(u"valor")->AsCurrency();
        // The statements deliver the date as ISO text through to_char, so parsing does not depend
        // on regional settings. An empty text gives an invalid date.
        c.Data = QDate::fromString(q.FieldByName(u"data")->AsString(), Qt::ISODate);
        c.ImprimirValorExtenso = extenso && extenso->AsInteger() != 0;
        cheques.push_back(std::move(c));
    }
    return cheques;
}

// The batch: the list's first qtde rows of the account, in the list's order.
// Taking them after ordering keeps the numbered rows the ones printed.
std::vector<TChequeLista> LeCheques(TDatabase *db, qint64 sequencialConta, std::optional<qint64> qtde)
{
    // The left joins keep a listed cheque even when its movement or the company's parameters are
    // missing; the flag is then 0. The movement key ends the ordering as a tie-breaker: unnumbered
    // cheques share the document '-' and may share a payee, and without it LIMIT could pick
    // different rows on each read of the same range.
    QStringList sql{
        QStringLiteral("SELECT w.documento, w.nominal, to_char(w.data, 'YYYY-MM-DD') data, w.valor,"),
        QStringLiteral("       w.sequencial_movimento_bancario,"),
        QStringLiteral("       coalesce(p.imprimir_valor_extenso, 0) imprimir_valor_extenso"),
        QStringLiteral("FROM pg_temp.work_cheque w"),
        QStringLiteral("LEFT JOIN korva_fin.movimento_bancario m"),
        QStringLiteral("       ON m.sequencial_movimento_bancario = w.sequencial_movimento_bancario"),
        QStringLiteral("LEFT JOIN korva_fin.parametros p ON p.codigo_empresa = m.codigo_empresa"),
        QStringLiteral("WHERE w.imprime = 1 AND w.sequencial_conta_corrente = :conta"),
        QStringLiteral("ORDER BY w.documento, w.nominal, w.sequencial_movimento_bancario"),
    };
    if (qtde) sql << QStringLiteral("LIMIT :qtde");
    auto q = Consulta(db, sql);
    q->ParamByName(u"conta").SetAsLargeInt(sequencialConta);
    // Bound under the same condition that put the parameter into the statement.
    if (qtde) q->ParamByName(u"qtde").SetAsLargeInt(*qtde);
    return LeLinhas(*q);
}

// Only a null is replaced; a stored zero is returned as zero.
int Inteiro(TQuery &q, QAnyStringView campo, int seNulo)
{
    TField *f = q.FieldByName(campo);
    return f->IsNull() ? seNulo : f->AsInteger();
}

} // namespace

void CriaLista(TDatabase *db)
{
    // One unit: the list is there whole, or the one before stays.
    TUnitOfWork unidade(db);
    // The pg_temp prefix confines the drop to this session's table, so a permanent table of the
    // same name is never touched.
    Executa(db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.work_cheque"));
    // documento starts as '-' and later receives the cheque number as text, so a number can have
    // at most 10 digits. imprime is 1 while the cheque is waiting to be printed and 0 once its
    // batch is done.
    Consulta(db, {
        QStringLiteral("CREATE TEMPORARY TABLE work_cheque ("),
        QStringLiteral("  documento                      varchar(10) NOT NULL,"),
        QStringLiteral("  nominal                        varchar(40),"),
        QStringLiteral("  valor                          numeric(12,2) NOT NULL,"),
        QStringLiteral("  imprime                        numeric(1),"),
        QStringLiteral("  recibo                         numeric(1),"),
        QStringLiteral("  sequencial_movimento_bancario  numeric NOT NULL,"),
        QStringLiteral("  sequencial_conta_corrente      numeric NOT NULL,"),
        QStringLiteral("  data                           timestamp(0))"),
    })->ExecSQL();
    Executa(db, QStringLiteral("CREATE INDEX ak_work_cheque_documento ON pg_temp.work_cheque (documento)"));
    // Takes the unnumbered cheques of all accounts, each marked for printing; the account is
    // chosen only when the list is read. The rows are copies, so later changes to a movement do
    // not show up in the list.
    Consulta(db, {
        QStringLiteral("INSERT INTO pg_temp.work_cheque (sequencial_movimento_bancario, sequencial_conta_corrente,"),
        QStringLiteral("  documento, nominal, valor, imprime, recibo, data)"),
        QStringLiteral("SELECT sequencial_movimento_bancario, sequencial_conta_corrente, documento, nominal,"),
        QStringLiteral("       valor, 1, imprime_recibo, data"),
        QStringLiteral("FROM korva_fin.movimento_bancario"),
        QStringLiteral("WHERE codigo_especie_movimento = 'CHE' AND documento = '-'"),
        QStringLiteral("ORDER BY documento, nominal, sequencial_movimento_bancario"),
    })->ExecSQL();
    unidade.Commit();
}

void DescartaLista(TDatabase *db)
{
    // IF EXISTS makes this harmless when no list was created or it was already dropped.
    Executa(db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.work_cheque"));
}

// Besides the name it gives the account key stored with the bank, which ContaPadrao can turn into
// a branch code and an account number. An unknown code gives no value instead of an exception.
std::optional<TBanco> Banco(TDatabase *db, qint64 codigoBanco)
{
    auto q = Consulta(db, {QStringLiteral("SELECT nome, codigo_banco, sequencial_conta_corrente FROM korva_fin.banco"),
                           QStringLiteral("WHERE codigo_banco = :banco")});
    q->ParamByName(u"banco").SetAsLargeInt(codigoBanco);
    q->Open();
    if (q->Eof()) return std::nullopt;
    return TBanco{q->FieldByName(u"nome")->AsString(), q->FieldByName(u"sequencial_conta_corrente")->AsLargeInt()};
}

// The branch code is searched within one bank, so the same code at another bank does not match.
// The key returned here is the one Conta expects.
std::optional<TAgencia> Agencia(TDatabase *db, qint64 codigoBanco, const QString &codigoAgencia)
{
    auto q = Consulta(db, {QStringLiteral("SELECT nome, sequencial_agencia FROM korva_fin.agencia"),
                           QStringLiteral("WHERE codigo_banco = :bank AND codigo_agencia = :ag")});
    q->ParamByName(u"bank").SetAsLargeInt(codigoBanco);
    q->ParamByName(u"ag").SetAsString(codigoAgencia);
    q->Open();
    if (q->Eof()) return std::nullopt;
    return TAgencia{q->FieldByName(u"sequencial_agencia")->AsLargeInt(), q->FieldByName(u"nome")->AsString()};
}

std::optional<TConta> Conta(TDatabase *db, qint64 sequencialAgencia, qint64 codigoEmpresa, const QString &numeroConta)
{
    // The lookup offers only the company's accounts; a typed number is held
    // to the same, or a cheque of another company's account could be printed.
    auto q = Consulta(db, {QStringLiteral("SELECT nome, sequencial_conta_corrente FROM korva_fin.conta_corrente"),
                           QStringLiteral("WHERE sequencial_agencia = :agencia"),
                           QStringLiteral("  AND numero_conta = :conta"),
                           QStringLiteral("  AND codigo_empresa = :empresa")});
    q->ParamByName(u"agencia").SetAsLargeInt(sequencialAgencia);
    q->ParamByName(u"conta").SetAsString(numeroConta);
    q->ParamByName(u"empresa").SetAsLargeInt(codigoEmpresa);
    q->Open();
    if (q->Eof()) return std::nullopt;
    return TConta{q->FieldByName(u"sequencial_conta_corrente")->AsLargeInt(), q->FieldByName(u"nome")->AsString()};
}

// Goes the opposite way to Agencia and Conta: from an account key to the codes a user would type.
// The inner join gives no value when the account's branch is missing.
std::optional<TContaPadrao> ContaPadrao(TDatabase *db, qint64 sequencialContaCorrente)
{
    auto q = Consulta(db, {
        QStringLiteral("SELECT c.numero_conta, a.codigo_agencia"),
        QStringLiteral("FROM korva_fin.conta_corrente c JOIN korva_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia"),
        QStringLiteral("WHERE c.sequencial_conta_corrente = :conta"),
    });
    q->ParamByName(u"conta").SetAsLargeInt(sequencialContaCorrente);
    q->Open();
    if (q->Eof()) return std::nullopt;
    return TContaPadrao{q->FieldByName(u"codigo_agencia")->AsString(), q->FieldByName(u"numero_conta")->AsString()};
}

QString ErroNumeracao(qint64 primeiro, qint64 ultimo)
{
    // Zero is tested first, so 5 to 0 is reported as a zero and not as an inverted range. Equal
    // numbers pass and mean a batch of one cheque; an empty text means the range is accepted.
    if (primeiro == 0 || ultimo == 0) return QStringLiteral("Número inicial e/ou final não pode ser ZERO !");
    if (primeiro > ultimo) return QStringLiteral("Número inicial não pode ser maior que o final !");
    return QString();
}

std::vector<TChequeLista> ChequesParaImprimir(TDatabase *db, qint64 sequencialConta)
{
    return LeCheques(db, sequencialConta, std::nullopt);
}

std::vector<TChequeLista> Lote(TDatabase *db, qint64 sequencialConta, qint64 primeiro, qint64 ultimo)
{
    // Both ends count: 101 to 105 asks for 5 cheques. With only 3 on the list the batch has 3, and
    // 104 and 105 stay unused. The range must have passed ErroNumeracao, because 5 to 3 would give
    // LIMIT -1, which PostgreSQL rejects.
    return LeCheques(db, sequencialConta, ultimo - primeiro + 1);
}

Currency TotalLista(TDatabase *db, qint64 sequencialConta)
{
    // Sums every cheque of the account still marked for printing, not just one batch. Without rows
    // sum gives null, which coalesce turns into zero.
    auto q = Consulta(db, {QStringLiteral("SELECT coalesce(sum(valor), 0) valor FROM pg_temp.work_cheque"),
                           QStringLiteral("WHERE imprime = 1 AND sequencial_conta_corrente = :conta")});
    q->ParamByName(u"conta").SetAsLargeInt(sequencialConta);
    q->Open();
    return q->FieldByName(u"valor")->AsCurrency();
}

std::vector<qint64> NumeraLote(TDatabase *db, qint64 sequencialConta, qint64 primeiro, qint64 ultimo)
{
    // The batch is read in full before the first update, because the updates change documento, the
    // first sort key of that read.
    const std::vector<TChequeLista> lote = Lote(db, sequencialConta, primeiro, ultimo);
    std::vector<qint64> movimentos;
    TUnitOfWork unidade(db);
    auto u = Consulta(db, {QStringLiteral("UPDATE pg_temp.work_cheque SET documento = :doc"),
                           QStringLiteral("WHERE sequencial_movimento_bancario = :sequencial")});
    // Numbers follow the batch order: starting at 101, the first cheque gets 101 and the second
    // 102. One statement serves all rows, with its parameters bound again each time.
    qint64 numero = primeiro;
    for (const TChequeLista &c : lote) {
        u->ParamByName(u"doc").SetAsString(QString::number(numero++));
        u->ParamByName(u"sequencial").SetAsLargeInt(c.Movimento);
        u->ExecSQL();
        movimentos.push_back(c.Movimento);
    }
    unidade.Commit();
    // Reached only after the commit, so an exception leaves the caller without keys and the list
    // as it was. The keys are in number order and fit MarcaLoteFeito.
    return movimentos;
}

// Keys 7 and 9 give "7,9"; no keys give an empty text, which is not valid between the parentheses
// of IN.
QString ListaIn(const std::vector<qint64> &movimentos)
{
    QStringList partes;
    for (qint64 m : movimentos) partes << QString::number(m);
    return partes.join(QLatin1Char(','));
}

void MarcaLoteFeito(TDatabase *db, const std::vector<qint64> &movimentos)
{
    // An empty batch has to stop here, since IN () is a syntax error.
    if (movimentos.empty()) return;
    // Built from integer keys only: nothing typed reaches the statement.
    Executa(db, QStringLiteral("UPDATE pg_temp.work_cheque SET imprime = 0 WHERE sequencial_movimento_bancario IN (")
                    + ListaIn(movimentos) + QStringLiteral(")"));
}

QString ErroPeriodo(const QDate &inicial, const QDate &final)
{
    // Validity comes first because comparing an invalid date would say nothing useful. A period of
    // a single day is accepted.
    if (!inicial.isValid() || !final.isValid()) return QStringLiteral("Período inicial e/ou final não pode ficar em branco !");
    if (inicial > final) return QStringLiteral("Período inicial não pode ser maior que o final !");
    return QString();
}

QStringList SqlChequesParaAdicionar(bool impressos)
{
    QStringList sql{
        QStringLiteral("SELECT m.documento, m.nominal, m.valor, m.sequencial_movimento_bancario,"),
        QStringLiteral("       to_char(m.data, 'YYYY-MM-DD') data"),
        QStringLiteral("FROM korva_fin.movimento_bancario m"),
        QStringLiteral("WHERE m.sequencial_conta_corrente = :conta AND m.codigo_especie_movimento = 'CHE'"),
        QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM pg_temp.work_cheque w"),
        QStringLiteral("                  WHERE w.sequencial_movimento_bancario = m.sequencial_movimento_bancario"),
        QStringLiteral("                    AND w.imprime = 1)"),
    };
    // Cheques already numbered are limited to a period, unnumbered ones are not. The upper limit
    // is the day after the final one, exclusive, so a movement with a time of day on the last day
    // still counts: a final day of the 31st takes everything before the 1st.
    if (impressos)
        sql << QStringLiteral("  AND m.documento <> '-' AND m.data >= CAST(:inicial AS date) AND m.data < CAST(:final AS date) + 1");
    else
        sql << QStringLiteral("  AND m.documento = '-'");
    sql << QStringLiteral("ORDER BY m.documento, m.sequencial_movimento_bancario");
    return sql;
}

std::vector<TChequeLista> ChequesParaAdicionar(TDatabase *db, qint64 sequencialConta, bool impressos,
                                               const QDate &inicial, const QDate &final)
{
    auto q = Consulta(db, SqlChequesParaAdicionar(impressos));
    q->ParamByName(u"conta").SetAsLargeInt(sequencialConta);
    // The two dates exist as parameters only in the statement for numbered cheques; otherwise the
    // arguments are ignored.
    if (impressos) {
        q->ParamByName(u"inicial").SetAsString(inicial.toString(Qt::ISODate));
        q->ParamByName(u"final").SetAsString(final.toString(Qt::ISODate));
    }
    return LeLinhas(*q);
}

QString AdicionaCheque(TDatabase *db, qint64 movimento)
{
    auto q = Consulta(db, {QStringLiteral("SELECT imprime FROM pg_temp.work_cheque WHERE sequencial_movimento_bancario = :sequencial")});
    q->ParamByName(u"sequencial").SetAsLargeInt(movimento);
    q->Open();
    // A cheque can be in one of three states: waiting on the list, which is refused with this
    // message; on the list with its batch done, which is marked again; or absent, which is copied
    // in from its movement.
    if (!q->Eof() && q->FieldByName(u"imprime")->AsInteger() == 1) return QStringLiteral("Este registro já existe !");
    // Read before Close, while the query can still tell whether a row was found.
    const bool naLista = !q->Eof();
    q->Close();
    auto u = naLista
                 ? Consulta(db, {QStringLiteral("UPDATE pg_temp.work_cheque SET imprime = 1 WHERE sequencial_movimento_bancario = :sequencial")})
                 : Consulta(db, {
                       QStringLiteral("INSERT INTO pg_temp.work_cheque (sequencial_movimento_bancario, sequencial_conta_corrente,"),
                       QStringLiteral("  documento, nominal, valor, imprime, recibo, data)"),
                       QStringLiteral("SELECT sequencial_movimento_bancario, sequencial_conta_corrente, documento, nominal,"),
                       QStringLiteral("       valor, 1, imprime_recibo, data"),
                       QStringLiteral("FROM korva_fin.movimento_bancario WHERE sequencial_movimento_bancario = :sequencial"),
                   });
    u->ParamByName(u"sequencial").SetAsLargeInt(movimento);
    // Marking again changes only imprime, so the row keeps the number, payee and value it has on
    // the list. A key without a movement inserts nothing and still returns the empty text.
    u->ExecSQL();
    return QString();
}

TLeiauteCheque LeiauteBanco(TDatabase *db, qint64 codigoBanco)
{
    auto q = Consulta(db, {
        QStringLiteral("SELECT quantidade_linhas, largura, quantidade_cheques, impressao_oitavos,"),
        QStringLiteral("  linha_valor, coluna_valor, linha_extenso1, coluna_extenso1, linha_extenso2, coluna_extenso2,"),
        QStringLiteral("  linha_nominal, coluna_nominal, linha_data, coluna_data, linha_ano, coluna_ano"),
        QStringLiteral("FROM korva_fin.banco WHERE codigo_banco = :banco"),
    });
    q->ParamByName(u"banco").SetAsLargeInt(codigoBanco);
    q->Open();
    if (q->Eof()) throw Exception(QStringLiteral("Banco Inexistente !"));
    TLeiauteCheque l;
    l.QuantidadeLinhas = Inteiro(*q, u"quantidade_linhas", l.QuantidadeLinhas);
    l.Largura = Inteiro(*q, u"largura", l.Largura);
    l.QuantidadeCheques = Inteiro(*q, u"quantidade_cheques", l.QuantidadeCheques);
    // Only the value 1 selects 8 lines per inch; null and any other number mean 6.
    l.Oitavos = Inteiro(*q, u"impressao_oitavos", 0) == 1;
    l.LinhaValor = Inteiro(*q, u"linha_valor", 1);
    l.ColunaValor = Inteiro(*q, u"coluna_valor", 1);
    l.LinhaExtenso1 = Inteiro(*q, u"linha_extenso1", 1);
    l.ColunaExtenso1 = Inteiro(*q, u"coluna_extenso1", 1);
    l.LinhaExtenso2 = Inteiro(*q, u"linha_extenso2", 1);
    l.ColunaExtenso2 = Inteiro(*q, u"coluna_extenso2", 1);
    l.LinhaNominal = Inteiro(*q, u"linha_nominal", 1);
    l.ColunaNominal = Inteiro(*q, u"coluna_nominal", 1);
    l.LinhaData = Inteiro(*q, u"linha_data", 1);
    l.ColunaData = Inteiro(*q, u"coluna_data", 1);
    l.LinhaAno = Inteiro(*q, u"linha_ano", 1);
    l.ColunaAno = Inteiro(*q, u"coluna_ano", 1);
    return l;
}

QString CidadeEmpresa(TDatabase *db, qint64 codigoEmpresa)
{
    auto q = Consulta(db, {QStringLiteral("SELECT cidade FROM korva_fis.empresa WHERE codigo_empresa = :empresa")});
    q->ParamByName(u"empresa").SetAsLargeInt(codigoEmpresa);
    q->Open();
    // Without a company row the city is empty, and the date line on the face then starts with its
    // comma.
    return q->Eof() ? QString() : q->FieldByName(u"cidade")->AsString();
}

void ImprimeCheques(TDatabase *db, TRDprint &impressora, qint64 codigoBanco, const QString &cidade,
                    qint64 sequencialConta, qint64 primeiro, qint64 ultimo)
{
    // This one read feeds both the faces and the updates below, so the cheque printed in place k
    // receives primeiro + k, counting from 0.
    const std::vector<TChequeLista> lote = Lote(db, sequencialConta, primeiro, ultimo);
    if (lote.empty()) return;
    // Read before the job is opened: an unknown bank throws here while there is nothing to
    // discard.
    const TLeiauteCheque leiaute = LeiauteBanco(db, codigoBanco);

    std::vector<TChequeFace> faces;
    for (const TChequeLista &c : lote) faces.push_back({c.Valor, c.Nominal, c.Data, c.ImprimirValorExtenso});

    // The page size has to be set before Abrir, as the pages are composed for it from then on.
    AplicaLeiauteCheque(impressora, leiaute);
    impressora.Abrir();
    try {
        ImprimeFacesCheque(impressora, leiaute, cidade, faces);
        // The set-up appears after the faces are composed but before any number is written, so
        // cancelling costs only the job. EAbort tells the caller that nothing was printed; the
        // handler below finds the job already closed and just passes it on.
        if (!impressora.Setup()) {
            impressora.Descartar();
            throw EAbort();
        }
        // The numbers are written first and kept only if the printer takes
        // the job; a job it refuses leaves every movement unnumbered.
        TUnitOfWork unidade(db);
        auto u = Consulta(db, {QStringLiteral("UPDATE korva_fin.movimento_bancario SET documento = :doc, nominal = :nome"),
                               QStringLiteral("WHERE sequencial_movimento_bancario = :sequencial")});
        qint64 numero = primeiro;
        for (const TChequeLista &c : lote) {
            u->ParamByName(u"doc").SetAsString(QString::number(numero++));
            u->ParamByName(u"nome").SetAsString(c.Nominal);
            u->ParamByName(u"sequencial").SetAsLargeInt(c.Movimento);
            u->ExecSQL();
            // A movement deleted since the list was built would otherwise be printed without its
            // number recorded anywhere. The exception undoes the numbers already written and
            // discards the whole job.
            if (u->RowsAffected() != 1)
                throw Exception(QStringLiteral("Movimento bancário %1 não encontrado.").arg(c.Movimento));
        }
        impressora.Fechar();
        unidade.Commit();
    } catch (...) {
        // By now the unit of work has left its scope without a commit, so its updates are undone.
        // The test avoids discarding a job that was already closed or discarded.
        if (impressora.Aberto()) impressora.Descartar();
        throw;
    }
}

} // namespace cheque
