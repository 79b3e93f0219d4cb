#pragma once
// Unit U_EvixImpressaoBoleto: the boleto generation form. It is never shown:
// an opener creates it with itself as owner, sets the public fields, calls
// one public method and releases it. This part holds what generation calls
// around the boleto itself: storing the generated PDF (on the title, or on a
// credit-bureau item), reloading it, printing or opening one boleto or a
// whole batch merged into one file, and queuing the boleto e-mail.
//
// Files handed to the desktop are PDFs of the user's private temporary
// folder only: a stored file name is reduced to a plain name ending in
// ".pdf" before anything is written.

#include "boleto/kzCobranca.h"
#include "forms-base/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Controls.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <utility>

class TMemo;

enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

class TF_eVixImpressaoBoleto : public TFilter {
    KORVA_CLASS(TF_eVixImpressaoBoleto, TFilter)
public:
    explicit TF_eVixImpressaoBoleto(TComponent *AOwner);
    ~TF_eVixImpressaoBoleto() override;

    // The call comes from a receivable-title screen running a batch: refusals
    // are raised for that screen to show or record, never shown here.
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    int Imprimir = 1;      // 1: the batch is printed; 0: it is opened for viewing
    int Faturamento = 0;   // 0: the batch is printed or opened at the end of a generation
    double Empresa = 0;
    double ID_SERASA_PEFIN_ITEM = 0;   // not 0: the boleto belongs to that credit-bureau item

    // Outputs for the homologation key of the title being generated.
    bool VDivergenciaHomologacao = false;
    QString V_PostoAgencia, V_DadosAgenciaBoleto, V_ObservacaoBoleto;
    // The two title statements as built at creation.
    QString sql_boleto_laser, sql_boleto_avulso;
    QVariant Banco_Correspondente;   // of the title being generated; Null when none
    double banco_NN = 0, sequencial_conta = 0;

    std::unique_ptr<TQuery> Q_Impressao_Boleto_Laser;
    std::unique_ptr<TQuery> Q_Parametros;
    std::unique_ptr<TQuery> Q_ParametrosFinanceiro;
    std::unique_ptr<TQuery> Q_DadosCedente;
    std::unique_ptr<TQuery> Q_AgenciaBoleto;
    std::unique_ptr<TQuery> Q_Observacao_Banco;
    // One boleto serves every title of a call: what a title leaves unset
    // keeps the previous title's value.
    TkzTitulo kzBoleto;

    // Turns the titles of the key list 10 (Origem other than "A") or the
    // invoices of the key list 9 ("A") into boletos: numbered, rendered as
    // PDFs, stored, mailed, and the batch printed or opened at the end.
    // Refusals are raised (ImpressaoBoletoPelaTelaTituloReceber) or shown,
    // then the call ends with the silent abort. False when any title's
    // e-mail failed, or when the batch could not be printed.
    bool GerarBoleto(const QString &Origem, const QString &Operacao, int OpcaoValor, TDateTime DataBase,
                     const QString &Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel);
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);
    // 1: a title that already has a stored boleto is neither printed nor
    // makes the batch print.
    int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
    void SetEnviaBoletoApenasSeNaoExistir(int Valor) { FEnviaBoletoApenasSeNaoExistir = Valor; }
    // The direct print: the invoices of the key list 9 straight to the
    // engine's preview (Imprimir 0) or printer, nothing generated or stored.
    void B_ImpressaoLaserClick(TObject *Sender);

    // Why the last of carregarBoleto, ImprimeBoletoGerado or
    // ImprimeBoletosGerados failed; empty after a success.
    QString MotivoFalha;

    std::unique_ptr<TQuery> qryDadosEmail;
    std::unique_ptr<TQuery> qryEntidade;

    // The newest stored PDF of the title written to the user's temporary
    // folder; its path, or empty when there is none or it could not be
    // written (MotivoFalha says which). Database errors are raised.
    QString carregarBoleto(double SequencialTitulo);
    // Opens (Visualizar) or prints the newest stored PDF of the title.
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    // Merges the PDFs of a batch and prints or opens the result.
    bool ImprimeBoletosGerados(const QStringList &Boletos);

    // Queues the boleto e-mail of the title with the PDF at Caminho, or with
    // its newest stored boleto when Caminho is empty. True when it was queued
    // or nothing had to be (Enviar false, the company mails no boletos);
    // False when the queue refused it or nobody could be written to.
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);

    // The title's nosso número: the server numbers the title (keeping a
    // number it already has) and the number is read back. The numbering is
    // committed only when no transaction was open; inside an opener's
    // transaction it joins it and the opener decides.
    QString ObtemNossoNumero(double SequencialTitulo);

