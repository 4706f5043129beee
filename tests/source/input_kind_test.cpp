/*
 * Checks how DetectSourceKind tells a source's kind from its bytes and folder layout, never from
 * its name, and how KindForFilter decides when the open dialog's filter is on show. Files are
 * written into a temporary folder through Put or the test video writer, and most carry an
 * extension naming a different kind. Refusals are checked by the text of the KadrelError each one
 * throws.
 */
#include "source/input_kind.h"

#include "core/errors.h"
#include "test_video.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class InputKindTest : public testing::Test {
protected:
    QString Put(const QString& Name, const QByteArray& Bytes) {
        const QString Path = Folder.filePath(Name);
        WriteTestFile(Path, Bytes);
        return Path;
    }
    QTemporaryDir Folder;
};

// Builds Count packets of PacketSize bytes filled with 0xFF, each holding a 0x47 byte at offset 0,
// or at offset 4 for 192-byte packets.
QByteArray TransportPackets(int PacketSize, int Count) {
    QByteArray Bytes;
    for (int I = 0; I < Count; ++I) {
        QByteArray Packet(PacketSize, '\xff');
        Packet[PacketSize == 192 ? 4 : 0] = '\x47';
        Bytes += Packet;
    }
    return Bytes;
}

} // namespace

// The content decides, never the name: every file below carries a name
// that says something else.
TEST_F(InputKindTest, TellsEachKindByItsFirstBytes) {
    // Each extension names another kind, so only the content can produce the expected result.
    const QString Vob = Folder.filePath(QStringLiteral("a.txt"));
    WriteTestVideo(Vob, {.Width = 176, .Height = 144, .Frames = 3});
    const QString M2v = Folder.filePath(QStringLiteral("b.vob"));
    WriteTestVideo(
        M2v, {.Width = 176, .Height = 144, .Frames = 3, .Container = TTestContainer::Elementary});
    QImage Picture(8, 8, QImage::Format_RGB888);
    Picture.fill(Qt::red);
    const QString Png = Folder.filePath(QStringLiteral("c.bmp"));
    ASSERT_TRUE(Picture.save(Png, "PNG"));
    const QString Bmp = Folder.filePath(QStringLiteral("d.png"));
    ASSERT_TRUE(Picture.save(Bmp, "BMP"));

    struct Case {
        QString Path;
        SourceKind Kind;
    };
    // Cutting 50 or 100 bytes from the front leaves the packets out of line with the file's start,
    // yet they are still found; the disc-image markers sit at byte 16 * 2048 + 1, one byte into
    // the seventeenth 2048-byte sector.
    for (const Case& C :
         {Case{Vob, SourceKind::ProgramStream}, Case{M2v, SourceKind::ElementaryStream},
          Case{Png, SourceKind::Picture}, Case{Bmp, SourceKind::Picture},
          Case{Put(QStringLiteral("e.mpg"), "DGIndexProjectFile16\n1\nx.vob\n"),
               SourceKind::Project},
          Case{Put(QStringLiteral("f.d2v"), TransportPackets(188, 20)),
               SourceKind::TransportStream},
          Case{Put(QStringLiteral("g.ts"), TransportPackets(192, 20)), SourceKind::TransportStream},
          // A recording cut inside a packet.
          Case{Put(QStringLiteral("h.txt"), TransportPackets(188, 30).mid(50)),
               SourceKind::TransportStream},
          Case{Put(QStringLiteral("i.txt"), TransportPackets(192, 30).mid(100)),
               SourceKind::TransportStream},
          Case{Put(QStringLiteral("VTS_01_0.IFO"), QByteArray("DVDVIDEO-VTS") + QByteArray(500, 0)),
               SourceKind::DvdTitle},
          // Disc images: ISO 9660 (with UDF beside it), and UDF alone.
          Case{Put(QStringLiteral("h.bin"), QByteArray(16 * 2048 + 1, 0) + "CD001"),
               SourceKind::DvdTitle},
          Case{Put(QStringLiteral("i.iso"), QByteArray(16 * 2048 + 1, 0) + "BEA01"),
               SourceKind::DvdTitle}})
        EXPECT_EQ(DetectSourceKind(C.Path), C.Kind) << C.Path.toStdString();
}

