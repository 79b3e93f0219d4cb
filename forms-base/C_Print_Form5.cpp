/*
 * Provides a print form with guarded preview and print buttons, texts in three languages, and
 * routines that export a data set to a workbook or a report to PDF. Clicks take the same path as
 * in TF_Print_Form: FormCreate saves the bound handlers and ExecutaCliqueGuardado runs them. Both
 * workbook exports walk the data set from its first row and share EscreveCelulaCampo, which picks
 * the cell type from the field type. They leave the data set at its end, so a caller that needs
 * its old row must go back to it.
 */
#include "forms-base/C_Print_Form5.h"

#include "forms-base/U_Preview.h"
#include "forms-base/U_RelatorioExportar.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/db/Db.h"
#include "platform/office/Shell.h"
#include "platform/report/PageReport.h"

#include <QFileInfo>
#include <cmath>

QPointer<TF_Print_Form5> F_Print_Form5;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A new sheet's columns are this wide until widened.
constexpr double kLarguraPadrao = 8.43;

// Takes a width of zero or less as not set yet, so the comparisons in exportar_excel start from
// the default and not from zero.
double Largura(const TXlsxSheet &planilha, int coluna)
{
    const double w = planilha.ColumnWidth(coluna);
    return w > 0 ? w : kLarguraPadrao;
}

// The field type is tested before the value: a time field at midnight has no fraction either and
// would otherwise be formatted as a date. For a date-time, 45000.0 gives dd/mm/yyyy, while
// 45000.25, six in the morning, gives the format with hours.
QString FormatoDataHora(TFieldType tipo, TDateTime valor)
{
    if (tipo == ftTime)
        return QStringLiteral("hh:mm:ss");
    if (tipo == ftDate)
        return QStringLiteral("dd/mm/yyyy");
    // A date-time at midnight is a plain date, as its text shows it.
    double inteiro = 0;
    return std::modf(valor.Value(), &inteiro) == 0 ? QStringLiteral("dd/mm/yyyy")
                                                   : QStringLiteral("dd/mm/yyyy hh:mm:ss");
}

} // namespace

// True means go on. A path with no file passes without a question; otherwise just the Yes answer
// passes, so closing the box counts as no.
bool ConfirmaSobrescrever(const QString &Arquivo)
{
    if (!QFileInfo::exists(Arquivo))
        return true;
    return MessageDlg(QStringLiteral("O Arquivo informado já existe. ") + kCrLf +
                          QStringLiteral("Deseja sobrescrever o arquivo existente?"),
                      mtWarning, mbYesNo) == mrYes;
}

void EscreveCelulaCampo(TXlsxSheet &Planilha, int Linha, int Coluna, TField *Campo)
{
    // A null leaves an empty cell, so it can be told from a real zero.
    if (Campo->IsNull()) {
        Planilha.WriteBlank(Linha, Coluna);
        return;
    }
    switch (Campo->DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        Planilha.WriteNumber(Linha, Coluna, Campo->AsFloat());
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        // A double is exact for whole numbers up to 9007199254740992 (2 to the 53rd); larger ones
        // may be rounded.
        Planilha.WriteNumber(Linha, Coluna, double(Campo->AsLargeInt()));
        break;
    case ftDate:
    case ftTime:
    case ftDateTime: {
        const TDateTime valor = Campo->AsDateTime();
        Planilha.WriteDateTime(Linha, Coluna, valor, FormatoDataHora(Campo->DataType(), valor));
        break;
    }
    case ftBoolean:
        Planilha.WriteBoolean(Linha, Coluna, Campo->AsBoolean());
        break;
    default:
        Planilha.WriteText(Linha, Coluna, Campo->DisplayText());
        break;
    }
}

