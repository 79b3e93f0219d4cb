/*
 * Answers the screens' small questions to the database, mostly with a short-lived query that is
 * built, bound, opened and read within one routine. Table lookups share LinhasBusca for their
 * statement and differ in how the key is bound and how much of the row is returned. AbreQuery is
 * the exception in ownership, since its query outlives the call and belongs to the caller.
 * DataHoraServidor first consults a replaceable clock kept in this unit. RegistroAlterado and
 * NomeEstacao run no SQL: they inspect a data set's fields and the workstation's environment.
 */
#include "frame/U_KORVA_Sessao.h"
#include "frame/RelogioServidor.h"

#include "platform/db/Query.h"
#include "platform/rtl/FormatSettings.h"

#include <QSysInfo>
#include <memory>

QString FormAtivo;
bool FormCriado = false;
bool EntryGridCriado = false;

namespace {

std::unique_ptr<TQuery> NovaQuery()
{
    return std::make_unique<TQuery>(QString(), QStringLiteral("Data_Base"));
}

void LinhasBusca(TQuery &q, const QString &Tabela, const QString &Campos, const QString &CampoChave,
                 const QString &Condicao)
{
    q.SQL().Add(QStringLiteral("SELECT ") + Campos + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ") +
                CampoChave + QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the condition from escaping the key test: "A = 1 OR B = 2"
    // becomes "AND (A = 1 OR B = 2)", so rows with another key still do not match.
    if (!Condicao.isEmpty())
        q.SQL().Add(QStringLiteral("AND (") + Condicao + QLatin1Char(')'));
}

// A key as text for the server to convert: numbers with "." as decimal
// separator, dates in the module's short date format (with the time when
// there is one).
QString TextoChave(const QVariant &v)
{
    // Floating-point keys are formatted without a locale, so 1.5 is sent as "1.5" even where the
    // comma is the decimal separator. Types not listed, integers and strings among them, use Qt's
    // own text conversion.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return DateToStr(TDateTime::FromDate(v.toDate()));
    case QMetaType::QDateTime: {
        const TDateTime d = TDateTime::FromDateTime(v.toDateTime());
        return d.TimeOnly().IsZero() ? DateToStr(d) : DateTimeToStr(d);
    }
    default:
        return v.toString();
    }
}

QVariant Valor(const TField *f)
{
    // Turns a database null into an empty QVariant, the same result the lookups give when there is
    // no row; callers cannot tell the two cases apart.
    return f->IsNull() ? QVariant() : f->Value();
}

// Empty in production: only a test fixes the server's clock.
std::function<TDateTime()> g_relogioServidor;

} // namespace

QVariant LeConfiguracao(const QString &Coluna)
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    q->Open();
    // Coluna serves both as the selected item and as the name looked up in the result, so it has
    // to be the name under which the server returns the column.
    return q->IsEmpty() ? QVariant() : Valor(q->FieldByName(Coluna));
}

QVariant BuscaValor(const QString &Tabela, const QString &Campo, const QString &CampoChave, const QString &Condicao,
                    const QVariant &Chave)
{
    auto q = NovaQuery();
    LinhasBusca(*q, Tabela, Campo, CampoChave, Condicao);
    q->ParamByName(u"1").SetAsUntypedText(TextoChave(Chave));
    q->Open();
    return q->IsEmpty() ? QVariant() : Valor(q->Fields(0));
}

std::unique_ptr<TParams> BuscaRegistro(const QString &Tabela, const QString &Campos, const QString &CampoChave,
                                       const QString &Condicao, const QVariant &Chave)
{
    auto q = NovaQuery();
    LinhasBusca(*q, Tabela, Campos, CampoChave, Condicao);
    // The key keeps its own type here, unlike in BuscaValor, which converts it to text first.
    q->ParamByName(u"1").SetValue(Chave);
    q->Open();
    if (q->IsEmpty())
        return nullptr;
    auto lista = std::make_unique<TParams>();
    for (int i = 0; i < q->FieldCount(); ++i) {
        const TField *f = q->Fields(i);
        TParam &p = lista->CreateParam(f->DataType(), f->FieldName(), ptInputOutput);
        p.SetAsString(f->IsNull() ? QString() : f->AsString());
        // The type is set again after the text, so the parameter ends with the column's type
        // whatever SetAsString did to it.
        p.SetDataType(f->DataType());
    }
    return lista;
}

