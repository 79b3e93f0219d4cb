#pragma once
// The host's remittance screen: the user gives the payment batch and, when
// the paying account's folder is not the one wanted, another folder; the
// host runs the bank's export and the screen shows where the file went, so
// the user can hand it to the bank without searching for it.

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QString>
#include <functional>

class TF_Host_Remessa : public TForm {
    KORVA_CLASS(TF_Host_Remessa, TForm)
public:
    TF_Host_Remessa(TComponent *AOwner, const QString &titulo);

    TEdit *Edit_Pagamento = nullptr;       // the batch's number
    TEdit *Edit_Diretorio = nullptr;       // the folder; empty: the paying account's
    TSpeedButton *SpeedButton_Diretorio = nullptr;   // picks the folder
    TButton *B_Gerar = nullptr;
    TButton *B_Fechar = nullptr;
    TLabel *Label_Arquivo = nullptr;       // where the last file went, or why none did

    // The host's run of the export with the batch and folder typed.
    std::function<void(TF_Host_Remessa *)> OnGera;

    // The batch number typed; 0 when it is not a number above 0.
    int Pagamento() const;
    QString Diretorio() const;
    void MostraResultado(const QString &texto);

private:
    void SpeedButton_DiretorioClick();
    void B_GerarClick();
};
