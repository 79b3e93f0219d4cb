#include "receivables/U_EvixImpressaoBoleto.h"

#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/U_Notify.h"
#include "receivables/U_PlugBoleto.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

TF_eVixImpressaoBoleto *F_eVixImpressaoBoleto = nullptr;

namespace {

const QString kBanco = QStringLiteral("Data_Base");

QString TextoErro(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const Exception *>(&e))
        return erro->Message();
    return QString::fromUtf8(e.what());
}

// A key as a plain number, bound as text the server converts: "5001".
QString TextoChave(double chave)
{
    return chave == double(qint64(chave)) ? QString::number(qint64(chave)) : QString::number(chave, 'f');
}

QString Texto(const TDataSet &ds, const char16_t *coluna)
{
    const TField *f = ds.FieldByName(QStringView(coluna));
    return f->IsNull() ? QString() : f->AsString();
}

std::unique_ptr<TQuery> NovaQuery(const QString &nome = {})
{
    return std::make_unique<TQuery>(nome, kBanco);
}

} // namespace

QString NomeArquivoBoletoSeguro(const QString &Nome)
{
    // Only the last part of a path is a name; both separators count, since
    // names come from workstations of either kind.
    QString nome = Nome.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    nome.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    nome = NomeArquivoValido(nome).trimmed();
    // A leading dot hides the file or walks up ("..").
    while (nome.startsWith(u'.') || nome.startsWith(u'-') || nome.startsWith(u' '))
        nome.remove(0, 1);
    if (nome.isEmpty())
        return {};
    if (!nome.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        nome += QStringLiteral(".pdf");
    return nome;
}

void AdicionaLogNotificacao(TMemo *Log, const QString &Texto, TColor Cor)
{
    AdicionaLinhaLog(Log, Texto, Cor);
    const QVariant pais = LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
    if (!pais.isNull() && pais.toDouble() == 5860 && !Texto.isEmpty())
        MessageDlg(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro "
                                  "retornado.") + u'\r' + Texto,
                   mtWarning, mbOK);
    Application->ProcessMessages();
}

TF_eVixImpressaoBoleto::TF_eVixImpressaoBoleto(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_eVixImpressaoBoleto"));
    SetCaption(QStringLiteral("Detalhe Nota Faturada"));

    {
        auto q = NovaQuery();
        q->SQL().Add(QStringLiteral("SELECT /*PRG# 9070*/ CALCULO_FATURAMENTO FROM KORVA.CONFIG_KORVA"));
        q->Open();
        Metodo_Faturamento = q->IsEmpty() ? QString() : Texto(*q, u"CALCULO_FATURAMENTO");
    }
    const auto configuracao = [](const char *coluna) {
        const QVariant v = LeConfiguracao(QString::fromLatin1(coluna));
        return v.isNull() ? QString() : v.toString();
    };
    Calculo_Mora = configuracao("calculo_mora");
    Calculo_Multa = configuracao("calculo_multa");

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

    qryEntidade = NovaQuery(QStringLiteral("qryEntidade"));
    qryEntidade->SQL().SetLines({
        QStringLiteral("SELECT /*PRG# 9070*/ E.CODIGO_ENTIDADE, E.NOME, EE.EMAIL, EE.TIPO_MAIL"),
        QStringLiteral("  FROM KORVA_VEN.ENTIDADE E"),
        QStringLiteral("  JOIN KORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral(" WHERE E.ID_ENTIDADE = :ID_ENTIDADE"),
        QStringLiteral("   AND EE.TIPO_MAIL = 'FI'"),
        QStringLiteral(" ORDER BY EE.ID_ENTIDADE_EMAIL"),
    });
}

TF_eVixImpressaoBoleto::~TF_eVixImpressaoBoleto()
{
    if (F_eVixImpressaoBoleto == this)
        F_eVixImpressaoBoleto = nullptr;
}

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
        TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
        auto q = NovaQuery();
        q->SQL().Add(QStringLiteral(
            "CALL KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber)"));
        q->ParamByName(u"p_sequencial_titulo_receber").SetAsUntypedText(TextoChave(SequencialTitulo));
        q->ExecSQL();
        unidade.Commit();
    }
    const QVariant numero = BuscaValor(QStringLiteral("KORVA_FIN.TITULO_RECEBER"), QStringLiteral("NUMERO_TITULO_BANCO"),
                                       QStringLiteral("sequencial_titulo_receber"), QString(), TextoChave(SequencialTitulo));
    return numero.isNull() ? QString() : numero.toString();
}

