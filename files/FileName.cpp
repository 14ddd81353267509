#include "files/FileName.h"

#include <QFile>

#include "text/EscapedBytes.h"

namespace tarnwick {

bool KeepsItsBytes(QByteArrayView name) {
    return QFile::encodeName(QFile::decodeName(name.toByteArray())) == name;
}

bool MayHaveLostBytes(const QString& name) {
    return name.contains(QChar::ReplacementCharacter);
}

QString ShownName(QByteArrayView name) {
    // Takes the longest piece from each byte on that keeps its bytes: a character is at most four.
    constexpr qsizetype kLongestCharacter = 4;
    QString shown;
    qsizetype at = 0;
    while (at < name.size()) {
        qsizetype length = std::min(kLongestCharacter, name.size() - at);
        while (length > 1 && !KeepsItsBytes(name.sliced(at, length))) --length;
        const QByteArrayView piece = name.sliced(at, length);
        if (KeepsItsBytes(piece)) {
            shown += QFile::decodeName(piece.toByteArray());
        } else {
            shown += EscapedByte(static_cast<std::uint8_t>(piece.front()));
        }
        at += length;
    }
    return shown;
}

}  // namespace tarnwick