TQuery *AbreQuery(TQuery *&Query, const QString &SQL)
{
    // Query is assigned before Open, so when Open throws, the caller's pointer already refers to
    // the new object and the caller still has to free it. The pointer's former value is
    // overwritten, not freed.
    Query = new TQuery(QString(), QStringLiteral("data_base"));
    Query->SQL().Clear();
    Query->SQL().Add(SQL);
    Query->Open();
    return Query;
}

QVariant EmpresaAtual()
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    q->Open();
    return QVariant(q->FieldByName(u"EMPRESA")->AsInteger());
}

QString NomeEmpresa(double CodigoEmpresa)
{
    // Zero and negative codes stand for all companies and are answered before a query is made; a
    // positive code without a row gives an empty string instead.
    if (CodigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q->ParamByName(u"empresa").SetAsFloat(CodigoEmpresa);
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(u"NOME")->AsString().toUpper();
}

QString RamoAtividadeEmpresa(double CodigoEmpresa)
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT RAMO_ATIVIDADE FROM KORVA_FIS.EMPRESA "));
    q->SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "));
    q->ParamByName(u"CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(u"RAMO_ATIVIDADE")->AsString();
}

QImage LogotipoEmpresa()
{
    // The try block also covers creating and opening the query, so a database error gives the same
    // null image as a missing logo, and the caller can carry on without a picture.
    try {
        auto q = NovaQuery();
        q->SQL().Add(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"));
        q->SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"));
        q->Open();
        if (q->IsEmpty() || q->FieldByName(u"LOGOTIPO")->IsNull())
            return {};
        QImage imagem;
        if (!imagem.loadFromData(q->FieldByName(u"LOGOTIPO")->AsBytes()))
            return {};
        return imagem;
    } catch (...) {
        return {};
    }
}

QString UsuarioBanco()
{
    // Oracle's USER is the login of the session, in upper case, whatever role
    // the session has enabled since.
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT UPPER(SESSION_USER) \"USER\" FROM DUAL"));
    q->Open();
    return q->FieldByName(u"USER")->AsString();
}

int CodigoUsuarioBanco()
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT KORVA.UID() CODIGO_USER FROM DUAL"));
    q->Open();
    return q->FieldByName(u"CODIGO_USER")->AsInteger();
}

void DefineRelogioServidor(std::function<TDateTime()> Relogio)
{
    // Passing an empty function removes the replacement, and DataHoraServidor reads the database
    // again.
    g_relogioServidor = std::move(Relogio);
}

TDateTime DataHoraServidor()
{
    if (g_relogioServidor)
        return g_relogioServidor();
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT SYSDATE() Data FROM DUAL"));
    q->Open();
    const TDateTime agora = q->FieldByName(u"Data")->AsDateTime();
    q->Close();
    return agora;
}

double ProximoSequencial(const QString &NomeSequence)
{
    // Trimmed once, so that ".NEXTVAL" follows the name directly and the error message shows the
    // same name. The name is an identifier and cannot be bound as a parameter.
    const QString nome = NomeSequence.trimmed();
    try {
        auto q = NovaQuery();
        q->SQL().Add(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q->Open();
        // A double holds whole numbers exactly up to 2 to the power 53.
        return q->FieldByName(u"SEQUENCIAL")->AsFloat();
    } catch (const std::exception &) {
        throw Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

int EntidadeAtiva(double IdEntidade)
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral(" select ativa "));
    q->SQL().Add(QStringLiteral("   from korva_ven.entidade "));
    q->SQL().Add(QStringLiteral("  where id_entidade = :id_entidade "));
    q->ParamByName(u"id_entidade").SetAsFloat(IdEntidade);
    q->Open();
    // An unknown entity yields 0.
    return q->IsEmpty() ? 0 : q->FieldByName(u"ativa")->AsInteger();
}

int ConsultaLiberacaoVencimento(double CodigoEmpresa, double CodigoFornecedor, const QString &NumeroTitulo,
                                const QString &UsuarioLiberado, TDateTime DataVencimento)
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT korva_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, "
                                ":codigo_fornecedor, :numero_titulo, :usuario_liberado, :data_vencimento) liberacao"));
    q->SQL().Add(QStringLiteral("  FROM KORVA.DUAL"));
    q->ParamByName(u"codigo_empresa").SetAsFloat(CodigoEmpresa);
    q->ParamByName(u"codigo_fornecedor").SetAsFloat(CodigoFornecedor);
    q->ParamByName(u"numero_titulo").SetAsString(NumeroTitulo);
    q->ParamByName(u"usuario_liberado").SetAsString(UsuarioLiberado);
    q->ParamByName(u"data_vencimento").SetAsDateTime(DataVencimento);
    q->Open();
    return q->FieldByName(u"liberacao")->AsInteger();
}

