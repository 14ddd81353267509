// The program's command line as a user meets it: help and the version print without a display,
// and a mistake ends with status 2 and a message, before any window or lock.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "support/RunProcess.h"

namespace {

using tarnwick::test::EnvironmentWithoutDisplay;
using tarnwick::test::ProcessRun;
using tarnwick::test::RunOptions;
using tarnwick::test::RunProcess;

// No display of any kind, and runtime as the runtime folder.
RunOptions WithoutDisplay(const QString& runtime) {
    RunOptions options;
    options.environment = EnvironmentWithoutDisplay();
    options.environment.insert("XDG_RUNTIME_DIR", runtime);
    options.timeoutMs = 10000;
    return options;
}

TEST(CommandLineE2eTest, PrintsOrRefusesWithoutEverStarting) {
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString out;  // a piece of stdout; stdout stays empty when this is empty
        QString err;  // a piece of stderr; stderr stays empty when this is empty
    };
    const Case cases[] = {
        {"--help", {"--help"}, 0, "Usage: Tarnwick [options] [file]", {}},
        {"-h", {"-h"}, 0, "-v, --version", {}},
        {"--version", {"--version"}, 0, "Tarnwick 1.", {}},
        {"unknown option", {"--frobnicate"}, 2, {}, "Unknown option 'frobnicate'"},
        {"two files", {"a.sac", "b.sac"}, 2, {}, "one request file at a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        const ProcessRun run =
            RunProcess(QStringLiteral(TARNWICK_BIN), c.arguments, WithoutDisplay(runtime.path()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out.isEmpty(), c.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(c.out)) << run.out.toStdString();
        EXPECT_EQ(run.err.isEmpty(), c.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
        // Nothing started: no copy claimed the lock.
        EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "a copy started";
    }
}

// A name whose bytes are not text would reach the file system as another name: the program says
// so and ends, where it used to open another file or call this one missing.
TEST(CommandLineE2eTest, RefusesANameThatIsNotText) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const RunOptions options = WithoutDisplay(runtime.path());
    const ProcessRun run = RunProcess(
        QStringLiteral("/bin/sh"),
        {"-c", R"sh(exec "$0" "$(printf 'x\377.sac')")sh", QStringLiteral(TARNWICK_BIN)}, options);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("Tarnwick: The name x\\xFF.sac holds bytes that are not text"))
        << run.err.toStdString();
    EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "a copy started";
}

}  // namespace
