/*
 * Numbers, fills, stores, mails and prints the boletos of receivable titles. GerarBoleto opens the
 * title statement and, row by row, either reloads the stored PDF or runs NumeraTitulo,
 * ComporInstrucoes and PreencheTitulo before rendering and storing a new one; the gathered paths
 * are merged and shown or printed at the end. These steps hand data on through members of the
 * form, such as kzBoleto, Banco_Correspondente and ObservacaoValorAbatimento, so their order
 * matters. The rules for codes, wallets, values and texts are free functions that read columns
 * through callbacks and open no query themselves.
 */
#include "receivables/U_EvixImpressaoBoleto.h"

#include "frame/U_KORVA_SQL.h"
#include "frame/Rotinas.h"
#include "boleto/print/kzCobrancaImpressao.h"
#include "receivables/U_MensagemNossoNumero.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/U_Notify.h"
#include "receivables/U_PlugBoleto.h"
#include "receivables/U_ValidacaoHomologacaoBoleto.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

TF_eVixImpressaoBoleto *F_eVixImpressaoBoleto = nullptr;

namespace {

const QString kBanco = QStringLiteral("Data_Base");

QString TextoErro(const std::exception &e)
{
    // The module's own exceptions carry their text as a QString, which is taken as it is; for
    // others what() is read as UTF-8.
    if (const auto *erro = dynamic_cast<const Exception *>(&e))
        return erro->Message();
    return QString::fromUtf8(e.what());
}

// A key as a plain number, bound as text the server converts: "5001".
QString TextoChave(double chave)
{
    // A whole key goes through qint64 because the default format for a double keeps six
    // significant digits: 12345678 would become "1.23457e+07". A key with a fraction is written
    // with six decimals, 12.5 as "12.500000". The key must fit in 64 bits for the cast to be
    // defined.
    return chave == double(qint64(chave)) ? QString::number(qint64(chave)) : QString::number(chave, 'f');
}

QString Texto(const TDataSet &ds, const char16_t *coluna)
{
    // The field is used without a check, so the column must be part of the open statement.
    // ColunasDe is the reader that tolerates missing columns.
    const TField *f = ds.FieldByName(QStringView(coluna));
    return f->IsNull() ? QString() : f->AsString();
}

std::unique_ptr<TQuery> NovaQuery(const QString &nome = {})
{
    return std::make_unique<TQuery>(nome, kBanco);
}

// A key read as text bound as the number the server converts; Null when empty.
void Chave(TParam &p, const QString &texto)
{
    // Blanks count as empty. A comparison with Null is never true in SQL, so a statement keyed
    // this way finds no row instead of failing to convert an empty text to a number.
    if (texto.trimmed().isEmpty())
        p.Clear();
    else
        p.SetAsUntypedText(texto.trimmed());
}

// The title statement; Avulso: the standalone-invoice one, titles linked to
// an invoice of the list 9; UmTitulo: the title :TITULO_RECEBER only, with
// what the registration service reads besides.
QStringList SqlBoletoLaser(bool Avulso, bool UmTitulo = false);

} // namespace

QStringList SqlParametrosPlugBoleto()
{
    // The same text as the batch statement, but with the title fixed by :TITULO_RECEBER instead of
    // a switched section, and with the two extra columns that UmTitulo adds.
    return SqlBoletoLaser(false, true);
}

// Returns an empty string when nothing usable is left of the name, and the caller must then supply
// one, as carregarBoleto does. The name is cut to its last part first, so the later steps never
// have to deal with a separator between folders.
QString NomeArquivoBoletoSeguro(const QString &Nome)
{
    // Only the last part of a path is a name; both separators count, since
    // names come from workstations of either kind.
    QString nome = Nome.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    // Control characters include line breaks and the null character, which could cut or split the
    // name further on.
    nome.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    nome = NomeArquivoValido(nome).trimmed();
    // A leading dot hides the file or walks up ("..").
    while (nome.startsWith(u'.') || nome.startsWith(u'-') || nome.startsWith(u' '))
        nome.remove(0, 1);
    // This test has to come before the extension is added; otherwise an empty name would turn into
    // ".pdf", a hidden file, and the caller's fallback name would not be used. The extension test
    // ignores case, so "Tit1.PDF" stays as it is.
    if (nome.isEmpty())
        return {};
    if (!nome.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        nome += QStringLiteral(".pdf");
    return nome;
}

void AdicionaLogNotificacao(TMemo *Log, const QString &Texto, TColor Cor)
{
    // The line goes to the log first, so it is already there while the dialog below waits for the
    // user.
    AdicionaLinhaLog(Log, Texto, Cor);
    // The dialog appears only when the configured country code equals 5860 and there is a text. A
    // missing setting, or one that is not a number and so reads as 0, leaves just the log line.
    const QVariant pais = LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    if (!pais.isNull() && pais.toDouble() == 5860 && !Texto.isEmpty())
        MessageDlg(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro "
                                  "retornado.") + u'\r' + Texto,
                   mtWarning, mbOK);
    // Lets the log repaint while the caller is still busy. Other pending events are handled too,
    // so a caller must be ready for handlers to run in the middle of its loop.
    Application->ProcessMessages();
}

TF_eVixImpressaoBoleto::TF_eVixImpressaoBoleto(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_eVixImpressaoBoleto"));
    SetCaption(QStringLiteral("Detalhe Nota Faturada"));

    {
        // The inner block closes this query before the long-lived ones are created.
        auto q = NovaQuery();
        q->SQL().Add(QStringLiteral("SELECT /*PRG# 9070*/ CALCULO_FATURAMENTO FROM KORVA.CONFIG_KORVA"));
        q->Open();
        // With no configuration row the method is empty, and an empty method matches none of the
        // METODO_ comparisons, so the general rules apply.
        Metodo_Faturamento = q->IsEmpty() ? QString() : Texto(*q, u"CALCULO_FATURAMENTO");
    }
    // Null and missing settings both become an empty text, so the comparisons with method names
    // need no null test.
    const auto configuracao = [](const char *coluna) {
        const QVariant v = LeConfiguracao(QString::fromLatin1(coluna));
        return v.isNull() ? QString() : v.toString();
    };
    Calculo_Mora = configuracao("calculo_mora");
    Calculo_Multa = configuracao("calculo_multa");

    // The inner joins make this query answer two questions at once: a row exists only if the
    // title's company has ENVIAR_EMAIL_BOLETO = 1 and its text and notification process are
    // registered. The invoice is joined on the left, since a title may have none. A title linked
    // to several invoices gives several rows; the mailing reads the first, which the ORDER BY
    // makes the oldest relation by key.
    qryDadosEmail = NovaQuery(QStringLiteral("qryDadosEmail"));
    qryDadosEmail->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, ATXT.ASSUNTO, ATXT.MENSAGEM,"),
        QStringLiteral("       PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO, CL.ID_ENTIDADE, CL.RAZAO_SOCIAL,"),
        QStringLiteral("       CL.CGC CLIENTE_CNPJ, TR.CODIGO_EMPRESA, TR.SEQUENCIAL_TITULO_RECEBER, TR.DATA_VENCIMENTO,"),
        QStringLiteral("       E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO,"),
        QStringLiteral("       E.CEP EMPRESA_CEP, E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE, NS.NOTA_SAIDA"),
        QStringLiteral("  FROM KORVA_FIN.TITULO_RECEBER TR"),
        QStringLiteral("  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE"),
        QStringLiteral("  JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = TR.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1"),
        QStringLiteral("  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN KORVA.AUTO_TEXTO ATXT ON ATXT.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO"),
        QStringLiteral("  JOIN KORVA.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = ATXT.ID_PROCESSO_NOTIFICACAO"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT"),
        QStringLiteral("    ON RT.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral(" WHERE TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral(" ORDER BY RT.ID_RELACIONAMENTO_TITULO_RECEB"),
    });

    // One row per address, restricted to type 'FI'. An entity without such an address gives no
    // row, and the mailing then reports failure.
    qryEntidade = NovaQuery(QStringLiteral("qryEntidade"));
    qryEntidade->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ E.CODIGO_ENTIDADE, E.NOME, EE.EMAIL, EE.TIPO_MAIL"),
        QStringLiteral("  FROM KORVA_VEN.ENTIDADE E"),
        QStringLiteral("  JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral(" WHERE E.ID_ENTIDADE = :ID_ENTIDADE"),
        QStringLiteral("   AND EE.TIPO_MAIL = 'FI'"),
        QStringLiteral(" ORDER BY EE.ID_ENTIDADE_EMAIL"),
    });
    // The title statement and the queries that serve it are set up last; nothing is opened until a
    // generation starts.
    CriaDatasetsBoleto();
}

void TF_eVixImpressaoBoleto::CriaDatasetsBoleto()
{
    // The statement's text is kept in sql_boleto_laser because AbreTitulos changes the query's
    // text at each opening: it switches sections and appends an ORDER BY. Starting again from the
    // kept text prevents a second opening from carrying the first one's criteria and order.
    Q_Impressao_Boleto_Laser = NovaQuery(QStringLiteral("Q_Impressao_Boleto_Laser"));
    Q_Impressao_Boleto_Laser->SQL().SetLines(SqlBoletoLaser(false));
    sql_boleto_laser = Q_Impressao_Boleto_Laser->SQL().Text();
    {
        // This query is never opened. It lives only long enough to turn the lines into the same
        // text form that the other statement is kept in.
        TQuery avulsa(QStringLiteral("Q_Impressao_Boleto_Avulsa_Laser"), kBanco);
        avulsa.SQL().SetLines(SqlBoletoLaser(true));
        sql_boleto_avulso = avulsa.SQL().Text();
    }

    Q_Parametros = NovaQuery(QStringLiteral("Q_Parametros"));
    Q_Parametros->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ VALOR_MINIMO_BOLETO, TAXA_ADICIONAL, DESCONTO_ABATIMENTO_BOLETO"),
        QStringLiteral("  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa"),
    });
    Q_ParametrosFinanceiro = NovaQuery(QStringLiteral("Q_ParametrosFinanceiro"));
    Q_ParametrosFinanceiro->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX"),
        QStringLiteral("  FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });
    // Under METODO_E two companies are represented by others: company 1 reads the data of company
    // 3 and company 2 those of company 4, while company 5 stays 5. Under any other method the
    // company asked for is the one read.
    Q_DadosCedente = NovaQuery(QStringLiteral("Q_DadosCedente"));
    Q_DadosCedente->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ E.RAZAO_SOCIAL CEDENTE, E.CGC, E.ENDERECO, E.CEP, E.BAIRRO, E.CIDADE, E.UF"),
        QStringLiteral("  FROM KORVA_FIS.EMPRESA E"),
        QStringLiteral(" WHERE E.CODIGO_EMPRESA = CASE WHEN (SELECT C.CALCULO_FATURAMENTO FROM KORVA.CONFIG_KORVA C LIMIT 1) = 'METODO_E'"),
        QStringLiteral("                               THEN CASE CAST(:EMPRESA AS numeric) WHEN 1 THEN 3 WHEN 2 THEN 4"),
        QStringLiteral("                                    ELSE CAST(:EMPRESA AS numeric) END"),
        QStringLiteral("                               ELSE CAST(:EMPRESA AS numeric) END"),
    });
    // Brings two accounts into one row. The first half of the UNION ALL fills the _DEFAULT columns
    // and leaves the correspondent's null, the second half does the reverse, and MAX, which skips
    // nulls, folds them together. Having only aggregates and no GROUP BY, the query gives one row
    // even when neither account exists, with all columns null. POSTO_AGENCIA comes from both
    // halves, so the greater value wins when both have one.
    Q_AgenciaBoleto = NovaQuery(QStringLiteral("Q_AgenciaBoleto"));
    Q_AgenciaBoleto->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ MAX(CODIGO_AGENCIA_DEFAULT) CODIGO_AGENCIA_DEFAULT,"),
        QStringLiteral("       MAX(DIGITO_AGENCIA_DEFAULT) DIGITO_AGENCIA_DEFAULT, MAX(NUMERO_CONTA_DEFAULT) NUMERO_CONTA_DEFAULT,"),
        QStringLiteral("       MAX(DIGITO_CONTA_DEFAULT) DIGITO_CONTA_DEFAULT, MAX(PREFIXO_BOLETO_DEFAULT) PREFIXO_BOLETO_DEFAULT,"),
        QStringLiteral("       MAX(CODIGO_AGENCIA_CORRESPONDENTE) CODIGO_AGENCIA_CORRESPONDENTE,"),
        QStringLiteral("       MAX(DIGITO_AGENCIA_CORRESPONDENTE) DIGITO_AGENCIA_CORRESPONDENTE,"),
        QStringLiteral("       MAX(NUMERO_CONTA_CORRESPONDENTE) NUMERO_CONTA_CORRESPONDENTE,"),
        QStringLiteral("       MAX(DIGITO_CONTA_CORRESPONDENTE) DIGITO_CONTA_CORRESPONDENTE,"),
        QStringLiteral("       MAX(PREFIXO_BOLETO_CORRESPONDENTE) PREFIXO_BOLETO_CORRESPONDENTE, MAX(POSTO_AGENCIA) POSTO_AGENCIA"),
        QStringLiteral("  FROM (SELECT A.CODIGO_AGENCIA CODIGO_AGENCIA_DEFAULT, A.DIGITO_AGENCIA DIGITO_AGENCIA_DEFAULT,"),
        QStringLiteral("               C.NUMERO_CONTA NUMERO_CONTA_DEFAULT, C.DIGITO DIGITO_CONTA_DEFAULT,"),
        QStringLiteral("               C.PREFIXO_BOLETO PREFIXO_BOLETO_DEFAULT, NULL CODIGO_AGENCIA_CORRESPONDENTE,"),
        QStringLiteral("               NULL DIGITO_AGENCIA_CORRESPONDENTE, NULL NUMERO_CONTA_CORRESPONDENTE,"),
        QStringLiteral("               NULL DIGITO_CONTA_CORRESPONDENTE, NULL PREFIXO_BOLETO_CORRESPONDENTE, A.POSTO_AGENCIA"),
        QStringLiteral("          FROM KORVA_FIN.CONTA_CORRENTE C"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("        UNION ALL"),
        QStringLiteral("        SELECT NULL, NULL, NULL, NULL, NULL, A.CODIGO_AGENCIA, A.DIGITO_AGENCIA, C.NUMERO_CONTA, C.DIGITO,"),
        QStringLiteral("               C.PREFIXO_BOLETO, A.POSTO_AGENCIA"),
        QStringLiteral("          FROM KORVA_FIN.CONTA_CORRENTE C"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("         WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE) X"),
    });
    // The account's own text replaces the bank's only when UTILIZA_OBSERVACAO_BOLETO is 1. The
    // account is joined on the left, so with a Null account the CASE falls to its ELSE: the bank's
    // text with the variables flag at 0. The bank in :BANCO must exist, or there is no row at all.
    Q_Observacao_Banco = NovaQuery(QStringLiteral("Q_Observacao_Banco"));
    Q_Observacao_Banco->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/"),
        QStringLiteral("       CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO,"),
        QStringLiteral("       CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN COALESCE(CC.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0 END"),
        QStringLiteral("         GERAR_OBS_PADRAO_VARIAVEIS"),
        QStringLiteral("  FROM KORVA_FIN.BANCO B"),
        QStringLiteral("  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral(" WHERE B.CODIGO_BANCO = :BANCO"),
    });
}

