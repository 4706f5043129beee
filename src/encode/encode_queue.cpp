/*
 * Keeps a list of encode jobs, runs the waiting ones one after another through an EncodeRunner,
 * and writes the whole list to a JSON file after each change. QueueJson and QueueOfJson turn
 * entries, with their plans, states and log paths, into that text and back, storing states and
 * progress kinds as lowercase keys found by position. The constructor reads the file, then next()
 * picks the first waiting entry, opens its log and starts the runner. The runner's finished signal
 * leads to entryFinished, which records the result and calls next() again until nothing waits or a
 * pause or cancel is pending.
 */
#include "encode/encode_queue.h"

#include "encode/encode_check.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace {

// Each key's position is the QueueState value it stands for: states are written as
// StateKeys[int(State)] and read back by their index.
const QStringList StateKeys{QStringLiteral("waiting"), QStringLiteral("running"),
                            QStringLiteral("done"), QStringLiteral("failed"),
                            QStringLiteral("cancelled")};
// The position of each key is the PlanProgress value it stands for, both when a plan is written
// and when it is read.
const QStringList ProgressKeys{QStringLiteral("none"), QStringLiteral("ffmpeg"),
                               QStringLiteral("handbrake")};

QJsonObject CommandJson(const PlanCommand& Command) {
    return {{QStringLiteral("program"), Command.Program},
            {QStringLiteral("arguments"), QJsonArray::fromStringList(Command.Arguments)}};
}

// A missing key gives an empty program and no arguments; a non-string argument reads as an empty
// string.
PlanCommand CommandOfJson(const QJsonObject& Object) {
    PlanCommand Command;
    Command.Program = Object.value(QStringLiteral("program")).toString();
    for (const QJsonValue& Argument : Object.value(QStringLiteral("arguments")).toArray())
        Command.Arguments << Argument.toString();
    return Command;
}

QJsonObject PlanJson(const EncodePlan& Plan) {
    QJsonArray Steps;
    for (const PlanStep& Step : Plan.Steps) {
        QJsonObject Object{{QStringLiteral("purpose"), Step.Purpose},
                           {QStringLiteral("command"), CommandJson(Step.Command)},
                           {QStringLiteral("stdout"), Step.StandardOutput},
                           {QStringLiteral("progress"), ProgressKeys[int(Step.Progress)]},
                           {QStringLiteral("passes"), Step.Passes}};
        // The "reader" key is written only for a step that has one, and PlanOfJson tells by that
        // key's presence whether to set Reader.
        if (Step.Reader)
            Object.insert(QStringLiteral("reader"), CommandJson(*Step.Reader));
        Steps.append(Object);
    }
    return {{QStringLiteral("steps"), Steps},
            {QStringLiteral("extension"), Plan.Extension},
            {QStringLiteral("seconds"), Plan.Seconds},
            {QStringLiteral("target_mb"), Plan.TargetMB}};
}

EncodePlan PlanOfJson(const QJsonObject& Object) {
    EncodePlan Plan;
    for (const QJsonValue& Value : Object.value(QStringLiteral("steps")).toArray()) {
        const QJsonObject Step = Value.toObject();
        PlanStep Read;
        Read.Purpose = Step.value(QStringLiteral("purpose")).toString();
        Read.Command = CommandOfJson(Step.value(QStringLiteral("command")).toObject());
        if (Step.contains(QStringLiteral("reader")))
            Read.Reader = CommandOfJson(Step.value(QStringLiteral("reader")).toObject());
        Read.StandardOutput = Step.value(QStringLiteral("stdout")).toString();
        // An unknown or missing progress key makes indexOf return -1, which is raised to 0, the
        // first key, "none".
        Read.Progress = PlanProgress(std::max<qsizetype>(
            0, ProgressKeys.indexOf(Step.value(QStringLiteral("progress")).toString())));
        // A missing passes value reads as 1, and 0 or a negative count is raised to 1, so every
        // step counts at least one pass.
        Read.Passes = std::max(1, Step.value(QStringLiteral("passes")).toInt(1));
        Plan.Steps << Read;
    }
    Plan.Extension = Object.value(QStringLiteral("extension")).toString();
    Plan.Seconds = Object.value(QStringLiteral("seconds")).toDouble();
    Plan.TargetMB = Object.value(QStringLiteral("target_mb")).toDouble();
    return Plan;
}

} // namespace

