#include "bitrate/container_overhead.h"

#include <cmath>

namespace {

// Matroska: each packet is a SimpleBlock, its header 7 bytes (element id,
// a 2-byte size, track number, 16-bit time code, flags), a byte more for a
// frame over 16 kB, whose size takes 3 bytes. A cluster starts at least
// every 5 s (the muxer's time limit) and costs its head, a CRC and a cue
// point; the EBML head, segment information, tracks and tags come once.
constexpr double MkvBlockBytes = 7;
constexpr double MkvLargeBlockBytes = 8;
constexpr double MkvClusterBytes = 30;
constexpr double MkvClusterSeconds = 5;
constexpr double MkvHeadBytes = 1024;

// MP4: every sample has a 4-byte entry in the size table. The muxer
// interleaves a frame of video with the sound of its time, so each frame
// starts a video chunk and an audio chunk: two chunk offsets (8 bytes each
// past 4 GB) and about a quarter of a 12-byte sample-to-chunk entry. Video
// shown in another order than stored adds an 8-byte composition offset per
// frame. The boxes of the movie and its tracks come once.
constexpr double Mp4SampleBytes = 4;
constexpr double Mp4ChunkEntryBytes = 3;
constexpr double Mp4ReorderBytes = 8;
constexpr double Mp4HeadBytes = 1536;
constexpr double Mp4LargeMB = 4096;

} // namespace

std::int64_t ContainerOverheadKB(const BitrateInput& In) {
    const double Seconds = In.Seconds;
    const double Frames = In.FrameRate.isValid() ? Seconds * In.FrameRate.value() : 0;
    const bool Sound = In.Audio > 0;
    const double Packets = Sound ? Seconds / InfoOf(In.Target.Audio).PacketSeconds : 0;
    double Bytes = 0;
    if (In.Target.Box == Container::Matroska) {
        const double FrameBytes = Frames > 0 ? In.SizeMB * 1024 * 1024 / Frames : 0;
        Bytes = MkvHeadBytes + Packets * MkvBlockBytes +
                Frames * (FrameBytes > 16 * 1024 ? MkvLargeBlockBytes : MkvBlockBytes) +
                std::ceil(Seconds / MkvClusterSeconds) * MkvClusterBytes;
    } else if (In.Target.Box == Container::Mp4) {
        const double Offset = In.SizeMB > Mp4LargeMB ? 8 : 4;
        const double PerFrame = Mp4SampleBytes + Offset +
                                (InfoOf(In.Target.Video).Reorders ? Mp4ReorderBytes : 0) +
                                (Sound ? Offset + Mp4ChunkEntryBytes : 0);
        Bytes = Mp4HeadBytes + Frames * PerFrame + Packets * Mp4SampleBytes;
    }
    return std::llround(Bytes / 1024);
}
