/*
 * Indexes an MPEG-1/2 elementary stream and serves it as one-picture packets. TScanner walks the
 * mapped bytes start code by start code. It groups each picture with the sequence and GOP headers
 * before it into a unit, records its byte span and coding type, and hands each GOP to TGopClock
 * for display fields. TElementarySource builds that index once at open, seeks by binary search
 * over unit positions, and reads each unit into a packet stamped with its field. Keys lets it find
 * I-pictures for a time.
 */
#include "source/mpeg2_es_source.h"

#include "source/mpeg2_gop_clock.h"

#include <QFile>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr uint8_t PictureCode = 0x00;
constexpr uint8_t LastSliceCode = 0xAF;
constexpr uint8_t SequenceCode = 0xB3;
constexpr uint8_t SequenceEndCode = 0xB7;
constexpr uint8_t GopCode = 0xB8;
// A picture's data never runs this far past one of its start codes: beyond lies no video.
constexpr int64_t MaxSliceBytes = 256 * 1024;
// Enough bytes for any header with its extensions.
constexpr size_t HeaderBytes = 256;

class TScanner {
public:
    TScanner(const uint8_t* Data, size_t Size) : Data(Data), Size(Size) { Clock.StartAt(0); }

    TEsIndex Run() {
        size_t At = 0;
        // Each handled code moves the search three bytes on, past its 00 00 01 prefix.
        for (;; At += 3) {
            // A picture's data never runs more than MaxSliceBytes past one of its start codes,
            // and the next picture comes within MaxGapBytes: beyond lies no video, which is
            // not scanned.
            const int64_t Limit = InPicture ? LastCode + MaxSliceBytes : LastEnd + MaxGapBytes;
            At = Next(At, Limit);
            // No code was found before the limit while a picture is open, so the picture is cut
            // off MaxSliceBytes past its last slice code. Scanning then resumes there under the
            // gap limit. For example, a last slice code at 1000 ends the picture at 1000 + 262144
            // = 263144.
            if (At >= Size && InPicture && Limit < static_cast<int64_t>(Size)) {
                EndPicture(Limit);
                At = static_cast<size_t>(Limit);
                continue;
            }
            // At the file end, or with no code within MaxGapBytes of the last picture, the scan
            // stops.
            if (At >= Size)
                break;
            // Next returns only a prefix whose code byte lies before Size, so this read stays in
            // bounds.
            const uint8_t Code = Data[At + 3];
            const int64_t Position = static_cast<int64_t>(At);
            // Slice codes 0x01 to 0xAF: only the latest one of an open picture is kept, since it
            // sets the slice limit. Slices before any picture header are passed over.
            if (Code >= 0x01 && Code <= LastSliceCode) {
                if (InPicture) {
                    InSlices = true;
                    LastCode = Position;
                }
                continue;
            }
            // A second field with the same temporal reference and the other structure joins the
            // open unit instead of ending it.
            if (Code == PictureCode && InSlices && SecondField(At))
                continue;
            // Any other code after slices closes the picture here, so headers before the next
            // picture header start the next unit.
            if (InSlices)
                EndPicture(Position);
            if (!Open) {
                Open = true;
                UnitStart = Position;
            }
            LastCode = Position;
            Header(At, Code);
        }
        // A picture still open at the end runs to the file end or its slice limit, whichever comes
        // first.
        if (InPicture)
            EndPicture(std::min<int64_t>(static_cast<int64_t>(Size), LastCode + MaxSliceBytes));
        PlaceGop();
        // Scanned reaches the end of the last allowance, capped at the file size.
        Index.Scanned = std::min<int64_t>(static_cast<int64_t>(Size),
                                          std::max(LastCode, LastEnd) + MaxGapBytes);
        return std::move(Index);
    }

private:
    // The next start code 00 00 01 at or after From and before Limit, else Size.
    size_t Next(size_t From, int64_t Limit) const {
        // The limit is widened by 3 so that a code starting just before Limit is still found
        // whole; a negative limit counts as 0.
        const size_t End = std::min(Size, static_cast<size_t>(std::max<int64_t>(Limit, 0)) + 3);
        // Look for the 01, then at the two bytes before it.
        for (size_t At = From + 2; At + 1 < End;) {
            const void* One = std::memchr(Data + At, 1, End - 1 - At);
            if (!One)
                break;
            At = static_cast<const uint8_t*>(One) - Data;
            // At is at least From + 2 here, so both bytes before it are in range.
            if (Data[At - 1] == 0 && Data[At - 2] == 0)
                return At - 2;
            ++At;
        }
        return Size;
    }

    size_t Avail(size_t At) const { return std::min(HeaderBytes, Size - At); }

    void Header(size_t At, uint8_t Code) {
        if (Code == SequenceCode) {
            TSequenceHeader Sequence;
            if (ParseSequenceHeader(Data + At, Avail(At), Sequence)) {
                if (Index.Header.Width == 0)
                    Index.Header = Sequence;
                Progressive = Sequence.Progressive;
            }
        } else if (Code == GopCode) {
            PlaceGop();
            NewGop = true;
        } else if (Code == PictureCode) {
            TPictureStart Start;
            if (!ParsePictureStart(Data + At, Avail(At), Start))
                return;
            InPicture = true;
            Picture = Start;
        } else if (Code == SequenceEndCode && InPicture) {
            // A sequence end code belongs to the picture before it: its 4 bytes go into that unit.
            EndPicture(static_cast<int64_t>(At) + 4);
        }
    }

