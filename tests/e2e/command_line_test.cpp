// The program's command line as a user meets it: help and the version print without a display,
// and a mistake ends with status 2 and a message, before any window or lock: a copy already
// running hears nothing of them.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "SingleInstanceFixture.h"
#include "support/RunProcess.h"

namespace {

using tarnwick::test::ProcessRun;
using tarnwick::test::RunOptions;
using tarnwick::test::RunProcess;

using CommandLineE2eTest = SingleInstanceTest;

TEST_F(CommandLineE2eTest, PrintsOrRefusesWithoutEverStarting) {
    QProcess* running = start();
    waitUntilListening();
    // The program names itself as it was started.
    const QString program = QFileInfo(QStringLiteral(TARNWICK_BIN)).fileName();
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString out;  // a piece of stdout; stdout stays empty when this is empty
        QString err;  // a piece of stderr; stderr stays empty when this is empty
    };
    const Case cases[] = {
        {"--help", {"--help"}, 0, "Usage: " + program + " [options] [file]", {}},
        {"-h", {"-h"}, 0, "-v, --version", {}},
        {"--version", {"--version"}, 0, program + " 1.", {}},
        {"unknown option", {"--frobnicate"}, 2, {}, "Unknown option 'frobnicate'"},
        {"two files", {"a.sac", "b.sac"}, 2, {}, "one request file at a time"},
    };
    RunOptions options;
    options.environment = Environment(Display::None);
    options.environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    options.timeoutMs = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run = RunProcess(QStringLiteral(TARNWICK_BIN), c.arguments, options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out.isEmpty(), c.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(c.out)) << run.out.toStdString();
        EXPECT_EQ(run.err.isEmpty(), c.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
    EXPECT_FALSE(waitForLog(running, "activation requested").contains("activation requested"))
        << "a start reached the running copy";
}

}  // namespace
