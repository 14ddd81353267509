#include "tools/tarnwick-request/ToolOutput.h"

namespace tarnwick {

void Print(std::FILE* stream, const QString& text) {
    PrintBytes(stream, text.toLocal8Bit());
}

void PrintBytes(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QString InputName(const QString& operand) {
    return operand == u"-" ? QStringLiteral("stdin") : operand;
}

}  // namespace tarnwick
