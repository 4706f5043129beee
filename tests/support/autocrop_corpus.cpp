#include "autocrop_corpus.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <stdexcept>

namespace {

// The subtitles' font; Debian's fonts-dejavu-core (scripts/setup) puts it here.
const char* const SubtitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

QString Rate(int Num, int Den) {
    return Den == 1 ? QString::number(Num) : QStringLiteral("%1/%2").arg(Num).arg(Den);
}

// The moving picture before any bar: Width x Height at Num/Den frames per second, with grain
// that changes from frame to frame as film grain and camera noise do. The pattern's and the
// fractal's wide areas of one colour (no film has a line of one level from edge to edge in every
// scene) take on the texture of the cells moving over them.
QString Texture(CorpusTexture Kind, int Width, int Height, int Num, int Den) {
    const QString Size = QStringLiteral("s=%1x%2:r=%3").arg(Width).arg(Height).arg(Rate(Num, Den));
    const QString Cells = QStringLiteral("cellauto=rule=110:scroll=1:") + Size;
    const QString Grain = QStringLiteral("format=yuv420p,noise=alls=20:allf=t+u");
    const auto Textured = [&](const QString& Source) {
        return Source + QStringLiteral(",format=yuv420p[picture];") + Cells +
               QStringLiteral(",format=yuv420p[cells];[picture][cells]blend=all_mode=overlay:"
                              "all_opacity=0.5,") +
               Grain;
    };
    switch (Kind) {
    case CorpusTexture::Pattern:
        return Textured(QStringLiteral("testsrc2=") + Size);
    case CorpusTexture::Fractal:
        return Textured(QStringLiteral("mandelbrot=maxiter=256:") + Size);
    case CorpusTexture::Cells:
        break;
    }
    return Cells + QLatin1Char(',') + Grain;
}

// A box drawn over the whole clip, or only while Enable holds.
QString Box(const QString& Where, const QString& Colour, const QString& Enable = {}) {
    QString Text = QStringLiteral("drawbox=%1:color=%2:t=fill").arg(Where, Colour);
    if (!Enable.isEmpty())
        Text += QStringLiteral(":enable='%1'").arg(Enable);
    return Text;
}

// Two lines of text in turn, centred in the bottom bar with bar rows above and below them.
QString Subtitles(const CorpusCase& Case) {
    const int Size = Case.Bottom * 2 / 5;
    const int Top = Case.Height - Case.Bottom + Case.Bottom * 3 / 10;
    QStringList Lines;
    const char* Texts[] = {"Where were you last night", "We have to go back now"};
    for (int I = 0; I < 2; ++I)
        Lines << QStringLiteral("drawtext=fontfile=%1:text='%2':fontcolor=white:fontsize=%3:"
                                "x=(w-text_w)/2:y=%4:enable='eq(mod(floor(t),3),%5)'")
                     .arg(QLatin1String(SubtitleFont), QLatin1String(Texts[I]))
                     .arg(Size)
                     .arg(Top)
                     .arg(I);
    return Lines.join(QLatin1Char(','));
}

QString FilterGraph(const CorpusCase& C, double Seconds) {
    const bool OpensUp = C.Look == CorpusLook::OpensUp;
    // The picture between the bars; where it opens up, the whole frame with the bars drawn
    // over it until then.
    const int PictureWidth = OpensUp ? C.Width : C.Width - C.Left - C.Right;
    const int PictureHeight = OpensUp ? C.Height : C.Height - C.Top - C.Bottom;
    QStringList Steps;
    if (C.Interlaced) // two fields of half the height from twice the frame rate
        Steps << Texture(C.Texture, PictureWidth, PictureHeight / 2, 2 * C.RateNum, C.RateDen)
              << QStringLiteral("tinterlace=mode=merge");
    else
        Steps << Texture(C.Texture, PictureWidth, PictureHeight, C.RateNum, C.RateDen);
    if (C.Look == CorpusLook::DarkNextToBars) {
        const QString While = QStringLiteral("lt(t,%1)").arg(Seconds * 0.4);
        Steps << Box(QStringLiteral("x=0:y=0:w=iw:h=ih/3"), QStringLiteral("black@0.85"), While)
              << Box(QStringLiteral("x=0:y=ih*2/3:w=iw:h=ih/3"), QStringLiteral("black@0.85"),
                     While);
    }
    const QString Colour = QLatin1String(C.BarColour);
    if (OpensUp) {
        const QString While = QStringLiteral("lt(t,%1)").arg(Seconds * 2 / 3);
        Steps << Box(QStringLiteral("x=0:y=0:w=iw:h=%1").arg(C.Top), Colour, While)
              << Box(QStringLiteral("x=0:y=ih-%1:w=iw:h=%1").arg(C.Bottom), Colour, While);
    } else {
        Steps << QStringLiteral("pad=%1:%2:%3:%4:color=%5")
                     .arg(C.Width)
                     .arg(C.CodedHeight ? C.CodedHeight : C.Height)
                     .arg(C.Left)
                     .arg(C.Top)
                     .arg(Colour);
    }
    if (C.Look == CorpusLook::Subtitles)
        Steps << Subtitles(C);
    if (C.Look == CorpusLook::Speck)
        Steps << Box(QStringLiteral("x=%1:y=%2:w=3:h=2").arg(C.Width / 3).arg(C.Top / 2),
                     QStringLiteral("white"));
    return Steps.join(QLatin1Char(','));
}

} // namespace

