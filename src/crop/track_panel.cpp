/*
 * Shows the session source's audio and subtitle tracks as checkable rows and writes back the
 * checked ones. Each row keeps its track's kind and index as item data, so TakeChoice rebuilds
 * both lists from the rows alone. ShowTracks runs again on each sourceChanged, and Filling keeps
 * the itemChanged signals of its own filling from being taken as a choice.
 */
#include "crop/track_panel.h"

#include "session/session.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data roles beside the shown text: the track's kind as an int, and its index in the source.
constexpr int KindRole = Qt::UserRole;
constexpr int IndexRole = Qt::UserRole + 1;

} // namespace

TrackPanel::TrackPanel(Session& Live, QWidget* Parent)
    : QWidget(Parent), Live(Live), List(new QTreeWidget(this)),
      CopyAudio(new QCheckBox(QStringLiteral("Copy the audio as it is"), this)) {
    List->setObjectName(QStringLiteral("lTracks"));
    List->setHeaderHidden(true);
    List->setRootIsDecorated(false);
    List->setAlternatingRowColors(true);
    CopyAudio->setObjectName(QStringLiteral("cCopyAudio"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(List);
    Layout->addWidget(CopyAudio);
    connect(&Live, &Session::sourceChanged, this, &TrackPanel::ShowTracks);
    // A row's check and the copy box both end in TakeChoice, which writes the whole choice anew.
    connect(List, &QTreeWidget::itemChanged, this, &TrackPanel::TakeChoice);
    connect(CopyAudio, &QCheckBox::toggled, this, &TrackPanel::TakeChoice);
    ShowTracks();
}

void TrackPanel::ShowTracks() {
    Filling = true;
    List->clear();
    const SourceInfo& Source = Live.Source();
    for (const SourceTrack& Track : Source.Tracks) {
        const bool Audio = Track.Kind == TrackKind::Audio;
        auto* Item = new QTreeWidgetItem(
            List, {(Audio ? QStringLiteral("Audio %1: ") : QStringLiteral("Subtitle %1: "))
                       .arg(Track.Index) +
                   DescribeTrack(Track)});
        Item->setData(0, KindRole, int(Track.Kind));
        Item->setData(0, IndexRole, Track.Index);
        // Checked where the session's current choice already lists this index.
        const QList<int>& Chosen = Audio ? Live.AudioTracks() : Live.SubtitleTracks();
        Item->setCheckState(0, Chosen.contains(Track.Index) ? Qt::Checked : Qt::Unchecked);
    }
    // One box for all audio: checked where any entry of the pass-through list is true.
    CopyAudio->setChecked(Live.AudioPassThrough().contains(true));
    // Hidden for a source without tracks.
    setVisible(!Source.Tracks.isEmpty());
    Filling = false;
}

void TrackPanel::TakeChoice() {
    if (Filling)
        return;
    QList<int> Audio, Subtitles;
    for (int I = 0; I < List->topLevelItemCount(); ++I) {
        const QTreeWidgetItem* Item = List->topLevelItem(I);
        if (Item->checkState(0) != Qt::Checked)
            continue;
        (Item->data(0, KindRole).toInt() == int(TrackKind::Audio) ? Audio : Subtitles)
            .append(Item->data(0, IndexRole).toInt());
    }
    // Every chosen audio track gets the same pass-through flag, one entry per track.
    Live.SetAudioTracks(Audio, QList<bool>(Audio.size(), CopyAudio->isChecked()));
    Live.SetSubtitleTracks(Subtitles);
}
