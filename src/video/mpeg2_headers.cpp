#include "video/mpeg2_headers.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int SequenceExtensionId = 1;
constexpr int SequenceDisplayExtensionId = 2;
constexpr int PictureCodingExtensionId = 8;
constexpr int MacroblockRows = 16;

// Position of the next start code prefix 00 00 01 at or after From, or Size. It looks for the
// 01 byte with memchr, which passes over the bulk of a picture's bytes many at a time: a scan of
// every picture of a film costs little more than reading it.
size_t NextStartCode(const uint8_t* Data, size_t Size, size_t From) {
    size_t I = From + 2;
    while (I + 1 < Size) {
        const auto* One = static_cast<const uint8_t*>(std::memchr(Data + I, 1, Size - 1 - I));
        if (!One)
            break;
        I = size_t(One - Data);
        if (Data[I - 1] == 0 && Data[I - 2] == 0)
            return I - 2;
        ++I;
    }
    return Size;
}

// frame_rate_code 1..8 of Table 6-4 as fractions.
constexpr int RateTable[9][2] = {{0, 1},  {24000, 1001}, {24, 1},       {25, 1}, {30000, 1001},
                                 {30, 1}, {50, 1},       {60000, 1001}, {60, 1}};

// MPEG-1 sample aspects (height / width of a sample, Table 2-D.10 of 11172-2) by code.
constexpr double Mpeg1SampleHeight[15] = {0,      1.0,    0.6735, 0.7031, 0.7615,
                                          0.8055, 0.8437, 0.8935, 0.9157, 0.9815,
                                          1.0255, 1.0695, 1.0950, 1.1575, 1.2015};

// The picture coding extension right after the picture header at From, when there is one:
// 4 bits id, four 4-bit f_codes, 2 bits intra_dc_precision, 2 bits picture_structure, then
// top_field_first and five flags, repeat_first_field.
void ReadPictureCodingExtension(const uint8_t* Data, size_t Size, size_t From,
                                PictureStart& Picture) {
    const size_t Ext = NextStartCode(Data, Size, From);
    if (Ext + 9 > Size || Data[Ext + 3] != StartCode::Extension ||
        (Data[Ext + 4] >> 4) != PictureCodingExtensionId)
        return;
    const uint8_t* E = Data + Ext + 4;
    Picture.Structure = E[2] & 0x03;
    Picture.TopFieldFirst = (E[3] >> 7) & 0x01;
    Picture.RepeatFirstField = (E[3] >> 1) & 0x01;
    Picture.ProgressiveFrame = (E[4] >> 7) & 0x01;
}

// The sequence display extension at E (after its start code), up to End: 4 bits id, 3 bits
// video_format, colour_description and, when set, three bytes of colour; then 14 bits
// display_horizontal_size, a marker bit, 14 bits display_vertical_size.
void ReadDisplayExtension(const uint8_t* E, const uint8_t* End, MpegSequenceHeader& Header) {
    const uint8_t* S = E + ((E[0] & 0x01) ? 4 : 1);
    if (S + 4 > End)
        return;
    Header.DisplayWidth = (S[0] << 6) | (S[1] >> 2);
    Header.DisplayHeight = ((S[1] & 0x01) << 13) | (S[2] << 5) | (S[3] >> 3);
}

} // namespace

bool ParseSequenceHeader(const uint8_t* Data, size_t Size, MpegSequenceHeader& Header) {
    size_t At = NextStartCode(Data, Size, 0);
    while (At < Size && Data[At + 3] != StartCode::Sequence)
        At = NextStartCode(Data, Size, At + 3);
    // start code, 12 bits width, 12 bits height, 4 bits aspect, 4 bits rate
    if (At + 8 > Size)
        return false;
    const uint8_t* P = Data + At + 4;
    Header = MpegSequenceHeader();
    Header.Width = (P[0] << 4) | (P[1] >> 4);
    Header.Height = ((P[1] & 0x0F) << 8) | P[2];
    Header.AspectCode = P[3] >> 4;
    const int RateCode = P[3] & 0x0F;
    if (RateCode >= 1 && RateCode <= 8) {
        Header.RateNum = RateTable[RateCode][0];
        Header.RateDen = RateTable[RateCode][1];
    }
    // The sequence extension and the display extension come next, before any GOP or
    // picture header.
    for (size_t Ext = NextStartCode(Data, Size, At + 4); Ext + 10 <= Size;
         Ext = NextStartCode(Data, Size, Ext + 3)) {
        const uint8_t Code = Data[Ext + 3];
        if (Code != StartCode::Extension) {
            if (Code == StartCode::Sequence || Code <= StartCode::LastSlice ||
                Code == StartCode::Gop)
                break;
            continue;
        }
        const uint8_t* E = Data + Ext + 4;
        if ((E[0] >> 4) == SequenceDisplayExtensionId) {
            ReadDisplayExtension(E, Data + Size, Header);
            continue;
        }
        if ((E[0] >> 4) != SequenceExtensionId)
            continue;
        Header.Mpeg2 = true;
        Header.Progressive = (E[1] >> 3) & 0x01;
        // horizontal and vertical size extensions: 2 bits each
        Header.Width |= (((E[1] & 0x01) << 1) | (E[2] >> 7)) << 12;
        Header.Height |= ((E[2] >> 5) & 0x03) << 12;
        // frame_rate_extension_n (2 bits) and _d (5 bits) in the last byte
        const int N = (E[5] >> 5) & 0x03, D = E[5] & 0x1F;
        Header.RateNum *= N + 1;
        Header.RateDen *= D + 1;
    }
    return true;
}

