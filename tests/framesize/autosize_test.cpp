/*
 * Tests the automatic resolution choice in two ways: directly through the row picker and the bound
 * calculation, and end to end through the main window's Auto button. AutoPickRow takes the rows, a
 * strict or relaxed flag, a width/height bound and a bits-per-pixel function, and returns a row
 * index or −1. The strict pass needs |error| below 1 and bits per pixel above 0.15. The relaxed
 * pass accepts errors up to 5 and may then step back to a narrower row with a smaller error
 * without checking it. The bound defaults to 640x640, a source's size lowers it, and the picker's
 * checkbox lifts it.
 */
#include "app/main_window.h"
#include "crop/crop_window.h"
#include "framesize/autosize.h"
#include "framesize/resolution_window.h"
#include "window_fixture.h"

#include "ui_main_window.h"
#include "ui_resolution_window.h"

#include <QImage>

namespace {

// Bits per pixel that pass everywhere, or fail at chosen widths.
double Plenty(int, int) {
    // 0.3 is above the 0.15 threshold, so bits per pixel never decides the outcome.
    return 0.3;
}

TEST(AutoPickRow, TakesTheWidestRowWithinBoundLimitAndBitsPerPixel) {
    const std::vector<Candidate> Rows = {
        {320, 180, 0.0}, {480, 272, -0.5}, {640, 368, 2.17}, {704, 400, 0.99}, {720, 400, -1.25}};
    // With the default bound the strict pass rejects 640x368 (2.17%), so it falls back to 480x272.
    EXPECT_EQ(AutoPickRow(Rows, true, {}, Plenty), 1) << "704 and 720 are wider than 640";
    // A 720x576 bound admits 704x400 (0.99%), while 720x400 (−1.25%) fails the strict error test.
    EXPECT_EQ(AutoPickRow(Rows, true, {720, 576}, Plenty), 3);
    EXPECT_EQ(AutoPickRow(Rows, true, {480, 200}, Plenty), 0) << "the height bounds too";
    // The comparison is strictly greater than 0.15.
    EXPECT_EQ(AutoPickRow(Rows, true, {}, [](int X, int) { return X == 480 ? 0.15 : 0.3; }), 0)
        << "exactly 0.15 is not enough";
    EXPECT_EQ(AutoPickRow(Rows, true, {}, [](int, int) { return -999.0; }), -1);
}

TEST(AutoPickRow, RelaxedPassStepsBackToACloserNarrowerRowUnchecked) {
    const std::vector<Candidate> Rows = {{600, 400, 0.5}, {640, 400, 4.0}, {656, 400, 5.0}};
    const auto OnlyWidest = [](int X, int) { return X == 640 ? 0.2 : 0.1; };
    // 656 is over the default bound. 640 passes with 0.2 bits per pixel and a 4.0% error, and the
    // pass then steps back to 600, whose error of 0.5 is smaller.
    EXPECT_EQ(AutoPickRow(Rows, false, {}, OnlyWidest), 0)
        << "600 is taken although its own bits per pixel would fail";
    // The strict pass rejects 640 for its error and 600 for its bits per pixel.
    EXPECT_EQ(AutoPickRow(Rows, true, {}, OnlyWidest), -1);
    // A row at exactly the limit passes; one without an error never does.
    EXPECT_EQ(AutoPickRow({{640, 400, 5.0}}, false, {}, Plenty), 0);
    // An error of −999 marks a row with no error, which is never picked.
    EXPECT_EQ(AutoPickRow({{32, 0, -999}}, false, {}, Plenty), -1);
}

TEST(AutosizeBoundFor, LiftsTheDefaultOnlyWhenWide) {
    struct Case {
        bool Wide;
        int SourceW, SourceH, Widest;
        int MaxW, MaxH;
    };
    // Without the box, the bound is the 640x640 default lowered to the source size. With the box
    // it is the source size alone, or with no source the widest candidate, but never below 640.
    const Case Cases[] = {
        {false, 0, 0, 1024, 640, 640},     // no source: the default
        {false, 720, 576, 1024, 640, 576}, // lowered to the source, never raised
        {false, 480, 360, 1024, 480, 360},
        {true, 720, 576, 1024, 720, 576}, // the source alone
        {true, 1920, 1080, 1024, 1920, 1080},
        {true, 0, 0, 1024, 1024, 1024}, // the widest candidate
        {true, 0, 0, 512, 640, 640},    // but never below the default
    };
    for (const Case& C : Cases) {
        const AutosizeBound Bound = AutosizeBoundFor(C.Wide, C.SourceW, C.SourceH, C.Widest);
        EXPECT_EQ(std::pair(Bound.MaxW, Bound.MaxH), std::pair(C.MaxW, C.MaxH))
            << C.Wide << " " << C.SourceW << "x" << C.SourceH << " widest " << C.Widest;
    }
}

class AutosizeTest : public WindowSetTest {
protected:
    Ui::TKadrel_Main& Main() { return Kadrel_Main->ui(); }
    QStringList Shown() {
        return {Main().eResX->text(), Main().eResY->text(), Main().eAspErr->text(),
                Main().eBps->text()};
    }
};

TEST_F(AutosizeTest, AtTheDefaultsTheStrictPassSkips640x368) {
    emit Main().bAuto->clicked();
    // The default sizes pick 624x352 (0.28%, 0.172 bits per pixel), because the strict pass turns
    // down 640x368 at 2.17%.
    EXPECT_EQ(Shown(), (QStringList{"624", "352", "0.28%", "0.172"}));
    EXPECT_TRUE(Scripted.Messages.empty());

    // −999 clears the shown resolution before the relaxed pass is run directly.
    Kadrel_Main->SetResolution(-999, -999);
    EXPECT_TRUE(Kadrel_Main->AutoPickResolution(false, false));
    EXPECT_EQ(Shown(), (QStringList{"624", "352", "0.28%", "0.172"}))
        << "the relaxed pass accepts 640 x 368 but steps back to the closer row";
}

TEST_F(AutosizeTest, WithoutARunningTimeBothPassesFailAndTheMessageComesOnce) {
    Kadrel_Main->SetResolution(720, 400);
    // A running time of zero leaves no bits per pixel for either pass. The message appears once,
    // and the old 720 stays in place.
    Main().eDuration->setText(QStringLiteral("0:00:00"));
    emit Main().bAuto->clicked();
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Information);
    EXPECT_EQ(Scripted.Messages[0].Text,
              QStringLiteral("Can`t do :(\rYou will have to choose resolution manually."));
    EXPECT_EQ(Main().eResX->text(), QStringLiteral("720"));
}

