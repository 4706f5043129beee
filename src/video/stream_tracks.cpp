/*
 * Finds the audio and subtitle tracks of a program stream or transport stream by parsing the
 * file's opening bytes directly. ProgramStreamTracks walks start codes, skips pack headers and
 * video, and turns private stream 1 sub-streams and MPEG audio streams into tracks.
 * TransportStreamTracks takes the map PID from the first PAT, builds tracks from the first PMT's
 * entries, and then feeds the payloads of those PIDs. Both pass payload bytes and time stamps to
 * Gathered::Take, and Numbered turns the gathered tracks into SourceTracks with codec facts read
 * from their first bytes and a bitrate from their time stamps. ReadStreamTracks reads
 * TrackScanBytes of a file and dispatches on its kind; AddStreamFigures merges such figures into
 * another track list.
 */
#include "video/stream_tracks.h"

#include "core/errors.h"
#include "video/audio_frames.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int HeadBytes = 4096; // enough of a track's bytes to hold a whole frame header

// One track as its packets pass: where its first frame header is looked for, and its bytes
// between its first and last time stamps for a measured bitrate.
struct Gathered {
    SourceTrack Track;
    std::optional<AudioCoding> Coding; // none for LPCM and subtitles
    QByteArray Head;
    // BytesBeforeLast is Bytes as it stood when the latest time stamp arrived, so it counts only
    // bytes that play between FirstPts and LastPts.
    int64_t Bytes = 0, BytesBeforeLast = 0;
    int64_t FirstPts = -1, LastPts = -1;

    // Pts of -1 means the packet carries no time stamp; its bytes still count.
    void Take(const uint8_t* Data, int64_t Size, int64_t Pts) {
        if (Pts >= 0) {
            if (FirstPts < 0)
                FirstPts = Pts;
            LastPts = Pts;
            // The snapshot is taken before this packet's bytes are added, because those bytes play
            // from LastPts onward.
            BytesBeforeLast = Bytes;
        }
        Bytes += Size;
        // The size check comes before the append, so Head can grow past HeadBytes (4000 bytes plus
        // a 1000-byte packet gives 5000), but it always holds at least HeadBytes once enough bytes
        // have passed.
        if (Head.size() < HeadBytes)
            Head.append(reinterpret_cast<const char*>(Data),
                        int(std::min<int64_t>(Size, HeadBytes)));
    }

    SourceTrack Result() const {
        SourceTrack Done = Track;
        // AAC in LATM is another track with no Coding, so its figures come only from the measured
        // rate.
        if (Coding) {
            const AudioFrameFacts Facts = ReadAudioFrame(
                *Coding, reinterpret_cast<const uint8_t*>(Head.constData()), Head.size());
            // An empty Codec means no frame header was found in Head, so the codec guessed from
            // ids and descriptors stays.
            if (!Facts.Codec.isEmpty()) {
                Done.Codec = Facts.Codec;
                Done.Channels = Facts.Channels;
                Done.SampleRate = Facts.SampleRate;
                Done.Kbps = Facts.Kbps;
            }
        }
        // Without a rate in its headers (AAC, E-AC-3 in some streams), the rate its bytes
        // keep over its time stamps (90 kHz).
        if (Done.Kind == TrackKind::Audio && Done.Kbps == 0 && LastPts > FirstPts)
            Done.Kbps =
                int(std::lround(double(BytesBeforeLast) * 8 * 90 / double(LastPts - FirstPts)));
        return Done;
    }
};

// The tracks in the order they were met, audio first, each kind numbered from 1.
QList<SourceTrack> Numbered(const std::vector<Gathered>& Met) {
    QList<SourceTrack> Tracks;
    // Tracks of any other kind would be dropped; each pass numbers its own kind from 1, in the
    // order the tracks were met.
    for (TrackKind Kind : {TrackKind::Audio, TrackKind::Subtitle}) {
        int Index = 0;
        for (const Gathered& One : Met)
            if (One.Track.Kind == Kind) {
                Tracks.append(One.Result());
                Tracks.back().Index = ++Index;
            }
    }
    return Tracks;
}

