/*
 * Holds the help text of each of the tool's seven commands and the table that ties each command
 * name to its help, the options it accepts, whether -o is required, how many operands it takes and
 * the function that runs it. Callers reach the table only through Commands(), which returns it in
 * the order the tool's help lists the commands. The radios help is the one text not fixed at
 * compile time. It is assembled once, before the table is built, from the list of reasons a look
 * at a disk can give, so the help and the verdicts name the same reasons.
 */
#include "tools/tarnwick-request/Commands.h"

#include <array>
#include <string>

#include "radio/protocol/RadioDiscovery.h"

namespace tarnwick::requesttool {
namespace {

// Printed for show --help. show takes exactly one operand and no options, and RunShow returns 2
// for a refused FILE before any table is printed.
constexpr const char kShowHelp[] = R"(Usage: tarnwick-request show FILE.sac

Shows the records of a request file ("-" reads standard input) as a table: number, serial number
and the three features.
A feature is "yes" (asked for), "no", or the byte of its slot as 0xNN (0x80 + n and 0xC0 + n: the
radio has the feature). Control characters, and the bytes of a serial number that is not text in
this computer's character set, are written as \xNN.

Exit status: 0, or 2 when FILE is not a request file or cannot be read.
)";

// export accepts -o and --force but does not require -o, so without -o RunExport writes the list
// to standard output. RunExport checks whether OUT.csv exists before it reads FILE, so an existing
// OUT.csv without --force gives 3 even when FILE would be refused.
constexpr const char kExportHelp[] =
    R"(Usage: tarnwick-request export FILE.sac [-o OUT.csv [--force]]

Writes the records of a request file ("-" reads standard input) as a serial list (CSV, UTF-8) to
standard output, or to OUT.csv with -o (written whole or not at all; "-o -" is standard output):

    serial,quorin_plus,dmra_arc4,roaming
    SN-0001,yes,no,no

Records whose feature slots 3-15 are set, and serial numbers that are not text in this computer's
character set, are exported all the same; standard error says how many there were.

  -o, --output OUT.csv   write the list to OUT.csv
  --force                replace OUT.csv if it exists

Exit status: 0; 2 when FILE is not a request file or cannot be read; 3 when OUT.csv exists and
--force is not given; 4 when OUT.csv (or standard output) cannot be written.
)";

// Only the FILEs named and the *.sac files of each FOLDER (hidden ones included) decide the
// status. A left-over save is checked and reported, but RunCheck ignores its verdict, so a refused
// left-over save still leaves the status at 0.
constexpr const char kCheckHelp[] = R"(Usage: tarnwick-request check FILE|FOLDER...

Says for each FILE whether it is a request file, one line each:

    FILE: ok, N records
    FILE: refused: REASON

REASON names the check that failed, as Tarnwick's Open applies them: not an ordinary file, not
32016 bytes long, record count above 1000, no request file magic at offsets 0-7; or why the file
cannot be read. Only the size and the 16-byte header of each file are read. "-" is the request
file on standard input, read whole and named stdin.

A FOLDER stands for its files named *.sac. A save that did not finish (a disk removed or a
program killed while it wrote) may leave its new file beside the one it was replacing, named
.NAME.XXXXXX.tarnwick-save; each one of FILE, or in FOLDER, is named and checked on a line of its
own, and left as it is:

    PATH: left over by a save that did not finish: ok, N records

Exit status: 0 when every FILE is a request file, else 1.
)";

// create is marked in kCommands as requiring -o and takes one or more LISTs. Its statuses are
// ExitStatus values from Commands.h, where 1 is kExitRefused and 5 is kExitReportLost.
constexpr const char kCreateHelp[] = R"(Usage: tarnwick-request create -o OUT.sac [--force] LIST...

