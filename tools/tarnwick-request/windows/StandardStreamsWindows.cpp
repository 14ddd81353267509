#include <fcntl.h>
#include <io.h>

#include "files/windows/Win32.h"
#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {
namespace {

// The console stream leads to; none when it leads to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

void KeepStandardStreamsBinary() {
    for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
}

// What a console does not take goes to the stream as bytes, where a failure to write is kept.
void Print(std::FILE* stream, const QString& text) {
    const HANDLE console = ConsoleOf(stream);
    qsizetype done = 0;
    if (console != nullptr) {
        // What went to the stream before comes first.
        std::fflush(stream);
        while (done < text.size()) {
            DWORD written = 0;
            if (!::WriteConsoleW(console, text.utf16() + done,
                                 static_cast<DWORD>(text.size() - done), &written, nullptr) ||
                written == 0)
                break;
            done += written;
        }
    }
    if (done < text.size()) PrintBytes(stream, text.sliced(done).toUtf8());
}

void PrintUtf8(std::FILE* stream, QByteArrayView utf8) {
    if (ConsoleOf(stream) == nullptr) {
        PrintBytes(stream, utf8);
    } else {
        Print(stream, QString::fromUtf8(utf8));
    }
}

}  // namespace tarnwick::requesttool
