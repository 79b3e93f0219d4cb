#pragma once
// Unit NumEdit: TNumEdit, a one-line edit for numbers. It takes only digits,
// one decimal separator and a leading minus, keeps the number of decimals
// fixed, toggles the sign with the minus key wherever the caret is, checks an
// optional range on exit and, while it has no focus, paints its value
// formatted (thousands grouped when wanted) with its alignment.
//
// The number lives only in the text; while focused the text uses the module's
// decimal comma and never holds thousands separators.

#include "platform/ui/StdCtrls.h"

#include <QLineEdit>
#include <cstdint>

class TNumEdit : public QLineEdit, public TCustomEdit {
    KORVA_CLASS(TNumEdit, TCustomEdit)
public:
    TNumEdit(TComponent *AOwner, TWinControl *parent);

    QString Text() const override { return text(); }
    void SetText(const QString &value) override { setText(value); }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SelectAll() override { selectAll(); }

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    std::uint8_t Decimals() const { return m_decimals; }
    void SetDecimals(std::uint8_t decimals);
    long double MaxValue = 0;
    long double MinValue = 0;
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool show);
    long double Value() const;
    void SetValue(long double value);

    // Called when the value is out of range on exit; without it the edit beeps.
    TNotifyEvent OnOutOfRange;

    // What the edit paints while it has no focus.
    QString DisplayedText() const;
    // Beeps sounded for refused keys and values out of range, since creation.
    int BeepCount() const { return m_beeps; }

    void DoEnter() override;
    void DoExit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The steps of the key filter, in the order they run; each may set the
    // key to none (QChar(0)), which swallows it.
    void FiltraTecla(QChar &Key);
    void InverteSinal(QChar &Key);
    void VaiParaDecimais(QChar &Key);
    void LimitaDecimais(QChar &Key);
    bool VerificaFaixaValor() const;
    QString FixedText(long double value) const;
    bool WholeTextSelected() const;
    void Beep();

    TAlignment m_alignment = taRightJustify;
    std::uint8_t m_decimals = 2;
    bool m_showSeparator = true;
    int m_beeps = 0;
};

// The number a text holds: its digits and its first decimal separator, other
// characters skipped, negative when something was taken and the text starts
// with "-". Empty text, a lone minus and letters read as 0.
long double TextoParaValor(const QString &Texto);
