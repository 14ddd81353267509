#pragma once

#include "app/core/CommandLine.h"

namespace tarnwick {

// The application: keeps one copy running, chooses the language and font, runs the main dialog
// and ends when it closes.
// Its C-prefixed name follows the dialog framework's convention (docs/design.md, Names).
class CTarnwickApp {
public:
    // Runs the program named programPath (argv[0]) as commandLine asks: its file is a request file
    // to open (an absolute path) or empty. A later start hands the file to the running copy and
    // ends without building anything. Returns the process's exit code.
    int run(char* programPath, const CommandLine& commandLine);
};

}  // namespace tarnwick
