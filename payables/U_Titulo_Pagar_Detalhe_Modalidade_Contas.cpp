// The bills and utility codes of the payment-modality form. A bill's code is
// typed or read into an edit of the bank tab that is never stored: what
// reaches the record is what the payee bank's bar-code type takes out of it,
// shown again in the tab's field list. A utility or tax code is stored whole,
// with its four typed-line blocks, its value and its due date.

#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/RecusaPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/core/CodigoBarraArrecadacao.h"
#include "payables/core/CodigoBarraBoleto.h"
#include "payables/core/MensagensPagar.h"
#include "payables/core/RegistroCampos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QCoreApplication>
#include <QPointer>

using formularios::Controle;

namespace {

// This SQL comment is spliced into the statements assembled from pieces below. SqlPesquisaBanco
// carries the same text written out, so a change here has to be made there too.
const QString Prg = QStringLiteral("/*PRG #6018 */");
// One limit serves both modes of a bill's edit. A typed line has 47 digits and a bar code 44, so a
// typed line fits only when it is entered without dots or spaces.
constexpr int MaxCodigoBoleto = 47;
// The typed line of a utility or tax bill has 48 digits, split over four edits of 12 each.
constexpr int MaxBloco = 12;

// The controls of one bills tab, besides the code edit and the layout radio
// the rules' own table names.
struct AbaContas {
    // Name of the tab sheet that becomes the parent of the controls made for this row.
    const char *SubAba;
    // Besides naming the edit, this is the key of the tab: the handlers receive it and find both
    // this row and the rules' row by it.
    const char *Codigo;
    const char *Rotulo;
    const char *Tipo;
    const char *RotuloTipo;
    const char *PesquisaTipo;
    // The names of the field list's grid and of the value's label are built from this one with the
    // prefixes "grd" and "lbl", so renaming the edit renames those two as well.
    const char *Valor;
    // Null where the tab has no clear button; CriaAbasContas then creates none.
    const char *Limpa;
    const char *Banco;
    const char *PesquisaBanco;
    const char *NomeBanco;
    // Whether a failing lookup of the type's description is shown.
    bool ErroTipoRelatado;
};

// Each Codigo here must also stand in AbasBoleto(). CriaAbasContas looks the pair up while it
// builds the tabs, and a name that is missing there throws at that moment rather than when the tab
// is first used.
const AbaContas AbasContas[] = {
    {"TabSheet_terceiro", "ed_Codigo_Barra", "lb_Linha_Barra", "dbtTipoCodBar", "lblTipoCodBar", "psqTipoCodBar",
     "dbeCampoBoletoBrd", nullptr, "edBanco", "B_Banco_Pagfor", "lbbanco", false},
    {"TabDupBancariaBradesco", "edtCodBarBradesco", "Label230", "dbtTipoCodBarBradesco", "lblTipoCodBarBradesco",
     "psqTipoCodBarbradesco", "DBEdit157", nullptr, "dbtCodBancoFornBradesco", "psqBancoBradesco1",
     "lblBancoFornBradesco", false},
    {"TabDupBancariaBB", "edtCodBarBB", "lblCodBarBB", "dbtTipoCodBarBB", "lblTipoCodBarBB", "psqTipoCodBarBB",
     "dbeCampoBoletoBB", "btnApagaCodBarBB", "dbtCodBancoFornBB", "psqBancoBB", "lblBancoForn", false},
    {"TabDupBancariaSantander", "edtCodBarSantander", "lblCodBarSantander", "dbtTipoCodBarSantander",
     "lblTipoCodBarSantander", "psqTipoCodBarSantander", "dbeCampoBoletoSantander", nullptr,
     "dbtCodBancoFornSantander", "psqBancoSantander", "lblBancoFornSantander", false},
    {"tabBanrisulTT", "edtBanrisulCodBarraTT", "lblBanrisulCodBarras", "edtBanrisulTipoCodBarraTT",
     "LblTipoCodigoBarraBanrisul", "btnBanrisulTipoCodigoBarra", "edtBanrisulCampoCodBarraTT",
     "btnBanrisulCodBarraLimpa", "edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", "LblBancoFornBanrisul", true},
    {"TabDupBancariaItau", "edtCodBarItau", "lblCodBarItau", "dbtTipoCodBarItau", "lblTipoCodBarItau",
     "psqTipoCodBarItau", "dbeCampoBoletoItau", nullptr, "dbtCodBancoFornItau", "psqBancoItau", "lblBancoFornItau",
     false},
    {"TabDupBancariaReal", "edtCodBarReal", "lblCodBarReal", "dbtTipoCodBarReal", "lblTipoCodBarReal",
     "psqTipoCodBarReal", "dbeCampoBoletoReal", nullptr, "dbtCodBancoFornReal", "psqBancoReal", "lblBancoFornReal",
     false},
    {"TabSheet2", "edtCodBarHSBC", "Label20", "dbtTipoCodBarHSBC", "lblTipoCodBarHSBC", "psqTipoCodBarHSBC",
     "dbeCampoBoletoHSBC", nullptr, "DBEdit13", "SpeedButton10", "Label21", false},
    {"TabDupBancariaUnb", "edtCodBarUnb", "lblCodBarUnb", "dbtTipoCodBarUnb", "lblTipoCodBarUnb",
     "psqTipoCodBarUnb", "dbeCampoBoletoUnb", nullptr, "dbtCodBancoFornUnb", "psqBancoUnb", "lblBancoFornUnb",
     false},
    {"tabSafraTitulo", "edtSafraCodBarraTT", "lblSafraCodBarras", "edtSafraTipoCodBarraTT",
     "LblTipoCodigoBarraSafra", "btnSafraTipoCodigoBarra", "edtSafraCampoCodBarraTT", "btnSafraCodBarraLimpa",
     "edtSafraBancoFornecedorTT", "btnSafraBancoTT", "LblBancoFornSafra", true},
    {"tabSofisaTT", "edtSofisaCodBarraTT", "lblSofisaCodBarras", "edtSofisaTipoCodBarraTT",
     "LblTipoCodigoBarraSofisa", "btnSofisaTipoCodigoBarra", "edtSofisaCampoCodBarraTT", "btnSofisaCodBarraLimpa",
     "edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", "LblBancoFornSofisa", true},
    {"TabDupBancariaCtb", "edtCodBarCtb", "lblCodBarCtb", "dbtTipoCodBarCtb", "lblTipoCodBarCtb",
     "psqTipoCodBarCtb", "dbeCampoBoletouCtb", nullptr, "dbtCodBancoFornCtb", "psqBancoCtb", "lblBancoFornCtb",
     false},
    {"TbSDupBancariaSicoob", "EdtCodBarraSicoob", "Label296", "DBEdTipoCodBarSicoob", "LblTipoCodigoBarraSicoob",
     "SpBTipoCodigoBarraSicoob", "DBEdit184", "SpBCodigoBarraSicoob", "DBEdtCodBancoFornSicoob",
     "SpBBancoFornSicoob", "LblBancoFornSicoob", true},
};

// The sub-tab of each tab for bills and taxes with a bar code, and its
// clear-line button where it has one.
struct AbaTributos {
    int Banco;
    const char *SubAba;
    const char *LimpaLinha;
};

// Each Banco here needs an entry in AbaArrecadacao, because CriaAbasContas takes the edit names
// from that entry without testing the pointer. The bank number is also what the handlers of these
// tabs receive.
const AbaTributos AbasTributos[] = {
    {237, "TabContasTributosComCodigoBarras", nullptr},
    {33, "TabContasTributosComCodigoBarrasSantander", nullptr},
    {756, "TbSContasTributosComCodigoBarrasSicoob", nullptr},
    {637, "tabSofisaContasTributosComCodigoBarras", "btnSofisaCodBrrasLimpaLinhaDigitavel"},
    {41, "tabBanrisulContasTributosComCodigoBarras", "btnBanrisulCodBrrasLimpaLinhaDigitavel"},
};

// An unknown edit name is a programming error, so it throws instead of returning some default row.
// The reference points into the constant table and stays valid for the whole run.
const AbaContas &Contas(const QString &EditCodigo)
{
    for (const AbaContas &a : AbasContas)
        if (EditCodigo == QLatin1String(a.Codigo))
            return a;
    throw Exception(QStringLiteral("Aba de boleto desconhecida: %1").arg(EditCodigo));
}

const TAbaBoleto &Boleto(const QString &EditCodigo)
{
    for (const TAbaBoleto &a : AbasBoleto())
        if (a.EditCodigo == EditCodigo)
            return a;
    throw Exception(QStringLiteral("Aba de boleto desconhecida: %1").arg(EditCodigo));
}

TField *Campo(TDataSet *d, const char *nome) { return d->FieldByName(QString::fromLatin1(nome)); }

// A field holding nothing but spaces counts as empty, the same as a null one.
bool Vazio(TField *f) { return f->IsNull() || f->AsString().trimmed().isEmpty(); }

// Accepts a null dataset, so callers can pass MainTable unchecked. Handlers that also run while a
// record is merely being viewed test this before they write to a field.
bool EmEdicao(TDataSet *d) { return d && d->Active() && (d->State() == dsEdit || d->State() == dsInsert); }

// The record as the bar-code rules address it: only the columns its save
// writes exist for them, numbers as exact decimal text.
class TRegistroModalidade : public TRegistroCampos {
public:
    // The dataset is borrowed, not owned. Adapters are made as locals around one operation, so the
    // dataset outlives them.
    explicit TRegistroModalidade(TDataSet *d) : m_d(d) {}
    bool ExisteCampo(const QString &Nome) const override
    {
        // Both tests are needed: the name must be a column that the save writes, and the open
        // dataset must really have it. The other methods use FieldByName directly, so a name
        // should pass here before it reaches them.
        return ColunaGravadaModalidade(Nome) && m_d->FindField(Nome);
    }
    bool CampoNumerico(const QString &Nome) const override { return IsNumericType(m_d->FieldByName(Nome)->DataType()); }
    bool CampoNulo(const QString &Nome) const override { return m_d->FieldByName(Nome)->IsNull(); }
    QString TextoCampo(const QString &Nome) const override { return m_d->FieldByName(Nome)->AsString(); }
    // Leaves the field null, which is not the same as storing an empty text through DefineCampo.
    void LimpaCampo(const QString &Nome) override { m_d->FieldByName(Nome)->Clear(); }
    void DefineCampo(const QString &Nome, const QString &Texto) override { m_d->FieldByName(Nome)->SetAsString(Texto); }

private:
    TDataSet *m_d;
};

// The focus moved by a refused exit: given once the move that ran the exit
// has put it back on the control that was left. That control's exit has
// already refused and shown its box; it is not run a second time by this
// move (it would refuse again and send the focus back, over and over).
void FocaDepois(TWinControl *c, TWinControl *Deixado = nullptr)
{
    if (!c)
        return;
    // The call runs later, when the form may already have been destroyed. The guarded widget
    // pointers turn null in that case, and the raw control pointers are not used unless their
    // widget is still alive.
    QPointer<QWidget> w(c->Widget());
    QPointer<QWidget> d(Deixado ? Deixado->Widget() : nullptr);
    // Queued so that it runs from the event loop, after the Abort of the refused exit has unwound
    // and the focus has settled. Setting the focus directly would act in the middle of the move
    // that is being refused.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [w, c, d, Deixado] {
            if (!w || !c->CanFocus())
                return;
            TForm *form = c->ParentForm();
            // The form forgets the control that was left only if it is still the active one. If
            // the focus has already gone elsewhere, there is no pending exit of that control to
            // suppress.
            if (d && form && form->ActiveControl() == Deixado)
                form->ForgetControl(Deixado);
            c->SetFocus();
        },
        Qt::QueuedConnection);
}

