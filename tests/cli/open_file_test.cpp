#include "cli_fixture.h"

#include "app/window_set.h"

// "kadrel FILE" and "Open with": the windows start with the crop window shown
// on the file, opened by its content.

namespace {

class OpenFileTest : public CommandLineTest {
protected:
    // Shows the windows as main() does with File, runs the event loop's
    // waiting calls, and returns whether the crop window was shown and the
    // source it was shown on.
    QString ShowWith(const QString& File) {
        QString Shown;
        Scripted.ModalScripts.push_back([&](QDialog& Dialog) {
            EXPECT_EQ(&Dialog, Kadrel_Crop);
            Shown = Kadrel_Main->session().Job().Source.Path;
        });
        ShowWindows(File);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Kadrel_Main->isVisible());
        return Shown;
    }
};

TEST_F(OpenFileTest, ShowsTheCropWindowOnTheFileWhateverItsName) {
    struct Case {
        const char* Name;
        TTestVideoSpec Spec;
    };
    const Case Cases[] = {
        {"small.vob", {.Width = 176, .Height = 144, .Frames = 10}},
        {"small-without-extension", {.Width = 176, .Height = 144, .Frames = 10}},
        {"small.m2v",
         {.Width = 176, .Height = 144, .Frames = 10, .Container = TTestContainer::Elementary}},
    };
    for (const Case& Given : Cases) {
        SCOPED_TRACE(Given.Name);
        const QString File = Video(QLatin1String(Given.Name), Given.Spec);
        EXPECT_EQ(ShowWith(File), File);
        EXPECT_TRUE(Kadrel_Crop->windowTitle().startsWith(" frame: 1 |"))
            << Kadrel_Crop->windowTitle().toStdString();
        EXPECT_TRUE(Scripted.Errors.isEmpty());
    }
    const QString Project = PutFile("film.d2v", {});
    WriteProjectFile(Project, {Film()});
    EXPECT_EQ(ShowWith(Project), Project);
    EXPECT_EQ(Kadrel_Main->session().ProjectPath(), Project);
}

TEST_F(OpenFileTest, AFileThatCannotBeOpenedGivesItsMessageAndNoCropWindow) {
    EXPECT_EQ(ShowWith(Temp("gone.vob")), QString());
    EXPECT_TRUE(Scripted.Modals.isEmpty());
    ASSERT_EQ(Scripted.Errors.size(), 1);
    EXPECT_EQ(Scripted.Errors[0],
              QStringLiteral("File \"%1\" does not exist").arg(Temp("gone.vob")));

    EXPECT_EQ(ShowWith({}), QString());
    EXPECT_TRUE(Scripted.Modals.isEmpty());
}

TEST_F(OpenFileTest, MoreThanOneFileOrAnUnknownOptionIsWrongUsage) {
    const Result Two = KadrelWindows({"a.vob", "b.vob"});
    EXPECT_EQ(Two.Status, 2);
    EXPECT_TRUE(Two.Err.contains("kadrel: Only one FILE can be opened; \"b.vob\" is one too many\n"
                                 "Try \"kadrel --help\".\n"))
        << Two.Err.toStdString();
    const Result Unknown = KadrelWindows({"--bogus"});
    EXPECT_EQ(Unknown.Status, 2);
    EXPECT_TRUE(Unknown.Err.contains("kadrel: Unknown option 'bogus'."))
        << Unknown.Err.toStdString();
}

} // namespace
