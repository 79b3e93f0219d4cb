#pragma once
// Unit U_Impressao_Cheque_Adiciona_Pexora: adds cheques of the printing
// form's account to its list, the unnumbered ones or the numbered ones of a
// period. "&OK" adds the chosen movement and keeps the dialog open; it works
// only once a list is shown.

#include "forms-base/C_Form.h"

#include <QPointer>
#include <memory>

class TDataSource;
class TDateEdit;
class TDBGrid;
class TQuery;
class TRadioGroup;

class TF_Impressao_Cheque_Adiciona_Pexora : public TF_Single_Form {
    KORVA_CLASS(TF_Impressao_Cheque_Adiciona_Pexora, TF_Single_Form)
public:
    explicit TF_Impressao_Cheque_Adiciona_Pexora(TComponent *AOwner);
    ~TF_Impressao_Cheque_Adiciona_Pexora() override;

    TRadioGroup *AdrockRadioGroup1;
    TDateEdit *AdrockDateTimeEdit1;
    TDateEdit *AdrockDateTimeEdit2;
    TButton *b_executa;
    TSpeedButton *b_cancela;
    TDBGrid *DBGrid1;
    std::unique_ptr<TQuery> Q_Nao_Impresso;
    std::unique_ptr<TQuery> Q_Impresso;
    std::unique_ptr<TDataSource> DataSource1;

    void FormCreate(TObject *Sender);
    void AdrockRadioGroup1Click(TObject *Sender);
    void b_executaClick(TObject *Sender);
    // "&OK" (the inherited close button) and the grid's double click.
    void B_SairClick(TObject *Sender);
    void b_cancelaClick(TObject *Sender);

private:
    // Opens the query of the chosen item with the main form's account.
    void AbreConsulta();
    TQuery *Consulta() const;
};
extern QPointer<TF_Impressao_Cheque_Adiciona_Pexora> F_Impressao_Cheque_Adiciona_Pexora;