// Scroll events of the field list set aside while the form itself moves
// through it or fills it.
class TSemRolagem {
public:
    // Keeps the current handlers before clearing them, so the destructor can put back exactly
    // those. It must live in a named local: a temporary would restore them at the end of the same
    // statement.
    explicit TSemRolagem(TDataSet *d) : m_d(d), m_antes(d->BeforeScroll), m_depois(d->AfterScroll)
    {
        d->BeforeScroll = nullptr;
        d->AfterScroll = nullptr;
    }
    // Restoring in the destructor covers early returns and exceptions alike. Without it, one
    // failed query would leave the field list without its scroll handlers for as long as the form
    // lives.
    ~TSemRolagem()
    {
        m_d->BeforeScroll = m_antes;
        m_d->AfterScroll = m_depois;
    }
    TSemRolagem(const TSemRolagem &) = delete;
    TSemRolagem &operator=(const TSemRolagem &) = delete;

private:
    TDataSet *m_d;
    TDataSetNotifyEvent m_antes, m_depois;
};

// The order of the columns matters: BancoBoletoClick takes result field 2, which is the bank's
// code. Swapping them would put the name into CODIGO_BANCO_FORNECEDOR.
const QString SqlPesquisaBanco = QStringLiteral("SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" ");

// The field-map rows of a bar-code type for a mode (0 bar code, 1 typed
// line), in their order; the type and the mode travel bound.
QList<TConfigBoleto> LeConfigBoleto(const QString &Tipo, int Modo)
{
    TQuery q(QStringLiteral("Q_ConfigBoleto"), QStringLiteral("Data_Base"));
    q.SQL().SetLines({QStringLiteral("SELECT ") + Prg +
                          QStringLiteral(" ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO"),
                      QStringLiteral("  FROM KORVA_FIN.V_Config_Boleto"),
                      QStringLiteral(" WHERE ID_TIPO_CODBAR = :id_tipo_codbar"), QStringLiteral("   AND TIPO = :tipo"),
                      QStringLiteral(" ORDER BY ORDEM")});
    // The type is passed on as text, just as the record's field gives it, so it does not go
    // through a floating-point number on the way.
    q.ParamByName("id_tipo_codbar").SetAsUntypedText(Tipo);
    q.ParamByName("tipo").SetAsInteger(Modo);
    q.Open();
    QList<TConfigBoleto> linhas;
    // Column names are trimmed and put in upper case here, so a map row typed as " valor "
    // addresses the column VALOR. SetaValorCampoBoleto treats the names it reads back from the
    // grid in the same way.
    for (; !q.Eof(); q.Next())
        linhas.append(TConfigBoleto{Campo(&q, "ORDEM")->AsLargeInt(), Campo(&q, "DESCRICAO")->AsString(),
                                    Campo(&q, "NOME_CAMPO")->AsString().trimmed().toUpper(),
                                    Campo(&q, "POSICAO")->AsLargeInt(), Campo(&q, "TAMANHO")->AsLargeInt(),
                                    Campo(&q, "TIPO")->AsInteger()});
    return linhas;
}

} // namespace

