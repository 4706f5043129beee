/*
 * Loads and saves the main window's, filter, target and overhead settings as keys of the settings
 * file, one section per group. Most reads pass the struct's own default as the fallback, so a
 * missing or non-integer key keeps it; widths, item ids and the aspect ratio are also checked
 * against their ranges. Savers write key by key. The main and overhead saves route integer fields
 * typed as text through Unsaved, which writes the valid ones and raises once at the end for the
 * rest.
 */
#include "core/settings.h"

#include "core/errors.h"
#include "core/ini_func.h"
#include "core/std_func.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString Resolution = QStringLiteral("Resolution");
const QString Bitrate = QStringLiteral("Bitrate");
const QString Misc = QStringLiteral("Misc");
const QString Filters = QStringLiteral("Filters");
const QString Overhead = QStringLiteral("Overhead");
const QString Target = QStringLiteral("Target");

// An item id outside the list selects the default item rather than none.
int ReadItem(const QString& Section, const QString& Key, int Default, int Count) {
    const int Id = IniReadInteger(Section, Key, Default);
    // With Count 6, stored ids 0 to 5 are kept and 6 or -1 give Default; a text that is not an
    // integer already gives Default at the read.
    return Id >= 0 && Id < Count ? Id : Default;
}

// Candidate widths: a width beyond any video frame would only make the
// candidate list endless, one below 1 is no size at all.
constexpr int NarrowestCandidate = 1;
constexpr int WidestCandidate = 16384;

// Clamps rather than falling back: a stored 20000 reads as 16384 and 0 as 1; only a missing or
// non-integer key gives Default.
int ReadWidth(const QString& Key, int Default) {
    return std::clamp(IniReadInteger(Resolution, Key, Default), NarrowestCandidate,
                      WidestCandidate);
}

// The keys of one save whose values are not numbers: each is left out, the
// others are written, and the save raises at its end naming them all.
class Unsaved {
public:
    // Writes Text as an integer key, or notes why it cannot.
    void WriteInteger(const QString& Section, const QString& Key, const QString& Text) {
        // Checked before converting, so StrToInt only sees integer text; the EConvertError below
        // is built just for its message and is not thrown.
        if (IsInteger(Text))
            IniWriteInteger(Section, Key, StrToInt(Text));
        else
            Keys << QStringLiteral("\"%1\" (%2)").arg(Key, EConvertError(Text).message());
    }
    void RaiseIfAny() const {
        if (!Keys.isEmpty())
            throw KadrelError(QStringLiteral("These settings were not saved: ") +
                              Keys.join(QStringLiteral(", ")));
    }

private:
    QStringList Keys;
};

} // namespace

MainSettings LoadMainSettings() {
    MainSettings S;
    S.MinWidth = ReadWidth(QStringLiteral("min width"), S.MinWidth);
    S.MaxWidth = ReadWidth(QStringLiteral("max width"), S.MaxWidth);
    // A smallest width above the largest leaves no candidate: both take their
    // defaults, so no file can make the list impossible.
    if (S.MinWidth > S.MaxWidth) {
        // Both revert even when only one is odd: a min of 900 with a max of 640 gives the two
        // defaults, not 640 and 640.
        S.MinWidth = MainSettings().MinWidth;
        S.MaxWidth = MainSettings().MaxWidth;
    }
    // A ratio that is not a positive number would leave the calculator
    // without a usable ratio from the start: keep 16 : 9 instead.
    const double Ratio = TextToFloat(
        IniReadString(Resolution, QStringLiteral("aspect ratio"), FloatToText(S.AspectRatio, 2)));
    // NaN and infinity fail isfinite, and 0 or a negative fails the second test; the same check
    // covers a default text that does not parse back.
    if (std::isfinite(Ratio) && Ratio > 0)
        S.AspectRatio = Ratio;
    // Six multiplier items each; an out-of-range id selects item 4.
    S.WidthMultiplierId = ReadItem(Resolution, QStringLiteral("width multiplier id"), 4, 6);
    S.HeightMultiplierId = ReadItem(Resolution, QStringLiteral("height multiplier id"), 4, 6);
    S.Duration = IniReadString(Bitrate, QStringLiteral("duration"), S.Duration);
    S.ExternalAudio = IniReadBool(Bitrate, QStringLiteral("external audio"), S.ExternalAudio);
    // Read only when audio is not external, so ExternalAudio must be read first; with external
    // audio the struct's default bitrate stays.
    if (!S.ExternalAudio)
        S.AudioBitrate = IniReadInteger(Bitrate, QStringLiteral("audio bitrate"), S.AudioBitrate);
    S.Size = IniReadInteger(Bitrate, QStringLiteral("size"), S.Size);
    S.Fps = ReadItem(Bitrate, QStringLiteral("fps"), 2, 8);
    S.ShowVideoSize = IniReadBool(Bitrate, QStringLiteral("show video size"), S.ShowVideoSize);
    S.RetrieveVobDuration =
        IniReadBool(Misc, QStringLiteral("retrieve vob duration"), S.RetrieveVobDuration);
    return S;
}

