#include "app/core/IniLookup.h"

#include <QFile>
#include <QStringView>

namespace tarnwick {
namespace {

// Settings and language files are a few kilobytes; anything far larger is not one of them.
constexpr qint64 kMaxIniFileSize = 1 << 20;

QString DecodeIniText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) {
        const QByteArray body = bytes.mid(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()),
                                  body.size() / 2);
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

}  // namespace

QString LookUpText(const QString& section, const QString& key, const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    const QString text = DecodeIniText(file.read(kMaxIniFileSize));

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
