// send-ctrl-c PID: presses Ctrl+C on the console the process PID runs on, as its user would. A
// program of its own: reaching that console means leaving one's own, which a test must not do.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto process = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
    ::FreeConsole();
    if (!::AttachConsole(process)) return 1;
    // The Ctrl+C reaches every process on the console, this helper as well, which lets it pass.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    return ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) ? 0 : 1;
}
