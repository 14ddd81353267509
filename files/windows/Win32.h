#pragma once

// windows.h as every Windows file of files/ includes it: without the macro that would rename
// ReplaceFile, a function of this folder's, to ReplaceFileW.
#include <windows.h>

#undef ReplaceFile
