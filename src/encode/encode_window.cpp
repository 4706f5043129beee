/*
 * Keeps a list view in step with an EncodeQueue: the queue's listChanged rebuilds every row,
 * entryChanged refreshes one row, progress moves one row's bar together with the queue's bar, and
 * stopped refreshes the buttons. Jobs enter through AddJob, which checks the job, turns it into a
 * plan for the chosen encoder, asks for an output file and hands the entry to the queue; the
 * buttons then start, pause, cancel or remove. The queue file and the log folder both sit under
 * SettingsDir(). Every bar runs from 0 to 1000, so a fraction shows in tenths of a per cent.
 */
#include "encode/encode_window.h"

#include "encode/title_jobs.h"

#include "ui_encode_window.h"

#include "core/app_paths.h"
#include "encode/encode_progress.h"
#include "output/script_files.h"
#include "platform/desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>

TKadrel_Encode* Kadrel_Encode = nullptr;

namespace {

// Column indices of lvQueue; ProgressColumn carries a QProgressBar set as the item's widget
// instead of text.
enum Column { JobColumn, StateColumn, ProgressColumn, ResultColumn };

// The encoders the window offers, in the order of its list (cEncoder).
constexpr ScriptFormat Encoders[] = {ScriptFormat::Ffmpeg, ScriptFormat::HandBrake};

// The source's file name, plus ", program N" for a transport stream or ", title N" otherwise when
// Title is above 0; for example "rec.ts" with Title 2 gives "rec.ts, program 2", and Title 0 gives
// the bare name.
QString EntryName(const SourceInfo& Source) {
    QString Name = QFileInfo(Source.Path).fileName();
    if (Source.Title > 0)
        Name += (Source.Kind == SourceKind::TransportStream ? QStringLiteral(", program %1")
                                                            : QStringLiteral(", title %1"))
                    .arg(Source.Title);
    return Name;
}

} // namespace

// The members are initialised in declaration order, so Form exists before setupUi and Queue exists
// before its signals are connected below.
TKadrel_Encode::TKadrel_Encode(std::function<EncodeJob()> CurrentJob, QWidget* Parent)
    : QWidget(Parent, Qt::Window), Form(std::make_unique<Ui::TKadrel_Encode>()),
      CurrentJob(std::move(CurrentJob)),
      Queue(std::make_unique<EncodeQueue>(SettingsDir() + QStringLiteral("encode_queue.json"),
                                          SettingsDir() + QStringLiteral("encode_logs"))) {
    Form->setupUi(this);
    // Same order as Encoders, because bAddClick indexes that array with this combo's current
    // index; an item added here needs a matching format there.
    Form->cEncoder->addItems({QStringLiteral("ffmpeg"), QStringLiteral("HandBrake")});
    Form->lvQueue->header()->setStretchLastSection(true);
    Form->lvQueue->setColumnWidth(JobColumn, 200);
    // The range matches ShowQueueProgress, which scales the done fraction by 1000.
    Form->pbQueue->setRange(0, 1000);
    Form->pbQueue->setTextVisible(false);
    ConnectHandler(Form->bAdd, &QPushButton::clicked, this, &TKadrel_Encode::bAddClick);
    ConnectHandler(Form->bAddTitles, &QPushButton::clicked, this, &TKadrel_Encode::bAddTitlesClick);
    ConnectHandler(Form->bRemove, &QPushButton::clicked, this, &TKadrel_Encode::bRemoveClick);
    ConnectHandler(Form->bLog, &QPushButton::clicked, this, &TKadrel_Encode::bLogClick);
    ConnectHandler(Form->bStart, &QPushButton::clicked, this, &TKadrel_Encode::bStartClick);
    ConnectHandler(Form->bPause, &QPushButton::clicked, this, &TKadrel_Encode::bPauseClick);
    ConnectHandler(Form->bCancel, &QPushButton::clicked, this, &TKadrel_Encode::bCancelClick);
    // A selection change matters only to the buttons: Remove and Log depend on which row is
    // selected.
    connect(Form->lvQueue, &QTreeWidget::itemSelectionChanged, this, &TKadrel_Encode::ShowButtons);
    connect(Queue.get(), &EncodeQueue::listChanged, this, &TKadrel_Encode::ShowQueue);
    connect(Queue.get(), &EncodeQueue::entryChanged, this, &TKadrel_Encode::ShowEntry);
    connect(Queue.get(), &EncodeQueue::progress, this, &TKadrel_Encode::ShowProgress);
    connect(Queue.get(), &EncodeQueue::stopped, this, &TKadrel_Encode::ShowButtons);
    // Fills the list from whatever entries the queue already holds and sets the buttons to match.
    ShowQueue();
}

