#include "source/source_probe.h"

#include "core/errors.h"
#include "core/std_func.h"
#include "source/d2v_project.h"
#include "source/input_kind.h"
#include "source/picture_file.h"
#include "video/mpeg2_decoder.h"
#include "video/scan_type.h"
#include "video/video_duration.h"
#include "video/video_library.h"

#include <QFileInfo>

int ScanWholeSeconds(const QString& FileName) {
    return WholeSeconds(ScanVideoDuration(FileName).Seconds);
}

SourceInfo ReadProject(const QString& FileName, const DurationHook& Duration,
                       const ProgressHook& Progress) {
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
        for (const QString& Path : Listing.Paths) {
            ReportProgress(Progress, qsizetype(Durations.size()), Listing.Paths.size());
            if (Path.isEmpty() || !QFileInfo::exists(Path))
                throw KadrelError(QStringLiteral("File \"%1\" is missing").arg(Path));
            RequireRegularFile(Path);
            Durations.push_back(Duration(Path));
            Source.Seconds += Durations.back();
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

namespace {

int64_t FramesIn(double Seconds, const Fraction& Rate) {
    return Rate.isValid() ? RoundHalfEven(Seconds * Rate.value()) : 0;
}

} // namespace

void CountFrames(SourceInfo& Source) {
    Source.Frames = FramesIn(Source.Seconds, Source.FrameRate);
}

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
            // A program whose video cannot be read after all lists without a running time;
            // choosing it says why.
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

SourceInfo ProbeSource(const QString& Path, SourceKind Kind, int Title) {
    SourceInfo Source;
    DurationScan Scan; // the whole-file scan of a video: its frames to the picture
    switch (Kind) {
    case SourceKind::Project:
        Source = ReadProject(Path, ScanWholeSeconds);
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
        Scan = ScanVideoDuration(Path, Title);
        break;
    case SourceKind::DvdTitle:
        Source = Video().ReadDvdSource(Path, Title, {}, nullptr);
        Scan = ScanDvdTitleDuration(Path, Source.Title, Source.FrameRate);
        break;
    case SourceKind::None:
        throw KadrelError(
            QStringLiteral("\"%1\" cannot be opened here").arg(QFileInfo(Path).fileName()));
    }
    TMPEG2Decoder Decoder;
    Decoder.Open(Source);
    DescribeVideo(Decoder, Source);
    if (Kind == SourceKind::Project) {
        CountFrames(Source);
    } else {
        Source.Seconds = Scan.Seconds;
        Source.Frames = Scan.Frames;
        Source.Unshowable = Scan.Census.Unshowable;
        Source.Scan = DetectScanType(Scan.Census, Decoder);
    }
    if (Kind == SourceKind::TransportStream)
        ListPrograms(Source);
    return Source;
}
