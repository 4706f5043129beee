#include "app/main_window.h"
#include "encode/encode_window.h"
#include "source/source_probe.h"
#include "stand_in.h"
#include "test_video.h"
#include "window_fixture.h"

#include "ui_encode_window.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

// The Encode window driven offscreen: a queue of stand-in encodes runs, its
// states show, and it lasts across a restart.
class EncodeWindowTest : public WindowSetTest {
protected:
    void SetUp() override {
        WindowSetTest::SetUp();
        ASSERT_TRUE(Tools.isValid());
        ASSERT_TRUE(Out.isValid());
    }
    void TearDown() override {
        // A queue left running is stopped before the windows go.
        Kadrel_Encode->queue().cancel();
        WindowSetTest::TearDown();
    }

    // A job of one ffmpeg-like pass of the stand-in Body writing Name.
    QueueEntry Entry(const QString& Name, const QByteArray& Body) const {
        QueueEntry Job;
        Job.Name = Name;
        Job.Output = Out.filePath(Name + QStringLiteral(".mkv"));
        Job.Plan.Extension = QStringLiteral("mkv");
        Job.Plan.Seconds = 10;
        Job.Plan.Steps.append({QStringLiteral("Pass 1 of 1"),
                               std::nullopt,
                               {WriteStandIn(Tools, Name, Body), {QStringLiteral("{output}")}},
                               {},
                               PlanProgress::Ffmpeg});
        return Job;
    }

    Ui::TKadrel_Encode& Form() const { return Kadrel_Encode->ui(); }
    // Column 1 of each top-level row holds the job's state text ("Waiting", "Running", "Done",
    // "Cancelled").
    QStringList States() const {
        QStringList Texts;
        for (int I = 0; I < Form().lvQueue->topLevelItemCount(); ++I)
            Texts << Form().lvQueue->topLevelItem(I)->text(1);
        return Texts;
    }

    // Scripts and outputs go in separate folders, so Entries(Out.path()) lists only what the
    // encodes wrote.
    QTemporaryDir Tools, Out;
};

TEST_F(EncodeWindowTest, AQueueOfTwoJobsRunsToDoneAndLastsAcrossARestart) {
    Show(Kadrel_Encode);
    Kadrel_Encode->queue().add(
        Entry(QStringLiteral("one"), FfmpegPass(Tools.filePath(QStringLiteral("one.args")))));
    Kadrel_Encode->queue().add(
        Entry(QStringLiteral("two"), FfmpegPass(Tools.filePath(QStringLiteral("two.args")))));
    EXPECT_EQ(States(), (QStringList{QStringLiteral("Waiting"), QStringLiteral("Waiting")}));
    EXPECT_TRUE(Form().bStart->isEnabled());
    EXPECT_FALSE(Form().bCancel->isEnabled());

    // The spy is created before the click, so a stopped signal emitted quickly cannot be missed.
    QSignalSpy Stopped(&Kadrel_Encode->queue(), &EncodeQueue::stopped);
    QTest::mouseClick(Form().bStart, Qt::LeftButton);
    // The first job already reads "Running" when the click returns, before the event loop has run.
    EXPECT_EQ(States()[0], QStringLiteral("Running"));
    EXPECT_TRUE(Form().bCancel->isEnabled());
    ASSERT_TRUE(Stopped.wait(60000));
    EXPECT_EQ(States(), (QStringList{QStringLiteral("Done"), QStringLiteral("Done")}));
    // After both jobs are done, the overall bar stands at its maximum and the second row's own bar
    // (column 2) at 1000.
    EXPECT_EQ(Form().pbQueue->value(), Form().pbQueue->maximum());
    const auto* Bar = Form().lvQueue->itemWidget(Form().lvQueue->topLevelItem(1), 2);
    EXPECT_EQ(static_cast<const QProgressBar*>(Bar)->value(), 1000);
    EXPECT_TRUE(QFileInfo::exists(Out.filePath(QStringLiteral("two.mkv"))));
    // Start stays disabled once no job is waiting.
    EXPECT_FALSE(Form().bStart->isEnabled());

    // The log of a job opens read-only.
    Form().lvQueue->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(Form().bLog, Qt::LeftButton);
    auto* Log = Kadrel_Encode->findChild<QPlainTextEdit*>(QStringLiteral("LogView"));
    ASSERT_NE(Log, nullptr);
    EXPECT_TRUE(Log->isReadOnly());
    // The log of job "one" begins with the job name followed by " -> ".
    EXPECT_TRUE(Log->toPlainText().startsWith(QStringLiteral("one -> ")));

    // The queue is rebuilt from what was saved, and both jobs keep their "Done" state.
    Restart();
    EXPECT_EQ(States(), (QStringList{QStringLiteral("Done"), QStringLiteral("Done")}));
}

