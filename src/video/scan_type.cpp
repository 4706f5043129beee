#include "video/scan_type.h"

#include "video/mpeg2_decoder.h"

#include <algorithm>
#include <iterator>

namespace {

// A line combs when it differs from the lines above and below, in the same direction, by more
// than this many luma levels: well above the error of a coded picture.
constexpr int CombStep = 12;
// Below this share of combed pixels even a weave of different instants is clean: the frames
// hardly move, and tell nothing.
constexpr double StillShare = 0.002;
// A frame combs this many times more than its best match with a neighbour's field: a
// telecined frame. A whole frame combs at most half as much as its second best weave.
constexpr double MatchedRatio = 1.75;
constexpr double CleanRatio = 2;
// Runs of frames decoded, spread over the stream, and the frames in each.
constexpr int SampleRuns = 8;
constexpr int RunFrames = 12;
// Shares of the frames that tell (not still) that make a kind of their own.
constexpr double KindShare = 0.15;
constexpr double InterlacedShare = 0.3;
// Shares of the shown pictures with a repeated field: a pulldown (3:2 repeats every other
// picture), or parts of one.
constexpr double PulldownShare = 0.3;
constexpr double SomePulldownShare = 0.02;

} // namespace

LumaPicture LumaOf(const uint8_t* BgrBottomUp, int Width, int Height) {
    LumaPicture Luma;
    Luma.Width = Width;
    Luma.Height = Height;
    Luma.Y.resize(size_t(Width) * size_t(Height));
    for (int Row = 0; Row < Height; ++Row) {
        const uint8_t* Pixel = BgrBottomUp + size_t(Height - 1 - Row) * size_t(Width) * 3;
        uint8_t* Out = Luma.Y.data() + size_t(Row) * size_t(Width);
        for (int X = 0; X < Width; ++X, Pixel += 3)
            Out[X] = uint8_t((Pixel[0] * 29 + Pixel[1] * 150 + Pixel[2] * 77) >> 8);
    }
    return Luma;
}

double CombedShare(const LumaPicture& Top, const LumaPicture& Bottom) {
    const int Width = std::min(Top.Width, Bottom.Width);
    const int Height = std::min(Top.Height, Bottom.Height);
    if (Width <= 0 || Height < 3)
        return 0;
    // Row Y of the woven frame: even rows from Top, odd rows from Bottom.
    const auto Row = [&](int Y) {
        const LumaPicture& From = Y % 2 == 0 ? Top : Bottom;
        return From.Y.data() + size_t(Y) * size_t(From.Width);
    };
    int64_t Combed = 0, Looked = 0;
    for (int Y = 1; Y + 1 < Height; ++Y) {
        const uint8_t* Above = Row(Y - 1);
        const uint8_t* Here = Row(Y);
        const uint8_t* Below = Row(Y + 1);
        for (int X = 0; X < Width; X += 2, ++Looked) {
            const int Up = Here[X] - Above[X];
            const int Down = Here[X] - Below[X];
            Combed += (Up > CombStep && Down > CombStep) || (Up < -CombStep && Down < -CombStep);
        }
    }
    return double(Combed) / double(Looked);
}

void AddFrameEvidence(const LumaPicture& Before, const LumaPicture& Current,
                      const LumaPicture& After, ScanEvidence& Evidence) {
    // Every picture combs a little where it has fine lines of its own: what counts is how its
    // own fields weave against each field of it woven with the other field of either
    // neighbour, as a field matcher tries them. One of those may be the frame itself again (a
    // telecined neighbour that shares a field with it), so a whole frame is one that weaves
    // clearly better than the second best of them.
    const double Own = CombedShare(Current, Current);
    double Tried[] = {CombedShare(Current, Before), CombedShare(Current, After),
                      CombedShare(Before, Current), CombedShare(After, Current)};
    std::sort(std::begin(Tried), std::end(Tried));
    const double Best = Tried[0], SecondBest = Tried[1];
    if (std::max(Own, SecondBest) <= StillShare)
        ++Evidence.Still;
    else if (Best * MatchedRatio <= Own)
        ++Evidence.Matched;
    else if (Own * CleanRatio <= SecondBest)
        ++Evidence.Clean;
    else
        ++Evidence.Combed;
}

ScanType ClassifyScan(const PictureCensus& Census, const ScanEvidence& Evidence) {
    if (Census.Pictures <= 0)
        return ScanType::Unknown;
    const double Pictures = double(Census.Pictures);
    const double Repeated = double(Census.Repeated) / Pictures;
    if (Repeated >= PulldownShare)
        return ScanType::SoftTelecine;
    if (Repeated >= SomePulldownShare)
        return ScanType::Mixed;
    // Interlaced where the stream codes most pictures so and its fields tell nothing, or where
    // most frames comb; the field order is the one the stream codes.
    const ScanType Interlaced = Census.TopFirst * 2 >= Census.Interlaced ? ScanType::InterlacedTff
                                                                         : ScanType::InterlacedBff;
    const int Telling = Evidence.Clean + Evidence.Matched + Evidence.Combed;
    if (Telling < RunFrames)
        return double(Census.Interlaced) * 2 > Pictures ? Interlaced : ScanType::Progressive;
    const double Matched = double(Evidence.Matched) / Telling;
    const double Combed = double(Evidence.Combed) / Telling;
    if (Matched >= KindShare && Combed >= KindShare)
        return ScanType::Mixed;
    if (Combed >= InterlacedShare)
        return Interlaced;
    if (Matched >= KindShare)
        return ScanType::HardTelecine;
    return ScanType::Progressive;
}

ScanEvidence SampleScanEvidence(TMPEG2Decoder& Decoder) {
    ScanEvidence Evidence;
    const int Width = Decoder.FrameInfo.Width;
    const int Height = Decoder.FrameInfo.Height;
    for (int Run = 0; Run < SampleRuns; ++Run) {
        Decoder.Seek(Decoder.FileSize * Run / SampleRuns);
        std::vector<LumaPicture> Frames;
        for (int I = 0; I < RunFrames; ++I) {
            const uint8_t* Frame = Decoder.GetFrame();
            if (!Frame)
                break;
            Frames.push_back(LumaOf(Frame, Width, Height));
        }
        for (size_t I = 1; I + 1 < Frames.size(); ++I)
            AddFrameEvidence(Frames[I - 1], Frames[I], Frames[I + 1], Evidence);
    }
    return Evidence;
}

ScanType DetectScanType(const PictureCensus& Census, TMPEG2Decoder& Decoder) {
    if (Census.Pictures > 0 && double(Census.Repeated) >= SomePulldownShare * Census.Pictures)
        return ClassifyScan(Census, {});
    return ClassifyScan(Census, SampleScanEvidence(Decoder));
}
