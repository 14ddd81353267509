#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "request/SerialEncoding.h"
#include "support/CtypeLocale.h"

namespace tarnwick {
namespace {

// DecodeSerial is EncodeSerial's inverse: text where the bytes are text in the locale's encoding,
// none otherwise.
TEST(DecodeSerial, GivesTheTextThatEncodesToTheSameBytes) {
    if (!test::Utf8Ctype()) GTEST_SKIP() << "no UTF-8 locale here; serial_encoding_windows_test";
    const test::CtypeLocale locale(test::Utf8Ctype());
    const struct {
        std::vector<std::uint8_t> bytes;
        std::optional<QString> text;
    } cases[] = {
        {{}, QString()},
        {{'S', 'N', '-', '1'}, QStringLiteral("SN-1")},
        {{0xC3, 0x84, 'p'}, QStringLiteral(u"Äp")},
        {{0xF0, 0x9D, 0x84, 0x9E}, QStringLiteral(u"𝄞")},
        {{0xFF, 'A'}, std::nullopt},                         // not UTF-8
        {{'A', 0xC3}, std::nullopt},                         // cut off
        {{0xC0, 0x80}, std::nullopt},                        // overlong
        {{0xED, 0xA0, 0x80}, std::nullopt},                  // a surrogate
        {{'A', 0x00, 'B'}, std::nullopt},                    // a zero byte ends a serial
        {std::vector<std::uint8_t>(17, 'A'), std::nullopt},  // longer than the field
    };
    for (const auto& c : cases) {
        const std::optional<QString> text = DecodeSerial(c.bytes);
        EXPECT_EQ(text, c.text) << testing::PrintToString(c.bytes);
        if (text) {
            const auto encoded = EncodeSerial(*text);
            ASSERT_TRUE(std::holds_alternative<SerialBytes>(encoded));
            EXPECT_TRUE(std::ranges::equal(std::get<SerialBytes>(encoded).bytes(), c.bytes));
        }
    }
}

}  // namespace
}  // namespace tarnwick
