#pragma once

#include <QList>
#include <QString>

// What an encode writes: the container, the video and audio codecs and the
// shape of the pixels. The bitrate calculator subtracts the container's
// overhead and the audio's share by it; the writers choose their encoders by
// it.

enum class Container { Avi, Matroska, Mp4 };
enum class VideoCodec { Mpeg4, H264, H265, Av1 };
enum class AudioCodec {
    Mp3,
    Aac,
    Opus,
    Copy, // the source's own track, passed through unchanged (AC-3 on most discs)
};

struct EncodeTarget {
    Container Box = Container::Avi;
    VideoCodec Video = VideoCodec::Mpeg4;
    AudioCodec Audio = AudioCodec::Mp3;
    // The source's width kept and the pixel aspect written into the container
    // (Matroska and MP4 only), rather than square pixels at the chosen size.
    bool Anamorphic = false;

    bool operator==(const EncodeTarget&) const = default;
};

struct ContainerInfo {
    Container Box;
    QString Key;       // the command line's name: "avi", "mkv", "mp4"
    QString Name;      // what people read: "Matroska"
    QString Extension; // of the file, without the dot
    QString Article;   // before its name in a sentence: "an" AVI file, "a" Matroska file
};
struct VideoCodecInfo {
    VideoCodec Video;
    QString Key;  // "mpeg4", "h264", "h265", "av1"
    QString Name; // "H.264"
    // Pictures shown in another order than stored (B-frames), which MP4 keeps a table of.
    bool Reorders;
};
struct AudioCodecInfo {
    AudioCodec Audio;
    QString Key;  // "mp3", "aac", "opus", "copy"
    QString Name; // "AAC", "pass-through"
    // The sound one packet carries at 48 kHz, in seconds (AC-3's for a copy).
    double PacketSeconds;
};

const QList<ContainerInfo>& Containers();
const QList<VideoCodecInfo>& VideoCodecs();
const QList<AudioCodecInfo>& AudioCodecs();
const ContainerInfo& InfoOf(Container Box);
const VideoCodecInfo& InfoOf(VideoCodec Video);
const AudioCodecInfo& InfoOf(AudioCodec Audio);

// The value of a command-line name; false when there is none.
bool ContainerOfKey(const QString& Key, Container& Box);
bool VideoCodecOfKey(const QString& Key, VideoCodec& Video);
bool AudioCodecOfKey(const QString& Key, AudioCodec& Audio);

// "H.264 and AAC in Matroska".
QString DescribeTarget(const EncodeTarget& Target);

// Raises KadrelError where the container cannot hold what Target puts in
// it: AVI holds MPEG-4 Part 2 video with MP3 or a copied track, square
// pixels only.
void CheckTarget(const EncodeTarget& Target);
