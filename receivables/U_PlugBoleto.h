#pragma once
// The module's client of the outside boleto-registration service: register
// titles, consult a boleto, ask for the printed PDF and store it. The callers
// (the boleto print dialog, the complementary boleto) decide when.

#include "frame/ConfiguracaoInstalacao.h"
#include "platform/http/HttpClient.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Controls.h"
#include "receivables/UDeDadosParaJSON.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDataSet;
class TMemo;

// One printed boleto to store.
struct TDadosBoleto {
    qint64 sequencialTitulo = 0;
    Currency valorBoleto;
    QString nomeArquivo;
    QString origem;
    QString justificativa;
    QByteArray arquivoBoleto;
};

// The service needs a moment between accepting a print request and having
// the PDF ready; tests replace the wait so they do not sleep.
using TEsperaPlugBoleto = std::function<void(int milissegundos)>;
// Returns the wait in place; an empty one restores the real wait.
TEsperaPlugBoleto SetEsperaPlugBoleto(TEsperaPlugBoleto espera);

// A client with the service's content type and its three identifying
// headers, from the installation file's [PlugBoleto] section.
std::unique_ptr<THttpClient> CriaHttpPlugBoleto();
std::unique_ptr<THttpClient> CriaHttpPlugBoleto(const TConfiguracaoPlugBoleto &Configuracao);

void EnviaBoletosPlugBoleto(TDataSet *Titulos, TDataSet *ObservacaoBanco, TMemo *Log);
QString MontaJsonBoletos(TDataSet *Titulos, const TListaCamposJSON &Campos, TDataSet *ObservacaoBanco);
void ConsultaBoletoPlugBoleto(TDataSet *Titulos, const QString &Origem, const QString &Modo, const QString &Justificativa);
// Returns the saved file.
QString ImprimeLotePlugBoleto(TDataSet *Titulos, const QString &Verbo, TMemo *Log, const QString &Pasta);
QString MontaJsonImpressao(TDataSet *Titulos, const TListaCamposJSON &Campos, const QStringList &Ids);

void GravaIntegracaoPlugBoleto(const QString &IdIntegracao, qint64 SequencialTitulo, const QString &TipoRemessa);
void GravaTituloReceberBoleto(const TDadosBoleto &Dados, const QString &Origem, const QString &Justificativa);
QString BuscaTipoRemessaConta(qint64 SequencialConta);
bool TituloSemBoletoArmazenado(qint64 SequencialTitulo);
void AdicionaLinhaLog(TMemo *Log, const QString &Texto, TColor Cor);

QString SubstituiNumeroNota(const QString &Texto, qint64 SequencialTitulo);
QString SubstituiNumeroPedido(const QString &Texto, qint64 SequencialTitulo);
QString SubstituiCodigoClienteAgente(const QString &Texto, qint64 SequencialTitulo);
QString SubstituiValorAbatimento(const QString &Texto, Currency Valor);
QString SubstituiValorMulta(const QString &Texto, Currency Valor);
QString SubstituiDiasProtesto(const QString &Texto, double Dias);

// Readers of the service's replies.
bool SituacaoEnvioPlugBoleto(const QByteArray &Resposta);          // "_sucesso" holds an element
QString IdIntegracaoEnvioPlugBoleto(const QByteArray &Resposta);
QString MensagemErroEnvioPlugBoleto(const QByteArray &Resposta);   // without braces
QString ProtocoloImpressaoPlugBoleto(const QByteArray &Resposta);
// False for the situations the service will not print.
bool SituacaoPermiteImpressao(const QString &Situacao);

// "pb_<dd-mm-yyyy>_<id>.pdf", the id reduced to a plain file name.
QString NomeArquivoPlugBoleto(const QString &Data, const QString &IdIntegracao);
