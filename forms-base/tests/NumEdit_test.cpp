// The numeric edit as the user types into it: keys, caret, beeps, range and
// the formatted text shown while it has no focus.

#include "forms-base/NumEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TestDriver.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

using korvatest::FormDriver;

namespace {

// A form with the numeric edit and a plain edit below it, made anew for each use so that beeps,
// text and handlers do not carry over. The second edit gives Tab somewhere to go when the numeric
// edit lets the focus leave.
struct EditHost {
    EditHost()
    {
        form = CreateForm<TForm>(Application);
        form->SetCaption(QStringLiteral("Numeros"));
        form->SetBounds(0, 0, 300, 120);
        edit = new TNumEdit(form, form);
        edit->SetBounds(10, 10, 120, 22);
        other = new TEdit(form, form);
        other->SetBounds(10, 50, 120, 22);
        other->SetTabOrder(1);
        form->Show();
    }
    ~EditHost() { TComponent::Free(form); }
    TForm *form;
    TNumEdit *edit;
    TEdit *other;
};

// One key pressed on a prepared text, with the text, caret and beeps it must leave. Carets count
// the gaps between characters: in "12,34" 3 is right behind the comma and 5 is the end. The caret
// field is not read when selectAll is set.
struct KeyCase {
    const char *name;
    int decimals;
    const char *text;
    int caret;
    bool selectAll;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    const char *typed;   // the key's text
    const char *expectedText;
    int expectedCaret;
    int expectedBeeps;
};

} // namespace

TEST(NumEdit, KeysAgainstTextCaretAndSelection)
{
    // With two decimals and the caret between the 3 and the 4 of "12,34", a 5 would make "12,354",
    // which is cut back to "12,35"; at the very end no digit is left to push out, so the key is
    // refused. A comma at 2 in "1234" would give "12,34", cut to "12,3" for one decimal. The minus
    // sign shifts the caret along with the text, 4 to 5 and back.
    const KeyCase cases[] = {
        {"digit inside a full fraction pushes the last one out", 2, "12,34", 4, false, Qt::Key_5, Qt::NoModifier, "5", "12,35", 5, 0},
        {"digit at the end of a full fraction beeps", 2, "12,34", 5, false, Qt::Key_5, Qt::NoModifier, "5", "12,34", 5, 1},
        {"backspace inside the fraction", 2, "12,34", 4, false, Qt::Key_Backspace, Qt::NoModifier, "", "12,4", 3, 0},
        {"ctrl+c leaves the text", 2, "12,34", 4, false, Qt::Key_C, Qt::ControlModifier, "", "12,34", 4, 0},
        {"comma cuts the digits that would not fit", 1, "1234", 2, false, Qt::Key_Comma, Qt::NoModifier, ",", "12,3", 3, 0},
        {"full stop is the decimal separator too", 2, "1234", 4, false, Qt::Key_Period, Qt::NoModifier, ".", "1234,", 5, 0},
        {"comma with a separator in the text jumps behind it", 2, "12,34", 0, false, Qt::Key_Comma, Qt::NoModifier, ",", "12,34", 3, 0},
        {"minus on zero does nothing", 2, "0,00", 4, false, Qt::Key_Minus, Qt::NoModifier, "-", "0,00", 4, 0},
        {"minus on a positive value", 2, "5,00", 4, false, Qt::Key_Minus, Qt::NoModifier, "-", "-5,00", 5, 0},
        {"minus on a negative value", 2, "-5,00", 5, false, Qt::Key_Minus, Qt::NoModifier, "-", "5,00", 4, 0},
        {"minus replaces a wholly selected text", 2, "5,00", 0, true, Qt::Key_Minus, Qt::NoModifier, "-", "-", 1, 0},
        {"nothing in front of the minus sign", 2, "-5,00", 0, false, Qt::Key_1, Qt::NoModifier, "1", "-5,00", 0, 1},
        {"no separator with no decimals (comma)", 0, "12", 2, false, Qt::Key_Comma, Qt::NoModifier, ",", "12", 2, 1},
        {"no separator with no decimals (full stop)", 0, "12", 2, false, Qt::Key_Period, Qt::NoModifier, ".", "12", 2, 1},
        {"letters are refused", 2, "12", 2, false, Qt::Key_A, Qt::NoModifier, "a", "12", 2, 1},
        {"a digit in the integer part", 2, "12,34", 1, false, Qt::Key_9, Qt::NoModifier, "9", "192,34", 2, 0},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EditHost h;
        // Setting the decimals rewrites the text, and taking the focus rewrites and selects it, so
        // the case's own text and its caret or selection have to come last.
        h.edit->SetDecimals(std::uint8_t(c.decimals));
        FormDriver::Focus(h.edit);
        h.edit->SetText(QString::fromUtf8(c.text));
        if (c.selectAll)
            h.edit->selectAll();
        else
            h.edit->setCursorPosition(c.caret);
        FormDriver::PressKey(h.edit, c.qtKey, c.modifiers, QString::fromUtf8(c.typed));
        EXPECT_EQ(h.edit->Text(), QString::fromUtf8(c.expectedText));
        EXPECT_EQ(h.edit->cursorPosition(), c.expectedCaret);
        EXPECT_EQ(h.edit->BeepCount(), c.expectedBeeps);
    }
}

