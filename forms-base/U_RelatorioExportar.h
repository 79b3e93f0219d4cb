#pragma once
// Unit U_RelatorioExportar: the export dialog. The user picks a format
// (Excel or PDF) and a path; "Salvar" runs the matching export of a hidden
// print form the dialog keeps for its lifetime.

#include "forms-base/C_Consult_Form5.h"

class TQuery;
class TppReport;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    KORVA_CLASS(TF_RelatorioExportar, TF_Consult_Form5)
public:
    explicit TF_RelatorioExportar(TComponent *AOwner);

    TLabel *Label1;
    TComboBox *cxComboFormaExportar;
    TLabel *Label11;
    TEdit *caminho;
    TSpeedButton *b_arquivo;
    TSaveDialog *SaveDialog1;

    // The rows exported to a spreadsheet, the report written as PDF.
    TQuery *Q_Registro = nullptr;
    TppReport *ppRelatorio = nullptr;
    // Carried for the caller; the dialog's export does not use it.
    int NumeroTotalColunas = 0;

    void FormCreate(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void FormShow(TObject *Sender);
    void b_arquivoClick(TObject *Sender);
    void B_LocalizaClick(TObject *Sender);
};
