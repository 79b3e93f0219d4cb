#include <QCoreApplication>
#include <gtest/gtest.h>

// The cores need no widgets: an application object for Qt Core's own
// services (text codecs, time zones) is all their test programs own.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