TEST(NumEdit, TextReadsAsItsDigitsAndFirstSeparator)
{
    // Characters other than digits are skipped, except a leading minus sign and the first comma:
    // "1,2,3" reads as 1.23, and the full stop of "1.234,56" drops out. A text with no digit gives
    // 0.
    const struct {
        const char *text;
        long double value;
    } cases[] = {
        {"", 0}, {"-", 0}, {"abc", 0}, {",5", 0.5L}, {"1.234,56", 1234.56L}, {"-12,5", -12.5L},
        {"1a2b,3", 12.3L}, {"1,2,3", 1.23L},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(double(TextoParaValor(QString::fromUtf8(c.text))), double(c.value), 1e-9);
    }
}

TEST(NumEdit, ValueAndDecimalsRewriteTheText)
{
    EditHost h;
    h.edit->SetValue(3.5L);
    EXPECT_EQ(h.edit->Text(), QStringLiteral("3,50"));
    // Fewer decimals round the value, and the lost fraction does not come back: 3,50 becomes 4 and
    // then 4,000, not 3,500.
    h.edit->SetDecimals(0);
    EXPECT_EQ(h.edit->Text(), QStringLiteral("4"));
    h.edit->SetDecimals(3);
    EXPECT_EQ(h.edit->Text(), QStringLiteral("4,000"));
    h.edit->SetValue(-1234567.25L);
    EXPECT_EQ(h.edit->Text(), QStringLiteral("-1234567,250"));
    // The text for typing holds no thousands separators; they are added for display alone, and
    // switching them off leaves the decimal comma in place.
    EXPECT_EQ(h.edit->DisplayedText(), QStringLiteral("-1.234.567,250"));
    h.edit->SetShowSeparator(false);
    EXPECT_EQ(h.edit->DisplayedText(), QStringLiteral("-1234567,250"));
}

TEST(NumEdit, RangeIsCheckedOnExit)
{
    struct RangeCase {
        long double minValue, maxValue;
        const char *text;
        bool staysInEdit;
    };
    // Both limits are inclusive, so 0 and 100 pass. A minimum above the maximum refuses every
    // value tried: 0 is below 1, while 1 and 5 are above 0. Two zeros mean no limit, which lets
    // -99999 through.
    const RangeCase cases[] = {
        {0, 100, "-1", true}, {0, 100, "101", true}, {0, 100, "0", false}, {0, 100, "100", false},
        {1, 0, "0", true}, {1, 0, "1", true}, {1, 0, "5", true},
        {0, 0, "-99999", false},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.text);
        EditHost h;
        int outOfRange = 0;
        int exits = 0;
        h.edit->MinValue = c.minValue;
        h.edit->MaxValue = c.maxValue;
        h.edit->OnExit = [&](TObject *) { ++exits; };
        FormDriver::Focus(h.edit);
        h.edit->SetText(QString::fromUtf8(c.text));
        FormDriver::PressKey(h.edit, Qt::Key_Tab);
        EXPECT_EQ(h.form->ActiveControl() == h.edit, c.staysInEdit);
        EXPECT_EQ(exits, c.staysInEdit ? 0 : 1);
        EXPECT_EQ(h.edit->BeepCount(), c.staysInEdit ? 1 : 0);

        // With an out-of-range handler it runs instead of the beep.
        h.edit->OnOutOfRange = [&](TObject *Sender) {
            EXPECT_EQ(Sender, h.edit);
            ++outOfRange;
        };
        // A refused text is still in the focused edit, so Tab checks it again. An accepted one had
        // let the focus go, and this brings it back for a second exit that must not call the
        // handler.
        FormDriver::Focus(h.edit);
        FormDriver::PressKey(h.edit, Qt::Key_Tab);
        EXPECT_EQ(outOfRange, c.staysInEdit ? 1 : 0);
    }
}

