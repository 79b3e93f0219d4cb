#pragma once
// Unit U_Impressao_Cheque_Pexora: prints the payment cheques of one company
// account on continuous cheque forms of a matrix printer. The user picks the
// bank, agency and account, adjusts the list of cheques to print, gives the
// first and last number of the forms in the printer and prints; the batch is
// numbered, its numbers and payees reach the bank movements (only when the
// printer took the job), and the back, copy, issued-cheques list and
// receipts are offered.
//
// The list is the session's own temporary table (bank-return/ImpressaoCheque):
// other users' lists never change, and building it commits nothing of the
// host's work. Its dialogs reach the form through F_Impressao_Cheque_Pexora.

#include "forms-base/C_Form.h"

#include <QPointer>
#include <memory>
#include <vector>

class TButton;
class TDatabase;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TEdit;
class TGroupBox;
class TLabel;
class TQuery;
class TRDprint;
class TSpinEdit;
class TUpdateSQL;
class TF_Impressao_Cheque_Modifica_Pexora;

class TF_Impressao_Cheque_Pexora : public TF_Single_Form {
    KORVA_CLASS(TF_Impressao_Cheque_Pexora, TF_Single_Form)
public:
    explicit TF_Impressao_Cheque_Pexora(TComponent *AOwner);
    ~TF_Impressao_Cheque_Pexora() override;

    TLabel *Label1;
    TSpinEdit *AdrockSpinEdit1;     // bank code
    TSpeedButton *b_conta;
    TEdit *Edit2;                   // bank name
    TLabel *Label2;
    TEdit *Edit1;                   // agency code
    TSpeedButton *SpeedButton3;
    TEdit *Edit3;                   // agency name
    TLabel *Label3;
    TSpinEdit *AdrockSpinEdit2;     // account number
    TSpeedButton *SpeedButton4;
    TEdit *Edit4;                   // account name
    TGroupBox *GroupBox1;
    TLabel *Label4;
    TSpinEdit *AdrockSpinEdit3;     // first cheque number
    TLabel *Label5;
    TSpinEdit *AdrockSpinEdit4;     // last cheque number
    TButton *b_executa;
    TSpeedButton *b_adiciona;
    TSpeedButton *b_modifica;
    TSpeedButton *b_exclui;
    TSpeedButton *B_Print;
    TSpeedButton *b_verso;
    TSpeedButton *SpeedButton1;     // copies
    TSpeedButton *b_relacao;
    TSpeedButton *SpeedButton2;     // receipts
    TSpeedButton *B_selecionar;
    TDBGrid *DBGrid1;
    TLabel *Label6;
    TDBEdit *DBEdit1;               // total of the list
    TRDprint *RDprint1;

    std::unique_ptr<TQuery> TB_Work_Cheque;
    std::unique_ptr<TUpdateSQL> US_Work_Cheque;
    std::unique_ptr<TDataSource> DS_Work_Cheque;
    std::unique_ptr<TQuery> Q_Total;
    std::unique_ptr<TDataSource> DS_Total;

    // The chosen account (0: none) and the movement keys of the last batch
    // numbered, as an IN list of integer keys.
    qint64 seq_conta = 0;
    QString clausula_in_movimento;
    TF_Impressao_Cheque_Modifica_Pexora *F_Modifica = nullptr;

    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    // The three steps of choosing the account, run when their edit is left.
    void AdrockSpinEdit1Exit(TObject *Sender);
    void Edit1Exit(TObject *Sender);
    void AdrockSpinEdit2Exit(TObject *Sender);
    void b_contaClick(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void b_executaClick(TObject *Sender);
    void b_adicionaClick(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void b_excluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void b_versoClick(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void b_relacaoClick(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void B_selecionarClick(TObject *Sender);

    // The face print of the batch given by the two numbers.
    void Imprime_Cheque();
    // The back and copy prints of the batch.
    void Impressao_Verso();
    void Impressao_Copia();

    // Reopens the account's list, then the buttons and the total follow it.
    void AbreLista();
    // The movement keys of the rows marked in the grid, in the list's order.
    std::vector<qint64> ChequesSelecionados();
    // The eight buttons that need a list with rows.
    std::vector<TSpeedButton *> BotoesLista() const;

private:
    void AjustaBotoes();
    void AtualizaTotal();
    [[noreturn]] void Erro(const QString &texto, TWinControl *campo);
};
extern QPointer<TF_Impressao_Cheque_Pexora> F_Impressao_Cheque_Pexora;
// The key of the chosen agency (0: none).
extern qint64 SequencialAgencia;

// The module's connection, on which the form and its dialogs work.
TDatabase *BaseCheque();

// The amounts of a list of cheques as the cheque shows them ("###,###,##0.00"),
// for the AfterOpen of the lists the form and its dialogs show.
void FormataValorCheque(TDataSet *Lista);

// A form or report the routine made and frees on every way out.
struct TLiberaComponente {
    void operator()(TComponent *c) const { TComponent::Free(c); }
};
template <class T>
using TComponenteLocal = std::unique_ptr<T, TLiberaComponente>;
