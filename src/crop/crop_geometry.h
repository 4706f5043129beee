#pragma once

#include "core/crop_margins.h"

#include <optional>

// The crop window's arithmetic: the display aspect ratio of a cropped
// picture and the rule that keeps at least one pixel between two margins.

struct CropFrame {
    double AspX = 4; // display aspect of the whole source frame, AspX : AspY
    double AspY = 3;
    int ResX = 0; // source size in pixels
    int ResY = 0;
    CropMargins Margins;
};

// The display aspect ratio of the cropped area: the source's pixel aspect
// (AspX / AspY x ResY / ResX) times the cropped width over the cropped
// height. Raises "Floating point division by zero" (or "Invalid floating
// point operation" for 0 / 0) for a zero divisor.
double TargetRatio(const CropFrame& Frame);

// Where a margin and its partner on the same axis would leave less than one
// pixel of a picture Limit pixels long, the value the margin must take
// instead: Limit - Partner - 1. Nothing when the two fit.
std::optional<int> ClampedMargin(int Own, int Partner, int Limit);
