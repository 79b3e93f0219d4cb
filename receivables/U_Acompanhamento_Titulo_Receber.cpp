/*
 * Lays out the follow-up form in code and ties the date editor to a check box. The constructor
 * creates the controls without a data source; LigaFonte gives them one, and FormShow then sets the
 * check box from the current row. LigaData is the one place that enables or greys the editor.
 */
#include "receivables/U_Acompanhamento_Titulo_Receber.h"

#include "forms-base/ControleNomeado.h"

using formularios::Controle;

TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(TComponent *AOwner) : TF_DetailGrid5(AOwner)
{
    SetName(QStringLiteral("F_Acompanhamento_Titulo_Receber"));
    SetCaption(QStringLiteral("Acompanhamento de Cobrança"));
    SetBounds(0, 0, 560, 360);
    Controle<TLabel>(this, this, "Label1", 8, 48, 120, 16, "Comentários");
    DBRichEdit1 = Controle<TDBMemo>(this, this, "DBRichEdit1", 8, 66, 544, 240);
    DBRichEdit1->SetWordWrap(true);
    cbProxAcompanhamento =
        Controle<TCheckBox>(this, this, "cbProxAcompanhamento", 8, 318, 200, 22, "Próximo Acompanhamento em");
    DBEDATA_PROX_OCORRENCIA = Controle<TDBDateEdit>(this, this, "DBEDATA_PROX_OCORRENCIA", 212, 318, 120, 22);
    cbProxAcompanhamento->OnClick = [this](TObject *s) { cbProxAcompanhamentoClick(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

void TF_Acompanhamento_Titulo_Receber::LigaFonte(TDataSource *Ds_Comentario)
{
    // Both controls share one source, so text and date belong to the same row.
    DBRichEdit1->SetDataSource(Ds_Comentario);
    DBRichEdit1->SetDataField(QStringLiteral("comentario"));
    DBEDATA_PROX_OCORRENCIA->SetDataSource(Ds_Comentario);
    DBEDATA_PROX_OCORRENCIA->SetDataField(QStringLiteral("DATA_PROX_OCORRENCIA"));
}

void TF_Acompanhamento_Titulo_Receber::LigaData(bool Liga)
{
    DBEDATA_PROX_OCORRENCIA->SetEnabled(Liga);
    DBEDATA_PROX_OCORRENCIA->SetColor(Liga ? clWindow : clBtnFace);
}

void TF_Acompanhamento_Titulo_Receber::FormShow(TObject *Sender)
{
    FirstTabField = DBRichEdit1;
    TF_DetailGrid5::FormShow(Sender);
    // A missing table counts as no date. LigaData is called directly, so the editor's state does
    // not depend on SetChecked raising OnClick.
    const bool temData = MainTable && !MainTable->FieldByName("DATA_PROX_OCORRENCIA")->IsNull();
    cbProxAcompanhamento->SetChecked(temData);
    LigaData(temData);
}

// Unchecking only greys the editor: a date already entered stays and is
// saved with the comment.
void TF_Acompanhamento_Titulo_Receber::cbProxAcompanhamentoClick(TObject *)
{
    LigaData(cbProxAcompanhamento->Checked());
}
