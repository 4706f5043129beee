/*
 * Provides the widget-based Desktop used unless setDesktop installs another: message boxes, modal
 * dialogs, menus, file dialogs, progress dialogs and document opening all go through the object
 * that desktop() returns. The current pointer is reachable only through desktop(), so a
 * replacement takes over every such call, and passing null restores the real one. ProgressFor
 * wraps a started ProgressReport in a callback that keeps the report alive. BusyCursor shows the
 * wait cursor for its own lifetime.
 */
#include "platform/desktop.h"

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>

namespace {

class DialogProgress final : public ProgressReport {
public:
    DialogProgress(QWidget* Parent, const QString& Label)
        : Dialog(Label, QStringLiteral("Cancel"), 0, 0, Parent) {
        // Window modality blocks only the parent's window. The dialog appears only once the work
        // has run for 500 ms, and auto close and auto reset are off so that reaching the maximum
        // neither hides nor resets it between steps.
        Dialog.setWindowModality(Qt::WindowModal);
        Dialog.setMinimumDuration(500);
        Dialog.setAutoClose(false);
        Dialog.setAutoReset(false);
    }
    bool step(long long Done, long long Total) override {
        // The dialog counts in int: large totals go in thousandths.
        const bool Scaled = Total > 1000000;
        Dialog.setMaximum(int(Scaled ? 1000 : Total));
        Dialog.setValue(int(Scaled ? Done * 1000 / Total : Done));
        // Processing events lets Cancel be pressed while the work runs; step returns false from
        // then on.
        QApplication::processEvents();
        return !Dialog.wasCanceled();
    }

private:
    QProgressDialog Dialog;
};

// The shipped program's desktop: real boxes, dialogs and menus.
class WidgetDesktop final : public Desktop {
public:
    void beep() override { QApplication::beep(); }

    void showError(const QString& Text) override {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                              Text);
    }

    MessageAnswer showMessage(MessageKind Kind, const QString& Text) override {
        QWidget* Parent = QApplication::activeWindow();
        const QString Title = QApplication::applicationDisplayName();
        switch (Kind) {
        case MessageKind::Information:
            QMessageBox::information(Parent, Title, Text);
            return MessageAnswer::Ok;
        case MessageKind::Warning:
            QMessageBox::warning(Parent, Title, Text);
            return MessageAnswer::Ok;
        case MessageKind::Error:
            QMessageBox::critical(Parent, Title, Text);
            return MessageAnswer::Ok;
        case MessageKind::Confirmation:
            // Only Yes counts as yes; any other answer reads as No.
            return QMessageBox::question(Parent, Title, Text) == QMessageBox::Yes
                       ? MessageAnswer::Yes
                       : MessageAnswer::No;
        }
        // Reached only for a Kind value outside the listed cases.
        return MessageAnswer::Ok;
    }

    int showModal(QDialog& Dialog) override { return Dialog.exec(); }

    void popupMenu(QMenu& Menu, const QPoint& GlobalPos) override { Menu.exec(GlobalPos); }

    FileDialogResult openFileDialog(QWidget* Parent, const FileDialogRequest& Request) override {
        return run(Parent, Request, QFileDialog::AcceptOpen);
    }

    FileDialogResult saveFileDialog(QWidget* Parent, const FileDialogRequest& Request) override {
        return run(Parent, Request, QFileDialog::AcceptSave);
    }

    std::unique_ptr<ProgressReport> startProgress(QWidget* Parent, const QString& Label) override {
        return std::make_unique<DialogProgress>(Parent, Label);
    }

    DocumentOpening openDocument(const QString& Path) override {
        if (!QFileInfo::exists(Path))
            return {false, QString::fromLocal8Bit(std::strerror(ENOENT)), false};
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(Path)))
            return {true, {}, false};
        return {false,
                QStringLiteral("No application is associated with the specified file for this "
                               "operation."),
                true};
    }

private:
    static FileDialogResult run(QWidget* Parent, const FileDialogRequest& Request,
                                QFileDialog::AcceptMode Mode) {
        QFileDialog Dialog(Parent, Request.Title);
        Dialog.setAcceptMode(Mode);
        // An open dialog accepts only an existing file, while a save dialog accepts any name.
        Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        const QStringList Filters = AnyCaseFilters(Request.Filters);
        Dialog.setNameFilters(Filters);
        // FilterIndex counts from 1, and a value out of range leaves the dialog's own default
        // filter.
        if (Request.FilterIndex >= 1 && Request.FilterIndex <= Filters.size())
            Dialog.selectNameFilter(Filters.at(Request.FilterIndex - 1));
        Dialog.setDefaultSuffix(Request.DefaultExt);
        if (!Request.FileName.isEmpty())
            Dialog.selectFile(Request.FileName);
        FileDialogResult Result;
        // Cancelling, or accepting with nothing selected, returns the default-constructed Result.
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
            return Result;
        Result.Accepted = true;
        Result.FileName = Dialog.selectedFiles().constFirst();
        // indexOf gives -1 for a filter not in the list, which makes FilterIndex 0.
        Result.FilterIndex = int(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
        return Result;
    }

    // The dialog matches patterns by letter case on this system, while DVD
    // folders hold "VTS_01_1.VOB": each pattern is offered in upper case too.
    static QStringList AnyCaseFilters(const QStringList& Filters) {
        QStringList Result;
        for (const QString& Filter : Filters) {
            // The last pair of parentheses holds the patterns; a filter without such a pair passes
            // through unchanged.
            const qsizetype Open = Filter.lastIndexOf(QLatin1Char('('));
            const qsizetype Close = Filter.lastIndexOf(QLatin1Char(')'));
            if (Open < 0 || Close < Open) {
                Result << Filter;
                continue;
            }
            QStringList Patterns = Filter.mid(Open + 1, Close - Open - 1).split(QLatin1Char(' '));
            // The loop runs over a copy so the appended upper-case patterns are not visited again.
            // For example, "DVD (*.vob)" becomes "DVD (*.vob *.VOB)".
            for (const QString& Pattern : QStringList(Patterns))
                if (Pattern.toUpper() != Pattern)
                    Patterns << Pattern.toUpper();
            Result << Filter.left(Open + 1) + Patterns.join(QLatin1Char(' ')) + Filter.mid(Close);
        }
        return Result;
    }
};

// Static storage: the real desktop lives for the whole program, and Current starts out pointing at
// it.
WidgetDesktop RealDesktop;
Desktop* Current = &RealDesktop;

} // namespace

Desktop& desktop() {
    return *Current;
}

void setDesktop(Desktop* Replacement) {
    // Null puts the real desktop back.
    Current = Replacement ? Replacement : &RealDesktop;
}

BusyCursor::BusyCursor() {
    // Qt stacks override cursors, so each destructor undoes only its own constructor's cursor, and
    // nested BusyCursors unwind in order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

ProgressHook ProgressFor(QWidget* Parent, const QString& Label) {
    std::shared_ptr<ProgressReport> Report = desktop().startProgress(Parent, Label);
    // The lambda holds its own shared_ptr, so the report and its dialog live as long as the hook
    // or any copy of it.
    return [Report](long long Done, long long Total) { return Report->step(Done, Total); };
}
