#pragma once

#include "platform/desktop.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// A desktop for tests: records beeps, boxes and menus, and answers modal
// windows, menus and dialogs from prepared scripts instead of blocking.
class ScriptedDesktop : public Desktop {
public:
    struct Message {
        MessageKind Kind;
        QString Text;
    };
    struct Popup {
        QString Menu;
        QPoint Pos;
    };

    int Beeps = 0;
    QStringList Errors;
    std::vector<Message> Messages;
    std::vector<Popup> Popups;
    QStringList Modals; // object names of the windows shown modally
    QStringList OpenedDocuments;

    // Drives a window shown modally while it is on screen; when none is
    // queued the window is cancelled. The result is the window's own.
    std::deque<std::function<void(QDialog&)>> ModalScripts;
    // Picks the item of a popped-up menu by object name; empty closes it.
    std::deque<QString> MenuChoices;
    std::deque<FileDialogResult> FileDialogAnswers;
    // What the windows asked of the file dialogs, in order.
    std::vector<FileDialogRequest> FileDialogRequests;
    std::deque<MessageAnswer> MessageAnswers;
    DocumentOpening OpenDocumentAnswer{true, {}, false};
    // Answers of the folder dialog in turn (none left: cancelled), and the starts it was given.
    std::deque<QString> FolderAnswers;
    QStringList FolderRequests;
    // The labels of the operations that reported progress, the steps they reported, and the
    // step (counted over all, from 1) at which the user cancels; 0: never.
    QStringList ProgressLabels;
    int ProgressSteps = 0;
    int CancelAtStep = 0;

    void beep() override { ++Beeps; }
    void showError(const QString& Text) override { Errors << Text; }
    MessageAnswer showMessage(MessageKind Kind, const QString& Text) override {
        Messages.push_back({Kind, Text});
        if (MessageAnswers.empty())
            return Kind == MessageKind::Confirmation ? MessageAnswer::Yes : MessageAnswer::Ok;
        const MessageAnswer Answer = MessageAnswers.front();
        MessageAnswers.pop_front();
        return Answer;
    }
    int showModal(QDialog& Dialog) override {
        Modals << Dialog.objectName();
        Dialog.setResult(QDialog::Rejected);
        Dialog.show();
        if (!ModalScripts.empty()) {
            auto Script = std::move(ModalScripts.front());
            ModalScripts.pop_front();
            Script(Dialog);
        }
        const int Result = Dialog.result();
        Dialog.hide();
        return Result;
    }
    void popupMenu(QMenu& Menu, const QPoint& GlobalPos) override {
        Popups.push_back({Menu.objectName(), GlobalPos});
        if (MenuChoices.empty())
            return;
        const QString Choice = MenuChoices.front();
        MenuChoices.pop_front();
        if (auto* Item = Menu.findChild<QAction*>(Choice))
            Item->trigger();
    }
    FileDialogResult openFileDialog(QWidget*, const FileDialogRequest& Request) override {
        FileDialogRequests.push_back(Request);
        return nextFile();
    }
    FileDialogResult saveFileDialog(QWidget*, const FileDialogRequest& Request) override {
        FileDialogRequests.push_back(Request);
        return nextFile();
    }
    QString chooseFolder(QWidget*, const QString&, const QString& Start) override {
        FolderRequests << Start;
        if (FolderAnswers.empty())
            return {};
        const QString Answer = FolderAnswers.front();
        FolderAnswers.pop_front();
        return Answer;
    }
    std::unique_ptr<ProgressReport> startProgress(QWidget*, const QString& Label) override {
        ProgressLabels << Label;
        return std::make_unique<Steps>(*this);
    }
    DocumentOpening openDocument(const QString& Path) override {
        OpenedDocuments << Path;
        return OpenDocumentAnswer;
    }

private:
    struct Steps : ProgressReport {
        explicit Steps(ScriptedDesktop& Owner) : Owner(Owner) {}
        void step(int, int) override {
            if (++Owner.ProgressSteps == Owner.CancelAtStep)
                throw EAbort();
        }
        ScriptedDesktop& Owner;
    };

    FileDialogResult nextFile() {
        if (FileDialogAnswers.empty())
            return {};
        const FileDialogResult Answer = FileDialogAnswers.front();
        FileDialogAnswers.pop_front();
        return Answer;
    }
};
