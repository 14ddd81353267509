#include "support/CtypeLocale.h"

namespace tarnwick::test {

// The C runtime MinGW links (msvcrt) takes no UTF-8 locale; ".65001" even leaves the code page
// as it was.
const char* Utf8Ctype() {
    return nullptr;
}

TwoByteCharacter TwoByteCharacterHere() {
    return {".936", u'中', "\xD6\xD0"};
}

}  // namespace tarnwick::test