// Builds the 33-bit time stamp from 5 bytes, leaving out the marker bits: 3 bits from byte 0 and
// 15 each from bytes 1–2 and 3–4.
int64_t ReadPts(const uint8_t* P) {
    return int64_t(P[0] >> 1 & 7) << 30 | int64_t(P[1]) << 22 | int64_t(P[2] >> 1) << 15 |
           int64_t(P[3]) << 7 | P[4] >> 1;
}

// A PES packet's payload from its header on (after the 6 bytes of start code and length):
// where the payload starts and its time stamp, or -1 where the header is cut off.
int PesPayload(const uint8_t* P, int Size, int64_t& Pts) {
    Pts = -1;
    // An MPEG-2 header starts with the bits 10, and P[2] gives the length of its optional fields,
    // which begin at byte 3.
    if (Size >= 3 && (P[0] & 0xC0) == 0x80) { // MPEG-2
        const int Start = 3 + P[2];
        // The PTS flag is the top bit of the flags byte, and reading the PTS needs bytes 3 to 7.
        if ((P[1] & 0x80) && Size >= 8)
            Pts = ReadPts(P + 3);
        return Start <= Size ? Start : -1;
    }
    int At = 0; // MPEG-1: stuffing, buffer size, then time stamps
    while (At < Size && P[At] == 0xFF)
        ++At;
    // A buffer-size field starts with the bits 01 and is two bytes long.
    if (At + 2 <= Size && (P[At] & 0xC0) == 0x40)
        At += 2;
    // The prefix 0010 means a PTS alone (5 bytes); 0011, with bit 0x10 set, means a PTS and a DTS
    // (10 bytes).
    if (At < Size && (P[At] & 0xE0) == 0x20) {
        if (At + 5 > Size)
            return -1;
        Pts = ReadPts(P + At);
        At += (P[At] & 0x10) ? 10 : 5;
    } else {
        ++At; // 0x0F: no time stamps
    }
    return At <= Size ? At : -1;
}

// The track a program stream's stream id (with its private sub-stream id) stands for.
std::optional<Gathered> ProgramStreamTrack(int Id) {
    Gathered New;
    New.Track.StreamId = Id;
    // The 0x100 added by the caller marks MPEG audio stream ids, so they share one id space and
    // map with the private sub-stream ids.
    if (Id >= 0x1C0 && Id <= 0x1DF) {
        New.Track.Codec = QStringLiteral("MPEG audio");
        New.Coding = AudioCoding::MpegAudio;
    } else if (Id >= 0x80 && Id <= 0x87) {
        New.Track.Codec = QStringLiteral("AC-3");
        New.Coding = AudioCoding::Ac3;
    } else if (Id >= 0x88 && Id <= 0x8F) {
        New.Track.Codec = QStringLiteral("DTS");
        New.Coding = AudioCoding::Dts;
    } else if (Id >= 0xA0 && Id <= 0xAF) {
        New.Track.Codec = QStringLiteral("LPCM");
    } else if (Id >= 0x20 && Id <= 0x3F) {
        New.Track.Kind = TrackKind::Subtitle;
        New.Track.Codec = QStringLiteral("DVD subpicture");
    } else {
        // Video, padding and unknown sub-streams make no track.
        return std::nullopt;
    }
    return New;
}

} // namespace

