#pragma once

#include <QString>

namespace tarnwick {

// The application: chooses the language and font, keeps one copy running, runs the main dialog
// and ends when it closes.
class CTarnwickApp {
public:
    // Runs the program; returns the process's exit code.
    int run();
};

}  // namespace tarnwick
