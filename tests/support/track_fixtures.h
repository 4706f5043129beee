#pragma once

// Sources with several audio and subtitle tracks, made at test time by the ffmpeg tool,
// spumux and dvdauthor, as a disc or a broadcast carries them.

#include <QByteArray>
#include <QString>
#include <QStringList>

// A program stream of 3 s of 720 x 576 video with an AC-3 5.1 track (440 Hz, 448 kbit/s)
// and an MPEG audio stereo track (880 Hz, 192 kbit/s), and, with Subtitle, a subpicture
// stream muxed in by spumux.
void WriteTwoTrackProgramStream(const QString& Folder, const QString& FileName, bool Subtitle);

// A DVD folder (Folder/VIDEO_TS) of one title from that stream: audio 1 English AC-3,
// audio 2 German MPEG audio, subpicture 1 German, chapters at 0, 1 and 2 s.
void WriteTwoLanguageDisc(const QString& Folder);

// A recording of two programs: 101 with AC-3 5.1 "eng" and MP2 "ger", 102 with AAC "fra"
// and E-AC-3 5.1 "deu".
void WriteTwoProgramRecording(const QString& FileName);

// A recording (a transport stream of one program) of that stream with its subpictures
// converted to DVB subtitles tagged "ger", its two audio tracks copied; made in Folder.
void WriteDvbSubtitleRecording(const QString& Folder, const QString& FileName);

// A program stream with a DTS 5.1 track and an LPCM stereo track.
void WriteDtsLpcmProgramStream(const QString& FileName);

// ffprobe's JSON for a file with its programs and streams, languages included.
QByteArray ProbeStreamsJson(const QString& FileName);
