#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/about_window.h"
#include "core/settings.h"
#include "core/std_func.h"
#include "bitrate/options_window.h"
#include "framesize/aspect.h"
#include "framesize/autosize.h"
#include "framesize/resolution_window.h"
#include "platform/desktop.h"
#include "platform/hints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QScreen>

TKadrel_Main* Kadrel_Main = nullptr;

namespace {

const QString AppTitle = QStringLiteral("Kadrel");

struct MenuEntry {
    const char* Name;
    const char* Caption; // "-" is a separator
    int Tag;
};

// Builds a popup menu whose items carry their names and integer tags.
QMenu* MakeMenu(QWidget* Owner, const char* Name, std::initializer_list<MenuEntry> Entries) {
    auto* Menu = new QMenu(Owner);
    Menu->setObjectName(QLatin1String(Name));
    for (const MenuEntry& Entry : Entries) {
        QAction* Item = QLatin1String(Entry.Caption) == QLatin1String("-")
                            ? Menu->addSeparator()
                            : Menu->addAction(QLatin1String(Entry.Caption));
        Item->setObjectName(QLatin1String(Entry.Name));
        Item->setData(Entry.Tag);
    }
    return Menu;
}

} // namespace

TKadrel_Main::TKadrel_Main(QWidget* Parent)
    : QWidget(Parent), Form(std::make_unique<Ui::TKadrel_Main>()), Hints(new HintFilter(this)) {
    Form->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(402, 262);
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());

    // Read-only edits wear the window colour, as the rest of the form does.
    for (QLineEdit* Edit : {Form->eResX, Form->eResY, Form->eAspErr, Form->eVideo, Form->eBps}) {
        QPalette Colours = Edit->palette();
        Colours.setColor(QPalette::Base, Colours.color(QPalette::Window));
        Edit->setPalette(Colours);
    }
    BuildMenus();

    ConnectHandler(Form->bPickRes, &ImageButton::clicked, this, &TKadrel_Main::bPickResClick);
    ConnectHandler(Form->bAspect, &ImageButton::clicked, this, &TKadrel_Main::bAspectClick);
    // Each menu item runs its handler with the item itself as the sender.
    const auto ConnectItems = [this](const QMenu* Menu, std::initializer_list<const char*> Names,
                                     void (TKadrel_Main::*Handler)(QAction*)) {
        for (const char* Name : Names) {
            QAction* Item = MenuItem(Menu, Name);
            connect(Item, &QAction::triggered, this,
                    [this, Item, Handler] { Guarded([=, this] { (this->*Handler)(Item); }); });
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
    ConnectHandler(MenuItem(MenuVideo, "iViConf"), &QAction::triggered, this,
                   &TKadrel_Main::iViConfClick);
    ConnectHandler(Form->bAudio, &ImageButton::clicked, this, &TKadrel_Main::bAudioClick);
    ConnectHandler(Form->bSize, &ImageButton::clicked, this, &TKadrel_Main::bSizeClick);
    ConnectHandler(Form->bVideo, &ImageButton::clicked, this, &TKadrel_Main::bVideoClick);
    ConnectHandler(Form->bAuto, &ImageButton::clicked, this, &TKadrel_Main::bAutoClick);
    ConnectHandler(Form->bAbout, &ImageButton::clicked, this, &TKadrel_Main::bAboutClick);
    ConnectHandler(Form->cFreq, &CloseUpComboBox::closedUp, this, &TKadrel_Main::cFreqCloseUp);
    ConnectHandler(Form->cMpX, &QComboBox::activated, this, &TKadrel_Main::cMpSelect);
    ConnectHandler(Form->cMpY, &QComboBox::activated, this, &TKadrel_Main::cMpSelect);
    Form->eAspX->installEventFilter(this);
    Form->eAspY->installEventFilter(this);

    FormCreate();
}

TKadrel_Main::~TKadrel_Main() = default;

void TKadrel_Main::BuildMenus() {
    MenuAspect = MakeMenu(this, "MenuAspect",
                          {{"iSetAsp235", "2.35:1     (21:9)", 235000},
                           {"iSetAsp185", "1.85:1", 185000},
                           {"iSetAsp178", "1.78:1     (16:9)", 177778},
                           {"iSetAsp133", "1.33:1     (4 : 3)", 133333},
                           {"N3", "-", 0},
                           {"iAdvanced", "Advanced...", 0}});
    MenuAudio = MakeMenu(this, "MenuAudio",
                         {{"iAu256", "256 kbit/s", 256},
                          {"iAu192", "192 kbit/s", 192},
                          {"iAu160", "160 kbits/s", 160},
                          {"iAu128", "128 kbits/s", 128},
                          {"iAu112", "112 kbits/s", 112},
                          {"N1", "-", 0},
                          {"iAu0", "No audio", 0},
                          {"iAuExtAudio", "External audio", 0}});
    MenuSize = MakeMenu(this, "MenuSize",
                        {{"iSz700", "700 MB     (1x700 CD)", 700},
                         {"iSz1400", "1400 MB   (2x700 CDs)", 1400},
                         {"iSz2100", "2100 MB   (3x700 CDs)", 2100},
                         {"N4", "-", 0},
                         {"iSz650", "650 MB     (1x650 CD)", 650},
                         {"iSz1300", "1300 MB   (2x650 CDs)", 1300},
                         {"iSz1950", "1950 MB   (3x650 CDs)", 1950}});
    MenuVideo =
        MakeMenu(this, "MenuVideo",
                 {{"iVideoSize", "Show size", 0}, {"N2", "-", 0}, {"iViConf", "Configure...", 0}});
    MenuItem(MenuAudio, "iAuExtAudio")->setCheckable(true);
    MenuItem(MenuVideo, "iVideoSize")->setCheckable(true);
}

QAction* TKadrel_Main::MenuItem(const QMenu* Menu, const char* Name) const {
    return Menu->findChild<QAction*>(QLatin1String(Name));
}

void TKadrel_Main::FormCreate() {
    setWindowTitle(AppTitle);
    qApp->installEventFilter(Hints);
    connect(Hints, &HintFilter::hintChanged, this,
            [this](const QString& Hint) { Guarded([&] { HintToCaption(Hint); }); });
    LoadSettings();
    SetLamp(Form->LedAspErr, Lamp::None);
    SetLamp(Form->LedBpp, Lamp::None);
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::LoadSettings() {
    const MainSettings S = LoadMainSettings();
    MinWidth = S.MinWidth;
    MaxWidth = S.MaxWidth;
    SetAspectRatio(S.AspectRatio);
    Form->cMpX->setCurrentIndex(S.WidthMultiplierId);
    Form->cMpY->setCurrentIndex(S.HeightMultiplierId);
    Form->eDuration->setDigits(S.Duration);
    if (S.ExternalAudio)
        MenuItem(MenuAudio, "iAuExtAudio")->trigger();
    else
        Form->eAudio->setText(QString::number(S.AudioBitrate));
    Form->eSize->setText(QString::number(S.Size));
    Form->cFreq->setCurrentIndex(S.Fps);
    FitFreqWidth();
    if (S.ShowVideoSize) {
        MenuItem(MenuVideo, "iVideoSize")->setChecked(true);
        Form->eVideoLabel->setText(QStringLiteral("Video size, kB"));
    }
    RetrieveVobDuration = S.RetrieveVobDuration;
}

// The filters are kept on every exit, everything else only when asked to.
// The first failure ends the saving with a beep; the window closes anyway.
void TKadrel_Main::FormClose() {
    try {
        SaveFilterSettings();
        if (Form->kSaveConfig->isChecked())
            SaveSettings();
    } catch (...) {
        Beep();
    }
}

void TKadrel_Main::SaveFilterSettings() {
    ::SaveFilterSettings(Kadrel_Resolution->Filters());
}

void TKadrel_Main::SaveSettings() {
    SaveMainSettings({GetAspectRatio(), Form->cMpX->currentIndex(),
                      Form->cMpY->currentIndex(), Form->eDuration->digits(), Form->eAudio->text(),
                      MenuItem(MenuAudio, "iAuExtAudio")->isChecked(), Form->eSize->text(),
                      Form->cFreq->currentIndex(), MenuItem(MenuVideo, "iVideoSize")->isChecked()});
    Kadrel_Opt->SaveOptions();
}

void TKadrel_Main::closeEvent(QCloseEvent* Event) {
    FormClose();
    Event->accept();
}

bool TKadrel_Main::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::FocusOut && (Watched == Form->eAspX || Watched == Form->eAspY))
        Guarded([this] { eAspExit(); });
    return QWidget::eventFilter(Watched, Event);
}

