#pragma once

// Whether a running copy of the program answers later starts, for the tests that start it: Linux
// and Windows listen differently.

#include <QString>

namespace tarnwick::test {

// True once a copy listens for later starts: on Linux its socket in runtimeFolder, the runtime
// folder it was given; on Windows its pipe, named for this user and session (runtimeFolder does
// not count there).
bool RunningCopyListens(const QString& runtimeFolder);

}  // namespace tarnwick::test
