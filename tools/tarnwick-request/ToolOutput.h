#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace tarnwick::requesttool {

// Writes text in the locale's encoding: results to stdout, errors and notes to stderr.
void Print(std::FILE* stream, const QString& text);
// Writes bytes as they are (a serial list is UTF-8 whatever the locale).
void PrintBytes(std::FILE* stream, const QByteArray& bytes);

// An input named on the command line as messages name it: "-" is standard input.
QString InputName(const QString& operand);

struct CommandLine;
// False, after saying so, when the output file exists and --force was not given. A symbolic link
// counts as there, whether or not it leads anywhere.
bool MayWrite(const CommandLine& line);

// Flushes stdout; false, after saying so on stderr, when a result could not be written there (a
// full disk, a closed pipe).
bool FlushResults();

}  // namespace tarnwick::requesttool
