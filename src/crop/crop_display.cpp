/*
 * Turns a picture size and zoom divisor into the preview's display size, and paints crop margins
 * onto a picture as solid red bands clipped to its edges.
 */
#include "crop/crop_display.h"

#include <QPainter>

ZoomLayout ZoomDisplaySize(int Width, int Height, int Divisor) {
    if (Width <= 0 || Height <= 0)
        return {QSize(PreviewMinWidth, PreviewMinHeight), 1};
    // A halved size below the minimum retries at full size: Divisor 2 on 400 x 300 gives 200 x
    // 150, so 400 x 300 is returned with Divisor 1.
    if (Width / Divisor < PreviewMinWidth || Height / Divisor < PreviewMinHeight) {
        if (Divisor > 1)
            return ZoomDisplaySize(Width, Height, 1);
        // At full size and still too small: scale up, keeping the proportions
        // in whole pixels, until both sides reach the minimum.
        qint64 W = Width;
        qint64 H = Height;
        if (W >= PreviewMinWidth) {
            W = W * PreviewMinHeight / H;
            H = PreviewMinHeight;
        } else {
            // For example, 100 x 50 gives H = 50 x 240 / 100 = 120 and W = 240; H is still short,
            // so W = 240 x 180 / 120 = 360 and H = 180.
            H = H * PreviewMinWidth / W;
            W = PreviewMinWidth;
            if (H < PreviewMinHeight) {
                W = PreviewMinWidth * PreviewMinHeight / qMax<qint64>(H, 1);
                H = PreviewMinHeight;
            }
        }
        return {QSize(int(qMin<qint64>(W, LargestDisplaySide)),
                      int(qMin<qint64>(H, LargestDisplaySide))),
                1};
    }
    return {QSize(Width / Divisor, Height / Divisor), Divisor};
}

void PaintCropMargins(QImage& Picture, const CropMargins& M) {
    if (Picture.isNull())
        return;
    const int W = Picture.width();
    const int H = Picture.height();
    QPainter Painter(&Picture);
    const QColor Red(255, 0, 0);
    // Each band is clipped to the picture, so a margin wider than the picture fills all of it.
    if (M.X1 > 0)
        Painter.fillRect(0, 0, qMin(M.X1, W), H, Red);
    if (M.X2 > 0)
        Painter.fillRect(W - qMin(M.X2, W), 0, qMin(M.X2, W), H, Red);
    if (M.Y1 > 0)
        Painter.fillRect(0, 0, W, qMin(M.Y1, H), Red);
    if (M.Y2 > 0)
        Painter.fillRect(0, H - qMin(M.Y2, H), W, qMin(M.Y2, H), Red);
}
