// Files that are not what they claim: each ends in EMPEG2Error with its message, or, for
// damage inside a stream, in the frames that can be decoded; never in a crash or a hang.
// (These ran once under AddressSanitizer, -DKADREL_ASAN=ON, without findings.)

#include "mpeg2_test_util.h"
#include "qt_printers.h"
#include "test_video.h"
#include "video/mpeg2_decoder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

namespace {

class Mpeg2BadInput : public ::testing::Test {
protected:
    QString WriteBytes(const QString& Name, const QByteArray& Bytes) {
        const QString Path = Dir.filePath(Name);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Path;
    }
    QString MakeVideo(const QString& Name, const TTestVideoSpec& Spec) {
        return ::MakeVideo(Dir, Name, Spec);
    }
    // Opening fails with exactly this message, and the decoder is usable afterwards.
    void ExpectOpenError(const QString& Path, const QString& Message) {
        const int Before = TMPEG2Decoder::InstanceCount;
        {
            TMPEG2Decoder Decoder;
            try {
                Decoder.Open(Path);
                ADD_FAILURE() << "opened " << Path.toStdString();
            } catch (const EMPEG2Error& Error) {
                EXPECT_EQ(Error.message(), Message);
            }
            EXPECT_EQ(Decoder.FileSize, 0);
            EXPECT_EQ(Decoder.GetFrame(), nullptr);
            TTestVideoSpec Good = Spec;
            Good.Frames = 3;
            Decoder.Open(MakeVideo("good.vob", Good));
            EXPECT_EQ(ReadFrameNumber(Decoder.GetFrame(), Good.Width, Good.Height, Good), 1);
        }
        EXPECT_EQ(TMPEG2Decoder::InstanceCount, Before);
    }
    // Reads the whole stream, at most Limit frames (so a loop would show), and counts them.
    // A damaged picture may come concealed with parts of its reference: no order is checked.
    static int DecodeAll(TMPEG2Decoder& Decoder, int Limit) {
        int Frames = 0;
        while (Frames <= Limit && Decoder.GetFrame())
            ++Frames;
        return Frames;
    }

    QTemporaryDir Dir;
    TTestVideoSpec Spec = [] {
        TTestVideoSpec S;
        S.Width = 176;
        S.Height = 144;
        S.Frames = 120;
        S.Gop = TTestGop::Open;
        S.WithAudio = true;
        return S;
    }();
};

QString Unable(const QString& Path, const char* Reason) {
    return QStringLiteral("Unable to open video file: ") + Path + QLatin1Char('\r') +
           QLatin1String(Reason);
}

} // namespace

TEST_F(Mpeg2BadInput, MissingFile) {
    const QString Path = Dir.filePath("nowhere.vob");
    ExpectOpenError(Path, Unable(Path, "The file does not exist."));
}

// Neither blocks: a FIFO would hold the reader in open() forever.
TEST_F(Mpeg2BadInput, FolderAndFifo) {
    ExpectOpenError(Dir.path(), Unable(Dir.path(), "It is a folder, not a file."));
    const QString Fifo = Dir.filePath("pipe.vob");
    ASSERT_EQ(mkfifo(Fifo.toLocal8Bit().constData(), 0600), 0);
    ExpectOpenError(Fifo, Unable(Fifo, "It is not a regular file."));
}

TEST_F(Mpeg2BadInput, EmptyFile) {
    const QString Path = WriteBytes("empty.vob", {});
    ExpectOpenError(Path, Unable(Path, "The file is empty."));
}

TEST_F(Mpeg2BadInput, RandomBytes) {
    std::mt19937 Random(7);
    QByteArray Bytes(300000, Qt::Uninitialized);
    for (char& Byte : Bytes)
        Byte = static_cast<char>(Random());
    const QString Path = WriteBytes("random.vob", Bytes);
    ExpectOpenError(Path, Unable(Path, "It is not an MPEG stream."));
}

TEST_F(Mpeg2BadInput, PngRenamedToVob) {
    QImage Picture(64, 48, QImage::Format_RGB888);
    Picture.fill(Qt::darkGreen);
    const QString Path = Dir.filePath("picture.vob");
    ASSERT_TRUE(Picture.save(Path, "PNG"));
    ExpectOpenError(Path, Unable(Path, "It is not an MPEG stream."));
}

TEST_F(Mpeg2BadInput, ProgramStreamWithoutVideo) {
    TTestVideoSpec Sound = Spec;
    Sound.WithVideo = false;
    Sound.Frames = 50;
    const QString Path = MakeVideo("audio.mpg", Sound);
    ExpectOpenError(Path, Unable(Path, "It holds no MPEG-1 or MPEG-2 video stream."));
}

