// The print dialog bases and the export dialog driven as a user would: the
// click guard, the print right, the Enter rule, the language, both
// spreadsheet exports read back from the .xlsx, the PDF export read back
// with poppler, the overwrite question and the path rules of the dialog.

#include "forms-base/C_Print_Form.h"
#include "forms-base/C_Print_Form5.h"
#include "forms-base/U_Preview.h"
#include "forms-base/U_RelatorioExportar.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/office/Shell.h"
#include "platform/office/tests/OfficeTestTools.h"
#include "platform/report/PageReport.h"
#include "platform/ui/TestDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using korvatest::FormDriver;
using namespace officetest;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSobrescrever =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kExportado = QStringLiteral("Relatório exportado com sucesso");
const QString kConcluida = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");

// The two rows every export test uses: a code with leading zeros, an amount,
// a due date (Oracle DATE columns are timestamp(0)), a count and a text; the
// second row has a null amount, date and text.
const char *kSqlAmostra =
    "SELECT CODIGO, VALOR, VENCIMENTO, QTDE, DESCRICAO FROM ("
    " SELECT 1 ORDEM, '00123'::varchar(10) CODIGO, 12.5::numeric VALOR,"
    " timestamp(0) '2020-02-01 00:00:00' VENCIMENTO, 7::integer QTDE, 'Título pago em cartório'::varchar(40) DESCRICAO"
    " UNION ALL"
    " SELECT 2, '00124', NULL, NULL, 8, NULL) T"
    " /* Clausula WHERE */ ORDER BY ORDEM";

// Both spreadsheet exports type each cell by its field.
const char *kCelulasAmostra =
    "<row r=\"2\" spans=\"1:5\"><c r=\"A2\" t=\"s\"><v>5</v></c><c r=\"B2\"><v>12.5</v></c>"
    "<c r=\"C2\" s=\"1\"><v>43862</v></c><c r=\"D2\"><v>7</v></c><c r=\"E2\" t=\"s\"><v>6</v></c></row>"
    "<row r=\"3\" spans=\"1:5\"><c r=\"A3\" t=\"s\"><v>7</v></c><c r=\"D3\"><v>8</v></c></row>";
const char *kTitulosAmostra =
    "<row r=\"1\" spans=\"1:5\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
    "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c></row>";
// Shared string table in order of first use. The t="s" cells hold indexes into it: 0 to 4 are the
// titles, 5 is "00123" (A2), 6 the description (E2) and 7 "00124" (A3). Numbers and dates stand in
// their cells and take no entry, so a new text in the sample query shifts the indexes after it.
const QStringList kTextosAmostra{"CODIGO", "VALOR", "VENCIMENTO", "QTDE", "DESCRICAO",
                                 "00123", "Título pago em cartório", "00124"};

// A report descendant: counts its handlers' runs, calls the inherited ones
// and can click again from inside, as an impatient user would.
template <class Base>
class TF_Teste_Impressao : public Base {
public:
    explicit TF_Teste_Impressao(TComponent *owner) : Base(owner)
    {
        // The rights test withholds printing from 'F_TESTE_PRINT', so this name has to match that
        // row apart from letter case. Both generations share it.
        this->SetName(QStringLiteral("F_Teste_Print"));
        this->SetBounds(0, 0, 500, 260);
        E_Data = new TEdit(this, this);
        E_Data->SetName(QStringLiteral("E_Data"));
        E_Data->SetBounds(10, 60, 100, 21);
        // The tab order E_Data, M_Obs, E_Fim is what the Enter test walks through; changing it
        // changes the control that test expects next.
        E_Data->SetTabOrder(0);
        E_Data->OnExit = [this](TObject *) { ++saidas; };
        M_Obs = new TMemo(this, this);
        M_Obs->SetName(QStringLiteral("M_Obs"));
        M_Obs->SetBounds(10, 90, 200, 60);
        M_Obs->SetTabOrder(1);
        E_Fim = new TEdit(this, this);
        E_Fim->SetName(QStringLiteral("E_Fim"));
        E_Fim->SetBounds(10, 160, 100, 21);
        E_Fim->SetTabOrder(2);
        // The inherited handler runs first and Roda after it. Roda expects BotaoEmExecucao() to be
        // true still, so the running state has to outlast the inherited call and end only when the
        // whole click is over.
        this->B_Visualiza->OnClick = [this](TObject *s) {
            this->B_VisualizaClick(s);
            Roda(s, visualizacoes);
        };
        this->B_Imprime->OnClick = [this](TObject *s) {
            this->B_ImprimeClick(s);
            Roda(s, impressoes);
        };
    }

