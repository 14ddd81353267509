/*
 * Puts a Qt path into the wide, \\?\-prefixed form that long-path Windows calls take, tells device
 * names apart, and finds the folder of a path that WindowsPath produced.
 */
#include "files/windows/WindowsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tarnwick {
namespace {

const QString kLongPrefix = QStringLiteral("\\\\?\\");
const QString kDevicePrefix = QStringLiteral("\\\\.\\");

}  // namespace

std::wstring WindowsPath(const QString& path) {
    QString native = QDir::toNativeSeparators(path);
    if (!native.startsWith(kLongPrefix) && !native.startsWith(kDevicePrefix)) {
        native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        // A UNC path drops its two leading backslashes. For example, \\srv\share\a becomes
        // \\?\UNC\srv\share\a, while C:\a becomes \\?\C:\a.
        native = native.startsWith(QLatin1String("\\\\"))
                     ? QStringLiteral("\\\\?\\UNC\\") + native.mid(2)
                     : kLongPrefix + native;
    }
    return native.toStdWString();
}

bool IsDevicePath(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(kDevicePrefix)) {
        return true;
    }
    static const QRegularExpression kReserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the last part is checked, after trimming, so C:\d\nul.txt and "NUL " match but
    // C:\con\a.txt does not.
    const QString name = native.mid(native.lastIndexOf(QLatin1Char('\\')) + 1).trimmed();
    return kReserved.match(name).hasMatch();
}

std::wstring FolderOfWindowsPath(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) {
        return L".";
    }
    // A drive's root keeps its backslash: "C:" alone is the drive's working folder.
    const std::wstring folder = path.substr(0, slash);
    return folder.ends_with(L':') ? folder + L'\\' : folder;
}

}  // namespace tarnwick
