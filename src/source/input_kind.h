#pragma once

#include "core/file_kind.h"
#include "core/source_info.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one place that knows the kinds of input: their names, the open
// dialog's filters, and what a file or folder is, told by its content rather
// than its name, so the command line, "Open with" and the open dialog's
// "All files" entry open what they are given.

struct InputKind {
    SourceKind Kind;
    QString Key;            // what programs read: "program_stream", "dvd", ...
    QString Label;          // what people read: "MPEG program stream", ...
    QStringList Extensions; // the names it usually has, without the dot
};
// Every kind Kadrel opens, in the order they are told apart.
const QList<InputKind>& InputKinds();
// The kind's key ("project", "program_stream", ...; "none" for None).
QString SourceKindName(SourceKind Kind);

// The open dialog's filters, in the order it lists them (from 1): the one
// chosen decides how the file opens.
struct OpenFilter {
    QString Label; // "DGIndex project files"
    QStringList Patterns;
    // The kind a file of no kind Kadrel reads opens as, so its reader says
    // what is wrong with it; None: refused as no known kind. A stream filter
    // takes such a file as a program stream, for the decoder to refuse.
    SourceKind Opens;
    bool Streams = false;
};
const QList<OpenFilter>& OpenFilters();
// The filters' places in the dialog's list.
enum OpenFilterIndex {
    ProjectFilter = 1,
    VobFilter,
    MpegFilter,
    ScreenshotFilter,
    AllFilesFilter,
    DvdFilter
};
// "DGIndex project files (*.d2v)", ... as the dialog lists them.
QStringList OpenFilterTexts();
// How Path opens under filter Index (from 1; out of range: by content): as
// its content tells where that is a kind Kadrel reads, whichever filter is
// chosen (a disc image typed while the project filter is on opens as a
// disc); otherwise as the filter's kind, whose reader then refuses it.
SourceKind KindForFilter(int Index, const QString& Path);

// The kind of Path: a folder holding a DVD's VIDEO_TS (or being one), a DVD
// image, a DVD's IFO file, a DGIndex project, an MPEG program, elementary or
// transport stream, or a PNG or BMP picture. Raises EInOutError for a path
// that is missing, unreadable or neither a regular file nor a folder (a FIFO
// would block the reader forever), and KadrelError for content of no kind
// Kadrel reads.
SourceKind DetectSourceKind(const QString& Path);
