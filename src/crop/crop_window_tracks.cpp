#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "session/session.h"

// The open title's or file's audio and subtitle tracks, and the ones the
// encode takes: the session takes the first audio track in the user's
// language when the source opens; the user may take another, copy it as it
// is (its own bitrate then counts in the calculator) and keep a subtitle
// track.

namespace {

// Kind's tracks of Source added to Choice, each as "2 de, MPEG audio" with the
// whole description as its tip; the one numbered Chosen current.
void FillTracks(QComboBox* Choice, const SourceInfo& Source, TrackKind Kind, int Chosen) {
    for (const SourceTrack& Track : Source.Tracks) {
        if (Track.Kind != Kind)
            continue;
        const QString Language = Track.Language.isEmpty() ? QStringLiteral("?") : Track.Language;
        Choice->addItem(QStringLiteral("%1 %2, %3").arg(Track.Index).arg(Language, Track.Codec),
                        Track.Index);
        Choice->setItemData(Choice->count() - 1, DescribeTrack(Track), Qt::ToolTipRole);
        if (Track.Index == Chosen)
            Choice->setCurrentIndex(Choice->count() - 1);
    }
}

} // namespace

void TKadrel_Crop::ShowTrackChoice() {
    const SourceInfo& Source = Live.Source();
    Form->cAudioTrack->clear();
    FillTracks(Form->cAudioTrack, Source, TrackKind::Audio, Live.AudioTracks().value(0));
    Form->kCopyAudio->setChecked(Live.AudioPassThrough().value(0));
    Form->cSubtitle->clear();
    Form->cSubtitle->addItem(QStringLiteral("None"), 0);
    FillTracks(Form->cSubtitle, Source, TrackKind::Subtitle, Live.SubtitleTracks().value(0));
    Form->cSubtitle->setEnabled(Form->cSubtitle->count() > 1);
    Form->TrackPanel->setVisible(IsVideo(Source.Kind) && Form->cAudioTrack->count() > 0);
    LayOutSourceRows();
}

void TKadrel_Crop::ChooseTracks() {
    Live.SetAudioTracks({Form->cAudioTrack->currentData().toInt()},
                        {Form->kCopyAudio->isChecked()});
    const int Subtitle = Form->cSubtitle->currentData().toInt();
    Live.SetSubtitleTracks(Subtitle > 0 ? QList<int>{Subtitle} : QList<int>());
}
