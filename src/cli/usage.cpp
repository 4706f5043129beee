/*
 * Holds every command's usage as data and renders it as plain help text. BuildCommands assembles
 * the commands once from shared option records, and Commands and FindCommand hand that list out.
 * ProgramHelp and CommandHelp turn the list into text through Synopsis, Table and Filled, which
 * wrap words at LineWidth columns. Synopsis keeps bracketed groups whole by gluing their spaces
 * with a no-break space before filling. Table lines the descriptions up in one column past the
 * widest name.
 */
#include "cli/usage.h"

#include "cli/track_arguments.h"

#include <algorithm>

namespace {

// The FILE argument of every source-reading command except stream, which lists its own narrower
// FILE.
const ArgumentUsage SourceFile{
    QStringLiteral("FILE"),
    QStringLiteral("A DGIndex project (.d2v), a VOB or MPEG-2 file, a DVD folder or image, a "
                   "transport stream or a PNG or BMP picture, told by its content.")};

// Shared by info, frame, autocrop, stream and the job options, so one change here reaches the help
// of all of them.
const OptionUsage Title{
    {QStringLiteral("title")},
    QStringLiteral("N"),
    QStringLiteral("The DVD title or the recording's program to read, counted from 1 as the "
                   "rows of info's table; without it the one the source opens on.")};

const OptionUsage Program{
    {QStringLiteral("program")},
    QStringLiteral("P"),
    QStringLiteral("The recording's program to read, by the program number info lists "
                   "(101, ...).")};

// Listed by info, autocrop, size and bitrate; encode gives --json an entry of its own with another
// description.
const OptionUsage Json{{QStringLiteral("json")},
                       {},
                       QStringLiteral("Print one JSON object for programs instead of the aligned "
                                      "text for people.")};

// Used by bitrate; size gives --duration its own entry with a default, as it does for --audio and
// --fps.
const OptionUsage Duration{{QStringLiteral("duration")},
                           QStringLiteral("H:MM:SS"),
                           QStringLiteral("The running time, as the main window's Duration field "
                                          "takes it (one hour digit).")};

const OptionUsage Audio{
    {QStringLiteral("audio")},
    QStringLiteral("KBITS"),
    QStringLiteral("The audio bitrate in kbit/s, 0 for no audio (default 128).")};

const OptionUsage Fps{{QStringLiteral("fps")},
                      QStringLiteral("RATE"),
                      QStringLiteral("The frame rate: 25, 29.97, 30000/1001 ...")};

const OptionUsage FrameSize{{QStringLiteral("frame-size")},
                            QStringLiteral("WxH"),
                            QStringLiteral("The encoding frame size, for example 640x352.")};

// Container, codec and audio codec are shared by size, bitrate and the job options.
const OptionUsage ContainerOption{
    {QStringLiteral("container")},
    QStringLiteral("BOX"),
    QStringLiteral("The file written: avi (the default; for HandBrake, which writes no AVI, "
                   "mkv), mkv or mp4. Its overhead counts in the bitrate.")};

const OptionUsage CodecOption{
    {QStringLiteral("codec")},
    QStringLiteral("CODEC"),
    QStringLiteral("The video codec: mpeg4, h264, h265 or av1 (default mpeg4 in AVI, h264 "
                   "otherwise).")};

const OptionUsage AudioCodecOption{
    {QStringLiteral("audio-codec")},
    QStringLiteral("CODEC"),
    QStringLiteral("The sound: mp3, aac, opus, or copy to pass the source's track through "
                   "(default mp3 in AVI, aac otherwise).")};

// It has no Value, so OptionSignature shows it as a bare flag.
const OptionUsage AnamorphicOption{
    {QStringLiteral("anamorphic")},
    {},
    QStringLiteral("Keep the cropped source's pixels and write their aspect into the "
                   "Matroska or MP4 file, rather than resize to square pixels.")};

// What is filled in before the closing period: TargetSize(", for Autosize (default 700)") ends in
// "bytes), for Autosize (default 700).", and TargetSize({}) ends in "bytes).".
QString TargetSize(const QString& What) {
    return QStringLiteral("The target file size in MB (1 MB = 1024 x 1024 bytes)%1.").arg(What);
}

// The options of an encode job, which kadrel script and kadrel encode share.
QList<OptionUsage> JobOptions() {
    // This order is the order of these options in the help of script and encode, between the
    // options each of those commands puts before and after the list.
    return {Title,
            Program,
            {{QStringLiteral("crop")},
             QStringLiteral("LEFT,TOP,RIGHT,BOTTOM"),
             QStringLiteral("The crop margins in source pixels (default none).")},
            FrameSize,
            {{QStringLiteral("resizer")},
             QStringLiteral("RESIZER"),
             QStringLiteral("bilinear, bicubic or lanczos (default bilinear).")},
            {{QStringLiteral("scan")},
             QStringLiteral("HANDLING"),
             QStringLiteral("What the encode does with the source's scan: auto (what its scan "
                            "type calls for, the default), none, deinterlace, inverse_telecine or "
                            "film_rate.")},
            {{QStringLiteral("bitrate")},
             QStringLiteral("KBITS"),
             QStringLiteral("The video bitrate in kbit/s.")},
            {{QStringLiteral("size")},
             QStringLiteral("MB"),
             TargetSize(QStringLiteral(", to work the bitrate out for"))},
            Audio,
            AudioTrackOption,
            SubtitleOption,
            {{QStringLiteral("wav")},
             QStringLiteral("FILE"),
             QStringLiteral("A WAV track to use in place of the source's sound.")},
            ContainerOption,
            CodecOption,
            AudioCodecOption,
            AnamorphicOption};
}

QList<CommandUsage> BuildCommands() {
    // Each command is appended in turn, so this order is the order of the usage lines and of the
    // command table in ProgramHelp, and the order FindCommand searches.
    QList<CommandUsage> List;
    List.append(
        {QStringLiteral("info"),
         QStringLiteral("FILE [--title N | --program P] [--json]"),
         QStringLiteral("Print a source's facts"),
         QStringLiteral("Prints what Kadrel reads from FILE: its kind, picture size, display and "
                        "sample aspect, frame rate, frames and running time, and the titles or "
                        "programs of a disc or recording."),
         {SourceFile},
         {Title, Program, Json}});
    // frame, like info, takes Title and Program but not Json; its N and OUTPUT arguments follow
    // FILE in the order the synopsis names them.
    List.append(
        {QStringLiteral("frame"),
         QStringLiteral("FILE N OUTPUT [--title N | --program P]"),
         QStringLiteral("Write one frame as a PNG or BMP picture"),
         QStringLiteral("Writes frame N of FILE at its full size, uncropped, as the crop window's "
                        "screenshots do."),
         {SourceFile,
          {QStringLiteral("N"), QStringLiteral("The frame, counted as the crop window's go-to "
                                               "counts: the first frame is 1.")},
          {QStringLiteral("OUTPUT"), QStringLiteral("The picture to write; its extension, .png or "
                                                    ".bmp, chooses the format.")}},
         {Title, Program}});
    // autocrop's --frame and --frames belong to this command alone, so they are written inline
    // rather than as shared records.
    List.append(
        {QStringLiteral("autocrop"),
         QStringLiteral("FILE [--frame N | --frames COUNT] [--title N | --program P] [--json]"),
         QStringLiteral("Find the bars around the picture"),
         QStringLiteral("Proposes the crop margins of FILE in pixels and says which frames they "
                        "rest on. Without --frame it looks at frames spread over the whole film "
                        "and finds the bars on all four sides."),
         {SourceFile},
         {{{QStringLiteral("frame")},
           QStringLiteral("N"),
           QStringLiteral("Look at frame N alone and find its top and bottom bars, as the crop "
                          "window's Autocrop does.")},
          {{QStringLiteral("frames")},
           QStringLiteral("COUNT"),
           QStringLiteral("Look at COUNT frames spread over the film (about 20 without it).")},
          Title,
          Program,
          Json}});
    // size takes no positional arguments, so its Arguments list is empty and CommandHelp prints no
    // Arguments heading for it; bitrate below is the same.
    List.append(
        {QStringLiteral("size"),
         QStringLiteral("--aspect RATIO [--multipliers WxH] [--width W] [--json]"),
         QStringLiteral("Work out the frame size for an aspect ratio"),
         QStringLiteral("Gives the frame size the main window gives for the same inputs, with its "
                        "aspect error. With --width the width is kept and its height found; "
                        "without it Autosize picks the widest good frame size up to 640 x 640, "
                        "rating each by the bits per pixel the bitrate options below give. "
                        "Candidate widths run from the settings file's min width to its max "
                        "width."),
         {},
         {{{QStringLiteral("aspect")},
           QStringLiteral("RATIO"),
           QStringLiteral("The display aspect ratio: 16:9, 4:3, 2.35 or 2.35:1.")},
          {{QStringLiteral("multipliers")},
           QStringLiteral("WxH"),
           QStringLiteral("The width and height multipliers, each 1, 2, 4, 8, 16 or 32 (default "
                          "16x16).")},
          {{QStringLiteral("width")},
           QStringLiteral("W"),
           QStringLiteral("Keep this width and find its height.")},
          {{QStringLiteral("duration")},
           QStringLiteral("H:MM:SS"),
           QStringLiteral("For Autosize: the running time (default 1:30:00).")},
          {{QStringLiteral("size")},
           QStringLiteral("MB"),
           TargetSize(QStringLiteral(", for Autosize (default 700)"))},
          {{QStringLiteral("audio")},
           QStringLiteral("KBITS"),
           QStringLiteral("For Autosize: the audio bitrate in kbit/s (default 128).")},
          {{QStringLiteral("fps")},
           QStringLiteral("RATE"),
           QStringLiteral("For Autosize: the frame rate (default 25).")},
          ContainerOption,
          CodecOption,
          AudioCodecOption,
          Json}});
    // The required options stand in the synopsis without brackets, so Synopsis may break a line
    // between any two of them.
    List.append(
        {QStringLiteral("bitrate"),
         QStringLiteral("--duration H:MM:SS --size MB [--audio KBITS] --fps RATE "
                        "[--frame-size WxH] [--container BOX] [--codec CODEC] "
                        "[--audio-codec CODEC] [--json]"),
         QStringLiteral("Work out the video bitrate for a target size"),
         QStringLiteral("Gives the video bitrate and size that fill the target size, as the main "
                        "window does, allowing for the container's overhead (an AVI file's as "
                        "the settings file's options describe it); with a frame size also the "
                        "bits per pixel and their rating."),
         {},
         {Duration,
          {{QStringLiteral("size")}, QStringLiteral("MB"), TargetSize({})},
          Audio,
          Fps,
          FrameSize,
          ContainerOption,
          CodecOption,
          AudioCodecOption,
          Json}});
    // The option lists are joined with +: --format first, then the shared job options, then -o, as
    // script's help shows them.
    List.append(
        {QStringLiteral("script"),
         QStringLiteral("FILE --format avs|vpy|ffmpeg|handbrake [--title N | --program P] "
                        "[--crop LEFT,TOP,RIGHT,BOTTOM] --frame-size WxH "
                        "[--resizer bilinear|bicubic|lanczos] [--scan HANDLING] "
                        "[--bitrate KBITS | --size MB] [--audio KBITS] [--audio-track N[,M]] "
                        "[--subtitle N|none] [--wav FILE] [--container BOX] [--codec CODEC] "
                        "[--audio-codec CODEC] [--anamorphic] [-o OUTPUT]"),
         QStringLiteral("Write the script or command of an encode"),
         QStringLiteral("Writes what the script window writes for the same job: an AviSynth "
                        "script for a DGIndex project, a VapourSynth script, or an ffmpeg or "
                        "HandBrake command for any video. With --size the video bitrate is "
                        "worked out for the source's running time as the main window does."),
         {SourceFile},
         QList<OptionUsage>{{{QStringLiteral("format")},
                             QStringLiteral("FORMAT"),
                             QStringLiteral("avs, vpy, ffmpeg or handbrake.")}} +
             JobOptions() +
             QList<OptionUsage>{{{QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("OUTPUT"),
                                 QStringLiteral("The file to write; standard output without it "
                                                "or for \"-\".")}}});
    // Here -o and --format come before the job options, and the command's own --json comes after
    // them.
    List.append(
        {QStringLiteral("encode"),
         QStringLiteral("FILE -o OUTPUT [--format ffmpeg|handbrake] [--title N | --program P] "
                        "[--crop LEFT,TOP,RIGHT,BOTTOM] --frame-size WxH "
                        "[--resizer bilinear|bicubic|lanczos] [--scan HANDLING] "
                        "--bitrate KBITS | --size MB [--audio KBITS] [--audio-track N[,M]] "
                        "[--subtitle N|none] [--wav FILE] [--container BOX] [--codec CODEC] "
                        "[--audio-codec CODEC] [--anamorphic] [--json]"),
         QStringLiteral("Encode a source with ffmpeg or HandBrake"),
         QStringLiteral("Runs the encode kadrel script writes for the same job, with the ffmpeg "
                        "tool or HandBrakeCLI, and shows its pass, per cent, frames per second "
                        "and time left on standard error. The encode is written under a "
                        "temporary name beside OUTPUT and takes its name only when it is "
                        "complete; an existing OUTPUT is never replaced, and Ctrl+C or a failure "
                        "leaves no partial file. At the end the file's size is compared with the "
                        "target of --size."),
         {SourceFile},
         QList<OptionUsage>{
             {{QStringLiteral("o"), QStringLiteral("output")},
              QStringLiteral("OUTPUT"),
              QStringLiteral("The video file to write; it must not exist yet.")},
             {{QStringLiteral("format")},
              QStringLiteral("FORMAT"),
              QStringLiteral("ffmpeg or handbrake: the encoder (default ffmpeg).")}} +
             JobOptions() +
             QList<OptionUsage>{{{QStringLiteral("json")},
                                 {},
                                 QStringLiteral("Print the progress and the result as one JSON "
                                                "object a line on standard output.")}}});
    // stream takes Title but not Program, and its FILE entry stands in place of SourceFile.
    List.append(
        {QStringLiteral("stream"),
         QStringLiteral("FILE [--title N]"),
         QStringLiteral("Write a DVD title's MPEG stream to standard output"),
         QStringLiteral("Writes exactly the pictures and sound of one title of a DVD folder or "
                        "image: its cells in playing order, angle 1, no menu and no other title, "
                        "as one MPEG program stream on standard output. The ffmpeg commands and "
                        "VapourSynth scripts Kadrel writes read a disc title through it; it "
                        "writes to a pipe or a redirected file, never to a terminal."),
         {{QStringLiteral("FILE"), QStringLiteral("A DVD folder (VIDEO_TS or the folder holding "
                                                  "it) or a disc image.")}},
         {Title}});
    return List;
}

// The widest line Filled makes, indent included, except where a single word is wider on its own.
constexpr int LineWidth = 79;

// Text filled into lines of at most LineWidth characters: the first after
// Indent blanks, the others after Indent + Hang.
QString Filled(const QString& Text, int Indent, int Hang = 0) {
    // Greedy fill: each word goes on the current line unless the margin, the line, one blank and
    // the word together would pass LineWidth. With Indent 7 and Hang 4, a second line of 66
    // characters still takes a 1-character word (11 + 66 + 1 + 1 = 79) but not a 2-character one
    // (80).
    QStringList Lines;
    QString Line;
    for (const QString& Word : Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Lines is still empty while the first line is being built, so only the first line's
        // margin leaves out Hang.
        const int Margin = Indent + (Lines.isEmpty() ? 0 : Hang);
        // The !Line.isEmpty() test puts a word wider than the room on a line of its own, rather
        // than pushing an empty line before it.
        if (!Line.isEmpty() && Margin + Line.size() + 1 + Word.size() > LineWidth) {
            Lines << Line;
            Line.clear();
        }
        Line += (Line.isEmpty() ? QString() : QStringLiteral(" ")) + Word;
    }
    // The last line is always pushed, so an empty Text gives one line of Indent blanks followed by
    // a newline.
    Lines << Line;
    const QString First(Indent, QLatin1Char(' '));
    const QString Next(Indent + Hang, QLatin1Char(' '));
    // Later lines are joined with a newline plus Indent + Hang blanks, and the text ends in a
    // newline so the pieces of the help can be concatenated directly.
    return First + Lines.join(QLatin1Char('\n') + Next) + QLatin1Char('\n');
}

// A usage line filled so that no bracketed group is broken over two lines.
QString Synopsis(const QString& Line, int Indent, int Hang) {
    // U+00A0 is not the ' ' that Filled splits on, so each bracketed group reaches Filled as a
    // single word and is turned back into ordinary spaces afterwards.
    const QChar Joiner(0x00A0);
    QString Text = Line;
    int Depth = 0;
    for (QChar& Char : Text) {
        // Depth counts the open brackets: '[' raises it before its own character is checked and
        // ']' lowers it. So in "[--title N] FILE" the space after --title is joined, while the
        // space after ']' stays a break point.
        Depth += Char == QLatin1Char('[') ? 1 : Char == QLatin1Char(']') ? -1 : 0;
        if (Depth > 0 && Char == QLatin1Char(' '))
            Char = Joiner;
    }
    // A U+00A0 already present in Line also comes out as a plain space.
    return Filled(Text, Indent, Hang).replace(Joiner, QLatin1Char(' '));
}

// Names in one column, their descriptions filled beside them.
QString Table(const QList<QPair<QString, QString>>& Rows) {
    // Column is the width of the widest name; each row is two blanks, then the name padded to
    // Column + 2, then the description, so descriptions start at Column + 4.
    qsizetype Column = 0;
    for (const auto& Row : Rows)
        Column = std::max(Column, Row.first.size());
    const int Indent = int(Column) + 4;
    QString Text;
    for (const auto& Row : Rows) {
        // The description is filled at that indent and its first Indent blanks are cut, since the
        // name already fills that room; later lines keep their blanks and line up under the first.
        // With the names info and autocrop, Column is 8 and descriptions start at column 12.
        const QString Body = Filled(Row.second, Indent);
        Text += QStringLiteral("  ") + Row.first.leftJustified(Column + 2) + Body.mid(Indent);
    }
    return Text;
}

} // namespace

const QList<CommandUsage>& Commands() {
    // Built on the first call and kept for the program's life, so the pointers FindCommand returns
    // stay valid; C++ runs this initialisation once, even when threads call it together.
    static const QList<CommandUsage> List = BuildCommands();
    return List;
}

const CommandUsage* FindCommand(const QString& Name) {
    // A linear search by exact, case-sensitive name: the first match wins, and an unknown name
    // gives nullptr.
    for (const CommandUsage& Command : Commands())
        if (Command.Name == Name)
            return &Command;
    return nullptr;
}

const QList<OptionUsage>& CommonOptions() {
    // Help must stay the first entry, because CommandHelp appends only that one.
    static const QList<OptionUsage> List{
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("Show this help.")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         {},
         QStringLiteral("Show the version of Kadrel.")}};
    return List;
}

