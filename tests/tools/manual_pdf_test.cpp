/*
 * Tests the manual tool named by MANUAL_PDF_TOOL by writing Markdown into a fresh temporary
 * folder, running the tool as a child process and reading what it wrote back through command-line
 * tools. Execute is the one runner every helper shares. Make writes in.md and runs the tool, while
 * Info, Pages and PageText each run pdfinfo or pdftotext on out.pdf in the same folder. So they
 * report on whatever the most recent Make wrote there, and must be called after it. Each test gets
 * its own Dir through the fixture, so nothing carries over between tests.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The manual tool is run as the build runs it, on small Markdown texts; the
// PDFs it writes are read back with poppler's pdfinfo and pdftotext.

namespace {

// ExitCode keeps -1 when the process does not start, times out or crashes, so a check for 0 fails
// in each of those cases.
struct ProcessRun {
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

ProcessRun Execute(const QString& Program, const QStringList& Arguments) {
    QProcess Process;
    Process.start(Program, Arguments);
    ProcessRun Result;
    // On a timeout the run is given up with -1 and empty output; waitForFinished also returns
    // false at once when the program could not be started.
    if (!Process.waitForFinished(60000))
        return Result;
    // A crashed process reports -1 here rather than whatever exitCode() holds, so a crash can
    // never pass as exit code 0.
    Result.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    Result.Output = QString::fromUtf8(Process.readAllStandardOutput());
    Result.Errors = QString::fromUtf8(Process.readAllStandardError());
    return Result;
}

class ManualPdfTest : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // Writes Markdown to a file and runs the tool on it; the PDF goes to Pdf.
    ProcessRun Make(const QByteArray& Markdown, const QString& Pdf = QStringLiteral("out.pdf")) {
        // Always writes in.md, replacing any earlier text; EXPECT is used because gtest's ASSERT
        // macros only work in functions returning void.
        QFile Source(Path(QStringLiteral("in.md")));
        EXPECT_TRUE(Source.open(QIODevice::WriteOnly));
        Source.write(Markdown);
        Source.close();
        // The tool takes the input file, then the PDF path; only the PDF name varies, so failing
        // output folders can be tested.
        return Execute(QStringLiteral(MANUAL_PDF_TOOL), {Source.fileName(), Path(Pdf)});
    }

    // A line of pdfinfo's report on the PDF, e.g. "Pages" or "Title".
    QString Info(const QString& Key) const {
        const ProcessRun Report =
            Execute(QStringLiteral("pdfinfo"), {Path(QStringLiteral("out.pdf"))});
        EXPECT_EQ(Report.ExitCode, 0) << Report.Errors.toStdString();
        // Key is put into the pattern as it stands, and MultilineOption lets ^ and $ match each
        // report line, e.g. "Pages:           3" captures "3".
        const QRegularExpression Line(QStringLiteral("^%1:\\s*(.*)$").arg(Key),
                                      QRegularExpression::MultilineOption);
        return Line.match(Report.Output).captured(1).trimmed();
    }

    // A missing Pages line gives an empty string, which toInt turns into 0, so a count check fails
    // rather than crashing.
    int Pages() const { return Info(QStringLiteral("Pages")).toInt(); }

    // The text of one page, counted from 1, in reading layout.
    QString PageText(int Page) const {
        // -f and -l with the same number limit the output to that one page, and "-" sends the text
        // to standard output.
        const ProcessRun Text =
            Execute(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(Page),
                     QStringLiteral("-l"), QString::number(Page), Path(QStringLiteral("out.pdf")),
                     QStringLiteral("-")});
        EXPECT_EQ(Text.ExitCode, 0) << Text.Errors.toStdString();
        return Text.Output;
    }

    QTemporaryDir Dir;
};

// Each paragraph ends in a blank line so Markdown keeps them apart; Paragraphs(2, "Long") gives
// "Long paragraph 0 says..." and "Long paragraph 1 says...".
QByteArray Paragraphs(int Count, const QByteArray& Word) {
    QByteArray Text;
    for (int Index = 0; Index < Count; ++Index)
        Text += Word + " paragraph " + QByteArray::number(Index) +
                " says a few words, enough to fill most of one line of the page.\n\n";
    return Text;
}

TEST_F(ManualPdfTest, ShortTextMakesOneNumberedPageTitledByItsFirstHeading) {
    const ProcessRun Result = Make("# Small guide\n\nOne paragraph of *text*.\n");
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(Info(QStringLiteral("Title")), QStringLiteral("Small guide"));
    EXPECT_EQ(Info(QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
    const QString Text = PageText(1);
    // The asterisks of *text* must not reach the page, so the emphasis is rendered rather than
    // printed.
    EXPECT_TRUE(Text.contains(QStringLiteral("One paragraph of text.")));
    EXPECT_TRUE(Text.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(ManualPdfTest, EveryChapterAfterTheTitleStartsANewPage) {
    const ProcessRun Result =
        Make("# Guide\n\nIntro.\n\n# Chapter one\n\nFirst.\n\n## Section\n\nStill "
             "first.\n\n# Chapter two\n\nSecond.\n");
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    // Three top-level headings make three pages: the title heading shares page 1 with "Intro.",
    // and "## Section" does not start a page.
    ASSERT_EQ(Pages(), 3);
    const QStringList Expected = {QStringLiteral("Intro."), QStringLiteral("Chapter one"),
                                  QStringLiteral("Chapter two")};
    for (int Page = 1; Page <= 3; ++Page) {
        const QString Text = PageText(Page);
        EXPECT_TRUE(Text.contains(Expected.at(Page - 1))) << Page;
        EXPECT_TRUE(Text.contains(QStringLiteral("Page %1 of 3").arg(Page))) << Page;
        // Each page's marker must appear on that page and on no other, which proves the breaks
        // fall at the chapters.
        for (int Other = 1; Other <= 3; ++Other) {
            if (Other != Page) {
                EXPECT_FALSE(Text.contains(Expected.at(Other - 1))) << Page << " " << Other;
            }
        }
    }
    EXPECT_TRUE(PageText(2).contains(QStringLiteral("Still first.")));
}

TEST_F(ManualPdfTest, LongTextRunsOverNumberedPages) {
    const ProcessRun Result = Make("# Long\n\n" + Paragraphs(200, "Long"));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    const int Count = Pages();
    EXPECT_GE(Count, 3);
    // The bounds are loose so that font or margin changes do not break the test; only the footer
    // and page order are exact.
    EXPECT_LE(Count, 12);
    for (int Page = 1; Page <= Count; ++Page)
        EXPECT_TRUE(PageText(Page).contains(QStringLiteral("Page %1 of %2").arg(Page).arg(Count)))
            << Page;
    EXPECT_TRUE(PageText(Count).contains(QStringLiteral("Long paragraph 199 ")));
}

TEST_F(ManualPdfTest, ContentsListGivesThePageOfEachChapterAndSection) {
    const ProcessRun Result =
        Make("# Guide\n\n[TOC]\n\n# Alpha\n\n" + Paragraphs(70, "Alpha") + "## Beta\n\n" +
             Paragraphs(3, "Beta") + "# Gamma\n\nLast words.\n");
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    const int Count = Pages();
    ASSERT_GE(Count, 4);
    // Alpha fills page 2 and runs over, so Beta stands on a later page and
    // Gamma, a chapter, on the page after Beta's.
    int BetaPage = 0;
    // Matches a line holding only "Beta", the heading, not the body lines "Beta paragraph ...";
    // the loop stops at the first match.
    for (int Page = 2; Page <= Count && BetaPage == 0; ++Page)
        if (PageText(Page).contains(QRegularExpression(QStringLiteral("^\\s*Beta\\s*$"),
                                                       QRegularExpression::MultilineOption)))
            BetaPage = Page;
    ASSERT_GT(BetaPage, 2);
    ASSERT_TRUE(PageText(BetaPage + 1).contains(QStringLiteral("Gamma")));

    const QString Contents = PageText(1);
    EXPECT_TRUE(Contents.contains(QStringLiteral("Contents")));
    EXPECT_FALSE(Contents.contains(QStringLiteral("[TOC]")));
    // A contents line is a name, then whitespace, then its page number, e.g. "Beta      4", alone
    // on its line.
    const auto Listed = [&Contents](const QString& Name, int Page) {
        return Contents.contains(
            QRegularExpression(QStringLiteral("^\\s*%1\\s+%2\\s*$").arg(Name).arg(Page),
                               QRegularExpression::MultilineOption));
    };
    EXPECT_TRUE(Listed(QStringLiteral("Alpha"), 2)) << Contents.toStdString();
    EXPECT_TRUE(Listed(QStringLiteral("Beta"), BetaPage)) << Contents.toStdString();
    EXPECT_TRUE(Listed(QStringLiteral("Gamma"), BetaPage + 1)) << Contents.toStdString();
}

TEST_F(ManualPdfTest, NoHeadingIsLeftAtTheFootOfAPage) {
    QByteArray Markdown = "# Sections\n\n";
    for (int Section = 0; Section < 40; ++Section)
        Markdown += "## Section " + QByteArray::number(Section) + "\n\n" + Paragraphs(3, "Body");
    const ProcessRun Result = Make(Markdown);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    const int Count = Pages();
    ASSERT_GE(Count, 3);
    int Headings = 0;
    for (int Page = 1; Page <= Count; ++Page) {
        QStringList Lines = PageText(Page).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // split drops empty strings and removeIf drops lines of only spaces, so the last entry is
        // the footer and the one before it is body text.
        Lines.removeIf([](const QString& Line) { return Line.trimmed().isEmpty(); });
        ASSERT_GE(Lines.size(), 2) << Page;
        // The last line is the footer; the one before it ends the page's text.
        const QString LastText = Lines.at(Lines.size() - 2).trimmed();
        // A "Section " heading as the page's last text line would be one stranded at the foot of
        // the page.
        EXPECT_FALSE(LastText.startsWith(QStringLiteral("Section "))) << Page;
        for (const QString& Line : Lines)
            Headings += Line.trimmed().startsWith(QStringLiteral("Section ")) ? 1 : 0;
    }
    // Counting every heading on every page checks that none was lost; the title "Sections" is not
    // counted because it lacks the space after "Section".
    EXPECT_EQ(Headings, 40);
}

TEST_F(ManualPdfTest, TableOverPagesRepeatsItsHeaderRow) {
    QByteArray Markdown = "# Keys\n\n| Key name | Effect |\n|---|---|\n";
    for (int Row = 0; Row < 120; ++Row)
        Markdown +=
            "| K" + QByteArray::number(Row) + " | does thing " + QByteArray::number(Row) + " |\n";
    const ProcessRun Result = Make(Markdown);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    const int Count = Pages();
    ASSERT_GE(Count, 2);
    for (int Page = 1; Page <= Count; ++Page)
        EXPECT_TRUE(PageText(Page).contains(QStringLiteral("Key name"))) << Page;
    EXPECT_TRUE(PageText(Count).contains(QStringLiteral("does thing 119")));
}

TEST_F(ManualPdfTest, PicturesAreFoundBesideTheText) {
    // The tool runs in another folder than the text's, so the picture is found
    // only when it is looked up beside the text. A missing picture leaves its
    // place empty but does not stop the tool.
    QFile Picture(Path(QStringLiteral("lamp.ppm")));
    ASSERT_TRUE(Picture.open(QIODevice::WriteOnly));
    // A plain-text PPM, 3 pixels wide and 2 high, so its size can be recognised in pdfimages'
    // list.
    Picture.write("P3\n3 2\n255\n0 200 0  0 200 0  0 200 0\n0 200 0  0 200 0  0 200 0\n");
    Picture.close();
    const ProcessRun Result =
        Make("# Lamps\n\n![green](lamp.ppm) green, ![gone](missing.png) gone\n");
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    EXPECT_EQ(Pages(), 1);
    const ProcessRun Images = Execute(QStringLiteral("pdfimages"),
                                      {QStringLiteral("-list"), Path(QStringLiteral("out.pdf"))});
    ASSERT_EQ(Images.ExitCode, 0) << Images.Errors.toStdString();
    // One line per picture after the two header lines: page, number, type,
    // width, height, ...
    const QRegularExpression ThreeByTwo(QStringLiteral("^\\s*1\\s+\\d+\\s+image\\s+3\\s+2\\s"),
                                        QRegularExpression::MultilineOption);
    EXPECT_TRUE(ThreeByTwo.match(Images.Output).hasMatch()) << Images.Output.toStdString();
}

// The HTML page carries the same text, titled like the PDF, with its pictures inside it, so it
// shows wherever it is installed.
TEST_F(ManualPdfTest, WritesTheSameTextAsOneHtmlPageWithItsPictures) {
    QFile Picture(Path(QStringLiteral("lamp.png")));
    ASSERT_TRUE(Picture.open(QIODevice::WriteOnly));
    // The expected data URL below begins with the same base64 text written here, so a match shows
    // the picture is embedded rather than linked.
    Picture.write(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4"
                                         "nGNgaGAAAAEEAIGqFQMAAAAASUVORK5CYII="));
    Picture.close();
    QFile Source(Path(QStringLiteral("in.md")));
    ASSERT_TRUE(Source.open(QIODevice::WriteOnly));
    Source.write("# Lamps & more\n\n![green](lamp.png) green, ![gone](missing.png) gone\n\n"
                 "| Lamp | Means |\n|---|---|\n| red | distorted |\n");
    Source.close();
    const QString Html = Path(QStringLiteral("out.html"));
    // A third argument asks for the HTML page as well as the PDF.
    const ProcessRun Result = Execute(QStringLiteral(MANUAL_PDF_TOOL),
                                      {Source.fileName(), Path(QStringLiteral("out.pdf")), Html});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Errors.toStdString();
    EXPECT_EQ(Pages(), 1);
    QFile Page(Html);
    ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(Page.readAll());
    // The ampersand of the heading must come out escaped in the title.
    EXPECT_TRUE(Text.contains(QStringLiteral("<title>Lamps &amp; more</title>")))
        << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("<img src=\"data:image/png;base64,iVBORw0KGgo")))
        << Text.toStdString();
    // A picture that cannot be found stays as a plain reference to its name.
    EXPECT_TRUE(Text.contains(QStringLiteral("<img src=\"missing.png\""))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("<table"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("distorted"))) << Text.toStdString();
}

TEST_F(ManualPdfTest, RefusesBadUseWithAMessageAndWritesNothing) {
    const QString Tool = QStringLiteral(MANUAL_PDF_TOOL);
    const ProcessRun NoArguments = Execute(Tool, {});
    EXPECT_NE(NoArguments.ExitCode, 0);
    EXPECT_TRUE(NoArguments.Errors.contains(QStringLiteral("usage")));

    const QString Missing = Path(QStringLiteral("missing.md"));
    const ProcessRun NoInput = Execute(Tool, {Missing, Path(QStringLiteral("out.pdf"))});
    EXPECT_NE(NoInput.ExitCode, 0);
    EXPECT_TRUE(NoInput.Errors.contains(Missing)) << NoInput.Errors.toStdString();
    // A missing input must leave no PDF behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out.pdf"))));

    // The parent folder does not exist, so writing fails, and the message must name the full path.
    const QString Unwritable = Path(QStringLiteral("no-such-folder/out.pdf"));
    const ProcessRun NoOutput =
        Make("# Title\n\nText.\n", QStringLiteral("no-such-folder/out.pdf"));
    EXPECT_NE(NoOutput.ExitCode, 0);
    EXPECT_TRUE(NoOutput.Errors.contains(Unwritable)) << NoOutput.Errors.toStdString();
}

TEST_F(ManualPdfTest, ReplacesAnOlderPdfWhole) {
    ASSERT_EQ(Make("# First\n\n" + Paragraphs(150, "First")).ExitCode, 0);
    // The first run has to give more than one page, so a shorter second run shows whether leftover
    // pages survive.
    ASSERT_GE(Pages(), 2);
    ASSERT_EQ(Make("# Second\n\nShort.\n").ExitCode, 0);
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(Info(QStringLiteral("Title")), QStringLiteral("Second"));
    // The out.pdf* pattern also finds any temporary or leftover file beside the PDF; exactly one
    // file must remain.
    EXPECT_TRUE(QDir(Dir.path()).entryList({QStringLiteral("out.pdf*")}, QDir::Files).size() == 1);
}

} // namespace
