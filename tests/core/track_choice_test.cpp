// Which tracks an encode takes: the default for the user's language, the command line's
// choice, and the audio's share of the target that follows from it.

#include "core/errors.h"
#include "core/track_choice.h"
#include "session/session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// An English + German disc title: AC-3 5.1 at 448 and MPEG audio stereo at 192 kbit/s, a
// German subtitle.
SourceInfo TwoLanguageTitle() {
    SourceInfo Source;
    Source.Kind = SourceKind::DvdTitle;
    Source.Path = QStringLiteral("/discs/FILM");
    // The fields run kind, number, language, codec, channels, sample rate and kbit/s; the messages
    // below show 6 channels as 5.1 and 2 as stereo.
    Source.Tracks = {{TrackKind::Audio, 1, "en", "AC-3", 6, 48000, 448, 0x80},
                     {TrackKind::Audio, 2, "de", "MP2", 2, 48000, 192, 0x1C0},
                     {TrackKind::Subtitle, 1, "de", "DVD subpicture", 0, 0, 0, 0x20}};
    return Source;
}

TEST(TrackChoiceTest, LanguagesOfLocalesAndCodes) {
    const struct {
        const char* Locale;
        const char* Language;
    } Locales[] = {{"de_DE.UTF-8", "de"}, {"en_GB", "en"}, {"fr", "fr"}, {"sr_RS@latin", "sr"},
                   {"C.UTF-8", ""},       {"POSIX", ""},   {"", ""}};
    for (const auto& Case : Locales)
        EXPECT_EQ(LocaleLanguage(QString::fromLatin1(Case.Locale)),
                  QString::fromLatin1(Case.Language))
            << Case.Locale;
    // Two- and three-letter codes of either case name the same language; empty codes never match,
    // not even each other.
    EXPECT_TRUE(SameLanguage("de", "ger"));
    EXPECT_TRUE(SameLanguage("DEU", "de"));
    EXPECT_TRUE(SameLanguage("eng", "en"));
    EXPECT_FALSE(SameLanguage("de", "en"));
    EXPECT_FALSE(SameLanguage("", ""));
}

TEST(TrackChoiceTest, DefaultIsTheFirstAudioTrackInTheUsersLanguage) {
    const SourceInfo Source = TwoLanguageTitle();
    EXPECT_EQ(DefaultAudioTracks(Source, "de"), QList<int>{2});
    EXPECT_EQ(DefaultAudioTracks(Source, "en"), QList<int>{1});
    // With no track in the language, or no language at all, the first audio track is taken; a
    // source without audio gives an empty list.
    EXPECT_EQ(DefaultAudioTracks(Source, "fr"), QList<int>{1});
    EXPECT_EQ(DefaultAudioTracks(Source, ""), QList<int>{1});
    EXPECT_TRUE(DefaultAudioTracks(SourceInfo(), "de").isEmpty());
}

TEST(TrackChoiceTest, CommandLineChoicesAndTheirMistakes) {
    const SourceInfo Source = TwoLanguageTitle();
    EXPECT_EQ(ParseTrackChoice("2", Source, TrackKind::Audio), QList<int>{2});
    // Repeated numbers are dropped in first-seen order, so "2,1,2" gives 2 and 1.
    EXPECT_EQ(ParseTrackChoice("2,1,2", Source, TrackKind::Audio), (QList<int>{2, 1}));
    EXPECT_EQ(ParseTrackChoice("1", Source, TrackKind::Subtitle), QList<int>{1});
    // "none" clears the subtitles, but it is not accepted for audio, as the mistakes below show.
    EXPECT_TRUE(ParseTrackChoice("none", Source, TrackKind::Subtitle).isEmpty());
    const struct {
        const char* Text;
        TrackKind Kind;
        const char* Message;
    } Mistakes[] = {
        {"3", TrackKind::Audio,
         "\"FILM\" has no audio track 3; it has 1 (AC-3 5.1, 48 kHz, 448 kbit/s, en), "
         "2 (MP2 stereo, 48 kHz, 192 kbit/s, de)"},
        {"2", TrackKind::Subtitle, "\"FILM\" has no subtitle 2; it has 1 (DVD subpicture, de)"},
        {"one", TrackKind::Audio, "\"one\" is no audio track number: give one as 1 or 1,2"},
        {"none", TrackKind::Audio, "\"none\" is no audio track number: give one as 1 or 1,2"},
    };
    for (const auto& Case : Mistakes) {
        try {
            ParseTrackChoice(QString::fromLatin1(Case.Text), Source, Case.Kind);
            ADD_FAILURE() << Case.Text;
        } catch (const KadrelError& Error) {
            EXPECT_EQ(Error.message(), QString::fromLatin1(Case.Message));
        }
    }
    try {
        // A source without tracks still throws, and its message ends by saying it has none.
        ParseTrackChoice("1", SourceInfo(), TrackKind::Audio);
        ADD_FAILURE();
    } catch (const KadrelError& Error) {
        EXPECT_TRUE(Error.message().endsWith(QStringLiteral("; it has none")));
    }
}

