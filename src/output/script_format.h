#pragma once

#include "core/encode_job.h"
#include "output/encode_plan.h"

#include <QList>
#include <QString>

// The formats the script window and the command line write, each from a
// whole encode job: what they are called, how their files are named and
// which writer makes their text.

enum class ScriptFormat { AviSynth, VapourSynth, Ffmpeg, HandBrake };

struct ScriptFormatInfo {
    ScriptFormat Format;
    QString Key;       // the command line's name: "avs", "vpy", "ffmpeg", "handbrake"
    QString Title;     // the window's choice: "AviSynth script (.avs)"
    QString Caption;   // the window's title: "Save AVS script"
    QString Extension; // of the script, without the dot: "avs", "vpy", "sh"
    QString Filter;    // the save dialog's filter: "AviSynth scripts (*.avs)"
    bool Executable;   // written with the mode 0755
    bool TakesWav;     // a WAV track can replace the source's sound
    QString Tag;       // before the extension of a proposed name: "ffmpeg" in "film.ffmpeg.sh"

    // What follows the film's name in a proposed script name: "avs", "ffmpeg.sh".
    QString Suffix() const {
        return Tag.isEmpty() ? Extension : Tag + QLatin1Char('.') + Extension;
    }
};

// Every format, in the order the window offers them.
const QList<ScriptFormatInfo>& ScriptFormats();
const ScriptFormatInfo& FormatInfo(ScriptFormat Format);
// The format of a command-line name; false when there is none.
bool FormatOfKey(const QString& Key, ScriptFormat& Format);

// The file name a script of Format is saved under, Name as the user left
// it: a name already ending in the format's extension as it is, any other
// with its extension replaced by the format's, after its tag where it has
// one ("film" gives "film.ffmpeg.sh" and "film.handbrake.sh", so the two
// commands of one film do not replace each other).
QString ScriptFileName(const QString& Name, ScriptFormat Format);

// What the script window tells once Format's script is saved at Path: where
// it lies and what to do with it (for a command, how to run it and where
// its video lands).
QString SavedNotice(ScriptFormat Format, const QString& Path);

// True when Format can open Kind: an AviSynth script only a DGIndex
// project, the others every video.
bool FormatFits(ScriptFormat Format, SourceKind Kind);

// The text of Format for Job, for a script that will lie at ScriptName (the
// AviSynth script names the project by it, the commands put their video
// beside it). Raises KadrelError as the format's writer does.
QString ScriptText(ScriptFormat Format, const EncodeJob& Job, const QString& ScriptName);

// The programs that carry out Job's encode in Format, for an encode run from
// the program. Raises KadrelError for a script format another program runs
// (AviSynth, VapourSynth) and as the format's writer does.
EncodePlan PlanOf(ScriptFormat Format, const EncodeJob& Job);
