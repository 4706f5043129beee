// The tracks on the command line: info lists them as ffprobe finds them, script takes the
// chosen ones and sizes the audio by them, and a track the source has not is refused.

#include "cli_fixture.h"
#include "track_fixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// The helpers are static, so one disc and one command runner serve every test in the program.
class TrackCommand : public CommandLineTest {
protected:
    // The English + German disc, authored once for the tests of this program.
    static QString Disc() {
        // Dir is static, so the authored disc lasts until the program ends. Its lambda runs only
        // on the first call, and later calls reuse the folder.
        static QTemporaryDir Dir;
        static const QString Folder = [] {
            const QString Made = Dir.filePath(QStringLiteral("disc"));
            WriteTwoLanguageDisc(Made);
            return Made;
        }();
        return Folder;
    }

    // The video bitrate of the ffmpeg command script writes for the disc at 20 MB.
    static int VideoKbps(const QStringList& Choice) {
        const Result Run = Kadrel(QStringList{"script", Disc(), "--format", "ffmpeg",
                                              "--frame-size", "640x352", "--size", "20"} +
                                  Choice);
        EXPECT_EQ(Run.Status, 0) << Run.Err.toStdString();
        const QRegularExpressionMatch Rate = QRegularExpression(QStringLiteral("-b:v'? '?(\\d+)k"))
                                                 .match(QString::fromUtf8(Run.Out));
        EXPECT_TRUE(Rate.hasMatch()) << Run.Out.toStdString();
        return Rate.captured(1).toInt();
    }
};

