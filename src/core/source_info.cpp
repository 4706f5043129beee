#include "core/source_info.h"

QString SourceKindName(SourceKind Kind) {
    switch (Kind) {
    case SourceKind::Project:
        return QStringLiteral("project");
    case SourceKind::ProgramStream:
        return QStringLiteral("program_stream");
    case SourceKind::ElementaryStream:
        return QStringLiteral("elementary_stream");
    case SourceKind::TransportStream:
        return QStringLiteral("transport_stream");
    case SourceKind::DvdTitle:
        return QStringLiteral("dvd");
    case SourceKind::Picture:
        return QStringLiteral("picture");
    case SourceKind::None:
        break;
    }
    return QStringLiteral("none");
}

bool IsVideo(SourceKind Kind) {
    return Kind != SourceKind::None && Kind != SourceKind::Picture;
}

Fraction SampleAspectOf(const Fraction& Display, int Width, int Height) {
    if (!Display.isValid() || Width <= 0 || Height <= 0)
        return {};
    return Display * Fraction(Height, Width);
}
