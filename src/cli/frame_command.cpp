/*
 * Saves frame N of the source to OUTPUT as PNG or BMP, chosen by OUTPUT's extension. The number
 * and the extension are both checked before the source is opened.
 */
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/source_argument.h"
#include "crop/screenshot.h"

#include <QFileInfo>

// kadrel frame: one frame at full size, as the crop window saves it.

void RunFrame(const CommandArguments& Args) {
    const int Number = ParseWholeNumber(Args.positional(1), QStringLiteral("N"), 1);
    const QString Output = Args.positional(2);
    const QString Format =
        ParseChoice(QFileInfo(Output).suffix().toLower(), QStringLiteral("The extension of OUTPUT"),
                    {QStringLiteral("png"), QStringLiteral("bmp")});
    const QImage Picture = FrameOfSource(OpenSourceArgument(Args), Number);
    if (Format == QLatin1String("png"))
        SavePngFile(Picture, Output);
    else
        SaveBitmapFile(Picture, Output);
}
