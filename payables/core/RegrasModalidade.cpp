/*
 * Decides whether a payment record may be saved and which extra columns the save must write.
 * RegrasGravacaoModalidade runs the steps of TRegras in a fixed order: document and PIX checks by
 * bank, the title's total, the bill's value, the account's check digits, the same-bank rules and
 * last the bank's own completions. The first refusal ends the run. The steps share a private copy
 * of the record, so a later step sees what an earlier one corrected, and a queue of writes that is
 * handed out only when no step refuses.
 */
#include "payables/core/RegrasModalidade.h"

#include "frame/Rotinas.h"
#include "payables/core/ChavePix.h"
#include "payables/core/MensagensPagar.h"
#include "platform/components/CheckCPFCGC.h"

#include <initializer_list>

namespace {

// The party and PIX rules read the modality as a number ('05' is 5); a
// code that is no number matches no number.
std::optional<int> ComoNumero(const QString &Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

bool Entre(const std::optional<int> &n, std::initializer_list<int> lista)
{
    // A modality that is no number is in no list, so Passo1 does not exempt it from the document
    // check.
    if (!n) return false;
    for (int v : lista)
        if (*n == v) return true;
    return false;
}

// A bank column read as the dataset reads it: null is 0.
int Banco(const QString &Texto) { return ComoNumero(Texto).value_or(0); }

// Compares the code as text, unlike Entre: "5" does not match "05" here, though both are 5 to
// Passo1.
bool UmDe(const QString &Codigo, std::initializer_list<const char *> lista)
{
    for (const char *c : lista)
        if (Codigo == QLatin1String(c)) return true;
    return false;
}

TRecusa Advertencia(const QString &Mensagem, const QString &Foco = QString())
{
    return TRecusa{Mensagem, TCaixaMensagem::Advertencia, QString(), Foco};
}

TRecusa Erro(const QString &Mensagem) { return TRecusa{Mensagem, TCaixaMensagem::Erro, QString(), QString()}; }

// Cents rounded half to even, as the save's total compares them.
std::int64_t CentavosParaPar(Currency v)
{
    const std::int64_t raw = v.Raw();
    std::int64_t q = raw / 100;
    // The remainder takes the sign of raw, hence the mirrored branch for negatives. Raw 12350 has
    // quotient 123 and remainder 50, and the odd quotient goes up to 124; raw 12250 stays at 122.
    const std::int64_t r = raw % 100;
    if (r > 50 || (r == 50 && (q & 1))) ++q;
    else if (r < -50 || (r == -50 && (q & 1))) --q;
    return q;
}

class TRegras {
public:
    TRegras(const TModalidadePagamento &r, const TContextoModalidade &c) : m(r), ctx(c) {}

    TGravacaoModalidade Executa()
    {
        TGravacaoModalidade g;
        g.Recusa = Passos();
        // On a refusal the queued writes are left out, so the caller gets either a refusal or
        // writes, not both.
        if (!g.Recusa) g.Escritas = escritas;
        return g;
    }

private:
    // A copy, because the steps correct it as they go.
    TModalidadePagamento m;
    // Only a reference: the context must outlive the object, which holds here since Executa runs
    // on a temporary within one expression.
    const TContextoModalidade &ctx;
    QList<TEscritaCampo> escritas;

    // Keeps one entry per column: a second write to the same column replaces the first value and
    // keeps its place in the queue. A nullopt value stands for a column to be emptied.
    void Escreve(const QString &campo, const std::optional<QString> &valor)
    {
        for (TEscritaCampo &e : escritas)
            if (e.Campo == campo) { e.Valor = valor; return; }
        escritas.append({campo, valor});
    }

    std::optional<TRecusa> Partes()
    {
        return ValidaDocumentoFavorecido(ctx.ValidarCnpjCpf, m.RazaoSocialFavorecido, m.TipoPessoaFavorecido,
                                         m.CnpjCpfFavorecido);
    }

    // a: a key type needs a key. The key is taken in the directory's form first.
    std::optional<TRecusa> RegraA()
    {
        const QString chave = FormaDictChavePix(m.TipoChave, m.ChavePix);
        if (chave != m.ChavePix) {
            m.ChavePix = chave;
            Escreve(QStringLiteral("CHAVE_PIX"), chave.isEmpty() ? std::nullopt : std::optional<QString>(chave));
        }
        // Tests the corrected key, so one that FormaDictChavePix reduces to nothing counts as
        // missing. RegraB, RegraC and RegraE see the corrected key as well.
        if (!m.TipoChave.isEmpty() && m.ChavePix.isEmpty()) return Advertencia(MensagensPagar::TipoChaveSemChave);
        return std::nullopt;
    }
    std::optional<TRecusa> RegraB()
    {
        if (m.TipoChave == TipoChavePix::Email && !m.ChavePix.contains(QLatin1Char('@')))
            return Erro(MensagensPagar::EmailIncorreto);
        return std::nullopt;
    }
    std::optional<TRecusa> RegraC()
    {
        const qsizetype n = m.ChavePix.trimmed().size();
        if (m.TipoChave == TipoChavePix::CpfCnpj && n != 11 && n != 14) return Erro(MensagensPagar::CpfCnpjTamanho);
        return std::nullopt;
    }
    void RegraD()
    {
        // "1" becomes "01" and "2" becomes "02"; other values, empty included, stay as they are
        // and are left to RegraE or RegraF.
        if (m.TipoConta == QLatin1String("1") || m.TipoConta == QLatin1String("2")) {
            m.TipoConta.prepend(QLatin1Char('0'));
            Escreve(QStringLiteral("TIPO_CONTA"), m.TipoConta);
        }
    }
    std::optional<TRecusa> RegraE(bool comConta)
    {
        // One message covers all the missing fields. comConta adds the account type to them:
        // Passo1 asks for it with bank 237 and not with 341.
        if (m.TipoChave.isEmpty() || m.ChavePix.isEmpty() || m.FinalidadeDoc.isEmpty() || (comConta && m.TipoConta.isEmpty()))
            return Advertencia(comConta ? MensagensPagar::Obrigatorios45ComConta : MensagensPagar::Obrigatorios45);
        return std::nullopt;
    }
    // f, and the QR code itself: a code the bank cannot read is refused here,
    // not by the bank days later.
    std::optional<TRecusa> RegraF(bool comConta)
    {
        const QString qr = FormaPixQrCode(m.PixQrcode);
        if (qr != m.PixQrcode) {
            m.PixQrcode = qr;
            Escreve(QStringLiteral("PIX_QRCODE"), qr.isEmpty() ? std::nullopt : std::optional<QString>(qr));
        }
        // Comes before the validity test, so an empty code is reported as a missing field and not
        // as an invalid QR code.
        if (m.PixQrcode.isEmpty() || m.FinalidadeDoc.isEmpty() || (comConta && m.TipoConta.isEmpty()))
            return Advertencia(comConta ? MensagensPagar::Obrigatorios47ComConta : MensagensPagar::Obrigatorios47);
        if (!PixQrCodeValido(m.PixQrcode)) return Erro(MensagensPagar::PixQrCodeInvalido);
        return std::nullopt;
    }

    std::optional<TRecusa> Passo1()
    {
        const int banco = Banco(m.CodigoBancoModalidade);
        const std::optional<int> modalidade = ComoNumero(m.ModalidadePagamento);
        // A missing bank is not refused yet: Passos does that after Passo5, so a refusal over the
        // total or the bill's value is shown first.
        if (m.CodigoBancoModalidade.trimmed().isEmpty()) return std::nullopt;
        switch (banco) {
        case 237:
            if (modalidade == 45) {
                if (auto r = RegraA()) return r;
                if (auto r = RegraB()) return r;
                if (auto r = RegraC()) return r;
                RegraD();
                if (auto r = RegraE(true)) return r;
            } else if (modalidade == 47) {
                RegraD();
                if (auto r = RegraF(true)) return r;
            }
            // For this bank the PIX rules come before the document check, so a bad key is reported
            // ahead of a bad CNPJ or CPF.
            return Partes();
        case 399:
            if (ComoNumero(m.FinalidadeDoc) == 22) return std::nullopt;
            return Partes();
        case 1:
            // The listed modalities skip the document check; any other value, unreadable ones
            // included, goes through it. The lists of the other banks work the same way.
            if (Entre(modalidade, {11, 16, 17, 18, 21, 22, 23, 24})) return std::nullopt;
            return Partes();
        case 275:
        case 356:   // the successor of 275 pays the same way and gets the same check
            if (Entre(modalidade, {16, 17, 18, 22, 23, 24, 25, 26, 27})) return std::nullopt;
            return Partes();
        case 409:
            if (Entre(modalidade, {5, 6, 7})) return std::nullopt;
            return Partes();
        case 341:
            // Here the document check comes first and the PIX rules after it. 45 and 47 are not in
            // the list, so they must pass both.
            if (!Entre(modalidade, {16, 17, 18, 19, 22, 25, 27, 28}))
                if (auto r = Partes()) return r;
            if (modalidade == 45) {
                if (auto r = RegraA()) return r;
                RegraD();
                if (auto r = RegraB()) return r;
                if (auto r = RegraC()) return r;
                if (auto r = RegraE(false)) return r;
            } else if (modalidade == 47) {
                RegraD();
                if (auto r = RegraF(false)) return r;
            }
            return std::nullopt;
        // Other banks get no document check in this step; 756 has its own in Passo8.
        default:
            return std::nullopt;
        }
    }

    std::optional<TRecusa> Passo3()
    {
        Currency t = ctx.Total.ValorTotal - ctx.Total.ValorModalidadeBaixada;
        // On an edit the total still holds the record's former value, which is taken out first:
        // total 100.00, former 30.00 and new 50.00 give 120.00.
        t = m.Novo ? t + m.Valor : t - m.ValorAntigo + m.Valor;
        // Compared in whole cents, so a total of 100.004 still fits a title of 100.00.
        if (CentavosParaPar(ctx.Titulo.ValorLiquido) < CentavosParaPar(t))
            return Advertencia(MensagensPagar::ValorMaiorQueTitulo, FocoValor);
        return std::nullopt;
    }

    std::optional<TRecusa> Passo4()
    {
        // Without a positive document value there is nothing to compare, and supplier bank 33 is
        // left out of the check.
        if (Banco(m.CodigoBancoFornecedor) == 33 || !m.ValorDocumento || *m.ValorDocumento <= Currency()) return std::nullopt;
        // "0.00" rounds half away from zero.
        const std::int64_t boleto = m.ValorDocumento->CentsHalfAwayFromZero();
        // One match among the three title values is enough, so a bill issued for the open or the
        // updated amount passes too.
        for (Currency v : {ctx.Titulo.Valor, ctx.Titulo.ValorAberto, ctx.Titulo.ValorAtualizado})
            if (v.CentsHalfAwayFromZero() == boleto) return std::nullopt;
        return Advertencia(MensagensPagar::ValorBoletoDiferente, FocoModalidade);
    }

    std::optional<TRecusa> Passo5()
    {
        if (Banco(m.CodigoBancoFornecedor) != 237 || m.ModalidadePagamento != QLatin1String("31")) return std::nullopt;
        // Must stay ahead of the two writes below: the account given to DigitoModulo11Base7 then
        // holds neither a point nor a hyphen.
        if (m.ContaCorrenteFornecedor.contains(QLatin1Char('.')) || m.ContaCorrenteFornecedor.contains(QLatin1Char('-')))
            return Advertencia(MensagensPagar::ContaComCaracteresEspeciais(m.ContaCorrenteFornecedor));
        Escreve(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), DigitoModulo11Base7(m.CodigoAgenciaFornecedor));
        Escreve(QStringLiteral("DIGITO_CONTA_FORNECEDOR"), DigitoModulo11Base7(m.ContaCorrenteFornecedor));
        return std::nullopt;
    }

    std::optional<TRecusa> Passo7()
    {
        const int banco = Banco(m.CodigoBancoModalidade);
        const int fornecedor = Banco(m.CodigoBancoFornecedor);
        const QString &mod = m.ModalidadePagamento;
        if (banco == 399) {
            // For bank 399 the first list needs the supplier at the same bank and the next one at
            // a different bank; modalities in neither list pass.
            if (UmDe(mod, {"01", "02", "05", "07", "34", "30"}) && fornecedor != banco)
                return Advertencia(MensagensPagar::SoMesmoBanco);
            if (UmDe(mod, {"03", "31"}) && fornecedor == banco) return Advertencia(MensagensPagar::SoBancosDiferentes);
        } else if (banco == 409) {
            if (UmDe(mod, {"02", "03", "04"}) && fornecedor != 409) return Advertencia(MensagensPagar::SoUnibanco);
        }
        return std::nullopt;
    }

    std::optional<TRecusa> ChecagemBoleto()
    {
        if (m.CodigoBarraBoleto.isEmpty()) return Erro(MensagensPagar::CodigoBarrasObrigatorio);
        if (m.DataVencimentoBoleto.IsZero()) return Erro(MensagensPagar::VencimentoObrigatorio);
        if (m.DataPagamentoBoleto.IsZero()) return Erro(MensagensPagar::PagamentoObrigatorio);
        return std::nullopt;
    }

    void CompletaCodigoBanco()
    {
        // A bank code already filled in is kept; only an empty one takes the modality's bank.
        if (m.CodigoBanco.isEmpty()) {
            m.CodigoBanco = m.CodigoBancoModalidade;
            Escreve(QStringLiteral("CODIGO_BANCO"), m.CodigoBanco);
        }
    }

    std::optional<TRecusa> Passo8()
    {
        const int banco = Banco(m.CodigoBancoModalidade);
        const QString &mod = m.ModalidadePagamento;
        if (banco == 33) {
            // The bar code is kept only for these three modalities; for the others the column is
            // emptied even when the user filled it in.
            if (!UmDe(mod, {"11", "30", "31"})) {
                m.CodigoBarraBoleto.clear();
                Escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), std::nullopt);
            }
        } else if (banco == 237 && ctx.LeiautePagfor == QLatin1String("CNAB 240")) {
            // Reached only with the CNAB 240 layout; with another one, bank 237 gets neither the
            // completed bank code nor the bill check here.
            CompletaCodigoBanco();
            if (mod == QLatin1String("11"))
                if (auto r = ChecagemBoleto()) return r;
        } else if (banco == 756) {
            // Passo1 lets this bank through its default case, so the document is checked here.
            if (auto r = Partes()) return r;
            CompletaCodigoBanco();
            if (mod == QLatin1String("11"))
                if (auto r = ChecagemBoleto()) return r;
            // Outside modality 16 the four tax columns are queued for emptying, whatever they
            // hold.
            if (mod != QLatin1String("16"))
                for (const char *campo : {"NUMERO_REFERENCIA_TRIBUTO", "ID_PARAMETRO_PAGAMENTO_INSS",
                                          "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"})
                    Escreve(QLatin1String(campo), std::nullopt);
        }
        return std::nullopt;
    }

    std::optional<TRecusa> Passos()
    {
        if (auto r = Passo1()) return r;
        if (auto r = Passo3()) return r;
        if (auto r = Passo4()) return r;
        if (auto r = Passo5()) return r;
        // Passo7 and Passo8 choose their rules by this bank, so it must be present before they
        // run.
        if (m.CodigoBancoModalidade.trimmed().isEmpty()) return Erro(MensagensPagar::InformeBanco);
        if (auto r = Passo7()) return r;
        return Passo8();
    }
};

} // namespace