TEST_F(EncodeWindowTest, ClosingWhileAJobRunsAsksFirst) {
    Show(Kadrel_Main);
    // The script reports one progress block and then replaces itself with a long sleep, so the job
    // stays running until it is killed.
    Kadrel_Encode->queue().add(Entry(QStringLiteral("long"),
                                     "printf 'out_time_us=1000000\\nprogress=continue\\n'\n"
                                     "exec sleep 1000\n"));
    QSignalSpy Progress(&Kadrel_Encode->queue(), &EncodeQueue::progress);
    Kadrel_Encode->queue().start();
    // Waiting for the first progress report makes sure the job is really running before the close
    // is attempted.
    ASSERT_TRUE(Progress.wait(60000));

    // Answering No to the confirmation leaves the window open and the job running.
    Scripted.MessageAnswers = {MessageAnswer::No};
    EXPECT_FALSE(Kadrel_Main->close());
    ASSERT_EQ(Scripted.Messages.size(), 1u);
    EXPECT_EQ(Scripted.Messages[0].Kind, MessageKind::Confirmation);
    EXPECT_TRUE(Kadrel_Encode->queue().running());

    Scripted.MessageAnswers = {MessageAnswer::Yes};
    EXPECT_TRUE(Kadrel_Main->close());
    EXPECT_FALSE(Kadrel_Encode->queue().running());
    EXPECT_EQ(States(), QStringList{QStringLiteral("Cancelled")});
    EXPECT_EQ(Entries(Out.path()), QStringList());
}

TEST_F(EncodeWindowTest, AddsAJobUnderTheChosenNameAndTellsWhatIsMissing) {
    const QString Clip = Out.filePath(QStringLiteral("clip.vob"));
    WriteTestVideo(Clip, {.Frames = 10});
    EncodeJob Job;
    Job.Source = ProbeSource(Clip);
    Job.FrameRate = Job.Source.FrameRate;
    Job.Size = {160, 128};
    Job.Bitrate.VideoKbps = 300;
    Job.Bitrate.TargetMB = 1.5;

    // The name proposed is the film's beside it; the one chosen is kept.
    const QString Chosen = Out.filePath(QStringLiteral("it's \"mine\".avi"));
    // The scripted dialog accepts and returns Chosen, a name with an apostrophe and double quotes
    // that must be kept exactly as it is.
    Scripted.FileDialogAnswers = {{true, Chosen, 1}};
    Kadrel_Encode->AddJob(Job, ScriptFormat::Ffmpeg);
    ASSERT_EQ(Scripted.FileDialogRequests.size(), 1u);
    // The name proposed is the source's base name with the .avi extension, in the source's folder.
    EXPECT_EQ(Scripted.FileDialogRequests[0].FileName, Out.filePath(QStringLiteral("clip.avi")));
    ASSERT_EQ(Kadrel_Encode->queue().entries().size(), 1);
    EXPECT_EQ(Kadrel_Encode->queue().entries()[0].Output, Chosen);
    EXPECT_EQ(Kadrel_Encode->queue().entries()[0].Plan.TargetMB, 1.5);
    EXPECT_EQ(States(), QStringList{QStringLiteral("Waiting")});

    // An existing file, a source that is no video, a script format: refused.
    Scripted.FileDialogAnswers = {{true, Clip, 1}};
    // Choosing the existing source file, passing a default EncodeJob with no probed source, or
    // asking for the VapourSynth format each throw, and none of them adds to the queue.
    EXPECT_THROW(Kadrel_Encode->AddJob(Job, ScriptFormat::Ffmpeg), KadrelError);
    EXPECT_THROW(Kadrel_Encode->AddJob(EncodeJob(), ScriptFormat::Ffmpeg), KadrelError);
    EXPECT_THROW(Kadrel_Encode->AddJob(Job, ScriptFormat::VapourSynth), KadrelError);
    EXPECT_EQ(Kadrel_Encode->queue().entries().size(), 1);
}

} // namespace
