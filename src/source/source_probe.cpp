#include "source/source_probe.h"

#include "core/errors.h"
#include "core/std_func.h"
#include "source/d2v_project.h"
#include "source/input_kind.h"
#include "source/picture_file.h"
#include "video/mpeg2_decoder.h"
#include "video/scan_type.h"
#include "video/stream_tracks.h"
#include "video/video_duration.h"
#include "video/video_library.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// The duration scan of one file, its corrupt time stamps told through the
// hook; Progress, where given, follows the scan and can cancel it.
DurationScan ScanFile(const QString& FileName, int Program, const ProbeHooks& Hooks,
                      const ProgressHook& Progress = {}) {
    const DurationScan Scan = ScanVideoDuration(FileName, Program, Progress);
    if (Scan.CorruptTimeStamps && Hooks.Warning)
        Hooks.Warning(QStringLiteral("Corrupt timestamp info in ") + FileName +
                      QStringLiteral("\rResult might be unreliable"));
    return Scan;
}

int64_t FramesIn(double Seconds, const Fraction& Rate) {
    return Rate.isValid() ? RoundHalfEven(Seconds * Rate.value()) : 0;
}

// The programs of a recording that carry video, as Titles: number, service
// name, and for those with MPEG-2 video their running time and frames (a
// scan each; none for one that cannot be read after all, which says why
// when it is chosen). Title 0 becomes the first readable program.
void ListPrograms(SourceInfo& Source) {
    const std::vector<TransportProgram> Programs = Video().ListTransportPrograms(Source.Path);
    Source.Titles.clear();
    for (const TransportProgram& Program : Programs) {
        if (Source.Title == 0 && Program.Readable)
            Source.Title = Program.Number;
        TitleInfo Title;
        Title.Number = Program.Number;
        Title.Name = Program.Service;
        if (Program.Number == Source.Title) {
            Title.Seconds = Source.Seconds;
            Title.Frames = Source.Frames;
        } else if (Program.Readable) {
            try {
                const DurationScan Scan = ScanVideoDuration(Source.Path, Program.Number);
                Title.Seconds = Scan.Seconds;
                Title.Frames = Scan.Frames;
            } catch (const EMPEG2Error&) {
            }
        }
        Source.Titles.append(Title);
    }
}

// How far the scan of a project's files got, in bytes of all the files together: a project of
// thousands of small files and one of a few large ones both move steadily, and the scan of a
// long file reports, and can be cancelled, as it goes.
class SetProgress {
public:
    SetProgress(const ProgressHook& Hook, const QStringList& Paths) : Hook(Hook) {
        for (const QString& Path : Paths) {
            Sizes.push_back(QFileInfo(Path).size());
            Total += Sizes.back();
        }
    }

    void startFile() { ReportProgress(Hook, Done, Total); }
    void endFile() {
        FileStart += Sizes[Next++];
        Done = std::max(Done, FileStart);
        ReportProgress(Hook, Done, Total);
    }
    // The scan of the file started last hears its own bytes of its own size.
    ProgressHook withinFile() {
        if (!Hook)
            return {};
        return [this](long long FileDone, long long) {
            // Never back, nor past the file's end, whatever the scan reports: the file may
            // have changed since its size was taken.
            Done = std::max(Done, FileStart + std::clamp(FileDone, 0LL, Sizes[Next]));
            return Hook(Done, Total);
        };
    }

private:
    const ProgressHook& Hook;
    std::vector<long long> Sizes;
    long long Total = 0;
    long long Done = 0;
    long long FileStart = 0; // the bytes of the files before the current one
    size_t Next = 0;         // the current file
};

// The audio and subtitle tracks of the title or program opened: a disc's from its IFO,
// with the bitrates of its title's first bytes; a stream's from its own start.
void ReadTracks(SourceInfo& Source) {
    if (Source.Kind != SourceKind::DvdTitle) {
        Source.Tracks = ReadStreamTracks(Source.Path, Source.Kind, Source.Title);
        return;
    }
    QByteArray Start;
    Video().WriteDvdTitle(Source.Path, Source.Title, [&Start](const uint8_t* Data, int64_t Size) {
        Start.append(reinterpret_cast<const char*>(Data), qsizetype(Size));
        return Start.size() < TrackScanBytes;
    });
    AddStreamFigures(Source.Tracks, ProgramStreamTracks(Start));
}

void RequireTitle(const SourceInfo& Source, int Number) {
    const bool Found = std::any_of(Source.Titles.begin(), Source.Titles.end(),
                                   [Number](const TitleInfo& T) { return T.Number == Number; });
    if (Number > 0 && !Found)
        throw KadrelError(QStringLiteral("\"%1\" has no title or program %2")
                              .arg(QFileInfo(Source.Path).fileName())
                              .arg(Number));
}

} // namespace

