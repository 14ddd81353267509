#pragma once

#include <QString>
#include <string>

namespace tarnwick {

// path as the wide-character calls take it: absolute, with backslashes, and with the \\?\ prefix
// (\\?\UNC\ for \\server\share\…), so that a path longer than 260 characters works and no name in
// it is taken for a device ("CON", "NUL", "COM1"). A path already given as \\?\… or \\.\… stays.
std::wstring WindowsPath(const QString& path);

// Whether path names a device rather than a file: \\.\…, or a name Windows keeps for devices
// (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9, with or without an extension) as its last part.
bool IsDevicePath(const QString& path);

// The folder of a path that WindowsPath made.
std::wstring FolderOfWindowsPath(const std::wstring& path);

}  // namespace tarnwick
