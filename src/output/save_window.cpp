#include "output/save_window.h"

#include "ui_save_window.h"

#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/key_preview.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>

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
    : QDialog(Parent), Form(std::make_unique<Ui::TKadrel_Save>()) {
    Form->setupUi(this);
    setFixedSize(size());

    // The popup menu is a window of its own: Enter there picks an entry.
    new KeyPreview(this, [this](KeyStroke& Stroke) { return FormKeyPress(Stroke.Key); });
    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("WavPopup"));
    Popup->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* Browse1 = Popup->addAction(QStringLiteral("Browse..."));
    Browse1->setObjectName(QStringLiteral("Browse1"));

    ConnectHandler(Browse1, &QAction::triggered, this, &TKadrel_Save::Browse);
    ConnectHandler(Form->Expander, &ImageButton::clicked, this, &TKadrel_Save::ExpanderClick);
    ConnectHandler(Form->AvsEdit, &QLineEdit::textChanged, this, &TKadrel_Save::AvsEditChange);
    ConnectHandler(Form->SoundPicker, &ImageButton::clicked, this, &TKadrel_Save::SoundPickerClick);
    ConnectHandler(Form->SavePicker, &ImageButton::clicked, this, &TKadrel_Save::SavePickerClick);
    ConnectHandler(Form->SaveButton, &QPushButton::clicked, this, &TKadrel_Save::SaveButtonClick);

    // Designed expanded, the window starts collapsed.
    CollapseFilters();
}

TKadrel_Save::~TKadrel_Save() = default;

void TKadrel_Save::SetInputs(const ScriptInputs& Given) {
    Inputs = Given;
}

void TKadrel_Save::ShiftBelowPanel(int Delta) {
    for (QWidget* Control : std::initializer_list<QWidget*>{Form->SaveButton, Form->Bevel})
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

    const QString Folder = EnterFolderOf(Inputs.ProjectPath);
    const QString Project = ProjectName(Inputs.ProjectPath);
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

void TKadrel_Save::AvsEditChange() {
    Form->SaveButton->setEnabled(!Form->AvsEdit->text().isEmpty());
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
    TakeFileName(Form->AvsEdit, desktop().saveFileDialog(
                                    this, OneFilter(QStringLiteral("AviSynth scripts (*.avs)"),
                                                    QStringLiteral("avs"))));
}

Resizer TKadrel_Save::ChosenResizer() const {
    if (Form->Bicubic->isChecked())
        return Resizer::Bicubic;
    if (Form->Bilinear->isChecked())
        return Resizer::Bilinear;
    return Resizer::Lanczos;
}

// The whole text is built before anything is asked or written, so a name or
// number the script cannot take leaves an existing file untouched. A name
// without a folder lands in the project's folder, the current directory.
void TKadrel_Save::SaveButtonClick() {
    const QString ScriptName = ScriptFileName(Form->AvsEdit->text());
    ScriptContent Content;
    Content.Source = SourceReference(Inputs.ProjectPath, ScriptName);
    Content.Audio = Form->AudioEdit->text();
    Content.Margins = Inputs.Margins;
    Content.SourceWidth = Inputs.SourceWidth;
    Content.SourceHeight = Inputs.SourceHeight;
    Content.ResX = Inputs.ResX;
    Content.ResY = Inputs.ResY;
    Content.Resize = ChosenResizer();
    const QString Text = ScriptText(Content);

    if (QFileInfo::exists(ScriptName) &&
        ShowMessage(MessageKind::Confirmation, QStringLiteral("File already exists, overwrite?")) !=
            MessageAnswer::Yes)
        return;
    WriteScript(ScriptName, Text);
    accept();
}

bool TKadrel_Save::FormKeyPress(int Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    if (Form->SaveButton->isEnabled())
        Form->SaveButton->click();
    return true;
}
