#pragma once

#include "core/encode_job.h"

#include <QString>
#include <QStringList>

// The source's tracks as the writers carry them: which of the source's
// tracks the job chose, whether each is copied, its language for the
// container's tags, and what the container can hold.

struct ChosenTrack {
    SourceTrack Track;
    bool Copied = false; // passed through as it is, else encoded at the job's audio bitrate
    QString Language;    // ISO 639-2 (three letters) for the container's tag; empty for none
};

// The audio tracks the job takes, in its order. Raises KadrelError for a
// number the source has no track for.
QList<ChosenTrack> ChosenAudio(const EncodeJob& Job);
// The subtitle tracks the job takes. Raises KadrelError for a number the
// source has no track for, and where the container cannot hold them: only
// Matroska holds the picture subtitles of discs and broadcasts.
QList<ChosenTrack> ChosenSubtitles(const EncodeJob& Job);

// The chapters the output carries: the source's starts where the container
// holds chapters (Matroska, MP4) and the source has more than one; none
// otherwise.
QList<double> CarriedChapters(const EncodeJob& Job);

// The chapters Starts as an ffmetadata file of a film of Seconds, which the
// ffmpeg tool reads as an input's chapters.
QString ChapterMetadata(const QList<double>& Starts, double Seconds);

// The sound of Job for the scripts' opening comment, after the video:
// " and AAC audio at 128 kbit/s", " with the source's sound passed through",
// or nothing for a video without sound.
QString SoundText(const EncodeJob& Job);

// What the container leaves out of what the source has, for the script's
// comment: "An AVI file holds no chapters: the source's 12 are left out."
// Empty where it leaves out nothing.
QString LeftOut(const EncodeJob& Job);
