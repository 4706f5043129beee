#include "source/d2v_project.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/std_func.h"
#include "source/input_kind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

namespace {

const QByteArray Header = QByteArrayLiteral("DGIndexProjectFile");

// No listed path is longer than the system allows one to be: a longer line
// is damage, and reading it whole could take gigabytes.
constexpr qsizetype LongestLine = PATH_MAX;

// A line of the file without its line end ("\n", "\r\n" or a lone "\r"); an
// empty line at the end of the file, as a text reader gives past the end.
QByteArray ReadLine(QFile& File) {
    QByteArray Line;
    char C;
    while (File.getChar(&C)) {
        if (C == '\n')
            break;
        if (Line.size() == LongestLine)
            throw KadrelError(QStringLiteral("\"%1\" holds a line longer than any path (more "
                                             "than %2 bytes): it is no DGIndex project file")
                                  .arg(QFileInfo(File.fileName()).fileName())
                                  .arg(LongestLine));
        if (C == '\r') {
            char Next;
            if (File.peek(&Next, 1) == 1 && Next == '\n')
                File.getChar(&Next);
            break;
        }
        Line += C;
    }
    if (File.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read \"%1\". %2")
                              .arg(QDir::toNativeSeparators(File.fileName()), File.errorString()));
    return Line;
}

bool IsDriveLetter(QChar C) {
    return (C >= QLatin1Char('A') && C <= QLatin1Char('Z')) ||
           (C >= QLatin1Char('a') && C <= QLatin1Char('z'));
}

} // namespace

QString ListedPath(const QString& Line, const QString& ProjectDir) {
    // A POSIX path is whole from its first "/", whatever letters and colons
    // its folder names hold ("/films/Disc A:/VTS_01_1.VOB").
    if (Line.startsWith(QLatin1Char('/')))
        return Line;
    for (qsizetype I = 0; I + 2 < Line.size(); ++I) {
        const QChar Separator = Line[I + 2];
        if (IsDriveLetter(Line[I]) && Line[I + 1] == QLatin1Char(':') &&
            (Separator == QLatin1Char('\\') || Separator == QLatin1Char('/')))
            return Line.mid(I);
    }
    if (Line.isEmpty())
        return Line;
    // Relative: below the project's folder. Joined by hand, as Qt's own
    // joining would take a leading ":" for one of its resources.
    QString Path = Line;
    Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ProjectDir + QLatin1Char('/') + Path;
}

ProjectListing ReadProjectListing(const QString& FileName) {
    RequireRegularFile(FileName);
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open \"%1\". %2")
                              .arg(QDir::toNativeSeparators(FileName), File.errorString()));
    ProjectListing Result;
    if (!ReadLine(File).startsWith(Header))
        return Result;
    Result.IsProject = true;
    Result.Count = StrToInt(QString::fromLocal8Bit(ReadLine(File)));
    const QString ProjectDir = QFileInfo(FileName).absolutePath();
    for (int J = 0; J < Result.Count; ++J) {
        const bool Missing = File.atEnd();
        Result.Paths << ListedPath(FileNameText(ReadLine(File)), ProjectDir);
        // A count beyond the lines there are: the first missing line is the
        // last path there can be.
        if (Missing)
            break;
        ++Result.Listed;
    }
    return Result;
}

int ChoosePreviewFile(const std::vector<int>& Durations) {
    const int N = int(Durations.size());
    if (N == 1)
        return Durations[0] != 0 ? 0 : -1;
    for (int J = 0; J + 1 < N; ++J)
        if (Durations[size_t(J)] != 0)
            return J + 1;
    return -1;
}
