#pragma once

#include "core/encode_job.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// An encode as the programs that carry it out, each with its arguments as a
// list (never a shell string). The shell-script writers print a plan; the
// encode queue runs it itself. Both read the same plan, so a written command
// and an encode run from the program do the same thing.

// The places a plan writes to and the one figure it may change, named in its
// arguments by these words and filled in by whoever runs the plan: in the
// arguments the plan makes itself (an output path,
// "pass=1:stats={work}/x265.log"). The paths of the user's files always start
// with "/" or "./" and are never filled in, so a name that holds these words
// stays as it is.
inline constexpr char PlanOutput[] = "{output}"; // the file the encode writes
inline constexpr char PlanWork[] = "{work}";     // a private folder, removed at the end
inline constexpr char PlanRate[] = "{rate}";     // the last step's video bitrate in kbit/s

// A piece of an argument: text as it is, or one of the places.
struct PlanPart {
    enum Kind { Text, Output, Work, Rate } What = Text;
    QString Value; // the text of a Text piece
};
// Argument cut into its pieces, a user's path as one Text piece.
QList<PlanPart> PlanParts(const QString& Argument);

// What the places stand for in one run of a plan.
struct PlanPlaces {
    QString Output, Work;
    int RateKbps = 0;
};
// Argument with the places replaced by what Places gives them.
QString FillPlaces(const QString& Argument, const PlanPlaces& Places);

// One program and its arguments. Program is a name looked up on the PATH or
// an absolute path (this program's own, for a disc title's reader).
struct PlanCommand {
    QString Program;
    QStringList Arguments;
};

// How a step reports its progress on its standard output or error.
enum class PlanProgress {
    None,     // a copy or a reader: no progress of its own
    Ffmpeg,   // the ffmpeg tool (the runner adds "-progress pipe:1 -nostats")
    HandBrake // "Encoding: task 1 of 2, 45.67 % (...)" lines
};

// One step: Command run with Reader's standard output (where there is a
// reader) on its standard input, and its own standard output into the file
// StandardOutput where that is set (a {work}/ path).
struct PlanStep {
    QString Purpose; // "Pass 1 of 2", "Copying program 102 out of the recording"
    std::optional<PlanCommand> Reader;
    PlanCommand Command;
    QString StandardOutput;
    PlanProgress Progress = PlanProgress::None;
    int Passes = 1; // encoding passes this one command runs (HandBrake's -2 runs two)
};

struct EncodePlan {
    QList<PlanStep> Steps;
    QString Extension;   // of the output file, without the dot: "avi", "mkv"
    double Seconds = 0;  // the source's running time, for the progress of a pass
    double TargetMB = 0; // the size the output should land at; 0 where none
    // The video bitrate the last step names as {rate}: that step runs once
    // more at a corrected rate when the file misses TargetMB (see
    // CorrectedKbps). Set only with a target and a running time; 0: no
    // {rate}, no rerun.
    int RateKbps = 0;
};

// How far the output may miss its target before the last step runs again.
inline constexpr double PlanSizeTolerance = 0.01;

// True where Plan's last step may run again: it names {rate}, and the plan
// has a target and a running time to correct the rate by.
bool PlanRunsAgain(const EncodePlan& Plan);

// Plan's target and how far the output may miss it, in bytes.
std::int64_t PlanTargetBytes(const EncodePlan& Plan);
std::int64_t PlanToleranceBytes(const EncodePlan& Plan);

// The bitrate the last step of Plan runs again at when its output of Bytes
// misses Plan.TargetMB by more than PlanSizeTolerance: the miss taken off (or
// added to) the video spread over the running time. 0 where it landed, where
// the plan has no {rate} and where the correction would leave no bitrate.
int CorrectedKbps(const EncodePlan& Plan, std::int64_t Bytes);
