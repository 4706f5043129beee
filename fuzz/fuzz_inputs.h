#pragma once

// How the fuzz targets read their input, shared with the seed generator so the
// seeds are inputs the targets understand.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

// fuzz_ini: "section\0key\0value\0probe section\0probe key\0" and then the
// file's content (which may hold further NULs). An input with fewer fields is
// the content alone, and the fixed names below are used.
struct IniFuzzInput {
    QString Section = QStringLiteral("Filters");
    QString Key = QStringLiteral("filter extreme");
    QString Value = QStringLiteral("1");
    QString ProbeSection = QStringLiteral("Filters");
    QString ProbeKey = QStringLiteral("filters visible");
    QByteArray Content;

    static constexpr int Fields = 5;

    static IniFuzzInput Parse(const uint8_t* Data, size_t Size) {
        const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
        IniFuzzInput Input;
        QList<QString> Names;
        qsizetype Begin = 0;
        for (int I = 0; I < Fields; ++I) {
            const qsizetype End = Bytes.indexOf('\0', Begin);
            if (End < 0) {
                Input.Content = Bytes;
                return Input;
            }
            Names.append(QString::fromUtf8(Bytes.mid(Begin, End - Begin)));
            Begin = End + 1;
        }
        Input.Section = Names[0];
        Input.Key = Names[1];
        Input.Value = Names[2];
        Input.ProbeSection = Names[3];
        Input.ProbeKey = Names[4];
        Input.Content = Bytes.mid(Begin);
        return Input;
    }

    QByteArray Encode() const {
        QByteArray Bytes;
        for (const QString& Field : {Section, Key, Value, ProbeSection, ProbeKey})
            Bytes += Field.toUtf8() + '\0';
        return Bytes + Content;
    }
};

// fuzz_number_text: a double as its eight bytes (machine order), a count of
// decimals as one signed byte, then the text in UTF-8. A shorter input is the
// text alone, with the value and decimals below.
struct NumberFuzzInput {
    double Value = 1.77778;
    int Digits = 2;
    QString Text;

    static constexpr size_t Header = sizeof(double) + 1;

    static NumberFuzzInput Parse(const uint8_t* Data, size_t Size) {
        NumberFuzzInput Input;
        if (Size >= Header) {
            std::memcpy(&Input.Value, Data, sizeof(double));
            Input.Digits = int8_t(Data[sizeof(double)]);
            Data += Header;
            Size -= Header;
        }
        Input.Text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
        return Input;
    }

    QByteArray Encode() const {
        QByteArray Bytes(reinterpret_cast<const char*>(&Value), sizeof(double));
        return Bytes + char(int8_t(Digits)) + Text.toUtf8();
    }
};

// fuzz_decoder: four bytes that choose the calls, then the file.
//   byte 0: frames taken after Open (0 to 3)
//   byte 1: frames then skipped (0 to 31)
//   byte 2: where Seek goes: (byte - 8) / 240 of the file size, so a little
//           before the start and after the end too
//   byte 3: frames taken after the seek (0 to 3)
struct DecoderFuzzInput {
    int FramesFirst = 1;
    int SkipCount = 2;
    int SeekAt = 128;
    int FramesAfterSeek = 2;
    QByteArray File;

    static constexpr size_t Header = 4;

    static DecoderFuzzInput Parse(const uint8_t* Data, size_t Size) {
        DecoderFuzzInput Input;
        if (Size < Header)
            return Input;
        Input.FramesFirst = Data[0] & 3;
        Input.SkipCount = Data[1] & 31;
        Input.SeekAt = Data[2];
        Input.FramesAfterSeek = Data[3] & 3;
        Input.File =
            QByteArray(reinterpret_cast<const char*>(Data + Header), qsizetype(Size - Header));
        return Input;
    }

    int64_t SeekPosition(int64_t FileSize) const { return (SeekAt - 8) * FileSize / 240; }

    QByteArray Encode() const {
        QByteArray Bytes;
        for (const int Byte : {FramesFirst, SkipCount, SeekAt, FramesAfterSeek})
            Bytes += char(Byte);
        return Bytes + File;
    }
};

// fuzz_dvd: the files of a DVD's VIDEO_TS folder, each after its length as four bytes (least
// significant first): VIDEO_TS.IFO, VTS_01_0.IFO, VTS_01_1.VOB. A length past the end of the
// input takes what is left; a file the input does not reach is not there.
struct DvdFuzzInput {
    QList<QByteArray> Files; // in the order above, as many as the input holds

    static constexpr int Count = 3;

    static DvdFuzzInput Parse(const uint8_t* Data, size_t Size) {
        DvdFuzzInput Input;
        size_t At = 0;
        while (Input.Files.size() < Count && At + 4 <= Size) {
            const size_t Length = size_t(Data[At]) | size_t(Data[At + 1]) << 8 |
                                  size_t(Data[At + 2]) << 16 | size_t(Data[At + 3]) << 24;
            At += 4;
            const size_t Taken = Length < Size - At ? Length : Size - At;
            Input.Files.append(
                QByteArray(reinterpret_cast<const char*>(Data + At), qsizetype(Taken)));
            At += Taken;
        }
        return Input;
    }

    QByteArray Encode() const {
        QByteArray Bytes;
        for (const QByteArray& File : Files) {
            const uint32_t Length = uint32_t(File.size());
            for (int Shift = 0; Shift < 32; Shift += 8)
                Bytes += char((Length >> Shift) & 0xFF);
            Bytes += File;
        }
        return Bytes;
    }
};
