// The serial list (CSV): import into a request with the reasons of refused lines, export, and the
// round trip from a request through its list back to the same request file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "request/Request.h"
#include "requestfile/RequestFile.h"
#include "seriallist/ListExport.h"
#include "seriallist/ListFormat.h"
#include "seriallist/ListImport.h"
#include "support/CtypeLocale.h"
#include "support/RecordBytes.h"

namespace tarnwick {
namespace {

using test::BytesOf;

// Stored records are scrambled, so the row is descrambled before its serial bytes are read.
std::vector<std::uint8_t> SerialOf(const Request& request, int row) {
    const SerialRecord plain = DescrambleRecord(request.table().records()[row]);
    const auto serial = SerialText(plain);
    return {serial.begin(), serial.end()};
}

// Serial numbers are converted as typed text is, in the locale's encoding.
class SerialListTest : public ::testing::Test {
protected:
    // The lists' texts hold characters of many scripts: UTF-8 holds them all.
    void SetUp() override {
        // The fixture is skipped rather than failed where no UTF-8 locale exists.
        if (!test::Utf8Ctype()) GTEST_SKIP() << "no UTF-8 locale here";
        locale_.emplace(test::Utf8Ctype());
    }

private:
    // This is optional because the locale can only be made once SetUp has found a UTF-8 locale; it
    // lives as long as the fixture, through each test body.
    std::optional<test::CtypeLocale> locale_;
};

TEST_F(SerialListTest, RefusedLinesNameTheirReason) {
    const struct {
        const char* name;
        QByteArray list;
        int added;
        std::vector<RefusedRow> refused;
    } cases[] = {
        {"blank lines and rows of empty fields are passed over", "A\n\n,,,\nB\n", 2, {}},
        {"serial the request holds", "TAKEN\n", 0, {{1, RowRefusal::Duplicate}}},
        {"serial twice in the list", "A\nB\nA\n", 2, {{3, RowRefusal::Duplicate}}},
        {"17 bytes", "0123456789ABCDEFG\n", 0, {{1, RowRefusal::TooLong}}},
        {"9 two-byte characters", "ÄÄÄÄÄÄÄÄÄ\n", 0, {{1, RowRefusal::TooLong}}},
        {"a NUL character", QByteArray("A\0B\n", 4), 0, {{1, RowRefusal::Invisible}}},
        {"a line break inside quotes", "\"A\nB\"\nC\n", 1, {{1, RowRefusal::Invisible}}},
        {"a tab inside quotes", "\"A\tB\",yes\n", 0, {{1, RowRefusal::Invisible}}},
        {"a zero-width space", "A\u200BB\n", 0, {{1, RowRefusal::Invisible}}},
        {"a right-to-left override", "\u202EA1\n", 0, {{1, RowRefusal::Invisible}}},
        {"a BOM where two lists were joined",
         "\xEF\xBB\xBF"
         "A\n\xEF\xBB\xBF"
         "B\n",
         1,
         {{2, RowRefusal::Invisible}}},
        {"terminal escapes", "\x1B[8mA\n", 0, {{1, RowRefusal::Invisible}}},
        {"a semicolon line in a comma list",
         "A,yes\nB;yes\n",
         1,
         {{2, RowRefusal::OtherDelimiter}}},
        {"a tab line in a comma list", "A,yes\nB\tyes\n", 1, {{2, RowRefusal::OtherDelimiter}}},
        {"not UTF-8", "A\n\xFF\xFE\n", 1, {{2, RowRefusal::NotUtf8}}},
        {"UTF-8 cut off", "\xC3\n", 0, {{1, RowRefusal::NotUtf8}}},
        {"feature word", "A,maybe\n", 0, {{1, RowRefusal::BadFeature}}},
        {"feature prefix alone", "A,no,0x\n", 0, {{1, RowRefusal::BadFeature}}},
        {"feature above a byte", "A,0x100\n", 0, {{1, RowRefusal::BadFeature}}},
        {"feature not hex", "A,no,no,0xG1\n", 0, {{1, RowRefusal::BadFeature}}},
        {"feature as a decimal", "A,64\n", 0, {{1, RowRefusal::BadFeature}}},
        {"five fields", "A,no,no,no,no\n", 0, {{1, RowRefusal::TooManyFields}}},
        {"more fields than the header names",
         "serial,roaming\nA,no,yes\n",
         0,
         {{2, RowRefusal::TooManyFields}}},
        {"text after a closing quote", "\"A\"x,no\nB\n", 1, {{1, RowRefusal::BadQuoting}}},
        {"quote that never closes", "A\n\"B\nC\nD\n", 3, {{2, RowRefusal::BadQuoting}}},
        {"several, in line order",
         "A\n,yes\nA\nB,nope\n0123456789ABCDEFG\n",
         1,
         {{2, RowRefusal::Empty},
          {3, RowRefusal::Duplicate},
          {4, RowRefusal::BadFeature},
          {5, RowRefusal::TooLong}}},
    };
    // In "several, in line order", ",yes" has an empty serial, the second A is a duplicate, "nope"
    // is no feature value and the last serial is 17 bytes, so only the first A is added.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Request request;
        // TAKEN is in every request, for the duplicate-of-request case.
        ASSERT_EQ(request.add(BytesOf("TAKEN")), Request::AddResult::Added);
        const ImportReport report = ImportList(request, c.list);
        EXPECT_EQ(report.added, c.added);
        EXPECT_EQ(report.refused, c.refused);
        // One row more than the added count, for TAKEN.
        EXPECT_EQ(request.count(), 1 + c.added);
    }
}

TEST_F(SerialListTest, AcceptedLinesGiveTheSerialAndItsFeatureSlots) {
    const struct {
        QByteArray line;
        std::vector<std::uint8_t> serial;
        // Without a header, the columns after the serial are quorin_plus, dmra_arc4 and roaming,
        // for slots 0 to 2. Yes, true and 1, in any case, give 0x40 plus the slot index. No,
        // false, 0 and an empty field give 0xFF. A value written 0x.. is stored as that byte.
        FeatureSlots features;
    } cases[] = {
        {"SN-1", BytesOf("SN-1"), kNoFeatures},
        {"SN-1,yes,no,yes", BytesOf("SN-1"), {0x40, 0xFF, 0x42}},
        {"SN-1,YES,No,0x82", BytesOf("SN-1"), {0x40, 0xFF, 0x82}},
        {"SN-1, yes ,\tno", BytesOf("SN-1"), {0x40, 0xFF, 0xFF}},
        {"SN-1,,yes", BytesOf("SN-1"), {0xFF, 0x41, 0xFF}},
        {"SN-1,0xc2,0X0,0xFF", BytesOf("SN-1"), {0xC2, 0x00, 0xFF}},
        {"SN-1,0x40,0x40", BytesOf("SN-1"), {0x40, 0x40, 0xFF}},
        {"SN-1,TRUE,false,1", BytesOf("SN-1"), {0x40, 0xFF, 0x42}},
        {"SN-1,0,1,False,,", BytesOf("SN-1"), {0xFF, 0x41, 0xFF}},
        {"SN-1;yes;no;YES", BytesOf("SN-1"), {0x40, 0xFF, 0x42}},
        {"SN-1\tno\ttrue", BytesOf("SN-1"), {0xFF, 0x41, 0xFF}},
        {"'=1+2", BytesOf("=1+2"), kNoFeatures},
        {"''@x", BytesOf("'@x"), kNoFeatures},
        {"'plain", BytesOf("'plain"), kNoFeatures},
        {"\"SN,1\",yes", BytesOf("SN,1"), {0x40, 0xFF, 0xFF}},
        {"\"S\"\"N\"", BytesOf("S\"N"), kNoFeatures},
        {"S\"N", BytesOf("S\"N"), kNoFeatures},
        {" SN ", BytesOf(" SN "), kNoFeatures},
        {"SN-1\r", BytesOf("SN-1"), kNoFeatures},
        {"Äpfel", {0xC3, 0x84, 'p', 'f', 'e', 'l'}, kNoFeatures},
        {"0123456789ABCDEF", BytesOf("0123456789ABCDEF"), kNoFeatures},
    };
    // Spaces around a feature value are trimmed but spaces around a serial are kept. A trailing CR
    // is dropped, and trailing empty fields do not count as extra columns. One leading apostrophe
    // is removed only before = or another apostrophe, so "'plain" keeps its apostrophe.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Request request;
        const ImportReport report = ImportList(request, c.line);
        ASSERT_EQ(report.added, 1);
        EXPECT_TRUE(report.refused.empty());
        // The serial bytes are compared raw, so "Äpfel" must be stored as its UTF-8 bytes.
        EXPECT_EQ(SerialOf(request, 0), c.serial);
        // The slots are read straight from the stored record.
        EXPECT_EQ(FeatureSlotsOf(request.table().records()[0]), c.features);
    }
}

