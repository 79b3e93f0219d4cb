#pragma once
// Unit U_Erro: the error form and the application's exception handler. Every
// error no form caught ends in Translate, which asks the server for the
// user's sentence, shows it and keeps the raw text for copying; an error of
// the on-line accounting ("CTB_ONLINE") lists the accounting inconsistencies
// instead. One instance, F_Erro, lives from the library's main block to
// LibExit.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Erro : public TForm {
    KORVA_CLASS(TF_Erro, TForm)
public:
    explicit TF_Erro(TComponent *AOwner);

    TImage *Image1;
    TSpeedButton *SpeedButton1;
    TImage *Image2;
    TMemo *Memo1;
    TPopupMenu *PopupMenu1;
    TMenuItem *Copiarinformaestcnicas1;
    TMenuItem *Fechar1;

    // The application's exception handler. It never raises: when the server
    // cannot translate the text, the raw text is shown.
    void Translate(TObject *Sender, const Exception &E) noexcept;
    void SpeedButton1Click(TObject *Sender);
    void Copiarinformaestcnicas1Click(TObject *Sender);

    // The raw text of the last error shown.
    const QString &MensagemTecnica() const { return sMensagemTecnica; }

private:
    // The server's sentence for a raw text, asked on the module's side
    // connection so that it works whatever state the main connection's
    // transaction is in.
    static QString MensagemServidor(const QString &Mensagem);
    void MostraMensagem(const QString &Mensagem);
    // Lists the inconsistencies of a "CTB_ONLINE" error; false when there
    // was none to list (the error's own message is then shown).
    bool MostraInconsistencias();

    QString sMensagemTecnica;
    bool m_mostrando = false;
};
extern QPointer<TF_Erro> F_Erro;