namespace {

// The digits as a number in at least Largura digits; the digit string is
// padded, so no digit is lost to a floating-point value.
QString NumeroComZeros(const QString &Texto, int Largura)
{
    const QString codigo = Texto.trimmed();
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    if (!numero.match(codigo).hasMatch())
        throw EConvertError(QStringLiteral("'%1' não é um número válido.").arg(Texto));
    QString significativos = codigo;
    while (significativos.size() > 1 && significativos.startsWith(u'0'))
        significativos.remove(0, 1);
    return significativos.rightJustified(Largura, u'0');
}

} // namespace

QString FormataCNPJ14(const QString &Texto)
{
    QString digitos = Texto;
    digitos.remove(QRegularExpression(QStringLiteral("\\D")));
    if (digitos.isEmpty())
        return QStringLiteral("000000000000000");
    return NumeroComZeros(digitos, 14);
}

TCodigoCedenteBoleto CodigoCedenteBoleto(const TDadosCedenteBoleto &Dados)
{
    switch (Dados.Banco) {
    case 707:
        return {NumeroComZeros(Dados.CodigoCedenteDaycoval, 9), Dados.DigitoCedenteDaycoval, Dados.OperacaoDaycoval};
    case 224:
        return {NumeroComZeros(Dados.CodigoCedente, 9), Dados.DigitoCedente, Dados.OperacaoDaycoval};
    case 33:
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
    const int banco = Dados.Banco;
    if (!Dados.CarteiraImpressao.isNull()) {
        if (banco == 741)
            return QStringLiteral("19");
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
    const QString nomeArquivo = QFileInfo(Caminho).fileName();
    const auto linhas = [&](TQuery &q) {
        for (int i = 0; i < 8; ++i)
            q.ParamByName(QStringLiteral("LINHA_INSTRUCAO_%1").arg(i + 1)).SetAsString(Linhas[size_t(i)]);
    };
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
        q->ParamByName(u"BOLETO_IMPRESSO").LoadFromFile(Caminho, ftBlob);
        q->ParamByName(u"NOME_ARQUIVO").SetAsString(nomeArquivo);
        q->ParamByName(u"LINHA_DIGITAVEL").SetAsString(LinhaDigitavel);
        linhas(*q);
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
    q->ParamByName(u"MENSAGEM_COMPLETA").SetAsMemo(MensagemInstrucao.join(QStringLiteral("\r\n")));
    q->ParamByName(u"JUSTIFICATIVA").SetAsString(Justificativa);
    q->ExecSQL();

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
    QString nome = NomeArquivoBoletoSeguro(Texto(*q, u"NOME_ARQUIVO").trimmed());
    if (nome.isEmpty())
        nome = QStringLiteral("Tit") + TextoChave(SequencialTitulo) +
               DateTimeToStr(Now()).remove(QRegularExpression(QStringLiteral("\\D"))) + QStringLiteral(".pdf");
    try {
        const QString caminho = PastaTemporariaUsuario() + nome;
        QSaveFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, arquivo.errorString()));
        const QByteArray pdf = q->FieldByName(u"BOLETO_IMPRESSO")->AsBytes();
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
    try {
        const QString caminho = carregarBoleto(SequencialTitulo);
        if (caminho.isEmpty())
            return false;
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
        const bool visualiza = !q->IsEmpty() && Texto(*q, u"MODO_EMISSAO_DOCUMENTO_EVIX") == u"V";

        const QString mesclado = Boletos.isEmpty() ? QString() : JuntaPDF(Boletos, QStringLiteral("Merge.pdf"));
        if (mesclado.isEmpty()) {
            const QString texto = QStringLiteral("Nenhum Boleto a Ser Impresso!");
            if (ImpressaoBoletoPelaTelaTituloReceber)
                return Falha(texto);
            MessageDlg(texto, mtInformation, mbOK);
            return true;
        }
        const bool entregue = visualiza || Imprimir == 0 ? AbreArquivo(mesclado) : ImprimeArquivo(mesclado);
        if (!entregue)
            return Falha(QStringLiteral("O arquivo %1 não foi encontrado.").arg(mesclado));
        return true;
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        return Falha(TextoErro(e));
    }
}

// ---------------------------------------------------------------------------
// Boleto e-mail

bool TF_eVixImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar)
{
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

bool TF_eVixImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar)
{
    if (!Enviar)
        return true;
    const QString chave = TextoChave(SequencialTitulo);
    {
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
    for (qryEntidade->First(); !qryEntidade->Eof(); qryEntidade->Next())
        enderecos << Texto(*qryEntidade, u"EMAIL");
    const QString destinatarios = enderecos.join(u';');

    auto *notify = new TF_Notify(this);
    struct Liberacao {
        TF_Notify *form;
        ~Liberacao() { TComponent::Free(form); }
    } liberacao{notify};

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
    const TListaNotificacoes lista{{notificacao->chave.toString(), notificacao}};
    return notify->notificar(lista);
}
