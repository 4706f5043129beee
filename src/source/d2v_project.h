#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Reading a DGIndex project file (.d2v): the first line starts with
// "DGIndexProjectFile", the second holds the number of listed video files,
// then one path per line. Nothing after the listed lines is read.

struct ProjectListing {
    bool IsProject = false; // the first line starts with "DGIndexProjectFile"
    int Count = 0;          // the listed files, as the second line says
    int Listed = 0;         // the path lines the file holds, at most Count
    // The listed paths in order, at most Count of them. Where the file ends
    // before Count paths, one empty path stands for the line that is missing.
    QStringList Paths;
};

// Reads the listing. Raises EInOutError when the file cannot be opened or
// read or is no regular file, KadrelError for a line longer than any path, and the integer
// conversion error for a count that is not a whole number. Relative paths are resolved against the
// project's folder.
ProjectListing ReadProjectListing(const QString& FileName);

// The path of a listed line: a line starting with "/" is taken whole; else
// from a drive letter ("X:" then "\" or "/") to the end of the line, dropping
// anything in front of it; any other line is taken whole. A relative path, with "\" read as "/", is
// resolved against ProjectDir.
QString ListedPath(const QString& Line, const QString& ProjectDir);

// Which listed file the crop window shows, by the running times of the files
// in order: the one file of a one-file project unless it is empty; else the
// file right after the first one with a running time. -1 for none.
int ChoosePreviewFile(const std::vector<int>& Durations);
