#pragma once
// Unit U_KORVA, the control-state routines: a whole form or panel switched
// between editable and read-only without each screen listing its controls.
// Controls are known by their class names (TEdit, TDBEdit, TcxDBDateEdit ...),
// as the form layer registers them; where a routine says "is", a descendant
// class matches too, where it says "exactly", only the class itself.

#include <cstdint>

class TWinControl;

// Enables (Habilita true) or disables the input controls below Container,
// recursively, in child order: edits of class TEdit or TDBEdit become
// read-only and stay enabled (their text can still be selected and copied);
// other edits, buttons, speed buttons, radio groups, check boxes, date edits,
// lookup combos and DevExpress grids are enabled or disabled. Labels, panels
// and other containers are changed only through their children.
void HabilitaControles(TWinControl *Container, bool Habilita);

// The editable or read-only look for the edit controls below Container. A
// child holding more than one control is descended into; one holding a
// single control is treated as a control itself (usually left alone).
void ModoEdicaoControles(TWinControl *Container, bool Editavel);

// The editable (white, read-only off, enabled, tab stop) or read-only (clMenu,
// read-only on, tab stop off) look for one control whose class is exactly one
// of the edit classes the routine knows; memos keep their tab stop when
// read-only, TcxDBMemo gets only the flag and the colour. Any other class,
// descendants of the known ones included, is left unchanged.
void ModoEdicao(TWinControl *Controle, bool Editavel);
// The same with the flag as a Boolean byte: its low seven bits decide.
void ModoEdicao(TWinControl *Controle, std::uint8_t Editavel);
