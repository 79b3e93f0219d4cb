/*
 * Prints bank slips on pre-printed forms with one shared routine driven by tables. A layout is a
 * list of items, each with a position, a style and a function that takes its text from the
 * dataset's current row. ImprimeBoletos walks the titles, gives each a running bank number, has
 * ImprimeLeiaute place the items and remembers the pairs of title and number. Only after the
 * printer set-up is confirmed does MarcaTitulos store these pairs, and the commit follows the
 * closing of the job. The public routines choose the layout, the page settings and whether the
 * invoice remark is read.
 */
#include "bank-return/BoletosNotaSaida.h"

#include "frame/U_KORVA_Sessao.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/CurrencyArithmetic.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace korvaboleto {
namespace {

// What a layout line reads: the current row of the titles, the running bank
// number and the invoice remark of the title (Credinosp and Real).
struct TTituloImpresso {
    // A reference to the host's dataset, not a copy of the row: an instance describes its title
    // only until the dataset moves, so it must be used before Next.
    TQuery &Titulos;
    qint64 NumeroBanco;
    QString Observacao;

    QString Texto(const char *campo) const { return Titulos.FieldByName(QLatin1String(campo))->AsString(); }
    Currency Valor(const char *campo) const { return Titulos.FieldByName(QLatin1String(campo))->AsCurrency(); }
};

// How values print on the forms: amounts with thousands separators and two
// decimals, money with the currency symbol, the bank number without decimals.
QString Quantia(Currency valor) { return FormatCurr(QStringLiteral("#,##0.00"), valor); }
// The sign goes before the currency symbol, not between symbol and digits: the amount is formatted
// without its sign and the minus is put in front afterwards. With "R$" as the symbol, minus five
// gives "-R$" and then the plain amount.
QString Moeda(Currency valor)
{
    const QString texto = FormatSettings().CurrencyString + QLatin1Char(' ') + Quantia(valor < Currency() ? -valor : valor);
    return valor < Currency() ? QLatin1Char('-') + texto : texto;
}
// Grouped in thousands like an amount, so 12345 prints with a separator after the 12. This is the
// form for paper only; MarcaTitulos stores the plain digits.
QString NumeroBanco(qint64 n) { return FormatCurr(QStringLiteral("#,##0"), Currency::FromInt(n)); }

// One line of a form: where, in which style, what. A right-aligned item ends
// in column Coluna − 1 (it starts at Coluna − its length). A content that
// gives no value prints nothing on that line.
struct TItem {
    int Linha;
    int Coluna;
    bool AlinhaDireita;
    TFontesRDprint Fontes;
    // Called once for each title at print time. An empty optional skips the item altogether, while
    // an empty string still reaches the printer as a text of length zero.
    std::function<std::optional<QString>(const TTituloImpresso &)> Conteudo;
};

using TLeiaute = std::vector<TItem>;

// The page settings a routine applies before opening the job; the lines per
// inch only when the form needs them.
struct TPagina {
    int Linhas;
    int Colunas;
    // Left empty, the printer keeps the lines per inch it already has.
    std::optional<TTamanhoLPP> LPP;
};

// The function keeps the bare pointer, and the layouts live until the program ends, so the name
// must be a string literal or something that lives as long.
auto Campo(const char *nome)
{
    return [nome](const TTituloImpresso &t) -> std::optional<QString> { return t.Texto(nome); };
}
// Decoded as UTF-8 because some of the texts carry accents, such as "APÓS".
auto Fixo(const char *texto)
{
    return [texto](const TTituloImpresso &) -> std::optional<QString> { return QString::fromUtf8(texto); };
}
auto Valor()
{
    return [](const TTituloImpresso &t) -> std::optional<QString> { return Quantia(t.Valor("VALOR")); };
}
// Joins the fields in the order given. An empty field still counts as a part, so its separator
// stays: an empty CEP with the city "Santos" prints " - Santos".
auto Juntos(std::initializer_list<const char *> campos, const char *separador)
{
    // The array behind an initializer_list ends with the expression that made it, while the
    // function below is called much later; the copy in a vector keeps the names within reach.
    std::vector<const char *> lista(campos);
    return [lista, separador](const TTituloImpresso &t) -> std::optional<QString> {
        QStringList partes;
        for (const char *c : lista) partes << t.Texto(c);
        return partes.join(QLatin1String(separador));
    };
}
// Takes a slice of the invoice remark, with the start counted from 1 and the second argument as a
// length. Without a remark the line is skipped. With a remark of 40 characters, a slice that
// starts at 56 is an empty text, not a skipped line.
auto Observacao(qsizetype inicio, qsizetype tamanho)
{
    return [inicio, tamanho](const TTituloImpresso &t) -> std::optional<QString> {
        if (t.Observacao.isEmpty()) return std::nullopt;
        return t.Observacao.mid(inicio - 1, tamanho);
    };
}
auto Banco()
{
    return [](const TTituloImpresso &t) -> std::optional<QString> { return NumeroBanco(t.NumeroBanco); };
}

// Built at the first call and shared by later ones, as are the other layouts. This is possible
// because the items hold no title data: they receive the title when they are printed. The first
// two numbers of an item are line and column, and the items are sent in the order of the list.
const TLeiaute &LeiauteBancoDoBrasil()
{
    static const TLeiaute l = {
        {2, 67, false, negrito | comp12, Campo("DATA_VENCIMENTO")},
        {5, 2, false, 0, Campo("DATA_EMISSAO")},
        {5, 14, false, 0, Campo("NUMERO_TITULO")},
        {5, 38, false, 0, Fixo("DM")},
        {5, 47, false, 0, Fixo("N")},
        {5, 51, false, 0, Campo("DATA_EMISSAO")},
        {6, 81, true, 0, Valor()},
        {8, 2, false, 0, Banco()},
        {9, 2, false, 0, [](const TTituloImpresso &t) -> std::optional<QString> {
             return QStringLiteral("Permanencia por dia: ") + Moeda(t.Valor("MORA_DIARIA"));
         }},
        {10, 2, false, 0, Fixo("Apos o vencimento pagar somente no Banco do Brasil.")},
        {11, 2, false, 0, [](const TTituloImpresso &t) -> std::optional<QString> {
             return QStringLiteral("CNPJ cedente : ") + t.Texto("CNPJ");
         }},
        {12, 2, false, 0, Fixo("PROTESTAR 05 DIAS APÓS O VENCIMENTO")},
        {15, 6, false, 0, Campo("NOME_CGC_CLIENTE")},
        {16, 6, false, 0, Juntos({"ENDERECO", "BAIRRO"}, " - ")},
        {17, 6, false, 0, Juntos({"CEP", "CIDADE"}, " - ")},
        {17, 81, true, 0, Campo("CODIGO_CLIENTE_REPRESENTANTE")},
    };
    return l;
}

// Differs from the Banco do Brasil layout in more than positions: it also prints the discount with
// its date, and one of its lines depends on the title's amount.
const TLeiaute &LeiauteBradesco()
{
    static const TLeiaute l = {
        {1, 68, false, negrito | comp12, Campo("DATA_VENCIMENTO")},
        {2, 1, false, 0, Campo("CIDADE")},
        {5, 1, false, 0, Campo("DATA_EMISSAO")},
        {5, 13, false, 0, Campo("NUMERO_TITULO")},
        {5, 43, false, 0, Campo("DATA_EMISSAO")},
        {6, 78, true, 0, Valor()},
        {8, 1, false, 0, [](const TTituloImpresso &t) -> std::optional<QString> { return Moeda(t.Valor("VALOR_DESCONTO")); }},
        {8, 23, false, 0, Campo("DATA_DESCONTO")},
        {8, 35, false, 0, [](const TTituloImpresso &t) -> std::optional<QString> { return Moeda(t.Valor("MORA_DIARIA")); }},
        {10, 1, false, 0, Banco()},
        {11, 1, false, 0, [](const TTituloImpresso &t) -> std::optional<QString> {
             return QStringLiteral("CNPJ cedente: ") + t.Texto("CNPJ");
         }},
        {12, 1, false, 0, Fixo("PROTESTAR 05 DIAS APÓS O VENCIMENTO")},
        {13, 1, false, 0, [](const TTituloImpresso &t) -> std::optional<QString> {
             // The extra charge shows only when the minimum amount is above the title's own. With
             // a minimum of 50.00 a title of 30.00 gets the line; one of exactly 50.00 does not.
             if (!(t.Valor("VALOR_MINIMO_BOLETO") > t.Valor("VALOR"))) return std::nullopt;
             return QStringLiteral("Taxa Adicional: ") + FormatCurr(QStringLiteral("###,##0.00"), t.Valor("TAXA_ADICIONAL"));
         }},
        {14, 1, false, 0, Campo("observacao_especie")},
        {15, 5, false, 0, Juntos({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}, " - ")},
        {16, 5, false, 0, Juntos({"ENDERECO", "BAIRRO"}, " - ")},
        {17, 5, false, 0, Juntos({"CEP", "CIDADE", "UF"}, " - ")},
        {17, 78, true, 0, Juntos({"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"}, "/")},
    };
    return l;
}

// The address and the remark use comp20 so that long texts fit the form. The lines go down to 23,
// which is why its routine asks for a page of 32 lines at a different line spacing.
const TLeiaute &LeiauteCredinosp()
{
    static const TLeiaute l = {
        {3, 62, false, negrito | comp12, Campo("DATA_VENCIMENTO")},
        {7, 1, false, 0, Campo("DATA_EMISSAO")},
        {7, 13, false, 0, Campo("NUMERO_TITULO")},
        {7, 44, false, comp17, Campo("DATA_EMISSAO")},
        {9, 70, true, 0, Valor()},
        {12, 1, false, comp12, Fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA")},
        {13, 1, false, comp12, Fixo("DE 5% AO MES")},
        {15, 1, false, comp20, Observacao(1, 55)},
        {16, 1, false, comp20, Observacao(56, 111)},
        {21, 3, false, comp20, Juntos({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}, " - ")},
        {22, 3, false, comp20, Juntos({"ENDERECO", "BAIRRO"}, " - ")},
        {23, 3, false, comp20, Juntos({"CEP", "CIDADE", "UF"}, " - ")},
    };
    return l;
}

// Uses the invoice remark as the Credinosp layout does, so its routine must ask ImprimeBoletos to
// read it; otherwise both remark lines are left out.
const TLeiaute &LeiauteReal()
{
    static const TLeiaute l = {
        {2, 1, false, 0, Campo("CIDADE")},
        {2, 68, false, negrito | comp12, Campo("DATA_VENCIMENTO")},
        {6, 1, false, 0, Campo("DATA_EMISSAO")},
        {6, 13, false, 0, Campo("NUMERO_TITULO")},
        {6, 47, false, 0, Campo("DATA_EMISSAO")},
        {7, 78, true, 0, Valor()},
        {9, 1, false, 0, Fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%")},
        {10, 1, false, 0, Fixo("AO MES")},
        {12, 1, false, comp20, Observacao(1, 55)},
        {13, 1, false, comp20, Observacao(56, 111)},
        {15, 5, false, comp20, Juntos({"RAZAO_SOCIAL", "CNPJ_CLIENTE"}, " - ")},
        {16, 5, false, comp20, Juntos({"ENDERECO", "BAIRRO"}, " - ")},
        {17, 5, false, comp20, Juntos({"CEP", "CIDADE", "UF"}, " - ")},
    };
    return l;
}

// Works out the daily charge itself from the MORA rate, where the Banco do Brasil and Bradesco
// layouts print a ready MORA_DIARIA amount.
const TLeiaute &LeiauteBravenor()
{
    static const TLeiaute l = {
        {2, 2, false, 0, Campo("CIDADE")},
        {2, 62, false, 0, Campo("DATA_VENCIMENTO")},
        {6, 2, false, 0, Campo("DATA_EMISSAO")},
        {6, 14, false, 0, Campo("NUMERO_TITULO")},
        {6, 30, false, 0, Fixo("DUPL.")},
        {6, 39, false, 0, Fixo("N")},
        {7, 72, true, 0, Valor()},
        {9, 36, false, 0, [](const TTituloImpresso &t) -> std::optional<QString> {
             // The daily rate is a fraction with more decimals than money
             // keeps: the product is taken exactly and rounded once, to cents.
             const TField *mora = t.Titulos.FieldByName(u"MORA");
             // The rate is passed on as text so that its decimals reach the multiplication. A
             // title of 150.00 at 0.0033 gives 0.495, which rounds away from zero to 0.50. A null
             // rate counts as zero, so the line is still printed, with a zero amount.
             const QString taxa = mora->IsNull() ? QStringLiteral("0") : mora->AsString();
             return Moeda(MultiplyCurrency(t.Valor("VALOR"), taxa, 2, RoundingMode::HalfAwayFromZero));
         }},
        {11, 2, false, 0, Fixo("PROTESTAR APOS 03 DIAS DO VENCIMENTO")},
        {12, 2, false, 0, Fixo("NAO EFETUAR DEPOSITOS")},
        {16, 9, false, 0, Campo("NOME_CGC_CLIENTE")},
        {17, 9, false, 0, Juntos({"ENDERECO", "BAIRRO"}, " - ")},
        {18, 9, false, 0, Juntos({"CEP", "CIDADE"}, " - ")},
    };
    return l;
}

// Places the items of one title on the current page. It neither starts a page nor moves the
// dataset; both are left to ImprimeBoletos.
void ImprimeLeiaute(TRDprint &impressora, const TLeiaute &leiaute, const TTituloImpresso &titulo)
{
    for (const TItem &item : leiaute) {
        const std::optional<QString> texto = item.Conteudo(titulo);
        if (!texto) continue;
        // The start is worked out from the length of the finished text: an amount of eight
        // characters with Coluna 81 starts at 73 and ends at 80. The text must therefore be
        // complete before this line.
        const int coluna = item.AlinhaDireita ? item.Coluna - int(texto->size()) : item.Coluna;
        // Zero means that the item asks for no style of its own, so it is printed in the printer's
        // default font.
        if (item.Fontes)
            impressora.ImpF(item.Linha, coluna, *texto, item.Fontes);
        else
            impressora.Imp(item.Linha, coluna, *texto);
    }
}

// Whether the invoice remark is printed at all: CODIGO_COOPERATIVA above 0.
bool ImprimeObservacaoNota()
{
    const QVariant codigo = LeConfiguracao(QStringLiteral("CODIGO_COOPERATIVA"));
    const QString texto = codigo.isNull() ? QString() : codigo.toString().trimmed();
    // Null and blank settings leave here, so they count as switched off and are not handed to the
    // number conversion below.
    if (texto.isEmpty()) return false;
    return Currency::FromString(texto) > Currency();
}

// "Nota Fiscal: " and the title's remarks joined by "/", empty without any.
QString ObservacaoNota(TDatabase *db, qint64 titulo)
{
    TQuery q(QStringLiteral("Q_Observacao"));
    q.SetDatabase(db);
    q.SQL().SetLines({
        QStringLiteral("Select Observacao2 from Korva_Fin.Titulo_Receber_Observacao "),
        QStringLiteral(" where sequencial_titulo_receber = :seq "),
    });
    q.ParamByName(u"seq").SetAsLargeInt(titulo);
    q.Open();
    QStringList notas;
    for (q.First(); !q.Eof(); q.Next()) notas << q.FieldByName(u"Observacao2")->AsString();
    return notas.isEmpty() ? QString() : QStringLiteral("Nota Fiscal: ") + notas.join(QLatin1Char('/'));
}

// Stores the bank number and the state "I" for each pair. The current state is not part of the
// condition, so printing a title again replaces its earlier number. It opens no transaction
// itself: the caller must hold a unit of work, since an error halfway leaves earlier updates for
// that unit to undo.
void MarcaTitulos(TDatabase *db, const std::vector<std::pair<qint64, qint64>> &numeros)
{
    TQuery q(QStringLiteral("Q_Titulo_Banco"));
    q.SetDatabase(db);
    q.SQL().SetLines({
        QStringLiteral("update KORVA_FIN.TITULO_RECEBER"),
        QStringLiteral("set NUMERO_TITULO_BANCO = :numero_titulo_banco, SITUACAO = 'I'"),
        QStringLiteral("where SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"),
    });
    for (const auto &[titulo, numero] : numeros) {
        // The number is bound as text, in plain digits without the separators used on the form.
        q.ParamByName(u"numero_titulo_banco").SetAsString(QString::number(numero));
        q.ParamByName(u"sequencial_titulo_receber").SetAsLargeInt(titulo);
        q.ExecSQL();
        // A page printed for a title that is not there would be a boleto
        // nobody can settle: the whole print stands or falls together.
        if (q.RowsAffected() != 1)
            throw EDatabaseError(QStringLiteral("Título a receber %1 não encontrado.").arg(titulo));
    }
}

// Common path of the routines below. The job is composed in full before the user is asked to
// confirm it, and nothing is written until then. It takes over the host's dataset: the rows are
// read from the first to the last, and the dataset is left open at its end.
void ImprimeBoletos(TQuery **titulos, TRDprint **impressora, const std::optional<TPagina> &pagina,
                    const TLeiaute &leiaute, bool comObservacao)
{
    if (!titulos || !*titulos) throw Exception(QStringLiteral("Nenhum conjunto de títulos para imprimir."));
    if (!impressora || !*impressora) throw Exception(QStringLiteral("Nenhuma impressora matricial para imprimir."));
    TQuery &q = **titulos;
    TRDprint &rd = **impressora;

    q.Open();
    q.First();
    // Only the first row's value is used as the start; later titles count on from it. With 500
    // there, three titles get 500, 501 and 502 in dataset order, so the order of the host's query
    // decides which title gets which number.
    qint64 numero = q.Eof() ? 0 : q.FieldByName(u"numero_primeiro_boleto")->AsLargeInt();
    q.First();

    // Without page settings the printer keeps what the host set, including its default font.
    if (pagina) {
        rd.TamanhoQteLinhas = pagina->Linhas;
        rd.TamanhoQteColunas = pagina->Colunas;
        rd.FonteTamanhoPadrao = S12cpp;
        if (pagina->LPP) rd.TamanhoQteLPP = *pagina->LPP;
    }
    rd.Abrir();
    try {
        TDatabase *db = q.Database();
        // The setting is read once for the whole job and only for layouts that use the remark, so
        // the other routines run no query for it.
        const bool observacao = comObservacao && ImprimeObservacaoNota();
        std::vector<std::pair<qint64, qint64>> numeros;
        while (!q.Eof()) {
            const qint64 titulo = q.FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsLargeInt();
            const TTituloImpresso t{q, numero, observacao ? ObservacaoNota(db, titulo) : QString()};
            ImprimeLeiaute(rd, leiaute, t);
            // Only remembered here: the user can still cancel, and the database must then be
            // untouched.
            numeros.emplace_back(titulo, numero);
            q.Next();
            ++numero;
            // The dataset has already moved on, so this test asks whether another title follows.
            // Starting the page before that would leave an empty form after the last title.
            if (!q.Eof()) rd.Novapagina();
        }

        if (!rd.Setup()) {
            rd.Descartar();
            throw EAbort();
        }
        // The numbers are written first and kept only if the printer takes
        // the job; a job it refuses leaves every title as it was.
        TUnitOfWork unidade(db);
        // The unit of work opens only after the set-up dialog has been answered, so no transaction
        // of this routine waits for the user.
        MarcaTitulos(db, numeros);
        rd.Fechar();
        unidade.Commit();
    } catch (...) {
        // On an error the unit of work above has already ended without its commit when this runs.
        // The test keeps a job that is no longer open, such as one dropped after a cancelled
        // set-up, from being dropped again.
        if (rd.Aberto()) rd.Descartar();
        throw;
    }
}

} // namespace

// The forms of 24 lines keep the printer's lines per inch; this layout has no remark lines, so the
// remark is not read.
void ImprimeBoletosNotaSaidaBancoDoBrasil(TQuery **titulos, TRDprint **impressora)
{
    ImprimeBoletos(titulos, impressora, TPagina{24, 82, std::nullopt}, LeiauteBancoDoBrasil(), false);
}

void ImprimeBoletosNotaSaidaBradesco(TQuery **titulos, TRDprint **impressora)
{
    ImprimeBoletos(titulos, impressora, TPagina{24, 82, std::nullopt}, LeiauteBradesco(), false);
}

// The one routine that sets the lines per inch, because its form has 32 lines.
void ImprimeBoletosNotaSaidaCredinosp(TQuery **titulos, TRDprint **impressora)
{
    ImprimeBoletos(titulos, impressora, TPagina{32, 82, Oito}, LeiauteCredinosp(), true);
}

void ImprimeBoletosNotaSaidaReal(TQuery **titulos, TRDprint **impressora)
{
    ImprimeBoletos(titulos, impressora, TPagina{24, 82, std::nullopt}, LeiauteReal(), true);
}

// Applies no page settings: the host must have set the printer up for this form beforehand.
void ImpressaoBoletoBravenor(TQuery **titulos, TRDprint **impressora)
{
    ImprimeBoletos(titulos, impressora, std::nullopt, LeiauteBravenor(), false);
}

} // namespace korvaboleto

// The module's print exports reach these routines by their names.
void ImprimeBoletosNotaSaidaBancoDoBrasil(TQuery **t, TRDprint **i) { korvaboleto::ImprimeBoletosNotaSaidaBancoDoBrasil(t, i); }
void ImprimeBoletosNotaSaidaBradesco(TQuery **t, TRDprint **i) { korvaboleto::ImprimeBoletosNotaSaidaBradesco(t, i); }
void ImprimeBoletosNotaSaidaCredinosp(TQuery **t, TRDprint **i) { korvaboleto::ImprimeBoletosNotaSaidaCredinosp(t, i); }
void ImprimeBoletosNotaSaidaReal(TQuery **t, TRDprint **i) { korvaboleto::ImprimeBoletosNotaSaidaReal(t, i); }
void ImpressaoBoletoBravenor(TQuery **t, TRDprint **i) { korvaboleto::ImpressaoBoletoBravenor(t, i); }

// Ties each name to its routine. The names are plain strings that the compiler does not compare
// with the functions, so a renamed routine needs its text looked at too. The leading "::" takes
// the global wrappers, not the functions of the same name in the namespace.
void RegistraRotinasBoleto()
{
    RegistraRotina("ImprimeBoletosNotaSaidaBancoDoBrasil", &::ImprimeBoletosNotaSaidaBancoDoBrasil);
    RegistraRotina("ImprimeBoletosNotaSaidaBradesco", &::ImprimeBoletosNotaSaidaBradesco);
    RegistraRotina("ImprimeBoletosNotaSaidaCredinosp", &::ImprimeBoletosNotaSaidaCredinosp);
    RegistraRotina("ImprimeBoletosNotaSaidaReal", &::ImprimeBoletosNotaSaidaReal);
    RegistraRotina("ImpressaoBoletoBravenor", &::ImpressaoBoletoBravenor);
}
