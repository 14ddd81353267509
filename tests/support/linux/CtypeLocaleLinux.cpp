/*
 * Names Linux's UTF-8 locale and one two-byte character encoded in it.
 */
#include "support/CtypeLocale.h"

namespace tarnwick::test {

const char* Utf8Ctype() {
    return "C.UTF-8";
}

TwoByteCharacter TwoByteCharacterHere() {
    return {"C.UTF-8", u'Ä', "\xC3\x84"};
}

}  // namespace tarnwick::test