TEST(TrackChoiceTest, AudioShareFollowsTheChoice) {
    const SourceInfo Source = TwoLanguageTitle();
    // A copied track counts its own rate and an encoded one the typed rate; a number with no
    // matching track, like 7, counts nothing.
    EXPECT_EQ(ChosenAudioKbps(Source, {1}, {true}, 128), 448);
    EXPECT_EQ(ChosenAudioKbps(Source, {1}, {false}, 128), 128);
    EXPECT_EQ(ChosenAudioKbps(Source, {1, 2}, {true, false}, 96), 448 + 96);
    EXPECT_EQ(ChosenAudioKbps(Source, {1, 2}, {true, true}, 96), 448 + 192);
    EXPECT_EQ(ChosenAudioKbps(Source, {}, {}, 128), 0);
    EXPECT_EQ(ChosenAudioKbps(Source, {7}, {true}, 128), 0);
}

TEST(TrackChoiceTest, SessionHoldsTheChoiceAndFillsTheAudioFromCopiedTracks) {
    // LANG is set to German so that the session's default picks track 2, then put back as it was
    // at the end.
    const bool HadLang = qEnvironmentVariableIsSet("LANG");
    const QByteArray Lang = qgetenv("LANG");
    qputenv("LANG", "de_DE.UTF-8");
    Session Live;
    QSignalSpy AudioSaid(&Live, &Session::audioChanged);
    Live.SetSource(TwoLanguageTitle());
    EXPECT_EQ(Live.AudioTracks(), QList<int>{2});
    EXPECT_EQ(Live.AudioPassThrough(), QList<bool>{false});
    EXPECT_TRUE(Live.SubtitleTracks().isEmpty());
    // Encoded, the typed bitrate stands.
    Live.SetAudioTracks({1}, {false});
    // An encoded track leaves the typed rate alone, so audioChanged is not emitted.
    EXPECT_EQ(AudioSaid.count(), 0);
    EXPECT_EQ(Live.Bitrate().Audio, 128);
    // Copied, the track's own rate fills the calculator and is said; an encoded one beside it
    // counts the typed rate.
    Live.SetAudioTracks({2}, {false});
    Live.SetAudioTracks({1, 2}, {true, false});
    ASSERT_EQ(AudioSaid.count(), 1);
    EXPECT_EQ(AudioSaid.back().front().toDouble(), 448 + 128);
    EXPECT_EQ(Live.Bitrate().Audio, 448 + 128);
    // Copying no more, the typed rate comes back.
    Live.SetAudioTracks({2}, {false});
    ASSERT_EQ(AudioSaid.count(), 2);
    EXPECT_EQ(Live.Bitrate().Audio, 128);
    Live.SetAudioTracks({1, 2}, {true, false});
    Live.SetSubtitleTracks({1});
    // The job carries the audio tracks, their pass-through flags and the subtitles as last set.
    const EncodeJob Job = Live.Job();
    EXPECT_EQ(Job.AudioTracks, (QList<int>{1, 2}));
    EXPECT_EQ(Job.AudioPassThrough, (QList<bool>{true, false}));
    EXPECT_EQ(Job.SubtitleTracks, QList<int>{1});
    if (HadLang)
        qputenv("LANG", Lang);
    else
        qunsetenv("LANG");
}

} // namespace
