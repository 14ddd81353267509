#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "request/SerialEncoding.h"
#include "support/CtypeLocale.h"

// Serials in the code pages Windows users have: the C runtime's LC_CTYPE, which the programs set
// to the user's ANSI code page.

namespace tarnwick {
namespace {

using test::CtypeLocale;

TEST(SerialCodePage, EncodesAndDecodesInTheLocalesCodePage) {
    const struct {
        const char* locale;
        QString text;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: refused
    } cases[] = {
        {".1252", QStringLiteral(u"Xé"), {{0x58, 0xE9}}},
        {".1252", QStringLiteral(u"€5"), {{0x80, 0x35}}},
        {".936", QStringLiteral(u"中文-1"), {{0xD6, 0xD0, 0xCE, 0xC4, 0x2D, 0x31}}},
        // Best fit would store "A" for "Ā" and name another radio.
        {".1252", QStringLiteral(u"Ā"), std::nullopt},
        {".1252", QStringLiteral(u"中"), std::nullopt},
        {".936", QStringLiteral(u"𝄞"), std::nullopt},
        // Nine characters of two bytes: more than the field's 16.
        {".936", QStringLiteral(u"中中中中中中中中中"), std::nullopt},
        {"C", QStringLiteral(u"X-1"), {{0x58, 0x2D, 0x31}}},
        {"C", QStringLiteral(u"Xé"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.text.toStdString());
        CtypeLocale locale(c.locale);
        const auto encoded = EncodeSerial(c.text);
        const auto* bytes = std::get_if<SerialBytes>(&encoded);
        ASSERT_EQ(bytes != nullptr, c.bytes.has_value());
        if (!bytes) continue;
        EXPECT_EQ(std::vector<std::uint8_t>(bytes->bytes().begin(), bytes->bytes().end()),
                  *c.bytes);
        EXPECT_EQ(DecodeSerial(*c.bytes), c.text);
    }
}

TEST(SerialCodePage, BytesThatAreNoTextInTheCodePageDecodeToNothing) {
    CtypeLocale locale(".936");
    const std::vector<std::vector<std::uint8_t>> cases = {
        {0xD6},        // a lead byte cut off
        {0x81, 0x00},  // a zero byte
        {0xFF, 0x41},  // no character
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(DecodeSerial(bytes), std::nullopt) << testing::PrintToString(bytes);
}

}  // namespace
}  // namespace tarnwick
