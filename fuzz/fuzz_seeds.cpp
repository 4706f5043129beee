// Writes the fuzz targets' seed inputs into <folder>/<target>/: small settings
// files in every encoding and line break, number texts, short MPEG-2 program
// streams from the test-video generator, DVDs authored from them, and
// broadcast recordings with their program tables moved and changed.
// Usage: fuzz_seeds FOLDER
#include "fuzz_inputs.h"
#include "test_dvd.h"
#include "test_video.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

// Creates Folder/Target and any missing parents, then writes the bytes as seed-Number. An existing
// seed of that number is replaced. A folder that cannot be made, a file that cannot be opened or a
// short write throws, and main reports that and exits with status 1.
void Put(const QString& Folder, const QString& Target, int Number, const QByteArray& Bytes) {
    if (!QDir().mkpath(Folder + '/' + Target))
        throw std::runtime_error("cannot make the seed folder");
    QFile File(QStringLiteral("%1/%2/seed-%3").arg(Folder, Target).arg(Number));
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        throw std::runtime_error("cannot write a seed");
}

// WriteBom puts a byte order mark in front of the text, so the settings reader meets both UTF-16
// byte orders with their marks.
QByteArray Utf16(const QString& Text, bool BigEndian) {
    QStringEncoder Encoder(BigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::WriteBom);
    return Encoder(Text);
}

// Writes nine contents, each with all four writes: 36 seeds, seed-0 to seed-35 in fuzz_ini.
void IniSeeds(const QString& Folder) {
    const QString Program = QStringLiteral(
        "[Resolution]\nmin width=32\nmax width=1024\naspect ratio=1.78\nwidth multiplier id=4\n"
        "[Bitrate]\nduration=13000\naudio bitrate=128\nsize=700\nfps=2\n"
        "[Filters]\nfilters visible=1\nfilter extreme=0\nsake only=0\n"
        "[Overhead]\nstandard avi=1\naudio type=2\nuse frames=1\n");
    // Copies of the same settings with every LF replaced by CRLF, and by a lone CR, so all three
    // line-break conventions carry identical keys.
    QString CrLf = Program, Cr = Program;
    CrLf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    Cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    // The rest are UTF-8 with a byte order mark, a short file whose last line ends in a bare CR,
    // and a file with a comment, padded and quoted key text, a line without '=' and a section name
    // repeated in another case. Then come UTF-16LE with CRLF, UTF-16BE with one stray byte that
    // leaves an odd length, and an empty file.
    const QByteArray Contents[] = {
        Program.toUtf8(),
        CrLf.toUtf8(),
        Cr.toUtf8(),
        "\xEF\xBB\xBF" + Program.toUtf8(),
        "[s]\r\na=1\r",
        "; note\n[Filters]\n  Filter Extreme = \"1\" \nodd line\n\n[filters]\nlate=1",
        Utf16(CrLf, false),
        Utf16(Program, true) + 'x',
        {},
    };
    // The first entry is default-constructed. In each of the others the last field is left empty,
    // and the loop below fills Content for each file.
    const IniFuzzInput Writes[] = {
        {},
        {QStringLiteral("Resolution"),
         QStringLiteral("aspect ratio"),
         QStringLiteral("1.33"),
         QStringLiteral("resolution"),
         QStringLiteral("MIN WIDTH"),
         {}},
        {QStringLiteral("Misc"),
         QStringLiteral("retrieve vob duration"),
         QStringLiteral("1"),
         QStringLiteral("Bitrate"),
         QStringLiteral("size"),
         {}},
        {QStringLiteral(" Bitrate "),
         QStringLiteral("duration"),
         QStringLiteral(" 'two\r\nlines' "),
         QStringLiteral("Overhead"),
         QStringLiteral("use frames"),
         {}},
    };
    int Number = 0;
    for (const QByteArray& Content : Contents)
        for (IniFuzzInput Input : Writes) {
            Input.Content = Content;
            Put(Folder, QStringLiteral("fuzz_ini"), Number++, Input.Encode());
        }
}

