#pragma once
// Unit U_Titulo_Pagar_Detalhe_Modalidade: one payment-modality record of a
// payable, the current row of the detail form's Q_Titulo_Modalidade. The
// record's defaults and save rules live in that query's events on the detail
// form, so they hold whichever form posts the record; this form only edits
// and saves it through the base's record commands. Its bank tabs stand here
// bare until they are built.

#include "forms-base/C_DetailGrid2.h"

#include <memory>

class TComDataPacket;
class TComPort;
class TDBEdit;
class TDBText;
class TDataSource;
class TPageControl;
class TPanel;
class TQuery;
class TSpeedButton;
class TTabSheet;
class TUpdateSQL;

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Modalidade, TF_DetailGrid2)
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(TComponent *AOwner);

    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    // The payment-file layout of the paying bank, as the paying-bank edit
    // last read it; empty until then.
    QString leiaute_pagfor;

    // --- screen set-up and bank tabs
    // The payee's bank as it stood when the form was last shown.
    double NovoCodBanco = 0;

    TPanel *Panel1;
    TDBEdit *DBEdit2;
    TSpeedButton *SpeedButton6;
    TSpeedButton *SpeedButton7;
    TDBText *DBText2;
    TSpeedButton *B_AtualizaCadForn;
    TSpeedButton *B_Leitor;
    TPageControl *PageControl1;
    std::unique_ptr<TQuery> Q_Grid;
    std::unique_ptr<TUpdateSQL> Upd_Grid;
    std::unique_ptr<TDataSource> DS_Grid;
    std::unique_ptr<TQuery> Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto;
    std::unique_ptr<TDataSource> DS_ModalidadePagFor, DS_FinalidadeDocPagto, DS_CompTipoServicoPagto,
        DS_FinalidadeTedPagto;
    std::unique_ptr<TQuery> Q_EmpresaLocal;

    // A control of the form by its name; null when there is none.
    template <class T> T *Componente(const char *nome) const
    {
        return dynamic_cast<T *>(FindComponent(QString::fromLatin1(nome)));
    }

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void MostraTabBanco();
    void AbreListasPagamentoBanco();
    void AjustaTelaModalidade();
    void PageControl1Change(TObject *Sender);
    void Q_GridBeforeInsert(TDataSet *DataSet);
    void Q_GridBeforeScroll(TDataSet *DataSet);
    void Q_GridAfterScroll(TDataSet *DataSet);
    // Writes the bar-code list's value into the record column its row names:
    // the current row only, or every row.
    void SetaValorCampoBoleto(bool TodosCampos);

    // --- the paying bank
    void DBEdit2Exit(TObject *Sender);
    // The CitiBank branch list its search and exit select from.
    const QString &ListaFiliaisCitiBank() const { return SQL_FilialCitiBank; }
    void SpeedButton6Click(TObject *Sender);

    // --- bills and utility codes (U_Titulo_Pagar_Detalhe_Modalidade_Contas.cpp)
    // The handler families of the bills tabs and of the tabs for bills and
    // taxes with a bar code; each control runs its family's handler with its
    // own tab, and none depends on the sender.
    void SetarCodBarraBoleto();
    void CarregaCamposConfigBoleto();
    // The bank's default bar-code type; 0 when it has none.
    static double TipoCodBarPadrao(double CodigoBanco);
    bool VencimentoCodBarraArrecadacao(const QString &Codigo) const;
    void AjustaLinhaOuBarra(const QString &Modo);
    // By the name of the tab's code edit (bills) or code edit (utilities).
    void CodigoBoletoExit(const QString &EditCodigo);
    void CodigoBoletoKeyDown(const QString &EditCodigo, TKey &Key);
    void LeiauteBoletoClick(const QString &EditCodigo);
    void TipoCodBarExit(const QString &EditCodigo);
    void TipoCodBarClick(const QString &EditCodigo);
    void BancoBoletoExit(const QString &EditCodigo);
    void BancoBoletoClick(const QString &EditCodigo);
    void LimpaCodigoBoletoClick(const QString &EditCodigo);
    void CodigoArrecadacaoExit(int CodigoBanco);
    void BlocoArrecadacaoExit(int CodigoBanco, int Bloco);
    void LeiauteArrecadacaoClick(int CodigoBanco);
    void LimpaLinhaArrecadacaoClick(int CodigoBanco);

    // --- serial bar-code scanner (U_Titulo_Pagar_Detalhe_Modalidade_Leitor.cpp)
    // The port stays open between showings; each showing reopens it with the
    // workstation's settings.
    TComPort *ComPortLeitor = nullptr;
    TComDataPacket *ComDataPacketLeitor = nullptr;
    std::unique_ptr<TQuery> Q_ParametroPerifericos;
    void AbreLeitorCodBar();
    void B_LeitorClick(TObject *Sender);
    void ComDataPacketLeitorPacket(TObject *Sender, const QString &Str);
    // The status label a lamp's change writes (the lamp handlers share it).
    void ComLedChange(const QString &Rotulo, bool Ligado);
    // The edit a reading lands in for the paying bank and modality; empty
    // when the bank has none.
    static QString EditLeitorCodBar(int CodigoBanco, const QString &Modalidade, const QString &LeiautePagFor);
    // The clear buttons of the tabs for bills and taxes with a bar code.
    void LimpaCodigoArrecadacaoClick(int CodigoBanco);

private:
    void CriaLeitorCodBar();
    // --- sub-tab rules per paying bank (U_Titulo_Pagar_Detalhe_Modalidade_Regras.cpp)
    // The paying bank's rules for the record's payment kind; a bank without
    // rules here changes nothing.
    void AjustaTelaBanco(int Banco, bool Cnab240);

private:
    void CriaRegrasModalidade();
    void CriaAbasContas();
    void CriaTela();
    void LigaControles();
    void AbaBradescoPorModalidade();
    void AbaHSBCPorModalidade();
    void DestravaFavorecido();
    QString V_ModalidadePagamento;
    bool m_travadoPelaNota = false;
    QString SQL_TipoDocUnb, SQL_FilialCitiBank, SQL_Boleto;
};
extern TF_Titulo_Pagar_Detalhe_Modalidade *F_Titulo_Pagar_Detalhe_Modalidade;

// A column the record's save writes: what a bar-code field map may fill,
// keys aside.
bool ColunaGravadaModalidade(const QString &Nome);