    TEdit *E_Data;
    TMemo *M_Obs;
    TEdit *E_Fim;
    // The counters run up over the life of the form and are not reset between clicks, so expected
    // values are running totals.
    int visualizacoes = 0;
    int impressoes = 0;
    int saidas = 0;
    // One sender per run, in the order of the runs.
    QList<TObject *> remetentes;
    // Value of saidas at the moment each handler ran; it shows whether the edit's OnExit came
    // before the handler or after it.
    QList<int> saidasAoRodar;
    // Makes Roda click both buttons from inside the running handler. It stays true during those
    // inner clicks, so without the guard each inner run would click again without end.
    bool clicaDeNovo = false;
    bool falha = false;

private:
    // Shared body of both handlers. It records the run first and misbehaves afterwards, so a run
    // that clicks again or throws has already been counted.
    void Roda(TObject *sender, int &contador)
    {
        ++contador;
        remetentes << sender;
        saidasAoRodar << saidas;
        EXPECT_TRUE(this->BotaoEmExecucao());
        // No control may hold the focus while a report runs: the click has to take it from the
        // edit, which is what fires OnExit.
        EXPECT_EQ(this->ActiveControl(), nullptr);
        if (clicaDeNovo) {
            FormDriver::Click(this->B_Visualiza);
            FormDriver::Click(this->B_Imprime);
        }
        // Thrown last, from within the click, to check that the running state is cleared on the
        // way out of an exception too.
        if (falha)
            throw EDatabaseError(QStringLiteral("falha no relatório"));
    }
};

using TF_Teste_Print = TF_Teste_Impressao<TF_Print_Form>;
using TF_Teste_Print5 = TF_Teste_Impressao<TF_Print_Form5>;

// Gives each test an open two-row query, a report bound to it and a temporary folder of its own.
// The print form is made on demand by Form5().
class Impressao : public formsbasetest::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Starts with no right withheld; a row left in this table could switch off the buttons the
        // tests click.
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva.restricao_formulario"));
        amostra = std::make_unique<TQuery>(QStringLiteral("Q_Amostra"), QStringLiteral("Data_Base"));
        // The SQL holds accented text as UTF-8 bytes, hence fromUtf8.
        amostra->SQL().SetText(QString::fromUtf8(kSqlAmostra));
        amostra->Open();
        // Has to be set before the detail fields below, which copy this pointer into their own
        // DataSet.
        relatorio.DataSet = relatorio.PipelineFor(amostra.get());
        relatorio.HeaderBand(40)->Create<TppLabel>(QStringLiteral("Titulo"))->Caption =
            QStringLiteral("Títulos exportados");
        // The code and the description have to come out on one line of the page: the PDF check
        // expects "00123 Título pago em cartório" as a single line.
        auto *codigo = relatorio.DetailBand(18)->Create<TppDBText>(QStringLiteral("Codigo"));
        codigo->DataSet = relatorio.DataSet;
        codigo->DataField = QStringLiteral("CODIGO");
        codigo->Width = 80;
        auto *descricao = relatorio.DetailBand(18)->Create<TppDBText>(QStringLiteral("Descricao"));
        descricao->DataSet = relatorio.DataSet;
        descricao->DataField = QStringLiteral("DESCRICAO");
        descricao->Left = 100;
        descricao->Width = 300;
    }
    void TearDown() override
    {
        // The form goes before the query it was given for the exports, and both before the base
        // class tears down. The pointer is null here when a test made no print form, or when the
        // export dialog has already freed it.
        TComponent::Free(F_Print_Form5.data());
        amostra.reset();
        ModuleTest::TearDown();
    }
    QString Arquivo(const QString &nome) const { return dir.filePath(nome); }
    // Creates the global print form on first use and returns the same one afterwards. Once the
    // global is null again, as after exportar_relatorio, another call would build a new form.
    TF_Print_Form5 *Form5()
    {
        if (!F_Print_Form5)
            CreateForm<TF_Print_Form5>(Application, F_Print_Form5);
        return F_Print_Form5;
    }

    // Files written here do not reach another test: the fixture object, and this folder with it,
    // is built anew for each one.
    QTemporaryDir dir;
    std::unique_ptr<TQuery> amostra;
    TppReport relatorio;
};