QList<SourceTrack> ProgramStreamTracks(const QByteArray& Bytes) {
    const auto* Data = reinterpret_cast<const uint8_t*>(Bytes.constData());
    const int Size = int(Bytes.size());
    std::vector<Gathered> Met;
    std::map<int, size_t> ById;
    int At = 0;
    // A start code and a packet length need 6 bytes.
    while (At + 6 <= Size) {
        if (Data[At] != 0 || Data[At + 1] != 0 || Data[At + 2] != 1) {
            ++At;
            continue;
        }
        const int Code = Data[At + 3];
        if (Code == 0xBA) { // pack header: MPEG-2 with its stuffing, or MPEG-1
            const bool Mpeg2 = (Data[At + 4] & 0xC0) == 0x40;
            // An MPEG-2 pack header is 14 bytes plus the stuffing count in the low 3 bits of byte
            // 13 (taken as 0 when byte 13 lies past the buffer); an MPEG-1 pack header is 12
            // bytes.
            At += Mpeg2 ? 14 + (At + 13 < Size ? Data[At + 13] & 7 : 0) : 12;
            continue;
        }
        // Codes below 0xBB (the end code, sequence, picture and slice codes) carry no length, so
        // the scan steps past the 4-byte code only.
        if (Code < 0xBB) {
            At += 4; // a video start code inside the video's packets
            continue;
        }
        // Every other code carries a 16-bit length and is skipped whole; End is clipped so a
        // packet cut off at the end of the bytes read still counts in part.
        const int Length = Data[At + 4] << 8 | Data[At + 5];
        const int End = std::min(Size, At + 6 + Length);
        if (Code == 0xBD || (Code >= 0xC0 && Code <= 0xDF)) {
            int64_t Pts = -1;
            const uint8_t* Packet = Data + At + 6;
            const int Start = PesPayload(Packet, End - At - 6, Pts);
            // At least one payload byte is needed, because a private stream's sub-stream id is
            // read from it.
            if (Start >= 0 && Start < End - At - 6) {
                const uint8_t* Payload = Packet + Start;
                int Left = End - At - 6 - Start;
                int Id = Code == 0xBD ? Payload[0] : 0x100 | Code;
                std::optional<Gathered> New = ProgramStreamTrack(Id);
                if (New) {
                    auto Found = ById.find(Id);
                    if (Found == ById.end()) {
                        // The first packet with a given id adds its track, in the order met; ById
                        // maps the id to its place in Met.
                        Found = ById.emplace(Id, Met.size()).first;
                        Met.push_back(*New);
                    }
                    // Private stream 1's audio packets open with the sub-stream id, a frame
                    // count and a pointer; LPCM's then with three bytes of its own header.
                    const int Skip = Code != 0xBD ? 0 : Id >= 0x80 && Id <= 0xAF ? 4 : 1;
                    // Example: AC-3 sub-stream 0x80 skips 4 bytes, subpicture 0x20 skips 1, and
                    // MPEG audio skips none; a payload no longer than its skip adds nothing.
                    if (Left > Skip) {
                        Gathered& Track = Met[Found->second];
                        // Channels of 0 means the LPCM header has not been read yet, so it is read
                        // once, from the first packet with payload.
                        if (Id >= 0xA0 && Id <= 0xAF && Track.Track.Channels == 0) {
                            const AudioFrameFacts Lpcm =
                                ReadLpcmHeader(Payload + Skip, Left - Skip);
                            Track.Track.Channels = Lpcm.Channels;
                            Track.Track.SampleRate = Lpcm.SampleRate;
                            Track.Track.Kbps = Lpcm.Kbps;
                        }
                        Track.Take(Payload + Skip, Left - Skip, Pts);
                    }
                }
            }
        }
        // The scan resumes after the packet whether or not it was parsed.
        At = End;
    }
    return Numbered(Met);
}