QString StateText(QueueState State) {
    static const QString Texts[] = {QStringLiteral("Waiting"), QStringLiteral("Running"),
                                    QStringLiteral("Done"), QStringLiteral("Failed"),
                                    QStringLiteral("Cancelled")};
    // Indexed by the state's value, so the texts follow QueueState's order.
    return Texts[int(State)];
}

QByteArray QueueJson(const QList<QueueEntry>& Entries) {
    QJsonArray List;
    for (const QueueEntry& Entry : Entries)
        List.append(QJsonObject{{QStringLiteral("name"), Entry.Name},
                                {QStringLiteral("output"), Entry.Output},
                                {QStringLiteral("plan"), PlanJson(Entry.Plan)},
                                {QStringLiteral("state"), StateKeys[int(Entry.State)]},
                                {QStringLiteral("message"), Entry.Message},
                                {QStringLiteral("log"), Entry.Log}});
    return QJsonDocument(QJsonObject{{QStringLiteral("jobs"), List}}).toJson();
}

// Text that is not JSON, or has no "jobs" array, gives an empty list.
QList<QueueEntry> QueueOfJson(const QByteArray& Json) {
    QList<QueueEntry> Entries;
    const QJsonArray List =
        QJsonDocument::fromJson(Json).object().value(QStringLiteral("jobs")).toArray();
    for (const QJsonValue& Value : List) {
        const QJsonObject Object = Value.toObject();
        QueueEntry Entry;
        Entry.Name = Object.value(QStringLiteral("name")).toString();
        Entry.Output = Object.value(QStringLiteral("output")).toString();
        Entry.Plan = PlanOfJson(Object.value(QStringLiteral("plan")).toObject());
        const qsizetype State = StateKeys.indexOf(Object.value(QStringLiteral("state")).toString());
        Entry.Message = Object.value(QStringLiteral("message")).toString();
        Entry.Log = Object.value(QStringLiteral("log")).toString();
        // An entry is dropped when its state key is unknown, its output is empty or its plan has
        // no steps; a state of "paused", for example, gives -1 and is skipped.
        if (State < 0 || Entry.Output.isEmpty() || Entry.Plan.Steps.isEmpty())
            continue;
        Entry.State = QueueState(State);
        Entries << Entry;
    }
    return Entries;
}

// Example: the running entry has 3600 s of film, 600 s elapsed and 1200 s left, so Pace is 0.5; a
// waiting entry of 1800 s adds 900, giving 2100. Done, failed and cancelled entries add nothing,
// and with an unknown film length only Left is returned.
double QueueSecondsLeft(const QList<QueueEntry>& Entries, int Running, double Elapsed,
                        double Left) {
    if (Left < 0 || Running < 0 || Running >= Entries.size())
        return -1;
    const double Film = Entries[Running].Plan.Seconds;
    if (Film <= 0)
        return Left;
    // Wall seconds per second of film, as the running entry goes.
    const double Pace = (Elapsed + Left) / Film;
    double Total = Left;
    for (const QueueEntry& Entry : Entries)
        if (Entry.State == QueueState::Waiting)
            Total += Entry.Plan.Seconds * Pace;
    return Total;
}

EncodeQueue::EncodeQueue(const QString& File, const QString& LogFolder, QObject* Parent)
    : QObject(Parent), File(File), LogFolder(LogFolder) {
    // A missing or unreadable file leaves the list empty.
    QFile Kept(File);
    if (Kept.open(QIODevice::ReadOnly))
        List = QueueOfJson(Kept.readAll());
    // Nothing can still be running after a restart, and since next() only starts waiting entries,
    // an entry marked cancelled here is not run again by itself.
    for (QueueEntry& Entry : List)
        if (Entry.State == QueueState::Running) {
            Entry.State = QueueState::Cancelled;
            Entry.Message = QStringLiteral("Stopped when Kadrel ended");
        }
    connect(&Runner, &EncodeRunner::progress, this, [this](const EncodeProgress& Progress) {
        // Left is updated before progress is emitted, so secondsLeft() read in a slot of that
        // signal is already current.
        Left = QueueSecondsLeft(List, Current, Clock.elapsed() / 1000.0, Progress.SecondsLeft);
        emit progress(Current, Progress);
    });
    connect(&Runner, &EncodeRunner::logLine, this, [this](const QString& Line) {
        // Each line is flushed at once, so the log file holds every line written so far.
        Log.write(Line.toUtf8() + '\n');
        Log.flush();
    });
    connect(&Runner, &EncodeRunner::finished, this, &EncodeQueue::entryFinished);
}

