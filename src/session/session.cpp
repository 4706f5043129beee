#include "session/session.h"

#include "core/ratio_split.h"
#include "core/track_choice.h"

Session::Session(QObject* Parent) : QObject(Parent) {}

double Session::AspectRatio() const {
    return CheckedRatio(AspX, AspY);
}

void Session::SetAspect(double X, double Y) {
    if (X == AspX && Y == AspY)
        return;
    AspX = X;
    AspY = Y;
    emit aspectChanged();
}

void Session::SetAspectRatio(double Ratio) {
    const SplitRatio Split = SplitAspectRatio(Ratio);
    // The first number as the edit shows it, so the ratio computed from the
    // edits and from the session agree.
    SetAspect(TextToFloat(FloatToText(Split.Num, 2)), Split.Den);
}

void Session::SetMultipliers(int X, int Y) {
    MulX = X;
    MulY = Y;
}

void Session::SetResolution(int X, int Y) {
    Width = X;
    Height = Y;
}

// The main window's own fields: they already show what they hold, as typed
// (0:99:99 stays so), so nothing is redrawn.
void Session::SetBitrate(const BitrateInput& In) {
    Inputs = In;
}

// A running time or frame rate handed over is shown even where the session
// already holds it: the field may show something typed since.
void Session::SetDuration(int Seconds) {
    Inputs.Seconds = Seconds;
    emit durationChanged(Seconds);
}

void Session::SetFrameRate(const Fraction& Rate) {
    Inputs.FrameRate = Rate;
    emit frameRateChanged(Rate);
}

void Session::SetOverhead(const OverheadOptions& Options) {
    Inputs.Overhead = Options;
}

void Session::SetTarget(const EncodeTarget& Target) {
    Inputs.Target = Target;
}

void Session::SetSource(const SourceInfo& Source) {
    Opened = Source;
    PictureWidth = Source.Width;
    PictureHeight = Source.Height;
    Handling = ScanHandling::FromSource;
    Audio = DefaultAudioTracks(Source, LocaleLanguage(qEnvironmentVariable("LANG")));
    PassThrough = QList<bool>(Audio.size(), false);
    Subtitles.clear();
    emit sourceChanged();
}

void Session::SetAudioTracks(const QList<int>& Tracks, const QList<bool>& Copied) {
    const bool WasCopied = PassThrough.contains(true);
    if (!WasCopied && !Inputs.ExternalAudio)
        EncodeKbps = Inputs.Audio;
    Audio = Tracks;
    PassThrough = Copied;
    PassThrough.resize(Audio.size(), false);
    if (PassThrough.contains(true))
        Inputs.Audio = ChosenAudioKbps(Opened, Audio, PassThrough, int(EncodeKbps));
    else if (WasCopied)
        Inputs.Audio = EncodeKbps;
    else
        return;
    Inputs.ExternalAudio = false;
    emit audioChanged(Inputs.Audio);
}

BitrateInput Session::SizedBitrate() const {
    BitrateInput In = Inputs;
    if (!In.ExternalAudio && !Audio.isEmpty() && !PassThrough.contains(true))
        In.Audio = ChosenAudioKbps(Opened, Audio, PassThrough, int(In.Audio));
    return In;
}

void Session::SetSubtitleTracks(const QList<int>& Tracks) {
    Subtitles = Tracks;
}

void Session::SetPictureSize(int W, int H) {
    PictureWidth = W;
    PictureHeight = H;
}

void Session::SetCrop(const CropMargins& Crop) {
    Margins = Crop;
}

EncodeJob Session::Job() const {
    EncodeJob Job;
    Job.Source = Opened;
    Job.Source.Width = PictureWidth;
    Job.Source.Height = PictureHeight;
    Job.Crop = Margins;
    Job.AudioTracks = Audio;
    Job.AudioPassThrough = PassThrough;
    Job.SubtitleTracks = Subtitles;
    Job.Size.Width = HasResolution() ? Width : 0;
    Job.Size.Height = HasResolution() ? Height : 0;
    Job.FrameRate = Inputs.FrameRate;
    Job.Target = Inputs.Target;
    Job.Scan = Handling;
    return Job;
}