// Runs the same four clicks against either generation. F has to offer the counters and switches of
// TF_Teste_Impressao.
template <class F>
void ClickGuard(F *form)
{
    FormDriver driver;
    form->Show();
    struct Passo {
        const char *name;
        TSpeedButton *botao;
        bool clicaDeNovo;
        bool falha;
        // Totals since the form was created, not per step. After the first step they are 1 and 0;
        // had the inner clicks come through, they would be higher. The failing third step still
        // raises the previews from 1 to 2.
        int visualizacoes;
        int impressoes;
    };
    const Passo passos[] = {
        // A click inside the running handler, on either button, is ignored.
        {"preview clicked again while running", form->B_Visualiza, true, false, 1, 0},
        {"print clicked again while running", form->B_Imprime, true, false, 1, 1},
        // Once it is over the buttons work again, also after an error.
        {"preview that fails", form->B_Visualiza, false, true, 2, 1},
        {"preview after the failure", form->B_Visualiza, false, false, 3, 1},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.name);
        form->clicaDeNovo = p.clicaDeNovo;
        form->falha = p.falha;
        // Puts the focus back in the edit for each step, since the previous click took it away.
        // Without this there would be no exit to count.
        FormDriver::Focus(form->E_Data);
        // Read before the click: in the first step it is 0, and the handler has to see 1.
        const int saidas = form->saidas;
        FormDriver::Click(p.botao);
        EXPECT_EQ(form->visualizacoes, p.visualizacoes);
        EXPECT_EQ(form->impressoes, p.impressoes);
        EXPECT_FALSE(form->BotaoEmExecucao());
        // The edit in progress was left before the handler ran.
        EXPECT_EQ(form->saidasAoRodar.last(), saidas + 1);
        EXPECT_EQ(form->remetentes.last(), static_cast<TObject *>(p.botao));
    }
    // The exception of the third step ends up in the driver's error list and does not leave Click,
    // so the loop goes on to the fourth step. Exactly one entry also shows that the other steps
    // raised nothing.
    EXPECT_EQ(driver.Errors(), QStringList{QStringLiteral("falha no relatório")});
    EXPECT_TRUE(driver.UnexpectedDialogs().isEmpty());
}

} // namespace

TEST_F(Impressao, ASecondClickWhileTheFirstRunsIsIgnored)
{
    {
        SCOPED_TRACE("TF_Print_Form");
        auto *f = CreateForm<TF_Teste_Print>(Application);
        ClickGuard(f);
        TComponent::Free(f);
    }
    {
        SCOPED_TRACE("TF_Print_Form5");
        auto *f = CreateForm<TF_Teste_Print5>(Application);
        ClickGuard(f);
        TComponent::Free(f);
    }
}