// ---------------------------------------------------------------- set-up

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaAbasContas()
{
    // Each row is handled in two steps: first its controls are found or created, then the family
    // handlers are bound to them. The handlers capture the tab's code-edit name by value, so they
    // do not depend on the loop's variables or on the sender.
    for (const AbaContas &a : AbasContas) {
        const TAbaBoleto &regra = Boleto(QString::fromLatin1(a.Codigo));
        const QString codigo = QString::fromLatin1(a.Codigo);
        auto *pai = Componente<TTabSheet>(a.SubAba);

        auto *banco = Componente<TDBEdit>(a.Banco);
        // Some tabs may already have their bank edit from another part of the set-up. That one is
        // kept with the data field it has, and only a newly created edit is bound here.
        if (!banco) {
            banco = Controle<TDBEdit>(this, pai, a.Banco, 10, 10, 60, 22);
            banco->SetDataField(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
        }
        auto *pesquisaBanco = Controle<TSpeedButton>(this, pai, a.PesquisaBanco, 72, 10, 22, 22, "...");
        Controle<TLabel>(this, pai, a.NomeBanco, 100, 13, 400, 16);
        auto *tipo = Controle<TDBEdit>(this, pai, a.Tipo, 10, 40, 60, 22);
        tipo->SetDataField(QStringLiteral("ID_TIPO_CODBAR"));
        auto *pesquisaTipo = Controle<TSpeedButton>(this, pai, a.PesquisaTipo, 72, 40, 22, 22, "...");
        Controle<TLabel>(this, pai, a.RotuloTipo, 100, 43, 400, 16);

        // The field list: its rows stand in the grid, the value of the
        // current one in the value edit.
        auto *grade = Controle<TDBGrid>(this, pai, (QByteArray("grd") + a.Valor).constData(), 10, 70, 480, 150);
        // The grids and value edits of all the bills tabs share this one source. Q_Grid therefore
        // holds a single list at a time, the one for the record's paying bank, and moving the
        // grid's row changes what the value edit shows and edits.
        grade->SetDataSource(DS_Grid.get());
        grade->AddColumn(QStringLiteral("DESCRICAO_CAMPO"), QStringLiteral("Campo"), 220);
        grade->AddColumn(QStringLiteral("VALOR_CAMPO"), QStringLiteral("Valor"), 220);
        auto *valor = Controle<TDBEdit>(this, pai, a.Valor, 500, 90, 250, 22);
        valor->SetDataSource(DS_Grid.get());
        valor->SetDataField(QStringLiteral("VALOR_CAMPO"));
        Controle<TLabel>(this, pai, (QByteArray("lbl") + a.Valor).constData(), 500, 70, 250, 16, "Valor do campo");

        auto *radio = Componente<TRadioGroup>(regra.RadioLeiaute.toLatin1().constData());
        // An existing radio group keeps its own items, but it still gets the caption and position
        // below. Its second item must stand for the typed line, because the handlers read index 1
        // as that mode.
        if (!radio) {
            radio = Controle<TRadioGroup>(this, pai, regra.RadioLeiaute.toLatin1().constData(), 10, 230, 300, 40);
            radio->SetItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
            radio->SetColumns(2);
        }
        radio->SetCaption(QStringLiteral(" Tipo Lay-Out "));
        radio->SetBounds(10, 225, 320, 50);
        // A group with no choice has index -1, which becomes 0, the bar code. This comes before
        // OnClick is bound below, so the initial choice does not run LeiauteBoletoClick during
        // set-up.
        if (radio->ItemIndex() < 0)
            radio->SetItemIndex(0);
        Controle<TLabel>(this, pai, a.Rotulo, 10, 278, 300, 16, "Código de Barra");
        auto *edit = Componente<TEdit>(a.Codigo);
        if (!edit)
            edit = Controle<TEdit>(this, pai, a.Codigo, 10, 296, 500, 22);
        edit->SetBounds(10, 296, 500, 22);
        edit->SetMaxLength(MaxCodigoBoleto);
        if (a.Limpa) {
            auto *limpa = Controle<TSpeedButton>(this, pai, a.Limpa, 515, 296, 22, 22, "X");
            limpa->SetHint(QStringLiteral("Limpar"));
            limpa->OnClick = [this, codigo](TObject *) { LimpaCodigoBoletoClick(codigo); };
        }

        edit->OnExit = [this, codigo](TObject *) { CodigoBoletoExit(codigo); };
        edit->OnKeyDown = [this, codigo](TObject *, TKey &Key, TShiftState) { CodigoBoletoKeyDown(codigo, Key); };
        radio->OnClick = [this, codigo](TObject *) { LeiauteBoletoClick(codigo); };
        tipo->OnExit = [this, codigo](TObject *) { TipoCodBarExit(codigo); };
        // Bank 756 gets no F3 shortcut on the type edit; its search is reached through the button.
        const bool sicoob = regra.Banco == 756;
        if (!sicoob)
            tipo->OnKeyDown = [this, codigo, pesquisaTipo, tipo, regra](TObject *, TKey &Key, TShiftState) {
                if (Key != VK_F3)
                    return;
                // Banks 41, 422 and 637 also need the search button to be visible, while bank 1
                // needs the type edit itself to be enabled. A disabled button blocks F3 for each
                // bank that has the shortcut. So with bank 237 a hidden but enabled button still
                // answers F3, and with bank 41 it does not.
                const bool visivel = regra.Banco == 41 || regra.Banco == 422 || regra.Banco == 637;
                if (!pesquisaTipo->Enabled() || (visivel && !pesquisaTipo->Visible()) ||
                    (regra.Banco == 1 && !tipo->Enabled()))
                    return;
                pesquisaTipo->Click();
            };
        pesquisaTipo->OnClick = [this, codigo](TObject *) { TipoCodBarClick(codigo); };
        banco->OnExit = [this, codigo](TObject *) { BancoBoletoExit(codigo); };
        banco->OnKeyDown = [pesquisaBanco, banco](TObject *, TKey &Key, TShiftState) {
            if (Key == VK_F3 && banco->Enabled())
                pesquisaBanco->Click();
        };
        pesquisaBanco->OnClick = [this, codigo](TObject *) { BancoBoletoClick(codigo); };
        // Leaving the value edit copies just the current row into the record; the other rows keep
        // what they had.
        valor->OnExit = [this](TObject *) { SetaValorCampoBoleto(false); };
    }

    for (const AbaTributos &t : AbasTributos) {
        const TAbaArrecadacao *a = AbaArrecadacao(t.Banco);
        auto *pai = Componente<TTabSheet>(t.SubAba);
        const int banco = t.Banco;
        Controle<TLabel>(this, pai, (a->EditCodigo + QStringLiteral("Rotulo")).toLatin1().constData(), 10, 62, 200,
                         16, "Código de Barras");
        auto *codigo = Controle<TDBEdit>(this, pai, a->EditCodigo.toLatin1().constData(), 10, 80, 440, 22);
        codigo->SetDataField(QStringLiteral("CODIGO_BARRA_BOLETO"));
        // A utility or tax bar code has 44 digits. The typed line has its own four edits, so this
        // one does not need the longer limit of the bills tabs.
        codigo->SetMaxLength(44);
        codigo->OnExit = [this, banco](TObject *) { CodigoArrecadacaoExit(banco); };
        Controle<TLabel>(this, pai, (a->EditBloco[0] + QStringLiteral("Rotulo")).toLatin1().constData(), 10, 110,
                         200, 16, "Linha Digitável");
        // The arrays count from 0, but the columns and BlocoArrecadacaoExit count from 1. For n =
        // 2 the edit stands at x = 230, is bound to LINHA_DIGITAVEL_BLOCO3 and calls its handler
        // with 3.
        for (int n = 0; n < 4; ++n) {
            auto *bloco =
                Controle<TDBEdit>(this, pai, a->EditBloco[n].toLatin1().constData(), 10 + 110 * n, 128, 105, 22);
            bloco->SetDataField(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(n + 1));
            bloco->SetMaxLength(MaxBloco);
            bloco->OnExit = [this, banco, n](TObject *) { BlocoArrecadacaoExit(banco, n + 1); };
        }
        if (t.LimpaLinha) {
            auto *limpa = Controle<TSpeedButton>(this, pai, t.LimpaLinha, 455, 128, 22, 22, "X");
            limpa->SetHint(QStringLiteral("Limpar Linha Digitável"));
            limpa->OnClick = [this, banco](TObject *) { LimpaLinhaArrecadacaoClick(banco); };
        }
        Controle<TLabel>(this, pai, (a->EditVencimento + QStringLiteral("Rotulo")).toLatin1().constData(), 10, 160,
                         120, 16, "Vencimento");
        auto *vencimento = Controle<TDBEdit>(this, pai, a->EditVencimento.toLatin1().constData(), 10, 178, 110, 22);
        vencimento->SetDataField(QStringLiteral("DATA_VENCIMENTO_BOLETO"));
        Controle<TLabel>(this, pai, (a->EditValor + QStringLiteral("Rotulo")).toLatin1().constData(), 130, 160, 120,
                         16, "Valor");
        auto *valor = Controle<TDBEdit>(this, pai, a->EditValor.toLatin1().constData(), 130, 178, 110, 22);
        valor->SetDataField(QStringLiteral("VALOR"));
        // The value comes out of the bar code in CodigoArrecadacaoExit, so it is shown here but
        // not typed. AjustaLinhaOuBarra keeps it locked in both modes.
        valor->SetReadOnly(true);

        auto *radio = Componente<TRadioGroup>(a->RadioLeiaute.toLatin1().constData());
        if (!radio) {
            radio = Controle<TRadioGroup>(this, pai, a->RadioLeiaute.toLatin1().constData(), 10, 10, 300, 40);
            radio->SetItems({QStringLiteral("Código de Barra"), QStringLiteral("Linha Digitável")});
            radio->SetColumns(2);
        }
        radio->SetCaption(QStringLiteral(" Tipo Lay-Out "));
        radio->SetBounds(10, 5, 320, 50);
        if (radio->ItemIndex() < 0)
            radio->SetItemIndex(0);
        radio->OnClick = [this, banco](TObject *) { LeiauteArrecadacaoClick(banco); };
        // The mode decides which edits take typing whenever the tab comes up.
        pai->OnShow = [this, banco](TObject *) { LeiauteArrecadacaoClick(banco); };
    }
}

// ---------------------------------------------------------------- bills tabs

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBoletoExit(const QString &EditCodigo)
{
    // The rules decide and this method acts on their answer: a refusal, a code to store whole, or
    // a request to split the code into the record's fields. A refusal ends in Abort, so nothing is
    // written for a code that was turned down.
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    const TAbaBoleto &aba = Boleto(EditCodigo);
    auto *edit = Componente<TEdit>(EditCodigo.toLatin1().constData());
    auto *radio = Componente<TRadioGroup>(aba.RadioLeiaute.toLatin1().constData());
    // The rules' bank edit may be absent from the form; the rules then receive an empty bank text.
    auto *banco = Componente<TCustomEdit>(aba.EditBanco.toLatin1().constData());
    const bool linha = radio->ItemIndex() == 1;
    const TSaidaCodigoBoleto s = VerificaSaidaCodigoBoleto(aba, Campo(M, "MODALIDADE_PAGAMENTO")->AsString(), linha,
                                                          edit->Text(), banco ? banco->Text() : QString());
    if (s.Recusa) {
        const QString foco = s.Recusa->Foco;
        if (!s.Recusa->Legenda.isEmpty())
            Application->MessageBox(s.Recusa->Mensagem, s.Recusa->Legenda, MB_OK | MB_ICONWARNING);
        else
            MessageDlg(s.Recusa->Mensagem, TipoCaixa(s.Recusa->Caixa), mbOK);
        // Moving the focus is needed only when the rules point at another control. When they point
        // at this same edit, the Abort below is enough to keep the focus on it.
        if (foco != EditCodigo)
            FocaDepois(Componente<TWinControl>(foco.toLatin1().constData()), edit);
        // Abort raises the silent exception: the message has already been shown, and the exit
        // still has to fail so that the focus does not move on.
        Abort();
    }
    // The rules may return no code to store, and a record that is only being viewed is left as it
    // is.
    if (s.CodigoBarraBoleto && EmEdicao(M))
        Campo(M, "CODIGO_BARRA_BOLETO")->SetAsString(*s.CodigoBarraBoleto);
    if (s.Decompor)
        SetarCodBarraBoleto();
}

// Enter splits the code without leaving the edit. It skips the checks of CodigoBoletoExit, which
// still run when the focus moves away.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBoletoKeyDown(const QString &EditCodigo, TKey &Key)
{
    if (Key != VK_RETURN)
        return;
    QString texto = Componente<TEdit>(EditCodigo.toLatin1().constData())->Text();
    if (EditCodigo == QStringLiteral("edtCodBarCtb"))
        texto = texto.trimmed();
    if (CodigoParaDecompor(texto))
        SetarCodBarraBoleto();
}

// Splits the code in the current tab's edit into the record's columns, using the field map of the
// payee bank's bar-code type, and then rebuilds the field list from the record. The tab is found
// from the record's paying bank and leiaute_pagfor, not passed in, so both have to be up to date
// before the call.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    const TAbaBoleto *aba = AbaBoleto(Campo(M, "CODIGO_BANCO_MODALIDADE")->AsInteger(), leiaute_pagfor);
    if (!aba)
        return;
    const QString codigo = Componente<TEdit>(aba->EditCodigo.toLatin1().constData())->Text();
    if (!CodigoParaDecompor(codigo))
        return;
    // Anything but index 1 counts as bar code, including a group with no choice.
    const int modo = Componente<TRadioGroup>(aba->RadioLeiaute.toLatin1().constData())->ItemIndex() == 1 ? 1 : 0;
    // The split may fail after some columns have been written. The list is therefore reloaded on
    // that path too, so the screen shows what the record now holds before the error travels on.
    try {
        TField *tipo = Campo(M, "ID_TIPO_CODBAR");
        // A record shown only to be looked at is never written.
        if (!tipo->IsNull() && EmEdicao(M)) {
            const QList<TConfigBoleto> linhas = LeConfigBoleto(tipo->AsString(), modo);
            TRegistroModalidade registro(M);
            const std::optional<TRecusa> r = DecompoeCodigoBarra(codigo, linhas, modo, registro);
            // A bad column name is shown once, by the list that follows.
            if (r && r->Mensagem != MensagensPagar::NomeCampoInvalido)
                MessageDlg(r->Mensagem, TipoCaixa(r->Caixa), mbOK);
        }
    } catch (...) {
        CarregaCamposConfigBoleto();
        throw;
    }
    CarregaCamposConfigBoleto();
}

