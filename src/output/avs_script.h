#pragma once

#include "core/encode_job.h"

#include <QString>
#include <QStringList>

// The AviSynth script that hands a DGIndex project to the encoding chain:
// open the project, optionally dub a WAV track, then crop and resize in one
// resizer call. Its text is fixed to the character, so every rule lives here,
// apart from the window that collects the inputs.

// What the script window is given when it opens: the loaded project, the crop
// margins as whole numbers, the size of the picture they apply to, and the
// resolution texts of the main window.
struct ScriptInputs {
    QString ProjectPath; // full path of the .d2v file
    CropMargins Margins;
    int SourceWidth = 0, SourceHeight = 0;
    QString ResX, ResY;
};

// Everything the script says.
struct ScriptContent {
    QString Source; // the project as MPEG2Source opens it
    QString Audio;  // the WAV track as WAVSource opens it; empty for none
    CropMargins Margins;
    int SourceWidth = 0, SourceHeight = 0;
    QString ResX, ResY; // strict integers
    Resizer Resize = Resizer::Bilinear;
};

// The file name without its folder and without what follows its last dot.
QString ProjectName(const QString& ProjectPath);

// AvsName with the part after the last dot of its file name replaced by
// "avs", or ".avs" added when the file name has no dot.
QString ScriptFileName(const QString& AvsName);

// How the script names the project: the full path when the script goes to a
// folder of its own, else the bare file name (the script lies beside it).
QString SourceReference(const QString& ProjectPath, const QString& ScriptName);

// Name as an AviSynth string literal: in double quotes, or in triple double
// quotes (read verbatim) when it holds a double quote. Raises KadrelError for
// a name no literal can carry: a line break, three double quotes in a row,
// or a double quote at its end.
QString AvsString(const QString& Name);

// The script's text, every line ended by CR LF. Raises EConvertError for a
// resolution that is not a whole number, and KadrelError for a name
// AvsString refuses or margins that leave no picture.
QString ScriptText(const ScriptContent& Content);

// Writes Text in UTF-8 to FileName through a temporary file renamed into
// place, so a failed write leaves an existing file as it was. Raises
// EInOutError with the system's reason.
void WriteScript(const QString& FileName, const QString& Text);

// Makes the folder of Path the process's current directory and returns it;
// raises EInOutError with the system's reason.
QString EnterFolderOf(const QString& Path);

// The files of Folder matching "*.wav" in any letter case, hidden ones
// included, in name order.
QStringList WavFiles(const QString& Folder);

// The last of Wavs whose name contains Project (case-sensitive); empty when
// none does or Project is empty.
QString MatchingWav(const QStringList& Wavs, const QString& Project);