TEST_F(Impressao, LayoutsAndThePrintRight)
{
    auto *f = CreateForm<TF_Teste_Print>(Application);
    f->Show();
    // Lets the events of showing the form run before its buttons are read.
    FormDriver::FlushEvents();
    EXPECT_EQ(f->Caption(), QStringLiteral("Relatorio"));
    EXPECT_TRUE(f->B_Visualiza->isEnabled());
    EXPECT_TRUE(f->B_Imprime->isEnabled());
    EXPECT_EQ(f->B_Visualiza->Hint(), QStringLiteral("Exibe o relatório no vídeo"));
    EXPECT_EQ(f->B_Sair->Hint(), QStringLiteral("Fecha a tela"));
    EXPECT_EQ(f->B_Visualiza->Width(), 87);
    QStringList itens;
    // Each menu item becomes "caption|shortcut"; the separator N1 has no shortcut and gives "-|".
    for (TMenuItem *m : {f->Visualiza1, f->Imprime1, f->N1, f->Sair1})
        itens << m->Caption() + QLatin1Char('|') + ShortCutToText(m->ShortCut());
    EXPECT_EQ(itens, (QStringList{"&Visualiza|Ctrl+L", "&Imprime|Ctrl+P", "-|", "&Sair|Esc"}));
    {
        FormDriver driver;
        driver.ExpectPrintDialog(false);
        f->B_ConfiguraClick(f);
        EXPECT_TRUE(driver.Done());
    }
    TComponent::Free(f);

    // The right withheld for this form: preview and print are off when shown.
    korvatest::AdminExec(QStringLiteral("INSERT INTO korva.restricao_formulario VALUES ('*', 'F_TESTE_PRINT', 'print')"));
    // A new form, built and shown after the row was inserted; the one before it had its buttons
    // enabled.
    f = CreateForm<TF_Teste_Print>(Application);
    f->Show();
    FormDriver::FlushEvents();
    EXPECT_FALSE(f->B_Visualiza->isEnabled());
    EXPECT_FALSE(f->B_Imprime->isEnabled());
    // Goes past the look of the button: a click on it must not reach the handler, so the count
    // stays 0.
    FormDriver::Click(f->B_Visualiza);
    EXPECT_EQ(f->visualizacoes, 0);
    TComponent::Free(f);

    // The second generation asks no right and hides send and export.
    auto *f5 = CreateForm<TF_Teste_Print5>(Application);
    f5->Show();
    FormDriver::FlushEvents();
    // The restriction row is still in the table and this form has the same name, so an enabled
    // button shows that the second generation does not consult it.
    EXPECT_TRUE(f5->B_Visualiza->isEnabled());
    EXPECT_FALSE(f5->B_Envia->isVisible());
    EXPECT_FALSE(f5->B_Exportar->isVisible());
    EXPECT_EQ(f5->B_Visualiza->Width(), 70);
    // The exit button hides the form without destroying it; the test still reads it and frees it
    // itself.
    FormDriver::Click(f5->B_Sair);
    EXPECT_FALSE(f5->isVisible());
    TComponent::Free(f5);
}

TEST_F(Impressao, EnterInAMemoMovesOnOnlyInTheFirstGeneration)
{
    auto *f = CreateForm<TF_Teste_Print>(Application);
    auto *f5 = CreateForm<TF_Teste_Print5>(Application);
    FormDriver::PressKey(f->M_Obs, Qt::Key_Return);
    EXPECT_EQ(f->ActiveControl(), f->E_Fim);
    // The key is used up by the move to the next control and leaves no line break in the memo.
    EXPECT_EQ(f->M_Obs->Text(), QString());
    FormDriver::PressKey(f5->M_Obs, Qt::Key_Return);
    // Here the memo keeps both the focus and the key, which becomes a line break.
    EXPECT_EQ(f5->ActiveControl(), f5->M_Obs);
    EXPECT_EQ(f5->M_Obs->Text(), QStringLiteral("\n"));
    // In a single-line edit Enter moves on in the second generation as well; the memo is the
    // exception.
    FormDriver::PressKey(f5->E_Data, Qt::Key_Return);
    EXPECT_EQ(f5->ActiveControl(), f5->M_Obs);
    TComponent::Free(f);
    TComponent::Free(f5);
}

