/*
 * Checks that the windows and the command line share one job: opening a source in the crop window
 * fills the main window's session with the same facts that `info --json` prints. Two Facts
 * overloads reduce the session's SourceInfo and the info JSON to one shape, so they compare with a
 * single equality. An error from opening video must reach both the window's message and the exit
 * status. A frame rate picked after opening must drive the bitrate and appear in every script
 * copied from the save dialog.
 */
#include "cli_fixture.h"

#include "dvd_test_disc.h"

#include "bitrate/bitrate.h"
#include "output/save_window.h"
#include "output/script_format.h"

#include "bitrate/options_window.h"
#include "ui_options_window.h"
#include "ui_save_window.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>

// One live job under the windows: the crop window opens a source through the
// same function as the command line, so both tell the same facts; what the
// user chooses in one window is what every output writes.

namespace {

class SessionTest : public CommandLineTest {
protected:
    // The facts the window and info share, as info's JSON names them.
    static QJsonObject Facts(const SourceInfo& Source) {
        QJsonArray Titles;
        for (const TitleInfo& Title : Source.Titles)
            Titles.append(QJsonObject{{QStringLiteral("number"), Title.Number},
                                      {QStringLiteral("frames"), qint64(Title.Frames)}});
        return {{QStringLiteral("kind"), SourceKindName(Source.Kind)},
                {QStringLiteral("title"), Source.Title},
                {QStringLiteral("titles"), Titles},
                {QStringLiteral("frames"), qint64(Source.Frames)},
                {QStringLiteral("frame_rate"), Source.FrameRate.rateText()},
                {QStringLiteral("display_aspect"), Source.DisplayAspect.aspectText()}};
    }
    // Only the keys the session also holds are copied, and titles are cut down to number and
    // frames, so extra fields in info's output do not break the comparison.
    static QJsonObject Facts(const QJsonObject& Info) {
        QJsonArray Titles;
        for (const QJsonValue& Title : Info[QStringLiteral("titles")].toArray())
            Titles.append(QJsonObject{{QStringLiteral("number"), Title[QStringLiteral("number")]},
                                      {QStringLiteral("frames"), Title[QStringLiteral("frames")]}});
        QJsonObject Shared;
        for (const char* Key : {"kind", "title", "frames", "frame_rate", "display_aspect"})
            Shared.insert(QLatin1String(Key), Info[QLatin1String(Key)]);
        Shared.insert(QStringLiteral("titles"), Titles);
        return Shared;
    }
    // The texts of the crop window's title box, in list order.
    static QStringList Choices() {
        QStringList Items;
        for (int I = 0; I < Form().cTitle->count(); ++I)
            Items << Form().cTitle->itemText(I);
        return Items;
    }
    static void ChooseTitle(int Index) {
        Form().cTitle->setCurrentIndex(Index);
        // The signal is emitted by hand, since setting the index from code does not send
        // activated.
        emit Form().cTitle->activated(Index);
    }
    // `QList::value` gives an empty string for index -1, so this is safe to call with no errors
    // collected.
    QString LastError() const { return Scripted.Errors.value(Scripted.Errors.size() - 1); }
};

TEST_F(SessionTest, TheWindowAndInfoTellTheSameFactsOfADiscTitleAndARecordingsProgram) {
    const QString Disc = TestDisc::Standard().Folder;
    // The title is opened directly through the crop window, without the file dialog.
    Kadrel_Crop->OpenSource(Disc, SourceKind::DvdTitle, 2);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    const Result Title = Kadrel({"info", Disc, "--title", "2", "--json"});
    ASSERT_EQ(Title.Status, 0) << Title.Err.toStdString();
    EXPECT_EQ(Facts(Title.Json()), Facts(Kadrel_Main->session().Source()));
    EXPECT_EQ(Kadrel_Main->session().Source().Title, 2);

    // Two services of MPEG-2 video: the window lists both and opens the second.
    TTestVideoSpec Spec = Small(50);
    Spec.Container = TTestContainer::Transport;
    // The second service numbers its frames from 501, so the picture shown tells which program the
    // window opened.
    Spec.Programs = {{.Number = 1, .Service = QStringLiteral("One")},
                     {.Number = 2, .Service = QStringLiteral("Two"), .FirstCode = 501}};
    const QString Recording = Video(QStringLiteral("two-services.ts"), Spec);
    Open(Recording, MpegFilter);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    EXPECT_EQ(Choices(), (QStringList{QStringLiteral("Program 1 \u2014 0:00:02, One"),
                                      QStringLiteral("Program 2 \u2014 0:00:02, Two")}));
    // The title box is visible because the source has more than one program.
    EXPECT_FALSE(Form().cTitle->isHidden());
    ChooseTitle(1);
    ASSERT_TRUE(Scripted.Errors.isEmpty()) << LastError().toStdString();
    // Choosing index 1 (the second program) must show its first frame, numbered 501.
    EXPECT_EQ(ReadFrameNumber(Kadrel_Crop->Picture(), Spec), 501);
    const Result Program = Kadrel({"info", Recording, "--title", "2", "--json"});
    ASSERT_EQ(Program.Status, 0) << Program.Err.toStdString();
    EXPECT_EQ(Facts(Program.Json()), Facts(Kadrel_Main->session().Source()));
    EXPECT_EQ(Kadrel_Main->session().Source().Title, 2);
}

// The video module's own words reach the window's message and the command
// line's error, with exit status 1.
TEST_F(SessionTest, AnErrorOfTheVideoModuleReachesTheWindowAndTheExitStatus) {
    const QString Disc = TestDisc::Standard().Folder;
    // Title 9 is not on the test disc. Guarded lets the failure be recorded as one error message
    // instead of ending the test.
    Guarded([&] { Kadrel_Crop->OpenSource(Disc, SourceKind::DvdTitle, 9); });
    ASSERT_EQ(Scripted.Errors.size(), 1);
    const Result Run = Kadrel({"info", Disc, "--title", "9"});
    EXPECT_EQ(Run.Status, 1);
    // The command's standard error must contain the window's message word for word.
    EXPECT_TRUE(QString::fromUtf8(Run.Err).contains(LastError()))
        << Run.Err.toStdString() << " / " << LastError().toStdString();
    // After the failed open, the session holds no open video.
    EXPECT_FALSE(Kadrel_Main->session().VideoOpen());
}

// The frame-rate box shows the session's rate: a 29.97 source chooses
// 30000/1001, and 25 chosen by hand afterwards is what the bitrate is worked
// out for and what every format writes.
TEST_F(SessionTest, TheRateChosenAfterOpeningIsTheRateOfTheBitrateAndOfEveryOutput) {
    TTestVideoSpec Spec = Small(60);
    Spec.FrameRate = TTestFrameRate::Fps29_97;
    Open(Video(QStringLiteral("ntsc.vob"), Spec), VobFilter);
    ASSERT_EQ(MainForm().cFreq->currentText(), QStringLiteral("29.97"));
    EXPECT_EQ(Kadrel_Main->session().Bitrate().FrameRate, Fraction(30000, 1001));
    // One hour matches the In.Seconds of 3600 set below, so the window's figures and
    // ComputeBitrate work from the same running time.
    MainForm().eDuration->setText(QStringLiteral("1:00:00"));
    Kadrel_Main->SetResolution(320, 240);

    // The rate is changed while the popup is open and then the popup is closed, as when a user
    // picks from the list.
    MainForm().cFreq->showPopup();
    MainForm().cFreq->setCurrentText(QStringLiteral("25"));
    MainForm().cFreq->hidePopup();
    BitrateInput In = Kadrel_Main->session().Bitrate();
    EXPECT_EQ(In.FrameRate, Fraction(25, 1));
    In.Seconds = 3600;
    // The expected figures come from the library function, independent of the window, at the
    // 320x240 set above.
    const BitrateResult Expected = ComputeBitrate(In, 320, 240);
    EXPECT_EQ(MainForm().eBps->text(), BppText(Expected.BitsPerPixel));
    const QString Kbps = MainForm().eVideo->text();
    EXPECT_EQ(Kbps, QString::number(GetVideoBitrate(Expected.VideoKB, 3600)));

    const struct {
        ScriptFormat Format;
        const char* Rate;
        // Only the ffmpeg command carries the video bitrate in kbit/s, so only that case looks for
        // the window's figure.
        bool Bitrate;
    } Cases[] = {{ScriptFormat::VapourSynth, "fpsnum=25, fpsden=1", false},
                 {ScriptFormat::Ffmpeg, "-r 25/1", true},
                 {ScriptFormat::HandBrake, "-r 25", false}};
    for (const auto& Case : Cases) {
        // HandBrake writes no AVI: it gets Matroska, whose overhead gives another bitrate.
        if (Case.Format == ScriptFormat::HandBrake)
            Kadrel_Opt->ui().cContainer->setCurrentIndex(int(Container::Matroska));
        // The save dialog copies its script to the clipboard (bCopy) rather than writing a file;
        // the test reads it back just below.
        Scripted.ModalScripts.push_back([&](QDialog&) {
            Ui::TKadrel_Save& F = Kadrel_Save->ui();
            F.cFormat->setCurrentIndex(int(Case.Format));
            emit F.cFormat->activated(int(Case.Format));
            F.bCopy->click();
        });
        // Ctrl+S on the main window opens the save dialog, where the queued step runs.
        QTest::keyClick(Kadrel_Main, Qt::Key_S, Qt::ControlModifier);
        const QString Text = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(Text.contains(QLatin1String(Case.Rate))) << Text.toStdString();
        // No trace of the source's 30000/1001 may remain once 25 has been chosen.
        EXPECT_FALSE(Text.contains(QLatin1String("30000/1001"))) << Text.toStdString();
        if (Case.Bitrate) {
            EXPECT_TRUE(Text.contains(Kbps)) << Text.toStdString();
        }
    }
}

} // namespace
