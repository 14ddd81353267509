#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick::requesttool {

// Linux's C library changes no byte on the way.
void KeepStandardStreamsBinary() {}

void Print(std::FILE* stream, const QString& text) {
    PrintBytes(stream, text.toLocal8Bit());
}

void PrintUtf8(std::FILE* stream, QByteArrayView utf8) {
    PrintBytes(stream, utf8);
}

}  // namespace tarnwick::requesttool
