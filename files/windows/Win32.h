#pragma once

// windows.h, as every Windows file of Tarnwick includes it: the wide-character calls, and none of
// the macros that would rename Tarnwick's own functions.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#undef ReplaceFile
