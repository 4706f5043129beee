#pragma once

#include <QString>
#include <QStringList>

// The files around a script: its name, writing it safely, the folder it is
// proposed in and the WAV tracks found there.

// The file name without its folder and without what follows its last dot.
QString ProjectName(const QString& ProjectPath);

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
