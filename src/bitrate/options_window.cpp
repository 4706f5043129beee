/*
 * Keeps the options dialog and the session in step. The constructor seeds the session with the
 * saved Overhead and Target sections before any control exists. FormBuilt, handed to the form as
 * its callback, wires the controls, loads the same sections into them and from then on publishes
 * the controls' state to the session on every change. The radio and check handlers enable or grey
 * the interleave and overhead controls, so only the inputs that the chosen chunking reads can be
 * edited. SaveOptions and SaveTarget write the controls back to the settings.
 */
#include "bitrate/options_window.h"

#include "ui_options_window.h"

#include "core/settings.h"
#include "core/std_func.h"
#include "platform/desktop.h"
#include "session/session.h"

TKadrel_Opt* Kadrel_Opt = nullptr;

namespace {

void SetEnabled(std::initializer_list<QWidget*> Controls, bool Enabled) {
    for (QWidget* Control : Controls)
        Control->setEnabled(Enabled);
}

} // namespace

// The session is seeded from the saved sections here, before the form has controls, so a
// computation made before the window is first built already uses the stored options.
TKadrel_Opt::TKadrel_Opt(Session& Live, QWidget* Parent)
    : DeferredDialog(Parent), Form(this, &TKadrel_Opt::FormBuilt), Live(Live) {
    // A tool window with a caption but no close box; Esc or Ok close it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Live.SetOverhead(OverheadOptionsOf(LoadOverheadSettings()));
    Live.SetTarget(TargetOf(LoadTargetSettings()));
}

TKadrel_Opt::~TKadrel_Opt() = default;

Ui::TKadrel_Opt& TKadrel_Opt::ui() {
    return *Form;
}

// The audio buttons' and the check box's handlers are connected before FormCreate, so loading the
// settings also sets which controls are enabled.
void TKadrel_Opt::FormBuilt() {
    setFixedSize(size());

    // Radio buttons react when they become checked, by the user or by the
    // loading below; the check box reacts to both states.
    const auto OnCheck = [this](QAbstractButton* Button, void (TKadrel_Opt::*Handler)()) {
        // Only the button that becomes checked runs its handler. The button being unchecked in the
        // same exclusive group is ignored.
        connect(Button, &QAbstractButton::toggled, this, [this, Handler](bool Checked) {
            if (Checked)
                Guarded([&] { (this->*Handler)(); });
        });
    };
    OnCheck(Form->rAu44vbr, &TKadrel_Opt::rAuFixedClick);
    OnCheck(Form->rAu48vbr, &TKadrel_Opt::rAuFixedClick);
    OnCheck(Form->rAuCustom, &TKadrel_Opt::rAuCustomClick);
    ConnectHandler(Form->kCalcOvh, &QCheckBox::toggled, this, &TKadrel_Opt::kCalcOvhClick);
    ConnectHandler(Form->bOk, &QPushButton::clicked, this, &TKadrel_Opt::bOkClick);

    FormCreate();
    Form->bOk->setFocus();
    const auto Publish = [this] {
        this->Live.SetOverhead(Options());
        this->Live.SetTarget(Target());
    };
    // Publish is connected only after FormCreate has filled the lists. Adding the first item to an
    // empty list moves its index from -1 to 0, and Target would otherwise index with -1. It also
    // means the session gets one consistent update at the end instead of one per loaded control.
    for (QAbstractButton* Button : std::initializer_list<QAbstractButton*>{
             Form->rVidStd, Form->rVidOdml, Form->rAu44vbr, Form->rAu48vbr, Form->rAuCustom,
             Form->rFrame, Form->rMs, Form->kCalcOvh})
        connect(Button, &QAbstractButton::toggled, this, Publish);
    connect(Form->eInterval, &QLineEdit::textChanged, this, Publish);
    connect(Form->kAnamorphic, &QAbstractButton::toggled, this, Publish);
    for (QComboBox* Choice : {Form->cContainer, Form->cVideoCodec, Form->cAudioCodec})
        connect(Choice, &QComboBox::currentIndexChanged, this, Publish);
    Publish();
}

void TKadrel_Opt::FormCreate() {
    const OverheadSettings O = LoadOverheadSettings();
    (O.StandardAvi ? Form->rVidStd : Form->rVidOdml)->setChecked(true);
    SetAudioType(O.AudioType);
    Form->eInterval->setText(O.AudioInterleave);
    (O.UseFrames ? Form->rFrame : Form->rMs)->setChecked(true);
    Form->kCalcOvh->setChecked(O.CalcOverhead);
    // This is called directly because setChecked emits toggled only when the state changes, so a
    // saved false on an unchecked box would leave the controls untouched. It runs after
    // SetAudioType, so that with overhead off the interleave controls end up greyed whichever
    // audio button was loaded.
    kCalcOvhClick();

    for (const ContainerInfo& Each : Containers())
        Form->cContainer->addItem(Each.Name);
    for (const VideoCodecInfo& Each : VideoCodecs())
        Form->cVideoCodec->addItem(Each.Name);
    for (const AudioCodecInfo& Each : AudioCodecs())
        Form->cAudioCodec->addItem(Each.Name);
    const EncodeTarget Chosen = TargetOf(LoadTargetSettings());
    // The saved enum values are used as list rows, so row i of each list must be the entry whose
    // value is i. Otherwise Target would map the row back to a different choice.
    Form->cContainer->setCurrentIndex(int(Chosen.Box));
    Form->cVideoCodec->setCurrentIndex(int(Chosen.Video));
    Form->cAudioCodec->setCurrentIndex(int(Chosen.Audio));
    Form->kAnamorphic->setChecked(Chosen.Anamorphic);
}

