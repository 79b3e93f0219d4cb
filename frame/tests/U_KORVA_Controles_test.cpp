// The control-state routines on real controls of the form layer: which
// classes become read-only, which are disabled, which are left alone.

#include "frame/U_KORVA_Controles.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A screen's own edit class: derived from TEdit but not TEdit itself.
class TEditProprio : public TEdit {
    // Gives the class its own run-time name, so ClassName() answers TEditProprio and not TEdit.
    // The tables below depend on that difference: HabilitaControles still treats the class as an
    // edit, while ModoEdicao ignores it.
    KORVA_CLASS(TEditProprio, TEdit)
public:
    using TEdit::TEdit;
};

// The read-only flag wherever the control's family keeps it.
bool SomenteLeitura(TControl *c)
{
    // The casts are tried in order and the first match answers. The flag is read through several
    // unrelated-looking bases because no single cast here covers them; a new control family needs
    // its own line before the failure below.
    if (auto *e = dynamic_cast<TCustomEdit *>(c)) return e->ReadOnly();
    if (auto *e = dynamic_cast<TDBDateEditBase *>(c)) return e->ReadOnly();
    if (auto *e = dynamic_cast<TCustomDateEdit *>(c)) return e->ReadOnly();
    if (auto *e = dynamic_cast<TcxDBCalcEdit *>(c)) return e->ReadOnly();
    if (auto *e = dynamic_cast<TDBLookupComboBox *>(c)) return e->ReadOnly();
    if (auto *e = dynamic_cast<TComboBox *>(c)) return e->ReadOnly();
    if (auto *e = dynamic_cast<TCustomRadioGroup *>(c)) return e->ReadOnly();
    if (auto *e = dynamic_cast<TCheckBox *>(c)) return e->ReadOnly();
    // An unknown control fails the running test without stopping it. The false returned afterwards
    // is only a filler, so an expectation of "not read-only" cannot pass unnoticed on a control
    // that has no such flag.
    ADD_FAILURE() << "no read-only flag on " << c->ClassName().toStdString();
    return false;
}

using Fabrica = std::function<TControl *(TComponent *, TWinControl *)>;
// Wraps the constructor of T in a function, so a table can list classes and build the controls
// later, once the form exists. T must have a constructor taking owner and parent and must convert
// to TControl.
template <typename T>
Fabrica Cria()
{
    return [](TComponent *owner, TWinControl *parent) { return new T(owner, parent); };
}

// Each test gets a fresh form. The tests create their controls with this form as owner and hold
// plain pointers to them; they delete none themselves, and TearDown frees only the form.
class Controles : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = CreateForm<TForm>(Application);
        form->SetCaption(QStringLiteral("Controles"));
    }
    void TearDown() override { TComponent::Free(form); }
    TForm *form = nullptr;
};

// One call on a panel has three outcomes: an edit is locked but keeps its focusable, enabled
// state, a button or check box is disabled, and a container is passed through without being
// changed itself.
TEST_F(Controles, HabilitaControlesMakesEditsReadOnlyDisablesButtonsAndLeavesPanelsAlone)
{
    auto *painel = new TPanel(form, form);
    auto *edit = new TEdit(form, painel);
    auto *botao = new TButton(form, painel);
    auto *interno = new TPanel(form, painel);
    // The check box sits one level deeper than the others. It can only change if the routine walks
    // through the inner panel, although that panel itself must stay enabled.
    auto *check = new TCheckBox(form, interno);

    HabilitaControles(painel, false);
    EXPECT_TRUE(edit->ReadOnly());
    // Enabled is checked next to ReadOnly because an edit switched off by disabling it would
    // satisfy a looser test.
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(botao->Enabled());
    EXPECT_FALSE(check->Enabled());
    EXPECT_TRUE(painel->Enabled());
    EXPECT_TRUE(interno->Enabled());

    // The second call has to undo the first for both kinds of effect: the flag on the edit and the
    // disabled state on the others.
    HabilitaControles(painel, true);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_TRUE(botao->Enabled());
    EXPECT_TRUE(check->Enabled());
}

