#include "crop/crop_window.h"

#include "ui_crop_window.h"

#include "core/app_paths.h"
#include "core/std_func.h"
#include "platform/desktop.h"
#include "platform/help.h"
#include "platform/key_preview.h"
#include "platform/picture_controls.h"
#include "session/session.h"
#include "video/mpeg2_decoder.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QMenu>
#include <QShowEvent>

TKadrel_Crop* Kadrel_Crop = nullptr;

namespace {

// A shortcut acts only where its button would take a click.
void ClickIfEnabled(QPushButton* Button) {
    if (Button->isEnabled())
        Button->click();
}

} // namespace

TKadrel_Crop::TKadrel_Crop(Session& Live, QWidget* Parent)
    : DeferredDialog(Parent), Form(this, &TKadrel_Crop::FormBuilt), Live(Live) {
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    BuildMenus();
    new KeyPreview(this, [this](KeyStroke& Stroke) { return OnKey(Stroke); });
}

Ui::TKadrel_Crop& TKadrel_Crop::ui() {
    return *Form;
}

void TKadrel_Crop::FormBuilt() {
    setFixedSize(size());

    // Read-only edits wear the window colour, as the rest of the form does.
    QPalette Colours = Form->eAsp2->palette();
    Colours.setColor(QPalette::Base, Colours.color(QPalette::Window));
    Form->eAsp2->setPalette(Colours);
    for (auto [UpDown, Edit] : {std::pair{Form->UpDownX1, Form->eX1},
                                {Form->UpDownX2, Form->eX2},
                                {Form->UpDownY1, Form->eY1},
                                {Form->UpDownY2, Form->eY2}}) {
        UpDown->setBuddy(Edit);
        UpDown->setRange(0, 1024);
    }

    Form->cTitle->hide();     // shown while a DVD title is open
    Form->ScanPanel->hide();  // shown while a video of known scan is open
    Form->TrackPanel->hide(); // shown while a video of known tracks is open
    ConnectHandlers();
    FormCreate();
}

// The decoder goes with the window, its file left as it is.
TKadrel_Crop::~TKadrel_Crop() = default;

void TKadrel_Crop::BuildMenus() {
    MenuFile = MakeMenu(this, "MenuFile",
                        {{"iSaveBmp", "Save as bitmap...", 0},
                         {"iSavePng", "Save as png...", 0},
                         {"N2", "-", 0},
                         {"iAutoCrop", "Autocrop", 0},
                         {"iAutoCropFilm", "Autocrop film", 0},
                         {"iCropReset", "Reset cropping values", 0}});
    MenuAsp = MakeMenu(this, "MenuAsp",
                       {{"iAsp178", "1.78:1     (16:9)", 2},
                        {"iAsp133", "1.33:1     (4 : 3)", 1},
                        {"N1", "-", 0},
                        {"iAspAuto", "Auto", 0}});
    for (const char* Name : {"iSaveBmp", "iSavePng", "iAutoCropFilm", "iCropReset"})
        MenuItem(MenuFile, Name)->setEnabled(false);
    MenuItem(MenuAsp, "iAspAuto")->setCheckable(true);
}