void NumberSeeds(const QString& Folder) {
    // The texts cover leading and trailing spaces, a minus sign, '$' and '0x' hexadecimal, the
    // lowest 32-bit int and one above the highest, an exponent, a non-number and an empty text.
    // The doubles include 1e300 and a zero digit count.
    const NumberFuzzInput Inputs[] = {
        {1.77778, 2, QStringLiteral("720")},       {16.0, 3, QStringLiteral(" 720")},
        {-0.5, 2, QStringLiteral("-5")},           {2.35, 3, QStringLiteral("$2D0")},
        {5405.123, 3, QStringLiteral("0x10")},     {59.9996, 2, QStringLiteral("720 ")},
        {1e300, 2, QStringLiteral("1.78")},        {0.21757, 3, QStringLiteral("-2147483648")},
        {1024.0, 3, QStringLiteral("2147483648")}, {-1.25, 2, QStringLiteral(" -2.5e3")},
        {86399.9995, 0, QStringLiteral("n/a")},    {0.0, 2, QString()},
    };
    int Number = 0;
    for (const NumberFuzzInput& Input : Inputs)
        Put(Folder, QStringLiteral("fuzz_number_text"), Number++, Input.Encode());
}

// Streams of a few frames and a few kB each: closed and open GOPs, both
// aspects, three frame rates, one with audio and one with audio alone, and
// broadcast recordings: one in 192-byte packets whose clock wraps, one with
// two programs.
void DecoderSeeds(const QString& Folder) {
    // The temporary folder and the one seed.vob path are reused by every spec. Each stream is read
    // back in full before the next overwrites it, and the folder is removed when the function
    // returns.
    QTemporaryDir Temporary;
    // Fields not named in a designated initializer keep the defaults TTestVideoSpec gives them.
    // Specs[3] turns video off and audio on.
    TTestVideoSpec Specs[6];
    Specs[0] = {.Width = 32, .Height = 32, .Frames = 6, .GopSize = 3, .BFrames = 1};
    Specs[1] = {.Width = 48,
                .Height = 32,
                .FrameRate = TTestFrameRate::Fps29_97,
                .Aspect = TTestAspect::Ratio16x9,
                .Frames = 8,
                .Gop = TTestGop::Open,
                .GopSize = 4,
                .BFrames = 2};
    Specs[2] = {.Width = 32,
                .Height = 48,
                .FrameRate = TTestFrameRate::Fps23_976,
                .Frames = 5,
                .GopSize = 5,
                .BFrames = 0,
                .WithAudio = true};
    Specs[3] = {.Frames = 1, .WithVideo = false, .WithAudio = true};
    Specs[4] = {.Width = 32,
                .Height = 32,
                .FrameRate = TTestFrameRate::Fps59_94,
                .Frames = 8,
                .Gop = TTestGop::Open,
                .GopSize = 4,
                .BFrames = 2,
                .Container = TTestContainer::Transport,
                .M2ts = true,
                .FirstTimeStamp = (int64_t{1} << 33) - 3 * 1501};
    // The first timestamp is 3 × 1501 ticks short of 2^33, the wrap of the 33-bit MPEG timestamp,
    // so the clock wraps near the start of this 192-byte-packet recording.
    Specs[5] = {.Width = 32,
                .Height = 32,
                .Frames = 6,
                .GopSize = 3,
                .BFrames = 1,
                .Container = TTestContainer::Transport};
    Specs[5].Programs = {{.Number = 1, .Service = QStringLiteral("One")},
                         {.Number = 2, .Service = QStringLiteral("Two"), .FirstCode = 9}};
    const int Calls[][4] = {{1, 2, 128, 2}, {3, 0, 8, 3},   {0, 31, 255, 1},
                            {2, 1, 0, 0},   {2, 3, 100, 4}, {1, 5, 200, 2}};
    for (int I = 0; I < 6; ++I) {
        const QString Path = Temporary.filePath(QStringLiteral("seed.vob"));
        WriteTestVideo(Path, Specs[I]);
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read a generated stream");
        const DecoderFuzzInput Input{Calls[I][0], Calls[I][1], Calls[I][2], Calls[I][3],
                                     File.readAll()};
        // The seed number is the spec's index, so fuzz_decoder holds seed-0 to seed-5.
        Put(Folder, QStringLiteral("fuzz_decoder"), I, Input.Encode());
    }
}

