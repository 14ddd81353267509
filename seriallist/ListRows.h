#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/SerialEncoding.h"

namespace tarnwick {

// Why a line of a serial list was not added: the first ones when the line is read into a row, the
// last three when the row is added to a request.
enum class RowRefusal {
    BadQuoting,        // a quoted field that never closes, or text after a closing quote
    TooManyFields,     // more fields than the list has columns
    OtherDelimiter,    // a line of a comma list separated by semicolons or tabs
    NotUtf8,           // the serial is not UTF-8 text
    Invisible,         // the serial holds a control or invisible (format) character
    TooLong,           // the serial takes more than the 16 bytes of the serial field
    NotRepresentable,  // characters the locale's encoding cannot hold
    BadFeature,        // a feature value other than yes, no, true, false, 1, 0 or 0xNN
    Empty,             // refused by Request::add from here on
    Duplicate,
    Full,
};

struct RefusedRow {
    int line;
    RowRefusal reason;

    bool operator==(const RefusedRow&) const = default;
};

// What a spreadsheet may have done to a serial that is added all the same: it may be real.
enum class RowWarning {
    ScientificNotation,  // 4.85E+14: a long number the spreadsheet shortened
    DateShaped,          // 3/4/2025: a serial the spreadsheet took for a date
    QuestionMark,        // a character the spreadsheet could not save became "?"
    OuterSpace,          // a space at the beginning or the end
    CountRow,            // the last row only counts the rows above it
};

// A line of a list read into what Request::add takes: the serial as typed text converts to bytes.
struct ListRow {
    int line;
    SerialBytes serial;
    FeatureSlots features;
    QString text;                       // the serial as the list gives it
    std::optional<RowWarning> warning;  // the first that applies
};

// Why a list is refused whole for its header row.
struct HeaderFault {
    enum class Kind { UnknownName, NameTwice, NoSerialColumn };

    Kind kind;
    QString name;  // the column's name as the header gives it; empty for NoSerialColumn

    bool operator==(const HeaderFault&) const = default;
};

// A list read into rows (seriallist/ListFormat.h describes a list).
struct ListRows {
    std::vector<ListRow> rows;        // in line order
    std::vector<RefusedRow> refused;  // the lines that hold no serial and features, in order
    char delimiter = ',';             // what separates the fields: a comma, a semicolon or a tab
    bool notUtf8 = false;             // some line is not UTF-8 text
    std::optional<HeaderFault> headerFault;  // the header row refuses the list: no rows then
};

// Reads a list: UTF-8 (with or without a BOM) or UTF-16 with a BOM. Lines whose fields are all
// empty are passed over.
ListRows ReadListRows(QByteArrayView list);

// The reason in a few words, for a line of a report: "holds a control or invisible character";
// those of Request::add as it words them (request/AddResultText.h).
QString RowRefusalText(RowRefusal reason);

// The warning in a few words: "looks like a number in scientific notation".
QString RowWarningText(RowWarning warning);

// The header fault as a sentence.
QString HeaderFaultText(const HeaderFault& fault);

}  // namespace tarnwick