TKadrel_Encode::~TKadrel_Encode() = default;

// The three checks run before any dialog opens, so a job that is not ready throws KadrelError
// without asking for a file name.
void TKadrel_Encode::AddJob(const EncodeJob& Job, ScriptFormat Format) {
    if (!IsVideo(Job.Source.Kind))
        throw KadrelError(QStringLiteral("Open a video in the crop window first"));
    if (Job.Size.Width <= 0 || Job.Size.Height <= 0)
        throw KadrelError(QStringLiteral("Choose a frame size first"));
    if (Job.Bitrate.VideoKbps <= 0)
        throw KadrelError(QStringLiteral("The bitrate calculator has no video bitrate yet"));
    QueueEntry Entry;
    // Raises KadrelError for a format that cannot be run.
    Entry.Plan = PlanOf(Format, Job);
    Entry.Name = EntryName(Job.Source);
    // The folder last chosen, or the source's own folder while none has been chosen yet.
    const QString Folder =
        OutputFolder.isEmpty() ? QFileInfo(Job.Source.Path).absolutePath() : OutputFolder;
    FileDialogRequest Request;
    Request.Title = QStringLiteral("Encode to");
    Request.DefaultExt = Entry.Plan.Extension;
    Request.Filters = {QStringLiteral("Video (*.%1)").arg(Entry.Plan.Extension)};
    // Several titles of one source are told apart by their numbers.
    const QString Title =
        Job.Source.Titles.size() > 1
            ? QStringLiteral(" %1 %2")
                  .arg(Job.Source.Kind == SourceKind::TransportStream ? QStringLiteral("program")
                                                                      : QStringLiteral("title"))
                  .arg(Job.Source.Title)
            : QString();
    // With a SourceName of "movie", title 3 of a disc with several titles and a plan extension of
    // "mkv", this proposes "movie title 3.mkv" in Folder.
    Request.FileName = QDir(Folder).filePath(SourceName(Job.Source) + Title + QLatin1Char('.') +
                                             Entry.Plan.Extension);
    // The window is shown and raised before the dialog, which is parented to it; a cancelled
    // dialog still leaves the window shown.
    show();
    raise();
    const FileDialogResult Chosen = desktop().saveFileDialog(this, Request);
    // A cancelled dialog adds nothing and leaves OutputFolder as it was.
    if (!Chosen.Accepted)
        return;
    Entry.Output = QFileInfo(Chosen.FileName).absoluteFilePath();
    // Remembered before the checks below, so even a rejected name moves the next proposal to this
    // folder.
    OutputFolder = QFileInfo(Entry.Output).absolutePath();
    // Only waiting entries are compared: a done, failed or running entry with the same output path
    // does not block the new one.
    for (const QueueEntry& Queued : Queue->entries())
        if (Queued.Output == Entry.Output && Queued.State == QueueState::Waiting)
            throw KadrelError(
                QStringLiteral("\"%1\" is already the output of a waiting job").arg(Entry.Output));
    // An existing file is refused rather than overwritten; the check is made once, when the job is
    // added.
    if (QFileInfo::exists(Entry.Output))
        throw KadrelError(
            QStringLiteral("\"%1\" already exists: choose another name or remove it first")
                .arg(Entry.Output));
    Queue->add(Entry);
}

