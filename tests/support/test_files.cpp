// DGIndex project files, and damaged, cut and extended copies of test streams.

#include "test_video.h"

#include <QFile>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Every helper here reports failure as std::runtime_error, and a file that cannot be opened fails
// before anything is written.
void OpenOrFail(QFile& File, QIODevice::OpenMode Mode) {
    if (!File.open(Mode))
        throw std::runtime_error("Test files: cannot open " + File.fileName().toStdString());
}

} // namespace

// Writes the header line, then the number of files, then one path per line, each ended by End.
// CrLf chooses Windows line ends so that readers can be tested with both kinds.
void WriteProjectFile(const QString& FileName, const QStringList& VideoFiles, bool CrLf) {
    const QString End = CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString Text = QStringLiteral("DGIndexProjectFile16") + End;
    Text += QString::number(VideoFiles.size()) + End;
    for (const QString& Path : VideoFiles)
        Text += Path + End;
    // What DGIndex writes after the list; a reader must stop before it.
    const char* const Tail[] = {"",
                                "Stream_Type=1",
                                "MPEG_Type=2",
                                "iDCT_Algorithm=5 (IEEE-1180 Reference)",
                                "YUVRGB_Scale=1",
                                "Luminance_Filter=0,0",
                                "Clipping=0,0,0,0",
                                "Aspect_Ratio=16:9",
                                "Picture_Size=720x576",
                                "Field_Operation=0",
                                "Frame_Rate=25000 (25/1)",
                                "Location=0,0,0,0",
                                "",
                                "7 1 0 2048 0 0 0 32 92 b2 a2 b2 a2 b2 a2 b2 a2 b2 a2 b2 a2",
                                "",
                                "FINISHED  100.00% VIDEO"};
    for (const char* Line : Tail)
        Text += QString::fromLatin1(Line) + End;
    WriteTestFile(FileName, Text.toUtf8());
}

// Truncate makes the file exactly Bytes long even when it existed and was longer; a short write
// throws.
void WriteTestFile(const QString& FileName, const QByteArray& Bytes) {
    QFile File(FileName);
    OpenOrFail(File, QIODevice::WriteOnly | QIODevice::Truncate);
    if (File.write(Bytes) != Bytes.size())
        throw std::runtime_error("Test files: cannot write " + FileName.toStdString());
}

void TruncateFile(const QString& FileName, qint64 Size) {
    QFile File(FileName);
    // Works on the named file without opening it; any failure of resize throws.
    if (!File.resize(Size))
        throw std::runtime_error("Test files: cannot truncate " + FileName.toStdString());
}

void DamageFile(const QString& FileName, int Count, int RunLength, double From, double To,
                uint32_t Seed) {
    QFile File(FileName);
    OpenOrFail(File, QIODevice::ReadWrite);
    const qint64 Size = File.size();
    // Run starts are drawn between From and To as fractions of the size, with To pulled back by
    // RunLength so that each run ends before that point. The max keeps the range valid when the
    // span is shorter than a run. For example, size 10000, From 0.5, To 1.0 and RunLength 16 give
    // starts from 5000 to 9984.
    const qint64 First = static_cast<qint64>(Size * From);
    const qint64 Last = std::max(First, static_cast<qint64>(Size * To) - RunLength);
    // The same Seed gives the same places and bytes on every run, so a damaged file can be
    // reproduced.
    std::mt19937 Random(Seed);
    std::uniform_int_distribution<qint64> Where(First, Last);
    for (int I = 0; I < Count; ++I) {
        // Each run is a fresh block of random bytes written over the file, not inserted into it,
        // and runs may overlap.
        QByteArray Run(RunLength, Qt::Uninitialized);
        for (char& Byte : Run)
            Byte = static_cast<char>(Random() & 0xff);
        if (!File.seek(Where(Random)) || File.write(Run) != Run.size())
            throw std::runtime_error("Test files: cannot damage " + FileName.toStdString());
    }
}

