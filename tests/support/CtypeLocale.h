#pragma once

// The C library's LC_CTYPE locale, in whose encoding serials are stored, switched for a test.

#include <gtest/gtest.h>

#include <QString>
#include <clocale>
#include <string>

namespace tarnwick::test {

// The name of a UTF-8 LC_CTYPE locale, or nullptr where the C runtime has none (Windows' has
// code pages only: ".1252", ".936").
const char* Utf8Ctype();

// A locale and a character that takes two bytes in it: "Ä" in UTF-8, "中" in code page 936.
struct TwoByteCharacter {
    const char* locale;
    char16_t character;
    const char* bytes;  // its two bytes there
};
TwoByteCharacter TwoByteCharacterHere();

// Switches LC_CTYPE for a scope and puts the previous one back.
class CtypeLocale {
public:
    explicit CtypeLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
        if (std::setlocale(LC_CTYPE, name) == nullptr) {
            ADD_FAILURE() << "locale " << name << " is not installed";
        }
    }
    ~CtypeLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
    CtypeLocale(const CtypeLocale&) = delete;
    CtypeLocale& operator=(const CtypeLocale&) = delete;

private:
    std::string previous_;
};

}  // namespace tarnwick::test
