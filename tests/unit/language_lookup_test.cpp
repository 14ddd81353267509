// Language texts and the choice of language: the INI lookup and setting.ini.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/core/IniLookup.h"
#include "app/core/LanguageChoice.h"

using namespace tarnwick;

namespace {

class LanguageLookupTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writeUtf16(const QString& name, const QString& text) {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return write(name, bytes);
    }

    QTemporaryDir dir_;
};

TEST_F(LanguageLookupTest, LooksUpBySectionAndKey) {
    const QString longValue(600, QChar(u'x'));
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

TEST_F(LanguageLookupTest, ReadsUtf8WithBomAndUtf16) {
    const QString title = QStringLiteral(u"Tarnwick - 功能许可申请");
    const QString utf8 =
        write("utf8.lang", "\xEF\xBB\xBF[License]\nL0013=" + title.toUtf8() + "\n");
    const QString utf16 = writeUtf16("utf16.lang", "[License]\r\nL0013=" + title + "\r\n");
    EXPECT_EQ(LookUpText("License", "L0013", utf8), title);
    EXPECT_EQ(LookUpText("License", "L0013", utf16), title);
}

TEST_F(LanguageLookupTest, ReadsTheFileAnewOnEveryLookup) {
    const QString lang = write("a.lang", "[License]\nL0013=first\n");
    EXPECT_EQ(LookUpText("License", "L0013", lang), "first");
    write("a.lang", "[License]\nL0013=second\n");
    EXPECT_EQ(LookUpText("License", "L0013", lang), "second");
}

TEST_F(LanguageLookupTest, SettingsChooseTheLanguageExactly) {
    write("english.lang", "[License]\n");
    write("chinese.lang", "[License]\n");
    const QStringList folders{dir_.path()};
    struct Case {
        QByteArray settings;
        QString languageFile;
        LanguageChoice::Font font;
    };
    const Case cases[] = {
        {"[setup]\nlanguage=english\n", dir_.filePath("english.lang"), LanguageChoice::Font::Arial},
        {"[setup]\nlanguage=chinese\n", dir_.filePath("chinese.lang"),
         LanguageChoice::Font::DefaultGui},
        {"[setup]\nlanguage=English\n", "", LanguageChoice::Font::Unset},
        {"[setup]\nlanguage=german\n", "", LanguageChoice::Font::Unset},
        {"[setup]\n", "", LanguageChoice::Font::Unset},
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = ChooseLanguage(write("setting.ini", c.settings), folders);
        EXPECT_EQ(choice.languageFile, c.languageFile) << c.settings.constData();
        EXPECT_EQ(choice.font, c.font) << c.settings.constData();
    }
    const LanguageChoice none = ChooseLanguage(dir_.filePath("missing.ini"), folders);
    EXPECT_TRUE(none.languageFile.isEmpty());
}

TEST_F(LanguageLookupTest, FilesBesideTheProgramComeFirst) {
    QDir(dir_.path()).mkpath("beside");
    QDir(dir_.path()).mkpath("installed");
    write("installed/setting.ini", "");
    EXPECT_EQ(
        LocateRuntimeFile("setting.ini", {dir_.filePath("beside"), dir_.filePath("installed")}),
        dir_.filePath("installed/setting.ini"));
    write("beside/setting.ini", "");
    EXPECT_EQ(
        LocateRuntimeFile("setting.ini", {dir_.filePath("beside"), dir_.filePath("installed")}),
        dir_.filePath("beside/setting.ini"));
}

}  // namespace
