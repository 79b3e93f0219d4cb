#pragma once
// What a rule answers instead of showing a dialog: the refusal the form turns
// into a message box and a silent abort, and where the focus goes back.

#include <QString>
#include <optional>

enum class TCaixaMensagem { Erro, Advertencia, Informacao };

struct TRecusa {
    QString Mensagem;
    TCaixaMensagem Caixa = TCaixaMensagem::Erro;
    QString Legenda;   // empty: the box's default caption
    QString Foco;      // name of the control that gets the focus back; empty: none
    friend bool operator==(const TRecusa &, const TRecusa &) = default;
};

inline const QString LegendaAdvertencia = QStringLiteral(".:: Advertência ::.");
