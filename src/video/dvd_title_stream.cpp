#include "video/dvd_title_stream.h"

#include "core/errors.h"
#include "core/std_func.h"
#include "video/dvd_disc.h"
#include "video/dvd_packs.h"

#include <algorithm>

namespace {

// Sectors read at a time: what libavformat asks for in one read.
constexpr int ChunkSectors = 16;
// Sectors looked at for scrambling, at the start of the title and in its middle.
constexpr int ScrambleProbe = 16;
// An interleaved unit's next-unit address where there is none.
constexpr uint32_t NoNextUnit = 0x7FFFFFFF;

// Ticks rounded to whole fields of the frame rate: a cell's pictures start on a field.
int64_t WholeFields(int64_t Ticks, const Fraction& Rate) {
    const double PerField = 90000.0 * double(Rate.den()) / (2.0 * double(Rate.num()));
    return RoundHalfEven(double(RoundHalfEven(double(Ticks) / PerField)) * PerField);
}

DvdNavReader NavReader(DvdVobs& Vobs) {
    return [&Vobs](int64_t Sector, DvdNavPack& Nav) {
        uint8_t Buffer[DvdSectorBytes];
        return Vobs.Read(Sector, 1, Buffer) && ReadNavPack(Buffer, Nav);
    };
}

// An encrypted disc copied without being decrypted holds scrambled audio and video: refused
// before any of it reaches the decoder, which would show noise.
void RefuseScrambled(const DvdTitle& Title, const std::vector<DvdStretch>& Stretches,
                     DvdVobs& Vobs) {
    int64_t Total = 0;
    for (const DvdStretch& Stretch : Stretches)
        Total += Stretch.Sectors;
    for (const int64_t Probe : {int64_t{0}, Total / 2}) {
        int64_t Into = Probe;
        for (const DvdStretch& Stretch : Stretches) {
            if (Into >= Stretch.Sectors) {
                Into -= Stretch.Sectors;
                continue;
            }
            const int Count = int(std::min<int64_t>(ScrambleProbe, Stretch.Sectors - Into));
            std::vector<uint8_t> Sectors(size_t(Count) * DvdSectorBytes);
            if (!Vobs.Read(Stretch.First + Into, Count, Sectors.data()))
                break;
            for (int I = 0; I < Count; ++I)
                if (SectorScrambled(Sectors.data() + size_t(I) * DvdSectorBytes))
                    throw KadrelError(
                        QStringLiteral("This DVD is encrypted: the video of title %1 is "
                                       "scrambled. Kadrel does not decrypt discs; make a "
                                       "decrypted copy with a tool of your own and open that.")
                            .arg(Title.Info.Number));
            break;
        }
    }
}

// The title's stretches of sectors, read one after another, as one program stream.
class TitleInput : public ByteInput {
public:
    TitleInput(const QString& Path, int Number)
        : Disc(Path), Chosen(Disc.Title(Number)), Vobs(Disc, Chosen.TitleSet),
          Stretches(LayOutTitle(Chosen, NavReader(Vobs))) {
        RefuseScrambled(Chosen, Stretches, Vobs);
        for (const DvdStretch& Stretch : Stretches) {
            Starts.push_back(Total);
            Total += Stretch.Sectors;
        }
    }

    int64_t Size() const override { return Total * DvdSectorBytes; }

    int64_t Read(uint8_t* Buffer, int64_t Count) override {
        int64_t Done = 0;
        while (Done < Count && At < Size() && Load(At / DvdSectorBytes)) {
            const int64_t Offset = At - ChunkFirst * DvdSectorBytes;
            const int64_t Take =
                std::min<int64_t>(Count - Done, int64_t{ChunkCount} * DvdSectorBytes - Offset);
            std::copy_n(Chunk.begin() + Offset, Take, Buffer + Done);
            Done += Take;
            At += Take;
        }
        return Done;
    }

    bool Seek(int64_t Position) override {
        if (Position < 0)
            return false;
        At = Position;
        return true;
    }

    int64_t Pos() const override { return At; }

private:
    // Brings the sectors from Sector on (within its stretch) into Chunk, their time stamps
    // moved as the stretch asks.
    bool Load(int64_t Sector) {
        if (ChunkFirst >= 0 && Sector >= ChunkFirst && Sector < ChunkFirst + ChunkCount)
            return true;
        const size_t I =
            size_t(std::upper_bound(Starts.begin(), Starts.end(), Sector) - Starts.begin() - 1);
        const DvdStretch& Stretch = Stretches[I];
        const int64_t Into = Sector - Starts[I];
        const int Count = int(std::min<int64_t>(ChunkSectors, Stretch.Sectors - Into));
        ChunkFirst = -1;
        if (!Vobs.Read(Stretch.First + Into, Count, Chunk.data()))
            return false;
        if (Stretch.Shift % PtsWrap != 0)
            for (int K = 0; K < Count; ++K)
                ShiftTimeStamps(Chunk.data() + size_t(K) * DvdSectorBytes, Stretch.Shift);
        ChunkFirst = Sector;
        ChunkCount = Count;
        return true;
    }

    DvdDisc Disc;
    const DvdTitle& Chosen;
    DvdVobs Vobs;
    std::vector<DvdStretch> Stretches;
    std::vector<int64_t> Starts; // where each stretch starts in the title, in sectors
    int64_t Total = 0;           // sectors
    int64_t At = 0;              // byte position
    std::vector<uint8_t> Chunk = std::vector<uint8_t>(size_t(ChunkSectors) * DvdSectorBytes);
    int64_t ChunkFirst = -1; // the title's sector Chunk starts with; -1: none loaded
    int ChunkCount = 0;
};

} // namespace

