/*
 * Turns a batch of supplier payments into fixed-width lines through two field tables, one for the
 * payment record and one for the closing record. The writer keeps a running context, points it at
 * an item, sets the amount and sequence, and lets the table's lambdas read them back as the record
 * is built. Totals grow as payments are written, so the closing record has to come last. The
 * generator at the end ties the branch check and the writer together for the export.
 */
#include "remittance/Citibank600.h"

#include "remittance/ConstrutorCampos.h"

#include "frame/Rotinas.h"

namespace {

using C = TContextoCitibank;

// The payee's account is at Citibank itself: the file names it apart from
// the other banks' accounts.
bool NoCitibank(const C &c) { return c.It().CODIGO_BANCO_FORNECEDOR == QLatin1String("745"); }

// Deriving from the builder template bound to C is what lets the tables call Fx, Z, X and the rest
// without naming the context type.
struct Tabelas : TConstrutorCampos<C> {
    static TRegistroCitibank Pagamento()
    {
        return TRegistroCitibank(QStringLiteral("PAY Citibank"), 600, {
            Fx(1, "PAY", "tipo de registro"),
            Fx(4, "076"),
            Z("NUMERO_CONTA", 7, 10, [](const C &c) { return c.Par().NUMERO_CONTA; }, 10),
            X("DATA_PAGAMENTO", 17, 6, [](const C &c) {
                return DataSeisDigitos(c.Pag().DATA_PAGAMENTO, QStringLiteral("yymmdd"));
            }),
            Z("CODIGO_COMPENSACAO", 23, 3, [](const C &c) { return c.It().CODIGO_COMPENSACAO; }, 3),
            Z("SEQUENCIAL_ITEM_PAGAMENTO", 26, 15, [](const C &c) {
                return QString::number(c.It().SEQUENCIAL_ITEM_PAGAMENTO);
            }),
            Z("sequência do registro", 41, 8, [](const C &c) { return QString::number(c.Sequencia); }),
            Z("CNPJ_FAVORECIDO", 49, 14, [](const C &c) { return SomenteDigitos(c.It().CNPJ_FAVORECIDO); }, 14),
            Fx(63, "BRL"),
            Bl(66, 10),
            M("valor do pagamento", 76, 15, [](const C &c) { return c.Valor; }),
            Zr(91, 6),
            Bl(97, 60),
            Zr(157, 6),
            Z("TIPO_DOCUMENTO", 163, 2, [](const C &c) { return c.It().TIPO_DOCUMENTO.trimmed(); }),
            Fx(165, "01"),
            T("RAZAO_SOCIAL_FAVORECIDO", 167, 80, [](const C &c) { return c.It().RAZAO_SOCIAL_FAVORECIDO; }),
            T("ENDERECO_FORNECEDOR", 247, 30, [](const C &c) { return c.It().ENDERECO_FORNECEDOR; }),
            T("CIDADE_FORNECEDOR", 277, 15, [](const C &c) { return c.It().CIDADE_FORNECEDOR; }),
            T("UF_FORNECEDOR", 292, 2, [](const C &c) { return c.It().UF_FORNECEDOR; }),
            Z("CEP_FORNECEDOR", 294, 8, [](const C &c) { return DigitosZeros8(c.It().CEP_FORNECEDOR); }, 8),
            Zr(302, 11),
            Z("CODIGO_BANCO_FORNECEDOR", 313, 3, [](const C &c) {
                // A payee at bank 745 gets zeros for bank and agency and an empty account at 324.
                // The account goes to 434 instead, with "01" at 444. For another bank 434 is empty
                // and 444 carries "00", so these five fields must change together.
                return NoCitibank(c) ? QStringLiteral("000") : c.It().CODIGO_BANCO_FORNECEDOR;
            }, 3),
            Z("CODIGO_AGENCIA_FORNECEDOR", 316, 4, [](const C &c) {
                return NoCitibank(c) ? QStringLiteral("0000") : c.It().CODIGO_AGENCIA_FORNECEDOR;
            }, 4),
            Bl(320, 4),
            Z("CONTA_CORRENTE", 324, 15, [](const C &c) { return NoCitibank(c) ? QString() : c.It().CONTA_CORRENTE; }, 15),
            Bl(339, 1),
            Fx(340, "01"),
            Bl(342, 47),
            Zr(389, 45),
            Z("conta no Citibank", 434, 10, [](const C &c) { return NoCitibank(c) ? c.It().CONTA_CORRENTE : QString(); }, 10),
            X("tipo da conta no Citibank", 444, 2, [](const C &c) {
                return NoCitibank(c) ? QStringLiteral("01") : QStringLiteral("00");
            }),
            Z("CODIGO_FILIAL", 446, 3, [](const C &c) { return c.It().CODIGO_FILIAL; }, 3),
            Z("LINHA_DIGITAVEL_BOLETO", 449, 50, [](const C &c) { return c.It().LINHA_DIGITAVEL_BOLETO; }, 50),
            Bl(499, 102),
        });
    }

