#pragma once

#include "core/progress.h"
#include "core/source_info.h"

#include <QString>

#include <functional>

class TMPEG2Decoder;

// The one way a path becomes the typed source: the crop window, the command
// line and the tests all open through ProbeSource, each with its own
// feedback through the hooks below.

// Said to the user while the opening goes on (corrupt time stamps, titles
// of a disc that cannot be played).
using WarningHook = std::function<void(const QString& Text)>;

struct ProbeHooks {
    ProgressHook Progress; // a project's files, a disc's index, a stream's duration scan
    WarningHook Warning;
    // A .vob file opened by itself has its running time scanned only when
    // this is on; otherwise Timed is false.
    bool ScanVobDuration = true;
};

// A DGIndex project's listed files, each checked to exist and scanned for
// its running time in whole seconds in order, and the file to show. Raises
// KadrelError "File "..." is missing", ""name" is not a DGIndex project
// file", "Nothing to preview" or that the project lists fewer files than it
// announces, what reading the project raises, and ECancelled when the
// progress hook says stop. Kind, Path, Files, PreviewFile and Seconds are
// filled.
SourceInfo ReadProject(const QString& FileName, const ProbeHooks& Hooks = {});

// The picture facts of an open decoder: size, exact frame rate and display
// aspect, and the sample aspect they give.
void DescribeVideo(const TMPEG2Decoder& Decoder, SourceInfo& Source);

// Frames in Seconds at the source's frame rate, rounded.
void CountFrames(SourceInfo& Source);

// The running time the bitrate calculator takes, in whole seconds: a
// project's summed file times, a disc title's time rounded, a file's scan
// as the duration scan rounds it.
int RunningSeconds(const SourceInfo& Source);

// Everything about Path opened as Kind (None: as its content tells, see
// DetectSourceKind): for a video, its picture facts and running time; for a
// project, those of its preview file with the project's summed running time;
// for a DVD title, the disc's titles, the title's VOB files and its running
// time from its program chain; for a recording, its programs; for a
// picture, its size with square pixels. Title picks a disc's title or a
// recording's program (by its number), 0 for the default one (a disc's
// longest, a recording's first readable program). Raises what the readers
// raise, and KadrelError for a title or program the source does not have.
SourceInfo ProbeSource(const QString& Path, SourceKind Kind = SourceKind::None, int Title = 0,
                       const ProbeHooks& Hooks = {});
