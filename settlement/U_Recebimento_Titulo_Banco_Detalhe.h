#pragma once
// Unit U_Recebimento_Titulo_Banco_Detalhe: one work line of the cashier
// settlement (gross and net value, two additions and two discounts with
// their accounts, the date and a remark) through the receipt value block.
// Stand-alone it saves the line; in return mode it only confirms, so its
// value edits cannot be typed into.

#include "forms-base/C_DetailGrid2.h"
#include "settlement/EditorValorRecebimento.h"

#include <QPointer>
#include <memory>

class TDBDateEdit;
class TDBEdit;
class TDBMemo;
class TDBText;
class TF_Recebimento_Titulo;

class TF_Recebimento_Titulo_Banco_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Recebimento_Titulo_Banco_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Recebimento_Titulo_Banco_Detalhe(TComponent *AOwner);

    void FormShow(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);

    std::unique_ptr<TEditorValorRecebimento> Editor;
    TDBText *DBText1;
    TDBText *DBText2;
    TDBText *DBText3;
    TDBText *DBText4;
    TDBText *DBText5;
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit6;
    TDBEdit *DBEdit7;
    TDBEdit *DBEdit8;
    TDBEdit *DBEdit9;
    TDBEdit *DBEdit10;
    TDBEdit *DBEdit11;
    TDBEdit *DBEdit12;
    TDBEdit *DBEdit13;
    TDBEdit *DBEdit14;
    // The settlement date of the line.
    TDBDateEdit *AdrockDBDateTimeEdit1;
    TDBMemo *DBMemo1;

private:
    TF_Recebimento_Titulo *Recebimento() const;
    bool Devolucao() const;
    int EmpresaLocal() const;
    void AplicaPermissoes();
    // Takes the focus from every control, so a pending exit runs, then
    // recomputes.
    void TerminaEdicao();
};
extern QPointer<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;

// The cashier settlement a sub-form works for: the first one among its
// owners, else the unit's form, else the latest the application owns; null
// when none is open.
TF_Recebimento_Titulo *RecebimentoAberto(const TComponent *De);
