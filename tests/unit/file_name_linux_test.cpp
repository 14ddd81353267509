// Names whose bytes are not text: told apart, so that the program refuses them instead of reaching
// another file, and shown byte for byte.
#include <gtest/gtest.h>

#include "files/FileName.h"

namespace tarnwick {
namespace {

TEST(FileNameTest, TellsNamesThatLoseTheirBytesAndShowsThem) {
    struct Case {
        QByteArray name;
        bool keepsItsBytes;
        QString shown;
    };
    const Case cases[] = {
        {"Licence.sac", true, "Licence.sac"},
        {"\xC3\x84pfel \xE2\x82\xAC.csv", true, QString::fromUtf8("Äpfel €.csv")},
        // U+FFFD itself is text: a name may hold it.
        {"a\xEF\xBF\xBD.sac", true, QString::fromUtf8("a\xEF\xBF\xBD.sac")},
        {"a\xFE.sac", false, "a\\xFE.sac"},
        {"x\xFF\xFF", false, "x\\xFF\\xFF"},
        {"cut\xC3", false, "cut\\xC3"},
        {"\xC3\x84\xC3-", false, QString::fromUtf8("Ä") + "\\xC3-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toHex(' ').toStdString());
        EXPECT_EQ(KeepsItsBytes(c.name), c.keepsItsBytes);
        EXPECT_EQ(ShownName(c.name), c.shown);
    }
    EXPECT_TRUE(MayHaveLostBytes(QString::fromUtf8("a\xEF\xBF\xBD.sac")));
    EXPECT_FALSE(MayHaveLostBytes(QString::fromUtf8("Äpfel.csv")));
}

}  // namespace
}  // namespace tarnwick