TF_eVixImpressaoBoleto::~TF_eVixImpressaoBoleto()
{
    // Clears the global only if it points to this instance, so destroying one form does not take
    // away the pointer to another that is still open.
    if (F_eVixImpressaoBoleto == this)
        F_eVixImpressaoBoleto = nullptr;
}

// Returning false lets a boolean method record its reason and leave in one statement. Where the
// result is a path, as in carregarBoleto, the value is ignored and an empty path is returned
// instead.
bool TF_eVixImpressaoBoleto::Falha(const QString &motivo)
{
    MotivoFalha = motivo;
    return false;
}

// ---------------------------------------------------------------------------
// Numbering and the cedente's codes

QString TF_eVixImpressaoBoleto::ObtemNossoNumero(double SequencialTitulo)
{
    {
        // The procedure writes the number into the title, and the commit comes before the read
        // below. If the call throws, Commit is not reached and neither is the read. The number is
        // therefore permanent from here on, even when a later step of the generation refuses the
        // title.
        TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
        auto q = NovaQuery();
        q->SQL().Add(QStringLiteral(
            "CALL KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber)"));
        q->ParamByName(u"p_sequencial_titulo_receber").SetAsUntypedText(TextoChave(SequencialTitulo));
        q->ExecSQL();
        unidade.Commit();
    }
    // The procedure returns nothing to this code, so the number is read from the title's own row.
    // An empty result means that the row is missing or still has no number.
    const QVariant numero = BuscaValor(QStringLiteral("KORVA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                                       QStringLiteral("sequencial_titulo_receber"), QString(), TextoChave(SequencialTitulo));
    return numero.isNull() ? QString() : numero.toString();
}

namespace {

// The digits as a number in at least Largura digits; the digit string is
// padded, so no digit is lost to a floating-point value.
QString NumeroComZeros(const QString &Texto, int Largura)
{
    // "00123" in 9 digits becomes "123" and then "000000123". A longer number is never cut:
    // "1234567890" in 9 digits stays at ten. Blanks around the digits are dropped, but an empty
    // text or one with a letter, such as "12A", raises EConvertError, which ends the caller's work
    // on that title.
    const QString codigo = Texto.trimmed();
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    if (!numero.match(codigo).hasMatch())
        throw EConvertError(QStringLiteral("'%1' não é um número válido.").arg(Texto));
    QString significativos = codigo;
    // The zeros are removed first so that a text already padded beyond the wanted width can
    // shrink: "000000000123" in 9 digits gives "000000123". One digit is kept, so all zeros remain
    // a zero.
    while (significativos.size() > 1 && significativos.startsWith(u'0'))
        significativos.remove(0, 1);
    return significativos.rightJustified(Largura, u'0');
}

} // namespace

QString FormataCNPJ14(const QString &Texto)
{
    // Punctuation is dropped before padding: "12.345.678/0001-90" gives "12345678000190", and the
    // eleven digits of a personal number get three zeros in front. With only digits left,
    // NumeroComZeros cannot raise here.
    QString digitos = Texto;
    digitos.remove(QRegularExpression(QStringLiteral("\\D")));
    if (digitos.isEmpty())
        return QStringLiteral("000000000000000");
    return NumeroComZeros(digitos, 14);
}

TCodigoCedenteBoleto CodigoCedenteBoleto(const TDadosCedenteBoleto &Dados)
{
    // The bank decides which code is printed, its width and which column supplies the agreement.
    // The banks named here are exceptions; any other, and bank 0, which PreencheBoleto passes for
    // direct printing, takes the last return. A blank or non-numeric code raises in every branch,
    // because all of them go through NumeroComZeros.
    switch (Dados.Banco) {
    case 707:
        return {NumeroComZeros(Dados.CodigoCedenteDaycoval, 9), Dados.DigitoCedenteDaycoval, Dados.OperacaoDaycoval};
    // This bank uses the ordinary code and digit; only the agreement comes from OperacaoDaycoval.
    case 224:
        return {NumeroComZeros(Dados.CodigoCedente, 9), Dados.DigitoCedente, Dados.OperacaoDaycoval};
    case 33:
        // The length is counted with the zeros as typed. "12345" gives "0012345", while the eight
        // characters of "00001234" leave the switch and are padded to 9, giving "000001234".
        if (Dados.CodigoCedente.trimmed().size() <= 7)
            return {NumeroComZeros(Dados.CodigoCedente, 7), Dados.DigitoCedente, Dados.CodigoEmpresaBanco};
        break;
    default:
        break;
    }
    return {NumeroComZeros(Dados.CodigoCedente, 9), Dados.DigitoCedente, Dados.CodigoEmpresaBanco};
}

QString CarteiraBoleto(const TDadosCarteiraBoleto &Dados)
{
    // The wallet is chosen in two passes. When the wallet's record has a print code, that code is
    // used except for the banks tested first. Without one, fixed codes by bank come before the
    // wallet code of the collection type, which is the last resort.
    const int banco = Dados.Banco;
    // Null and not empty is the test: ColunasDe returns a null variant for a null column, whereas
    // an empty text would count as a print code and be returned as it is.
    if (!Dados.CarteiraImpressao.isNull()) {
        if (banco == 741)
            return QStringLiteral("19");
        // For bank 399 the registered flag replaces the print code only when TipoCobrancaCarteira
        // is 0. With another type, or a flag other than 0 or 1, the configured code is printed.
        if (banco == 399 && Dados.TipoCobrancaCarteira == 0 && Dados.CobrancaRegistrada == 1)
            return QStringLiteral("CSB");
        if (banco == 399 && Dados.TipoCobrancaCarteira == 0 && Dados.CobrancaRegistrada == 0)
            return QStringLiteral("CNR");
        return Dados.CarteiraImpressao.toString();
    }
    if (banco == 453)
        return QStringLiteral("CS-46");
    if (banco == 422 && Dados.MetodoFaturamento == u"METODO_H")
        return QStringLiteral("02");
    // Here the collection type plays no part, and any flag other than 1 counts as unregistered.
    if (banco == 399)
        return Dados.CobrancaRegistrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
    if (banco == 741)
        return QStringLiteral("19");
    return Dados.Carteira;
}

// ---------------------------------------------------------------------------
// Stored boletos

bool TF_eVixImpressaoBoleto::GravaBoletoGerado(const QString &Caminho, const QString &Origem, double SequencialTitulo,
                                               Currency Valor, const QString &Justificativa,
                                               const QString &LinhaDigitavel, const std::array<QString, 8> &Linhas,
                                               const QString &LocalPagamento, const QStringList &MensagemInstrucao)
{
    // The PDF goes to one of two places. With ID_SERASA_PEFIN_ITEM set, it is written into that
    // existing item and the method ends there, without touching the title. Otherwise it becomes a
    // new row in TITULO_RECEBER_BOLETO and the title receives the digitable line. Only the file
    // name is stored, since the folder belongs to this workstation.
    const QString nomeArquivo = QFileInfo(Caminho).fileName();
    // The parameters count from 1 and the array from 0: Linhas[0] goes to LINHA_INSTRUCAO_1 and
    // Linhas[7] to LINHA_INSTRUCAO_8. Both statements name all eight, so one binding serves both.
    const auto linhas = [&](TQuery &q) {
        for (int i = 0; i < 8; ++i)
            q.ParamByName(QStringLiteral("LINHA_INSTRUCAO_%1").arg(i + 1)).SetAsString(Linhas[size_t(i)]);
    };
    // One unit of work spans both statements of the second path. If the title's update throws, the
    // commit is not reached, so the new PDF row is not committed without its digitable line.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
    if (ID_SERASA_PEFIN_ITEM != 0) {
        auto q = NovaQuery();
        q->SQL().SetLines({
            QStringLiteral("UPDATE /*PRG# 9070*/ KORVA_FIN.SERASA_PEFIN_ITEM"),
            QStringLiteral("   SET BOLETO_IMPRESSO = :BOLETO_IMPRESSO, NOME_ARQUIVO = :NOME_ARQUIVO,"),
            QStringLiteral("       LINHA_DIGITAVEL = :LINHA_DIGITAVEL,"),
            QStringLiteral("       LINHA_INSTRUCAO_1 = :LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2 = :LINHA_INSTRUCAO_2,"),
            QStringLiteral("       LINHA_INSTRUCAO_3 = :LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4 = :LINHA_INSTRUCAO_4,"),
            QStringLiteral("       LINHA_INSTRUCAO_5 = :LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6 = :LINHA_INSTRUCAO_6,"),
            QStringLiteral("       LINHA_INSTRUCAO_7 = :LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8 = :LINHA_INSTRUCAO_8,"),
            QStringLiteral("       LOCAL_PAGAMENTO = :LOCAL_PAGAMENTO"),
            QStringLiteral(" WHERE ID_SERASA_PEFIN_ITEM = :ID_SERASA_PEFIN_ITEM"),
        });
        // The content is read from disk at this point, so the file must still exist and be
        // complete when this method is called.
        q->ParamByName(u"BOLETO_IMPRESSO").LoadFromFile(Caminho, ftBlob);
        q->ParamByName(u"NOME_ARQUIVO").SetAsString(nomeArquivo);
        q->ParamByName(u"LINHA_DIGITAVEL").SetAsString(LinhaDigitavel);
        linhas(*q);
        // The text is cut to 70 characters, the same limit that GerarBoleto and
        // LinhasInstrucaoBoleto apply.
        q->ParamByName(u"LOCAL_PAGAMENTO").SetAsString(LocalPagamento.left(70));
        q->ParamByName(u"ID_SERASA_PEFIN_ITEM").SetAsUntypedText(TextoChave(ID_SERASA_PEFIN_ITEM));
        q->ExecSQL();
        // A boleto stored nowhere must not pass for a stored one.
        if (q->RowsAffected() == 0)
            throw EDatabaseError(QStringLiteral("Item de negativação %1 não encontrado: o boleto não foi gravado.")
                                     .arg(TextoChave(ID_SERASA_PEFIN_ITEM)));
        unidade.Commit();
        return true;
    }

    // This always inserts and never replaces, so regenerating a boleto keeps the earlier versions.
    // carregarBoleto later takes the newest by creation date and key.
    auto q = NovaQuery();
    q->SQL().SetLines({
        QStringLiteral("INSERT /*PRG# 9070*/ INTO KORVA_FIN.TITULO_RECEBER_BOLETO"),
        QStringLiteral("  (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO,"),
        QStringLiteral("   USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO,"),
        QStringLiteral("   LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, LINHA_INSTRUCAO_3, LINHA_INSTRUCAO_4,"),
        QStringLiteral("   LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8,"),
        QStringLiteral("   MENSAGEM_COMPLETA, JUSTIFICATIVA)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (KORVA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO,"),
        QStringLiteral("   :BOLETO_IMPRESSO, :USUARIO_CRIACAO, SYSDATE(), :ORIGEM, :VALOR_BOLETO,"),
        QStringLiteral("   :LINHA_INSTRUCAO_1, :LINHA_INSTRUCAO_2, :LINHA_INSTRUCAO_3, :LINHA_INSTRUCAO_4,"),
        QStringLiteral("   :LINHA_INSTRUCAO_5, :LINHA_INSTRUCAO_6, :LINHA_INSTRUCAO_7, :LINHA_INSTRUCAO_8,"),
        QStringLiteral("   :MENSAGEM_COMPLETA, :JUSTIFICATIVA)"),
    });
    q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(TextoChave(SequencialTitulo));
    q->ParamByName(u"NOME_ARQUIVO").SetAsString(nomeArquivo);
    q->ParamByName(u"BOLETO_IMPRESSO").LoadFromFile(Caminho, ftBlob);
    q->ParamByName(u"USUARIO_CRIACAO").SetAsString(UsuarioBanco());
    q->ParamByName(u"ORIGEM").SetAsString(Origem);
    q->ParamByName(u"VALOR_BOLETO").SetAsCurrency(Valor);
    linhas(*q);
    // The whole text is stored here in one column, next to the eight lines, which hold at most 70
    // characters each when LinhasInstrucaoBoleto made them.
    q->ParamByName(u"MENSAGEM_COMPLETA").SetAsMemo(MensagemInstrucao.join(QStringLiteral("\r\n")));
    q->ParamByName(u"JUSTIFICATIVA").SetAsString(Justificativa);
    q->ExecSQL();

    // The title holds a single digitable line, so this overwrites that of an earlier version and
    // leaves the one that belongs to the PDF just inserted.
    auto t = NovaQuery();
    t->SQL().SetLines({
        QStringLiteral("UPDATE /*PRG# 9070*/ KORVA_FIN.titulo_receber"),
        QStringLiteral("   SET LINHA_DIGITAVEL_BOLETO = :LINHA_DIGITAVEL"),
        QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
    });
    t->ParamByName(u"LINHA_DIGITAVEL").SetAsString(LinhaDigitavel);
    t->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(TextoChave(SequencialTitulo));
    t->ExecSQL();
    unidade.Commit();
    return true;
}

bool TF_eVixImpressaoBoleto::ExisteBoletoGerado(double SequencialTitulo)
{
    // Asks only whether a stored row exists and does not bring the PDF, unlike carregarBoleto,
    // which also writes a file. The negative-listing items that GravaBoletoGerado can fill are not
    // looked at.
    auto q = NovaQuery();
    q->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO"),
        QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQ_BOLETO"),
    });
    q->ParamByName(u"SEQ_BOLETO").SetAsUntypedText(TextoChave(SequencialTitulo));
    q->Open();
    return !q->IsEmpty();
}