void TKadrel_Main::HintToCaption(const QString& Hint) {
    const QString Long = LongHint(Hint);
    if (Long.startsWith(QLatin1Char('_')))
        setWindowTitle(AppTitle + QStringLiteral(" (") + Long.mid(1) + QLatin1Char(')'));
    else
        setWindowTitle(AppTitle);
}

int TKadrel_Main::GetResX() const {
    const QString Text = Form->eResX->text();
    return IsInteger(Text) ? StrToInt(Text) : NoValue;
}

int TKadrel_Main::GetResY() const {
    const QString Text = Form->eResY->text();
    return IsInteger(Text) ? StrToInt(Text) : NoValue;
}

void TKadrel_Main::SelectFrameRate(double Fps) {
    const double Wanted = RoundToDecimals(Fps, 3);
    for (int I = 0; I < Form->cFreq->count(); ++I) {
        if (RoundToDecimals(TextToFloat(Form->cFreq->itemText(I)), 3) == Wanted) {
            Form->cFreq->setCurrentIndex(I);
            return;
        }
    }
}

void TKadrel_Main::EnableImageButton(QLabel* Image) {
    Image->setEnabled(true);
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

double TKadrel_Main::GetAspectRatio() const {
    return AspectRatioOf(Form->eAspX->text(), Form->eAspY->text());
}

void TKadrel_Main::SetAspectRatio(double Ratio) {
    const SplitRatio Split = SplitAspectRatio(Ratio);
    Form->eAspX->setText(FloatToText(Split.Num, 2));
    Form->eAspY->setText(QString::number(Split.Den));
}

void TKadrel_Main::GetMultipliers(int& MulX, int& MulY) const {
    MulX = StrToInt(Form->cMpX->currentText());
    MulY = StrToInt(Form->cMpY->currentText());
}

double TKadrel_Main::GetAspectError(int X, int Y) const {
    return AspectError(GetAspectRatio(), X, Y);
}

void TKadrel_Main::SetLamp(QLabel* Target, Lamp Colour) {
    const QLabel* Source[] = {Form->LedGreen, Form->LedYellow, Form->LedRed, Form->LedNone};
    Target->setPixmap(Source[int(Colour)]->pixmap());
}

void TKadrel_Main::SetResolution(int X, int Y) {
    if (X < 0 || Y < 0) {
        const QString None = QStringLiteral("n/a");
        Form->eResX->setText(None);
        Form->eResY->setText(None);
        Form->eAspErr->setText(None);
        SetLamp(Form->LedAspErr, Lamp::None);
        DisableImageButton(Form->bPreview);
        DisableImageButton(Form->bSave);
    } else {
        Form->eResX->setText(QString::number(X));
        Form->eResY->setText(QString::number(Y));
        const double E = GetAspectError(X, Y);
        Form->eAspErr->setText(FormatAspectError(E));
        SetLamp(Form->LedAspErr, E == NoValue ? Lamp::None : Lamp(ErrorLevel(E)));
        EnableImageButton(Form->bPreview);
        if (!LoadedProjectPath.isEmpty())
            EnableImageButton(Form->bSave);
    }
    CalcBitrate(X, Y, true);
}

void TKadrel_Main::RefreshResolution() {
    const int W = GetResX();
    if (W == NoValue) {
        SetResolution(NoValue, NoValue);
        return;
    }
    Kadrel_Resolution->FillCandidates(true, GetAspectRatio());
    for (int Row = 0; Row < Kadrel_Resolution->CandidateCount(); ++Row) {
        if (Kadrel_Resolution->GetCandidateX(Row) == W) {
            SetResolution(W, Kadrel_Resolution->GetCandidateY(Row));
            return;
        }
    }
    SetResolution(W, NoValue);
}

void TKadrel_Main::bPickResClick() {
    Kadrel_Resolution->PickResolution(GetAspectRatio());
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::bAspectClick() {
    PopupMenu(*MenuAspect, Form->bAspect->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::iSetAspectClick(QAction* Item) {
    SetAspectRatio(Item->data().toInt() / 100000.0);
    RefreshResolution();
}

void TKadrel_Main::eAspExit() {
    RefreshResolution();
}

void TKadrel_Main::cMpSelect() {
    RefreshResolution();
    Form->GroupBox2->setFocus();
}

BitrateInput TKadrel_Main::BitrateInputs() const {
    BitrateInput In;
    In.DurationDigits = Form->eDuration->digits();
    In.Audio = Form->eAudio->text();
    In.ExternalAudio = MenuItem(MenuAudio, "iAuExtAudio")->isChecked();
    In.Size = Form->eSize->text();
    In.FrameRate = TextToFloat(Form->cFreq->currentText());
    In.Overhead = Kadrel_Opt->Options();
    return In;
}

int TKadrel_Main::GetDurationSeconds() const {
    return ::GetDurationSeconds(Form->eDuration->digits());
}

void TKadrel_Main::SetDuration(int Seconds) {
    Form->eDuration->setDigits(DurationDigits(Seconds));
}

double TKadrel_Main::CalcBitrate(int ResX, int ResY, bool Show) {
    const BitrateInput In = BitrateInputs();
    // The video size comes first, so the OpenDML notice and any conversion
    // error arrive before a field is written.
    const std::int64_t VideoKB = GetVideoSizeKB(
        In, [](const QString& Notice) { ShowMessage(MessageKind::Information, Notice); });
    const int Seconds = ::GetDurationSeconds(In.DurationDigits);
    if (Show)
        Form->eVideo->setText(
            VideoText(VideoKB, Seconds, MenuItem(MenuVideo, "iVideoSize")->isChecked()));
    const double Bpp = GetBitsPerPixel(VideoKB, Seconds, In.FrameRate, ResX, ResY);
    if (Show) {
        Form->eBps->setText(BppText(Bpp));
        SetLamp(Form->LedBpp, GetBppLamp(Bpp));
    }
    return Bpp;
}

void TKadrel_Main::RecalcBitrate() {
    CalcBitrate(GetResX(), GetResY(), true);
    Form->GroupBox1->setFocus();
}

void TKadrel_Main::FitFreqWidth() {
    const int Item = Form->cFreq->currentIndex();
    Form->cFreq->resize(Item == 0 || Item == 3 ? 69 : 55, Form->cFreq->height());
}

void TKadrel_Main::bAudioClick() {
    PopupMenu(*MenuAudio, Form->bAudio->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox2->setFocus();
}

void TKadrel_Main::bSizeClick() {
    PopupMenu(*MenuSize, Form->bSize->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox2->setFocus();
}

void TKadrel_Main::bVideoClick() {
    PopupMenu(*MenuVideo, Form->bVideo->mapToGlobal(QPoint(0, 0)));
    Form->GroupBox2->setFocus();
}

void TKadrel_Main::iAudioClick(QAction* Item) {
    if (MenuItem(MenuAudio, "iAuExtAudio")->isChecked())
        SetExternalAudio(false);
    Form->eAudio->setText(QString::number(Item->data().toInt()));
    RecalcBitrate();
}

// The item has already changed its check when it is triggered.
void TKadrel_Main::iAuExtAudioClick() {
    SetExternalAudio(MenuItem(MenuAudio, "iAuExtAudio")->isChecked());
}

void TKadrel_Main::SetExternalAudio(bool On) {
    MenuItem(MenuAudio, "iAuExtAudio")->setChecked(On);
    if (On) {
        Form->eAudioLabel->setText(QStringLiteral("Audio size, MB"));
        Form->eAudio->clear();
        // At start-up the mode is switched on before the window is shown.
        if (isVisible())
            Form->eAudio->setFocus();
    } else {
        Form->eAudioLabel->setText(QStringLiteral("Audio bitrate, kbit/s"));
        Form->eAudio->setText(QStringLiteral("128"));
    }
}

void TKadrel_Main::iSizeClick(QAction* Item) {
    Form->eSize->setText(QString::number(Item->data().toInt()));
    RecalcBitrate();
}

void TKadrel_Main::iVideoSizeClick() {
    Form->eVideoLabel->setText(MenuItem(MenuVideo, "iVideoSize")->isChecked()
                                   ? QStringLiteral("Video size, kB")
                                   : QStringLiteral("Video bitrate, kbit/s"));
    RecalcBitrate();
}

void TKadrel_Main::iViConfClick() {
    if (ShowModal(*Kadrel_Opt) == QDialog::Accepted)
        RecalcBitrate();
}

void TKadrel_Main::cFreqCloseUp() {
    FitFreqWidth();
    RecalcBitrate();
}

bool TKadrel_Main::AutoPickResolution(bool Strict, bool Report) {
    const AutosizeBound Bound;
    Kadrel_Resolution->FillCandidates(true, GetAspectRatio());
    const int Row = AutoPickRow(Kadrel_Resolution->Candidates(), Strict, Bound,
                                [this](int X, int Y) { return CalcBitrate(X, Y, false); });
    if (Row >= 0) {
        SetResolution(Kadrel_Resolution->GetCandidateX(Row), Kadrel_Resolution->GetCandidateY(Row));
        return true;
    }
    if (Report)
        ShowMessage(MessageKind::Information,
                    QStringLiteral("Can`t do :(\rYou will have to choose resolution manually."));
    return false;
}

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
