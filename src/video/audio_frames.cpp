/*
 * Finds the first audio frame header of a given coding in a buffer and reads its codec, channels,
 * sample rate and bitrate from fixed bit positions. A bit reader serves all four decoders.
 * ReadAudioFrame tries every byte offset: a sync pattern is checked first, then the decoder, and a
 * decoder that meets a reserved field returns empty facts so the scan moves on. DVD LPCM has no
 * in-stream header and is read from its packet header instead.
 */
#include "video/audio_frames.h"

#include <array>

namespace {

// Reads Count bits from a bit position, most significant first.
int Bits(const uint8_t* Data, int From, int Count) {
    int Value = 0;
    for (int I = From; I < From + Count; ++I)
        Value = Value << 1 | ((Data[I / 8] >> (7 - I % 8)) & 1);
    return Value;
}

constexpr std::array Ac3SampleRates{48000, 44100, 32000};
// The full-range channels of each audio coding mode (acmod).
constexpr std::array Ac3Channels{2, 1, 2, 3, 3, 4, 4, 5};

// Bsid above 10 is read as E-AC-3, whose header carries its own frame size and block count; other
// values are read with the AC-3 size table.
AudioFrameFacts Ac3(const uint8_t* Frame) {
    const int Bsid = Bits(Frame, 40, 5);
    if (Bsid > 10) {
        // E-AC-3: the frame states its size, its rate follows from that and its blocks.
        const int Words = Bits(Frame, 21, 11) + 1;
        const int Fscod = Bits(Frame, 32, 2);
        const int Code = Bits(Frame, 34, 2);
        const int Rate = Fscod < 3 ? Ac3SampleRates[Fscod] : Ac3SampleRates[Code] / 2;
        // A reduced sample rate (Fscod 3) always has six blocks, and Code then gives the rate
        // instead of the block count.
        const int Blocks = Fscod < 3 ? std::array{1, 2, 3, 6}[Code] : 6;
        const int Channels = Ac3Channels[Bits(Frame, 36, 3)] + Bits(Frame, 39, 1);
        // Bits per frame times frames per second: 1536 words at 48000 Hz with six blocks is 24576
        // bits times 48000 over 1536 samples, or 768 kbps.
        return {QStringLiteral("E-AC-3"), Channels, Rate,
                int(int64_t(Words) * 16 * Rate / (Blocks * 256) / 1000)};
    }
    static constexpr std::array Rates{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                      192, 224, 256, 320, 384, 448, 512, 576, 640};
    const int Fscod = Bits(Frame, 32, 2);
    // The six-bit frame size code comes in pairs per bitrate, so halving it gives the row of
    // Rates; codes from 38 up are past the table and rejected.
    const int Code = Bits(Frame, 34, 6) >> 1;
    if (Fscod == 3 || Code >= int(Rates.size()))
        return {};
    // The low-frequency channel's flag follows the mix levels the coding mode carries.
    const int Acmod = Bits(Frame, 48, 3);
    // The optional two-bit fields start at bit 51; for example acmod 7 (three front, two surround)
    // skips two of them, so the flag is at bit 55 and a set flag gives 5 + 1 = 6 channels.
    int At = 51;
    if ((Acmod & 1) && Acmod != 1)
        At += 2;
    if (Acmod & 4)
        At += 2;
    if (Acmod == 2)
        At += 2;
    return {QStringLiteral("AC-3"), Ac3Channels[Acmod] + Bits(Frame, At, 1), Ac3SampleRates[Fscod],
            Rates[Code]};
}

AudioFrameFacts Dts(const uint8_t* Frame) {
    static constexpr std::array Channels{1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6, 6, 7, 8, 8};
    static constexpr std::array SampleRates{0,     8000, 16000, 32000, 0,     0,     11025, 22050,
                                            44100, 0,    0,     12000, 24000, 48000, 0,     0};
    static constexpr std::array Rates{
        32,  56,   64,   96,   112,  128,  192,  224,  256,  320,  384,  448,  512,  576, 640, 768,
        896, 1024, 1152, 1280, 1344, 1408, 1411, 1472, 1536, 1920, 2048, 3072, 3840, 0,   0,   0};
    // Channel layouts from 16 up are not in the table and give 0 channels; the sample-rate and
    // bitrate tables hold 0 for their unused codes.
    const int Amode = Bits(Frame, 60, 6);
    // Any nonzero value of the two low-frequency bits counts as one extra channel.
    const int Lfe = Bits(Frame, 85, 2) != 0 ? 1 : 0;
    return {QStringLiteral("DTS"), Amode < 16 ? Channels[Amode] + Lfe : 0,
            SampleRates[Bits(Frame, 66, 4)], Rates[Bits(Frame, 70, 5)]};
}

AudioFrameFacts Mpeg(const uint8_t* Frame) {
    // Version 1 is reserved and refused below.
    const int Version = Bits(Frame, 11, 2); // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    // The two layer bits count down, so code 3 is layer 1 and code 0 gives 4, which is refused.
    const int Layer = 4 - Bits(Frame, 13, 2);
    const int Index = Bits(Frame, 16, 4);
    const int RateIndex = Bits(Frame, 20, 2);
    if (Version == 1 || Layer == 4 || Index == 15 || RateIndex == 3)
        return {};
    static constexpr int Rates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };
    // Rows 0 to 2 are MPEG-1 layers 1 to 3; MPEG-2 and 2.5 share row 3 for layer 1 and row 4 for
    // layers 2 and 3. MPEG-1 layer 2 with index 11 gives 224 kbps; index 0 (free format) gives 0.
    const int Table = Version == 3 ? Layer - 1 : Layer == 1 ? 3 : 4;
    static constexpr std::array SampleRates{44100, 48000, 32000};
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it, so rate code 1 under MPEG-2 gives
    // 24000 Hz.
    const int Divisor = Version == 3 ? 1 : Version == 2 ? 2 : 4;
    // Channel mode 3 is single channel; every other mode counts as two.
    return {QStringLiteral("MP%1").arg(Layer), Bits(Frame, 24, 2) == 3 ? 1 : 2,
            SampleRates[RateIndex] / Divisor, Rates[Table][Index]};
}

