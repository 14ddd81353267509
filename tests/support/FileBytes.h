/*
 * Reads and writes whole files as bytes for the tests, and lists a folder's entries; the
 * std::string and QByteArray overloads only convert their argument and hand over to the QString
 * and span forms.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnwick::test {

// Replaces the file at path by bytes.
inline void WriteBytes(const QString& path, std::span<const std::uint8_t> bytes) {
    QFile file(path);
    // ASSERT_TRUE in a void helper returns from this helper only, not from the test, so a file
    // that cannot be opened records a failure and nothing is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
}

// The bytes of the file at path; none when it cannot be read.
inline std::vector<std::uint8_t> ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file gives an empty vector, the same as an empty file does.
        return {};
    }
    const QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

inline void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    WriteBytes(QString::fromStdString(path), bytes);
}
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    // The QByteArray's chars are viewed as unsigned bytes in place, through a span over its data.
    WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               static_cast<std::size_t>(bytes.size())));
}
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    return ReadBytes(QString::fromStdString(path));
}

// Every name in the folder, hidden ones included.
inline QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

}  // namespace tarnwick::test
