/*
 * Builds the second-generation single-record window: a close button with a painted glyph, a pop-up
 * menu and the form events. Both Esc, through Sair1Click, and the button itself end in
 * B_SairClick, which closes the form. FormCriado and FormAtivo are kept up to date as the form is
 * created, shown and destroyed.
 */
#include "forms-base/C_Form5.h"

#include "frame/U_KORVA_Sessao.h"

#include <QPainter>

namespace {
// The glyph above B_Sair's caption: a door with an arrow, two states.
QPixmap GlyphSair()
{
    QPixmap glyph(16, 16);
    // A new QPixmap has undefined content, so it is cleared before anything is drawn.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setPen(QColor(0, 0, 0x80));
    // With a one-pixel pen the right edge falls at x = 2 + 8 = 10, so the arrow's shaft from 7 to
    // 14 crosses it and points out of the door.
    p.drawRect(2, 1, 8, 13);
    p.drawLine(7, 8, 14, 8);
    p.drawLine(11, 5, 14, 8);
    p.drawLine(11, 11, 14, 8);
    return glyph;
}
} // namespace

TF_Single_Form5::TF_Single_Form5(TComponent *AOwner) : TF_Global_Form5(AOwner)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
    // Replaces the white font set by the TF_Global_Form5 constructor, which has already run.
    SetFontColor(clBlack);

    B_Sair = new TSpeedButton(this, ToolBar1);
    B_Sair->SetName(QStringLiteral("B_Sair"));
    B_Sair->SetWidth(65);
    B_Sair->SetCaption(QStringLiteral("&Sair"));
    B_Sair->SetHint(QStringLiteral("Fechar a tela"));
    B_Sair->SetShowHint(true);
    B_Sair->SetFontColor(clNavy);
    B_Sair->SetFontBold(true);
    B_Sair->SetGlyph(GlyphSair());
    B_Sair->SetGlyphTop(true);
    B_Sair->SetFlat(true);
    ToolBar1->Arrange();

    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu3);

    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    Sair1->OnClick = [this](TObject *s) { Sair1Click(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnDestroy = [this](TObject *s) { FormDestroy(s); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TF_Single_Form5::B_SairClick(TObject *)
{
    Close();
}

void TF_Single_Form5::Sair1Click(TObject *)
{
    B_Sair->Click();
}

void TF_Single_Form5::FormCreate(TObject *)
{
    Application->ProcessMessages();
    FormCriado = true;
}

void TF_Single_Form5::FormShow(TObject *)
{
    FormAtivo = Name();
}

void TF_Single_Form5::FormDestroy(TObject *)
{
    FormAtivo.clear();
}

void TF_Single_Form5::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGradeMemo);
}
