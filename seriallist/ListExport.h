#pragma once

#include <QByteArray>
#include <QString>
#include <span>

#include "request/SerialRecord.h"

namespace tarnwick {

// A serial as a list and the request tool show it.
struct ListText {
    QString text;
    bool exact;  // the text imports back to the same bytes
};

// The serial of a plain record as a list holds it: the text that converts back to the same bytes.
// What would act on a terminal or hide from a reader is written visibly instead, as \xNN or
// \uNNNN, and is then not exact: control and format characters (a radio may report any byte, and
// an untrusted file may hold direction overrides and zero-width spaces), bytes that are no text in
// the locale's encoding, and the bytes after a zero byte, which are left out as the request list
// does.
ListText ListTextOf(const SerialRecord& plain);

// A request's records written as a serial list.
struct ListExport {
    QByteArray text;
    int otherSlotsSet = 0;  // records whose feature slots 3-15 are not all unset: not in the list
    int inexact = 0;        // serials whose text does not import back to the same bytes
};

// The list of the stored records, header row first. A serial that a spreadsheet would take for a
// formula is protected (ProtectedCell).
ListExport ExportList(std::span<const SerialRecord> records);

// What an export could not carry, for the user; empty when it carried everything.
QString ExportNotesText(const ListExport& exported);

}  // namespace tarnwick
