#include "crop_window_fixture.h"

#include "app/main_window.h"
#include "output/ffmpeg_command.h"
#include "session/session.h"
#include "track_fixtures.h"
#include "ui_main_window.h"

// The crop window lists the open title's audio and subtitle tracks; the
// user's choice goes to the session's job, and a copied track's own bitrate
// to the calculator's audio field.

namespace {

class CropTrackChoice : public CropWindowTest {
protected:
    static Session& Live() { return Kadrel_Main->session(); }
    static void Choose(QComboBox* Choice, int Index) {
        Choice->setCurrentIndex(Index);
        emit Choice->activated(Index);
    }
    // The audio button's menu items, one a track.
    static QList<QAction*> AudioItems() { return Form().cAudioTrack->menu()->actions(); }
    // Ticks or unticks the track of menu item Index, as a click on it does.
    static void Tick(int Index) { AudioItems()[Index]->trigger(); }
    // Opens the English and German disc for a user whose language is English.
    void OpenTwoLanguageDisc() {
        qputenv("LANG", "en_GB.UTF-8");
        const QString Disc = Files.filePath(QStringLiteral("disc"));
        WriteTwoLanguageDisc(Disc);
        Show(Kadrel_Crop);
        Open(Disc + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO"), DvdFilter);
    }
    void TearDown() override {
        qputenv("LANG", Language);
        CropWindowTest::TearDown();
    }
    const QByteArray Language = qgetenv("LANG");
    // The source's audio track numbered Number.
    static SourceTrack AudioTrack(int Number) {
        for (const SourceTrack& Track : Live().Source().Tracks)
            if (Track.Kind == TrackKind::Audio && Track.Index == Number)
                return Track;
        return {};
    }
};

TEST_F(CropTrackChoice, ListsTheTitlesTracksAndTheJobAndAudioFieldFollowTheChoice) {
    OpenTwoLanguageDisc();
    ASSERT_TRUE(Form().TrackPanel->isVisible());
    ASSERT_EQ(AudioItems().size(), 2);
    EXPECT_EQ(AudioItems()[0]->text(), QStringLiteral("1 en, AC-3"));
    EXPECT_EQ(AudioItems()[1]->text(), QStringLiteral("2 de, MP2"));
    EXPECT_EQ(Form().cSubtitle->count(), 2); // None and the German subpictures
    MainForm().eAudio->selectAll();
    QTest::keyClicks(MainForm().eAudio, QStringLiteral("96"));
    // The English track is chosen on opening: unticking the one chosen track leaves it chosen.
    ASSERT_EQ(Live().AudioTracks(), QList<int>{1});
    Tick(0);
    EXPECT_TRUE(AudioItems()[0]->isChecked());
    EXPECT_EQ(Live().AudioTracks(), QList<int>{1});

    // German alone, copied as it is: its own bitrate fills the audio field.
    Tick(1);
    Tick(0);
    EXPECT_EQ(Form().cAudioTrack->text(), QStringLiteral("2 de, MP2"));
    Form().kCopyAudio->click();
    Choose(Form().cSubtitle, 1);
    EncodeJob Job = Live().Job();
    EXPECT_EQ(Job.AudioTracks, QList<int>{2});
    EXPECT_EQ(Job.AudioPassThrough, QList<bool>{true});
    EXPECT_EQ(Job.SubtitleTracks, QList<int>{1});
    EXPECT_NE(MainForm().eAudio->text(), QStringLiteral("96"));

    // Encoded again: the bitrate typed before comes back; no subtitle.
    Form().kCopyAudio->click();
    Choose(Form().cSubtitle, 0);
    Job = Live().Job();
    EXPECT_EQ(Job.AudioPassThrough, QList<bool>{false});
    EXPECT_TRUE(Job.SubtitleTracks.isEmpty());
    EXPECT_EQ(MainForm().eAudio->text(), QStringLiteral("96"));
}

TEST_F(CropTrackChoice, TakesSeveralTickedTracksInTheirOrderIntoTheCommand) {
    OpenTwoLanguageDisc();
    MainForm().eAudio->selectAll();
    QTest::keyClicks(MainForm().eAudio, QStringLiteral("96"));
    // English first (the user's language, chosen on opening), then German.
    Tick(1);
    EXPECT_EQ(Live().AudioTracks(), (QList<int>{1, 2}));
    EXPECT_EQ(Form().cAudioTrack->text(), QStringLiteral("1 en, 2 de"));
    EXPECT_EQ(MainForm().eAudio->text(), QStringLiteral("96"));

    // Both copied: their own bitrates add up in the audio field.
    Form().kCopyAudio->click();
    EXPECT_EQ(Live().AudioPassThrough(), (QList<bool>{true, true}));
    EXPECT_EQ(MainForm().eAudio->text(), QString::number(AudioTrack(1).Kbps + AudioTrack(2).Kbps));

    // The written command maps both, English first, each by its stream.
    EncodeJob Job = Live().Job();
    Job.Size = {320, 256, Resizer::Bilinear};
    Job.Bitrate = {600, 96, 0};
    Job.Target = {Container::Matroska, VideoCodec::H264, AudioCodec::Aac};
    const QString Text = FfmpegCommandText(Job, QStringLiteral("film.sh"));
    const auto English = Text.indexOf(QStringLiteral("-map 0:i:%1 ").arg(AudioTrack(1).StreamId));
    const auto German = Text.indexOf(QStringLiteral("-map 0:i:%1 ").arg(AudioTrack(2).StreamId));
    EXPECT_GE(English, 0) << Text.toStdString();
    EXPECT_GT(German, English) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("-c:a:1 copy"))) << Text.toStdString();

    // English unticked: German alone, still copied.
    Tick(0);
    EXPECT_EQ(Live().AudioTracks(), QList<int>{2});
    EXPECT_EQ(Live().AudioPassThrough(), QList<bool>{true});
    EXPECT_EQ(MainForm().eAudio->text(), QString::number(AudioTrack(2).Kbps));
}

} // namespace