// True at once when nothing runs; on Yes the queue is cancelled and true is returned, on any other
// answer false and the encode goes on.
bool TKadrel_Encode::MayClose() {
    if (!Queue->running())
        return true;
    if (ShowMessage(MessageKind::Confirmation,
                    QStringLiteral("An encode is running. Stop it and close Kadrel?")) !=
        MessageAnswer::Yes)
        return false;
    Queue->cancel();
    return true;
}

// A KadrelError from AddJob leaves this handler unchanged.
void TKadrel_Encode::bAddClick() {
    AddJob(CurrentJob(), Encoders[Form->cEncoder->currentIndex()]);
}

// Each title or program under a name of its own, asked one after the other;
// a title the user passes over is left out.
void TKadrel_Encode::bAddTitlesClick() {
    // TitleJobs gives one job per title, or the job alone; each AddJob opens its own save dialog,
    // so a cancelled dialog skips only that title, while a thrown error ends the loop and keeps
    // the titles queued before it.
    for (const EncodeJob& Job : TitleJobs(CurrentJob()))
        AddJob(Job, Encoders[Form->cEncoder->currentIndex()]);
}

void TKadrel_Encode::bRemoveClick() {
    // Gets -1 when nothing is selected; ShowButtons keeps the button disabled then and for the
    // current entry.
    Queue->remove(SelectedIndex());
}

// Throws when the entry has no log path yet or the file cannot be opened; otherwise reads the
// whole log at once.
void TKadrel_Encode::bLogClick() {
    const int Index = SelectedIndex();
    if (Index < 0)
        return;
    const QueueEntry& Entry = Queue->entries()[Index];
    QFile Log(Entry.Log);
    if (Entry.Log.isEmpty() || !Log.open(QIODevice::ReadOnly))
        throw KadrelError(QStringLiteral("No log of \"%1\" yet").arg(Entry.Name));
    // One viewer is made on first use, parented to this window yet shown as a window of its own,
    // and reused for every log; its text is replaced, not appended.
    if (!LogView) {
        LogView = new QPlainTextEdit(this);
        LogView->setObjectName(QStringLiteral("LogView"));
        LogView->setWindowFlag(Qt::Window);
        LogView->setReadOnly(true);
        LogView->setLineWrapMode(QPlainTextEdit::NoWrap);
        LogView->resize(640, 400);
    }
    LogView->setWindowTitle(QStringLiteral("Log of ") + Entry.Name);
    // The log is read as UTF-8.
    LogView->setPlainText(QString::fromUtf8(Log.readAll()));
    LogView->show();
    LogView->raise();
}

// The buttons are refreshed straight away because running() has just changed.
void TKadrel_Encode::bStartClick() {
    Queue->start();
    ShowButtons();
}

// The status line says the running job is allowed to finish.
void TKadrel_Encode::bPauseClick() {
    Queue->pause();
    Form->lStatus->setText(QStringLiteral("The queue stops after the running job"));
    ShowButtons();
}

// No refresh here: the queue's entryChanged and stopped signals are connected to handlers that
// call ShowButtons.
void TKadrel_Encode::bCancelClick() {
    Queue->cancel();
}

// The list anew, after a job was added or removed.
void TKadrel_Encode::ShowQueue() {
    // Clearing deletes the items along with their bar widgets, so a new bar is made for every
    // entry, named pbJob0, pbJob1 and so on by index.
    Form->lvQueue->clear();
    for (int I = 0; I < Queue->entries().size(); ++I) {
        auto* Item = new QTreeWidgetItem(Form->lvQueue);
        auto* Bar = new QProgressBar;
        Bar->setRange(0, 1000);
        Bar->setObjectName(QStringLiteral("pbJob%1").arg(I));
        Form->lvQueue->setItemWidget(Item, ProgressColumn, Bar);
        ShowEntry(I);
    }
    // A running entry counts as 0 here until its next progress report.
    ShowQueueProgress(0);
    ShowButtons();
}

