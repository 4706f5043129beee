#pragma once

// The packs of a DVD's VOB files, one to each 2048-byte sector: a pack header, then PES packets
// (a NAV pack starting each VOBU carries a system header and the two navigation packets). What
// reading a title needs of them: the navigation times and interleaving, whether the video is
// scrambled, and moving the time stamps of a cell that starts its clock afresh.

#include <cstdint>

constexpr int DvdSectorBytes = 2048;
// The time stamps of a program stream count 33 bits of 1/90000 s.
constexpr int64_t PtsWrap = int64_t{1} << 33;

// What a NAV pack tells of its VOBU.
struct DvdNavPack {
    // Presentation time of the VOBU's first picture and of the end of its last, 1/90000 s:
    // the lower 32 bits of the time stamps.
    uint32_t StartPtm = 0;
    uint32_t EndPtm = 0;
    // Within an interleaved unit (angles, seamless branches): its last sector, and the first
    // sector of the next unit of the same path, both counted from this pack; 0 outside one.
    uint32_t UnitEnd = 0;
    uint32_t NextUnit = 0;
};

// Reads the NAV pack that Sector (DvdSectorBytes) holds; false when it holds none.
bool ReadNavPack(const uint8_t* Sector, DvdNavPack& Nav);

// True when an audio or video packet of the sector is scrambled: the disc's content is
// encrypted and was copied without being decrypted.
bool SectorScrambled(const uint8_t* Sector);

// Moves every PTS and DTS of the sector's packets by Ticks (1/90000 s), modulo 2^33.
void ShiftTimeStamps(uint8_t* Sector, int64_t Ticks);
