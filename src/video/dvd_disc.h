#pragma once

// A DVD-Video disc read through libdvdread: a VIDEO_TS folder, a folder holding one, an IFO file
// of one, or a disc image (.iso, .img). Its title table and each title set's program chains give
// every title: running time, chapters, angles, picture, and the cells that play it, in order.
// libdvdread's types stay out of this header.

#include "core/fraction.h"
#include "core/progress.h"
#include "core/source_info.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct dvd_reader_s;
struct dvd_file_s;

// A cell as its program chain lists it: where its video lies and how long it plays.
struct DvdCell {
    uint32_t First = 0;    // first sector, counting the title set's VOB files as one run
    uint32_t Last = 0;     // last sector
    uint32_t LastVobu = 0; // where its last VOBU starts
    // Its VOBUs alternate with those of other angles or branches, in interleaved units.
    bool Interleaved = false;
    bool Discontinuity = false; // the time stamps start afresh with it
    int64_t Frames = 0;         // its playing time in frames
};

struct DvdTitle {
    TitleInfo Info; // number, running time, frames, chapters, angles
    int TitleSet = 0;
    int Width = 0, Height = 0;          // from the title set's video attributes
    Fraction DisplayAspect;             // 4:3 or 16:9
    Fraction FrameRate;                 // 25 or 30000/1001
    std::vector<DvdCell> Cells;         // angle 1, in playing order
    QString Problem;                    // why the title cannot be played; empty when it can
    QList<SourceTrack> Tracks;          // its audio and subpicture tracks, as the IFO lists them
    std::vector<int64_t> ChapterFrames; // the frame each chapter starts at
};

// Closes what libdvdread opened.
struct DvdCloser {
    void operator()(dvd_reader_s* Reader) const;
    void operator()(dvd_file_s* File) const;
};

class DvdDisc {
public:
    // Opens Path and reads every title, reporting each title set to Progress. Raises KadrelError
    // with a plain message for a folder or file that holds no DVD-Video, and for one whose table of
    // titles cannot be read. A title that cannot be played (its title set damaged, its VOB files
    // missing or cut short) is listed with its Problem.
    explicit DvdDisc(const QString& Path, const ProgressHook& Progress = {});
    ~DvdDisc();
    DvdDisc(const DvdDisc&) = delete;
    DvdDisc& operator=(const DvdDisc&) = delete;

    // What was opened, as given.
    const QString& Path() const { return Given; }
    bool IsImage() const { return Image; }
    const std::vector<DvdTitle>& Titles() const { return List; }
    // Title Number; 0: the longest one that can be played (the first of equals). Raises
    // KadrelError for a number the disc has not and with the Problem of one that cannot be
    // played.
    const DvdTitle& Title(int Number) const;
    // The VOB files that hold the title's cells, in playing order: empty for an image.
    QStringList Files(const DvdTitle& Title) const;

private:
    friend class DvdVobs;
    // A title of a title set: its number on the disc and within the set.
    struct SetTitle {
        int Number = 0, InSet = 0;
    };
    // One VOB file of a title set and the sectors it holds in the run of them all.
    struct VobPart {
        QString Path;
        int64_t First = 0, Sectors = 0;
    };

    void ReadTitleSet(int TitleSet, const std::vector<SetTitle>& Titles);
    std::vector<VobPart> VobParts(int TitleSet) const;
    // For an image, the sectors of the title set's video the image file really holds; no limit
    // for a folder or a device.
    int64_t SectorsInImage(int TitleSet) const;
    QString PastTheEnd(const DvdTitle& Title) const;

    QString Given;
    bool Image = false;
    QString VideoTs; // the folder of the IFO and VOB files; empty for an image
    std::unique_ptr<dvd_reader_s, DvdCloser> Reader;
    std::vector<DvdTitle> List;
};

// The VOB files of one title set, read as one run of sectors.
class DvdVobs {
public:
    // Raises KadrelError when the title set has no video files.
    DvdVobs(const DvdDisc& Disc, int TitleSet);

    int64_t Sectors() const { return Count; }
    // Reads Sectors sectors from First into Buffer; false when they cannot be read.
    bool Read(int64_t First, int Sectors, uint8_t* Buffer);

private:
    std::unique_ptr<dvd_file_s, DvdCloser> File;
    int64_t Count = 0;
};