// One control per row is put on the same panel, so a single call treats them together and no class
// may disturb another. The table is the contract: a class added to the routine belongs here with
// its effect.
TEST_F(Controles, HabilitaControlesActsOnEachListedClassAndRestoresIt)
{
    // FicaSomenteLeitura means the flag changes and the control stays enabled, Desabilita means
    // Enabled follows the argument, and Intocado means the control stays enabled in both
    // directions.
    enum Efeito { FicaSomenteLeitura, Desabilita, Intocado };
    struct Caso {
        const char *classe;
        Fabrica cria;
        Efeito efeito;
    };
    const Caso casos[] = {
        {"TEdit", Cria<TEdit>(), FicaSomenteLeitura},
        {"TDBEdit", Cria<TDBEdit>(), FicaSomenteLeitura},
        {"TEditProprio", Cria<TEditProprio>(), FicaSomenteLeitura},
        {"TMemo", Cria<TMemo>(), Desabilita},
        {"TDBMemo", Cria<TDBMemo>(), Desabilita},
        {"TMaskEdit", Cria<TMaskEdit>(), Desabilita},
        {"TDateEdit", Cria<TDateEdit>(), Desabilita},
        {"TCurrencyEdit", Cria<TCurrencyEdit>(), Desabilita},
        {"TButton", Cria<TButton>(), Desabilita},
        {"TSpeedButton", Cria<TSpeedButton>(), Desabilita},
        {"TRadioGroup", Cria<TRadioGroup>(), Desabilita},
        {"TDBRadioGroup", Cria<TDBRadioGroup>(), Desabilita},
        {"TCheckBox", Cria<TCheckBox>(), Desabilita},
        {"TDBCheckBox", Cria<TDBCheckBox>(), Desabilita},
        {"TcxRadioGroup", Cria<TcxRadioGroup>(), Desabilita},
        {"TcxDBRadioGroup", Cria<TcxDBRadioGroup>(), Desabilita},
        {"TcxDateEdit", Cria<TcxDateEdit>(), Desabilita},
        {"TcxDBDateEdit", Cria<TcxDBDateEdit>(), Desabilita},
        {"TDBLookupComboBox", Cria<TDBLookupComboBox>(), Desabilita},
        {"TcxGrid", Cria<TcxGrid>(), Desabilita},
        {"TcxDBCheckBox", Cria<TcxDBCheckBox>(), Desabilita},
        {"TLabel", Cria<TLabel>(), Intocado},
        {"TPanel", Cria<TPanel>(), Intocado},
        {"TComboBox", Cria<TComboBox>(), Intocado},
        {"TDBGrid", Cria<TDBGrid>(), Intocado},
        {"TcxDBMemo", Cria<TcxDBMemo>(), Intocado},
        {"TcxDBCalcEdit", Cria<TcxDBCalcEdit>(), Intocado},
    };
    auto *painel = new TPanel(form, form);
    std::vector<TControl *> controles;
    for (const Caso &c : casos) {
        controles.push_back(c.cria(form, painel));
        // Guards the table itself: the name in a row must be that of the class its factory builds.
        // A mismatch ends the test, since the traces and expectations would describe the wrong
        // control.
        ASSERT_EQ(controles.back()->ClassName(), QLatin1String(c.classe));
    }
    // The order matters. New controls start enabled, so false has to come first to show a change,
    // and true then shows that the same controls are restored.
    for (bool habilita : {false, true}) {
        HabilitaControles(painel, habilita);
        for (size_t i = 0; i < std::size(casos); ++i) {
            SCOPED_TRACE(std::string(casos[i].classe) + (habilita ? " habilitado" : " desabilitado"));
            TControl *c = controles[i];
            switch (casos[i].efeito) {
            case FicaSomenteLeitura:
                // Read-only is the reverse of the argument: with habilita false the flag must be
                // true, with habilita true it must be false again.
                EXPECT_EQ(SomenteLeitura(c), !habilita);
                EXPECT_TRUE(c->Enabled());
                break;
            case Desabilita:
                EXPECT_EQ(c->Enabled(), habilita);
                break;
            // Only Enabled is compared here, because SomenteLeitura would record a failure on
            // classes such as TLabel or TPanel that keep no flag it knows.
            case Intocado:
                EXPECT_TRUE(c->Enabled());
                break;
            }
        }
    }
}

// The edit and the speed button lie three containers below the form: page control, tab sheet,
// group box. The call starts at the form, so it must descend through each of them and leave the
// three enabled.
TEST_F(Controles, HabilitaControlesReachesControlsInsideNestedContainersAndPages)
{
    auto *paginas = new TPageControl(form, form);
    auto *pagina = new TTabSheet(form, paginas);
    auto *grupo = new TGroupBox(form, pagina);
    auto *edit = new TDBEdit(form, grupo);
    auto *rapido = new TSpeedButton(form, grupo);
    HabilitaControles(form, false);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(rapido->Enabled());
    EXPECT_TRUE(paginas->Enabled());
    EXPECT_TRUE(pagina->Enabled());
    EXPECT_TRUE(grupo->Enabled());
}