void TKadrel_Crop::ConnectHandlers() {
    ConnectHandler(Form->bOpen, &QPushButton::clicked, this, &TKadrel_Crop::bOpenClick);
    ConnectHandler(Form->bReset, &QPushButton::clicked, this, &TKadrel_Crop::bResetClick);
    ConnectHandler(Form->bOpenDvd, &QPushButton::clicked, this, &TKadrel_Crop::bOpenDvdClick);
    ConnectHandler(Form->cTitle, &QComboBox::activated, this, &TKadrel_Crop::cTitleSelect);
    ConnectHandler(Form->cScan, &QComboBox::activated, this, &TKadrel_Crop::cScanSelect);
    Form->cAudioTrack->setMenu(new QMenu(Form->cAudioTrack));
    Form->cAudioTrack->menu()->setToolTipsVisible(true);
    ConnectHandler(Form->cAudioTrack->menu(), &QMenu::triggered, this,
                   &TKadrel_Crop::cAudioTrackTick);
    ConnectHandler(Form->cSubtitle, &QComboBox::activated, this, &TKadrel_Crop::ChooseTracks);
    ConnectHandler(Form->kCopyAudio, &QCheckBox::clicked, this, &TKadrel_Crop::ChooseTracks);
    ConnectHandler(Form->bGoTo, &QPushButton::clicked, this, &TKadrel_Crop::bGoToClick);
    ConnectHandler(Form->bFwd, &QPushButton::clicked, this, &TKadrel_Crop::bFwdClick);
    ConnectHandler(Form->bFastFwd, &QPushButton::clicked, this, &TKadrel_Crop::bFastFwdClick);
    ConnectHandler(Form->bZoomIn, &QPushButton::clicked, this, &TKadrel_Crop::bZoomInClick);
    ConnectHandler(Form->bZoomOut, &QPushButton::clicked, this, &TKadrel_Crop::bZoomOutClick);
    ConnectHandler(Form->bAspect, &ImageButton::clicked, this, &TKadrel_Crop::bAspectClick);
    ConnectHandler(Form->bOk, &QPushButton::clicked, this, &TKadrel_Crop::bOkClick);
    ConnectHandler(Form->bCancel, &QPushButton::clicked, this, &TKadrel_Crop::bCancelClick);
    ConnectHandler(Form->Preview, &StretchImage::pressed, this, &TKadrel_Crop::PreviewMouseDown);
    for (QLineEdit* Edit : {Form->eX1, Form->eX2, Form->eY1, Form->eY2})
        ConnectHandler(Edit, &QLineEdit::textChanged, this, [this, Edit] { eCropChange(Edit); });
    for (const char* Name : {"iAsp178", "iAsp133"}) {
        QAction* Item = MenuItem(MenuAsp, Name);
        ConnectHandler(Item, &QAction::triggered, this, [this, Item] { iAspClick(Item); });
    }
    ConnectHandler(MenuItem(MenuAsp, "iAspAuto"), &QAction::triggered, this,
                   &TKadrel_Crop::iAspAutoClick);
    ConnectHandler(MenuItem(MenuFile, "iCropReset"), &QAction::triggered, this,
                   &TKadrel_Crop::iCropResetClick);
    ConnectHandler(MenuItem(MenuFile, "iAutoCrop"), &QAction::triggered, this,
                   &TKadrel_Crop::iAutoCropClick);
    ConnectHandler(MenuItem(MenuFile, "iAutoCropFilm"), &QAction::triggered, this,
                   &TKadrel_Crop::iAutoCropFilmClick);
    ConnectHandler(MenuItem(MenuFile, "iSaveBmp"), &QAction::triggered, this,
                   &TKadrel_Crop::iSaveBmpClick);
    ConnectHandler(MenuItem(MenuFile, "iSavePng"), &QAction::triggered, this,
                   &TKadrel_Crop::iSavePngClick);
    // Leaving a resolution or source aspect edit runs its exit handler.
    for (QLineEdit* Edit : {Form->eResX, Form->eResY, Form->eAspX, Form->eAspY})
        Edit->installEventFilter(this);
}

// The start picture: "preview.bmp" beside the program when there is one and
// it loads, else the placeholder.
void TKadrel_Crop::FormCreate() {
    const QString Path = StartPicturePath();
    bool Loaded = false;
    if (QFileInfo::exists(Path)) {
        try {
            LoadScreenshot(Path);
            Loaded = true;
        } catch (const KadrelError&) {
            // A start picture that cannot be read is no reason to stop.
        }
    }
    if (!Loaded)
        ShowPlaceholder();
    ResetSourceRatio();
    Form->PropPanel->setFocus();
}

// Edits left empty take the session's aspect ratio and resolution, as the
// main window shows them.
void TKadrel_Crop::FormShow() {
    const auto Number = [](double Value) { return QString::number(Value, 'g', 15); };
    const auto Resolution = [](int Value) {
        return Value == NoValue ? QStringLiteral("n/a") : QString::number(Value);
    };
    for (auto [Edit, Text] : {std::pair{Form->eAspX, Number(Live.AspectX())},
                              {Form->eAspY, Number(Live.AspectY())},
                              {Form->eResX, Resolution(Live.ResX())},
                              {Form->eResY, Resolution(Live.ResY())}})
        if (Edit->text().isEmpty())
            Edit->setText(Text);
}

