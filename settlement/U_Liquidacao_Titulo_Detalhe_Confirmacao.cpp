// The settlement detail's confirmation: the header's checks when it is
// posted, and OK, which stores the header, has the server check and settle
// the titles, records the cashier's journal lines (printing the heading on
// the slip printer when the cashier authenticates) and, in cancellation
// mode, cancels the settlement the mirror replaces, all in one unit of work.
// Once that is committed the settlement is final: filing the approval
// copies, refreshing the opener's list and offering the receipt may still
// fail, and are then shown, but the form closes with nothing discarded.

#include "settlement/U_Liquidacao_Titulo_Detalhe.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe_Confirmacao.h"

#include "frame/ConfiguracaoInstalacao.h"
#include "frame/Rotinas.h"
#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/matrix/PortaImpressora.h"
#include "platform/report/Printers.h"
#include "platform/rtl/BankFile.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Dispatch.h"
#include "settlement/LinhaAutenticacao.h"
#include "settlement/TitulosTransacao.h"
#include "settlement/U_Liquidacao_Titulo_Autenticacao.h"

#include <QFile>
#include <QThread>
#include <memory>

namespace {

const QString kBase = QStringLiteral("Data_Base");
const QString kPorta = QStringLiteral("\\LPT1");
// Comment placed in the SQL text through %1, so the statements can be recognised in the database.
const QString kTag = QStringLiteral("/*PRG #6025*/");
const QString kProblemasLiquidacao = QStringLiteral("Problemas ao Executar a Liquidação dos Títulos! ");
const QString kProblemasCancelamento =
    QStringLiteral("Problemas ao Executar o Cancelamento da Liquidação dos Títulos! ");
const QString kErroImpressora = QStringLiteral("Erro na comunicação com a impressora!");
// The escape character that starts a printer command.
const QChar kEsc(27);

// Borrowed pointer to the document services, null until DefineDocumentosLiquidacao is called.
IDocumentosLiquidacao *g_documentos = nullptr;

// Gives the registered services or raises an error naming the routine that was asked for. The
// calls below run after the commit, so a module without these services can still settle.
IDocumentosLiquidacao &Documentos(const char *Rotina)
{
    if (!g_documentos)
        throw Exception(QStringLiteral("Rotina não disponível neste módulo: %1.").arg(QString::fromLatin1(Rotina)));
    return *g_documentos;
}

// The slip printer's port; when it cannot be opened the user is told and
// the confirmation stops.
std::unique_ptr<TPortaImpressora> AbrePorta()
{
    // Only a failure to open the port gets this message; other errors pass through unchanged.
    // Abort raises an exception, so the function does not reach its end without a value.
    try {
        return std::make_unique<TPortaImpressora>(kPorta, LeConfiguracaoInstalacao().Portas);
    } catch (const EInOutError &) {
        MessageDlg(kErroImpressora, mtError, mbOK);
        Abort();
    }
}

void Escreve(TPortaImpressora &Porta, const QString &Texto)
{
    // The text is converted to single bytes in Windows-1252 before sending, so an accented letter
    // goes out as one byte, not as a UTF-8 pair.
    Porta.Escreve(ToWindows1252(Texto));
}

// Runs a statement that returns no rows. The callback binds the parameters after the text is set,
// because they exist only once the statement is known.
void ExecutaRotina(const QString &Sql, const std::function<void(TQuery &)> &Parametros)
{
    TQuery q(QStringLiteral("Q_Rotina_Confirmacao"), kBase);
    q.SQL().SetText(Sql);
    Parametros(q);
    q.ExecSQL();
}

// Inserts one line of the cashier's journal.
void InsereLinhaCaixa(const QVariant &Conta, Currency Valor, QChar Tipo, const QString &Linha, qint64 Sequencial)
{
    // The key comes from the database sequence. Sequencial is a separate number, the cashier's own
    // count, and may be 0.
    ExecutaRotina(QStringLiteral(
                      "INSERT %1 INTO KORVA_FIN.CAIXA_FINANCEIRA\n"
                      "  (ID_CAIXA_FINANCEIRA, SEQUENCIAL_CONTA_CORRENTE, VALOR, TIPO, LINHA_IMPRESSA, SEQUENCIAL)\n"
                      "VALUES (korva_fin.sq_caixa_financeira.NEXTVAL, :SEQUENCIAL_CONTA_CORRENTE, :VALOR, :TIPO,\n"
                      "        :LINHA_IMPRESSA, :SEQUENCIAL)")
                      .arg(kTag),
                  [&](TQuery &q) {
                      // A missing account is stored as null, with a type given for the binding,
                      // rather than as account 0.
                      if (Conta.isNull()) {
                          q.ParamByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
                          q.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetDataType(ftFloat);
                      } else {
                          q.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(Conta.toDouble());
                      }
                      q.ParamByName("VALOR").SetAsCurrency(Valor);
                      q.ParamByName("TIPO").SetAsString(QString(Tipo));
                      q.ParamByName("LINHA_IMPRESSA").SetAsString(Linha);
                      q.ParamByName("SEQUENCIAL").SetAsFloat(double(Sequencial));
                  });
}

// One journal line per title of the transaction, signed '+' (settled) or
// '-' (cancelled), numbered on from the cashier's last sequence and
// carrying the operation's local company (the one given when the
// transaction names none). A settled line keeps its sequence; a cancelled
// one is recorded with 0.
void RegistraLinhasTitulos(double IdTransacao, QChar Sinal, int Empresa)
{
    TQuery titulos(QStringLiteral("Q_Titulos_Recebidos"), kBase);
    titulos.SQL().SetText(SqlTitulosTransacao(kTag));
    titulos.ParamByName("ID_TRANSACAO_LIQUIDACAO").SetAsFloat(IdTransacao);
    titulos.Open();
    // The last sequence is read once, from the first row, and counted on in memory. With 41 there,
    // the titles get 42, 43 and so on.
    qint64 sequencial = titulos.IsEmpty() ? 0 : titulos.FieldByName("SEQUENCIAL")->AsLargeInt();
    for (; !titulos.Eof(); titulos.Next()) {
        TDadosAutenticacao dados;
        const TField *local = titulos.FieldByName("CODIGO_EMPRESA_LOCAL");
        // The company is decided per title, so the parameter serves only the rows without a local
        // company.
        dados.CodigoEmpresa = local->IsNull() ? Empresa : local->AsInteger();
        dados.IdTransacaoLiquidacao = qint64(IdTransacao);
        dados.Sequencial = ++sequencial;
        dados.Data = titulos.FieldByName("DATA")->AsDateTime();
        dados.Usuario = titulos.FieldByName("USUARIO")->AsString();
        dados.CodigoCliente = titulos.FieldByName("CODIGO_CLIENTE")->AsLargeInt();
        dados.SequencialTituloReceber = titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsLargeInt();
        dados.ValorLiquidado = titulos.FieldByName("VALOR_LIQUIDADO")->AsCurrency();
        dados.Sinal = Sinal;
        const TField *conta = titulos.FieldByName("SEQUENCIAL_CONTA_CORRENTE");
        // The sequence is in the printed text for both signs, but only a settled line stores it in
        // its column: the title numbered 42 is stored with 42 when settled and with 0 when
        // cancelled.
        InsereLinhaCaixa(conta->IsNull() ? QVariant() : QVariant(conta->AsFloat()), dados.ValorLiquidado, Sinal,
                         LinhaAutenticacao(dados), Sinal == QLatin1Char('+') ? dados.Sequencial : 0);
    }
}

// The authentication print of the transaction, owned by the form; leaving
// it before its summary raises the silent abort.
void MostraAutenticacao(TForm *Dono, double IdTransacao, bool Cancelamento)
{
    QPointer<TF_Liquidacao_Titulo_Autenticacao> autenticacao;
    CreateForm<TF_Liquidacao_Titulo_Autenticacao>(Dono, autenticacao);
    // Frees the form when the function is left, including when the silent abort passes through
    // ShowModal.
    struct Libera {
        QPointer<TF_Liquidacao_Titulo_Autenticacao> &f;
        ~Libera() { TComponent::Free(f.data()); }
    } libera{autenticacao};
    // The transaction must be given before the form is shown. Cancelling and settling hand it over
    // through different setters, so the flag has to match the operation.
    if (Cancelamento)
        autenticacao->Set_ID_TRANSACAO_LIQUIDACAO(IdTransacao);
    else
        autenticacao->SetContextoLiquidacao(IdTransacao);
    autenticacao->ShowModal();
}

// Uses the server's clock, so the journal does not depend on the workstation's time. In this
// format mm is the month and nn the minutes.
QString DataHoraCaixa()
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), DataHoraServidor());
}