QString TF_eVixImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    // Clears the reason of an earlier call, so an empty path returned from here goes with a reason
    // set by this call. Errors while opening the query are not caught in this method: the try
    // block starts only at the writing of the file.
    MotivoFalha.clear();
    auto q = NovaQuery();
    // Versions stored within the same second are told apart by their key,
    // which the sequence hands out in order.
    q->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 0000*/ T.BOLETO_IMPRESSO, T.NOME_ARQUIVO FROM KORVA_FIN.TITULO_RECEBER_BOLETO T"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral(" ORDER BY T.DATA_CRIACAO DESC, T.ID_TITULO_RECEBER_BOLETO DESC"),
    });
    q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(TextoChave(SequencialTitulo));
    q->Open();
    if (q->IsEmpty()) {
        Falha(QStringLiteral("O título %1 não tem boleto gerado.").arg(TextoChave(SequencialTitulo)));
        return {};
    }
    // The stored name is cleaned again before it becomes part of a path, because what the row
    // holds may not have been written by this workstation.
    QString nome = NomeArquivoBoletoSeguro(Texto(*q, u"NOME_ARQUIVO").trimmed());
    // When no name is left, one is built from the key and the digits of the current date and time:
    // title 5001 gives "Tit5001" followed by those digits and ".pdf". Separators are removed
    // because date and time text may contain slashes and colons, which cannot be part of a file
    // name on Windows.
    if (nome.isEmpty())
        nome = QStringLiteral("Tit") + TextoChave(SequencialTitulo) +
               DateTimeToStr(Now()).remove(QRegularExpression(QStringLiteral("\\D"))) + QStringLiteral(".pdf");
    try {
        const QString caminho = PastaTemporariaUsuario() + nome;
        // QSaveFile writes to a temporary file and renames it on commit. If anything fails before
        // that, the object is destroyed uncommitted and a file of the same name from an earlier
        // call stays whole.
        QSaveFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
        const QByteArray pdf = q->FieldByName(u"BOLETO_IMPRESSO")->AsBytes();
        // A short write is tested first, so commit is never tried on an incomplete PDF. The path
        // is returned only after the commit, hence whoever receives it finds a finished file.
        if (arquivo.write(pdf) != pdf.size() || !arquivo.commit())
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
        return caminho;
    } catch (const Exception &e) {
        Falha(e.Message());
        return {};
    }
}

bool TF_eVixImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    // Turns every failure into false with a reason in MotivoFalha, including the database errors
    // that carregarBoleto lets through. A caller therefore needs no handler of its own, but must
    // look at the result.
    try {
        // On an empty path carregarBoleto has already recorded why, so the reason must not be
        // overwritten here.
        const QString caminho = carregarBoleto(SequencialTitulo);
        if (caminho.isEmpty())
            return false;
        // Both calls answer whether the file was handed on, not whether the user printed it.
        const bool entregue = Visualizar ? AbreArquivo(caminho) : ImprimeArquivo(caminho);
        if (!entregue)
            return Falha(QStringLiteral("O arquivo %1 não foi encontrado.").arg(caminho));
        MotivoFalha.clear();
        return true;
    } catch (const std::exception &e) {
        return Falha(TextoErro(e));
    }
}

bool TF_eVixImpressaoBoleto::ImprimeBoletosGerados(const QStringList &Boletos)
{
    MotivoFalha.clear();
    try {
        auto q = NovaQuery();
        q->SQL().SetLines({
            QStringLiteral("select MODO_EMISSAO_DOCUMENTO_EVIX from KORVA_RH.funcionario f"),
            QStringLiteral(" where trim(f.username) = trim(:USUARIO)"),
        });
        // Oracle's USER: the login, whatever role the session enabled since.
        q->ParamByName(u"USUARIO").SetAsString(UsuarioBanco());
        q->Open();
        // The user's own setting V asks for the document on screen and outweighs the form's
        // Imprimir below. A login without an employee row keeps the form's choice.
        const bool visualiza = !q->IsEmpty() && Texto(*q, u"MODO_EMISSAO_DOCUMENTO_EVIX") == u"V";

        // An empty list is not passed to the merge; it is treated like a merge that yields no
        // file.
        const QString mesclado = Boletos.isEmpty() ? QString() : JuntaPDF(Boletos, QStringLiteral("Merge.pdf"));
        if (mesclado.isEmpty()) {
            const QString texto = QStringLiteral("Nenhum Boleto a Ser Impresso!");
            // When the call comes from the title screen no dialog is opened: the text becomes the
            // failure reason and the result is false. Otherwise the user is told and the result is
            // true, so having nothing to print does not count as a failed print.
            if (ImpressaoBoletoPelaTelaTituloReceber)
                return Falha(texto);
            MessageDlg(texto, mtInformation, mbOK);
            return true;
        }
        // Opens the merged file when the user's mode or Imprimir equal to 0 asks for it, and
        // prints it in the other cases. All boletos of the call thus go out as one document.
        const bool entregue = visualiza || Imprimir == 0 ? AbreArquivo(mesclado) : ImprimeArquivo(mesclado);
        if (!entregue)
            return Falha(QStringLiteral("O arquivo %1 não foi encontrado.").arg(mesclado));
        return true;
    } catch (const EAbort &) {
        // This handler has to stand before the general one, which would otherwise catch the abort
        // as well and turn a cancelled operation into a failure with a reason.
        throw;
    } catch (const std::exception &e) {
        return Falha(TextoErro(e));
    }
}

// ---------------------------------------------------------------------------
// Boleto e-mail

bool TF_eVixImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar)
{
    // An empty path tells the other overload to fetch the newest stored PDF itself.
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

bool TF_eVixImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar)
{
    // True means that nothing went wrong, not that a message was queued: it is also the answer
    // when no mail was asked for and when the company does not mail its boletos. False is what
    // GerarBoleto counts as a failed e-mail.
    if (!Enviar)
        return true;
    const QString chave = TextoChave(SequencialTitulo);
    {
        // This separate check keeps two cases apart. No row here means that the company does not
        // mail, which is silent. A row here and none in qryDadosEmail means that it does, but its
        // text or process is missing, which must be reported.
        auto q = NovaQuery();
        q->SQL().SetLines({
            QStringLiteral("SELECT /*PRG# 9070*/ 1 FROM KORVA_FIN.TITULO_RECEBER TR, KORVA_FIN.PARAMETROS P"),
            QStringLiteral(" WHERE TR.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1"),
            QStringLiteral("   AND TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
        });
        q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(chave);
        q->Open();
        if (q->IsEmpty())
            return true;
    }

    qryDadosEmail->Close();
    qryDadosEmail->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(chave);
    qryDadosEmail->Open();
    // From the title screen the missing setup is an exception, so the caller shows it; elsewhere a
    // warning is shown and the result is true, which lets a batch go on with its next title.
    if (qryDadosEmail->IsEmpty()) {
        const QString texto =
            QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Exception(texto);
        MessageDlg(texto, mtWarning, mbOK);
        return true;
    }
    QStringList enderecos;
    qryEntidade->Close();
    qryEntidade->ParamByName(u"ID_ENTIDADE").SetAsUntypedText(Texto(*qryDadosEmail, u"ID_ENTIDADE"));
    qryEntidade->Open();
    // All addresses go into one text separated by semicolons, in the order of their keys. No
    // address leaves the text empty, which is tested before the message is queued.
    for (qryEntidade->First(); !qryEntidade->Eof(); qryEntidade->Next())
        enderecos << Texto(*qryEntidade, u"EMAIL");
    const QString destinatarios = enderecos.join(u';');

    auto *notify = new TF_Notify(this);
    // Frees the notification form on every way out: the early return, the normal end and any
    // exception thrown while the message is assembled. The form is used until the last statement,
    // so the guard is declared right after it.
    struct Liberacao {
        TF_Notify *form;
        ~Liberacao() { TComponent::Free(form); }
    } liberacao{notify};

    // Shared ownership is needed because the list passed to notificar holds its own reference to
    // the same notification.
    auto notificacao = std::make_shared<TNotificacoes>();
    const QString remetente = Texto(*qryDadosEmail, u"REMETENTE_DEFAULT");
    notificacao->chave = Texto(*qryDadosEmail, u"SEQUENCIAL_TITULO_RECEBER");
    notificacao->tabela = QStringLiteral("KORVA_FIN.TITULO_RECEBER");
    notificacao->remetente = remetente;
    notificacao->destinatario = destinatarios;
    notificacao->assunto = Texto(*qryDadosEmail, u"ASSUNTO");
    notificacao->mensagem = Texto(*qryDadosEmail, u"MENSAGEM");
    notificacao->nome = Texto(*qryDadosEmail, u"RAZAO_SOCIAL");
    notificacao->codigoEmpresa = qryDadosEmail->FieldByName(u"CODIGO_EMPRESA")->Value();
    notificacao->idProcesso = qryDadosEmail->FieldByName(u"ID_PROCESSO_NOTIFICACAO")->Value();
    notificacao->Entidade->idEntidade = qryDadosEmail->FieldByName(u"ID_ENTIDADE")->Value();

    TEntidade &entidade = *notificacao->Entidade;
    const TField *vencimento = qryDadosEmail->FieldByName(u"DATA_VENCIMENTO");
    // Pairs each placeholder with its value. Those about overdue, open and credit amounts have no
    // source in this query and are registered with an empty text. A title without a due date
    // likewise gets an empty text, since a null date must not be formatted.
    const struct {
        const char *tag;
        QString valor;
    } tags[] = {
        {"<EMPRESA_CNPJ>", Texto(*qryDadosEmail, u"EMPRESA_CNPJ")},
        {"<EMPRESA_RAZAO_SOCIAL>", Texto(*qryDadosEmail, u"EMPRESA_RAZAO_SOCIAL")},
        {"<EMPRESA_ENDERECO>", Texto(*qryDadosEmail, u"EMPRESA_ENDERECO")},
        {"<EMPRESA_CEP>", Texto(*qryDadosEmail, u"EMPRESA_CEP")},
        {"<EMPRESA_UF>", Texto(*qryDadosEmail, u"EMPRESA_UF")},
        {"<EMPRESA_CIDADE>", Texto(*qryDadosEmail, u"EMPRESA_CIDADE")},
        {"<CLIENTE_CNPJ>", Texto(*qryDadosEmail, u"CLIENTE_CNPJ")},
        {"<CLIENTE_RAZAO_SOCIAL>", Texto(*qryDadosEmail, u"RAZAO_SOCIAL")},
        {"<CLIENTE_LISTA_ATRASADOS>", QString()},
        {"<CLIENTE_TOTAL_ATRASADOS>", QString()},
        {"<CLIENTE_LISTA_VENCER>", QString()},
        {"<CLIENTE_TOTAL_VENCER>", QString()},
        {"<CLIENTE_LISTA_ABERTOS>", QString()},
        {"<CLIENTE_TOTAL_ABERTOS>", QString()},
        {"<CLIENTE_LIMITE_CREDITO>", QString()},
        {"<CLIENTE_SALDO_LIMITE_CREDITO>", QString()},
        {"<TITULO_DATA_VENCIMENTO>", vencimento->IsNull() ? QString() : DateToStr(vencimento->AsDateTime())},
        {"<TITULO_NUMERO_NOTA>", Texto(*qryDadosEmail, u"NOTA_SAIDA")},
    };
    for (const auto &t : tags)
        entidade.adicionarTag(QString::fromUtf8(t.tag), t.valor);

    // A path given by the caller is attached as it is. Without one, the newest stored version is
    // written out and used. If there is none either, the message has no attachment and the
    // <LISTA_ANEXO> tag is not registered.
    const QString pdf = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    if (!pdf.isEmpty()) {
        auto anexo = std::make_shared<TAnexo>();
        anexo->nomeArquivo = QFileInfo(pdf).fileName();
        anexo->caminhoArquivo = pdf;
        anexo->tamanhoArquivo = notify->getTamanhoArquivoFormatado(pdf);
        notificacao->ListaAnexos.append({anexo->nomeArquivo.toString(), anexo});
        entidade.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), anexo->nomeArquivo);
    }

    // Without an address to write to or from, nothing can be queued: the
    // caller must not take that for a mailed boleto.
    if (destinatarios.trimmed().isEmpty() || remetente.trimmed().isEmpty())
        return false;
    // The list holds one entry, keyed by the title, and the answer of notificar becomes the
    // result.
    const TListaNotificacoes lista{{notificacao->chave.toString(), notificacao}};
    return notify->notificar(lista);
}

// ---------------------------------------------------------------------------
// Generation: the statements

