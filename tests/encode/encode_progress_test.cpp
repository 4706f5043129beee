/*
 * Unit tests for the pieces an encode is built from, with no processes started: reading the
 * progress lines of ffmpeg and HandBrakeCLI, splitting a tool's output into lines and keeping the
 * last ones, and filling placeholders in a plan's arguments. Further tests check the texts shown
 * for missing programs, sizes, full disks and time left. A second group checks that a queue
 * written with QueueJson reads back through EncodeQueue, and that TitleJobs turns one job into one
 * job per title of a disc.
 */
#include "encode/encode_progress.h"
#include "encode/encode_queue.h"
#include "encode/title_jobs.h"
#include "output/encode_plan.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(EncodeProgressTest, FfmpegReportsEndAtItsProgressLine) {
    // The reader is given the film's length in seconds, 100 here. Key=value lines only set values,
    // and out_time_us=N/A leaves the time unset. Only a progress= line returns a report built from
    // them: 25 000 000 µs is 25 s of 100, a fraction of 0.25.
    FfmpegProgressReader Reader(100);
    EXPECT_FALSE(Reader.line(QStringLiteral("out_time_us=N/A")));
    EXPECT_FALSE(Reader.line(QStringLiteral("fps=24.5")));
    EXPECT_FALSE(Reader.line(QStringLiteral("out_time_us=25000000")));
    EXPECT_FALSE(Reader.line(QStringLiteral("speed=5x")));
    const auto Report = Reader.line(QStringLiteral("progress=continue"));
    ASSERT_TRUE(Report);
    EXPECT_DOUBLE_EQ(Report->Fraction, 0.25);
    EXPECT_DOUBLE_EQ(Report->Fps, 24.5);
    EXPECT_DOUBLE_EQ(Report->SecondsLeft, 15); // 75 s of film at 5 times its speed
    EXPECT_FALSE(Report->Ended);
    // A time past the film's end (its last audio packet) stays at the whole.
    Reader.line(QStringLiteral("out_time_us=101000000"));
    const auto End = Reader.line(QStringLiteral("progress=end"));
    ASSERT_TRUE(End);
    EXPECT_TRUE(End->Ended);
    EXPECT_DOUBLE_EQ(End->Fraction, 1);
}

TEST(EncodeProgressTest, HandBrakeLinesGivePassPercentFpsAndTimeLeft) {
    // The percentage is divided by 100, so 45.67 gives 0.4567. The ETA 01h01m20s is 3600 + 60 + 20
    // = 3680 seconds.
    const auto Full = HandBrakeProgress(QStringLiteral(
        "Encoding: task 2 of 2, 45.67 % (123.45 fps, avg 120.00 fps, ETA 01h01m20s)"));
    ASSERT_TRUE(Full);
    EXPECT_EQ(Full->Pass, 2);
    EXPECT_EQ(Full->Passes, 2);
    EXPECT_DOUBLE_EQ(Full->Fraction, 0.4567);
    EXPECT_DOUBLE_EQ(Full->Fps, 123.45);
    EXPECT_DOUBLE_EQ(Full->SecondsLeft, 3680);
    // The first reports of a pass come without the rate.
    const auto Short = HandBrakeProgress(QStringLiteral("Encoding: task 1 of 1, 0.52 %"));
    ASSERT_TRUE(Short);
    EXPECT_DOUBLE_EQ(Short->Fraction, 0.0052);
    // -1 stands for no known time left.
    EXPECT_DOUBLE_EQ(Short->SecondsLeft, -1);
    // Lines that are not progress lines give no report.
    EXPECT_FALSE(HandBrakeProgress(QStringLiteral("[12:00:01] work: average encoding speed")));
}

