#pragma once

// Real-looking letterboxed encodes for judging Autocrop: moving, noisy, textured pictures
// inside bars, encoded by the ffmpeg tool's MPEG-2 encoder at low and high bitrates the way
// DVDs and broadcasts are, each with the bars it truly has. The tests decode short clips of
// every case; the benchmark sets longer ones before HandBrake's scan and the cropdetect filter.

#include <QString>

#include <vector>

// What the picture inside the bars is made of.
enum class CorpusTexture {
    Pattern, // a moving test pattern: hard edges, colours under a texture of moving cells
    Fractal, // a zooming fractal: fine detail, smooth areas under moving cells
    Cells,   // a scrolling cellular automaton: black and white specks
};

// How the clip differs from a plain letterboxed film.
enum class CorpusLook {
    Plain,
    DarkNextToBars, // the picture's top and bottom thirds near black for half the clip
    Subtitles,      // white text burnt into the bottom bar, apart from the picture
    OpensUp,        // the last third of the clip fills the whole frame
    Speck,          // a small bright speck inside the top bar, as a damaged master shows
};

struct CorpusCase {
    const char* Name;
    int Width, Height;    // the picture as shown
    int RateNum, RateDen; // frames per second
    int KbitRate;
    // The true bars on each side, in pixels, of the picture as shown.
    int Top, Bottom, Left, Right;
    CorpusTexture Texture = CorpusTexture::Pattern;
    CorpusLook Look = CorpusLook::Plain;
    const char* BarColour = "black"; // as the ffmpeg tool names colours
    bool Interlaced = false;         // coded as fields, top field first, with field motion
    int CodedHeight = 0;             // rows coded, where more than shown (1088 for 1080)
};

// Every case of the corpus.
const std::vector<CorpusCase>& AutocropCorpus();

// The expected margins: a bar as it is, or none at all where the picture opens up to the full
// frame in some scene; each rounded down to even, as Autocrop proposes them.
struct CorpusMargins {
    int Top, Bottom, Left, Right;
};
CorpusMargins ExpectedMargins(const CorpusCase& Case);

// Encodes Seconds of Case into Path as an MPEG program stream (VOB) with the ffmpeg tool.
// Throws std::runtime_error, with the tool's messages, when it fails or is missing.
void WriteCorpusCase(const CorpusCase& Case, const QString& Path, double Seconds);
