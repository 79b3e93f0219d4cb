#pragma once
// A record addressed by column name, as the forms' datasets are. The rules
// read and write through it and never see a dataset, a widget or SQL.
//
// Numeric columns speak exact decimal text with "." ("1.50", "-3"), so an
// amount never passes through a double on its way into the record.

#include <QString>

class TRegistroCampos {
public:
    virtual ~TRegistroCampos() = default;
    virtual bool ExisteCampo(const QString &Nome) const = 0;
    virtual bool CampoNumerico(const QString &Nome) const = 0;
    virtual bool CampoNulo(const QString &Nome) const = 0;
    // Text of the value; exact decimal text for a numeric column; empty when null.
    virtual QString TextoCampo(const QString &Nome) const = 0;
    virtual void LimpaCampo(const QString &Nome) = 0;
    // Raises EConvertError when the column cannot take the text.
    virtual void DefineCampo(const QString &Nome, const QString &Texto) = 0;
};