std::vector<DvdStretch> CellStretches(const DvdCell& Cell, const DvdNavReader& ReadNav) {
    // An interleaved cell's units of this path: each NAV pack that starts one tells where it
    // ends and where the next one begins. Where that cannot be told, the rest is read whole.
    std::vector<DvdStretch> Stretches;
    int64_t At = Cell.First;
    while (At <= Cell.Last) {
        DvdNavPack Nav;
        if (!Cell.Interleaved || !ReadNav(At, Nav) || Nav.UnitEnd == 0) {
            Stretches.push_back({At, Cell.Last - At + 1, 0});
            break;
        }
        const int64_t End = std::min<int64_t>(At + Nav.UnitEnd, Cell.Last);
        Stretches.push_back({At, End - At + 1, 0});
        if (Nav.NextUnit <= Nav.UnitEnd || Nav.NextUnit >= NoNextUnit)
            break;
        At += Nav.NextUnit;
    }
    return Stretches;
}

std::vector<DvdStretch> LayOutTitle(const DvdTitle& Title, const DvdNavReader& ReadNav) {
    // Cells whose stamps run on from one another form a run. Where a cell starts its stamps
    // afresh, the run before ends where the time of its last picture ends (or, without NAV
    // packs to tell, after the frames its cells play), and the new run is moved to start
    // there, on a whole field.
    std::vector<DvdStretch> Stretches;
    int64_t Shift = 0;
    bool RunStamped = false; // the run's first stamp is known
    int64_t RunFirst = 0;    // the first stamp of the run
    int64_t RunStart = 0;    // where the run starts in the title's time
    int64_t RunFrames = 0;   // frames its cells play so far
    DvdNavPack Last;         // the NAV pack of the last VOBU of the cell before
    bool HaveLast = false;
    for (size_t I = 0; I < Title.Cells.size(); ++I) {
        const DvdCell& Cell = Title.Cells[I];
        DvdNavPack First;
        const bool HaveFirst = ReadNav(Cell.First, First);
        if (I == 0 || (Cell.Discontinuity && HaveFirst)) {
            if (I > 0) {
                // NAV pack times are 32 bits, the stamps' lower ones: the difference wraps
                // there.
                const int64_t Length =
                    RunStamped && HaveLast
                        ? int64_t{uint32_t(Last.EndPtm - uint32_t(RunFirst))}
                        : RunFrames * 90000 * Title.FrameRate.den() / Title.FrameRate.num();
                RunStart += WholeFields(Length, Title.FrameRate);
            } else {
                RunStart = HaveFirst ? First.StartPtm : 0;
            }
            RunStamped = HaveFirst;
            RunFirst = HaveFirst ? First.StartPtm : 0;
            RunFrames = 0;
            Shift = RunStart - RunFirst;
        }
        for (DvdStretch Stretch : CellStretches(Cell, ReadNav)) {
            Stretch.Shift = Shift;
            Stretches.push_back(Stretch);
        }
        RunFrames += Cell.Frames;
        HaveLast = ReadNav(Cell.LastVobu, Last);
    }
    return Stretches;
}

std::unique_ptr<Mpeg2Source> OpenDvdTitleSource(const QString& Path, int Title) {
    return OpenProgramSource(std::make_unique<TitleInput>(Path, Title));
}

void WriteDvdTitleStream(const QString& Path, int Title,
                         const std::function<bool(const uint8_t* Data, int64_t Size)>& Write) {
    TitleInput Input(Path, Title);
    std::vector<uint8_t> Buffer(size_t(ChunkSectors) * DvdSectorBytes);
    while (Input.Pos() < Input.Size()) {
        const int64_t Count = Input.Read(Buffer.data(), int64_t(Buffer.size()));
        if (Count <= 0)
            throw KadrelError(QStringLiteral("Title %1 of \"%2\" cannot be read past byte %3")
                                  .arg(Title)
                                  .arg(Path)
                                  .arg(Input.Pos()));
        if (!Write(Buffer.data(), Count))
            return;
    }
}

SourceInfo ReadDvdSource(const QString& Path, int Title, const ProgressHook& Progress,
                         QStringList* LeftOut) {
    const DvdDisc Disc(Path, Progress);
    const DvdTitle& Chosen = Disc.Title(Title);
    DvdVobs Vobs(Disc, Chosen.TitleSet);
    RefuseScrambled(Chosen, LayOutTitle(Chosen, NavReader(Vobs)), Vobs);
    SourceInfo Source;
    Source.Kind = SourceKind::DvdTitle;
    Source.Path = Path;
    Source.Title = Chosen.Info.Number;
    for (const DvdTitle& Each : Disc.Titles()) {
        if (Each.Problem.isEmpty())
            Source.Titles.append(Each.Info);
        else if (LeftOut)
            *LeftOut << Each.Problem;
    }
    Source.Files = Disc.Files(Chosen);
    Source.Width = Chosen.Width;
    Source.Height = Chosen.Height;
    Source.DisplayAspect = Chosen.DisplayAspect;
    Source.SampleAspect = SampleAspectOf(Chosen.DisplayAspect, Chosen.Width, Chosen.Height);
    Source.FrameRate = Chosen.FrameRate;
    Source.Seconds = Chosen.Info.Seconds;
    Source.Frames = Chosen.Info.Frames;
    Source.Tracks = Chosen.Tracks;
    for (const int64_t Frame : Chosen.ChapterFrames)
        Source.ChapterSeconds.append(double(Frame) * Chosen.FrameRate.den() /
                                     Chosen.FrameRate.num());
    return Source;
}
