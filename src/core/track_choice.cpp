/*
 * Matches language codes and turns a command line's track list into track numbers checked against
 * the opened source. Codes are compared only after a table folds each language's three-letter
 * forms onto its two-letter one. The chosen numbers then feed the audio bitrate sum.
 */
#include "core/track_choice.h"

#include "core/errors.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The two-letter code of each language and its three-letter ones (terminology, then
// bibliographic where it differs), for the languages discs and broadcasts carry most.
struct LanguageCodes {
    const char* Two;
    const char* Three;
    // Empty where the language has only one three-letter code.
    const char* Other;
};

constexpr LanguageCodes Languages[] = {
    {"en", "eng", ""},    {"de", "deu", "ger"}, {"fr", "fra", "fre"}, {"es", "spa", ""},
    {"it", "ita", ""},    {"nl", "nld", "dut"}, {"pt", "por", ""},    {"sv", "swe", ""},
    {"da", "dan", ""},    {"no", "nor", ""},    {"fi", "fin", ""},    {"pl", "pol", ""},
    {"cs", "ces", "cze"}, {"sk", "slk", "slo"}, {"hu", "hun", ""},    {"ru", "rus", ""},
    {"el", "ell", "gre"}, {"tr", "tur", ""},    {"ja", "jpn", ""},    {"zh", "zho", "chi"},
    {"ko", "kor", ""},    {"ar", "ara", ""},    {"he", "heb", ""},    {"hi", "hin", ""},
};

// The two-letter code of a language code, or the code itself where the table has none.
QString TwoLetters(const QString& Code) {
    // Blanks and case are ignored, so " GER" gives "de". A code outside the table comes back
    // trimmed and lower-cased, so it matches only itself.
    const QString Lower = Code.trimmed().toLower();
    for (const LanguageCodes& Codes : Languages)
        if (Lower == QLatin1String(Codes.Two) || Lower == QLatin1String(Codes.Three) ||
            (Codes.Other[0] && Lower == QLatin1String(Codes.Other)))
            return QString::fromLatin1(Codes.Two);
    return Lower;
}

QString KindName(TrackKind Kind) {
    return Kind == TrackKind::Audio ? QStringLiteral("audio track") : QStringLiteral("subtitle");
}

} // namespace

QString LocaleLanguage(const QString& Locale) {
    // "sr_RS@latin" gives "sr", and "C.UTF-8" gives "c", which counts as no language.
    const QString Language = Locale.section(QLatin1Char('.'), 0, 0)
                                 .section(QLatin1Char('@'), 0, 0)
                                 .section(QLatin1Char('_'), 0, 0)
                                 .toLower();
    return Language == QLatin1String("c") || Language == QLatin1String("posix") ? QString()
                                                                                : Language;
}

bool SameLanguage(const QString& A, const QString& B) {
    // A blank code on either side never matches: a blank A fails here, and a blank B reduces to an
    // empty code that no other code gives.
    return !A.trimmed().isEmpty() && TwoLetters(A) == TwoLetters(B);
}

QList<int> DefaultAudioTracks(const SourceInfo& Source, const QString& Language) {
    const QList<SourceTrack> Audio = TracksOf(Source, TrackKind::Audio);
    if (Audio.isEmpty())
        return {};
    for (const SourceTrack& Track : Audio)
        if (SameLanguage(Track.Language, Language))
            return {Track.Index};
    // When nothing matches, an empty Language included, the first audio track in the source's
    // order is taken.
    return {Audio.front().Index};
}

QList<int> ParseTrackChoice(const QString& Text, const SourceInfo& Source, TrackKind Kind) {
    // Only subtitles accept "none"; for audio it fails as a number below and raises.
    if (Kind == TrackKind::Subtitle &&
        Text.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return {};
    QList<int> Chosen;
    for (const QString& Part : Text.split(QLatin1Char(','))) {
        bool Number = false;
        // Each comma-separated part must be a number by itself, so an empty text or "1,,2" raises.
        const int Index = Part.trimmed().toInt(&Number);
        if (!Number)
            throw KadrelError(QStringLiteral("\"%1\" is no %2 number: give one as %3")
                                  .arg(Text, KindName(Kind),
                                       Kind == TrackKind::Audio
                                           ? QStringLiteral("1 or 1,2")
                                           : QStringLiteral("1, or none for no subtitles")));
        if (!FindTrack(Source, Kind, Index)) {
            QStringList Has;
            for (const SourceTrack& Track : TracksOf(Source, Kind))
                Has << QStringLiteral("%1 (%2)").arg(Track.Index).arg(DescribeTrack(Track));
            // The message lists every track of the kind, as in: "film.vob" has no audio track 5;
            // it has 1 (AC-3 5.1, 48 kHz, 448 kbit/s, en).
            throw KadrelError(QStringLiteral("\"%1\" has no %2 %3; %4")
                                  .arg(QFileInfo(Source.Path).fileName(), KindName(Kind))
                                  .arg(Index)
                                  .arg(Has.isEmpty() ? QStringLiteral("it has none")
                                                     : QStringLiteral("it has ") +
                                                           Has.join(QStringLiteral(", "))));
        }
        // Repeats are dropped and the first order is kept, so "3,1,3" gives 3 and 1.
        if (!Chosen.contains(Index))
            Chosen.append(Index);
    }
    return Chosen;
}

int ChosenAudioKbps(const SourceInfo& Source, const QList<int>& Tracks,
                    const QList<bool>& PassThrough, int EncodeKbps) {
    int Kbps = 0;
    for (qsizetype I = 0; I < Tracks.size(); ++I)
        if (const SourceTrack* Track = FindTrack(Source, TrackKind::Audio, Tracks[I]))
            Kbps += PassThrough.value(I) ? Track->Kbps : EncodeKbps;
    return Kbps;
}