TEST_F(AutosizeTest, AnErrorOfTheBitrateStopsIt) {
    Main().eAudio->setText(QStringLiteral("abc"));
    emit Main().bAuto->clicked();
    // A bad audio figure stops the pick with the conversion error, and no resolution is filled in.
    EXPECT_EQ(Scripted.Errors, QStringList{"'abc' is not a valid integer value"});
    EXPECT_TRUE(Main().eResX->text().isEmpty());
}

// A DVD-sized target leaves bits per pixel to spare far above 640 wide.
TEST_F(AutosizeTest, ThePickersBoxLiftsTheBoundForADvdSizedTarget) {
    // This target size gives enough bits per pixel for widths beyond 640, so only the bound stops
    // at 624.
    Main().eSize->setText(QStringLiteral("4480"));
    emit Main().bAuto->clicked();
    EXPECT_EQ(Shown().mid(0, 3), (QStringList{"624", "352", "0.28%"}))
        << "the default stops at 640";

    // The user ticks the box in the picker's filter panel and closes it.
    Scripted.ModalScripts.push_back([](QDialog& Picker) {
        Kadrel_Resolution->ui().kAutosizeWide->click();
        QTest::keyClick(&Picker, Qt::Key_Escape);
    });
    emit Main().bPickRes->clicked();
    emit Main().bAuto->clicked();
    EXPECT_EQ(Shown().mid(0, 3), (QStringList{"1024", "576", "0%"})) << "up to the widest width";

    // With a source open the source's size bounds, box or no box.
    const QString Still = Dir.filePath(QStringLiteral("still.png"));
    QImage Picture(720, 576, QImage::Format_RGB888);
    Picture.fill(Qt::gray);
    ASSERT_TRUE(Picture.save(Still));
    // A 720x576 still becomes the source. Its size now sets the bound, so the result depends on
    // the box: 704 with it, back to 624 without it.
    Kadrel_Crop->OpenSource(Still);
    emit Main().bAuto->clicked();
    EXPECT_EQ(Main().eResX->text(), QStringLiteral("704"));
    Kadrel_Resolution->ui().kAutosizeWide->click();
    emit Main().bAuto->clicked();
    EXPECT_EQ(Main().eResX->text(), QStringLiteral("624"));

    // The box is remembered.
    Kadrel_Resolution->ui().kAutosizeWide->click();
    // The box is ticked again before closing, so the restart can show that it was saved.
    Kadrel_Main->close();
    Restart();
    EXPECT_TRUE(Kadrel_Resolution->ui().kAutosizeWide->isChecked());
}

TEST_F(AutosizeTest, ANarrowSourceLowersTheDefaultBound) {
    const QString Still = Dir.filePath(QStringLiteral("small.png"));
    QImage Picture(480, 360, QImage::Format_RGB888);
    Picture.fill(Qt::gray);
    ASSERT_TRUE(Picture.save(Still));
    Kadrel_Crop->OpenSource(Still);
    emit Main().bAuto->clicked();
    // A 480x360 source lowers the default bound to 480 wide, and a width above zero is still
    // found.
    EXPECT_LE(Main().eResX->text().toInt(), 480);
    EXPECT_GT(Main().eResX->text().toInt(), 0);
}

} // namespace