    static TRegistroCitibank Trailer()
    {
        // Shared by the fields at 4 and 49, which therefore carry the same count. It is read only
        // when the record is written, after the last payment was counted.
        const auto pagamentos = [](const C &c) { return QString::number(c.Pagamentos); };
        return TRegistroCitibank(QStringLiteral("TRL Citibank"), 100, {
            Fx(1, "TRL", "tipo de registro"),
            Z("quantidade de pagamentos", 4, 15, pagamentos),
            M("valor total", 19, 15, [](const C &c) { return c.TotalPago; }),
            Zr(34, 15),
            Z("quantidade de pagamentos", 49, 15, pagamentos),
            Bl(64, 37),
        });
    }
};

} // namespace

const TLeiauteCitibank &LeiauteCitibank600()
{
    static const TLeiauteCitibank leiaute{Tabelas::Pagamento(), Tabelas::Trailer()};
    return leiaute;
}

Currency ValorPagamentoCitibank(const TRemessa &remessa, const TItemRemessa &item)
{
    // With a gross value of 1000.00, charges of 30.00 and reductions of 50.00, the result is 1000
    // - 30 + 50 = 1020.00.
    const TValoresItemPagFor v = ValoresItemPagamento(remessa, item);
    return item.VALOR_BRUTO - v.Acrescimos() + v.Reducoes();
}

void VerificaItemCitibank(const TRemessa &, const TItemRemessa &item, const TRejeicaoRemessa &rejeita)
{
    // All three conditions must hold. The modality is compared as exact text, so it has to arrive
    // as "073" with its leading zero.
    if (item.TIPO == QLatin1String("D") && item.MODALIDADE_PAGAMENTO == QLatin1String("073")
        && EmBranco(item.CODIGO_FILIAL))
        rejeita(QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"),
                double(item.SEQUENCIAL_TITULO_PAGAR), double(item.CODIGO_FORNECEDOR));
}

TArquivoGerado GeraArquivoCitibank(const TLeiauteCitibank &leiaute, const TRemessa &remessa,
                                   const TRejeicaoRemessa &rejeita,
                                   const std::function<void(const QString &)> &Grava)
{
    TArquivoGerado r;
    // This return also protects the front() call below, which is undefined on an empty list.
    if (remessa.Itens.empty()) return r;

    TContextoCitibank c;
    c.Remessa = &remessa;
    TContadoresRemessa &k = r.Contadores;
    k.Valor_Total_Pagar = remessa.Itens.front().VALOR_TOTAL;
    for (const TItemRemessa &item : remessa.Itens) {
        c.Item = &item;
        // Raised before the record is written, because the table prints it: from the initial 1,
        // the first payment carries 2 and the third 4.
        c.Sequencia += 1;
        k.Qtde_Registros_Arquivo += 1;
        k.Valor_Total_Gerado += item.VALOR_BRUTO;
        c.Valor = ValorPagamentoCitibank(remessa, item);
        EscreveRegistro(leiaute.Pagamento, c, r, rejeita, Grava);
        c.Pagamentos += 1;
        c.TotalPago += c.Valor;
        k.Contador_Registros += 1;
    }
    // The closing table reads only totals. Clearing the pointer keeps it from silently taking data
    // of the last item.
    c.Item = nullptr;
    // Three items end with Contador_Registros at 4, Qtde_Registros_Controle at 1 and
    // Qtde_Registros_Arquivo at 3, since the last of these is not raised for the closing record.
    k.Contador_Registros += 1;
    k.Qtde_Registros_Controle += 1;
    EscreveRegistro(leiaute.Trailer, c, r, rejeita, Grava);
    // One rejected record empties the whole result, so no partial file is returned. The counters
    // keep their values.
    if (r.Rejeitado) r.Linhas.clear();
    return r;
}

TGeradorRemessa GeradorRemessaCitibank()
{
    TGeradorRemessa g;
    g.VerificaCpfCnpj = true;
    g.VerificaItemAntesDaModalidade = VerificaItemCitibank;
    // The lambda captures nothing: the layout is a function-local static, so the generator can be
    // copied or kept without lifetime concerns.
    g.Gera = [](const TRemessa &r, const TRejeicaoRemessa &rejeita, const std::function<void(const QString &)> &grava) {
        return GeraArquivoCitibank(LeiauteCitibank600(), r, rejeita, grava);
    };
    return g;
}
