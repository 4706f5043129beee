#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/main_window_access.h"
#include "core/std_func.h"
#include "platform/desktop.h"
#include "source/source_probe.h"
#include "video/video_library.h"

#include <QFileInfo>

// DVD folders and images: opened on a title (the longest unless one is
// chosen), whose running time and frame rate go to the main window as a
// project's do, and a title choice below the buttons while one is open.

namespace {

// The height the title choice adds below the buttons.
constexpr int TitleRow = 28;

} // namespace

void TKadrel_Crop::bOpenDvdClick() {
    const QString Folder = desktop().chooseFolder(this, QStringLiteral("Open DVD folder"),
                                                  QFileInfo(OpenFileName).path());
    if (Folder.isEmpty())
        return;
    OpenFileName = Folder;
    OpenSource(Folder, SourceKind::DvdTitle);
}

// The disc is read, and a title that cannot be played refused, before
// anything in the window changes.
void TKadrel_Crop::OpenDvd(const QString& Path, int Title) {
    QStringList LeftOut;
    const SourceInfo Disc = Video().ReadDvdSource(
        Path, Title, ProgressFor(this, QStringLiteral("Reading the DVD...")), &LeftOut);
    OpenVideo(Disc);
    Main.SetDuration(int(RoundHalfEven(Disc.Seconds)));
    CountFrames(Source);
    // Said once, when the disc opens on its longest title.
    if (Title == 0 && !LeftOut.isEmpty())
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Some titles of this DVD cannot be played and are left "
                                   "out:\n") +
                        LeftOut.join(QLatin1Char('\n')));
}

// The titles of the open DVD, the one on show chosen; no choice for other
// sources. The buttons' panel and the window grow by a row while it shows.
void TKadrel_Crop::ShowTitleChoice() {
    QComboBox* Choice = Form->cTitle;
    const bool Titles = Source.Kind == SourceKind::DvdTitle && !Source.Titles.isEmpty();
    Choice->clear();
    for (const TitleInfo& Each : Source.Titles) {
        Choice->addItem(DescribeTitle(Each), Each.Number);
        if (Each.Number == Source.Title)
            Choice->setCurrentIndex(Choice->count() - 1);
    }
    if (Titles == !Choice->isHidden())
        return;
    Choice->setVisible(Titles);
    const int Row = Titles ? TitleRow : -TitleRow;
    Form->BtnPanel->resize(Form->BtnPanel->width(), Form->BtnPanel->height() + Row);
    setFixedSize(width(), height() + Row);
    for (QPushButton* Button : {Form->bOk, Form->bCancel})
        Button->move(Button->pos() + QPoint(0, Row));
}

// A title that fails to open leaves the choice on the title on show.
void TKadrel_Crop::cTitleSelect(int Index) {
    const int Title = Form->cTitle->itemData(Index).toInt();
    if (Title == Source.Title)
        return;
    try {
        OpenSource(Source.Path, SourceKind::DvdTitle, false, Title);
    } catch (...) {
        ShowTitleChoice();
        throw;
    }
}