// A BOM, the header row, CR LF, CR and LF line ends and a quoted line end all count as the lines
// a text editor shows.
TEST_F(SerialListTest, LineNumbersCountTheLinesOfTheFile) {
    Request request;
    const ImportReport report = ImportList(
        request, "\xEF\xBB\xBFserial,quorin_plus\r\nA\r\n\"B\nC\",yes\r\nA\rD,yes\nserial");
    // A, D and the last "serial" are added.
    EXPECT_EQ(report.added, 3);
    EXPECT_EQ(report.refused,
              (std::vector<RefusedRow>{{3, RowRefusal::Invisible}, {5, RowRefusal::Duplicate}}));
    EXPECT_EQ(SerialOf(request, 1), BytesOf("D"));
    // The header names only quorin_plus, so D's "yes" lands in slot 0 as 0x40.
    EXPECT_EQ(FeatureSlotsOf(request.table().records()[1]), (FeatureSlots{0x40, 0xFF, 0xFF}));
    // "serial" is the header only in the first row.
    EXPECT_EQ(SerialOf(request, 2), BytesOf("serial"));
}

// The cases show names matched regardless of case and of spaces versus underscores, along with
// several spellings of the serial column, in any column position. In the tab-separated case, the
// serial is the third column, and the two "yes" give 0x40 and 0x41.
TEST_F(SerialListTest, AHeaderRowNamesItsColumnsInAnyOrder) {
    const struct {
        QByteArray list;
        FeatureSlots features;  // of serial A
    } cases[] = {
        {"serial,roaming,dmra_arc4,quorin_plus\nA,yes,no,no\n", {0xFF, 0xFF, 0x42}},
        {"Serial,Roaming\nA,yes\n", {0xFF, 0xFF, 0x42}},
        {" SERIAL NO ;quorin plus\nA;TRUE\n", {0x40, 0xFF, 0xFF}},
        {"Quorin Plus\tDMRA  ARC4\tSerial number(s)\nyes\tyes\tA\n", {0x40, 0x41, 0xFF}},
        {"\"Serial Number\",DMRA ARC4\nA,1\n", {0xFF, 0x41, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Request request;
        const ImportReport report = ImportList(request, c.list);
        ASSERT_EQ(report.added, 1);
        EXPECT_EQ(SerialOf(request, 0), BytesOf("A"));
        EXPECT_EQ(FeatureSlotsOf(request.table().records()[0]), c.features);
    }
}

// A bad header refuses the whole list: none of its rows are added, and the summary says so first.
TEST_F(SerialListTest, AHeaderRowWithANameItDoesNotKnowRefusesTheWholeList) {
    using Kind = HeaderFault::Kind;
    const struct {
        QByteArray list;
        HeaderFault fault;
        const char* text;
    } cases[] = {
        {"serial,notes\nA,x\n", {Kind::UnknownName, "notes"}, "names a column \"notes\""},
        {"Serial,Roaming,roaming\nA,no,yes\n",
         {Kind::NameTwice, "roaming"},
         "names the column \"roaming\" twice"},
        {"roaming,quorin plus\nyes,no\n", {Kind::NoSerialColumn, ""}, "no serial number column"},
    };
    // "Roaming" and "roaming" count as the same name twice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Request request;
        const ImportReport report = ImportList(request, c.list);
        EXPECT_EQ(report.headerFault, c.fault);
        EXPECT_EQ(report.added, 0);
        EXPECT_EQ(request.count(), 0);
        const QString summary = ImportSummaryText(report);
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Nothing was imported.")));
        EXPECT_TRUE(summary.contains(QLatin1String(c.text))) << summary.toStdString();
    }
}

// Such serials may be real: they are added as they are, and listed for a look.
TEST_F(SerialListTest, SerialsASpreadsheetMayHaveChangedAreAddedAndListed) {
    const struct {
        QByteArray list;
        std::string last;                   // the serial of its last line
        std::optional<RowWarning> warning;  // of that serial
    } cases[] = {
        {"4.85E+14", "4.85E+14", RowWarning::ScientificNotation},
        {"4,85E+018;no;no;yes", "4,85E+018", RowWarning::ScientificNotation},
        {"2025-03-04", "2025-03-04", RowWarning::DateShaped},
        {"03/04/25", "03/04/25", RowWarning::DateShaped},
        {"04.03.2025", "04.03.2025", RowWarning::DateShaped},
        {"4-Mar", "4-Mar", RowWarning::DateShaped},
        {"12. Mär 2025", "12. Mär 2025", RowWarning::DateShaped},
        {"Mar-25", "Mar-25", RowWarning::DateShaped},
        {"TW?01", "TW?01", RowWarning::QuestionMark},
        {" TW-1", " TW-1", RowWarning::OuterSpace},
        {"TW-1 ", "TW-1 ", RowWarning::OuterSpace},
        {"A\nB\nC\n3", "3", RowWarning::CountRow},
        {"A\n\nB\nTotal: 2\n", "Total: 2", RowWarning::CountRow},
        {"TW-0001", "TW-0001", std::nullopt},
        {"751TQA1234", "751TQA1234", std::nullopt},
        {"E5", "E5", std::nullopt},
        {"12-34", "12-34", std::nullopt},
        {"DEC-0001", "DEC-0001", std::nullopt},
        {"A\nB\n5", "5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Request request;
        const ImportReport report = ImportList(request, c.list);
        // A warning never refuses a row: the serial is added.
        ASSERT_TRUE(report.refused.empty());
        // The warned serial is the last line, so it is the last row of the request.
        EXPECT_EQ(SerialOf(request, request.count() - 1), BytesOf(c.last));
        if (!c.warning) {
            EXPECT_TRUE(report.toCheck.empty());
            EXPECT_FALSE(report.needsAttention());
            continue;
        }
        ASSERT_EQ(report.toCheck.size(), 1u);
        EXPECT_EQ(report.toCheck[0].warning, *c.warning);
        EXPECT_EQ(report.toCheck[0].serial, QString::fromStdString(c.last));
        EXPECT_TRUE(report.needsAttention());
        EXPECT_TRUE(ImportSummaryText(report).contains(
            QStringLiteral("Check these serials: a spreadsheet may have changed them:\nLine")));
    }
}

// The same request is used for both imports.
TEST_F(SerialListTest, TheSummarySaysWhatTheListIsLike) {
    Request request;
    const ImportReport semicolons = ImportList(request, "A;yes\n");
    EXPECT_EQ(ImportSummaryText(semicolons),
              QStringLiteral("1 serial number was added. The list is separated by semicolons."));
    EXPECT_FALSE(semicolons.needsAttention());

    const ImportReport legacy = ImportList(request, "B\n\xC4rger\nC\xFC\n");
    EXPECT_TRUE(legacy.notUtf8);
    EXPECT_TRUE(legacy.needsAttention());
    const QString summary = ImportSummaryText(legacy);
    // The advice to save as CSV UTF-8 is given once, however many lines it applies to.
    EXPECT_EQ(summary.count(QStringLiteral("not UTF-8 text; save it as CSV UTF-8")), 1);
    EXPECT_TRUE(summary.contains(QStringLiteral("Line 2: not UTF-8 text")));
}

TEST_F(SerialListTest, NothingIsAddedBeyondTheThousandthRecord) {
    Request request;
    for (int i = 0; i < kRequestCapacity - 2; ++i) {
        ASSERT_EQ(request.add(BytesOf("SN-" + std::to_string(i))), Request::AddResult::Added);
    }
    int changes = 0;
    QObject::connect(&request, &Request::changed, [&changes] { ++changes; });
    const ImportReport report = ImportList(request, "N1\nSN-5\nN2\nN3\nN4\n");
    EXPECT_EQ(report.added, 2);
    EXPECT_EQ(report.refused,
              (std::vector<RefusedRow>{
                  {2, RowRefusal::Duplicate}, {4, RowRefusal::Full}, {5, RowRefusal::Full}}));
    EXPECT_EQ(request.count(), kRequestCapacity);
    EXPECT_EQ(SerialOf(request, kRequestCapacity - 1), BytesOf("N2"));
    // The list redisplays once for the whole import.
    EXPECT_EQ(changes, 1);
}

// A is already there and ",yes" has no serial, so both lines are refused.
TEST_F(SerialListTest, AListThatAddsNothingLeavesTheRequestAsItWas) {
    Request request;
    request.add(BytesOf("A"));
    request.markWritten();
    int changes = 0;
    QObject::connect(&request, &Request::changed, [&changes] { ++changes; });
    EXPECT_EQ(ImportList(request, "A\n,yes\n").refused.size(), 2u);
    // No signal, and the request stays written, when nothing is added.
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(request.hasUnwrittenChanges());
    EXPECT_EQ(request.count(), 1);
}

TEST_F(SerialListTest, ALargerListIsRefusedWhole) {
    Request request;
    // One byte over the bound is refused before any line is read, so no rows are reported.
    const ImportReport tooLarge = ImportList(request, QByteArray(kMaxListSize + 1, 'A'));
    EXPECT_TRUE(tooLarge.tooLarge);
    EXPECT_EQ(tooLarge.added, 0);
    EXPECT_TRUE(tooLarge.refused.empty());
    // At the bound the list is read, here as one very long line.
    const ImportReport atBound = ImportList(request, QByteArray(kMaxListSize, 'A'));
    EXPECT_FALSE(atBound.tooLarge);
    // A single line of kMaxListSize bytes is read and then refused as TooLong.
    EXPECT_EQ(atBound.refused, (std::vector<RefusedRow>{{1, RowRefusal::TooLong}}));
    EXPECT_EQ(request.count(), 0);
}

// A yes or no is written only for the tick byte (0x40 plus the column index) or 0xFF; any other
// slot byte is written as hex. Serials with a comma or quote are quoted, with quotes doubled.
// Serials starting with = or an apostrophe get a leading apostrophe.
TEST_F(SerialListTest, ExportWritesTheHeaderAndOneQuotedRecordALine) {
    Request request;
    request.add(BytesOf("SN-0001"), {0x40, 0xFF, 0xFF});
    request.add(BytesOf("SN,2"), {0xFF, 0x41, 0x82});
    request.add(BytesOf("Q\"3"), {0xC0, 0x00, 0x42});
    request.add(BytesOf("Äpfel"));
    request.add(BytesOf("=cmd|'/Ccalc'!A1"));
    request.add(BytesOf("'-1"));
    const ListExport exported = ExportList(request.table().records());
    // A serial a spreadsheet would evaluate is marked as text.
    EXPECT_EQ(exported.text,
              "serial,quorin_plus,dmra_arc4,roaming\r\n"
              "SN-0001,yes,no,no\r\n"
              "\"SN,2\",no,yes,0x82\r\n"
              "\"Q\"\"3\",0xC0,0x00,yes\r\n"
              "Äpfel,no,no,no\r\n"
              "'=cmd|'/Ccalc'!A1,no,no,no\r\n"
              "''-1,no,no,no\r\n");
    // None of these records has slots 3-15 set or a serial that is not text, so there is nothing
    // to note.
    EXPECT_EQ(exported.otherSlotsSet, 0);
    EXPECT_EQ(exported.inexact, 0);
    EXPECT_TRUE(ExportNotesText(exported).isEmpty());
}

// Slots 3-15 and serial bytes that are no text cannot be carried: such records are exported all
// the same, and counted.
TEST_F(SerialListTest, ExportCountsWhatTheListCannotCarry) {
    RequestTable table;
    // A plain record is given slot 5, one of slots 3-15, and then scrambled back to stored form.
    SerialRecord otherSlot = DescrambleRecord(test::RecordOf("SLOT5"));
    otherSlot[5] = 0x45;
    table.append(ScrambleRecord(otherSlot));
    const std::uint8_t notText[] = {0xFF, 'A'};
    // Raw bytes that are not UTF-8 text, for the inexact count.
    table.append(MakeSerialRecord(notText));
    table.append(test::RecordOf("PLAIN"));

    const ListExport exported = ExportList(table.records());
    EXPECT_EQ(exported.otherSlotsSet, 1);
    EXPECT_EQ(exported.inexact, 1);
    // A byte that is no text, written visibly.
    EXPECT_TRUE(exported.text.contains("\r\n\\xFFA,no,no,no\r\n"));
    const QString notes = ExportNotesText(exported);
    EXPECT_TRUE(notes.contains(QStringLiteral("1 record(s) have feature slots 3-15 set")));
    EXPECT_TRUE(notes.contains(QStringLiteral("1 serial number(s) are not plain text")));
}

// Export, import into an empty request, Generate: the header and the records in use are those of
// the request file the original gives.
void ExpectRoundTrip(const Request& original) {
    // Bytes past the header and the used records are left out of the comparison. The unused slots
    // of the two tables need not match: a remove leaves the old last slot in place, and an import
    // never does. For an empty request, only the header is compared.
    const ListExport exported = ExportList(original.table().records());
    Request imported;
    const ImportReport report = ImportList(imported, exported.text);
    EXPECT_TRUE(report.refused.empty()) << exported.text.toStdString();
    EXPECT_EQ(report.added, original.count());
    const RequestImage before = BuildRequestFile(original.table());
    const RequestImage after = BuildRequestFile(imported.table());
    const std::size_t used = kRequestHeaderSize + original.count() * kRecordSize;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + used, after.begin()));
}

