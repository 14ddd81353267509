// Where setting.ini and the language files are found: beside the program (a portable copy), then
// in the user's config folder, then in the administrator's, then in the installed data folder; and
// a relative radio device from the folder of the setting.ini that was read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/IniLookup.h"
#include "app/core/LanguageChoice.h"
#include "app/core/RuntimeFiles.h"

using namespace tarnwick;

namespace {

// An installation under a temporary prefix, with the user's config folder and two system config
// folders (as $XDG_CONFIG_DIRS lists them) beside it.
class RuntimeFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        savedConfigDirs_ = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", root_.filePath("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS",
                (root_.filePath("etc/xdg") + ':' + root_.filePath("vendor/xdg")).toUtf8());
        for (const QString& folder : {program(), user(), system(), installed()})
            ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedConfigHome_);
        qputenv("XDG_CONFIG_DIRS", savedConfigDirs_);
    }

    QString program() const { return root_.filePath("prefix/bin"); }
    QString user() const { return root_.filePath("config/tarnwick"); }
    QString system() const { return root_.filePath("etc/xdg/tarnwick"); }
    QString installed() const { return root_.filePath("prefix/share/tarnwick"); }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    QTemporaryDir root_;
    QByteArray savedConfigHome_;
    QByteArray savedConfigDirs_;
};

TEST_F(RuntimeFilesTest, FoldersRunFromTheProgramToTheUserToTheSystemToTheInstallation) {
    EXPECT_EQ(RuntimeFileFolders(program()),
              (QStringList{program(), user(), system(), root_.filePath("vendor/xdg/tarnwick"),
                           installed()}));
}

TEST_F(RuntimeFilesTest, EachFileComesFromTheFirstFolderHoldingIt) {
    enum Where { Program = 1, User = 2, System = 4, Installed = 8 };
    struct Case {
        const char* name;
        int settings;      // the folders holding a setting.ini (each names its own language)
        int english;       // the folders holding english.lang
        int chinese;       // the folders holding chinese.lang
        Where expected;    // where setting.ini is read from
        QString language;  // the language file chosen, relative to the temporary root
    };
    const Case cases[] = {
        {"portable copy first", Program | User | Installed, Program | Installed, Installed, Program,
         "prefix/bin/english.lang"},
        {"the user's own settings over the installed ones", User | Installed, Installed, Installed,
         User, "prefix/share/tarnwick/chinese.lang"},
        {"the user's texts over the installed ones", User, Installed, User | Installed, User,
         "config/tarnwick/chinese.lang"},
        {"the administrator's settings over the installed ones", System | Installed, Installed,
         Installed, System, "prefix/share/tarnwick/english.lang"},
        {"the user's settings over the administrator's", User | System | Installed, Installed,
         System | Installed, User, "etc/xdg/tarnwick/chinese.lang"},
        {"installed defaults alone", Installed, Installed, Installed, Installed,
         "prefix/share/tarnwick/chinese.lang"},
    };
    // What each folder's setting.ini chooses, so the test sees which one was read.
    const std::pair<Where, QByteArray> languages[] = {
        {Program, "english"}, {User, "chinese"}, {System, "english"}, {Installed, "chinese"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [where, language] : languages) {
            const QString folder = where == Program  ? program()
                                   : where == User   ? user()
                                   : where == System ? system()
                                                     : installed();
            for (const char* name : {"setting.ini", "english.lang", "chinese.lang"})
                QFile::remove(QDir(folder).filePath(name));
            if (c.settings & where)
                write(QDir(folder).filePath("setting.ini"),
                      "[setup]\nlanguage=" + language + "\n[radio]\ndevice=radio.img\n");
            if (c.english & where) write(QDir(folder).filePath("english.lang"), "[License]\n");
            if (c.chinese & where) write(QDir(folder).filePath("chinese.lang"), "[License]\n");
        }
        const QStringList folders = RuntimeFileFolders(program());
        const QString settings = LocateRuntimeFile("setting.ini", folders);
        const QString expectedFolder = c.expected == Program  ? program()
                                       : c.expected == User   ? user()
                                       : c.expected == System ? system()
                                                              : installed();
        EXPECT_EQ(settings, QDir(expectedFolder).filePath("setting.ini"));
        EXPECT_EQ(ChooseLanguage(settings, folders).languageFile, root_.filePath(c.language));
        // A relative device counts from the folder of the setting.ini that was read.
        EXPECT_EQ(ResolveFromSettingsFolder(LookUpText("radio", "device", settings), settings),
                  QDir(expectedFolder).filePath("radio.img"));
    }
}

TEST_F(RuntimeFilesTest, UserFolderDefaultsToDotConfigInTheHomeFolder) {
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", root_.filePath("home").toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    const QStringList folders = RuntimeFileFolders(program());
    qputenv("HOME", savedHome);
    EXPECT_EQ(folders, (QStringList{program(), root_.filePath("home/.config/tarnwick"),
                                    "/etc/xdg/tarnwick", installed()}));
}

}  // namespace
