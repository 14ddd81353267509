#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace tarnwick {

// One record of a CSV text (RFC 4180): the line it starts on and its fields as they are after
// unquoting.
struct CsvRecord {
    int line = 0;
    std::vector<QByteArray> fields;
    bool malformed = false;  // a quoted field that never closes, or text after a closing quote
};

// The records of text, fields separated by delimiter, in order. A line ends with CR LF, LF or CR;
// inside a quoted field a line end is part of the field. The line end after the last record starts
// no further record. The rest of a malformed record's line is passed over; for a quote that never
// closes, that is the line the quote opened on, and reading goes on with the next one.
std::vector<CsvRecord> ReadCsv(QByteArrayView text, char delimiter = ',');

// field as a CSV field: quoted, with its quotes doubled, when it holds a comma, a quote, CR or LF.
QByteArray CsvField(QByteArrayView field);

// The line end CSV writes (RFC 4180).
inline constexpr char kCsvLineEnd[] = "\r\n";

}  // namespace tarnwick