// Reads in the opposite direction to SetarCodBarraBoleto: from the record, through the map of its
// type and mode, into the rows of Q_Grid. It does not change the record, so it also serves records
// that are only being viewed.
void TF_Titulo_Pagar_Detalhe_Modalidade::CarregaCamposConfigBoleto()
{
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    const TAbaBoleto *aba = AbaBoleto(Campo(M, "CODIGO_BANCO_MODALIDADE")->AsInteger(), leiaute_pagfor);
    if (!aba)
        return;
    TField *tipo = Campo(M, "ID_TIPO_CODBAR");
    if (Vazio(tipo))
        return;
    const int modo = Componente<TRadioGroup>(aba->RadioLeiaute.toLatin1().constData())->ItemIndex() == 1 ? 1 : 0;
    const QList<TConfigBoleto> linhas = LeConfigBoleto(tipo->AsString(), modo);
    // Closing and reopening the query would otherwise fire the form's scroll handlers for moves
    // the user did not make. The guard lasts until the method returns, so it covers the Open at
    // the end.
    const TSemRolagem semRolagem(Q_Grid.get());
    // Closed before the map is applied, so a refusal or a map without fields leaves the list empty
    // instead of showing rows of the previous type or mode.
    Q_Grid->Close();
    const TRegistroModalidade registro(M);
    const TListaCamposBoleto lista = CamposConfigBoleto(linhas, modo, registro);
    if (lista.Recusa)
        MostraRecusa(*lista.Recusa);
    if (lista.Campos.isEmpty())
        return;
    // One row per field, each value bound: the statement's text never holds
    // what the record or the map says.
    QStringList partes;
    // Each field gets its own copy of the one-row select, with its position added to the parameter
    // names. Two fields give :VALOR_CAMPO0 and :VALOR_CAMPO1, joined by one UNION ALL, with six
    // parameters in total. Plain UNION would merge two rows that happen to be equal.
    for (int i = 0; i < lista.Campos.size(); ++i) {
        QString parte = SQL_Boleto;
        for (const char *p : {":DESCRICAO_CAMPO", ":VALOR_CAMPO", ":NOME_CAMPO"})
            parte.replace(QLatin1String(p), QLatin1String(p) + QString::number(i));
        partes << parte;
    }
    Q_Grid->SQL().SetText(partes.join(QStringLiteral("\nUNION ALL\n")));
    for (int i = 0; i < lista.Campos.size(); ++i) {
        const TCampoBoleto &c = lista.Campos.at(i);
        const QString n = QString::number(i);
        // The names must match those built above, without the colon: the third field uses
        // DESCRICAO_CAMPO2, VALOR_CAMPO2 and NOME_CAMPO2.
        Q_Grid->ParamByName(QStringLiteral("DESCRICAO_CAMPO") + n).SetAsString(c.DescricaoCampo);
        Q_Grid->ParamByName(QStringLiteral("VALOR_CAMPO") + n).SetAsString(c.ValorCampo);
        Q_Grid->ParamByName(QStringLiteral("NOME_CAMPO") + n).SetAsString(c.NomeCampo);
    }
    Q_Grid->Open();
}

