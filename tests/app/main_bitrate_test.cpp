/*
 * Drives the main window's bitrate computation through its setters, its image-button menus and the
 * options dialog, then reads the video bitrate and bits-per-pixel fields and the lamp picture.
 * Menu choices and modal-dialog scripts are pushed onto the Scripted queues before the click that
 * opens them. Those queues are consumed while the click is handled. The expected numbers assume
 * the window's starting values of 700 for size, 1:30:00, 128 for audio and 25 fps.
 */
#include "app/main_window.h"
#include "bitrate/options_window.h"
#include "window_fixture.h"

#include "ui_main_window.h"
#include "ui_options_window.h"

#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

class MainBitrateTest : public WindowSetTest {
protected:
    Ui::TKadrel_Main& Form() { return Kadrel_Main->ui(); }

    // The lamp is judged by its picture. LedBpp shows the same image as one of the reference lamp
    // labels, so the rendered images are compared rather than the label pointers.
    bool LampIs(QLabel* Lamp) {
        return Form().LedBpp->pixmap().toImage() == Lamp->pixmap().toImage();
    }
    // Pops a menu up through its image and picks one of its items.
    void Choose(ImageButton* Image, const char* Item) {
        // The choice is queued before the click so it is waiting when the menu pops up inside the
        // clicked signal. The item is named by its action's object name.
        Scripted.MenuChoices.push_back(QLatin1String(Item));
        emit Image->clicked();
    }
    // Video bitrate first, then bits per pixel, the order every expected list below uses.
    QStringList Outputs() { return {Form().eVideo->text(), Form().eBps->text()}; }
};

TEST_F(MainBitrateTest, EveryResolutionChangeShowsBitrateAndBitsPerPixel) {
    // With the starting values, 640 x 272 gives 946 kbit/s and 0.218 bits per pixel, which is a
    // yellow lamp. The smaller 320 x 176 turns the lamp green and 1024 x 576 turns it red.
    Kadrel_Main->SetResolution(640, 272);
    EXPECT_EQ(Outputs(), (QStringList{"946", "0.218"}));
    EXPECT_TRUE(LampIs(Form().LedYellow));

    Kadrel_Main->SetResolution(320, 176);
    EXPECT_TRUE(LampIs(Form().LedGreen));
    Kadrel_Main->SetResolution(1024, 576);
    EXPECT_TRUE(LampIs(Form().LedRed));

    // Without a resolution the bitrate still shows; bits per pixel do not.
    Kadrel_Main->SetResolution(-999, -999);
    EXPECT_EQ(Outputs(), (QStringList{"946", "n/a"}));
    EXPECT_TRUE(LampIs(Form().LedNone));

    // A zero duration makes both outputs n/a and blanks the lamp, even with a resolution set.
    Form().eDuration->setText(QStringLiteral("0:00:00"));
    Kadrel_Main->SetResolution(640, 272);
    EXPECT_EQ(Outputs(), (QStringList{"n/a", "n/a"}));
    EXPECT_TRUE(LampIs(Form().LedNone));
}

TEST_F(MainBitrateTest, PresetsFillTheFieldsAndRecompute) {
    Kadrel_Main->SetResolution(640, 272);
    // iSz1400 writes 1400 into the size field and recomputes. The popup opens at the button's
    // top-left corner in screen coordinates.
    Choose(Form().bSize, "iSz1400");
    EXPECT_EQ(Form().eSize->text(), QStringLiteral("1400"));
    EXPECT_EQ(Scripted.Popups.back().Pos, Form().bSize->mapToGlobal(QPoint(0, 0)));
    const QString At1400 = Form().eVideo->text();
    EXPECT_NE(At1400, QStringLiteral("946"));

    // With no audio the whole size goes to video, so the bitrate must rise above the 1400 value.
    Choose(Form().bAudio, "iAu0");
    EXPECT_EQ(Form().eAudio->text(), QStringLiteral("0"));
    EXPECT_GT(Form().eVideo->text().toInt(), At1400.toInt()) << "no audio leaves more room";

    // External audio turns the field into a size in MB and clears it. Choosing a bitrate preset
    // turns it back.
    Choose(Form().bAudio, "iAuExtAudio");
    EXPECT_EQ(Form().eAudioLabel->text(), QStringLiteral("Audio size, MB"));
    EXPECT_TRUE(Form().eAudio->text().isEmpty());
    Choose(Form().bAudio, "iAu192");
    EXPECT_EQ(Form().eAudioLabel->text(), QStringLiteral("Audio bitrate, kbit/s"));
    EXPECT_EQ(Form().eAudio->text(), QStringLiteral("192"));

    // Choosing external audio twice switches it on and then off, and switching off puts 128 back
    // in the field.
    Choose(Form().bAudio, "iAuExtAudio");
    Choose(Form().bAudio, "iAuExtAudio");
    EXPECT_EQ(Form().eAudio->text(), QStringLiteral("128")) << "switching off restores 128";
}

