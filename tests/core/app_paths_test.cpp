#include "core/app_paths.h"

#include "core/ini_func.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(AppPaths, SettingsFolderStaysBesideTheProgramUnlessItCannot) {
    const QString App = QStringLiteral("/opt/kadrel/bin/");
    const QString Home = QStringLiteral("/home/ann");
    const struct {
        const char* Name;
        bool Writable;
        bool HasSettings;
        bool Installed;
        QString XdgConfigHome;
        QString Expected;
    } Cases[] = {
        {"writable folder", true, false, false, "/cfg", App},
        {"writable folder with a settings file", true, true, false, "", App},
        {"read-only folder that holds the settings file", false, true, true, "/cfg", App},
        {"read-only folder, XDG_CONFIG_HOME set", false, false, true, "/cfg", "/cfg/kadrel/"},
        {"read-only folder, XDG_CONFIG_HOME with a trailing slash", false, false, false, "/cfg/",
         "/cfg/kadrel/"},
        {"read-only folder, XDG_CONFIG_HOME unset", false, false, false, "",
         "/home/ann/.config/kadrel/"},
        // A relative XDG_CONFIG_HOME is invalid and ignored: the settings do
        // not follow the folder the program happens to be started from.
        {"read-only folder, XDG_CONFIG_HOME relative", false, false, false, "cfg",
         "/home/ann/.config/kadrel/"},
        // A per-user install leaves bin/ writable: its settings still go to
        // the user's configuration, unless an older file lies beside it.
        {"installed in a writable prefix", true, false, true, "/cfg", "/cfg/kadrel/"},
        {"installed in a writable prefix, settings beside", true, true, true, "/cfg", App},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(
            SettingsFolderFor(App, C.Writable, C.HasSettings, C.Installed, C.XdgConfigHome, Home),
            C.Expected);
    }
}

// A folder laid out as an installed prefix: bin/ for the program and
// share/doc/kadrel/ for the manual.
class InstalledLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("share/doc/kadrel")));
        SetAppDirForTests(Bin());
    }
    void TearDown() override { SetAppDirForTests({}); }

    QString Bin() const { return Root.filePath(QStringLiteral("bin")); }
    QString Beside() const { return Bin() + QStringLiteral("/kadrel.pdf"); }
    QString Installed() const {
        return Root.filePath(QStringLiteral("share/doc/kadrel/kadrel.pdf"));
    }
    static void Touch(const QString& Path) {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }

    QTemporaryDir Root;
};

// A copy installed into a prefix the user can write (cmake --install with
// --prefix ~/.local) keeps its settings in the user's configuration, not
// in bin/.
TEST_F(InstalledLayout, WritableInstalledCopyKeepsItsSettingsInTheConfigFolder) {
    const QByteArray Saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", Root.filePath(QStringLiteral("cfg")).toLocal8Bit());
    EXPECT_EQ(SettingsFilePath(), Root.filePath(QStringLiteral("cfg/kadrel/kadrel2.ini")));
    Touch(Bin() + QStringLiteral("/kadrel2.ini"));
    EXPECT_EQ(SettingsFilePath(), Bin() + QStringLiteral("/kadrel2.ini"));
    qputenv("XDG_CONFIG_HOME", Saved);
}

TEST_F(InstalledLayout, ManualIsFoundInTheDocumentationFolder) {
    Touch(Installed());
    EXPECT_EQ(ManualPath(), Installed());
}

TEST_F(InstalledLayout, ManualBesideTheProgramComesFirst) {
    Touch(Installed());
    Touch(Beside());
    EXPECT_EQ(ManualPath(), Beside());
}

// Help then reports the manual missing where a portable copy keeps it.
TEST_F(InstalledLayout, MissingManualIsLookedForBesideTheProgram) {
    EXPECT_EQ(ManualPath(), Beside());
}

} // namespace