TEST_F(TrackCommand, InfoListsTheDiscsTracksAsFfprobeAndTheIfoGiveThem) {
    const Result Run = Kadrel({"info", Disc(), "--json"});
    ASSERT_EQ(Run.Status, 0) << Run.Err.toStdString();
    const QJsonArray Tracks = Run.Json()["tracks"].toArray();
    // The reference figures come from ffprobe's own JSON for the title's first VOB.
    const QJsonArray Probed =
        QJsonDocument::fromJson(
            ProbeStreamsJson(QDir(Disc()).filePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB"))))
            .object()["streams"]
            .toArray();
    // The IFO's languages, and for each the stream ffprobe reads with its figures.
    const struct {
        const char* Kind;
        int Index;
        const char* Language;
        const char* Codec;
        const char* Probed;
        int Id;
    } Expected[] = {{"audio", 1, "en", "AC-3", "ac3", 0x80},
                    {"audio", 2, "de", "MP2", "mp2", 0x1C0},
                    {"subtitle", 1, "de", "DVD subpicture", "dvd_subtitle", 0x20}};
    // The tracks must come in this order: audio by index, then subtitles.
    ASSERT_EQ(Tracks.size(), std::size(Expected));
    for (qsizetype I = 0; I < Tracks.size(); ++I) {
        const QJsonObject Track = Tracks[I].toObject();
        EXPECT_EQ(Track["kind"].toString(), Expected[I].Kind);
        EXPECT_EQ(Track["index"].toInt(), Expected[I].Index);
        EXPECT_EQ(Track["language"].toString(), Expected[I].Language);
        EXPECT_EQ(Track["codec"].toString(), Expected[I].Codec);
        EXPECT_EQ(Track["stream_id"].toInt(), Expected[I].Id);
        // ffprobe names each stream by a hexadecimal id such as 0x80, and that id is matched
        // against the stream ID the IFO gives.
        const auto Stream = std::find_if(Probed.begin(), Probed.end(), [&](const QJsonValue& S) {
            return S["id"].toString().toInt(nullptr, 16) == Expected[I].Id;
        });
        ASSERT_NE(Stream, Probed.end());
        const QJsonObject Found = Stream->toObject();
        EXPECT_EQ(Found["codec_name"].toString(), Expected[I].Probed);
        EXPECT_EQ(Track["channels"].toInt(), Found["channels"].toInt());
        // ffprobe writes the sample rate and bitrate as strings, in bit/s. For example, "448000"
        // becomes 448 kbps.
        EXPECT_EQ(Track["sample_rate"].toInt(), Found["sample_rate"].toString().toInt());
        EXPECT_EQ(Track["kbps"].toInt(), Found["bit_rate"].toString().toInt() / 1000);
    }
    EXPECT_EQ(Run.Json()["chapters"].toArray().size(), 3);

    // The plain text form lists the same tracks and chapters, one line each.
    const QString Text = QString::fromUtf8(Kadrel({"info", Disc()}).Out);
    EXPECT_TRUE(Text.contains(QRegularExpression(
        QStringLiteral("Audio 1 +AC-3 5.1, 48 kHz, 448 kbit/s, en \\(stream 0x80\\)"))))
        << Text.toStdString();
    EXPECT_TRUE(Text.contains(
        QRegularExpression(QStringLiteral("Subtitle 1 +DVD subpicture, de \\(stream 0x20\\)"))));
    EXPECT_TRUE(
        Text.contains(QRegularExpression(QStringLiteral("Chapters +3, starting at 0 s, "))));
}

TEST_F(TrackCommand, InfoListsARecordingsDvbSubtitlesWithTheirLanguage) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Recording = Dir.filePath(QStringLiteral("dvb.ts"));
    // The DVB subtitle is named by a three-letter language code, "ger", not the two letters the
    // disc's IFO gives.
    WriteDvbSubtitleRecording(Dir.path(), Recording);
    const QString Text = QString::fromUtf8(Kadrel({"info", Recording}).Out);
    EXPECT_TRUE(Text.contains(QRegularExpression(
        QStringLiteral("Subtitle 1 +DVB subtitle, ger \\(stream 0x[0-9a-f]+\\)"))))
        << Text.toStdString();
}

// At 20 MB total, whatever the audio takes is taken from the video, so equal audio cost shows as
// an equal video bitrate.
TEST_F(TrackCommand, TheAudioShareOfTheSizeFollowsTheChosenTracks) {
    // A copied track costs its own bitrate, as an encode at that rate would.
    EXPECT_EQ(VideoKbps({"--audio-track", "1", "--audio-codec", "copy"}),
              VideoKbps({"--audio-track", "1", "--audio", "448"}));
    // Copying both tracks costs 448 + 192 = 640 kbit/s, the rates info reports for tracks 1 and 2.
    EXPECT_EQ(VideoKbps({"--audio-track", "1,2", "--audio-codec", "copy"}),
              VideoKbps({"--audio-track", "1", "--audio", "640"}));
    // Two encoded tracks cost the encoder's bitrate each.
    EXPECT_EQ(VideoKbps({"--audio-track", "2,1", "--audio", "96"}),
              VideoKbps({"--audio-track", "1", "--audio", "192"}));
}

TEST_F(TrackCommand, ATrackTheSourceHasNotIsRefusedClearly) {
    const struct {
        QStringList Choice;
        const char* Message;
    } Cases[] = {
        {{"--audio-track", "3"},
         "has no audio track 3; it has 1 (AC-3 5.1, 48 kHz, 448 kbit/s, en), 2 (MP2 stereo, "
         "48 kHz, 192 kbit/s, de)"},
        {{"--subtitle", "2"}, "has no subtitle 2; it has 1 (DVD subpicture, de)"},
        {{"--audio-track", "first"}, "\"first\" is no audio track number"},
    };
    // Each refused choice names the tracks the source does have. It fails with a nonzero status
    // and prints no script.
    for (const auto& Case : Cases) {
        const Result Run = Kadrel(QStringList{"script", Disc(), "--format", "ffmpeg",
                                              "--frame-size", "640x352", "--bitrate", "1000"} +
                                  Case.Choice);
        EXPECT_NE(Run.Status, 0);
        EXPECT_TRUE(QString::fromUtf8(Run.Err).contains(QLatin1String(Case.Message)))
            << Run.Err.toStdString();
        EXPECT_TRUE(Run.Out.isEmpty());
    }
    // "none" turns subtitles off instead of naming a track, so it is accepted.
    EXPECT_EQ(Kadrel({"script", Disc(), "--format", "ffmpeg", "--frame-size", "640x352",
                      "--bitrate", "1000", "--subtitle", "none"})
                  .Status,
              0);
}

} // namespace