void CutFileHead(const QString& FileName, qint64 Size) {
    QFile File(FileName);
    OpenOrFail(File, QIODevice::ReadWrite);
    // Everything from Size on is moved to the front and the file is shortened to that length, so
    // the first Size bytes vanish.
    File.seek(Size);
    const QByteArray Rest = File.readAll();
    if (!File.seek(0) || File.write(Rest) != Rest.size() || !File.resize(Rest.size()))
        throw std::runtime_error("Test files: cannot cut " + FileName.toStdString());
}

void BlankFileRange(const QString& FileName, qint64 Offset, qint64 Count) {
    QFile File(FileName);
    OpenOrFail(File, QIODevice::ReadWrite);
    // Overwrites Count bytes from Offset with zeros, in place.
    const QByteArray Zeros(Count, '\0');
    if (!File.seek(Offset) || File.write(Zeros) != Zeros.size())
        throw std::runtime_error("Test files: cannot blank " + FileName.toStdString());
}

void AppendRandomBytes(const QString& FileName, qint64 Size, uint32_t Seed) {
    QFile File(FileName);
    OpenOrFail(File, QIODevice::Append);
    std::mt19937 Random(Seed);
    QByteArray Chunk(1024 * 1024, Qt::Uninitialized);
    // Bytes are made a mebibyte at a time and only the part still needed is written, so Size 2.5
    // MiB writes 1, 1 and then 0.5 MiB. Each chunk is filled completely, so the bytes depend only
    // on the seed and the chunk size.
    for (qint64 Left = Size; Left > 0; Left -= Chunk.size()) {
        for (char& Byte : Chunk)
            Byte = static_cast<char>(Random() & 0xff);
        const qint64 Part = std::min<qint64>(Left, Chunk.size());
        if (File.write(Chunk.constData(), Part) != Part)
            throw std::runtime_error("Test files: cannot append to " + FileName.toStdString());
    }
}

void DropPackets(const QString& FileName, int PacketSize, int Count, double From, double To,
                 uint32_t Seed) {
    QFile File(FileName);
    OpenOrFail(File, QIODevice::ReadOnly);
    QByteArray Bytes = File.readAll();
    File.close();
    // A trailing partial packet is not counted and is never dropped.
    const qint64 Packets = Bytes.size() / PacketSize;
    std::mt19937 Random(Seed);
    // Draws packet indexes between From and To as fractions of the packet count. For example, 1000
    // packets with From 0.2 and To 0.4 give indexes 200 to 399.
    std::uniform_int_distribution<qint64> Where(static_cast<qint64>(Packets * From),
                                                static_cast<qint64>(Packets * To) - 1);
    std::vector<qint64> Dropped;
    for (int I = 0; I < Count; ++I)
        Dropped.push_back(Where(Random));
    // From the last one back, so the places of the others stay.
    std::sort(Dropped.begin(), Dropped.end());
    // Repeated draws are removed, so fewer than Count packets may be dropped.
    Dropped.erase(std::unique(Dropped.begin(), Dropped.end()), Dropped.end());
    for (auto Packet = Dropped.rbegin(); Packet != Dropped.rend(); ++Packet)
        Bytes.remove(*Packet * PacketSize, PacketSize);
    WriteTestFile(FileName, Bytes);
}

void AppendFile(const QString& FileName, const QString& Other) {
    QFile Tail(Other);
    OpenOrFail(Tail, QIODevice::ReadOnly);
    QFile File(FileName);
    OpenOrFail(File, QIODevice::Append);
    // Copies in chunks of up to 1 MiB, so a large file never has to be held in memory whole.
    while (!Tail.atEnd()) {
        const QByteArray Chunk = Tail.read(1024 * 1024);
        if (File.write(Chunk) != Chunk.size())
            throw std::runtime_error("Test files: cannot append to " + FileName.toStdString());
    }
}

void AppendAudioPacks(const QString& FileName, int Seconds) {
    // Writes an audio-only stream of Seconds times 25 frames next to the file with a .audio
    // suffix, appends it and deletes it. The file then ends in audio packs with no video.
    const QString Sound = FileName + QStringLiteral(".audio");
    TTestVideoSpec Spec;
    Spec.WithVideo = false;
    Spec.Frames = Seconds * 25;
    WriteTestVideo(Sound, Spec);
    AppendFile(FileName, Sound);
    QFile::remove(Sound);
}
