#pragma once
// Unit C_Print_Form5: the print dialog of the second form generation: the
// guarded preview and print buttons, hidden send and export buttons for
// descendants, the preview service, and the export services: a spreadsheet
// built cell by cell, a spreadsheet file, a PDF, and the export dialog.
//
// Both spreadsheet exports write .xlsx through the office stand-in with one
// typing rule: each cell takes its field's own type (numbers as numbers,
// dates and date-times as dates with their number format, true/false as
// such, anything else as its display text), and a null value is an empty
// cell.

#include "forms-base/C_Print_Form.h"
#include "platform/office/Xlsx.h"

#include <QPointer>

class TDataSet;
class TField;
class TQuery;
class TppReport;

class TF_Print_Form5 : public TForm {
    KORVA_CLASS(TF_Print_Form5, TForm)
public:
    explicit TF_Print_Form5(TComponent *AOwner);
    ~TF_Print_Form5() override;

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TBevel *Bevel_Panel;
    TSpeedButton *B_Visualiza;
    TSpeedButton *B_Imprime;
    TSpeedButton *B_Exportar;
    TSpeedButton *B_Envia;
    TToolButton *ToolButton1;
    TSpeedButton *B_Sair;
    TPrintDialog *PrintDialog1;
    // The workbook of the spreadsheet file export.
    TXlsxWorkbook XLS;

    // For descendants; the base never reads them.
    TQuery *MainTable = nullptr;
    TppReport *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_VisualizaClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void B_ConfiguraClick(TObject *Sender);

    // Shows the report in the preview window and releases the window
    // afterwards, also when the preview fails.
    void Preview(TObject *Sender, TppReport *Report);
    // The spreadsheet built cell by cell, columns widened to their texts;
    // asks before replacing a file; errors reach the caller.
    void exportar_excel(TDataSet *Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // The spreadsheet file: sheet "Relatório" with a title row, then offers
    // to open it; any failure is told in one message.
    void exportar_excel2(TDataSet *Q_Registro, const QString &caminho);
    // The report written as a PDF file; asks before replacing a file.
    void exportar_pdf(TppReport *ppRelatorio, const QString &caminho);
    // The export dialog over the rows and the report.
    void exportar_relatorio(TQuery *Q_Registro, TppReport *ppRelatorio, int NumeroTotalColunas);
    // Opens a spreadsheet file in the desktop's spreadsheet program; the
    // second text is not used.
    void AbrePlanilha(const QString &Arquivo, const QString &Nao_Usado = QString());

    // The form's texts in a language (1 Portuguese, 2 Spanish, 3 English).
    void AplicaIdioma(int Idioma);
    bool BotaoEmExecucao() const { return BotaoClicado; }

private:
    int m_ouvinteIdioma = 0;   // the key of this form's language listener
    void ExecutaVisualiza(TObject *Sender);
    void ExecutaImprime(TObject *Sender);

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
};

extern QPointer<TF_Print_Form5> F_Print_Form5;

// The question before an export replaces an existing file; false when the
// user says No (or nothing is to be asked, true).
bool ConfirmaSobrescrever(const QString &Arquivo);

// One field's current value into a cell, by the field's own type.
void EscreveCelulaCampo(TXlsxSheet &Planilha, int Linha, int Coluna, TField *Campo);
