#pragma once
// The boleto engine: a boleto title with its beneficiary, payer and account,
// the bank rules found by bank code, the bar code, the typed line and the
// check-digit routines every bank rule is built from. It touches no database
// and no widget; the receivables forms and the layouts drive it.
//
// The title's properties are plain public members under the names the rest
// of the system uses (titulo.Cedente.ContaBancaria.Banco.Codigo,
// titulo.DataVencimento, titulo.ValorDocumento, titulo.NossoNumero ...).
// Failures are exceptions carrying the user's text in Portuguese; a field
// that must be digits and is not raises EConvertError.

#include "boleto/DigitosCodigoBarras.h"
#include "boleto/FatorVencimento.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QImage;
class TkzTitulo;
class TkzCobranca;   // the collection-file holder

// ---------------------------------------------------------------------------
// Enumerations

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };

enum TAceiteDocumento { adSim, adNao };

enum TImprimeComprovanteEntrega { aSim, aNao };

enum TImprimeFichaRegistro { tSim, tNao };

enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

enum TEspecieDocumento {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico,
    edDuplicataServicoIndicacao, edFatura, edLetraCambio, edMensalidadeEscolar,
    edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial, edNotaCreditoRural,
    edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural, edNotaSeguro, edOutros,
    edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico, edWarrant
};

enum TTipoOcorrencia {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado,
    toRetornoLiquidado, toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente,
    toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta,
    toRetornoBaixaSolicitada, toRetornoBaixado, toRetornoBaixadoPorDevolucao,
    toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada,
    toRetornoTituloEmSer, toRetornoRecebimentoInstrucaoConcederAbatimento,
    toRetornoAbatimentoConcedido, toRetornoRecebimentoInstrucaoCancelarAbatimento,
    toRetornoAbatimentoCancelado, toRetornoRecebimentoInstrucaoConcederDesconto,
    toRetornoDescontoConcedido, toRetornoRecebimentoInstrucaoCancelarDesconto,
    toRetornoDescontoCancelado, toRetornoRecebimentoInstrucaoAlterarDados,
    toRetornoDadosAlterados, toRetornoRecebimentoInstrucaoAlterarVencimento,
    toRetornoVencimentoAlterado, toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
    toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado,
    toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio,
    toRetornoRecebimentoInstrucaoDispensarJuros, toRetornoJurosDispensados,
    toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias
};

// ---------------------------------------------------------------------------
// Field formatting and check digits

// Formats a field of the engine: upper case, trimmed, characters outside the
// banks' set replaced (accented letters by their plain letter, the rest by a
// blank), then cut or filled to the width. A fill that is not a digit or an
// ASCII letter becomes a blank. Right-aligned, a longer text keeps its last
// characters.
QString FormatarCampo(const QString &texto, int tamanho, bool alinharEsquerda = false,
                      QChar preenchimento = QLatin1Char('0'));

// The check digits (Modulo10, Modulo11 and their variants) are declared in
// boleto/DigitosCodigoBarras.h.
QString DigitoNossoNumeroSicoob(const QString &agencia, const QString &cliente,
                                const QString &nossoNumero);
// The same digit over Ag(4) + Client(10) + NN(7) already put together.
QChar DigitoNossoNumeroSicoob(QStringView digitos);
QString RemoveZerosEsquerda(const QString &texto);
QStringView RemoveZerosEsquerda(QStringView texto);
// Formats text through an edit mask ("!00\.000\.000\/0000\-00;0; ").
QString FormatarMascara(const QString &mascara, const QString &texto);

// Interleaved 2 of 5: "0000", the interleaved elements (1 wide, 0 narrow),
// "100"; "Erro" when the code holds anything but digits.
QString CodificarBarras(const QString &codigo);

// The workstation clock the bank rules read (bank 237 with correspondent 422
// prints the current year). Tests set their own; nullptr restores the clock.
using TkzRelogio = TDateTime (*)();
void DefinirRelogioCobranca(TkzRelogio relogio);
TDateTime DataAtualCobranca();

