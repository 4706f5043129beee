#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "session/session.h"

#include <QMenu>

// The open title's or file's audio and subtitle tracks, and the ones the
// encode takes: the session takes the first audio track in the user's
// language when the source opens; the user may tick others (the encode
// carries them in the order ticked), copy them as they are (their own
// bitrates then count in the calculator) and keep a subtitle track.

namespace {

// A track as the row names it: "2 de", the language "?" where it is not known.
QString ShortName(const SourceTrack& Track) {
    return QStringLiteral("%1 %2")
        .arg(Track.Index)
        .arg(Track.Language.isEmpty() ? QStringLiteral("?") : Track.Language);
}

// "2 de, MP2".
QString TrackName(const SourceTrack& Track) {
    return ShortName(Track) + QStringLiteral(", ") + Track.Codec;
}

// Kind's tracks of Source added to Choice, each as "2 de, MP2" with the whole
// description as its tip; the one numbered Chosen current.
void FillTracks(QComboBox* Choice, const SourceInfo& Source, TrackKind Kind, int Chosen) {
    for (const SourceTrack& Track : Source.Tracks) {
        if (Track.Kind != Kind)
            continue;
        Choice->addItem(TrackName(Track), Track.Index);
        Choice->setItemData(Choice->count() - 1, DescribeTrack(Track), Qt::ToolTipRole);
        if (Track.Index == Chosen)
            Choice->setCurrentIndex(Choice->count() - 1);
    }
}

// What the audio button shows of the chosen tracks: the one track's name, or
// the short names of several in their order ("2 de, 1 en").
QString ChosenText(const SourceInfo& Source, const QList<int>& Chosen) {
    QStringList Names;
    for (const int Number : Chosen)
        for (const SourceTrack& Track : Source.Tracks)
            if (Track.Kind == TrackKind::Audio && Track.Index == Number)
                Names << (Chosen.size() == 1 ? TrackName(Track) : ShortName(Track));
    return Names.join(QStringLiteral(", "));
}

} // namespace

void TKadrel_Crop::ShowTrackChoice() {
    const SourceInfo& Source = Live.Source();
    QMenu* Menu = Form->cAudioTrack->menu();
    Menu->clear();
    for (const SourceTrack& Track : Source.Tracks) {
        if (Track.Kind != TrackKind::Audio)
            continue;
        QAction* Item = Menu->addAction(TrackName(Track));
        Item->setCheckable(true);
        Item->setChecked(Live.AudioTracks().contains(Track.Index));
        Item->setData(Track.Index);
        Item->setToolTip(DescribeTrack(Track));
    }
    Form->cAudioTrack->setText(ChosenText(Source, Live.AudioTracks()));
    Form->kCopyAudio->setChecked(Live.AudioPassThrough().value(0));
    Form->cSubtitle->clear();
    Form->cSubtitle->addItem(QStringLiteral("None"), 0);
    FillTracks(Form->cSubtitle, Source, TrackKind::Subtitle, Live.SubtitleTracks().value(0));
    Form->cSubtitle->setEnabled(Form->cSubtitle->count() > 1);
    Form->TrackPanel->setVisible(IsVideo(Source.Kind) && !Menu->isEmpty());
    LayOutSourceRows();
}

void TKadrel_Crop::cAudioTrackTick(QAction* Track) {
    QList<int> Chosen = Live.AudioTracks();
    const int Number = Track->data().toInt();
    if (Track->isChecked()) {
        if (!Chosen.contains(Number))
            Chosen << Number;
    } else if (Chosen.size() > 1) {
        Chosen.removeAll(Number);
    } else {
        // The encode takes one track at least while the source has any.
        Track->setChecked(true);
        return;
    }
    Live.SetAudioTracks(Chosen, QList<bool>(Chosen.size(), Form->kCopyAudio->isChecked()));
    Form->cAudioTrack->setText(ChosenText(Live.Source(), Chosen));
}

void TKadrel_Crop::ChooseTracks() {
    const QList<int>& Chosen = Live.AudioTracks();
    Live.SetAudioTracks(Chosen, QList<bool>(Chosen.size(), Form->kCopyAudio->isChecked()));
    const int Subtitle = Form->cSubtitle->currentData().toInt();
    Live.SetSubtitleTracks(Subtitle > 0 ? QList<int>{Subtitle} : QList<int>());
}
