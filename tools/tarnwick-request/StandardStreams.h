#pragma once

// How the tool's text and bytes reach its standard streams, which Linux and Windows treat apart.
// Each platform's way is in a file of its own.

#include <QByteArrayView>
#include <QString>
#include <cstdio>

namespace tarnwick::requesttool {

// Makes the standard streams carry bytes as they are. Windows' C library would write a CR before
// each line end and end input at a ^Z: a request file through a pipe would arrive changed. Called
// before anything is read or written.
void KeepStandardStreamsBinary();

// Writes text, results to stdout and errors and notes to stderr: on Linux in the locale's encoding;
// on Windows as its characters to a console, which shows them whatever its code page, and as UTF-8
// to anything else.
void Print(std::FILE* stream, const QString& text);

// Writes text that is UTF-8 whatever the locale (a serial list): its bytes as they are, except to
// a Windows console, which gets its characters as Print writes them.
void PrintUtf8(std::FILE* stream, QByteArrayView utf8);

}  // namespace tarnwick::requesttool
