#pragma once

#include "app/ini_func.h"
#include "app/window_set.h"
#include "qt_printers.h"
#include "scripted_desktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Starts the whole program in-process for each test: the seven windows in
// their order, with a scripted desktop in place of boxes, menus and dialogs,
// and the program's folder (where kadrel2.ini lives) in a fresh temporary
// folder.
class WindowSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AppDir.isValid());
        SetAppDirForTests(AppDir.path());
        setDesktop(&Scripted);
        if (!SettingsBeforeStart.isEmpty())
            WriteSettings(SettingsBeforeStart);
        CreateWindowSet();
    }
    void TearDown() override {
        DestroyWindowSet();
        setDesktop(nullptr);
        SetAppDirForTests({});
    }

    QString SettingsPath() const { return AppDir.filePath(QStringLiteral("kadrel2.ini")); }
    void WriteSettings(const QByteArray& Text) const {
        QFile File(SettingsPath());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Text);
    }
    QByteArray ReadSettings() const {
        QFile File(SettingsPath());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    // Starts the program again, as the user would after closing it.
    void Restart() {
        DestroyWindowSet();
        CreateWindowSet();
    }

    QTemporaryDir AppDir;
    // The settings file the program finds when it starts; none when empty.
    QByteArray SettingsBeforeStart;

    // A control of a window by its name; fails the test when it is missing.
    template <class T = QWidget> static T* Control(QObject* Window, const char* Name) {
        T* Found = Window->findChild<T*>(QLatin1String(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }

    // Shows a window as the user would see it, so mouse and keys reach it.
    static void Show(QWidget* Window) {
        Window->show();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    }

    ScriptedDesktop Scripted;
};
