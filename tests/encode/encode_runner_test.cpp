#include "encode/encode_runner.h"
#include "hostile_names.h"
#include "output/shell_script.h"
#include "qt_printers.h"
#include "stand_in.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class EncodeRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Tools.isValid());
        ASSERT_TRUE(Out.isValid());
    }

    // Pass 1 writes a log into the work folder, pass 2 reads it and writes
    // the output, as a two-pass encode of the ffmpeg tool does.
    EncodePlan TwoPasses() const {
        const QString Pass1 = WriteStandIn(Tools, QStringLiteral("ffmpeg-1"),
                                           FfmpegPass(Tools.filePath(QStringLiteral("pass1"))));
        const QString Pass2 = WriteStandIn(Tools, QStringLiteral("ffmpeg-2"),
                                           FfmpegPass(Tools.filePath(QStringLiteral("pass2"))));
        EncodePlan Plan;
        Plan.Extension = QStringLiteral("mkv");
        Plan.Seconds = 10;
        // 0.001 MB is 1048.576 bytes, so the 7-byte output is about 0.7 % of it, reported as 99.3
        // % under.
        Plan.TargetMB = 0.001;
        Plan.Steps.append({QStringLiteral("Pass 1 of 2"),
                           std::nullopt,
                           {Pass1,
                            {QStringLiteral("-i"), QStringLiteral("/film.vob"),
                             QStringLiteral("{work}/passlog")}},
                           {},
                           PlanProgress::Ffmpeg});
        Plan.Steps.append({QStringLiteral("Pass 2 of 2"),
                           std::nullopt,
                           {Pass2, {QStringLiteral("{work}/passlog"), QStringLiteral("{output}")}},
                           {},
                           PlanProgress::Ffmpeg});
        return Plan;
    }

    // One step of Body's stand-in writing the output.
    EncodePlan OneStep(const QByteArray& Body, PlanProgress Progress = PlanProgress::None) const {
        EncodePlan Plan;
        Plan.Extension = QStringLiteral("mkv");
        Plan.Seconds = 10;
        Plan.Steps.append(
            {QStringLiteral("Encoding"),
             std::nullopt,
             {WriteStandIn(Tools, QStringLiteral("encoder"), Body), {QStringLiteral("{output}")}},
             {},
             Progress});
        return Plan;
    }

    QString Output() const { return Out.filePath(QStringLiteral("film.mkv")); }

    QTemporaryDir Tools, Out;
};