// The company heading printed above a cashier's authentications.
void ImprimeCabecalho(int Empresa, const QString &NumeroConta)
{
    // The company's data is read before the port is opened, so a failing query leaves the printer
    // untouched.
    TQuery cabecalho(QStringLiteral("Q_Cabecalho"), kBase);
    cabecalho.SQL().SetText(QStringLiteral(
                                "SELECT %1 E.RAZAO_SOCIAL, E.ENDERECO || ' ' || E.NUMERO ENDERECO,\n"
                                "       KORVA.FORMATA_CNPJ(E.CGC) CNPJ, E.CIDADE, E.UF, E.CEP\n"
                                "  FROM KORVA_FIS.EMPRESA E\n"
                                " WHERE E.CODIGO_EMPRESA = :EMPRESA")
                                .arg(kTag));
    cabecalho.ParamByName("EMPRESA").SetAsInteger(Empresa);
    cabecalho.Open();
    const auto campo = [&](const char *Nome) { return cabecalho.FieldByName(Nome)->AsString(); };
    const QString regua(40, QLatin1Char('-'));
    const QChar lf(10);

    std::unique_ptr<TPortaImpressora> porta = AbrePorta();
    // The layout is 40 columns wide. Name and address are cut to 40 before centring so they do not
    // wrap, and the city to 20 to leave room for state and postal code. The last line is sent in
    // two parts without a break between them: 7 characters of label, 17 of account number and 16
    // of date and time make 40.
    for (const QString &parte :
         {QString(kEsc) + QLatin1Char('P') + regua + lf, Centraliza(campo("RAZAO_SOCIAL").left(40), 40) + lf,
          Centraliza(QStringLiteral("C.N.P.J.: ") + campo("CNPJ"), 40) + lf,
          Centraliza(campo("ENDERECO").left(40), 40) + lf,
          Centraliza(campo("CIDADE").left(20) + QLatin1Char('-') + campo("UF") + QStringLiteral(" CEP ") +
                         campo("CEP"),
                     40) +
              lf,
          regua + lf, QStringLiteral("CAIXA: ") + AlinhaEsquerda(NumeroConta, 17), DataHoraCaixa() + lf})
        Escreve(*porta, parte);
    porta->Fecha();
}

