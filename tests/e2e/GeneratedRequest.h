/*
 * Builds request files for end-to-end tests from a list of serials, adding each through Request
 * and writing the result with BuildRequestFile and WriteRequestFile.
 */
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "request/Request.h"
#include "requestfile/RequestFile.h"
#include "requestfile/RequestFileIo.h"

namespace tarnwick::test {

// Writes a request file holding serials, through the program's own request and file code.
inline void WriteGeneratedRequest(const QString& path, const QStringList& serials) {
    Request request;
    for (const QString& serial : serials) {
        const QByteArray bytes = serial.toLatin1();
        // A fatal assertion returns from this function, so a serial that Request refuses leaves no
        // file written.
        ASSERT_EQ(request.add(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        std::size_t(bytes.size()))),
                  Request::AddResult::Added);
    }
    const RequestImage image = BuildRequestFile(request.table());
    ASSERT_EQ(WriteRequestFile(path, image), FileError::None) << path.toStdString();
}

}  // namespace tarnwick::test
