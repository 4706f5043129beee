#include "core/settings.h"

#include "settings_folder.h"

#include <gtest/gtest.h>

namespace {

// Whatever the file says, the candidate widths run from at least 1 to at
// most 16384 and the smallest is not above the largest, so the picker's list
// is never endless, never holds sizes below 1 and is never empty by setting.
TEST(LoadMainSettings, WidthsAreBounded) {
    const struct {
        const char* Keys;
        int Min;
        int Max;
    } Cases[] = {
        {"", 32, 1024},
        {"min width=300\nmax width=700\n", 300, 700},
        {"min width=700\nmax width=700\n", 700, 700},
        {"min width=-2147483648\n", 1, 1024},
        {"min width=-5\n", 1, 1024},
        {"min width=0\nmax width=0\n", 1, 1},
        {"min width=junk\nmax width=99999\n", 32, 16384},
        {"min width=2000\nmax width=1000\n", 32, 1024},
        {"min width=99999\n", 32, 1024},
        {"max width=-3\n", 32, 1024},
    };
    SettingsFolder Folder;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Keys);
        Folder.Put(QByteArray("[Resolution]\n") + C.Keys);
        const MainSettings S = LoadMainSettings();
        EXPECT_EQ(S.MinWidth, C.Min);
        EXPECT_EQ(S.MaxWidth, C.Max);
    }
}

} // namespace
