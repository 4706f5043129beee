#pragma once

#include <QString>

// The running time of a finished encode, read by ffprobe; -1 where it cannot
// be read (ffprobe missing, a file it does not know).
double ProbeSeconds(const QString& Path);

// "running time 1:29:58, 2 s shorter than the source's 1:30:00"; the same
// without a difference where the two agree to the second.
QString DurationAgainstSource(double Seconds, double SourceSeconds);
