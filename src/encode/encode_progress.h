#pragma once

#include "output/encode_plan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The plain parts of running an encode: reading the encoders' progress,
// filling in a plan's placeholders, naming the package of a missing program
// and comparing the file's size with its target. No process is started here.

// Where an encoding pass stands, as its encoder reports it.
struct PassProgress {
    double Fraction = 0;      // 0..1 of the pass
    double Fps = 0;           // frames per second; 0 where not known
    double SecondsLeft = -1;  // the encoder's own estimate; -1 where it gives none
    int Pass = 1, Passes = 1; // within one command (HandBrake's two-pass runs both)
    bool Ended = false;       // the ffmpeg tool said progress=end
};

// Reads the key=value lines the ffmpeg tool writes with "-progress pipe:1":
// one report ends with a "progress=" line.
class FfmpegProgressReader {
public:
    explicit FfmpegProgressReader(double Seconds) : Seconds(Seconds) {}
    // Feeds one line; returns the report it completes.
    std::optional<PassProgress> line(const QString& Line);

private:
    double Seconds; // the source's running time; 0 where not known
    PassProgress Current;
};

// One "Encoding: task 1 of 2, 45.67 % (123.45 fps, avg 120.00 fps, ETA 00h01m20s)"
// line of HandBrake's command line; nothing for any other line.
std::optional<PassProgress> HandBrakeProgress(const QString& Line);

// Splits what a program wrote into whole lines (ended by a line feed or a
// carriage return, which progress counters rewrite a line with); a part
// without its end stays for the next chunk.
class LineSplitter {
public:
    QStringList feed(const QByteArray& Chunk);
    // What is left without a line end, at the program's end.
    QStringList rest();

private:
    QByteArray Pending;
};

// Keeps the last Count lines of a program's messages for a failure's report.
class LastLines {
public:
    explicit LastLines(int Count = 20) : Count(Count) {}
    void add(const QString& Line);
    const QStringList& lines() const { return Kept; }

private:
    int Count;
    QStringList Kept;
};

// The Debian package that installs Program ("ffmpeg" for ffmpeg and ffprobe,
// "handbrake-cli" for HandBrakeCLI); empty where Kadrel does not know it.
QString PackageOf(const QString& Program);
// The message for a program that is not there, naming its package.
QString MissingProgramMessage(const QString& Program);

// True when an encoder's message tells that the disk is full.
bool SaysDiskFull(const QString& Line);

// "12.3 MB, 0.4 % over the target of 12.25 MB"; "12.3 MB" without a target.
// 1 MB = 1024 x 1024 bytes, as the target is given.
QString SizeAgainstTarget(std::int64_t Bytes, double TargetMB);
// The deviation of Bytes from TargetMB in % (positive: over).
double SizeDeviation(std::int64_t Bytes, double TargetMB);

// How far a running encode got, for a progress line or bar.
struct EncodeProgress {
    int Step = 0, Steps = 1;  // the step running, from 0
    QString Purpose;          // the step's own: "Pass 1 of 2"
    int Pass = 0, Passes = 0; // the encoding pass of the whole job, from 1; 0 in a step without
    double StepFraction = 0;  // 0..1 of the running pass
    double JobFraction = 0;   // 0..1 of the whole job
    double Fps = 0;           // 0 where not known
    double SecondsLeft = -1;  // of the whole job; -1 where not known yet
};

enum class EncodeState { Done, Failed, Cancelled };

struct EncodeResult {
    EncodeState State = EncodeState::Failed;
    QString Message;        // a failure's cause and the encoder's last lines; the size when done
    std::int64_t Bytes = 0; // of the finished file
};

// "Pass 1 of 2: 45.6 %, 123.4 fps, 1:20 left": a report as one line of text.
QString ProgressText(const EncodeProgress& Progress);

// "1:02:03" or "2:03" for a number of seconds; "" where it is not known.
QString TimeLeftText(double Seconds);
