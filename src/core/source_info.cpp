/*
 * Turns the typed facts of an opened source into text for programs and people, and looks up its
 * tracks. One table pairs each scan type with its program name and its display text, so both
 * lookups and the reverse lookup stay in step. Clock text is built from seconds rounded half to
 * even.
 */
#include "core/source_info.h"

#include "core/std_func.h"

namespace {

struct ScanTypeNames {
    ScanType Scan;
    const char* Name;
    const char* Text;
};

// The first row is also the fallback: NamesOf returns it for a value the table lacks, which then
// reads as "unknown".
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
    // Pixel aspect is display aspect times height over width: 16:9 on 720 x 480 gives 16*480 :
    // 9*720, which is 32:27 in value. A bad size or display aspect gives a default Fraction.
    return Display * Fraction(Height, Width);
}

QString DescribeTitle(const TitleInfo& Title, SourceKind Kind) {
    // 6730.4 seconds rounds to 6730 and reads 1:52:10; the hours are not capped at 24.
    const int64_t Seconds = RoundHalfEven(Title.Seconds);
    const QString Clock = QStringLiteral("%1:%2:%3")
                              .arg(Seconds / 3600)
                              .arg(Seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(Seconds % 60, 2, 10, QLatin1Char('0'));
    if (Kind == SourceKind::TransportStream) {
        // A program with no frames counted shows "cannot be read" in place of a clock.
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

QList<SourceTrack> TracksOf(const SourceInfo& Source, TrackKind Kind) {
    QList<SourceTrack> Tracks;
    for (const SourceTrack& Track : Source.Tracks)
        if (Track.Kind == Kind)
            Tracks.append(Track);
    return Tracks;
}

const SourceTrack* FindTrack(const SourceInfo& Source, TrackKind Kind, int Index) {
    for (const SourceTrack& Track : Source.Tracks)
        if (Track.Kind == Kind && Track.Index == Index)
            return &Track;
    return nullptr;
}

namespace {

QString ChannelsText(int Channels) {
    switch (Channels) {
    case 1:
        return QStringLiteral("mono");
    case 2:
        return QStringLiteral("stereo");
    case 6:
        return QStringLiteral("5.1");
    case 8:
        return QStringLiteral("7.1");
    default:
        return QStringLiteral("%1 channels").arg(Channels);
    }
}

} // namespace

QString DescribeTrack(const SourceTrack& Track) {
    QStringList Parts;
    QString Codec = Track.Codec.isEmpty() ? QStringLiteral("unknown codec") : Track.Codec;
    if (Track.Channels > 0)
        Codec += QLatin1Char(' ') + ChannelsText(Track.Channels);
    Parts << Codec;
    if (Track.SampleRate > 0)
        Parts << QStringLiteral("%1 kHz").arg(FloatToText(Track.SampleRate / 1000.0, 1));
    if (Track.Kbps > 0)
        Parts << QStringLiteral("%1 kbit/s").arg(Track.Kbps);
    Parts << (Track.Language.isEmpty() ? QStringLiteral("no language") : Track.Language);
    return Parts.join(QStringLiteral(", "));
}
