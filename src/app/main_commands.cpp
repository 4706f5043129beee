#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/about_window.h"
#include "core/errors.h"
#include "core/std_func.h"
#include "crop/crop_window.h"
#include "framesize/resolution_window.h"
#include "output/save_window.h"
#include "output/view_window.h"
#include "platform/desktop.h"
#include "platform/help.h"
#include "platform/key_preview.h"
#include "platform/picture_controls.h"

#include <QMenu>

// The actions (Autosize, Preview, Save, Help, About) and the window's whole
// keyboard map.

void TKadrel_Main::bAutoClick() {
    if (!AutoPickResolution(true, false))
        AutoPickResolution(false, true);
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::bAboutClick() {
    Kadrel_About->show();
    Kadrel_About->raise();
    Kadrel_About->activateWindow();
}

// The crop window's picture, cropped and stretched to the resolution on show.
void TKadrel_Main::bPreviewClick() {
    if (GetResX() == NoValue || GetResY() == NoValue) {
        Beep();
        return;
    }
    // The crop window's picture first: it may be the start picture, prepared
    // only now, whose size the job then carries.
    const QImage& Picture = Kadrel_Crop->Picture();
    Kadrel_View->SetPicture(Picture, CurrentJob());
    ShowModal(*Kadrel_View);
}

void TKadrel_Main::bSaveClick() {
    Kadrel_Save->SetJob(CurrentJob());
    ShowModal(*Kadrel_Save);
}

// The session's job with the bitrate fields as they stand: a field that is
// no number gives the outputs no video bitrate rather than an error.
EncodeJob TKadrel_Main::CurrentJob() {
    EncodeJob Job = Live.Job();
    try {
        CommitBitrate();
        Job.Bitrate = JobBitrate(Live.SizedBitrate());
        // Each encoded track is written at the typed bitrate, not at their share.
        if (!Live.Bitrate().ExternalAudio)
            Job.Bitrate.AudioKbps = int(Live.Bitrate().Audio);
    } catch (const KadrelError&) {
        Job.Bitrate.TargetMB = TextToFloat(Form->eSize->text());
    }
    return Job;
}

void TKadrel_Main::OpenSourceFile(const QString& FileName) {
    Kadrel_Crop->OpenSource(FileName);
    MenuItem(MenuAspect, "iAdvanced")->trigger();
}

void TKadrel_Main::bHelpClick() {
    ShowHelp();
}

// The next (Step 1) or previous (Step -1) candidate of the working table.
// Without a resolution on show the table is filled afresh and its first or
// last row taken; otherwise the table stays as it was last filled.
void TKadrel_Main::StepCandidate(int Step) {
    if (GetResX() == NoValue) {
        Kadrel_Resolution->FillCandidates(Kadrel_Resolution->Filters().Pairs, GetAspectRatio());
        Kadrel_Resolution->ApplyFilters();
        const int Row = Step > 0 ? 0 : Table.Count() - 1;
        SetResolution(Table.X(Row), Table.Y(Row));
        return;
    }
    const int Row = Table.Find(GetResX(), GetResY());
    if (Row < 0)
        return;
    const int Next = Row + Step;
    if (Next < 0 || Next >= Table.Count()) {
        Beep();
        return;
    }
    SetResolution(Table.X(Next), Table.Y(Next));
}

bool TKadrel_Main::OnKey(KeyStroke& Stroke) {
    if (FormKeyDown(Stroke))
        return true;
    if (Stroke.Key == Qt::Key_Return || Stroke.Key == Qt::Key_Enter) {
        RecalcBitrate();
        return true;
    }
    return !Stroke.Char.isNull() && FormKeyPress(Stroke.Char);
}

// True when the key was acted on; other keys with Ctrl (copying and pasting
// in the edits among them) go on to the focused control.
bool TKadrel_Main::FormKeyDown(const KeyStroke& Stroke) {
    if (!Stroke.ExactlyCtrl()) {
        if (Stroke.Key != Qt::Key_F1)
            return false;
        bHelpClick();
        return true;
    }
    switch (Stroke.Key) {
    case Qt::Key_O:
        if (Kadrel_Crop->ExecuteOpenDialog()) {
            Kadrel_Crop->OpenSelectedSource();
            MenuItem(MenuAspect, "iAdvanced")->trigger();
        }
        return true;
    case Qt::Key_S:
        if (Form->bSave->isEnabled())
            bSaveClick();
        return true;
    }
    if (!Stroke.Keypad())
        return false;
    switch (Stroke.Key) {
    case Qt::Key_Asterisk:
        bAutoClick();
        return true;
    case Qt::Key_Plus:
        StepCandidate(1);
        return true;
    case Qt::Key_Minus:
        StepCandidate(-1);
        return true;
    }
    return false;
}

// A lower-case letter becomes upper-case and stays so; the shortcut
// characters never reach the focused control, digits, the decimal point and
// the other letters do.
bool TKadrel_Main::FormKeyPress(QChar& Key) {
    if (Key >= QLatin1Char('a') && Key <= QLatin1Char('z'))
        Key = Key.toUpper();
    const auto DropDown = [](QComboBox* Box) {
        Box->setFocus();
        Box->showPopup();
    };
    switch (Key.unicode()) {
    case 'A':
        bAspectClick();
        break;
    case 'R':
        bPickResClick();
        break;
    case 'W':
        DropDown(Form->cMpX);
        break;
    case 'H':
        DropDown(Form->cMpY);
        break;
    case 'F':
        DropDown(Form->cFreq);
        break;
    case 'U':
        bAudioClick();
        break;
    case 'S':
        bSizeClick();
        break;
    case 'V':
        bVideoClick();
        break;
    case 'P':
        bPreviewClick();
        break;
    case 'C':
        MenuItem(MenuAspect, "iAdvanced")->trigger();
        break;
    case 'O':
        MenuItem(MenuVideo, "iViConf")->trigger();
        break;
    }
    return QStringLiteral("*+-ACFHOPRSUVW").contains(Key);
}
