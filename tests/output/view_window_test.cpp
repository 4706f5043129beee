/*
 * Tests the preview dialog. SetPicture receives a source image together with the job's crop and
 * frame size; showing the dialog modally then displays the cropped picture scaled to that size, in
 * a window titled with the size and placed on the primary screen. Checks run inside the modal loop
 * through Scripted.ModalScripts. Once the dialog closes the label's pixmap is empty, and the next
 * SetPicture takes effect on the next showing.
 */
#include "output/view_window.h"

#include "ui_view_window.h"

#include "window_fixture.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// A job of the given margins and frame size, as the main window hands it over.
EncodeJob JobOf(const CropMargins& Margins, int Width, int Height) {
    // Only the crop and the frame size are filled in, because the preview reads nothing else from
    // the job.
    EncodeJob Job;
    Job.Crop = Margins;
    Job.Size.Width = Width;
    Job.Size.Height = Height;
    return Job;
}

// A picture whose every pixel tells its position.
QImage Numbered(int Width, int Height) {
    QImage Picture(Width, Height, QImage::Format_RGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Picture.setPixel(X, Y, qRgb(X & 255, Y & 255, (X >> 8) | (Y >> 8) << 4));
    return Picture;
}

class PreviewWindow : public WindowSetTest {
protected:
    // Shows the preview modally; Check sees it while it is on screen.
    void ShowPreview(const std::function<void(TKadrel_View&)>& Check) {
        // The check runs while the dialog's modal loop is active, because ShowModal returns only
        // after the dialog has closed.
        Scripted.ModalScripts.push_back([&](QDialog&) { Check(*Kadrel_View); });
        ShowModal(*Kadrel_View);
    }

    static QRect Work() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Where the window's outer top-left corner belongs when it is centred
    // along an axis (or at the edge, for Centred false).
    static QPoint Placed(const QWidget& W, bool CentredX, bool CentredY) {
        const QSize Outer = W.frameGeometry().size();
        // The offset is measured from the screen's own top-left corner but centred within the work
        // area's size, using the window's frame size, which includes the decorations.
        return QGuiApplication::primaryScreen()->geometry().topLeft() +
               QPoint(CentredX ? (Work().width() - Outer.width()) / 2 : 0,
                      CentredY ? (Work().height() - Outer.height()) / 2 : 0);
    }

    const QImage Source = Numbered(720, 576);
};

TEST_F(PreviewWindow, ShowsTheCroppedPictureStretchedToTheResolution) {
    // Cutting 8 pixels from each side of the 720-wide picture leaves 704 × 576, so the first two
    // margins are left and right.
    Kadrel_View->SetPicture(Source, JobOf({8, 8, 0, 0}, 640, 352));
    bool Shown = false;
    ShowPreview([&](TKadrel_View& W) {
        Shown = true;
        QLabel* Image1 = W.ui().Image1;
        const QImage Held = Image1->pixmap().toImage();
        EXPECT_EQ(Held.size(), QSize(704, 576));
        EXPECT_EQ(Held.pixel(0, 0), Source.pixel(8, 0));
        EXPECT_EQ(Held.pixel(703, 575), Source.pixel(711, 575));
        EXPECT_TRUE(Image1->hasScaledContents());
        EXPECT_EQ(Image1->geometry(), QRect(0, 0, 640, 352));
        EXPECT_EQ(W.size(), QSize(640, 352));
        EXPECT_EQ(W.windowTitle(), " preview (640x352)");
        EXPECT_EQ(W.pos(), Placed(W, true, true));
    });
    EXPECT_TRUE(Shown);
    EXPECT_TRUE(Kadrel_View->ui().Image1->pixmap().isNull());
    EXPECT_TRUE(Scripted.Errors.isEmpty());
}

TEST_F(PreviewWindow, TakesOddMarginsExactlyAndNoCropAsTheWholePicture) {
    // A crop of 3, 5, 1, 7 leaves 720 − 8 = 712 by 576 − 8 = 568, and the top-left corner of what
    // remains is Source(3, 1).
    Kadrel_View->SetPicture(Source, JobOf({3, 5, 1, 7}, 320, 240));
    ShowPreview([&](TKadrel_View& W) {
        const QImage Held = W.ui().Image1->pixmap().toImage();
        EXPECT_EQ(Held.size(), QSize(712, 568));
        EXPECT_EQ(Held.pixel(0, 0), Source.pixel(3, 1));
        EXPECT_EQ(W.windowTitle(), " preview (320x240)");
    });
    Kadrel_View->SetPicture(Source, JobOf({}, 720, 400));
    ShowPreview([&](TKadrel_View& W) {
        EXPECT_EQ(W.ui().Image1->pixmap().toImage(), Source);
        EXPECT_EQ(W.ui().Image1->size(), QSize(720, 400));
    });
}

TEST_F(PreviewWindow, GoesToTheEdgeAlongAnAxisWhereItDoesNotFit) {
    // Being 100 pixels wider than the work area forces the window to the left edge, while it stays
    // centred vertically.
    const int Wide = Work().width() + 100;
    Kadrel_View->SetPicture(Source, JobOf({}, Wide, 200));
    ShowPreview([&](TKadrel_View& W) { EXPECT_EQ(W.pos(), Placed(W, false, true)); });
    // Exactly as high as the work area does not fit, whatever the frame.
    Kadrel_View->SetPicture(Source, JobOf({}, 320, Work().height()));
    ShowPreview([&](TKadrel_View& W) {
        EXPECT_EQ(W.pos(), Placed(W, true, false));
        EXPECT_EQ(W.windowTitle(), QStringLiteral(" preview (320x%1)").arg(Work().height()));
    });
}

TEST_F(PreviewWindow, EscClosesAndTheNextShowingTakesTheNewResolution) {
    Kadrel_View->SetPicture(Source, JobOf({}, 640, 352));
    ShowPreview([&](TKadrel_View& W) {
        // Escape rejects the dialog, which also ends the modal loop that ShowPreview started.
        QTest::keyClick(&W, Qt::Key_Escape);
        EXPECT_FALSE(W.isVisible());
        EXPECT_EQ(W.result(), QDialog::Rejected);
    });
    Kadrel_View->SetPicture(Source, JobOf({}, 512, 288));
    ShowPreview([&](TKadrel_View& W) { EXPECT_EQ(W.windowTitle(), " preview (512x288)"); });
}

} // namespace
