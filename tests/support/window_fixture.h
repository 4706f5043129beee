#pragma once

#include "app/window_set.h"
#include "platform/deferred_dialog.h"
#include "qt_printers.h"
#include "scripted_desktop.h"
#include "settings_folder.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Starts the whole program in-process for each test: the seven windows in
// their order, with a scripted desktop in place of boxes, menus and dialogs,
// and the program's folder (where kadrel2.ini lives) in a fresh temporary
// folder.
class WindowSetTest : public ::testing::Test, protected SettingsFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        setDesktop(&Scripted);
        CreateWindowSet();
    }
    void TearDown() override {
        DestroyWindowSet();
        setDesktop(nullptr);
    }

    // Starts the program again, as the user would after closing it.
    void Restart() {
        DestroyWindowSet();
        CreateWindowSet();
    }

    // A control of a window by its name, the window's controls built if they
    // are not yet; fails the test when it is missing.
    template <class T = QWidget> static T* Control(QObject* Window, const char* Name) {
        if (auto* Deferred = dynamic_cast<DeferredDialog*>(Window))
            Deferred->BuildForm();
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
