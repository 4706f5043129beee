#pragma once

#include "platform/desktop.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include <deque>
#include <functional>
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
        Dialog.setResult(QDialog::Rejected);
        Dialog.show();
        Modals << Dialog.objectName();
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
    DocumentOpening openDocument(const QString& Path) override {
        OpenedDocuments << Path;
        return OpenDocumentBy ? OpenDocumentBy(Path) : OpenDocumentAnswer;
    }
    // Where set, the answer for each document in place of OpenDocumentAnswer.
    std::function<DocumentOpening(const QString& Path)> OpenDocumentBy;
    // Every progress report records its label and steps; the user cancels
    // once CancelAtStep steps have been reported (never while negative).
    struct Progress {
        QString Label;
        long long Steps = 0, LastDone = 0, LastTotal = 0;
    };
    std::vector<Progress> Progresses;
    long long CancelAtStep = -1;
    std::unique_ptr<ProgressReport> startProgress(QWidget*, const QString& Label) override {
        Progresses.push_back({Label});
        return std::make_unique<ScriptedProgress>(*this, Progresses.size() - 1);
    }

private:
    class ScriptedProgress final : public ProgressReport {
    public:
        ScriptedProgress(ScriptedDesktop& Owner, size_t Index) : Owner(Owner), Index(Index) {}
        bool step(long long Done, long long Total) override {
            Progress& P = Owner.Progresses[Index];
            ++P.Steps;
            P.LastDone = Done;
            P.LastTotal = Total;
            return Owner.CancelAtStep < 0 || P.Steps < Owner.CancelAtStep;
        }

    private:
        ScriptedDesktop& Owner;
        size_t Index;
    };

    FileDialogResult nextFile() {
        if (FileDialogAnswers.empty())
            return {};
        const FileDialogResult Answer = FileDialogAnswers.front();
        FileDialogAnswers.pop_front();
        return Answer;
    }
};
