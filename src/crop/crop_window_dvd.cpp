#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "platform/desktop.h"
#include "session/session.h"

#include <QFileInfo>

// DVD folders and images, opened on a title (the longest unless one is
// chosen), and recordings, opened on a program (the first readable one):
// a choice of titles or programs below the buttons while one is open.

void TKadrel_Crop::bOpenDvdClick() {
    const QString Folder = desktop().chooseFolder(this, QStringLiteral("Open DVD folder"),
                                                  QFileInfo(OpenFileName).path());
    if (Folder.isEmpty())
        return;
    OpenFileName = Folder;
    OpenSource(Folder, SourceKind::DvdTitle);
}

// The titles of the open DVD or the programs of the open recording, the one
// on show chosen; no choice for other sources.
void TKadrel_Crop::ShowTitleChoice() {
    QComboBox* Choice = Form->cTitle;
    const SourceInfo& Source = Live.Source();
    const bool Titles =
        (Source.Kind == SourceKind::DvdTitle || Source.Kind == SourceKind::TransportStream) &&
        !Source.Titles.isEmpty();
    Choice->clear();
    for (const TitleInfo& Each : Source.Titles) {
        Choice->addItem(DescribeTitle(Each, Source.Kind), Each.Number);
        if (Each.Number == Source.Title)
            Choice->setCurrentIndex(Choice->count() - 1);
    }
    Choice->setVisible(Titles);
    LayOutSourceRows();
}

// A title that fails to open leaves the choice on the title on show.
void TKadrel_Crop::cTitleSelect(int Index) {
    const SourceInfo Source = Live.Source();
    const int Title = Form->cTitle->itemData(Index).toInt();
    if (Title == Source.Title)
        return;
    try {
        OpenSource(Source.Path, Source.Kind, Title);
    } catch (...) {
        ShowTitleChoice();
        throw;
    }
}