// Project files as DGIndex writes them and as users edit them.
void ProjectSeeds(const QString& Folder) {
    // The projects cover CRLF with a blank line and a key after the paths, LF with a colon and an
    // apostrophe in a path, bare CR with relative paths, a lower-case header line, and a count far
    // above the three lines that follow.
    const char* const Projects[] = {
        ("DGIndexProjectFile16\r\n2\r\nC:\\DVD\\VTS_01_1.VOB\r\nC:\\DVD\\VTS_01_2.VOB\r\n\r\n"
         "Stream_Type=1\r\n"),
        "DGIndexProjectFile16\n1\n/films/Alien: Director's Cut/VTS_01_1.VOB\n",
        "DGIndexProjectFile16\r3\rVIDEO_TS\\VTS_01_1.VOB\r../b.vob\rc.mpg\r",
        "dgindexprojectfile16\n1\na.vob\n", "DGIndexProjectFile16\n1000000000\na\nb\nc\n"};
    int Number = 0;
    for (const char* Project : Projects)
        Put(Folder, QStringLiteral("fuzz_project"), Number++, QByteArray(Project));
}

// The IFO files of small authored discs, with and without their video: one title of a few
// frames, and two titles of which one has chapters.
void DvdSeeds(const QString& Folder) {
    // Read throws when an authored file cannot be opened, and main reports that as a failure.
    QTemporaryDir Temporary;
    const auto Read = [](const QString& Path) {
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read an authored DVD");
        return File.readAll();
    };
    TTestDvdPiece Short;
    Short.Frames = 6;
    TTestDvdPiece Chapters;
    Chapters.Frames = 30;
    Chapters.Chapters = QStringLiteral("0,0:01");
    TTestDvdTitleSet Pal;
    Pal.Pal = Pal.Small = true;
    // The PAL set holds one title made of the six-frame piece. The NTSC set holds a 30-frame piece
    // with chapters, then the short piece as a second title.
    Pal.Titles = {{{Short}}};
    TTestDvdTitleSet Ntsc;
    Ntsc.Pal = false;
    Ntsc.Small = Ntsc.Wide = true;
    Ntsc.Titles = {{{Chapters}}, {{Short}}};
    int Number = 0;
    for (const TTestDvdTitleSet& Set : {Pal, Ntsc}) {
        // Number grows by two for each set, so the discs are disc0 and disc2, and their seeds are
        // 0 and 1, then 2 and 3.
        const QString Disc = Temporary.filePath(QStringLiteral("disc%1").arg(Number));
        TTestDvdSpec Spec;
        Spec.Sets = {Set};
        // The sources go to a sibling folder, Disc-sources, inside the same temporary folder, so
        // nothing outlives the function.
        WriteTestDvd(Disc, Disc + QStringLiteral("-sources"), Spec);
        const QString VideoTs = Disc + QStringLiteral("/VIDEO_TS/");
        DvdFuzzInput Input;
        Input.Files = {Read(VideoTs + QStringLiteral("VIDEO_TS.IFO")),
                       Read(VideoTs + QStringLiteral("VTS_01_0.IFO")),
                       Read(VideoTs + QStringLiteral("VTS_01_1.VOB"))};
        Put(Folder, QStringLiteral("fuzz_dvd"), Number++, Input.Encode());
        // Dropping the last file, the VOB, gives the same disc's IFO files without their video as
        // the next seed.
        Input.Files.removeLast();
        Put(Folder, QStringLiteral("fuzz_dvd"), Number++, Input.Encode());
    }
}

// Transport-stream packets and the tables in them, as the seeds below edit
// them: every table the muxer writes fits one packet.
constexpr qsizetype PacketSize = 188;

// The 13-bit PID is the low five bits of byte 1 followed by byte 2.
int PidOf(const QByteArray& Packet) {
    return (uchar(Packet[1]) & 0x1F) << 8 | uchar(Packet[2]);
}

