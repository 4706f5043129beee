#include "output/save_window.h"

#include "ui_save_window.h"

#include "output/avs_script.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/key_preview.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardItemModel>

TKadrel_Save* Kadrel_Save = nullptr;

namespace {

// The separator and "Browse..." stay below the found WAV files.
constexpr qsizetype FixedEntries = 2;

// A file dialog with a single filter and the extension it adds.
FileDialogRequest OneFilter(const QString& Filter, const QString& DefaultExt) {
    FileDialogRequest Request;
    Request.Filters = QStringList{Filter};
    Request.DefaultExt = DefaultExt;
    return Request;
}

// The chosen file's full path into Edit; a cancelled dialog changes nothing.
void TakeFileName(QLineEdit* Edit, const FileDialogResult& Answer) {
    if (Answer.Accepted)
        Edit->setText(Answer.FileName);
}

} // namespace

TKadrel_Save::TKadrel_Save(QWidget* Parent)
    : DeferredDialog(Parent), Form(this, &TKadrel_Save::FormBuilt) {
    // The popup menu is a window of its own: Enter there picks an entry.
    new KeyPreview(this, [this](KeyStroke& Stroke) { return FormKeyPress(Stroke.Key); });
    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("WavPopup"));
    Popup->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* Browse1 = Popup->addAction(QStringLiteral("Browse..."));
    Browse1->setObjectName(QStringLiteral("Browse1"));
    ConnectHandler(Browse1, &QAction::triggered, this, &TKadrel_Save::Browse);
}

TKadrel_Save::~TKadrel_Save() = default;

Ui::TKadrel_Save& TKadrel_Save::ui() {
    return *Form;
}

void TKadrel_Save::FormBuilt() {
    setFixedSize(size());

    for (const ScriptFormatInfo& Info : ScriptFormats())
        Form->cFormat->addItem(Info.Title);
    ConnectHandler(Form->cFormat, &QComboBox::currentIndexChanged, this,
                   &TKadrel_Save::cFormatChange);
    connect(Form->cFormat, &QComboBox::activated, this,
            [this](int Index) { Preferred = ScriptFormat(Index); });
    ConnectHandler(Form->Expander, &ImageButton::clicked, this, &TKadrel_Save::ExpanderClick);
    ConnectHandler(Form->AvsEdit, &QLineEdit::textChanged, this, &TKadrel_Save::AvsEditChange);
    ConnectHandler(Form->SoundPicker, &ImageButton::clicked, this, &TKadrel_Save::SoundPickerClick);
    ConnectHandler(Form->SavePicker, &ImageButton::clicked, this, &TKadrel_Save::SavePickerClick);
    ConnectHandler(Form->SaveButton, &QPushButton::clicked, this, &TKadrel_Save::SaveButtonClick);
    ConnectHandler(Form->bCopy, &QPushButton::clicked, this, &TKadrel_Save::bCopyClick);
    ConnectHandler(Form->bEncode, &QPushButton::clicked, this, &TKadrel_Save::bEncodeClick);

    // Designed expanded, the window starts collapsed.
    CollapseFilters();
}

void TKadrel_Save::SetJob(const EncodeJob& Given) {
    Job = Given;
}

void TKadrel_Save::ShiftBelowPanel(int Delta) {
    for (QWidget* Control :
         std::initializer_list<QWidget*>{Form->SaveButton, Form->bCopy, Form->bEncode, Form->Bevel})
        Control->move(Control->pos() + QPoint(0, Delta));
    setFixedHeight(height() + Delta);
}

void TKadrel_Save::CollapseFilters() {
    Form->FiltersPanel->hide();
    ShiftBelowPanel(-Form->FiltersPanel->height());
    Form->Expander->setPixmap(Form->HExp->pixmap());
    Form->MoreLess->setText(QStringLiteral("More"));
}

void TKadrel_Save::ExpandFilters() {
    ShiftBelowPanel(Form->FiltersPanel->height());
    Form->FiltersPanel->show();
    Form->Expander->setPixmap(Form->VExp->pixmap());
    Form->MoreLess->setText(QStringLiteral("Less"));
}

void TKadrel_Save::ExpanderClick() {
    // isHidden, not isVisible: the panel is shown even while the window is not.
    if (Form->FiltersPanel->isHidden())
        ExpandFilters();
    else
        CollapseFilters();
}

void TKadrel_Save::showEvent(QShowEvent* Event) {
    Guarded([this] { FormShow(); });
    QDialog::showEvent(Event);
}

// The names of the last showing go first, so a project folder that cannot be
// entered leaves nothing to save by mistake.
void TKadrel_Save::FormShow() {
    const QList<QAction*> Entries = Popup->actions();
    for (qsizetype I = 0; I + FixedEntries < Entries.size(); ++I)
        delete Entries[I];
    Form->AudioEdit->clear();
    Form->AvsEdit->clear();
    Folder.clear();
    OfferFormats();

    Folder = EnterFolderOf(Job.Source.Path);
    const QString Project = SourceName(Job.Source);
    const QStringList Wavs = WavFiles(Folder);
    for (const QString& Wav : Wavs) {
        // Each goes on top, so the menu lists the files in reverse name
        // order. "&&" shows a literal "&" instead of marking an accelerator.
        auto* Item =
            new QAction(QString(Wav).replace(QLatin1Char('&'), QStringLiteral("&&")), Popup);
        Item->setObjectName(Wav);
        Item->setData(Wav);
        Popup->insertAction(Popup->actions().constFirst(), Item);
        connect(Item, &QAction::triggered, this,
                [this, Item] { Guarded([this, Item] { WavItemClick(Item); }); });
    }
    Form->AudioEdit->setText(MatchingWav(Wavs, Project));
    Form->AvsEdit->setText(Project);
}

