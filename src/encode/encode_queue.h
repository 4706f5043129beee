#pragma once

#include "encode/encode_runner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

// The Encode window's queue, apart from any widget: jobs as plans with the
// file each writes, run one after the other, kept in a JSON file so that a
// restart shows what was done and what was not.

enum class QueueState { Waiting, Running, Done, Failed, Cancelled };

struct QueueEntry {
    QString Name;   // what the list shows: "film.vob, title 2"
    QString Output; // the file the encode writes
    EncodePlan Plan;
    QueueState State = QueueState::Waiting;
    QString Message; // the failure's cause, or the size and running time of the file
    QString Log;     // the job's log file
};

// "Waiting", "Running", "Done", "Failed", "Cancelled".
QString StateText(QueueState State);

// The queue as the file keeps it, and back; an entry the file cannot give
// whole is left out.
QByteArray QueueJson(const QList<QueueEntry>& Entries);
QList<QueueEntry> QueueOfJson(const QByteArray& Json);

// The time left for the queue: Left for the running entry, whose Elapsed
// seconds so far let the waiting entries be estimated by their running time.
double QueueSecondsLeft(const QList<QueueEntry>& Entries, int Running, double Elapsed, double Left);

class EncodeQueue : public QObject {
    Q_OBJECT
public:
    // Reads the queue File holds; an entry that was running when the
    // program ended is marked as stopped. Logs go into LogFolder.
    EncodeQueue(const QString& File, const QString& LogFolder, QObject* Parent = nullptr);

    const QList<QueueEntry>& entries() const { return List; }
    void add(const QueueEntry& Entry);
    // Takes a finished or waiting entry off the list.
    void remove(int Index);
    // Runs the waiting entries in order.
    void start();
    // Stops once the running entry is finished.
    void pause();
    // Cancels the running entry and stops.
    void cancel();
    bool running() const { return Current >= 0; }
    int current() const { return Current; }
    // The queue's time left in seconds; -1 while not known.
    double secondsLeft() const { return Left; }

signals:
    void listChanged();
    void entryChanged(int Index);
    void progress(int Index, const EncodeProgress& Progress);
    // The queue has stopped: it ran out, was paused or cancelled.
    void stopped();

private:
    void next();
    void entryFinished(const EncodeResult& Result);
    void save();

    QString File, LogFolder;
    QList<QueueEntry> List;
    EncodeRunner Runner;
    QFile Log;
    QElapsedTimer Clock;
    int Current = -1;
    bool Pausing = false;
    double Left = -1;
};
