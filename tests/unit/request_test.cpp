/*
 * Tests Request, which holds a RequestTable, refuses empty, duplicate and over-capacity serials on
 * add, stores feature choices inside records, emits changed and keeps an unwritten-changes flag.
 * Fill gives a request n distinct serials SN-0 to SN-(n-1). The tests cover several points. The
 * rules on add apply in a fixed order. Every accepted change signals and marks the request
 * unwritten, while refused ones do neither. Ticked features become fixed bytes in the record.
 * Loading a table gives a request that counts as written.
 */
#include "request/Request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "requestfile/RequestFile.h"
#include "support/RecordBytes.h"

namespace tarnwick {
namespace {

using test::BytesOf;
using test::RecordOf;
using AddResult = Request::AddResult;

// A request holding n distinct serials.
void Fill(Request& request, int n) {
    // A failed ASSERT here returns from Fill only; the calling test carries on with whatever was
    // added.
    for (int i = 0; i < n; ++i) {
        const std::string serial = "SN-" + std::to_string(i);
        ASSERT_EQ(request.add(BytesOf(serial)), AddResult::Added);
    }
}

// The full-request cases fix the order: an empty serial is reported as Empty, and a serial already
// present as Duplicate, before capacity is looked at.
TEST(RequestTest, AddAppliesTheRulesInOrderEmptyDuplicateFull) {
    const struct {
        const char* name;
        int filled;  // SN-0, SN-1, ... already there
        std::string_view serial;
        AddResult result;
    } cases[] = {
        {"new serial", 2, "NEW", AddResult::Added},
        {"empty", 0, "", AddResult::Empty},
        {"empty in a full request", 1000, "", AddResult::Empty},
        {"duplicate", 2, "SN-1", AddResult::Duplicate},
        {"duplicate in a full request", 1000, "SN-999", AddResult::Duplicate},
        {"new serial in a full request", 1000, "NEW", AddResult::Full},
        {"the 1000th", 999, "NEW", AddResult::Added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Request request;
        Fill(request, c.filled);
        // A copy taken before the add, so a refused add can be checked slot by slot.
        const RequestTable before = request.table();
        EXPECT_EQ(request.add(BytesOf(c.serial)), c.result);
        const bool added = c.result == AddResult::Added;
        EXPECT_EQ(request.count(), c.filled + (added ? 1 : 0));
        if (added) {
            // An added serial is stored exactly as RecordOf makes it, with no feature slots set.
            EXPECT_EQ(request.table().records().back(), RecordOf(c.serial));
        } else {
            EXPECT_EQ(request.count(), before.count());
            // A refused add must leave every slot as it was, beyond the count as well.
            EXPECT_TRUE(std::ranges::equal(request.table().slots(), before.slots()));
        }
    }
}

TEST(RequestTest, EveryChangeIsAnnouncedAndMarkedUnwritten) {
    Request request;
    int changes = 0;
    QObject::connect(&request, &Request::changed, [&changes] { ++changes; });
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"add", [&] { request.add(BytesOf("A")); }},
        {"features",
         [&] {
             request.setFeatures(0, {true, false, true});
         }},
        {"remove", [&] { request.remove(0); }},
        {"clear", [&] { request.clear(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // This makes sure a row exists for the step to change; in the rounds where KEEP is already
        // there, the add is refused and changes nothing.
        request.add(BytesOf("KEEP"));
        // The flag is cleared here so each step's effect on it is seen on its own.
        request.markWritten();
        ASSERT_FALSE(request.hasUnwrittenChanges());
        const int before = changes;
        step.change();
        EXPECT_GT(changes, before);
        // An emptied request has nothing to lose.
        EXPECT_EQ(request.hasUnwrittenChanges(), request.count() > 0);
    }
    // Refused serials change nothing.
    request.add(BytesOf("KEEP"));
    // KEEP is already in the request, so the adds below are refused.
    request.markWritten();
    const int before = changes;
    EXPECT_EQ(request.add(BytesOf("KEEP")), AddResult::Duplicate);
    // An empty span counts as an empty serial.
    EXPECT_EQ(request.add({}), AddResult::Empty);
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(request.hasUnwrittenChanges());
}

TEST(RequestTest, FeaturesAreStoredInTheRecordAndLoadGivesAWrittenRequest) {
    Request written;
    Fill(written, 3);
    // A ticked feature gets 0x40 plus its slot index and an unticked one gets 0xFF, so
    // {true,false,true} gives 0x40, 0xFF, 0x42.
    written.setFeatures(1, {true, false, true});
    // The slots are read from the descrambled record; FeatureSlotsOf takes the stored record
    // directly, and the two must agree.
    const SerialRecord plain = DescrambleRecord(written.table().slots()[1]);
    EXPECT_EQ(plain[0], 0x40);
    EXPECT_EQ(plain[1], 0xFF);
    EXPECT_EQ(plain[2], 0x42);
    EXPECT_EQ(FeatureSlotsOf(written.table().slots()[1]), (FeatureSlots{0x40, 0xFF, 0x42}));
    // Slots a list brings in are stored as they are, the serial field untouched.
    ASSERT_EQ(written.add(BytesOf("LISTED"), {0x40, 0x81, 0xC2}), AddResult::Added);
    EXPECT_EQ(FeatureSlotsOf(written.table().records().back()), (FeatureSlots{0x40, 0x81, 0xC2}));
    const SerialRecord listed = DescrambleRecord(written.table().records().back());
    EXPECT_TRUE(std::ranges::equal(SerialText(listed), BytesOf("LISTED")));
    // Out of range: nothing happens.
    const RequestImage before = BuildRequestFile(written.table());
    int outOfRangeChanges = 0;
    // The connection handle is kept so this counter can be disconnected before the load part of
    // the test.
    const QMetaObject::Connection counting = QObject::connect(
        &written, &Request::changed, [&outOfRangeChanges] { ++outOfRangeChanges; });
    // Unlike RequestTable::store in the table tests, no debug death is expected here: the call
    // simply does nothing.
    written.setFeatures(-1, {true, true, true});
    written.setFeatures(kRequestCapacity, {true, true, true});
    QObject::disconnect(counting);
    EXPECT_EQ(BuildRequestFile(written.table()), before);
    EXPECT_EQ(outOfRangeChanges, 0);

    Request opened;
    opened.add(BytesOf("UNWRITTEN"));
    int changes = 0;
    QObject::connect(&opened, &Request::changed, [&changes] { ++changes; });
    // Load replaces the unwritten row and all slots, signals once and leaves the request marked as
    // written.
    opened.load(written.table());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(opened.hasUnwrittenChanges());
    EXPECT_TRUE(std::ranges::equal(opened.table().slots(), written.table().slots()));
}

}  // namespace
}  // namespace tarnwick
