#pragma once

#include "core/progress.h"
#include "core/source_info.h"

#include <QString>

#include <functional>

class TMPEG2Decoder;

// Turning an input into the typed source the windows, outputs and the
// command line share. The crop window runs the same steps with its own
// feedback (busy cursor, warnings) through the hooks below.

// The running time in whole seconds of one listed or opened video file.
using DurationHook = std::function<int(const QString& FileName)>;

// The plain duration scan: whole seconds, a corrupt time stamp ignored.
int ScanWholeSeconds(const QString& FileName);

// A DGIndex project's listed files, each checked to exist and scanned for
// its running time in order, and the file to show. Raises KadrelError
// "File "..." is missing", ""name" is not a DGIndex project file",
// "Nothing to preview" or that the project lists fewer files than it
// announces, what reading the project raises, and ECancelled when Progress
// says stop. Kind, Path, Files, PreviewFile and Seconds are filled.
SourceInfo ReadProject(const QString& FileName, const DurationHook& Duration,
                       const ProgressHook& Progress = {});

// The picture facts of an open decoder: size, exact frame rate and display
// aspect, and the sample aspect they give.
void DescribeVideo(const TMPEG2Decoder& Decoder, SourceInfo& Source);

// Frames in Seconds at the source's frame rate, rounded.
void CountFrames(SourceInfo& Source);

// The programs of a transport stream (Source.Path) that carry video, as
// Titles: number, service name, and for those with MPEG-2 video their
// running time and frames (Source.Seconds and Frames for Source.Title, a
// scan each for the others; none for one that cannot be read). Title 0
// becomes the number of the program opened by default.
void ListPrograms(SourceInfo& Source);

// Everything about Path opened as Kind (DetectSourceKind tells it): for a
// video, its picture facts and running time; for a project, those of its
// preview file with the project's summed running time; for a picture, its
// size with square pixels. Title picks a disc's title or a recording's
// program (by its number), 0 for the default one; a recording's programs are
// listed in Titles.
SourceInfo ProbeSource(const QString& Path, SourceKind Kind, int Title = 0);