TEST_F(MainBitrateTest, ShowSizeTogglesTheVideoField) {
    Kadrel_Main->SetResolution(640, 272);
    // The video-size item toggles the field between a size in kB and a bitrate in kbit/s. The
    // second choice brings back 946.
    Choose(Form().bVideo, "iVideoSize");
    EXPECT_EQ(Form().eVideo->text(), QStringLiteral("624072"));
    EXPECT_EQ(Form().eVideoLabel->text(), QStringLiteral("Video size, kB"));
    Choose(Form().bVideo, "iVideoSize");
    EXPECT_EQ(Form().eVideo->text(), QStringLiteral("946"));
    EXPECT_EQ(Form().eVideoLabel->text(), QStringLiteral("Video bitrate, kbit/s"));
}

TEST_F(MainBitrateTest, OptionsRecomputeOnlyOnOk) {
    Kadrel_Main->SetResolution(640, 272);
    Ui::TKadrel_Opt& Options = Kadrel_Opt->ui();
    // The script runs while the options dialog is modal. It changes an option and leaves with Esc,
    // so the change must not reach the bitrate.
    Scripted.ModalScripts.push_back([&Options](QDialog& Dialog) {
        Options.rAu44vbr->setChecked(true);
        QTest::keyClick(&Dialog, Qt::Key_Escape);
    });
    Choose(Form().bVideo, "iViConf");
    EXPECT_EQ(Form().eVideo->text(), QStringLiteral("946")) << "Esc does not recompute";

    // Pressing OK applies the options as they stand, and the bitrate drops from 946 to 944.
    Scripted.ModalScripts.push_back([&Options](QDialog&) { emit Options.bOk->clicked(); });
    Choose(Form().bVideo, "iViConf");
    EXPECT_EQ(Form().eVideo->text(), QStringLiteral("944"));
}

// Anamorphic, the encode keeps the cropped source's pixels: the bits per pixel count those
// whatever shape the frame size gives the picture, and the window names the frame written.
TEST_F(MainBitrateTest, AnAnamorphicTargetCountsTheCroppedSourcesPixels) {
    Session& Live = Kadrel_Main->session();
    SourceInfo Source;
    Source.Kind = SourceKind::ProgramStream;
    Source.Path = QStringLiteral("/films/film.mpg");
    Live.SetSource(Source);
    Live.SetPictureSize(720, 576);
    // The crop of 720 x 576 takes 8 + 8 from the width and 71 + 71, raised to 72 + 72, from the
    // height. That leaves 704 x 432, the frame the label names below.
    Live.SetCrop({8, 8, 71, 71}); // odd margins are raised to even, as the writers crop
    Kadrel_Main->SetResolution(640, 352);
    // The encoded-frame label stays hidden until anamorphic output is switched on.
    EXPECT_FALSE(Form().lEncodedFrame->isVisibleTo(Kadrel_Main));

    Ui::TKadrel_Opt& Options = Kadrel_Opt->ui();
    // Matroska with H.264 and the anamorphic box checked, applied with OK.
    Scripted.ModalScripts.push_back([&Options](QDialog&) {
        Options.cContainer->setCurrentIndex(int(Container::Matroska));
        Options.cVideoCodec->setCurrentIndex(int(VideoCodec::H264));
        Options.kAnamorphic->setChecked(true);
        emit Options.bOk->clicked();
    });
    Choose(Form().bVideo, "iViConf");
    EXPECT_TRUE(Form().lEncodedFrame->isVisibleTo(Kadrel_Main));
    EXPECT_EQ(Form().lEncodedFrame->text(), QStringLiteral("Anamorphic: 704 x 432 encoded"));
    const QString Anamorphic = Form().eBps->text();
    // A quarter of the frame size leaves bits per pixel unchanged, because the cropped 704 x 432
    // pixels are counted, not 320 x 176.
    Kadrel_Main->SetResolution(320, 176);
    EXPECT_EQ(Form().eBps->text(), Anamorphic);

    // Without a source the frame size is all there is to count.
    Live.SetSource(SourceInfo());
    // With no source, the frame size itself is counted. 704 x 432 matches the cropped count and
    // 640 x 352 does not.
    Kadrel_Main->SetResolution(704, 432);
    EXPECT_EQ(Form().eBps->text(), Anamorphic);
    EXPECT_EQ(Form().lEncodedFrame->text(), QStringLiteral("Anamorphic: cropped pixels kept"));
    Kadrel_Main->SetResolution(640, 352);
    EXPECT_NE(Form().eBps->text(), Anamorphic);
}