namespace {

// A column of the title's collection account: its own account when it has
// one, else the bank's default account.
QString Conta(const char *coluna)
{
    // Conta("CIP") gives "CASE WHEN TR.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CT.CIP ELSE
    // CC.CIP END". The choice is made by account, not by column: if the title has its own account
    // and that account's CIP is null, the result is null and the bank's default is not consulted.
    // Any statement using this text must define the aliases TR, CT and CC.
    const QString c = QString::fromLatin1(coluna);
    return QStringLiteral("CASE WHEN TR.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CT.%1 ELSE CC.%1 END").arg(c);
}

QStringList SqlBoletoLaser(bool Avulso, bool UmTitulo)
{
    // The condition that selects the billing address. The batch statement also accepts a client
    // with only a billing number, while the standalone one requires the billing street. It is used
    // three times, so street, district and postal code always come from the same address.
    const QString cobranca = Avulso ? QStringLiteral("CLI.ENDERECO_COBRANCA IS NOT NULL")
                                    : QStringLiteral("CLI.ENDERECO_COBRANCA IS NOT NULL OR CLI.NUMERO_COBRANCA IS NOT NULL");
    // Picks the line for the batch or the standalone statement. An empty string leaves a blank
    // line in the SQL, which is harmless, so both statements can share one list.
    const auto L = [Avulso](const QString &laser, const QString &avulso) { return Avulso ? avulso : laser; };
    // Collection types marked 'O' show the original due date instead of the current one. The
    // expression is used for both due-date columns.
    const QString vencimento = QStringLiteral(
        "CASE WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN TR.DATA_VENCIMENTO_ORIGINAL ELSE TR.DATA_VENCIMENTO END");
    // The inner SELECT names the columns and the outer one calculates from them, as SQL does not
    // let a column use an alias of its own level. VALOR 200 with DESCONTO 5 gives VALOR_DESCONTO
    // 10.00, and a due date on the 32nd day of a year ending in 4 gives VENCIMENTO_JULIANO "0324".
    // OPCAO_VALOR 0 takes the title's value, 1 its open value and the rest the updated value; 2
    // also makes :DATA_BASE the due date. The CRITERIO sections are SQL comments until AbreTitulos
    // enables one.
    return {
        QStringLiteral("SELECT /*PRG# 9070*/ T.*,"),
        QStringLiteral("       CASE WHEN T.DIAS_PROTESTO > 0 THEN TO_CHAR(T.DATA_VENCIMENTO + T.DIAS_PROTESTO * INTERVAL '1 day', 'DD/MM/YYYY') END DATA_PROTESTO,"),
        QStringLiteral("       ROUND(T.VALOR * T.DESCONTO / 100, 2) VALOR_DESCONTO,"),
        QStringLiteral("       TO_CHAR(T.DATA_VENCIMENTO, 'DDD') || RIGHT(TO_CHAR(T.DATA_VENCIMENTO, 'YYYY'), 1) VENCIMENTO_JULIANO,"),
        QStringLiteral("       KORVA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(T.CODIGO_BANCO, T.CODIGO_CEDENTE) || T.DIGITO_CEDENTE CODIGO_CEDENTE_FORMATADO"),
        QStringLiteral("  FROM (SELECT DISTINCT TR.SEQUENCIAL_TITULO_RECEBER, TR.DATA_EMISSAO, TR.NUMERO_TITULO_BANCO, TR.DESCONTO,"),
        QStringLiteral("               TR.DATA_DESCONTO, TR.MORA_DIARIA, TR.SEQ_CONTA_CORRESPONDENTE, TR.BANCO_CORRESPONDENTE,"),
        QStringLiteral("               TR.SUPPLIER_CODIGO_AUTORIZACAO,"),
        UmTitulo ? QStringLiteral("               TR.ID_INTEGRACAO_PLUGBOLETO, 'Brasil' \"SacadoEnderecoPais\",") : QString(),
        QStringLiteral("               COALESCE(CASE B.NUMERO_DOCUMENTO_BOLETO WHEN 'P' THEN NOTA_SAIDA.NUMERO_PEDIDO::text"),
        QStringLiteral("                                                      WHEN 'N' THEN NOTA_SAIDA.NOTA_SAIDA::text"),
        QStringLiteral("                                                      ELSE TR.NUMERO_TITULO END, TR.NUMERO_TITULO) NUMERO_TITULO,"),
        QStringLiteral("               CASE WHEN CAST(:OPCAO_VALOR AS integer) = 2 THEN CAST(:DATA_BASE AS timestamp) ELSE %1 END DATA_VENCIMENTO,").arg(vencimento),
        QStringLiteral("               TO_CHAR(%1, 'DDMMYY') DATA_VENCIMENTO_HSBC,").arg(vencimento),
        QStringLiteral("               COALESCE(CASE CAST(:OPCAO_VALOR AS integer) WHEN 0 THEN TR.VALOR"),
        QStringLiteral("                 WHEN 1 THEN KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("                   CASE WHEN COALESCE(TR.CODIGO_INDICE, 1) = 1 THEN LOCALTIMESTAMP ELSE CAST(:DATA_BASE AS timestamp) END)"),
        QStringLiteral("                 ELSE KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(TR.SEQUENCIAL_TITULO_RECEBER, CAST(:DATA_BASE AS timestamp))"),
        QStringLiteral("               END, 0) VALOR,"),
        QStringLiteral("               TR.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL, CLI.RAZAO_SOCIAL, CLI.RAZAO_SOCIAL NOME_CLIENTE,"),
        L(QStringLiteral("               TRANSLATE(CLI.CGC, './-', '') CNPJ_CLIENTE,"),
          QStringLiteral("               CLI.CGC CNPJ_CLIENTE,")),
        QStringLiteral("               CLI.ENDERECO || ' ' || CLI.NUMERO || ' - ' || CLI.BAIRRO ENDERECO_BAIRRO_CLIENTE,"),
        QStringLiteral("               'CEP: ' || CLI.CEP_COBRANCA || ' - ' || CLI.CIDADE_COBRANCA CEP_CIDADE_CLIENTE,"),
        QStringLiteral("               CASE WHEN CEP_CT.CEP IS NOT NULL THEN CEP_CT.CEP || ' ' || CID_CT.DESCRICAO || ' ' || CID_CT.UF"),
        QStringLiteral("                    ELSE CEP_EMP.CEP || ' ' || CID_EMP.DESCRICAO || ' ' || CID_EMP.UF END COMPLEMENTO_CEDENTE,"),
        QStringLiteral("               CASE WHEN %1").arg(cobranca),
        QStringLiteral("                    THEN CLI.ENDERECO_COBRANCA || ' ' || CLI.NUMERO_COBRANCA ELSE CLI.ENDERECO END ENDERECO,"),
        QStringLiteral("               CASE WHEN %1").arg(cobranca),
        QStringLiteral("                    THEN CLI.BAIRRO_COBRANCA ELSE CLI.BAIRRO END BAIRRO,"),
        QStringLiteral("               KORVA.SO_NUMERO(CASE WHEN %1").arg(cobranca),
        QStringLiteral("                    THEN CLI.CEP_COBRANCA ELSE CLI.CEP END) CEP,"),
        QStringLiteral("               CLI.TIPO_PESSOA TIPO_INSCRICAO,"),
        L(QStringLiteral("               CLI.CODIGO_CLIENTE || '/' || NOTA_SAIDA.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,"),
          QStringLiteral("               CLI.CODIGO_CLIENTE || '/' || TR.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,")),
        QStringLiteral("               CID.UF, CID.DESCRICAO CIDADE,"),
        QStringLiteral("               EMP.CODIGO_EMPRESA, EMP.CGC CNPJ, EMP.RAZAO_SOCIAL NOME_EMPRESA, EMP.EMAIL_FINANCEIRO,"),
        QStringLiteral("               NOTA_SAIDA.CODIGO_REPRESENTANTE, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA,"),
        QStringLiteral("               E.VALOR_MINIMO VALOR_MINIMO_BOLETO, E.TAXA_ADICIONAL, E.MULTA, E.CODIGO_CARTEIRA CARTEIRA,"),
        QStringLiteral("               E.ID_ESPECIE_COBRANCA, E.IMPRESSAO_VENCIMENTO_FAT, E.PERCENTUAL_MORA_DIARIA,"),
        QStringLiteral("               COALESCE(E.NAO_EMITE_BOLETO_FATURAMENTO, 0) NAO_EMITE_BOLETO_FATURAMENTO,"),
        QStringLiteral("               COALESCE(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO,"),
        QStringLiteral("               COALESCE(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,"),
        QStringLiteral("               ' ' INSTRUCAO, ' ' OBSERVACAO_ESPECIE,"),
        QStringLiteral("               CASE WHEN CLI.UTILIZA_MORA_DIARIA = 1 THEN CLI.PERCENTUAL_MORA_DIARIA ELSE E.PERCENTUAL_MORA_DIARIA END / 100 MORA,"),
        QStringLiteral("               B.CODIGO_BANCO, B.NUMERO_DOCUMENTO_BOLETO,"),
        QStringLiteral("               CASE WHEN TR.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN"),
        QStringLiteral("                    (SELECT BC.LOCAL_PAGAMENTO FROM KORVA_FIN.CONTA_CORRENTE CCO"),
        QStringLiteral("                       JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CCO.SEQUENCIAL_AGENCIA"),
        QStringLiteral("                       JOIN KORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = AG.CODIGO_BANCO"),
        QStringLiteral("                      WHERE CCO.SEQUENCIAL_CONTA_CORRENTE = TR.SEQ_CONTA_CORRESPONDENTE)"),
        QStringLiteral("                    ELSE B.LOCAL_PAGAMENTO END LOCAL_PAGAMENTO,"),
        QStringLiteral("               CTR.CARTEIRA_IMPRESSAO, CTR.ESPECIE_BOLETO, CTR.DIAS_PROTESTO,"),
        QStringLiteral("               COALESCE(CTR.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA,"),
        QStringLiteral("               %1 NOME_CEDENTE,").arg(Conta("NOME")),
        QStringLiteral("               %1 IMPRIME_ENDERECO_CEDENTE,").arg(Conta("IMPRIME_ENDERECO_CEDENTE")),
        QStringLiteral("               %1 USO_BANCO_COBRANCA,").arg(Conta("USO_BANCO_COBRANCA")),
        QStringLiteral("               %1 IMPRIME_DIGITO_VERIFICADOR,").arg(Conta("IMPRIME_DIGITO_VERIFICADOR")),
        QStringLiteral("               %1 NOSSO_NUMERO_REGRA_PADRAO,").arg(Conta("NOSSO_NUMERO_REGRA_PADRAO")),
        QStringLiteral("               %1 ACEITE_COBRANCA,").arg(Conta("ACEITE_COBRANCA")),
        QStringLiteral("               %1 CODIGO_EMPRESA_BANCO,").arg(Conta("CODIGO_EMPRESA_BANCO")),
        QStringLiteral("               %1 IDENTIFICACAO_EMPRESA_COBRANCA,").arg(Conta("IDENTIFICACAO_EMPRESA_COBRANCA")),
        QStringLiteral("               %1 UTILIZA_COBREBEMX,").arg(Conta("UTILIZA_COBREBEMX")),
        QStringLiteral("               %1 LINHA_DIGITAVEL_RECIB_PAGADOR,").arg(Conta("LINHA_DIGITAVEL_RECIB_PAGADOR")),
        QStringLiteral("               %1 NOME_BENEFICIARIO,").arg(Conta("NOME_BENEFICIARIO")),
        QStringLiteral("               %1 NOSSO_NUMERO_INI,").arg(Conta("NOSSO_NUMERO_INI")),
        QStringLiteral("               %1 NOSSO_NUMERO_FIM,").arg(Conta("NOSSO_NUMERO_FIM")),
        QStringLiteral("               %1 PREFIXO_BOLETO,").arg(Conta("PREFIXO_BOLETO")),
        QStringLiteral("               %1 QUANTIDADE_RESTA_MSG,").arg(Conta("QUANTIDADE_RESTA_MSG")),
        QStringLiteral("               %1 FLAG_MENSAGEM,").arg(Conta("FLAG_MENSAGEM")),
        QStringLiteral("               CASE WHEN %1 = 1 THEN %2 || ',' || %3 || ' - ' || %4 || ' - ' || %5 || ' - ' || %6 || ' - CEP: ' || %7")
            .arg(Conta("IMPRIME_ENDERECO_CEDENTE"), Conta("ENDERECO"), Conta("NUMERO"), Conta("BAIRRO"), Conta("CIDADE"),
                 Conta("UF"), Conta("CEP")),
        L(QStringLiteral("                    WHEN EMP_CT.ENDERECO IS NOT NULL THEN EMP_CT.ENDERECO || ', ' || EMP_CT.NUMERO || ' ' || EMP_CT.BAIRRO"),
          QString()),
        QStringLiteral("                    ELSE EMP.ENDERECO || ', ' || EMP.NUMERO || ' ' || EMP.BAIRRO END ENDERECO_CEDENTE,"),
        QStringLiteral("               CASE WHEN TR.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CTC.IMPRIME_SACADOR_AVALISTA ELSE %1 END IMPRIME_SACADOR_AVALISTA,").arg(Conta("IMPRIME_SACADOR_AVALISTA")),
        QStringLiteral("               CASE WHEN TR.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CTC.SACADOR_AVALISTA ELSE %1 END SACADOR_AVALISTA,").arg(Conta("SACADOR_AVALISTA")),
        QStringLiteral("               COALESCE(CASE WHEN TR.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CTC.CPF_CNPJ_AVALISTA ELSE %1 END, EMP.CGC) SACADOR_AVALISTA_CNPJ,").arg(Conta("CPF_CNPJ_AVALISTA")),
        QStringLiteral("               CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.CODIGO_EMPRESA_BANCO ELSE %1 END CODIGO_CEDENTE,").arg(Conta("CODIGO_CEDENTE")),
        QStringLiteral("               CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.DIGITO_EMPRESA_BANCO::text ELSE %1 END DIGITO_CEDENTE,").arg(Conta("DIGITO_CEDENTE")),
        QStringLiteral("               %1 SEQ_CONTA_CORRENTE_DEFAULT, %2 CONTA_CORRENTE_DEFAULT,").arg(Conta("SEQUENCIAL_CONTA_CORRENTE"), Conta("NUMERO_CONTA")),
        QStringLiteral("               %1 DIGITO_CONTA_CORRENTE_DEFAULT, %2 TIPO_CONTA,").arg(Conta("DIGITO"), Conta("ID_TIPO_CONTA")),
        L(QStringLiteral("               COALESCE(CC.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO,"), QString()),
        QStringLiteral("               I.COMPLEMENTO,"),
        QStringLiteral("               COALESCE((SELECT SUM(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END"),
        QStringLiteral("                          * COALESCE(CAST(NULLIF(REPLACE(KORVA.RETIRA_ESPACOS(IT.COMPLEMENTO), ',', '.'), '') AS numeric), 0))"),
        QStringLiteral("                           FROM KORVA_FIN.INSTRUCAO_TITULO IT"),
        QStringLiteral("                           JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA"),
        QStringLiteral("                          WHERE IT.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("                            AND IC.CAMPO_MODIFICACAO = 'A' AND IC.TIPO_COMPLEMENTO = 'N'"),
        L(QStringLiteral("                            AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.INSTRUCAO_BANCO IB"
                         "                                             WHERE IB.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA"
                         "                                               AND IB.CODIGO_BANCO = TR.CODIGO_BANCO AND IB.NAO_ENVIAR = 1)), 0)"),
          QStringLiteral("                         ), 0)")),
        QStringLiteral("                 DESCONTO_ABATIMENTO,"),
        L(QStringLiteral("               CASE WHEN B.CODIGO_BANCO = 756 THEN '001' ELSE KORVA_FIN.PARCELA(TR.SEQUENCIAL_TITULO_RECEBER) END PARCELA,"),
          QStringLiteral("               KORVA_FIN.PARCELA(TR.SEQUENCIAL_TITULO_RECEBER) PARCELA,")),
        QStringLiteral("               COALESCE(%1, '000') CIP,").arg(Conta("CIP")),
        QStringLiteral("               COALESCE(CASE B.NUMERO_DOCUMENTO_BOLETO"),
        QStringLiteral("                 WHEN 'P' THEN (SELECT P1.NUMERO_PEDIDO::text FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R1"),
        QStringLiteral("                                  JOIN KORVA_VEN.PEDIDO P1 ON P1.SEQUENCIAL_PEDIDO = R1.SEQUENCIAL_PEDIDO"),
        QStringLiteral("                                 WHERE R1.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("                                 ORDER BY R1.ID_RELACIONAMENTO_TITULO_RECEB LIMIT 1)"),
        QStringLiteral("                 WHEN 'N' THEN (SELECT N1.NOTA_SAIDA::text FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R1"),
        QStringLiteral("                                  JOIN KORVA_MAT.NOTA_SAIDA N1 ON N1.SEQUENCIAL_NOTA_SAIDA = R1.SEQUENCIAL_NOTA_SAIDA"),
        QStringLiteral("                                 WHERE R1.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("                                 ORDER BY R1.ID_RELACIONAMENTO_TITULO_RECEB LIMIT 1)"),
        QStringLiteral("                 ELSE TR.NUMERO_TITULO END, TR.NUMERO_TITULO) NUMERO_DOCUMENTO,"),
        QStringLiteral("               ROUND(TR.VALOR * TR.MULTA / 100, 2) VALOR_MULTA,"),
        QStringLiteral("               CASE WHEN TR.SEQ_CONTA_CORRESPONDENTE IS NULL THEN COALESCE(%1, 'B')").arg(Conta("BOLETO_RESPONSABILIDADE")),
        QStringLiteral("                    ELSE CTC.BOLETO_RESPONSABILIDADE END BOLETO_RESPONSABILIDADE,"),
        L(QStringLiteral("               CT.CODIGO_CONVENIO_PAGAMENTO, CT.CODIGO_OPERACAO OPERACAO_DAYCOVAL,"
                         "               COALESCE(CT.CODIGO_CEDENTE, CC.CODIGO_CEDENTE) CODIGO_CEDENTE_DAYCOVAL,"
                         "               COALESCE(CT.DIGITO_CEDENTE, CC.DIGITO_CEDENTE) DIGITO_CEDENTE_DAYCOVAL,"),
          QStringLiteral("               CT.CODIGO_CONVENIO_PAGAMENTO, PC.CODIGO_OPERACAO OPERACAO_DAYCOVAL,"
                         "               PC.CODIGO_CEDENTE CODIGO_CEDENTE_DAYCOVAL, PC.DIGITO_CEDENTE DIGITO_CEDENTE_DAYCOVAL,")),
        QStringLiteral("               COALESCE(TR.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO"),
        L(QStringLiteral("          FROM KORVA_FIN.TITULO_RECEBER TR"),
          QStringLiteral("          FROM KORVA_FIN.TITULO_RECEBER TR"
                         "          JOIN (SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, RT.SEQUENCIAL_TITULO_RECEBER,"
                         "                       P.CODIGO_REPRESENTANTE, P.NUMERO_PEDIDO"
                         "                  FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT"
                         "                  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA"
                         "                  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO) NOTA_SAIDA"
                         "            ON NOTA_SAIDA.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER")),
        QStringLiteral("          JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA AND E.TIPO = 'CO'"),
        QStringLiteral("          JOIN KORVA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = TR.CODIGO_CLIENTE"),
        QStringLiteral("          JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = TR.CODIGO_EMPRESA"),
        QStringLiteral("          JOIN KORVA_FIN.CEP ON CEP.CEP = CASE WHEN CLI.ENDERECO_COBRANCA IS NOT NULL THEN CLI.CEP_COBRANCA ELSE CLI.CEP END"),
        QStringLiteral("          JOIN KORVA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEP.CODIGO_CIDADE"),
        L(QStringLiteral("          LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO"),
          QStringLiteral("          JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO")),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = TR.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CTC ON CTC.SEQUENCIAL_CONTA_CORRENTE = TR.SEQ_CONTA_CORRESPONDENTE"),
        L(QString(), QStringLiteral("          LEFT JOIN KORVA_FIN.PARAMETROS_COBRANCA PC ON PC.SEQUENCIAL_CONTA_CORRENTE = %1")
                         .arg(Conta("SEQUENCIAL_CONTA_CORRENTE"))),
        QStringLiteral("          LEFT JOIN KORVA_FIS.EMPRESA EMP_CT ON EMP_CT.CODIGO_EMPRESA = %1").arg(Conta("CODIGO_EMPRESA")),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CEP CEP_CT ON CEP_CT.CEP = EMP_CT.CEP"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CIDADE CID_CT ON CID_CT.CODIGO_CIDADE = CEP_CT.CODIGO_CIDADE"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CEP CEP_EMP ON CEP_EMP.CEP = EMP.CEP"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CIDADE CID_EMP ON CID_EMP.CODIGO_CIDADE = CEP_EMP.CODIGO_CIDADE"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.INSTRUCAO_CLIENTE I ON I.CODIGO_CLIENTE = TR.CODIGO_CLIENTE"),
        QStringLiteral("          LEFT JOIN KORVA_FIN.CARTEIRA CTR ON CTR.CODIGO_CARTEIRA = E.CODIGO_CARTEIRA"),
        QStringLiteral("          LEFT JOIN KORVA_MAT.ESTADO EST ON EST.UF = CID.UF"),
        QStringLiteral("          LEFT JOIN KORVA_MAT.ESTADO EST_TIT ON EST_TIT.UF = EMP.UF"),
        L(QStringLiteral("          LEFT JOIN (SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, RT.SEQUENCIAL_TITULO_RECEBER,"
                         "                            P.CODIGO_REPRESENTANTE, P.NUMERO_PEDIDO"
                         "                       FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT"
                         "                       LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO"
                         "                       JOIN KORVA_MAT.NOTA_SAIDA NS"
                         "                         ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA"
                         "                         OR (RT.SEQUENCIAL_NOTA_SAIDA IS NULL AND NS.SEQUENCIAL_PEDIDO = RT.SEQUENCIAL_PEDIDO)"
                         "                      WHERE 1 = 1"
                         "                      /*CRITERIO-01(R) AND NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9) CRITERIO-01(R)*/"
                         "                    ) NOTA_SAIDA ON NOTA_SAIDA.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER"),
          QString()),
        QStringLiteral("         WHERE TR.DATA_BAIXA IS NULL"),
        UmTitulo ? QStringLiteral("           AND TR.SEQUENCIAL_TITULO_RECEBER = CAST(:TITULO_RECEBER AS numeric)")
                 : L(QStringLiteral("         /*CRITERIO-00(R) AND TR.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 10) CRITERIO-00(R)*/"),
                     QString()),
        QStringLiteral("       ) T"),
        QStringLiteral(" WHERE 1 = 1"),
        QStringLiteral(" /*CRITERIO-01(R) AND T.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9) CRITERIO-01(R)*/"),
        L(QString(), QStringLiteral(
            " /*CRITERIO-00(R) AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 10) CRITERIO-00(R)*/")),
    };
}

} // namespace

// ---------------------------------------------------------------------------
// Generation: the filling

namespace {

QString Txt(const QVariant &v)
{
    // Spares the readers below a null test: a null column and an empty one look the same from here
    // on.
    return v.isNull() ? QString() : v.toString();
}

int Int(const QVariant &v)
{
    // Empty counts as 0. A text such as "1.00", which toInt refuses, is read as a Currency, and
    // dividing its raw value by the scale drops the fraction toward zero: 1.90 gives 1. This
    // matters because ColunasDe hands numbers over as text, possibly with decimals.
    const QString t = Txt(v).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
        return n;
    return int(Currency::FromString(t).Raw() / Currency::Scale);
}

Currency Dinheiro(const QVariant &v)
{
    // A null or blank column is zero, so the sums and comparisons need no separate case for it.
    const QString t = Txt(v).trimmed();
    return t.isEmpty() ? Currency() : Currency::FromString(t);
}

TDateTime Data(const QVariant &v)
{
    if (v.isNull())
        return TDateTime();
    // A variant holding a date and time keeps its time. Whatever does not convert to a valid one
    // is tried as a plain date.
    if (v.canConvert<QDateTime>() && v.toDateTime().isValid())
        return TDateTime::FromDateTime(v.toDateTime());
    return TDateTime::FromDate(v.toDate());
}

TColunasBoleto ColunasDe(const TDataSet &ds)
{
    // The function refers to the dataset and does not copy it: it reads the row that is current at
    // the moment of the call, so the dataset must stay open and outlive it. A column that the
    // statement lacks gives null, the same as an empty one, which lets the rules ask for columns
    // that only some statements have. Dates stay dates; all else becomes text.
    return [&ds](const QString &coluna) -> QVariant {
        const TField *f = ds.FindField(coluna);
        if (!f || f->IsNull())
            return {};
        if (f->DataType() == ftDateTime || f->DataType() == ftDate)
            return f->AsDateTime().ToDateTime();
        return f->AsString();
    };
}

} // namespace

// Multiplies the raw integers in 128 bits, so no product of two 64-bit values can overflow, and
// divides only once. With a scale of 10000, 2% of 150.00 is 1500000 * 20000 / 1000000 = 30000 raw,
// which is 3.00. The final cast assumes that the result fits in 64 bits.
Currency PercentualDe(Currency Valor, Currency Percentual)
{
    // raw(V) * raw(P) / Scale / 100 is the raw result.
    const __int128 produto = __int128(Valor.Raw()) * Percentual.Raw();
    const __int128 divisor = __int128(Currency::Scale) * 100;
    __int128 q = produto / divisor;
    const __int128 r = produto % divisor;
    // Rounds half away from zero. 0.5% of 0.01 is 100 * 5000 = 500000 raw against a divisor of
    // 1000000: the quotient is 0, twice the remainder reaches the divisor and the result is
    // 0.0001. The sign is taken from the product because a quotient of 0 has none.
    if (2 * (r < 0 ? -r : r) >= divisor)
        q += produto < 0 ? -1 : 1;
    return Currency::FromRaw(std::int64_t(q));
}

void PreencheBoleto(TkzTitulo &Boleto, const TColunasBoleto &Titulo, const TColunasBoleto &Agencia,
                    const TColunasBoleto &Cedente, const TColunasBoleto &Parametros,
                    const TColunasBoleto &ParametrosFinanceiro, const TContextoBoleto &Contexto)
{
    // Two ways to read the same title column: t keeps the variant, for null tests, dates and
    // numbers, and s gives text with null as empty. Titulo is called without a check, so it must
    // be set; the other four sources may be empty functions and are tested first.
    const auto t = [&](const char *c) { return Titulo(QString::fromLatin1(c)); };
    const auto s = [&](const char *c) { return Txt(Titulo(QString::fromLatin1(c))); };
    const auto cedente = [&](const char *c) { return Cedente ? Txt(Cedente(QString::fromLatin1(c))) : QString(); };
    const auto agencia = [&](const char *c) { return Agencia ? Txt(Agencia(QString::fromLatin1(c))) : QString(); };
    // The title's own bank. The rules below test this number, except the one on the printed code
    // in conta.Banco.Codigo, which differs for banks 107 and 741.
    const int banco = Int(t("CODIGO_BANCO"));
    auto &conta = Boleto.Cedente.ContaBancaria;

    // Payment place, due date and the identification of the boleto.
    if (!t("LOCAL_PAGAMENTO").isNull())
        Boleto.LocalPagamento = s("LOCAL_PAGAMENTO");
    else if (banco == 341)
        Boleto.LocalPagamento = QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ");
    else
        Boleto.LocalPagamento = s("CIDADE");
    Boleto.Cedente.LinhaDigitavelRecibPagador = s("LINHA_DIGITAVEL_RECIB_PAGADOR");
    Boleto.DataVencimento = Data(t("DATA_VENCIMENTO"));
    Boleto.DataJuliana = s("VENCIMENTO_JULIANO");
    Boleto.Parcela = s("PARCELA");
    Boleto.TipoIdentificadorBoleto = Int(t("TIPO_IDENTIFICADOR_BOLETO"));
    Boleto.CobrancaRegistrada = Int(t("COBRANCA_REGISTRADA"));

    // These two banks issue their boletos through Bradesco's rules.
    conta.Banco.Codigo = (banco == 107 || banco == 741) ? QStringLiteral("237") : s("CODIGO_BANCO");

    // The cedente.
    Boleto.Cedente.Nome = s("NOME_CEDENTE");
    // The account's name comes first and the company's name only fills a gap. For bank 604 the
    // beneficiary's name then replaces either, even when it is empty, but not in direct printing.
    if (Boleto.Cedente.Nome.isEmpty())
        Boleto.Cedente.Nome = cedente("CEDENTE");
    if (banco == 604 && !Contexto.ImpressaoDireta)
        Boleto.Cedente.Nome = s("NOME_BENEFICIARIO");
    if (Int(t("IMPRIME_ENDERECO_CEDENTE")) == 1)
        Boleto.Cedente.EnderecoCedente = s("ENDERECO_CEDENTE");
    Boleto.Cedente.IdentificacaoEmpresa = s("IDENTIFICACAO_EMPRESA_COBRANCA");
    Boleto.Cedente.CodigoEmpresaBanco = s("CODIGO_EMPRESA_BANCO");

    // Bank 001 included, the agreement is the bank's company code.
    TDadosCedenteBoleto dados;
    // Bank 0 matches no exception in CodigoCedenteBoleto, so direct printing uses the general
    // nine-digit rule with the bank's company code as the agreement.
    dados.Banco = Contexto.ImpressaoDireta ? 0 : banco;
    dados.CodigoCedente = s("CODIGO_CEDENTE");
    dados.DigitoCedente = s("DIGITO_CEDENTE");
    dados.CodigoCedenteDaycoval = s("CODIGO_CEDENTE_DAYCOVAL");
    dados.DigitoCedenteDaycoval = s("DIGITO_CEDENTE_DAYCOVAL");
    dados.OperacaoDaycoval = s("OPERACAO_DAYCOVAL");
    dados.CodigoEmpresaBanco = s("CODIGO_EMPRESA_BANCO");
    // Raises EConvertError when the code is blank or not a number, which leaves the rest of the
    // boleto unfilled.
    const TCodigoCedenteBoleto codigos = CodigoCedenteBoleto(dados);
    Boleto.Cedente.CodigoCedente = codigos.CodigoCedente;
    Boleto.Cedente.DigitoCodigoCedente = codigos.DigitoCodigoCedente;
    Boleto.Cedente.CodigoConvenio = codigos.CodigoConvenio;
    // Tests the code as it came from the column, because the formatted one above has been padded
    // and no longer shows its original length.
    if (!Contexto.ImpressaoDireta)
        Boleto.Cedente.Cedente7posicoes = banco == 104 && s("CODIGO_CEDENTE").size() == 7;

    // The collection account.
    conta.NumeroConta = s("CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = s("DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = s("TIPO_CONTA");
    conta.BancoCorrespondente = Txt(Contexto.BancoCorrespondente);
    conta.UsoBanco = s("USO_BANCO_COBRANCA");
    // Int reads the flag, so a null column means 0.
    conta.ImprimirDigitoBoleto = Int(t("IMPRIME_DIGITO_VERIFICADOR"));
    conta.CIP = s("CIP");
    conta.NossoNumeroRegraPadrao = Int(t("NOSSO_NUMERO_REGRA_PADRAO"));
    // A null responsibility means "B". The title statement already gives this default for the
    // title's own account, but not for a correspondent one.
    conta.BoletoResponsabilidade = t("BOLETO_RESPONSABILIDADE").isNull() ? QStringLiteral("B") : s("BOLETO_RESPONSABILIDADE");
    Boleto.AceiteDocumento = s("ACEITE_COBRANCA") == u"S" ? adSim : adNao;
    // For these two banks the payment agreement replaces the one chosen by CodigoCedenteBoleto, so
    // this has to stay after that call.
    if (banco == 246 || banco == 643)
        Boleto.Cedente.CodigoConvenio = s("CODIGO_CONVENIO_PAGAMENTO");
    // The contract is cut from fixed positions of the company's identification: two characters
    // from index 4, seven from 6 and one from 13. "00001234567890" gives type "12", number
    // "3456789" and digit "0". A shorter text gives shorter or empty parts, without an error.
    if (banco == 453) {
        const QString id = s("IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = id.mid(4, 2);
        conta.NumeroContrato = id.mid(6, 7);
        conta.DigitoContrato = id.mid(13, 1);
    }

    // The cedente's address, where the bank prints it.
    if (conta.BancoCorrespondente == u"320") {
        // Only for correspondent 320 are the company's name, document and address copied. Postal
        // code and state are cut to 8 and 2 characters, the same lengths as the sacado's below.
        Boleto.Cedente.RazaoSocial = cedente("CEDENTE");
        Boleto.Cedente.NumeroCPFCGC = DigitosZeros15(cedente("CGC"));
        Boleto.Cedente.Endereco.Rua = cedente("ENDERECO");
        Boleto.Cedente.Endereco.CEP = cedente("CEP").left(8);
        Boleto.Cedente.Endereco.Bairro = cedente("BAIRRO");
        Boleto.Cedente.Endereco.Cidade = cedente("CIDADE");
        Boleto.Cedente.Endereco.Estado = cedente("UF").left(2);
    }
    // Comes after the block above and writes the same street field, so for an unregistered boleto
    // of bank 399 the address assembled by the title statement wins.
    if (conta.Banco.Codigo.Valor() == u"399" && Int(t("COBRANCA_REGISTRADA")) == 0) {
        Boleto.Cedente.Endereco.Rua = s("ENDERECO_CEDENTE");
        Boleto.Cedente.Endereco.Complemento = s("COMPLEMENTO_CEDENTE");
    }

    // The agency and the correspondent.
    if (Agencia) {
        // Default and correspondent account stand side by side in one row of Q_AgenciaBoleto; a
        // title without a correspondent has those columns empty.
        conta.CodigoAgencia = agencia("CODIGO_AGENCIA_DEFAULT");
        conta.DigitoAgencia = agencia("DIGITO_AGENCIA_DEFAULT");
        conta.CodigoAgenciaCorrespondente = agencia("CODIGO_AGENCIA_CORRESPONDENTE");
        conta.DigitoAgenciaCorrespondente = agencia("DIGITO_AGENCIA_CORRESPONDENTE");
        conta.NumeroContaCorrespondente = agencia("NUMERO_CONTA_CORRESPONDENTE");
        conta.DigitoContaCorrespondente = agencia("DIGITO_CONTA_CORRESPONDENTE");
        conta.PostoAgencia = agencia("POSTO_AGENCIA");
    }

    // The document, its wallet and its values.
    Boleto.DataDocumento = Data(t("DATA_EMISSAO"));
    Boleto.NumeroDocumento = NomeArquivoValido(s("NUMERO_TITULO"));
    // The time is handed in by the caller, so the filling gives the same result for the same
    // input.
    Boleto.DataProcessamento = Contexto.Agora;
    // The number arrives in the context and not from the title's row, because that row was read
    // before NumeraTitulo assigned it.
    Boleto.NossoNumero = Contexto.NossoNumero;
    TDadosCarteiraBoleto carteira;
    carteira.Banco = banco;
    carteira.CarteiraImpressao = t("CARTEIRA_IMPRESSAO");
    carteira.CobrancaRegistrada = Int(t("COBRANCA_REGISTRADA"));
    carteira.TipoCobrancaCarteira = Int(t("TIPO_COBRANCA_CARTEIRA"));
    carteira.MetodoFaturamento = Contexto.MetodoFaturamento;
    carteira.Carteira = s("CARTEIRA");
    // CarteiraBoleto receives the title's bank, not the printed code, so its rule for bank 741
    // still applies.
    Boleto.Carteira = CarteiraBoleto(carteira);
    Boleto.ValorDocumento = Dinheiro(t("VALOR"));
    // With option 2 the statement already returned the updated value, so discount, abatement and
    // daily interest are not set on top of it. Otherwise the interest is either the amount on the
    // title or, when the late-charge setting is METODO_C, a percentage of the value: VALOR 1000
    // with MORA_DIARIA 0.03 gives 0.30 a day.
    if (Contexto.OpcaoValor != 2) {
        const QString &metodo = Contexto.MetodoFaturamento;
        // These three methods present the discount as an abatement, and only METODO_E also gives
        // it a date. All other methods, an empty one included, use the discount fields with their
        // date.
        if (metodo == u"METODO_C" || metodo == u"METODO_H" || metodo == u"METODO_E") {
            Boleto.ValorAbatimento = Dinheiro(t("VALOR_DESCONTO"));
            if (metodo == u"METODO_E")
                Boleto.DataAbatimento = Data(t("DATA_DESCONTO"));
        } else {
            Boleto.DataDesconto = Data(t("DATA_DESCONTO"));
            Boleto.ValorDesconto = Dinheiro(t("VALOR_DESCONTO"));
        }
        // METODO_C keeps the daily percentage on the title.
        Boleto.ValorMoraJuros = Contexto.CalculoMora == u"METODO_C"
                                    ? PercentualDe(Dinheiro(t("VALOR")), Dinheiro(t("MORA_DIARIA")))
                                    : Dinheiro(t("MORA_DIARIA"));
    }

    // The sacado, the abatement, the guarantor and the delivery receipt.
    Boleto.Sacado.Nome = s("NOME_CLIENTE");
    // A person's number is taken as stored; any type other than F is treated as a company and its
    // number goes through DigitosZeros15.
    if (s("TIPO_INSCRICAO") == u"F") {
        Boleto.Sacado.TipoInscricao = tiPessoaFisica;
        Boleto.Sacado.NumeroCPFCGC = s("CNPJ_CLIENTE");
    } else {
        Boleto.Sacado.TipoInscricao = tiPessoaJuridica;
        Boleto.Sacado.NumeroCPFCGC = DigitosZeros15(s("CNPJ_CLIENTE"));
    }
    Boleto.Sacado.Endereco.Rua = s("ENDERECO");
    Boleto.Sacado.Endereco.CEP = s("CEP").left(8);
    Boleto.Sacado.Endereco.Bairro = s("BAIRRO");
    Boleto.Sacado.Endereco.Cidade = s("CIDADE");
    Boleto.Sacado.Endereco.Estado = s("UF").left(2);
    // The abatement is filled in only if the company's setting asks for it and the observation
    // text had no tag for it; otherwise the same abatement would show twice on the boleto.
    // ObservacaoValorAbatimento is found while the text is expanded, hence that step comes before
    // this one.
    const bool descontoNoBoleto = Parametros && Int(Parametros(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))) == 1;
    Boleto.DescontoAbatimento = descontoNoBoleto && Contexto.ObservacaoValorAbatimento == 0
                                    ? Dinheiro(t("DESCONTO_ABATIMENTO"))
                                    : Currency();
    // The guarantor appears whenever there is a correspondent bank, whatever the account's flag
    // says. The absence of a correspondent is a null variant, not an empty text, and NumeraTitulo
    // keeps to that.
    if (!Contexto.BancoCorrespondente.isNull() || Int(t("IMPRIME_SACADOR_AVALISTA")) == 1) {
        Boleto.SacadoAvalista.Nome = s("SACADOR_AVALISTA");
        Boleto.SacadoAvalista.NumeroCPFCGC = FormataCNPJ14(s("SACADOR_AVALISTA_CNPJ"));
    }
    // Without a settings row this field is not written.
    if (ParametrosFinanceiro)
        Boleto.ImprimeComprovanteEntrega =
            Int(ParametrosFinanceiro(QStringLiteral("IMPRIME_COMPROVANTE_ENTREGA"))) == 1 ? aSim : aNao;
}

// ---------------------------------------------------------------------------
// Generation: the instruction text

namespace {

// A number as the module writes it plainly: no trailing zeros, decimal comma.
QString NumeroSimples(const QString &Texto)
{
    // "2.50" becomes "2,5", "0010,00" becomes "10", "0.50" becomes "0,5" and "-0.0" becomes "0".
    // Text that is not a plain number comes back trimmed but otherwise unchanged, so this never
    // raises.
    const QString t = Texto.trimmed();
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]+([.,][0-9]*)?$"));
    if (!numero.match(t).hasMatch())
        return t;
    QString n = t;
    n.replace(u',', u'.');
    // Zeros at the end are removed only behind a decimal point; without this test "100" would
    // become "1".
    if (n.contains(u'.')) {
        while (n.endsWith(u'0'))
            n.chop(1);
        if (n.endsWith(u'.'))
            n.chop(1);
    }
    // The sign is set aside so the leading zeros can be found, and it is put back unless the
    // number is zero. The zero just before the point is kept.
    const bool negativo = n.startsWith(u'-');
    if (negativo)
        n.remove(0, 1);
    while (n.size() > 1 && n.startsWith(u'0') && n.at(1) != u'.')
        n.remove(0, 1);
    n.replace(u'.', u',');
    return negativo && n != u"0" ? u'-' + n : n;
}

// A date column as "dd/mm/yyyy": a date value, or a text the module reads as
// a date; empty for an empty column. A text that is no date raises.
QString DataTag(const QVariant &v)
{
    if (v.isNull())
        return {};
    // A real date is formatted directly; only text has to be parsed.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Data(v));
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return {};
    // The exception from a text that is no date is caught by the step that expands the tag, so the
    // tag stays visible in the text instead of the generation ending.
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), StrToDate(t));
}

