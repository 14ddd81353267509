#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdio>

#include "tools/tarnwick-request/StandardStreams.h"

namespace tarnwick::requesttool {

// Writes bytes as they are, wherever the stream leads: a request file.
void PrintBytes(std::FILE* stream, QByteArrayView bytes);

// True when a file named on the command line is "-": standard input, or standard output as OUT.
bool IsStandardStream(const QString& name);
// An input named on the command line as messages name it: "-" is standard input.
QString InputName(const QString& operand);

struct CommandLine;
// False, after saying so, when the output file exists and --force was not given. A symbolic link
// counts as there, whether or not it leads anywhere; standard output is always there to write.
bool MayWrite(const CommandLine& line);

// Flushes stdout; false, after saying so on stderr, when a result could not be written there (a
// full disk, a closed pipe).
bool FlushResults();

}  // namespace tarnwick::requesttool
