#pragma once

#include "app/main_window.h"
#include "crop/crop_window.h"
#include "source/input_kind.h"
#include "test_video.h"
#include "window_fixture.h"

#include "ui_crop_window.h"
#include "ui_main_window.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

// The crop window driven as the user drives it: typing into its edits,
// picking items of its popups, opening files through the scripted open
// dialog, and showing it from the main window's "Advanced...".
class CropWindowTest : public WindowSetTest {
protected:
    static Ui::TKadrel_Crop& Form() { return Kadrel_Crop->ui(); }
    static Ui::TKadrel_Main& MainForm() { return Kadrel_Main->ui(); }
    static QMenu* Menu(const char* Name) {
        return Kadrel_Crop->findChild<QMenu*>(QLatin1String(Name));
    }
    static QAction* Item(const char* MenuName, const char* Name) {
        return Menu(MenuName)->findChild<QAction*>(QLatin1String(Name));
    }

    // Shows the window on screen, so focus moves run the exit handlers.
    void SetUp() override {
        WindowSetTest::SetUp();
        Show(Kadrel_Crop);
    }

    // Replaces the edit's text by typing it, key by key; each key that
    // changes a crop edit runs its handler, as it does for the user.
    static void Type(QLineEdit* Edit, const QString& Text) {
        Edit->setFocus();
        Edit->selectAll();
        if (Text.isEmpty())
            QTest::keyClick(Edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(Edit, Text);
    }
    // Types into an edit and leaves it with Enter, which runs its exit
    // handler (the resolution and source aspect edits).
    static void Enter(QLineEdit* Edit, const QString& Text) {
        Type(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }
    // A blank picture of the typed size, as the crop calculator makes it.
    static void TypeResolution(int Width, int Height) {
        Enter(Form().eResX, QString::number(Width));
        Enter(Form().eResY, QString::number(Height));
    }
    static QStringList Margins() {
        return {Form().eX1->text(), Form().eX2->text(), Form().eY1->text(), Form().eY2->text()};
    }

    // Picks an item of the source a/r menu (bAspect) or the file popup (a
    // right-click on the preview).
    void ChooseAspect(const char* ItemName) {
        Scripted.MenuChoices.push_back(QLatin1String(ItemName));
        QTest::mouseClick(Form().bAspect, Qt::LeftButton);
    }
    void ChooseFile(const char* ItemName) {
        Scripted.MenuChoices.push_back(QLatin1String(ItemName));
        QTest::mousePress(Form().Preview, Qt::RightButton);
        QTest::mouseRelease(Form().Preview, Qt::RightButton);
    }

    // Opens a file through "Open", the dialog answering with File and the
    // filter of the given index.
    void Open(const QString& File, int FilterIndex) {
        Scripted.FileDialogAnswers.push_back({true, File, FilterIndex});
        QTest::mouseClick(Form().bOpen, Qt::LeftButton);
    }

    // Shows the crop window modally from the main window's "Advanced..."
    // item; While runs while it is on screen. The window's result.
    int Advanced(const std::function<void()>& While) {
        int Result = -1;
        Scripted.ModalScripts.push_back([&](QDialog& Dialog) {
            EXPECT_EQ(&Dialog, Kadrel_Crop);
            While();
            Result = Dialog.result();
        });
        Kadrel_Main->findChild<QMenu*>(QStringLiteral("MenuAspect"))
            ->findChild<QAction*>(QStringLiteral("iAdvanced"))
            ->trigger();
        return Result;
    }

    // A generated stream, made once per test program and shared by its
    // tests; Name's extension is the file's. Each name stands for one stream
    // throughout the program.
    static QString Video(const QString& Name, const TTestVideoSpec& Spec) {
        static QTemporaryDir Folder;
        static std::map<QString, QString> Made;
        auto Found = Made.find(Name);
        if (Found != Made.end())
            return Found->second;
        const QString Path = Folder.filePath(Name);
        WriteTestVideo(Path, Spec);
        return Made[Name] = Path;
    }
    // The small stream most tests open: 176 x 144, 25 f/s, Frames frames.
    static TTestVideoSpec Small(int Frames) {
        return {.Width = 176, .Height = 144, .Frames = Frames};
    }

    // Streams of a given running time at a DVD-like constant bitrate, so
    // the duration scan lands within the last second. Their widths tell
    // them apart on screen.
    static QString Timed(int Seconds, int Width) {
        TTestVideoSpec Spec = Small(Seconds > 0 ? Seconds * 25 : 1);
        Spec.Width = Width;
        Spec.BitRateKbit = 3000;
        return Video(QStringLiteral("timed-%1-%2.vob").arg(Seconds).arg(Width), Spec);
    }
    QString Project(const QStringList& Listed) {
        const QString Path = Files.filePath(QStringLiteral("film.d2v"));
        WriteProjectFile(Path, Listed);
        return Path;
    }
    QString LastError() const { return Scripted.Errors.value(Scripted.Errors.size() - 1); }
    bool ShowsPlaceholder() const { return Kadrel_Crop->Picture().size() == QSize(240, 180); }

    // A file of the given bytes in the test's own folder.
    QString PutFile(const QString& Name, const QByteArray& Bytes) {
        const QString Path = Files.filePath(Name);
        WriteTestFile(Path, Bytes);
        return Path;
    }

    QTemporaryDir Files;
};
