#include "core/source_info.h"

#include "core/std_func.h"

bool IsVideo(SourceKind Kind) {
    return Kind != SourceKind::None && Kind != SourceKind::Picture;
}

Fraction SampleAspectOf(const Fraction& Display, int Width, int Height) {
    if (!Display.isValid() || Width <= 0 || Height <= 0)
        return {};
    return Display * Fraction(Height, Width);
}

QString DescribeTitle(const TitleInfo& Title, SourceKind Kind) {
    const int64_t Seconds = RoundHalfEven(Title.Seconds);
    const QString Clock = QStringLiteral("%1:%2:%3")
                              .arg(Seconds / 3600)
                              .arg(Seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(Seconds % 60, 2, 10, QLatin1Char('0'));
    if (Kind == SourceKind::TransportStream) {
        QString Text = QStringLiteral("Program %1 \u2014 ").arg(Title.Number) +
                       (Title.Frames > 0 ? Clock : QStringLiteral("cannot be read"));
        if (!Title.Name.isEmpty())
            Text += QStringLiteral(", ") + Title.Name;
        return Text;
    }
    QString Text = QStringLiteral("Title %1 \u2014 %2, %3 chapter%4")
                       .arg(Title.Number)
                       .arg(Clock)
                       .arg(Title.Chapters)
                       .arg(Title.Chapters == 1 ? QString() : QStringLiteral("s"));
    if (Title.Angles > 1)
        Text += QStringLiteral(", %1 angles").arg(Title.Angles);
    return Text;
}
