#pragma once

#include <QByteArrayList>
#include <QDir>
#include <QString>
#include <QStringList>

namespace tarnwick {

// The longest path, in bytes of its local encoding, that the program takes from outside: the
// longest the system opens (PATH_MAX less its terminator).
inline constexpr qsizetype kMaxPathBytes = 4095;

// What the command line asks for. Read before anything else starts, so that help, the version and
// mistakes need neither a display nor a running copy.
struct CommandLine {
    enum class Action {
        Run,    // start (or hand file to the running copy)
        Print,  // print output on stdout and end with status 0: --help, --version
        Fail,   // print output on stderr and end with status 2: a mistake on the command line
    };

    Action action = Action::Run;
    QString output;
    QString file;                // Run: the request file to open as an absolute path, or empty
    bool readOnConnect = false;  // Run: read radios as they are connected from the start
};

// arguments as the program got them (argv), its name first; relative file names count from
// workingFolder. A name whose bytes are not text is refused: as a QString it would name another
// file.
CommandLine ParseCommandLine(const QByteArrayList& arguments,
                             const QString& workingFolder = QDir::currentPath());

}  // namespace tarnwick
