/*
 * Tests MergeRequest, which appends the records of a RequestTable to a Request and reports what it
 * added and what it dropped. TableOf builds the source table from serials and feature slots.
 * SerialsOf reads a request's serials back by descrambling each stored record. The first test
 * checks four things for each case: that the order is kept, that taken serials and rows past
 * capacity are dropped with their 1-based position, that the added count is right, and that
 * exactly one changed signal comes for any merge that adds something. The second test checks that
 * slots 0-2 and the whole serial field come through byte for byte, while slots 3-15 are counted
 * and come out unset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request/FeatureSelection.h"
#include "request/RequestMerge.h"
#include "support/RecordBytes.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::RecordOf;
using AddResult = Request::AddResult;
using Dropped = MergeReport::Dropped;

// Only the first slot is set, to 0x40, the byte a ticked first feature gets.
constexpr FeatureSlots kFirstAsked{0x40, kFeatureUnset, kFeatureUnset};
// Only the third slot is set, to 0x82 rather than the 0x42 a tick gives, so the merge has to carry
// the byte as it is.
constexpr FeatureSlots kRadioHasThird{kFeatureUnset, kFeatureUnset, 0x82};

struct Entry {
    std::string serial;
    FeatureSlots features = kNoFeatures;
};

// Each entry becomes a stored record through RecordOf, with its slots then set by
// WithFeatureSlots; the cases stay far below capacity, so no append is refused.
RequestTable TableOf(const std::vector<Entry>& entries) {
    RequestTable table;
    for (const Entry& e : entries) table.append(WithFeatureSlots(RecordOf(e.serial), e.features));
    return table;
}

// Stored records are scrambled, so each one is descrambled before SerialText can read its serial
// bytes.
std::vector<std::string> SerialsOf(const Request& request) {
    std::vector<std::string> serials;
    for (const SerialRecord& stored : request.table().records()) {
        const SerialRecord plain = DescrambleRecord(stored);
        const auto text = SerialText(plain);
        serials.emplace_back(text.begin(), text.end());
    }
    return serials;
}

TEST(RequestMergeTest, KeepsTheOrderDropsTakenSerialsAndCarriesFeatures) {
    const struct {
        const char* name;
        int filled;  // SN-0, SN-1, ... already in the request merged into
        std::vector<Entry> from;
        std::vector<std::string> tail;  // the serials after the filled ones
        // Each entry pairs a position in the merged table, counted from 1, with the reason that
        // row was dropped: in "a serial already taken", SN-1 is the second row.
        std::vector<Dropped> dropped;
    } cases[] = {
        {"into an empty request", 0, {{"A"}, {"B", kFirstAsked}, {"C"}}, {"A", "B", "C"}, {}},
        {"a serial already taken",
         2,
         {{"A"}, {"SN-1"}, {"C"}},
         {"A", "C"},
         {{2, AddResult::Duplicate}}},
        {"a serial twice in the merged request",
         0,
         {{"A"}, {"A", kFirstAsked}},
         {"A"},
         {{2, AddResult::Duplicate}}},
        {"the request fills up",
         998,
         {{"X"}, {"Y"}, {"SN-3"}, {"Z"}},
         {"X", "Y"},
         {{3, AddResult::Duplicate}, {4, AddResult::Full}}},
        {"nothing to merge", 1, {}, {}, {}},
    };
    // In "the request fills up", 998 rows leave room for two. X and Y go in. SN-3 at position 3 is
    // reported as a duplicate even though the request is full by then. Z at position 4 is refused
    // as full.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Request request;
        for (int i = 0; i < c.filled; ++i)
            ASSERT_EQ(request.add(BytesOf("SN-" + std::to_string(i))), AddResult::Added);
        int changes = 0;
        // Connected only after the pre-fill, so the count covers the merge alone.
        QObject::connect(&request, &Request::changed, [&changes] { ++changes; });

        const MergeReport report = MergeRequest(request, TableOf(c.from));
        const std::vector<std::string> serials = SerialsOf(request);
        // Only the rows after the pre-filled ones are compared; the pre-filled rows must stay
        // first and unchanged.
        EXPECT_EQ(std::vector<std::string>(serials.begin() + c.filled, serials.end()), c.tail);
        EXPECT_EQ(report.added, static_cast<int>(c.tail.size()));
        EXPECT_EQ(report.dropped, c.dropped);
        // A merge signals once however many rows it adds, and not at all when it adds none.
        EXPECT_EQ(changes, c.tail.empty() ? 0 : 1);
    }
}

TEST(RequestMergeTest, RecordsKeepFeatureSlotsAndTheWholeSerialButNotSlotsThreeToFifteen) {
    RequestTable from = TableOf({{"PLAIN"}, {"ASKED", kFirstAsked}, {"HAS", kRadioHasThird}});
    // Built in plain form: slots 0-15 unset except slot 3, and a serial field from byte 16 on.
    SerialRecord odd{};
    std::fill(odd.begin(), odd.begin() + 16, kFeatureUnset);
    odd[3] = 0x43;  // slot 3, which no record Tarnwick makes sets
    // A zero byte inside the field, so a merge that stopped copying at the first zero would fail
    // the comparison at the end.
    const char field[] = {'A', 'B', 0, 'C', 'D'};
    std::copy(std::begin(field), std::end(field), odd.begin() + 16);
    // Scrambled because a table holds records in stored form, as the other three are.
    from.append(ScrambleRecord(odd));

    Request request;
    const MergeReport report = MergeRequest(request, from);
    // Only the odd record has any of slots 3-15 set.
    EXPECT_EQ(report.otherSlotsSet, 1);
    ASSERT_EQ(request.count(), 4);
    const auto records = request.table().records();
    // The first three records must match the source in stored form, scrambling included.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i], from.records()[i]) << i;

    const SerialRecord merged = DescrambleRecord(records[3]);
    EXPECT_TRUE(OtherFeatureSlotsUnset(merged));
    EXPECT_TRUE(std::equal(merged.begin() + 16, merged.end(), odd.begin() + 16));
}

}  // namespace
}  // namespace tarnwick
