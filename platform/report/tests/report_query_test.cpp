// Reports over a query of the database layer, run against the test database.

#include "platform/db/Db.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/QuickRep.h"
#include "platform/report/tests/PopplerTools.h"
#include "platform/report/tests/TitleListing.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class ReportQueryTest : public testing::Test {
protected:
    void SetUp() override
    {
        database.Params() << "SERVER NAME=" + korvatest::ConnInfo();
        database.Open();
        TQuery setup("Q_Setup", "Data_Base");
        setup.SQL().Add("CREATE TEMPORARY TABLE titulo_listagem (numero_titulo varchar(10), razao_social varchar(60),");
        setup.SQL().Add("  valor numeric(15,2), vencimento timestamp(0))");
        setup.ExecSQL();
        setup.SQL().Clear();
        setup.SQL().Add("INSERT INTO titulo_listagem");
        setup.SQL().Add("SELECT 'T' || lpad(n::text, 5, '0'), 'Fornecedor ' || n || ' Ltda', 1000 + n * 0.25,");
        setup.SQL().Add("       timestamp '2026-12-01' + n * interval '1 day'");
        setup.SQL().Add("  FROM generate_series(1, :QUANTIDADE) n");
        setup.ParamByName("QUANTIDADE").SetAsInteger(150);
        setup.ExecSQL();
    }

    TDatabase database{"Data_Base"};
};

// The listing of a real query: three A4 pages carrying the header, every row
// in the query's order and the page numbers. The amount shows through the
// field's display format, as a data text shows it.
TEST_F(ReportQueryTest, ListingOfAQueryInThreePages)
{
    TQuery query("Q_Relatorio", "Data_Base");
    query.SQL().Add("SELECT NUMERO_TITULO, RAZAO_SOCIAL, VALOR, VENCIMENTO");
    query.SQL().Add("  FROM titulo_listagem");
    query.SQL().Add(" ORDER BY NUMERO_TITULO");
    query.Open();
    query.FieldByName("VALOR")->DisplayFormat = "#,##0.00";
    TDataSetPipeline pipeline(&query);

    EXPECT_EQ(pipeline.FieldKind("VALOR"), TReportFieldKind::Float);
    EXPECT_EQ(pipeline.FieldKind("VENCIMENTO"), TReportFieldKind::DateTime);
    EXPECT_EQ(pipeline.FieldKind("RAZAO_SOCIAL"), TReportFieldKind::Text);
    pipeline.First();
    EXPECT_EQ(pipeline.FieldText("vencimento"), "02/12/2026");
    EXPECT_EQ(pipeline.FieldText("VALOR"), "1.000,25");

    reporttest::OutputDir out;
    const QString pdf = out.File("query-listing.pdf");
    ASSERT_EQ(reporttest::WriteTitleListingPdf(&pipeline, pdf, QString()), 3);
    reporttest::CheckTitleListingPdf(pdf, 150, 3);
}

// A closed query is opened when the report starts reading it.
TEST_F(ReportQueryTest, ClosedQueryOpensWhenTheReportReads)
{
    TQuery query("Q_Relatorio", "Data_Base");
    query.SQL().Add("SELECT NUMERO_TITULO, RAZAO_SOCIAL, VALOR FROM titulo_listagem WHERE VALOR < :LIMITE");
    query.SQL().Add(" ORDER BY NUMERO_TITULO");
    query.ParamByName("LIMITE").SetAsFloat(1002);
    TDataSetPipeline pipeline(&query);
    EXPECT_TRUE(pipeline.Eof());
    // A report keeps one pipeline per dataset.
    TQuickRep report;
    TReportPipeline *kept = report.PipelineFor(&query);
    EXPECT_EQ(report.PipelineFor(&query), kept);
    EXPECT_EQ(static_cast<TDataSetPipeline *>(kept)->DataSet(), &query);
    reporttest::OutputDir out;
    const QString pdf = out.File("query-short.pdf");
    EXPECT_EQ(reporttest::WriteTitleListingPdf(&pipeline, pdf, "#,##0.00"), 1);
    EXPECT_TRUE(query.Active());
    reporttest::CheckTitleListingPdf(pdf, 7, 1);
}

} // namespace