// Valor x Fator to four decimals, rounded half away from zero.
Currency ProdutoDe(Currency Valor, Currency Fator)
{
    // The factor times 100 cancels the division by 100 in PercentualDe: 200 by 1.5 is 150% of 200,
    // which is 300. This reuses its 128-bit product and its rounding.
    return PercentualDe(Valor, Fator * 100);
}

} // namespace

TInstrucaoBoleto ExpandeObservacaoBoleto(const QString &Modelo, int GerarObsPadraoVariaveis, int OpcaoValor,
                                         const TColunasBoleto &Titulo, const TConsultasObservacaoBoleto &Consultas)
{
    // The result carries the untouched template, the expanded text and two flags that tell whether
    // the template had the abatement and the protest tags. The flags are what the later steps use
    // to avoid saying the same thing twice.
    TInstrucaoBoleto r;
    r.ObservacaoBoleto = Modelo;
    QString texto = Modelo;
    const auto t = [&](const char *c) { return Titulo ? Titulo(QString::fromLatin1(c)) : QVariant(); };
    const auto valor = [&](const char *mascara, const char *c) { return FormatCurr(QString::fromLatin1(mascara), Dinheiro(t(c))); };
    // With the flag at 1 the abatement and protest tags become whole sentences, or nothing when
    // the amount is zero; without it they become bare values that the template's own words
    // surround.
    const bool padrao = GerarObsPadraoVariaveis == 1;
    // Each step replaces every occurrence of its tags; whatever it cannot
    // read leaves its tags and the text goes on to the next step.
    const auto passo = [&](const std::function<void()> &substitui) {
        try {
            substitui();
        } catch (const std::exception &) {
        }
    };
    // Replaces every occurrence in the shared text, so each step works on what the steps before it
    // left.
    const auto troca = [&](const char16_t *tag, const QString &por) { texto.replace(QString::fromUtf16(tag), por); };

    // The lookup runs whether or not the tag occurs in the text. A lookup that is not set counts
    // as an empty value and erases the tag, while one that throws leaves the tag in place.
    passo([&] { troca(u"<numero nota>", Consultas.NumeroNota ? Consultas.NumeroNota() : QString()); });
    passo([&] { troca(u"<numero pedido>", Consultas.NumeroPedido ? Consultas.NumeroPedido() : QString()); });
    passo([&] {
        // One lookup feeds both tags, so either both are replaced or, if it throws, neither.
        const std::pair<QString, QString> codigos =
            Consultas.CodigoClienteAgente ? Consultas.CodigoClienteAgente() : std::pair<QString, QString>();
        troca(u"<codigo cliente>", codigos.first);
        troca(u"<codigo agente>", codigos.second);
    });
    passo([&] {
        // The tag is looked for before it is replaced, as it cannot be found afterwards. Setting
        // the flag first also means that it holds even if reading the amount then throws.
        r.ObservacaoValorAbatimento = texto.contains(QStringLiteral("<valor abatimento>")) ? 1 : 0;
        QString por;
        if (!padrao) {
            por = valor(",0.00", "DESCONTO_ABATIMENTO");
        } else {
            // The sentence is written only for a positive abatement and value option 0. In every
            // other case the tag is removed and leaves no text behind.
            const Currency abatimento = Dinheiro(t("DESCONTO_ABATIMENTO"));
            if (abatimento > Currency() && OpcaoValor == 0)
                por = QStringLiteral(" Conceder Abatimento de R$") + FormatCurr(QStringLiteral(",0.00"), abatimento) +
                      QStringLiteral(" sobre o Valor do Título");
        }
        troca(u"<valor abatimento>", por);
    });
    // The spelling with an underscore has a step of its own; the one with a space is replaced
    // further down together with the other fine tags.
    passo([&] { troca(u"<valor_multa>", valor("####0.00", "VALOR_MULTA")); });
    passo([&] {
        // With this flag at 1 the text itself speaks of the protest, and the fixed protest
        // sentences consult it.
        r.ObservacaoDiasProtesto = texto.contains(QStringLiteral("<dias protesto>")) ? 1 : 0;
        const QString dias = t("DIAS_PROTESTO").isNull() ? QStringLiteral("0") : NumeroSimples(t("DIAS_PROTESTO").toString());
        QString por = dias;
        // For 5 days the plain form gives "5" and the sentence form "Sujeito a Protesto após 5
        // dias do Vencimento". With 0 or no days the plain form still shows "0", while the
        // sentence form shows nothing.
        if (padrao)
            por = Dinheiro(t("DIAS_PROTESTO")) > Currency()
                      ? QStringLiteral("Sujeito a Protesto após ") + dias + QStringLiteral(" dias do Vencimento")
                      : QString();
        troca(u"<dias protesto>", por);
    });
    passo([&] {
        troca(u"<valor multa>", valor("####0.00", "VALOR_MULTA"));
        // Both spellings stand for the same percentage, so it is formatted once. It is read after
        // the fine's amount has been replaced, so an unreadable percentage leaves only its own two
        // tags.
        const QString multa = valor("####0.00", "MULTA");
        troca(u"<multa>", multa);
        troca(u"<percentual multa>", multa);
    });
    passo([&] {
        // The amount comes from the title, the percentage from the collection type.
        troca(u"<valor mora diaria>", valor("####0.00", "MORA_DIARIA"));
        troca(u"<percentual mora diaria>", valor("####0.00", "PERCENTUAL_MORA_DIARIA"));
    });
    passo([&] {
        troca(u"<valor desconto>", valor("####0.00", "VALOR_DESCONTO"));
        troca(u"<percentual desconto>", valor("####0.00", "DESCONTO"));
    });
    // An empty column removes the tag, whereas a text that cannot be read as a date leaves it. The
    // two dates are separate steps, so one bad date does not keep the other from being filled in.
    passo([&] { troca(u"<data desconto>", DataTag(t("DATA_DESCONTO"))); });
    passo([&] { troca(u"<data protesto>", DataTag(t("DATA_PROTESTO"))); });
    r.TextoExpandido = texto;
    return r;
}

