#include "bank-return/DuplicataTressola.h"

#include "bank-return/ArquivoImpressao.h"
#include "frame/Rotinas.h"
#include "platform/components/Extenso.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/FormatSettings.h"

namespace duplicata {

namespace {


// The digits as a number (no leading zeros), written with at least n digits.
QString Digitos(const QString &cgc, int n)
{
    QString d;
    for (QChar c : cgc)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    if (d.isEmpty()) return d;
    while (d.size() > 1 && d.at(0) == QLatin1Char('0')) d.remove(0, 1);
    return d.rightJustified(n, QLatin1Char('0'));
}

QString Data(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString Ou(const QString &produtor, const QString &cliente) { return produtor.isEmpty() ? cliente : produtor; }

} // namespace

QString FormataCNPJ(const QString &cgc)
{
    const QString d = Digitos(cgc, 14);
    if (d.isEmpty()) return d;
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
}

QString FormataCPF(const QString &cgc)
{
    const QString d = Digitos(cgc, 11);
    if (d.isEmpty()) return d;
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
}

QString CondicoesEspeciais(const QString &resposta)
{
    const QString r = resposta.trimmed();
    return r.isEmpty() ? QString() : QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE %1 AO MES").arg(r);
}

std::vector<QString> ExtensoTressola(Currency valor)
{
    const QString texto = (ValorPorExtenso(valor) + u' ' + QString(135, QLatin1Char('*'))).trimmed();
    std::vector<QString> linhas;
    for (int i = 0; i < 3; ++i) linhas.push_back(MaiusculasAZ(RemoveAcentos(texto.mid(43 * i, 43))));
    return linhas;
}

void ImprimeDuplicataTressola(TRDprint &rd, const TDuplicataTressola &d, const QString &condicoes)
{
    const QString mes = MaiusculasAZ(NomeMes(std::uint8_t(d.DataEmissao.month())));
    const QString ano = d.DataEmissao.toString(QStringLiteral("yyyy"));
    rd.Imp(7, 56, d.DataEmissao.toString(QStringLiteral("dd")) + QStringLiteral(" DE ") + mes + QStringLiteral(" DE ") + ano);
    rd.Imp(9, 7, mes);
    rd.Imp(9, 22, ano);
    rd.ImpF(11, 29, d.NumeroTitulo, comp17);
    rd.Imp(11, 38, QStringLiteral("R$"));
    rd.Imp(11, 41, AlinhaDireita(FormatCurr(QStringLiteral(",0.00"), d.Valor), 10));
    rd.ImpF(11, 53, d.NumeroTitulo, comp17);
    rd.ImpF(11, 62, d.DataVencimento == d.DataEmissao ? QStringLiteral("C/Apresen.") : Data(d.DataVencimento), comp12);
    if (d.Abatimento > Currency()) {
        rd.ImpF(13, 36, QStringLiteral("R$ ") + FormatCurr(QStringLiteral(",0.00"), d.Abatimento) + u' ' + d.Acordo, comp17);
    } else if (d.Desconto > Currency()) {
        rd.Imp(13, 38, FormatCurr(QStringLiteral(",0.00"), d.Desconto));
        rd.Imp(13, 60, Data(d.DataDesconto));
    }
    if (!condicoes.isEmpty()) rd.ImpF(14, 38, condicoes, comp17);
    rd.Imp(15, 39, d.RazaoSocial);
    rd.Imp(16, 39, Ou(d.ProdutorEndereco, d.Endereco));
    rd.Imp(17, 39, Ou(d.ProdutorCidade, d.Descricao));
    rd.ImpF(17, 66, Ou(d.ProdutorCep, d.Cep), comp17);
    rd.ImpF(17, 77, Ou(d.ProdutorUf, d.Uf) + u' ', comp17);
    rd.ImpF(18, 39, d.PracaPagamento.left(70), comp17);
    rd.ImpF(19, 39, d.BairroCobranca.left(50), comp17);
    rd.ImpF(20, 39, d.TipoPessoa == u"J" ? FormataCNPJ(d.Cgc) : FormataCPF(d.Cgc), comp17);
    rd.ImpF(20, 66, Ou(d.ProdutorInscricao, d.InscricaoEstadual), comp17);
    const std::vector<QString> extenso = ExtensoTressola(d.Valor);
    for (int i = 0; i < 3; ++i) rd.Imp(22 + i, 38, extenso[std::size_t(i)]);
    if (!d.NotaDiaSaida.trimmed().isEmpty()) rd.Imp(31, 29, d.NotaDiaSaida);
    rd.Imp(32, 29, d.DescricaoEspecieCobranca);
    rd.Imp(33, 29, (QStringLiteral("REPRESENTANTE.: ") + d.Representante).left(52));
    int linha = 13;
    for (const TObservacaoTitulo &o : d.Observacoes) {
        rd.Imp(linha, 2, o.Observacao1);
        rd.Imp(linha, 5, o.Observacao2);
        rd.Imp(linha, 13, o.Observacao3);
        rd.Imp(linha, 17, AlinhaDireita(FormatCurr(QStringLiteral("0.00"), o.Observacao4), 10));
        ++linha;
    }
}

} // namespace duplicata