Makes a request file from one or more serial lists, in order ("-" reads standard input). A list is
CSV (UTF-8) with the columns serial,quorin_plus,dmra_arc4,roaming; the header row and the feature
columns may be left out, so a text file with one serial number a line will do. A feature is yes,
no or 0xNN, in any letter case. Serial numbers are converted as if typed into Tarnwick.

Each refused line is reported on standard error as LIST:LINE: REASON (empty serial number,
already in the list, longer than 16 bytes, characters this computer's character set cannot store,
more than 1000 records, a bad feature value, broken quoting, too many fields, not UTF-8), and then
nothing is written.

A LIST that holds no serial numbers at all (empty, or a header row alone) is reported as
LIST: the list holds no serial numbers, and then nothing is written either.

  -o, --output OUT.sac   the request file to write (whole or not at all); "-o -" writes it to
                         standard output, byte for byte, and nothing else
  --force                replace OUT.sac if it exists

Exit status: 0; 1 when a line is refused or a LIST holds no serial numbers; 2 when a LIST cannot
be read or is larger than 1 MiB; 3 when OUT.sac exists and --force is not given; 4 when OUT.sac
cannot be written; 5 when OUT.sac was written but the line saying so could not be printed on
standard output.
)";

// Status 1 here has the same value read uses for kExitNoneRead. ExitStatus gives several names one
// number, so a status has its meaning only together with its command.
constexpr const char kMergeHelp[] =
    R"(Usage: tarnwick-request merge -o OUT.sac [--force] FILE.sac...

Makes one request file from the records of the given request files, in order ("-" reads one from
standard input). A record whose serial number is already taken is dropped and reported on
standard error as FILE:N: already in the list, dropped. Features go along with their serial
numbers; feature slots 3-15 do not (standard error says how many records had them set).

  -o, --output OUT.sac   the request file to write (whole or not at all); "-o -" writes it to
                         standard output, byte for byte, and nothing else
  --force                replace OUT.sac if it exists

Exit status: 0; 1 when the records come to more than 1000 (or one has no serial number), and
nothing is written; 2 when a FILE is not a request file or cannot be read; 3 when OUT.sac exists
and --force is not given; 4 when OUT.sac cannot be written; 5 when OUT.sac was written but the
line saying so could not be printed on standard output.
)";

// The first half of the radios help ends in a blank line, and RadiosHelp inserts the reasons after
// it. kRadiosHelpEnd begins with a line end, so a blank line follows the reasons as well.
constexpr const char kRadiosHelpStart[] =
    R"(Usage: tarnwick-request radios [--device PATH]... [--sysfs DIR] [--dev DIR]

Lists the USB disks a radio on its programming cable may be, one a line, with what a look at each
found (read-only: nothing is written to any disk):

    /dev/sdb	radio
    /dev/sdc	no radio descriptor

The reason a disk is not used as a radio is one of these, where DIR is where it is mounted, N its
sector size and ERROR why the system could not open it:

)";

constexpr const char kRadiosHelpEnd[] = R"(
  --device PATH   look at PATH (a disk or an image file) instead of looking for disks; may be
                  given more than once
  --sysfs DIR     look for disks in DIR instead of /sys/block
  --dev DIR       take each disk DIR/NAME lists from DIR instead of /dev

Exit status: 0 when a radio is listed; 2 when none is.
)";

// In RunRead, one radio read gives 0 even when others fail, radios found but none read give 1, and
// none found gives 2. A --add file that cannot be opened gives 6 or 4 before any radio is read,
// and a final write that fails gives 4.
constexpr const char kReadHelp[] =
    R"(Usage: tarnwick-request read [--device PATH]... [--sysfs DIR] [--dev DIR]
                             [--add FILE.sac [--features LIST]] [--watch]

Reads the serial number of every radio connected (every disk "radios" lists as a radio), all at
once, and prints each radio's model and serial number as it answers, one a line:

    TOLVEK	TW00000001