// ---------------------------------------------------------------------------
// The boleto's data

class TkzBanco {
public:
    // The bank code: always three digits or empty. Setting it formats the
    // value to three digits ("1" gives "001", "1234" gives "234"), "000"
    // empties it, and 229 is served and printed as 237.
    class TCodigo {
    public:
        TCodigo &operator=(const QString &valor);
        TCodigo &operator=(const char *valor) { return *this = QString::fromUtf8(valor); }
        TCodigo &operator=(int valor) { return *this = QString::number(valor); }
        operator const QString &() const { return m_valor; }
        const QString &Valor() const { return m_valor; }
        bool operator==(const QString &outro) const { return m_valor == outro; }
    private:
        QString m_valor;
    };

    TCodigo Codigo;

    QString Digito() const;   // modulus 11 of the code; empty for an empty code
    QString Nome() const;     // by the bank's rule class
    void Assign(const TkzBanco &origem);
};

class TkzEndereco {
public:
    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString Estado;   // at most 2 characters
    QString CEP;      // at most 8 characters
    QString EMail;

    void Assign(const TkzEndereco &origem);
};

class TkzContaBancaria {
public:
    TkzBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString PostoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString BancoCorrespondente;
    QString CodigoAgenciaCorrespondente;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString CIP;
    QString NomeCliente;
    QString TipoConta;
    QString UsoBanco;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
    int ImprimirDigitoBoleto = 0;
    int NossoNumeroRegraPadrao = 0;
    QString BoletoResponsabilidade;

    // The correspondent fields, CIP, BoletoResponsabilidade,
    // ImprimirDigitoBoleto and NossoNumeroRegraPadrao are not copied.
    void Assign(const TkzContaBancaria &origem);
};

class TkzPessoa {
public:
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    QString Nome;
    QString EnderecoCedente;
    QString RazaoSocial;
    TkzEndereco Endereco;
    TkzContaBancaria ContaBancaria;

    void Assign(const TkzPessoa &origem);
};

class TkzCedente : public TkzPessoa {
public:
    QString CodigoConvenio;
    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;

    // IdentificacaoEmpresa and CodigoEmpresaBanco are not copied.
    void Assign(const TkzCedente &origem);
};

// The 44-digit bar code of a boleto.
class TkzCobCodBar {
public:
    QString Codigo;

    // "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC K FFFFVVVVVVVVVV", from Codigo.
    QString LinhaDigitavel() const;
    // The Interleaved 2 of 5 symbol, 50 pixels high, 1 pixel per narrow and
    // 3 per wide element. Drawn by the engine's picture side (Qt Gui), which
    // the pure core does not link.
    QImage Imagem() const;
};

class TkzTitulo {
public:
    TkzTitulo() = default;
    // Lists of titles may hold descendants and free them through this class.
    virtual ~TkzTitulo() = default;
    // A title is copied by Assign, which deliberately leaves some fields out.
    TkzTitulo(const TkzTitulo &) = delete;
    TkzTitulo &operator=(const TkzTitulo &) = delete;

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal;
    QString MotivoRejeicaoComando;
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    TkzCedente Cedente;
    TkzPessoa Sacado;
    TkzPessoa SacadoAvalista;
    QString SeuNumero;
    QString NossoNumero;
    QString NumeroDocumento;
    QString Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    TDateTime DataProcessamento;
    TDateTime DataDocumento;
    TDateTime DataVencimento;
    TDateTime DataOcorrencia;
    TDateTime DataCredito;
    TDateTime DataAbatimento;
    TDateTime DataDesconto;
    TDateTime DataMoraJuros;
    TDateTime DataProtesto;
    TDateTime DataBaixa;
    Currency ValorDocumento;
    Currency ValorDespesaCobranca;
    Currency ValorAbatimento;
    Currency ValorDesconto;
    Currency ValorMoraJuros;
    Currency ValorIOF;
    Currency ValorOutrasDespesas;
    Currency ValorOutrosCreditos;
    QStringList Instrucoes;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    Currency DescontoAbatimento;
    Currency ValorCobrado;
    QString Parcela;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;
    QString DataJuliana;
    QString ChaveASBACE;   // written by CodigoBarra
    int GeraObsevacaoPadraoVariaveis = 0;