// Every encoded track costs the typed audio bitrate; copied ones their own, shown in the field.
TEST_F(MainBitrateTest, EachChosenAudioTrackCountsInTheVideoBitrate) {
    Session& Live = Kadrel_Main->session();
    SourceInfo Source;
    Source.Kind = SourceKind::DvdTitle;
    Source.Path = QStringLiteral("/discs/film");
    Source.Tracks = {{TrackKind::Audio, 1, "en", "AC-3", 6, 48000, 448, 0x80},
                     {TrackKind::Audio, 2, "de", "AC-3", 2, 48000, 192, 0x81}};
    Live.SetSource(Source);
    Kadrel_Main->SetResolution(640, 272);
    // Sets the chosen tracks, all copied or all encoded, then sets the same resolution again to
    // make the window recompute.
    const auto VideoWith = [&](const QList<int>& Tracks, bool Copied) {
        Live.SetAudioTracks(Tracks, QList<bool>(Tracks.size(), Copied));
        Kadrel_Main->SetResolution(640, 272);
        return Form().eVideo->text().toInt();
    };
    // What one track leaves at a typed bitrate.
    const auto VideoAt = [&](const char* Kbps) {
        // A single encoded track is set first, so the typed bitrate is the only audio cost.
        VideoWith({1}, false);
        Form().eAudio->setText(QLatin1String(Kbps));
        Kadrel_Main->SetResolution(640, 272);
        return Form().eVideo->text().toInt();
    };
    // Two encoded tracks at the field's 128 cost the same as one track at 256.
    const int Two = VideoWith({1, 2}, false);
    EXPECT_EQ(Form().eAudio->text(), QStringLiteral("128"));
    EXPECT_EQ(Two, VideoAt("256"));
    // The field is put back to 128 after VideoAt left 256 in it.
    Form().eAudio->setText(QStringLiteral("128"));
    const int Copied = VideoWith({1, 2}, true);
    // Copied tracks replace the typed value with their own bitrates summed, 448 + 192 = 640.
    EXPECT_EQ(Form().eAudio->text(), QStringLiteral("640"));
    EXPECT_EQ(Copied, VideoAt("640"));
}

TEST_F(MainBitrateTest, OpenDmlBelowTwoGigabytesIsNoticedAtEveryComputation) {
    // With OpenDML checked and the 700 target below 2 GB, each computation warns. SetResolution
    // and RecalcBitrate therefore make two messages.
    Kadrel_Opt->ui().rVidOdml->setChecked(true);
    Kadrel_Main->SetResolution(640, 272);
    Kadrel_Main->RecalcBitrate();
    ASSERT_EQ(Scripted.Messages.size(), 2u);
    EXPECT_EQ(Scripted.Messages[0].Text,
              QStringLiteral("Actually, there is no need to enable OpenDML indexes for files <= "
                             "2GB.\rThis option will be ignored."));
    // 2100 is above 2 GB, so this computation adds no third message.
    Choose(Form().bSize, "iSz2100");
    EXPECT_EQ(Scripted.Messages.size(), 2u);
}