int ShownHeight(const MpegSequenceHeader& Header) {
    const int Padding = Header.Height - Header.DisplayHeight;
    if (Header.DisplayHeight > 0 && Padding > 0 && Padding < MacroblockRows)
        return Header.DisplayHeight;
    return Header.Height == 1088 ? 1080 : Header.Height;
}

double DisplayRatioOf(const MpegSequenceHeader& Header) {
    if (Header.Width <= 0 || Header.Height <= 0)
        return 0;
    const double Square = static_cast<double>(Header.Width) / Header.Height;
    if (!Header.Mpeg2) {
        if (Header.AspectCode < 1 || Header.AspectCode > 14)
            return 0;
        return Square / Mpeg1SampleHeight[Header.AspectCode];
    }
    switch (Header.AspectCode) {
    case 1:
        return Square;
    case 2:
        return 4.0 / 3.0;
    case 3:
        return 16.0 / 9.0;
    case 4:
        return 2.21;
    default:
        return 0;
    }
}

Fraction DisplayAspectOf(const MpegSequenceHeader& Header) {
    if (Header.Mpeg2) {
        switch (Header.AspectCode) {
        case 1:
            return {Header.Width, Header.Height};
        case 2:
            return {4, 3};
        case 3:
            return {16, 9};
        case 4:
            return {221, 100};
        }
    }
    const double Ratio = DisplayRatioOf(Header);
    return Ratio > 0 ? Fraction(std::llround(Ratio * 10000), 10000) : Fraction();
}

bool ParsePictureStart(const uint8_t* Data, size_t Size, PictureStart& Picture) {
    // A packet that starts a picture opens with a start code (sequence, GOP or picture
    // header); anything else is the tail of a picture cut by a seek.
    size_t At = NextStartCode(Data, Size, 0);
    if (At != 0)
        return false;
    Picture = PictureStart();
    for (; At < Size; At = NextStartCode(Data, Size, At + 3)) {
        const uint8_t Code = Data[At + 3];
        if (Code == StartCode::Gop)
            Picture.GopHeader = true;
        if (Code == StartCode::Picture) {
            // 10 bits temporal_reference, then 3 bits picture_coding_type
            if (At + 6 > Size)
                return false;
            Picture.TemporalReference = (Data[At + 4] << 2) | (Data[At + 5] >> 6);
            Picture.Bare = At == 0;
            Picture.CodingType = (Data[At + 5] >> 3) & 0x07;
            ReadPictureCodingExtension(Data, Size, At + 4, Picture);
            return Picture.CodingType != 0;
        }
        if (Code <= StartCode::LastSlice)
            return false;
    }
    return false;
}

bool FindPicture(const uint8_t* Data, size_t Size, size_t& At, PictureStart& Picture) {
    Picture = PictureStart();
    for (At = NextStartCode(Data, Size, At); At < Size; At = NextStartCode(Data, Size, At + 3)) {
        const uint8_t Code = Data[At + 3];
        if (Code == StartCode::Gop && At + 8 <= Size) {
            // 25 bits time_code, then closed_gop and broken_link
            Picture.GopHeader = true;
            Picture.ClosedGop = (Data[At + 7] >> 6) & 0x01;
        }
        if (Code == StartCode::Picture && At + 6 <= Size) {
            Picture.TemporalReference = (Data[At + 4] << 2) | (Data[At + 5] >> 6);
            Picture.CodingType = (Data[At + 5] >> 3) & 0x07;
            ReadPictureCodingExtension(Data, Size, At + 4, Picture);
            At += 4;
            if (Picture.CodingType != 0)
                return true;
            Picture = PictureStart();
        }
    }
    return false;
}

int PictureCodingType(const uint8_t* Data, size_t Size) {
    PictureStart Picture;
    return ParsePictureStart(Data, Size, Picture) ? Picture.CodingType : 0;
}

int PictureFields(const PictureStart& Picture, bool ProgressiveSequence) {
    if (Picture.Structure != 3 || !Picture.RepeatFirstField)
        return 2;
    if (ProgressiveSequence)
        return Picture.TopFieldFirst ? 6 : 4;
    return 3;
}
