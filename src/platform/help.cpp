#include "platform/help.h"

#include "core/app_paths.h"
#include "platform/desktop.h"

#include <QFileInfo>

void ShowHelp() {
    const DocumentOpening Result = desktop().openDocument(ManualPath());
    if (Result.Opened)
        return;
    // Without a PDF viewer the manual's HTML page opens in the web browser;
    // the message below stays for when neither can be shown.
    if (Result.NoApplication && QFileInfo::exists(ManualHtmlPath()) &&
        desktop().openDocument(ManualHtmlPath()).Opened)
        return;
    QString Text =
        QStringLiteral("Attempt to display \"kadrel.pdf\" returned the following error:\r") +
        Result.ErrorText;
    if (Result.NoApplication)
        Text += QStringLiteral(
            "\r\rMost likely reason: Acrobat Reader is not installed on Your system");
    ShowMessage(MessageKind::Error, Text);
}
