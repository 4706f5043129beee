#pragma once

#include <QWidget>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
class Session;

// The audio and subtitle tracks of the title or program open in the crop window, one line
// each ("Audio 1: AC-3 5.1, 48 kHz, 448 kbit/s, en"), checked where the encode takes them,
// and whether the chosen audio is copied as it is. Reads the session's source and writes
// its choice; shows nothing for a source without tracks.
class TrackPanel : public QWidget {
    Q_OBJECT
public:
    explicit TrackPanel(Session& Live, QWidget* Parent = nullptr);

private:
    void ShowTracks();
    void TakeChoice();

    Session& Live;
    QTreeWidget* List;    // lTracks
    QCheckBox* CopyAudio; // cCopyAudio
    bool Filling = false; // the list is being filled: its item changes are no choice
};
