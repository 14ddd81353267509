#include "tools/tarnwick-request/Commands.h"

#include <array>

namespace tarnwick::requesttool {
namespace {

constexpr const char kShowHelp[] = R"(Usage: tarnwick-request show FILE.sac

Shows the records of a request file as a table: number, serial number and the three features.
A feature is "yes" (asked for), "no", or the byte of its slot as 0xNN (0x80 + n and 0xC0 + n: the
radio has the feature). Control characters, and the bytes of a serial number that is not text in
this computer's character set, are written as \xNN.

Exit status: 0, or 2 when FILE is not a request file or cannot be read.
)";

constexpr const char kExportHelp[] =
    R"(Usage: tarnwick-request export FILE.sac [-o OUT.csv [--force]]

Writes the records of a request file as a serial list (CSV, UTF-8) to standard output, or to
OUT.csv with -o (written whole or not at all):

    serial,quorin_plus,dmra_arc4,roaming
    SN-0001,yes,no,no

Records whose feature slots 3-15 are set, and serial numbers that are not text in this computer's
character set, are exported all the same; standard error says how many there were.

  -o, --output OUT.csv   write the list to OUT.csv
  --force                replace OUT.csv if it exists

Exit status: 0; 2 when FILE is not a request file or cannot be read; 3 when OUT.csv exists and
--force is not given; 4 when OUT.csv (or standard output) cannot be written.
)";

constexpr const char kCheckHelp[] = R"(Usage: tarnwick-request check FILE...

Says for each FILE whether it is a request file, one line each:

    FILE: ok, N records
    FILE: refused: REASON

REASON names the check that failed, as Tarnwick's Open applies them: not an ordinary file, not
32016 bytes long, record count above 1000, no request file magic at offsets 0-7; or why the file
cannot be read. Only the size and the 16-byte header of each file are read.

Exit status: 0 when every FILE is a request file, else 1.
)";

constexpr const char kCreateHelp[] = R"(Usage: tarnwick-request create -o OUT.sac [--force] LIST...

Makes a request file from one or more serial lists, in order ("-" reads standard input). A list is
CSV (UTF-8) with the columns serial,quorin_plus,dmra_arc4,roaming; the header row and the feature
columns may be left out, so a text file with one serial number a line will do. A feature is yes,
no or 0xNN, in any letter case. Serial numbers are converted as if typed into Tarnwick.

Each refused line is reported on standard error as LIST:LINE: REASON (empty, duplicate, longer
than 16 bytes, characters the character set cannot hold, more than 1000 records, a bad feature
value, broken quoting, too many fields, not UTF-8), and then nothing is written.

A LIST that holds no serial numbers at all (empty, or a header row alone) is reported as
LIST: the list holds no serial numbers, and then nothing is written either.

  -o, --output OUT.sac   the request file to write (whole or not at all)
  --force                replace OUT.sac if it exists

Exit status: 0; 1 when a line is refused or a LIST holds no serial numbers; 2 when a LIST cannot
be read or is larger than 1 MiB; 3 when OUT.sac exists and --force is not given; 4 when OUT.sac
cannot be written; 5 when OUT.sac was written but the line saying so could not be printed on
standard output.
)";

constexpr const char kMergeHelp[] =
    R"(Usage: tarnwick-request merge -o OUT.sac [--force] FILE.sac...

Makes one request file from the records of the given request files, in order. A record whose
serial number is already taken is dropped and reported on standard error as FILE:N: duplicate
serial number, dropped. Features go along with their serial numbers; feature slots 3-15 do not
(standard error says how many records had them set).

  -o, --output OUT.sac   the request file to write (whole or not at all)
  --force                replace OUT.sac if it exists

Exit status: 0; 1 when the records come to more than 1000 (or one has no serial number), and
nothing is written; 2 when a FILE is not a request file or cannot be read; 3 when OUT.sac exists
and --force is not given; 4 when OUT.sac cannot be written; 5 when OUT.sac was written but the
line saying so could not be printed on standard output.
)";

constexpr std::array kCommands = {
    Command{"show", kShowHelp, {}, false, 1, 1, RunShow},
    Command{"export", kExportHelp, {.output = true, .force = true}, false, 1, 1, RunExport},
    Command{"create", kCreateHelp, {.output = true, .force = true}, true, 1, 0, RunCreate},
    Command{"check", kCheckHelp, {}, false, 1, 0, RunCheck},
    Command{"merge", kMergeHelp, {.output = true, .force = true}, true, 1, 0, RunMerge},
};

}  // namespace

std::span<const Command> Commands() {
    return kCommands;
}

}  // namespace tarnwick::requesttool
