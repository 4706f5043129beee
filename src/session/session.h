#pragma once

#include "core/bitrate_input.h"
#include "core/encode_job.h"
#include "core/std_func.h"

#include <QObject>

// The live job: what the user has set in every window, as numbers and
// fractions, and the source and crop the crop window opened. Each window
// holds the session by reference, writes what its user sets and redraws
// from what the session says changed; the outputs and the command line read
// the encode job it builds. One value, one copy: the frame rate shown in the
// main window is the rate every output writes.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* Parent = nullptr);

    // The frame-size calculator: the wanted display aspect as its two
    // numbers (eAspX : eAspY), the multipliers and the resolution on show
    // (NoValue for none).
    double AspectX() const { return AspX; }
    double AspectY() const { return AspY; }
    // AspectX / AspectY, raising the division errors for a zero side.
    double AspectRatio() const;
    void SetAspect(double X, double Y);
    // Ratio split into two numbers as the aspect edits show it (4 : 3,
    // 16 : 9 or Ratio : 1, the first to two decimals).
    void SetAspectRatio(double Ratio);
    int MultiplierX() const { return MulX; }
    int MultiplierY() const { return MulY; }
    void SetMultipliers(int X, int Y);
    int ResX() const { return Width; }
    int ResY() const { return Height; }
    bool HasResolution() const { return Width > 0 && Height > 0; }
    void SetResolution(int X, int Y);

    // The bitrate calculator's inputs. The frame rate is the source's exact
    // rate once one opens, or the rate the user chose.
    const BitrateInput& Bitrate() const { return Inputs; }
    // The main window's fields as read for a computation; says nothing.
    void SetBitrate(const BitrateInput& In);
    // Bitrate() as the encode spends it: the audio is the chosen tracks' share, every encoded
    // track at the typed bitrate (copied tracks already fill Audio with their own).
    BitrateInput SizedBitrate() const;
    // A running time or frame rate handed over by another window: said, so
    // the main window shows it.
    void SetDuration(int Seconds);
    void SetFrameRate(const Fraction& Rate);
    void SetOverhead(const OverheadOptions& Options);
    // The container and codecs the encodes write, whose overhead the bitrate allows for.
    void SetTarget(const EncodeTarget& Target);

    // Whether a .vob's running time is scanned when it opens (a setting).
    bool ScanVobDuration() const { return VobDuration; }
    void SetScanVobDuration(bool On) { VobDuration = On; }

    // The source the crop window opened (Kind None while none is), the
    // size of the picture on show and the crop on it.
    const SourceInfo& Source() const { return Opened; }
    void SetSource(const SourceInfo& Source);
    bool VideoOpen() const { return IsVideo(Opened.Kind); }
    // The open DGIndex project's path, empty while none is open.
    QString ProjectPath() const {
        return Opened.Kind == SourceKind::Project ? Opened.Path : QString();
    }
    void SetPictureSize(int Width, int Height);
    const CropMargins& Crop() const { return Margins; }
    void SetCrop(const CropMargins& Crop);
    // What the encode does with the source's scan, chosen in the crop window;
    // back to what the scan calls for whenever another source opens.
    ScanHandling ScanChoice() const { return Handling; }
    void SetScanHandling(ScanHandling Choice) { Handling = Choice; }

    // The source's tracks the encode takes, by number. A source opens with the first audio
    // track in the user's language (LANG) or else its first, encoded at the typed audio
    // bitrate, and no subtitles.
    const QList<int>& AudioTracks() const { return Audio; }
    const QList<bool>& AudioPassThrough() const { return PassThrough; }
    const QList<int>& SubtitleTracks() const { return Subtitles; }
    // The user takes these audio tracks, each copied as it is or encoded. Where one is
    // copied, the source's own bitrates fill the calculator's audio, each encoded track
    // counting the bitrate typed before; with none copied any more, the typed bitrate comes
    // back. Either is said, so the main window shows it.
    void SetAudioTracks(const QList<int>& Tracks, const QList<bool>& Copied);
    void SetSubtitleTracks(const QList<int>& Tracks);

    // The job as it stands: the source with the picture size on show, the
    // crop, the resolution, the frame rate and the scan handling. Its bitrates are the
    // calculator's to fill from Bitrate() (JobBitrate).
    EncodeJob Job() const;

signals:
    void aspectChanged();
    void durationChanged(int Seconds);
    void frameRateChanged(const Fraction& Rate);
    void sourceChanged();
    void audioChanged(double Kbps);

private:
    double AspX = 16, AspY = 9;
    int MulX = 16, MulY = 16;
    int Width = NoValue, Height = NoValue;
    BitrateInput Inputs;
    bool VobDuration = false;
    SourceInfo Opened;
    int PictureWidth = 0, PictureHeight = 0;
    CropMargins Margins;
    ScanHandling Handling = ScanHandling::FromSource;
    QList<int> Audio;
    QList<bool> PassThrough;
    QList<int> Subtitles;
    double EncodeKbps = 128; // the audio bitrate typed while no track was copied
};
