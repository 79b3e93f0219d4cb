#pragma once
// Buttons, labels, panels, bevels, images, tool bars, edits and memos.
//
// Each control is constructed with its owner (who frees it) and the
// windowed control it stands in (where it is embedded):
//     auto *B_Sair = new TSpeedButton(this, ToolBar1);
// and then given its name, caption, bounds and handlers.

#include "platform/ui/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// ------------------------------------------------------------------ buttons

class TButton : public QPushButton, public TWinControl {
    KORVA_CLASS(TButton, TButtonControl)
public:
    TButton(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return text(); }
    void SetCaption(const QString &caption) override { setText(caption); }
    // Clicking sets the form's ModalResult to this (when not mrNone) first.
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    void Click() override;

private:
    int m_modalResult = 0;
};

// A flat tool-bar button that never takes the focus, so the focused edit
// keeps its text unwritten while it is clicked.
class TSpeedButton : public QToolButton, public TGraphicControl {
    KORVA_CLASS(TSpeedButton, TGraphicControl)
public:
    TSpeedButton(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return text(); }
    void SetCaption(const QString &caption) override { setText(caption); }
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    void SetGlyph(const QPixmap &glyph);
    // Glyph above the text (the original's Layout blGlyphTop).
    void SetGlyphTop(bool top);
};

class TToolButton : public QToolButton, public TGraphicControl {
    KORVA_CLASS(TToolButton, TGraphicControl)
public:
    TToolButton(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return text(); }
    void SetCaption(const QString &caption) override { setText(caption); }
    bool Separator() const { return m_separator; }
    void SetSeparator(bool separator);

private:
    bool m_separator = false;
};

// ---------------------------------------------------------- labels, images

class TLabel : public QLabel, public TGraphicControl {
    KORVA_CLASS(TLabel, TCustomLabel)
public:
    TLabel(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return m_caption; }
    void SetCaption(const QString &caption) override;
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    void SetWordWrap(bool wrap) { setWordWrap(wrap); }
    void SetTransparent(bool transparent) { setAutoFillBackground(!transparent); }

private:
    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
};

class TImage : public QLabel, public TGraphicControl {
    KORVA_CLASS(TImage, TGraphicControl)
public:
    TImage(TComponent *AOwner, TWinControl *parent);
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    // Raises EInOutError when the file cannot be read as a picture.
    void LoadFromFile(const QString &fileName);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    void SetCenter(bool center);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Refresh();
    QPixmap m_picture;
    bool m_stretch = false;
};

// ---------------------------------------------------------------- containers

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame, public TWinControl {
    KORVA_CLASS(TPanel, TCustomPanel)
public:
    TPanel(TComponent *AOwner, TWinControl *parent);
    QString Caption() const override { return m_caption; }
    void SetCaption(const QString &caption) override;
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    void SetParentBackground(bool) {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    TBevelCut m_bevelOuter = bvRaised;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

class TBevel : public QFrame, public TGraphicControl {
    KORVA_CLASS(TBevel, TGraphicControl)
public:
    TBevel(TComponent *AOwner, TWinControl *parent);
    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape shape) { m_shape = shape; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelShape m_shape = bsBox;
};

// Lays its buttons out from the left, in the order they were added.
class TToolBar : public QFrame, public TWinControl {
    KORVA_CLASS(TToolBar, TToolWindow)
public:
    TToolBar(TComponent *AOwner, TWinControl *parent);
    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int h) { m_buttonHeight = h; Arrange(); }
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int w) { m_buttonWidth = w; Arrange(); }
    void SetFlat(bool) {}
    void Arrange();
    void RealignChildren() override { Arrange(); }

protected:
    bool event(QEvent *event) override;

private:
    int m_buttonHeight = 22;
    int m_buttonWidth = 23;
};

// -------------------------------------------------------------------- edits

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// What every edit offers, whatever widget it stands on.
class TCustomEdit : public TWinControl {
    KORVA_CLASS(TCustomEdit, TWinControl)
public:
    using TWinControl::TWinControl;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &text) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SelectAll() = 0;
    void Clear() { SetText(QString()); }
    // Fires on every change of the text, typed or set by code.
    TNotifyEvent OnChange;

protected:
    void FireChange();
};

class TEdit : public QLineEdit, public TCustomEdit {
    KORVA_CLASS(TEdit, TCustomEdit)
public:
    TEdit(TComponent *AOwner, TWinControl *parent);
    QString Text() const override { return text(); }
    void SetText(const QString &value) override;
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SelectAll() override { selectAll(); }
    int MaxLength() const { return maxLength(); }
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase charCase);
    void SetPasswordChar(QChar ch) { setEchoMode(ch.isNull() ? Normal : Password); }
    QString Caption() const override { return text(); }
    void SetCaption(const QString &caption) override { SetText(caption); }
    // Entering by keyboard or code selects the whole text, as on the original.
    bool AutoSelect = true;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    TEditCharCase m_charCase = ecNormal;
};

// Converts the original's edit mask ("!99/99/9999;1;_") to Qt's input mask.
QString EditMaskToInputMask(const QString &editMask);

class TMaskEdit : public TEdit {
    KORVA_CLASS(TMaskEdit, TCustomMaskEdit)
public:
    TMaskEdit(TComponent *AOwner, TWinControl *parent);
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);
    // The text as shown, literals included; with the mask's "save literals"
    // flag off, Text leaves them out.
    QString Text() const override;
    QString EditText() const { return text(); }

private:
    QString m_editMask;
    bool m_saveLiterals = true;
};

class TCustomMemo : public TCustomEdit {
    KORVA_CLASS(TCustomMemo, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

class TMemo : public QPlainTextEdit, public TCustomMemo {
    KORVA_CLASS(TMemo, TCustomMemo)
public:
    TMemo(TComponent *AOwner, TWinControl *parent);
    QString Text() const override { return toPlainText(); }
    void SetText(const QString &value) override;
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SelectAll() override { selectAll(); }
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    void AddLine(const QString &line);
    bool WantsReturns() const override { return m_wantReturns; }
    void SetWantReturns(bool want) { m_wantReturns = want; }
    bool WantsTabs() const override { return m_wantTabs; }
    void SetWantTabs(bool want) { m_wantTabs = want; }
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
    QString Caption() const override { return Text(); }
    void SetCaption(const QString &caption) override { SetText(caption); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_wantReturns = true;
    bool m_wantTabs = false;
};
