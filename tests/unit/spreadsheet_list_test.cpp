// Serial lists as a spreadsheet program writes them (tests/data/spreadsheet, made by its
// make-lists.sh): each way of saving the same typed sheet gives the same request, and what the
// spreadsheet changed is pointed out, never changed back.
#include <gtest/gtest.h>

#include <QFile>
#include <optional>
#include <string>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/Request.h"
#include "seriallist/ListImport.h"
#include "support/Bytes.h"
#include "support/CtypeLocale.h"

namespace tarnwick {
namespace {

using test::BytesOf;

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(TARNWICK_TEST_DATA "/spreadsheet/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

struct Expected {
    std::string serial;
    FeatureSlots features;
};

void ExpectRequest(const Request& request, const std::vector<Expected>& expected) {
    ASSERT_EQ(request.count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SerialRecord plain = DescrambleRecord(request.table().records()[i]);
        const auto serial = SerialText(plain);
        EXPECT_EQ(std::vector<std::uint8_t>(serial.begin(), serial.end()),
                  BytesOf(expected[i].serial))
            << i;
        EXPECT_EQ(FeatureSlotsOf(request.table().records()[i]), expected[i].features) << i;
    }
}

class SpreadsheetListTest : public ::testing::Test {
protected:
    // The lists' texts hold characters of many scripts: UTF-8 holds them all.
    void SetUp() override {
        if (!test::Utf8Ctype()) GTEST_SKIP() << "no UTF-8 locale here";
        locale_.emplace(test::Utf8Ctype());
    }

private:
    std::optional<test::CtypeLocale> locale_;
};

constexpr FeatureSlots kNone = kNoFeatures;
constexpr FeatureSlots kAll{0x40, 0x41, 0x42};

// The typed sheet: leading zeros lost (00123), a long number and a date shown as the spreadsheet
// shows them, TRUE/FALSE and 1/0 for yes and no, an empty row, and a count under the list.
TEST_F(SpreadsheetListTest, EverySavedFormGivesTheSameRequest) {
    const std::vector<Expected> typed = {
        {"TW-0001", {0x40, 0xFF, 0xFF}},
        {"TW-0002", {0x40, 0xFF, 0xFF}},
        {"123", {0xFF, 0x41, 0xFF}},
        {"4.85E+018", {0xFF, 0xFF, 0x42}},
        {"03/04/25", kNone},
        {"Ärger-7", kAll},
        {"TW-0009", {0x40, 0xFF, 0x42}},
        {"7", kNone},
    };
    const std::vector<SerialToCheck> toCheck = {
        {5, QStringLiteral("4.85E+018"), RowWarning::ScientificNotation},
        {6, QStringLiteral("03/04/25"), RowWarning::DateShaped},
        {10, QStringLiteral("7"), RowWarning::CountRow},
    };
    const struct {
        const char* file;
        char delimiter;
        const char* named;  // what the summary says of the delimiter
    } cases[] = {
        {"comma.csv", ',', ""},
        {"semicolon.csv", ';', " The list is separated by semicolons."},
        {"tab.txt", '\t', " The list is separated by tabs."},
        {"utf16.txt", '\t', " The list is separated by tabs."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Request request;
        const ImportReport report = ImportList(request, Fixture(c.file));
        ExpectRequest(request, typed);
        EXPECT_TRUE(report.refused.empty());
        EXPECT_EQ(report.delimiter, c.delimiter);
        EXPECT_FALSE(report.notUtf8);
        EXPECT_EQ(report.toCheck, toCheck);
        EXPECT_TRUE(ImportSummaryText(report).startsWith(
            QStringLiteral("8 serial numbers were added.") + QLatin1String(c.named) +
            QStringLiteral("\n\nCheck these serials")));
    }
}

TEST_F(SpreadsheetListTest, AListInALegacyCharacterSetIsNamedOnce) {
    Request request;
    const ImportReport report = ImportList(request, Fixture("windows-1252.csv"));
    EXPECT_EQ(report.added, 7);
    EXPECT_EQ(report.refused, (std::vector<RefusedRow>{{7, RowRefusal::NotUtf8}}));
    EXPECT_TRUE(report.notUtf8);
    EXPECT_EQ(ImportSummaryText(report).count(QStringLiteral("save it as CSV UTF-8")), 1);
}

TEST_F(SpreadsheetListTest, ColumnsAreTakenByTheirNames) {
    Request request;
    const ImportReport report = ImportList(request, Fixture("reordered.csv"));
    EXPECT_FALSE(report.needsAttention());
    ExpectRequest(request, {{"TW-1", {0xFF, 0xFF, 0x42}}, {"TW-2", {0x40, 0xFF, 0xFF}}});
}

}  // namespace
}  // namespace tarnwick
