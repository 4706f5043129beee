#include "app/main_window.h"

#include "ui_main_window.h"

#include "app/about_window.h"
#include "core/ini_func.h"
#include "platform/desktop.h"

// The actions: Autosize, About and Help.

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

void TKadrel_Main::Help() {
    QString Reason;
    if (desktop().openDocument(GetAppDir() + QStringLiteral("kadrel.pdf"), Reason))
        return;
    ShowMessage(
        MessageKind::Error,
        QStringLiteral("Attempt to display \"kadrel.pdf\" returned the following error:\r") +
            Reason);
}
