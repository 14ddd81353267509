// Language texts and the choice of language: the INI lookup and setting.ini.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>

#include "app/core/IniLookup.h"
#include "app/core/LanguageChoice.h"
#include "support/SpecialFiles.h"

using namespace tarnwick;

namespace {

// Gives every test a fresh temporary folder. write() creates or overwrites a file in it and
// returns its path; if opening fails, it records the failure and still returns the path.
class LanguageLookupTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(LanguageLookupTest, LooksUpBySectionAndKey) {
    const QString longValue(600, QChar(u'x'));
    // The text opens with a comment line before any section and mixes CRLF and LF line ends. The
    // lookup must drop the spaces around the equals sign and after the value, together with the
    // carriage return. Commas and backslashes stay part of the value.
    const QString lang = write("english.lang",
                               "; comment\n"
                               "[License]\r\n"
                               "L0013 = Licence Request  \r\n"
                               "Path=C:\\radio\\files, and more, here\n"
                               "Long=" +
                                   longValue.toUtf8() +
                                   "\n"
                                   "[MessageBox]\n"
                                   "M052=Delete all?\n");
    struct Case {
        const char* section;
        const char* key;
        QString path;
        QString expected;
    };
    // Section and key names match in any case, and the 600-character value comes back cut to its
    // first 511 characters. A key is found only in its own section. Every miss, including a
    // missing file or an empty path, gives an empty string.
    const Case cases[] = {
        {"License", "L0013", lang, "Licence Request"},
        {"license", "l0013", lang, "Licence Request"},  // names match whatever their case
        {"License", "Path", lang, "C:\\radio\\files, and more, here"},
        {"License", "Long", lang, longValue.left(511)},
        {"MessageBox", "M052", lang, "Delete all?"},
        {"License", "M052", lang, ""},  // key of another section
        {"MessageBox", "L0013", lang, ""},
        {"Missing", "L0013", lang, ""},
        {"License", "L9999", lang, ""},
        {"License", "L0013", dir_.filePath("absent.lang"), ""},
        {"License", "L0013", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpText(c.section, c.key, c.path), c.expected) << c.section << "/" << c.key;
}

TEST_F(LanguageLookupTest, ReadsEveryEncodingWithItsBom) {
    const QString title = QStringLiteral(u"Tarnwick - 功能许可申请");
    const QString text = "[License]\r\nL0013=" + title + "\r\n";
    // Puts the byte order mark in front of the text encoded with the given encoding, so the cases
    // differ only in encoding and mark.
    const auto withBom = [&](const char* bom, QStringConverter::Encoding encoding) {
        return QByteArray(bom) + QStringEncoder(encoding)(text);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The unmarked file must be read as UTF-8, which the title's non-ASCII characters show.
    const Case cases[] = {
        {"utf8", text.toUtf8()},
        {"utf8-bom", withBom("\xEF\xBB\xBF", QStringConverter::Utf8)},
        {"utf16le-bom", withBom("\xFF\xFE", QStringConverter::Utf16LE)},
        {"utf16be-bom", withBom("\xFE\xFF", QStringConverter::Utf16BE)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpText("License", "L0013", write(c.name, c.bytes)), title) << c.name;
}

// Rewriting the file between two lookups changes the result, so LookUpText keeps nothing of the
// file between calls.
TEST_F(LanguageLookupTest, ReadsTheFileAnewOnEveryLookup) {
    const QString lang = write("a.lang", "[License]\nL0013=first\n");
    EXPECT_EQ(LookUpText("License", "L0013", lang), "first");
    write("a.lang", "[License]\nL0013=second\n");
    EXPECT_EQ(LookUpText("License", "L0013", lang), "second");
}

TEST_F(LanguageLookupTest, SettingsChooseTheLanguageExactly) {
    write("english.lang", "[License]\n");
    write("chinese.lang", "[License]\n");
    // Only dir_ is searched for the language files that the settings name.
    const QStringList folders{dir_.path()};
    struct Case {
        QByteArray settings;
        QString languageFile;
        LanguageChoice::Font font;
    };
    // The value is matched case-sensitively. english finds english.lang with Arial, and chinese
    // finds chinese.lang with ArialThenGui. English, an unknown language or a missing key give no
    // file and an unset font.
    const Case cases[] = {
        {"[setup]\nlanguage=english\n", dir_.filePath("english.lang"), LanguageChoice::Font::Arial},
        {"[setup]\nlanguage=chinese\n", dir_.filePath("chinese.lang"),
         LanguageChoice::Font::ArialThenGui},
        {"[setup]\nlanguage=English\n", "", LanguageChoice::Font::Unset},
        {"[setup]\nlanguage=german\n", "", LanguageChoice::Font::Unset},
        {"[setup]\n", "", LanguageChoice::Font::Unset},
    };
    for (const Case& c : cases) {
        // setting.ini is rewritten for each case, so every choice reads only that case's settings.
        const LanguageChoice choice = ChooseLanguage(write("setting.ini", c.settings), folders);
        EXPECT_EQ(choice.languageFile, c.languageFile) << c.settings.constData();
        EXPECT_EQ(choice.font, c.font) << c.settings.constData();
    }
    // A settings file that does not exist chooses no language file.
    const LanguageChoice none = ChooseLanguage(dir_.filePath("missing.ini"), folders);
    EXPECT_TRUE(none.languageFile.isEmpty());
}

TEST_F(LanguageLookupTest, FilesBesideTheProgramComeFirst) {
    QDir(dir_.path()).mkpath("beside");
    QDir(dir_.path()).mkpath("installed");
    write("installed/setting.ini", "");
    // While only installed holds the file, it is found there, even though beside comes first in
    // the list.
    EXPECT_EQ(
        LocateRuntimeFile("setting.ini", {dir_.filePath("beside"), dir_.filePath("installed")}),
        dir_.filePath("installed/setting.ini"));
    // Once beside holds the file too, its copy wins, so folders are tried in the order given.
    write("beside/setting.ini", "");
    EXPECT_EQ(
        LocateRuntimeFile("setting.ini", {dir_.filePath("beside"), dir_.filePath("installed")}),
        dir_.filePath("beside/setting.ini"));
}

// Only regular files are read: anything else in a file's place counts as a missing file, and a
// FIFO no longer blocks the start for ever.
TEST_F(LanguageLookupTest, NonRegularFilesCountAsMissing) {
    write("english.lang", "[License]\nL0013=Licence Request\n");
    // A settings file that really exists; the link case points at it.
    const QString regularSettings = write("regular.ini", "[setup]\nlanguage=english\n");
    struct Case {
        const char* name;
        std::function<bool(const QString& path)> make;
        bool read;
        // Set only for the case that needs FIFO support on this system.
        bool fifo = false;
    };
    const Case cases[] = {
        {"fifo",
         [](const QString& p) { return test::MakeFifo(QFile::encodeName(p).toStdString()); }, false,
         true},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, false},
        {"link to a regular file",
         [&](const QString& p) {
             return test::MakeSymlink(regularSettings.toStdString(), p.toStdString());
         },
         true},
    };
    for (const Case& c : cases) {
        // Skips the FIFO case where the system cannot make FIFOs.
        if (c.fifo && !test::HasFifos()) continue;
        // Each case gets its own folder, so a FIFO, folder or link from one case never stands in
        // the next one's place.
        QTemporaryDir folder;
        const QString settings = folder.filePath("setting.ini");
        if (!c.make(settings)) {
            // Only a link may be refused to an ordinary Windows user.
            EXPECT_STREQ(c.name, "link to a regular file");
            continue;
        }
        // The language file is found only when the settings can be read. That holds for the link,
        // whose target is a regular file, but not for the FIFO or the folder.
        const LanguageChoice choice = ChooseLanguage(settings, {dir_.path()});
        EXPECT_EQ(choice.languageFile, c.read ? dir_.filePath("english.lang") : "") << c.name;
        // LookUpText follows the same rule directly: the value through the link, an empty string
        // otherwise.
        EXPECT_EQ(LookUpText("setup", "language", settings), c.read ? "english" : "") << c.name;
    }
}

TEST_F(LanguageLookupTest, RelativePathsInSettingsAreTakenFromTheirFolder) {
    const QString settings = dir_.filePath("setting.ini");
    struct Case {
        QString path;
        QString expected;
    };
    // An absolute path, here the platform's whole-disk device path, comes back unchanged. A
    // relative one is joined to the folder of setting.ini, with .. kept as written. An empty path
    // stays empty instead of naming that folder.
    const Case cases[] = {
        {QString::fromStdString(test::WholeDiskPath()),
         QString::fromStdString(test::WholeDiskPath())},
        {"radio.img", dir_.filePath("radio.img")},
        {"../radio.img", dir_.filePath("../radio.img")},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFromSettingsFolder(c.path, settings), c.expected) << c.path.toStdString();
}

}  // namespace
