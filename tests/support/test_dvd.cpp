/*
 * Builds DVD-Video test discs with external tools and then reworks their files in set ways.
 * WriteTestDvd writes one generator stream per piece through TestDvdPieceSpec. It builds a
 * dvdauthor XML document naming those streams in set, title and piece order, then runs dvdauthor
 * on it. WriteTestDvdImage wraps the authored folder with genisoimage, while SplitTitleSetVob and
 * ScrambleVob rework VOB files in 2048-byte sectors. Every tool runs through Run, which turns a
 * failed start or a non-zero exit into std::runtime_error.
 */
#include "test_dvd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace {

// Every failure in this file ends here, so tests see one exception type with a common prefix.
[[noreturn]] void Fail(const QString& What) {
    throw std::runtime_error("Test DVD: " + What.toStdString());
}

QByteArray Run(const QString& Program, const QStringList& Arguments,
               const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment()) {
    QProcess Process;
    Process.setProcessEnvironment(Environment);
    Process.start(Program, Arguments);
    // Both waits pass -1, so a slow tool is never timed out. A crash counts as failure just like a
    // non-zero exit code, and the message keeps only the last 2000 bytes of standard error.
    if (!Process.waitForStarted(-1))
        Fail(Program + " cannot be started (scripts/setup installs it)");
    Process.waitForFinished(-1);
    if (Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != 0)
        Fail(QStringLiteral("%1 %2 failed: %3")
                 .arg(Program, Arguments.join(QLatin1Char(' ')),
                      QString::fromLocal8Bit(Process.readAllStandardError().right(2000))));
    return Process.readAllStandardOutput();
}

} // namespace

TTestVideoSpec TestDvdPieceSpec(const TTestDvdTitleSet& Set, const TTestDvdPiece& Piece) {
    TTestVideoSpec Spec;
    // Small halves both the width and the lines: PAL gives 352 x 288 and NTSC 352 x 240. Full size
    // is 720 x 576 or 720 x 480.
    Spec.Width = Set.Small ? 352 : 720;
    Spec.Height = (Set.Pal ? 576 : 480) / (Set.Small ? 2 : 1);
    Spec.FrameRate = Set.Pal ? TTestFrameRate::Fps25 : TTestFrameRate::Fps29_97;
    Spec.Aspect = Set.Wide ? TTestAspect::Ratio16x9 : TTestAspect::Ratio4x3;
    Spec.Frames = Piece.Frames;
    Spec.GopSize = Set.Pal ? 12 : 15;
    Spec.BarTop = Piece.BarTop;
    Spec.BarBottom = Piece.BarBottom;
    Spec.Container = TTestContainer::Dvd;
    Spec.WithAudio = true;
    return Spec;
}

void WriteTestDvd(const QString& Folder, const QString& Sources, const TTestDvdSpec& Spec) {
    const QDir Dir(Sources);
    if (!Dir.mkpath(QStringLiteral(".")))
        Fail("cannot make " + Sources);
    QString Xml = QStringLiteral("<dvdauthor dest=\"%1\">\n  <vmgm />\n").arg(Folder);
    // Counts pieces across all sets and titles, so the names piece1.mpg, piece2.mpg ... are unique
    // on the disc and follow the XML's order.
    int Piece = 0;
    for (const TTestDvdTitleSet& Set : Spec.Sets) {
        Xml += QStringLiteral("  <titleset>\n    <titles>\n      <video format=\"%1\" "
                              "aspect=\"%2\"/>\n")
                   .arg(Set.Pal ? "pal" : "ntsc", Set.Wide ? "16:9" : "4:3");
        for (const TTestDvdTitle& Title : Set.Titles) {
            Xml += QStringLiteral("      <pgc>\n");
            for (const TTestDvdPiece& Each : Title.Pieces) {
                const QString Source = Dir.filePath(QStringLiteral("piece%1.mpg").arg(++Piece));
                WriteTestVideo(Source, TestDvdPieceSpec(Set, Each));
                Xml +=
                    QStringLiteral("        <vob file=\"%1\"%2/>\n")
                        .arg(Source, Each.Chapters.isEmpty()
                                         ? QString()
                                         : QStringLiteral(" chapters=\"%1\"").arg(Each.Chapters));
            }
            Xml += QStringLiteral("      </pgc>\n");
        }
        Xml += QStringLiteral("    </titles>\n  </titleset>\n");
    }
    Xml += QStringLiteral("</dvdauthor>\n");
    const QString XmlFile = Dir.filePath(QStringLiteral("dvd.xml"));
    WriteTestFile(XmlFile, Xml.toUtf8());
    // The menu domain needs a television standard of its own; it has no menus here.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    Run(QStringLiteral("dvdauthor"), {QStringLiteral("-x"), XmlFile}, Environment);
}

