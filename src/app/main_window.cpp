/*
 * Builds the main window and keeps it on screen, wired and persistent. The constructor lays out
 * the form, builds the four pop-up menus, connects every control, menu item and session signal,
 * and only then loads the settings, so values set while loading run through the same handlers as
 * the user's. Session signals redraw the aspect, duration, frame rate, Save image and audio field
 * whenever another window changes them. On close, the filters and, if asked, the other settings
 * are written through one batch.
 */
#include "app/main_window.h"

#include "ui_main_window.h"

#include "bitrate/options_window.h"
#include "core/app_paths.h"
#include "core/errors.h"
#include "core/ini_func.h"
#include "core/std_func.h"
#include "encode/encode_window.h"
#include "framesize/resolution_window.h"
#include "platform/desktop.h"
#include "platform/hints.h"
#include "platform/key_preview.h"
#include "platform/picture_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QScreen>

// Created in CreateWindowSet and reset to null in DestroyWindowSet; the other windows and the
// encode job reach the main window through it.
TKadrel_Main* Kadrel_Main = nullptr;

namespace {

// The caption's base text, to which HintToCaption appends a hint in brackets.
const QString AppTitle = QStringLiteral("Kadrel");

} // namespace

// The hint filter is parented to the window, so Qt deletes it with the window.
TKadrel_Main::TKadrel_Main(QWidget* Parent)
    : QWidget(Parent), Form(std::make_unique<Ui::TKadrel_Main>()), Hints(new HintFilter(this)) {
    Form->setupUi(this);
    // A fixed-size window with title bar, system menu, minimise and close buttons but no maximise
    // button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(402, 262);
    // Centred on the primary screen's work area; without a primary screen the window keeps its
    // default position.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());

    // Read-only edits wear the window colour, as the rest of the form does.
    for (QLineEdit* Edit : {Form->eResX, Form->eResY, Form->eAspErr, Form->eVideo, Form->eBps}) {
        QPalette Colours = Edit->palette();
        Colours.setColor(QPalette::Base, Colours.color(QPalette::Window));
        Edit->setPalette(Colours);
    }
    // Counted straight after setupUi, before a source's own rate can be appended to the list, so
    // it marks where the form's items end.
    StandardRates = Form->cFreq->count();
    BuildMenus();

    // Must come before FormCreate: LoadSettings triggers the external-audio item and changes the
    // frame-rate index, and both need their handlers connected already.
    ConnectHandlers();

    FormCreate();
}

TKadrel_Main::~TKadrel_Main() = default;

void TKadrel_Main::BuildMenus() {
    // An item's number is its ratio times 100000, which iSetAspectClick divides back, e.g. 177778
    // gives 1.77778; the zeros of the separator and Advanced... are never read as ratios because
    // neither is wired to iSetAspectClick.
    MenuAspect = MakeMenu(this, "MenuAspect",
                          {{"iSetAsp235", "2.35:1     (21:9)", 235000},
                           {"iSetAsp185", "1.85:1", 185000},
                           {"iSetAsp178", "1.78:1     (16:9)", 177778},
                           {"iSetAsp133", "1.33:1     (4 : 3)", 133333},
                           {"N3", "-", 0},
                           {"iAdvanced", "Advanced...", 0}});
    // The number is the audio bitrate in kbit/s; No audio carries 0.
    MenuAudio = MakeMenu(this, "MenuAudio",
                         {{"iAu256", "256 kbit/s", 256},
                          {"iAu192", "192 kbit/s", 192},
                          {"iAu160", "160 kbits/s", 160},
                          {"iAu128", "128 kbits/s", 128},
                          {"iAu112", "112 kbits/s", 112},
                          {"N1", "-", 0},
                          {"iAu0", "No audio", 0},
                          {"iAuExtAudio", "External audio", 0}});
    // The number is the target size in MB.
    MenuSize = MakeMenu(this, "MenuSize",
                        {{"iSz700", "700 MB     (1x700 CD)", 700},
                         {"iSz1400", "1400 MB   (2x700 CDs)", 1400},
                         {"iSz2100", "2100 MB   (3x700 CDs)", 2100},
                         {"N4", "-", 0},
                         {"iSz650", "650 MB     (1x650 CD)", 650},
                         {"iSz1300", "1300 MB   (2x650 CDs)", 1300},
                         {"iSz1950", "1950 MB   (3x650 CDs)", 1950}});
    MenuVideo = MakeMenu(this, "MenuVideo",
                         {{"iVideoSize", "Show size", 0},
                          {"N2", "-", 0},
                          {"iViConf", "Configure...", 0},
                          {"N5", "-", 0},
                          {"iEncode", "Encode queue...", 0}});
    // The two checkable items hold state of their own, which SaveSettings stores.
    MenuItem(MenuAudio, "iAuExtAudio")->setCheckable(true);
    MenuItem(MenuVideo, "iVideoSize")->setCheckable(true);
}

