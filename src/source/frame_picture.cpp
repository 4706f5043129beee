/*
 * Turns a source frame into a QImage. A picture source loads its own file; a video source is
 * decoded from the stream start up to the frame. CopyFrame then flips the decoded rows and swaps
 * blue and red into a 24-bit RGB picture.
 */
#include "source/frame_picture.h"

#include "core/errors.h"
#include "source/mpeg2_decoder.h"
#include "source/picture_file.h"

#include <QFileInfo>

void CopyFrame(const uint8_t* Frame, QImage& Picture) {
    const int W = Picture.width();
    const int H = Picture.height();
    const size_t RowBytes = size_t(W) * 3;
    for (int I = 0; I < H; ++I) {
        const uint8_t* From = Frame + size_t(I) * RowBytes;
        // Frame row I, counted from the bottom, goes to picture row H - 1 - I: for H = 480, frame
        // row 0 becomes picture row 479.
        uint8_t* To = Picture.scanLine(H - 1 - I);
        for (size_t X = 0; X < RowBytes; X += 3) {
            To[X] = From[X + 2];
            To[X + 1] = From[X + 1];
            To[X + 2] = From[X];
        }
    }
}

QImage FrameOfSource(const SourceInfo& Source, int Number) {
    const auto PastEnd = [&] {
        return KadrelError(QStringLiteral("\"%1\" ends before frame %2")
                               .arg(QFileInfo(Source.Path).fileName())
                               .arg(Number));
    };
    if (Source.Kind == SourceKind::Picture) {
        if (Number != 1)
            throw PastEnd();
        return LoadScreenshotFile(Source.Path);
    }
    TMPEG2Decoder Decoder;
    Decoder.Open(Source);
    Decoder.SetPixelFormat(1);
    Decoder.Seek(0);
    Decoder.Skip(Number - 1);
    const uint8_t* Frame = Decoder.GetFrame();
    if (!Frame)
        throw PastEnd();
    QImage Picture(Decoder.FrameInfo.Width, Decoder.FrameInfo.Height, QImage::Format_RGB888);
    CopyFrame(Frame, Picture);
    return Picture;
}
