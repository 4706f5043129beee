/*
 * Opens a DVD given as a folder, a VIDEO_TS folder or IFO file, or an image file, and reads its
 * titles through libdvdread. The constructor checks the disc's files, opens the reader and the
 * table of titles, and groups the titles by title set. It reads each set's IFO once to fill every
 * title's picture, cells, frame count and tracks, or records why the title cannot be played. Title
 * picks one title or the longest playable one, Files maps a title's cells to the VOB files that
 * hold them, and DvdVobs reads sectors of a title set's video.
 */
#include "video/dvd_disc.h"

#include "core/errors.h"
#include "core/file_kind.h"
#include "core/std_func.h"
#include "video/dvd_guard.h"
#include "video/dvd_tracks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <dvdread/ifo_read.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>

#include <sys/stat.h>

namespace {

// Deleter for the IFO handles held below, so each handle from ifoOpen is closed on every return
// and throw.
struct IfoCloser {
    void operator()(ifo_handle_t* Ifo) const { ifoClose(Ifo); }
};
using Ifo = std::unique_ptr<ifo_handle_t, IfoCloser>;

// The entry of Dir named Name in any letter case (copies from other systems change it).
QString FindEntry(const QDir& Dir, const QString& Name) {
    // Returns the first listed match, or an empty string when none matches.
    for (const QString& Entry : Dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (Entry.compare(Name, Qt::CaseInsensitive) == 0)
            return Dir.filePath(Entry);
    return {};
}

// The folder of a DVD's IFO files: Folder itself, or its VIDEO_TS folder. Empty when neither
// holds the table of titles (VIDEO_TS.IFO or its backup).
QString VideoTsFolder(const QString& Folder) {
    const auto HoldsTable = [](const QDir& Dir) {
        return !FindEntry(Dir, QStringLiteral("VIDEO_TS.IFO")).isEmpty() ||
               !FindEntry(Dir, QStringLiteral("VIDEO_TS.BUP")).isEmpty();
    };
    // The given folder is tried first, so a folder holding both its own table and a VIDEO_TS
    // folder is used as it is.
    if (HoldsTable(QDir(Folder)))
        return Folder;
    const QString Inner = FindEntry(QDir(Folder), QStringLiteral("VIDEO_TS"));
    return !Inner.isEmpty() && QFileInfo(Inner).isDir() && HoldsTable(QDir(Inner)) ? Inner
                                                                                   : QString();
}

// Refuses a disc folder holding an IFO, BUP or VOB file that is no regular file: a FIFO would
// block the reader, a folder or device would be read as garbage or taken for a cut file.
void RequireRegularDiscFiles(const QString& VideoTs) {
    const QDir Dir(VideoTs);
    // Hidden and system entries are listed too, so no IFO, BUP or VOB node escapes the check.
    for (const QString& Entry :
         Dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // Compares the last four characters in upper case, so "vts_01_1.vob" counts as ".VOB".
        const QString Ext = Entry.right(4).toUpper();
        if (Ext != QLatin1String(".IFO") && Ext != QLatin1String(".BUP") &&
            Ext != QLatin1String(".VOB"))
            continue;
        struct stat Node {};
        // An entry that cannot be stat'ed is let through here.
        if (stat(QFile::encodeName(Dir.filePath(Entry)).constData(), &Node) != 0 ||
            S_ISREG(Node.st_mode))
            continue;
        const QString Kind = S_ISDIR(Node.st_mode)    ? QStringLiteral("a folder")
                             : S_ISFIFO(Node.st_mode) ? QStringLiteral("a FIFO")
                                                      : QStringLiteral("a device or socket");
        throw KadrelError(QStringLiteral("The DVD in \"%1\" cannot be read: %2 is %3, not a file")
                              .arg(VideoTs, Entry, Kind));
    }
}

bool IsIfoFile(const QString& Path) {
    QFile File(Path);
    // A file that cannot be opened or does not start with these nine bytes is not an IFO, and the
    // constructor takes it as an image.
    return File.open(QIODevice::ReadOnly) && File.read(9) == "DVDVIDEO-";
}

QString TitleSetFile(int TitleSet, int Part, const char* Ext) {
    // The set number is padded to two digits: (3, 0, "IFO") gives VTS_03_0.IFO and (12, 2, "VOB")
    // gives VTS_12_2.VOB.
    return QStringLiteral("VTS_%1_%2.%3")
        .arg(TitleSet, 2, 10, QLatin1Char('0'))
        .arg(Part)
        .arg(QLatin1String(Ext));
}

// A playing time as h:mm:ss, any number of hours.
QString PlayingTimeText(double Seconds) {
    // Truncates to whole seconds and does not pad the hours: 3725.9 gives 1:02:05.
    const int64_t Whole = int64_t(Seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(Whole / 3600)
        .arg(Whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(Whole % 60, 2, 10, QLatin1Char('0'));
}

// The picture a title set's video attributes describe.
void DescribePicture(const video_attr_t& Video, DvdTitle& Title) {
    // Only video_format 1 counts as PAL; every other value is read as NTSC.
    const bool Pal = Video.video_format == 1;
    static constexpr int Widths[4] = {720, 704, 352, 352};
    Title.Width = Widths[Video.picture_size & 3];
    // Picture size 3 halves the height, so PAL gives 352x288 and NTSC 352x240; display aspect code
    // 3 is 16:9, and every other code is 4:3.
    Title.Height = (Pal ? 576 : 480) / (Video.picture_size == 3 ? 2 : 1);
    Title.DisplayAspect = Video.display_aspect_ratio == 3 ? Fraction(16, 9) : Fraction(4, 3);
    Title.FrameRate = Pal ? Fraction(25, 1) : Fraction(30000, 1001);
}

int NominalRate(const DvdTitle& Title) {
    // DVD time codes count frames at 25 or 30 a second, so NTSC is counted at 30 here and not at
    // 30000/1001.
    return Title.FrameRate == Fraction(25, 1) ? 25 : 30;
}

// The cells of a program chain that play angle 1: in an angle block the first cell is angle
// 1's, the others are the other angles'.
void TakeCells(const pgc_t& Chain, DvdTitle& Title) {
    // A chain with no cell table adds no cells, and ReadChains then reports that the title lists
    // no video.
    if (!Chain.cell_playback)
        return;
    for (int I = 0; I < Chain.nr_of_cells; ++I) {
        const cell_playback_t& Cell = Chain.cell_playback[I];
        if (Cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && Cell.block_mode != BLOCK_MODE_FIRST_CELL)
            continue;
        DvdCell Taken;
        Taken.First = Cell.first_sector;
        Taken.Last = Cell.last_sector;
        Taken.LastVobu = Cell.last_vobu_start_sector;
        Taken.Interleaved = Cell.interleaved;
        Taken.Discontinuity = Cell.stc_discontinuity;
        Taken.Frames = DvdTimeFrames(Cell.playback_time, NominalRate(Title));
        Title.Cells.push_back(Taken);
    }
}

// The cells and running time of a title from its program chains: those its chapters start
// in, each once, in the order of the chapters. An empty text, or what is damaged.
QString ReadChains(const ifo_handle_t& Set, int TitleInSet, DvdTitle& Title) {
    // The caller has already checked that both tables are present.
    const vts_ptt_srpt_t* Chapters = Set.vts_ptt_srpt;
    const pgcit_t* Chains = Set.vts_pgcit;
    if (TitleInSet < 1 || TitleInSet > Chapters->nr_of_srpts || !Chapters->title)
        return QStringLiteral("its entry in the title set's chapter table is missing");
    const ttu_t& Unit = Chapters->title[TitleInSet - 1];
    if (Unit.nr_of_ptts == 0 || !Unit.ptt)
        return QStringLiteral("it has no chapters in the title set's chapter table");
    std::vector<int> Taken;
    for (int I = 0; I < Unit.nr_of_ptts; ++I) {
        const int Number = Unit.ptt[I].pgcn;
        // Several chapters often share one program chain; each chain adds its frames and cells
        // only once, in the order its first chapter names it.
        if (std::find(Taken.begin(), Taken.end(), Number) != Taken.end())
            continue;
        if (Number < 1 || Number > Chains->nr_of_pgci_srp || !Chains->pgci_srp ||
            !Chains->pgci_srp[Number - 1].pgc)
            return QStringLiteral("a chapter names program chain %1, which is missing").arg(Number);
        Taken.push_back(Number);
        const pgc_t& Chain = *Chains->pgci_srp[Number - 1].pgc;
        // Frames from the chain's playing time, counted at the nominal rate, which needs the frame
        // rate DescribePicture has set.
        Title.Info.Frames += DvdTimeFrames(Chain.playback_time, NominalRate(Title));
        TakeCells(Chain, Title);
    }
    if (Title.Cells.empty())
        return QStringLiteral("its program chain lists no video");
    // Each cell must run First <= LastVobu <= Last, or the sector arithmetic later would go
    // negative.
    for (const DvdCell& Cell : Title.Cells)
        if (Cell.Last < Cell.First || Cell.LastVobu < Cell.First || Cell.LastVobu > Cell.Last)
            return QStringLiteral("a cell's sectors are out of order");
    return {};
}

} // namespace

// Deleters for libdvdread's reader and file handles.
void DvdCloser::operator()(dvd_reader_s* Reader) const {
    DVDClose(Reader);
}

void DvdCloser::operator()(dvd_file_s* File) const {
    DVDCloseFile(File);
}

DvdDisc::DvdDisc(const QString& Path, const ProgressHook& Progress) : Given(Path) {
    QString Root;
    // A folder is searched for its IFO folder; a file is either an IFO, whose folder is the root,
    // or else an image.
    if (QFileInfo(Path).isDir()) {
        VideoTs = Root = VideoTsFolder(Path);
        if (Root.isEmpty())
            throw KadrelError(QStringLiteral("\"%1\" holds no DVD: there is no VIDEO_TS.IFO in "
                                             "it or in a VIDEO_TS folder in it")
                                  .arg(Path));
    } else {
        RequireExistingFile(Path);
        Image = !IsIfoFile(Path);
        Root = Image ? Path : QFileInfo(Path).absolutePath();
        if (!Image)
            VideoTs = Root;
    }
    // Only folder discs have files to check; an image is one file.
    if (!VideoTs.isEmpty())
        RequireRegularDiscFiles(VideoTs);
    const QByteArray Native = QFile::encodeName(Root);
    ProveDvdReadable(Path, Native, Image, Progress);
    Reader.reset(OpenDvdReader(Native));
    // Title set 0 is the video manager, whose IFO holds the table of titles; without a reader
    // there is no table, and the same error follows.
    const Ifo Table(Reader ? ifoOpen(Reader.get(), 0) : nullptr);
    if (!Table || !Table->vmgi_mat)
        throw KadrelError(
            Image ? QStringLiteral("\"%1\" is no DVD-Video image: it holds no readable "
                                   "VIDEO_TS.IFO")
                        .arg(QFileInfo(Path).fileName())
                  : QStringLiteral("The DVD's table of titles cannot be read: VIDEO_TS.IFO and "
                                   "its backup VIDEO_TS.BUP in \"%1\" are missing or damaged")
                        .arg(Root));
    const tt_srpt_t* Titles = Table->tt_srpt;
    if (!Titles || !Titles->title || Titles->nr_of_srpts == 0)
        throw KadrelError(QStringLiteral("The DVD \"%1\" lists no titles").arg(Path));

    // The titles by title set, each set read once.
    std::map<int, std::vector<SetTitle>> Sets;
    List.resize(Titles->nr_of_srpts);
    // Titles are numbered from 1 in table order. A title naming a set outside 1 to the disc's set
    // count gets only a Problem; the others are grouped by set in ascending set order.
    for (int I = 0; I < Titles->nr_of_srpts; ++I) {
        const title_info_t& Entry = Titles->title[I];
        DvdTitle& Title = List[I];
        Title.Info.Number = I + 1;
        Title.Info.Chapters = Entry.nr_of_ptts;
        Title.Info.Angles = Entry.nr_of_angles;
        Title.TitleSet = Entry.title_set_nr;
        if (Entry.title_set_nr < 1 || Entry.title_set_nr > Table->vmgi_mat->vmg_nr_of_title_sets)
            Title.Problem = QStringLiteral("Title %1 cannot be played: the table of titles "
                                           "names title set %2, which the DVD has not")
                                .arg(I + 1)
                                .arg(Entry.title_set_nr);
        else
            Sets[Entry.title_set_nr].push_back({I + 1, Entry.vts_ttn});
    }
    long long Done = 0;
    // Progress counts title sets: with titles in sets 1, 1 and 2 it reports 0/2, then 1/2 and 2/2.
    ReportProgress(Progress, Done, (long long)Sets.size());
    for (const auto& [TitleSet, InSet] : Sets) {
        ReadTitleSet(TitleSet, InSet);
        ReportProgress(Progress, ++Done, (long long)Sets.size());
    }
}

DvdDisc::~DvdDisc() = default;

void DvdDisc::ReadTitleSet(int TitleSet, const std::vector<SetTitle>& Titles) {
    // A damaged IFO or missing video fails every title of the set with the same reason.
    const auto Fail = [&](const QString& Why) {
        for (const SetTitle& Entry : Titles)
            List[Entry.Number - 1].Problem =
                QStringLiteral("Title %1 cannot be played: %2").arg(Entry.Number).arg(Why);
    };
    const Ifo Set(ifoOpen(Reader.get(), TitleSet));
    if (!Set || !Set->vtsi_mat || !Set->vts_ptt_srpt || !Set->vts_pgcit)
        return Fail(QStringLiteral("%1 and its backup %2 are missing or damaged")
                        .arg(TitleSetFile(TitleSet, 0, "IFO"), TitleSetFile(TitleSet, 0, "BUP")));
    int64_t Sectors = 0;
    try {
        // The video is taken as the shorter of what libdvdread reports and what an image still
        // holds; DvdVobs throws when the set has no video.
        Sectors = std::min(DvdVobs(*this, TitleSet).Sectors(), SectorsInImage(TitleSet));
    } catch (const KadrelError& Error) {
        return Fail(Error.message());
    }
    for (const SetTitle& Entry : Titles) {
        DvdTitle& Title = List[Entry.Number - 1];
        // Must come before ReadChains, whose frame count uses the frame rate set here.
        DescribePicture(Set->vtsi_mat->vts_video_attr, Title);
        const QString Damage = ReadChains(*Set, Entry.InSet, Title);
        if (!Damage.isEmpty()) {
            Title.Problem = QStringLiteral("Title %1 cannot be played: %2 (%3 is damaged)")
                                .arg(Entry.Number)
                                .arg(Damage, TitleSetFile(TitleSet, 0, "IFO"));
            continue;
        }
        ReadTitleTracks(*Set, Entry.InSet, NominalRate(Title), Title);
        // Frames at the exact rate: 1500 frames at 25/1 give 60 s, and 1800 frames at 30000/1001
        // give 60.06 s.
        Title.Info.Seconds = double(Title.Info.Frames) * double(Title.FrameRate.den()) /
                             double(Title.FrameRate.num());
        // A second of DVD video takes at least one VOBU of a navigation and a picture sector:
        // a playing time above one second per sector is the IFO's error, not the video's.
        int64_t TitleSectors = 0;
        for (const DvdCell& Cell : Title.Cells)
            TitleSectors += int64_t(Cell.Last) - Cell.First + 1;
        // For example, a title of 60 s in 50 sectors is refused.
        if (Title.Info.Seconds > double(TitleSectors)) {
            Title.Problem =
                QStringLiteral("Title %1 cannot be played: %2 gives it a playing time "
                               "of %3, which its %4 sectors of video cannot hold; "
                               "the IFO file is wrong")
                    .arg(Entry.Number)
                    .arg(TitleSetFile(TitleSet, 0, "IFO"), PlayingTimeText(Title.Info.Seconds))
                    .arg(TitleSectors);
            continue;
        }
        // A cell ending at or past the video's sector count lies beyond what the disc holds.
        for (const DvdCell& Cell : Title.Cells)
            if (Cell.Last >= Sectors) {
                Title.Problem = PastTheEnd(Title);
                break;
            }
    }
}

int64_t DvdDisc::SectorsInImage(int TitleSet) const {
    // The image's file system gives where the title set's video starts; what the image holds
    // from there is what a cut copy still has, whatever sizes the file system lists.
    if (!Image)
        return INT64_MAX;
    const QByteArray Name =
        QStringLiteral("/VIDEO_TS/%1").arg(TitleSetFile(TitleSet, 1, "VOB")).toLatin1();
    uint32_t Size = 0;
    // Start is the first sector of the set's first VOB in the image; 0 means it was not found.
    const uint32_t Start = UDFFindFile(Reader.get(), Name.constData(), &Size);
    struct stat Node {};
    if (Start == 0 || stat(QFile::encodeName(Given).constData(), &Node) != 0 ||
        !S_ISREG(Node.st_mode))
        return INT64_MAX;
    // For example, a 4,000,000-byte image holds 1953 whole sectors; with video starting at sector
    // 300, 1653 remain. The result is never below 0.
    return std::max<int64_t>(0, int64_t(Node.st_size / 2048) - Start);
}

std::vector<DvdDisc::VobPart> DvdDisc::VobParts(int TitleSet) const {
    // As libdvdread reads a folder: parts 1 to 9, up to the first that is missing, each of
    // whole sectors.
    std::vector<VobPart> Parts;
    // An image has no VOB files of its own, so it gives no parts.
    if (Image)
        return Parts;
    int64_t First = 0;
    for (int Part = 1; Part <= 9; ++Part) {
        const QString Path = FindEntry(QDir(VideoTs), TitleSetFile(TitleSet, Part, "VOB"));
        if (Path.isEmpty())
            break;
        const int64_t Sectors = QFileInfo(Path).size() / 2048;
        // First is the part's offset in the set's joined sectors: after a part 1 of 524288
        // sectors, part 2 starts at 524288. A trailing partial sector is not counted.
        Parts.push_back({Path, First, Sectors});
        First += Sectors;
    }
    return Parts;
}

QString DvdDisc::PastTheEnd(const DvdTitle& Title) const {
    const std::vector<VobPart> Parts = VobParts(Title.TitleSet);
    // No parts means an image, or a folder without the set's first VOB.
    if (Parts.empty())
        return QStringLiteral("Title %1 is incomplete: its video reaches past the end of the "
                              "image's video files of title set %2 (the image is cut short or "
                              "damaged)")
            .arg(Title.Info.Number)
            .arg(Title.TitleSet);
    // Names the last part found and the next number after it: with two parts, VTS_xx_3.VOB.
    return QStringLiteral("Title %1 is incomplete: its video reaches past the end of %2, the "
                          "last VOB file of its title set; %3 is missing, or a VOB file is cut "
                          "short")
        .arg(Title.Info.Number)
        .arg(QFileInfo(Parts.back().Path).fileName(),
             TitleSetFile(Title.TitleSet, int(Parts.size()) + 1, "VOB"));
}

const DvdTitle& DvdDisc::Title(int Number) const {
    // Number 0 asks for the longest playable title; negative numbers and numbers past the title
    // count are refused.
    if (Number < 0 || Number > int(List.size()))
        throw KadrelError(QStringLiteral("The DVD \"%1\" has no title %2: its titles are 1 to %3")
                              .arg(Given)
                              .arg(Number)
                              .arg(List.size()));
    if (Number > 0) {
        const DvdTitle& Chosen = List[Number - 1];
        if (!Chosen.Problem.isEmpty())
            throw KadrelError(Chosen.Problem);
        return Chosen;
    }
    // Ties go to the earlier title, since only a strictly larger frame count replaces Longest.
    const DvdTitle* Longest = nullptr;
    QStringList Problems;
    for (const DvdTitle& Title : List) {
        if (!Title.Problem.isEmpty())
            Problems << Title.Problem;
        else if (!Longest || Title.Info.Frames > Longest->Info.Frames)
            Longest = &Title;
    }
    // When no title can be played, the error lists every title's reason, one per line.
    if (!Longest)
        throw KadrelError(Problems.join(QLatin1Char('\n')));
    return *Longest;
}

QStringList DvdDisc::Files(const DvdTitle& Title) const {
    const std::vector<VobPart> Parts = VobParts(Title.TitleSet);
    QStringList Files;
    // A part is listed when a cell overlaps its sectors, from First up to but not including First
    // + Sectors; each part is listed once, in cell order. An image gives an empty list.
    for (const DvdCell& Cell : Title.Cells)
        for (const VobPart& Part : Parts)
            if (Cell.First < Part.First + Part.Sectors && Cell.Last >= Part.First &&
                !Files.contains(Part.Path))
                Files << Part.Path;
    return Files;
}

DvdVobs::DvdVobs(const DvdDisc& Disc, int TitleSet)
    : File(DVDOpenFile(Disc.Reader.get(), TitleSet, DVD_READ_TITLE_VOBS)) {
    Count = File ? DVDFileSize(File.get()) : 0;
    // A missing file or an empty size both mean the set has no video.
    if (Count <= 0)
        throw KadrelError(QStringLiteral("the video of its title set (%1) is missing")
                              .arg(TitleSetFile(TitleSet, 1, "VOB")));
}

bool DvdVobs::Read(int64_t First, int Sectors, uint8_t* Buffer) {
    // Refuses ranges outside the file and starts past INT_MAX, which DVDReadBlocks' int offset
    // cannot take.
    if (First < 0 || First + Sectors > Count || First > INT_MAX)
        return false;
    // Buffer must hold Sectors sectors of 2048 bytes; the read succeeds only when every sector was
    // read.
    return DVDReadBlocks(File.get(), int(First), size_t(Sectors), Buffer) == Sectors;
}
