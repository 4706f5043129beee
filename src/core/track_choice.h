#pragma once

#include "core/source_info.h"

#include <QList>
#include <QString>

// Which of a source's tracks an encode takes: the default audio track for the user's
// language, and the choices the command line names by number.

// The language of a locale setting as LANG gives it ("de_DE.UTF-8" gives "de"); empty for
// none, "C" and "POSIX".
QString LocaleLanguage(const QString& Locale);

// True when two ISO 639 codes name one language: the same code, or the two-letter code and
// a three-letter one of the same language (en, eng; de, deu, ger; ...). Case is ignored.
bool SameLanguage(const QString& A, const QString& B);

// The audio track an encode takes unless told otherwise: the first in Language where one is,
// else the first; none for a source without audio tracks.
QList<int> DefaultAudioTracks(const SourceInfo& Source, const QString& Language);

// The tracks of Kind that a command line's list names ("2", "1,3"; "none" for no subtitles):
// their numbers. Raises KadrelError for a number the source has no track of, naming the
// tracks it has, and for a text that is no list of numbers.
QList<int> ParseTrackChoice(const QString& Text, const SourceInfo& Source, TrackKind Kind);

// The audio kbit/s of the tracks an encode takes from its source, the audio's share of the
// target: a track copied as it is costs its own bitrate, an encoded one EncodeKbps. Numbers
// the source has no track of count nothing.
int ChosenAudioKbps(const SourceInfo& Source, const QList<int>& Tracks,
                    const QList<bool>& PassThrough, int EncodeKbps);
