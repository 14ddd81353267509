#include "app/core/IniLookup.h"

#include <QList>
#include <QStringDecoder>
#include <QStringView>

#include "files/FileReading.h"

namespace tarnwick {
namespace {

// Settings and language files are a few kilobytes; anything far larger is not one of them.
constexpr std::size_t kMaxIniFileSize = 1 << 20;

// The bytes of the ordinary file at path, or nothing for anything else: a FIFO or a device put
// in a file's place would otherwise block the read, and the program's start with it, for ever.
QByteArray ReadRegularFile(const QString& path) {
    if (path.isEmpty()) return {};
    FileStart file = ReadFileStart(path, kMaxIniFileSize);
    return file.error == FileError::None ? std::move(file.bytes) : QByteArray();
}

QString DecodeIniText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

}  // namespace

QString LookUpText(const QString& section, const QString& key, const QString& path) {
    const QString text = DecodeIniText(ReadRegularFile(path));

    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close < 0) continue;
            // Only the first section of a name counts, as with the platform's INI reader.
            if (inSection) return {};
            inSection = line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(u';')) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        return line.mid(equals + 1).trimmed().left(kMaxLookupLength).toString();
    }
    return {};
}

}  // namespace tarnwick