TEST_F(MainBitrateTest, AnInputThatIsNotANumberStopsBeforeTheFieldsChange) {
    Kadrel_Main->SetResolution(640, 272);
    // The fractional audio value is rejected with the integer error before any output changes, so
    // the 946 and 0.218 from 640 x 272 stay.
    Form().eAudio->setText(QStringLiteral("12.5"));
    Form().eSize->setText(QStringLiteral("1400"));
    Choose(Form().bVideo, "iVideoSize");
    EXPECT_EQ(Scripted.Errors, QStringList{"'12.5' is not a valid integer value"});
    EXPECT_EQ(Outputs(), (QStringList{"946", "0.218"}));

    Form().eAudio->setText(QStringLiteral("128"));
    // With no frame rate selected the computation divides by zero. Guarded runs the call so the
    // error is recorded in Scripted.Errors.
    Form().cFreq->setCurrentIndex(-1);
    Scripted.Errors.clear();
    Guarded([] { Kadrel_Main->SetResolution(640, 272); });
    EXPECT_EQ(Scripted.Errors, QStringList{"Floating point division by zero"});
}

// Each item is picked with the popup open, as a user would, and the box is resized when the popup
// closes. It is 69 wide for the five- and six-character rates and 55 for the two-digit ones.
TEST_F(MainBitrateTest, TheFrameRateListFitsItsWidthWhenItCloses) {
    const struct {
        const char* Item;
        int Width;
    } Cases[] = {{"29.97", 69}, {"25", 55}, {"23.976", 69}, {"30", 55}};
    for (const auto& Case : Cases) {
        Form().cFreq->showPopup();
        Form().cFreq->setCurrentText(QLatin1String(Case.Item));
        Form().cFreq->hidePopup();
        EXPECT_EQ(Form().cFreq->width(), Case.Width) << Case.Item;
    }
    // No resolution is set, so the recompute that closing the list starts leaves bits per pixel at
    // n/a.
    EXPECT_EQ(Form().eBps->text(), QStringLiteral("n/a")) << "closing the list recomputes";
}

// In a font larger than the window's own the box grows until the text
// fits its field, and goes back to its width once the font does.
TEST_F(MainBitrateTest, TheFrameRateBoxNeverClipsItsText) {
    QComboBox* Box = Form().cFreq;
    // The width of the text area inside the frame and arrow, taken from the style rather than from
    // the widget width.
    const auto FieldWidth = [Box] {
        QStyleOptionComboBox Option;
        Option.initFrom(Box);
        return Box->style()
            ->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, Box)
            .width();
    };
    const QFont Normal = Box->font();
    QFont Large = Normal;
    // 24 points is larger than the window's font, so every item must widen the box past its normal
    // 69.
    Large.setPointSize(24);
    Box->setFont(Large);
    for (const char* Item : {"23.976", "25", "59.94"}) {
        Box->showPopup();
        Box->setCurrentText(QLatin1String(Item));
        Box->hidePopup();
        EXPECT_GE(FieldWidth(), Box->fontMetrics().horizontalAdvance(QLatin1String(Item))) << Item;
        EXPECT_GT(Box->width(), 69) << Item;
    }
    Box->setFont(Normal);
    // Back in the normal font, choosing 29.97 returns the box to 69.
    Box->setCurrentText(QStringLiteral("29.97"));
    EXPECT_EQ(Box->width(), 69);
}

TEST_F(MainBitrateTest, SetDurationWritesTheDigitsBehindTheMask) {
    // 3725 s is 1 h 2 min 5 s, written as 1:02:05.
    Kadrel_Main->SetDuration(3725);
    EXPECT_EQ(Form().eDuration->text(), QStringLiteral("1:02:05"));
    EXPECT_EQ(Kadrel_Main->GetDurationSeconds(), 3725);
    // Minutes and seconds above 59 are accepted, so 0:99:99 reads as 99 × 60 + 99 = 6039 s.
    Form().eDuration->setText(QStringLiteral("0:99:99"));
    EXPECT_EQ(Kadrel_Main->GetDurationSeconds(), 6039);
    // A computation takes the time as typed and leaves the field so.
    Kadrel_Main->RecalcBitrate();
    EXPECT_EQ(Form().eDuration->text(), QStringLiteral("0:99:99"));
    // The session holds the seconds exactly as read from the field.
    EXPECT_EQ(Kadrel_Main->session().Bitrate().Seconds, 6039);
}

} // namespace
