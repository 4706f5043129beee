/*
 * Names the input kinds, builds the open dialog's filters from them, and tells a path's kind by
 * its content. InputKinds is the one table of keys, labels and extensions; SourceKindName and
 * PatternsOf read it, and OpenFilters builds its list from it. DetectSourceKind checks a folder
 * for VIDEO_TS, a file's first 4096 bytes through KindOfContent, and then a disc image's marker at
 * sector 16. KindForFilter runs that detection first and uses the chosen filter's fallback kind
 * only after it.
 */
#include "source/input_kind.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Enough for every signature below but the ISO volume descriptor.
constexpr qint64 HeadBytes = 4096;
// The first volume descriptor of an ISO 9660 or UDF image sits at sector 16.
constexpr qint64 IsoDescriptor = 16 * 2048;

// True for a folder with VIDEO_TS.IFO in it, as a VIDEO_TS folder has, or with a VIDEO_TS
// subfolder. Only the all-upper and all-lower spellings are tried, so on a case-sensitive file
// system "Video_TS" is not found.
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

// Built on first call and kept; lookups return the first entry with a matching kind.
const QList<InputKind>& InputKinds() {
    static const QList<InputKind> Kinds{
        {SourceKind::Project,
         QStringLiteral("project"),
         QStringLiteral("DGIndex project"),
         {QStringLiteral("d2v")}},
        {SourceKind::Picture,
         QStringLiteral("picture"),
         QStringLiteral("PNG or BMP picture"),
         {QStringLiteral("png"), QStringLiteral("bmp")}},
        {SourceKind::DvdTitle,
         QStringLiteral("dvd"),
         QStringLiteral("DVD folder or image"),
         {QStringLiteral("iso"), QStringLiteral("img"), QStringLiteral("ifo")}},
        {SourceKind::ProgramStream,
         QStringLiteral("program_stream"),
         QStringLiteral("MPEG program stream"),
         {QStringLiteral("vob"), QStringLiteral("mpg"), QStringLiteral("mpeg")}},
        {SourceKind::ElementaryStream,
         QStringLiteral("elementary_stream"),
         QStringLiteral("MPEG-2 elementary stream"),
         {QStringLiteral("m2v"), QStringLiteral("mpv")}},
        {SourceKind::TransportStream,
         QStringLiteral("transport_stream"),
         QStringLiteral("broadcast recording (transport stream)"),
         {QStringLiteral("ts"), QStringLiteral("m2ts"), QStringLiteral("mts"),
          QStringLiteral("trp")}},
    };
    return Kinds;
}

QString SourceKindName(SourceKind Kind) {
    for (const InputKind& Each : InputKinds())
        if (Each.Kind == Kind)
            return Each.Key;
    // A kind missing from the table, None among them, gives "none".
    return QStringLiteral("none");
}

namespace {

QStringList PatternsOf(std::initializer_list<SourceKind> Kinds, const QString& Except = {}) {
    QStringList Patterns;
    for (const SourceKind Kind : Kinds)
        for (const InputKind& Each : InputKinds())
            if (Each.Kind == Kind)
                for (const QString& Extension : Each.Extensions)
                    if (Extension != Except)
                        Patterns << QStringLiteral("*.") + Extension;
    return Patterns;
}

} // namespace

const QList<OpenFilter>& OpenFilters() {
    // The order must match OpenFilterIndex, as KindForFilter reads entry Index - 1: VOB files
    // second, All files fifth, DVD last.
    static const QList<OpenFilter> Filters{
        {QStringLiteral("DGIndex project files"), PatternsOf({SourceKind::Project}),
         SourceKind::Project},
        {QStringLiteral("Video object files"), {QStringLiteral("*.vob")}, SourceKind::None, true},
        {QStringLiteral("MPEG2 files"),
         // VOB files have a filter of their own.
         PatternsOf(
             {SourceKind::ProgramStream, SourceKind::ElementaryStream, SourceKind::TransportStream},
             QStringLiteral("vob")),
         SourceKind::None, true},
        {QStringLiteral("Screenshots"), PatternsOf({SourceKind::Picture}), SourceKind::Picture},
        {QStringLiteral("All files"), {QStringLiteral("*")}, SourceKind::None},
        {QStringLiteral("DVD folders and images"), PatternsOf({SourceKind::DvdTitle}),
         SourceKind::DvdTitle},
    };
    return Filters;
}

QStringList OpenFilterTexts() {
    QStringList Texts;
    for (const OpenFilter& Filter : OpenFilters())
        Texts << QStringLiteral("%1 (%2)").arg(Filter.Label,
                                               Filter.Patterns.join(QLatin1Char(' ')));
    return Texts;
}

SourceKind KindForFilter(int Index, const QString& Path) {
    // Indices count from 1, so 0 and anything past the six filters fall back to detection alone.
    if (Index < 1 || Index > OpenFilters().size())
        return DetectSourceKind(Path);
    const OpenFilter& Filter = OpenFilters().at(Index - 1);
    // Only All files refuses unknown content: its detection errors pass straight to the caller.
    if (!Filter.Streams && Filter.Opens == SourceKind::None)
        return DetectSourceKind(Path);
    // A name typed into the dialog keeps the filter on show: content of a
    // kind Kadrel reads opens as that kind whatever the filter. Other content
    // goes to the filter's own reader, which says what is wrong with it.
    try {
        return DetectSourceKind(Path);
    } catch (const KadrelError&) {
        // Unrecognised content, raised as KadrelError, opens as the filter's kind: a program
        // stream under the VOB or MPEG2 filter, else a project, picture or DVD title.
        return Filter.Streams ? SourceKind::ProgramStream : Filter.Opens;
    }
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
    // An ISO 9660 volume descriptor, or the start of UDF's volume recognition: an image made
    // with UDF alone, as a DVD's own file system is.
    if (File.seek(IsoDescriptor + 1)) {
        const QByteArray Standard = File.read(5);
        if (Standard == "CD001" || Standard == "BEA01")
            return SourceKind::DvdTitle;
    }
    throw KadrelError(
        QStringLiteral("\"%1\" is no file Kadrel can open: not a DGIndex project, MPEG-2 "
                       "video, DVD or PNG/BMP picture")
            .arg(Info.fileName()));
}
