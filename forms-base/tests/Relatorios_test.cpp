// The banded report bases and the automatic listings built from grids: page
// orientation, footer, hidden columns, alignment, and the company logo read
// once per report object. Checked on the PDF written from the report.

#include "forms-base/U_Listagem.h"
#include "forms-base/U_Listagem5.h"
#include "forms-base/tests/FormsBaseTestSupport.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

#include <QBuffer>
#include <QPainter>

using reporttest::OutputDir;
using reporttest::PdfInfo;
using reporttest::PdfText;

namespace {

// Encodes a plain picture as PNG in memory. Its size is what a test recognises the logo by after
// the trip through the database.
QByteArray PngLogo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A list form's grid over a query of the module's connection.
struct GridForm {
    // The query runs on the module's connection, so a GridForm can be made only after the
    // fixture's SetUp has loaded and bound the module.
    GridForm()
    {
        form = CreateForm<TForm>(Application);
        form->SetCaption(QStringLiteral("Títulos"));
        query = std::make_unique<TQuery>(QStringLiteral("Q_Titulos"), QStringLiteral("Data_Base"));
        // Two fixed rows that need no table. The casts in the first row settle the column types,
        // on which the alignments depend: integer and numeric against varchar.
        query->SQL().Add(QStringLiteral(
            "SELECT v.* FROM (VALUES (1::integer, 'Frigorifico Um'::varchar(40), 10.5::numeric, 'SP'::varchar(2), "
            "'A'::varchar(1), 'B'::varchar(1), 'C'::varchar(1)), "
            "(2, 'Dois Alimentos', 20.25, 'RS', 'A', 'B', 'C')) "
            "v(codigo, nome, valor, uf, col_a, col_b, col_c) ORDER BY 1"));
        query->Open();
        source.SetDataSet(query.get());
        grid = new TDBGrid(form, form);
        grid->SetDataSource(&source);
    }
    // The form goes first, as its grid points to source; then source lets go of the query. The
    // members follow in reverse order of declaration, source before query.
    ~GridForm()
    {
        TComponent::Free(form);
        source.SetDataSet(nullptr);
    }
    TForm *form;
    std::unique_ptr<TQuery> query;
    TDataSource source;
    TDBGrid *grid;
};

// Collects a band's label texts in the order the band holds them. Printables of other types are
// skipped, so the result lists headings and not data fields.
QStringList Captions(TQRBand *band)
{
    QStringList out;
    for (const auto &p : band->Printables())
        if (auto *label = dynamic_cast<TQRLabel *>(p.get()))
            out << label->Caption;
    return out;
}

class Relatorios : public formsbasetest::ModuleTest {
protected:
    // The base SetUp must come first, as it makes the host session that SelecionaEmpresa uses. The
    // table is left with a single company, code 1, with a 40 by 20 logo, and the log is cleared
    // last so that none of this preparation is counted.
    void SetUp() override
    {
        ModuleTest::SetUp();
        korvatest::AdminExec(QStringLiteral("DELETE FROM korva_fis.empresa"));
        korvatest::AdminExec(QStringLiteral(
            "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, logotipo) VALUES (1, 'Frigorifico Um', "
            "decode('%1', 'hex'))").arg(QString::fromLatin1(PngLogo(40, 20).toHex())));
        SelecionaEmpresa(1);
        StatementLog::Clear();
    }
    // Finds the logo queries in the log by the column's name; this tells how often the logo was
    // fetched, which the finished report does not show.
    static int LogoReads() { return StatementLog::Count(QStringLiteral("LOGOTIPO")); }
    OutputDir out;
};

} // namespace

