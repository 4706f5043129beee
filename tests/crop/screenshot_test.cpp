#include "crop/screenshot.h"
#include "source/picture_file.h"

#include "core/errors.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <unistd.h>

namespace {

// Every test works in a fresh temporary folder, which is also the current
// working folder the proposed names are checked in.
class Screenshot : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    }
    void TearDown() override { QDir::setCurrent(Previous); }

    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    static void Put(const QString& FileName, const QByteArray& Bytes) {
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }
    static QByteArray Bytes(const QString& FileName) {
        QFile File(FileName);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }
    // The message of the EInOutError Action raises; empty when it raises none.
    template <typename F> static QString Failure(F Action) {
        try {
            Action();
        } catch (const EInOutError& Error) {
            return Error.message();
        }
        return {};
    }
    QStringList Entries() const {
        return QDir(Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }

    QString Previous = QDir::currentPath();
    QTemporaryDir Dir;
};

// A picture whose every pixel has its own colour.
QImage Pattern(int Width, int Height) {
    QImage Picture(Width, Height, QImage::Format_RGB888);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Picture.setPixel(x, y, qRgb(x * 40, y * 50, 255 - x * 10 - y));
    return Picture;
}

quint32 Le32(const QByteArray& Data, int At) {
    return qFromLittleEndian<quint32>(Data.constData() + At);
}
quint16 Le16(const QByteArray& Data, int At) {
    return qFromLittleEndian<quint16>(Data.constData() + At);
}

TEST_F(Screenshot, ProposesTheFirstFreeNumber) {
    EXPECT_EQ(GetFreeFileName("Screenshot", ".png"), "Screenshot0.png");
    Put("Screenshot0.png", "x");
    Put("Screenshot1.png", "x");
    EXPECT_EQ(GetFreeFileName("Screenshot", ".png"), "Screenshot2.png");
    // A gap is filled first, and bitmaps are counted apart from PNG files.
    Put("Screenshot1.bmp", "x");
    EXPECT_EQ(GetFreeFileName("Screenshot", ".bmp"), "Screenshot0.bmp");
    Put("Screenshot0.bmp", "x");
    EXPECT_EQ(GetFreeFileName("Screenshot", ".bmp"), "Screenshot2.bmp");
    EXPECT_EQ(GetFreeFileName("Screenshot", ".png"), "Screenshot2.png");
    // A folder of that name is taken as well.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Screenshot2.png"));
    EXPECT_EQ(GetFreeFileName("Screenshot", ".png"), "Screenshot3.png");
}