TEST_F(SerialListTest, ExportThenImportGivesTheSameRequestFile) {
    {
        SCOPED_TRACE("typed serials and ticked features");
        Request request;
        for (const char* serial : {"751TQA1234", "A", "0123456789ABCDEF", "SN,1", "Q\"uote",
                                   " lead", "trail ", "Äpfel", "日本語", "𝄞𝄞𝄞𝄞", "=1+2", "+49 30",
                                   "-5", "@home", "'=x", "''-y", "'plain", "serial"}) {
            ASSERT_EQ(request.add(BytesOf(serial)), Request::AddResult::Added) << serial;
        }
        request.setFeatures(0, {true, false, true});
        request.setFeatures(4, {false, true, false});
        request.setFeatures(10, {true, true, true});
        ExpectRoundTrip(request);
    }
    {
        SCOPED_TRACE("an opened request with features the radio has and values of its own");
        Request request;
        // Bytes other than ticks and 0xFF go out as hex and must be read back unchanged.
        request.add(BytesOf("HAS-1"), {0x80, 0xC1, 0x42});
        request.add(BytesOf("ODD-2"), {0x00, 0x40, 0x7F});
        ExpectRoundTrip(request);
    }
    {
        SCOPED_TRACE("a full request after a delete");
        Request request;
        // The loop tries 1001 serials, and the last one is refused as full; the remove then leaves
        // room for LAST.
        for (int i = 0; i <= kRequestCapacity; ++i) request.add(BytesOf("R" + std::to_string(i)));
        request.remove(17);
        request.add(BytesOf("LAST"), {0x40, 0x41, 0x42});
        ASSERT_EQ(request.count(), kRequestCapacity);
        ExpectRoundTrip(request);
    }
    {
        SCOPED_TRACE("an empty request");
        ExpectRoundTrip(Request{});
    }
}

