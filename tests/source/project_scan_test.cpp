#include "source/source_probe.h"

#include "core/progress.h"
#include "test_video.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// The scan of a project's files reports its progress in bytes of all the
// files together, so it moves through a long list and within a long file,
// and can be stopped anywhere.

namespace {

struct Report {
    long long Done, Total;
};

class ProjectScan : public testing::Test {
protected:
    // Frames of 64 x 48, or at a DVD-like bitrate of 176 x 144 for a file of a few MB.
    QString Film(const QString& Name, int Frames, int BitRateKbit = 0) {
        const QString Path = Dir.filePath(Name);
        const bool Large = BitRateKbit > 0;
        WriteTestVideo(Path, {.Width = Large ? 176 : 64,
                              .Height = Large ? 144 : 48,
                              .Frames = Frames,
                              .BitRateKbit = BitRateKbit});
        return Path;
    }
    QString Project(const QStringList& Listed) {
        const QString Path = Dir.filePath(QStringLiteral("film.d2v"));
        WriteProjectFile(Path, Listed);
        return Path;
    }
    static long long SizeOf(const QStringList& Files) {
        long long Size = 0;
        for (const QString& File : Files)
            Size += QFileInfo(File).size();
        return Size;
    }

    QTemporaryDir Dir;
};

} // namespace

// A thousand small files: every file moves the progress, which never goes
// back and ends at the bytes of them all.
TEST_F(ProjectScan, AThousandFilesReportSteadyProgressToTheEnd) {
    const QString Short = Film(QStringLiteral("short.vob"), 25);
    const QString Longer = Film(QStringLiteral("longer.vob"), 50);
    QStringList Listed;
    for (int I = 0; I < 500; ++I)
        Listed << Short << Longer;
    std::vector<Report> Reports;
    ProbeHooks Hooks;
    Hooks.Progress = [&Reports](long long Done, long long Total) {
        Reports.push_back({Done, Total});
        return true;
    };
    const SourceInfo Source = ReadProject(Project(Listed), Hooks);
    EXPECT_GT(Source.Seconds, 0);
    const long long Total = SizeOf(Listed);
    ASSERT_GE(Reports.size(), size_t(Listed.size()));
    for (size_t I = 0; I < Reports.size(); ++I) {
        ASSERT_EQ(Reports[I].Total, Total) << I;
        if (I > 0) {
            ASSERT_GE(Reports[I].Done, Reports[I - 1].Done) << I;
        }
    }
    EXPECT_EQ(Reports.back().Done, Total);
}

// A stop asked for inside the scan of one long file ends the scan there.
TEST_F(ProjectScan, AStopInsideALongFileEndsTheScanThere) {
    const QString Small = Film(QStringLiteral("small.vob"), 25);
    const QString Long = Film(QStringLiteral("long.vob"), 250, 3000);
    const QStringList Listed{Small, Long, Small};
    const long long Before = QFileInfo(Small).size();
    const long long End = Before + QFileInfo(Long).size();
    std::vector<Report> Reports;
    ProbeHooks Hooks;
    Hooks.Progress = [&](long long Done, long long Total) {
        Reports.push_back({Done, Total});
        return Done <= Before || Done >= End;
    };
    EXPECT_THROW(ReadProject(Project(Listed), Hooks), ECancelled);
    ASSERT_FALSE(Reports.empty());
    EXPECT_GT(Reports.back().Done, Before);
    EXPECT_LT(Reports.back().Done, End);
    EXPECT_EQ(Reports.back().Total, SizeOf(Listed));
}
