// The audio and subtitle tracks and chapters of discs, program streams and recordings, as an
// opened source lists them, checked against what ffprobe reads from the same files.

#include "core/source_info.h"
#include "source/source_probe.h"
#include "track_fixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Paths of the fixture files every test here reads, written once and shared.
struct TrackSources {
    QString Disc, ProgramStream, DtsLpcm, Recording, DvbRecording;

    static const TrackSources& Made() {
        // A function-local static: the folder is made on the first call and kept, with its files,
        // until the program ends.
        static QTemporaryDir Dir;
        // The lambda runs only on the first call, so each fixture is written once however many
        // tests ask for it.
        static const TrackSources Sources = [] {
            TrackSources Made;
            Made.Disc = Dir.filePath(QStringLiteral("disc"));
            WriteTwoLanguageDisc(Made.Disc);
            Made.ProgramStream = Dir.filePath(QStringLiteral("two.mpg"));
            WriteTwoTrackProgramStream(Dir.path(), Made.ProgramStream, true);
            Made.DtsLpcm = Dir.filePath(QStringLiteral("dts.vob"));
            WriteDtsLpcmProgramStream(Made.DtsLpcm);
            Made.Recording = Dir.filePath(QStringLiteral("rec.ts"));
            WriteTwoProgramRecording(Made.Recording);
            Made.DvbRecording = Dir.filePath(QStringLiteral("dvb.ts"));
            const QString Dvb = Dir.filePath(QStringLiteral("dvb"));
            // WriteDvbSubtitleRecording takes a folder of its own besides its output path, and
            // mkpath creates that folder before the call.
            QDir().mkpath(Dvb);
            WriteDvbSubtitleRecording(Dvb, Made.DvbRecording);
            return Made;
        }();
        return Sources;
    }
};

// Our name of each codec ffprobe names.
QString CodecOf(const QString& Ffprobe) {
    static const QMap<QString, QString> Names{{"ac3", "AC-3"},
                                              {"eac3", "E-AC-3"},
                                              {"dts", "DTS"},
                                              {"pcm_dvd", "LPCM"},
                                              {"mp2", "MP2"},
                                              {"aac", "AAC"},
                                              {"dvd_subtitle", "DVD subpicture"},
                                              {"dvb_subtitle", "DVB subtitle"}};
    // A name missing from the map is passed through as it stands, so an unmapped codec compares
    // under ffprobe's own name.
    return Names.value(Ffprobe, Ffprobe);
}

// ffprobe's audio and subtitle streams of a file, or of one of its programs.
QJsonArray ProbedStreams(const QString& File, int Program = 0) {
    const QJsonObject Probe = QJsonDocument::fromJson(ProbeStreamsJson(File)).object();
    QJsonArray Streams = Probe[QStringLiteral("streams")].toArray();
    // A program whose program_num equals Program replaces the file-wide list with its own streams;
    // where none matches (Program 0 with no program 0), the whole file's streams stay.
    for (const QJsonValue Each : Probe[QStringLiteral("programs")].toArray())
        if (Each[QStringLiteral("program_num")].toInt() == Program)
            Streams = Each[QStringLiteral("streams")].toArray();
    QJsonArray Kept;
    // Video and data streams are dropped, so the count compares with Source.Tracks, which these
    // tests expect to hold only audio and subtitle tracks.
    for (const QJsonValue Stream : Streams)
        if (Stream[QStringLiteral("codec_type")] == QStringLiteral("audio") ||
            Stream[QStringLiteral("codec_type")] == QStringLiteral("subtitle"))
            Kept.append(Stream);
    return Kept;
}

// Every track ffprobe finds is listed once, with its id, codec, channels, rate, bitrate and
// language, and no other.
void ExpectSameAsFfprobe(const SourceInfo& Source, const QJsonArray& Streams,
                         bool LanguagesFromStream = true) {
    // Together with the lookup of each stream's id below, equal sizes make every probed stream
    // match a listed track.
    ASSERT_EQ(Source.Tracks.size(), Streams.size());
    for (const QJsonValue Stream : Streams) {
        // ffprobe gives the id as a hex string, so "0x80" reads as 128.
        const int Id = Stream[QStringLiteral("id")].toString().toInt(nullptr, 16);
        const auto Track = std::find_if(Source.Tracks.begin(), Source.Tracks.end(),
                                        [Id](const SourceTrack& T) { return T.StreamId == Id; });
        ASSERT_NE(Track, Source.Tracks.end()) << "stream id " << Id;
        const bool Audio = Stream[QStringLiteral("codec_type")] == QStringLiteral("audio");
        EXPECT_EQ(Track->Kind, Audio ? TrackKind::Audio : TrackKind::Subtitle);
        EXPECT_EQ(Track->Codec, CodecOf(Stream[QStringLiteral("codec_name")].toString()));
        // Off for a disc, whose languages come from its IFO and not from the VOB's streams.
        if (LanguagesFromStream)
            EXPECT_EQ(Track->Language,
                      Stream[QStringLiteral("tags")][QStringLiteral("language")].toString());
        // Channels, rate and bitrate are compared for audio only.
        if (!Audio)
            continue;
        EXPECT_EQ(Track->Channels, Stream[QStringLiteral("channels")].toInt());
        // ffprobe writes sample_rate as a string, hence toString before toInt.
        EXPECT_EQ(Track->SampleRate, Stream[QStringLiteral("sample_rate")].toString().toInt());
        // ffprobe's figure for a variable rate is its own estimate: within 2 %.
        const double Kbps = Stream[QStringLiteral("bit_rate")].toString().toDouble() / 1000;
        // For example, 448 kbit/s may differ by 8.96; for rates under 50 kbit/s the floor of 1
        // kbit/s applies.
        EXPECT_NEAR(Track->Kbps, Kbps, std::max(1.0, Kbps * 0.02)) << qPrintable(Track->Codec);
    }
}

