// The DGIndex project reader on any file. Nothing may crash or raise anything
// but the program's own errors; a file that is no project lists nothing, a
// project lists at most the files its count names, and every listed path is
// one line of the file, absolute or from a drive letter.
#include "core/errors.h"
#include "fuzz_check.h"
#include "source/d2v_project.h"

#include <QDir>

namespace {

bool DriveLetterPath(const QString& Path) {
    return Path.size() >= 3 && Path[0].isLetter() && Path[1] == QLatin1Char(':') &&
           (Path[2] == QLatin1Char('\\') || Path[2] == QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const FuzzInputFile File("kadrel-fuzz-project-%1.d2v");
    File.Put(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    try {
        const ProjectListing Listing = ReadProjectListing(File.Path);
        FuzzCheck(Listing.IsProject || Listing.Paths.isEmpty(), "no project lists nothing");
        FuzzCheck(Listing.Paths.size() <= qMax(Listing.Count, 0), "at most Count paths");
        for (const QString& Path : Listing.Paths) {
            FuzzCheck(!Path.contains(QLatin1Char('\n')) && !Path.contains(QLatin1Char('\r')),
                      "a path is one line");
            FuzzCheck(Path.isEmpty() || DriveLetterPath(Path) || QDir::isAbsolutePath(Path),
                      "a path is absolute or starts at a drive letter");
        }
    } catch (const KadrelError&) {
        // A count that is not a whole number, or a file that cannot be read.
    }
    return 0;
}
