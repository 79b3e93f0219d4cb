#pragma once
// The bank pictures of the printed boletos. They are our own simple drawings
// (a coloured plate with the bank's short name), made in code so the layouts
// carry no picture files; each is drawn once and kept.

#include <QImage>
#include <QString>

// The picture of a bank by its three-digit code, about 132 x 32 pixels;
// a null image for a bank we have no picture of.
QImage LogoBanco(const QString &codigo);