// A stale report file is removed before and the written one after, also
// when storing it failed.
struct ArquivoTemporario {
    QString Caminho;
    // Removing an old file first means that a report which writes nothing is noticed when the file
    // is opened, instead of an earlier report being stored in its place.
    explicit ArquivoTemporario(QString c) : Caminho(std::move(c)) { QFile::remove(Caminho); }
    ~ArquivoTemporario() { QFile::remove(Caminho); }
};

} // namespace

// The object is not copied or owned here, so it must live as long as settlements can be confirmed.
// Null makes the services unavailable again.
void DefineDocumentosLiquidacao(IDocumentosLiquidacao *Documentos) { g_documentos = Documentos; }

// Builds the temporary PDF path from a title number, replacing characters that could act as
// separators in a path. The number " 123/4-A " gives RELATORIO_LIQUIDACAO123_4-A.PDF. Different
// numbers can give the same name, for example 12/3 and 12_3, so a file should be used and removed
// before the next is written.
QString ArquivoRelatorioAprovacao(const QString &NumeroTitulo)
{
    QString nome;
    for (QChar c : NumeroTitulo.trimmed()) {
        // Plain ranges are compared instead of asking whether the character is a letter, so
        // accented letters are replaced too.
        const bool simples = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('-') ||
                             c == QLatin1Char('_');
        nome += simples ? c : QLatin1Char('_');
    }
    return PastaTemporariaUsuario() + QStringLiteral("RELATORIO_LIQUIDACAO") + nome + QStringLiteral(".PDF");
}

// Connects OK and the header's check. The check is tied to the dataset, so it runs whenever the
// header is posted, including the post that B_OKClick makes.
void TF_Liquidacao_Titulo_Detalhe::LigaConfirmacao()
{
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    Q_Transacao_Liquidacao->BeforePost = [this](TDataSet *d) { Q_Transacao_LiquidacaoBeforePost(d); };
}

// Answers two questions about the types with an amount above zero. With true it tells whether at
// least one is a compensation (CD); with false, whether there is more than one type of any kind. A
// single CD of 100.00 gives true for the first and false for the second; adding another type of
// 50.00 makes both true.
bool TF_Liquidacao_Titulo_Detalhe::VerificaTiposBaixa(bool Compensacao)
{
    TQuery tipos(QStringLiteral("Q_Verifica_Tipos_Baixa"), kBase);
    tipos.SQL().SetText(QStringLiteral(
                            "SELECT %1 COUNT(*) QUANTIDADE\n"
                            "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
                            "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
                            " WHERE TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
                            "   AND TB.RECEBER = 1\n"
                            "   AND TTB.VALOR > 0\n"
                            "   AND (:compensacao = 0 OR TB.TIPO = 'CD')")
                            .arg(kTag));
    tipos.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    // With 0 the last condition of the statement holds for any type, so the same query serves both
    // questions.
    tipos.ParamByName("compensacao").SetAsInteger(Compensacao ? 1 : 0);
    tipos.Open();
    const int quantidade = tipos.FieldByName("QUANTIDADE")->AsInteger();
    return Compensacao ? quantidade > 0 : quantidade > 1;
}

