// Long work shows the hourglass at once and, without a screen, a line on
// stderr with its count every few seconds.
#include "platform/ui/Progress.h"

#include <gtest/gtest.h>

namespace {

// The delays are shared by all progress objects, so the destructor puts back 1000 and 5000 even
// when a test returns early. It restores these fixed values, not the ones found at construction.
struct Atrasos {
    Atrasos(int dialogo, int linha) { TProgress::SetDelays(dialogo, linha); }
    ~Atrasos() { TProgress::SetDelays(1000, 5000); }
};

TEST(Progress, TheHourglassLastsAsLongAsTheWork)
{
    ASSERT_EQ(Screen->Cursor(), crDefault);
    {
        TProgress progresso(QStringLiteral("Lendo o arquivo de retorno"));
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        for (int i = 0; i < 3; ++i) progresso.Step();
        EXPECT_EQ(progresso.Count(), 3);
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(Progress, WithoutAScreenALineGoesToStderr)
{
    {
        // The capture is read after progresso is destroyed, so the check also proves that work
        // which wrote no line writes no closing line either.
        Atrasos atrasos(0, 60000);
        testing::internal::CaptureStderr();
        {
            TProgress progresso(QStringLiteral("Gravando o arquivo de remessa"), 5);
            progresso.Step(2);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing before the delay";
    }
    // With both delays at zero every Step writes a line: 2, then 2 + 3 = 5, and the destructor
    // adds the closing one.
    Atrasos atrasos(0, 0);
    testing::internal::CaptureStderr();
    {
        TProgress progresso(QStringLiteral("Gravando o arquivo de remessa"), 5);
        progresso.Step(2);
        progresso.Step(3);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Gravando o arquivo de remessa: 2 de 5\n"
              "Gravando o arquivo de remessa: 5 de 5\n"
              "Gravando o arquivo de remessa: 5 de 5 (fim)\n");
}

} // namespace