    // A field picture after the first field of the same frame belongs to its unit.
    bool SecondField(size_t At) {
        TPictureStart Start;
        // Refused when the open picture is a frame (structure 3) or already paired, or when the
        // new header is a frame, the same field or another temporal reference.
        if (Picture.Structure == 3 || Paired || !ParsePictureStart(Data + At, Avail(At), Start) ||
            Start.Structure == 3 || Start.Structure == Picture.Structure ||
            Start.TemporalReference != Picture.TemporalReference)
            return false;
        Paired = true;
        InSlices = false;
        LastCode = static_cast<int64_t>(At);
        return true;
    }

    // Bare and Stamped stay false: an elementary stream carries no time stamps, so the clock has
    // none to vote with.
    void EndPicture(int64_t End) {
        TEsPicture Entry;
        Entry.Position = UnitStart;
        Entry.Size = End - UnitStart;
        Entry.CodingType = Picture.CodingType;
        Index.Pictures.push_back(Entry);
        TGopPicture Placed;
        Placed.TemporalReference = Picture.TemporalReference;
        Placed.Fields = PictureFields(Picture, Progressive);
        Placed.GopHeader = NewGop;
        Gop.push_back(Placed);
        NewGop = false;
        InPicture = InSlices = Paired = Open = false;
        LastEnd = End;
    }

    void PlaceGop() {
        std::vector<int64_t> Fields;
        if (Gop.empty() || !Clock.Place(Gop, Fields))
            return;
        const size_t First = Index.Pictures.size() - Gop.size();
        for (size_t I = 0; I < Fields.size(); ++I)
            Index.Pictures[First + I].Field = Fields[I];
        Gop.clear();
    }

    const uint8_t* Data;
    size_t Size;
    TEsIndex Index;
    TGopClock Clock;
    std::vector<TGopPicture> Gop; // the pictures of the GOP being read
    TPictureStart Picture;        // the picture being read
    bool Progressive = false;
    bool NewGop = false;
    bool Open = false;      // a unit has begun (at UnitStart)
    bool InPicture = false; // its picture header has been read
    bool InSlices = false;  // and slices of it
    bool Paired = false;    // its second field too
    int64_t UnitStart = 0;
    int64_t LastCode = 0; // the unit's last start code
    int64_t LastEnd = 0;  // where the last picture ended
};

class TElementarySource : public TMPEG2Source {
public:
    bool Open(const QString& FileName) {
        File.setFileName(FileName);
        if (!File.open(QIODevice::ReadOnly))
            return false;
        FileSize = File.size();
        if (FileSize <= 0)
            return false;
        uchar* Mapped = File.map(0, FileSize);
        if (!Mapped)
            return false;
        Index = IndexElementaryStream(Mapped, static_cast<size_t>(FileSize));
        File.unmap(Mapped);
        Count(Index.Scanned);
        if (Index.Pictures.empty())
            return false;
        SequenceHeader = Index.Header;
        // A missing or zero frame rate falls back to 25 frames per second.
        if (SequenceHeader.RateNum <= 0) {
            SequenceHeader.RateNum = 25;
            SequenceHeader.RateDen = 1;
        }
        // One field per tick: the time stamps are the pictures' fields.
        TbNum = SequenceHeader.RateDen;
        // For example, 30000/1001 gives a tick of 1001/60000 s, one field.
        TbDen = 2 * SequenceHeader.RateNum;
        HasIndex = true;
        for (size_t I = 0; I < Index.Pictures.size(); ++I)
            if (Index.Pictures[I].CodingType == 1)
                Keys.push_back(I);
        return true;
    }

    bool Seek(int64_t Position) override {
        Allowance = -1;
        Blocked = false;
        Next = std::lower_bound(Index.Pictures.begin(), Index.Pictures.end(), Position,
                                [](const TEsPicture& P, int64_t To) { return P.Position < To; }) -
               Index.Pictures.begin();
        return true;
    }

    bool Read(AVPacket* Packet) override {
        if (Next >= Index.Pictures.size())
            return false;
        const TEsPicture& Picture = Index.Pictures[Next];
        // A picture the grant cannot cover whole is not read: Blocked is set and reading stops.
        if (Granted(Picture.Size) < Picture.Size) {
            Blocked = true;
            return false;
        }
        if (av_new_packet(Packet, Picture.Size) < 0)
            return false;
        if (!File.seek(Picture.Position) ||
            File.read(reinterpret_cast<char*>(Packet->data), Picture.Size) != Picture.Size) {
            av_packet_unref(Packet);
            return false;
        }
        Count(Picture.Size);
        Packet->pos = Picture.Position;
        Packet->pts = Picture.Field;
        ++Next;
        return true;
    }

    int64_t Tell() const override {
        return Next < Index.Pictures.size() ? Index.Pictures[Next].Position : FileSize;
    }

    bool KeyPictureAt(int64_t Pts, int64_t Below, int64_t& Position,
                      int64_t& KeyPts) const override {
        // I-pictures come in display order: the last one shown at or before Pts, then back
        // to one before Below.
        auto Key = std::upper_bound(Keys.begin(), Keys.end(), Pts, [this](int64_t At, size_t I) {
            return At < Index.Pictures[I].Field;
        });
        while (Key != Keys.begin()) {
            const TEsPicture& Picture = Index.Pictures[*--Key];
            if (Picture.Position < Below) {
                Position = Picture.Position;
                KeyPts = Picture.Field;
                return true;
            }
        }
        return false;
    }

private:
    QFile File;
    TEsIndex Index;
    std::vector<size_t> Keys; // the I-pictures
    size_t Next = 0;
};

} // namespace

TEsIndex IndexElementaryStream(const uint8_t* Data, size_t Size) {
    return TScanner(Data, Size).Run();
}

std::unique_ptr<TMPEG2Source> OpenElementarySource(const QString& FileName) {
    auto Source = std::make_unique<TElementarySource>();
    if (!Source->Open(FileName))
        return nullptr;
    return Source;
}