// Turns the typed account number into the account's key, refuses the post when a required account
// is missing, and checks the payables when a compensation is used. Leaving by Abort keeps the
// header unposted.
void TF_Liquidacao_Titulo_Detalhe::Q_Transacao_LiquidacaoBeforePost(TDataSet *DataSet)
{
    TQuery documentos(QStringLiteral("Q_Tipos_Documento"), kBase);
    documentos.SQL().SetText(QStringLiteral(
                                 "SELECT %1 COUNT(*) QUANTIDADE\n"
                                 "  FROM KORVA_FIN.TRANSACAO_TIPO_BAIXA TTB\n"
                                 "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA\n"
                                 " WHERE TTB.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
                                 "   AND TB.RECEBER = 1\n"
                                 "   AND TB.TIPO IN ('C', 'P')\n"
                                 "   AND TTB.VALOR > 0")
                                 .arg(kTag));
    documentos.ParamByName("id_transacao_liquidacao").SetAsFloat(v_id_transacao_liquidacao);
    documentos.Open();
    // Number of C or P types with an amount. One is enough to make the account compulsory, even
    // without the cashier.
    const int comDocumentos = documentos.FieldByName("QUANTIDADE")->AsInteger();

    TQuery conta(QStringLiteral("Q_Conta_Cabecalho"), kBase);
    conta.SQL().SetText(QStringLiteral("SELECT %1 CC.SEQUENCIAL_CONTA_CORRENTE\n"
                                       "  FROM KORVA_FIN.CONTA_CORRENTE CC\n"
                                       " WHERE CC.NUMERO_CONTA = :numero_conta\n")
                            .arg(kTag) +
                        CondicoesContaCaixa());
    conta.ParamByName("numero_conta").SetAsString(DataSet->FieldByName("NUMERO_CONTA")->AsString());
    // Works on the completed statement, whose last conditions come from CondicoesContaCaixa, so it
    // must stay between setting the text and opening the query.
    VinculaContaCaixa(conta);
    conta.Open();
    TField *sequencial = DataSet->FieldByName("SEQUENCIAL_CONTA_CORRENTE");
    if (!conta.IsEmpty()) {
        // The key replaces whatever the header held, so number and key continue to describe the
        // same account.
        sequencial->SetValue(conta.FieldByName("SEQUENCIAL_CONTA_CORRENTE")->Value());
    } else {
        // An unknown number must not keep the key of the account entered before it.
        sequencial->Clear();
        // Without the cashier and without C or P types the settlement can do without an account,
        // and the post goes on with a null key.
        if (utiliza_caixa_financeira == 1 || comDocumentos > 0) {
            MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), mtError, mbOK);
            Abort();
        }
    }

    // Payables matter only when a compensation type has an amount; otherwise their absence is no
    // error.
    if (VerificaTiposBaixa(true))
        VerificaTitulosPagar(DataSet);
}

void TF_Liquidacao_Titulo_Detalhe::VerificaTitulosPagar(TDataSet *DataSet)
{
    // Every chosen payable counts, not only the one a list would show as
    // current: any payable of a merchandise return asks for equal totals.
    TQuery pagar(QStringLiteral("Q_TitulosPagar_Selecionados"), kBase);
    // The aggregates give one row even when nothing is chosen, so the count can be read without
    // testing for an empty result. EXISTS is used instead of a join because a payable with several
    // matching invoices would otherwise be added more than once.
    pagar.SQL().SetText(QStringLiteral(
                            "SELECT %1 COUNT(*) QUANTIDADE,\n"
                            "       NVL(SUM(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(TP.SEQUENCIAL_TITULO_PAGAR,\n"
                            "             :DATA_BASE)), 0) TOTAL_TIT_PAGAR,\n"
                            "       SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA NE\n"
                            "                               JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO\n"
                            "                                 ON BO.ID_BOLETIM_OCORRENCIA_DEV = NE.ID_BOLETIM_OCORRENCIA_DEV\n"
                            "                              WHERE NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA)\n"
                            "                THEN 1 ELSE 0 END) NOTA_DEVOLUCAO\n"
                            "  FROM KORVA_FIN.TITULO_PAGAR TP\n"
                            "  JOIN KORVA.CLAUSULA_IN CI ON CI.CHAVE = 99 AND CI.NUMERO = TP.SEQUENCIAL_TITULO_PAGAR")
                            .arg(kTag));
    const TField *data = DataSet->FieldByName("DATA_BAIXA");
    // The open amounts are calculated as of the settlement date. A missing date is bound as a
    // typed null.
    if (data->IsNull()) {
        pagar.ParamByName("DATA_BASE").Clear();
        pagar.ParamByName("DATA_BASE").SetDataType(ftDateTime);
    } else {
        pagar.ParamByName("DATA_BASE").SetAsDateTime(data->AsDateTime());
    }
    pagar.Open();
    // A compensation with an amount needs at least one payable to be set against.
    if (pagar.FieldByName("QUANTIDADE")->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Não existe Titulos a Pagar selecionados, verifique!"), mtWarning, mbOK);
        Abort();
    }
    const Currency totalPagar = pagar.FieldByName("TOTAL_TIT_PAGAR")->AsCurrency();
    // Read again so that the comparison uses the receivables as they are selected now.
    ReabreTotal(Q_Total_Transacao_Titulo_Receber.get());
    const Currency totalTitulos = Q_Total_Transacao_Titulo_Receber->FieldByName("TOTAL")->AsCurrency();
    // Equality is asked for only when a merchandise return is involved. Receivables of 700.01
    // against payables of 700.00 are refused if one payable comes from a return and accepted if
    // none does.
    if (pagar.FieldByName("NOTA_DEVOLUCAO")->AsInteger() > 0 && totalTitulos != totalPagar) {
        // Shows up to four decimals, so a difference smaller than a cent is visible in the
        // message.
        const QString numero = QStringLiteral("0.####");
        MessageDlg(QStringLiteral("Para Compensação utilizando Títulos a Pagar de Devolução, a Soma do(s) Título(s) a "
                                  "Pagar (R$)") +
                       FormatCurr(numero, totalPagar) +
                       QStringLiteral(" deve  conferir com  o valor do(s) Título(s) a Receber Selecionado(s) (R$) ") +
                       FormatCurr(numero, totalTitulos),
                   mtWarning, mbOK);
        Abort();
    }
}

