#pragma once

#include "output/save_window.h"

#include "ui_save_window.h"

#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

// The script window shown modally over a project movie.d2v in a folder of its own, 720 x 576
// resized to 640 x 352; a test changes the job in Given before it opens the window.
class ScriptWindow : public WindowSetTest {
protected:
    void SetUp() override {
        WindowSetTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        Given.Source.Kind = SourceKind::Project;
        Given.Source.Path = Folder.filePath(QStringLiteral("movie.d2v"));
        Given.Source.Width = 720;
        Given.Source.Height = 576;
        Given.Size = {640, 352};
        Put("movie.d2v", "DGIndexProjectFile16\r\n");
    }
    void TearDown() override {
        // Showing the window moves the process into the project folder.
        QDir::setCurrent(Before);
        WindowSetTest::TearDown();
    }

    void Put(const QString& Name, const QByteArray& Bytes) {
        QFile File(Folder.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly)) << Name.toStdString();
        File.write(Bytes);
    }
    QByteArray Read(const QString& Name) const {
        QFile File(Folder.filePath(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    // Shows the window modally with the inputs given; Script acts while it is
    // on screen. Returns the window's result.
    int Open(const std::function<void(TKadrel_Save&, Ui::TKadrel_Save&)>& Script = {}) {
        Kadrel_Save->SetJob(Given);
        Scripted.ModalScripts.push_back([&](QDialog&) {
            if (Script)
                Script(*Kadrel_Save, Kadrel_Save->ui());
        });
        return ShowModal(*Kadrel_Save);
    }
    // Shows the window, puts Name into AvsEdit and clicks Save.
    int SaveAs(const QString& Name) {
        return Open([&](TKadrel_Save&, Ui::TKadrel_Save& F) {
            F.AvsEdit->setText(Name);
            F.SaveButton->click();
        });
    }

    // The popup's entries by name, top to bottom.
    static QStringList Entries() {
        QStringList Names;
        for (const QAction* Item : Kadrel_Save->WavPopup().actions())
            Names << Item->objectName();
        return Names;
    }

    const QString Before = QDir::currentPath();
    QTemporaryDir Folder;
    EncodeJob Given;
};
