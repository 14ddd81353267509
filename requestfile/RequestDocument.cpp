#include "requestfile/RequestDocument.h"

#include "requestfile/RequestFileIo.h"

namespace tarnwick {

void RequestDocument::open(const RequestTable& table, const QString& path) {
    request_.load(table);
    path_ = path;
    openedPath_ = path;
}

FileError RequestDocument::saveAs(const QString& path) {
    // Built at the moment of writing, so that the count and the slots agree.
    if (const FileError error = WriteRequestFile(path, BuildRequestFile(request_.table()));
        error != FileError::None) {
        return error;
    }
    request_.markWritten();
    path_ = path;
    return FileError::None;
}

}  // namespace tarnwick
