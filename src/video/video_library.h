#pragma once

// The video libraries (FFmpeg for MPEG streams, libdvdread for DVDs) live in a module of their
// own, kadrel_video, which the program loads the first time it opens a video or a command needs
// one: a start that only shows the calculators never loads them. This is what the rest of the
// program sees of the module: a stream to decode, the programs of a recording, and a DVD's
// titles.

#include "core/fraction.h"
#include "core/progress.h"
#include "core/source_info.h"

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
};

class VideoLibrary {
public:
    virtual ~VideoLibrary() = default;
    // A stream of its own for one decoder, closed.
    virtual std::unique_ptr<VideoStream> NewStream() const = 0;
    // The programs with video of a transport stream, in the order it lists them, with their
    // service names; empty for any other file.
    virtual std::vector<TransportProgram> ListTransportPrograms(const QString& FileName) const = 0;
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