// ModoEdicao is called on one control at a time and compares exact classes. TEditProprio, though
// derived from TEdit, therefore belongs to Nenhum, unlike in the HabilitaControles table.
TEST_F(Controles, ModoEdicaoGivesTheLookOfExactlyTheKnownClasses)
{
    // Edit changes flag, colour and tab stop, and enables the control when editable. Memo does the
    // same but keeps its tab stop when read-only. SoFlagECor touches the flag and the colour
    // alone, and Nenhum changes nothing.
    enum Tipo { Edit, Memo, SoFlagECor, Nenhum };
    struct Caso {
        const char *classe;
        Fabrica cria;
        Tipo tipo;
    };
    const Caso casos[] = {
        {"TEdit", Cria<TEdit>(), Edit},
        {"TDBEdit", Cria<TDBEdit>(), Edit},
        {"TMemo", Cria<TMemo>(), Memo},
        {"TDBMemo", Cria<TDBMemo>(), Memo},
        {"TcxDateEdit", Cria<TcxDateEdit>(), Edit},
        {"TcxDBDateEdit", Cria<TcxDBDateEdit>(), Edit},
        {"TcxDBCalcEdit", Cria<TcxDBCalcEdit>(), Edit},
        {"TDBLookupComboBox", Cria<TDBLookupComboBox>(), Edit},
        {"TDBComboBox", Cria<TDBComboBox>(), Edit},
        {"TDBDateEdit", Cria<TDBDateEdit>(), Edit},
        {"TcxDBMemo", Cria<TcxDBMemo>(), SoFlagECor},
        {"TEditProprio", Cria<TEditProprio>(), Nenhum},
        {"TMaskEdit", Cria<TMaskEdit>(), Nenhum},
        {"TDateEdit", Cria<TDateEdit>(), Nenhum},
        {"TComboBox", Cria<TComboBox>(), Nenhum},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.classe);
        // The calls below need a windowed control for tab stop and colour, so a class that is not
        // a TWinControl ends the test here instead of being dereferenced as null.
        auto *controle = dynamic_cast<TWinControl *>(c.cria(form, form));
        ASSERT_NE(controle, nullptr);
        ASSERT_EQ(controle->ClassName(), QLatin1String(c.classe));
        // Start from a state neither look has: disabled, no tab stop, yellow.
        controle->SetEnabled(false);
        controle->SetTabStop(false);
        controle->SetColor(clYellow);

        ModoEdicao(controle, true);
        switch (c.tipo) {
        case Edit:
        case Memo:
            EXPECT_TRUE(controle->Enabled());
            EXPECT_FALSE(SomenteLeitura(controle));
            EXPECT_TRUE(controle->TabStop());
            EXPECT_EQ(controle->Color(), clWhite);
            break;
        case SoFlagECor:
            // Enabled and TabStop still hold the false set above, which proves that this look
            // leaves both alone while the flag and colour change.
            EXPECT_FALSE(controle->Enabled());
            EXPECT_FALSE(SomenteLeitura(controle));
            EXPECT_FALSE(controle->TabStop());
            EXPECT_EQ(controle->Color(), clWhite);
            break;
        case Nenhum:
            EXPECT_FALSE(controle->Enabled());
            EXPECT_FALSE(controle->TabStop());
            EXPECT_EQ(controle->Color(), clYellow);
            break;
        }

        // Both are set to true before the read-only look is applied. Otherwise a control left
        // disabled or without a tab stop by the first half would hide whether the second call
        // changed them.
        controle->SetEnabled(true);
        controle->SetTabStop(true);
        ModoEdicao(controle, false);
        EXPECT_TRUE(controle->Enabled());   // the read-only look never disables
        switch (c.tipo) {
        case Edit:
            EXPECT_TRUE(SomenteLeitura(controle));
            EXPECT_FALSE(controle->TabStop());
            EXPECT_EQ(controle->Color(), clMenu);
            break;
        case Memo:
        case SoFlagECor:
            EXPECT_TRUE(SomenteLeitura(controle));
            // This is where a memo parts from an edit: the tab stop set above survives.
            EXPECT_TRUE(controle->TabStop());
            EXPECT_EQ(controle->Color(), clMenu);
            break;
        case Nenhum:
            EXPECT_TRUE(controle->TabStop());
            EXPECT_EQ(controle->Color(), clYellow);
            break;
        }
    }
}

