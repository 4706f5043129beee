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