void EncodeQueue::add(const QueueEntry& Entry) {
    List << Entry;
    // Whatever State the given entry had, it is stored as waiting.
    List.last().State = QueueState::Waiting;
    save();
    emit listChanged();
}

void EncodeQueue::remove(int Index) {
    // The running entry cannot be removed; removing one above it moves Current down by one so it
    // still names the same entry.
    if (Index < 0 || Index >= List.size() || Index == Current)
        return;
    List.removeAt(Index);
    if (Current > Index)
        --Current;
    save();
    emit listChanged();
}

void EncodeQueue::start() {
    // Clears a pending pause; when an entry is already running, the queue simply goes on after it.
    Pausing = false;
    if (!running())
        next();
}

void EncodeQueue::pause() {
    if (running())
        Pausing = true;
}

void EncodeQueue::cancel() {
    // Pausing is set first: finish emits finished, entryFinished calls next(), and next() must
    // then stop rather than start the next waiting entry.
    Pausing = true;
    Runner.cancel();
}

void EncodeQueue::next() {
    Current = -1;
    Left = -1;
    // Pausing stops the search before any entry is started.
    for (int I = 0; I < List.size() && !Pausing; ++I) {
        if (List[I].State != QueueState::Waiting)
            continue;
        Current = I;
        QueueEntry& Entry = List[I];
        Entry.State = QueueState::Running;
        Entry.Message.clear();
        QDir().mkpath(LogFolder);
        // A new UUID names each run's log, so running the same entry again never overwrites an
        // earlier log.
        Entry.Log = QDir(LogFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                             QStringLiteral(".log"));
        Log.setFileName(Entry.Log);
        if (Log.open(QIODevice::WriteOnly | QIODevice::Text))
            Log.write(
                (Entry.Name + QStringLiteral(" -> ") + Entry.Output + QLatin1Char('\n')).toUtf8());
        // Saved before the runner starts, so after a crash the file shows the entry running, which
        // the constructor turns into cancelled.
        save();
        emit entryChanged(I);
        // Clock gives the running entry's elapsed seconds to QueueSecondsLeft.
        Clock.start();
        Runner.start(Entry.Plan, Entry.Output);
        return;
    }
    // Reached when nothing waits or a pause was pending; clearing Pausing lets a later start() run
    // again.
    Pausing = false;
    emit stopped();
}

void EncodeQueue::entryFinished(const EncodeResult& Result) {
    // Current is the entry next() started; remove() refuses it, so the index still names that
    // entry.
    QueueEntry& Entry = List[Current];
    // Maps EncodeState's Done, Failed and Cancelled, by value, to the queue's states.
    static constexpr QueueState States[] = {QueueState::Done, QueueState::Failed,
                                            QueueState::Cancelled};
    Entry.State = States[int(Result.State)];
    Entry.Message = Result.Message;
    if (Result.State == EncodeState::Done) {
        const double Seconds = ProbeSeconds(Entry.Output);
        // A negative probe result leaves the message as the runner gave it.
        if (Seconds >= 0)
            Entry.Message +=
                QStringLiteral("; ") + DurationAgainstSource(Seconds, Entry.Plan.Seconds);
    }
    Log.close();
    save();
    emit entryChanged(Current);
    // Starts the following waiting entry, or stops the queue after a pause or cancel.
    next();
}

// Written whole or not at all, so a crash never leaves half a queue.
void EncodeQueue::save() {
    QDir().mkpath(QFileInfo(File).absolutePath());
    QSaveFile Saved(File);
    // When the file cannot be opened, the previous file stays as it was.
    if (Saved.open(QIODevice::WriteOnly)) {
        Saved.write(QueueJson(List));
        Saved.commit();
    }
}
