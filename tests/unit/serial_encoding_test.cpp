/*
 * Tests EncodeSerial, which turns text into the bytes of the current LC_CTYPE locale or returns a
 * SerialEncodingError. It also tests SerialDisplayText, which shows bytes one character each. Each
 * case names its locale and runs under a CtypeLocale for it. A null name stands for the system's
 * UTF-8 locale, and cases that need it are passed over when there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request/SerialEncoding.h"
#include "support/CtypeLocale.h"

namespace tarnwick {
namespace {

using test::CtypeLocale;
using test::Utf8Ctype;

// On an error, this records a non-fatal failure and returns no bytes, so a case that expects empty
// bytes cannot pass on an error.
std::vector<std::uint8_t> BytesOf(const std::variant<SerialBytes, SerialEncodingError>& result) {
    const auto* bytes = std::get_if<SerialBytes>(&result);
    if (bytes == nullptr) {
        ADD_FAILURE() << "expected bytes, got error " << static_cast<int>(std::get<1>(result));
        return {};
    }
    return {bytes->bytes().begin(), bytes->bytes().end()};
}

TEST(EncodeSerial, TextThatFitsGivesTheLocalesBytes) {
    // nullptr: the UTF-8 locale, where there is one.
    const struct {
        const char* locale;
        QString text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"C", "", {}},
        {"C", "Ab-12", {0x41, 0x62, 0x2D, 0x31, 0x32}},
        {"C",
         "0123456789ABCDEF",
         {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'}},
        {nullptr, QString::fromUtf8("X\u00e9"), {0x58, 0xC3, 0xA9}},
        {nullptr,
         QString(8, QChar(0xE9)),
         {0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9, 0xC3,
          0xA9}},
        {nullptr, QString::fromUtf8("\U0001D11E"), {0xF0, 0x9D, 0x84, 0x9E}},
    };
    for (const auto& c : cases) {
        // The UTF-8 cases are skipped rather than failed where the system has no UTF-8 locale.
        const char* name = c.locale ? c.locale : Utf8Ctype();
        if (!name) continue;
        CtypeLocale locale(name);
        EXPECT_EQ(BytesOf(EncodeSerial(c.text)), c.bytes) << name << " " << c.text.toStdString();
    }
}

// The field holds 16 bytes. Sixteen ASCII characters or eight two-byte é (16 bytes) fit, while
// seventeen characters or nine é (18 bytes) are TooLong. Characters the locale cannot encode, a
// lone surrogate and a zero character are NotRepresentable.
TEST(EncodeSerial, RefusesWhatTheSerialFieldCannotHold) {
    const struct {
        const char* name;
        const char* locale;
        QString text;
        SerialEncodingError error;
    } cases[] = {
        {"17 ASCII characters", "C", "0123456789ABCDEFG", SerialEncodingError::TooLong},
        {"9 two-byte characters", nullptr, QString(9, QChar(0xE9)), SerialEncodingError::TooLong},
        {"non-ASCII in the C locale", "C", QString::fromUtf8("AB\u00e9"),
         SerialEncodingError::NotRepresentable},
        {"lone surrogate", nullptr, QString(QChar(0xD834)), SerialEncodingError::NotRepresentable},
        {"zero character", "C", QString(QChar(0)) + "A", SerialEncodingError::NotRepresentable},
    };
    for (const auto& c : cases) {
        const char* name = c.locale ? c.locale : Utf8Ctype();
        if (!name) continue;
        CtypeLocale locale(name);
        const auto result = EncodeSerial(c.text);
        // ASSERT, because std::get on the wrong alternative would throw.
        ASSERT_TRUE(std::holds_alternative<SerialEncodingError>(result)) << c.name;
        EXPECT_EQ(std::get<SerialEncodingError>(result), c.error) << c.name;
    }
}

// Each byte becomes the character of the same value, so UTF-8 0xC3 0xA9 shows as two characters
// rather than é, and the length equals the byte count.
TEST(SerialDisplayText, ShowsEachByteAsItsLatin1Character) {
    const std::uint8_t bytes[] = {0x41, 0xC3, 0xA9, 0xFF, 0x7F};
    const QString text = SerialDisplayText(bytes);
    ASSERT_EQ(text.size(), 5);
    EXPECT_EQ(text, QString::fromUtf8("A\u00c3\u00a9\u00ff\u007f"));
    EXPECT_TRUE(SerialDisplayText({}).isEmpty());
}

}  // namespace
}  // namespace tarnwick
