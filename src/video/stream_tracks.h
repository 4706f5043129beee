#pragma once

// The audio and subtitle tracks of an MPEG stream as its own bytes describe them: a program
// stream's packets (MPEG audio 0xC0-0xDF; in private stream 1, AC-3 0x80-0x87, DTS
// 0x88-0x8F, LPCM 0xA0-0xAF, subpictures 0x20-0x3F), a transport stream's program map
// (stream types and their descriptors, ISO 639 languages). The first frame header of each
// audio track gives its codec, channels, sample rate and bitrate; a track whose headers
// state no bitrate has it measured from its bytes over its time stamps.

#include "core/source_info.h"

#include <QByteArray>
#include <QList>
#include <QString>

// How much of a stream is read for its tracks: every track of a DVD or a recording shows
// within its first seconds.
constexpr qint64 TrackScanBytes = 8 * 1024 * 1024;

// The tracks of program-stream bytes, in the order they first appear, audio first.
QList<SourceTrack> ProgramStreamTracks(const QByteArray& Bytes);

// The tracks of program number Program (0: the first the map lists) of transport-stream
// bytes (188-byte packets, or 192 with a time code before each), in the map's order.
QList<SourceTrack> TransportStreamTracks(const QByteArray& Bytes, int Program);

// The start of the file at Path read as Kind (a program or transport stream; none for any
// other kind). Raises KadrelError where the file cannot be read.
QList<SourceTrack> ReadStreamTracks(const QString& Path, SourceKind Kind, int Program);

// Fills what a disc's IFO cannot say of its audio tracks (the bitrate, a codec's layer) from
// the same streams found in its bytes, matched by stream id.
void AddStreamFigures(QList<SourceTrack>& Tracks, const QList<SourceTrack>& Found);
