/*
 * Switches groups of controls between usable and locked. HabilitaControles mostly enables or
 * disables, while ModoEdicaoControles prefers a read-only look and delegates the field-like
 * controls to ModoEdicao. Both walk the children of a container recursively and choose the
 * treatment by class name, so the order of the tests matters. DefineSomenteLeitura hides where
 * each control family keeps its read-only flag.
 */
#include "frame/U_KORVA_Controles.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <initializer_list>

namespace {

// Matches descendants too, unlike Exatamente, which accepts the named class alone.
bool E(const TControl *controle, std::initializer_list<const char *> classes)
{
    for (const char *classe : classes)
        if (controle->InheritsFrom(QLatin1String(classe)))
            return true;
    return false;
}

bool Exatamente(const TControl *controle, std::initializer_list<const char *> classes)
{
    for (const char *classe : classes)
        if (controle->ClassNameIs(QLatin1String(classe)))
            return true;
    return false;
}

// The read-only flag of an edit (or of a DevExpress editor's properties):
// each family keeps it in its own place.
void DefineSomenteLeitura(TControl *controle, bool somenteLeitura)
{
    // The first family that matches wins; a control of none of them is left as it is, without an
    // error.
    if (auto *c = dynamic_cast<TCustomEdit *>(controle))
        c->SetReadOnly(somenteLeitura);
    else if (auto *c = dynamic_cast<TDBDateEditBase *>(controle))
        c->SetReadOnly(somenteLeitura);
    else if (auto *c = dynamic_cast<TCustomDateEdit *>(controle))
        c->SetReadOnly(somenteLeitura);
    else if (auto *c = dynamic_cast<TcxDBCalcEdit *>(controle))
        c->SetReadOnly(somenteLeitura);
    else if (auto *c = dynamic_cast<TCustomNumberEdit *>(controle))
        c->SetReadOnly(somenteLeitura);
    else if (auto *c = dynamic_cast<TDBLookupComboBox *>(controle))
        c->SetReadOnly(somenteLeitura);
    else if (auto *c = dynamic_cast<TComboBox *>(controle))
        c->SetReadOnly(somenteLeitura);
    else if (auto *c = dynamic_cast<TCustomRadioGroup *>(controle))
        c->SetReadOnly(somenteLeitura);
}

// A null container gives an empty list, so both walkers do nothing for it.
QList<TControl *> Filhos(TWinControl *container)
{
    return container ? container->ChildControls() : QList<TControl *>();
}

} // namespace

void HabilitaControles(TWinControl *Container, bool Habilita)
{
    for (TControl *filho : Filhos(Container)) {
        auto *janela = dynamic_cast<TWinControl *>(filho);
        // The recursion does not replace the treatment of the container: a group with children is
        // also tested by its own class below.
        if (janela && janela->ControlCount() > 0)
            HabilitaControles(janela, Habilita);
        // These two must be tested before TCustomEdit, their ancestor, or they would be disabled
        // instead of made read-only.
        if (E(filho, {"TEdit", "TDBEdit"}))
            DefineSomenteLeitura(filho, !Habilita);
        else if (E(filho, {"TCustomEdit", "TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox",
                           "TDBCheckBox", "TcxRadioGroup", "TcxDBRadioGroup", "TcxDateEdit", "TcxDBDateEdit",
                           "TDBLookupComboBox", "TcxGrid", "TcxDBCheckBox"}))
            filho->SetEnabled(Habilita);
    }
}

void ModoEdicaoControles(TWinControl *Container, bool Editavel)
{
    for (TControl *filho : Filhos(Container)) {
        auto *janela = dynamic_cast<TWinControl *>(filho);
        // A control with two or more children is descended into and not treated itself; with none
        // or one it is judged by its own class.
        if (janela && janela->ControlCount() > 1)
            ModoEdicaoControles(janela, Editavel);
        else if (E(filho, {"TEdit", "TDBEdit", "TCustomEdit"}))
            ModoEdicao(janela, Editavel);
        else if (E(filho, {"TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox", "TDBCheckBox", "TcxRadioGroup"}))
            filho->SetEnabled(Editavel);
        else if (E(filho, {"TcxDBRadioGroup"}))
            DefineSomenteLeitura(filho, !Editavel);
        else if (E(filho, {"TcxDateEdit", "TcxDBDateEdit", "TDBLookupComboBox", "TcxDBCalcEdit", "TDBComboBox"}))
            ModoEdicao(janela, Editavel);
    }
}

// Locking a TDBEdit makes it read-only, takes its tab stop and paints it clMenu; a locked TMemo
// differs in keeping the tab stop. Because the classes are compared exactly, a descendant that
// ModoEdicaoControles let through may be left unchanged here.
void ModoEdicao(TWinControl *Controle, bool Editavel)
{
    if (!Controle)
        return;
    const TColor cor = Editavel ? clWhite : clMenu;
    // This class gets the flag and the color alone; its enabled state and tab stop are not
    // touched.
    if (Exatamente(Controle, {"TcxDBMemo"})) {
        DefineSomenteLeitura(Controle, !Editavel);
        Controle->SetColor(cor);
        return;
    }
    const bool memo = Exatamente(Controle, {"TMemo", "TDBMemo"});
    if (!memo && !Exatamente(Controle, {"TEdit", "TDBEdit", "TcxDateEdit", "TcxDBDateEdit", "TcxDBCalcEdit",
                                        "TDBLookupComboBox", "TDBComboBox", "TDBDateEdit"}))
        return;
    // The read-only look never disables: the text can still be selected and
    // copied; a memo keeps its tab stop so its text scrolls by keyboard.
    if (Editavel)
        Controle->SetEnabled(true);
    DefineSomenteLeitura(Controle, !Editavel);
    Controle->SetTabStop(Editavel || memo);
    Controle->SetColor(cor);
}

// The top bit is ignored: 0x01 and 0x81 mean editable, 0x00 and 0x80 do not. An int argument is
// ambiguous between the two overloads, so callers must pass a bool or a std::uint8_t.
void ModoEdicao(TWinControl *Controle, std::uint8_t Editavel)
{
    // The comparison yields a bool, which selects the other overload and not this one again.
    ModoEdicao(Controle, (Editavel & 0x7F) != 0);
}
