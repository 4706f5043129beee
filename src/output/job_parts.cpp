#include "output/job_parts.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/scan_handling.h"
#include "output/quoting.h"

PictureArea CroppedArea(const EncodeJob& Job) {
    CropMargins M = Job.Crop;
    PictureArea Area{0, 0, Job.Source.Width, Job.Source.Height, M.X1 + M.Y1 + M.X2 + M.Y2 > 0};
    if (!Area.Cropped)
        return Area;
    for (int* Margin : {&M.X1, &M.X2, &M.Y1, &M.Y2})
        if (*Margin % 2 != 0)
            ++*Margin;
    Area.Left = M.X1;
    Area.Top = M.Y1;
    Area.Width -= M.X1 + M.X2;
    Area.Height -= M.Y1 + M.Y2;
    // AviSynth reads a width or height of 0 or below as a distance from the
    // far edge, so such a crop is refused rather than written.
    if (Area.Width <= 0 || Area.Height <= 0)
        throw KadrelError(QStringLiteral("The crop margins leave no picture to resize"));
    return Area;
}

QString CropText(const EncodeJob& Job, const QString& Pattern) {
    const PictureArea Area = CroppedArea(Job);
    if (!Area.Cropped)
        return {};
    return Pattern.arg(Area.Left).arg(Area.Top).arg(Area.Width).arg(Area.Height);
}

void CheckFrameSize(const EncodeJob& Job) {
    if (Job.Size.Width <= 0 || Job.Size.Height <= 0)
        throw KadrelError(QStringLiteral("No frame size is chosen to resize the picture to"));
}

QStringList VideoFiles(const SourceInfo& Source) {
    if (!IsVideo(Source.Kind))
        throw KadrelError(
            QStringLiteral("Only a video can be encoded; %1 has no frames to encode")
                .arg(Source.Path.isEmpty() ? QStringLiteral("the source") : Source.Path));
    if (Source.Kind == SourceKind::DvdTitle)
        throw KadrelError(
            QStringLiteral("A DVD title is read by its cells, not by whole VOB files"));
    if (!Source.Files.isEmpty())
        return Source.Files;
    // A project names the files it plays; the path opened is no video file
    // then.
    if (Source.Kind == SourceKind::Project || Source.Path.isEmpty())
        throw KadrelError(
            QStringLiteral("The video files of %1 are not known")
                .arg(Source.Path.isEmpty() ? QStringLiteral("the source") : Source.Path));
    return {Source.Path};
}

QStringList TitleStreamWords(const SourceInfo& Source) {
    QStringList Words{ProgramPath(), QStringLiteral("stream")};
    if (Source.Title > 0)
        Words << QStringLiteral("--title") << QString::number(Source.Title);
    return Words << ArgumentPath(Source.Path);
}

bool NeedsProgramCopy(const SourceInfo& Source) {
    return Source.Kind == SourceKind::TransportStream && Source.Title > 0 &&
           Source.Titles.size() > 1;
}

QStringList ProgramCopyWords(const SourceInfo& Source) {
    const QString Program = QStringLiteral("0:p:%1:").arg(Source.Title);
    return {QStringLiteral("ffmpeg"), QStringLiteral("-nostdin"),
            QStringLiteral("-v"),     QStringLiteral("error"),
            QStringLiteral("-i"),     ArgumentPath(Source.Path),
            QStringLiteral("-map"),   Program + QStringLiteral("v:0"),
            QStringLiteral("-map"),   Program + QStringLiteral("a?"),
            QStringLiteral("-c"),     QStringLiteral("copy"),
            QStringLiteral("-f"),     QStringLiteral("mpegts"),
            QStringLiteral("-y")};
}

Fraction AnamorphicPixel(const EncodeJob& Job) {
    const PictureArea Area = CroppedArea(Job);
    return Fraction(std::int64_t(Job.Size.Width) * Area.Height,
                    std::int64_t(Job.Size.Height) * Area.Width);
}

QSize EncodedFrame(const EncodeJob& Job) {
    if (!Job.Target.Anamorphic || Job.Source.Width <= 0 || Job.Source.Height <= 0)
        return {Job.Size.Width, Job.Size.Height};
    const PictureArea Area = CroppedArea(Job);
    return {Area.Width, Area.Height};
}

bool RunsAgainToLand(const EncodeJob& Job) {
    return Job.Bitrate.TargetMB > 0 && Job.Source.Seconds > 0;
}

QString RateParameters(VideoCodec Video) {
    switch (Video) {
    case VideoCodec::H264:
        // x264's second pass may run a per cent of the whole ahead of its bitrate
        // before it steers back, which a short film never makes up; a tenth of
        // that lands it on its size.
        return QStringLiteral("ratetol=0.1");
    case VideoCodec::Av1:
        // SVT-AV1's variable bitrate strays a quarter either way by default.
        return QStringLiteral("overshoot-pct=0:undershoot-pct=0");
    case VideoCodec::Mpeg4:
    case VideoCodec::H265:
        break;
    }
    return {};
}

void CheckVideoBitrate(const EncodeJob& Job) {
    if (Job.Bitrate.VideoKbps <= 0)
        throw KadrelError(QStringLiteral(
            "No video bitrate is computed: the running time, target size and audio must leave "
            "room for the video"));
}

Fraction OutputRate(const EncodeJob& Job) {
    if (!Job.FrameRate.isValid())
        return OutputFrameRate(Job);
    // A rate chosen as the list writes it ("29.97") is the standard rate it
    // stands for.
    return FrameRateOf(Job.FrameRate.value());
}
