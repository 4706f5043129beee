#include "core/source_info.h"

#include "core/std_func.h"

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

namespace {

struct ScanTypeNames {
    ScanType Scan;
    const char* Name;
    const char* Text;
};

constexpr ScanTypeNames ScanTypes[] = {
    {ScanType::Unknown, "unknown", "unknown"},
    {ScanType::Progressive, "progressive", "progressive"},
    {ScanType::InterlacedTff, "interlaced_tff", "interlaced, top field first"},
    {ScanType::InterlacedBff, "interlaced_bff", "interlaced, bottom field first"},
    {ScanType::SoftTelecine, "soft_telecine", "soft telecine (film with pulldown flags)"},
    {ScanType::HardTelecine, "hard_telecine", "hard telecine (telecined film)"},
    {ScanType::Mixed, "mixed", "mixed"},
};

const ScanTypeNames& NamesOf(ScanType Scan) {
    for (const ScanTypeNames& Names : ScanTypes)
        if (Names.Scan == Scan)
            return Names;
    return ScanTypes[0];
}

} // namespace

QString ScanTypeName(ScanType Scan) {
    return QString::fromLatin1(NamesOf(Scan).Name);
}

QString ScanTypeText(ScanType Scan) {
    return QString::fromLatin1(NamesOf(Scan).Text);
}

ScanType ScanTypeFromName(const QString& Name) {
    for (const ScanTypeNames& Names : ScanTypes)
        if (Name.compare(QLatin1String(Names.Name), Qt::CaseInsensitive) == 0)
            return Names.Scan;
    return ScanType::Unknown;
}

bool IsVideo(SourceKind Kind) {
    return Kind != SourceKind::None && Kind != SourceKind::Picture;
}

Fraction SampleAspectOf(const Fraction& Display, int Width, int Height) {
    if (!Display.isValid() || Width <= 0 || Height <= 0)
        return {};
    return Display * Fraction(Height, Width);
}

QString DescribeTitle(const TitleInfo& Title) {
    const int64_t Seconds = RoundHalfEven(Title.Seconds);
    QString Text = QStringLiteral("Title %1 \u2014 %2:%3:%4, %5 chapter%6")
                       .arg(Title.Number)
                       .arg(Seconds / 3600)
                       .arg(Seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(Seconds % 60, 2, 10, QLatin1Char('0'))
                       .arg(Title.Chapters)
                       .arg(Title.Chapters == 1 ? QString() : QStringLiteral("s"));
    if (Title.Angles > 1)
        Text += QStringLiteral(", %1 angles").arg(Title.Angles);
    return Text;
}