namespace {

// The track an entry of a program map describes, from its stream type and descriptors.
std::optional<Gathered> MappedTrack(int Type, int Pid, const uint8_t* Descriptors, int Size) {
    Gathered New;
    // For transport streams StreamId holds the PID.
    New.Track.StreamId = Pid;
    const auto Set = [&New](const char* Codec, std::optional<AudioCoding> Coding,
                            TrackKind Kind = TrackKind::Audio) {
        New.Track.Codec = QString::fromLatin1(Codec);
        New.Coding = Coding;
        New.Track.Kind = Kind;
    };
    // Type 0x06 (private data) sets nothing here and is left to the descriptors; E-AC-3 is read
    // with the AC-3 frame reader.
    switch (Type) {
    case 0x03:
    case 0x04:
        Set("MPEG audio", AudioCoding::MpegAudio);
        break;
    case 0x0F:
        Set("AAC", AudioCoding::Aac);
        break;
    case 0x11:
        Set("AAC (LATM)", std::nullopt);
        break;
    case 0x81:
        Set("AC-3", AudioCoding::Ac3);
        break;
    case 0x87:
        Set("E-AC-3", AudioCoding::Ac3);
        break;
    }
    // Descriptors are tag, length, body; the walk stops at the first one whose body would run past
    // Size.
    for (int At = 0; At + 2 <= Size && At + 2 + Descriptors[At + 1] <= Size;
         At += 2 + Descriptors[At + 1]) {
        const int Tag = Descriptors[At];
        const uint8_t* Body = Descriptors + At + 2;
        const int Length = Descriptors[At + 1];
        const QByteArray Word =
            QByteArray(reinterpret_cast<const char*>(Body), std::min(Length, 4));
        // Only stream type 0x06 takes its codec from descriptors, and a later matching descriptor
        // overrides an earlier one.
        if (Type == 0x06 && (Tag == 0x6A || (Tag == 0x05 && Word == "AC-3")))
            Set("AC-3", AudioCoding::Ac3);
        else if (Type == 0x06 && (Tag == 0x7A || (Tag == 0x05 && Word == "EAC3")))
            Set("E-AC-3", AudioCoding::Ac3);
        else if (Type == 0x06 && (Tag == 0x7B || (Tag == 0x05 && Word.startsWith("DTS"))))
            Set("DTS", AudioCoding::Dts);
        else if (Type == 0x06 && Tag == 0x59)
            Set("DVB subtitle", std::nullopt, TrackKind::Subtitle);
        else if (Type == 0x06 && Tag == 0x56)
            Set("teletext", std::nullopt, TrackKind::Subtitle);
        // The language, where the ISO 639 descriptor or the subtitle's own one names it.
        if ((Tag == 0x0A || Tag == 0x59 || Tag == 0x56) && Length >= 3 &&
            New.Track.Language.isEmpty())
            New.Track.Language =
                QString::fromLatin1(reinterpret_cast<const char*>(Body), 3).trimmed().toLower();
    }
    // Entries with no known codec, video among them, make no track.
    if (New.Track.Codec.isEmpty())
        return std::nullopt;
    return New;
}

// A section's body as one transport packet carries it (after the pointer field), with
// its table id and length checked; null where it is not whole in the packet.
const uint8_t* Section(const uint8_t* Payload, int Size, int TableId, int& Length) {
    // Payload[0] is the pointer field that skips to the table start; the table id and length need
    // 3 more bytes.
    if (Size < 1 || 1 + Payload[0] + 3 > Size)
        return nullptr;
    const uint8_t* Table = Payload + 1 + Payload[0];
    // The 12-bit section length counts the bytes after the 3-byte header, including the trailing
    // 4-byte CRC.
    Length = 3 + ((Table[1] & 0x0F) << 8 | Table[2]);
    // A section that continues into later packets is rejected, as is one shorter than the 12 bytes
    // of header and CRC.
    if (Table[0] != TableId || Table + Length > Payload + Size || Length < 12)
        return nullptr;
    return Table;
}

} // namespace