SourceInfo ReadProject(const QString& FileName, const ProbeHooks& Hooks) {
    const ProjectListing Listing = ReadProjectListing(FileName);
    SourceInfo Source;
    Source.Kind = SourceKind::Project;
    Source.Path = FileName;
    std::vector<int> Durations;
    if (Listing.IsProject) {
        if (Listing.Listed < Listing.Count)
            throw KadrelError(QStringLiteral("\"%1\" announces %2 video files but lists only %3")
                                  .arg(QFileInfo(FileName).fileName())
                                  .arg(Listing.Count)
                                  .arg(Listing.Listed));
        SetProgress Progress(Hooks.Progress, Listing.Paths);
        for (const QString& Path : Listing.Paths) {
            Progress.startFile();
            if (Path.isEmpty() || !QFileInfo::exists(Path))
                throw KadrelError(QStringLiteral("File \"%1\" is missing").arg(Path));
            RequireRegularFile(Path);
            Durations.push_back(
                WholeSeconds(ScanFile(Path, 0, Hooks, Progress.withinFile()).Seconds));
            Source.Seconds += Durations.back();
            Progress.endFile();
        }
    }
    Source.Files = Listing.Paths;
    Source.PreviewFile = ChoosePreviewFile(Durations);
    if (Source.PreviewFile < 0) {
        if (!Listing.IsProject || Listing.Count < 1)
            throw KadrelError(QStringLiteral("\"%1\" is not a DGIndex project file")
                                  .arg(QFileInfo(FileName).fileName()));
        throw KadrelError(QStringLiteral("Nothing to preview"));
    }
    return Source;
}

void DescribeVideo(const TMPEG2Decoder& Decoder, SourceInfo& Source) {
    Source.Width = Decoder.FrameInfo.Width;
    Source.Height = Decoder.FrameInfo.Height;
    Source.FrameRate = Decoder.FrameInfo.Rate;
    Source.DisplayAspect = Decoder.FrameInfo.DisplayAspect;
    Source.SampleAspect = SampleAspectOf(Source.DisplayAspect, Source.Width, Source.Height);
}

void CountFrames(SourceInfo& Source) {
    Source.Frames = FramesIn(Source.Seconds, Source.FrameRate);
}

int RunningSeconds(const SourceInfo& Source) {
    const double Longest = std::numeric_limits<int>::max();
    switch (Source.Kind) {
    case SourceKind::Project:
        return int(std::min(Source.Seconds, Longest));
    case SourceKind::DvdTitle:
        return int(std::min(double(RoundHalfEven(Source.Seconds)), Longest));
    default:
        return WholeSeconds(std::min(Source.Seconds, Longest - 1));
    }
}

SourceInfo ProbeSource(const QString& Path, SourceKind Kind, int Title, const ProbeHooks& Hooks) {
    if (Kind == SourceKind::None)
        Kind = DetectSourceKind(Path);
    SourceInfo Source;
    DurationScan Scan; // the whole-file scan of a video: its frames to the picture
    switch (Kind) {
    case SourceKind::Project:
        Source = ReadProject(Path, Hooks);
        break;
    case SourceKind::Picture: {
        const QImage Picture = LoadScreenshotFile(Path);
        Source.Kind = Kind;
        Source.Path = Path;
        Source.Width = Picture.width();
        Source.Height = Picture.height();
        Source.DisplayAspect = Fraction(Source.Width, Source.Height);
        Source.SampleAspect = Fraction(1, 1);
        return Source;
    }
    case SourceKind::ProgramStream:
    case SourceKind::ElementaryStream:
    case SourceKind::TransportStream:
        Source.Kind = Kind;
        Source.Path = Path;
        Source.Files = {Path};
        Source.Title = Title;
        Source.Timed = Hooks.ScanVobDuration || Kind != SourceKind::ProgramStream ||
                       !Path.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive);
        if (Source.Timed)
            Scan = ScanFile(Path, Title, Hooks, Hooks.Progress);
        break;
    case SourceKind::DvdTitle: {
        QStringList LeftOut;
        Source = Video().ReadDvdSource(Path, Title, Hooks.Progress, &LeftOut);
        // Said when the disc opens on its longest title.
        if (Title == 0 && !LeftOut.isEmpty() && Hooks.Warning)
            Hooks.Warning(QStringLiteral("Some titles of this DVD cannot be played and are left "
                                         "out:\n") +
                          LeftOut.join(QLatin1Char('\n')));
        Scan = ScanDvdTitleDuration(Path, Source.Title, Source.FrameRate, Hooks.Progress);
        break;
    }
    case SourceKind::None:
        throw KadrelError(
            QStringLiteral("\"%1\" cannot be opened here").arg(QFileInfo(Path).fileName()));
    }
    TMPEG2Decoder Decoder;
    Decoder.Open(Source);
    DescribeVideo(Decoder, Source);
    if (Kind == SourceKind::Project || !Source.Timed) {
        CountFrames(Source);
    } else {
        Source.Seconds = Scan.Seconds;
        Source.Frames = Scan.Frames;
        Source.Unshowable = Scan.Census.Unshowable;
        Source.Scan = DetectScanType(Scan.Census, Decoder);
    }
    if (Kind == SourceKind::TransportStream)
        ListPrograms(Source);
    RequireTitle(Source, Title);
    ReadTracks(Source);
    return Source;
}