QString FormataNumeroTituloReceber(double CodigoEmpresa, const QString &NumeroTitulo, double Parcela,
                                   const QString &Separador, const QString &Formato)
{
    QString retorno;
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT korva_fin.pkg_titulo_receber.formatanumerotituloreceber(:p_codigo_empresa, "
                                ":p_numero_titulo, :p_parcela, :p_separador, :p_formato) retorno"));
    q->SQL().Add(QStringLiteral("  FROM KORVA.CONFIG_KORVA"));
    q->ParamByName(u"p_codigo_empresa").SetAsFloat(CodigoEmpresa);
    q->ParamByName(u"p_numero_titulo").SetAsString(NumeroTitulo);
    q->ParamByName(u"p_parcela").SetAsFloat(Parcela);
    q->ParamByName(u"p_separador").SetAsString(Separador);
    q->ParamByName(u"p_formato").SetAsString(Formato);
    q->Open();
    // The function is selected from KORVA.CONFIG_KORVA, so a row comes back only if that table has
    // one; otherwise the text stays empty.
    if (!q->IsEmpty())
        retorno = q->FieldByName(u"retorno")->AsString();
    return retorno;
}

bool TemPermissao(const QString &Operacao, const QString &NomeFormulario)
{
    auto q = NovaQuery();
    q->SQL().Add(QStringLiteral("SELECT KORVA.PKG_KORVA.TEM_PERMISSAO(:operacao, :formulario) PERMITIDO FROM DUAL"));
    q->ParamByName(u"operacao").SetAsString(Operacao);
    q->ParamByName(u"formulario").SetAsString(NomeFormulario);
    q->Open();
    // Only the value 1 grants the right; any other number the server returns denies it.
    return q->FieldByName(u"PERMITIDO")->AsInteger() == 1;
}

bool RegistroAlterado(TDataSet *Query)
{
    if (!Query || !Query->Active() || Query->IsEmpty())
        return false;
    // The state chooses the test for ordinary fields. In any state other than edit or insert, only
    // a modified blob can make the result true.
    const TDataSetState estado = Query->State();
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const TField *f = Query->Fields(i);
        // Blobs are judged by their Modified flag, so their contents are not converted to text and
        // compared.
        if (f->IsBlob()) {
            if (f->Modified())
                return true;
        } else if (estado == dsEdit) {
            // Compares values rather than flags: a field changed from "10" to "20" and then back
            // to "10" counts as unchanged.
            if (f->NewValue().toString() != f->OldValue().toString())
                return true;
        } else if (estado == dsInsert) {
            // A new record has no earlier values to compare with, so one field that is not null is
            // enough, even if a default filled it in.
            if (!f->IsNull())
                return true;
        }
    }
    return false;
}

QString NomeEstacao()
{
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString aparado = cliente.trimmed();
    QString nome = cliente;
    // A client name counts as unusable when it is blank, one of the two fixed texts, shorter than
    // four characters after trimming, or contains "?" or the character 0xFF. "PC1" has three
    // characters, so the computer's own name is used.
    if (aparado.isEmpty() || aparado == QLatin1String("Console") || aparado == QLatin1String("MS Sans Serif") ||
        aparado.size() < 4 || cliente.contains(QLatin1Char('?')) || cliente.contains(QChar(0x00FF)))
        nome = QSysInfo::machineHostName().left(15);
    return nome.toUpper();
}