TEST(EncodeProgressTest, LinesEndAtLineFeedsAndCarriageReturns) {
    LineSplitter Splitter;
    // A carriage return ends a line as a line feed does, and "\r\n" ends just one line, so "two"
    // comes with no empty line after it. Text after the last line end, "tw" here, waits for the
    // next feed, and rest() hands out what is left at the end.
    EXPECT_EQ(Splitter.feed("one\rtw"), QStringList{QStringLiteral("one")});
    EXPECT_EQ(Splitter.feed("o\r\nthree"), QStringList{QStringLiteral("two")});
    EXPECT_EQ(Splitter.rest(), QStringList{QStringLiteral("three")});
    // Keeps only the latest two lines added.
    LastLines Last(2);
    for (const char* Line : {"a", "", "b", "c"})
        Last.add(QLatin1String(Line));
    EXPECT_EQ(Last.lines(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

// FillPlaces gets the temporary output, the work folder and the rate in kbit/s. It replaces
// {output}, {work} and {rate} wherever they appear in an argument, so "{rate}k" with 1980 becomes
// "1980k". An argument starting with "/" or "./" is returned unchanged even when it holds a
// placeholder.
TEST(EncodeProgressTest, PlacesAreFilledInThePlansOwnArgumentsAndNeverInAUsersPath) {
    const QString Out = QStringLiteral("/v/film.kadrel-partial-1.mkv");
    const QString Work = QStringLiteral("/v/film.mkv.kadrel-work-1");
    const struct {
        const char* Argument;
        QString Filled;
    } Cases[] = {{"{output}", Out},
                 {"{work}", Work},
                 {"{work}/passlog", Work + QStringLiteral("/passlog")},
                 {"pass=1:stats={work}/x265.log",
                  QStringLiteral("pass=1:stats=") + Work + QStringLiteral("/x265.log")},
                 {"-b:v", QStringLiteral("-b:v")},
                 {"{rate}k", QStringLiteral("1980k")},
                 {"", QString()},
                 // A user's file is named by an absolute or "./" path and kept as it is.
                 {"/films/{work}/a.vob", QStringLiteral("/films/{work}/a.vob")},
                 {"./{output}.vob", QStringLiteral("./{output}.vob")}};
    for (const auto& Case : Cases)
        EXPECT_EQ(FillPlaces(QLatin1String(Case.Argument), {Out, Work, 1980}), Case.Filled)
            << Case.Argument;
}

// Only a program with a known package gets the install hint. A full path is matched by its file
// name, so "/opt/bin/HandBrakeCLI" names handbrake-cli, while x264 gets the short message.
TEST(EncodeProgressTest, MissingProgramsNameTheirPackage) {
    EXPECT_EQ(MissingProgramMessage(QStringLiteral("ffmpeg")),
              QStringLiteral("The program \"ffmpeg\" was not found: install the package "
                             "\"ffmpeg\" (sudo apt install ffmpeg)"));
    EXPECT_TRUE(MissingProgramMessage(QStringLiteral("/opt/bin/HandBrakeCLI"))
                    .contains(QLatin1String("\"handbrake-cli\"")));
    EXPECT_EQ(MissingProgramMessage(QStringLiteral("x264")),
              QStringLiteral("The program \"x264\" was not found"));
}

TEST(EncodeProgressTest, SizeIsComparedWithTheTargetInPerCent) {
    const std::int64_t MB = 1024 * 1024;
    // Sizes are in units of 1 048 576 bytes: 12 897 484 bytes is about 12.30 MB, and (12.30 −
    // 12.25) / 12.25 is 0.4 % over. 690 of 700 is 1.4 % under, and a target of 0 gives the size
    // alone.
    EXPECT_EQ(SizeAgainstTarget(12897484, 12.25),
              QStringLiteral("12.3 MB, 0.4 % over the target of 12.25 MB"));
    EXPECT_EQ(SizeAgainstTarget(690 * MB, 700),
              QStringLiteral("690.0 MB, 1.4 % under the target of 700 MB"));
    EXPECT_EQ(SizeAgainstTarget(MB / 2, 0), QStringLiteral("0.50 MB"));
    // A full disk is recognised by the "No space left on device" text in an encoder's line.
    EXPECT_TRUE(
        SaysDiskFull(QStringLiteral("av_interleaved_write_frame(): No space left on device")));
    EXPECT_FALSE(SaysDiskFull(QStringLiteral("frame=  100 fps= 25")));
    // 3725 s is 1 h 2 min 5 s. Under an hour the hours are left out, fractions of a second are
    // dropped, and a negative time gives an empty text.
    EXPECT_EQ(TimeLeftText(3725), QStringLiteral("1:02:05"));
    EXPECT_EQ(TimeLeftText(65.4), QStringLiteral("1:05"));
    EXPECT_EQ(TimeLeftText(-1), QString());
}

} // namespace

namespace {

// An entry saved as Running comes back Cancelled with a message, because the run that held it
// ended; the other entry comes back as saved. The output name holds a line feed and quotes, which
// must come back unchanged. The step is built in field order: purpose, reader command, encoder
// command, standard output file, progress kind and passes.
TEST(EncodeQueueFileTest, KeepsEveryPlanAndMarksAJobCutShortByTheEnd) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    QueueEntry Running;
    Running.Name = QStringLiteral("film.vob, title 2");
    Running.Output = QStringLiteral("/v/film\n\"2\".avi");
    Running.Plan.Extension = QStringLiteral("avi");
    Running.Plan.Seconds = 5400;
    Running.Plan.TargetMB = 700;
    Running.Plan.Steps.append({QStringLiteral("Pass 1 of 1"),
                               PlanCommand{QStringLiteral("/usr/bin/kadrel"),
                                           {QStringLiteral("stream"), QStringLiteral("-x")}},
                               {QStringLiteral("ffmpeg"), {QStringLiteral("{output}")}},
                               QStringLiteral("{work}/log"),
                               PlanProgress::HandBrake,
                               2});
    Running.State = QueueState::Running;
    QueueEntry Done = Running;
    Done.State = QueueState::Done;
    Done.Message = QStringLiteral("700.0 MB");
    const QString File = Folder.filePath(QStringLiteral("queue.json"));
    QFile Written(File);
    ASSERT_TRUE(Written.open(QIODevice::WriteOnly));
    Written.write(QueueJson({Done, Running}));
    Written.close();

    const EncodeQueue Queue(File, Folder.path());
    ASSERT_EQ(Queue.entries().size(), 2);
    EXPECT_EQ(Queue.entries()[0].State, QueueState::Done);
    EXPECT_EQ(Queue.entries()[0].Message, QStringLiteral("700.0 MB"));
    const QueueEntry& Read = Queue.entries()[1];
    EXPECT_EQ(Read.State, QueueState::Cancelled);
    EXPECT_EQ(Read.Message, QStringLiteral("Stopped when Kadrel ended"));
    EXPECT_EQ(Read.Output, Running.Output);
    EXPECT_EQ(Read.Plan.Seconds, 5400);
    EXPECT_EQ(Read.Plan.TargetMB, 700);
    ASSERT_EQ(Read.Plan.Steps.size(), 1);
    const PlanStep& Step = Read.Plan.Steps[0];
    ASSERT_TRUE(Step.Reader);
    EXPECT_EQ(Step.Reader->Arguments, Running.Plan.Steps[0].Reader->Arguments);
    EXPECT_EQ(Step.Command.Arguments, QStringList{QStringLiteral("{output}")});
    EXPECT_EQ(Step.StandardOutput, QStringLiteral("{work}/log"));
    EXPECT_EQ(Step.Progress, PlanProgress::HandBrake);
    EXPECT_EQ(Step.Passes, 2);
    // A file that is not a queue gives an empty one.
    EXPECT_TRUE(QueueOfJson("not json").isEmpty());
}

// A disc's episodes queued alike: each title read by its own number, held to its share of
// the target by its running time, without the chapters of the title that was open.
TEST(TitleJobsTest, EveryTitleGetsTheJobAndItsShareOfTheTarget) {
    // The third Bitrate field is the target in MB: 200 for the open title of 1200 s. Each title
    // gets the target in proportion to its seconds, so title 2 gets 200 × 600 / 1200 = 100 and
    // title 3 gets 200 × 1800 / 1200 = 300.
    EncodeJob Job;
    Job.Source.Kind = SourceKind::DvdTitle;
    Job.Source.Title = 1;
    Job.Source.Seconds = 1200;
    Job.Source.ChapterSeconds = {0, 600};
    Job.Source.Titles = {TitleInfo{1, 1200, 30000}, TitleInfo{2, 600, 15000},
                         TitleInfo{3, 1800, 45000}};
    Job.Size = {640, 352};
    Job.Bitrate = {1000, 128, 200};
    const QList<EncodeJob> Jobs = TitleJobs(Job);
    ASSERT_EQ(Jobs.size(), 3);
    const double Targets[] = {200, 100, 300};
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Jobs[I].Source.Title, I + 1);
        EXPECT_EQ(Jobs[I].Bitrate.VideoKbps, 1000);
        EXPECT_DOUBLE_EQ(Jobs[I].Bitrate.TargetMB, Targets[I]);
        EXPECT_EQ(Jobs[I].Size.Width, 640);
    }
    // Only the job for the open title keeps its chapter times. Each job takes its frame count from
    // its own TitleInfo.
    EXPECT_EQ(Jobs[0].Source.ChapterSeconds.size(), 2);
    EXPECT_TRUE(Jobs[1].Source.ChapterSeconds.isEmpty());
    EXPECT_EQ(Jobs[2].Source.Frames, 45000);

    // A single title gives a single job.
    Job.Source.Titles.resize(1);
    EXPECT_EQ(TitleJobs(Job).size(), 1);
}

} // namespace