TEST_F(Impressao, SecondGenerationFollowsTheModulesLanguage)
{
    TsiLangDispatcher *idioma = DataModule_Library->siLangDispatcher_Main;
    // Taken as a base because the dispatcher belongs to the shared data module and may have other
    // listeners; the test checks the difference of one.
    const int ouvintes = idioma->ListenerCount();
    // Set before the form exists, so the first check covers a form that picks up the language at
    // creation. The later switches cover one that is already open.
    idioma->SetActiveLanguage(2);
    auto *f = CreateForm<TF_Teste_Print5>(Application);
    EXPECT_EQ(idioma->ListenerCount(), ouvintes + 1);
    // Reads the texts from the form at each call, so one lambda serves all three languages.
    auto textos = [f] {
        return QStringList{f->Caption(), f->B_Visualiza->Caption(), f->B_Imprime->Caption(), f->B_Envia->Caption(),
                           f->B_Sair->Caption(), f->B_Visualiza->Hint(), f->B_Sair->Hint()};
    };
    // "&Imprime" and "&Envia" read the same in Spanish and in Portuguese; the other texts are what
    // tells the two languages apart.
    EXPECT_EQ(textos(), (QStringList{"Reporte", "&Ver", "&Imprime", "&Envia", "&Salir", "Vea el informe en video",
                                     "Cierre la ventana"}));
    idioma->SetActiveLanguage(3);
    EXPECT_EQ(textos(), (QStringList{"Report", "&View", "&Print", "&Send", "E&xit", "View the report on video",
                                     "Close the window"}));
    idioma->SetActiveLanguage(1);
    EXPECT_EQ(textos(), (QStringList{"Relatorio", "&Visualiza", "&Imprime", "&Envia", "&Sair",
                                     "Exibir o relatório em vídeo", "Fechar a janela"}));
    TComponent::Free(f);
    EXPECT_EQ(idioma->ListenerCount(), ouvintes);   // a freed form no longer listens
    // Two switches with the form gone: a listener left behind would be called on a destroyed
    // object. The last one leaves the dispatcher in Portuguese.
    idioma->SetActiveLanguage(2);
    idioma->SetActiveLanguage(1);
}

TEST_F(Impressao, SpreadsheetFileTypesEachCellByItsFieldAndOpensThroughTheDesktop)
{
    // The amount reaches the code as a float field whose text is "12,5".
    ASSERT_EQ(amostra->FieldByName(u"VALOR")->DataType(), ftFloat);
    ASSERT_EQ(amostra->FieldByName(u"VALOR")->DisplayText(), QStringLiteral("12,5"));
    ASSERT_EQ(amostra->FieldByName(u"CODIGO")->AsString(), QStringLiteral("00123"));

    QStringList abertos;
    bool abre = true;
    // Stands in for the desktop's launcher while this object lives. It notes the command line and
    // answers with the current value of abre, captured by reference so that a later step can make
    // the launch fail.
    TShellLauncherScope desktop([&](const QString &programa, const QStringList &argumentos) {
        abertos << programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' '));
        return abre;
    });
    const QString planilha = Arquivo(QStringLiteral("titulos.xlsx"));
    {
        FormDriver driver;
        driver.ExpectMessage(kConcluida, mrYes);
        Form5()->exportar_excel2(amostra.get(), planilha);
        EXPECT_TRUE(driver.Done());
        // ASSERT and not EXPECT, because front() on an empty list is undefined.
        ASSERT_EQ(driver.MessagesSeen().size(), 1u);
        EXPECT_EQ(driver.MessagesSeen().front().request.caption, QStringLiteral(".:: Processo Concluído ::."));
        EXPECT_EQ(driver.MessagesSeen().front().request.type, mtConfirmation);
    }
    EXPECT_EQ(abertos, QStringList{"xdg-open " + planilha});
    // The amount is written as 12.5 although its display text is "12,5". The due date 2020-02-01
    // becomes the day number 43862 with style 1, and the nulls of the second row leave no cell at
    // all: row 3 has A3 and D3 but no B3, C3 or E3.
    EXPECT_EQ(DadosPlanilha(planilha).toStdString(),
              std::string("<sheetData>") + kTitulosAmostra + kCelulasAmostra + "</sheetData>");
    EXPECT_EQ(TextosCompartilhados(planilha), kTextosAmostra);
    const QString livro = Membro(planilha, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(livro.contains(QStringLiteral("<sheet name=\"Relatório\" sheetId=\"1\"")) &&
                livro.contains(QStringLiteral("<sheet name=\"Sheet2\" sheetId=\"2\"")))
        << livro.toStdString();
    // The date cells hold plain day numbers; this format is what makes them show as dates.
    EXPECT_TRUE(Membro(planilha, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));

    // No to the question: nothing is opened. A desktop without a
    // spreadsheet program: the warning.
    abertos.clear();
    {
        FormDriver driver;
        driver.ExpectMessage(kConcluida, mrNo);
        // The file exists from the first export, yet the closing question is the one message
        // expected: exportar_excel2 replaces a file without asking, unlike exportar_excel.
        Form5()->exportar_excel2(amostra.get(), planilha);
    }
    EXPECT_TRUE(abertos.isEmpty());
    // From here the launcher reports failure, so answering Yes leads on to the warning.
    abre = false;
    {
        FormDriver driver;
        driver.ExpectMessage(kConcluida, mrYes);
        driver.ExpectMessage(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                            "Verifique se algum destes softwares estão instalado!"));
        Form5()->exportar_excel2(amostra.get(), planilha);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.MessagesSeen().back().request.caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(driver.MessagesSeen().back().request.type, mtWarning);
    }

    // A file that cannot be written: the one message, no question.
    {
        FormDriver driver;
        driver.ExpectMessage(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o "
                                            "programa: Office ou OpenOffice."));
        // The folder "nao" does not exist, so the file cannot be created. This method turns the
        // failure into a message, while exportar_excel lets EInOutError out for the same path.
        Form5()->exportar_excel2(amostra.get(), Arquivo(QStringLiteral("nao/existe.xlsx")));
        EXPECT_TRUE(driver.Done());
        driver.ExpectNoErrors();
    }
}

