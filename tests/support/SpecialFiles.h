#pragma once

// What the tests make or ask of the system where Linux and Windows differ: paths that are no
// regular file, a process's open handles, and whether permissions bind the tests' user.

#include <string>

namespace tarnwick::test {

// True where the file system has FIFOs, whose open blocks until a writer comes (not Windows).
bool HasFifos();

// Makes a FIFO at path; false where there are none or it failed.
bool MakeFifo(const std::string& path);

// Makes path a symbolic link to target; false where the user may not make one (Windows without
// developer mode) or it failed.
bool MakeSymlink(const std::string& target, const std::string& path);

// A whole disk's path as a user names it in the settings: /dev/sdb, \\.\PhysicalDrive2.
std::string WholeDiskPath();

// The character device that takes and gives nothing: /dev/null, NUL.
std::string NullDevice();

// True while this process holds path open.
bool HeldOpen(const std::string& path);

// True when permissions that forbid a file do not forbid it to this process (root on Linux).
bool IgnoresPermissions();

}  // namespace tarnwick::test