TEST_F(SerialListTest, SummaryListsTwentyRefusedLinesThenCountsTheRest) {
    ImportReport report;
    report.added = 3;
    for (int line = 1; line <= 25; ++line) report.refused.push_back({line, RowRefusal::Duplicate});
    const QStringList lines = ImportSummaryText(report).split(QLatin1Char('\n'));
    // The lines are the added count, a blank, the refused count, twenty refused lines and the
    // remainder line.
    ASSERT_EQ(lines.size(), 1 + 1 + 1 + 20 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("3 serial numbers were added."));
    EXPECT_EQ(lines[2], QStringLiteral("25 lines were not added:"));
    EXPECT_EQ(lines[3], QStringLiteral("Line 1: already in the list"));
    EXPECT_EQ(lines[22], QStringLiteral("Line 20: already in the list"));
    EXPECT_EQ(lines[23], QStringLiteral("... and 5 more."));

    // A single serial or line takes the singular forms.
    EXPECT_EQ(ImportSummaryText(ImportReport{.added = 1}),
              QStringLiteral("1 serial number was added."));
    EXPECT_EQ(ImportSummaryText(ImportReport{.refused = {{7, RowRefusal::Full}}}),
              QStringLiteral("0 serial numbers were added.\n\n1 line was not added:\nLine 7: more "
                             "than 1000 records"));
    EXPECT_EQ(ImportSummaryText(ImportReport{.tooLarge = true}),
              QStringLiteral("Nothing was imported: the list is larger than 1 MiB."));
}

}  // namespace
}  // namespace tarnwick
