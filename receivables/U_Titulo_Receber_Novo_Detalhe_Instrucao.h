#pragma once
// Unit U_Titulo_Receber_Novo_Detalhe_Instrucao: one collection instruction
// of a single receivable title. It holds no data: its editors are bound to
// the instruction list of the title's detail form, which saves the row
// through this form's base and installs the commit hook that re-reads the
// title inside the instruction's transaction.

#include "forms-base/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Receber_Novo_Detalhe_Instrucao, TF_DetailGrid2)
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Instrucao(TComponent *AOwner);

    TDBDateEdit *AdrockDBDateTimeEdit1;   // DATA
    TDBEdit *DBEdit1;                     // CODIGO_INSTRUCAO_COBRANCA
    TSpeedButton *b_instrucao;
    TDBText *DBText3;                     // DESCRICAO
    TDBEdit *DBEdit2;                     // COMPLEMENTO
    TDBMemo *DBMemo1;                     // OBSERVACAO
    // The edit mask the complement's kind asks for ("99/99/0000" for a
    // date, empty otherwise).
    QString MascaraComplemento;

    // Binds the editors to the owner's instruction list.
    void LigaFonte(TDataSource *Fonte);

    void Novo() override;
    void FormShow(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void b_instrucaoClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void DBEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);

private:
    void AplicaMascara(const QString &Mascara);
};
