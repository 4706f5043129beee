#pragma once

// One DVD title as one program stream: its cells (angle 1) read one after another in the order
// of its program chains, across the title set's VOB files, so that the decoder steps through
// the title and goes to any of its frames as through one VOB. Where a cell starts its time
// stamps afresh (a title joined from separate recordings), its stamps are moved on to follow
// the cells before, so the title's frames count on without a jump.

#include "core/source_info.h"
#include "video/dvd_disc.h"
#include "video/dvd_packs.h"
#include "video/mpeg2_source.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The title's stretches of sectors (one for a cell, one for each interleaved unit of an
// interleaved cell) and how far each moves its time stamps. Exposed for the tests.
struct DvdStretch {
    int64_t First = 0;   // sector in the title set's VOB files
    int64_t Sectors = 0; // how many
    int64_t Shift = 0;   // added to its PTS and DTS, 1/90000 s
};

// Reads the NAV pack at a sector of the title set's VOBs; false where there is none.
using DvdNavReader = std::function<bool(int64_t Sector, DvdNavPack& Nav)>;

// The stretches that play Cell: the whole cell, or the interleaved units of its own path.
std::vector<DvdStretch> CellStretches(const DvdCell& Cell, const DvdNavReader& ReadNav);

// The stretches that play Title, in order, with the shifts that make its time stamps run on
// where a cell starts them afresh.
std::vector<DvdStretch> LayOutTitle(const DvdTitle& Title, const DvdNavReader& ReadNav);

// The source as a disc title opens: Kind, Path, the title chosen (the longest for 0), Titles
// (those that can be played), Files, the picture as the title set describes it and the running
// time. LeftOut, where given, gets why the titles that cannot be played are left out. Raises
// what DvdDisc and its Title raise, and for a title whose video is encrypted.
SourceInfo ReadDvdSource(const QString& Path, int Title, const ProgressHook& Progress = {},
                         QStringList* LeftOut = nullptr);

// Opens title Title (0: the longest) of the DVD folder or image at Path. Raises KadrelError
// with what DvdDisc raises, and for a title whose video is encrypted; null when the title
// holds no MPEG-2 video.
std::unique_ptr<Mpeg2Source> OpenDvdTitleSource(const QString& Path, int Title);

// Hands Write the bytes of title Title (0: the longest) of the DVD at Path, as
// OpenDvdTitleSource reads them, in order, until they end or Write returns false. Raises what
// OpenDvdTitleSource raises, and KadrelError where the disc cannot be read to the title's end.
void WriteDvdTitleStream(const QString& Path, int Title,
                         const std::function<bool(const uint8_t* Data, int64_t Size)>& Write);
