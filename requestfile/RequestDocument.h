#pragma once

#include <QString>

#include "files/FileError.h"
#include "request/Request.h"

namespace tarnwick {

// A request and its file: the request, the file it was opened from or last written to, and
// whether it holds changes not written yet. Opening and saving name the file and mark the request
// written in one step, so that the three never disagree.
class RequestDocument {
public:
    Request& request() { return request_; }
    const Request& request() const { return request_; }
    // The file the request was opened from or last written to; empty for a new request.
    const QString& path() const { return path_; }
    // The file last opened, which a save elsewhere leaves as it is; empty before the first.
    const QString& openedPath() const { return openedPath_; }
    bool hasUnsavedChanges() const { return request_.hasUnwrittenChanges(); }

    // Takes table, the accepted contents of the request file at path (ReadRequestFile).
    void open(const RequestTable& table, const QString& path);
    // Writes the request to path whole or not at all; then path() is that file and nothing is
    // unwritten. The document is as it was when the write fails.
    FileError saveAs(const QString& path);
    // saveAs(path()).
    FileError save() { return saveAs(path_); }

private:
    Request request_;
    QString path_;
    QString openedPath_;
};

}  // namespace tarnwick