void SaveMainSettings(const MainSettingsOnExit& V) {
    Unsaved Left;
    // Stored as text with two decimals, the form LoadMainSettings reads back through TextToFloat.
    IniWriteString(Resolution, QStringLiteral("aspect ratio"), FloatToText(V.AspectRatio, 2));
    IniWriteInteger(Resolution, QStringLiteral("width multiplier id"), V.WidthMultiplierId);
    IniWriteInteger(Resolution, QStringLiteral("height multiplier id"), V.HeightMultiplierId);
    IniWriteString(Bitrate, QStringLiteral("duration"), V.Duration);
    // An empty audio text or external audio leaves the stored bitrate as it was instead of
    // reporting it unsaved.
    if (!V.Audio.isEmpty() && !V.ExternalAudio)
        Left.WriteInteger(Bitrate, QStringLiteral("audio bitrate"), V.Audio);
    IniWriteBool(Bitrate, QStringLiteral("external audio"), V.ExternalAudio);
    // A size that is not an integer is named in the final error instead of stopping the save here.
    Left.WriteInteger(Bitrate, QStringLiteral("size"), V.Size);
    IniWriteInteger(Bitrate, QStringLiteral("fps"), V.Fps);
    IniWriteBool(Bitrate, QStringLiteral("show video size"), V.ShowVideoSize);
    // Raised only after every other key is written, so one bad field does not lose the rest; a
    // writer's EInOutError still stops the save at its key.
    Left.RaiseIfAny();
}

FilterSettings LoadFilterSettings() {
    FilterSettings F;
    F.Visible = IniReadBool(Filters, QStringLiteral("filters visible"), F.Visible);
    F.Extreme = IniReadBool(Filters, QStringLiteral("filter extreme"), F.Extreme);
    F.Sake = IniReadBool(Filters, QStringLiteral("sake only"), F.Sake);
    F.Perfect = IniReadBool(Filters, QStringLiteral("perfect only"), F.Perfect);
    F.Pairs = IniReadBool(Filters, QStringLiteral("filter pairs"), F.Pairs);
    F.WideAutosize = IniReadBool(Filters, QStringLiteral("autosize wide"), F.WideAutosize);
    return F;
}

void SaveFilterSettings(const FilterSettings& F) {
    IniWriteBool(Filters, QStringLiteral("filters visible"), F.Visible);
    IniWriteBool(Filters, QStringLiteral("filter extreme"), F.Extreme);
    IniWriteBool(Filters, QStringLiteral("sake only"), F.Sake);
    IniWriteBool(Filters, QStringLiteral("perfect only"), F.Perfect);
    IniWriteBool(Filters, QStringLiteral("filter pairs"), F.Pairs);
    IniWriteBool(Filters, QStringLiteral("autosize wide"), F.WideAutosize);
}

TargetSettings LoadTargetSettings() {
    TargetSettings T;
    T.Container = IniReadString(Target, QStringLiteral("container"), T.Container);
    T.VideoCodec = IniReadString(Target, QStringLiteral("video codec"), T.VideoCodec);
    T.AudioCodec = IniReadString(Target, QStringLiteral("audio codec"), T.AudioCodec);
    T.Anamorphic = IniReadBool(Target, QStringLiteral("anamorphic"), T.Anamorphic);
    return T;
}

void SaveTargetSettings(const TargetSettings& T) {
    IniWriteString(Target, QStringLiteral("container"), T.Container);
    IniWriteString(Target, QStringLiteral("video codec"), T.VideoCodec);
    IniWriteString(Target, QStringLiteral("audio codec"), T.AudioCodec);
    IniWriteBool(Target, QStringLiteral("anamorphic"), T.Anamorphic);
}

OverheadSettings LoadOverheadSettings() {
    OverheadSettings O;
    O.StandardAvi = IniReadBool(Overhead, QStringLiteral("standard avi"), O.StandardAvi);
    O.AudioType = IniReadInteger(Overhead, QStringLiteral("audio type"), O.AudioType);
    // Kept as text; its fallback is 1 rather than the struct's value, so a missing or non-integer
    // key gives "1".
    O.AudioInterleave =
        QString::number(IniReadInteger(Overhead, QStringLiteral("audio interleave"), 1));
    O.UseFrames = IniReadBool(Overhead, QStringLiteral("use frames"), O.UseFrames);
    O.CalcOverhead = IniReadBool(Overhead, QStringLiteral("calculate overhead"), O.CalcOverhead);
    return O;
}

void SaveOverheadSettings(const OverheadSettings& O) {
    Unsaved Left;
    IniWriteBool(Overhead, QStringLiteral("standard avi"), O.StandardAvi);
    IniWriteInteger(Overhead, QStringLiteral("audio type"), O.AudioType);
    // Interleave and use frames are saved only for audio type 2; other types leave their stored
    // values untouched.
    if (O.AudioType == 2) {
        Left.WriteInteger(Overhead, QStringLiteral("audio interleave"), O.AudioInterleave);
        IniWriteBool(Overhead, QStringLiteral("use frames"), O.UseFrames);
    }
    IniWriteBool(Overhead, QStringLiteral("calculate overhead"), O.CalcOverhead);
    Left.RaiseIfAny();
}
