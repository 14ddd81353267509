#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace tarnwick {

// Writes text in the locale's encoding: results to stdout, errors and notes to stderr.
void Print(std::FILE* stream, const QString& text);
// Writes bytes as they are (a serial list is UTF-8 whatever the locale).
void PrintBytes(std::FILE* stream, const QByteArray& bytes);

// An input named on the command line as messages name it: "-" is standard input.
QString InputName(const QString& operand);

}  // namespace tarnwick
