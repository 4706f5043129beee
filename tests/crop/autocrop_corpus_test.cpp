// Both Autocrops on the corpus of real-looking encodes (tests/support/autocrop_corpus.h), three
// seconds of each, decoded as the crop window decodes them: the whole film's margins are the
// true bars to the even row and never cut picture; the one-frame Autocrop, whose rule counts
// exact colours, may stop short of a bar but never reaches into the picture either.
#include "autocrop_corpus.h"
#include "crop/autocrop.h"
#include "crop/film_autocrop.h"
#include "video/frame_image.h"
#include "video/mpeg2_decoder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Keeps GoogleTest from printing a case's bytes.
void PrintTo(const CorpusCase& C, std::ostream* Out) {
    *Out << C.Name;
}

namespace {

constexpr double Seconds = 3;

class Corpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(Corpus, WholeFilmFindsTheTrueBarsAndOneFrameCutsNoPicture) {
    const CorpusCase& C = GetParam();
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("case.vob"));
    WriteCorpusCase(C, Path, Seconds);
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    ASSERT_EQ(Decoder.FrameInfo.Height, C.Height);

    const std::optional<FilmCrop> Crop =
        FilmAutoCrop(DecoderFrameCount(Decoder), DecoderFrameReader(Decoder));
    ASSERT_TRUE(Crop);
    const CorpusMargins Want = ExpectedMargins(C);
    EXPECT_EQ(Crop->Margins, (CropMargins{Want.Left, Want.Right, Want.Top, Want.Bottom}))
        << FilmCropReport(*Crop).toStdString();

    // A frame from the middle of the clip, where every case shows its bars.
    Decoder.Seek(0);
    Decoder.Skip(int(Seconds * Decoder.FrameInfo.FrameRate / 2));
    const uint8_t* Frame = Decoder.GetFrame();
    ASSERT_NE(Frame, nullptr);
    const AutoCropMargins One = AutoCrop(DecodedFrameImage(Frame, C.Width, C.Height));
    EXPECT_LE(One.Top, C.Top);
    EXPECT_LE(One.Bottom, C.Bottom);
}

INSTANTIATE_TEST_SUITE_P(Autocrop, Corpus, testing::ValuesIn(AutocropCorpus()),
                         [](const testing::TestParamInfo<CorpusCase>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
