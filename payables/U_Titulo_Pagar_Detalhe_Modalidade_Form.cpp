// The screen of the payment-modality form: one tab per paying bank, each with
// its own page of payment kinds, and the paying bank that decides which tab
// the user sees. The form is made once and reused for every record, so what a
// showing sets on a control stays until a later showing sets it again.

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Controles.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QKeyEvent>

using formularios::Controle;

namespace {

// An SQL comment that travels inside the statement text, so it changes nothing in what a query
// returns. FormCreate places it after the SELECT keyword; two statements further down carry the
// same tag written out in full.
const QString Prg = QStringLiteral("/*PRG #6018 */");

// Bank 237 has two payment-file layouts, each with its own tab.
enum class Leiaute { Qualquer, PagFor, Cnab240 };

// One row makes one bank tab in CriaTela and later decides in MostraTabBanco whether that tab is
// seen. A bank may have more than one row as long as Layout tells them apart: 237 stands here
// twice, once as PagFor and once as Cnab240.
struct AbaBanco {
    // Component name of the tab. The other tables point to it by this same text, so a rename has
    // to be made in all of them together.
    const char *Aba;
    const char *Titulo;
    int Banco;
    // Qualquer means the bank number alone decides; the other two values are also checked against
    // leiaute_pagfor.
    Leiaute Layout;
    // Component name of the page control made inside the tab, which holds the sub-tabs.
    // AbaBradescoPorModalidade and AbaHSBCPorModalidade look up PageControl2 and PageControl3 by
    // it.
    const char *Paginas;
};

// In the order the tabs stand on the screen.
const AbaBanco AbasBanco[] = {
    {"TabBradesco", "Bradesco", 237, Leiaute::PagFor, "PageControl2"},
    {"TabHSBC", "HSBC", 399, Leiaute::Qualquer, "PageControl3"},
    {"TabBrasil", "Banco do Brasil", 1, Leiaute::Qualquer, "pgFormaLancBB"},
    {"TabReal", "Banco Real", 356, Leiaute::Qualquer, "pgFormaLancReal"},
    {"TabUnibanco", "Unibanco", 409, Leiaute::Qualquer, "pgFormaLancUnb"},
    {"TabCitibank", "CitiBank", 745, Leiaute::Qualquer, "pgFormaLancCtb"},
    {"TabItau", "Itaú", 341, Leiaute::Qualquer, "pgFormaLancItau"},
    {"TabSantander", "Santander", 33, Leiaute::Qualquer, "pgFormaLancSantander"},
    {"TabBradescoCNAB240", "Bradesco", 237, Leiaute::Cnab240, "pgFormaLancBradesco"},
    {"TbSSicoob", "SICOOB", 756, Leiaute::Qualquer, "PgCSicoob"},
    {"tabSofisa", "Sofisa", 637, Leiaute::Qualquer, "pgcSofisaTipoDocumentos"},
    {"tabBanrisul", "Banrisul", 41, Leiaute::Qualquer, "pgcBanrisulTipoDocumentos"},
    {"tabSafra", "Safra", 422, Leiaute::Qualquer, "pgcSafraTipoDocumentos"},
};

// Captions hold accented letters in UTF-8 and must pass through Texto to be shown. Component and
// column names go through fromLatin1 instead, so those have to stay plain ASCII.
const char *const CC = "Crédito em Conta Corrente";
const char *const Cobranca = "Liquidação de Títulos em Carteira de Cobrança";
const char *const ComBarras = "Contas e Tributos com Código de Barras";

// Ties a page to its bank tab by comparing Aba with AbaBanco::Aba. For TabBradesco the order of
// the rows is also a rule of the code: AbaBradescoPorModalidade picks pages by index, 0 for the
// account credit, 1 for the DOC, 2 for the third-party bill and 3 for the cheque, so a new row
// must come after those four.
struct SubAba {
    const char *Aba;
    const char *Nome;
    const char *Titulo;
};

// Page order inside each bank tab.
const SubAba SubAbas[] = {
    {"TabBradesco", "TabSheet_cc", CC},
    {"TabBradesco", "TabSheet_doc", "DOC - Documento de Ordem de Crédito"},
    {"TabBradesco", "TabSheet_terceiro", "Título de Terceiro"},
    {"TabBradesco", "TabSheet_ChequeOp", "Cheque OP"},
    {"TabBradesco", "TabDDA", "Rastreamento de Títulos (DDA)"},
    {"TabHSBC", "TabSheet1", CC},
    {"TabHSBC", "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC"},
    {"TabBrasil", "TabCreditoCCBB", CC},
    {"TabBrasil", "TabDupBancariaBB", Cobranca},
    {"TabBrasil", "TabTributoBB", "Tributo"},
    {"TabReal", "TabCreditoCCReal", CC},
    {"TabReal", "TabDupBancariaReal", Cobranca},
    {"TabReal", "TabTributoReal", "Tributo"},
    {"TabReal", "TabIpvaReal", "Ipva"},
    {"TabUnibanco", "TabCreditoCCUnb", CC},
    {"TabUnibanco", "TabDupBancariaUnb", Cobranca},
    {"TabUnibanco", "TabTributoUnb", "Tributo"},
    {"TabCitibank", "TabCreditoCCCtb", CC},
    {"TabCitibank", "TabDupBancariaCtb", Cobranca},
    {"TabItau", "TabCreditoCCItau", CC},
    {"TabItau", "TabDupBancariaItau", Cobranca},
    {"TabItau", "TabTributoItau", "Tributo"},
    {"TabItau", "TabIpvaItau", "Ipva"},
    {"TabItau", "tbPIX", "Pix"},
    {"TabSantander", "TabCreditoCCSantander", CC},
    {"TabSantander", "TabDupBancariaSantander", Cobranca},
    {"TabSantander", "TabTributoSantander", "Tributo"},
    {"TabSantander", "TabIpvaSantander", "Ipva"},
    {"TabSantander", "TabContasTributosComCodigoBarrasSantander", ComBarras},
    {"TabBradescoCNAB240", "TabCreditoCCBradesco", CC},
    {"TabBradescoCNAB240", "TabDupBancariaBradesco", Cobranca},
    {"TabBradescoCNAB240", "TabTributoBradesco", "Tributo"},
    {"TabBradescoCNAB240", "TabIpvaBradeco", "Ipva"},
    {"TabBradescoCNAB240", "TabContasTributosComCodigoBarras", ComBarras},
    {"TabBradescoCNAB240", "TabPix", "Pix"},
    {"TbSSicoob", "TbSCreditoCCSicoob", CC},
    {"TbSSicoob", "TbSDupBancariaSicoob", Cobranca},
    {"TbSSicoob", "TbSContasTributosComCodigoBarrasSicoob", ComBarras},
    {"TbSSicoob", "TbSTributoSicoob", "Tributo"},
    {"tabSofisa", "tabSofisaContaCorrente", CC},
    {"tabSofisa", "tabSofisaTT", Cobranca},
    {"tabSofisa", "tabSofisaContasTributosComCodigoBarras", ComBarras},
    {"tabSofisa", "tabSofisaTributo", "Tributo"},
    {"tabSofisa", "tabSofisaPIX", "PIX"},
    {"tabBanrisul", "tabBanrisulContaCorrente", CC},
    {"tabBanrisul", "tabBanrisulTT", Cobranca},
    {"tabBanrisul", "tabBanrisulContasTributosComCodigoBarras", ComBarras},
    {"tabBanrisul", "tabBanrisulTributo", "Tributo"},
    {"tabSafra", "tabSafraContaCorrente", CC},
    {"tabSafra", "tabSafraTitulo", Cobranca},
};

// The payee's bank, agency and account on each credit sub-tab, with the
// bank's search button.
struct ContaFavorecido {
    // The sub-tab that becomes the parent of the controls named below; it has to be among SubAbas
    // already, since CriaTela looks it up by name.
    const char *SubAba;
    const char *Banco;
    // Search button next to the bank code. DestravaFavorecido enables it at each showing and
    // FormShow disables it again when the title names its own favoured party.
    const char *Pesquisa;
    const char *Agencia;
    const char *DigitoAgencia;
    const char *Conta;
    const char *DigitoConta;
};

// Each row names different controls, but their columns are the same for all rows, so a value
// entered on one bank's sub-tab belongs to the record and not to that bank. FormShow and
// AbaHSBCPorModalidade also look some of these controls up by name.
const ContaFavorecido ContasFavorecido[] = {
    {"TabSheet_cc", "DBEdit19", "SpeedButton2", "dbeAgenciaFornBradescoPagFor", "dbeDigAgenciaFornBradescoPagFor",
     "dbeContaFornBradescoPagFor", "dbeDigContaFornBradescoPagFor"},
    {"TabSheet1", "DBEdit6", "SpeedButton8", "DBEdit7", "DBEdit9", "DBEdit8", "DBEdit10"},
    {"TabCreditoCCBB", "dbeCodBancoForn", "psqBancoBB1", "dbeAgenciaFornBB", "dbeDigAgenciaFornBB", "dbeContaFornBB",
     "dbeDigContaFornBB"},
    {"TabCreditoCCReal", "dbeCodBancoFornReal", "psqBancoReal1", "dbeAgenciaFornReal", "dbeDigAgenciaFornReal",
     "dbeContaFornReal", "dbeDigContaFornReal"},
    {"TabCreditoCCUnb", "dbeCodBancoFornUnb", "psqBancoUnb1", "dbeAgenciaFornUnb", "dbeDigAgenciaFornUnb",
     "dbeContaFornUnb", "dbeDigContaFornUnb"},
    {"TabCreditoCCCtb", "dbeCodBancoFornCtb", "psqBancoCtb1", "dbeAgenciaFornCtb", "dbeDigAgenciaFornCtb",
     "dbeContaFornCtb", "dbeDigContaFornCtb"},
    {"TabCreditoCCItau", "dbeCodBancoFornItau", "psqBancoItau1", "dbeAgenciaFornItau", "dbeDigAgenciaFornItau",
     "dbeContaFornItau", "dbeDigContaFornItau"},
    {"TabCreditoCCSantander", "dbeCodBancoFornSantander", "psqBancoSantander1", "dbeAgenciaFornSantander",
     "dbeDigAgenciaFornSantander", "dbeContaFornSantander", "dbeDigContaFornSantander"},
    {"TabCreditoCCBradesco", "dbeCodBancoFornBradesco", "psqBancoBradesco", "dbeAgenciaFornBradesco",
     "dbeDigAgenciaFornBradesco", "dbeContaFornBradesco", "dbeDigContaFornBradesco"},
    {"TbSCreditoCCSicoob", "DBEdit156", "SpeedButton29", "dbeAgenciaFornSicoob", "dbeDigAgenciaFornSicoob",
     "dbeContaFornSicoob", "dbeDigContaFornSicoob"},
    {"tabBanrisulContaCorrente", "edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor",
     "edtBanrisulAgenciaFornecedor", "edtBanrisulDigAgenciaFornecedor", "edtBanrisulContaFornecedor",
     "edtBanrisulDigContaFornecedor"},
    {"tabSafraContaCorrente", "edtSafraBancoFornecedor", "btnSafraBancoFornecedor", "edtSafraAgenciaFornecedor",
     "edtSafraDigAgenciaFornecedor", "edtSafraContaFornecedor", "edtSafraDigContaFornecedor"},
    {"tabSofisaContaCorrente", "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", "edtSofisaAgenciaFornecedor",
     "edtSofisaDigAgenciaFornecedor", "edtSofisaContaFornecedor", "edtSofisaDigContaFornecedor"},
};

// The favoured party's name panel and, inside it, its document panel (none:
// the one panel holds both).
struct PainelFavorecido {
    const char *SubAba;
    // Null when the sub-tab has no panel for the party; the fields are then placed straight on the
    // page, under the account row.
    const char *Nome;
    // Its visibility is tested apart from the name panel's, so the document number can be hidden
    // while the name stays in view.
    const char *Documento;
    // Ending that makes the names of the party's three controls unique in the form, as in
    // dbeRazaoFavorecidoItau. CriaTela renames two of the radio groups afterwards, those of BB and
    // Real.
    const char *Sufixo;
};

const PainelFavorecido PaineisFavorecido[] = {
    {"TabCreditoCCBradesco", "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", "Bradesco"},
    {"TabCreditoCCBB", "pnlFavorecidoBB", "pnlDadosFavorecidoBB", "BB"},
    {"TabCreditoCCReal", "pnlFavorecidoReal", "pnlDadosFavorecidoReal", "Real"},
    {"TabCreditoCCUnb", "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", "Unb"},
    {"TabCreditoCCCtb", "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", "Ctb"},
    {"TabCreditoCCItau", "pnlFavorecidoItau", "pnlDadosFavorecidoItau", "Itau"},
    {"TabCreditoCCSantander", "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander", "Santander"},
    {"TbSCreditoCCSicoob", "PnlFavorecidoSicoob", "PnlFavorecidoCPF_CNPJSicoob", "Sicoob"},
    {"tabSofisaContaCorrente", "pnlSofisaFavorecido", nullptr, "Sofisa"},
    {"tabBanrisulContaCorrente", "PnlBanrisulFavorecido", nullptr, "Banrisul"},
    {"tabSafraContaCorrente", "PnlSafraFavorecido", nullptr, "Safra"},
    {"TabSheet_cc", nullptr, nullptr, "BradescoPagFor"},
    {"TabSheet1", nullptr, nullptr, "HSBC"},
};

// The bar code typed or read on each bills sub-tab, and its radio choosing
// whether it is the bar code or the typed line.
struct CodigoBarras {
    const char *SubAba;
    // Null where CriaTela makes just the radio group for the sub-tab; code that walks this table
    // has to test it before looking the edit up.
    const char *Edit;
    // Name of the radio group: item 0 is the bar code and item 1 the typed line. FormShow puts it
    // back to 0 at each showing.
    const char *Leiaute;
};

const CodigoBarras CodigosBarras[] = {
    {"TabSheet_terceiro", "ed_Codigo_Barra", "rg_Linha_Barra"},
    {"TabSheet2", "edtCodBarHSBC", "rgTipoLayoutHSBC"},
    {"TabDupBancariaBB", "edtCodBarBB", "rgTipoLayoutBB"},
    {"TabDupBancariaReal", "edtCodBarReal", "rgTipoLayoutReal"},
    {"TabDupBancariaUnb", "edtCodBarUnb", "rgTipoLayoutUnb"},
    {"TabDupBancariaCtb", "edtCodBarCtb", "rgTipoLayoutCtb"},
    {"TabDupBancariaItau", "edtCodBarItau", "rgTipoLayoutItau"},
    {"TabDupBancariaSantander", "edtCodBarSantander", "rgTipoLayoutSantander"},
    {"TabDupBancariaBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco"},
    {"TbSDupBancariaSicoob", nullptr, "RdGTipoLayoutSicoob"},
    {"TbSContasTributosComCodigoBarrasSicoob", nullptr, "RdGTipoLayoutTributosSicoob"},
    {"TabContasTributosComCodigoBarrasSantander", nullptr, "rgTipoLayoutSantanderCtaTriComCodigoBarra"},
    {"TabContasTributosComCodigoBarras", nullptr, "rgTipoLayoutBradescoCtaTriComCodigoBarra"},
};

// The modality selector bound to each tab: a list on the description, or, for
// the banks whose codes come from the database, a lookup on the code.
struct Seletor {
    const char *Aba;
    const char *Nome;
    // True binds a lookup to the modality code, with its list read from Q_ModalidadePagFor; false
    // binds a plain list to the description. The true rows are the tabs of banks 756, 637, 41 and
    // 422, the same four for which MostraTabBanco opens the lists, so the two places must change
    // together.
    bool Lookup;
};

const Seletor Seletores[] = {
    {"TabBradesco", "DBComboBox1", false},
    {"TabHSBC", "DBComboBox2", false},
    {"TabBrasil", "dbFormaLancamento", false},
    {"TabReal", "dbFormaLancamentoReal", false},
    {"TabUnibanco", "dbFormaLancamentoUnb", false},
    {"TabCitibank", "dbFormaLancamentoCtb", false},
    {"TabItau", "dbFormaLancamentoItau", false},
    {"TabSantander", "dbFormaLancamentoSantander", false},
    {"TabBradescoCNAB240", "DBCBFormaLancamentoBradesco", false},
    {"TbSSicoob", "DBLkC_ModalidadeSicoob", true},
    {"tabSofisa", "cmbSofisaModalidade", true},
    {"tabBanrisul", "cmbBanrisulModalidade", true},
    {"tabSafra", "cmbSafraModalidade", true},
};

// The CitiBank branches a payment may be sent to.
const char *const FiliaisCitiBank[][2] = {
    {"001", "SÃO PAULO"}, {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},      {"006", "RECIFE"},
    {"007", "SALVADOR"},  {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
    {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"},
};

// The payee's columns a title's own favoured party decides.
const QStringList ColunasFavorecido = {
    QStringLiteral("CODIGO_BANCO_FORNECEDOR"),   QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
    QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("DIGITO_CONTA_FORNECEDOR"),
    QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"),   QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
    QStringLiteral("CNPJ_CPF_FAVORECIDO")};

// Turns a UTF-8 literal into the text a control can show; reading the same bytes as Latin-1 would
// break the accents in the captions.
QString Texto(const char *s) { return QString::fromUtf8(s); }

TField *Campo(TDataSet *d, const char *nome) { return d->FieldByName(QString::fromLatin1(nome)); }

// Treats null and the empty string alike. The screen blanks some fields with an empty string
// instead of clearing them, and they must still count as free to be filled again.
bool Vazio(TField *f) { return f->IsNull() || f->AsString().isEmpty(); }

// Takes the result of a lookup by name directly: a null control is passed over, so callers need
// not test each one.
template <class T> void Mostra(T *c, bool visivel)
{
    if (c)
        c->SetVisible(visivel);
}

// Records the column name but attaches no data source, because the payable detail that owns it may
// not exist yet. LigaControles attaches it at a showing, and edits made here rely on that step to
// display anything.
TDBEdit *EditCampo(TForm *form, TWinControl *pai, const char *nome, const char *campo, int left, int top,
                   int width = 90)
{
    auto *e = Controle<TDBEdit>(form, pai, nome, left, top, width, 22);
    e->SetDataField(QString::fromLatin1(campo));
    return e;
}

TDBRadioGroup *RadioPessoa(TForm *form, TWinControl *pai, const QString &nome, int left, int top)
{
    auto *r = new TDBRadioGroup(form, pai);
    r->SetName(nome);
    r->SetCaption(QStringLiteral("Tipo Pessoa"));
    r->SetItems({QStringLiteral("Física "), QStringLiteral("Jurídica")});
    // Items and Values are paired by position: the first choice stores F and the second J in the
    // record.
    r->Values = {QStringLiteral("F"), QStringLiteral("J")};
    r->SetColumns(2);
    r->SetDataField(QStringLiteral("TIPO_PESSOA_FAVORECIDO"));
    r->SetBounds(left, top, 180, 40);
    return r;
}

} // namespace

// Builds the screen in an order that later steps depend on. Bank tabs and sub-tabs come first,
// because the controls after them find their parent by name; then the controls, then the queries,
// and last the lookups that take a query's source as their list.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaTela()
{
    SetBounds(Left(), Top(), 900, 600);

    B_AtualizaCadForn = Controle<TSpeedButton>(this, ToolBar1, "B_AtualizaCadForn", 0, 0, 130, 25,
                                               "&Atualizar Fornecedor");
    B_Leitor = Controle<TSpeedButton>(this, ToolBar1, "B_Leitor", 0, 0, 70, 25, "&Leitor");

    Panel1 = Controle<TPanel>(this, this, "Panel1", 0, 45, 900, 40);
    Controle<TLabel>(this, Panel1, "Label1", 8, 12, 40, 16, "Banco");
    DBEdit2 = EditCampo(this, Panel1, "DBEdit2", "CODIGO_BANCO_MODALIDADE", 50, 9, 60);
    SpeedButton6 = Controle<TSpeedButton>(this, Panel1, "SpeedButton6", 112, 9, 22, 22, "...");
    SpeedButton6->SetHint(QStringLiteral("Pesquisa Banco"));
    SpeedButton7 = Controle<TSpeedButton>(this, Panel1, "SpeedButton7", 136, 9, 22, 22, "+");
    SpeedButton7->SetHint(QStringLiteral("Cadastrar Bancos"));
    DBText2 = Controle<TDBText>(this, Panel1, "DBText2", 165, 12, 400, 16);
    DBText2->SetDataField(QStringLiteral("BANCO_MODALIDADE"));
    DBEdit2->OnExit = [this](TObject *s) { DBEdit2Exit(s); };
    // F3 in the bank code does the same as the search button, through its Click, so both ways run
    // SpeedButton6Click.
    DBEdit2->OnKeyDown = [this](TObject *, TKey &Key, TShiftState) {
        if (Key == VK_F3)
            SpeedButton6->Click();
    };
    SpeedButton6->OnClick = [this](TObject *s) { SpeedButton6Click(s); };

    PageControl1 = Controle<TPageControl>(this, this, "PageControl1", 0, 85, 900, 475);
    PageControl1->OnChange = [this](TObject *s) { PageControl1Change(s); };
    for (const AbaBanco &b : AbasBanco) {
        auto *aba = new TTabSheet(this, PageControl1);
        aba->SetName(QString::fromLatin1(b.Aba));
        aba->SetCaption(Texto(b.Titulo));
        auto *paginas = Controle<TPageControl>(this, aba, b.Paginas, 0, 60, 890, 380);
        // Scans the whole table for every bank and keeps the rows that name it, so pages appear in
        // table order. TabHSBC, for example, gets PageControl3 with TabSheet1 and TabSheet2 and
        // nothing else.
        for (const SubAba &s : SubAbas) {
            if (qstrcmp(s.Aba, b.Aba) != 0)
                continue;
            auto *pagina = new TTabSheet(this, paginas);
            pagina->SetName(QString::fromLatin1(s.Nome));
            pagina->SetCaption(Texto(s.Titulo));
        }
    }
    for (const Seletor &s : Seletores) {
        auto *aba = Componente<TTabSheet>(s.Aba);
        // The lookup writes the modality code itself, while the plain list writes its description.
        // The lookup's list source is set further down, since the query behind it has not been
        // made at this point.
        if (s.Lookup) {
            auto *c = Controle<TDBLookupComboBox>(this, aba, s.Nome, 10, 25, 400, 22);
            c->SetDataField(QStringLiteral("MODALIDADE_PAGAMENTO"));
        } else {
            auto *c = Controle<TDBComboBox>(this, aba, s.Nome, 10, 25, 400, 22);
            c->SetDataField(QStringLiteral("DESCRICAO_MODALIDADE"));
        }
    }

    for (const ContaFavorecido &c : ContasFavorecido) {
        auto *pai = Componente<TTabSheet>(c.SubAba);
        // These five columns are repeated on every sub-tab in the table. Code that locks, opens or
        // recolours them goes by the column and not by the control's name, so an edit added with
        // one of these columns falls under the same rules.
        EditCampo(this, pai, c.Banco, "CODIGO_BANCO_FORNECEDOR", 10, 10, 60);
        Controle<TSpeedButton>(this, pai, c.Pesquisa, 72, 10, 22, 22, "...");
        EditCampo(this, pai, c.Agencia, "CODIGO_AGENCIA_FORNECEDOR", 100, 10, 60);
        EditCampo(this, pai, c.DigitoAgencia, "DIGITO_AGENCIA_FORNECEDOR", 165, 10, 25);
        EditCampo(this, pai, c.Conta, "CONTA_CORRENTE_FORNECEDOR", 195, 10, 100);
        EditCampo(this, pai, c.DigitoConta, "DIGITO_CONTA_FORNECEDOR", 300, 10, 25);
    }
    for (const PainelFavorecido &p : PaineisFavorecido) {
        TWinControl *pai = Componente<TTabSheet>(p.SubAba);
        const QString sufixo = QString::fromLatin1(p.Sufixo);
        // Without a panel of its own the party sits below the payee's account.
        int topo = 45;
        // Three layouts come out of this. With both panels, as for Itaú, the name sits at 5 in the
        // outer panel and the radio at 5 in the inner one. With the name panel alone, as for
        // Sofisa, the radio goes to 5 + 28 = 33. With no panel, as on TabSheet_cc, the name is at
        // 45 and the radio at 73.
        if (p.Nome) {
            pai = Controle<TPanel>(this, pai, p.Nome, 5, 40, 600, 90);
            topo = 5;
        }
        auto *nome = new TDBEdit(this, pai);
        nome->SetName(QStringLiteral("dbeRazaoFavorecido") + sufixo);
        nome->SetDataField(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"));
        nome->SetBounds(5, topo, 380, 22);
        TWinControl *dados = pai;
        int topoDados = topo + 28;
        // When there is an inner panel it becomes the parent of the type and the number, so hiding
        // it hides both and leaves the name in place.
        if (p.Documento) {
            dados = Controle<TPanel>(this, pai, p.Documento, 0, 30, 600, 55);
            topoDados = 5;
        }
        RadioPessoa(this, dados, QStringLiteral("rgTipoPessoaFavorecido") + sufixo, 5, topoDados);
        auto *doc = new TDBEdit(this, dados);
        doc->SetName(QStringLiteral("dbeCnpjCpfFavorecido") + sufixo);
        doc->SetDataField(QStringLiteral("CNPJ_CPF_FAVORECIDO"));
        doc->SetBounds(190, topoDados + 15, 150, 22);
    }
    // The radio groups whose captions the credit sub-tabs show plain.
    Componente<TDBRadioGroup>("rgTipoPessoaFavorecidoBB")->SetName(QStringLiteral("rgTipoPessoaBB"));
    // Renamed after the loop because the loop builds names from the suffix. From here on a lookup
    // under the old names no longer finds these two groups, and the OnShow handlers of TabBrasil
    // and TabReal use the new ones.
    Componente<TDBRadioGroup>("rgTipoPessoaFavorecidoReal")->SetName(QStringLiteral("rgTipoPessoaReal"));

    // Itaú: who pays and who draws the bill.
    auto *pagador = Controle<TPanel>(this, Componente<TTabSheet>("TabCreditoCCItau"), "pnlPagadorItau", 5, 135, 600, 120);
    const char *const colunasPagador[] = {"RAZAO_SOCIAL_PAGADOR", "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR",
                                          "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR"};
    int topo = 5;
    for (const char *coluna : colunasPagador) {
        auto *e = new TDBEdit(this, pagador);
        e->SetName(QStringLiteral("dbe") + QString::fromLatin1(coluna));
        e->SetDataField(QString::fromLatin1(coluna));
        e->SetBounds(coluna[0] == 'R' ? 5 : 390, topo, coluna[0] == 'R' ? 380 : 150, 22);
        if (coluna[0] == 'C')
            topo += 55;
    }
    // Santander shows the title's own note for the bank, which is not the
    // record's to edit.
    auto *observacao =
        Controle<TPanel>(this, Componente<TTabSheet>("TabCreditoCCSantander"), "pnlObservacao", 5, 260, 600, 80);
    auto *memo = Controle<TMemo>(this, observacao, "mmObservacaoPagFor", 5, 5, 590, 70);
    memo->SetReadOnly(true);

    for (const CodigoBarras &c : CodigosBarras) {
        auto *pai = Componente<TTabSheet>(c.SubAba);
        // Made for every row, even where the table names no edit. These groups are not bound to
        // the record, so their choice outlives a showing unless it is reset.
        auto *rg = Controle<TRadioGroup>(this, pai, c.Leiaute, 10, 270, 300, 40);
        rg->SetItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
        rg->SetColumns(2);
        if (c.Edit)
            Controle<TEdit>(this, pai, c.Edit, 10, 315, 500, 22);
    }

    // Bradesco PagFor.
    auto *bradesco = Componente<TTabSheet>("TabBradesco");
    Controle<TLabel>(this, bradesco, "Label4", 420, 28, 40, 16, "Valor");
    // The PagFor tab's amount. It stands on the bank tab and not on a page, so it stays in view
    // whichever page is open; AbaBradescoPorModalidade decides by modality whether it can be typed
    // in.
    EditCampo(this, bradesco, "DBEdit1", "VALOR", 460, 25, 110);
    auto *cc = Componente<TTabSheet>("TabSheet_cc");
    Controle<TLabel>(this, cc, "Label45", 10, 140, 120, 16, "Tipo de Documento");
    auto *tipoDoc = Controle<TDBRadioGroup>(this, cc, "AdrockRadioGroup5", 10, 158, 400, 60);
    tipoDoc->SetDataField(QStringLiteral("TIPO_DOCUMENTO"));
    Controle<TLabel>(this, cc, "Label3", 420, 140, 160, 16, "Hora Consulta Saldo");
    EditCampo(this, cc, "AdrockDBDateTimeEdit1", "HORA_CONSULTA_SALDO", 420, 158, 120);
    auto *doc = Componente<TTabSheet>("TabSheet_doc");
    auto *tipoDocTed = Controle<TDBRadioGroup>(this, doc, "AdrockRadioGroup2", 10, 130, 300, 40, "Tipo DOC/TED");
    tipoDocTed->SetItems({QStringLiteral("C (Outra Titularidade)"), QStringLiteral("D (Mesma Titularidade)")});
    // The record stores the letter, not the caption or the position of the choice.
    tipoDocTed->Values = {QStringLiteral("C"), QStringLiteral("D")};
    tipoDocTed->SetDataField(QStringLiteral("CAMPO_LIVRE"));
    auto *finalidade3 = Controle<TDBRadioGroup>(this, doc, "AdrockRadioGroup3", 10, 175, 300, 40, "Finalidade");
    finalidade3->SetDataField(QStringLiteral("FINALIDADE_DOC"));
    // Bound to the record being edited: the payment file reads the purpose
    // from the record, and the title is not this form's to change.
    auto *finalidade4 = Controle<TDBRadioGroup>(this, doc, "AdrockRadioGroup4", 320, 175, 300, 40, "Finalidade");
    finalidade4->SetItems({QStringLiteral("Crédito em Conta Corrente"), QStringLiteral("DOC para Depósito Judicial")});
    // What is stored comes from this list and not from the position: the second choice writes 12.
    finalidade4->Values = {QStringLiteral("1"), QStringLiteral("12")};
    finalidade4->SetDataField(QStringLiteral("FINALIDADE_DOC"));
    Controle<TLabel>(this, doc, "Label2", 10, 225, 160, 16, "Hora Consulta Saldo");
    EditCampo(this, doc, "AdrockDBDateTimeEdit4", "HORA_CONSULTA_SALDO", 10, 243, 120);
    EditCampo(this, Componente<TTabSheet>("TabSheet_ChequeOp"), "Edit1", "INSTRUCAO", 10, 140, 500);
    // Shares the payee's bank column with the credit sub-tabs though it is not in
    // ContasFavorecido. Locking and unlocking reach it because they go by column.
    EditCampo(this, Componente<TTabSheet>("TabSheet_terceiro"), "edBanco", "CODIGO_BANCO_FORNECEDOR", 10, 10, 60);

    // HSBC.
    auto *hsbc = Componente<TTabSheet>("TabHSBC");
    EditCampo(this, hsbc, "DBEdit3", "VALOR", 460, 25, 110);
    auto *credito = Componente<TTabSheet>("TabSheet1");
    auto *servico = Controle<TDBRadioGroup>(this, credito, "AdrockDBRadioGroup12", 10, 140, 400, 40, "Tipo de Serviço");
    // Bound to the same column as the purpose groups of the Bradesco DOC page, so the record holds
    // one value for them all.
    servico->SetDataField(QStringLiteral("FINALIDADE_DOC"));
    Controle<TLabel>(this, credito, "Label17", 10, 190, 80, 16, "Código INSS");
    // This edit, its label, its search button and the description beside it are shown and hidden
    // as one by AbaHSBCPorModalidade, which shows them for modality 34.
    EditCampo(this, credito, "DBEdit11", "CODIGO_PARAMETRO_PAG_INSS", 10, 208, 80);
    Controle<TSpeedButton>(this, credito, "SpeedButton9", 92, 208, 22, 22, "...");
    auto *inss = Controle<TDBText>(this, credito, "DBText4", 120, 211, 400, 16);
    inss->SetDataField(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"));
    EditCampo(this, Componente<TTabSheet>("TabSheet2"), "DBEdit13", "CODIGO_BANCO_FORNECEDOR", 10, 10, 60);

    auto *brasil = Componente<TTabSheet>("TabBrasil");
    // The group is looked up when the tab is shown, not when the handler is set, so it must be
    // found under the name given above. The destructor takes the handler away before the controls
    // go.
    brasil->OnShow = [this](TObject *) { Componente<TDBRadioGroup>("rgTipoPessoaBB")->SetFontBold(false); };
    Componente<TTabSheet>("TabReal")->OnShow = [this](TObject *) {
        Componente<TDBRadioGroup>("rgTipoPessoaReal")->SetFontBold(false);
    };

    // The bar-code fields of a bill: one row per field, never added by hand.
    Q_Grid = std::make_unique<TQuery>(QStringLiteral("Q_Grid"), QStringLiteral("Data_Base"));
    Upd_Grid = std::make_unique<TUpdateSQL>();
    // Edits to the rows stay in memory with the update object instead of being written to a table
    // as each row is posted.
    Q_Grid->SetCachedUpdates(true);
    Q_Grid->SetUpdateObject(Upd_Grid.get());
    Q_Grid->BeforeInsert = [this](TDataSet *d) { Q_GridBeforeInsert(d); };
    Q_Grid->BeforeScroll = [this](TDataSet *d) { Q_GridBeforeScroll(d); };
    Q_Grid->AfterScroll = [this](TDataSet *d) { Q_GridAfterScroll(d); };
    DS_Grid = std::make_unique<TDataSource>(QStringLiteral("DS_Grid"));
    DS_Grid->SetDataSet(Q_Grid.get());

    struct Lista {
        // References to the form's own pointers, so that one loop can make all four query and
        // source pairs and leave them in the members.
        std::unique_ptr<TQuery> &Query;
        std::unique_ptr<TDataSource> &Fonte;
        const char *Nome;
        const char *Sql;
    };
    // The four statements take the same codigo_banco parameter, which lets
    // AbreListasPagamentoBanco refill them in one loop. A statement added here with another
    // parameter would not fit that loop.
    const Lista listas[] = {
        {Q_ModalidadePagFor, DS_ModalidadePagFor, "ModalidadePagFor",
         "SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao"
         " FROM korva_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :codigo_banco"
         " ORDER BY descricao_modalidade"},
        {Q_FinalidadeDocPagto, DS_FinalidadeDocPagto, "FinalidadeDocPagto",
         "SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM korva_fin.v_finalidade_doc_pagto"
         " WHERE codigo_banco = :codigo_banco"},
        {Q_CompTipoServicoPagto, DS_CompTipoServicoPagto, "CompTipoServicoPagto",
         "SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco"
         " FROM korva_fin.v_comp_tipo_servico_pagto WHERE codigo_banco = :codigo_banco"},
        {Q_FinalidadeTedPagto, DS_FinalidadeTedPagto, "FinalidadeTedPagto",
         "SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM korva_fin.v_finalidade_ted_pagto"
         " WHERE codigo_banco = :codigo_banco"},
    };
    // Nothing is opened here, as no bank is known yet. The queries stay closed until
    // MostraTabBanco meets a bank that uses them.
    for (const Lista &l : listas) {
        l.Query = std::make_unique<TQuery>(QStringLiteral("Q_") + QString::fromLatin1(l.Nome),
                                           QStringLiteral("Data_Base"));
        l.Query->SQL().SetText(QString::fromLatin1(l.Sql));
        l.Fonte = std::make_unique<TDataSource>(QStringLiteral("DS_") + QString::fromLatin1(l.Nome));
        l.Fonte->SetDataSet(l.Query.get());
    }
    // Has to follow the loop above, which makes DS_ModalidadePagFor. The user sees the description
    // and the record receives the code, matching the column these lookups were bound to.
    for (const char *nome : {"DBLkC_ModalidadeSicoob", "cmbSofisaModalidade", "cmbBanrisulModalidade",
                             "cmbSafraModalidade"}) {
        auto *c = Componente<TDBLookupComboBox>(nome);
        c->SetListSource(DS_ModalidadePagFor.get());
        c->SetKeyField(QStringLiteral("MODALIDADE_PAGAMENTO"));
        c->SetListField(QStringLiteral("DESCRICAO_MODALIDADE"));
    }
    // Supplies name, person type and tax number of the title's local company, which
    // AjustaTelaModalidade offers as the payer when Itaú's party panel is visible.
    Q_EmpresaLocal = std::make_unique<TQuery>(QStringLiteral("Q_EmpresaLocal"), QStringLiteral("Data_Base"));
    Q_EmpresaLocal->SQL().SetText(QStringLiteral("SELECT cgc, razao_social, tipo_pessoa FROM korva_fis.empresa"
                                                 " WHERE codigo_empresa = :codigo_empresa"));

    // These come last so that the tabs, controls and queries made above already exist when they
    // run.
    CriaAbasContas();
    CriaLeitorCodBar();
    CriaRegrasModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate(TObject *)
{
    // The social-security payment codes list comes with the Unibanco tax
    // searches that read it.
    QStringList filiais;
    for (const auto &f : FiliaisCitiBank)
        filiais << QStringLiteral("SELECT %1'%2' \"Código\", '%3' \"Filial\" FROM DUAL")
                       .arg(filiais.isEmpty() ? Prg + QLatin1Char(' ') : QString(), Texto(f[0]), Texto(f[1]));
    SQL_FilialCitiBank = filiais.join(QStringLiteral("\nUNION ALL\n"));
    // A row of the bar-code field list: the field's description, value and
    // column travel as bound values, never as statement text.
    SQL_Boleto = QStringLiteral("SELECT ") + Prg +
                 QStringLiteral(" CAST(:DESCRICAO_CAMPO AS VARCHAR(200)) DESCRICAO_CAMPO,"
                                " CAST(:VALOR_CAMPO AS VARCHAR(200)) VALOR_CAMPO,"
                                " CAST(:NOME_CAMPO AS VARCHAR(60)) NOME_CAMPO FROM DUAL");
}

// Data controls are bound when the form is first shown: the record's source
// belongs to the payable detail, made after this form.
void TF_Titulo_Pagar_Detalhe_Modalidade::LigaControles()
{
    // Without the payable detail there is no source to give, and the controls stay unbound until a
    // later showing finds one.
    TDataSource *fonte = F_Titulo_Pagar_Detalhe ? F_Titulo_Pagar_Detalhe->DS_Titulo_Modalidade : nullptr;
    if (!fonte)
        return;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto *b = dynamic_cast<TFieldBinding *>(Components(i));
        // A control that already has a source keeps it, so one bound elsewhere to another source
        // is not taken over, and later showings pass over what was bound before. Controls with no
        // column name are left alone.
        if (b && !b->DataSource() && !b->DataField().isEmpty())
            b->SetDataSource(fonte);
    }
}

// Shows the tabs that match the record's bank and hides the others. With the table closed, or no
// bank on the record, no tab is left. It ends by rerunning AjustaTelaModalidade, because the
// panels and defaults there depend on which tab is up.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const bool aberta = MainTable && MainTable->Active();
    const int banco = aberta ? Campo(MainTable, "CODIGO_BANCO_MODALIDADE")->AsInteger() : 0;
    // The exact text CNAB 240 selects that layout; any other value, the empty one included, counts
    // as PagFor. Both DBEdit2Exit and FormShow therefore set leiaute_pagfor before calling this
    // method.
    const bool cnab240 = leiaute_pagfor == QStringLiteral("CNAB 240");
    for (const AbaBanco &b : AbasBanco) {
        bool visivel = aberta && banco == b.Banco;
        // With bank 237 and the layout CNAB 240, the PagFor row gives false == true and hides
        // TabBradesco, while the Cnab240 row gives true == true and shows TabBradescoCNAB240. With
        // PagFor the two results swap.
        if (b.Layout != Leiaute::Qualquer)
            visivel = visivel && (b.Layout == Leiaute::Cnab240) == cnab240;
        Componente<TTabSheet>(b.Aba)->SetTabVisible(visivel);
    }
    V_ModalidadePagamento.clear();
    // The banks whose modality selector is a lookup. Their lists must be filled again for the bank
    // now chosen, or the selector would offer the codes of the previous one.
    if (aberta && (banco == 41 || banco == 422 || banco == 637 || banco == 756))
        AbreListasPagamentoBanco();
    AjustaTelaModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AbreListasPagamentoBanco()
{
    const QVariant banco = Campo(MainTable, "CODIGO_BANCO_MODALIDADE")->Value();
    for (TQuery *q : {Q_ModalidadePagFor.get(), Q_FinalidadeDocPagto.get(), Q_CompTipoServicoPagto.get(),
                      Q_FinalidadeTedPagto.get()}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsFloat(banco.toDouble());
        q->Open();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change(TObject *) { AjustaTelaModalidade(); }

// Brings panels and party data into line with the current tab. AjustaTelaBanco goes first, since
// each later step asks which panels are visible. On a new record the supplier's data then fills
// empty fields, the title's own favoured party overrides it, and data whose panel is hidden is
// blanked at the end; moving that last step up would let a later copy bring hidden data back.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaTelaModalidade()
{
    Mostra(Componente<TTabSheet>("TabPix"), false);
    Mostra(Componente<TPanel>("pnlObservacao"), false);
    if (!MainTable || !MainTable->Active())
        return;
    TDataSet *M = MainTable;
    // Marks a record still being inserted. The supplier's defaults, the favoured party's copy and
    // the final blanking depend on it, so a saved record keeps the party it was saved with.
    const bool novo = M->State() == dsInsert;
    TDataSet *titulo = F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar : nullptr;
    const int banco = Campo(M, "CODIGO_BANCO_MODALIDADE")->AsInteger();
    const bool cnab240 = leiaute_pagfor == QStringLiteral("CNAB 240");
    AjustaTelaBanco(banco, cnab240);
    // True as soon as one of the named controls is visible. A name that is not found counts as not
    // visible and raises nothing.
    auto visivel = [this](std::initializer_list<const char *> nomes) {
        for (const char *n : nomes) {
            auto *c = Componente<TControl>(n);
            if (c && c->Visible())
                return true;
        }
        return false;
    };
    // Gives an empty value when the title form does not exist; as a number that reads as 0, which
    // the test on CODIGO_FAVORECIDO takes as no favoured party.
    auto tituloCampo = [titulo](const char *nome) { return titulo ? Campo(titulo, nome)->Value() : QVariant(); };

    // Fills the name from the supplier while it is still empty, so running this again after a
    // change of tab does not replace what the user typed.
    if (novo && Vazio(Campo(M, "RAZAO_SOCIAL_FAVORECIDO")) &&
        visivel({"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander",
                 "pnlFavorecidoUnb", "pnlFavorecidoCtb", "TabBradesco", "TabBradescoCNAB240", "TabHSBC",
                 "PnlFavorecidoSicoob"}))
        Campo(M, "RAZAO_SOCIAL_FAVORECIDO")->SetValue(tituloCampo("RAZAO_SOCIAL_FORNECEDOR"));

    const bool itau = visivel({"pnlFavorecidoItau"});
    // Itaú also needs a payer and a drawer. These steps do not ask for a new record: whenever the
    // panel is visible and a field is empty it is filled, also on a record under edit.
    if (itau) {
        Q_EmpresaLocal->Close();
        Q_EmpresaLocal->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(tituloCampo("CODIGO_EMPRESA_LOCAL"));
        Q_EmpresaLocal->Open();
        if (Vazio(Campo(M, "RAZAO_SOCIAL_SACADOR")))
            Campo(M, "RAZAO_SOCIAL_SACADOR")->SetValue(Campo(M, "RAZAO_SOCIAL_FAVORECIDO")->Value());
        // The payer's name decides for all three fields: if it is filled, the type and the number
        // are left as they are; if it is empty, all three are taken from the local company. When
        // the company is not found nothing is written.
        if (!Q_EmpresaLocal->IsEmpty() && Vazio(Campo(M, "RAZAO_SOCIAL_PAGADOR"))) {
            Campo(M, "RAZAO_SOCIAL_PAGADOR")->SetValue(Campo(Q_EmpresaLocal.get(), "RAZAO_SOCIAL")->Value());
            Campo(M, "TIPO_PESSOA_PAGADOR")->SetValue(Campo(Q_EmpresaLocal.get(), "TIPO_PESSOA")->Value());
            Campo(M, "CNPJ_CPF_PAGADOR")->SetValue(Campo(Q_EmpresaLocal.get(), "CGC")->Value());
        }
    }

    // Type and number are written as a pair, and the number alone decides, so a type chosen before
    // the number was typed is replaced by the supplier's.
    if (novo && Vazio(Campo(M, "CNPJ_CPF_FAVORECIDO")) &&
        visivel({"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb",
                 "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
        Campo(M, "TIPO_PESSOA_FAVORECIDO")->SetValue(tituloCampo("TIPO_PESSOA_FORNECEDOR"));
        Campo(M, "CNPJ_CPF_FAVORECIDO")->SetValue(tituloCampo("CGC_FORNECEDOR"));
    }

    if (itau && Vazio(Campo(M, "CNPJ_CPF_SACADOR"))) {
        Campo(M, "TIPO_PESSOA_SACADOR")->SetValue(Campo(M, "TIPO_PESSOA_FAVORECIDO")->Value());
        Campo(M, "CNPJ_CPF_SACADOR")->SetValue(Campo(M, "CNPJ_CPF_FAVORECIDO")->Value());
    }

    // Here the fields are not tested for being empty: the title's favoured party replaces the
    // supplier's defaults and anything typed, and an empty column in the title empties the field.
    // FormShow locks the matching edits for such titles.
    if (novo && tituloCampo("CODIGO_FAVORECIDO").toInt() != 0) {
        const char *const copias[][2] = {
            {"TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FORNECEDOR"},
            {"CNPJ_CPF_FAVORECIDO", "CGC_FAVORECIDO"},
            {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO_FAVORECIDO_CCE"},
            {"CODIGO_AGENCIA_FORNECEDOR", "AGENCIA_FAVORECIDO_CCE"},
            {"CONTA_CORRENTE_FORNECEDOR", "CONTA_FAVORECIDO_CCE"},
            {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_CCE"},
            {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_FAVORECIDO_CCE"},
            {"RAZAO_SOCIAL_FAVORECIDO", "RAZAO_FAVORECIDO"},
        };
        for (const auto &c : copias)
            Campo(M, c[0])->SetValue(tituloCampo(c[1]));
    }

    if (!novo)
        return;
    struct Paineis {
        int Banco;
        Leiaute Layout;
        // Control whose visibility decides whether the party's name is kept. Where a bank has no
        // separate panel it is the bank tab itself, or the same panel as for the document.
        const char *Nome;
        const char *Documento;
    };
    static const Paineis paineis[] = {
        {341, Leiaute::Qualquer, "pnlFavorecidoItau", "pnlDadosFavorecidoItau"},
        {237, Leiaute::PagFor, "TabBradesco", "TabBradesco"},
        {237, Leiaute::Cnab240, "pnlDadosFavorecidoBradesco", "pnlDadosFavorecidoBradesco"},
        {1, Leiaute::Qualquer, "pnlFavorecidoBB", "pnlDadosFavorecidoBB"},
        {33, Leiaute::Qualquer, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"},
        {41, Leiaute::Qualquer, "PnlBanrisulFavorecido", "PnlBanrisulFavorecido"},
        {422, Leiaute::Qualquer, "PnlSafraFavorecido", "PnlSafraFavorecido"},
        {356, Leiaute::Qualquer, "pnlFavorecidoReal", "pnlDadosFavorecidoReal"},
        {409, Leiaute::Qualquer, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"},
        {745, Leiaute::Qualquer, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"},
        {399, Leiaute::Qualquer, "TabHSBC", "TabHSBC"},
        {637, Leiaute::Qualquer, "pnlSofisaFavorecido", "pnlSofisaFavorecido"},
        {756, Leiaute::Qualquer, "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob"},
    };
    for (const Paineis &p : paineis) {
        // Picks the rows of the current bank, with the layout test used for the tabs. For 237 in
        // PagFor the Cnab240 row is skipped, and TabBradesco decides for both the name and the
        // document.
        if (p.Banco != banco || (p.Layout != Leiaute::Qualquer && (p.Layout == Leiaute::Cnab240) != cnab240))
            continue;
        // A party the user cannot see must not be saved with the record. Blanking with an empty
        // string keeps the field open to the defaults above, since Vazio accepts it as empty when
        // the panel is visible again.
        if (!Campo(M, "RAZAO_SOCIAL_FAVORECIDO")->IsNull() && !visivel({p.Nome}))
            Campo(M, "RAZAO_SOCIAL_FAVORECIDO")->SetAsString(QString());
        if (!Campo(M, "CNPJ_CPF_FAVORECIDO")->IsNull() && !visivel({p.Documento})) {
            Campo(M, "TIPO_PESSOA_FAVORECIDO")->SetAsString(QString());
            Campo(M, "CNPJ_CPF_FAVORECIDO")->SetAsString(QString());
        }
    }
}

// Refuses an insert whether it comes from the grid or from code, so rows of Q_Grid can come only
// from the result of its statement.
void TF_Titulo_Pagar_Detalhe_Modalidade::Q_GridBeforeInsert(TDataSet *) { Abort(); }

// Runs while the row being left is still the current one; the AfterScroll handler makes the same
// call once the new row is current.
void TF_Titulo_Pagar_Detalhe_Modalidade::Q_GridBeforeScroll(TDataSet *) { SetaValorCampoBoleto(false); }

void TF_Titulo_Pagar_Detalhe_Modalidade::Q_GridAfterScroll(TDataSet *) { SetaValorCampoBoleto(false); }

// ---------------------------------------------------------------- showing

// The payee's edits are locked only while the title names its own favoured
// party. The form is reused, so each showing first opens them again; the rules
// that follow (the bank tab's, the favoured party's) lock what they must.
void TF_Titulo_Pagar_Detalhe_Modalidade::DestravaFavorecido()
{
    // The buttons go by the table, while the edits below go by column. That way edits outside the
    // table, such as edBanco and DBEdit13, are opened too.
    for (const ContaFavorecido &c : ContasFavorecido)
        Componente<TSpeedButton>(c.Pesquisa)->SetEnabled(true);
    for (int i = 0; i < ComponentCount(); ++i) {
        if (auto *e = dynamic_cast<TDBEdit *>(Components(i))) {
            // Colour is restored together with the lock, because a locking showing greys the edit
            // as well. The column is compared in upper case, so the case used when binding does
            // not matter.
            if (ColunasFavorecido.contains(e->DataField().toUpper())) {
                e->SetReadOnly(false);
                e->SetColor(clWindow);
            }
        } else if (auto *r = dynamic_cast<TDBRadioGroupBase *>(Components(i))) {
            if (r->DataField().toUpper() == QStringLiteral("TIPO_PESSOA_FAVORECIDO"))
                r->SetReadOnly(false);
        }
    }
}

// Sets the reused form up for one record, and the order matters. It binds the controls, undoes the
// locks of the last showing, picks the tab, arranges the pages and fills defaults, clears what the
// modality does not use, and only then locks again for a closed note or a favoured party. A lock
// set earlier could be undone by the steps that open controls.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(TObject *Sender)
{
    TF_Titulo_Pagar_Detalhe *det = F_Titulo_Pagar_Detalhe;
    FirstTabField = DBEdit2;
    // The rest of the method reads the record without testing for it, so MainTable must be set by
    // here, from the detail or beforehand.
    if (det)
        MainTable = det->Q_Titulo_Modalidade;
    LigaControles();
    TDataSet *M = MainTable;
    TDataSet *titulo = F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar : nullptr;
    auto tituloCampo = [titulo](const char *nome) { return titulo ? Campo(titulo, nome)->Value() : QVariant(); };

    // A closed entry note locks the whole screen for its own title only.
    if (m_travadoPelaNota) {
        // Undone only if the last showing set this lock, which the flag remembers. B_Novo and
        // B_AtualizaCadForn were locked too but are not in the list below, because their state is
        // worked out afresh for each record further down.
        HabilitaControles(PageControl1, true);
        for (TControl *c : std::initializer_list<TControl *>{DBEdit2, SpeedButton6, SpeedButton7, B_Grava, B_Leitor})
            c->SetEnabled(true);
        m_travadoPelaNota = false;
    }
    DestravaFavorecido();
    B_Novo->SetEnabled(!F_Titulo_Pagar || F_Titulo_Pagar->utiliza_devolucao == 0);
    // A saved record brings its own layout, which must be known before MostraTabBanco chooses
    // between the two Bradesco tabs.
    if (M->State() == dsEdit)
        leiaute_pagfor = Campo(M, "LEIAUTE_PAGFOR")->AsString();
    // Hidden before the tabs are arranged, so that a panel left visible by an earlier record does
    // not carry over.
    Mostra(Componente<TPanel>("pnlPagadorItau"), false);
    MostraTabBanco();
    TF_DetailGrid2::FormShow(Sender);
    // Drops the bar-code rows of the record shown before.
    Q_Grid->Close();

    // Read once and used for the decisions below, so a change made to the field in between does
    // not alter them.
    const QString modalidade = Campo(M, "MODALIDADE_PAGAMENTO")->AsString();
    // The payee bank's name is the credit edit's to fill.
    auto *dbEdit19 = Componente<TDBEdit>("DBEdit19");
    // Filling the bank's name is a convenience: if the lookup or the assignment raises, the error
    // is swallowed and the form still opens. Modalities 45 and 47 are left out because the account
    // columns are cleared for them further down.
    if (modalidade != QStringLiteral("45") && modalidade != QStringLiteral("47") && !dbEdit19->Text().isEmpty()) {
        try {
            const QVariant nome = BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"),
                                             QStringLiteral("CODIGO_BANCO"), QString(),
                                             Campo(M, "CODIGO_BANCO_FORNECEDOR")->Value());
            Campo(M, "BANCO_CREDITO")->SetValue(nome);
        } catch (const Exception &) {
        }
    }
    for (const CodigoBarras &c : CodigosBarras) {
        // These edits are not bound to the record, so nothing but this line removes the text of
        // the previous bill.
        if (c.Edit)
            Componente<TEdit>(c.Edit)->SetText(QString());
        Componente<TRadioGroup>(c.Leiaute)->SetItemIndex(0);
    }
    // Needs the tabs already chosen, since it tests which one is visible. The two methods turn the
    // modality into a page and open or lock its fields.
    if (Componente<TTabSheet>("TabBradesco")->Visible())
        AbaBradescoPorModalidade();
    else if (Componente<TTabSheet>("TabHSBC")->Visible())
        AbaHSBCPorModalidade();
    Mostra(Componente<TTabSheet>("TabPix"), false);
    // MostraTabBanco has run this already; it runs again now that the pages and the base form's
    // own showing are done, because its defaults depend on what is visible.
    AjustaTelaModalidade();

    // The supplier's account is the last choice: a field is filled only if still empty, so account
    // data already copied from the title's favoured party wins.
    if (M->State() == dsInsert) {
        const char *const doFornecedor[][2] = {
            {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO"},
            {"CONTA_CORRENTE_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR"},
            {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_CORRENTE"},
            {"CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA"},
            {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA"},
        };
        for (const auto &c : doFornecedor) {
            // Each column is looked up under its own guard, so a failure on one leaves the others
            // to be filled.
            try {
                TField *f = Campo(M, c[0]);
                if (Vazio(f))
                    f->SetValue(BuscaValor(QStringLiteral("KORVA_MAT.Fornecedor"), QString::fromLatin1(c[1]),
                                           QStringLiteral("Codigo_Fornecedor"), QString(),
                                           tituloCampo("CODIGO_FORNECEDOR")));
            } catch (const Exception &) {
            }
        }
    }

    // Comes after the supplier's defaults, or the account just filled in would stay. Modality 45
    // clears in every state, 47 only on a record under edit. Both lose the six account columns; 45
    // also loses PIX_QRCODE and keeps the key, while 47 loses TIPO_CHAVE and CHAVE_PIX and keeps
    // the QR code.
    if (modalidade == QStringLiteral("45") || (modalidade == QStringLiteral("47") && M->State() == dsEdit)) {
        for (const char *c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                              "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            Campo(M, c)->Clear();
        if (modalidade == QStringLiteral("45"))
            Campo(M, "PIX_QRCODE")->Clear();
        else {
            Campo(M, "TIPO_CHAVE")->Clear();
            Campo(M, "CHAVE_PIX")->Clear();
        }
    }

    const int favorecido = tituloCampo("CODIGO_FAVORECIDO").toInt();
    // Updating the supplier's register is offered only when the title names no favoured party, as
    // the data on the screen then belongs to the supplier.
    B_AtualizaCadForn->SetEnabled(favorecido == 0);
    AbreLeitorCodBar();

    // Placed after the steps that enable buttons, B_Novo and B_AtualizaCadForn among them, so that
    // none of them reopens the screen. The flag tells the next showing to undo it.
    if (det && det->v_nota_entrada_fechado) {
        HabilitaControles(PageControl1, false);
        for (TControl *c : std::initializer_list<TControl *>{DBEdit2, SpeedButton6, SpeedButton7, B_Novo, B_Grava,
                                                              B_AtualizaCadForn, B_Leitor})
            c->SetEnabled(false);
        m_travadoPelaNota = true;
    }

    if (favorecido > 0) {
        for (const ContaFavorecido &c : ContasFavorecido)
            Componente<TSpeedButton>(c.Pesquisa)->SetEnabled(false);
        for (int i = 0; i < ComponentCount(); ++i) {
            if (auto *e = dynamic_cast<TDBEdit *>(Components(i))) {
                if (ColunasFavorecido.contains(e->DataField().toUpper()))
                    e->SetReadOnly(true);
                // Outside the column test on purpose of the loop's wider reach: any edit of the
                // form that is read-only by now turns grey, such as an amount locked by its
                // modality, and not just the favoured party's.
                if (e->ReadOnly())
                    e->SetColor(clBtnFace);
            } else if (auto *r = dynamic_cast<TDBRadioGroupBase *>(Components(i))) {
                if (r->DataField().toUpper() == QStringLiteral("TIPO_PESSOA_FAVORECIDO"))
                    r->SetReadOnly(true);
            }
        }
    }
    // Taken at the very end, after defaults and clearing, so it holds the payee's bank as the user
    // first sees it.
    NovoCodBanco = Campo(M, "CODIGO_BANCO_FORNECEDOR")->AsFloat();
}

// Maps the modality to a page of PageControl2 and sets which fields that page shows or locks. A
// modality with no branch here changes nothing, so the pages stay as they were.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbaBradescoPorModalidade()
{
    TDataSet *M = MainTable;
    const QString modalidade = Campo(M, "MODALIDADE_PAGAMENTO")->AsString();
    auto *paginas = Componente<TPageControl>("PageControl2");
    auto *valor = Componente<TDBEdit>("DBEdit1");
    // Leaves exactly one of the first four pages visible; TabDDA, the fifth, is not touched. A
    // null title keeps the caption the page has, while pages that serve several modalities pass
    // their own each time.
    auto so = [&](int pagina, const char *titulo) {
        paginas->SetVisible(true);
        for (int i = 0; i < 4; ++i)
            paginas->Pages(i)->SetTabVisible(i == pagina);
        if (titulo)
            paginas->Pages(pagina)->SetCaption(Texto(titulo));
        paginas->SetActivePageIndex(pagina);
    };
    // Label and control are switched together, so that no label is left standing without its
    // field.
    auto par = [this](const char *rotulo, const char *controle, bool visivel) {
        Mostra(Componente<TControl>(rotulo), visivel);
        Mostra(Componente<TControl>(controle), visivel);
    };
    // Modalities 03, 07 and 08 share the DOC page and differ in three things: the caption, whether
    // the amount is locked, which is so for 07, and whether the balance query time is shown, which
    // is so for 07 and 08.
    auto doc = [&](const char *titulo, bool valorSomenteLeitura, bool hora) {
        so(1, titulo);
        // The DOC/TED kind's own click rules come with the field exits.
        Componente<TControl>("AdrockRadioGroup2")->SetEnabled(true);
        Componente<TControl>("AdrockRadioGroup3")->SetEnabled(true);
        Componente<TControl>("AdrockRadioGroup4")->SetEnabled(true);
        valor->SetReadOnly(valorSomenteLeitura);
        par("Label2", "AdrockDBDateTimeEdit4", hora);
    };
    if (modalidade == QStringLiteral("01")) {
        so(0, "Crédito em Conta Corrente");
        // The instruction belongs to the cheque page and would otherwise stay in the record
        // unseen. The test for null spares a record that has none from being changed.
        if (!Campo(M, "INSTRUCAO")->IsNull())
            Campo(M, "INSTRUCAO")->Clear();
        par("Label45", "AdrockRadioGroup5", true);
        valor->SetReadOnly(false);
        par("Label3", "AdrockDBDateTimeEdit1", false);
        // Document type 05 is set for new records alone; a saved record keeps its own.
        if (M->State() == dsInsert)
            Campo(M, "TIPO_DOCUMENTO")->SetAsString(QStringLiteral("05"));
    } else if (modalidade == QStringLiteral("02")) {
        so(3, nullptr);
        valor->SetReadOnly(true);
    } else if (modalidade == QStringLiteral("03")) {
        doc("DOC - Documento de Ordem de Crédito", false, false);
    } else if (modalidade == QStringLiteral("05")) {
        // Uses the same page as 01 under another caption, with the roles swapped: the balance
        // query time is shown and the document type is hidden.
        so(0, "Crédito em Conta Corrente Real Time");
        par("Label45", "AdrockRadioGroup5", false);
        valor->SetReadOnly(false);
        par("Label3", "AdrockDBDateTimeEdit1", true);
    } else if (modalidade == QStringLiteral("07")) {
        doc("TED CIP", true, true);
    } else if (modalidade == QStringLiteral("08")) {
        doc("TED STR", false, true);
    } else if (modalidade == QStringLiteral("31")) {
        so(2, nullptr);
        // The bill's bank name and bar-code type follow with the bills tabs.
        valor->SetReadOnly(true);
    }
}

// Chooses between the two HSBC pages, of which one is visible at a time. Modalities in the table
// below open the credit page and return; 30 and 31 open the bills page; any other leaves the pages
// alone and just hides the social-security fields.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbaHSBCPorModalidade()
{
    TDataSet *M = MainTable;
    const QString modalidade = Campo(M, "MODALIDADE_PAGAMENTO")->AsString();
    auto *paginas = Componente<TPageControl>("PageControl3");
    auto *credito = Componente<TTabSheet>("TabSheet1");
    auto *cobranca = Componente<TTabSheet>("TabSheet2");
    // Opens or locks the agency and the account number apart, each with its check digit. The
    // colour follows the lock, so both must be set together here.
    auto conta = [this](bool agencia, bool numero) {
        const std::pair<const char *, bool> edits[] = {
            {"DBEdit7", agencia}, {"DBEdit9", agencia}, {"DBEdit8", numero}, {"DBEdit10", numero}};
        for (const auto &e : edits) {
            auto *c = Componente<TDBEdit>(e.first);
            c->SetReadOnly(!e.second);
            c->SetColor(e.second ? clWindow : clMenu);
        }
    };
    auto inss = [this](bool visivel) {
        for (const char *c : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"})
            Mostra(Componente<TControl>(c), visivel);
    };
    struct Credito {
        const char *Modalidade;
        const char *Titulo;
        // Whether each part of the account may be typed in. Modality 02, for example, opens the
        // agency and its digit and locks the account number and its digit.
        bool Agencia, Numero;
    };
    static const Credito creditos[] = {
        {"01", "Crédito em Conta Corrente", true, true},
        {"02", "Crédito Administrativo", true, false},
        {"03", "DOC - Documento de Ordem de Crédito", true, true},
        {"05", "Crédito em Conta Poupança", false, true},
        {"07", "Emissão de Cheque Salário", false, false},
        {"34", "Arrecadação de Tributos Federeais", false, false},
    };
    for (const Credito &c : creditos) {
        if (modalidade != QLatin1String(c.Modalidade))
            continue;
        paginas->SetVisible(true);
        credito->SetTabVisible(true);
        cobranca->SetTabVisible(false);
        paginas->SetActivePage(credito);
        credito->SetCaption(Texto(c.Titulo));
        // Modality 34 is the exception among the credits: it locks the type of service and is the
        // one that shows the social-security code fields.
        const bool tributo = modalidade == QStringLiteral("34");
        Componente<TDBRadioGroup>("AdrockDBRadioGroup12")->SetReadOnly(tributo);
        conta(c.Agencia, c.Numero);
        inss(tributo);
        if (modalidade == QStringLiteral("03")) {
            Componente<TControl>("AdrockRadioGroup3")->SetEnabled(true);
            Componente<TControl>("AdrockRadioGroup4")->SetEnabled(true);
        }
        // Modalities 07 and 34 do not open the amount here; they leave it in the state it had.
        if (modalidade != QStringLiteral("07") && !tributo)
            Componente<TDBEdit>("DBEdit3")->SetReadOnly(false);
        return;
    }
    inss(false);
    if (modalidade == QStringLiteral("30") || modalidade == QStringLiteral("31")) {
        paginas->SetVisible(true);
        credito->SetTabVisible(false);
        cobranca->SetTabVisible(true);
        paginas->SetActivePage(cobranca);
        cobranca->SetCaption(modalidade == QStringLiteral("30")
                                 ? QStringLiteral("Liquidação de Títulos em Carteira de Cobrança no HSBC")
                                 : QStringLiteral("Liquidação de Títulos em Carteira em outros Bancos"));
    }
}

// ---------------------------------------------------------------- paying bank

void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click(TObject *)
{
    DBEdit2->SetFocus();
    // Lists only banks set up for electronic payment, the same condition DBEdit2Exit applies, so a
    // bank picked here is also found there.
    F_PesquisaGlobal->Query->SQL().SetLines({QStringLiteral("SELECT /*PRG #6018 */ Nome \"Nome\", Codigo_Banco \"Código\""),
                                             QStringLiteral("  FROM Korva_Fin.Banco"),
                                             QStringLiteral(" WHERE REMESSA_PAGAMENTO_ELETRONICO is not null and "
                                                            "Nome like :wordsearch ")});
    // The second column of the statement, the bank's code, is what Open returns; swapping the
    // columns would put the name into the code field.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    // Nothing chosen: the record is left as it was and is not put into edit.
    if (escolha.isNull())
        return;
    // The field can be assigned only in edit or insert, and a record that is merely being viewed
    // has to be put into edit first.
    if (!detalhe::EmEdicao(MainTable))
        MainTable->Edit();
    Campo(MainTable, "CODIGO_BANCO_MODALIDADE")->SetValue(escolha);
    // The value was set by code and not typed, so the exit rules are called directly to refresh
    // the bank's name, the layout and the tabs.
    DBEdit2Exit(DBEdit2);
}

// Carries a new paying bank through the screen. It fills the payee's bank while the record is
// being changed, then reads the paying bank's name and layout, and finally shows the matching tab.
// The layout has to be read before MostraTabBanco, which uses it to choose between the Bradesco
// tabs.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit(TObject *)
{
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    TField *banco = Campo(M, "CODIGO_BANCO_MODALIDADE");
    // With no bank, MostraTabBanco matches no row and hides all the tabs; no error is shown, as an
    // empty code is allowed.
    if (banco->IsNull() || banco->AsFloat() == 0) {
        MostraTabBanco();
        return;
    }
    if (M->State() == dsInsert || M->State() == dsEdit) {
        // The payee's bank is the first value found among three: the one saved on this modality,
        // the one in the supplier's register, and that of the supplier's active account with the
        // lowest id. The lateral join is a left one, so a supplier without accounts still gives a
        // row. Ids are compared as text, so an empty one matches nothing instead of failing as a
        // number.
        TQuery q(QStringLiteral("Q_BancoFavorecido"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral(
            "SELECT /*PRG #6018 */ COALESCE((SELECT m.CODIGO_BANCO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE m"
            "  WHERE CAST(m.ID_TITULO_PAGAR_MODALIDADE AS VARCHAR) = :titulo_modalidade"
            "  ORDER BY m.ID_TITULO_PAGAR_MODALIDADE LIMIT 1), f.CODIGO_BANCO, ce.CODIGO_BANCO) CODIGO_BANCO_FORNECEDOR"
            " FROM KORVA_FIN.TITULO_PAGAR t"
            " JOIN KORVA_MAT.FORNECEDOR f ON f.CODIGO_FORNECEDOR = t.CODIGO_FORNECEDOR"
            " LEFT JOIN LATERAL (SELECT c.CODIGO_BANCO FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE c"
            "  WHERE c.ID_ENTIDADE = f.ID_ENTIDADE AND c.ATIVA = 1"
            "  ORDER BY c.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1) ce ON TRUE"
            " WHERE CAST(t.SEQUENCIAL_TITULO_PAGAR AS VARCHAR) = :titulo"));
        q.ParamByName("titulo").SetAsString(Campo(M, "SEQUENCIAL_TITULO_PAGAR")->AsString());
        q.ParamByName("titulo_modalidade").SetAsString(Campo(M, "ID_TITULO_PAGAR_MODALIDADE")->AsString());
        q.Open();
        if (!q.IsEmpty()) {
            TField *favorecido = Campo(M, "CODIGO_BANCO_FORNECEDOR");
            const bool livre = !favorecido->ReadOnly;
            // A record under edit takes the value the query found; a new one takes it only where
            // the field is still empty. A read-only field is left alone in both cases.
            if (livre && (M->State() == dsEdit || Vazio(favorecido)))
                favorecido->SetValue(Campo(&q, "CODIGO_BANCO_FORNECEDOR")->Value());
            // Stays empty when the payee has no bank, so the name of an earlier bank is wiped from
            // BANCO_CREDITO.
            QVariant nome;
            if (!favorecido->IsNull())
                nome = BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"),
                                  QStringLiteral("CODIGO_BANCO"), QString(), favorecido->Value());
            Campo(M, "BANCO_CREDITO")->SetAsString(nome.toString());
        }
    }
    // Added to both lookups below, so a bank not set up for electronic payment gives no name and
    // no layout.
    const QString configurado = QStringLiteral(" REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL ");
    Campo(M, "BANCO_MODALIDADE")
        ->SetValue(BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                              configurado, banco->Value()));
    leiaute_pagfor = BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("LEIAUTE_PAGFOR"),
                                QStringLiteral("CODIGO_BANCO"), configurado, banco->Value())
                         .toString();
    // An empty layout stands for both cases, a bank that was not found and one with no layout on
    // file. All the tabs are hidden, and Abort leaves by exception, so MostraTabBanco is not
    // reached and a caller such as SpeedButton6Click stops as well.
    if (leiaute_pagfor.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Banco não Localizado! Por favor, verifique!"), mtError, {mbOK});
        for (int i = 0; i < PageControl1->PageCount(); ++i)
            PageControl1->Pages(i)->SetTabVisible(false);
        Abort();
    }
    MostraTabBanco();
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade()
{
    // Cleared only if the global pointer is this very form, so that destroying one instance does
    // not drop the reference to another.
    if (F_Titulo_Pagar_Detalhe_Modalidade == this)
        F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
    // Pages are taken out one by one as the controls go; the page that comes
    // up meanwhile must not run its handlers over controls already freed.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *pagina = dynamic_cast<TTabSheet *>(Components(i))) {
            // The handlers of TabBrasil and TabReal look up a radio group by name and use it at
            // once, which would fail if that group had gone first.
            pagina->OnShow = nullptr;
            pagina->OnHide = nullptr;
        }
}
