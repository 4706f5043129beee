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
#include <QUrl>

namespace {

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
            return QMessageBox::question(Parent, Title, Text) == QMessageBox::Yes
                       ? MessageAnswer::Yes
                       : MessageAnswer::No;
        }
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
        Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        Dialog.setNameFilters(Request.Filters);
        if (Request.FilterIndex >= 1 && Request.FilterIndex <= Request.Filters.size())
            Dialog.selectNameFilter(Request.Filters.at(Request.FilterIndex - 1));
        Dialog.setDefaultSuffix(Request.DefaultExt);
        if (!Request.FileName.isEmpty())
            Dialog.selectFile(Request.FileName);
        FileDialogResult Result;
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
            return Result;
        Result.Accepted = true;
        Result.FileName = Dialog.selectedFiles().constFirst();
        Result.FilterIndex = int(Request.Filters.indexOf(Dialog.selectedNameFilter())) + 1;
        return Result;
    }
};

WidgetDesktop RealDesktop;
Desktop* Current = &RealDesktop;

} // namespace

Desktop& desktop() {
    return *Current;
}

void setDesktop(Desktop* Replacement) {
    Current = Replacement ? Replacement : &RealDesktop;
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}
