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

#include "forms-base/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Controls.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

class TMemo;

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

private:
    bool Falha(const QString &motivo);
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

// A stored or received file name reduced to a plain name of the user's
// temporary folder: no folder part, no character a shell or a path reads
// specially, ending in ".pdf". Empty when nothing of the name is left.
QString NomeArquivoBoletoSeguro(const QString &Nome);

// Writes a coloured line into the log of the screen that asked for the
// e-mails, bold unless black; in a company of country 5860 every line with
// text is also shown as a warning.
void AdicionaLogNotificacao(TMemo *Log, const QString &Texto, TColor Cor);
