#include "app/main_window.h"
#include "framesize/autosize.h"
#include "window_fixture.h"

#include "ui_main_window.h"

namespace {

// Bits per pixel that pass everywhere, or fail at chosen widths.
double Plenty(int, int) {
    return 0.3;
}

TEST(AutoPickRow, TakesTheWidestRowWithinBoundLimitAndBitsPerPixel) {
    const std::vector<Candidate> Rows = {
        {320, 180, 0.0}, {480, 272, -0.5}, {640, 368, 2.17}, {704, 400, 0.99}, {720, 400, -1.25}};
    EXPECT_EQ(AutoPickRow(Rows, true, {}, Plenty), 1) << "704 and 720 are wider than 640";
    EXPECT_EQ(AutoPickRow(Rows, true, {720, 576}, Plenty), 3);
    EXPECT_EQ(AutoPickRow(Rows, true, {480, 200}, Plenty), 0) << "the height bounds too";
    EXPECT_EQ(AutoPickRow(Rows, true, {}, [](int X, int) { return X == 480 ? 0.15 : 0.3; }), 0)
        << "exactly 0.15 is not enough";
    EXPECT_EQ(AutoPickRow(Rows, true, {}, [](int, int) { return -999.0; }), -1);
}

TEST(AutoPickRow, RelaxedPassStepsBackToACloserNarrowerRowUnchecked) {
    const std::vector<Candidate> Rows = {{600, 400, 0.5}, {640, 400, 4.0}, {656, 400, 5.0}};
    const auto OnlyWidest = [](int X, int) { return X == 640 ? 0.2 : 0.1; };
    EXPECT_EQ(AutoPickRow(Rows, false, {}, OnlyWidest), 0)
        << "600 is taken although its own bits per pixel would fail";
    EXPECT_EQ(AutoPickRow(Rows, true, {}, OnlyWidest), -1);
    // A row at exactly the limit passes; one without an error never does.
    EXPECT_EQ(AutoPickRow({{640, 400, 5.0}}, false, {}, Plenty), 0);
    EXPECT_EQ(AutoPickRow({{32, 0, -999}}, false, {}, Plenty), -1);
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
    EXPECT_EQ(Shown(), (QStringList{"624", "352", "0.28%", "0.172"}));
    EXPECT_TRUE(Scripted.Messages.empty());

    Kadrel_Main->SetResolution(-999, -999);
    EXPECT_TRUE(Kadrel_Main->AutoPickResolution(false, false));
    EXPECT_EQ(Shown(), (QStringList{"624", "352", "0.28%", "0.172"}))
        << "the relaxed pass accepts 640 x 368 but steps back to the closer row";
}

TEST_F(AutosizeTest, WithoutARunningTimeBothPassesFailAndTheMessageComesOnce) {
    Kadrel_Main->SetResolution(720, 400);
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
    EXPECT_EQ(Scripted.Errors, QStringList{"'abc' is not a valid integer value"});
    EXPECT_TRUE(Main().eResX->text().isEmpty());
}

} // namespace
