#include "settlement/U_Liquidacao_Titulo_Modifica.h"

#include "platform/ui/DBCtrls.h"
#include "settlement/U_Liquidacao_Titulo_Detalhe.h"

QPointer<TF_Liquidacao_Titulo_Modifica> F_Liquidacao_Titulo_Modifica;

TF_Liquidacao_Titulo_Modifica::TF_Liquidacao_Titulo_Modifica(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Liquidacao_Titulo_Modifica"));
    SetCaption(QStringLiteral("Detalhes Liquidação Título"));
    const struct {
        TDBEdit *&edit;
        const char *nome;
        const char *campo;
    } edits[] = {
        {DBEdit1, "DBEdit1", "VALOR_BRUTO"}, {DBEdit6, "DBEdit6", "ACRESCIMO1"},
        {DBEdit7, "DBEdit7", "ACRESCIMO2"},  {DBEdit8, "DBEdit8", "DESCONTO1"},
        {DBEdit9, "DBEdit9", "DESCONTO2"},   {DBEdit10, "DBEdit10", "VALOR_LIQUIDO"},
    };
    int top = 48;
    for (const auto &e : edits) {
        e.edit = new TDBEdit(this, this);
        e.edit->SetName(QString::fromLatin1(e.nome));
        e.edit->SetDataField(QString::fromLatin1(e.campo));
        // The row edited is the current title of the settlement detail.
        if (F_Liquidacao_Titulo_Detalhe)
            e.edit->SetDataSource(F_Liquidacao_Titulo_Detalhe->DS_Transacao_Titulo_Receber.get());
        e.edit->SetBounds(120, top, 120, 21);
        top += 26;
    }
}
