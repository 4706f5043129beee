#include "cli/bitrate_arguments.h"

#include "cli/arguments.h"
#include "cli/output.h"
#include "core/settings.h"

BitrateInput BitrateArguments(const CommandArguments& Args, bool Defaults) {
    const auto Given = [&](const QString& Option) {
        return Defaults ? Args.value(Option) : Args.required(Option);
    };
    const QString Duration = QStringLiteral("duration");
    const QString Size = QStringLiteral("size");
    const QString Fps = QStringLiteral("fps");
    BitrateInput In;
    if (!Defaults || Args.isSet(Duration))
        In.Seconds = GetDurationSeconds(ParseDuration(Given(Duration)));
    if (!Defaults || Args.isSet(Size))
        In.SizeMB = ParsePositiveNumber(Given(Size), QStringLiteral("--size"));
    if (!Defaults || Args.isSet(Fps))
        In.FrameRate = ParseFrameRate(Given(Fps));
    In.Audio = AudioArgument(Args);
    In.Overhead = OverheadOptionsOf(LoadOverheadSettings());
    return In;
}

int AudioArgument(const CommandArguments& Args) {
    const QString Audio = QStringLiteral("audio");
    return Args.isSet(Audio) ? ParseWholeNumber(Args.value(Audio), QStringLiteral("--audio"), 0)
                             : 128;
}

void PrintNotice(const QString& Notice) {
    PrintError(Notice);
}
