#include <QApplication>
#include <gtest/gtest.h>

// Every test program gets one QApplication (offscreen in CTest), because
// forms, reports and fonts need it and it must outlive every test.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