TEST(TrackListTest, DiscTitleListsItsIfoTracksWithTheStreamsFigures) {
    const TrackSources& Made = TrackSources::Made();
    const SourceInfo Source = ProbeSource(Made.Disc, SourceKind::DvdTitle);
    // The disc's tracks are checked against the streams of its first title VOB, with languages
    // left to the checks below.
    ExpectSameAsFfprobe(
        Source, ProbedStreams(QDir(Made.Disc).filePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB"))),
        false);
    // The languages and the numbers come from the IFO, in its order.
    const QList<SourceTrack> Audio = TracksOf(Source, TrackKind::Audio);
    ASSERT_EQ(Audio.size(), 2);
    EXPECT_EQ(Audio[0].Language, QStringLiteral("en"));
    EXPECT_EQ(Audio[0].StreamId, 0x80);
    EXPECT_EQ(Audio[1].Language, QStringLiteral("de"));
    // Index counts from 1 within each kind, so the second audio track is 2 and FindTrack's 1 is
    // the first subtitle.
    EXPECT_EQ(Audio[1].Index, 2);
    const SourceTrack* Subtitle = FindTrack(Source, TrackKind::Subtitle, 1);
    ASSERT_NE(Subtitle, nullptr);
    EXPECT_EQ(Subtitle->Language, QStringLiteral("de"));
    EXPECT_EQ(Subtitle->StreamId, 0x20);
    // Chapters at 0, 1 and 2 s, each moved by dvdauthor to the GOP it falls in (12 frames).
    ASSERT_EQ(Source.ChapterSeconds.size(), 3);
    // Twelve frames is 0.48 s at 25 f/s or 0.4 s at 29.97, so moving a chapter to its GOP stays
    // within 0.5 s.
    for (int I = 0; I < 3; ++I)
        EXPECT_NEAR(Source.ChapterSeconds[I], I, 0.5);
    EXPECT_EQ(Source.ChapterSeconds[0], 0);
    // The first chapter is exactly 0, and the later two keep their order after being moved.
    EXPECT_LT(Source.ChapterSeconds[1], Source.ChapterSeconds[2]);
}

TEST(TrackListTest, ProgramStreamsListTheirPacketsStreams) {
    const TrackSources& Made = TrackSources::Made();
    for (const QString& File : {Made.ProgramStream, Made.DtsLpcm}) {
        SCOPED_TRACE(File.toStdString());
        const SourceInfo Source = ProbeSource(File, SourceKind::ProgramStream);
        ExpectSameAsFfprobe(Source, ProbedStreams(File));
        // A bare program stream lists no chapters.
        EXPECT_TRUE(Source.ChapterSeconds.isEmpty());
    }
}

TEST(TrackListTest, RecordingListsTheChosenProgramsMap) {
    const TrackSources& Made = TrackSources::Made();
    for (int Program : {101, 102}) {
        SCOPED_TRACE(Program);
        // Each program is opened by number and compared with only that program's streams.
        const SourceInfo Source = ProbeSource(Made.Recording, SourceKind::TransportStream, Program);
        ExpectSameAsFfprobe(Source, ProbedStreams(Made.Recording, Program));
    }
    // The first program, where none is named.
    const SourceInfo First = ProbeSource(Made.Recording, SourceKind::TransportStream);
    ASSERT_EQ(First.Tracks.size(), 2);
    // The language is kept as the three-letter code the recording carries, unlike the disc's
    // two-letter ones.
    EXPECT_EQ(First.Tracks[1].Language, QStringLiteral("ger"));
}

TEST(TrackListTest, RecordingListsItsDvbSubtitlesWithTheirLanguage) {
    const TrackSources& Made = TrackSources::Made();
    const SourceInfo Source = ProbeSource(Made.DvbRecording, SourceKind::TransportStream);
    ExpectSameAsFfprobe(Source, ProbedStreams(Made.DvbRecording));
    const auto Subtitle =
        std::find_if(Source.Tracks.begin(), Source.Tracks.end(),
                     [](const SourceTrack& T) { return T.Kind == TrackKind::Subtitle; });
    ASSERT_NE(Subtitle, Source.Tracks.end());
    // The only subtitle is the first of its kind, so its Index is 1 even though audio tracks are
    // listed too.
    EXPECT_EQ(Subtitle->Index, 1);
    EXPECT_EQ(DescribeTrack(*Subtitle), QStringLiteral("DVB subtitle, ger"));
}

TEST(TrackListTest, DescribesATrackForPeople) {
    // Fields in order: kind, index, language, codec, channels, rate, kbit/s, stream id; 6 channels
    // read as 5.1 and 48000 Hz as 48 kHz.
    SourceTrack Track{TrackKind::Audio, 1, "en", "AC-3", 6, 48000, 448, 0x80};
    EXPECT_EQ(DescribeTrack(Track), QStringLiteral("AC-3 5.1, 48 kHz, 448 kbit/s, en"));
    Track = {TrackKind::Audio, 2, "", "MP2", 2, 44100, 0, 0x1C0};
    // A Kbps of 0 leaves the bitrate out and an empty language reads "no language"; 2 channels
    // read as stereo.
    EXPECT_EQ(DescribeTrack(Track), QStringLiteral("MP2 stereo, 44.1 kHz, no language"));
    Track = {TrackKind::Subtitle, 1, "de", "DVD subpicture", 0, 0, 0, 0x20};
    // A subtitle shows its codec and language only.
    EXPECT_EQ(DescribeTrack(Track), QStringLiteral("DVD subpicture, de"));
}

} // namespace
