#pragma once
// Unit U_Titulo_Pagar_Detalhe_Custo: one cost row of a payable ("Distribuição
// Financeira"): the amount, the cost object and the empenho it goes to (in
// the unified chart the empenho is a ledger account), a note and the
// accounting history. The row is the current one of the detail form's
// Q_Custo_Titulo_Pagar; its save rules live in that query's events, so they
// hold for every caller that posts a row.

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

class TF_Titulo_Pagar_Detalhe;

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Custo, TF_DetailGrid2)
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(TComponent *AOwner);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;

    TLabel *Label_Distribuido, *lbDistribuido;
    TLabel *Label_A_Distribuir, *lbADistribuir;
    TLabel *Label_Valor;
    TDBEdit *DBEdit1;   // VALOR
    TGroupBox *GroupBox1;   // "Destino"
    TLabel *Label_Objeto;
    TDBEdit *DBEdit2;   // CODIGO_OBJETO_CUSTO
    TSpeedButton *b_objeto;
    TDBText *DBText_Objeto;   // DESCRICAO_OBJETO_CUSTO
    TLabel *Label_Empenho;    // "Empenho" / "Conta Contábil"
    TDBEdit *DBEdit3;   // CODIGO_EMPENHO
    TSpeedButton *b_empenho;
    TDBText *DBText_Empenho;   // DESCRICAO_EMPENHO
    TLabel *L_Conta_Contabil;
    TLabel *Label_Observacao;
    TDBMemo *DBMemo1;   // OBSERVACAO
    TPanel *Panelhistorico;
    TDBEdit *DBEdit4;   // CODIGO_HISTORICO
    TSpeedButton *btn_historico;
    TDBText *DBText_Historico;   // DESCRICAO_HISTORICO

    std::unique_ptr<TQuery> Q_ContaContabil;
    std::unique_ptr<TDataSource> DS_Custo;

    int plano_contas_unificado = 0;

    // The ledger account of the empenho in the unified chart, and what it
    // implies for the row's cost object.
    void verifica_conta_contabil(double codigo_empenho);
    // What the last verifica_conta_contabil found: the account's flag and
    // its number of cost objects (0 and 0 without an account).
    int PossuiCentroCusto() const;
    int PossuiObjetoCusto() const;

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_GravaClick(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void b_objetoClick(TObject *Sender);
    void b_empenhoClick(TObject *Sender);
    void btn_historicoClick(TObject *Sender);
    void DBEdit2KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void DBEdit3KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void DBEdit4KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);

private:
    TF_Titulo_Pagar_Detalhe *Detalhe() const;
    TDataSet *Titulo() const;
    bool ModoDevolucao() const;
    bool EmEdicaoLinha() const;
    void MostraContaContabil();
    bool EscreveEscolha(const QVariant &Valor, const char *Coluna);
    void TravaObjeto(bool Trava);
    void Recusa(TWinControl *Edit, const QString &Mensagem, TMsgDlgType Tipo);
    QVariant Pesquisa(const QStringList &Sql, int Resultado,
                      const QList<QPair<const char *, QVariant>> &Parametros);
};

extern TF_Titulo_Pagar_Detalhe_Custo *F_Titulo_Pagar_Detalhe_Custo;

// The checks the cost form's exits and the row's save rules share. Every
// value is bound.
namespace custopagar {
// One value of a statement with bound parameters; Null without a row.
QVariant Valor(const QString &Sql, const QList<QPair<const char *, QVariant>> &Parametros);
bool Existe(const QString &Sql, const QList<QPair<const char *, QVariant>> &Parametros);
// Unified chart: the empenho is active, financial, of a group of kind 'D' or
// 'I', and a ledger account numbered like it belongs to the company (or to
// one whose branch it is) and has no child accounts.
bool ContaContabilValida(const QVariant &Empenho, const QVariant &Empresa);
// The condition "the account of alias belongs to the company :parametro or to
// a company whose branch it is".
QString DaEmpresaOuFilial(const char *Alias, const char *Parametro);
} // namespace custopagar
