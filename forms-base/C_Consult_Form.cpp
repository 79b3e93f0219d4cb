/*
 * Builds a consultation form on top of TF_Single_Form by adding a print dialog, a separator and
 * four tool buttons to the inherited ToolBar1. No click handlers are attached here, so the buttons
 * do nothing until one is assigned. BotaoConsulta is a free function, which lets other forms
 * create their buttons through it too.
 */
#include "forms-base/C_Consult_Form.h"

TSpeedButton *BotaoConsulta(TForm *Form, TToolBar *Bar, const char *Name, const char *Caption, const char *Hint,
                            bool Visivel, int Largura, bool GlifoAcima)
{
    TSpeedButton *b = BotaoFerramenta(Form, Bar, Name, Caption, Hint, Largura, GlifoAcima);
    b->SetVisible(Visivel);
    return b;
}

TF_Consult_Form::TF_Consult_Form(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetCaption(QStringLiteral("F_Consult_Form"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    SetBounds(0, 0, 489, 235);
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));
    ToolButton1 = new TToolButton(this, ToolBar1);
    ToolButton1->SetName(QStringLiteral("ToolButton1"));
    ToolButton1->SetSeparator(true);
    ToolButton1->SetWidth(8);
    // Legend and chart start hidden, while detail and print start visible; a form that offers the
    // first two has to show them.
    b_legenda = BotaoConsulta(this, ToolBar1, "b_legenda", "&Legenda", "", false, 80, false);
    b_grafico = BotaoConsulta(this, ToolBar1, "b_grafico", "&Gráfico", "Exibe gráfico", false, 80, false);
    b_detalhe = BotaoConsulta(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibe detalhes", true, 80, false);
    b_imprime = BotaoConsulta(this, ToolBar1, "b_imprime", "&Imprime", "Imprime os dados", true, 80, false);
    ToolBar1->Arrange();
}
