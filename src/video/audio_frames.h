#pragma once

// The figures of an audio track read from the first frame header in its packets: the
// codec, channels, sample rate and bitrate each coded frame states (AC-3, E-AC-3, DTS,
// MPEG audio, AAC in ADTS), or a DVD's LPCM header.

#include <QString>

#include <cstdint>

struct AudioFrameFacts {
    QString Codec; // empty where no header was found
    int Channels = 0;
    int SampleRate = 0;
    int Kbps = 0; // 0 where the header states none (free format, AAC, E-AC-3)
};

// The first frame header in Size bytes of Data, of the codec the stream's type names.
enum class AudioCoding { Ac3, Dts, MpegAudio, Aac };
AudioFrameFacts ReadAudioFrame(AudioCoding Coding, const uint8_t* Data, int64_t Size);

// A DVD LPCM packet's own header (after the sub-stream id and the frame count and pointer):
// its three bytes give the sample size, rate and channels; the bitrate follows from them.
AudioFrameFacts ReadLpcmHeader(const uint8_t* Header, int64_t Size);
