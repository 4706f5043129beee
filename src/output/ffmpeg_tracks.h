#pragma once

#include "core/encode_job.h"
#include "output/encode_plan.h"

#include <QString>
#include <QStringList>

#include <optional>

// What every command the ffmpeg tool runs on a job's source shares: how the
// source reaches it, which of its streams are taken and how the sound and
// subtitles are written. The ffmpeg command's last pass and the VapourSynth
// script's mux step both read the source's tracks through these, so they
// carry the same tracks the same way.

// What reads the source for ffmpeg on its standard input: a disc title's
// cells from this program's stream command, several files one after the
// other; none where ffmpeg reads the one file itself.
std::optional<PlanCommand> SourceReader(const SourceInfo& Source);

// The stream specifier prefix of the chosen program of a broadcast stream
// ("p:102:"); empty for every other source.
QString ProgramPart(const SourceInfo& Source);

// The ffmpeg words of the sound of Job with the source as input number
// Input: the WAV track as a further input (added to Inputs); or the source's
// chosen tracks by their stream ids, each copied or encoded and tagged with
// its language; or, where the source lists none, its first audio track where
// it has one; "-an" where the job has no sound.
QStringList AudioWords(const EncodeJob& Job, int Input, QStringList& Inputs);

// The chosen subtitles of the source as input number Input, copied as they
// are and tagged with their language. Raises KadrelError as ChosenSubtitles.
QStringList SubtitleWords(const EncodeJob& Job, int Input);

// The muxer of the container.
QStringList ContainerWords(Container Box);
