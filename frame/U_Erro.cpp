/*
 * Turns an error text into something the user can read and copy. Translate is the entry point: a
 * text with the accounting mark goes to MostraInconsistencias first, and otherwise
 * MensagemServidor supplies a sentence that MostraMensagem displays. Both server paths run on the
 * side connection from BancoLateral. The flag m_mostrando tells Translate that the form is already
 * up, and sMensagemTecnica keeps the raw text that the popup menu copies beside the displayed one.
 * Failures fall back to a plainer display, ending at stderr.
 */
#include "frame/U_Erro.h"

#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QStyle>
#include <cstdio>
#include <exception>

QPointer<TF_Erro> F_Erro;

namespace {

const QString kMarcaContabilizacao = QStringLiteral("CTB_ONLINE");

// The module's side connection: a statement that failed on the main
// connection, or a transaction the form left open there, does not stop the
// translation, and nothing run here commits the main connection's work.
TDatabase *BancoLateral()
{
    // The connection is looked up by name on each call, so no pointer to it is kept between
    // errors. When it is missing, the exception raised here ends in Translate, which shows the raw
    // text.
    TDatabase *principal = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    if (!principal)
        throw EDatabaseError(QStringLiteral("Banco de dados \"Data_Base\" não encontrado."));
    return principal->SideDatabase();
}

// Opens no transaction of its own: a caller whose statements must succeed or fail together starts
// one on banco first. Errors propagate.
void Executa(TDatabase *banco, const QString &sql)
{
    TQuery q;
    q.SetDatabase(banco);
    q.SQL().Add(sql);
    q.ExecSQL();
}

// Writes what no form can show any more where the host can still see it.
void MostraUltimoRecurso(const QString &texto) noexcept
{
    std::fprintf(stderr, "korva: %s\n", texto.toLocal8Bit().constData());
}

} // namespace