void TKadrel_Main::ConnectHandlers() {
    ConnectHandler(Form->bPickRes, &ImageButton::clicked, this, &TKadrel_Main::bPickResClick);
    ConnectHandler(Form->bAspect, &ImageButton::clicked, this, &TKadrel_Main::bAspectClick);
    // Each menu item runs its handler with the item itself as the sender.
    const auto ConnectItems = [this](const QMenu* Menu, std::initializer_list<const char*> Names,
                                     void (TKadrel_Main::*Handler)(QAction*)) {
        for (const char* Name : Names) {
            QAction* Item = MenuItem(Menu, Name);
            // The lambda captures Item, so one handler serves all items of a menu and reads the
            // chosen value from the action it gets.
            ConnectHandler(Item, &QAction::triggered, this,
                           [this, Item, Handler] { (this->*Handler)(Item); });
        }
    };
    ConnectItems(MenuAspect, {"iSetAsp235", "iSetAsp185", "iSetAsp178", "iSetAsp133"},
                 &TKadrel_Main::iSetAspectClick);
    ConnectItems(MenuAudio, {"iAu256", "iAu192", "iAu160", "iAu128", "iAu112", "iAu0"},
                 &TKadrel_Main::iAudioClick);
    ConnectItems(MenuSize, {"iSz700", "iSz1400", "iSz2100", "iSz650", "iSz1300", "iSz1950"},
                 &TKadrel_Main::iSizeClick);
    ConnectHandler(MenuItem(MenuAudio, "iAuExtAudio"), &QAction::triggered, this,
                   &TKadrel_Main::iAuExtAudioClick);
    ConnectHandler(MenuItem(MenuVideo, "iVideoSize"), &QAction::triggered, this,
                   &TKadrel_Main::iVideoSizeClick);
    ConnectHandler(MenuItem(MenuAspect, "iAdvanced"), &QAction::triggered, this,
                   &TKadrel_Main::iAdvancedClick);
    ConnectHandler(MenuItem(MenuVideo, "iViConf"), &QAction::triggered, this,
                   &TKadrel_Main::iViConfClick);
    ConnectHandler(MenuItem(MenuVideo, "iEncode"), &QAction::triggered, this,
                   &TKadrel_Main::iEncodeClick);
    ConnectHandler(Form->bAudio, &ImageButton::clicked, this, &TKadrel_Main::bAudioClick);
    ConnectHandler(Form->bSize, &ImageButton::clicked, this, &TKadrel_Main::bSizeClick);
    ConnectHandler(Form->bVideo, &ImageButton::clicked, this, &TKadrel_Main::bVideoClick);
    ConnectHandler(Form->bAuto, &ImageButton::clicked, this, &TKadrel_Main::bAutoClick);
    ConnectHandler(Form->bAbout, &ImageButton::clicked, this, &TKadrel_Main::bAboutClick);
    ConnectHandler(Form->bPreview, &ImageButton::clicked, this, &TKadrel_Main::bPreviewClick);
    ConnectHandler(Form->bSave, &ImageButton::clicked, this, &TKadrel_Main::bSaveClick);
    ConnectHandler(Form->bHelp, &ImageButton::clicked, this, &TKadrel_Main::bHelpClick);
    // Every key stroke goes to OnKey first; its result tells whether the window acted on the key.
    new KeyPreview(this, [this](KeyStroke& Stroke) { return OnKey(Stroke); });
    ConnectHandler(Form->cFreq, &CloseUpComboBox::closedUp, this, &TKadrel_Main::cFreqCloseUp);
    // The width follows the item however it changes: the list, the keys, a
    // source's frame rate, the settings.
    ConnectHandler(Form->cFreq, &QComboBox::currentIndexChanged, this, &TKadrel_Main::FitFreqWidth);
    // Qt calls slots in connection order, so the width is fitted before cFreqSelect runs.
    ConnectHandler(Form->cFreq, &QComboBox::currentIndexChanged, this, &TKadrel_Main::cFreqSelect);
    // activated fires only on a user's choice, not on setCurrentIndex, so loading the settings
    // does not run cMpSelect; LoadSettings commits the multipliers itself instead.
    ConnectHandler(Form->cMpX, &QComboBox::activated, this, &TKadrel_Main::cMpSelect);
    ConnectHandler(Form->cMpY, &QComboBox::activated, this, &TKadrel_Main::cMpSelect);
    ConnectHandler(Hints, &HintFilter::hintChanged, this, &TKadrel_Main::HintToCaption);
    // Leaving either aspect edit is caught in eventFilter and recomputes the resolution.
    Form->eAspX->installEventFilter(this);
    Form->eAspY->installEventFilter(this);
    // What the other windows set in the session shows here at once.
    connect(&Live, &Session::aspectChanged, this, &TKadrel_Main::ShowAspect);
    connect(&Live, &Session::durationChanged, this,
            [this](int Seconds) { Form->eDuration->setDigits(DurationDigits(Seconds)); });
    connect(&Live, &Session::frameRateChanged, this, &TKadrel_Main::SelectFrameRate);
    connect(&Live, &Session::sourceChanged, this, &TKadrel_Main::EnableSaveImage);
    // A track copied from the source costs its own bitrate, which the audio field shows
    // while it is copied; the figure the user typed comes back after.
    connect(&Live, &Session::audioChanged, this, [this](double Kbps) {
        // Saved only while the field still shows the typed figure, so a second copied-track change
        // cannot overwrite it with a copied bitrate.
        if (!ShowsCopiedAudio)
            TypedAudio = Form->eAudio->text();
        // True when any track is passed through.
        ShowsCopiedAudio = Live.AudioPassThrough().contains(true);
        // A copied source track switches external audio off.
        if (MenuItem(MenuAudio, "iAuExtAudio")->isChecked())
            SetExternalAudio(false);
        Form->eAudio->setText(ShowsCopiedAudio ? QString::number(Kbps) : TypedAudio);
        RecalcBitrate();
    });
}