// Only the row's own column is written, and never a key or a column the
// record's save does not write.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool TodosCampos)
{
    // With no list, an empty list or a record not being edited there is nothing to write, so
    // leaving the value edit is harmless while viewing.
    if (!Q_Grid->Active() || Q_Grid->IsEmpty() || !EmEdicao(MainTable))
        return;
    TRegistroModalidade registro(MainTable);
    // Takes its values from whatever row Q_Grid stands on, so the loop below has only to move the
    // query between calls. The qualified call reaches the rules' function, not this method of the
    // same name.
    auto escreve = [this, &registro] {
        const TCampoBoleto campo{Campo(Q_Grid.get(), "DESCRICAO_CAMPO")->AsString(),
                                 Campo(Q_Grid.get(), "VALOR_CAMPO")->AsString(),
                                 Campo(Q_Grid.get(), "NOME_CAMPO")->AsString().trimmed().toUpper()};
        if (const auto r = ::SetaValorCampoBoleto(campo, registro))
            MostraRecusa(*r);
    };
    if (!TodosCampos) {
        escreve();
        return;
    }
    // Declared before the bookmark is used, so the handlers are still set aside when the query
    // goes back to the starting row, on the normal path and on the failing one. The user's row is
    // the same afterwards.
    const TSemRolagem semRolagem(Q_Grid.get());
    const TBookmark marca = Q_Grid->GetBookmark();
    try {
        for (Q_Grid->First(); !Q_Grid->Eof(); Q_Grid->Next())
            escreve();
    } catch (...) {
        Q_Grid->GotoBookmark(marca);
        throw;
    }
    Q_Grid->GotoBookmark(marca);
}