bool CodigoNaLista(const QString &Codigo, const QString &Lista)
{
    // Entries are trimmed but Codigo is not: "5" is found in "1, 5 ,12", while " 5" is not. An
    // empty list splits into one empty entry, which an empty Codigo matches.
    const QStringList entradas = Lista.split(QLatin1Char(','));
    for (const QString &e : entradas)
        if (e.trimmed() == Codigo) return true;
    return false;
}

std::optional<TRecusa> ValidaDocumentoFavorecido(const QVariant &ValidarCnpjCpf, const QString &RazaoSocialFavorecido,
                                                 const QString &TipoPessoaFavorecido, const QString &CnpjCpfFavorecido)
{
    // The check is off unless the setting reads "1"; null or any other value lets the record pass.
    if (ValidarCnpjCpf.isNull() || ValidarCnpjCpf.toString().trimmed() != QLatin1String("1")) return std::nullopt;
    const QString documento = CnpjCpfFavorecido.trimmed();
    // With neither name nor document there is no party to check, but a name without a document
    // goes on and is refused below.
    if (RazaoSocialFavorecido.trimmed().isEmpty() && documento.isEmpty()) return std::nullopt;
    // Only an exact "J" is checked as a CNPJ; any other person type, empty included, is checked as
    // a CPF.
    if (TipoPessoaFavorecido == QLatin1String("J")) {
        TCheckCGC cnpj;
        cnpj.SetCGC(CnpjCpfFavorecido);
        // Emptiness is tested on its own, so the refusal does not depend on what Valid() answers
        // for an empty number.
        if (!cnpj.Valid() || documento.isEmpty()) return Erro(MensagensPagar::CnpjFavorecidoInvalido);
    } else {
        TCheckCPF cpf;
        cpf.SetCPF(CnpjCpfFavorecido);
        if (!cpf.Valid() || documento.isEmpty()) return Erro(MensagensPagar::CpfFavorecidoInvalido);
    }
    return std::nullopt;
}

TTotalModalidade TotalModalidade(const QList<TModalidadeGravada> &Gravadas)
{
    TTotalModalidade t;
    for (const TModalidadeGravada &g : Gravadas) {
        t.ValorTotal += g.Valor;
        // A payment the bank rejected is added and taken out again, so 100.00 plus a rejected
        // 40.00 gives 100.00. The settled flag is tested apart from this one.
        if (g.RejeitadaPeloBanco) t.ValorTotal -= g.Valor;
        if (g.Baixada) t.ValorModalidadeBaixada += g.Valor;
    }
    return t;
}

TGravacaoModalidade RegrasGravacaoModalidade(const TModalidadePagamento &Registro, const TContextoModalidade &Contexto)
{
    return TRegras(Registro, Contexto).Executa();
}
