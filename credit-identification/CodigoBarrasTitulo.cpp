/*
 * Recovers the title number from a bar code or its typed line. The text is reduced to digits,
 * brought to the 44-digit form and accepted once its check digits can be reproduced. The number is
 * then read from the free field at positions learnt by running the bank's own rule on probe
 * titles. Those positions are kept per bank for the life of the process, behind a mutex. Failures
 * of each kind end in an empty result, not an exception.
 */
#include "credit-identification/CodigoBarrasTitulo.h"

#include "boleto/DigitosCodigoBarras.h"
#include "boleto/kzCobranca.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace credito {

namespace {

// Where a bank's rule puts each digit of the title number in the free
// field: Posicoes[j] holds the digit of weight 10^j. Learnt from the rule
// itself, by building free fields for numbers of one non-zero digit, so the
// cut follows the engine wherever the number sits or is split.
using TPosicoes = std::vector<int>;

// These values stay the same for each probe of a bank, so that a difference between two free
// fields comes from the title number alone, which the caller sets afterwards.
void PreencheSonda(TkzTitulo &t, const QString &Banco)
{
    TkzContaBancaria &c = t.Cedente.ContaBancaria;
    c.Banco.Codigo = Banco;
    c.CodigoAgencia = QStringLiteral("1234");
    c.DigitoAgencia = QStringLiteral("5");
    c.PostoAgencia = QStringLiteral("01");
    c.NumeroConta = QStringLiteral("12345");
    c.DigitoConta = QStringLiteral("6");
    t.Cedente.CodigoCedente = QStringLiteral("1234567");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("8");
    t.Cedente.CodigoConvenio = QStringLiteral("1234567");
    t.Cedente.CodigoEmpresaBanco = QStringLiteral("12345678");
    t.Carteira = QStringLiteral("09");
    t.Parcela = QStringLiteral("001");
    t.DataVencimento = EncodeDate(2026, 12, 31);
    t.DataJuliana = QStringLiteral("3656");
    t.ValorDocumento = Currency::FromInt(100);
}

// Gives no positions when the bank has no class, its rule throws, the free field is not 25 long or
// not even the units digit can be found.
std::optional<TPosicoes> Sonda(const QString &Banco)
{
    const TkzFabricaBanco fabrica = ProcurarClasseBanco(QStringLiteral("TkzBanco") + Banco);
    if (!fabrica)
        return std::nullopt;
    try {
        const std::unique_ptr<TkzClasseBanco> classe = fabrica();
        auto campo = [&](const QString &numero) {
            TkzTitulo t;
            PreencheSonda(t, Banco);
            t.NossoNumero = numero;
            TkzCampoLivre livre;
            classe->CampoLivreCodigoBarra(t, livre);
            return livre.ParaString();
        };
        const QString zero = campo(QStringLiteral("0"));
        if (zero.size() != 25)
            return std::nullopt;
        TPosicoes posicoes;
        // For j = 2 the probes are 100, 200 up to 900. A place counts if it shows 0 for number 0,
        // is not taken by a lower weight and equals d in all nine; a check digit may match some of
        // them by chance. In the Bradesco layout the units are at index 16 and the tens at 15.
        for (int j = 0; j < 25; ++j) {
            QString campos[10];
            for (int d = 1; d <= 9; ++d)
                campos[d] = campo(QString::number(d) + QString(j, QLatin1Char('0')));
            int achada = -1;
            for (int p = 0; p < 25 && achada < 0; ++p) {
                if (zero[p] != QLatin1Char('0') || std::find(posicoes.begin(), posicoes.end(), p) != posicoes.end())
                    continue;
                bool segue = true;
                for (int d = 1; d <= 9 && segue; ++d)
                    segue = campos[d].size() == 25 && campos[d][p] == QLatin1Char(char('0' + d));
                if (segue)
                    achada = p;
            }
            // The first weight without a place marks the end of the number; higher ones are not
            // tried.
            if (achada < 0)
                break;
            posicoes.push_back(achada);
        }
        if (posicoes.empty())
            return std::nullopt;
        return posicoes;
    } catch (...) {
        return std::nullopt;
    }
}

// The reference stays valid after the lock is released, because map entries do not move and none
// is erased. Failed probes are remembered too, so a class registered later is not noticed. The
// probe runs under the lock, so a bank's rule must not call back into this function.
const std::optional<TPosicoes> &PosicoesDoBanco(const QString &Banco)
{
    static std::mutex trava;
    static std::map<QString, std::optional<TPosicoes>> conhecidas;
    const std::lock_guard<std::mutex> guarda(trava);
    auto it = conhecidas.find(Banco);
    if (it == conhecidas.end())
        it = conhecidas.emplace(Banco, Sonda(Banco)).first;
    return it->second;
}

bool SoDigitos(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !t.isEmpty();
}

QString SemSeparadores(const QString &t)
{
    QString s;
    s.reserve(t.size());
    for (QChar c : t)
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            s.append(c);
    return s;
}

// The bar code the text stands for, checked; empty when it is none.
QString CodigoConferido(const QString &Texto)
{
    const QString s = SemSeparadores(Texto.trimmed());
    if (!SoDigitos(s))
        return {};
    QString codigo;
    if (s.size() == 44) {
        codigo = s;
    } else if (s.size() == 47) {
        // Indexes 9, 20 and 31 hold the digits of the three fields and are left out;
        // 4+1+14+5+10+10 makes 44.
        codigo = s.mid(0, 4) + s.mid(32, 1) + s.mid(33, 14) + s.mid(4, 5) + s.mid(10, 10) + s.mid(21, 10);
        // Each field of the typed line carries its own digit.
        if (SemSeparadores(febraban::LinhaDigitavel(codigo)) != s)
            return {};
    } else {
        return {};
    }
    // Rebuilt from the parts without the general digit at index 4, so a wrong one makes the
    // comparison fail.
    const QString refeito = febraban::MontaCodigoBarras(QStringView(codigo).mid(0, 3), codigo[3],
                                                        QStringView(codigo).mid(5, 4), QStringView(codigo).mid(9, 10),
                                                        QStringView(codigo).mid(19, 25));
    return refeito == codigo ? codigo : QString();
}

} // namespace

QString ExtraiNumeroTituloCodigoBarras(const QString &Texto)
{
    try {
        const QString codigo = CodigoConferido(Texto);
        if (codigo.isEmpty())
            return {};
        const std::optional<TPosicoes> &posicoes = PosicoesDoBanco(codigo.left(3));
        if (!posicoes)
            return {};
        const QStringView livre = QStringView(codigo).mid(19, 25);
        QString numero;
        // Units are stored first, so reading backwards gives the highest weight first.
        for (auto p = posicoes->rbegin(); p != posicoes->rend(); ++p)
            numero.append(livre[*p]);
        // Stops at one character, so a number of zeros alone gives "0", distinct from the empty
        // failure result.
        while (numero.size() > 1 && numero.front() == QLatin1Char('0'))
            numero.remove(0, 1);
        return numero;
    } catch (...) {
        return {};
    }
}

} // namespace credito