TEST_F(InputKindTest, TellsADvdFolderAndTheFolderAboveIt) {
    // A folder holding an empty VIDEO_TS folder already counts as a DVD; VIDEO_TS itself is
    // checked once a VIDEO_TS.IFO is in it.
    QDir(Folder.path()).mkpath(QStringLiteral("disc/VIDEO_TS"));
    EXPECT_EQ(DetectSourceKind(Folder.filePath(QStringLiteral("disc"))), SourceKind::DvdTitle);
    Put(QStringLiteral("disc/VIDEO_TS/VIDEO_TS.IFO"), "DVDVIDEO-VMG");
    EXPECT_EQ(DetectSourceKind(Folder.filePath(QStringLiteral("disc/VIDEO_TS"))),
              SourceKind::DvdTitle);
}

// Each refusal names the file and says why; none of them blocks.
TEST_F(InputKindTest, RefusesWhatItCannotReadWithTheReason) {
    const QString Fifo = Folder.filePath(QStringLiteral("pipe.vob"));
    // mkfifo makes a named pipe, which would block a reader until something writes to it, so the
    // refusal must come before any read.
    ASSERT_EQ(mkfifo(Fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString Path;
        const char* Says;
    };
    for (const Case& C :
         {Case{Fifo, "not a regular file"},
          Case{Folder.filePath(QStringLiteral("missing.vob")), "does not exist"},
          Case{Folder.path(), "holds no DVD"},
          Case{Put(QStringLiteral("notes.vob"), "just some text"), "no file Kadrel can open"},
          Case{Put(QStringLiteral("empty.vob"), QByteArray()), "no file Kadrel can open"}}) {
        try {
            DetectSourceKind(C.Path);
            ADD_FAILURE() << "accepted " << C.Path.toStdString();
        } catch (const KadrelError& Error) {
            EXPECT_TRUE(Error.message().contains(QLatin1String(C.Says)))
                << Error.message().toStdString();
        }
    }
}

// The filter on show decides only what the content does not: a file of a
// kind Kadrel reads opens as that kind under every filter, anything else
// goes to the filter's own reader for its message.
TEST_F(InputKindTest, TheContentWinsOverTheFilterOnShow) {
    // Seventeen zeroed sectors with the marker at the same offset as above; the project holds only
    // its header line.
    QByteArray Image(17 * 2048, '\0');
    Image.replace(16 * 2048 + 1, 5, "CD001");
    const QString Iso = Put(QStringLiteral("disc.iso"), Image);
    const QString Project = Put(QStringLiteral("film.d2v"), "DGIndexProjectFile16\n");
    const QString Stream = Put(QStringLiteral("film.vob"), QByteArray("\x00\x00\x01\xba", 4));
    const QString Text = Put(QStringLiteral("notes.d2v"), "just some text");
    const struct {
        int Filter;
        QString Path;
        SourceKind Opens;
    } Cases[] = {
        {ProjectFilter, Iso, SourceKind::DvdTitle},
        {ScreenshotFilter, Iso, SourceKind::DvdTitle},
        {VobFilter, Iso, SourceKind::DvdTitle},
        {ProjectFilter, Stream, SourceKind::ProgramStream},
        {DvdFilter, Project, SourceKind::Project},
        {MpegFilter, Project, SourceKind::Project},
        {ProjectFilter, Text, SourceKind::Project},
        {ScreenshotFilter, Text, SourceKind::Picture},
        {DvdFilter, Text, SourceKind::DvdTitle},
        {VobFilter, Text, SourceKind::ProgramStream},
        {ProjectFilter, Folder.filePath(QStringLiteral("missing.d2v")), SourceKind::Project},
    };
    // A recognised kind opens as itself under any filter, and only the unrecognised text follows
    // the filter; a missing file under ProjectFilter gives Project, not an error.
    for (const auto& Case : Cases)
        EXPECT_EQ(KindForFilter(Case.Filter, Case.Path), Case.Opens)
            << Case.Filter << " " << Case.Path.toStdString();
    // AllFilesFilter has no kind of its own to fall back on, so the text file is refused.
    EXPECT_THROW(KindForFilter(AllFilesFilter, Text), KadrelError);
}