// Where the section of a packet that starts one begins; -1 for none.
qsizetype SectionStart(const QByteArray& Packet) {
    // Bit 0x40 of byte 1 is the payload unit start flag. Without it no section starts in this
    // packet.
    if (!(uchar(Packet[1]) & 0x40))
        return -1;
    const int Adaptation = uchar(Packet[3]) >> 4 & 3;
    // When bit 2 of the adaptation field control is set, the adaptation field's length byte at 4,
    // plus that byte itself, comes before the payload.
    const qsizetype Payload = 4 + ((Adaptation & 2) ? 1 + uchar(Packet[4]) : 0);
    // The payload's first byte is the pointer field, the count of bytes before the section. With
    // no adaptation field and a pointer of 0, the section starts at byte 5.
    return Payload < PacketSize ? Payload + 1 + uchar(Packet[Payload]) : -1;
}

int SectionLength(const QByteArray& Packet, qsizetype Start) {
    // The 12-bit section length counts the bytes after the length field, so a section ends at
    // Start + 3 + length, and its last four bytes are the CRC.
    return (uchar(Packet[Start + 1]) & 0x0F) << 8 | uchar(Packet[Start + 2]);
}

// The tables' CRC: MSB first, polynomial 04C11DB7, no final inversion.
quint32 TableCrc(const char* Bytes, qsizetype Count) {
    // Starts from all ones and feeds each byte into the top eight bits, then shifts eight times,
    // applying the polynomial when the top bit falls out.
    quint32 Crc = 0xFFFFFFFF;
    for (qsizetype I = 0; I < Count; ++I) {
        Crc ^= quint32(uchar(Bytes[I])) << 24;
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = Crc & 0x80000000 ? Crc << 1 ^ 0x04C11DB7 : Crc << 1;
    }
    return Crc;
}

QList<QByteArray> Packets(const QByteArray& Stream) {
    QList<QByteArray> Result;
    // The recording is cut into 188-byte packets. Bytes left over after the last whole packet are
    // dropped.
    for (qsizetype At = 0; At + PacketSize <= Stream.size(); At += PacketSize)
        Result.append(Stream.mid(At, PacketSize));
    return Result;
}

// The map PIDs the program association table names, by program number.
std::map<int, int> MapPids(const QList<QByteArray>& Stream) {
    std::map<int, int> Pids;
    for (const QByteArray& Packet : Stream) {
        const qsizetype Start = SectionStart(Packet);
        // Only sections on PID 0 with table id 0 hold the program association table.
        if (PidOf(Packet) != 0 || Start < 0 || Packet[Start] != 0)
            continue;
        const qsizetype End = Start + 3 + SectionLength(Packet, Start) - 4;
        // Entries start after the eight-byte section header and stop before the CRC. Each entry is
        // four bytes: a program number, then a 13-bit PID. Program number 0, the network entry, is
        // skipped, and a later table overwrites an earlier entry for the same number.
        for (qsizetype At = Start + 8; At + 4 <= End && At + 4 <= PacketSize; At += 4)
            if (const int Number = uchar(Packet[At]) << 8 | uchar(Packet[At + 1]))
                Pids[Number] = (uchar(Packet[At + 2]) & 0x1F) << 8 | uchar(Packet[At + 3]);
    }
    return Pids;
}

// Every stream type of every program map set to Type, the tables' CRCs made right again.
void RetypeStreams(QList<QByteArray>& Stream, const std::map<int, int>& Maps, char Type) {
    for (QByteArray& Packet : Stream) {
        const qsizetype Start = SectionStart(Packet);
        // A packet counts as a map when its PID is the map PID of any program in Maps.
        const bool IsMap = std::any_of(Maps.begin(), Maps.end(), [&Packet](const auto& Map) {
            return Map.second == PidOf(Packet);
        });
        if (!IsMap || Start < 0 || Packet[Start] != 2)
            continue;
        const qsizetype CrcAt = Start + 3 + SectionLength(Packet, Start) - 4;
        // A section that runs past its packet is left untouched, as only single-packet tables are
        // edited.
        if (CrcAt + 4 > PacketSize)
            continue;
        // A map's entries start after its 12-byte header and the program info, whose 12-bit length
        // is in bytes 10 and 11.
        qsizetype At =
            Start + 12 + ((uchar(Packet[Start + 10]) & 0x0F) << 8 | uchar(Packet[Start + 11]));
        // Each entry is a type byte, a two-byte PID and a 12-bit info length in bytes 3 and 4, so
        // the next entry starts 5 + length bytes on.
        for (; At + 5 <= CrcAt;
             At += 5 + ((uchar(Packet[At + 3]) & 0x0F) << 8 | uchar(Packet[At + 4])))
            Packet[At] = Type;
        // The CRC is computed over the section from the table id up to the CRC itself and stored
        // most significant byte first, so the edited table still checks.
        const quint32 Crc = TableCrc(Packet.constData() + Start, CrcAt - Start);
        for (int I = 0; I < 4; ++I)
            Packet[CrcAt + I] = char(Crc >> (24 - 8 * I));
    }
}