// Changing the mode changes which map rows apply, so the list has to be read again. The label over
// the code edit takes the chosen item's text, for example "Linha Digitável" for index 1, and does
// so even when no record is open.
void TF_Titulo_Pagar_Detalhe_Modalidade::LeiauteBoletoClick(const QString &EditCodigo)
{
    const AbaContas &a = Contas(EditCodigo);
    const TAbaBoleto &regra = Boleto(EditCodigo);
    auto *radio = Componente<TRadioGroup>(regra.RadioLeiaute.toLatin1().constData());
    const int i = radio->ItemIndex();
    if (i >= 0 && i < radio->Items().size())
        Componente<TLabel>(a.Rotulo)->SetCaption(radio->Items().at(i));
    if (!MainTable || !MainTable->Active())
        return;
    // The tab with this radio group goes through the bank's exit when the payee's bank is filled
    // in. That refreshes the bank's name and the type, and ends by reloading the list through
    // TipoCodBarExit. The other tabs reload the list directly.
    if (regra.RadioLeiaute == QStringLiteral("rg_Linha_Barra") && !Campo(MainTable, "CODIGO_BANCO_FORNECEDOR")->IsNull())
        BancoBoletoExit(EditCodigo);
    else
        CarregaCamposConfigBoleto();
}

double TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(double CodigoBanco)
{
    TQuery q(QStringLiteral("Q_TipoCodBarPadrao"), QStringLiteral("Data_Base"));
    q.SQL().SetLines({QStringLiteral("SELECT ") + Prg + QStringLiteral(" ID_TIPO_CODBAR"),
                      QStringLiteral("  FROM KORVA_FIN.TIPO_CODBAR"),
                      QStringLiteral(" WHERE CODIGO_BANCO = :codigo_banco"),
                      QStringLiteral("   AND CODIGO_BARRA_PADRAO = 1"), QStringLiteral(" ORDER BY ID_TIPO_CODBAR")});
    q.ParamByName("codigo_banco").SetAsFloat(CodigoBanco);
    q.Open();
    // If a bank has several types marked as default, the ordering makes the one with the lowest
    // ID_TIPO_CODBAR win. Zero stands for none, which is why BancoBoletoExit stores the result
    // only when it is above zero.
    return q.IsEmpty() ? 0 : Campo(&q, "ID_TIPO_CODBAR")->AsFloat();
}

// Checks that a bank is present, shows the type's description and reloads the field list. The
// searches and the bank's exit also end here, so a change of bank or type refreshes the screen in
// one way.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit(const QString &EditCodigo)
{
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    const AbaContas &a = Contas(EditCodigo);
    TField *banco = Campo(M, "CODIGO_BANCO_FORNECEDOR");
    // A bar-code type belongs to a bank, so without the payee's bank it cannot be looked up. The
    // focus is sent to the bank edit and the exit is refused.
    if (Vazio(banco)) {
        Application->MessageBox(MensagensPagar::InformeBancoFornecedor, LegendaAdvertencia, MB_OK | MB_ICONWARNING);
        FocaDepois(Componente<TWinControl>(a.Banco), Componente<TWinControl>(a.Tipo));
        Abort();
    }
    QString descricao;
    try {
        TQuery q(QStringLiteral("Q_DescricaoTipoCodBar"), QStringLiteral("Data_Base"));
        q.SQL().SetLines({QStringLiteral("SELECT ") + Prg + QStringLiteral(" DESCRICAO"),
                          QStringLiteral("  FROM KORVA_FIN.TIPO_CODBAR"),
                          QStringLiteral(" WHERE ID_TIPO_CODBAR = :id_tipo_codbar"),
                          QStringLiteral("   AND CODIGO_BANCO = :codigo_banco")});
        // Both keys are used, so a type that belongs to another bank finds no row and leaves the
        // description blank.
        q.ParamByName("id_tipo_codbar").SetAsUntypedText(Campo(M, "ID_TIPO_CODBAR")->AsString());
        q.ParamByName("codigo_banco").SetAsUntypedText(banco->AsString());
        q.Open();
        if (!q.IsEmpty())
            descricao = Campo(&q, "DESCRICAO")->AsString();
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &) {
        // On tabs where the flag is off, a failed lookup only leaves the description blank, and
        // the field list is still loaded.
        if (a.ErroTipoRelatado)
            throw;
    }
    Componente<TLabel>(a.RotuloTipo)->SetCaption(descricao);
    CarregaCamposConfigBoleto();
}

