/*
 * Maps each FileError cause to an English message template holding a %1 placeholder, then puts the
 * file's name into it. TextTemplate picks the template by cause, and FileErrorText turns it into a
 * QString and fills in the name, so every message is built the same way from the two.
 */
#include "files/FileError.h"

namespace tarnwick {
namespace {

// A cause outside the enumeration (a cast from a stored number) reads as Generic.
const char* TextTemplate(FileError cause) {
    // There is no default label, so a cause added to the enumeration without a case here can be
    // caught by the compiler's switch warnings; at run time it still gets the closing text.
    switch (cause) {
        case FileError::None:
            return "No error occurred.";
        // Generic leaves the switch so that it shares the closing text with values outside the
        // enumeration.
        case FileError::Generic:
            break;
        case FileError::FileNotFound:
            return "%1 was not found.";
        case FileError::BadPath:
            return "%1 contains an invalid path.";
        case FileError::TooManyOpenFiles:
            return "%1 could not be opened because there are too many open files.";
        case FileError::AccessDenied:
            return "Access to %1 was denied.";
        case FileError::InvalidFileHandle:
            return "An invalid file handle was associated with %1.";
        case FileError::RemoveCurrentFolder:
            return "%1 could not be removed because it is the current directory.";
        case FileError::FolderFull:
            return "%1 could not be created because the directory is full.";
        case FileError::SeekFailed:
            return "Seek failed on %1";
        case FileError::HardwareIo:
            return "A hardware I/O error was reported while accessing %1.";
        case FileError::SharingViolation:
            return "A sharing violation occurred while accessing %1.";
        case FileError::LockingViolation:
            return "A locking violation occurred while accessing %1.";
        case FileError::DiskFull:
            return "Disk full while accessing %1.";
        case FileError::EndOfFile:
            return "An attempt was made to access %1 past its end.";
        case FileError::NotOrdinaryFile:
            return "%1 is not an ordinary file but a device, a pipe or a socket. Choose an "
                   "ordinary "
                   "file.";
        case FileError::IsFolder:
            return "%1 is a folder. Choose a file.";
        case FileError::ReadOnlyFileSystem:
            return "%1 is on a file system that is mounted read-only.";
        case FileError::NoDevice:
            return "%1 leads to no device: nothing is connected there, or there is no terminal.";
        case FileError::SizeLimit:
            return "%1 cannot be written whole: it would pass the largest file size this session "
                   "may write (ulimit -f).";
        case FileError::NameNotText:
            return "The name %1 holds bytes that are not text in this computer's character set, "
                   "and could lead to another file. Rename the file, then try again.";
        case FileError::DiskRemoved:
            return "%1 was not written: the disk holding it was removed. Connect the disk again, "
                   "then save once more.";
        case FileError::NetworkLost:
            return "%1 was not written: the network folder holding it could not be reached. Check "
                   "the connection, then save once more.";
    }
    // Reached by Generic and by any value that no case names.
    return "An unknown error occurred while accessing %1.";
}

}  // namespace

// The templates are plain ASCII, so decoding them as Latin-1 keeps every character. Each %1 is
// swapped for fileName; None's text has no %1, so the name does not appear in it.
QString FileErrorText(FileError cause, const QString& fileName) {
    return QString::fromLatin1(TextTemplate(cause)).replace(QLatin1String("%1"), fileName);
}

}  // namespace tarnwick
