#pragma once

// The video libraries (FFmpeg for MPEG streams, libdvdread for DVDs) live in a module of their
// own, kadrel_video, which the program loads the first time it opens a video or a command needs
// one: a start that only shows the calculators never loads them. This is what the rest of the
// program sees of the module: a stream to decode, the programs of a recording, and a DVD's
// titles.

#include "core/fraction.h"
#include "core/progress.h"
#include "core/source_info.h"
#include "video/luma_plane.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct Mpeg2StreamInfo {
    int Width = 0;       // from the sequence header
    int Height = 0;      // as shown: 1080 for a picture coded as 1088 lines (ShownHeight)
    int CodedHeight = 0; // as coded
    int RateNum = 0;     // frames per second as the fraction the stream codes (30000/1001, ...)
    int RateDen = 1;
    double DisplayRatio = 0;  // display aspect as width / height (16:9 gives 1.7778)
    Fraction DisplayAspect;   // the same, exact
    bool Progressive = false; // progressive_sequence
};

// A program of a transport stream that carries video.
struct TransportProgram {
    int Number = 0;        // its program number (the DVB service id)
    QString Service;       // its service name, where the stream gives one
    QString Codec;         // its video's codec as viewers know it: "MPEG-2", "H.264", ...
    bool Readable = false; // MPEG-1 or MPEG-2 video, which the decoder reads
    int Stream = -1;       // the demuxer's index of its video stream
};

// Every picture of a stream, counted from its headers without decoding: what the whole-file
// scan reads to give frames and duration to the frame, and the stream's own word on how its
// pictures are scanned.
struct PictureCensus {
    // The frames a decoder shows, counting a pair of field pictures once: all pictures from
    // the first I-picture on, less the B-pictures right after it that lean on a picture the
    // stream does not hold (its GOP is open), which FFmpeg's decoder gives exactly; and the
    // Missing places among them, where the picture before is shown again.
    std::int64_t Pictures = 0;
    // Places in a GOP's display order that no picture of the stream fills: the tail of a
    // stream cut hard, a lost picture.
    std::int64_t Missing = 0;
    // Pictures before those, which no decoder can show: the stream starts inside a GOP.
    std::int64_t Unshowable = 0;
    std::int64_t Fields = 0; // the fields the shown pictures last, repeated ones included
    // Of the shown pictures: with a repeated first field (pulldown), coded as interlaced
    // (progressive_frame clear), and of those the ones with the top field first.
    std::int64_t Repeated = 0;
    std::int64_t Interlaced = 0;
    std::int64_t TopFirst = 0;
};

// One decoder's stream, in frames of the stream's frame rate (Mpeg2Stream tells the rules).
class VideoStream {
public:
    enum class OpenResult {
        Opened,
        NotOpened, // missing, unreadable, neither program nor elementary stream, no MPEG video
    };

    virtual ~VideoStream() = default;

    // Opens the whole file, closing one that was open; of a transport stream, program number
    // Program (0: the first with MPEG-1/2 video). Raises EMPEG2Error for a program that is
    // missing or not MPEG-1/2 video.
    virtual OpenResult Open(const QString& FileName, int Program = 0) = 0;
    // Opens title Title (0: the longest) of a DVD folder or image. Raises KadrelError for a
    // disc that cannot be read.
    virtual OpenResult OpenDvdTitle(const QString& Path, int Title) = 0;
    virtual void Close() = 0;
    virtual const Mpeg2StreamInfo& Info() const = 0;
    virtual int64_t FileSize() const = 0;
    virtual bool SeekToByte(int64_t Position) = 0;
    virtual int64_t FoundFrame() const = 0;
    virtual int64_t OriginTime() const = 0;
    virtual int64_t Position() const = 0;
    virtual int64_t BytesRead() const = 0;
    virtual void SkipFrames(int64_t Count) = 0;
    virtual const uint8_t* ReadFrame() = 0;
    // The luma plane of the picture the last ReadFrame converted, owned by the stream until it
    // reads again; empty before any.
    virtual LumaPlane FrameLuma() const = 0;
};

class VideoLibrary {
public:
    virtual ~VideoLibrary() = default;
    // A stream of its own for one decoder, closed.
    virtual std::unique_ptr<VideoStream> NewStream() const = 0;
    // The programs with video of a transport stream, in the order it lists them, with their
    // service names; empty for any other file.
    virtual std::vector<TransportProgram> ListTransportPrograms(const QString& FileName) const = 0;
    // Every picture of a file (of a transport stream, program number Program, 0: the first
    // readable) or, with Dvd, of title Title of a DVD folder or image. Raises EMPEG2Error when
    // it cannot be opened; Progress hears the bytes read of the size, and raises ECancelled.
    virtual PictureCensus CountPictures(const QString& Path, int Program, bool Dvd,
                                        const ProgressHook& Progress = {}) const = 0;
    // The source as a disc title opens (see ReadDvdSource in dvd_title_stream.h).
    virtual SourceInfo ReadDvdSource(const QString& Path, int Title, const ProgressHook& Progress,
                                     QStringList* LeftOut) const = 0;
    // Writes title Title (0: the longest) of a DVD folder or image as the decoder reads it: its
    // cells in playing order, angle 1, as one program stream. Write gets the bytes in order and
    // returns false to stop. Raises what ReadDvdSource raises, and KadrelError where the disc
    // cannot be read to the title's end.
    virtual void
    WriteDvdTitle(const QString& Path, int Title,
                  const std::function<bool(const uint8_t* Data, int64_t Size)>& Write) const = 0;
};

// The module's one export: its library, which lives as long as the process.
using VideoEntry = const VideoLibrary* (*)();
constexpr char VideoEntryName[] = "KadrelVideoLibrary";

// The video library: the module at VideoModulePath(), loaded on the first call and kept.
// Raises EMPEG2Error naming the module and why it cannot be loaded; a later call tries again.
const VideoLibrary& Video();
// Loads the module at Path and returns its library; raises as Video() does.
const VideoLibrary& LoadVideoModule(const QString& Path);
// For programs that link the video code in (tests, fuzz targets, benchmarks): Video() gives
// Linked and loads no module.
void UseLinkedVideo(const VideoLibrary& Linked);