// Searches among the types of the record's payee bank. The search can be opened on a record that
// is only being viewed, but its choice is then dropped.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarClick(const QString &EditCodigo)
{
    TDataSet *M = MainTable;
    const AbaContas &a = Contas(EditCodigo);
    // On this tab a missing bank sends the user to the bank edit without opening the search.
    if (EditCodigo == QStringLiteral("edtCodBarBB") && Vazio(Campo(M, "CODIGO_BANCO_FORNECEDOR"))) {
        Componente<TWinControl>(a.Banco)->SetFocus();
        return;
    }
    Componente<TWinControl>(a.Tipo)->SetFocus();
    F_PesquisaGlobal->Query->SQL().SetLines(
        {QStringLiteral("SELECT ") + Prg + QStringLiteral(" DESCRICAO \"Descrição\", ID_TIPO_CODBAR \"Código\""),
         QStringLiteral("  FROM KORVA_FIN.TIPO_CODBAR"), QStringLiteral(" WHERE CODIGO_BANCO = :codigo_banco"),
         QStringLiteral("   AND DESCRICAO LIKE :wordsearch")});
    F_PesquisaGlobal->Query->ParamByName("codigo_banco").SetAsUntypedText(Campo(M, "CODIGO_BANCO_FORNECEDOR")->AsString());
    // Field 2 of the select is ID_TIPO_CODBAR, the value the record stores; field 1 is only the
    // description to search by.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    if (!EmEdicao(M))
        return;
    Campo(M, "ID_TIPO_CODBAR")->SetValue(escolha);
    // Setting the field from code does not run the edit's exit, so it is called here to refresh
    // the description and the list.
    TipoCodBarExit(EditCodigo);
}

// Shows the bank's name, gives the record that bank's default bar-code type when the bank has
// changed or no type is set, and hands over to TipoCodBarExit for the rest.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoExit(const QString &EditCodigo)
{
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    const AbaContas &a = Contas(EditCodigo);
    TField *banco = Campo(M, "CODIGO_BANCO_FORNECEDOR");
    QString nome;
    if (!banco->IsNull())
        nome = BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                          QString(), banco->Value())
                   .toString();
    Componente<TLabel>(a.NomeBanco)->SetCaption(nome);
    // Only this tab reports a bank code that is not found. There is no Abort here, so the method
    // carries on and the focus returns to the bank edit afterwards.
    if (EditCodigo == QStringLiteral("edtCodBarBradesco") && nome.isEmpty() && !Vazio(banco)) {
        MessageDlg(QStringLiteral("Banco não encontrado. Verifique!"), mtError, mbOK);
        FocaDepois(Componente<TWinControl>(a.Banco));
    }
    const QString texto = Componente<TCustomEdit>(a.Banco)->Text().trimmed();
    TField *tipo = Campo(M, "ID_TIPO_CODBAR");
    // The edit's text is compared with the last bank handled, written without decimals. With
    // NovoCodBanco at 237, the text "237" keeps a type chosen by hand, while "341" asks for the
    // default type of bank 341.
    const bool outroBanco = !texto.isEmpty() && texto != QString::number(NovoCodBanco, 'f', 0);
    if ((outroBanco || Vazio(tipo)) && EmEdicao(M)) {
        const double t = TipoCodBarPadrao(banco->AsFloat());
        // Remembered even if the bank has no default type, so leaving the edit again with the same
        // bank does not count as a change.
        NovoCodBanco = banco->AsFloat();
        if (t > 0)
            tipo->SetAsFloat(t);
    }
    TipoCodBarExit(EditCodigo);
}

// Works like the type's search, but over all banks. The chosen code goes into the record first,
// since BancoBoletoExit reads it from there.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoClick(const QString &EditCodigo)
{
    TDataSet *M = MainTable;
    const AbaContas &a = Contas(EditCodigo);
    Componente<TWinControl>(a.Banco)->SetFocus();
    F_PesquisaGlobal->Query->SQL().SetLines(
        {SqlPesquisaBanco, QStringLiteral("FROM KORVA_FIN.BANCO WHERE "), QStringLiteral("Nome Like :WordSearch")});
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull() || !EmEdicao(M))
        return;
    Campo(M, "CODIGO_BANCO_FORNECEDOR")->SetValue(escolha);
    BancoBoletoExit(EditCodigo);
}

// Empties the edit alone. The columns already filled from an earlier code stay in the record until
// another code is split or they are edited.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodigoBoletoClick(const QString &EditCodigo)
{
    auto *edit = Componente<TEdit>(EditCodigo.toLatin1().constData());
    edit->SetText(QString());
    edit->SetFocus();
}

// ------------------------------------------------ bills and taxes with bar code

bool TF_Titulo_Pagar_Detalhe_Modalidade::VencimentoCodBarraArrecadacao(const QString &Codigo) const
{
    // The issue date comes from the payable on the main form. If that form or its query is not
    // available, a zero date is passed to the rules instead.
    TDataSet *titulo = F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar : nullptr;
    const TDateTime emissao = titulo && titulo->Active() ? Campo(titulo, "DATA_EMISSAO")->AsDateTime() : TDateTime();
    return ::VencimentoCodBarraArrecadacao(Codigo, emissao);
}