// Ignores an index with no row in the list.
void TKadrel_Encode::ShowEntry(int Index) {
    QTreeWidgetItem* Item = Form->lvQueue->topLevelItem(Index);
    if (!Item)
        return;
    const QueueEntry& Entry = Queue->entries()[Index];
    Item->setText(JobColumn,
                  Entry.Name + QStringLiteral(" \u2192 ") + QFileInfo(Entry.Output).fileName());
    Item->setToolTip(JobColumn, Entry.Output);
    Item->setText(StateColumn, StateText(Entry.State));
    // Only the message's first line fits the column; the tooltip holds the whole message.
    Item->setText(ResultColumn, Entry.Message.section(QLatin1Char('\n'), 0, 0));
    Item->setToolTip(ResultColumn, Entry.Message);
    auto* Bar = static_cast<QProgressBar*>(Form->lvQueue->itemWidget(Item, ProgressColumn));
    // Full bar for a done entry, empty for every state but Running; a running entry's bar is left
    // alone so that a refresh does not reset its progress.
    if (Entry.State == QueueState::Done)
        Bar->setValue(Bar->maximum());
    else if (Entry.State != QueueState::Running)
        Bar->setValue(0);
    // For a non-running entry the status line is cleared (waiting) or reads "Name: state", and the
    // queue bar is recomputed with 0 for any running entry.
    if (Entry.State != QueueState::Running) {
        Form->lStatus->setText(Entry.State == QueueState::Waiting
                                   ? QString()
                                   : Entry.Name + QStringLiteral(": ") + StateText(Entry.State));
        ShowQueueProgress(0);
    }
    ShowButtons();
}

// Ignores an index with no row in the list.
void TKadrel_Encode::ShowProgress(int Index, const EncodeProgress& Progress) {
    QTreeWidgetItem* Item = Form->lvQueue->topLevelItem(Index);
    if (!Item)
        return;
    static_cast<QProgressBar*>(Form->lvQueue->itemWidget(Item, ProgressColumn))
        ->setValue(int(Progress.JobFraction * 1000));
    Form->lStatus->setText(Queue->entries()[Index].Name + QStringLiteral(": ") +
                           ProgressText(Progress));
    ShowQueueProgress(Progress.JobFraction);
}

// The queue's bar: finished jobs whole, the running one as far as it got.
void TKadrel_Encode::ShowQueueProgress(double RunningFraction) {
    const QList<QueueEntry>& Entries = Queue->entries();
    double Done = 0;
    for (const QueueEntry& Entry : Entries)
        Done += Entry.State == QueueState::Running   ? RunningFraction
                : Entry.State == QueueState::Waiting ? 0
                                                     : 1;
    // An empty queue shows 0 instead of dividing by zero.
    Form->pbQueue->setValue(Entries.isEmpty() ? 0 : int(Done / Entries.size() * 1000));
    const QString Left = TimeLeftText(Queue->secondsLeft());
    // The time left shows only while the queue runs and TimeLeftText gives some text.
    Form->lTimeLeft->setText(Queue->running() && !Left.isEmpty() ? Left + QStringLiteral(" left")
                                                                 : QString());
}

// Start needs at least one waiting entry and no run; Pause and Cancel need a run; Remove needs a
// selected entry that is not the queue's current one; Log needs a selected entry with a log path.
void TKadrel_Encode::ShowButtons() {
    const int Selected = SelectedIndex();
    bool Waiting = false;
    for (const QueueEntry& Entry : Queue->entries())
        Waiting = Waiting || Entry.State == QueueState::Waiting;
    Form->bStart->setEnabled(Waiting && !Queue->running());
    Form->bPause->setEnabled(Queue->running());
    Form->bCancel->setEnabled(Queue->running());
    Form->bRemove->setEnabled(Selected >= 0 && Selected != Queue->current());
    Form->bLog->setEnabled(Selected >= 0 && !Queue->entries()[Selected].Log.isEmpty());
}

// The item's position equals the queue index, because ShowQueue makes one item per entry in order;
// -1 when nothing is selected.
int TKadrel_Encode::SelectedIndex() const {
    const QList<QTreeWidgetItem*> Items = Form->lvQueue->selectedItems();
    return Items.isEmpty() ? -1 : Form->lvQueue->indexOfTopLevelItem(Items.first());
}