// Counted in the folder the save dialog opens in, not the working folder.
TEST_F(Screenshot, ProposesANameInTheFolderBesideTheSource) {
    QTemporaryDir Other;
    const QString Source = Other.filePath(QStringLiteral("film.vob"));
    EXPECT_EQ(ScreenshotFolder(Source), Other.path());
    for (const QString& Path : {Source, Other.filePath(QStringLiteral("Screenshot0.png"))}) {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(GetFreeFileName("Screenshot", ".png", ScreenshotFolder(Source)),
              Other.filePath(QStringLiteral("Screenshot1.png")));
    // No source, or one whose folder is gone: the user's pictures or home.
    for (const QString& Nowhere : {QString(), QStringLiteral("/no/such/folder/film.vob")}) {
        const QString Folder = ScreenshotFolder(Nowhere);
        EXPECT_TRUE(QFileInfo(Folder).isDir()) << Folder.toStdString();
        EXPECT_TRUE(QFileInfo(Folder).isWritable()) << Folder.toStdString();
    }
}

TEST(ScreenshotName, BareNamesReceiveTheExtension) {
    const struct {
        const char* Typed;
        const char* Saved;
    } Cases[] = {
        {"shot", "shot.png"},
        {"shot.png", "shot.png"},
        {"shot.bmp", "shot.bmp"},               // the typed extension stands
        {"shot.v2", "shot.v2"},                 // any extension stands
        {"/tmp/a.b/shot", "/tmp/a.b/shot.png"}, // a dot in a folder name is no extension
        {"/tmp/folder/", "/tmp/folder/"},       // no file part
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(WithExtension(Case.Typed, "png"), Case.Saved) << Case.Typed;
}

// 24 bits, a 40-byte info header, no palette, rows bottom-up padded to a
// multiple of 4 bytes: 5 pixels take 15 bytes and one byte of padding.
TEST_F(Screenshot, BitmapLayout) {
    const QImage Picture = Pattern(5, 3);
    SaveBitmapFile(Picture, Path("shot.bmp"));
    const QByteArray Data = Bytes(Path("shot.bmp"));
    ASSERT_EQ(Data.size(), 14 + 40 + 3 * 16);
    EXPECT_EQ(Data.left(2), "BM");
    EXPECT_EQ(Le32(Data, 2), quint32(Data.size()));
    EXPECT_EQ(Le32(Data, 6), 0u);   // reserved
    EXPECT_EQ(Le32(Data, 10), 54u); // pixels right after the headers: no palette
    EXPECT_EQ(Le32(Data, 14), 40u);
    EXPECT_EQ(qint32(Le32(Data, 18)), 5);
    EXPECT_EQ(qint32(Le32(Data, 22)), 3); // positive: bottom-up
    EXPECT_EQ(Le16(Data, 26), 1);         // planes
    EXPECT_EQ(Le16(Data, 28), 24);
    EXPECT_EQ(Le32(Data, 30), 0u); // uncompressed
    EXPECT_EQ(Le32(Data, 46), 0u); // colours used
    for (int Stored = 0; Stored < 3; ++Stored) {
        const int y = 2 - Stored;
        const char* Row = Data.constData() + 54 + Stored * 16;
        for (int x = 0; x < 5; ++x) {
            const QRgb Pixel = Picture.pixel(x, y);
            EXPECT_EQ(uchar(Row[3 * x]), qBlue(Pixel)) << x << ", " << y;
            EXPECT_EQ(uchar(Row[3 * x + 1]), qGreen(Pixel)) << x << ", " << y;
            EXPECT_EQ(uchar(Row[3 * x + 2]), qRed(Pixel)) << x << ", " << y;
        }
        EXPECT_EQ(Row[15], 0);
    }
}

// Truecolour RGB at 8 bits per sample, also from a picture that has alpha.
TEST_F(Screenshot, PngHeader) {
    for (QImage::Format Format : {QImage::Format_RGB888, QImage::Format_ARGB32}) {
        SavePngFile(Pattern(7, 4).convertToFormat(Format), Path("shot.png"));
        const QByteArray Data = Bytes(Path("shot.png"));
        ASSERT_GT(Data.size(), 33);
        EXPECT_EQ(Data.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(Data.mid(12, 4), "IHDR");
        EXPECT_EQ(qFromBigEndian<quint32>(Data.constData() + 16), 7u);
        EXPECT_EQ(qFromBigEndian<quint32>(Data.constData() + 20), 4u);
        EXPECT_EQ(Data[24], 8) << Format; // bits per sample
        EXPECT_EQ(Data[25], 2) << Format; // colour type: truecolour without alpha
        EXPECT_EQ(Data[28], 0) << Format; // not interlaced
    }
}

// A picture with alpha is still saved as 24 bits.
TEST_F(Screenshot, BitmapFromAlphaPictureHas24Bits) {
    SaveBitmapFile(Pattern(6, 2).convertToFormat(QImage::Format_ARGB32), Path("shot.bmp"));
    const QByteArray Data = Bytes(Path("shot.bmp"));
    ASSERT_EQ(Data.size(), 14 + 40 + 2 * 20);
    EXPECT_EQ(Le16(Data, 28), 24);
}

// Saved screenshots load back with the same pixels, told apart by content
// whatever the extension and its letter case.
TEST_F(Screenshot, ReloadGivesThePixels) {
    const QImage Picture = Pattern(9, 5);
    SaveBitmapFile(Picture, Path("A.BMP"));
    SavePngFile(Picture, Path("b.Png"));
    SavePngFile(Picture, Path("png-named.bmp"));
    for (const char* Name : {"A.BMP", "b.Png", "png-named.bmp"}) {
        const QImage Loaded = LoadScreenshotFile(Path(Name));
        EXPECT_EQ(Loaded.format(), QImage::Format_RGB888) << Name;
        EXPECT_EQ(Loaded, Picture) << Name;
    }
}

TEST_F(Screenshot, RefusedWriteKeepsTheOldFileAndSaysWhy) {
    Put(Path("keep.png"), "keep");
    // A picture the writer refuses: the old file stays, no temporary remains.
    EXPECT_EQ(Failure([&] { SavePngFile(QImage(), Path("keep.png")); }),
              "Cannot write file \"" + Path("keep.png") + "\". Image is empty");
    EXPECT_EQ(Bytes(Path("keep.png")), "keep");
    EXPECT_EQ(Entries(), QStringList{"keep.png"});

    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.bmp"));
    EXPECT_EQ(Failure([&] { SaveBitmapFile(Pattern(2, 2), Path("folder.bmp")); }),
              "Cannot create file \"" + Path("folder.bmp") + "\". Filename refers to a directory");
    const QString Missing = Path("no such folder/shot.png");
    EXPECT_EQ(Failure([&] { SavePngFile(Pattern(2, 2), Missing); }),
              "Cannot create file \"" + Missing + "\". No such file or directory");
    EXPECT_EQ(Entries(), (QStringList{"folder.bmp", "keep.png"}));
}

TEST_F(Screenshot, ReadOnlyFolderRefusesTheWrite) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where file permissions do not stop writes";
    Put(Path("keep.bmp"), "keep");
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QString Message = Failure([&] { SaveBitmapFile(Pattern(2, 2), Path("keep.bmp")); });
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(Message.startsWith("Cannot create file \"" + Path("keep.bmp") + "\". "))
        << Message.toStdString();
    EXPECT_EQ(Bytes(Path("keep.bmp")), "keep");
    EXPECT_EQ(Entries(), QStringList{"keep.bmp"});
}

TEST_F(Screenshot, UnreadableFilesSayWhy) {
    EXPECT_EQ(Failure([&] { LoadScreenshotFile(Path("none.png")); }),
              "Cannot open file \"" + Path("none.png") + "\". No such file or directory");
    Put(Path("text.png"), "not a picture at all");
    EXPECT_EQ(Failure([&] { LoadScreenshotFile(Path("text.png")); }),
              "\"" + Path("text.png") + "\" is not a PNG or BMP picture");

    // A PNG and a BMP cut short in their pixel data (the BMP reader alone
    // would take the latter with blank rows).
    SavePngFile(Pattern(64, 64), Path("whole.png"));
    SaveBitmapFile(Pattern(64, 64), Path("whole.bmp"));
    const struct {
        const char* Name;
        const char* Reason;
    } Cuts[] = {{"whole.png", "Unable to read image data"},
                {"whole.bmp", "The file ends before its last row of pixels"}};
    for (const auto& Case : Cuts) {
        const QByteArray Whole = Bytes(Path(Case.Name));
        const QString Cut = Path(QStringLiteral("cut-") + Case.Name);
        Put(Cut, Whole.left(Whole.size() / 2));
        EXPECT_EQ(Failure([&] { LoadScreenshotFile(Cut); }),
                  "Cannot read picture \"" + Cut + "\". " + Case.Reason);
    }
    // One byte missing is enough.
    Put(Path("short.bmp"), Bytes(Path("whole.bmp")).chopped(1));
    EXPECT_EQ(Failure([&] { LoadScreenshotFile(Path("short.bmp")); }),
              "Cannot read picture \"" + Path("short.bmp") + "\". " +
                  "The file ends before its last row of pixels");
}

// Beyond the image reader's limit the message gives the picture's size.
TEST_F(Screenshot, ATooLargePictureSaysSo) {
    QImage Huge(20000, 15000, QImage::Format_Mono);
    Huge.fill(0);
    ASSERT_TRUE(Huge.save(Path("huge.png"), "PNG"));
    EXPECT_EQ(Failure([&] { LoadScreenshotFile(Path("huge.png")); }),
              "Cannot read picture \"" + Path("huge.png") +
                  "\". At 20000 x 15000 pixels it is too large to open");
}

} // namespace