QList<SourceTrack> TransportStreamTracks(const QByteArray& Bytes, int Program) {
    const auto* Data = reinterpret_cast<const uint8_t*>(Bytes.constData());
    const qint64 Size = Bytes.size();
    // Packets of 192 bytes carry a 4-byte prefix before the 0x47 sync byte, detected by sync bytes
    // at offsets 4 and 196; Lead skips that prefix of the first packet.
    const int Stride = Size > 196 && Data[4] == 0x47 && Data[196] == 0x47 ? 192 : 188;
    const int Lead = Stride - 188;
    int MapPid = -1;
    bool Mapped = false;
    std::vector<Gathered> Met;
    std::map<int, size_t> ByPid;
    for (qint64 At = Lead; At + 188 <= Size; At += Stride) {
        const uint8_t* Packet = Data + At;
        if (Packet[0] != 0x47)
            continue;
        const bool Start = Packet[1] & 0x40;
        const int Pid = (Packet[1] & 0x1F) << 8 | Packet[2];
        const int Control = Packet[3] >> 4 & 3;
        // An adaptation field is one length byte plus that many bytes before the payload.
        const int First = (Control & 2) ? 5 + Packet[4] : 4;
        // Packets without a payload, or whose adaptation field fills them, are skipped.
        if (!(Control & 1) || First >= 188)
            continue;
        const uint8_t* Payload = Packet + First;
        const int Left = 188 - First;
        int Length = 0;
        // Only PAT sections that start in a packet are read, and only until a map PID has been
        // found.
        if (Pid == 0 && Start && MapPid < 0) {
            const uint8_t* Table = Section(Payload, Left, 0x00, Length);
            // PAT entries are 4 bytes from offset 8 up to the CRC; number 0 is the network PID and
            // is passed over, and Program 0 takes the first program.
            for (int I = 8; Table && I + 4 <= Length - 4; I += 4) {
                const int Number = Table[I] << 8 | Table[I + 1];
                if (Number != 0 && (Program == 0 || Number == Program)) {
                    MapPid = (Table[I + 2] & 0x1F) << 8 | Table[I + 3];
                    break;
                }
            }
        } else if (Pid == MapPid && Start && !Mapped) {
            const uint8_t* Table = Section(Payload, Left, 0x02, Length);
            if (!Table)
                continue;
            Mapped = true;
            // The program info descriptors are skipped, because the stream entries start after
            // them.
            const int InfoLength = (Table[10] & 0x0F) << 8 | Table[11];
            // Each entry is 5 bytes plus its descriptors, and the loop stops before the CRC.
            for (int I = 12 + InfoLength; I + 5 <= Length - 4;) {
                const int EsPid = (Table[I + 1] & 0x1F) << 8 | Table[I + 2];
                const int EsInfo = (Table[I + 3] & 0x0F) << 8 | Table[I + 4];
                if (I + 5 + EsInfo > Length - 4)
                    break;
                if (std::optional<Gathered> New =
                        MappedTrack(Table[I], EsPid, Table + I + 5, EsInfo)) {
                    // emplace keeps the first entry when a PID is listed twice.
                    ByPid.emplace(EsPid, Met.size());
                    Met.push_back(*New);
                }
                I += 5 + EsInfo;
            }
        } else if (const auto Found = ByPid.find(Pid); Found != ByPid.end()) {
            Gathered& Track = Met[Found->second];
            // Continuation packets count only after the track has taken a start packet, so a PES
            // cut by the start of the scan adds nothing to Head or Bytes.
            if (!Start) {
                if (Track.FirstPts >= 0 || Track.Bytes > 0)
                    Track.Take(Payload, Left, -1);
                continue;
            }
            // A start packet must begin with the PES start code prefix; 9 bytes cover that prefix,
            // the length and an MPEG-2 header.
            if (Left < 9 || Payload[0] != 0 || Payload[1] != 0 || Payload[2] != 1)
                continue;
            int64_t Pts = -1;
            // PesPayload is given the bytes after the 6 bytes of start code and length.
            const int Begin = PesPayload(Payload + 6, Left - 6, Pts);
            if (Begin >= 0)
                Track.Take(Payload + 6 + Begin, Left - 6 - Begin, Pts);
        }
    }
    return Numbered(Met);
}

QList<SourceTrack> ReadStreamTracks(const QString& Path, SourceKind Kind, int Program) {
    // Other source kinds have no tracks found this way.
    if (Kind != SourceKind::ProgramStream && Kind != SourceKind::TransportStream)
        return {};
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        throw KadrelError(QStringLiteral("\"%1\" cannot be read: %2")
                              .arg(QFileInfo(Path).fileName(), File.errorString()));
    // Only the first TrackScanBytes are parsed, so a track whose packets first appear later is not
    // found.
    const QByteArray Bytes = File.read(TrackScanBytes);
    return Kind == SourceKind::ProgramStream ? ProgramStreamTracks(Bytes)
                                             : TransportStreamTracks(Bytes, Program);
}

// Each audio track in Tracks takes figures from every audio track in Found with the same StreamId,
// so the last match wins. Kbps is always overwritten; channels and sample rate are filled only
// where they are zero; the codec is replaced only when Tracks says "MPEG audio" and Found says
// something else.
void AddStreamFigures(QList<SourceTrack>& Tracks, const QList<SourceTrack>& Found) {
    for (SourceTrack& Track : Tracks)
        for (const SourceTrack& Same : Found)
            if (Track.Kind == TrackKind::Audio && Same.Kind == Track.Kind &&
                Same.StreamId == Track.StreamId) {
                if (Same.Codec != QLatin1String("MPEG audio") &&
                    Track.Codec == QLatin1String("MPEG audio"))
                    Track.Codec = Same.Codec;
                Track.Kbps = Same.Kbps;
                if (Track.Channels == 0)
                    Track.Channels = Same.Channels;
                if (Track.SampleRate == 0)
                    Track.SampleRate = Same.SampleRate;
            }
}