TInstrucaoBoleto ComporInstrucoesBoleto(TkzTitulo &Boleto, const TObservacaoBancoBoleto &Observacao,
                                        const TColunasBoleto &Titulo, const TColunasBoleto &Cedente,
                                        const TConsultasObservacaoBoleto &Consultas,
                                        const TContextoInstrucao &Contexto)
{
    const auto t = [&](const char *c) { return Titulo ? Titulo(QString::fromLatin1(c)) : QVariant(); };
    const auto s = [&](const char *c) { return Txt(t(c)); };
    // A reference to the boleto's own list, so each line added below goes straight into it. It is
    // cleared first because the form reuses one boleto object for all titles, and the lines of the
    // previous one must not remain.
    QStringList &linhas = Boleto.Instrucoes;
    Boleto.GeraObsevacaoPadraoVariaveis = 0;
    linhas.clear();
    const bool correspondente320 = Contexto.BancoCorrespondente == u"320";
    // Direct printing never counts as option 2, so its fine sentence is kept and the two closing
    // lines are not added.
    const bool opcao2 = Contexto.OpcaoValor == 2 && !Contexto.ImpressaoDireta;

    TInstrucaoBoleto r;
    // Whether a template exists is decided by null. The answer also steers the methods below:
    // METODO_E writes its fixed lines only when there is none.
    const bool usouObservacao = !Observacao.Observacao.isNull();
    if (usouObservacao) {
        // A blank line sets the observation apart, except for correspondent 320, whose text starts
        // at the first line.
        if (!correspondente320)
            linhas << QStringLiteral("  ");
        Boleto.GeraObsevacaoPadraoVariaveis = Observacao.GerarObsPadraoVariaveis;
        // The template expands with its own variables flag. Direct printing passes value option 0,
        // which keeps the abatement sentence available.
        r = ExpandeObservacaoBoleto(Observacao.Observacao.toString(), Observacao.GerarObsPadraoVariaveis,
                                    Contexto.ImpressaoDireta ? 0 : Contexto.OpcaoValor, Titulo, Consultas);
        linhas << r.TextoExpandido;
    }

    // This is only a first choice: the METODO_E and METODO_H branches below may replace it with
    // edFatura.
    const QString especie = s("ESPECIE_BOLETO").trimmed();
    if (especie == u"DM")
        Boleto.EspecieDocumento = edDuplicataMercantil;
    else if (especie == u"DMI")
        Boleto.EspecieDocumento = edDuplicataMercantialIndicacao;

    const QString &metodo = Contexto.MetodoFaturamento;
    // The percentage is written without useless decimals, so a fine of 2.00 reads "Apos o
    // vencimento cobrar 2%".
    const QString multa = NumeroSimples(s("MULTA"));
    const QString cobrar = QStringLiteral("Apos o vencimento cobrar ") + multa + QStringLiteral("%");
    if (metodo == u"METODO_B" && Int(t("EMPRESA_LOCAL")) == 1) {
        linhas << QStringLiteral("  ");
        if (!Contexto.ImpressaoDireta) {
            // The limit belongs to the longer term: exactly 300 gives 20 days and only more than
            // 300 gives 5.
            linhas << (Dinheiro(t("VALOR")) > Currency::FromInt(300)
                           ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                           : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
            linhas << QStringLiteral("  ");
        }
        linhas << QStringLiteral("C.N.P.J./CEDENTE - ") + (Cedente ? Txt(Cedente(QStringLiteral("CGC"))) : QString());
        linhas << QStringLiteral("  ");
        // Without an observation two more blank lines are added before the line with client and
        // invoice.
        if (!usouObservacao)
            linhas << QStringLiteral("  ") << QStringLiteral("  ");
        linhas << QStringLiteral("(") + s("CODIGO_CLIENTE_REPRESENTANTE") + QStringLiteral(") (NF: ") +
                      NumeroSimples(s("NOTA_SAIDA")) + QStringLiteral(")");
    } else if (metodo == u"METODO_E" && !usouObservacao) {
        // Bank 453 is tested before the correspondent, so it gets its own protest term of 5 days
        // even when the correspondent is 320.
        if (Contexto.CodigoBanco == 453) {
            Boleto.EspecieDocumento = edFatura;
            // With option 2 the value already includes what is due, so the sentence asking for a
            // further fine is left out.
            if (!opcao2)
                linhas << cobrar;
            linhas << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
        } else if (!correspondente320) {
            // Correspondent 320 gets neither the document kind nor the fixed lines. For the rest
            // the kind becomes edFatura even for bank 1, which receives fixed lines only in direct
            // printing.
            Boleto.EspecieDocumento = edFatura;
            if (Contexto.ImpressaoDireta) {
                linhas << cobrar;
                if (r.ObservacaoDiasProtesto == 0)
                    linhas << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
                linhas << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
            } else if (Contexto.CodigoBanco != 1) {
                if (!opcao2)
                    linhas << cobrar;
                linhas << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
                if (r.ObservacaoDiasProtesto == 0)
                    linhas << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
            }
        }
    } else if (metodo == u"METODO_H" && Contexto.CodigoBanco == 107) {
        Boleto.EspecieDocumento = edFatura;
        if (!opcao2)
            linhas << QStringLiteral("Após o vencimento cobrar R$") +
                          FormatCurr(QStringLiteral(",0.00"), ProdutoDe(Dinheiro(t("VALOR")), Dinheiro(t("MULTA")))) +
                          QStringLiteral(" diários, referentes a mora.");
        // This sentence is added whatever the value option is.
        linhas << QStringLiteral("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }
    // Added after the lines of any method, so these two are always the last ones when they appear.
    if (opcao2) {
        linhas << QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
        linhas << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    }
    return r;
}

std::array<QString, 8> LinhasInstrucaoBoleto(const QString &TextoExpandido, const QStringList &Instrucoes)
{
    // Lines that are not reached stay empty, so the caller can always bind all eight.
    std::array<QString, 8> linhas;
    if (!TextoExpandido.trimmed().isEmpty()) {
        QString texto = TextoExpandido;
        // Line breaks are removed before the split, so a sentence that runs over two lines of the
        // template is stored as one.
        texto.remove(u'\r').remove(u'\n');
        // Sentence by sentence; what follows the last "." is not stored.
        for (QString &linha : linhas) {
            // "Pagar no banco. Nao receber em cheque. Obs" gives "Pagar no banco." and "Nao
            // receber em cheque." as the first two lines. Each one keeps its period, is trimmed
            // and is then cut to 70 characters; a ninth sentence has no place.
            const qsizetype ponto = texto.indexOf(u'.');
            if (ponto < 0)
                break;
            linha = texto.left(ponto + 1).trimmed().left(70);
            texto.remove(0, ponto + 1);
        }
        return linhas;
    }
    // Only when there is no expanded text are the boleto's own instruction lines stored, one to
    // one, with those beyond the eighth left out.
    for (int i = 0; i < 8 && i < Instrucoes.size(); ++i)
        linhas[size_t(i)] = Instrucoes[i].left(70);
    return linhas;
}

// ---------------------------------------------------------------------------
// Generation: the form

void TF_eVixImpressaoBoleto::Recusa(const QString &Texto)
{
    // Does not return: it throws with the text for the title screen, or shows the text and aborts
    // silently after it. The callers rely on this and go on without testing anything, so a version
    // that returned would let a refused title be numbered.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Exception(Texto);
    MessageDlg(Texto, mtError, mbOK);
    Abort();
}

void TF_eVixImpressaoBoleto::AbreTitulos(const QString &Secao, const QString &Ordem, int OpcaoValor,
                                         TDateTime DataBase)
{
    // The sections read their keys from KORVA.CLAUSULA_IN, the invoices from list 9 for
    // CRITERIO-01 and the titles from list 10 for CRITERIO-00. The caller's keys must therefore be
    // in that table before the query opens.
    TQuery *q = Q_Impressao_Boleto_Laser.get();
    q->Close();
    // The host's electronic-document screen, which would choose the
    // standalone-invoice statement, is not part of this module.
    q->SQL().SetText(sql_boleto_laser);
    VDivergenciaHomologacao = false;
    // Both sections are switched off and then one on, so exactly the requested criterion filters
    // the rows. In the batch statement CRITERIO-01 occurs twice, within the invoice join and at
    // the end.
    HabilitaTrechoSQL(q, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    HabilitaTrechoSQL(q, {Secao}, true);
    // The order can simply be appended because the statement ends in its WHERE clause.
    q->SQL().Add(Ordem);
    // The values are bound once the text is final, and they must be bound at each opening, since
    // the text has just been replaced.
    q->ParamByName(u"DATA_BASE").SetAsDateTime(DataBase);
    q->ParamByName(u"OPCAO_VALOR").SetAsInteger(OpcaoValor);
    q->Open();
    q->First();
}

void TF_eVixImpressaoBoleto::AbreAgencia()
{
    const TDataSet &t = *Q_Impressao_Boleto_Laser;
    Q_AgenciaBoleto->Close();
    // Chave turns a missing account into Null, so a title without a correspondent simply leaves
    // that half of the query without rows.
    Chave(Q_AgenciaBoleto->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE"), Texto(t, u"SEQ_CONTA_CORRENTE_DEFAULT"));
    Chave(Q_AgenciaBoleto->ParamByName(u"SEQ_CONTA_CORRESPONDENTE"), Texto(t, u"SEQ_CONTA_CORRESPONDENTE"));
    Q_AgenciaBoleto->Open();
}

void TF_eVixImpressaoBoleto::AbreDadosEmpresa()
{
    // Reads the row on which the title statement stands, so it can only follow AbreTitulos with a
    // result that is not empty. The two settings queries go by the title's company, while the
    // cedente's data go by its local company, which may be another one.
    const TDataSet &t = *Q_Impressao_Boleto_Laser;
    Q_ParametrosFinanceiro->Close();
    Q_ParametrosFinanceiro->ParamByName(u"CODIGO_EMPRESA").SetAsUntypedText(Texto(t, u"CODIGO_EMPRESA"));
    Q_ParametrosFinanceiro->Open();
    Q_Parametros->Close();
    Chave(Q_Parametros->ParamByName(u"codigo_empresa"), Texto(t, u"CODIGO_EMPRESA"));
    Q_Parametros->Open();
    Q_DadosCedente->Close();
    Chave(Q_DadosCedente->ParamByName(u"EMPRESA"), Texto(t, u"EMPRESA_LOCAL"));
    Q_DadosCedente->Open();
}

void TF_eVixImpressaoBoleto::VerificaBancoEConta()
{
    const TDataSet &t = *Q_Impressao_Boleto_Laser;
    // The bank is checked before the account, because without a bank there is no default account
    // either and the second message would mislead.
    if (t.FieldByName(u"CODIGO_BANCO")->IsNull())
        Recusa(QStringLiteral("O título referente a nota ") + Texto(t, u"NOTA_SAIDA") +
               QStringLiteral(" não esta relacionado a nenhum banco!"));
    // This column comes from the title's own account or else from the bank's default, so null here
    // means that neither provides an account number.
    if (t.FieldByName(u"CONTA_CORRENTE_DEFAULT")->IsNull())
        Recusa(QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
}

void TF_eVixImpressaoBoleto::NumeraTitulo()
{
    const TDataSet &t = *Q_Impressao_Boleto_Laser;
    // These members are what the following steps read: ComporInstrucoes uses the bank and the
    // correspondent, PreencheTitulo the correspondent and the number.
    Seq_Titulo = t.FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    Codigo_Banco = t.FieldByName(u"CODIGO_BANCO")->AsFloat();
    const bool correspondente = !t.FieldByName(u"BANCO_CORRESPONDENTE")->IsNull();
    // No correspondent is stored as a null variant, since PreencheBoleto tests for null and an
    // empty text would make it print a guarantor.
    Banco_Correspondente = correspondente ? QVariant(Texto(t, u"BANCO_CORRESPONDENTE")) : QVariant();
    // Opened for each title because PreencheTitulo closes it again at its end.
    AbreAgencia();
    // Bank and account are taken as a pair, both from the correspondent or both from the title, as
    // the number range checked below belongs to that pair.
    const QVariant banco = correspondente ? Banco_Correspondente : QVariant(Texto(t, u"CODIGO_BANCO"));
    const QVariant conta = QVariant(Texto(t, correspondente ? u"SEQ_CONTA_CORRESPONDENTE" : u"SEQ_CONTA_CORRENTE_DEFAULT"));
    banco_NN = banco.toDouble();
    sequencial_conta = conta.toDouble();
    // The range is checked before numbering: it answers whether the NEXT
    // number is beyond the end, and a number beyond it would collide with
    // numbers the bank gave out for other uses. Only a title still to be
    // numbered is refused (nothing written); one numbered before keeps its
    // number, which was within the range.
    const bool acabou = VerificaFaixaNossoNumero(banco, conta);
    const QVariant atual = BuscaValor(QStringLiteral("KORVA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                                      QStringLiteral("sequencial_titulo_receber"), QString(), TextoChave(Seq_Titulo));
    // A single period counts as not numbered, just like an empty column.
    const QString numeroAtual = atual.isNull() ? QString() : atual.toString().trimmed();
    if (acabou && (numeroAtual.isEmpty() || numeroAtual == u"."))
        Recusa(QStringLiteral("A faixa de Nosso Número do banco %1 acabou: o boleto do título %2 não foi gerado.")
                   .arg(banco.toString(), Texto(t, u"NUMERO_TITULO")));
    // Called for titles that already have a number too; the number is then read back from the
    // title, so the boleto shows what the database holds.
    NumeroBoletoTitulo = ObtemNossoNumero(Seq_Titulo);
}

void TF_eVixImpressaoBoleto::PreencheTitulo(int OpcaoValor, bool Direta)
{
    // A query without rows becomes an empty function, which PreencheBoleto takes as "no such data"
    // and skips. ColunasDe on an empty dataset would instead look like a row.
    const auto colunas = [](const TQuery &q) { return q.IsEmpty() ? TColunasBoleto() : ColunasDe(q); };
    TContextoBoleto contexto;
    contexto.OpcaoValor = OpcaoValor;
    contexto.MetodoFaturamento = Metodo_Faturamento;
    contexto.CalculoMora = Calculo_Mora;
    contexto.NossoNumero = NumeroBoletoTitulo;
    contexto.BancoCorrespondente = Banco_Correspondente;
    // Set by ComporInstrucoes for this same title; with the order reversed, the flag of the
    // previous title would decide whether the abatement is printed.
    contexto.ObservacaoValorAbatimento = ObservacaoValorAbatimento;
    contexto.Agora = Now();
    contexto.ImpressaoDireta = Direta;
    PreencheBoleto(kzBoleto, ColunasDe(*Q_Impressao_Boleto_Laser), colunas(*Q_AgenciaBoleto), colunas(*Q_DadosCedente),
                   colunas(*Q_Parametros), colunas(*Q_ParametrosFinanceiro), contexto);
    // Kept outside the boleto only for the stored road. The six values are joined with "|", and an
    // empty one keeps its place: agency 1234 with digit 5 and no correspondent gives "1234|5||||".
    if (!Direta) {
        const TDataSet &a = *Q_AgenciaBoleto;
        V_PostoAgencia = Texto(a, u"POSTO_AGENCIA");
        V_DadosAgenciaBoleto = QStringList{Texto(a, u"CODIGO_AGENCIA_DEFAULT"), Texto(a, u"DIGITO_AGENCIA_DEFAULT"),
                                           Texto(a, u"CODIGO_AGENCIA_CORRESPONDENTE"),
                                           Texto(a, u"DIGITO_AGENCIA_CORRESPONDENTE"),
                                           Texto(a, u"NUMERO_CONTA_CORRESPONDENTE"),
                                           Texto(a, u"DIGITO_CONTA_CORRESPONDENTE")}
                                   .join(u'|');
    }
    // Must stay last, since both the filling and the texts above read the current row.
    Q_AgenciaBoleto->Close();
}

void TF_eVixImpressaoBoleto::ComporInstrucoes(int OpcaoValor, bool Direta)
{
    const TDataSet &t = *Q_Impressao_Boleto_Laser;
    // The key is copied as text so the lookups below can hold it by value.
    const QString chave = Texto(t, u"SEQUENCIAL_TITULO_RECEBER");
    // The template of the correspondent's bank when the title has one; a
    // correspondent bank that is not a number ends the generation.
    const QString correspondente = Txt(Banco_Correspondente).trimmed();
    Q_Observacao_Banco->Close();
    Q_Observacao_Banco->ParamByName(u"BANCO").SetAsUntypedText(
        correspondente.isEmpty() ? TextoChave(Codigo_Banco) : QString::number(StrToInt(correspondente)));
    // The account is always the title's or the default one, even when the bank above is the
    // correspondent's; that account's own text, if it uses one, comes before the bank's.
    Chave(Q_Observacao_Banco->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE"), Texto(t, u"SEQ_CONTA_CORRENTE_DEFAULT"));
    Q_Observacao_Banco->Open();
    // Stays null unless there is a text, and null is how ComporInstrucoesBoleto knows that the
    // title has no observation.
    TObservacaoBancoBoleto observacao;
    if (!Q_Observacao_Banco->IsEmpty() && !Q_Observacao_Banco->FieldByName(u"OBSERVACAO_BOLETO")->IsNull()) {
        observacao.Observacao = Texto(*Q_Observacao_Banco, u"OBSERVACAO_BOLETO");
        observacao.GerarObsPadraoVariaveis = Q_Observacao_Banco->FieldByName(u"GERAR_OBS_PADRAO_VARIAVEIS")->AsInteger();
    }
    Q_Observacao_Banco->Close();

    // Runs a one-key query and returns the first row's column, or an empty text. It opens a new
    // query at each call, so the lookups share no state.
    const auto primeiro = [chave](const QStringList &sql, const char16_t *coluna) {
        auto q = NovaQuery();
        q->SQL().SetLines(sql);
        q->ParamByName(u"sequencial_titulo_receber").SetAsUntypedText(chave);
        q->Open();
        return q->IsEmpty() ? QString() : Texto(*q, coluna);
    };
    // These lookups are only defined here. They run when a template is expanded, so a title
    // without an observation costs none of these queries.
    TConsultasObservacaoBoleto consultas;
    consultas.NumeroNota = [primeiro] {
        return primeiro({QStringLiteral("SELECT /*PRG# 9070*/ nvl(ns.nota_saida::varchar,'') nota_saida"),
                         QStringLiteral("  FROM KORVA_FIN.relacionamento_titulo_receber rtr, KORVA_MAT.nota_saida ns"),
                         QStringLiteral(" WHERE rtr.sequencial_nota_saida = ns.sequencial_nota_saida"),
                         QStringLiteral("   AND rtr.sequencial_titulo_receber = :sequencial_titulo_receber")},
                        u"NOTA_SAIDA");
    };
    // Finds the order linked directly to the title; an order known only through its invoice is not
    // looked for.
    consultas.NumeroPedido = [primeiro] {
        return primeiro({QStringLiteral("SELECT /*PRG# 9070*/ p.numero_pedido"),
                         QStringLiteral("  FROM KORVA_FIN.relacionamento_titulo_receber rtr, KORVA_VEN.pedido p"),
                         QStringLiteral(" WHERE rtr.sequencial_pedido = p.sequencial_pedido"),
                         QStringLiteral("   AND rtr.sequencial_titulo_receber = :sequencial_titulo_receber")},
                        u"NUMERO_PEDIDO");
    };
    // Client and representative sit in the same title row, so one query returns both.
    consultas.CodigoClienteAgente = [chave] {
        auto q = NovaQuery();
        q->SQL().SetLines({QStringLiteral("SELECT /*PRG# 9070*/ tr.codigo_cliente, tr.codigo_representante"),
                           QStringLiteral("  FROM KORVA_FIN.titulo_receber tr"),
                           QStringLiteral(" WHERE tr.sequencial_titulo_receber = :sequencial_titulo_receber")});
        q->ParamByName(u"sequencial_titulo_receber").SetAsUntypedText(chave);
        q->Open();
        if (q->IsEmpty())
            return std::pair<QString, QString>();
        return std::make_pair(Texto(*q, u"CODIGO_CLIENTE"), Texto(*q, u"CODIGO_REPRESENTANTE"));
    };

    TContextoInstrucao contexto;
    contexto.MetodoFaturamento = Metodo_Faturamento;
    contexto.OpcaoValor = OpcaoValor;
    contexto.CodigoBanco = int(Codigo_Banco);
    contexto.BancoCorrespondente = correspondente;
    contexto.ImpressaoDireta = Direta;
    // As in PreencheTitulo, no company row means an empty function, and the line with the
    // company's number then ends after its label.
    const TColunasBoleto cedente = Q_DadosCedente->IsEmpty() ? TColunasBoleto() : ColunasDe(*Q_DadosCedente);
    const TInstrucaoBoleto instrucao =
        ComporInstrucoesBoleto(kzBoleto, observacao, ColunasDe(t), cedente, consultas, contexto);
    // The results are kept in the form because PreencheTitulo needs the abatement flag and
    // GerarBoleto the expanded text for the stored lines.
    ObservacaoValorAbatimento = instrucao.ObservacaoValorAbatimento;
    ObservacaoDiasProtesto = instrucao.ObservacaoDiasProtesto;
    TextoObservacaoExpandido = instrucao.TextoExpandido;
    if (!Direta)
        V_ObservacaoBoleto = instrucao.ObservacaoBoleto;
}

bool TF_eVixImpressaoBoleto::HomologacaoPermiteBoleto()
{
    // Starts from no divergence for every title, so the flag tells about the last one checked.
    VDivergenciaHomologacao = false;
    // The check answers true when there is a divergence, so false is the good case here.
    if (!VerificaHomologacaoBoleto(this))
        return true;
    // The settings the bank approved have changed: this boleto could be
    // refused by the bank, so none is made.
    VDivergenciaHomologacao = true;
    // From the title screen the exception ends the whole generation. Otherwise the user sees the
    // message and the report, and the false result makes GerarBoleto skip just this title.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Exception(kChaveInvalidaHomologacao);
    MessageDlg(kChaveInvalidaHomologacao, mtError, mbOK);
    ImprimeDivergenciaHomologacao();
    return false;
}

bool TF_eVixImpressaoBoleto::GerarBoleto(
    const QString &Origem, const QString &Operacao, int OpcaoValor,
                                         TDateTime DataBase, const QString &Justificativa, bool regerar, bool Enviar,
                                         bool SomenteLinhaDigitavel)
{
    bool emailFalhou = false;   // every failed e-mail counts, not only the last title's
    bool recusouHomologacao = false;
    QStringList Boletos;
    QStringList MensagemInstrucao;
    // Tells whether the batch is shown or printed at the end; storing and mailing do not depend on
    // it.
    bool imprime = false;

    // Origin A selects by the invoices of the list and sorts by invoice, so the merged document
    // follows the invoices. Any other origin selects by title key.
    if (Origem == u"A")
        AbreTitulos(QStringLiteral("CRITERIO-01"), QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber "),
                    OpcaoValor, DataBase);
    else
        AbreTitulos(QStringLiteral("CRITERIO-00"), QStringLiteral(" ORDER BY t.sequencial_titulo_receber "), OpcaoValor,
                    DataBase);
    TQuery &t = *Q_Impressao_Boleto_Laser;
    if (t.IsEmpty())
        Recusa(QStringLiteral("Não há boletos a serem impressos!"));
    // The module merges PDFs itself: there is no merge component to install.
    AbreDadosEmpresa();

    for (; !t.Eof(); t.Next()) {
        const double titulo = t.FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat();
        // A title with a supplier authorization code is exempt from the bank
        // and account checks; every other title of the call must pass them.
        const bool supplier = !Texto(t, u"SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty();
        if (!supplier)
            VerificaBancoEConta();
        // The statement turns a missing approval into A, so only an explicit other value is
        // refused. A call that wants just the digitable line is let through.
        if (Texto(t, u"SITUACAO_APROVACAO") != u"A" && !SomenteLinhaDigitavel)
            Recusa(QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de "
                                  "Saída não autorizada!"));

        // Decided for each title in a copy, so one title that must not be mailed leaves Enviar as
        // it was for the next.
        bool enviaEmail = Enviar;
        bool listar = true;
        // A collection type that does not emit at invoicing is kept from the mail and from the
        // merged document, but the boleto is still made and stored below.
        if (Origem == u"A" && Enviar && t.FieldByName(u"NAO_EMITE_BOLETO_FATURAMENTO")->AsInteger() == 1) {
            enviaEmail = false;
            listar = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1) {
            // Has to be asked before the generation below: once GravaBoletoGerado has run, the
            // title would count as already having a boleto and would be left out of the batch.
            listar = !ExisteBoletoGerado(titulo);
            // Only a title new to the batch makes it print.
            if (listar)
                imprime = true;
        } else {
            imprime = true;
        }
        // These texts belong to one title. A title whose stored PDF is reused does not fill them
        // again, so they are emptied here for every row.
        V_DadosAgenciaBoleto.clear();
        V_PostoAgencia.clear();
        V_ObservacaoBoleto.clear();
        if (supplier)
            regerar = false;

        // Regenerating skips the stored version. Otherwise the newest one is written to the user's
        // temporary folder, and a title with a stored boleto is neither numbered nor filled again.
        QString caminho = regerar ? QString() : carregarBoleto(titulo);
        if (!caminho.isEmpty()) {
            // A stored boleto is mailed only for operation N; a preview, operation I, shows it
            // without sending it once more.
            if (Operacao == u"N" && !GerarNotificacaoEnvioBoleto(titulo, enviaEmail)) {
                emailFalhou = true;
                imprime = false;
            }
        } else {
            // Takes the title's number for good, because the numbering commits by itself before
            // the boleto is complete.
            NumeraTitulo();
            // The instruction text tells whether the abatement is already in
            // the observation, which the filling needs.
            ComporInstrucoes(OpcaoValor, false);
            // Accounts once printed by an outside component take the same
            // road: the module's engine renders, stores and mails them.
            PreencheTitulo(OpcaoValor, false);
            // Line, payment place and instruction lines are taken only now, since they depend on
            // the fields that the two calls above have set.
            const QString linhaDigitavel = kzBoleto.CodigoBarra().LinhaDigitavel();
            const QString localPagamento = kzBoleto.LocalPagamento.left(70);
            const std::array<QString, 8> linhas = LinhasInstrucaoBoleto(TextoObservacaoExpandido, kzBoleto.Instrucoes);
            // Checked before anything is rendered or stored, so a refused title has no PDF, no row
            // and no mail, and the loop goes on with the next one.
            if (!HomologacaoPermiteBoleto()) {
                recusouHomologacao = true;
                continue;
            }
            // The leading :: reaches the free function that renders the PDF. MensagemInstrucao is
            // handed to it and then stored as the complete message.
            caminho = ::GerarPDF(kzBoleto, QStringLiteral("X"), Origem, MensagemInstrucao);
            // Stored before the mailing, because for origin A the notification loads the PDF back
            // from the database.
            GravaBoletoGerado(caminho, Origem, titulo, t.FieldByName(u"VALOR")->AsCurrency(), Justificativa,
                              linhaDigitavel, linhas, localPagamento, MensagemInstrucao);
            // Origin A mails the version just stored; the others attach the file that was just
            // rendered, without reading it back.
            if (Origem == u"A") {
                if (!GerarNotificacaoEnvioBoleto(titulo, enviaEmail)) {
                    imprime = false;
                    emailFalhou = true;
                }
            } else if (!GerarNotificacaoEnvioBoleto(titulo, caminho, enviaEmail)) {
                emailFalhou = true;
            }
        }
        // Only listed titles take part in the merged document, whether their file was reloaded or
        // newly made.
        if (listar)
            Boletos.append(caminho);
    }
    // A title refused for its homologation made no boleto: the call did not
    // do all it was asked to.
    bool resultado = !emailFalhou && !recusouHomologacao;
    // Nothing is shown when the call only prepares an invoicing run, or when every title was
    // refused, which would bring up a second message about having nothing to print. The print call
    // stands first in the && so that it runs even if an e-mail has failed before.
    if (imprime && Faturamento == 0 && !(recusouHomologacao && Boletos.isEmpty()))
        resultado = ImprimeBoletosGerados(Boletos) && resultado;
    return resultado;
}

bool TF_eVixImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel)
{
    // Without the host's electronic-document screen a preview selects by
    // invoice, as sending does.
    const QString operacao = Operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N");
    // Always by invoice, with the title's own value, today's date as the base date, no
    // justification and stored boletos reused.
    return GerarBoleto(QStringLiteral("A"), operacao, 0, TDateTime::FromDate(QDate::currentDate()), QString(), false,
                       Enviar, SomenteLinhaDigitavel);
}

void TF_eVixImpressaoBoleto::B_ImpressaoLaserClick(TObject *)
{
    // Prints straight away: the titles are numbered, but no PDF is stored and nothing is mailed.
    // The base date is the server's, and only the order by invoice is asked for.
    AbreTitulos(QStringLiteral("CRITERIO-01"), QStringLiteral(" ORDER BY t.nota_saida "), 0, DataHoraServidor());
    TQuery &t = *Q_Impressao_Boleto_Laser;
    if (t.IsEmpty())
        Recusa(QStringLiteral("Não há boletos a serem impressos!"));
    AbreDadosEmpresa();
    for (; !t.Eof(); t.Next()) {
        // Every title must have a bank and an account here; this road has no exemption for
        // supplier codes.
        VerificaBancoEConta();
        NumeraTitulo();
        // Each title's own company decides the delivery receipt.
        Q_ParametrosFinanceiro->Close();
        Q_ParametrosFinanceiro->ParamByName(u"CODIGO_EMPRESA").SetAsUntypedText(Texto(t, u"CODIGO_EMPRESA"));
        Q_ParametrosFinanceiro->Open();
        // The same order as in GerarBoleto: the text first, since the filling needs its abatement
        // flag. The true argument selects the rules of direct printing in both.
        ComporInstrucoes(0, true);
        PreencheTitulo(0, true);
        // The member Imprimir would hide the free function of the same name, hence the leading ::.
        // Each title is shown or printed on its own, without a merge.
        if (Imprimir == 0)
            ::Visualizar(kzBoleto);
        else
            ::Imprimir(kzBoleto);
    }
}
