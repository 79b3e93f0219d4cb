/*
 * Registers receivable titles with an outside boleto service over HTTP, asks for their printed
 * PDFs, and stores them in the database or saves them for viewing. Sending turns each row of the
 * caller's dataset into a JSON object, posts it alone and writes the integration id from the reply
 * to the title's record. Consulting and batch printing start from that id, so a title has to be
 * sent first; both request a print, take a protocol from the reply, wait, and fetch the PDF by
 * that protocol. The long operations move the cursor of the dataset they are given. The
 * replaceable wait is the one piece of state held here between calls.
 */
#include "receivables/U_PlugBoleto.h"

#include "frame/U_KORVA.h"
#include "platform/db/Query.h"
#include "platform/http/JsonWriter.h"
#include "platform/office/Shell.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/FMXUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>
#include <QUrl>

namespace {

const QString kBanco = QStringLiteral("Data_Base");
const QString kCaminhoLote = QStringLiteral("/api/v1/boletos/lote");
const QString kCaminhoConsulta = QStringLiteral("/api/v1/boletos");
// Serves two requests: a POST to this path under the main address asks for a print, and a GET
// under the print address, with a slash and the protocol added, fetches the PDF.
const QString kCaminhoImpressao = QStringLiteral("/api/v1/boletos/impressao/lote");

// The holder is a local static, so it exists from its first use and both the setter and Aguarda
// work on the same object. It starts empty, which means the real wait.
TEsperaPlugBoleto &Espera()
{
    static TEsperaPlugBoleto espera;
    return espera;
}

// Without a replacement this blocks the calling thread for the whole time.
void Aguarda(int ms)
{
    if (Espera())
        Espera()(ms);
    else
        QThread::msleep(ms);
}

std::unique_ptr<TQuery> Consulta()
{
    return std::make_unique<TQuery>(QString(), kBanco);
}

// A column the dataset lacks reads as empty text instead of raising an error, so datasets with
// different column sets can be passed in. Chave and Valor follow the same rule with zero.
QString Texto(const TDataSet *ds, const char16_t *coluna)
{
    const TField *f = ds->FindField(QStringView(coluna));
    return f ? f->AsString() : QString();
}

// Zero stands for a missing column as well as for a null value; callers cannot tell the two apart.
qint64 Chave(const TDataSet *ds, const char16_t *coluna)
{
    const TField *f = ds->FindField(QStringView(coluna));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

Currency Valor(const TDataSet *ds, const char16_t *coluna)
{
    const TField *f = ds->FindField(QStringView(coluna));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Request bodies travel in the workstation's code page; the writer escaped
// whatever that code page cannot carry.
QByteArray Corpo(const QString &json) { return ToWindows1252(json); }

// Text that does not parse, an empty body included, becomes an exception that gives the parser's
// message and position. Callers therefore deal only with well-formed replies, whose members may
// still be absent.
QJsonDocument LeJson(const QByteArray &resposta)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(resposta, &erro);
    if (erro.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: %1 (posição %2).")
                            .arg(erro.errorString())
                            .arg(erro.offset));
    return doc;
}

// A reply that is no object, or has no "_dados", gives an undefined value. Its toObject and
// toArray are empty, so the readers below can chain lookups without checking each level and test
// only the final result.
QJsonValue Dados(const QByteArray &resposta) { return LeJson(resposta).object().value(QStringLiteral("_dados")); }

// Lets an id or a protocol arrive either as text or as a whole number: "123" and 123 both give
// 123. Null, booleans, arrays, objects and absent members give empty text, which callers treat as
// no value.
QString TextoJson(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return QString();
}

// Every status but 200 ends a consult or a print as an error.
THttpResponse Exige200(THttpResponse r, const QString &pedido)
{
    if (r.StatusCode != 200)
        throw Exception(QStringLiteral("O serviço de registro de boletos respondeu %1 %2 ao pedido de %3.")
                            .arg(r.StatusCode)
                            .arg(r.ReasonPhrase, pedido));
    return r;
}

// Each id is encoded by itself and the commas are added afterwards, so that only separators stay
// as bare commas. The ids "a,b" and "c" give a%2Cb,c, still two entries.
QString ListaIds(const QStringList &ids)
{
    QStringList codificados;
    for (const QString &id : ids)
        codificados << QString::fromLatin1(QUrl::toPercentEncoding(id));
    return codificados.join(QLatin1Char(','));
}

// A numeric or money member fed by a column of another kind is left out
// whole: a member without a value would make the text unreadable.
bool MembroSemValor(const TDataSet *ds, const TDeDadosParaJSON &campo)
{
    // A column that is not named or not found is not a reason to leave the member out:
    // EscreveMembro then writes a default for its kind.
    const TField *f = campo.NomeColunaDataSet().isEmpty() ? nullptr : ds->FindField(campo.NomeColunaDataSet());
    if (!f)
        return false;
    // Decimal here excludes integers, so an integer column mapped to tpMoney is left out, while
    // the same column mapped to tpNumeric is written.
    const bool inteiro = IsIntegerType(f->DataType());
    const bool decimal = IsNumericType(f->DataType()) && !inteiro;
    return (campo.TipoDoCampoJSON() == tpNumeric && !inteiro && !decimal) || (campo.TipoDoCampoJSON() == tpMoney && !decimal);
}

void EscreveMembro(TJsonWriter &w, const TDataSet *ds, const TDeDadosParaJSON &campo)
{
    // This check has to come before Name, because once the name is written a value must follow.
    if (MembroSemValor(ds, campo))
        return;
    w.Name(campo.NomeColunaAPI());
    const TField *f = campo.NomeColunaDataSet().isEmpty() ? nullptr : ds->FindField(campo.NomeColunaDataSet());
    // Without a column the member is still sent, with an empty string, false, null or 0 according
    // to its kind. Each case returns; a new kind needs its own case here, or it would go on to the
    // code below with a null f.
    if (!f) {
        switch (campo.TipoDoCampoJSON()) {
        case tpString: w.String(QString()); return;
        case tpBoolean: w.Boolean(false); return;
        case tpDate:
        case tpDateTime: w.Null(); return;
        case tpNumeric:
        case tpInteger:
        case tpMoney: w.Integer(0); return;
        }
    }
    const TFieldType tipo = f->DataType();
    const bool inteiro = IsIntegerType(tipo);
    const bool decimal = IsNumericType(tipo) && !inteiro;
    switch (campo.TipoDoCampoJSON()) {
    case tpString:
        w.String(f->AsString().replace(QStringLiteral("Á"), QStringLiteral("A")));
        return;
    case tpNumeric:
        // A decimal column goes out as a JSON string and an integer column as a JSON number, so
        // the type of the column decides the form of the member.
        if (decimal)
            w.String(f->AsString());
        else if (inteiro)
            w.Integer(f->AsLargeInt());
        return;
    case tpInteger:
        w.Integer(f->IsNull() ? 0 : f->AsLargeInt());
        return;
    case tpBoolean:
        w.Boolean(f->AsBoolean());
        return;
    case tpDate:
    case tpDateTime:
        // The text is tested first so that an empty date becomes a JSON null instead of a
        // formatted date.
        if (f->AsString().trimmed().isEmpty())
            w.Null();
        else
            w.String(FormatDateTime(campo.TipoDoCampoJSON() == tpDate ? QStringLiteral("dd-mm-yyyy")
                                                                      : QStringLiteral("dd-mm-yyyy\"T\"hh:nn:ss.zzz"),
                                    f->AsDateTime()));
        return;
    case tpMoney:
        // Exact: the amount never passes through a double.
        if (decimal)
            w.String(FormatCurr(QStringLiteral("#,##0.00"), f->AsCurrency()));
        return;
    }
}

// The observation text with its tokens filled, cut into at most eight
// sentences of up to 70 plain characters; a last piece without its period
// is not sent.
QStringList Mensagens(TDataSet *Titulos, TDataSet *ObservacaoBanco)
{
    QString texto;
    // The dataset is closed and reopened for each title, so the text is read afresh each time.
    // With no dataset the text stays empty and the title carries no messages.
    if (ObservacaoBanco) {
        ObservacaoBanco->Close();
        ObservacaoBanco->Open();
        texto = Texto(ObservacaoBanco, u"OBSERVACAO_BOLETO");
    }
    const qint64 titulo = Chave(Titulos, u"SEQUENCIAL_TITULO_RECEBER");
    // Tokens are filled before the text is cut, so whatever replaces them counts toward the 70
    // characters of its sentence.
    texto = SubstituiNumeroNota(texto, titulo);
    texto = SubstituiNumeroPedido(texto, titulo);
    texto = SubstituiCodigoClienteAgente(texto, titulo);
    texto = SubstituiValorAbatimento(texto, Valor(Titulos, u"DESCONTO_ABATIMENTO"));
    texto = SubstituiValorMulta(texto, Valor(Titulos, u"VALOR_MULTA"));
    const TField *dias = Titulos->FindField(u"DIAS_PROTESTO");
    texto = SubstituiDiasProtesto(texto, dias && !dias->IsNull() ? dias->AsFloat() : 0);
    QStringList pecas;
    if (texto.trimmed().isEmpty())
        return pecas;
    // Line breaks are removed, not turned into spaces: words separated only by a line break end up
    // joined.
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    // The loop adds eight entries whatever the text holds. "Pagar no banco. Sem desconto. Fim"
    // gives "Pagar no banco.", "Sem desconto." and six empty entries, because "Fim" has no period.
    // An entry with a period is never empty, so the empty ones stand only at the end.
    for (int i = 0; i < 8; ++i) {
        const int ponto = texto.indexOf(QLatin1Char('.'));
        QString peca;
        if (ponto >= 0) {
            // The period counts toward the 70 characters, so a longer sentence loses its end,
            // period included. The removal below takes the full sentence, so the part cut off does
            // not spill into the next entry.
            peca = TFMXUtils::RemoveAcento(texto.left(ponto + 1).trimmed().left(70));
            texto.remove(0, ponto + 1);
        }
        pecas << peca;
    }
    return pecas;
}

// Works on the dataset's current row and leaves the cursor where it is; ObjetosTitulos does the
// moving.
QString ObjetoTitulo(TDataSet *Titulos, const TListaCamposJSON &Campos, TDataSet *ObservacaoBanco)
{
    TJsonWriter w(true);
    w.BeginObject();
    for (int i = 0; i < Campos.Count(); ++i)
        EscreveMembro(w, Titulos, Campos.Objects(i));
    const QStringList pecas = Mensagens(Titulos, ObservacaoBanco);
    for (int i = 0; i < pecas.size(); ++i)
        if (!pecas[i].isEmpty()) {
            // The number is padded to two digits: the first entry becomes TituloMensagem01 and the
            // eighth TituloMensagem08. Empty entries get no member at all.
            w.Name(QStringLiteral("TituloMensagem%1").arg(i + 1, 2, 10, QLatin1Char('0')));
            w.String(pecas[i]);
        }
    w.EndObject();
    return w.Text();
}

// Gives one object per row in dataset order and leaves the cursor at the end.
// EnviaBoletosPlugBoleto relies on that order to match objects with rows.
QStringList ObjetosTitulos(TDataSet *Titulos, const TListaCamposJSON &Campos, TDataSet *ObservacaoBanco)
{
    QStringList objetos;
    Titulos->First();
    while (!Titulos->Eof()) {
        objetos << ObjetoTitulo(Titulos, Campos, ObservacaoBanco);
        Titulos->Next();
    }
    return objetos;
}

// The SQL passed in has to contain the title parameter set below. Only the first row is read, and
// no row gives empty text, which makes Substitui erase the token.
QString ValorLookup(const QStringList &sql, qint64 titulo, const char16_t *coluna)
{
    auto q = Consulta();
    for (const QString &l : sql)
        q->SQL().Add(l);
    q->ParamByName(u"sequencial_titulo_receber").SetAsLargeInt(titulo);
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(QStringView(coluna))->AsString();
}

// A lookup that fails leaves its token for the user to see.
QString Substitui(const QString &texto, const QString &token, const std::function<QString()> &valor)
{
    // The lookup runs only when the token is present, so a text without tokens costs no query.
    if (!texto.contains(token))
        return texto;
    QString v;
    try {
        v = valor();
    } catch (const Exception &) {
        return texto;
    }
    QString out = texto;
    return out.replace(token, v);
}

// Prefers the message inside the reply. When the body is not JSON or holds no failure entry, the
// raw body is returned, so the user still sees what the service answered.
QString ErroServico(const QByteArray &resposta)
{
    try {
        const QString erro = MensagemErroEnvioPlugBoleto(resposta);
        if (!erro.isEmpty())
            return erro;
    } catch (const Exception &) {
    }
    return QString::fromUtf8(resposta);
}

} // namespace

// The previous wait is handed back so that a caller can put it in place again when done.
TEsperaPlugBoleto SetEsperaPlugBoleto(TEsperaPlugBoleto espera)
{
    TEsperaPlugBoleto anterior = std::move(Espera());
    Espera() = std::move(espera);
    return anterior;
}

std::unique_ptr<THttpClient> CriaHttpPlugBoleto() { return CriaHttpPlugBoleto(LeConfiguracaoPlugBoleto()); }

std::unique_ptr<THttpClient> CriaHttpPlugBoleto(const TConfiguracaoPlugBoleto &c)
{
    auto http = std::make_unique<THttpClient>();
    // The headers are cleared before the three identifying ones are set; clearing later would
    // remove them.
    http->ClearHeaders();
    http->ContentType = QStringLiteral("application/json");
    http->TimeoutMs = c.TimeoutPlugBoleto;
    http->SetHeader(QStringLiteral("cnpj-sh"), c.CnpjIntegradorPlugBoleto);
    http->SetHeader(QStringLiteral("token-sh"), c.TokenPlugBoleto);
    http->SetHeader(QStringLiteral("cnpj-cedente"), c.CnpjCedentePlugBoleto);
    return http;
}

// No rows give "[]". This puts all titles in one array, whereas EnviaBoletosPlugBoleto wraps each
// object in an array of its own.
QString MontaJsonBoletos(TDataSet *Titulos, const TListaCamposJSON &Campos, TDataSet *ObservacaoBanco)
{
    return QLatin1Char('[') + ObjetosTitulos(Titulos, Campos, ObservacaoBanco).join(QLatin1Char(',')) + QLatin1Char(']');
}

// The configured members are read from the dataset's current row, so in a batch one row supplies
// them for all the ids. The caller has to place the cursor on a valid row first.
QString MontaJsonImpressao(TDataSet *Titulos, const TListaCamposJSON &Campos, const QStringList &Ids)
{
    TJsonWriter w(true);
    w.BeginObject();
    for (int i = 0; i < Campos.Count(); ++i)
        EscreveMembro(w, Titulos, Campos.Objects(i));
    w.Name(QStringLiteral("Boletos"));
    w.BeginArray();
    for (const QString &id : Ids)
        w.String(id);
    w.EndArray();
    w.EndObject();
    return w.Text();
}

void EnviaBoletosPlugBoleto(TDataSet *Titulos, TDataSet *ObservacaoBanco, TMemo *Log)
{
    const TConfiguracaoPlugBoleto config = LeConfiguracaoPlugBoleto();
    THttpClient::CheckAddress(config.UrlBasePlugBoleto + kCaminhoLote);
    // All objects are built before the first post, so an error while building one of them stops
    // the run with nothing sent yet.
    const QStringList objetos = ObjetosTitulos(Titulos, *CamposTituloJSON, ObservacaoBanco);
    QStringList falhas, sucessos;
    // The rows are walked a second time alongside the objects, since building them left the cursor
    // at the end. Object and row are matched by position alone.
    Titulos->First();
    for (const QString &objeto : objetos) {
        const QString nossoNumero = Texto(Titulos, u"NUMERO_TITULO_BANCO");
        auto http = CriaHttpPlugBoleto(config);
        const THttpResponse r = http->Post(config.UrlBasePlugBoleto + kCaminhoLote, Corpo(QLatin1Char('[') + objeto + QLatin1Char(']')));
        if (r.StatusCode == 200) {
            // Status 200 only says that the request was processed. Whether the title was
            // registered depends on the "_sucesso" list in the body; when that is empty, the
            // message is taken from "_falha".
            if (SituacaoEnvioPlugBoleto(r.Body)) {
                const QString id = IdIntegracaoEnvioPlugBoleto(r.Body);
                // A title stored without an id would be skipped by ConsultaBoletoPlugBoleto and
                // left out of the batch print, so a success without one is treated as an invalid
                // reply.
                if (id.isEmpty())
                    throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: título %1 sem idintegracao.").arg(nossoNumero));
                sucessos << QStringLiteral("Boleto com título nosso número ") + nossoNumero + QStringLiteral(" foi incluído.");
                // Saved at once, title by title, so the ids already received are kept if a later
                // title ends the run.
                GravaIntegracaoPlugBoleto(id, Chave(Titulos, u"SEQUENCIAL_TITULO_RECEBER"),
                                          BuscaTipoRemessaConta(Chave(Titulos, u"SEQ_CONTA_CORRENTE_DEFAULT")));
            } else {
                falhas << QStringLiteral("Ocorreu um erro:") + MensagemErroEnvioPlugBoleto(r.Body);
            }
        } else if (r.StatusCode == 400) {
            if (Log) {
                falhas << QStringLiteral("Boleto com o título nosso número ") + nossoNumero + QStringLiteral(" não foi incluído. ");
                falhas << QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios. ");
            } else {
                MessageDlg(ErroServico(r.Body), mtError, mbOK);
            }
            MessageDlg(QStringLiteral(" Boleto ") + nossoNumero + QStringLiteral(" não Gerado, Verifique os campos Cedente Conta Número, ") +
                           QStringLiteral("Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."),
                       mtWarning, mbOK);
        } else if (r.StatusCode == 403) {
            if (Log) {
                falhas << QStringLiteral("Boleto com título nosso número ") + nossoNumero + QStringLiteral(" não foi incluído. ");
                falhas << QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
            } else {
                MessageDlg(QStringLiteral(" Boleto ") + nossoNumero + QStringLiteral(" não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. "),
                           mtWarning, mbOK);
            }
        } else {
            // Any other answer is a failure of this title, never a silent pass.
            const QString linha = QStringLiteral("Boleto com título nosso número %1 não foi incluído: o serviço respondeu %2 %3.")
                                      .arg(nossoNumero)
                                      .arg(r.StatusCode)
                                      .arg(r.ReasonPhrase);
            if (Log)
                falhas << linha;
            else
                MessageDlg(linha, mtWarning, mbOK);
        }
        // Every branch that stays in the loop must reach this line. Skipping it would pair the
        // next object with the wrong row and save its id under another title.
        Titulos->Next();
    }
    // The lines are gathered during the loop and written here as two blocks, failures in red first
    // and successes in green after them, not in the order the titles were sent.
    if (Log) {
        if (!falhas.isEmpty())
            AdicionaLinhaLog(Log, falhas.join(QLatin1Char('\n')), clRed);
        if (!sucessos.isEmpty())
            AdicionaLinhaLog(Log, sucessos.join(QLatin1Char('\n')), clGreen);
    }
}

void ConsultaBoletoPlugBoleto(TDataSet *Titulos, const QString &Origem, const QString &Modo, const QString &Justificativa)
{
    const TConfiguracaoPlugBoleto config = LeConfiguracaoPlugBoleto();
    Titulos->First();
    while (!Titulos->Eof()) {
        const QString id = Texto(Titulos, u"ID_INTEGRACAO_PLUGBOLETO");
        // A title without an integration id has not been registered, so there is nothing to ask
        // about. The cursor must move before continue, or the loop would stay on this row.
        if (id.isEmpty()) {
            Titulos->Next();
            continue;
        }
        auto http = CriaHttpPlugBoleto(config);
        const THttpResponse consulta = Exige200(
            http->Get(config.UrlBasePlugBoleto + kCaminhoConsulta + QStringLiteral("?IdIntegracao=") + ListaIds({id})),
            QStringLiteral("consulta"));
        const QJsonArray dados = Dados(consulta.Body).toArray();
        // When the service returns no data for the id, the title is passed over without a message
        // and the run goes on.
        if (dados.isEmpty()) {
            Titulos->Next();
            continue;
        }
        const THttpResponse impressao = Exige200(
            http->Post(config.UrlBasePlugBoleto + kCaminhoImpressao, Corpo(MontaJsonImpressao(Titulos, *CamposImpressaoJSON, {id}))),
            QStringLiteral("impressão"));
        // The word is searched for in the raw body, wherever it stands, before the protocol is
        // read. A second consult then fetches the reason to show to the user.
        if (impressao.Body.contains("FALHA")) {
            const THttpResponse motivo = Exige200(
                http->Get(config.UrlBasePlugBoleto + kCaminhoConsulta + QStringLiteral("?idIntegracao=") + ListaIds({id})),
                QStringLiteral("consulta"));
            const QJsonArray m = Dados(motivo.Body).toArray();
            const QString texto = m.isEmpty() ? QString() : TextoJson(m.first().toObject().value(QStringLiteral("motivo")));
            MessageDlg(QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."), mtWarning, mbOK);
            MessageDlg(texto, mtError, mbOK);
            // Ends the whole run, not just this title: the rows after it are not processed, while
            // boletos stored for earlier rows remain.
            throw EAbort();
        }
        const QString protocolo = ProtocoloImpressaoPlugBoleto(impressao.Body);
        // The PDF is requested once, with no retry, so this pause is all the time the service gets
        // to prepare it.
        Aguarda(5000);
        const THttpResponse pdf = Exige200(
            http->Get(config.UrlBaseImpressaoPlugBoleto + kCaminhoImpressao + QLatin1Char('/') +
                      QString::fromLatin1(QUrl::toPercentEncoding(protocolo))),
            QStringLiteral("download"));
        const qint64 titulo = Chave(Titulos, u"SEQUENCIAL_TITULO_RECEBER");
        // In "E-VIX" mode a boleto is stored only if the title has none yet. In other modes each
        // run adds another row for the same title.
        if (Modo != QLatin1String("E-VIX") || TituloSemBoletoArmazenado(titulo)) {
            TDadosBoleto dados;
            dados.sequencialTitulo = titulo;
            dados.valorBoleto = Valor(Titulos, u"VALOR");
            dados.nomeArquivo = NomeArquivoPlugBoleto(FormatDateTime(QStringLiteral("dd-mm-yyyy"), Date()), id);
            dados.origem = Origem;
            dados.justificativa = Justificativa;
            dados.arquivoBoleto = pdf.Body;
            // An abort goes through and ends the run. Another Exception while storing is shown to
            // the user, and the loop continues with the next title.
            try {
                GravaTituloReceberBoleto(dados, Origem, Justificativa);
            } catch (const EAbort &) {
                throw;
            } catch (const Exception &e) {
                MessageDlg(e.Message(), mtError, mbOK);
            }
        }
        Titulos->Next();
    }
}

QString ImprimeLotePlugBoleto(TDataSet *Titulos, const QString &Verbo, TMemo *Log, const QString &Pasta)
{
    // The PDF holds the payers' data: it goes only where the user alone can
    // read, whatever folder the caller names.
    Q_UNUSED(Pasta);
    // The name is fixed, so each batch replaces the PDF of the one before.
    const QString destino = PastaTemporariaUsuario() + QStringLiteral("TAVOLEREPlugBoleto.pdf");
    const TConfiguracaoPlugBoleto config = LeConfiguracaoPlugBoleto();
    // Reopened so that ids written to the titles since the dataset was opened are read.
    // GravaIntegracaoPlugBoleto saves them through a query of its own, not through this dataset.
    Titulos->Close();
    Titulos->Open();
    QStringList ids;
    Titulos->First();
    while (!Titulos->Eof()) {
        const QString id = Texto(Titulos, u"ID_INTEGRACAO_PLUGBOLETO");
        if (!id.isEmpty())
            ids << id;
        Titulos->Next();
    }
    // Collecting the ids left the cursor at the end, and MontaJsonImpressao reads its members from
    // the current row, so it goes back to the first.
    Titulos->First();
    auto http = CriaHttpPlugBoleto(config);
    const THttpResponse consulta = Exige200(
        http->Get(config.UrlBasePlugBoleto + kCaminhoConsulta + QStringLiteral("?IdIntegracao=") + ListaIds(ids)),
        QStringLiteral("consulta"));
    const QJsonArray dados = Dados(consulta.Body).toArray();
    if (dados.isEmpty() && Log)
        AdicionaLinhaLog(Log, QStringLiteral("Não foi possível solicitar os Boletos"), clRed);
    QStringList lista;
    // The print list is built from the service's reply, not from the ids collected above, so an id
    // the service does not return is not asked for.
    for (const QJsonValue &v : dados) {
        const QJsonObject boleto = v.toObject();
        if (SituacaoPermiteImpressao(TextoJson(boleto.value(QStringLiteral("situacao")))))
            lista << TextoJson(boleto.value(QStringLiteral("idintegracao")));
    }
    const THttpResponse impressao = Exige200(
        http->Post(config.UrlBasePlugBoleto + kCaminhoImpressao, Corpo(MontaJsonImpressao(Titulos, *CamposImpressaoJSON, lista))),
        QStringLiteral("impressão"));
    const QString protocolo = ProtocoloImpressaoPlugBoleto(impressao.Body);
    Aguarda(6000);
    const THttpResponse pdf = Exige200(
        http->Get(config.UrlBaseImpressaoPlugBoleto + kCaminhoImpressao + QLatin1Char('/') +
                  QString::fromLatin1(QUrl::toPercentEncoding(protocolo))),
        QStringLiteral("download"));
    // Written whole under a temporary name, then put in place.
    QSaveFile arquivo(destino);
    // The three steps run in order and the first that fails stops the rest. The target is replaced
    // only by commit, so after a failure a PDF from an earlier batch is still there unchanged.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(pdf.Body) != pdf.Body.size() || !arquivo.commit())
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(destino));
    // The verb is compared in lower case, so "Print" works like "print". With another verb the
    // file is only saved, and the caller uses the returned path.
    const QString verbo = Verbo.toLower();
    if (verbo == QLatin1String("print") || verbo == QLatin1String("open")) {
        if (!ShellExecuteFile(verbo, destino))
            throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(destino));
    }
    return destino;
}

