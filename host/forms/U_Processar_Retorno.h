#pragma once
// The host's return-processing screen, handed to the return exports: the
// user gives the bank in Edit1 and the bank's return file in Edit2; the
// module reads the file into the screen's return list Q_Retorno, shown in
// DBGrid1, and leaves the kind of file (Label8, Tipo_Retorno) and the state
// of the processing button. What the host does with the list afterwards is
// its own.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QString>
#include <functional>
#include <memory>

class TF_Processar_Retorno : public TForm {
    KORVA_CLASS(TF_Processar_Retorno, TForm)
public:
    explicit TF_Processar_Retorno(TComponent *AOwner);
    ~TF_Processar_Retorno() override;

    TPanel *Panel1 = nullptr;
    TEdit *Edit1 = nullptr;              // code of the bank that sent the file
    TEdit *Edit2 = nullptr;              // full path of the return file
    TSpeedButton *SpeedButton1 = nullptr;  // picks the file for Edit2
    TSpeedButton *B_Ler = nullptr;       // reads the file through the bank's export
    TDBGrid *DBGrid1 = nullptr;          // the return list
    TLabel *Label8 = nullptr;            // kind of file, above the list
    TSpeedButton *b_processa = nullptr;  // starts the host's processing of the list
    // 1 = scheduling confirmation (HSBC: consistency file); else payments made.
    int Tipo_Retorno = 0;

    // The return list: one row per matched payment record, cached on the
    // client; its update object holds no statements, so nothing is written.
    std::unique_ptr<TQuery> Q_Retorno;
    std::unique_ptr<TUpdateSQL> Upd_Retorno;
    std::unique_ptr<TDataSource> DS_Retorno;
    // Item of a payment modality, for the PAG-FOR reader.
    std::unique_ptr<TQuery> Q_LocalizaPagamento;

    // The file the host's callers name; it is the text of Edit2.
    class TNomeArquivo {
    public:
        explicit TNomeArquivo(TF_Processar_Retorno *form) : m_form(form) {}
        TNomeArquivo &operator=(const QString &nome);
        operator QString() const;
    private:
        TF_Processar_Retorno *m_form;
    } NomeArquivo{this};

    // The file dialog's filter for Edit2.
    static const QString FiltroArquivo;

    // The host's reading of the file: chooses the bank's export and calls it
    // with this screen. The screen itself knows nothing of the module.
    std::function<void(TF_Processar_Retorno *)> OnLeArquivo;

    // The bank code typed in Edit1; 0 when it is not a number.
    int CodigoBanco() const;

private:
    void SpeedButton1Click();
    void B_LerClick();
};
