#pragma once

#include <QString>

// The keys of kadrel2.ini, section by section, as plain structs: each window
// maps its struct to and from its controls, and only this unit touches the
// file. Every key is read or written by its own call, in the order below (at
// close, inside one IniBatch, so the file is written once).

// What the main window starts with; defaults where the file has nothing
// usable.
struct MainSettings {
    int MinWidth = 32;   // 1 to MaxWidth
    int MaxWidth = 1024; // up to 16384
    double AspectRatio = 1.77778;
    int WidthMultiplierId = 4; // item of "1", "2", "4", "8", "16", "32"
    int HeightMultiplierId = 4;
    QString Duration = QStringLiteral("13000"); // the five digits of h:mm:ss
    bool ExternalAudio = false;
    int AudioBitrate = 128;
    int Size = 700;
    int Fps = 2; // item of "23.976", "24", "25", "29.97", "30", "50", "59.94", "60"
    bool ShowVideoSize = false;
    bool RetrieveVobDuration = false;
};

// Reads sections "Resolution", "Bitrate" and "Misc" key by key, in order.
MainSettings LoadMainSettings();

// The main window's values as they stand in its controls when it closes.
// A text that is not a number leaves its key out; the other keys are written.
struct MainSettingsOnExit {
    double AspectRatio;
    int WidthMultiplierId;
    int HeightMultiplierId;
    QString Duration;
    QString Audio;
    bool ExternalAudio;
    QString Size;
    int Fps;
    bool ShowVideoSize;
};

// Writes the keys in order; raises at a failing write, or after the last key
// naming every key left out for a text that is not a number.
void SaveMainSettings(const MainSettingsOnExit& Values);

struct FilterSettings {
    bool Visible = true;
    bool Extreme = false;
    bool Sake = false;
    bool Perfect = false;
    bool Pairs = false;
    // Autosize may go past 640 x 640, up to the source's size (or the widest
    // candidate while no source is open).
    bool WideAutosize = false;
};

FilterSettings LoadFilterSettings();
void SaveFilterSettings(const FilterSettings& Filters);

// Section "Overhead", the options window's description of the AVI file.
struct OverheadSettings {
    bool StandardAvi = true;
    int AudioType = 2; // 0 mp3 44.1 kHz, 1 mp3 48 kHz, 2 other; else none chosen
    QString AudioInterleave = QStringLiteral("1"); // as typed
    bool UseFrames = true;
    bool CalcOverhead = true;
};

// The target of the encodes: the command-line names of the container and
// codecs ("avi", "mpeg4", "mp3"), as the options window last left them.
struct TargetSettings {
    QString Container = QStringLiteral("avi");
    QString VideoCodec = QStringLiteral("mpeg4");
    QString AudioCodec = QStringLiteral("mp3");
    bool Anamorphic = false;
};
TargetSettings LoadTargetSettings();
void SaveTargetSettings(const TargetSettings& Target);

OverheadSettings LoadOverheadSettings();
// "audio interleave" and "use frames" are written only for type 2, the
// interleave through the strict integer conversion; an interleave that is not
// a number is left out, the other keys written, and the save then raises.
void SaveOverheadSettings(const OverheadSettings& Overhead);
