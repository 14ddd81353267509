#include "seriallist/ListFile.h"

#include <cerrno>
#include <cstdint>
#include <span>

#include "files/FileDescriptor.h"
#include "files/FileReading.h"
#include "files/FileReplacement.h"
#include "seriallist/ListFormat.h"

namespace tarnwick {

ListFileRead ReadListFile(const QString& path) {
    FileError error = FileError::None;
    const FileDescriptor fd(OpenOrdinaryFile(path, error));
    if (fd.get() < 0) return {error, {}};
    return ReadListFrom(fd.get());
}

ListFileRead ReadListFrom(int fd) {
    QByteArray bytes(kMaxListSize + 1, Qt::Uninitialized);
    const ssize_t length = ReadFully(fd, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()),
                                                   static_cast<std::size_t>(bytes.size())));
    if (length < 0) return {FileFailure(errno), {}};
    bytes.truncate(length);
    return {FileError::None, bytes};
}

bool IsListFileName(const QString& path) {
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

FileError WriteListFile(const QString& path, const QByteArray& list) {
    return ReplaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(list.constData()),
                                       static_cast<std::size_t>(list.size())));
}

}  // namespace tarnwick