TF_Erro::TF_Erro(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Erro"));
    SetCaption(QStringLiteral("Mensagem"));
    // Without a frame there is no title bar to close the form by, so the OK button and the Fechar
    // menu item both end it through SpeedButton1Click.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    SetColor(clWhite);
    resize(479, 208);

    Image1 = new TImage(this, this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetAlign(alClient);
    Image1->SetStretch(true);

    SpeedButton1 = new TSpeedButton(this, this);
    SpeedButton1->SetName(QStringLiteral("SpeedButton1"));
    SpeedButton1->SetCaption(QStringLiteral("&OK"));
    SpeedButton1->SetFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->SetBounds(392, 172, 75, 25);

    Image2 = new TImage(this, this);
    Image2->SetName(QStringLiteral("Image2"));
    Image2->SetBounds(16, 16, 32, 32);
    Image2->SetPicture(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));

    Memo1 = new TMemo(this, this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->SetReadOnly(true);
    Memo1->SetWordWrap(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->SetColor(clWhite);
    Memo1->SetBounds(64, 16, 400, 148);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->Add(QStringLiteral("Copiarinformaestcnicas1"),
                                              QStringLiteral("Copiar informações técnicas"), {},
                                              [this](TObject *s) { Copiarinformaestcnicas1Click(s); });
    Fechar1 = PopupMenu1->Add(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), QStringLiteral("Enter"),
                              [this](TObject *s) { SpeedButton1Click(s); });
    Memo1->SetPopupMenu(PopupMenu1);

    SpeedButton1->OnClick = [this](TObject *s) { SpeedButton1Click(s); };
    RealignChildren();
}

void TF_Erro::SpeedButton1Click(TObject *)
{
    SetModalResult(mrOk);
}

// Joins the displayed text and the raw one under separate headings. Both belong to the same error
// because Translate stores sMensagemTecnica just before it fills Memo1.
void TF_Erro::Copiarinformaestcnicas1Click(TObject *)
{
    QStringList linhas;
    linhas << QStringLiteral("****** Mensagem Exibida ******");
    linhas << Memo1->Lines();
    linhas << QString() << QString();
    linhas << QStringLiteral("****** Mensagem Técnica ******");
    linhas << sMensagemTecnica;
    Clipboard()->SetAsText(linhas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// The raw text travels as a bound parameter, so quotes inside it cannot break the statement. An
// empty answer is not an error here: Translate then uses the raw text.
QString TF_Erro::MensagemServidor(const QString &Mensagem)
{
    TQuery q;
    q.SetDatabase(BancoLateral());
    q.SQL().Add(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.ParamByName(u"1").SetAsString(Mensagem);
    q.Open();
    const QString texto = q.FieldByName(u"MENSAGEM")->AsString();
    q.Close();
    return texto;
}

void TF_Erro::MostraMensagem(const QString &Mensagem)
{
    QString texto = Mensagem;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->SetText(texto);
    m_mostrando = true;
    // Clears the flag on every way out, including an exception from ShowModal. If it stayed set,
    // later errors would get the plain dialog instead of this form.
    struct Fim {
        bool &flag;
        ~Fim() { flag = false; }
    } fim{m_mostrando};
    ShowModal();
}

// Writes the rows, lists them, then clears them, all through the same side connection because the
// DELETE picks rows by the current session. If the first call fails, the function leaves at once,
// before there is a list or a cleanup.
bool TF_Erro::MostraInconsistencias()
{
    TDatabase *lateral = BancoLateral();
    Executa(lateral, QStringLiteral("CALL KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia()"));

    bool listou = false;
    // A failure while listing is held here so that the cleanup below still runs; it is rethrown
    // afterwards. If the cleanup fails too, its own exception is the one that leaves.
    std::exception_ptr falha;
    try {
        CreateForm<TF_ProcessarContabilizacaoInconsistencia>(Application, F_ProcessarContabilizacaoInconsistencia);
        TF_ProcessarContabilizacaoInconsistencia *lista = F_ProcessarContabilizacaoInconsistencia;
        // Closing first makes Open run the query again, so it sees the rows just written even if
        // the dataset was already open.
        lista->Q_Inconsistencia->Close();
        lista->Q_Inconsistencia->Open();
        if (!lista->Q_Inconsistencia->IsEmpty()) {
            listou = true;
            lista->ShowModal();
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // The test covers a form whose creation failed, where there may be nothing to release.
    if (F_ProcessarContabilizacaoInconsistencia)
        F_ProcessarContabilizacaoInconsistencia->Release();

    // Only this session's rows go: the table's policy keeps the others out
    // of reach, and the condition says so where the rows are deleted.
    lateral->StartTransaction();
    try {
        Executa(lateral, QStringLiteral("CALL KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia()"));
        Executa(lateral, QStringLiteral("DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                        "WHERE sessao = korva.sessao_atual()"));
        lateral->Commit();
    } catch (...) {
        lateral->Rollback();
        throw;
    }
    if (falha)
        std::rethrow_exception(falha);
    return listou;
}

// Being noexcept, an exception that left this method would end the program, hence the nested
// handlers.
void TF_Erro::Translate(TObject *, const Exception &E) noexcept
{
    const QString bruta = E.Message();
    try {
        if (m_mostrando) {
            // An error while the error form itself is up: shown plainly.
            MessageDlg(bruta, mtError, mbOK);
            return;
        }
        if (bruta.contains(kMarcaContabilizacao)) {
            bool listou = false;
            try {
                // If the cleanup raises after the list was shown, this assignment never happens:
                // listou stays false and the error's own message is displayed as well.
                listou = MostraInconsistencias();
            } catch (...) {
                // The list could not be shown or cleared: the error's own
                // message below still tells the user what happened.
            }
            if (listou)
                return;
        }
        // Set after the check for a nested error, so an error raised while the form is up does not
        // replace the technical text of the message on screen.
        sMensagemTecnica = bruta;
        QString texto;
        try {
            texto = MensagemServidor(bruta);
        } catch (...) {
            texto.clear();
        }
        if (texto.isEmpty())
            texto = bruta;
        MostraMensagem(texto);
    } catch (const std::exception &e) {
        MostraUltimoRecurso(bruta + QStringLiteral(" / ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        MostraUltimoRecurso(bruta);
    }
}