// Cancels the settlement being replaced: it checks the closed period, records the cashier's lines
// and then calls the server's cancellation. It opens no unit of work itself and relies on the one
// in B_OKClick, so an error in any step also undoes the earlier ones.
void TF_Liquidacao_Titulo_Detalhe::CancelaTransacaoOriginal()
{
    const double original = v_id_transacao_liquidacao_cancela;
    const int empresa = Contexto().EmpresaLocal();
    TQuery transacao(QStringLiteral("Q_Transacao_Original"), kBase);
    transacao.SQL().SetText(QStringLiteral(
                                "SELECT %1 DATA_BAIXA FROM KORVA_FIN.TRANSACAO_LIQUIDACAO\n"
                                " WHERE ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao")
                                .arg(kTag));
    transacao.ParamByName("id_transacao_liquidacao").SetAsFloat(original);
    // The closing check goes by the original settlement's date, not by the date of the one
    // replacing it.
    transacao.Open();

    // A closed period refuses the cancellation whether or not it is
    // authenticated.
    ExecutaRotina(QStringLiteral("CALL %1 KORVA_FIS.PKG_FECHAMENTO.FECHADO(:codigo_empresa, :data,\n"
                                 "  'TRANSACAO_LIQUIDACAO', :id_transacao_liquidacao, 'F')")
                      .arg(kTag),
                  [&](TQuery &q) {
                      q.ParamByName("codigo_empresa").SetAsInteger(empresa);
                      // A transaction that is not found or has no date is passed on with a typed
                      // null, leaving the decision to the server routine.
                      if (transacao.IsEmpty() || transacao.FieldByName("DATA_BAIXA")->IsNull()) {
                          q.ParamByName("data").Clear();
                          q.ParamByName("data").SetDataType(ftDateTime);
                      } else {
                          q.ParamByName("data").SetAsDateTime(transacao.FieldByName("DATA_BAIXA")->AsDateTime());
                      }
                      q.ParamByName("id_transacao_liquidacao").SetAsFloat(original);
                  });

    if (LeConfiguracao(QStringLiteral("utiliza_caixa_financeira")).toInt() == 1) {
        // The same rule as the cancellation form's: the configuration, the
        // local company's activity branch and the current printer.
        const bool autentica =
            AutenticaNaImpressora(LeConfiguracao(QStringLiteral("autentica_documento_liquidacao")).toInt() == 1,
                                  RamoAtividadeEmpresa(empresa), DefaultPrinterName());
        // The titles are handled either by the authentication form or by lines written directly
        // with a minus sign, not by both, which would record them twice.
        if (autentica)
            MostraAutenticacao(this, original, true);
        else
            RegistraLinhasTitulos(original, QLatin1Char('-'), empresa);
    }

    ExecutaRotina(QStringLiteral("CALL %1 KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.CANCELA_TRANSACAO_LIQUIDACAO(\n"
                                 "  :id_transacao_liquidacao)")
                      .arg(kTag),
                  [&](TQuery &q) { q.ParamByName("id_transacao_liquidacao").SetAsFloat(original); });
}