// Recordings of two programs, their tables as a muxer writes them and as
// broadcasts and damaged captures bring them: the map of the second program
// only after two thirds of the file, the stream types of every map unknown
// ones, and a program whose video is H.264.
void ProgramSeeds(const QString& Folder) {
    QTemporaryDir Temporary;
    TTestVideoSpec Spec{.Width = 32,
                        .Height = 32,
                        .Frames = 25,
                        .GopSize = 5,
                        .BFrames = 1,
                        .Container = TTestContainer::Transport};
    // The second program has number 7, which Maps.at(7) below relies on.
    Spec.Programs = {{.Number = 1, .Service = QStringLiteral("One")},
                     {.Number = 7, .Service = QStringLiteral("Two"), .FirstCode = 9}};
    const auto Write = [&Temporary](const TTestVideoSpec& Spec) {
        const QString Path = Temporary.filePath(QStringLiteral("seed.ts"));
        WriteTestVideo(Path, Spec);
        QFile File(Path);
        if (!File.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read a generated recording");
        return Packets(File.readAll());
    };
    const QList<QByteArray> Plain = Write(Spec);
    const std::map<int, int> Maps = MapPids(Plain);
    // This check guards that lookup: without both programs listed, at() would throw with a less
    // telling message.
    if (Maps.size() != 2)
        throw std::runtime_error("the generated recording does not list two programs");
    int Number = 0;
    // join() with no separator concatenates the packets back into one recording.
    Put(Folder, QStringLiteral("fuzz_ts_programs"), Number++, Plain.join());

    QList<QByteArray> Late;
    QByteArray SecondMap;
    // Every packet on the second map's PID is removed. Only the last of them is kept and inserted
    // again.
    for (const QByteArray& Packet : Plain) {
        if (PidOf(Packet) == Maps.at(7))
            SecondMap = Packet;
        else
            Late.append(Packet);
    }
    // With 300 packets left, the map goes back in at index 200.
    Late.insert(Late.size() * 2 / 3, SecondMap);
    Put(Folder, QStringLiteral("fuzz_ts_programs"), Number++, Late.join());

    for (const char Type : {'\x80', '\x06', '\x24'}) {
        // Each type starts from a fresh copy of Plain, so each of seed-2 to seed-4 carries a
        // single retyping.
        QList<QByteArray> Retyped = Plain;
        RetypeStreams(Retyped, Maps, Type);
        Put(Folder, QStringLiteral("fuzz_ts_programs"), Number++, Retyped.join());
    }

    Spec.Programs[0].Codec = TTestCodec::H264;
    // Writing the spec again overwrites seed.ts with a recording whose first program carries H.264
    // video, giving seed-5.
    Put(Folder, QStringLiteral("fuzz_ts_programs"), Number++, Write(Spec).join());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        // Status 2 is a usage error, and status 1 is any failure while writing seeds.
        return 2;
    }
    // The folder argument is decoded with the local 8-bit encoding.
    const QString Folder = QString::fromLocal8Bit(argv[1]);
    try {
        IniSeeds(Folder);
        NumberSeeds(Folder);
        DecoderSeeds(Folder);
        ProjectSeeds(Folder);
        DvdSeeds(Folder);
        ProgramSeeds(Folder);
    } catch (const std::exception& Error) {
        // Seeds written before the failure stay in the folder.
        std::fprintf(stderr, "fuzz_seeds: %s\n", Error.what());
        return 1;
    }
    return 0;
}
