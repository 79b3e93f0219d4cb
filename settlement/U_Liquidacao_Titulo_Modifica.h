#pragma once
// Unit U_Liquidacao_Titulo_Modifica: one title line of the settlement the
// settlement detail shows (being built, or the mirror of a settlement being
// cancelled): its gross and net value, additions and discounts with their
// accounts, through the receipt value block. Opened to add, it also takes
// a further title into the settlement: in cancellation mode by replacing
// the mirror with a new one that holds it (both or neither), otherwise by
// building the settlement again from the host list's chosen titles.

#include "forms-base/C_DetailGrid2.h"
#include "settlement/EditorValorRecebimento.h"

#include <QPointer>
#include <memory>

class TComboBox;
class TDBEdit;
class TDBText;
class TEdit;
class TF_Liquidacao_Titulo_Detalhe;
class TLabel;
class TPanel;

class TF_Liquidacao_Titulo_Modifica : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Liquidacao_Titulo_Modifica, TF_DetailGrid2)
public:
    explicit TF_Liquidacao_Titulo_Modifica(TComponent *AOwner);

    void set_codigo_empresa_local(int codigo) { v_codigo_empresa_local = codigo; }

    void FormShow(TObject *Sender);
    void Atualiza_Valor() { Editor->Atualiza_Valor(); }
    void ComboBox1Change(TObject *Sender);
    void Edit1KeyPress(TObject *Sender, QChar &Key);
    void Edit1Exit(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);

    std::unique_ptr<TEditorValorRecebimento> Editor;
    // The block's edits under their own names: gross, net, the four amounts.
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit6;
    TDBEdit *DBEdit7;
    TDBEdit *DBEdit8;
    TDBEdit *DBEdit9;
    TDBEdit *DBEdit10;
    // Species, number, due date, value and open value of the title.
    TDBText *DBText1;
    TDBText *DBText2;
    TDBText *DBText3;
    TDBText *DBText4;
    TDBText *DBText5;
    TLabel *lblValorAberto;
    TLabel *Label45;
    TLabel *Label3;
    TPanel *panelCriterio;
    TLabel *Label5;
    TComboBox *ComboBox1;
    TEdit *Edit1;

    int v_codigo_empresa_local = 0;
    double v_conta_acrescimo1 = 0;
    double v_conta_acrescimo2 = 0;
    double v_conta_desconto1 = 0;
    double v_conta_desconto2 = 0;
    bool vCancelamento = false;
    bool vAlterar = false;

private:
    TF_Liquidacao_Titulo_Detalhe &Detalhe() const;
    void MostraValorAberto();
    void AplicaParametros();
    void MostraCotacao();
    // The key of the title typed in Edit1 (0 when none); false when the
    // user cancelled the choice among several titles.
    bool ChaveCancelamento(double &Chave);
    double ChaveLista();
    void AdicionaNoCancelamento(double Chave);
    void AdicionaNaLista(double Chave);
    bool JaNaTransacao(double Chave);
    void RecusaTitulo(const QString &Mensagem);
    // Takes the focus from every edit, so a pending exit runs, then
    // recomputes.
    void TerminaEdicao();
};
extern QPointer<TF_Liquidacao_Titulo_Modifica> F_Liquidacao_Titulo_Modifica;

// Records the currency a title is being received in: the session's row of
// KORVA_FIN.TEMP_MOEDA_LIQUIDACAO for the title, updated or inserted, as one
// unit of work (inside an open transaction it joins it).
void AtualizaMoedaLiquidacao(int Moeda, double Chave);
