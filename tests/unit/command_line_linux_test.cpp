// The command line: help, version, one file as an absolute path, and the mistakes that end the
// program with status 2 before anything starts.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "app/core/CommandLine.h"

using namespace tarnwick;

namespace {

using Action = CommandLine::Action;

// Each case is parsed against the working folder /home/user, so relative names come back joined to
// it and resolved: "requests/a.sac" becomes "/home/user/requests/a.sac", and "../x/./c.sac"
// becomes "/home/x/c.sac".
TEST(CommandLineTest, ReadsEachKindOfCommandLine) {
    // A slash plus kMaxPathBytes bytes makes a path one byte over that count, which the parser
    // refuses as too long.
    const QByteArray longName(kMaxPathBytes, 'n');
    struct Case {
        const char* name;
        QByteArrayList arguments;  // after the program's name
        Action action;
        QString file;      // Run: the file to open
        QString contains;  // Print and Fail: a piece of the output
        // Only the two --read-on-connect cases set this; every other case expects it off.
        bool readOnConnect = false;
    };
    // Options and the file may come in either order, and -h wins over a file. After --, a name
    // that starts with a dash is a file. A name does not have to exist yet.
    const Case cases[] = {
        {"nothing", {}, Action::Run, {}, {}},
        {"relative file", {"requests/a.sac"}, Action::Run, "/home/user/requests/a.sac", {}},
        {"absolute file", {"/data/b.sac"}, Action::Run, "/data/b.sac", {}},
        {"dots are resolved", {"../x/./c.sac"}, Action::Run, "/home/x/c.sac", {}},
        {"file after --", {"--", "-d.sac"}, Action::Run, "/home/user/-d.sac", {}},
        {"a name that is no file yet", {"missing.sac"}, Action::Run, "/home/user/missing.sac", {}},
        {"--help", {"--help"}, Action::Print, {}, "Usage: Tarnwick [options] [file]"},
        {"--read-on-connect", {"--read-on-connect"}, Action::Run, {}, {}, true},
        {"--read-on-connect with a file",
         {"a.sac", "--read-on-connect"},
         Action::Run,
         "/home/user/a.sac",
         {},
         true},
        {"--help names --read-on-connect", {"--help"}, Action::Print, {}, "--read-on-connect"},
        {"-h with a file", {"a.sac", "-h"}, Action::Print, {}, "--version"},
        {"--version", {"--version"}, Action::Print, {}, "Tarnwick "},
        {"-v", {"-v"}, Action::Print, {}, "Tarnwick "},
        {"unknown long option", {"--bogus"}, Action::Fail, {}, "Unknown option 'bogus'"},
        {"unknown short option", {"-x", "a.sac"}, Action::Fail, {}, "Unknown option 'x'"},
        {"a value for --version", {"--version=2"}, Action::Fail, {}, "version"},
        {"Qt's own option", {"-platform", "xcb"}, Action::Fail, {}, "Unknown option 'platform'"},
        {"two files", {"a.sac", "b.sac"}, Action::Fail, {}, "one request file at a time, not 2"},
        {"empty file name", {""}, Action::Fail, {}, "the file name is empty"},
        {"path too long", {"/" + longName}, Action::Fail, {}, "too long"},
        // As text it would become another name, "a\xEF\xBF\xBD.sac".
        {"a name that is not text",
         {"a\xFE.sac"},
         Action::Fail,
         {},
         "The name a\\xFE.sac holds bytes that are not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with the program's own path, which the "nothing" case shows is never
        // taken as the file.
        const CommandLine line =
            ParseCommandLine(QByteArrayList{"/usr/bin/Tarnwick"} + c.arguments, "/home/user");
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.readOnConnect, c.readOnConnect);
        // Run cases give an empty piece, which any output contains, so in effect this check binds
        // only Print and Fail.
        EXPECT_TRUE(line.output.contains(c.contains)) << line.output.toStdString();
        if (c.action == Action::Fail) {
            // Every failure message starts with the program's name and a colon.
            EXPECT_TRUE(line.output.startsWith("Tarnwick: ")) << line.output.toStdString();
        }
    }
}

// The version output is exactly one line: the name, a space, three dot-separated numbers and a
// newline, with nothing before or after.
TEST(CommandLineTest, VersionIsOneLine) {
    const QString version = ParseCommandLine({"/opt/x/Tarnwick", "--version"}, "/").output;
    EXPECT_TRUE(QRegularExpression("^Tarnwick \\d+\\.\\d+\\.\\d+\n$").match(version).hasMatch())
        << version.toStdString();
}

TEST(CommandLineTest, HelpNamesTheOptionsAndTheFile) {
    // A relative program path such as "./Tarnwick" still gives a usage line with the bare name
    // "Tarnwick".
    const QString help = ParseCommandLine({"./Tarnwick", "--help"}, "/").output;
    for (const char* piece : {"Usage: Tarnwick [options] [file]\n", "-h, --help", "-v, --version",
                              "file ", "request file"})
        EXPECT_TRUE(help.contains(piece)) << piece;
    // Qt's own options are not the program's: the application never sees the command line.
    EXPECT_FALSE(help.contains("help-all"));
    // The help text must not contain a placeholder for the program's path either.
    EXPECT_FALSE(help.contains("<executable_name>"));
}

}  // namespace
