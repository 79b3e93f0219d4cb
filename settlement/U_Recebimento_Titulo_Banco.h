#pragma once
// Unit U_Recebimento_Titulo_Banco: the bank receipt of the cashier
// settlement. The lines staged in the work table become one bank movement
// for their total and one receipt per title tied to it, written whole or not
// at all (inside the opener's transaction when one is open, touching none
// of the opener's work). Before that the cashier may change a line in the
// line editor or drop it.

#include "forms-base/C_Filter.h"
#include "platform/rtl/Currency.h"

#include <QPointer>

class TDBGrid;
class TDateEdit;
class TEdit;
class TMenuItem;
class TPopupMenu;
class TF_Recebimento_Titulo;

class TF_Recebimento_Titulo_Banco : public TFilter {
    KORVA_CLASS(TF_Recebimento_Titulo_Banco, TFilter)
public:
    explicit TF_Recebimento_Titulo_Banco(TComponent *AOwner);
    ~TF_Recebimento_Titulo_Banco() override;

    TDBGrid *DBGrid1;
    TButton *b_modifica;
    TButton *b_exclui;
    TPopupMenu *PopupMenu1;
    TMenuItem *Modifica1;
    TMenuItem *Exclui1;
    TEdit *Edit3;
    TButton *b_conta;
    TLabel *Label12;
    TLabel *Label6;
    TLabel *Label22;
    TLabel *Label16;
    TLabel *Label11;
    TEdit *Edit5;
    TButton *b_historico;
    TLabel *Label13;
    TEdit *Edit6;
    TButton *b_especie;
    TEdit *Edit7;
    TDateEdit *DateEdit1;
    TLabel *Label9;
    TLabel *Label14;

    // Key of the account found for the number in Edit3.
    double seq_conta = 0;
    // Movement key drawn on show when documents take the movement's key.
    double seq_movimento_bancario = 0;
    // "N": a new receipt, the only one this module makes.
    QString operacao;

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    // Each check shows its message only with a sender and answers whether
    // the operation may go on.
    bool Edit3Exit(TObject *Sender);
    void Edit5Exit(TObject *Sender);
    bool Edit7Exit(TObject *Sender);
    void b_contaClick(TObject *Sender);
    void b_historicoClick(TObject *Sender);
    void b_especieClick(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void b_excluiClick(TObject *Sender);

    // The sum of the lines' net values, shown in "Total".
    Currency Total() const;

private:
    TF_Recebimento_Titulo &Recebimento() const;
    bool DocumentoSequencial() const;
    void MostraTotal();
    void Grava(Currency Total);
};
extern QPointer<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;
