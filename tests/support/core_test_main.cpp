#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests of the widget-free core run inside a core application only: the
// target links no Qt Widgets, which proves the core builds without them.
int main(int argc, char** argv) {
    QCoreApplication Application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