void WriteTestDvdImage(const QString& Folder, const QString& ImageFile) {
    Run(QStringLiteral("genisoimage"),
        {QStringLiteral("-quiet"), QStringLiteral("-dvd-video"), QStringLiteral("-V"),
         QStringLiteral("KADREL_TEST"), QStringLiteral("-o"), ImageFile, Folder});
}

void SplitTitleSetVob(const QString& VideoTs, int TitleSet, qint64 FirstSectors) {
    const QDir Dir(VideoTs);
    // The title set is padded to two digits and the part number is left as a %2 placeholder.
    // TitleSet 1 gives VTS_01_%2.VOB, which becomes VTS_01_1.VOB and VTS_01_2.VOB below.
    const QString Name = QStringLiteral("VTS_%1_%2.VOB").arg(TitleSet, 2, 10, QLatin1Char('0'));
    QFile First(Dir.filePath(Name.arg(1)));
    if (!First.open(QIODevice::ReadWrite))
        Fail("cannot open " + First.fileName());
    // With 2048-byte sectors, FirstSectors 100 keeps the first 204800 bytes in part 1. The rest is
    // read into part 2 before part 1 is cut there, so the order of these steps matters.
    if (!First.seek(FirstSectors * 2048))
        Fail("cannot split " + First.fileName());
    WriteTestFile(Dir.filePath(Name.arg(2)), First.readAll());
    if (!First.resize(FirstSectors * 2048))
        Fail("cannot cut " + First.fileName());
}

void ScrambleVob(const QString& Vob) {
    QFile File(Vob);
    if (!File.open(QIODevice::ReadWrite))
        Fail("cannot open " + Vob);
    QByteArray Bytes = File.readAll();
    auto* Data = reinterpret_cast<uint8_t*>(Bytes.data());
    // Works pack by pack; a partial sector at the end of the file is left alone.
    for (qsizetype Pack = 0; Pack + 2048 <= Bytes.size(); Pack += 2048) {
        uint8_t* P = Data + Pack;
        // The MPEG-2 pack header is 14 bytes plus the stuffing length in the low three bits of its
        // last byte, so the first packet starts right after it. The packet's stream id is the byte
        // after its 00 00 01 prefix.
        const int Packet = 14 + (P[13] & 7);
        const uint8_t Id = P[Packet + 3];
        // Only packs that begin with the pack start code 0xBA are touched, and only when they
        // carry private stream 1 (0xBD) or an MPEG audio or video stream (0xC0 to 0xEF).
        // Navigation and padding packs are skipped.
        if (P[3] != 0xBA || !(Id == 0xBD || (Id >= 0xC0 && Id <= 0xEF)))
            continue;
        P[Packet + 6] |= 0x10; // PES_scrambling_control 01
        // The payload starts after the nine fixed PES header bytes plus the header data length
        // held in byte 8. Everything from there to the end of the sector is XORed with one fixed
        // byte.
        for (int At = Packet + 9 + P[Packet + 8]; At < 2048; ++At)
            P[At] ^= 0x5A;
    }
    // The whole file is written back in place from offset 0, keeping its size.
    if (!File.seek(0) || File.write(Bytes) != Bytes.size())
        Fail("cannot write " + Vob);
}

TTestDvdSpec StandardTestDvd() {
    const auto Piece = [](int Frames, const char* Chapters, int Bars = 0) {
        TTestDvdPiece Made;
        Made.Frames = Frames;
        Made.Chapters = QLatin1String(Chapters);
        Made.BarTop = Made.BarBottom = Bars;
        return Made;
    };
    TTestDvdTitleSet Pal;
    Pal.Pal = Pal.Wide = true;
    // Each inner brace list holds one title's pieces: set 1 gets titles 1 and 2, and set 2 gets
    // title 3. Title 2's empty chapter string writes no chapters attribute.
    Pal.Titles = {{{Piece(75, "0,0:01"), Piece(50, "0", 72)}}, {{Piece(25, "")}}};
    TTestDvdTitleSet Ntsc;
    Ntsc.Pal = Ntsc.Wide = false;
    Ntsc.Titles = {{{Piece(60, "0,0:01")}}};
    TTestDvdSpec Spec;
    Spec.Sets = {Pal, Ntsc};
    return Spec;
}

QByteArray RunTool(const QString& Program, const QStringList& Arguments) {
    return Run(Program, Arguments);
}