// Only the formats that can open the source are offered; the one chosen by
// hand comes back whenever it can.
void TKadrel_Save::OfferFormats() {
    auto* Items = qobject_cast<QStandardItemModel*>(Form->cFormat->model());
    int Fitting = -1;
    for (const ScriptFormatInfo& Info : ScriptFormats()) {
        const bool Fits = FormatFits(Info.Format, Job.Source.Kind);
        Items->item(int(Info.Format))->setEnabled(Fits);
        if (Fits && (Fitting < 0 || Info.Format == Preferred))
            Fitting = int(Info.Format);
    }
    if (Fitting >= 0)
        Form->cFormat->setCurrentIndex(Fitting);
}

// The caption names the format; the audio track is offered to the formats
// that take one.
void TKadrel_Save::cFormatChange() {
    const ScriptFormatInfo& Info = FormatInfo(ChosenFormat());
    setWindowTitle(Info.Caption);
    // The commands can be run by the program itself, the scripts cannot.
    Form->bEncode->setEnabled(Info.Executable);
    for (QWidget* Control :
         std::initializer_list<QWidget*>{Form->Label1, Form->AudioEdit, Form->SoundPicker})
        Control->setEnabled(Info.TakesWav);
}

void TKadrel_Save::AvsEditChange() {
    const bool Named = !Form->AvsEdit->text().isEmpty();
    Form->SaveButton->setEnabled(Named);
    Form->bCopy->setEnabled(Named);
}

void TKadrel_Save::SoundPickerClick() {
    PopupMenu(*Popup, QCursor::pos());
}

void TKadrel_Save::WavItemClick(QAction* Item) {
    Form->AudioEdit->setText(Item->data().toString());
    Form->AvsEdit->setFocus();
}

void TKadrel_Save::Browse() {
    TakeFileName(Form->AudioEdit,
                 desktop().openFileDialog(
                     this, OneFilter(QStringLiteral("Wave files (*.wav)"), QStringLiteral("wav"))));
}

void TKadrel_Save::SavePickerClick() {
    const ScriptFormatInfo& Info = FormatInfo(ChosenFormat());
    FileDialogRequest Request = OneFilter(Info.Filter, Info.Extension);
    // The dialog opens where the last script went, with the name on show.
    Request.FileName = QDir(SaveFolder.isEmpty() ? Folder : SaveFolder).filePath(ScriptName());
    TakeFileName(Form->AvsEdit, desktop().saveFileDialog(this, Request));
}

Resizer TKadrel_Save::ChosenResizer() const {
    if (Form->Bicubic->isChecked())
        return Resizer::Bicubic;
    if (Form->Bilinear->isChecked())
        return Resizer::Bilinear;
    return Resizer::Lanczos;
}

ScriptFormat TKadrel_Save::ChosenFormat() const {
    return ScriptFormat(Form->cFormat->currentIndex());
}

QString TKadrel_Save::ScriptName() const {
    return ScriptFileName(Form->AvsEdit->text(), ChosenFormat());
}

QString TKadrel_Save::FullPath(const QString& Name) const {
    return QDir(Folder).absoluteFilePath(Name);
}

// The AviSynth script takes the names as typed: a bare name lies in the
// project's folder, like the script. The other formats name every file by
// its full path, so they run from anywhere.
EncodeJob TKadrel_Save::ChosenJob() const {
    EncodeJob Chosen = Job;
    Chosen.Size.Resize = ChosenResizer();
    Chosen.Wav = FormatInfo(ChosenFormat()).TakesWav ? Form->AudioEdit->text() : QString();
    return Chosen;
}

QString TKadrel_Save::BuildText(const QString& Name) const {
    const ScriptFormat Format = ChosenFormat();
    EncodeJob Chosen = ChosenJob();
    if (Format == ScriptFormat::AviSynth)
        return ScriptText(Format, Chosen, Name);
    if (!Chosen.Wav.isEmpty())
        Chosen.Wav = FullPath(Chosen.Wav);
    return ScriptText(Format, Chosen, FullPath(Name));
}

// The whole text is built before anything is asked or written, so a name or
// number the script cannot take leaves an existing file untouched. A name
// without a folder lands in the source's folder. Once written, the window
// closes and says where the script lies and what to do with it.
void TKadrel_Save::SaveButtonClick() {
    const QString Name = ScriptName();
    const QString Text = BuildText(Name);
    const QString Path = FullPath(Name);
    if (QFileInfo::exists(Path) &&
        ShowMessage(MessageKind::Confirmation, QStringLiteral("File already exists, overwrite?")) !=
            MessageAnswer::Yes)
        return;
    WriteScript(Path, Text, FormatInfo(ChosenFormat()).Executable);
    SaveFolder = QFileInfo(Path).absolutePath();
    accept();
    ShowMessage(MessageKind::Information, SavedNotice(ChosenFormat(), Path));
}

void TKadrel_Save::bCopyClick() {
    QGuiApplication::clipboard()->setText(BuildText(ScriptName()));
}

void TKadrel_Save::bEncodeClick() {
    EncodeJob Chosen = ChosenJob();
    if (!Chosen.Wav.isEmpty())
        Chosen.Wav = FullPath(Chosen.Wav);
    const ScriptFormat Format = ChosenFormat();
    accept();
    emit encodeWanted(Chosen, Format);
}

bool TKadrel_Save::FormKeyPress(int Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    if (Form->SaveButton->isEnabled())
        Form->SaveButton->click();
    return true;
}
