#pragma once

#include "core/encode_job.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An encode as the programs that carry it out, each with its arguments as a
// list (never a shell string). The shell-script writers print a plan; the
// encode queue runs it itself. Both read the same plan, so a written command
// and an encode run from the program do the same thing.

// The two places a plan writes, named in its arguments by these words and
// filled in by whoever runs the plan: in the arguments the plan makes
// itself (an output path, "pass=1:stats={work}/x265.log"). The paths of the
// user's files always start with "/" or "./" and are never filled in, so a
// name that holds these words stays as it is.
inline constexpr char PlanOutput[] = "{output}"; // the file the encode writes
inline constexpr char PlanWork[] = "{work}";     // a private folder, removed at the end

// A piece of an argument: text as it is, or one of the two places.
struct PlanPart {
    enum Kind { Text, Output, Work } What = Text;
    QString Value; // the text of a Text piece
};
// Argument cut into its pieces, a user's path as one Text piece.
QList<PlanPart> PlanParts(const QString& Argument);
// Argument with the places replaced by Output and Work.
QString FillPlaces(const QString& Argument, const QString& Output, const QString& Work);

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
};