// Settings are loaded before the lamps are reset, so both lamps start unlit whatever the loading
// did.
void TKadrel_Main::FormCreate() {
    setWindowTitle(AppTitle);
    // Installed on the whole application, so hints of every widget, including the other windows',
    // reach the caption.
    qApp->installEventFilter(Hints);
    LoadSettings();
    SetLamp(Form->LedAspErr, Lamp::None);
    SetLamp(Form->LedBpp, Lamp::None);
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::LoadSettings() {
    const MainSettings S = LoadMainSettings();
    // The width range is set before the aspect ratio, ahead of any later resolution computation.
    Table.SetWidthRange(S.MinWidth, S.MaxWidth);
    SetAspectRatio(S.AspectRatio);
    Form->cMpX->setCurrentIndex(S.WidthMultiplierId);
    Form->cMpY->setCurrentIndex(S.HeightMultiplierId);
    Form->eDuration->setDigits(S.Duration);
    // Triggering the item runs iAuExtAudioClick, the same path as a user's click.
    if (S.ExternalAudio)
        MenuItem(MenuAudio, "iAuExtAudio")->trigger();
    else
        Form->eAudio->setText(QString::number(S.AudioBitrate));
    Form->eSize->setText(QString::number(S.Size));
    Form->cFreq->setCurrentIndex(S.Fps);
    // Called directly because setCurrentIndex emits no signal when the stored index is already the
    // current one.
    cFreqSelect();
    if (S.ShowVideoSize) {
        MenuItem(MenuVideo, "iVideoSize")->setChecked(true);
        Form->eVideoLabel->setText(QStringLiteral("Video size, kB"));
    }
    Live.SetScanVobDuration(S.RetrieveVobDuration);
    // The multiplier lists were set without their activated handler, so their values reach the
    // session here.
    CommitFrameSize();
}

// The filters are kept on every exit, everything else only when asked to.
// Every key that can be saved is, all in one write of the file; what could
// not be saved is named with the file, and the window closes anyway.
void TKadrel_Main::FormClose() {
    QStringList Unsaved;
    // Each step runs on its own: a failure adds its message and the later steps still run.
    const auto Save = [&Unsaved](const auto& Step) {
        try {
            Step();
        } catch (const KadrelError& Error) {
            Unsaved << Error.message();
        }
    };
    IniBatch Batch;
    Save([] { SaveFilterSettings(Kadrel_Resolution->Filters()); });
    if (Form->kSaveConfig->isChecked()) {
        Save([this] { SaveSettings(); });
        Save([] { Kadrel_Opt->SaveOptions(); });
        Save([] { Kadrel_Opt->SaveTarget(); });
    }
    // The commit runs last, so its own failure is reported like the others.
    Save([&Batch] { Batch.Commit(); });
    if (Unsaved.isEmpty())
        return;
    Beep();
    // The file path comes first, then one failed item per line.
    ShowMessage(MessageKind::Warning, QStringLiteral("Some settings could not be saved in %1:\r%2")
                                          .arg(QDir::toNativeSeparators(SettingsFilePath()),
                                               Unsaved.join(QLatin1Char('\r'))));
}

void TKadrel_Main::SaveSettings() {
    // GetAspectRatio commits the edits first, so an aspect typed but not yet left is saved too;
    // audio and size are stored as the text in their fields.
    SaveMainSettings({GetAspectRatio(), Form->cMpX->currentIndex(), Form->cMpY->currentIndex(),
                      Form->eDuration->digits(), Form->eAudio->text(),
                      MenuItem(MenuAudio, "iAuExtAudio")->isChecked(), Form->eSize->text(),
                      SavedFrameRateItem(), MenuItem(MenuVideo, "iVideoSize")->isChecked()});
}

void TKadrel_Main::closeEvent(QCloseEvent* Event) {
    // A running encode stops only when the user says so.
    if (Kadrel_Encode && !Kadrel_Encode->MayClose()) {
        // The window stays open and nothing is saved.
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

bool TKadrel_Main::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::FocusOut && (Watched == Form->eAspX || Watched == Form->eAspY))
        Guarded([this] { eAspExit(); });
    // The event is not consumed, so the edit still gets its focus-out.
    return QWidget::eventFilter(Watched, Event);
}

void TKadrel_Main::HintToCaption(const QString& Hint) {
    const QString Long = LongHint(Hint);
    // A long hint starting with an underscore shows in the caption without the underscore, e.g.
    // "_x" gives "Kadrel (x)"; any other hint restores the plain title.
    if (Long.startsWith(QLatin1Char('_')))
        setWindowTitle(AppTitle + QStringLiteral(" (") + Long.mid(1) + QLatin1Char(')'));
    else
        setWindowTitle(AppTitle);
}

int TKadrel_Main::GetResX() const {
    return Live.ResX();
}

int TKadrel_Main::GetResY() const {
    return Live.ResY();
}

void TKadrel_Main::EnableImageButton(QLabel* Image) {
    Image->setEnabled(true);
    // The active look is copied from the Auto button's pixmap and the inactive one from DisLn; the
    // underscore before the hint marks the disabled state and is added or removed only once.
    Image->setPixmap(Form->bAuto->pixmap());
    const QString Hint = HintOf(Image);
    if (Hint.startsWith(QLatin1Char('_')))
        SetHint(Image, Hint.mid(1));
}

void TKadrel_Main::DisableImageButton(QLabel* Image) {
    Image->setEnabled(false);
    Image->setPixmap(Form->DisLn->pixmap());
    const QString Hint = HintOf(Image);
    if (!Hint.startsWith(QLatin1Char('_')))
        SetHint(Image, QLatin1Char('_') + Hint);
}

bool TKadrel_Main::RetrieveVobDuration() const {
    return Live.ScanVobDuration();
}

// Both conditions must hold: an open video and a resolution greater than zero.
void TKadrel_Main::EnableSaveImage() {
    if (Live.VideoOpen() && GetResX() > 0)
        EnableImageButton(Form->bSave);
    else
        DisableImageButton(Form->bSave);
}

void TKadrel_Main::SetLamp(QLabel* Target, Lamp Colour) {
    // Indexed by the Lamp value, so this order must match the order of Lamp's values.
    const QLabel* Source[] = {Form->LedGreen, Form->LedYellow, Form->LedRed, Form->LedNone};
    Target->setPixmap(Source[int(Colour)]->pixmap());
}
