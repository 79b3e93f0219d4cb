#pragma once
// A settlement test's answers to whatever a run that may fail anywhere
// shows: Yes to questions, OK to the rest, a modal form driven by the
// handler given (or cancelled); every text shown, every modal caption and
// every error that reached the application are kept.

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QStringList>
#include <functional>

namespace liquidacaoteste {

class Respostas : public DialogHooks {
public:
    explicit Respostas(std::function<void(TForm *)> modal = {}) : m_modal(std::move(modal))
    {
        m_anterior = CurrentDialogHooks();
        InstallDialogHooks(this);
        m_handler = Application->OnException;
        Application->OnException = [this](TObject *, const Exception &e) { Erros << e.Message(); };
    }
    ~Respostas() override
    {
        Application->OnException = m_handler;
        InstallDialogHooks(m_anterior);
    }
    int Message(const TMessageRequest &r) override
    {
        Textos << r.text;
        return r.type == mtConfirmation ? mrYes : mrOk;
    }
    bool Input(const QString &, const QString &, QString &) override { return false; }
    void ModalShown(TForm *form) override
    {
        Modais << form->Caption();
        if (m_modal)
            m_modal(form);
        else
            form->SetModalResult(mrCancel);
    }
    void ModalUnanswered(TForm *) override {}
    int ModalWaitMs() const override { return 200; }
    bool FileDialog(TOpenDialog &) override { return false; }
    bool PrintDialog(TPrintDialog &) override { return false; }
    QStringList Textos;
    QStringList Erros;
    QStringList Modais;

private:
    DialogHooks *m_anterior = nullptr;
    TExceptionEvent m_handler;
    std::function<void(TForm *)> m_modal;
};

} // namespace liquidacaoteste
