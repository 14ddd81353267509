#include "text/EscapedBytes.h"

namespace tarnwick {

QString EscapedByte(std::uint8_t byte) {
    return QString::asprintf("\\x%02X", byte);
}

QString EscapedBytes(std::span<const std::uint8_t> bytes) {
    QString shown;
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += QLatin1Char(static_cast<char>(byte));
        } else {
            shown += EscapedByte(byte);
        }
    }
    return shown;
}

}  // namespace tarnwick