TEST_F(Relatorios, ColumnsThatDoNotFitTurnThePageOnceAndAreLeftOutOnlyWhenLandscapeIsFull)
{
    GridForm g;
    struct Col {
        const char *field;
        const char *caption;
        int width;
    };
    // Right edges: 201, 411, 621 fit a portrait band of 718; the fourth
    // (831) turns the page; the fifth (841 + 300) overflows even landscape
    // (1047) and is left out; the sixth is tried in the space it left.
    const Col cols[] = {{"CODIGO", "Código", 200}, {"NOME", "Nome", 200}, {"VALOR", "Valor", 200},
                        {"UF", "Estado", 200}, {"COL_A", "Larga", 300}, {"COL_B", "Estreita", 150}};
    TF_Listagem *portrait = (F_Listagem = new TF_Listagem(Application));
    // A column starts 10 behind the right edge of the one before, the first at 1: 1 + 200 = 201,
    // 211 + 200 = 411, 421 + 200 = 621. After the fourth, from 631 to 831, the next place is 841;
    // a width of 300 would end at 1141, past 1047, while 150 ends at 991 and fits.
    for (int i = 0; i < 3; ++i)
        g.grid->AddColumn(QString::fromLatin1(cols[i].field), QString::fromUtf8(cols[i].caption), cols[i].width);
    portrait->CriaRelatorio(g.grid);
    EXPECT_EQ(portrait->Page.Orientation, poPortrait);
    // Portrait leaves the footer at its design place, the base for the shifted positions below.
    EXPECT_EQ(portrait->QRLabel5->Left, 425);
    const QString portraitPdf = out.File(QStringLiteral("listagem-retrato.pdf"));
    portrait->ExportToPdf(portraitPdf);
    EXPECT_TRUE(PdfInfo(portraitPdf).contains(QStringLiteral("Page size:       595 x 842 pts (A4)")));
    TComponent::Free(portrait);
    // Freeing the report also clears the global pointer, so it does not dangle until the next
    // report is assigned.
    EXPECT_EQ(F_Listagem, nullptr);

    // The same grid grows to six columns. The new report must turn the page at the fourth and not
    // again at the fifth, or the footer would move twice, to 425 + 656.
    for (int i = 3; i < 6; ++i)
        g.grid->AddColumn(QString::fromLatin1(cols[i].field), QString::fromUtf8(cols[i].caption), cols[i].width);
    TF_Listagem *listagem = (F_Listagem = new TF_Listagem(Application));
    listagem->CriaRelatorio(g.grid);
    listagem->QRLabel1->Caption = QStringLiteral("Listagem ") + g.form->Caption();
    EXPECT_EQ(listagem->Page.Orientation, poLandscape);
    // The footer items moved once, by 328.
    EXPECT_EQ(listagem->QRLabel5->Left, 425 + 328);
    EXPECT_EQ(listagem->QRSysData1->Left, 484 + 328);
    EXPECT_EQ(listagem->QRLabel6->Left, 632 + 328);
    EXPECT_EQ(listagem->QRSysData2->Left, 688 + 328);
    // The label at the left edge takes no part in the shift.
    EXPECT_EQ(listagem->QRLabel4->Left, 0);
    EXPECT_EQ(Captions(listagem->ColumnHeaderBand1),
              (QStringList{"Código", "Nome", "Valor", "Estado", "Estreita"}));
    // One data field for each heading: the column left out must be missing from both bands.
    EXPECT_EQ(listagem->DetailBand1->Printables().size(), 5u);

    const QString pdf = out.File(QStringLiteral("listagem.pdf"));
    listagem->ExportToPdf(pdf);
    EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("Page size:       842 x 595 pts (A4)")));
    const QString text = PdfText(pdf);
    for (const char *expected : {"Listagem Títulos", "Código", "Estreita", "Frigorifico Um", "Dois Alimentos",
                                 "KORVA - Sistemas Corporativos", "Emissão:", "Página:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("Larga")));
    TComponent::Free(listagem);
}

TEST_F(Relatorios, HiddenColumnsAndAlignmentFollowEachListingsOwnRule)
{
    GridForm g;
    g.grid->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
    TColumn *nome = g.grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    // An alignment set on the grid's column: TF_Listagem must carry it over, TF_Listagem5 must
    // ignore it.
    nome->SetAlignment(taCenter);
    g.grid->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 80);
    TColumn *oculta = g.grid->AddColumn(QStringLiteral("UF"), QStringLiteral("Estado"), 40);
    oculta->Visible = false;

    auto alignments = [](TQRBand *band) {
        std::vector<TAlignment> a;
        for (const auto &p : band->Printables())
            a.push_back(p->Alignment);
        return a;
    };

    TF_Listagem *listagem = (F_Listagem = new TF_Listagem(Application));
    listagem->CriaRelatorio(g.grid);
    EXPECT_EQ(Captions(listagem->ColumnHeaderBand1), (QStringList{"Código", "Nome", "Valor"}));
    // The expected values are read from the fields, since a column whose alignment was not set
    // follows its field.
    const TAlignment codigoAlignment = g.query->FieldByName(u"CODIGO")->Alignment;
    const TAlignment valorAlignment = g.query->FieldByName(u"VALOR")->Alignment;
    EXPECT_EQ(alignments(listagem->DetailBand1), (std::vector<TAlignment>{codigoAlignment, taCenter, valorAlignment}));
    const QString pdf = out.File(QStringLiteral("listagem-oculta.pdf"));
    listagem->ExportToPdf(pdf);
    EXPECT_FALSE(PdfText(pdf).contains(QStringLiteral("Estado")));
    TComponent::Free(listagem);

    TF_Listagem5 *listagem5 = (F_Listagem5 = new TF_Listagem5(Application));
    listagem5->CriaRelatorio(g.grid);
    // This listing does not go by Visible, so the hidden column is printed too.
    EXPECT_EQ(Captions(listagem5->ColumnHeaderBand1), (QStringList{"Código", "Nome", "Valor", "Estado"}));
    // Numbers to the right, texts to the left, whatever the grid says.
    EXPECT_EQ(alignments(listagem5->DetailBand1),
              (std::vector<TAlignment>{taRightJustify, taLeftJustify, taRightJustify, taLeftJustify}));
    EXPECT_EQ(alignments(listagem5->ColumnHeaderBand1), alignments(listagem5->DetailBand1));
    const QString pdf5 = out.File(QStringLiteral("listagem5-oculta.pdf"));
    listagem5->ExportToPdf(pdf5);
    const QString text5 = PdfText(pdf5);
    EXPECT_TRUE(text5.contains(QStringLiteral("Estado")));
    // RS is the second row's value, so the hidden column's data are printed and not just its
    // heading.
    EXPECT_TRUE(text5.contains(QStringLiteral("RS")));
    EXPECT_TRUE(text5.contains(QStringLiteral("KORVA - Sistemas Corporativos")));
    TComponent::Free(listagem5);

    // A DevExpress view: every column, texts right-aligned like the numbers.
    auto *cxGrid = new TcxGrid(g.form, g.form);
    auto *view = new TcxGridDBBandedTableView(g.form, cxGrid);
    view->SetDataSource(&g.source);
    view->CreateColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
    view->CreateColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200)->Visible = false;
    view->CreateColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 80);
    listagem5 = (F_Listagem5 = new TF_Listagem5(Application));
    listagem5->CriaRelatorio(view);
    EXPECT_EQ(Captions(listagem5->ColumnHeaderBand1), (QStringList{"Código", "Nome", "Valor"}));
    EXPECT_EQ(alignments(listagem5->DetailBand1),
              (std::vector<TAlignment>{taRightJustify, taRightJustify, taRightJustify}));
    TComponent::Free(listagem5);
    EXPECT_EQ(F_Listagem5, nullptr);
}

