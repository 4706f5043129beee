#include "video/mpeg2_ts_clock.h"

#include "video/mpeg2_source.h"

#include <algorithm>

namespace {

constexpr int TsPacket = 188;
constexpr uint8_t SyncByte = 0x47;
// Bytes read from the file at a time.
constexpr int64_t ChunkBytes = 16 * 1024;
// A sync byte is trusted where the next two packets start with one too; the packet size is
// settled by eight in a row.
constexpr int SyncChecks = 3;
constexpr int SizeChecks = 8;
// Where the first packet must start.
constexpr int64_t HeadBytes = 8 * 1024;
// How much of the video a sample of the walk stands for, in 1/90000 s, and the spacing in
// bytes before the rate is known.
constexpr int64_t SampleTicks = 4 * 90000;
constexpr int64_t FirstSpacing = 1024 * 1024;
constexpr int64_t LeastSpacing = 64 * 1024;
constexpr int64_t MostSpacing = 64 * 1024 * 1024;
// Stamps read are decode times where the stream gives them, else presentation times, which
// go back over the reordered B-pictures: by less than a second.
constexpr int64_t MaxReorder = 90000;

int64_t ReadStamp(const uint8_t* P) {
    return (int64_t{(P[0] >> 1) & 0x07} << 30) | (int64_t{P[1]} << 22) |
           (int64_t{P[2] >> 1} << 15) | (int64_t{P[3]} << 7) | (P[4] >> 1);
}

} // namespace

int64_t StampDifference(int64_t A, int64_t B) {
    const int64_t Forward = ((B - A) % StampWrap + StampWrap) % StampWrap;
    return Forward >= StampWrap / 2 ? Forward - StampWrap : Forward;
}

bool TsStampReader::Open(const QString& FileName, int StreamPid) {
    File.setFileName(FileName);
    Pid = StreamPid;
    Buffer.clear();
    if (!File.open(QIODevice::ReadOnly))
        return false;
    FileSize = File.size();
    for (const int Size : {188, 192, 204}) {
        PacketSize = Size;
        for (int64_t At = FindSync(0, HeadBytes); At >= 0; At = FindSync(At + 1, HeadBytes))
            if (Fill(At, std::min<int64_t>(SizeChecks * Size, FileSize - At)) &&
                Synced(At, SizeChecks))
                return true;
    }
    return false;
}

bool TsStampReader::Fill(int64_t From, int64_t Count) {
    if (From >= BufferStart && From + Count <= BufferStart + Buffer.size())
        return true;
    if (From + Count > FileSize || !File.seek(From))
        return false;
    Buffer = File.read(std::max(Count, ChunkBytes));
    BufferStart = From;
    Read += Buffer.size();
    return Buffer.size() >= Count;
}

bool TsStampReader::Synced(int64_t At, int Checks) const {
    // The checks that fall past the end of the file pass: the last packets have no
    // followers to vouch for them.
    for (int I = 0; I < Checks; ++I) {
        const int64_t Byte = At + int64_t{I} * PacketSize;
        if (Byte >= FileSize)
            return I > 0;
        if (static_cast<uint8_t>(Buffer[static_cast<qsizetype>(Byte - BufferStart)]) != SyncByte)
            return false;
    }
    return true;
}

int64_t TsStampReader::FindSync(int64_t From, int64_t Until) {
    const int64_t Span = int64_t{SyncChecks - 1} * PacketSize + 1;
    for (int64_t At = From; At < Until && At < FileSize; ++At) {
        if (!Fill(At, std::min(Span, FileSize - At)))
            return -1;
        if (Synced(At, SyncChecks))
            return At;
    }
    return -1;
}

bool TsStampReader::Next(int64_t From, int64_t Until, int64_t Limit, int64_t& At, int64_t& Stamp) {
    // The demuxer counts a packet from its sync byte less what a longer packet adds, so a
    // 192-byte packet from its time code; positions here are counted the same way.
    const int64_t Lead = PacketSize - TsPacket;
    const int64_t Start = std::max<int64_t>(0, From);
    const int64_t End = std::min(FileSize, Start + std::max<int64_t>(0, Limit));
    int64_t Sync = FindSync(Start + Lead, End);
    while (Sync >= 0 && Sync - Lead < Until && Sync < End) {
        if (!Fill(Sync, TsPacket))
            return false;
        const auto* P = reinterpret_cast<const uint8_t*>(Buffer.constData() + (Sync - BufferStart));
        if (P[0] != SyncByte) {
            Sync = FindSync(Sync + 1, End);
            continue;
        }
        const bool UnitStart = P[1] & 0x40;
        const int PacketPid = ((P[1] & 0x1F) << 8) | P[2];
        const int Control = (P[3] >> 4) & 0x03;
        // The payload follows the adaptation field where there is one.
        const int Payload = 4 + ((Control & 0x02) ? 1 + P[4] : 0);
        if (UnitStart && PacketPid == Pid && (Control & 0x01) && Payload + 19 <= TsPacket) {
            const uint8_t* Pes = P + Payload;
            const int Flags = Pes[7] >> 6;
            if (Pes[0] == 0 && Pes[1] == 0 && Pes[2] == 1 && Flags >= 2) {
                At = Sync - Lead;
                Stamp = ReadStamp(Flags == 3 ? Pes + 14 : Pes + 9);
                return true;
            }
        }
        Sync += PacketSize;
    }
    return false;
}