Bytes of a model or serial number outside printable ASCII, and the backslash, are written as
\xNN. Each radio that gives no serial number is named on standard error as DISK: RESULT, or
DISK: MODEL, RESULT when it named its model (model not accepted, did not answer, disconnected),
as is each disk that may be a radio but cannot be used, with why and what to do (permission
denied, busy, mounted on DIR: see radios --help). These are the lines Tarnwick's window shows for
the same radios.

  --device PATH   read the radio on PATH (a disk or an image file) instead of looking for disks;
                  may be given more than once
  --sysfs DIR     look for disks in DIR instead of /sys/block
  --dev DIR       take each disk DIR/NAME lists from DIR instead of /dev
  --add FILE.sac  add each serial number read to the request file FILE.sac (made, empty, when it
                  does not exist) with the rules of Tarnwick's Add: a serial number already in
                  the request, or one past 1000 records, is refused on standard error as
                  DISK: MODEL SERIAL, already in the list, or DISK: MODEL SERIAL, more than 1000
                  records. The file is written whole or not at all after each radio added.
  --features LIST ask for the features LIST names for each serial number added, as ticking
                  Tarnwick's feature boxes does; a serial number already in the request keeps its
                  own. LIST is the names of the feature columns of a serial list, separated by
                  commas: quorin_plus, dmra_arc4, roaming.
  --watch         go on reading each radio as it is plugged in (once each time it is) until
                  SIGINT (Ctrl+C) or SIGTERM; with --device, only the devices named are read

A signal ends the command cleanly: reads under way are let go of, and FILE.sac holds every serial
number added. Started with SIGINT ignored (a job a shell runs in the background), it leaves SIGINT
ignored and ends on SIGTERM alone.

Exit status: 0 when at least one radio was read; 1 when radios were found but none was read (none
answered with an accepted model); 2 when no radio was found; 4 when FILE.sac could not be
written; 6 when FILE.sac exists and is not a request file, or cannot be read; 64 when LIST names a
feature there is none of, or is given without --add.
)";

// The reasons are those a look at a disk can give, listed from their one table.
std::string RadiosHelp() {
    std::string help = kRadiosHelpStart;
    // Each reason of kDiskReasons becomes a line indented by four spaces, in the table's order,
    // except Radio, which is a finding rather than a reason. With three other reasons, three lines
    // sit between the two halves.
    for (const DiskVerdict::Reason reason : kDiskReasons) {
        if (reason != DiskVerdict::Reason::Radio) help += "    " + ReasonForm(reason) + '\n';
    }
    return help + kRadiosHelpEnd;
}

// This is initialized dynamically, before kCommands, because both are defined in this file in that
// order. kCommands keeps only the pointer from c_str(), which stays valid because this const
// string lives for the whole program.
const std::string kRadiosHelp = RadiosHelp();

// Each entry gives the name, help, options accepted, whether -o is required, the fewest and most
// operands, and the function to run. radios and read take no operands. show and export take
// exactly one, which they read with operands.front().
const std::array kCommands = {
    Command{"show", kShowHelp, {}, false, 1, 1, RunShow},
    Command{"export", kExportHelp, {.output = true, .force = true}, false, 1, 1, RunExport},
    Command{"create", kCreateHelp, {.output = true, .force = true}, true, 1, kAnyNumber, RunCreate},
    Command{"check", kCheckHelp, {}, false, 1, kAnyNumber, RunCheck},
    Command{"merge", kMergeHelp, {.output = true, .force = true}, true, 1, kAnyNumber, RunMerge},
    Command{"radios", kRadiosHelp.c_str(), {.disks = true}, false, 0, 0, RunRadios},
    Command{"read", kReadHelp, {.disks = true, .add = true, .watch = true}, false, 0, 0, RunRead},
};

}  // namespace

// The span covers the whole static array and stays valid for the life of the program.
std::span<const Command> Commands() {
    return kCommands;
}

}  // namespace tarnwick::requesttool