EncodeTarget TKadrel_Opt::Target() const {
    EncodeTarget Result;
    Result.Box = Containers()[Form->cContainer->currentIndex()].Box;
    Result.Video = VideoCodecs()[Form->cVideoCodec->currentIndex()].Video;
    Result.Audio = AudioCodecs()[Form->cAudioCodec->currentIndex()].Audio;
    Result.Anamorphic = Form->kAnamorphic->isChecked();
    return Result;
}

int TKadrel_Opt::AudioType() const {
    if (Form->rAu44vbr->isChecked())
        return 0;
    if (Form->rAu48vbr->isChecked())
        return 1;
    if (Form->rAuCustom->isChecked())
        return 2;
    return -1;
}

void TKadrel_Opt::SetAudioType(int Type) {
    // Any other value checks none of the three: the form starts with none
    // checked, and its exclusive group keeps it so until the user picks one.
    QAbstractButton* const Buttons[] = {Form->rAu44vbr, Form->rAu48vbr, Form->rAuCustom};
    if (Type >= 0 && Type <= 2)
        Buttons[Type]->setChecked(true);
}

// This mirrors OverheadOptionsOf, but reads the controls, so the session gets the same shape
// whether it was seeded from the settings or from the window.
OverheadOptions TKadrel_Opt::Options() const {
    OverheadOptions Result;
    Result.StandardAvi = Form->rVidStd->isChecked();
    Result.Audio = AudioChunkingOf(AudioType());
    Result.Interval = Form->eInterval->text();
    Result.IntervalInFrames = Form->rFrame->isChecked();
    Result.CalcOverhead = Form->kCalcOvh->isChecked();
    return Result;
}

// With none of the audio buttons checked (an unknown type was loaded) -1 is
// stored, which again checks none of them.
void TKadrel_Opt::SaveOptions() {
    // The braced list is positional, so its order has to follow the field order of
    // OverheadSettings.
    SaveOverheadSettings({Form->rVidStd->isChecked(), AudioType(), Form->eInterval->text(),
                          Form->rFrame->isChecked(), Form->kCalcOvh->isChecked()});
}

void TKadrel_Opt::SaveTarget() {
    SaveTargetSettings(TargetSettingsOf(Target()));
}

void TKadrel_Opt::EnableInterleaveControls() {
    SetEnabled({Form->eInterval, Form->rFrame, Form->rMs, Form->Label1}, true);
    // Back to the inherited palette, whose base is the normal edit colour.
    Form->eInterval->setPalette(QPalette());
}

void TKadrel_Opt::DisableInterleaveControls() {
    SetEnabled({Form->eInterval, Form->rFrame, Form->rMs, Form->Label1}, false);
    QPalette Colours = Form->eInterval->palette();
    // A disabled edit takes the window colour as its base, so the field blends with the dialog.
    // EnableInterleaveControls undoes this by resetting the palette.
    Colours.setColor(QPalette::Base, Colours.color(QPalette::Window));
    Form->eInterval->setPalette(Colours);
}

void TKadrel_Opt::EnableOverheadControls() {
    SetEnabled({Form->rVidStd, Form->rVidOdml, Form->rAu44vbr, Form->rAu48vbr, Form->rAuCustom},
               true);
    // With a fixed mp3 chunking the interleave controls stay as they are.
    if (Form->rAuCustom->isChecked())
        EnableInterleaveControls();
}

void TKadrel_Opt::DisableOverheadControls() {
    SetEnabled({Form->rVidStd, Form->rVidOdml, Form->rAu44vbr, Form->rAu48vbr, Form->rAuCustom},
               false);
    DisableInterleaveControls();
}

// The mp3 chunkings use fixed chunk lengths and never read the interval, so its controls are
// greyed.
void TKadrel_Opt::rAuFixedClick() {
    DisableInterleaveControls();
}

void TKadrel_Opt::rAuCustomClick() {
    EnableInterleaveControls();
}

void TKadrel_Opt::kCalcOvhClick() {
    if (Form->kCalcOvh->isChecked())
        EnableOverheadControls();
    else
        DisableOverheadControls();
}

void TKadrel_Opt::bOkClick() {
    accept();
}

// Adding the difference of the two frame centres to the current position moves this frame's centre
// onto the owner's. For example, an owner centre of (500, 400) and an own centre of (150, 100) at
// position (100, 80) give position (450, 380).
void TKadrel_Opt::showEvent(QShowEvent* Event) {
    // Centred on the main window each time it is shown.
    if (const QWidget* Owner = parentWidget())
        move(Owner->window()->frameGeometry().center() - frameGeometry().center() + pos());
    QDialog::showEvent(Event);
}
