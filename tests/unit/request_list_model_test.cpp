/*
 * Tests a RequestListModel over a Request that holds three records. The model must show one row
 * per record, with a number counted from 1 and the serial's text. It must reset once for each
 * change to the request, and report the header labels passed to setHeaders.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "request/RequestListModel.h"
#include "support/RecordBytes.h"

namespace tarnwick {
using tarnwick::test::BytesOf;

namespace {

class RequestListModelTest : public ::testing::Test {
protected:
    // Three serials: a short one, a 16-character one, and one whose bytes are not all ASCII.
    void SetUp() override {
        for (std::string_view serial : {"SN-1", "0123456789ABCDEF", "\xC3\xA9t\xE9"}) {
            ASSERT_EQ(request.add(BytesOf(serial)), Request::AddResult::Added);
        }
    }

    QString text(int row, int column) const {
        return model.data(model.index(row, column)).toString();
    }

    Request request;
    // The model is built on request, so request must be declared first; members are initialised in
    // declaration order.
    RequestListModel model{request};
};

TEST_F(RequestListModelTest, ShowsNumberAndDecodedSerialPerRecord) {
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    // Column 1 shows each serial byte as the character with the same code, so the pair 0xC3 0xA9
    // becomes two characters.
    const struct {
        int row;
        QString number;
        QString serial;
    } cases[] = {
        {0, "1", "SN-1"},
        {1, "2", "0123456789ABCDEF"},
        {2, "3", QString::fromUtf8("\u00c3\u00a9t\u00e9")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.row, 0), c.number) << c.row;
        EXPECT_EQ(text(c.row, 1), c.serial) << c.row;
    }
    // The model answers the display role only; an edit-role query returns an invalid value.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::EditRole).isValid());
}

TEST_F(RequestListModelTest, RowsAtOrBeyondTheCountHaveNoData) {
    const QModelIndex last = model.index(2, 1);
    ASSERT_TRUE(last.isValid());
    // Removing a record leaves row 2 past the count while the index made earlier still exists.
    request.remove(2);
    // The view may still hold an index made before the table shrank.
    EXPECT_FALSE(model.data(last).isValid());
    EXPECT_FALSE(model.index(3, 0).isValid());
}

TEST_F(RequestListModelTest, FollowsEveryChangeOfTheRequest) {
    int resets = 0;
    // A change to the request resets the whole model once, and rows are renumbered: the former
    // second record is now row 0, shown as 1.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    request.remove(0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(text(0, 0), "1");
    EXPECT_EQ(text(0, 1), "0123456789ABCDEF");
    EXPECT_EQ(text(1, 0), "2");
}

TEST_F(RequestListModelTest, HeadersAreSetFromOutside) {
    int changes = 0;
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, [&changes] { ++changes; });
    model.setHeaders("No.", "Serial number");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "No.");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Serial number");
    // A column beyond the two has no header.
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
}

}  // namespace
}  // namespace tarnwick