const std::vector<CorpusCase>& AutocropCorpus() {
    using T = CorpusTexture;
    using L = CorpusLook;
    static const std::vector<CorpusCase> Cases = {
        // name, size, rate, kbit/s, bars top / bottom / left / right, picture, look, ...
        {"PalLetterboxLow", 720, 576, 25, 1, 1500, 70, 70, 0, 0, T::Pattern},
        {"PalLetterboxHigh", 720, 576, 25, 1, 9000, 70, 70, 0, 0, T::Fractal},
        {"NtscFilm", 720, 480, 30000, 1001, 4000, 66, 66, 0, 0, T::Cells},
        {"PalPillarbox", 720, 576, 25, 1, 3000, 0, 0, 90, 90, T::Pattern},
        {"PalWindowbox", 720, 576, 25, 1, 4000, 38, 38, 22, 22, T::Fractal},
        {"PalDarkNextToBars", 720, 576, 25, 1, 2500, 70, 70, 0, 0, T::Pattern, L::DarkNextToBars},
        {"PalSubtitlesInBar", 720, 576, 25, 1, 3000, 72, 72, 0, 0, T::Fractal, L::Subtitles},
        {"PalOpensUp", 720, 576, 25, 1, 3000, 70, 70, 0, 0, T::Pattern, L::OpensUp},
        {"PalGreyBars", 720, 576, 25, 1, 4000, 40, 40, 0, 0, T::Cells, L::Plain, "0x707070"},
        {"PalTwoRowBars", 720, 576, 25, 1, 4000, 2, 2, 0, 0, T::Pattern},
        {"PalInterlaced", 720, 576, 25, 1, 4000, 70, 70, 0, 0, T::Pattern, L::Plain, "black", true},
        {"CifLetterboxLow", 352, 288, 25, 1, 1500, 72, 72, 0, 0, T::Cells},
        {"CifSpeckInBar", 352, 288, 25, 1, 4000, 16, 16, 0, 0, T::Pattern, L::Speck},
        {"HdLetterboxHigh", 1920, 1080, 25, 1, 9000, 72, 72, 0, 0, T::Pattern},
        {"HdThinBarsLow", 1920, 1080, 25, 1, 3000, 16, 16, 0, 0, T::Fractal},
        {"HdCodedAs1088", 1920, 1080, 25, 1, 6000, 72, 72, 0, 0, T::Cells, L::Plain, "black", false,
         1088},
    };
    return Cases;
}

CorpusMargins ExpectedMargins(const CorpusCase& Case) {
    if (Case.Look == CorpusLook::OpensUp)
        return {0, 0, 0, 0};
    const auto Even = [](int Value) { return Value / 2 * 2; };
    return {Even(Case.Top), Even(Case.Bottom), Even(Case.Left), Even(Case.Right)};
}

void WriteCorpusCase(const CorpusCase& Case, const QString& Path, double Seconds) {
    const QString Ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (Ffmpeg.isEmpty())
        throw std::runtime_error("no ffmpeg tool on the PATH");
    const bool Hd = Case.Width > 720;
    const int Gop = Case.RateDen == 1 ? 12 : 15; // as DVDs have them
    // No argument but the graph and the path holds a blank.
    QStringList Args = QStringLiteral("-hide_banner -loglevel error -nostdin -y -f lavfi -i")
                           .split(QLatin1Char(' '));
    Args << FilterGraph(Case, Seconds);
    Args << QStringLiteral("-t %1 -c:v mpeg2video -b:v %2k -maxrate %3k -bufsize %4 -g %5 -bf 2 "
                           "-aspect %6")
                .arg(Seconds)
                .arg(Case.KbitRate)
                .arg(Case.KbitRate * 3 / 2)
                .arg(QLatin1String(Hd ? "9781k" : "1835k"))
                .arg(Gop)
                .arg(QLatin1String(Case.Width > 352 ? "16:9" : "4:3"))
                .split(QLatin1Char(' '));
    if (Case.Interlaced)
        Args << QStringLiteral("-flags +ilme+ildct -top 1 -alternate_scan 1")
                    .split(QLatin1Char(' '));
    Args << QStringLiteral("-an") << QStringLiteral("-f") << QStringLiteral("vob") << Path;
    QProcess Encode;
    Encode.setProcessChannelMode(QProcess::MergedChannels);
    Encode.start(Ffmpeg, Args);
    if (!Encode.waitForFinished(-1) || Encode.exitStatus() != QProcess::NormalExit ||
        Encode.exitCode() != 0)
        throw std::runtime_error(("ffmpeg failed on " + QString::fromLatin1(Case.Name) + ": " +
                                  QString::fromLocal8Bit(Encode.readAll()))
                                     .toStdString());
}