TEST(NumEdit, PastedTextShowsFormattedAfterLeavingAndPlainOnEntering)
{
    EditHost h;
    FormDriver driver;
    FormDriver::Focus(h.edit);
    QApplication::clipboard()->setText(QStringLiteral("1.234,5"));
    h.edit->selectAll();
    FormDriver::PressKey(h.edit, Qt::Key_V, Qt::ControlModifier);
    // A paste is kept as it came, full stop included, where a typed full stop would have acted as
    // the decimal comma.
    EXPECT_EQ(h.edit->Text(), QStringLiteral("1.234,5"));
    EXPECT_NEAR(double(h.edit->Value()), 1234.5, 1e-9);

    FormDriver::PressKey(h.edit, Qt::Key_Tab);
    EXPECT_EQ(h.form->ActiveControl(), h.other);
    EXPECT_EQ(h.edit->DisplayedText(), QStringLiteral("1.234,50"));

    // Entering swaps the formatted text for the plain one and selects it whole, so that the next
    // key typed replaces it.
    FormDriver::Focus(h.edit);
    EXPECT_EQ(h.edit->Text(), QStringLiteral("1234,50"));
    EXPECT_EQ(h.edit->selectedText(), QStringLiteral("1234,50"));

    // A pasted text with letters reads with the letters skipped.
    QApplication::clipboard()->setText(QStringLiteral("R$ 12x,5"));
    h.edit->selectAll();
    FormDriver::PressKey(h.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_NEAR(double(h.edit->Value()), 12.5, 1e-9);
    driver.ExpectNoErrors();
}

TEST(NumEdit, UnfocusedPaintingFollowsTheAlignment)
{
    EditHost h;
    h.edit->SetValue(7);
    FormDriver::Focus(h.other);
    const QImage right = h.edit->grab().toImage();
    h.edit->SetAlignment(taLeftJustify);
    const QImage left = h.edit->grab().toImage();
    // The darkest column of the text lies further right for right alignment.
    auto firstInk = [](const QImage &image) {
        // Gives the first column from the left that holds a pixel darker than 100, or -1 for none.
        // The margins of 3 and 4 pixels keep the edit's border out of the scan.
        for (int x = 3; x < image.width() - 3; ++x)
            for (int y = 4; y < image.height() - 4; ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    return x;
        return -1;
    };
    // Rules out -1, with which the comparison below could pass although the left-aligned picture
    // showed no text.
    ASSERT_GE(firstInk(left), 0);
    EXPECT_GT(firstInk(right), firstInk(left) + 40);
}

TEST(NumEdit, OnKeyPressSeesTheKeyBeforeTheFilter)
{
    EditHost h;
    h.edit->SetDecimals(0);
    QString seen;
    // The key comes by reference, and what the handler leaves in it goes on to the filter: "a"
    // becomes a 7 that is accepted, "b" becomes 0 and ends there, "c" passes unchanged and is
    // refused.
    h.edit->OnKeyPress = [&](TObject *, QChar &key) {
        seen += key;
        if (key == QLatin1Char('a'))
            key = QLatin1Char('7');   // the handler's key is the one filtered
        else if (key == QLatin1Char('b'))
            key = QChar(0);           // and a swallowed key never reaches it
    };
    FormDriver::Focus(h.edit);
    h.edit->SetText(QString());
    for (int key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
        FormDriver::PressKey(h.edit, key);
    EXPECT_EQ(seen, QStringLiteral("abc"));
    EXPECT_EQ(h.edit->Text(), QStringLiteral("7"));
    EXPECT_EQ(h.edit->BeepCount(), 1);   // only the "c"
}
