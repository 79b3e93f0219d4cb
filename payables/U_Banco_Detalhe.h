#pragma once
// Unit U_Banco_Detalhe: one bank of the register with its payment-file
// settings, cheque layout, bar-code types, statement mapping and financial
// products. The bank row is the list's Q_Banco; the satellite lists are
// stored on their own (types by the type form, products at once).

#include "forms-base/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"

#include <QPointer>
#include <QStringList>

class TF_TipoCodBar;

// The module's own exports a bank may name to write its payment remittance,
// and to read its payment return; nothing else runs from the register.
const QStringList &RotinasRemessaPagamento();
const QStringList &RotinasRetornoPagamento();
extern const QString MsgRotinaRemessaInexistente;
extern const QString MsgRotinaRetornoInexistente;

class TF_Banco_Detalhe : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Banco_Detalhe, TF_DetailGrid2)
public:
    explicit TF_Banco_Detalhe(TComponent *AOwner);
    ~TF_Banco_Detalhe() override;

    // Header.
    TDBEdit *DBEdit1;        // CODIGO_BANCO
    TDBEdit *DBEdit2;        // NOME
    TDBEdit *DBEdit3;        // HOME_PAGE
    TDBCheckBox *DBCheckBox1;   // BANCO_CORRESPONDENTE
    TPageControl *PageControl1;
    TTabSheet *TS_PagamentoEletronico;
    TTabSheet *TS_Cheque;
    TTabSheet *TS_TipoCodBar;
    TTabSheet *TS_Extrato;
    TTabSheet *TS_Produtos;
    // Electronic payment.
    TDBEdit *DBEdit_Remessa;          // REMESSA_PAGAMENTO_ELETRONICO
    TDBEdit *DBEdit_Retorno;          // RETORNO_PAGAMENTO_ELETRONICO
    TDBComboBox *DBComboBox_Leiaute;  // LEIAUTE_PAGFOR
    TDBEdit *DBEdit_ISPB;             // CODIGO_ISPB
    TDBEdit *DBEdit_VersaoLeiaute;    // VERSAO_LEIAUTE_ARQUIVO_PAGFOR
    TDBEdit *DBEdit_Densidade;        // DENSIDADE_GRAVACAO_PAGFOR
    TDBEdit *DBEdit_NumeroInicial;    // NUMERO_INICIAL_REMESSA_PAGFOR
    // Cheque.
    TDBEdit *DBEdit_QtdCheques;
    TDBEdit *DBEdit_QtdLinhas;
    TDBEdit *DBEdit_Largura;
    TDBEdit *DBEdit_DigitoImpressora;
    TGroupBox *GB_Cheque;
    TSpeedButton *b_valor;
    TSpeedButton *b_extenso1;
    TSpeedButton *b_extenso2;
    TSpeedButton *b_nominal;
    TSpeedButton *b_cidade;
    TSpeedButton *b_ano;
    TSpeedButton *btVencimento;
    // Bar-code types.
    TQuery *Q_TipoCodBar;
    TUpdateSQL *Upd_TipoCodBar;
    TDataSource *DS_TipoCodBar;
    TDBGrid *DBGrid1;
    TSpeedButton *b_adicionaTpCodBar;
    TSpeedButton *b_modificaTpCodBar;
    TSpeedButton *b_excluiTpCodBar;
    TSpeedButton *b_copiaTpCodBar;
    TPopupMenu *PM_TipoCodBar;

    // Statement histories.
    TQuery *Q_HistConcBanco;
    TUpdateSQL *Upd_HistConcBanco;
    TDataSource *DS_HistConcBanco;
    TDBGrid *DBGrid3;
    TSpeedButton *b_adicionaExtrato;
    TSpeedButton *b_modificaExtrato;
    TSpeedButton *b_excluiExtrato;
    TPopupMenu *PM_Extrato;
    // Financial products.
    TQuery *Q_BancoProduto;
    TUpdateSQL *Upd_BancoProduto;
    TDataSource *DS_BancoProduto;
    TDBGrid *DBGrid4;
    TSpeedButton *SpeedButton2;
    TSpeedButton *SpeedButton4;

    bool BancoComBoletoHomologado(const QVariant &Codigo);
    void HabilitaIdentificacaoBanco(bool Habilita);
    bool ExisteOutroTipoCodBarPadrao(const QVariant &CodigoBanco, const QVariant &IdTipoCodBar);

    void FormShow(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit_ISPBKeyPress(TObject *Sender, QChar &Key);
    void DBGrid1DrawColumnCell(TObject *Sender, TCellDrawInfo &Cell);
    void b_adicionaTpCodBarClick(TObject *Sender);
    void b_modificaTpCodBarClick(TObject *Sender);
    void b_excluiTpCodBarClick(TObject *Sender);
    void b_copiaTpCodBarClick(TObject *Sender);
    void Q_TipoCodBarAfterInsert(TDataSet *DataSet);
    void Q_TipoCodBarBeforePost(TDataSet *DataSet);
    void ChamaCadastroExtrato(TObject *Sender);
    void Q_HistConcBancoAfterInsert(TDataSet *DataSet);
    void Q_HistConcBancoBeforePost(TDataSet *DataSet);
    void SpeedButton2Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void Q_BancoProdutoAfterInsert(TDataSet *DataSet);

private:
    // Each cheque button opens its form on the current bank, modal, and
    // frees it afterwards, also after an error.
    template <class TFormCheque> void AbreFormCheque();
    TQuery *Banco() const;
    // A bank row being typed is saved before a satellite list changes and
    // put back into edit; SempreEmEdicao also puts a browsed row into edit.
    void GravaBancoEmEdicao(bool SempreEmEdicao = true);
    void AbreTiposCodBar();
    // The three satellite lists of the current bank.
    void AbreSatelites();
    // A product added or removed is in the database at once.
    void GravaProdutos();
};

extern QPointer<TF_Banco_Detalhe> F_Banco_Detalhe;