// Both columns are set in one statement, so the id and the remittance type change together. A key
// that matches no title, such as the zero Chave gives for a missing column, updates no row.
void GravaIntegracaoPlugBoleto(const QString &IdIntegracao, qint64 SequencialTitulo, const QString &TipoRemessa)
{
    auto q = Consulta();
    q->SQL().Add(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER"));
    q->SQL().Add(QStringLiteral("   SET ID_INTEGRACAO_PLUGBOLETO = :ID_INTEGRACAO_PLUGBOLETO,"));
    q->SQL().Add(QStringLiteral("       TIPO_REMESSA = :TIPO_REMESSA"));
    q->SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    q->ParamByName(u"ID_INTEGRACAO_PLUGBOLETO").SetAsString(IdIntegracao);
    q->ParamByName(u"TIPO_REMESSA").SetAsString(TipoRemessa);
    q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsLargeInt(SequencialTitulo);
    q->ExecSQL();
}

// Inserts without looking for an earlier boleto of the same title; a caller that wants only one
// checks TituloSemBoletoArmazenado first. The database supplies the key from its sequence, as well
// as the user and the creation time.
void GravaTituloReceberBoleto(const TDadosBoleto &Dados, const QString &Origem, const QString &Justificativa)
{
    // "FINANCEIRO" is stored as M and "GESTAO_VENDAS" as A. With another origin both the origin
    // and the justification are stored empty, so a justification is kept only next to a known
    // origin.
    const bool conhecida = Origem == QLatin1String("FINANCEIRO") || Origem == QLatin1String("GESTAO_VENDAS");
    auto q = Consulta();
    q->SQL().Add(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO"));
    q->SQL().Add(QStringLiteral("  (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO,"));
    q->SQL().Add(QStringLiteral("   USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA)"));
    q->SQL().Add(QStringLiteral("VALUES"));
    q->SQL().Add(QStringLiteral("  (KORVA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO, :BOLETO_IMPRESSO,"));
    q->SQL().Add(QStringLiteral("   USER, SYSDATE(), :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA)"));
    q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsLargeInt(Dados.sequencialTitulo);
    q->ParamByName(u"NOME_ARQUIVO").SetAsString(Dados.nomeArquivo);
    q->ParamByName(u"BOLETO_IMPRESSO").SetAsBlob(Dados.arquivoBoleto);
    q->ParamByName(u"ORIGEM").SetAsString(Origem == QLatin1String("FINANCEIRO") ? QStringLiteral("M")
                                          : Origem == QLatin1String("GESTAO_VENDAS") ? QStringLiteral("A")
                                                                                     : QString());
    q->ParamByName(u"VALOR_BOLETO").SetAsCurrency(Dados.valorBoleto);
    q->ParamByName(u"JUSTIFICATIVA").SetAsString(conhecida ? Justificativa : QString());
    q->ExecSQL();
}

// An account that is not found gives empty text, which EnviaBoletosPlugBoleto then stores as the
// title's remittance type.
QString BuscaTipoRemessaConta(qint64 SequencialConta)
{
    auto q = Consulta();
    q->SQL().Add(QStringLiteral("SELECT TIPO_REMESSA FROM KORVA_FIN.CONTA_CORRENTE"));
    q->SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    q->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE").SetAsLargeInt(SequencialConta);
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(u"TIPO_REMESSA")->AsString();
}

// Asks only whether a row exists, so the stored PDF is not loaded.
bool TituloSemBoletoArmazenado(qint64 SequencialTitulo)
{
    auto q = Consulta();
    q->SQL().Add(QStringLiteral("SELECT 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO"));
    q->SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsLargeInt(SequencialTitulo);
    q->Open();
    return q->IsEmpty();
}

void AdicionaLinhaLog(TMemo *Log, const QString &Texto, TColor Cor)
{
    if (!Log)
        return;
    QTextCharFormat formato;
    formato.setForeground(ColorToQColor(Cor));
    formato.setFontWeight(Cor != clBlack ? QFont::Bold : QFont::Normal);
    // A separate cursor on the document is used, so the text is added at the end wherever the
    // user's own cursor or selection is.
    QTextCursor cursor(Log->document());
    cursor.movePosition(QTextCursor::End);
    // A block is started only when there is text already, so the log does not open with a blank
    // line. Line feeds inside the text become blocks of their own, which splits the joined lines
    // from EnviaBoletosPlugBoleto.
    if (!Log->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(Texto, formato);
    if (Log->CanFocus())
        Log->SetFocus();
}

QString SubstituiNumeroNota(const QString &Texto, qint64 SequencialTitulo)
{
    // The inner join gives no row for a title without a related nota, and the token is then
    // replaced by empty text. Only a failed query leaves it in place.
    return Substitui(Texto, QStringLiteral("<numero nota>"), [&] {
        return ValorLookup({QStringLiteral("SELECT NS.NOTA_SAIDA"),
                            QStringLiteral("  FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR"),
                            QStringLiteral("  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA"),
                            QStringLiteral(" WHERE RTR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")},
                           SequencialTitulo, u"NOTA_SAIDA");
    });
}

QString SubstituiNumeroPedido(const QString &Texto, qint64 SequencialTitulo)
{
    // Works like the nota lookup: a title related to no pedido has its token erased.
    return Substitui(Texto, QStringLiteral("<numero pedido>"), [&] {
        return ValorLookup({QStringLiteral("SELECT /*PRG# 9070*/ P.NUMERO_PEDIDO"),
                            QStringLiteral("  FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR"),
                            QStringLiteral("  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RTR.SEQUENCIAL_PEDIDO"),
                            QStringLiteral(" WHERE RTR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")},
                           SequencialTitulo, u"NUMERO_PEDIDO");
    });
}

QString SubstituiCodigoClienteAgente(const QString &Texto, qint64 SequencialTitulo)
{
    // One row supplies both tokens, so this does not go through Substitui, which would need a
    // query for each. A failed query leaves both tokens; a title that is not found erases both.
    if (!Texto.contains(QStringLiteral("<codigo cliente>")) && !Texto.contains(QStringLiteral("<codigo agente>")))
        return Texto;
    QString cliente, agente;
    try {
        auto q = Consulta();
        q->SQL().Add(QStringLiteral("SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM KORVA_FIN.TITULO_RECEBER"));
        q->SQL().Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
        q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsLargeInt(SequencialTitulo);
        q->Open();
        if (!q->IsEmpty()) {
            cliente = q->FieldByName(u"CODIGO_CLIENTE")->AsString();
            agente = q->FieldByName(u"CODIGO_REPRESENTANTE")->AsString();
        }
    } catch (const Exception &) {
        return Texto;
    }
    QString out = Texto;
    return out.replace(QStringLiteral("<codigo cliente>"), cliente).replace(QStringLiteral("<codigo agente>"), agente);
}

QString SubstituiValorAbatimento(const QString &Texto, Currency Valor)
{
    // Zero or a negative amount erases the token, so the sentence appears only when there is a
    // rebate. The inserted text brings its own leading space.
    const QString valor = Valor > Currency()
        ? QStringLiteral(" Conceder Abatimento de R$") + FormatCurr(QStringLiteral(",0.00"), Valor) + QStringLiteral(" sobre o Valor do Título")
        : QString();
    QString out = Texto;
    return out.replace(QStringLiteral("<valor abatimento>"), valor);
}

QString SubstituiValorMulta(const QString &Texto, Currency Valor)
{
    QString out = Texto;
    // Unlike the rebate, a zero amount is still written, with two decimals. This token is spelled
    // with an underscore, where the other tokens of more than one word have a space.
    return out.replace(QStringLiteral("<valor_multa>"), FormatCurr(QStringLiteral("####0.00"), Valor));
}

QString SubstituiDiasProtesto(const QString &Texto, double Dias)
{
    // With 5 the token becomes "Sujeito a Protesto após 5 dias do Vencimento". Zero, which
    // Mensagens also passes for a null or missing column, erases it.
    const QString valor = Dias > 0
        ? QStringLiteral("Sujeito a Protesto após ") + FloatToStr(Dias) + QStringLiteral(" dias do Vencimento")
        : QString();
    QString out = Texto;
    return out.replace(QStringLiteral("<dias protesto>"), valor);
}

bool SituacaoEnvioPlugBoleto(const QByteArray &Resposta)
{
    return !Dados(Resposta).toObject().value(QStringLiteral("_sucesso")).toArray().isEmpty();
}

QString IdIntegracaoEnvioPlugBoleto(const QByteArray &Resposta)
{
    // Only the first entry is read, which is enough because each request carries a single title.
    const QJsonArray sucesso = Dados(Resposta).toObject().value(QStringLiteral("_sucesso")).toArray();
    return sucesso.isEmpty() ? QString() : TextoJson(sucesso.first().toObject().value(QStringLiteral("idintegracao")));
}

QString MensagemErroEnvioPlugBoleto(const QByteArray &Resposta)
{
    // Reads the first failure only. An empty result means that the reply reports none, and
    // ErroServico then falls back to the raw body.
    const QJsonArray falha = Dados(Resposta).toObject().value(QStringLiteral("_falha")).toArray();
    if (falha.isEmpty())
        return QString();
    const QJsonValue erros = falha.first().toObject().value(QStringLiteral("_erro")).toObject().value(QStringLiteral("erros"));
    // The errors may come as an object, a list or a plain value. The first two are turned back
    // into compact JSON and lose their braces below: {"campo":"vazio"} is shown as
    // "campo":"vazio".
    QString texto = erros.isObject() ? QString::fromUtf8(QJsonDocument(erros.toObject()).toJson(QJsonDocument::Compact))
                    : erros.isArray() ? QString::fromUtf8(QJsonDocument(erros.toArray()).toJson(QJsonDocument::Compact))
                                      : TextoJson(erros);
    texto.remove(QLatin1Char('{'));
    texto.remove(QLatin1Char('}'));
    return texto;
}

QString ProtocoloImpressaoPlugBoleto(const QByteArray &Resposta)
{
    const QString protocolo = TextoJson(Dados(Resposta).toObject().value(QStringLiteral("protocolo")));
    // The protocol is the last part of the download address, so a reply without one stops here,
    // before the wait and a request that names no print.
    if (protocolo.isEmpty())
        throw Exception(QStringLiteral("Resposta inválida do serviço de registro de boletos: pedido de impressão sem protocolo."));
    return protocolo;
}

bool SituacaoPermiteImpressao(const QString &Situacao)
{
    // Every boleto is asked for: the service answers FALHA for those it will
    // not print, and that answer is what the user is shown.
    Q_UNUSED(Situacao);
    return true;
}

QString NomeArquivoPlugBoleto(const QString &Data, const QString &IdIntegracao)
{
    // The id comes from outside: only what a plain file name may hold stays.
    QString id = IdIntegracao;
    // Slashes, dots and other characters outside the set each become an underscore, so the id
    // cannot add a folder or another extension: "ab/12.x" becomes ab_12_x. Different ids can
    // therefore end up with the same name.
    id.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return QStringLiteral("pb_%1_%2.pdf").arg(Data, id);
}
