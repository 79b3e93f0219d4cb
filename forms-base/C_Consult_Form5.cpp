/*
 * Builds the consultation form variant that derives from TF_Single_Form5, using BotaoConsulta for
 * its buttons although it does not inherit from TF_Consult_Form. Only the locate button gets a
 * click handler here. A click on it drops the focus, and a title click passed to CliqueTitulo goes
 * on to OrdenaPorMarcadores.
 */
#include "forms-base/C_Consult_Form5.h"

#include "forms-base/C_Consult_Form.h"
#include "forms-base/C_DetailGrid5.h"

TF_Consult_Form5::TF_Consult_Form5(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetCaption(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    B_Sair->SetHint(QStringLiteral("Fechar a janela"));
    ToolButton1 = new TToolButton(this, ToolBar1);
    ToolButton1->SetName(QStringLiteral("ToolButton1"));
    ToolButton1->SetSeparator(true);
    ToolButton1->SetWidth(8);
    B_Localiza = BotaoConsulta(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro", true, 65, true);
    b_detalhe = BotaoConsulta(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", true,
                              65, true);
    b_imprime = BotaoConsulta(this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta", true, 65, true);
    b_grafico = BotaoConsulta(this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta", false, 65, true);
    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));
    ToolBar1->Arrange();
    // A form that assigns its own OnClick replaces this handler, so it must call B_LocalizaClick
    // itself to keep the focus step before its search.
    B_Localiza->OnClick = [this](TObject *s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(TObject *)
{
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(TColumn *Column)
{
    OrdenaPorMarcadores(Column);
}
