#include "video/dvd_tracks.h"

#include <algorithm>
#include <vector>

namespace {

int Bcd(uint8_t Byte) {
    return (Byte >> 4) * 10 + (Byte & 0x0F);
}

QString LanguageOf(int Type, uint16_t Code) {
    const char Letters[2] = {char(Code >> 8), char(Code & 0xFF)};
    if (Type != 1 || Letters[0] < 'a' || Letters[0] > 'z' || Letters[1] < 'a' || Letters[1] > 'z')
        return {};
    return QString::fromLatin1(Letters, 2);
}

// An audio stream's codec and the first stream id of its kind, as ffmpeg numbers them.
struct AudioFormat {
    const char* Codec;
    int FirstId;
};

AudioFormat FormatOf(int Code) {
    switch (Code) {
    case 0:
        return {"AC-3", 0x80};
    case 2:
    case 3:
        return {"MPEG audio", 0x1C0};
    case 4:
        return {"LPCM", 0xA0};
    case 6:
        return {"DTS", 0x88};
    default:
        return {"unknown", 0};
    }
}

// The frame each program of Chain starts at, from the chain's start: the angle-1 cells
// before its entry cell.
int64_t ProgramStart(const pgc_t& Chain, int Program, int Nominal) {
    if (!Chain.program_map || !Chain.cell_playback || Program < 1 || Program > Chain.nr_of_programs)
        return 0;
    const int Entry = Chain.program_map[Program - 1];
    int64_t Frames = 0;
    for (int I = 0; I + 1 < Entry && I < Chain.nr_of_cells; ++I) {
        const cell_playback_t& Cell = Chain.cell_playback[I];
        if (Cell.block_type != BLOCK_TYPE_ANGLE_BLOCK || Cell.block_mode == BLOCK_MODE_FIRST_CELL)
            Frames += DvdTimeFrames(Cell.playback_time, Nominal);
    }
    return Frames;
}

} // namespace

int64_t DvdTimeFrames(const dvd_time_t& Time, int Nominal) {
    const int Rate = (Time.frame_u >> 6) == 1 ? 25 : (Time.frame_u >> 6) == 3 ? 30 : Nominal;
    const int64_t Seconds = Bcd(Time.hour) * 3600 + Bcd(Time.minute) * 60 + Bcd(Time.second);
    return Seconds * Rate + Bcd(Time.frame_u & 0x3F);
}

void ReadTitleTracks(const ifo_handle_t& Set, int TitleInSet, int Nominal, DvdTitle& Title) {
    const ttu_t& Unit = Set.vts_ptt_srpt->title[TitleInSet - 1];
    const pgcit_t& Chains = *Set.vts_pgcit;
    const auto ChainOf = [&Chains](int Number) -> const pgc_t* {
        return Number >= 1 && Number <= Chains.nr_of_pgci_srp ? Chains.pgci_srp[Number - 1].pgc
                                                              : nullptr;
    };
    // Chapters: the chains in the order the chapters first name them, one after another.
    std::vector<int> Taken;
    std::vector<int64_t> ChainStart;
    int64_t Run = 0;
    for (int I = 0; I < Unit.nr_of_ptts; ++I) {
        const pgc_t* Chain = ChainOf(Unit.ptt[I].pgcn);
        if (!Chain)
            continue;
        auto Found = std::find(Taken.begin(), Taken.end(), Unit.ptt[I].pgcn);
        if (Found == Taken.end()) {
            Taken.push_back(Unit.ptt[I].pgcn);
            ChainStart.push_back(Run);
            Run += DvdTimeFrames(Chain->playback_time, Nominal);
            Found = Taken.end() - 1;
        }
        Title.ChapterFrames.push_back(ChainStart[Found - Taken.begin()] +
                                      ProgramStart(*Chain, Unit.ptt[I].pgn, Nominal));
    }

    const pgc_t* First = Unit.nr_of_ptts > 0 ? ChainOf(Unit.ptt[0].pgcn) : nullptr;
    const vtsi_mat_t& Attributes = *Set.vtsi_mat;
    if (!First)
        return;
    for (int I = 0; I < std::min<int>(Attributes.nr_of_vts_audio_streams, 8); ++I) {
        // The chain says whether the stream is there and which stream number carries it.
        const uint16_t Control = First->audio_control[I];
        if (!(Control & 0x8000))
            continue;
        const audio_attr_t& Audio = Attributes.vts_audio_attr[I];
        const AudioFormat Format = FormatOf(Audio.audio_format);
        SourceTrack Track;
        Track.Index = int(Title.Tracks.size()) + 1;
        Track.Language = LanguageOf(Audio.lang_type, Audio.lang_code);
        Track.Codec = QString::fromLatin1(Format.Codec);
        Track.Channels = Audio.channels + 1;
        Track.SampleRate = Audio.sample_frequency == 1 ? 96000 : 48000;
        Track.StreamId = Format.FirstId ? Format.FirstId + (Control >> 8 & 7) : 0;
        Title.Tracks.append(Track);
    }
    const bool Wide = Attributes.vts_video_attr.display_aspect_ratio == 3;
    int Subtitles = 0;
    for (int I = 0; I < std::min<int>(Attributes.nr_of_vts_subp_streams, 32); ++I) {
        const uint32_t Control = First->subp_control[I];
        if (!(Control & 0x80000000u))
            continue;
        SourceTrack Track;
        Track.Kind = TrackKind::Subtitle;
        Track.Index = ++Subtitles;
        Track.Language =
            LanguageOf(Attributes.vts_subp_attr[I].type, Attributes.vts_subp_attr[I].lang_code);
        Track.Codec = QStringLiteral("DVD subpicture");
        // The stream for a wide picture's own shape, else the 4:3 one.
        Track.StreamId = 0x20 + int(Wide ? Control >> 16 & 0x1F : Control >> 24 & 0x1F);
        Title.Tracks.append(Track);
    }
}
