// What each paying bank's tab shows for the payment kind of the record: the
// sub-tab, the favoured party's panels, the tax panels, the captions, the
// edits the kind allows and the defaults it writes. Each bank's rules are a
// table read by one routine, so a bank reads like its own list of kinds.
// The screen adjustment runs after every change of the kind, the FGTS box or
// the tab, so every row sets all it needs and leaves alone only what it says.

#include "forms-base/ControleNomeado.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <deque>
#include <vector>

using formularios::Controle;

namespace {

// Each value names a branch of the switch in AjustaTelaBanco. Steps take effect in list order, so
// a step that shows a second tab has to follow Sub, which hides the other pages of the same page
// control. In a Sempre entry only Ve is told apart, and any other value acts as Hab.
enum class Op {
    Sub,          // show the sub-tab alone in its page control
    Aba,          // a sub-tab's tab shown or hidden
    Ativa,        // active page, its tab shown
    Ve,           // a control shown or hidden
    VeFgts,       // shown exactly when PAGAMENTO_FGTS is 1
    AbaFgts,      // a sub-tab's tab shown exactly when PAGAMENTO_FGTS is 1
    VePagaOutro,  // shown when the payee bank is filled and is not 237
    Hab,          // a control enabled or disabled
    Titulo,       // caption := text
    TituloT,      // caption := text followed by the kind's own text
    Fav,          // favoured panels: 2 name and document, 1 name only, 0 none
    Cccb,         // the bill's bar-code field list
    Alb,          // bar-code edit editable, typed-line blocks read-only
    Item,         // a radio group's item index
    Grava,        // column := text, while the record is edited or inserted
    GravaNovo,    // column := text, only while the record is inserted
    GravaSemFgts, // column := text, while edited or inserted with PAGAMENTO_FGTS 0
    Filial,       // the CitiBank branch edit's exit, once the credit sub-tab is up
};

// One step of a row. The same two texts serve every op: alvo holds a control name or, for the
// Grava family, a column name, and texto holds a caption, a column value or a number in decimal
// digits.
struct Passo {
    Op op;
    QString alvo;
    QString texto;
    // Read by Ve, Hab and Aba only; the FGTS variants take their state from the record instead.
    bool sim = true;
};

using Passos = std::vector<Passo>;

Passo Sub(const char *x) { return {Op::Sub, QString::fromLatin1(x)}; }
Passo Aba(const char *x, bool v) { return {Op::Aba, QString::fromLatin1(x), {}, v}; }
Passo Ativa(const char *x) { return {Op::Ativa, QString::fromLatin1(x)}; }
// This overload takes a QString because PainelTributo builds panel names at run time; the one
// below serves literal names.
Passo Ve(const QString &x, bool v) { return {Op::Ve, x, {}, v}; }
Passo Ve(const char *x, bool v) { return Ve(QString::fromLatin1(x), v); }
Passo Hab(const char *x, bool v) { return {Op::Hab, QString::fromLatin1(x), {}, v}; }
// Captions are decoded as UTF-8 because they carry accents, as in "Exercício", while control and
// column names are plain ASCII.
Passo Titulo(const char *x, const char *t) { return {Op::Titulo, QString::fromLatin1(x), QString::fromUtf8(t)}; }
// With the default empty prefix the caption becomes the kind's own text alone.
Passo TituloT(const char *x, const char *t = "") { return {Op::TituloT, QString::fromLatin1(x), QString::fromUtf8(t)}; }
// The panel count travels as text and is turned back into a number when the step runs.
Passo Fav(int n) { return {Op::Fav, {}, QString::number(n)}; }
Passo Cccb() { return {Op::Cccb}; }
Passo Alb() { return {Op::Alb}; }
Passo Item(const char *x, int i) { return {Op::Item, QString::fromLatin1(x), QString::number(i)}; }
Passo GravaNovo(const char *c, const char *v) { return {Op::GravaNovo, QString::fromLatin1(c), QString::fromLatin1(v)}; }
Passo GravaSemFgts(const char *c, const char *v)
{
    return {Op::GravaSemFgts, QString::fromLatin1(c), QString::fromLatin1(v)};
}
Passo Grava(const char *c, const char *v) { return {Op::Grava, QString::fromLatin1(c), QString::fromLatin1(v)}; }
Passo VeFgts(const char *x) { return {Op::VeFgts, QString::fromLatin1(x)}; }
Passo AbaFgts(const char *x) { return {Op::AbaFgts, QString::fromLatin1(x)}; }
Passo VePagaOutro(const char *x) { return {Op::VePagaOutro, QString::fromLatin1(x)}; }

// Appends b after a, so where both touch one control the step from b wins. A bare braced list
// cannot be an operand, which is why the tables spell out Passos{...} on at least one side.
Passos operator+(Passos a, const Passos &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One row of a bank's table: the kinds it holds, comma separated.
struct Linha {
    // Codes are matched whole and as text, so they keep their leading zeros and take no spaces
    // around the commas. The first row holding the kind is the one used.
    const char *codigos;
    Passos passos;
};

// A state that follows the kind on every run: enabled (or, for Ve, shown)
// exactly when the kind is in (dentro) or out of (!dentro) the list. A button
// number addresses one item of a radio group.
struct Sempre {
    // Ve sets visibility and any other value sets the enabled state. It is not read when botao is
    // 0 or more.
    Op op;
    const char *alvo;
    const char *codigos;
    // With false the list reads as exceptions: "02,10" with false enables the control for every
    // kind but 02 and 10, an empty kind included.
    bool dentro;
    // -1 means the control as a whole. Otherwise it is the zero-based position in the list that
    // ItensRadio gives, not the value stored in the column.
    int botao = -1;
    bool semFavorecido = false; // also only while the title names no favoured party
};

// The tax panels the rows name; each holds its column's edit.
enum Tributo { DataExercicio, Parcela, Receita, ValorOutrasEntidades, Ie, DividaAtiva, Honorario, CodigoPagamento,
               // The values index NomesTributo and ColunasTributo, so a new entry goes before
               // QtdTributos, which counts them (11), and needs its text at the same position in
               // both arrays.
               TipoServicoTributo, NumReferencia, FGTS, QtdTributos };

// These texts are parts of control names and also the first captions of the panel labels, so
// changing one changes the names PainelTributo builds and breaks the rows that spell such a name
// out.
const char *const NomesTributo[QtdTributos] = {"DataExercicio", "Parcela",  "Receita",
                                                "ValorOutrasEntidades", "Ie", "DividaAtiva",
                                                "Honorario", "CodigoPagamento", "TipoServicoTributo",
                                                "NumReferencia", "FGTS"};
// In the order of the enum. TipoServicoTributo edits FINALIDADE_DOC, the same column as the
// service-type radio groups and the "98" default that some rows write.
const char *const ColunasTributo[QtdTributos] = {
    "EXERCICIO",           "NUMERO_PARCELA_NOTIFICACAO", "VALOR_RECEITA_BRUTA_ACUMULADA",
    "VALOR_OUTRAS_ENTIDADES", "INSCRICAO_ESTADUAL",     "CODIGO_DIVIDA_ATIVA",
    "VALOR_HONORARIO",     "CODIGO_PARAMETRO_PAG_INSS", "FINALIDADE_DOC",
    "NUMERO_REFERENCIA_TRIBUTO", "ID_FGTS"};

// The tax sub-tab of a bank and the panel names it uses.
struct AbaTributo {
    // Appended to the panel names and compared as text in PainelTributo and CriaRegrasModalidade,
    // where "Real", "Itau" and "Bradesco" get their own treatment.
    const char *sufixo;
    const char *subAba;
    // Kept apart from the suffix because the label for Real is plain "lblExercicio", and the rows
    // set its caption by this exact name.
    const char *rotuloExercicio;
};

const AbaTributo AbasTributo[] = {
    {"BB", "TabTributoBB", "lblExercicioBB"},
    {"Santander", "TabTributoSantander", "lblExercicioSantander"},
    {"Itau", "TabTributoItau", "lblExercicioItau"},
    {"Bradesco", "TabTributoBradesco", "lblExercicioBradesco"},
    {"Real", "TabTributoReal", "lblExercicio"},
    {"Unb", "TabTributoUnb", "lblExercicioUnb"},
};

// Single source of the panel names for both the creation loop and the rules, so the two agree.
// Parcela with "BB" gives pnlParcelaTributoBB and FGTS with "BB" gives pnlFGTSBB, while
// DataExercicio with "Real" and CodigoPagamento with "Itau" drop the suffix.
QString PainelTributo(Tributo t, const QString &sufixo)
{
    const QString nome = QString::fromLatin1(NomesTributo[t]);
    if (t == DataExercicio && sufixo == QLatin1String("Real"))
        return QStringLiteral("pnlDataExercicio");
    if (t == CodigoPagamento && sufixo == QLatin1String("Itau"))
        return QStringLiteral("pnlCodigoPagamento");
    // These four take "Tributo" between name and suffix; the others go straight to the suffix, as
    // in pnlValorOutrasEntidadesBB.
    if (t == Parcela || t == Receita || t == Ie || t == DividaAtiva)
        return QStringLiteral("pnl") + nome + QStringLiteral("Tributo") + sufixo;
    return QStringLiteral("pnl") + nome + sufixo;
}

// The tax panels of a row: the listed ones shown, the other listed in
// `escondidos` hidden.
Passos Tributos(const char *sufixo, std::initializer_list<Tributo> visiveis,
                std::initializer_list<Tributo> escondidos)
{
    // A panel in neither list keeps the state the previous kind left, so a row that must not
    // inherit anything names each panel in one list or the other. A panel in both ends hidden, as
    // the hiding steps come last.
    Passos p;
    for (Tributo t : visiveis)
        p.push_back(Ve(PainelTributo(t, QString::fromLatin1(sufixo)), true));
    for (Tributo t : escondidos)
        p.push_back(Ve(PainelTributo(t, QString::fromLatin1(sufixo)), false));
    return p;
}

struct RegrasBanco {
    int banco;
    // Looked at only when banco is 237, the one bank with two entries; for the others the caller's
    // flag is ignored.
    bool cnab240; // for 237: the CNAB 240 tab, else PagFor
    // The panels a Fav step switches. They are null for PagFor, so its rows must not contain Fav.
    const char *nomeFav;
    const char *docFav;
    // Name of a combo box whose text fills the TituloT captions. When it is null, absent or empty,
    // DESCRICAO_MODALIDADE is used.
    const char *seletor; // the kind's own text for captions
    // Runs before the row, and also when no row holds the kind.
    Passos antes;
    std::vector<Linha> linhas;
    // Runs after the row whatever the kind, so it has the last word on a control that both of them
    // set.
    std::vector<Sempre> sempre;
};

// ---------------------------------------------------------------- Banco do Brasil

Passos TributoBB(std::initializer_list<Tributo> sim, std::initializer_list<Tributo> nao, const char *exercicio)
{
    // DataExercicio is shown and FGTS and TipoServicoTributo hidden for every tax kind. The other
    // five panels must be divided between sim and nao, so that none stays up from the kind chosen
    // before.
    return Passos{Sub("TabTributoBB"), Fav(0), Titulo("lblExercicioBB", exercicio)} +
           Tributos("BB", {DataExercicio}, {FGTS, TipoServicoTributo}) + Tributos("BB", sim, nao);
}

RegrasBanco BancoDoBrasil()
{
    // Kind 10 shows how rows and states combine: the first row opens TabCreditoCCBB, then the
    // closing list disables the bank code and the four branch and account edits. Kind 02 shares
    // that row but keeps the bank code enabled. Kind 11 shares TabDupBancariaBB with 30 and 31,
    // yet only there are the FGTS box visible and the service-type group enabled. Its AbaFgts
    // follows Sub, so that Sub cannot hide the tax tab again.
    return {1, false, "pnlFavorecidoBB", "pnlDadosFavorecidoBB", nullptr, {},
            {
                {"01,02,03,04,05,10", {Sub("TabCreditoCCBB"), Fav(2)}},
                {"30,31", {Sub("TabDupBancariaBB"), Fav(2), Cccb()}},
                {"11", Passos{Sub("TabDupBancariaBB"), AbaFgts("TabTributoBB"), Fav(1), VeFgts("pnlFGTSBB")} +
                           Tributos("BB", {}, {DataExercicio, Parcela, Receita, ValorOutrasEntidades, Ie,
                                               DividaAtiva, TipoServicoTributo}) +
                           Passos{GravaSemFgts("FINALIDADE_DOC", "98"), Cccb()}},
                {"16", TributoBB({ValorOutrasEntidades}, {Parcela, Receita, Ie, DividaAtiva}, "Exercício (DDMMAAAA)")},
                {"17", TributoBB({ValorOutrasEntidades}, {Parcela, Receita, Ie, DividaAtiva}, "Exercício (MMAAAA)")},
                {"18", TributoBB({Receita, ValorOutrasEntidades}, {Parcela, Ie, DividaAtiva}, "Exercício (MMAAAA)")},
                {"21", TributoBB({Ie}, {Parcela, Receita, ValorOutrasEntidades, DividaAtiva},
                                 "Exercício (MMAAAA) / N° Parcela")},
                {"22,23,24", TributoBB({Parcela, ValorOutrasEntidades, Ie, DividaAtiva}, {Receita},
                                       "Exercício (MMAAAA)")},
            },
            {
                {Op::Hab, "dbeCodBancoForn", "10", false},
                {Op::Hab, "dbAgFornBB", "02,10", false},
                {Op::Hab, "dbDigAgFornBB", "02,10", false},
                {Op::Hab, "dbCcFornBB", "02,10", false},
                {Op::Hab, "dbDigCcFornBB", "02,10", false},
                {Op::Hab, "rgTipoServicoBB", "05", false, 0},
                {Op::Hab, "rgTipoServicoDupBB", "30,31", false},
                {Op::Ve, "pnlTipoServPagBB", "04", false},
                {Op::Ve, "ckPagFGTSBB", "11", true},
            }};
}

// ---------------------------------------------------------------- Santander

Passos CreditoSantander(bool contaECamara, bool fgts, bool observacao)
{
    // contaECamara shows or hides the account-type and clearing panels together. Both outcomes are
    // written out because the kinds share this sub-tab and would otherwise inherit each other's
    // panels.
    Passos p{Sub("TabCreditoCCSantander"), TituloT("TabCreditoCCSantander"), Fav(2),
             Ve("pnlTipoServicoSantander", true), Ve("pnlTipoContaSantander", contaECamara),
             Ve("pnlCamaraCompensacaoSantander", contaECamara)};
    // True adds a step that hides the FGTS panel; false adds none, so the panel keeps its state.
    // The observacao flag below works the same way but shows its panel.
    if (fgts)
        p.push_back(Ve("pnlFGTSSantander", false));
    if (observacao)
        p.push_back(Ve("pnlObservacao", true));
    return p;
}

Passos TributoSantander(std::initializer_list<Tributo> sim, std::initializer_list<Tributo> nao,
                        const char *exercicio)
{
    // DataExercicio and TipoServicoTributo are up for every tax kind here, unlike Banco do Brasil,
    // where the service type is hidden. The tab's caption is the fixed prefix followed by the
    // kind's text.
    return Passos{Sub("TabTributoSantander"),
                  TituloT("TabTributoSantander", "Tributos e Impostos SEM código de barras - "), Fav(0),
                  Titulo("lblExercicioSantander", exercicio)} +
           Tributos("Santander", {DataExercicio, TipoServicoTributo}, {FGTS}) + Tributos("Santander", sim, nao);
}

RegrasBanco Santander()
{
    // Row 18 passes this as its hidden list, so it adds no hiding step beyond the common FGTS one.
    const std::initializer_list<Tributo> nenhum{};
    // TabSantander is brought to the front on every run, even for a kind without a row. Kind 11
    // writes "98" to FINALIDADE_DOC each time the record is being edited or inserted, whatever the
    // FGTS box says. Kinds 16 and 17 share their panels and differ in the date format and in
    // whether the reference edit is enabled. The two closing entries enable the bank code and its
    // search only for kinds other than 01 on a title without a favoured party.
    return {33, false, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander", "dbFormaLancamentoSantander",
            {Ativa("TabSantander")},
            {
                {"01,05,10", CreditoSantander(false, true, true)},
                {"20", CreditoSantander(false, false, true)},
                {"03", CreditoSantander(true, true, true)},
                {"35", CreditoSantander(false, false, false)},
                {"11", {Sub("TabContasTributosComCodigoBarrasSantander"),
                        TituloT("TabContasTributosComCodigoBarrasSantander"), Fav(2), Alb(),
                        Grava("FINALIDADE_DOC", "98"), Cccb()}},
                {"16", TributoSantander({ValorOutrasEntidades}, {Parcela, Receita, Ie, DividaAtiva},
                                        "Exercício (\"DDMMAAAA\")") +
                           Passos{Hab("lblReferenciaTributoSantander", true),
                                  Hab("dbeReferenciaTributoSantander", true)}},
                {"17", TributoSantander({ValorOutrasEntidades}, {Parcela, Receita, Ie, DividaAtiva},
                                        "Exercício (\"MMAAAA\")") +
                           Passos{Hab("lblReferenciaTributoSantander", false),
                                  Hab("dbeReferenciaTributoSantander", false)}},
                {"18", TributoSantander({Receita, ValorOutrasEntidades}, nenhum, "Exercício (\"DDMMAAAA\")")},
                {"22,23,24", TributoSantander({Parcela, Ie, DividaAtiva}, {Receita, ValorOutrasEntidades},
                                              "Exercício (\"MMAAAA\")")},
                {"25,26,27", {Sub("TabIpvaSantander"),
                              TituloT("TabIpvaSantander", "Tributos e Impostos SEM código de barras - "), Fav(0)}},
                {"30,31", {Sub("TabDupBancariaSantander"), TituloT("TabDupBancariaSantander"), Fav(2), Cccb()}},
            },
            {
                {Op::Hab, "dbeCodBancoFornSantander", "01", false, -1, true},
                {Op::Hab, "psqBancoSantander1", "01", false, -1, true},
            }};
}


// ---------------------------------------------------------------- Itaú and Bradesco CNAB 240

// The tax sub-tab of Itaú and of Bradesco CNAB 240 follow one rule.
Passos TributoItau(const char *sufixo, const char *rotulo, const QString &mod)
{
    // Worked through, besides the two panels always shown: 16 shows ValorOutrasEntidades,
    // CodigoPagamento and NumReferencia; 17 only ValorOutrasEntidades; 18 Receita and
    // ValorOutrasEntidades; 22 Parcela, Ie, DividaAtiva and Honorario. Each flag writes both
    // outcomes, so moving from 22 to 17 takes the four panels down again.
    const bool v22 = mod == QLatin1String("22"), v18 = mod == QLatin1String("18"),
               v16 = mod == QLatin1String("16");
    const QString s = QString::fromLatin1(sufixo);
    Passos p = Tributos(sufixo, {DataExercicio, TipoServicoTributo}, {});
    for (Tributo t : {Parcela, Ie, DividaAtiva, Honorario})
        p.push_back(Ve(PainelTributo(t, s), v22));
    p.push_back(Ve(PainelTributo(Receita, s), v18));
    p.push_back(Ve(PainelTributo(ValorOutrasEntidades, s), !v22));
    p.push_back(Ve(PainelTributo(CodigoPagamento, s), v16));
    p.push_back(Ve(PainelTributo(NumReferencia, s), v16));
    // 16 and 18 ask for a full date, 17 and 22 for month and year.
    p.push_back(Titulo(rotulo, v16 || v18 ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)"));
    return p;
}

// Expands the rule into one ordinary row per kind, each starting with its own copy of inicio,
// because the two banks open their tax sub-tab by different steps. The rows keep only the pointer
// to the code, which is a literal and so outlives them.
std::vector<Linha> LinhasTributoItau(const char *sufixo, const char *rotulo, Passos inicio)
{
    std::vector<Linha> l;
    for (const char *mod : {"16", "17", "18", "22"})
        l.push_back({mod, inicio + TributoItau(sufixo, rotulo, QString::fromLatin1(mod))});
    return l;
}

// Table C: the service-type buttons 0 to 8 of Bradesco CNAB 240 and Itaú,
// each enabled exactly for its kinds; later buttons keep their state.
const char *const TipoServicoBradesco[] = {
    "01,02,03,05,10,41", "01,02,03,10,41", "01,02,03,05,10,30,31,41,43", "16,17,18,19,21,22,25,27",
    "01,02,03,04,10,41", "01,02,03,05,10,41", "01,02,03,10,41", "01,02,03,10,41",
    "01,02,03,05,06,10,30,31,41,43"};
// The position in the array is the button number. For kind 16 only entry 3 matches, so of the
// first nine buttons just the fourth, value 22, stays enabled.
const char *const TipoServicoItau[] = {
    "01,02,03,05,10,41", "01,02,03,10,41", "01,02,03,05,06,07,10,13,30,31,41,43",
    "16,17,18,19,21,22,25,27,28,29", "01,02,03,10,41,60", "01,02,03,05,10,41", "01,02,03,10,41", "01,02,03,10,41",
    "01,02,03,05,06,07,10,13,30,31,41,43"};
// The three buttons are those of the default list in ItensRadio: 20, 98 and 22. Kind 19 therefore
// leaves only the 22 button enabled.
const char *const TipoServicoDupBradesco[] = {"30,31", "13,30,31", "19,28"};
const char *const TipoServicoDupItau[] = {"13,30,31", "13,30,31", "19,28"};

// N is deduced from the array, so the number of sets alone decides how many buttons are driven. It
// must not exceed the number of items in the group.
template <std::size_t N> void Botoes(std::vector<Sempre> &s, const char *grupo, const char *const (&conjuntos)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        s.push_back({Op::Hab, grupo, conjuntos[i], true, int(i)});
}

std::vector<Sempre> ContaETipoServico(const char *sufixo, const char *grupo, const char *dup,
                                      const char *const (&servico)[9], const char *const (&servicoDup)[3])
{
    // Sempre stores a bare char pointer, so a name built in a local variable would be gone once
    // this function returns. Appending to a deque leaves the elements already in it where they
    // are.
    static std::deque<QByteArray> nomes; // the names outlive the tables
    std::vector<Sempre> s;
    // The first four are edits that reach these names through Renomeados, the other four are
    // labels from Criados. With "Itau" the first becomes dbAgFornItau.
    for (const char *base : {"dbAgForn", "dbDigAgForn", "dbCcForn", "dbDigCcForn", "lblAgForn", "lblDigAgForn",
                             "lblContaForn", "lblDigContaForn"}) {
        nomes.push_back(QByteArray(base) + sufixo);
        // Branch and account, with their check digits and labels, are disabled for kinds 02 and 10
        // and enabled for the rest.
        s.push_back({Op::Hab, nomes.back().constData(), "02,10", false});
    }
    Botoes(s, grupo, servico);
    Botoes(s, dup, servicoDup);
    return s;
}

RegrasBanco Itau()
{
    // Kinds 30 and 31 share a sub-tab with 13, 19 and 28, so both rows set the payer panel, each
    // to its own state. Kinds 45 and 47 use the same tab and enable opposite edits: the key and
    // its type for 45, the QR code text for 47.
    std::vector<Linha> linhas{
        {"01,02,03,05,06,07,10,41,43,60", {Sub("TabCreditoCCItau"), Fav(2)}},
        {"30,31", {Sub("TabDupBancariaItau"), Fav(2), Ve("pnlPagadorItau", true), Cccb()}},
        {"13,19,28", {Sub("TabDupBancariaItau"), Fav(2), Ve("pnlPagadorItau", false), Cccb()}},
        {"25,27", {Sub("TabIpvaItau"), Fav(1)}},
        {"45", {Aba("tbPIX", true), Aba("TabDupBancariaItau", false), Aba("TabTributoItau", false),
                Aba("TabIpvaItau", false), Hab("memoQRCode", false), Hab("cxTipoChave", true),
                Hab("memoChave", true), Item("cxDBRG_itau_pix", 2)}},
        {"47", {Aba("tbPIX", true), Aba("TabDupBancariaItau", false), Aba("TabTributoItau", false),
                Aba("TabIpvaItau", false), Hab("memoQRCode", true), Hab("cxTipoChave", false),
                Hab("memoChave", false), Item("cxDBRG_itau_pix", 2)}},
    };
    // The tax rows of this bank hide the competing tabs one by one instead of using Sub. The
    // returned vector lives until the loop ends, so its rows can be moved out rather than copied.
    for (Linha &l : LinhasTributoItau("Itau", "lblExercicioItau",
                                      {Ativa("TabTributoItau"), Aba("TabDupBancariaItau", false),
                                       Aba("TabIpvaItau", false), Aba("tbPIX", false), Fav(1)}))
        linhas.push_back(std::move(l));
    // The constructor-like list follows the field order of RegrasBanco: code, CNAB flag, two
    // favoured panels, no selector, no opening steps, rows, standing states.
    return {341, false, "pnlFavorecidoItau", "pnlDadosFavorecidoItau", nullptr, {}, std::move(linhas),
            ContaETipoServico("Itau", "rgTipoServicoItau", "rgTipoServicoDupItau", TipoServicoItau,
                              TipoServicoDupItau)};
}

Passos PixBradesco(bool chave)
{
    // chave decides which side can be filled: true enables the key type and the key, false enables
    // the QR code text. Item 0 of the payment group is "PIX". TabIpvaBradeco is spelled this way
    // in each rule that names it, since the lookup goes by exact name.
    return {Aba("TabDupBancariaBradesco", false), Aba("TabTributoBradesco", false), Aba("TabIpvaBradeco", false),
            Aba("TabContasTributosComCodigoBarras", false), Aba("TabCreditoCCBradesco", false), Aba("TabPix", true),
            Hab("cxDBRG_tipo_chave_pix", chave), Hab("DBM_chave_pix", chave), Hab("DBM_pix_qrcode", !chave),
            Item("cxDBRG_tipo_do_pagamento", 0)};
}

RegrasBanco BradescoCnab240()
{
    // Kind 19 goes with the bank bills here. Kinds 45 and 47 differ only in the flag given to
    // PixBradesco.
    std::vector<Linha> linhas{
        {"01,02,03,04,05,10,41,43", {Sub("TabCreditoCCBradesco"), Fav(2)}},
        {"11", {Sub("TabContasTributosComCodigoBarras"), Fav(2), Alb()}},
        {"19,30,31", {Sub("TabDupBancariaBradesco"), Fav(2), Cccb()}},
        {"25,27", {Sub("TabIpvaBradeco"), Fav(1)}},
        {"45", PixBradesco(true)},
        {"47", PixBradesco(false)},
    };
    // Here Sub can open the tax rows, as it hides the sibling tabs by itself.
    for (Linha &l : LinhasTributoItau("Bradesco", "lblExercicioBradesco", {Sub("TabTributoBradesco"), Fav(1)}))
        linhas.push_back(std::move(l));
    // The true marks this entry as the CNAB 240 one; PagFor carries the same bank code with false.
    return {237, true, "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", nullptr, {}, std::move(linhas),
            ContaETipoServico("Bradesco", "rgTipoServicoBradesco", "rgTipoServicoDupBradesco", TipoServicoBradesco,
                              TipoServicoDupBradesco)};
}

// ---------------------------------------------------------------- Bradesco PagFor

RegrasBanco BradescoPagFor()
{
    // One step shared by the rows from 02 on, which show the page control before choosing among
    // its tabs.
    const Passo visivel = Ve("PageControl2", true);
    // Several kinds share a tab and set its caption each time: 01 and 05 on TabSheet_cc, and 03,
    // 07 and 08 on TabSheet_doc. The defaults for 01 and 07 are written only on insertion, so
    // editing a stored record does not overwrite what it holds. No Fav step appears because the
    // favoured panel names are null.
    return {237, false, nullptr, nullptr, nullptr, {},
            {
                {"01", {Sub("TabSheet_cc"), Titulo("TabSheet_cc", "Crédito em Conta Corrente"),
                        GravaNovo("TIPO_DOCUMENTO", "05")}},
                {"02", {visivel, Sub("TabSheet_ChequeOp")}},
                {"03", {visivel, Sub("TabSheet_doc"), Titulo("TabSheet_doc", "DOC - Documento de Ordem de Crédito")}},
                {"05", {visivel, Sub("TabSheet_cc"), Titulo("TabSheet_cc", "Crédito em Conta Corrente Real Time")}},
                {"07", {visivel, Sub("TabSheet_doc"), Titulo("TabSheet_doc", "TED CIP"),
                        GravaNovo("CAMPO_LIVRE", "C")}},
                {"08", {visivel, Sub("TabSheet_doc"), Titulo("TabSheet_doc", "TED STR")}},
                {"31", {visivel, Aba("TabSheet_cc", false), Aba("TabSheet_doc", false),
                        Aba("TabSheet_ChequeOp", false), Aba("TabSheet_terceiro", true)}},
                {"30", {visivel, Sub("TabDDA"), Titulo("TabDDA", "Rastreamento de Titulos (DDA)"),
                        VePagaOutro("Panel14")}},
            },
            {}};
}


// ---------------------------------------------------------------- Real

Passos TributoReal(bool exercicio, bool parcela, bool receita, bool outras, const char *rotulo, int referencia)
{
    // The FGTS panel comes down and the service type goes up for every tax kind; the flags decide
    // the rest. Kind 19 passes false for all four and so keeps only the service type.
    Passos p{Sub("TabTributoReal"), Fav(0), Ve("pnlFGTSReal", false), Ve("pnlTipoServicoTributoReal", true),
             Ve("pnlDataExercicio", exercicio)};
    // parcela governs these three together. Kind 22 passes true and gets the instalment, state
    // registration and active debt panels at once.
    for (Tributo t : {Parcela, Ie, DividaAtiva})
        p.push_back(Ve(PainelTributo(t, QStringLiteral("Real")), parcela));
    p.push_back(Ve(PainelTributo(Receita, QStringLiteral("Real")), receita));
    p.push_back(Ve(PainelTributo(ValorOutrasEntidades, QStringLiteral("Real")), outras));
    // A null label leaves the caption alone, which suits kind 19, where the exercise panel is
    // hidden anyway.
    if (rotulo)
        p.push_back(Titulo("lblExercicio", rotulo));
    // 1 enabled, 0 disabled, -1 left as it was.
    if (referencia >= 0) {
        p.push_back(Hab("lblReferenciaTributo", referencia == 1));
        p.push_back(Hab("dbeReferenciaTributo", referencia == 1));
    }
    return p;
}

RegrasBanco Real()
{
    // Kind 11 depends on the FGTS box: ticked, it shows the FGTS panel and the tax tab and writes
    // nothing; unticked, it hides both and writes "98" while the record is edited or inserted. In
    // the standing states, kind 27 hides the IPVA instalment panel, and 30 and 31 disable the
    // service-type group on the tab they share with 11.
    return {356, false, "pnlFavorecidoReal", "pnlDadosFavorecidoReal", nullptr, {},
            {
                {"01,02,03,10", {Sub("TabCreditoCCReal"), Fav(2), Ve("pnlDataExercicio", false),
                                 Ve("pnlFGTSReal", false)}},
                {"20,41,43", {Sub("TabCreditoCCReal"), Fav(2)}},
                {"11", Passos{Sub("TabDupBancariaReal"), Fav(1), VeFgts("pnlFGTSReal"), AbaFgts("TabTributoReal"),
                              Ve("pnlDataExercicio", false)} +
                           Tributos("Real", {}, {Parcela, Receita, ValorOutrasEntidades, Ie, DividaAtiva,
                                                 TipoServicoTributo}) +
                           Passos{GravaSemFgts("FINALIDADE_DOC", "98"), Cccb()}},
                {"30,31", {Sub("TabDupBancariaReal"), Fav(2), Cccb()}},
                {"16", TributoReal(true, false, false, true, "Exercício (\"DDMMAAAA\")", 1)},
                {"17", TributoReal(true, false, false, true, "Exercício (\"MMAAAA\")", 0)},
                {"18", TributoReal(true, false, true, true, "Exercício (\"DDMMAAAA\")", -1)},
                {"19", TributoReal(false, false, false, false, nullptr, -1)},
                {"22,23,24", TributoReal(true, true, false, false, "Exercício (\"MMAAAA\")", -1)},
                {"25,26,27", {Sub("TabIpvaReal"), Fav(0)}},
            },
            {
                {Op::Ve, "pnlParcelaIpvaReal", "27", false},
                {Op::Hab, "dbeCodBancoFornReal", "01", false},
                {Op::Hab, "psqBancoReal1", "01", false},
                {Op::Hab, "dbCcFornReal", "02,10", false},
                {Op::Hab, "dbDigCcFornReal", "02,10", false},
                {Op::Hab, "rgTipoServicoDupReal", "30,31", false},
                {Op::Ve, "ckPagFGTSReal", "11", true},
            }};
}

// ---------------------------------------------------------------- Unibanco

Passos TributoUnb(const char *mod)
{
    // qstrcmp compares the characters; == on two char pointers would compare addresses.
    const bool v05 = qstrcmp(mod, "05") == 0, v07 = qstrcmp(mod, "07") == 0;
    // 05 shows Receita and disables the reference, 06 shows neither extra panel and enables it,
    // and 07 shows the document type and enables it. Only 07 takes year and month; the other two
    // take a full date.
    return Passos{Sub("TabTributoUnb"), Fav(1), Ve("pnlReceitaTributoUnb", v05), Ve("pnlTipoDocumentoTribUnb", v07),
                  Titulo("lblExercicioUnb", v07 ? "Exercício (AAAAMM)" : "Exercício (AAAAMMDD)"),
                  Hab("lblReferenciaTributoUnb", !v05), Hab("dbeReferenciaTributoUnb", !v05)} +
           Tributos("Unb", {DataExercicio, ValorOutrasEntidades, TipoServicoTributo},
                    {FGTS, Parcela, Ie, DividaAtiva});
}

RegrasBanco Unibanco()
{
    // Item 2 of the clearing group, "TED Especial", is open to kind 01 alone.
    std::vector<Sempre> sempre{
        {Op::Ve, "pnlReceitaTributoUnb", "05", true},
        {Op::Ve, "psqCodPagGPSUnb", "07", true},
        {Op::Hab, "rgCamaraCompensacaoUnb", "01", true, 2},
    };
    // The first four service types, values 1 to 4, belong to kinds 01 and 02.
    for (int b = 0; b < 4; ++b)
        sempre.push_back({Op::Hab, "rgTipoServicoUnb", "01,02", true, b});
    // An empty kind counts as the administrative kinds.
    for (int b = 4; b < 6; ++b)
        sempre.push_back({Op::Hab, "rgTipoServicoUnb", "04,", true, b});
    // The codes mean different things from bank to bank: 05 opens a tax sub-tab here but a credit
    // sub-tab in Banco do Brasil, so rows cannot be carried over by code alone.
    return {409, false, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", nullptr, {},
            {
                {"01,02,03,04", {Sub("TabCreditoCCUnb"), Fav(2)}},
                {"30,31", {Sub("TabDupBancariaUnb"), Fav(2), Cccb()}},
                {"05", TributoUnb("05")},
                {"06", TributoUnb("06")},
                {"07", TributoUnb("07")},
            },
            std::move(sempre)};
}

// ---------------------------------------------------------------- CitiBank

RegrasBanco CitiBank()
{
    // The codes have three digits here, and matching is by whole text, so "73" would not find
    // "073". The branch panel appears for 073 only, although four kinds share the sub-tab.
    return {745, false, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", nullptr, {},
            {
                {"071,072,073,083", {Sub("TabCreditoCCCtb"), Fav(2), {Op::Filial}}},
                {"081", {Sub("TabDupBancariaCtb"), Fav(2), Cccb()}},
            },
            {{Op::Ve, "pnlFilialCCCtb", "073", true}}};
}

const std::vector<RegrasBanco> &Regras()
{
    // Built on the first call and kept for the life of the program, so later screen adjustments
    // only read it. The two entries for 237 are told apart by cnab240.
    static const std::vector<RegrasBanco> regras{BancoDoBrasil(), Santander(), Itau(), Real(), Unibanco(),
                                                 BradescoPagFor(), BradescoCnab240(), CitiBank()};
    return regras;
}

bool NaLista(const char *codigos, const QString &mod)
{
    // Splitting first makes the comparison whole: a plain substring search would find "07" inside
    // "071,072". Empty parts are kept by the split, which the "04," list relies on.
    return QString::fromLatin1(codigos).split(u',').contains(mod);
}

// ---------------------------------------------------------------- controls

// The controls the rows name that the tabs do not hold yet.
enum class Tipo { Painel, Rotulo, Edit, Radio, Caixa, Memo, Botao };

// One control to create. Position and size are not stored, as CriaRegrasModalidade sets them by
// type.
struct Criado {
    const char *nome;
    Tipo tipo;
    // Looked up by name when the entry's turn comes, so a parent that is itself in the table has
    // to stand before its children, as pnlTipoServPagBB stands before rgTipoServicoBB.
    const char *pai;
    // Null for a panel, and for a radio group that is not tied to a column.
    const char *campo; // column (edits, radios, boxes) or caption
};

// The rows and standing states reach these by exact name, and AjustaTelaBanco throws on a name it
// cannot find. A control newly named in a rule must therefore exist on the form or be added here.
const Criado Criados[] = {
    {"pnlTipoServPagBB", Tipo::Painel, "TabCreditoCCBB", nullptr},
    {"rgTipoServicoBB", Tipo::Radio, "pnlTipoServPagBB", "FINALIDADE_DOC"},
    {"rgTipoServicoDupBB", Tipo::Radio, "TabDupBancariaBB", "FINALIDADE_DOC"},
    {"ckPagFGTSBB", Tipo::Caixa, "TabDupBancariaBB", "PAGAMENTO_FGTS"},
    {"pnlTipoServicoSantander", Tipo::Painel, "TabCreditoCCSantander", nullptr},
    {"pnlTipoContaSantander", Tipo::Painel, "TabCreditoCCSantander", nullptr},
    {"pnlCamaraCompensacaoSantander", Tipo::Painel, "TabCreditoCCSantander", nullptr},
    {"pnlFGTSSantander", Tipo::Painel, "TabCreditoCCSantander", nullptr},
    {"lblReferenciaTributoSantander", Tipo::Rotulo, "TabTributoSantander", "Referência"},
    {"dbeReferenciaTributoSantander", Tipo::Edit, "TabTributoSantander", "NUMERO_REFERENCIA_TRIBUTO"},
    {"rgTipoServicoItau", Tipo::Radio, "TabCreditoCCItau", "FINALIDADE_DOC"},
    {"rgTipoServicoDupItau", Tipo::Radio, "TabDupBancariaItau", "FINALIDADE_DOC"},
    {"lblAgFornItau", Tipo::Rotulo, "TabCreditoCCItau", "Agência"},
    {"lblDigAgFornItau", Tipo::Rotulo, "TabCreditoCCItau", "Dígito"},
    {"lblContaFornItau", Tipo::Rotulo, "TabCreditoCCItau", "Conta"},
    {"lblDigContaFornItau", Tipo::Rotulo, "TabCreditoCCItau", "Dígito"},
    {"cxDBRG_itau_pix", Tipo::Radio, "tbPIX", nullptr},
    {"cxTipoChave", Tipo::Radio, "tbPIX", "TIPO_CHAVE"},
    {"memoChave", Tipo::Memo, "tbPIX", "CHAVE_PIX"},
    {"memoQRCode", Tipo::Memo, "tbPIX", "PIX_QRCODE"},
    {"rgTipoServicoBradesco", Tipo::Radio, "TabCreditoCCBradesco", "FINALIDADE_DOC"},
    {"rgTipoServicoDupBradesco", Tipo::Radio, "TabDupBancariaBradesco", "FINALIDADE_DOC"},
    {"lblAgFornBradesco", Tipo::Rotulo, "TabCreditoCCBradesco", "Agência"},
    {"lblDigAgFornBradesco", Tipo::Rotulo, "TabCreditoCCBradesco", "Dígito"},
    {"lblContaFornBradesco", Tipo::Rotulo, "TabCreditoCCBradesco", "Conta"},
    {"lblDigContaFornBradesco", Tipo::Rotulo, "TabCreditoCCBradesco", "Dígito"},
    {"cxDBRG_tipo_do_pagamento", Tipo::Radio, "TabPix", nullptr},
    {"cxDBRG_tipo_chave_pix", Tipo::Radio, "TabPix", "TIPO_CHAVE"},
    {"DBM_chave_pix", Tipo::Memo, "TabPix", "CHAVE_PIX"},
    {"DBM_pix_qrcode", Tipo::Memo, "TabPix", "PIX_QRCODE"},
    {"Panel14", Tipo::Painel, "TabDDA", nullptr},
    {"pnlParcelaIpvaReal", Tipo::Painel, "TabIpvaReal", nullptr},
    {"rgTipoServicoDupReal", Tipo::Radio, "TabDupBancariaReal", "FINALIDADE_DOC"},
    {"ckPagFGTSReal", Tipo::Caixa, "TabDupBancariaReal", "PAGAMENTO_FGTS"},
    {"lblReferenciaTributo", Tipo::Rotulo, "TabTributoReal", "Referência"},
    {"dbeReferenciaTributo", Tipo::Edit, "TabTributoReal", "NUMERO_REFERENCIA_TRIBUTO"},
    {"pnlTipoDocumentoTribUnb", Tipo::Painel, "TabTributoUnb", nullptr},
    {"lblReferenciaTributoUnb", Tipo::Rotulo, "TabTributoUnb", "Referência"},
    {"dbeReferenciaTributoUnb", Tipo::Edit, "TabTributoUnb", "NUMERO_REFERENCIA_TRIBUTO"},
    {"psqCodPagGPSUnb", Tipo::Botao, "TabTributoUnb", "..."},
    {"rgCamaraCompensacaoUnb", Tipo::Radio, "TabCreditoCCUnb", "CODIGO_COMPENSACAO"},
    {"rgTipoServicoUnb", Tipo::Radio, "TabCreditoCCUnb", "FINALIDADE_DOC"},
    {"pnlFilialCCCtb", Tipo::Painel, "TabCreditoCCCtb", nullptr},
    {"dbeFilialCitiBank", Tipo::Edit, "pnlFilialCCCtb", "CODIGO_FILIAL"},
};

// Edits the credit sub-tabs already hold, under the names the rules use.
const char *const Renomeados[][2] = {
    {"dbeAgenciaFornBB", "dbAgFornBB"},
    {"dbeDigAgenciaFornBB", "dbDigAgFornBB"},
    {"dbeContaFornBB", "dbCcFornBB"},
    {"dbeDigContaFornBB", "dbDigCcFornBB"},
    {"dbeAgenciaFornItau", "dbAgFornItau"},
    {"dbeDigAgenciaFornItau", "dbDigAgFornItau"},
    {"dbeContaFornItau", "dbCcFornItau"},
    {"dbeDigContaFornItau", "dbDigCcFornItau"},
    {"dbeAgenciaFornBradesco", "dbAgFornBradesco"},
    {"dbeDigAgenciaFornBradesco", "dbDigAgFornBradesco"},
    {"dbeContaFornBradesco", "dbCcFornBradesco"},
    {"dbeDigContaFornBradesco", "dbDigCcFornBradesco"},
    {"dbeContaFornReal", "dbCcFornReal"},
    {"dbeDigContaFornReal", "dbDigCcFornReal"},
};

// Items of the radio groups the rules address, "value=caption" each (a
// group bound to no column only by caption).
QStringList ItensRadio(const char *nome)
{
    // The order of the items is part of the rules: Item steps and the button numbers in Sempre
    // count positions from 0. Inserting an item in the middle would shift every rule for the
    // group.
    static const struct {
        const char *nome;
        const char *itens;
    } radios[] = {
        {"rgTipoServicoBB", "20=Pagamento Fornecedor;30=Pagamento Salários;98=Pagamentos Diversos"},
        {"rgTipoServicoItau", "10=10;15=15;20=20;22=22;30=30;40=40;50=50;60=60;80=80;90=90;98=98"},
        {"rgTipoServicoBradesco",
         "01=01;02=02;03=03;04=04;05=05;06=06;07=07;08=08;09=09;10=10;11=11;12=12;13=13;16=16;17=17;18=18;19=19"},
        {"cxDBRG_itau_pix", "Chave PIX;Dados Bancários;QR Code"},
        {"rgCamaraCompensacaoUnb", "0=DOC;1=TED;8=TED Especial"},
        {"rgTipoServicoUnb", "1=Salários;2=Fornecedores;3=Terceiros;4=Serviços;7=Ordem de Pagamento;"
                             "8=Cheque Administrativo"},
        {"cxDBRG_tipo_do_pagamento", "PIX;Dados Bancários"},
        {"cxTipoChave", "01=Telefone;02=E-mail;03=CPF/CNPJ;04=Chave Aleatória"},
        {"cxDBRG_tipo_chave_pix", "01=Telefone;02=E-mail;03=CPF/CNPJ;04=Chave Aleatória"},
    };
    for (const auto &r : radios)
        if (qstrcmp(r.nome, nome) == 0)
            return QString::fromUtf8(r.itens).split(u';');
    // Default for the groups missing above, which are the service-type groups of the bill
    // sub-tabs. Button 2 is "Tributos" here.
    return {QStringLiteral("20=Pagamento Fornecedores"), QStringLiteral("98=Pagamentos Diversos"),
            QStringLiteral("22=Tributos")};
}

} // namespace

// Gives the form every name the rules look for, so it has to run before the first AjustaTelaBanco.
// Renaming comes first, then the table of controls, then the tax panels.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaRegrasModalidade()
{
    // A name the form does not hold is skipped silently.
    for (const auto &r : Renomeados)
        if (auto *c = Componente<TComponent>(r[0]))
            c->SetName(QString::fromLatin1(r[1]));
    // Running vertical position for the types that use it.
    int topo = 140;
    for (const Criado &c : Criados) {
        auto *pai = Componente<TWinControl>(c.pai);
        switch (c.tipo) {
        case Tipo::Painel:
            Controle<TPanel>(this, pai, c.nome, 400, topo, 200, 30);
            break;
        case Tipo::Rotulo:
            Controle<TLabel>(this, pai, c.nome, 10, topo, 120, 16, c.campo);
            break;
        case Tipo::Edit: {
            auto *e = Controle<TDBEdit>(this, pai, c.nome, 130, topo, 120, 22);
            e->SetDataField(QString::fromLatin1(c.campo));
            break;
        }
        case Tipo::Radio: {
            QStringList itens, valores;
            // "20=Pagamento Fornecedor" gives the caption "Pagamento Fornecedor" and the value
            // "20". An entry without "=", such as "PIX", comes out whole in both lists.
            for (const QString &i : ItensRadio(c.nome)) {
                itens << i.section(u'=', -1);
                valores << i.section(u'=', 0, 0);
            }
            // Without a column there is nothing to store, so a plain group is made. The break
            // leaves the switch, and topo still advances below.
            if (!c.campo) {
                Controle<TRadioGroup>(this, pai, c.nome, 10, 5, 380, 40)->SetItems(itens);
                break;
            }
            auto *r = Controle<TDBRadioGroup>(this, pai, c.nome, 10, 5, 380, 40, "Tipo de Serviço");
            r->SetItems(itens);
            // Values runs parallel to the items, so the column receives the code and not the
            // caption.
            r->Values = valores;
            r->SetColumns(3);
            r->SetDataField(QString::fromLatin1(c.campo));
            break;
        }
        case Tipo::Botao:
            Controle<TSpeedButton>(this, pai, c.nome, 260, topo, 22, 22, c.campo);
            break;
        case Tipo::Memo:
            Controle<TDBMemo>(this, pai, c.nome, 10, topo, 380, 60)->SetDataField(QString::fromLatin1(c.campo));
            break;
        case Tipo::Caixa: {
            auto *k = Controle<TDBCheckBox>(this, pai, c.nome, 10, 240, 200, 20, "Pagamento de FGTS");
            // The checked text must read as 1, because AjustaTelaBanco tests PAGAMENTO_FGTS for
            // exactly that number.
            k->ValueChecked = QStringLiteral("1");
            k->ValueUnchecked = QStringLiteral("0");
            k->SetDataField(QString::fromLatin1(c.campo));
            break;
        }
        }
        // Each entry moves down 32, from 140 to 428, and then starts again at 140. It advances for
        // every type, even those placed at a fixed height.
        topo = topo >= 400 ? 140 : topo + 32;
    }
    // One panel per tax field on each tax sub-tab, the exercise label in its
    // panel.
    for (const AbaTributo &a : AbasTributo) {
        // Sub-tabs absent from the form are passed over.
        auto *aba = Componente<TTabSheet>(a.subAba);
        if (!aba)
            continue;
        const QString sufixo = QString::fromLatin1(a.sufixo);
        const bool itau = sufixo == QLatin1String("Itau") || sufixo == QLatin1String("Bradesco");
        for (int t = 0; t < QtdTributos; ++t) {
            // These three panels exist only for Itau and Bradesco, whose tax rule names them; the
            // other banks get eight kinds of panel instead of eleven.
            if (!itau && (t == Honorario || t == CodigoPagamento || t == NumReferencia))
                continue;
            const QString nome = PainelTributo(Tributo(t), sufixo);
            // A panel already on the form is kept with its own contents. That covers
            // pnlFGTSSantander, which the table above has placed on the credit sub-tab under the
            // same name this loop would build.
            if (Componente<TControl>(nome.toLatin1().constData()))
                continue;
            // Two columns filled by enum position: DividaAtiva is 5, so it lands at x 300 and y 40
            // + 2 * 34 = 108. Entries skipped above leave their cell empty.
            auto *p = Controle<TPanel>(this, aba, nome.toLatin1().constData(), (t % 2) * 300, 40 + (t / 2) * 34,
                                       295, 32);
            auto *rotulo = new TLabel(this, p);
            // mid(3) drops "pnl", so pnlParcelaTributoBB yields lblParcelaTributoBB and, below,
            // dbeParcelaTributoBB. The exercise label takes its name from the table because the
            // rows change its caption.
            rotulo->SetName(t == DataExercicio ? QString::fromLatin1(a.rotuloExercicio)
                                               : QStringLiteral("lbl") + nome.mid(3));
            rotulo->SetCaption(QString::fromLatin1(NomesTributo[t]));
            rotulo->SetBounds(5, 8, 150, 16);
            auto *e = new TDBEdit(this, p);
            e->SetName(QStringLiteral("dbe") + nome.mid(3));
            e->SetDataField(QString::fromLatin1(ColunasTributo[t]));
            e->SetBounds(160, 5, 130, 22);
        }
    }
}

// Finds the bank's entry, takes one reading of the record, then runs the opening steps, the first
// row holding the kind and the standing states, in that order. A bank without an entry leaves the
// screen as it is.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaTelaBanco(int Banco, bool Cnab240)
{
    const RegrasBanco *regras = nullptr;
    for (const RegrasBanco &r : Regras())
        if (r.banco == Banco && (Banco != 237 || r.cnab240 == Cnab240))
            regras = &r;
    if (!regras)
        return;
    TDataSet *M = MainTable;
    // Kind, FGTS box and edit state are read once, before any step, so a column written by a row
    // does not alter the choices of the same run.
    const QString mod = M->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO"))->AsString();
    const bool fgts = M->FieldByName(QStringLiteral("PAGAMENTO_FGTS"))->AsInteger() == 1;
    const bool editando = M->State() == dsEdit || M->State() == dsInsert;
    TDataSet *titulo = F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar : nullptr;
    // Having no title form or no title query counts as having no favoured party, the same as code
    // 0.
    const bool semFavorecido =
        !titulo || titulo->FieldByName(QStringLiteral("CODIGO_FAVORECIDO"))->AsInteger() == 0;

    auto controle = [this](const QString &nome) {
        auto *c = Componente<TControl>(nome.toLatin1().constData());
        // A row naming a control the form lacks is a fault of the tables.
        if (!c)
            throw Exception(QStringLiteral("Controle inexistente: ") + nome);
        return c;
    };
    auto mostraAba = [&](const QString &nome, bool v) {
        // Casting to a reference throws when the named control is not a tab sheet, so a wrong name
        // in a table does not pass unnoticed.
        dynamic_cast<TTabSheet &>(*controle(nome)).SetTabVisible(v);
    };
    auto textoModalidade = [&]() {
        QString t;
        // The combo's text is preferred because it is what the user sees selected; the record's
        // description stands in when that text is empty.
        if (regras->seletor)
            if (auto *s = Componente<TDBComboBox>(regras->seletor))
                t = s->Text();
        return t.isEmpty() ? M->FieldByName(QStringLiteral("DESCRICAO_MODALIDADE"))->AsString() : t;
    };
    auto grava = [&](const Passo &p) {
        // Merely viewing a record must not change it, so outside edit and insert the step does
        // nothing.
        if (editando)
            M->FieldByName(p.alvo)->SetAsString(p.texto);
    };

    auto aplica = [&](const Passos &passos) {
        for (const Passo &p : passos) {
            switch (p.op) {
            case Op::Sub: {
                auto *aba = &dynamic_cast<TTabSheet &>(*controle(p.alvo));
                TPageControl *paginas = aba->PageControl();
                // Every page gets its state in one pass, so no tab survives from the previous
                // kind. The chosen page is made visible before it is activated.
                for (int i = 0; i < paginas->PageCount(); ++i)
                    paginas->Pages(i)->SetTabVisible(paginas->Pages(i) == aba);
                paginas->SetActivePage(aba);
                break;
            }
            case Op::Aba:
                mostraAba(p.alvo, p.sim);
                break;
            case Op::Ativa: {
                auto *aba = &dynamic_cast<TTabSheet &>(*controle(p.alvo));
                // Unlike Sub, this leaves the sibling tabs alone.
                aba->SetTabVisible(true);
                aba->PageControl()->SetActivePage(aba);
                break;
            }
            case Op::AbaFgts:
                mostraAba(p.alvo, fgts);
                break;
            case Op::Ve:
                controle(p.alvo)->SetVisible(p.sim);
                break;
            case Op::VeFgts:
                controle(p.alvo)->SetVisible(fgts);
                break;
            case Op::VePagaOutro: {
                TField *f = M->FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
                // Null and empty are ruled out before the number is read. An empty bank hides the
                // panel, 237 hides it, and 341 shows it.
                controle(p.alvo)->SetVisible(!f->IsNull() && !f->AsString().isEmpty() && f->AsInteger() != 237);
                break;
            }
            case Op::Hab:
                controle(p.alvo)->SetEnabled(p.sim);
                break;
            case Op::Titulo:
                controle(p.alvo)->SetCaption(p.texto);
                break;
            case Op::TituloT:
                controle(p.alvo)->SetCaption(p.texto + textoModalidade());
                break;
            case Op::Fav: {
                const int n = p.texto.toInt();
                // The two thresholds give 2 both panels, 1 the name panel alone and 0 neither.
                controle(QString::fromLatin1(regras->nomeFav))->SetVisible(n >= 1);
                controle(QString::fromLatin1(regras->docFav))->SetVisible(n >= 2);
                break;
            }
            case Op::Cccb:
                CarregaCamposConfigBoleto();
                break;
            case Op::Alb:
                AjustaLinhaOuBarra(QStringLiteral("B"));
                break;
            case Op::Item:
                // The cast goes to the common base, as the target may be a plain group or one
                // bound to a column.
                dynamic_cast<TCustomRadioGroup &>(*controle(p.alvo)).SetItemIndex(p.texto.toInt());
                break;
            case Op::Grava:
                grava(p);
                break;
            case Op::GravaNovo:
                if (M->State() == dsInsert)
                    grava(p);
                break;
            case Op::GravaSemFgts:
                // With the FGTS box ticked the column keeps its value.
                if (!fgts)
                    grava(p);
                break;
            case Op::Filial:
                // The branch exit comes with the form's save and branch
                // search; until then the branch name stays as it is.
                break;
            }
        }
    };

    aplica(regras->antes);
    // A kind in no row leaves the sub-tabs untouched, yet the standing states below still run for
    // it.
    for (const Linha &l : regras->linhas)
        if (NaLista(l.codigos, mod)) {
            aplica(l.passos);
            break;
        }
    for (const Sempre &s : regras->sempre) {
        // For Santander's bank code, kind 03 without a favoured party is enabled, 03 with one is
        // disabled, and 01 is disabled either way. The extra condition can only turn a state off.
        const bool estado = NaLista(s.codigos, mod) == s.dentro && (!s.semFavorecido || semFavorecido);
        TControl *c = controle(QString::fromLatin1(s.alvo));
        // Tested first, so a button entry changes one item and leaves the group itself and its
        // other items as they were.
        if (s.botao >= 0)
            dynamic_cast<TCustomRadioGroup &>(*c).SetItemEnabled(s.botao, estado);
        else if (s.op == Op::Ve)
            c->SetVisible(estado);
        else
            c->SetEnabled(estado);
    }
}
