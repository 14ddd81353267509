#include "requestfile/RequestFileIo.h"

#include "files/FileReading.h"
#include "files/FileReplacement.h"

namespace tarnwick {
namespace {

using Outcome = RequestFileStatus::Outcome;

RequestFileStatus Judged(RequestFileRefusal refusal) {
    return {refusal == RequestFileRefusal::None ? Outcome::Accepted : Outcome::Rejected,
            FileError::None, refusal};
}

// The start of an ordinary file: its size and up to limit of its bytes. Anything else is refused
// as a request file, not failed as a file.
struct RequestStart {
    RequestFileStatus status;  // Accepted, or the status that ends the look at the file
    FileStart file;

    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
                static_cast<std::size_t>(file.bytes.size())};
    }
};

RequestStart ReadStart(const QString& path, std::size_t limit) {
    FileStart file = ReadFileStart(path, limit);
    switch (file.error) {
        case FileError::None:
            return {Judged(RequestFileRefusal::None), std::move(file)};
        case FileError::IsFolder:
        case FileError::NotOrdinaryFile:
            return {Judged(RequestFileRefusal::NotOrdinaryFile), {}};
        default:
            return {{Outcome::Failed, file.error, RequestFileRefusal::None}, {}};
    }
}

// One byte more than a request file holds tells a longer file from a request file.
constexpr std::size_t kReadLimit = kRequestFileSize + 1;

// The request in bytes read from a file's start, as far as the limit.
RequestFileRead ReadOf(std::span<const std::uint8_t> bytes) {
    RequestFileRead read{Judged(RequestFileRefusalOf(bytes.size(), bytes))};
    if (read.outcome == Outcome::Accepted) {
        read.table = RequestTableOf(bytes.first<kRequestFileSize>());
    }
    return read;
}

}  // namespace

RequestFileRead ReadRequestFile(const QString& path) {
    const RequestStart start = ReadStart(path, kReadLimit);
    if (start.status.outcome != Outcome::Accepted) {
        return {start.status};
    }
    // The bytes read are judged, not the size looked up before: the file may have changed since.
    return ReadOf(start.bytes());
}

RequestFileRead ReadRequestInput() {
    const FileStart input = ReadStandardInput(kReadLimit);
    if (input.error != FileError::None) {
        return {{Outcome::Failed, input.error, RequestFileRefusal::None}};
    }
    return ReadOf({reinterpret_cast<const std::uint8_t*>(input.bytes.constData()),
                   static_cast<std::size_t>(input.bytes.size())});
}

RequestFileCheck CheckRequestFile(const QString& path) {
    const RequestStart start = ReadStart(path, kRequestHeaderSize);
    if (start.status.outcome != Outcome::Accepted) {
        return {start.status};
    }
    const std::span<const std::uint8_t> bytes = start.bytes();
    // A file cut short since its size was looked up is judged by what was read.
    const std::uint64_t size = bytes.size() < kRequestHeaderSize ? bytes.size() : start.file.size;
    RequestFileCheck check{Judged(RequestFileRefusalOf(size, bytes))};
    if (check.outcome == Outcome::Accepted) {
        check.count = HeaderCount(bytes.first<kRequestHeaderSize>());
    }
    return check;
}

FileError WriteRequestFile(const QString& path,
                           std::span<const std::uint8_t, kRequestFileSize> bytes) {
    return ReplaceFile(path, bytes);
}

}  // namespace tarnwick
