#include "source/input_kind.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Enough for every signature below but the ISO volume descriptor.
constexpr qint64 HeadBytes = 4096;
// The first volume descriptor of an ISO 9660 image sits at sector 16.
constexpr qint64 IsoDescriptor = 16 * 2048;

// Sync bytes at First, First + Packet, ... to the end of Head.
int SyncsFrom(const QByteArray& Head, int First, int Packet) {
    int Synced = 0;
    for (int At = First; At < Head.size() && Head.at(At) == '\x47'; At += Packet)
        ++Synced;
    return Synced;
}

bool IsTransportStream(const QByteArray& Head) {
    // A sync byte every 188 bytes, or every 192 where each packet carries a
    // four-byte time code first (M2TS).
    for (const int Packet : {188, 192}) {
        const int First = Packet == 192 ? 4 : 0;
        const int Synced = SyncsFrom(Head, First, Packet);
        if (Synced >= 3 || (Synced >= 1 && First + Packet * Synced >= Head.size()))
            return true;
    }
    // A recording cut at any byte: the packets start further in, and every
    // one of them in the head must say so.
    for (const int Packet : {188, 192})
        for (int First = 1; First < Packet; ++First) {
            const int Whole = (Head.size() - First + Packet - 1) / Packet;
            if (Whole >= 8 && SyncsFrom(Head, First, Packet) == Whole)
                return true;
        }
    return false;
}

bool HoldsVideoTs(const QString& Folder) {
    const QDir Dir(Folder);
    if (Dir.exists(QStringLiteral("VIDEO_TS.IFO")) || Dir.exists(QStringLiteral("video_ts.ifo")))
        return true;
    for (const char* Name : {"VIDEO_TS", "video_ts"})
        if (QFileInfo(Dir.filePath(QLatin1String(Name))).isDir())
            return true;
    return false;
}

} // namespace

SourceKind KindOfContent(const QByteArray& Head) {
    const auto Starts = [&Head](const char* Bytes, int Size) {
        return Head.startsWith(QByteArray::fromRawData(Bytes, Size));
    };
    if (Head.startsWith("DGIndexProjectFile"))
        return SourceKind::Project;
    if (Starts("\x89PNG\r\n\x1a\n", 8) || Head.startsWith("BM"))
        return SourceKind::Picture;
    if (Head.startsWith("DVDVIDEO-"))
        return SourceKind::DvdTitle;
    if (Starts("\x00\x00\x01\xba", 4))
        return SourceKind::ProgramStream;
    if (Starts("\x00\x00\x01\xb3", 4))
        return SourceKind::ElementaryStream;
    if (IsTransportStream(Head))
        return SourceKind::TransportStream;
    return SourceKind::None;
}

void RequireRegularFile(const QString& Path) {
    const QFileInfo Info(Path);
    if (!Info.exists())
        return;
    if (Info.isDir())
        throw EInOutError(QStringLiteral("\"%1\" is a folder, not a file").arg(Path));
    if (!Info.isFile())
        throw EInOutError(
            QStringLiteral("\"%1\" is not a regular file (a pipe, device or socket)").arg(Path));
}

void RequireExistingFile(const QString& Path) {
    if (!QFileInfo::exists(Path))
        throw EInOutError(QStringLiteral("File \"%1\" does not exist").arg(Path));
    RequireRegularFile(Path);
}

SourceKind DetectSourceKind(const QString& Path) {
    const QFileInfo Info(Path);
    if (Info.isDir()) {
        if (HoldsVideoTs(Path))
            return SourceKind::DvdTitle;
        throw KadrelError(QStringLiteral("The folder \"%1\" holds no DVD (no VIDEO_TS)").arg(Path));
    }
    RequireExistingFile(Path);
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        throw EInOutError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(Path, File.errorString()));
    const SourceKind Kind = KindOfContent(File.read(HeadBytes));
    if (Kind != SourceKind::None)
        return Kind;
    if (File.seek(IsoDescriptor + 1) && File.read(5) == "CD001")
        return SourceKind::DvdTitle;
    throw KadrelError(
        QStringLiteral("\"%1\" is no file Kadrel can open: not a DGIndex project, MPEG-2 "
                       "video, DVD or PNG/BMP picture")
            .arg(Info.fileName()));
}