TEST_F(Relatorios, AGridWithoutDataSetGivesAnEmptyReport)
{
    auto *form = CreateForm<TForm>(Application);
    auto *grid = new TDBGrid(form, form);
    grid->AddColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
    TF_Listagem *listagem = (F_Listagem = new TF_Listagem(Application));
    // With no data set to take fields from, the column is dropped although it has a field name and
    // a caption; the report is built empty instead of failing.
    listagem->CriaRelatorio(grid);
    EXPECT_TRUE(listagem->ColumnHeaderBand1->Printables().empty());
    EXPECT_EQ(listagem->DataSet, nullptr);
    TComponent::Free(listagem);
    TComponent::Free(form);
}

TEST_F(Relatorios, TheLogoIsReadOncePerReportObject)
{
    GridForm g;
    g.grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);

    TF_Listagem5 *listagem5 = (F_Listagem5 = new TF_Listagem5(Application));
    listagem5->CriaRelatorio(g.grid);
    // Building the report does not fetch the logo; Tag stays 0 until the report is prepared.
    EXPECT_EQ(listagem5->QRImage1->Tag, 0);
    listagem5->Prepare();
    listagem5->Prepare();
    // Two preparations, one fetch: a Tag of 1 goes with a logo that was already looked for.
    EXPECT_EQ(LogoReads(), 1);
    EXPECT_EQ(listagem5->QRImage1->Tag, 1);
    EXPECT_EQ(listagem5->QRImage1->Picture.size(), QSize(40, 20));
    TComponent::Free(listagem5);

    TF_Listagem *listagem = (F_Listagem = new TF_Listagem(Application));
    listagem->CriaRelatorio(g.grid);
    // The count runs on from the first report: its one fetch, plus one for the two exports here.
    listagem->ExportToPdf(out.File(QStringLiteral("logo-1.pdf")));
    listagem->ExportToPdf(out.File(QStringLiteral("logo-2.pdf")));
    EXPECT_EQ(LogoReads(), 2);   // a new object reads it again, once
    TComponent::Free(listagem);

    // No logo row: the design picture stays and nothing is reported.
    korvatest::AdminExec(QStringLiteral("UPDATE korva_fis.empresa SET logotipo = NULL"));
    auto relatorio = std::make_unique<TF_Relatorio_Default>(nullptr);
    relatorio->Prepare();
    EXPECT_EQ(relatorio->QRImage1->Picture, LogotipoPadrao());
    // Tag goes to 1 even when there was no logo to load, so it marks the attempt and not a
    // success.
    EXPECT_EQ(relatorio->QRImage1->Tag, 1);
    // A disabled logo is never read.
    auto semLogo = std::make_unique<TF_Relatorio_Default5>(nullptr);
    semLogo->QRImage1->Enabled = false;
    // The reports above have already added to the count, so the check compares with its value just
    // before Prepare.
    const int before = LogoReads();
    semLogo->Prepare();
    EXPECT_EQ(LogoReads(), before);
    EXPECT_EQ(semLogo->QRImage1->Tag, 0);
}
