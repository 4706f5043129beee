#include "video/frame_image.h"

QImage DecodedFrameImage(const uint8_t* Frame, int Width, int Height) {
    QImage Picture(Width, Height, QImage::Format_RGB888);
    const size_t RowBytes = size_t(Width) * 3;
    for (int I = 0; I < Height; ++I) {
        const uint8_t* From = Frame + size_t(I) * RowBytes;
        uint8_t* To = Picture.scanLine(Height - 1 - I);
        for (size_t X = 0; X < RowBytes; X += 3) {
            To[X] = From[X + 2];
            To[X + 1] = From[X + 1];
            To[X + 2] = From[X];
        }
    }
    return Picture;
}
