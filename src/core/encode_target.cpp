/*
 * Tables of the containers and codecs an encode can write, with lookups by enum value and by
 * command-line key, a readable description of a target, and the check that refuses what AVI cannot
 * hold. Each table is a function-local static built at its first call and returned by reference,
 * so every lookup scans the same list. Lookups by enum value assume the value is in its table;
 * lookups by key report a miss through their return value.
 */
#include "core/encode_target.h"

#include "core/errors.h"

#include <algorithm>

namespace {

// The entry of List whose Member is Wanted; every value has one.
template <typename Info, typename Value>
const Info& Find(const QList<Info>& List, Value Info::*Member, Value Wanted) {
    // The match is dereferenced without a check for end, so Wanted must appear in List.
    return *std::find_if(List.begin(), List.end(),
                         [&](const Info& Each) { return Each.*Member == Wanted; });
}

// Keys are compared case-sensitively, so "MKV" finds nothing; on a miss Found keeps whatever the
// caller put there and false is returned.
template <typename Info, typename Value>
bool FindKey(const QList<Info>& List, Value Info::*Member, const QString& Key, Value& Found) {
    for (const Info& Each : List)
        if (Each.Key == Key) {
            Found = Each.*Member;
            return true;
        }
    return false;
}

} // namespace

const QList<ContainerInfo>& Containers() {
    static const QList<ContainerInfo> List{
        {Container::Avi, QStringLiteral("avi"), QStringLiteral("AVI"), QStringLiteral("avi"),
         QStringLiteral("an")},
        {Container::Matroska, QStringLiteral("mkv"), QStringLiteral("Matroska"),
         QStringLiteral("mkv"), QStringLiteral("a")},
        {Container::Mp4, QStringLiteral("mp4"), QStringLiteral("MP4"), QStringLiteral("mp4"),
         QStringLiteral("an")},
    };
    return List;
}

const QList<VideoCodecInfo>& VideoCodecs() {
    static const QList<VideoCodecInfo> List{
        {VideoCodec::Mpeg4, QStringLiteral("mpeg4"), QStringLiteral("MPEG-4 Part 2"), false},
        {VideoCodec::H264, QStringLiteral("h264"), QStringLiteral("H.264"), true},
        {VideoCodec::H265, QStringLiteral("h265"), QStringLiteral("H.265"), true},
        {VideoCodec::Av1, QStringLiteral("av1"), QStringLiteral("AV1"), false},
    };
    return List;
}

const QList<AudioCodecInfo>& AudioCodecs() {
    // PacketSeconds is samples per packet over 48000: 1152 / 48000 gives 0.024 s for MP3, 1024 /
    // 48000 about 0.0213 s for AAC, and 1536 / 48000 gives 0.032 s for a copy.
    static const QList<AudioCodecInfo> List{
        {AudioCodec::Mp3, QStringLiteral("mp3"), QStringLiteral("MP3"), 1152.0 / 48000},
        {AudioCodec::Aac, QStringLiteral("aac"), QStringLiteral("AAC"), 1024.0 / 48000},
        {AudioCodec::Opus, QStringLiteral("opus"), QStringLiteral("Opus"), 0.02},
        {AudioCodec::Copy, QStringLiteral("copy"), QStringLiteral("pass-through"), 1536.0 / 48000},
    };
    return List;
}

const ContainerInfo& InfoOf(Container Box) {
    return Find(Containers(), &ContainerInfo::Box, Box);
}
const VideoCodecInfo& InfoOf(VideoCodec Video) {
    return Find(VideoCodecs(), &VideoCodecInfo::Video, Video);
}
const AudioCodecInfo& InfoOf(AudioCodec Audio) {
    return Find(AudioCodecs(), &AudioCodecInfo::Audio, Audio);
}

// The out parameter is written only on a match, so a caller can preset a default.
bool ContainerOfKey(const QString& Key, Container& Box) {
    return FindKey(Containers(), &ContainerInfo::Box, Key, Box);
}
bool VideoCodecOfKey(const QString& Key, VideoCodec& Video) {
    return FindKey(VideoCodecs(), &VideoCodecInfo::Video, Key, Video);
}
bool AudioCodecOfKey(const QString& Key, AudioCodec& Audio) {
    return FindKey(AudioCodecs(), &AudioCodecInfo::Audio, Key, Audio);
}

// A copied track is named "the source's sound" rather than by its table name "pass-through":
// H.264, Copy and Matroska give "H.264 and the source's sound in Matroska".
QString DescribeTarget(const EncodeTarget& Target) {
    const QString Audio = Target.Audio == AudioCodec::Copy ? QStringLiteral("the source's sound")
                                                           : InfoOf(Target.Audio).Name;
    return QStringLiteral("%1 and %2 in %3")
        .arg(InfoOf(Target.Video).Name, Audio, InfoOf(Target.Box).Name);
}

// Only AVI is restricted; Matroska and MP4 accept every combination here.
void CheckTarget(const EncodeTarget& Target) {
    if (Target.Box != Container::Avi)
        return;
    // The checks run video, then audio, then pixel aspect, and the first failure raises: AVI with
    // H.264 and AAC reports only the video codec.
    if (Target.Video != VideoCodec::Mpeg4)
        throw KadrelError(QStringLiteral("An AVI file holds MPEG-4 Part 2 video here: choose "
                                         "Matroska or MP4 for %1")
                              .arg(InfoOf(Target.Video).Name));
    // MP3 and Copy fall through, so these are the two audio choices AVI accepts.
    if (Target.Audio == AudioCodec::Aac || Target.Audio == AudioCodec::Opus)
        throw KadrelError(QStringLiteral("An AVI file holds MP3 or the source's own sound: "
                                         "choose Matroska or MP4 for %1")
                              .arg(InfoOf(Target.Audio).Name));
    if (Target.Anamorphic)
        throw KadrelError(QStringLiteral("An AVI file has no place for the pixel aspect: choose "
                                         "Matroska or MP4 for anamorphic video"));
}
