#include <QApplication>

#include <gtest/gtest.h>

// Every test executable runs its tests inside one application object on
// Qt's offscreen platform, so windows can be created without a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
