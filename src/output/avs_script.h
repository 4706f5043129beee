#pragma once

#include "core/encode_job.h"
#include "output/quoting.h"
#include "output/script_files.h"

#include <QString>

// The AviSynth script that hands a DGIndex project to the encoding chain:
// open the project, optionally dub a WAV track, then crop and resize in one
// resizer call. Its text is fixed to the character, so every rule lives here,
// apart from the window that collects the inputs.

// AvsName with the part after the last dot of its file name replaced by
// "avs", or ".avs" added when the file name has no dot.
QString ScriptFileName(const QString& AvsName);

// How the script names the project: the full path when the script goes to a
// folder of its own, else the bare file name (the script lies beside it).
QString SourceReference(const QString& ProjectPath, const QString& ScriptName);

// How the script names its WAV track: a bare name (a file of the project's
// folder) gets the project's folder in front when the script goes to a
// folder of its own, so AviSynth finds it from there; a path stays as it is.
QString WavReference(const QString& Wav, const QString& ProjectPath, const QString& ScriptName);

// The script's text for Job, which lies at ScriptName, every line ended by
// CR LF: the project Job.Source.Path, Job.Wav dubbed where it is not empty,
// and the crop and resize of Job. Raises KadrelError for a source that is no
// DGIndex project, a name AvsString refuses, a job without a frame size or
// margins that leave no picture.
QString AvsScriptText(const EncodeJob& Job, const QString& ScriptName);