// Bit 7 is ignored and any other set bit means editable. 0x81 leaves 0x01 and 0xFF leaves 0x7F,
// both editable; 0x80 leaves 0, which is read-only just like a plain 0.
TEST_F(Controles, ModoEdicaoWithABooleanByteReadsItsLowSevenBits)
{
    auto *edit = new TEdit(form, form);
    const struct {
        std::uint8_t flag;
        bool editavel;
    } casos[] = {{0, false}, {1, true}, {0x81, true}, {0xFF, true}, {0x80, false}};
    for (const auto &c : casos) {
        // First puts the edit in the opposite state, so a call that did nothing would fail. For
        // 0x80, expected read-only, the edit is made editable with 1 before 0x80 is applied.
        ModoEdicao(edit, std::uint8_t(c.editavel ? 0 : 1));
        ModoEdicao(edit, c.flag);
        EXPECT_EQ(edit->ReadOnly(), !c.editavel) << int(c.flag);
        EXPECT_EQ(edit->Color(), c.editavel ? clWhite : clMenu) << int(c.flag);
    }
}

// ModoEdicaoControles walks a container and picks a treatment per class. The two group boxes
// differ in how many controls they hold, and that alone decides whether their edits are reached.
TEST_F(Controles, ModoEdicaoControlesDescendsOnlyIntoContainersWithMoreThanOneControl)
{
    auto *painel = new TPanel(form, form);
    auto *grupoDeUm = new TGroupBox(form, painel);
    auto *sozinho = new TEdit(form, grupoDeUm);
    auto *grupoDeDois = new TGroupBox(form, painel);
    auto *primeiro = new TEdit(form, grupoDeDois);
    auto *segundo = new TDBEdit(form, grupoDeDois);
    auto *botao = new TButton(form, painel);
    auto *data = new TcxDBDateEdit(form, painel);
    auto *combo = new TDBLookupComboBox(form, painel);
    auto *radio = new TcxDBRadioGroup(form, painel);
    auto *memoCx = new TcxDBMemo(form, painel);
    auto *mascara = new TMaskEdit(form, painel);
    auto *check = new TDBCheckBox(form, painel);

    // The colour is noted before the call because a lone edit must keep whatever it had, not a
    // fixed value.
    const TColor corOriginal = sozinho->Color();
    ModoEdicaoControles(painel, false);
    EXPECT_FALSE(sozinho->ReadOnly());
    EXPECT_EQ(sozinho->Color(), corOriginal);
    EXPECT_TRUE(sozinho->TabStop());
    // The cast gives both entries the type TEdit*, without which the braced list would have no
    // single element type.
    for (TEdit *e : {primeiro, static_cast<TEdit *>(segundo)}) {
        EXPECT_TRUE(e->ReadOnly());
        EXPECT_EQ(e->Color(), clMenu);
        EXPECT_FALSE(e->TabStop());
    }
    EXPECT_FALSE(botao->Enabled());
    EXPECT_FALSE(check->Enabled());
    EXPECT_TRUE(data->ReadOnly());
    EXPECT_EQ(data->Color(), clMenu);
    EXPECT_TRUE(combo->ReadOnly());
    // The radio group is locked through its flag and stays enabled here, whereas HabilitaControles
    // disables the same class.
    EXPECT_TRUE(radio->ReadOnly());
    EXPECT_TRUE(radio->Enabled());
    // Not in the routine's table: a DevExpress memo is left alone; a masked
    // edit goes to ModoEdicao, which knows only exact classes.
    EXPECT_FALSE(memoCx->ReadOnly());
    EXPECT_FALSE(mascara->ReadOnly());
    EXPECT_TRUE(painel->Enabled());
    EXPECT_TRUE(grupoDeDois->Enabled());

    // The way back is checked on one control per treatment: flag, colour and enabled state must
    // return to the editable look.
    ModoEdicaoControles(painel, true);
    EXPECT_FALSE(primeiro->ReadOnly());
    EXPECT_EQ(segundo->Color(), clWhite);
    EXPECT_TRUE(botao->Enabled());
    EXPECT_FALSE(data->ReadOnly());
    EXPECT_FALSE(combo->ReadOnly());
    EXPECT_FALSE(radio->ReadOnly());
}

} // namespace
