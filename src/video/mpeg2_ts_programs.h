#pragma once

// The programs of a transport stream as libavformat's demuxer finds them (its program
// association and map tables, and the service names of a DVB service description table),
// and which one a source opens.

#include "video/mpeg2_source.h"

#include <QString>

#include <vector>

struct AVFormatContext;

// The programs of an opened transport stream that carry video, in the order it lists them.
std::vector<TransportProgram> ProgramsOf(const AVFormatContext* Format);

// True when the demuxer has read the map of every program the stream announces.
bool AllMapped(const AVFormatContext* Format);

// True when every program has its service name.
bool AllNamed(const std::vector<TransportProgram>& Programs);

// The program to open: number Wanted, or with 0 the first whose video the decoder reads.
// Raises EMPEG2Error naming the file when there is no such program, or when its video (with
// 0: that of the first program) is another codec than MPEG-1/2.
const TransportProgram& ChooseProgram(const std::vector<TransportProgram>& Programs, int Wanted,
                                      const QString& FileName);
