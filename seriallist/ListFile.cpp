#include "seriallist/ListFile.h"

#include <cstdint>
#include <span>

#include "files/FileReading.h"
#include "files/FileReplacement.h"
#include "seriallist/ListFormat.h"

namespace tarnwick {
namespace {

// One byte more than a list may hold, so that a larger list is told apart without being read whole.
constexpr std::size_t kLimit = static_cast<std::size_t>(kMaxListSize) + 1;

ListFileRead ListOf(FileStart file) {
    return {file.error, std::move(file.bytes)};
}

}  // namespace

ListFileRead ReadListFile(const QString& path) {
    return ListOf(ReadFileStart(path, kLimit));
}

ListFileRead ReadListInput(const QString& operand) {
    return ListOf(operand == u"-" ? ReadStandardInput(kLimit) : ReadNamedInput(operand, kLimit));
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