    // The nosso-número check digit by the bank's rules.
    QString DigitoNossoNumero() const;
    // A new bar code built from the bank's free field; sets ChaveASBACE.
    TkzCobCodBar CodigoBarra();
    // The bank's way of showing five boxes of the printed boleto; outputs the
    // bank does not show its own way keep the caller's value. A bank without
    // a rule class (or one that does not format) is skipped silently and
    // gives false.
    bool FormatarBoleto(QString &AAgenciaCodigoCedente, QString &ANossoNumero, QString &ACarteira,
                        QString &AEspecieDocumento, QString &AUsoBanco) const;

    // Copies everything but DataJuliana, ChaveASBACE, DescontoAbatimento and
    // ValorCobrado.
    void Assign(const TkzTitulo &origem);
};

// ---------------------------------------------------------------------------
// Bank rule classes and their registry

// The free field of a bar code as a rule writes it, held in place: a batch
// prints thousands of titles, and the fields a rule joins need no heap of
// their own. A field that outgrows the place (a rule's fault, refused by the
// bar code with its text) moves to a string so that the refusal shows it.
class TkzCampoLivre : public febraban::TTextoEmLugar {
public:
    // X(n): right-aligned to n positions, filled with "0", exactly as
    // FormatarCampo(texto, n) writes it.
    void Z(QStringView texto, int tamanho);
    // Left-aligned to n positions, filled with "0", as
    // FormatarCampo(texto, n, true) writes it.
    void ZEsquerda(QStringView texto, int tamanho);
};

// A bank's rules. Rule classes keep no state; an operation a class does not
// offer raises the caller's message for a missing operation.
class TkzClasseBanco {
public:
    virtual ~TkzClasseBanco() = default;

    virtual QString GetNomeBanco() const;
    virtual QString CalcularDigitoNossoNumero(const TkzTitulo &titulo) const;
    virtual QString GetCampoLivreCodigoBarra(const TkzTitulo &titulo) const;
    // The same free field written in place. By default the text of
    // GetCampoLivreCodigoBarra; a rule that writes it here in place gives its
    // GetCampoLivreCodigoBarra from this one, so it has one recipe.
    virtual void CampoLivreCodigoBarra(const TkzTitulo &titulo, TkzCampoLivre &campo) const;
    virtual void FormatarBoleto(const TkzTitulo &titulo, QString &AAgenciaCodigoCedente,
                                QString &ANossoNumero, QString &ACarteira,
                                QString &AEspecieDocumento, QString &AUsoBanco) const;
    virtual bool GerarRemessa(TkzCobranca *cobranca, QStringList &remessa) const;
    virtual bool LerRetorno(TkzCobranca *cobranca, QStringList &retorno) const;
};

// Raised by an operation a rule class does not offer; the dispatch turns it
// into the message of the operation that was asked for.
class EOperacaoBancoAusente : public Exception {
public:
    EOperacaoBancoAusente() : Exception(QStringLiteral("Operação não disponível")) {}
};

using TkzFabricaBanco = std::unique_ptr<TkzClasseBanco> (*)();

// Registers a rule class under its name ("TkzBanco" + three-digit code).
void RegistrarClasseBanco(const QString &nomeClasse, TkzFabricaBanco fabrica);
// The class registered under a name, or nullptr. The module's 28 banks are
// registered on the first look-up.
TkzFabricaBanco ProcurarClasseBanco(const QString &nomeClasse);
// The names of the registered classes, in registration order.
QStringList ClassesBancoRegistradas();

// The seventh operation of bank 399: the day of the year followed by the last
// digit of the year, as the unregistered HSBC free field carries it.
int DataJuliano(TDateTime data);
