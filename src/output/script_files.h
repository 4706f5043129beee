#pragma once

#include "core/source_info.h"

#include <QString>
#include <QStringList>

// The files around a script: its name, writing it safely, the folder it is
// proposed in and the WAV tracks found there.

// The file name without its folder and without what follows its last dot.
QString ProjectName(const QString& ProjectPath);

// The name a script of Source is proposed under: the project's or file's
// name; for a disc, the volume label of its image, or else the name of the
// folder that holds it, going up past folders that name no film
// ("VIDEO_TS", "DVD", ...).
QString SourceName(const SourceInfo& Source);

// The volume label of a disc image (ISO 9660, as DVD images carry beside
// UDF), trimmed; empty for a file without one or that cannot be read.
QString VolumeLabel(const QString& ImagePath);

// The video a command writes beside the script ScriptName: its name with
// the extension, and a ".Tag" before it ("film.ffmpeg.sh"), replaced by
// "." and Extension ("film.avi").
QString VideoBeside(const QString& ScriptName, const QString& Tag, const QString& Extension);

// Name with the part after the last dot of its file name replaced by
// Extension, or "." and Extension added when the file name has no dot.
QString ReplaceExtension(const QString& Name, const QString& Extension);

// Writes Text in UTF-8 to FileName through a temporary file renamed into
// place, so a failed write leaves an existing file as it was. Executable
// gives the file the mode 0755, so a shell script can be run as it is.
// Raises EInOutError with the system's reason.
void WriteScript(const QString& FileName, const QString& Text, bool Executable = false);

// Makes the folder of Path the process's current directory and returns it;
// raises EInOutError with the system's reason.
QString EnterFolderOf(const QString& Path);

// The files of Folder matching "*.wav" in any letter case, hidden ones
// included, in name order.
QStringList WavFiles(const QString& Folder);

// The last of Wavs whose name contains Project (case-sensitive); empty when
// none does or Project is empty.
QString MatchingWav(const QStringList& Wavs, const QString& Project);