protected:
    // Read at creation: the company's billing-calculation method and the
    // interest and fine readings of the configuration (empty when unset).
    QString Metodo_Faturamento;
    QString Calculo_Mora;
    QString Calculo_Multa;

    // Stores a generated PDF: a new version of the title's boleto and the
    // title's typed line, or, for a credit-bureau item, the item's boleto.
    // All of it or none; a caller's open transaction is joined, never ended.
    bool GravaBoletoGerado(const QString &Caminho, const QString &Origem, double SequencialTitulo, Currency Valor,
                           const QString &Justificativa, const QString &LinhaDigitavel,
                           const std::array<QString, 8> &Linhas, const QString &LocalPagamento,
                           const QStringList &MensagemInstrucao);
    bool ExisteBoletoGerado(double SequencialTitulo);

    QString NumeroBoletoTitulo;
    double Seq_Titulo = 0, Codigo_Banco = 0;
    int ObservacaoValorAbatimento = 0, ObservacaoDiasProtesto = 0;

private:
    int FEnviaBoletoApenasSeNaoExistir = 0;

    bool Falha(const QString &motivo);
    // Raised for a receivable-title screen; otherwise shown, then the silent abort.
    [[noreturn]] void Recusa(const QString &Texto);
    void AbreTitulos(const QString &Secao, const QString &Ordem, int OpcaoValor, TDateTime DataBase);
    void CriaDatasetsBoleto();
    void AbreAgencia();
    void AbreDadosEmpresa();
    void VerificaBancoEConta();
    void NumeraTitulo();
    void PreencheTitulo(int OpcaoValor, bool Direta);
    // The instruction area of the current title; the expanded template of
    // the title is kept for its stored lines.
    void ComporInstrucoes(int OpcaoValor, bool Direta);
    QString TextoObservacaoExpandido;
    // Whether the current title's boleto may be made: a homologated pair
    // whose settings diverge gets none.
    bool HomologacaoPermiteBoleto();
};

extern TF_eVixImpressaoBoleto *F_eVixImpressaoBoleto;

// The digits of Texto as a number of at least 14 digits, zeros on the left;
// fifteen zeros when it holds no digit.
QString FormataCNPJ14(const QString &Texto);

// What a title's collection account gives the cedente's codes.
struct TDadosCedenteBoleto {
    int Banco = 0;
    QString CodigoCedente, DigitoCedente;
    QString CodigoCedenteDaycoval, DigitoCedenteDaycoval, OperacaoDaycoval;
    QString CodigoEmpresaBanco;
};
struct TCodigoCedenteBoleto {
    QString CodigoCedente, DigitoCodigoCedente, CodigoConvenio;
};
// The cedente code, its digit and the agreement a boleto of that bank
// carries. Codes are numbers padded with zeros (blanks trimmed, digits never
// through a floating-point value); a code that is not a number raises
// EConvertError.
TCodigoCedenteBoleto CodigoCedenteBoleto(const TDadosCedenteBoleto &Dados);

// What decides the wallet printed on a boleto.
struct TDadosCarteiraBoleto {
    int Banco = 0;
    QVariant CarteiraImpressao;   // Null: the account prints no wallet of its own
    int CobrancaRegistrada = 0;
    int TipoCobrancaCarteira = 0;
    QString MetodoFaturamento;
    QString Carteira;
};
QString CarteiraBoleto(const TDadosCarteiraBoleto &Dados);

// A row of a dataset by column name; Null for a null or missing column.
// Numbers come as their exact text, dates as QDateTime.
using TColunasBoleto = std::function<QVariant(const QString &Coluna)>;

