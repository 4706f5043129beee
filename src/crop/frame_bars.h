#pragma once

#include "core/crop_margins.h"

#include <QImage>

#include <array>
#include <optional>
#include <vector>

// One frame's bars, as the whole-film Autocrop reads them from its luma (8-bit grey; any other
// picture is taken by its grey levels): on each side the lines from the edge inward that are
// flat at the level of the line at the edge, allowing for grain, the odd speck and the ringing
// compression leaves next to the picture, and passing over text inside a bar.

// One frame's reading of one side: its bar, the bar's level, and the median of each line from the
// edge over the first half of the picture, to tell whether the frame shows picture inside a bar
// the other frames propose.
struct SideReading {
    int Bar = 0;
    int Level = 0;
    std::vector<uchar> Medians;
};

struct FrameReading {
    std::array<SideReading, 4> Sides; // left, right, top, bottom, as Margins names them
    bool TextInBar = false;
};

// The sides of margins in the order of FrameReading::Sides.
inline constexpr int CropMargins::*Margins[] = {&CropMargins::X1, &CropMargins::X2,
                                                &CropMargins::Y1, &CropMargins::Y2};

// The bars of a reading as margins.
CropMargins BarsOf(const FrameReading& Reading);

// The frame's reading; none where it shows no picture content (nearly uniform, a fade, a dark
// frame) or no bars leave any picture.
std::optional<FrameReading> ReadFrameBars(const QImage& Picture);

// Whether a frame shows picture inside a bar of Bar lines at Level: a line between its own bar
// and that one whose median lies far from the level.
bool PictureInside(const SideReading& Reading, int Bar, int Level);
