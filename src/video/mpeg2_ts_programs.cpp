/*
 * Lists the programs of a demuxed transport stream that carry video and picks the one to open.
 * ProgramsOf walks the context's programs and keeps, for each, the first video stream whose index
 * the context has, with its number, service name, codec label and whether it is MPEG-1 or MPEG-2.
 * AllMapped and AllNamed report whether every program has stream indexes and every listed program
 * has a service name. ChooseProgram then searches that list and throws EMPEG2Error when the
 * program is missing or its video is not MPEG-1/2.
 */
#include "video/mpeg2_ts_programs.h"

#include "video/mpeg2_decoder.h"

#include <QFileInfo>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// The names broadcasters and their viewers know the codecs by.
QString CodecName(AVCodecID Codec) {
    switch (Codec) {
    case AV_CODEC_ID_MPEG1VIDEO:
        return QStringLiteral("MPEG-1");
    case AV_CODEC_ID_MPEG2VIDEO:
        return QStringLiteral("MPEG-2");
    case AV_CODEC_ID_H264:
        return QStringLiteral("H.264");
    case AV_CODEC_ID_HEVC:
        return QStringLiteral("HEVC (H.265)");
    case AV_CODEC_ID_MPEG4:
        return QStringLiteral("MPEG-4 Part 2");
    case AV_CODEC_ID_VC1:
        return QStringLiteral("VC-1");
    case AV_CODEC_ID_NONE:
        return QStringLiteral("of a kind Kadrel does not know");
    default:
        break;
    }
    // Codecs outside the switch get libavcodec's descriptor long name, or "unknown" when the ID
    // has no descriptor.
    const AVCodecDescriptor* Descriptor = avcodec_descriptor_get(Codec);
    return Descriptor ? QString::fromUtf8(Descriptor->long_name) : QStringLiteral("unknown");
}

QString ServiceName(const AVProgram* Program) {
    const AVDictionaryEntry* Name = av_dict_get(Program->metadata, "service_name", nullptr, 0);
    // A missing service_name tag gives an empty string, which AllNamed counts as unnamed.
    return Name ? QString::fromUtf8(Name->value).trimmed() : QString();
}

} // namespace

std::vector<TransportProgram> ProgramsOf(const AVFormatContext* Format) {
    std::vector<TransportProgram> Programs;
    for (unsigned I = 0; I < Format->nb_programs; ++I) {
        const AVProgram* Program = Format->programs[I];
        const unsigned* Streams = Program->stream_index;
        const unsigned* End = Streams + Program->nb_stream_indexes;
        // A map may list a stream index beyond nb_streams, so that index is skipped rather than
        // dereferenced; only the first video stream of a program is used.
        const unsigned* Video = std::find_if(Streams, End, [Format](unsigned Index) {
            return Index < Format->nb_streams &&
                   Format->streams[Index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        });
        if (Video == End)
            continue; // a radio service, or one whose streams the recording left out
        const AVCodecID Codec = Format->streams[*Video]->codecpar->codec_id;
        TransportProgram Found;
        Found.Number = Program->program_num;
        Found.Service = ServiceName(Program);
        Found.Codec = CodecName(Codec);
        Found.Readable = Codec == AV_CODEC_ID_MPEG2VIDEO || Codec == AV_CODEC_ID_MPEG1VIDEO;
        Found.Stream = static_cast<int>(*Video);
        Programs.push_back(Found);
    }
    return Programs;
}

bool AllMapped(const AVFormatContext* Format) {
    // A program with no stream indexes counts as unmapped; with no programs at all the result is
    // true, since all_of of an empty range is true.
    return std::all_of(Format->programs, Format->programs + Format->nb_programs,
                       [](const AVProgram* Program) { return Program->nb_stream_indexes > 0; });
}

bool AllNamed(const std::vector<TransportProgram>& Programs) {
    return std::all_of(Programs.begin(), Programs.end(),
                       [](const TransportProgram& Program) { return !Program.Service.isEmpty(); });
}

const TransportProgram& ChooseProgram(const std::vector<TransportProgram>& Programs, int Wanted,
                                      const QString& FileName) {
    const QString Name = QFileInfo(FileName).fileName();
    const auto Chosen =
        std::find_if(Programs.begin(), Programs.end(), [Wanted](const TransportProgram& Program) {
            // With Wanted 0 the match is the first readable program; with a number, the codec is
            // not considered here and is checked below.
            return Wanted == 0 ? Program.Readable : Program.Number == Wanted;
        });
    if (Chosen == Programs.end() && Wanted != 0)
        throw EMPEG2Error(QStringLiteral("\"%1\" has no program %2").arg(Name).arg(Wanted));
    // Without a program whose video is readable, the first one says why nothing opens.
    const TransportProgram& Program = Chosen == Programs.end() ? Programs.front() : *Chosen;
    // Example: Wanted 0 and programs 101 and 102 both H.264, so nothing matches, program 101 is
    // taken and the error names 101 and H.264.
    if (!Program.Readable) {
        // An unnamed service leaves the parenthesised part out of the message.
        const QString Service = Program.Service.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" (\"%1\")").arg(Program.Service);
        throw EMPEG2Error(
            QStringLiteral("The video of program %1%2 in \"%3\" is %4: Kadrel reads MPEG-2 video "
                           "only")
                .arg(Program.Number)
                .arg(Service, Name, Program.Codec));
    }
    return Program;
}
