#pragma once
// What the printed-boleto tests share: a complete title, a test bank that
// leaves every display text to the layout, the filled page as a table of
// fields, and the clocks of the filling and of the file names.

#include "boleto/print/kzBoleto5.h"
#include "boleto/print/kzCobrancaImpressao.h"
#include "platform/rtl/Exceptions.h"

#include <QMap>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace boletoteste {

inline QString Q(const char *texto) { return QString::fromUtf8(texto); }

inline TDateTime Hoje() { return EncodeDate(2026, 12, 16); }
inline TDateTime Agora() { return EncodeDate(2026, 12, 16) + EncodeTime(8, 30, 15); }

// A bank whose rules show nothing their own way, so the layout's own texts
// reach the page unchanged. Registered once under code 990.
class TkzBancoTeste : public TkzClasseBanco {
public:
    QString GetNomeBanco() const override { return QStringLiteral("Banco Teste"); }
    QString CalcularDigitoNossoNumero(const TkzTitulo &) const override { return QStringLiteral("7"); }
    QString GetCampoLivreCodigoBarra(const TkzTitulo &titulo) const override
    {
        return FormatarCampo(titulo.NossoNumero, 25);
    }
};

inline void RegistrarBancoTeste()
{
    static const bool registrado = [] {
        RegistrarClasseBanco(QStringLiteral("TkzBanco990"),
                             []() -> std::unique_ptr<TkzClasseBanco> { return std::make_unique<TkzBancoTeste>(); });
        return true;
    }();
    (void)registrado;
}

// A Bradesco title as the worked example of the bar code, with a complete
// beneficiary and payer: its bar code is
// 23791971200000150001234090000000012300123450.
inline void TituloPadrao(TkzTitulo &t)
{
    t.Cedente.ContaBancaria.Banco.Codigo = "237";
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Cedente.ContaBancaria.DigitoConta = "0";
    t.Cedente.ContaBancaria.CIP = "130";
    t.Cedente.Nome = Q("Alimentos Korva Ltda");
    t.Cedente.RazaoSocial = Q("Alimentos Korva Ltda");
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.CodigoCedente = "12345";
    t.Cedente.DigitoCodigoCedente = "0";
    t.Cedente.EnderecoCedente = Q("Rua das Indústrias, 100 - Distrito Industrial - Chapecó/SC");
    t.Cedente.Endereco.Rua = Q("Rua das Indústrias");
    t.Cedente.Endereco.Numero = "100";
    t.Cedente.Endereco.CEP = "89800000";
    t.Cedente.Endereco.Bairro = Q("Distrito Industrial");
    t.Cedente.Endereco.Cidade = Q("Chapecó");
    t.Cedente.Endereco.Estado = "SC";
    t.Sacado.Nome = Q("Mercado São João Ltda");
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = "11222333000181";
    t.Sacado.Endereco.Rua = Q("Avenida Brasil");
    t.Sacado.Endereco.Numero = "1500";
    t.Sacado.Endereco.Complemento = Q("sala 2");
    t.Sacado.Endereco.CEP = "01310100";
    t.Sacado.Endereco.Bairro = Q("Centro");
    t.Sacado.Endereco.Cidade = Q("São Paulo");
    t.Sacado.Endereco.Estado = "SP";
    t.Carteira = "9";
    t.NossoNumero = "123";
    t.NumeroDocumento = "NF4711/1";
    t.DataDocumento = EncodeDate(2024, 4, 10);
    t.DataVencimento = EncodeDate(2024, 5, 10);
    t.ValorDocumento = Currency::FromCents(15000);
    t.Instrucoes = QStringList{Q("Não receber após 30 dias do vencimento")};
}

inline constexpr const char *kCodigoPadrao = "23791971200000150001234090000000012300123450";
inline constexpr const char *kLinhaPadrao = "23791.23405 90000.000019 23001.234501 1 97120000015000";

// One field of the filled page.
struct TCampoListado {
    QString banda;
    QString estado;   // "visível" or "oculto"
    QString fonte;    // "Arial 8", "Arial 9 negrito"
    QString posicao;  // "left,top"
    QString texto;
};

inline QMap<QString, TCampoListado> Campos(const TBoletoLayout &boleto)
{
    QMap<QString, TCampoListado> campos;
    for (const QString &linha : boleto.Listagem()) {
        const QStringList partes = linha.split(QLatin1Char('|'));
        const QString nomeCompleto = partes.value(0);
        const int ponto = nomeCompleto.indexOf(QLatin1Char('.'));
        TCampoListado campo{nomeCompleto.left(ponto), partes.value(1), partes.value(2), partes.value(3),
                            partes.mid(4).join(QLatin1Char('|'))};
        campos.insert(nomeCompleto.mid(ponto + 1), campo);
    }
    return campos;
}

// The message an operation raises, or "" when it raises nothing.
inline QString MensagemDe(const std::function<void()> &operacao)
{
    try {
        operacao();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

// Fixes the clocks of the filling and of the file names for one test.
class RelogiosFixos {
public:
    RelogiosFixos()
    {
        DefinirRelogioCobranca(Hoje);
        DefinirRelogioArquivoBoleto(Agora);
    }
    ~RelogiosFixos()
    {
        DefinirRelogioCobranca(nullptr);
        DefinirRelogioArquivoBoleto(nullptr);
    }
    RelogiosFixos(const RelogiosFixos &) = delete;
    RelogiosFixos &operator=(const RelogiosFixos &) = delete;
};

} // namespace boletoteste