TEST_F(Mpeg2BadInput, VideoWithoutSequenceHeader) {
    // A program stream whose video never says its size: every sequence header start code
    // turned into a user-data start code.
    const QString Path = MakeVideo("headless.vob", Spec);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    QByteArray Bytes = File.readAll();
    const QByteArray Header("\x00\x00\x01\xB3", 4), UserData("\x00\x00\x01\xB2", 4);
    Bytes.replace(Header, UserData);
    File.seek(0);
    File.write(Bytes);
    File.close();
    ExpectOpenError(Path, QStringLiteral("Error decoding video"));
}

TEST_F(Mpeg2BadInput, APictureSizeBeyondAnyLevelIsRefused) {
    // Every sequence header names 4000 x 4000, far beyond MPEG-2's high level: decoding such
    // frames would take seconds and hundreds of megabytes each.
    const QString Path = MakeVideo("huge.vob", Spec);
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    QByteArray Bytes = File.readAll();
    const QByteArray Header("\x00\x00\x01\xB3", 4);
    for (qsizetype At = Bytes.indexOf(Header); At >= 0; At = Bytes.indexOf(Header, At + 4))
        Bytes.replace(At + 4, 3, QByteArray("\xFA\x0F\xA0", 3));
    File.seek(0);
    File.write(Bytes);
    File.close();
    ExpectOpenError(Path, QStringLiteral("Error decoding video"));
}

TEST_F(Mpeg2BadInput, StreamCutOffInTheMiddleOfAPicture) {
    const QString Path = MakeVideo("cut.vob", Spec);
    TruncateFile(Path, QFile(Path).size() * 6 / 10 + 777);
    TMPEG2Decoder Decoder;
    Decoder.Open(Path);
    // Frames up to the cut, each the right one, or the one before held where a picture is
    // missing; only the last few may be a picture cut in half and concealed.
    int Frames = 0, Shown = 0;
    while (const uint8_t* Frame = Decoder.GetFrame()) {
        const int Number = ReadFrameNumber(Frame, Spec.Width, Spec.Height, Spec);
        ++Frames;
        if (Number == -1) {
            EXPECT_GT(Frames, Spec.Frames / 3) << "a concealed picture long before the cut";
            continue;
        }
        EXPECT_TRUE(Number == Frames || Number == Shown) << "frame " << Frames << ": " << Number;
        Shown = Number;
    }
    EXPECT_GT(Frames, Spec.Frames / 3);
    EXPECT_LT(Frames, Spec.Frames);
    // Past the cut by the search path, then back to the start.
    Decoder.Seek(0);
    Decoder.Skip(Spec.Frames - 5);
    EXPECT_EQ(Decoder.GetFrame(), nullptr);
    Decoder.Seek(0);
    Decoder.Skip(20);
    EXPECT_EQ(ReadFrameNumber(Decoder.GetFrame(), Spec.Width, Spec.Height, Spec), 21);
}

TEST_F(Mpeg2BadInput, StreamCutOffBeforeItsFirstPicture) {
    const QString Path = MakeVideo("stub.vob", Spec);
    TruncateFile(Path, 3000);
    TMPEG2Decoder Decoder;
    try {
        Decoder.Open(Path);
        EXPECT_LE(DecodeAll(Decoder, 10), 5);
    } catch (const EMPEG2Error&) {
        SUCCEED(); // either way: an error or no frames, nothing worse
    }
}

TEST_F(Mpeg2BadInput, DamagedPacketsGiveTheFramesThatCanBeDecoded) {
    for (const uint32_t Seed : {1u, 2u, 3u}) {
        const QString Path = MakeVideo("damaged.vob", Spec);
        DamageFile(Path, 40, 64, 0.05, 0.95, Seed);
        TMPEG2Decoder Decoder;
        Decoder.Open(Path);
        const int Frames = DecodeAll(Decoder, 4 * Spec.Frames);
        EXPECT_GT(Frames, Spec.Frames / 2) << "seed " << Seed;
        EXPECT_LE(Frames, Spec.Frames + 4) << "seed " << Seed;
        // Seeking and skipping through the damage ends too.
        for (const int Skip : {0, 33, 77, 110, 119, 500}) {
            Decoder.Seek(0);
            Decoder.Skip(Skip);
            Decoder.GetFrame();
        }
        Decoder.Seek(Decoder.FileSize / 2);
        Decoder.GetFrame();
    }
}
