#pragma once
// Unit U_Titulo_Pagar: the list of payable titles. Its query is the record
// the detail form edits, so the title's insert defaults, save checks and
// delete checks live in the query's events and hold for every caller that
// drives it (the detail form, the merchandise-return wizard).
//
// The search builds the statement only from the list's own text: optional
// sections switched on and off, the comparison operator taken from a fixed
// table by the operator item chosen. Every value reaches the server bound.

#include "forms-base/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_DataPagamento;
class TppReport;
class TQRImage;
class TQRLabel;

// The current row of an entry-note screen of the host, as the insert
// defaults read it.
struct TNotaEntradaAberta {
    double SEQUENCIAL_NOTA_ENTRADA = 0;
    double CODIGO_EMPRESA = 0;
    double CODIGO_FORNECEDOR = 0;   // 0: the note has no supplier
    double CODIGO_CLIENTE = 0;
    QString VALOR_TOTAL;            // exact decimal text
    double NOTA_ENTRADA = 0;
    double SEQUENCIAL_CATEGORIA_ENTRADA = 0;
    QString ESPECIE;
};

// The host's entry-note screens open now (none by default).
using TProvedorNotaEntrada = std::function<QList<TNotaEntradaAberta>()>;
void DefineProvedorNotaEntrada(TProvedorNotaEntrada Provedor);

class TF_Titulo_Pagar : public TF_EntryGrid2 {
    KORVA_CLASS(TF_Titulo_Pagar, TF_EntryGrid2)
public:
    explicit TF_Titulo_Pagar(TComponent *AOwner);
    ~TF_Titulo_Pagar() override;

    TQuery *Q_TituloPagar;
    TUpdateSQL *UpdateSQL1;
    TDataSource *DS_TituloPagar;
    TQuery *Q_Empresa;
    TDataSource *DS_Empresa;
    TQuery *Q_BloqueiaAlteracaoTitulo;

    TSpeedButton *B_Recibo;
    TSpeedButton *b_solicitacao;
    TPanel *Panel1;
    TLabel *LabelEmpresa;
    TDBLookupComboBox *Combo_Empresa;
    TCheckBox *CheckBox1;   // "Abertos"
    TCheckBox *CheckBox2;   // "Liquidados"
    TCheckBox *CheckBox3;   // "Vencidos"
    TCheckBox *CheckBox4;   // "PagFor"
    TGroupBox *GroupBox2;
    TComboBox *ComboBox1;   // field
    TComboBox *ComboBox2;   // operator
    TEdit *Word_Search;
    TRadioButton *RadioMaiuscula;
    TRadioButton *RadioMinuscula;
    TRadioButton *RadioIdentico;
    TButton *B_Pesquisa;
    TDBGrid *DBGrid1;
    TImage *Image1;   // "PagFor": nothing waiting
    TImage *Image2;   // "PagFor": waiting for the bank's return

    // ---- public fields
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0, v_ClienteDevolucao = 0;
    QString v_ValorDevolucao;   // exact decimal text
    bool v_CadastroContrato = false;
    QString v_ValorContrato;
    bool titulo = false;
    bool vCapitalGiro = false;
    QString v_origem = QStringLiteral("O");
    bool v_atualiza_modalidade = false;
    QString sql_titulo_pagar;

    TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe = nullptr;
    TF_Titulo_Pagar_DataPagamento *F_Titulo_Pagar_DataPagamento = nullptr;

    // The printed list (U_Titulo_Pagar_Impressao.cpp).
    TppReport *ppRelatorio = nullptr;
    TQRImage *ppImageLogo = nullptr;      // TppImage
    TQRLabel *ppLabelUsuario = nullptr;   // TppLabel
    TQRLabel *ppCheckAbertos = nullptr;
    TQRLabel *ppCheckLiquidados = nullptr;
    TQRLabel *ppCheckVencidos = nullptr;
    TQRLabel *ppCheckPagFor = nullptr;

    // ---- operations
    bool habilitarDataEmissao(TDataSet *dataSet);
    int DiasEmissaoTituloAvulso();
    bool ValidaDataEmissao(TDataSet *dataSet);
    void AjustaTipoDesconto();
    // Writes the audit row of Log (then cleared) when the audit is on; a
    // failure of the audit is ignored and never touches the caller's work.
    void Registra_Log_Korva(QString &Log, const QString &Acao, const QString &Form);
    // The icon the "PagFor" cell of the visible row shows.
    TImage *IconePagFor(int Linha);

    // ---- handlers
    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void B_PesquisaClick(TObject *Sender);
    void Combo_EmpresaCloseUp(TObject *Sender);
    void ComboBox1Change(TObject *Sender);
    void CheckBox2Click(TObject *Sender);
    void CheckBox4Click(TObject *Sender);
    void DBGrid1DrawColumnCell(TObject *Sender, TCellDrawInfo &Cell);
    void DBGrid1MouseUp(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender) override;
    void B_ExcluiClick(TObject *Sender) override;
    void Q_TituloPagarBeforeOpen(TDataSet *DataSet);
    void Q_TituloPagarAfterOpen(TDataSet *DataSet);
    void Q_TituloPagarAfterInsert(TDataSet *DataSet);
    void Q_TituloPagarBeforePost(TDataSet *DataSet);
    void Q_TituloPagarAfterPost(TDataSet *DataSet);
    void Q_TituloPagarAfterEdit(TDataSet *DataSet);
    void Q_TituloPagarBeforeDelete(TDataSet *DataSet);
    // The prints of the list (U_Titulo_Pagar_Impressao.cpp).
    void B_ReciboClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void b_solicitacaoClick(TObject *Sender);
    void ppRelatorioBeforePrint(TObject *Sender);

    // The title's row as its audit text: a deleted title by its number, any
    // other by its key, with its local company.
    static QString TextoLog(TDataSet *Titulo, bool Exclusao);

private:
    void CriaConsulta();
    void CriaTela();
    void CriaRelatorio();
    void ParametrosEstado();
    bool RestringeTitulosUsuario();
    void AplicaOperadorPesquisa(const QString &Secao);
    void Recusa(const QString &Mensagem, int Tipo, TWinControl *Foco = nullptr);
    bool m_usuarioClicou = true;
};

extern TF_Titulo_Pagar *F_Titulo_Pagar;

// The fixed comparison operators of the search, keyed by the operator item
// the user chose; empty for an item that is not one of them.
QString OperadorPesquisaPagar(const QString &Item);