// Confirms the settlement in two stages. Up to the commit a failure undoes the database work,
// shows the error and leaves the form open for correction. After it the remaining steps report
// their own errors and the form closes regardless.
void TF_Liquidacao_Titulo_Detalhe::B_OKClick(TObject *Sender)
{
    // A refused date ends here, before a unit of work is opened.
    if (!VerificaDataBaixa())
        return;

    TQuery *cabecalho = Q_Transacao_Liquidacao.get();
    const int empresa = Contexto().EmpresaLocal();
    // Keeps the transaction's number for the steps after the commit, when the member has already
    // been reset to 0.
    double confirmada = 0;
    try {
        // Lives inside the try block, so after an error it is destroyed uncommitted before the
        // handler below runs.
        TUnitOfWork unidade(TDatabase::FindDatabase(kBase));

        VerificaRecebimentoBanco();
        // The replaced settlement is cancelled in the same unit of work as the new one is made, so
        // the titles cannot end up cancelled without being settled again.
        if (vCancelamento)
            CancelaTransacaoOriginal();
        GravaObservacao();
        VerificaRecebimentoGraos();

        // Stores whatever is still being typed, so that the server routines do not work with old
        // values. Posting the header runs its BeforePost check, which may stop the confirmation.
        for (TDataSet *d : {static_cast<TDataSet *>(cabecalho), static_cast<TDataSet *>(Q_Transacao_Recebimento_Titulo.get()),
                            static_cast<TDataSet *>(Q_Transacao_Tipo_Baixa.get())})
            if (d->State() == dsEdit || d->State() == dsInsert)
                d->Post();
        // The header must have left editing before its changes are sent; otherwise the server
        // would settle something other than what the screen shows.
        if (cabecalho->State() != dsBrowse)
            Abort();
        // Sends the header's cached changes to the database, where the procedures below read them.
        // The cache itself is released by CommitUpdates only after the commit, so a failed attempt
        // does not lose what was entered.
        cabecalho->ApplyUpdates();

        // Zero means that there is no transaction to settle, and the server steps are left out.
        if (v_id_transacao_liquidacao != 0) {
            const double id = v_id_transacao_liquidacao;
            // The server validates first, so a refused transaction sends nothing to the printer
            // from the steps below.
            ExecutaRotina(QStringLiteral("CALL %1 KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.VALIDA_TRANSACAO_LIQUIDACAO(\n"
                                         "  :id_transacao_liquidacao)")
                              .arg(kTag),
                          [&](TQuery &q) { q.ParamByName("id_transacao_liquidacao").SetAsFloat(id); });

            const bool caixa = utiliza_caixa_financeira == 1;
            // Printing depends on the cashier being in use; the authentication setting alone is
            // not enough.
            const bool autentica = caixa && autentica_documento_liquidacao;
            // The printer is tried before the titles are settled, so an unavailable one stops the
            // confirmation early. The port is closed again because ImprimeCabecalho opens its own
            // later.
            if (autentica) {
                std::unique_ptr<TPortaImpressora> porta = AbrePorta();
                Escreve(*porta, QString(kEsc) + QChar(64));
                Escreve(*porta, QString(kEsc) + QStringLiteral("y0"));
                porta->Fecha();
                QThread::msleep(500);
            }

            // Any compensation type with an amount settles the whole
            // transaction as a compensation entry, whichever row is current.
            const bool compensacao = VerificaTiposBaixa(true);
            ExecutaRotina(QStringLiteral("CALL %1 KORVA_FIN.PKG_TRANSACAO_LIQUIDACAO.LIQUIDACAO_TITULOS(\n"
                                         "  :id_transacao_liquidacao, :codigo_empresa, 1, :origem_lancamento)")
                              .arg(kTag),
                          [&](TQuery &q) {
                              q.ParamByName("id_transacao_liquidacao").SetAsFloat(id);
                              q.ParamByName("codigo_empresa").SetAsInteger(empresa);
                              // A compensation is marked with the origin LTR. Otherwise the
                              // parameter is null, and a type is given because a cleared one
                              // carries none.
                              if (compensacao) {
                                  q.ParamByName("origem_lancamento").SetAsString(QStringLiteral("LTR"));
                              } else {
                                  q.ParamByName("origem_lancamento").Clear();
                                  q.ParamByName("origem_lancamento").SetDataType(ftString);
                              }
                          });

            if (caixa) {
                const QString numeroConta = cabecalho->FieldByName("NUMERO_CONTA")->AsString();
                const TField *conta = cabecalho->FieldByName("SEQUENCIAL_CONTA_CORRENTE");
                // A null account stays null in the journal instead of turning into 0.
                const QVariant sequencialConta = conta->IsNull() ? QVariant() : QVariant(conta->AsFloat());
                // The paper heading is printed only when authenticating, while the journal line
                // that follows is recorded in both cases.
                if (autentica)
                    ImprimeCabecalho(empresa, numeroConta);
                // The heading line has type C, no amount and sequence 0, so it adds nothing to the
                // cashier's total. In the text the P belongs to the escape command before it; the
                // words begin at CAIXA.
                InsereLinhaCaixa(sequencialConta, Currency(), QLatin1Char('C'),
                                 QString(kEsc) + QStringLiteral("PCAIXA: ") + AlinhaEsquerda(numeroConta, 17) +
                                     DataHoraCaixa() + QChar(10),
                                 0);
                // As in the cancellation, the titles go through one path only: the authentication
                // form, or lines written directly with a plus sign.
                if (autentica)
                    MostraAutenticacao(this, id, false);
                else
                    RegistraLinhasTitulos(id, QLatin1Char('+'), empresa);
            }
        }

        // The database is committed before the cached updates are marked as done. In the other
        // order a failing commit would leave the header without the changes it has to send again.
        unidade.Commit();
        cabecalho->CommitUpdates();
        // Committed: nothing of it may be discarded any more.
        confirmada = v_id_transacao_liquidacao;
        v_id_transacao_liquidacao = 0;
    } catch (const std::exception &e) {
        // Puts the header back into editing so the user can correct it and press OK again. The
        // state is tested because the error may have come before the post, with the header still
        // being edited.
        if (cabecalho->Active() && cabecalho->State() == dsBrowse)
            cabecalho->Edit();
        RetomaRecebimentoBanco();
        // The program's own exceptions carry their text as a QString; for others the text of
        // what() is read as UTF-8.
        const Exception *erro = dynamic_cast<const Exception *>(&e);
        MessageDlg((vCancelamento ? kProblemasCancelamento : kProblemasLiquidacao) + QLatin1Char('\r') +
                       (erro ? erro->Message() : QString::fromUtf8(e.what())),
                   mtError, mbOK);
        // Returning here skips the inherited handler, so the form stays open with its data.
        return;
    }

    // The settlement is final from here: a failure is shown and the next
    // step still runs.
    const auto depois = [this](const std::function<void()> &Passo) {
        // Both kinds of exception are caught, so an error from the standard library cannot prevent
        // the later steps either.
        try {
            Passo();
        } catch (const Exception &e) {
            ui::HandleException(e, this);
        } catch (const std::exception &e) {
            ui::HandleException(Exception(QString::fromUtf8(e.what())), this);
        }
    };
    // Receives the saved number, since v_id_transacao_liquidacao is already 0.
    depois([&] { ArquivaRelatoriosAprovacao(confirmada, empresa); });
    // The opener's list is refreshed only after a plain settlement, not when cancelling or
    // consulting.
    if (!vCancelamento && !v_consultando)
        depois([&] { Contexto().AtualizaLista(); });
    // The setting is read inside the step, so a failure to read it is also only shown.
    depois([&] {
        if (LeConfiguracao(QStringLiteral("imprime_recibo_receber")).toInt() == 1)
            Documentos("Recibo").OfereceRecibo(this, confirmada);
    });
    // The inherited handler comes last because it ends the dialog, while the steps above still use
    // this form as owner of their messages and documents.
    TFilter::B_OKClick(Sender);
}