// What fills a boleto besides the rows.
struct TContextoBoleto {
    int OpcaoValor = 0;
    QString MetodoFaturamento;
    QString CalculoMora;
    QString NossoNumero;
    QVariant BancoCorrespondente;
    int ObservacaoValorAbatimento = 0;
    TDateTime Agora;
    // The direct print: every bank takes the plain cedente code, no bank-604
    // name, no 7-position flag.
    bool ImpressaoDireta = false;
};
// Fills the boleto from the title row, the agency row, the company (cedente)
// row, the sales parameters and the financial parameters (a null reader:
// no row). Properties a row leaves unset keep their value.
void PreencheBoleto(TkzTitulo &Boleto, const TColunasBoleto &Titulo, const TColunasBoleto &Agencia,
                    const TColunasBoleto &Cedente, const TColunasBoleto &Parametros,
                    const TColunasBoleto &ParametrosFinanceiro, const TContextoBoleto &Contexto);
// The observation template of the bank or the account, as
// Q_Observacao_Banco reads it (Null: none).
struct TObservacaoBancoBoleto {
    QVariant Observacao;
    int GerarObsPadraoVariaveis = 0;   // 1: amount and day tags become standard sentences
};
// The tags the database answers; a reader that raises leaves its tags as
// they are.
struct TConsultasObservacaoBoleto {
    std::function<QString()> NumeroNota, NumeroPedido;
    std::function<std::pair<QString, QString>()> CodigoClienteAgente;
};
// What decides the fixed lines besides the rows.
struct TContextoInstrucao {
    QString MetodoFaturamento;
    int OpcaoValor = 0;
    int CodigoBanco = 0;
    QString BancoCorrespondente;
    // The direct print: no protest lines by value, no value-option lines.
    bool ImpressaoDireta = false;
};
// The template of one title and what its expansion told.
struct TInstrucaoBoleto {
    QString ObservacaoBoleto;          // the raw template; empty when none
    QString TextoExpandido;            // empty when none
    int ObservacaoValorAbatimento = 0; // the template held "<valor abatimento>"
    int ObservacaoDiasProtesto = 0;    // the template held "<dias protesto>"
};
// The template with its tags replaced by the title's data, in their fixed
// order; a step that fails keeps its tags and the next goes on.
TInstrucaoBoleto ExpandeObservacaoBoleto(const QString &Modelo, int GerarObsPadraoVariaveis, int OpcaoValor,
                                         const TColunasBoleto &Titulo, const TConsultasObservacaoBoleto &Consultas);
// The instruction area of the boleto: the expanded template, then the fixed
// lines of the billing method and the bank, then those of the value option;
// may change the document species. Instrucoes is replaced.
TInstrucaoBoleto ComporInstrucoesBoleto(TkzTitulo &Boleto, const TObservacaoBancoBoleto &Observacao,
                                        const TColunasBoleto &Titulo, const TColunasBoleto &Cedente,
                                        const TConsultasObservacaoBoleto &Consultas,
                                        const TContextoInstrucao &Contexto);
// The eight instruction lines stored with the boleto, at most 70 characters
// each: the expanded template's sentences when there is one, else the first
// items of the instruction area.
std::array<QString, 8> LinhasInstrucaoBoleto(const QString &TextoExpandido, const QStringList &Instrucoes);

// Valor x Percentual / 100 to four decimals, rounded half away from zero.
Currency PercentualDe(Currency Valor, Currency Percentual);

// The boleto data of one open title (:TITULO_RECEBER) as the generation's
// title statement reads it (:OPCAO_VALOR, :DATA_BASE), with the
// registration service's integration id and country: what the registration
// client sends for the title.
QStringList SqlParametrosPlugBoleto();

// A stored or received file name reduced to a plain name of the user's
// temporary folder: no folder part, no character a shell or a path reads
// specially, ending in ".pdf". Empty when nothing of the name is left.
QString NomeArquivoBoletoSeguro(const QString &Nome);

// Writes a coloured line into the log of the screen that asked for the
// e-mails, bold unless black; in a company of country 5860 every line with
// text is also shown as a warning.
void AdicionaLogNotificacao(TMemo *Log, const QString &Texto, TColor Cor);