// Validates the whole code and then fills in everything that follows from it: due date, the four
// blocks, the joined line and the value. BlocoArrecadacaoExit also ends here, so both ways of
// entering a bill fill the record alike.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoArrecadacaoExit(int CodigoBanco)
{
    TDataSet *M = MainTable;
    const TAbaArrecadacao *aba = AbaArrecadacao(CodigoBanco);
    if (!M || !M->Active() || !aba)
        return;
    auto *edit = Componente<TDBEdit>(aba->EditCodigo.toLatin1().constData());
    const QString codigo = edit->Text();
    // An emptied edit leaves without touching the record, so the blocks and the value from an
    // earlier code remain.
    if (codigo.isEmpty())
        return;
    TDataSet *titulo = F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar : nullptr;
    const TDateTime emissao = titulo && titulo->Active() ? Campo(titulo, "DATA_EMISSAO")->AsDateTime() : TDateTime();
    const TResultadoArrecadacao r = ValidaCodBarraArrecadacao(codigo, emissao);
    if (r.Recusa)
        MostraRecusa(*r.Recusa);
    if (!EmEdicao(M))
        return;
    const TCodBarFEBRABAN &c = r.Codigo;
    Campo(M, "CODIGO_BARRA_BOLETO")->SetAsString(codigo);
    // Not each code carries a due date. When it has none, the date already in the record is kept,
    // and the edit below is opened for typing.
    if (!c.DataVencimento.IsZero())
        Campo(M, "DATA_VENCIMENTO_BOLETO")->SetAsDateTime(c.DataVencimento);
    const QString blocos[4] = {c.linhaDigitavelBloco1, c.linhaDigitavelBloco2, c.linhaDigitavelBloco3,
                               c.linhaDigitavelBloco4};
    for (int n = 0; n < 4; ++n)
        M->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(n + 1))->SetAsString(blocos[n]);
    // The joined line is rebuilt from the same four blocks, which keeps it in step with them.
    Campo(M, "LINHA_DIGITAVEL_BOLETO")->SetAsString(blocos[0] + blocos[1] + blocos[2] + blocos[3]);
    Campo(M, "VALOR")->SetAsCurrency(c.Valor);
    // For bank 33 the document value is kept equal to the payment value.
    if (CodigoBanco == 33)
        Campo(M, "VALOR_DOCUMENTO")->SetAsCurrency(c.Valor);
    Componente<TDBEdit>(aba->EditVencimento.toLatin1().constData())->SetReadOnly(!c.DataVencimento.IsZero());
}

// Bloco counts from 1 to 4. The rules receive all four texts together, since the bar code can only
// be rebuilt from the complete line, and they return a code when there is one to store.
void TF_Titulo_Pagar_Detalhe_Modalidade::BlocoArrecadacaoExit(int CodigoBanco, int Bloco)
{
    TDataSet *M = MainTable;
    const TAbaArrecadacao *aba = AbaArrecadacao(CodigoBanco);
    if (!M || !M->Active() || !aba)
        return;
    const bool linha = Componente<TRadioGroup>(aba->RadioLeiaute.toLatin1().constData())->ItemIndex() == 1;
    QString blocos[4];
    for (int n = 0; n < 4; ++n)
        blocos[n] = Componente<TDBEdit>(aba->EditBloco[n].toLatin1().constData())->Text();
    const TSaidaBlocoArrecadacao s = VerificaSaidaBlocoArrecadacao(*aba, linha, Bloco, blocos);
    if (s.Recusa) {
        // Block 3, for example, is EditBloco[2]. The name is compared with the refusal's target,
        // so the focus is moved only when it should go to a different control.
        const QString deixado = aba->EditBloco[Bloco - 1];
        const QString foco = s.Recusa->Foco;
        MostraRecusa(*s.Recusa, [&] {
            if (foco != deixado)
                FocaDepois(Componente<TWinControl>(foco.toLatin1().constData()),
                           Componente<TWinControl>(deixado.toLatin1().constData()));
        });
    }
    if (!s.CodigoBarra || !EmEdicao(M))
        return;
    // The field is set first because CodigoArrecadacaoExit reads the code from the edit bound to
    // it. In the opposite order it would validate the previous code.
    Campo(M, "CODIGO_BARRA_BOLETO")->SetAsString(*s.CodigoBarra);
    CodigoArrecadacaoExit(CodigoBanco);
}

// "B" opens the code edit and locks the four blocks; another value does the reverse. Just one side
// takes typing at a time, because each is derived from the other. The tab is chosen by the
// record's paying bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaLinhaOuBarra(const QString &Modo)
{
    TDataSet *M = MainTable;
    if (!M || !M->Active())
        return;
    const TAbaArrecadacao *aba = AbaArrecadacao(Campo(M, "CODIGO_BANCO_MODALIDADE")->AsInteger());
    if (!aba)
        return;
    const bool barra = Modo == QStringLiteral("B");
    Componente<TDBEdit>(aba->EditCodigo.toLatin1().constData())->SetReadOnly(!barra);
    for (const QString &b : aba->EditBloco)
        Componente<TDBEdit>(b.toLatin1().constData())->SetReadOnly(barra);
    // The due date is locked according to the code already stored in the record, so showing the
    // tab again gives the same lock that CodigoArrecadacaoExit set after reading the code.
    Componente<TDBEdit>(aba->EditVencimento.toLatin1().constData())
        ->SetReadOnly(VencimentoCodBarraArrecadacao(Campo(M, "CODIGO_BARRA_BOLETO")->AsString()));
    Componente<TDBEdit>(aba->EditValor.toLatin1().constData())->SetReadOnly(true);
}

// Runs on a click and each time the tab is shown, and turns the radio's choice into the letter
// AjustaLinhaOuBarra expects: "L" for index 1, "B" for the rest.
void TF_Titulo_Pagar_Detalhe_Modalidade::LeiauteArrecadacaoClick(int CodigoBanco)
{
    const TAbaArrecadacao *aba = AbaArrecadacao(CodigoBanco);
    if (!aba)
        return;
    const bool linha = Componente<TRadioGroup>(aba->RadioLeiaute.toLatin1().constData())->ItemIndex() == 1;
    AjustaLinhaOuBarra(linha ? QStringLiteral("L") : QStringLiteral("B"));
}

// Clears the typed line in the edits and, while editing, in the four block columns and the joined
// column. The bar code, value and due date taken from it are left in place.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaLinhaArrecadacaoClick(int CodigoBanco)
{
    const TAbaArrecadacao *aba = AbaArrecadacao(CodigoBanco);
    if (!aba)
        return;
    const bool edicao = EmEdicao(MainTable);
    for (int n = 0; n < 4; ++n) {
        Componente<TDBEdit>(aba->EditBloco[n].toLatin1().constData())->SetText(QString());
        if (edicao)
            MainTable->FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(n + 1))->Clear();
    }
    if (edicao)
        Campo(MainTable, "LINHA_DIGITAVEL_BOLETO")->Clear();
}