// Stores a PDF of the approval report with each approval record of the settled titles. It does
// nothing unless the company's parameter asks for it.
void TF_Liquidacao_Titulo_Detalhe::ArquivaRelatoriosAprovacao(double IdTransacao, int Empresa)
{
    bool ok = false;
    const int aprovacao = BuscaValor(QStringLiteral("KORVA_FIN.PARAMETROS"), QStringLiteral("APROVACAO_LIQ_CANCEL_RECEBER"),
                                     QStringLiteral("CODIGO_EMPRESA"), QString(), Empresa)
                              .toString()
                              .toInt(&ok);
    // A missing or non-numeric parameter fails the conversion and counts as switched off.
    if (!ok || aprovacao != 1)
        return;

    TQuery wf(QStringLiteral("Q_TitulosWF"), kBase);
    // Gives one row per approval record whose type is N, so a title with two such records produces
    // two reports. The outer joins keep a row whose description is missing, and NVL2 then drops
    // the separator: code 5 without a description reads "5", not "5 - ". The configuration
    // subquery is a plain aggregate and gives one row, so joining it on 1 = 1 does not multiply
    // the result.
    wf.SQL().SetText(QStringLiteral(
                         "SELECT %1 WF.ID_RECEBIMENTO_FATURA_WF SEQUENCIAL_RECEBIMENTO_FAT_WF, WF.USUARIO,\n"
                         "       NVL(WF.ACRESCIMO1, 0) + NVL(WF.ACRESCIMO2, 0) ACRESCIMOS,\n"
                         "       NVL(WF.DESCONTO1, 0) + NVL(WF.DESCONTO2, 0) DESCONTOS,\n"
                         "       WF.NUMERO_FATURA, WF.NUMERO_COMPROVANTE_RETENCAO, WF.VALOR_BRUTO, WF.VALOR_LIQUIDO,\n"
                         "       WF.CODIGO_TIPO_BAIXA, WF.OBSERVACAO,\n"
                         "       TRUNC(TL.DATA) DATA, TL.SEQUENCIAL_CONTA_CORRENTE,\n"
                         "       TO_CHAR(TL.DATA_BAIXA, 'DD/MM/YYYY HH24:MI:SS') DATA_BAIXA,\n"
                         "       TR.SEQUENCIAL_TITULO_RECEBER, TR.NUMERO_TITULO, TR.DATA_EMISSAO, TR.DATA_VENCIMENTO,\n"
                         "       TR.CODIGO_CLIENTE, TR.VALOR,\n"
                         "       '(' || TO_CHAR(TR.CODIGO_EMPRESA, 'FM00') || ') ' || E.RAZAO_SOCIAL DESCRICAO_EMPRESA,\n"
                         "       '(' || TO_CHAR(TR.CODIGO_EMPRESA_LOCAL, 'FM00') || ') ' || EL.RAZAO_SOCIAL\n"
                         "         DESCRICAO_EMPRESA_LOCAL,\n"
                         "       TR.CODIGO_CLIENTE || ' - ' || CL.RAZAO_SOCIAL DESCRICAO_CLIENTE,\n"
                         "       WF.CODIGO_TIPO_BAIXA || ' - ' || TB.DESCRICAO DESCRICAO_TIPO_BAIXA,\n"
                         "       CONCAT(TR.CODIGO_INDICE, NVL2(I.DESCRICAO, ' - ', ''), I.DESCRICAO) DESCRICAO_INDICE,\n"
                         "       CONCAT(TR.ID_ESPECIE_COBRANCA, NVL2(EC.DESCRICAO, ' - ', ''), EC.DESCRICAO)\n"
                         "         DESCRICAO_ESPECIE_COBRANCA,\n"
                         "       CONCAT(TR.CODIGO_BANCO, NVL2(B.NOME, ' - ', ''), B.NOME) DESCRICAO_BANCO,\n"
                         "       CONCAT(CC.NUMERO_CONTA, NVL2(CC.DIGITO, '-', ''), CC.DIGITO) NUMERO_CONTA,\n"
                         "%2%3%4"
                         "       TL.CODIGO_INDICE\n"
                         "  FROM KORVA_FIN.TRANSACAO_TITULO_RECEBER TTR\n"
                         "  JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO TL ON TL.ID_TRANSACAO_LIQUIDACAO = TTR.ID_TRANSACAO_LIQUIDACAO\n"
                         "  JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = TTR.SEQUENCIAL_TITULO_RECEBER\n"
                         "  JOIN KORVA_GER.RECEBIMENTO_FATURA_WF WF ON WF.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER\n"
                         "  JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = WF.CODIGO_TIPO_BAIXA AND TB.TIPO = 'N'\n"
                         "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
                         "  LEFT JOIN KORVA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = TR.CODIGO_EMPRESA_LOCAL\n"
                         "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
                         "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = TR.CODIGO_INDICE\n"
                         "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA\n"
                         "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = TR.CODIGO_BANCO\n"
                         "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = TR.SEQUENCIAL_CONTA_CORRENTE\n"
                         "  LEFT JOIN (SELECT MAX(MOEDA_NACIONAL) MOEDA_NACIONAL, MAX(MOEDA_ESTRANGEIRA1) MOEDA_ESTRANGEIRA1,\n"
                         "                    MAX(MOEDA_ESTRANGEIRA2) MOEDA_ESTRANGEIRA2\n"
                         "               FROM KORVA.CONFIG_KORVA) CFG ON 1 = 1\n"
                         " WHERE TTR.ID_TRANSACAO_LIQUIDACAO = :id_transacao_liquidacao\n"
                         " ORDER BY TTR.ID_TRANSACAO_TITULO_RECEBER, WF.ID_RECEBIMENTO_FATURA_WF")
                         .arg(kTag, ValorConvertido("VALOR_ABERTO", "TIT_VALOR_ABERTO"),
                              ValorConvertido("VALOR_ATUALIZADO", "TIT_VALOR_ATUALIZADO"),
                              ValorConvertido("VALOR_RECEBIDO", "TIT_VALOR_LIQUIDADO")));
    wf.ParamByName("id_transacao_liquidacao").SetAsFloat(IdTransacao);
    wf.Open();
    for (; !wf.Eof(); wf.Next()) {
        // Declared inside the loop, so the file is removed before the next row is handled, even if
        // two rows share a title number.
        ArquivoTemporario arquivo(ArquivoRelatorioAprovacao(wf.FieldByName("NUMERO_TITULO")->AsString()));
        Documentos("ppRelatorio").ImprimeRelatorioAprovacao(&wf, arquivo.Caminho);
        QFile pdf(arquivo.Caminho);
        // A report that left no readable file raises an error and ends the filing. B_OKClick shows
        // it and goes on, as the settlement is already committed.
        if (!pdf.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("Relatório de aprovação não gerado: %1 (%2)")
                                  .arg(arquivo.Caminho, pdf.errorString()));
        const QByteArray bytes = pdf.readAll();
        // Closed before the end of the iteration, because Windows does not normally let an open
        // file be removed.
        pdf.close();
        // This column is the query's alias for ID_RECEBIMENTO_FATURA_WF, so the update reaches the
        // very record the report was made from and not the title's other approvals.
        const double chave = wf.FieldByName("SEQUENCIAL_RECEBIMENTO_FAT_WF")->AsFloat();
        ExecutaRotina(QStringLiteral("UPDATE %1 KORVA_GER.RECEBIMENTO_FATURA_WF\n"
                                     "   SET RELATORIO_LIQUIDACAO = :relatorio\n"
                                     " WHERE ID_RECEBIMENTO_FATURA_WF = :sequencial_recebimento_fat_wf")
                          .arg(kTag),
                      [&](TQuery &q) {
                          q.ParamByName("relatorio").SetAsBlob(bytes);
                          q.ParamByName("sequencial_recebimento_fat_wf").SetAsFloat(chave);
                      });
    }
}
