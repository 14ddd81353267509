// A name whose bytes are not text, which only Linux's command lines can carry.
#include <gtest/gtest.h>

#include <QDir>

#include "SingleInstanceFixture.h"
#include "support/RunProcess.h"

namespace {

using tarnwick::test::ProcessRun;
using tarnwick::test::RunOptions;
using tarnwick::test::RunProcess;

using CommandLineE2eTest = SingleInstanceTest;

// A name whose bytes are not text would reach the file system as another name: the program says
// so and ends, where it used to open another file or call this one missing.
TEST_F(CommandLineE2eTest, RefusesANameThatIsNotText) {
    RunOptions options;
    options.environment = Environment(Display::None);
    options.environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    options.timeoutMs = 10000;
    const ProcessRun run = RunProcess(
        QStringLiteral("/bin/sh"),
        {"-c", R"sh(exec "$0" "$(printf 'x\377.sac')")sh", QStringLiteral(TARNWICK_BIN)}, options);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("Tarnwick: The name x\\xFF.sac holds bytes that are not text"))
        << run.err.toStdString();
    // Nothing started: no copy claimed the lock.
    EXPECT_TRUE(QDir(runtime_.path()).isEmpty()) << "a copy started";
}

}  // namespace
