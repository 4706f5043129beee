#include "core/file_kind.h"

#include "core/errors.h"

#include <QFileInfo>

namespace {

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