TEST_F(EncodeRunnerTest, PassesRunInOrderAndTheOutputGetsItsNameAtTheEnd) {
    const PlanRun Run = RunPlan(TwoPasses(), Output());
    ASSERT_EQ(Run.Result.State, EncodeState::Done) << Run.Result.Message.toStdString();
    EXPECT_EQ(Entries(Out.path()), QStringList{QStringLiteral("film.mkv")});
    EXPECT_EQ(Run.Result.Bytes, 7);
    EXPECT_EQ(Run.Result.Message, QStringLiteral("0.00 MB, 99.3 % under the target of 0.001 MB"));

    // The ffmpeg tool is asked for its progress, and the placeholders name
    // one work folder and a temporary output beside the output.
    const QStringList First = Recorded(Tools.filePath(QStringLiteral("pass1")));
    const QStringList Second = Recorded(Tools.filePath(QStringLiteral("pass2")));
    // For an ffmpeg step the runner puts three progress options before the plan's own arguments.
    // Pass 1 sees 3 + 3 = 6, with the filled "{work}/passlog" at index 5. Pass 2 sees 3 + 2 = 5,
    // with passlog at index 3 and the output at index 4.
    ASSERT_EQ(First.size(), 6);
    ASSERT_EQ(Second.size(), 5);
    EXPECT_EQ(First.mid(0, 3), (QStringList{QStringLiteral("-progress"), QStringLiteral("pipe:1"),
                                            QStringLiteral("-nostats")}));
    // Both passes get the same work folder, so pass 2 finds the log that pass 1 wrote.
    EXPECT_EQ(First[5], Second[3]);
    EXPECT_TRUE(First[5].startsWith(Output() + QStringLiteral(".kadrel-work-")))
        << First[5].toStdString();
    EXPECT_TRUE(First[5].endsWith(QStringLiteral("/passlog")));
    EXPECT_TRUE(Second[4].startsWith(Output() + QStringLiteral(".kadrel-partial-")));
    EXPECT_TRUE(Second[4].endsWith(QStringLiteral(".mkv")));

    // Each pass is half of the job.
    QList<double> Fractions;
    for (const EncodeProgress& Report : Run.Reports)
        if (Report.Pass > 0)
            Fractions << Report.JobFraction;
    // Each step's fraction is scaled into its pass's half of the job: pass 1 reports 0.25 and 0.5,
    // and pass 2 reports 0.75 and 1.0. Reports with Pass 0 are left out.
    EXPECT_EQ(Fractions, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(Run.Reports.last().Pass, 2);
    EXPECT_EQ(Run.Reports.last().Passes, 2);
    EXPECT_EQ(Run.Reports.last().Purpose, QStringLiteral("Pass 2 of 2"));
}

TEST_F(EncodeRunnerTest, AFailedStepReportsTheLastLinesAndLeavesNothing) {
    const PlanRun Run =
        RunPlan(OneStep("printf 'half' > \"$1\"\n"
                        "i=1; while [ $i -le 30 ]; do echo \"line $i\" >&2; i=$((i+1)); done\n"
                        "exit 3\n"),
                Output());
    ASSERT_EQ(Run.Result.State, EncodeState::Failed);
    EXPECT_TRUE(Run.Result.Message.contains(QLatin1String("failed with exit status 3")))
        << Run.Result.Message.toStdString();
    EXPECT_TRUE(Run.Result.Message.endsWith(QLatin1String("line 30")));
    EXPECT_TRUE(Run.Result.Message.contains(QLatin1String("line 11\n")));
    EXPECT_FALSE(Run.Result.Message.contains(QLatin1String("line 10\n")));
    EXPECT_TRUE(Run.Log.contains(QStringLiteral("line 1")));
    // The half-written output is removed.
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

TEST_F(EncodeRunnerTest, ACrashOrAFullDiskIsNamed) {
    const struct {
        QByteArray Body;
        const char* Says;
    } Cases[] = {{"printf x > \"$1\"; kill -SEGV $$\n", "crashed"},
                 {"printf x > \"$1\"\n"
                  "echo 'av_interleaved_write_frame(): No space left on device' >&2\nexit 1\n",
                  "is full: the encode stopped"}};
    for (const auto& Case : Cases) {
        const PlanRun Run = RunPlan(OneStep(Case.Body), Output());
        EXPECT_EQ(Run.Result.State, EncodeState::Failed);
        EXPECT_TRUE(Run.Result.Message.contains(QLatin1String(Case.Says)))
            << Run.Result.Message.toStdString();
        EXPECT_EQ(Entries(Out.path()), QStringList());
    }
    // A disk without room for the target stops the encode before it starts.
    EncodePlan Huge = OneStep("printf x > \"$1\"\n");
    // No disk holds 1e12 MB, so the free-space check refuses the plan with a message starting
    // "Only ".
    Huge.TargetMB = 1e12;
    const PlanRun Run = RunPlan(Huge, Output());
    EXPECT_TRUE(Run.Result.Message.startsWith(QLatin1String("Only ")))
        << Run.Result.Message.toStdString();
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

TEST_F(EncodeRunnerTest, CancelMidPassKillsReaderAndEncoderAndLeavesNothing) {
    EncodePlan Plan = OneStep("for last; do :; done; printf 'half' > \"$last\"\n"
                              "printf 'out_time_us=5000000\\nprogress=continue\\n'\n"
                              "exec sleep 1000\n",
                              PlanProgress::Ffmpeg);
    // The reader sleeps too, so both it and the encoder are still running when cancel is called.
    Plan.Steps[0].Reader = PlanCommand{QStringLiteral("sh"),
                                       {QStringLiteral("-c"), QStringLiteral("exec sleep 1000")}};
    EncodeRunner Runner;
    QSignalSpy Finished(&Runner, &EncodeRunner::finished);
    // Cancel is called from inside the progress signal, at the first report with a positive step
    // fraction, 0.5 here.
    QObject::connect(&Runner, &EncodeRunner::progress, &Runner,
                     [&Runner](const EncodeProgress& Progress) {
                         if (Progress.StepFraction > 0)
                             Runner.cancel();
                     });
    Runner.start(Plan, Output());
    ASSERT_TRUE(Finished.wait(60000));
    // finished carries the EncodeResult as its first argument.
    EXPECT_EQ(Finished[0][0].value<EncodeResult>().State, EncodeState::Cancelled);
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

TEST_F(EncodeRunnerTest, TheReaderFeedsTheEncoderAndItsFailureCounts) {
    // cat copies its standard input into the output, so the file holds exactly what the reader
    // printed.
    EncodePlan Plan = OneStep("cat > \"$1\"\n");
    Plan.Steps[0].Reader = PlanCommand{QStringLiteral("sh"),
                                       {QStringLiteral("-c"), QStringLiteral("printf 'title 1'")}};
    PlanRun Run = RunPlan(Plan, Output());
    ASSERT_EQ(Run.Result.State, EncodeState::Done) << Run.Result.Message.toStdString();
    QFile Written(Output());
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    EXPECT_EQ(Written.readAll(), "title 1");
    Written.remove();

    // The reader now prints part of its text, reports a bad sector and exits with 2. The encoder
    // still succeeds, yet the step fails and names the reader "sh" with its last stderr line.
    Plan.Steps[0].Reader->Arguments[1] =
        QStringLiteral("printf 'tit'; echo 'bad sector' >&2; exit 2");
    Run = RunPlan(Plan, Output());
    ASSERT_EQ(Run.Result.State, EncodeState::Failed);
    EXPECT_TRUE(Run.Result.Message.contains(QLatin1String("\"sh\" failed with exit status 2")))
        << Run.Result.Message.toStdString();
    EXPECT_TRUE(Run.Result.Message.endsWith(QLatin1String("bad sector")));
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

TEST_F(EncodeRunnerTest, AnExistingOutputOrAMissingProgramIsRefusedUpFront) {
    QFile Existing(Output());
    ASSERT_TRUE(Existing.open(QIODevice::WriteOnly));
    Existing.write("precious");
    Existing.close();
    // An output that already exists is refused, and its contents are kept.
    PlanRun Run = RunPlan(OneStep("printf x > \"$1\"\n"), Output());
    EXPECT_EQ(Run.Result.State, EncodeState::Failed);
    EXPECT_TRUE(Run.Result.Message.contains(QLatin1String("already exists")))
        << Run.Result.Message.toStdString();
    ASSERT_TRUE(Existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(Existing.readAll(), "precious");
    EXPECT_EQ(Entries(Out.path()), QStringList{QStringLiteral("film.mkv")});
    Existing.remove();

    // An empty search path: no encoder can be found.
    const QByteArray Path = qgetenv("PATH");
    qputenv("PATH", Tools.path().toLocal8Bit());
    EncodePlan Plan = OneStep("printf x > \"$1\"\n");
    Plan.Steps[0].Command.Program = QStringLiteral("HandBrakeCLI");
    Run = RunPlan(Plan, Output());
    qputenv("PATH", Path);
    EXPECT_EQ(Run.Result.Message,
              QStringLiteral("The program \"HandBrakeCLI\" was not found: install the package "
                             "\"handbrake-cli\" (sudo apt install handbrake-cli)"));
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

// An encoder that spends 10 % more than the bitrate it is given misses a 1 MB target: its pass
// runs again once at the rate that makes up the difference and lands within 1 %, from the
// program and from the written script alike. One that lands runs once.
TEST_F(EncodeRunnerTest, AnEncodeThatMissesItsTargetRunsItsLastPassAgainOnce) {
    const QString Rates = Tools.filePath(QStringLiteral("rates"));
    EncodePlan Plan = OneStep("printf '%s\\n' \"$1\" >> '" + Rates.toUtf8() +
                              "'\nhead -c $(($1 * 1375)) /dev/zero > \"$2\"\n");
    Plan.Steps[0].Command.Arguments.prepend(QLatin1String(PlanRate));
    Plan.TargetMB = 1;
    Plan.RateKbps = 839; // 1 MB over 10 s, spent 10 % over

    const PlanRun Run = RunPlan(Plan, Output());
    ASSERT_EQ(Run.Result.State, EncodeState::Done) << Run.Result.Message.toStdString();
    // The rerun at 755 kbit/s writes 755 × 1375 = 1 038 125 bytes, about 0.99 MB, within 1 % of
    // the target.
    EXPECT_EQ(Run.Result.Bytes, 755 * 1375);
    EXPECT_TRUE(Run.Log.contains(QStringLiteral(
        "1.10 MB, 10.0 % over the target of 1 MB: the last pass runs again at 755 kbit/s")));
    // The rerun step's purpose names its new rate.
    EXPECT_EQ(Run.Reports.last().Purpose, QStringLiteral("Encoding, again at 755 kbit/s"));
    EXPECT_EQ(Entries(Out.path()), QStringList{QStringLiteral("film.mkv")});
    QFile Read(Rates);
    ASSERT_TRUE(Read.open(QIODevice::ReadOnly));
    EXPECT_EQ(Read.readAll(), "839\n755\n");
    Read.close();
    Read.remove();
    QFile::remove(Output());

    const QString Script = Out.filePath(QStringLiteral("film.sh"));
    QFile Written(Script);
    ASSERT_TRUE(Written.open(QIODevice::WriteOnly));
    // PlanScript writes the same plan as a shell script; run with sh, it must make the same two
    // runs, at 839 and 755.
    Written.write(PlanScript(Plan, QStringLiteral("A test"), Output()).toUtf8());
    Written.close();
    QProcess Shell;
    Shell.start(QStringLiteral("sh"), {Script});
    ASSERT_TRUE(Shell.waitForFinished(60000));
    EXPECT_EQ(Shell.exitCode(), 0) << Shell.readAllStandardError().toStdString();
    EXPECT_EQ(QFileInfo(Output()).size(), 755 * 1375);
    ASSERT_TRUE(Read.open(QIODevice::ReadOnly));
    EXPECT_EQ(Read.readAll(), "839\n755\n");
    Read.close();
    Read.remove();
    QFile::remove(Output());

    // 760 × 1375 = 1 045 000 bytes, about 0.3 % under 1 MB, so no second run happens.
    Plan.RateKbps = 760;
    const PlanRun Landed = RunPlan(Plan, Output());
    EXPECT_EQ(Landed.Result.Bytes, 760 * 1375);
    ASSERT_TRUE(Read.open(QIODevice::ReadOnly));
    EXPECT_EQ(Read.readAll(), "760\n");
}

TEST_F(EncodeRunnerTest, OutputNamesWithAnyCharactersArriveWhole) {
    // Each name must arrive as the only entry in Out, and pass 2's temporary output must start
    // with the full output path.
    for (const QString& Name : HostileNames()) {
        const QString Output = Out.filePath(Name + QStringLiteral(".mkv"));
        const PlanRun Run = RunPlan(TwoPasses(), Output);
        ASSERT_EQ(Run.Result.State, EncodeState::Done)
            << Name.toStdString() << Run.Result.Message.toStdString();
        EXPECT_EQ(Entries(Out.path()), QStringList{Name + QStringLiteral(".mkv")});
        EXPECT_TRUE(Recorded(Tools.filePath(QStringLiteral("pass2")))
                        .value(4)
                        .startsWith(Output + QStringLiteral(".kadrel-partial-")));
        // The output is removed so the next name's check sees one entry.
        QFile::remove(Output);
    }
}

} // namespace