void TsClock::Start(TsStampReader* StampReader, int64_t Ticks) {
    Reader = StampReader;
    FrameTicks = Ticks;
    Samples.clear();
    SpliceCount = 0;
    Sample First;
    Complete = !Reader->Next(0, Reader->Size(), MaxGapBytes, First.Position, First.Stamp);
    if (!Complete) {
        First.Time = First.Stamp;
        Samples.push_back(First);
    }
}

int64_t TsClock::Spacing() const {
    // A few seconds of the video at the rate seen so far.
    const int64_t Ticks = Samples.back().Time - Samples.front().Time;
    if (Samples.size() < 2 || Ticks <= 0)
        return FirstSpacing;
    const int64_t Bytes = Samples.back().Position - Samples.front().Position;
    return std::clamp(Bytes * SampleTicks / Ticks, LeastSpacing, MostSpacing);
}

void TsClock::Reach(int64_t Position) {
    while (!Complete && Samples.back().Position < Position)
        Step();
}

void TsClock::Step() {
    const Sample Last = Samples.back();
    const int64_t Size = Reader->Size();
    Sample Next;
    if (Reader->Next(Last.Position + Spacing(), Size, MaxGapBytes, Next.Position, Next.Stamp)) {
        Add(Last, Next);
        return;
    }
    // The video ends before the next sample would be taken: the rest of it, stamp by stamp.
    Sample Before = Last;
    while (Reader->Next(Before.Position + 1, Size, MaxGapBytes, Next.Position, Next.Stamp)) {
        Add(Before, Next);
        Before = Samples.back();
    }
    Complete = true;
}

bool TsClock::Follows(const Sample& Before, const Sample& After) const {
    const int64_t Ticks = StampDifference(Before.Stamp, After.Stamp);
    return Ticks >= -MaxReorder && Ticks <= MaxStampGap;
}

void TsClock::Add(const Sample& Before, Sample After) {
    if (!Follows(Before, After))
        return FindSplice(Before, After);
    After.Time = Before.Time + StampDifference(Before.Stamp, After.Stamp);
    Samples.push_back(After);
}

void TsClock::FindSplice(Sample Before, Sample After) {
    // Before and After disagree: halve the bytes between them, keeping a stamp that agrees
    // with Before as the new Before and one that does not as the new After, until no stamp
    // lies between them. No stamp starts in [Clear, After) at any time.
    int64_t Clear = After.Position;
    for (;;) {
        const int64_t Middle = Before.Position + (Clear - Before.Position) / 2;
        if (Middle <= Before.Position)
            break;
        Sample Probe;
        if (!Reader->Next(Middle, After.Position, After.Position - Middle + 1, Probe.Position,
                          Probe.Stamp)) {
            Clear = Middle;
            continue;
        }
        if (Follows(Before, Probe)) {
            Probe.Time = Before.Time + StampDifference(Before.Stamp, Probe.Stamp);
            Samples.push_back(Probe);
            Before = Probe;
        } else {
            After = Probe;
            Clear = Probe.Position;
        }
    }
    // The first picture after the join follows the last one before it.
    After.Time = Before.Time + FrameTicks;
    Samples.push_back(After);
    ++SpliceCount;
}

void TsClock::Bounds(int64_t Time, int64_t& Low, int64_t& High) {
    while (!Complete && Samples.back().Time <= Time)
        Step();
    // Stamps are decode times where there are any: a picture shown by Time was decoded
    // before the first stamp after it, and an I-picture is shown within a GOP of its place.
    for (const Sample& S : Samples) {
        if (S.Time <= Time - MaxStampGap && S.Position > Low)
            Low = S.Position;
        if (S.Time > Time) {
            High = std::min(High, S.Position);
            break;
        }
    }
}

int64_t TsClock::TimeOf(int64_t Position, int64_t Stamp) const {
    if (Samples.empty())
        return Stamp;
    // The last sample at or before the packet; a packet before the first one counts from it.
    // Samples sit at packet starts, so a few bytes of difference in how a position is
    // counted cannot move a packet past one.
    const auto After =
        std::upper_bound(Samples.begin(), Samples.end(), Position + TsPacket - 1,
                         [](int64_t At, const Sample& S) { return At < S.Position; });
    const Sample& From = After == Samples.begin() ? Samples.front() : *(After - 1);
    return From.Time + StampDifference(From.Stamp, Stamp);
}
