#include "requestfile/RequestFileIo.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "files/FileDescriptor.h"
#include "files/FileReading.h"
#include "files/FileReplacement.h"

namespace tarnwick {
namespace {

using Outcome = RequestFileStatus::Outcome;

RequestFileStatus Failed(int errorNumber) {
    return {Outcome::Failed, FileFailure(errorNumber), RequestFileRefusal::None};
}

RequestFileStatus Judged(RequestFileRefusal refusal) {
    return {refusal == RequestFileRefusal::None ? Outcome::Accepted : Outcome::Rejected,
            FileError::None, refusal};
}

// The start of a regular file: its size and the bytes that fill the buffer.
struct FileStart {
    RequestFileStatus status;  // Accepted, or the status that ends the look at the file
    std::uint64_t size = 0;
    std::span<const std::uint8_t> bytes;
};

FileStart ReadStart(const QString& path, std::span<std::uint8_t> buffer) {
    const FileDescriptor fd(OpenForReading(path));
    if (fd.get() < 0) {
        return {Failed(errno), 0, {}};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {Failed(errno), 0, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return {Judged(RequestFileRefusal::NotOrdinaryFile), 0, {}};
    }
    const ssize_t length = ReadFully(fd.get(), buffer);
    if (length < 0) {
        return {Failed(errno), 0, {}};
    }
    return {Judged(RequestFileRefusal::None), static_cast<std::uint64_t>(info.st_size),
            buffer.first(static_cast<std::size_t>(length))};
}

}  // namespace

RequestFileRead ReadRequestFile(const QString& path) {
    // One byte more than a request file holds tells a longer file from a request file.
    std::array<std::uint8_t, kRequestFileSize + 1> buffer;
    const FileStart start = ReadStart(path, buffer);
    if (start.status.outcome != Outcome::Accepted) {
        return {start.status};
    }
    // The bytes read are judged, not the size looked up before: the file may have changed since.
    RequestFileRead read{Judged(RequestFileRefusalOf(start.bytes.size(), start.bytes))};
    if (read.outcome == Outcome::Accepted) {
        read.table = RequestTableOf(start.bytes.first<kRequestFileSize>());
    }
    return read;
}

RequestFileCheck CheckRequestFile(const QString& path) {
    std::array<std::uint8_t, kRequestHeaderSize> header{};
    const FileStart start = ReadStart(path, header);
    if (start.status.outcome != Outcome::Accepted) {
        return {start.status};
    }
    RequestFileCheck check{Judged(RequestFileRefusalOf(start.size, start.bytes))};
    if (check.outcome == Outcome::Accepted) {
        check.count = HeaderCount(header);
    }
    return check;
}

FileError WriteRequestFile(const QString& path,
                           std::span<const std::uint8_t, kRequestFileSize> bytes) {
    return ReplaceFile(path, bytes);
}

}  // namespace tarnwick