AudioFrameFacts Aac(const uint8_t* Frame) {
    static constexpr std::array SampleRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                            22050, 16000, 12000, 11025, 8000,  7350};
    const int RateIndex = Bits(Frame, 18, 4);
    const int Config = Bits(Frame, 23, 3);
    if (RateIndex >= int(SampleRates.size()))
        return {};
    // ADTS states no bitrate. Channel configuration 7 means 8 channels, and configuration 0 leaves
    // the count at 0.
    return {QStringLiteral("AAC"), Config == 7 ? 8 : Config, SampleRates[RateIndex], 0};
}

// Whether a frame header of Coding starts at Data, and how many bytes it needs.
int HeaderBytes(AudioCoding Coding, const uint8_t* Data) {
    switch (Coding) {
    case AudioCoding::Ac3:
        return Data[0] == 0x0B && Data[1] == 0x77 ? 8 : 0;
    case AudioCoding::Dts:
        return Data[0] == 0x7F && Data[1] == 0xFE && Data[2] == 0x80 && Data[3] == 0x01 ? 11 : 0;
    case AudioCoding::MpegAudio:
        // Besides the 11 sync bits, the layer bits must not be 00, which is not an MPEG audio
        // layer.
        return Data[0] == 0xFF && (Data[1] & 0xE0) == 0xE0 && (Data[1] & 0x06) != 0 ? 4 : 0;
    case AudioCoding::Aac:
        // The mask leaves the 12 sync bits and the two layer bits, which ADTS sets to 0.
        return Data[0] == 0xFF && (Data[1] & 0xF6) == 0xF0 ? 7 : 0;
    }
    return 0;
}

} // namespace

AudioFrameFacts ReadAudioFrame(AudioCoding Coding, const uint8_t* Data, int64_t Size) {
    // Each offset needs 11 bytes, the longest header here (DTS), so every decoder's bit reads stay
    // inside Size; less than 11 bytes gives empty facts.
    for (int64_t At = 0; At + 11 <= Size; ++At) {
        const uint8_t* Frame = Data + At;
        if (HeaderBytes(Coding, Frame) == 0)
            continue;
        AudioFrameFacts Facts;
        switch (Coding) {
        case AudioCoding::Ac3:
            Facts = Ac3(Frame);
            break;
        case AudioCoding::Dts:
            Facts = Dts(Frame);
            break;
        case AudioCoding::MpegAudio:
            Facts = Mpeg(Frame);
            break;
        case AudioCoding::Aac:
            Facts = Aac(Frame);
            break;
        }
        // A sync pattern whose fields a decoder rejects is taken as a false match, and the search
        // goes on at the next byte.
        if (!Facts.Codec.isEmpty())
            return Facts;
    }
    return {};
}

AudioFrameFacts ReadLpcmHeader(const uint8_t* Header, int64_t Size) {
    // Only Header[1] is read, but three bytes are required.
    if (Size < 3)
        return {};
    static constexpr std::array SampleSizes{16, 20, 24, 0};
    // Inside this function the local Bits hides the bit reader. Sample size code 3 gives 0 bits
    // and so a bitrate of 0.
    const int Bits = SampleSizes[Header[1] >> 6];
    const int Rate = (Header[1] >> 4 & 3) == 0 ? 48000 : 96000;
    const int Channels = (Header[1] & 7) + 1;
    // Bitrate is bits times rate times channels: 16-bit stereo at 48000 Hz gives 16 * 48000 / 1000
    // * 2 = 1536 kbps.
    return {QStringLiteral("LPCM"), Channels, Rate, Bits * Rate / 1000 * Channels};
}
