#include "output/avs_script.h"

#include "core/errors.h"
#include "core/file_commit.h"
#include "core/std_func.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

const QChar Slash = QLatin1Char('/');
const QChar Quote = QLatin1Char('"');
const QString TripleQuote = QStringLiteral("\"\"\"");

QString FileNameOf(const QString& Path) {
    return Path.mid(Path.lastIndexOf(Slash) + 1);
}

// Path up to the last dot of its file name; the whole path when there is none.
QString WithoutExtension(const QString& Path) {
    const qsizetype Dot = Path.lastIndexOf(QLatin1Char('.'));
    return Dot > Path.lastIndexOf(Slash) ? Path.left(Dot) : Path;
}

// ", left, top, width, height" of the picture the resizer takes, odd margins
// raised to the next even number (the chroma of the source is subsampled);
// empty when nothing is cropped. AviSynth reads a width or height of 0 or
// below as a distance from the far edge, so such a crop is refused rather
// than written.
QString CropPart(CropMargins M, int Width, int Height) {
    if (M.X1 + M.Y1 + M.X2 + M.Y2 <= 0)
        return {};
    for (int* Margin : {&M.X1, &M.X2, &M.Y1, &M.Y2})
        if (*Margin % 2 != 0)
            ++*Margin;
    const int Left = Width - M.X1 - M.X2;
    const int Top = Height - M.Y1 - M.Y2;
    if (Left <= 0 || Top <= 0)
        throw KadrelError(QStringLiteral("The crop margins leave no picture to resize"));
    return QStringLiteral(", %1, %2, %3, %4").arg(M.X1).arg(M.Y1).arg(Left).arg(Top);
}

QString ResizeLine(const ScriptContent& C) {
    QString Name = QStringLiteral("Lanczos4Resize");
    QString Extra;
    if (C.Resize == Resizer::Bicubic) {
        Name = QStringLiteral("BicubicResize");
        Extra = QStringLiteral(", 0.33, 0.33");
    } else if (C.Resize == Resizer::Bilinear) {
        Name = QStringLiteral("BilinearResize");
    }
    return QStringLiteral("%1(%2, %3%4%5)")
        .arg(Name, QString::number(StrToInt(C.ResX)), QString::number(StrToInt(C.ResY)), Extra,
             CropPart(C.Margins, C.SourceWidth, C.SourceHeight));
}

} // namespace

QString ProjectName(const QString& ProjectPath) {
    return WithoutExtension(FileNameOf(ProjectPath));
}

QString ScriptFileName(const QString& AvsName) {
    return WithoutExtension(AvsName) + QStringLiteral(".avs");
}

QString SourceReference(const QString& ProjectPath, const QString& ScriptName) {
    return ScriptName.contains(Slash) ? ProjectPath : FileNameOf(ProjectPath);
}

// A plain string would end at the name's first double quote and run the rest
// as script code; a triple-quoted one ends only at the next three quotes.
QString AvsString(const QString& Name) {
    const auto Refuse = [&Name](const char* Why) {
        return KadrelError(QStringLiteral("The name \"%1\" cannot be written into the script: %2")
                               .arg(Name, QLatin1String(Why)));
    };
    if (Name.contains(QLatin1Char('\n')) || Name.contains(QLatin1Char('\r')))
        throw Refuse("it contains a line break");
    if (!Name.contains(Quote))
        return Quote + Name + Quote;
    if (Name.contains(TripleQuote) || Name.endsWith(Quote))
        throw Refuse("its double quotes would end the text early");
    return TripleQuote + Name + TripleQuote;
}

QString ScriptText(const ScriptContent& Content) {
    QStringList Lines;
    const QString Source = AvsString(Content.Source);
    if (Content.Audio.isEmpty()) {
        Lines << QStringLiteral("MPEG2Source(%1)").arg(Source);
    } else {
        Lines << QStringLiteral("video = MPEG2Source(%1)").arg(Source)
              << QStringLiteral("audio = WAVSource(%1)").arg(AvsString(Content.Audio))
              << QStringLiteral("AudioDub(video, audio)");
    }
    Lines << ResizeLine(Content);
    const QString LineEnd = QStringLiteral("\r\n");
    return Lines.join(LineEnd) + LineEnd;
}

void WriteScript(const QString& FileName, const QString& Text) {
    const QFileInfo Info(FileName);
    const auto Failed = [&Info](const QString& Reason) {
        return EInOutError(QStringLiteral("Unable to write to %1: %2")
                               .arg(QDir::toNativeSeparators(Info.absoluteFilePath()), Reason));
    };
    // Renaming a new file into place would get past a write-protected one.
    if (Info.exists() && !Info.isWritable())
        throw Failed(qt_error_string(EACCES));
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw Failed(File.errorString());
    if (const QString Reason = WriteAndCommit(File, Text.toUtf8()); !Reason.isEmpty())
        throw Failed(Reason);
}

QString EnterFolderOf(const QString& Path) {
    const QString Folder = QFileInfo(Path).absolutePath();
    if (!QDir::setCurrent(Folder)) {
        const int Code = errno;
        throw EInOutError(QStringLiteral("Unable to open the folder %1: %2")
                              .arg(QDir::toNativeSeparators(Folder), qt_error_string(Code)));
    }
    return Folder;
}

QStringList WavFiles(const QString& Folder) {
    // Without QDir::CaseSensitive the pattern takes ".WAV" too; sorting by
    // name makes the order independent of the file system's.
    return QDir(Folder).entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

QString MatchingWav(const QStringList& Wavs, const QString& Project) {
    QString Match;
    if (Project.isEmpty())
        return Match;
    for (const QString& Wav : Wavs)
        if (Wav.contains(Project, Qt::CaseSensitive))
            Match = Wav;
    return Match;
}