TF_Print_Form5::TF_Print_Form5(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Print_Form5"));
    SetCaption(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 481, 199);

    const TFaixaFerramentas f = CriaFaixaFerramentas(this);
    Panel_ToolBar = f.Panel_ToolBar;
    Panel_TopToolBar = f.Panel_TopToolBar;
    ToolBar1 = f.ToolBar1;
    Bevel_Panel = f.Bevel_Panel;
    ToolBar1->SetButtonHeight(26);
    B_Visualiza = BotaoImpressao(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", 70, true);
    B_Imprime = BotaoImpressao(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório", 70, true);
    B_Exportar = BotaoImpressao(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar", 70, true);
    // Hidden here, as is B_Envia, and neither gets a handler in this class; a descendant that
    // shows one must bind its click.
    B_Exportar->SetVisible(false);
    B_Envia = BotaoImpressao(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail", 70, true);
    B_Envia->SetVisible(false);
    ToolButton1 = new TToolButton(this, ToolBar1);
    ToolButton1->SetName(QStringLiteral("ToolButton1"));
    ToolButton1->SetSeparator(true);
    ToolButton1->SetWidth(8);
    B_Sair = BotaoImpressao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 70, true);
    ToolBar1->Arrange();

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));

    B_Visualiza->OnClick = [this](TObject *s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject *s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](TObject *s) { B_SairClick(s); };
    OnCreate = [this](TObject *s) { FormCreate(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
    OnKeyPress = [this](TObject *s, QChar &k) { FormKeyPress(s, k); };

    // The form follows the module's language, now and when it changes.
    if (DataModule_Library && DataModule_Library->siLangDispatcher_Main) {
        // The listener below hears just later changes, so the current language is applied by hand
        // first. The buttons must exist by now, since AplicaIdioma writes to them.
        AplicaIdioma(DataModule_Library->siLangDispatcher_Main->ActiveLanguage());
        QPointer<TF_Print_Form5> self(this);
        // The QPointer turns null when the form is destroyed, so a late call does nothing. The
        // returned value is what the destructor unregisters with.
        m_ouvinteIdioma = DataModule_Library->siLangDispatcher_Main->OnChangeLanguage([self](int idioma) {
            if (self)
                self->AplicaIdioma(idioma);
        });
    }
}

TF_Print_Form5::~TF_Print_Form5()
{
    // The data module outlives the forms it translates only while the module
    // is loaded; after that there is no one left to tell.
    if (m_ouvinteIdioma && DataModule_Library && DataModule_Library->siLangDispatcher_Main)
        DataModule_Library->siLangDispatcher_Main->RemoveChangeLanguage(m_ouvinteIdioma);
}

void TF_Print_Form5::AplicaIdioma(int Idioma)
{
    struct Texto {
        std::function<void(const QString &)> aplica;
        const char *textos[3];
    };
    const Texto textos[] = {
        {[this](const QString &t) { SetCaption(t); }, {"Relatorio", "Reporte", "Report"}},
        {[this](const QString &t) { B_Visualiza->SetCaption(t); }, {"&Visualiza", "&Ver", "&View"}},
        {[this](const QString &t) { B_Imprime->SetCaption(t); }, {"&Imprime", "&Imprime", "&Print"}},
        {[this](const QString &t) { B_Envia->SetCaption(t); }, {"&Envia", "&Envia", "&Send"}},
        {[this](const QString &t) { B_Sair->SetCaption(t); }, {"&Sair", "&Salir", "E&xit"}},
        {[this](const QString &t) { B_Visualiza->SetHint(t); },
         {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"}},
        {[this](const QString &t) { B_Imprime->SetHint(t); },
         {"Imprimir o relatório", "Imprimir el informe", "Print the report"}},
        {[this](const QString &t) { B_Envia->SetHint(t); }, {"Enviar E-mail", "Enviar correo", "Send E-mail"}},
        {[this](const QString &t) { B_Sair->SetHint(t); },
         {"Fechar a janela", "Cierre la ventana", "Close the window"}},
    };
    // Languages count from 1: 2 gives index 1 and so "&Ver". Anything outside 1 to 3, such as 0 or
    // 7, falls back to Portuguese.
    const int i = (Idioma >= 1 && Idioma <= 3) ? Idioma - 1 : 0;
    for (const Texto &t : textos)
        t.aplica(QString::fromUtf8(t.textos[i]));
}

void TF_Print_Form5::FormCreate(TObject *)
{
    Application->ProcessMessages();
    // A handler bound after this point replaces the guard instead of being wrapped by it.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](TObject *s) { ExecutaVisualiza(s); };
    B_Imprime->OnClick = [this](TObject *s) { ExecutaImprime(s); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(TObject *) {}

void TF_Print_Form5::FormKeyPress(TObject *, QChar &Key)
{
    AplicaRegraEnter(this, Key, reGradeMemo);
}

void TF_Print_Form5::B_VisualizaClick(TObject *) {}

void TF_Print_Form5::B_ImprimeClick(TObject *) {}

void TF_Print_Form5::B_SairClick(TObject *)
{
    Close();
}

void TF_Print_Form5::B_ConfiguraClick(TObject *)
{
    PrintDialog1->Execute();
}

void TF_Print_Form5::ExecutaVisualiza(TObject *)
{
    ExecutaCliqueGuardado(this, BotaoClicado, EventoVisualizaFilho, B_Visualiza);
}

void TF_Print_Form5::ExecutaImprime(TObject *)
{
    ExecutaCliqueGuardado(this, BotaoClicado, EventoImprimeFilho, B_Imprime);
}

void TF_Print_Form5::Preview(TObject *, TppReport *Report)
{
    CreateForm<TF_Preview>(Application, F_Preview);
    // Frees the preview form even when Execute throws. Execute must not return before the user is
    // done, as the form goes right after it.
    struct Libera {
        ~Libera() { TComponent::Free(F_Preview.data()); }
    } libera;
    F_Preview->Execute(Report);
}

void TF_Print_Form5::exportar_excel(TDataSet *Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    if (!ConfirmaSobrescrever(caminho))
        return;
    TXlsxWorkbook pasta;
    TXlsxSheet &planilha = pasta.AddSheet(QStringLiteral("Planilha1"));
    // A count beyond the query's fields would read fields that are not there.
    int n = NumeroTotalColunas != 0 ? NumeroTotalColunas : Q_Registro->FieldCount();
    // Zero asks for all fields. With 9 fields, a count of 12 becomes 9, and a negative count
    // writes no cells.
    n = std::min(n, Q_Registro->FieldCount());
    Q_Registro->First();
    {
        TCursorGuard cursor(crSQLWait);
        // Sheet rows start at 1 because row 0 holds the titles; fields and sheet columns count
        // from 0, hence i - 1.
        for (int j = 1; !Q_Registro->Eof(); ++j, Q_Registro->Next()) {
            for (int i = 1; i <= n; ++i) {
                TField *campo = Q_Registro->Fields(i - 1);
                // Titles are written along with the first row, so a query with no rows gives a
                // sheet without them.
                if (j == 1) {
                    const QString titulo = campo->DisplayName();
                    // A title of 8 characters fits the default 8.43; one of 9 sets the width to
                    // 12.
                    if (Largura(planilha, i - 1) < titulo.size())
                        planilha.SetColumnWidth(i - 1, titulo.size() + 3);
                    planilha.WriteText(0, i - 1, titulo);
                }
                // Widths only grow: a 20-character value sets 30, and a later one of 25 leaves it
                // there.
                if (!campo->IsNull() && Largura(planilha, i - 1) < campo->AsString().size())
                    planilha.SetColumnWidth(i - 1, campo->AsString().size() + 10);
                EscreveCelulaCampo(planilha, j, i - 1, campo);
            }
        }
    }
    pasta.SaveToFile(caminho);
    MessageDlg(QStringLiteral("Relatório exportado com sucesso"), mtInformation, mbOK);
}

// Unlike exportar_excel, this does not ask about an existing file, so a caller that wants the
// question calls ConfirmaSobrescrever first. Titles are written before the row loop, so an empty
// data set still gets them.
void TF_Print_Form5::exportar_excel2(TDataSet *Q_Registro, const QString &caminho)
{
    try {
        // XLS outlives the call, so the sheets of an earlier export must go first.
        XLS.Clear();
        XLS.AddSheet(QStringLiteral("Sheet1"));
        XLS.AddSheet(QStringLiteral("Sheet2"));
        TXlsxSheet &planilha = XLS.Sheet(0);
        planilha.SetName(QStringLiteral("Relatório"));
        for (int i = 0; i < Q_Registro->FieldCount(); ++i)
            planilha.WriteText(0, i, Q_Registro->Fields(i)->DisplayName());
        Q_Registro->First();
        for (int k = 0; !Q_Registro->Eof(); ++k, Q_Registro->Next())
            for (int i = 0; i < Q_Registro->FieldCount(); ++i)
                EscreveCelulaCampo(planilha, k + 1, i, Q_Registro->Fields(i));
        XLS.SaveToFile(caminho);
        if (Application->MessageBox(QStringLiteral("Exportação concluída! ") + kCrLf +
                                        QStringLiteral("Deseja visualizar a planilha?"),
                                    QStringLiteral(".:: Processo Concluído ::."), MB_YESNO | MB_ICONQUESTION) == IDYES)
            AbrePlanilha(caminho, QString());
    } catch (const EAbort &) {
        // EAbort is an Exception too; without this handler a silent cancel would reach the next
        // one and show the error box.
        throw;
    } catch (const Exception &) {
        MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office "
                                  "ou OpenOffice."),
                   mtInformation, mbOK);
    }
}

void TF_Print_Form5::exportar_pdf(TppReport *ppRelatorio, const QString &caminho)
{
    if (!ConfirmaSobrescrever(caminho))
        return;
    // These settings must be in place before Print runs. They are not put back here, so a caller
    // that later sends the same report to a printer must set them again.
    ppRelatorio->DeviceType = dtPDF;
    ppRelatorio->TextFileName = caminho;
    ppRelatorio->ShowPrintDialog = false;
    ppRelatorio->Print();
    MessageDlg(QStringLiteral("Relatório exportado com sucesso"), mtInformation, mbOK);
}

void TF_Print_Form5::exportar_relatorio(TQuery *Q_Registro, TppReport *ppRelatorio, int NumeroTotalColunas)
{
    TF_RelatorioExportar *dialogo = CreateForm<TF_RelatorioExportar>(Application);
    struct Libera {
        TF_RelatorioExportar *f;
        ~Libera() { TComponent::Free(f); }
    } libera{dialogo};
    // Filled before ShowModal so the dialog has its data when it opens. The query and the report
    // must live until ShowModal returns; the dialog itself is freed here even on an exception.
    dialogo->Q_Registro = Q_Registro;
    dialogo->ppRelatorio = ppRelatorio;
    dialogo->NumeroTotalColunas = NumeroTotalColunas;
    dialogo->ShowModal();
}

// A missing file is caught before the shell is tried, and both failures end in the same warning.
// The outcome is not returned, so the caller cannot tell whether the file opened.
void TF_Print_Form5::AbrePlanilha(const QString &Arquivo, const QString &)
{
    // The desktop opens the file in whatever spreadsheet program it has.
    if (!QFileInfo::exists(Arquivo) || !ShellExecuteFile(QStringLiteral("open"), Arquivo))
        Application->MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.") + kCrLf +
                                    QStringLiteral("Verifique se algum destes softwares estão instalado!"),
                                QStringLiteral(".:: Advertência ::."), MB_ICONWARNING);
}
