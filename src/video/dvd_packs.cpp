#include "video/dvd_packs.h"

#include <dvdread/nav_types.h>

#include <cstddef>

namespace {

// The navigation packets are private stream 2; their first payload byte tells PCI from DSI.
constexpr uint8_t PrivateStream2 = 0xBF;
constexpr uint8_t PciSubstream = 0x00, DsiSubstream = 0x01;

// Where the fields read below lie in the navigation packets' payloads: libdvdread's packed
// structures mirror the bytes on the disc.
constexpr size_t StartPtmAt = offsetof(pci_t, pci_gi) + offsetof(pci_gi_t, vobu_s_ptm);
constexpr size_t EndPtmAt = offsetof(pci_t, pci_gi) + offsetof(pci_gi_t, vobu_e_ptm);
constexpr size_t UnitEndAt = offsetof(dsi_t, sml_pbi) + offsetof(sml_pbi_t, ilvu_ea);
constexpr size_t NextUnitAt = offsetof(dsi_t, sml_pbi) + offsetof(sml_pbi_t, ilvu_sa);

uint32_t Be32(const uint8_t* P) {
    return uint32_t{P[0]} << 24 | uint32_t{P[1]} << 16 | uint32_t{P[2]} << 8 | P[3];
}

// One packet of a pack: its stream id and where its bytes lie in the sector.
struct Packet {
    uint8_t Id = 0;
    int At = 0;   // the start code
    int Size = 0; // header and payload, cut at the end of the sector
};

// Calls Visit for each packet of the pack in the sector, the system header included, until
// the bytes stop making sense.
template <class Visitor> void ForEachPacket(const uint8_t* Sector, Visitor&& Visit) {
    const auto StartCode = [Sector](int At) {
        return At + 6 <= DvdSectorBytes && Sector[At] == 0 && Sector[At + 1] == 0 &&
               Sector[At + 2] == 1;
    };
    if (!StartCode(0) || Sector[3] != 0xBA)
        return;
    // An MPEG-2 pack header is 14 bytes and its stuffing; MPEG-1's is 12.
    int At = (Sector[4] & 0xC0) == 0x40 ? 14 + (Sector[13] & 7) : 12;
    while (StartCode(At) && Sector[At + 3] >= 0xBB) {
        const int End = At + 6 + (Sector[At + 4] << 8 | Sector[At + 5]);
        Visit(Packet{Sector[At + 3], At, (End < DvdSectorBytes ? End : DvdSectorBytes) - At});
        At = End;
    }
}

// Packets with the MPEG-2 PES header (flags, time stamps) after their length: audio, video
// and private stream 1 (AC-3, DTS, LPCM, subpictures).
bool HasPesHeader(const uint8_t* Sector, const Packet& P) {
    const bool Media = P.Id == 0xBD || (P.Id >= 0xC0 && P.Id <= 0xEF);
    return Media && P.Size >= 9 && (Sector[P.At + 6] & 0xC0) == 0x80;
}

int64_t ReadStamp(const uint8_t* P) {
    return int64_t{P[0] & 0x0E} << 29 | int64_t{P[1]} << 22 | int64_t{P[2] & 0xFE} << 14 |
           int64_t{P[3]} << 7 | P[4] >> 1;
}

// Writes a 33-bit stamp over one, keeping its prefix and marker bits.
void WriteStamp(uint8_t* P, int64_t Stamp) {
    P[0] = static_cast<uint8_t>((P[0] & 0xF1) | ((Stamp >> 29) & 0x0E));
    P[1] = static_cast<uint8_t>(Stamp >> 22);
    P[2] = static_cast<uint8_t>((P[2] & 0x01) | ((Stamp >> 14) & 0xFE));
    P[3] = static_cast<uint8_t>(Stamp >> 7);
    P[4] = static_cast<uint8_t>((P[4] & 0x01) | ((Stamp << 1) & 0xFE));
}

} // namespace

bool ReadNavPack(const uint8_t* Sector, DvdNavPack& Nav) {
    bool Pci = false, Dsi = false;
    ForEachPacket(Sector, [&](const Packet& P) {
        if (P.Id != PrivateStream2 || P.Size < 7)
            return;
        const uint8_t* Payload = Sector + P.At + 7; // after the substream byte
        const size_t Left = static_cast<size_t>(P.Size - 7);
        const uint8_t Substream = Sector[P.At + 6];
        if (Substream == PciSubstream && Left >= EndPtmAt + 4) {
            Nav.StartPtm = Be32(Payload + StartPtmAt);
            Nav.EndPtm = Be32(Payload + EndPtmAt);
            Pci = true;
        } else if (Substream == DsiSubstream && Left >= NextUnitAt + 4) {
            Nav.UnitEnd = Be32(Payload + UnitEndAt);
            Nav.NextUnit = Be32(Payload + NextUnitAt);
            Dsi = true;
        }
    });
    return Pci && Dsi;
}

bool SectorScrambled(const uint8_t* Sector) {
    bool Scrambled = false;
    ForEachPacket(Sector, [&](const Packet& P) {
        // PES_scrambling_control: 00 is clear.
        if (HasPesHeader(Sector, P) && (Sector[P.At + 6] & 0x30) != 0)
            Scrambled = true;
    });
    return Scrambled;
}

void ShiftTimeStamps(uint8_t* Sector, int64_t Ticks) {
    ForEachPacket(Sector, [Sector, Ticks](const Packet& P) {
        if (!HasPesHeader(Sector, P))
            return;
        const int Flags = Sector[P.At + 7] >> 6; // 2: a PTS, 3: a PTS and a DTS
        const int Stamps = Flags == 3 ? 2 : Flags == 2 ? 1 : 0;
        for (int Stamp = 0; Stamp < Stamps && 9 + 5 * (Stamp + 1) <= P.Size; ++Stamp) {
            uint8_t* At = Sector + P.At + 9 + 5 * Stamp;
            const int64_t Moved = (ReadStamp(At) + Ticks) % PtsWrap;
            WriteStamp(At, Moved < 0 ? Moved + PtsWrap : Moved);
        }
    });
}
