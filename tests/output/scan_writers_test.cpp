// What each writer adds for the source's scan, and the rate it writes, from the handling the
// job holds or its source's scan type.

#include "core/scan_handling.h"
#include "handbrake_job.h"
#include "output/ffmpeg_command.h"
#include "output/handbrake_command.h"
#include "output/vpy_script.h"
#include "qt_printers.h"
#include "writer_jobs.h"

#include <gtest/gtest.h>

// ChosenScanHandling turns FromSource into the handling the source's scan type calls for, while
// any other value the job asks for wins as given. OutputFrameRate gives the film rate 24000/1001
// for the two telecine handlings and 30000/1001 for the rest in these cases.
TEST(ScanHandling, FollowsTheSourceUnlessTheJobSaysOtherwise) {
    const struct {
        ScanType Scan;
        ScanHandling Asked;
        ScanHandling Chosen;
        Fraction Rate;
    } Cases[] = {
        {ScanType::Progressive, ScanHandling::FromSource, ScanHandling::None, {30000, 1001}},
        {ScanType::Unknown, ScanHandling::FromSource, ScanHandling::None, {30000, 1001}},
        {ScanType::InterlacedTff,
         ScanHandling::FromSource,
         ScanHandling::Deinterlace,
         {30000, 1001}},
        {ScanType::InterlacedBff,
         ScanHandling::FromSource,
         ScanHandling::Deinterlace,
         {30000, 1001}},
        {ScanType::Mixed, ScanHandling::FromSource, ScanHandling::Deinterlace, {30000, 1001}},
        {ScanType::HardTelecine,
         ScanHandling::FromSource,
         ScanHandling::InverseTelecine,
         {24000, 1001}},
        {ScanType::SoftTelecine, ScanHandling::FromSource, ScanHandling::FilmRate, {24000, 1001}},
        // The user's word over the source's.
        {ScanType::HardTelecine,
         ScanHandling::Deinterlace,
         ScanHandling::Deinterlace,
         {30000, 1001}},
        {ScanType::Progressive,
         ScanHandling::InverseTelecine,
         ScanHandling::InverseTelecine,
         {24000, 1001}},
        {ScanType::InterlacedTff, ScanHandling::None, ScanHandling::None, {30000, 1001}},
    };
    for (const auto& Case : Cases) {
        // Each case starts from a fresh job, so no scan setting leaks from one case to the next.
        EncodeJob Job = FileJob(QStringLiteral("/video/film.vob"));
        Job.Source.Scan = Case.Scan;
        Job.Scan = Case.Asked;
        // The scan name and the handling asked for label each failure.
        const std::string Name =
            (ScanTypeName(Case.Scan) + QLatin1Char('/') + ScanHandlingName(Case.Asked))
                .toStdString();
        EXPECT_EQ(ChosenScanHandling(Job), Case.Chosen) << Name;
        EXPECT_EQ(OutputFrameRate(Job), Case.Rate) << Name;
    }
    // Every name listed must parse back to a handling that has the same name, even in upper case,
    // so parsing ignores letter case.
    ScanHandling Parsed = ScanHandling::None;
    for (const QString& Name : ScanHandlingNames()) {
        ASSERT_TRUE(ParseScanHandling(Name.toUpper(), Parsed)) << Name.toStdString();
        EXPECT_EQ(ScanHandlingName(Parsed), Name);
    }
    // A name outside the list fails to parse.
    EXPECT_FALSE(ParseScanHandling(QStringLiteral("weave"), Parsed));
}

// Each writer's filters come before the crop, and its rate is the output's.
TEST(ScanWriters, AddWhatTheirProgramNeedsForTheScan) {
    // Each row gives text each writer's output must hold for that scan type, and the rate option
    // each shell command writes.
    const struct {
        ScanType Scan;
        const char* Ffmpeg;
        const char* HandBrake;
        const char* Vpy;
        const char* FfmpegRate;
        const char* HandBrakeRate;
    } Cases[] = {
        {ScanType::InterlacedBff, "-vf bwdif=mode=send_frame:deint=all,crop=", "--bwdif",
         "core.bwdif.Bwdif(clip, field=0)", "-r 30000/1001", "-r 29.97"},
        {ScanType::HardTelecine,
         "-vf fieldmatch=order=auto:combmatch=full,yadif=deint=interlaced,decimate,crop=",
         "--detelecine --comb-detect --decomb", "core.vivtc.VDecimate(clip)", "-r 24000/1001",
         "-r 23.976"},
        {ScanType::SoftTelecine, "-vf crop=", "-r 23.976 --cfr", "fpsnum=24000, fpsden=1001",
         "-r 24000/1001", "-r 23.976"},
        {ScanType::Progressive, "-vf crop=", "-r 29.97 --cfr", "fpsnum=30000, fpsden=1001",
         "-r 30000/1001", "-r 29.97"},
    };
    for (const auto& Case : Cases) {
        EncodeJob Job = FileJob(QStringLiteral("/video/film.vob"));
        Job.Source.Scan = Case.Scan;
        const std::string Name = ScanTypeName(Case.Scan).toStdString();
        const QString Ffmpeg = FfmpegCommandText(Job, QStringLiteral("/out/film.sh"));
        const QString HandBrake = HandBrakeText(Job, QStringLiteral("/out/film.sh"));
        const QString Vpy = VpyScriptText(Job, QStringLiteral("film.vpy"));
        // The ffmpeg filter chain must end in the crop, so the scan filters run on the full frame
        // first.
        EXPECT_TRUE(Ffmpeg.contains(QLatin1String(Case.Ffmpeg))) << Name << Ffmpeg.toStdString();
        EXPECT_TRUE(Ffmpeg.contains(QLatin1String(Case.FfmpegRate))) << Name;
        EXPECT_TRUE(HandBrake.contains(QLatin1String(Case.HandBrake)))
            << Name << HandBrake.toStdString();
        EXPECT_TRUE(HandBrake.contains(QLatin1String(Case.HandBrakeRate))) << Name;
        EXPECT_TRUE(Vpy.contains(QLatin1String(Case.Vpy))) << Name << Vpy.toStdString();
        // No deinterlacer where the frames are whole.
        const bool Whole =
            Case.Scan == ScanType::Progressive || Case.Scan == ScanType::SoftTelecine;
        EXPECT_EQ(Ffmpeg.contains(QLatin1String("bwdif")) ||
                      Ffmpeg.contains(QLatin1String("fieldmatch")),
                  !Whole)
            << Name;
        EXPECT_EQ(HandBrake.contains(QLatin1String("--bwdif")) ||
                      HandBrake.contains(QLatin1String("--detelecine")),
                  !Whole)
            << Name;
    }
}
