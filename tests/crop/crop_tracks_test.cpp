#include "crop_window_fixture.h"

#include "app/main_window.h"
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
};

TEST_F(CropTrackChoice, ListsTheTitlesTracksAndTheJobAndAudioFieldFollowTheChoice) {
    const QString Disc = Files.filePath(QStringLiteral("disc"));
    WriteTwoLanguageDisc(Disc);
    Show(Kadrel_Crop);
    Open(Disc + QStringLiteral("/VIDEO_TS/VTS_01_0.IFO"), DvdFilter);
    ASSERT_TRUE(Form().TrackPanel->isVisible());
    ASSERT_EQ(Form().cAudioTrack->count(), 2);
    EXPECT_EQ(Form().cAudioTrack->itemText(0), QStringLiteral("1 en, AC-3"));
    EXPECT_EQ(Form().cAudioTrack->itemText(1), QStringLiteral("2 de, MP2"));
    EXPECT_EQ(Form().cSubtitle->count(), 2); // None and the German subpictures
    MainForm().eAudio->selectAll();
    QTest::keyClicks(MainForm().eAudio, QStringLiteral("96"));

    // German, copied as it is: its own bitrate fills the audio field.
    Choose(Form().cAudioTrack, 1);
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

} // namespace