void TKadrel_Crop::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Event->spontaneous())
        Guarded([this] { FormShow(); });
}

// An edit is left when the focus moves to another control of this window;
// a popup opening or another window taking the focus leaves it nothing.
bool TKadrel_Crop::eventFilter(QObject* Watched, QEvent* Event) {
    const auto IsLeft = [Event] {
        if (Event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
        return Reason != Qt::ActiveWindowFocusReason && Reason != Qt::PopupFocusReason;
    };
    if (IsLeft()) {
        if (Watched == Form->eResX || Watched == Form->eResY)
            Guarded([this] { eResExit(); });
        else if (Watched == Form->eAspX || Watched == Form->eAspY)
            Guarded([this] { eAspExit(); });
    }
    return QDialog::eventFilter(Watched, Event);
}

// The start picture is on show from the moment the controls exist.
const QImage& TKadrel_Crop::Picture() const {
    Form.Build();
    return Grab;
}

void TKadrel_Crop::PreviewMouseDown(Qt::MouseButtons Buttons, const QPoint& GlobalPos) {
    if (Buttons & Qt::RightButton)
        PopupMenu(*MenuFile, GlobalPos);
}

void TKadrel_Crop::bOkClick() {
    Live.SetAspectRatio(GetTargetRatio());
    accept();
}

// Nothing is handed over and nothing here is undone.
void TKadrel_Crop::bCancelClick() {
    reject();
}

bool TKadrel_Crop::OnKey(KeyStroke& Stroke) {
    if (FormKeyDown(Stroke))
        return true;
    const bool Enter = Stroke.Key == Qt::Key_Return || Stroke.Key == Qt::Key_Enter;
    if (Enter) {
        // Enter in a resolution or source aspect edit leaves it, which runs
        // its exit handler; in the frame edit it goes to the frame.
        QWidget* To = Stroke.Receiver;
        if (To == Form->eResX || To == Form->eResY || To == Form->eAspX || To == Form->eAspY) {
            Form->PropPanel->setFocus();
            return true;
        }
        if (To == Form->eFrame) {
            Form->bGoTo->click();
            return true;
        }
        return false;
    }
    return !Stroke.Char.isNull() && FormKeyPress(Stroke.Char);
}

bool TKadrel_Crop::FormKeyDown(const KeyStroke& Stroke) {
    switch (Stroke.Key) {
    case Qt::Key_Escape:
        bCancelClick();
        return true;
    case Qt::Key_F1:
        ShowHelp();
        return true;
    }
    if (!Stroke.ExactlyCtrl())
        return false;
    if (Stroke.Key == Qt::Key_K)
        ClickIfEnabled(Form->bReset);
    else if (Stroke.Key == Qt::Key_O)
        Form->bOpen->click();
    else if (Stroke.Key == Qt::Key_Asterisk && Stroke.Keypad())
        ClickIfEnabled(Form->bFastFwd);
    else if (Stroke.Key == Qt::Key_Slash && Stroke.Keypad())
        ClickIfEnabled(Form->bFwd);
    else
        return false;
    return true;
}

// A lower-case letter becomes upper-case and stays so; the shortcut
// characters never reach the focused control.
bool TKadrel_Crop::FormKeyPress(QChar& Key) {
    if (Key >= QLatin1Char('a') && Key <= QLatin1Char('z'))
        Key = Key.toUpper();
    switch (Key.unicode()) {
    case 'A':
        bAspectClick();
        break;
    case 'G':
        if (Form->eFrame->isEnabled())
            Form->eFrame->setFocus();
        break;
    case 'F':
        ClickIfEnabled(Form->bZoomIn->isEnabled() ? Form->bZoomIn : Form->bZoomOut);
        break;
    case '+':
        ClickIfEnabled(Form->bZoomIn);
        break;
    case '-':
        ClickIfEnabled(Form->bZoomOut);
        break;
    }
    return QStringLiteral("*+-/AFGKOP").contains(Key);
}
