#include "video/mpeg2_es_source.h"

#include "video/mpeg2_gop_clock.h"

#include <QFile>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// A picture's data never runs this far past one of its start codes: beyond lies no video.
constexpr int64_t MaxSliceBytes = 256 * 1024;
// Enough bytes for any header with its extensions.
constexpr size_t HeaderBytes = 256;

} // namespace

EsScanner::EsScanner(const uint8_t* Data, size_t Size) : Data(Data), Size(Size) {
    Clock.StartAt(0);
}

bool EsScanner::Step() {
    if (Finished)
        return false;
    // A picture's data never runs more than MaxSliceBytes past one of its start codes, and the
    // next picture comes within MaxGapBytes: beyond lies no video, which is not scanned.
    const int64_t Limit = InPicture ? LastCode + MaxSliceBytes : LastEnd + MaxGapBytes;
    At = Next(At, Limit);
    if (At >= Size && InPicture && Limit < static_cast<int64_t>(Size)) {
        EndPicture(Limit);
        At = static_cast<size_t>(Limit);
        return true;
    }
    if (At >= Size) {
        Finish();
        return false;
    }
    const uint8_t Code = Data[At + 3];
    const int64_t Position = static_cast<int64_t>(At);
    At += 3;
    if (Code >= 0x01 && Code <= StartCode::LastSlice) {
        if (InPicture) {
            InSlices = true;
            LastCode = Position;
        }
        return true;
    }
    if (Code == StartCode::Picture && InSlices && SecondField())
        return true;
    if (InSlices)
        EndPicture(Position);
    if (!Open) {
        Open = true;
        UnitStart = Position;
    }
    LastCode = Position;
    Header(Code);
    return true;
}

void EsScanner::Finish() {
    if (InPicture)
        EndPicture(std::min<int64_t>(static_cast<int64_t>(Size), LastCode + MaxSliceBytes));
    PlaceGop();
    At = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(Size), std::max(LastCode, LastEnd) + MaxGapBytes));
    Finished = true;
}

size_t EsScanner::Next(size_t From, int64_t Limit) const {
    // The next start code 00 00 01 at or after From and before Limit, else Size. Every third
    // byte is looked at: a start code has its 01 there or within the next two.
    const size_t End = std::min(Size, static_cast<size_t>(std::max<int64_t>(Limit, 0)) + 3);
    for (size_t I = From; I + 3 < End;) {
        const uint8_t Third = Data[I + 2];
        if (Third > 1)
            I += 3;
        else if (Third == 1 && Data[I + 1] == 0 && Data[I] == 0)
            return I;
        else
            ++I;
    }
    return Size;
}

size_t EsScanner::Avail(size_t From) const {
    return std::min(HeaderBytes, Size - From);
}

void EsScanner::Header(uint8_t Code) {
    const size_t From = At - 3;
    if (Code == StartCode::Sequence) {
        MpegSequenceHeader Sequence;
        if (ParseSequenceHeader(Data + From, Avail(From), Sequence)) {
            if (First.Width == 0)
                First = Sequence;
            Progressive = Sequence.Progressive;
        }
    } else if (Code == StartCode::Gop) {
        PlaceGop();
        NewGop = true;
    } else if (Code == StartCode::Picture) {
        PictureStart Start;
        if (!ParsePictureStart(Data + From, Avail(From), Start))
            return;
        InPicture = true;
        Picture = Start;
    } else if (Code == StartCode::SequenceEnd && InPicture) {
        EndPicture(static_cast<int64_t>(From) + 4);
    }
}

bool EsScanner::SecondField() {
    // A field picture after the first field of the same frame belongs to its unit.
    const size_t From = At - 3;
    PictureStart Start;
    if (Picture.Structure == 3 || Paired || !ParsePictureStart(Data + From, Avail(From), Start) ||
        Start.Structure == 3 || Start.Structure == Picture.Structure ||
        Start.TemporalReference != Picture.TemporalReference)
        return false;
    Paired = true;
    InSlices = false;
    LastCode = static_cast<int64_t>(From);
    return true;
}

void EsScanner::EndPicture(int64_t End) {
    EsPicture Entry;
    Entry.Position = UnitStart;
    Entry.Size = End - UnitStart;
    Entry.CodingType = Picture.CodingType;
    Found.push_back(Entry);
    GopPicture Placed;
    Placed.TemporalReference = Picture.TemporalReference;
    Placed.Fields = PictureFields(Picture, Progressive);
    Placed.GopHeader = NewGop;
    Gop.push_back(Placed);
    NewGop = false;
    InPicture = InSlices = Paired = Open = false;
    LastEnd = End;
}

void EsScanner::PlaceGop() {
    std::vector<int64_t> Fields;
    if (Gop.empty() || !Clock.Place(Gop, Fields))
        return;
    const size_t From = Found.size() - Gop.size();
    for (size_t I = 0; I < Fields.size(); ++I)
        Found[From + I].Field = Fields[I];
    Gop.clear();
    PlacedCount = Found.size();
}