QString ProgramSummary() {
    return QStringLiteral("frame size, crop and bitrate calculator for re-encoding DVD and "
                          "MPEG-2 video");
}

QString WindowsDescription() {
    return QStringLiteral("Without arguments Kadrel starts its windows. With a FILE it starts "
                          "them and opens FILE in the crop window, as Ctrl+O does. With a "
                          "command it works without a window or a display and prints its "
                          "result: aligned text for people, or JSON with --json.");
}

QString ExitStatusText() {
    return QStringLiteral("0 on success, 1 when the source or job cannot be done (the message "
                          "goes to standard error, in the words the windows use), 2 for wrong "
                          "usage, 130 when Ctrl+C stopped the reading of the source.");
}

QString FilesText() {
    return QStringLiteral("The commands read the settings file kadrel2.ini (the candidate width "
                          "range and the AVI overhead options) where the windows find it, and "
                          "never write it.");
}

QString OptionSignature(const OptionUsage& Option) {
    QStringList Names;
    // A one-letter name gets one dash and a longer name gets two: {"h", "help"} with an empty
    // Value gives "-h, --help".
    for (const QString& Name : Option.Names)
        Names << (Name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + Name;
    QString Text = Names.join(QStringLiteral(", "));
    if (!Option.Value.isEmpty())
        Text += QLatin1Char(' ') + Option.Value;
    return Text;
}

QString ProgramHelp() {
    // Each command's usage line starts 7 blanks in, under "kadrel [FILE]" past "Usage: ", and its
    // wrapped lines start 11 blanks in.
    QString Text = QStringLiteral("Usage: kadrel [FILE]\n");
    for (const CommandUsage& Command : Commands())
        Text += Synopsis(QStringLiteral("kadrel %1 %2").arg(Command.Name, Command.Synopsis), 7, 4);
    Text += QLatin1Char('\n') +
            Filled(QStringLiteral("Kadrel, the ") + ProgramSummary() + QLatin1Char('.'), 0) +
            QLatin1Char('\n');
    Text += Filled(WindowsDescription(), 0);
    // Rows is filled and then cleared for each table in turn: the commands first, then the common
    // options.
    QList<QPair<QString, QString>> Rows;
    // The summaries are stored without a final period, so one is added here.
    for (const CommandUsage& Command : Commands())
        Rows.append({Command.Name, Command.Summary + QLatin1Char('.')});
    Text += QStringLiteral("\nCommands:\n") + Table(Rows);
    Rows.clear();
    for (const OptionUsage& Option : CommonOptions())
        Rows.append({OptionSignature(Option), Option.Description});
    Text += QStringLiteral("\nOptions:\n") + Table(Rows);
    Text +=
        QStringLiteral("\n") +
        Filled(QStringLiteral("Run \"kadrel COMMAND --help\" for the options of a command."), 0);
    // The Exit status and Files paragraphs are filled 2 blanks in, like the table rows.
    Text += QStringLiteral("\nExit status:\n") + Filled(ExitStatusText(), 2);
    Text += QStringLiteral("\nFiles:\n") + Filled(FilesText(), 2);
    return Text;
}

QString CommandHelp(const CommandUsage& Command) {
    // Hang 11 starts wrapped synopsis lines where ProgramHelp's usage lines wrap (7 + 4).
    QString Text =
        Synopsis(QStringLiteral("Usage: kadrel %1 %2").arg(Command.Name, Command.Synopsis), 0, 11);
    Text += QLatin1Char('\n') + Filled(Command.Description, 0);
    QList<QPair<QString, QString>> Rows;
    // Commands without positional arguments get no Arguments heading.
    if (!Command.Arguments.isEmpty()) {
        for (const ArgumentUsage& Argument : Command.Arguments)
            Rows.append({Argument.Name, Argument.Description});
        Text += QStringLiteral("\nArguments:\n") + Table(Rows);
        Rows.clear();
    }
    // Of the common options only --help follows the command's own, and it is always the last row
    // of the table.
    for (const OptionUsage& Option : Command.Options + CommonOptions().first(1))
        Rows.append({OptionSignature(Option), Option.Description});
    Text += QStringLiteral("\nOptions:\n") + Table(Rows);
    return Text;
}