TEST_F(Impressao, CellByCellExportAsksBeforeReplacingAndTypesCellsAlike)
{
    const QString planilha = Arquivo(QStringLiteral("titulos.xlsx"));
    // Any content will do to make the file exist; a short text is easy to read back and shows
    // whether the export touched it.
    Grava(planilha, "antigo");
    {
        // No leaves the file and shows nothing more.
        FormDriver driver;
        driver.ExpectMessage(kSobrescrever, mrNo);
        Form5()->exportar_excel(amostra.get(), planilha, 0);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(driver.MessagesSeen().size(), 1u);
        EXPECT_EQ(driver.MessagesSeen().front().request.type, mtWarning);
    }
    EXPECT_EQ(Le(planilha), QStringLiteral("antigo"));
    {
        FormDriver driver;
        driver.ExpectMessage(kSobrescrever, mrYes);
        driver.ExpectMessage(kExportado);
        Form5()->exportar_excel(amostra.get(), planilha, 0);
        EXPECT_TRUE(driver.Done());
    }
    // The same cells as the other export writes, with nothing left of the old content.
    EXPECT_EQ(DadosPlanilha(planilha).toStdString(),
              std::string("<sheetData>") + kTitulosAmostra + kCelulasAmostra + "</sheetData>");
    EXPECT_EQ(TextosCompartilhados(planilha), kTextosAmostra);
    EXPECT_TRUE(Membro(planilha, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("<sheet name=\"Planilha1\"")));
    // Columns widen to a title longer than the default width (+3) and to a
    // longer value (+10).
    const QString folha = Membro(planilha, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Column 3 takes its width from the title "VENCIMENTO", 10 characters + 3 = 13. Column 5 takes
    // it from the value "Título pago em cartório", 23 characters + 10 = 33. The file carries a
    // further 0.7109375 on both.
    EXPECT_TRUE(folha.contains(QStringLiteral("<col min=\"3\" max=\"3\" width=\"13.7109375\"")) &&
                folha.contains(QStringLiteral("<col min=\"5\" max=\"5\" width=\"33.7109375\"")))
        << folha.toStdString();
    EXPECT_EQ(Screen->Cursor(), crDefault);

    // A column count limits the columns; an empty query still saves, without
    // a title row.
    const QString duas = Arquivo(QStringLiteral("duas.xlsx"));
    const QString vazia = Arquivo(QStringLiteral("vazia.xlsx"));
    TQuery nada(QStringLiteral("Q_Nada"), QStringLiteral("Data_Base"));
    // Replaces the comment placeholder in the sample SQL with a condition that is never true: no
    // rows, but the same five fields.
    nada.SQL().SetText(QString::fromUtf8(kSqlAmostra).replace(QStringLiteral("/* Clausula WHERE */"),
                                                              QStringLiteral("WHERE 1 = 0")));
    nada.Open();
    {
        FormDriver driver;
        // One message for each of the two exports. Neither file exists yet, so there is no
        // overwrite question.
        driver.ExpectMessage(kExportado);
        driver.ExpectMessage(kExportado);
        // 2 keeps CODIGO and VALOR; 0, as in the other calls, means all columns.
        Form5()->exportar_excel(amostra.get(), duas, 2);
        Form5()->exportar_excel(&nada, vazia, 0);
        EXPECT_TRUE(driver.Done());
    }
    // With two columns the string table is shorter and the indexes move: 0 and 1 are the titles, 2
    // is "00123" and 3 is "00124".
    EXPECT_EQ(DadosPlanilha(duas).toStdString(),
              "<sheetData>"
              "<row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
              "<row r=\"2\" spans=\"1:2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>12.5</v></c></row>"
              "<row r=\"3\" spans=\"1:2\"><c r=\"A3\" t=\"s\"><v>3</v></c></row>"
              "</sheetData>");
    EXPECT_EQ(DadosPlanilha(vazia).toStdString(), "<sheetData/>");

    // Errors of the writer and of the report engine reach the caller, after
    // the cursor is put back.
    EXPECT_THROW(Form5()->exportar_excel(amostra.get(), Arquivo(QStringLiteral("nao/existe.xlsx")), 0), EInOutError);
    EXPECT_THROW(Form5()->exportar_pdf(&relatorio, Arquivo(QStringLiteral("nao/existe.pdf"))), EInOutError);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(Impressao, ExportDialogFollowsThePathRulesOfEachFormat)
{
    // A launch fails the test at once; the Excel export below is therefore answered with No.
    TShellLauncherScope desktop([](const QString &, const QStringList &) {
        ADD_FAILURE() << "nothing is opened here";
        return false;
    });
    const QString escolhido = Arquivo(QStringLiteral("x.xlsx"));
    const QString digitado = Arquivo(QStringLiteral("relatorio"));
    FormDriver driver;
    // Registered before the dialog opens and run while exportar_relatorio is still waiting in it.
    // The lambda plays the user and has to end by closing the dialog, or that call would not
    // return.
    driver.ExpectModal(QStringLiteral("Exportar"), [&](TForm *form) {
        auto *f = dynamic_cast<TF_RelatorioExportar *>(form);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(F_Print_Form5.data(), nullptr);
        // The dialog works through the global print form, which exists but stays hidden.
        EXPECT_FALSE(F_Print_Form5->isVisible());
        EXPECT_EQ(f->cxComboFormaExportar->Text(), QStringLiteral("Excel"));
        EXPECT_EQ(f->cxComboFormaExportar->Items(), (QStringList{"Excel", "PDF"}));
        EXPECT_EQ(f->B_Localiza->Caption(), QStringLiteral("&Salvar"));
        EXPECT_FALSE(f->b_imprime->isVisible());
        EXPECT_EQ(f->Q_Registro, amostra.get());
        EXPECT_EQ(f->NumeroTotalColunas, 3);

        // No path: the message, and the path box gets the focus.
        driver.ExpectMessage(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        FormDriver::Click(f->B_Localiza);
        EXPECT_EQ(f->ActiveControl(), f->caminho);

        // A path chosen in the save dialog, exported as PDF, gets ".pdf".
        driver.ExpectFileDialog(escolhido);
        FormDriver::Click(f->b_arquivo);
        EXPECT_EQ(f->caminho->Text(), escolhido);
        EXPECT_EQ(f->SaveDialog1->DefaultExt, QStringLiteral("xlsx"));
        // The format changes after the path was chosen, so the path still ends in ".xlsx". The PDF
        // goes to "x.xlsx.pdf": the extension is added, not replaced, and "x.xlsx" itself is not
        // created.
        f->cxComboFormaExportar->SetItemIndex(1);
        driver.ExpectMessage(kExportado);
        FormDriver::Click(f->B_Localiza);
        EXPECT_TRUE(QFileInfo::exists(escolhido + QStringLiteral(".pdf")));
        EXPECT_FALSE(QFileInfo::exists(escolhido));

        // A typed path over an existing PDF: No keeps it, Yes writes it.
        Grava(digitado + QStringLiteral(".pdf"), "antigo");
        FormDriver::Type(f->caminho, digitado);
        // The question has to be about the final name: "relatorio.pdf" exists, "relatorio" does
        // not. Checking the path as typed would miss the file.
        driver.ExpectMessage(kSobrescrever, mrNo);
        FormDriver::Click(f->B_Localiza);
        EXPECT_EQ(Le(digitado + QStringLiteral(".pdf")), QStringLiteral("antigo"));
        driver.ExpectMessage(kSobrescrever, mrYes);
        driver.ExpectMessage(kExportado);
        FormDriver::Click(f->B_Localiza);

        // Excel writes the path as typed.
        f->cxComboFormaExportar->SetItemIndex(0);
        // No overwrite question here, because "relatorio" without an extension does not exist yet;
        // the PDF beside it does not count.
        driver.ExpectMessage(kConcluida, mrNo);
        FormDriver::Click(f->B_Localiza);
        EXPECT_TRUE(QFileInfo::exists(digitado));
        // The dialog stays open after each export, which is why one run of it can cover all these
        // cases.
        EXPECT_TRUE(f->isVisible());
        FormDriver::Click(f->B_Sair);
    });
    // Blocks until the lambda above clicks B_Sair, so the checks after it see the files of all the
    // exports.
    Form5()->exportar_relatorio(amostra.get(), &relatorio, 3);
    EXPECT_TRUE(driver.Done());
    driver.ExpectNoErrors();
    // The dialog took its hidden print form with it.
    EXPECT_EQ(F_Print_Form5.data(), nullptr);

    // Blank lines are dropped and runs of spaces reduced to one, so the check does not depend on
    // the exact layout. The null description leaves "00124" alone on its line, and the second file
    // also shows that "antigo" was replaced.
    for (const QString &pdf : {escolhido + QStringLiteral(".pdf"), digitado + QStringLiteral(".pdf")}) {
        SCOPED_TRACE(pdf.toStdString());
        QStringList linhas;
        for (const QString &l : reporttest::PdfText(pdf).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                linhas << l.simplified();
        EXPECT_EQ(linhas, (QStringList{"Títulos exportados", "00123 Título pago em cartório", "00124"}));
    }
    // All five columns are there although the dialog was given 3: the Excel choice ends in the
    // question of exportar_excel2, which takes no column count.
    EXPECT_EQ(DadosPlanilha(digitado).toStdString(),
              std::string("<sheetData>") + kTitulosAmostra + kCelulasAmostra + "</sheetData>");
}

TEST_F(Impressao, PreviewShowsTheReportAndReleasesTheWindow)
{
    FormDriver driver;
    // Filled inside the dialog and checked after it, because the viewer is gone once Preview
    // returns.
    int paginas = 0;
    driver.ExpectModal(QStringLiteral("Visualização"), [&](TForm *) {
        ASSERT_NE(F_Preview.data(), nullptr);
        paginas = F_Preview->ppViewer1->PageCount();
        // Escape in the page box closes the preview, which lets the Preview call below return.
        FormDriver::PressKey(F_Preview->NumEdit1, Qt::Key_Escape);
    });
    Form5()->Preview(Form5(), &relatorio);
    EXPECT_TRUE(driver.Done());
    // The title and two detail lines fit on a single page.
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(F_Preview.data(), nullptr);
}