namespace {

class ElementarySource : public Mpeg2Source {
public:
    ~ElementarySource() override {
        if (Mapped)
            File.unmap(Mapped);
    }

    bool Open(const QString& FileName) {
        File.setFileName(FileName);
        if (!File.open(QIODevice::ReadOnly))
            return false;
        FileSize = File.size();
        Mapped = FileSize > 0 ? File.map(0, FileSize) : nullptr;
        if (!Mapped)
            return false;
        Scanner = std::make_unique<EsScanner>(Mapped, static_cast<size_t>(FileSize));
        // The first GOP: the sequence header, and the first pictures with their times.
        ScanWhile([this] { return Scanner->Placed() == 0; });
        if (Scanner->Placed() == 0)
            return false;
        SequenceHeader = Scanner->Header();
        if (SequenceHeader.RateNum <= 0) {
            SequenceHeader.RateNum = 25;
            SequenceHeader.RateDen = 1;
        }
        // One field per tick: the time stamps are the pictures' fields.
        TbNum = SequenceHeader.RateDen;
        TbDen = 2 * SequenceHeader.RateNum;
        HasIndex = true;
        return true;
    }

    bool Seek(int64_t Position) override {
        Allowance = -1;
        Blocked = false;
        // Scanned until a picture at or after Position has its time, or to the end.
        ScanWhile([this, Position] {
            return Scanner->Placed() == 0 || Pictures()[Scanner->Placed() - 1].Position < Position;
        });
        const auto Begin = Pictures().begin();
        Next = std::lower_bound(Begin, Begin + Scanner->Placed(), Position,
                                [](const EsPicture& P, int64_t To) { return P.Position < To; }) -
               Begin;
        return true;
    }

    bool Read(AVPacket* Packet) override {
        ScanWhile([this] { return Next >= Scanner->Placed(); });
        if (Next >= Scanner->Placed())
            return false;
        const EsPicture& Picture = Pictures()[Next];
        if (Granted(Picture.Size) < Picture.Size) {
            Blocked = true;
            return false;
        }
        if (av_new_packet(Packet, static_cast<int>(Picture.Size)) < 0)
            return false;
        std::copy_n(Mapped + Picture.Position, Picture.Size, Packet->data);
        Count(Picture.Size);
        Packet->pos = Picture.Position;
        Packet->pts = Picture.Field;
        ++Next;
        return true;
    }

    int64_t Tell() const override {
        return Next < Scanner->Placed() ? Pictures()[Next].Position : Scanner->Scanned();
    }

    bool KeyPictureAt(int64_t Pts, int64_t Below, int64_t& Position,
                      int64_t& KeyPts) const override {
        // Scanned until an I-picture shown after Pts (or one at Below) is placed, or to the
        // end; then the last I-picture shown at or before Pts, back to one before Below.
        // I-pictures come in display order.
        auto* Self = const_cast<ElementarySource*>(this);
        Self->ScanWhile([Self, Pts, Below] {
            const std::vector<size_t>& K = Self->Keys;
            return K.empty() || (Self->Pictures()[K.back()].Field <= Pts &&
                                 Self->Pictures()[K.back()].Position < Below);
        });
        auto Key = std::upper_bound(Keys.begin(), Keys.end(), Pts, [this](int64_t At, size_t I) {
            return At < Pictures()[I].Field;
        });
        while (Key != Keys.begin()) {
            const EsPicture& Picture = Pictures()[*--Key];
            if (Picture.Position < Below) {
                Position = Picture.Position;
                KeyPts = Picture.Field;
                return true;
            }
        }
        return false;
    }

private:
    const std::vector<EsPicture>& Pictures() const { return Scanner->Pictures(); }

    // Scans on while Going holds (and the scan has not ended), keeping the list of placed
    // I-pictures and the count of bytes looked at. The scan is bounded by itself (it stops
    // MaxGapBytes after the last picture), so it uses none of a read's allowance.
    template <typename TGoing> void ScanWhile(TGoing Going) {
        const int64_t Before = Scanner->Scanned();
        auto NoteKeys = [this] {
            for (; KeysUpTo < Scanner->Placed(); ++KeysUpTo)
                if (Pictures()[KeysUpTo].CodingType == 1)
                    Keys.push_back(KeysUpTo);
        };
        while ((Pictures().empty() || Going()) && Scanner->Step())
            NoteKeys();
        NoteKeys();
        TotalRead += Scanner->Scanned() - Before;
    }

    QFile File;
    uchar* Mapped = nullptr;
    std::unique_ptr<EsScanner> Scanner;
    std::vector<size_t> Keys; // the placed I-pictures
    size_t KeysUpTo = 0;      // placed pictures looked at for them
    size_t Next = 0;
};

} // namespace

std::unique_ptr<Mpeg2Source> OpenElementarySource(const QString& FileName) {
    auto Source = std::make_unique<ElementarySource>();
    if (!Source->Open(FileName))
        return nullptr;
    return Source;
}
